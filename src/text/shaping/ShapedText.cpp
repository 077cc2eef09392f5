// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/shaping/ShapedText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace text {

namespace {

// The spans in order, those that touch joined into one.
std::vector<std::pair<double, double>> joinedSpans(std::vector<std::pair<double, double>> spans)
{
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<double, double>> joined;
    for (const auto& span : spans) {
        if (!joined.empty() && span.first <= joined.back().second + 0.01)
            joined.back().second = std::max(joined.back().second, span.second);
        else
            joined.push_back(span);
    }
    return joined;
}

// Wide enough for any piece; the line is never wrapped, only given room.
constexpr double roomForPiece = 1e6;

} // namespace

namespace {

// QTextLayout ends a line at U+2028 even unwrapped, which would leave the rest of the piece
// unlaid; it shows as a space instead, taking the same one unit.
QString withoutLineSeparators(QString text)
{
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    return text;
}

} // namespace

ShapedText::ShapedText(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                       const QString& before, const QString& after,
                       const std::optional<Preedit>& preedit)
    : m_layout(withoutLineSeparators(before + text + after), font)
    , m_before(static_cast<int>(before.size()))
    , m_size(text.size() + (preedit ? preedit->text.size() : 0))
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    // Pieces are placed by the widget; the line itself always starts at 0.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    if (preedit) {
        m_preedit = true;
        const int at = toLayout(preedit->position);
        m_layout.setPreeditArea(at, preedit->text);
        QList<QTextLayout::FormatRange> formats = preedit->formats;
        for (QTextLayout::FormatRange& range : formats)
            range.start += at;
        m_layout.setFormats(formats);
    }
    m_layout.beginLayout();
    m_line = m_layout.createLine();
    m_line.setLineWidth(roomForPiece);
    m_layout.endLayout();

    if (before.isEmpty() && after.isEmpty()) {
        m_width = m_line.horizontalAdvance();
        return;
    }
    // The context's glyphs lie on one side or both; the piece is what lies between.
    m_clipped = true;
    double left = roomForPiece;
    double right = 0;
    for (const QGlyphRun& run : m_layout.glyphRuns(m_before, static_cast<int>(m_size))) {
        const QRectF box = run.boundingRect();
        left = std::min(left, box.left());
        right = std::max(right, box.right());
    }
    if (left > right)
        left = right = m_line.cursorToX(m_before);
    m_left = left;
    m_width = right - left;
}

ShapedText::ShapedText(std::shared_ptr<const ShapedText> head, const QString& text,
                       const QFont& font, Qt::LayoutDirection direction)
    : ShapedText(text, font, direction)
{
    m_clipped = head->m_clipped;
    m_headSize = head->size();
    m_headWidth = head->width();
    m_rightToLeft = direction == Qt::RightToLeft;
    m_head = std::move(head);
}

std::shared_ptr<const ShapedText> ShapedText::extended(std::shared_ptr<const ShapedText> head,
                                                       const QString& text, const QFont& font,
                                                       Qt::LayoutDirection direction)
{
    std::shared_ptr<const ShapedText> shaped(
        new ShapedText(std::move(head), text, font, direction));
    if (shaped->ascent() != shaped->m_head->ascent()
        || shaped->descent() != shaped->m_head->descent())
        return nullptr;
    return shaped;
}

double ShapedText::xOf(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, size());
    if (offset < m_headSize)
        return m_head->xOf(offset) + headX();
    return ownXOf(offset - m_headSize) + ownX();
}

double ShapedText::ownXOf(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_size);
    return std::clamp(m_line.cursorToX(toLayout(offset)) - m_left, 0.0, m_width);
}

qsizetype ShapedText::offsetAt(double x) const
{
    // The nearest of the carets between clusters, the first of those as near. Qt's own answer
    // (QTextLine::xToCursor) can be the line's end for an x on a cluster of several marks, and
    // is not the same for a piece shaped whole and in parts.
    qsizetype best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    nearestCaret(x, 0, best, bestDistance);
    return best;
}

void ShapedText::nearestCaret(double x, double shift, qsizetype& best, double& bestDistance) const
{
    if (m_head)
        m_head->nearestCaret(x, shift + headX(), best, bestDistance);
    const auto consider = [&](qsizetype offset) {
        const double distance = std::abs(shift + ownX() + ownXOf(offset) - x);
        if (distance < bestDistance) {
            best = m_headSize + offset;
            bestDistance = distance;
        }
    };
    if (m_preedit) {
        for (qsizetype offset = 0; offset <= m_size; ++offset)
            consider(offset);
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_layout.text());
    finder.setPosition(m_before);
    for (qsizetype at = m_before; at >= 0 && at <= toLayout(m_size); at = finder.toNextBoundary())
        consider(at - m_before);
}

std::optional<qsizetype> ShapedText::visualStep(qsizetype offset, bool right) const
{
    offset = std::clamp<qsizetype>(offset, 0, size());
    // From where the head and the own units meet, a step towards the head is the head's.
    const bool towardsOwn = right != m_rightToLeft;
    if (offset < m_headSize || (m_head && offset == m_headSize && !towardsOwn))
        return m_head->visualStep(offset, right);
    if (const auto step = ownVisualStep(offset - m_headSize, right))
        return m_headSize + *step;
    return std::nullopt;
}

std::optional<qsizetype> ShapedText::ownVisualStep(qsizetype offset, bool right) const
{
    const int from = toLayout(std::clamp<qsizetype>(offset, 0, m_size));
    int to = from;
    // Qt stops between an Arabic letter and its marks; the caret keeps to clusters.
    do {
        const int next = right ? m_layout.rightCursorPosition(to) : m_layout.leftCursorPosition(to);
        if (next == to)
            return std::nullopt;
        to = next;
    } while (!atCluster(to));
    if (to < m_before || to > toLayout(m_size))
        return std::nullopt;
    return to - m_before;
}

qsizetype ShapedText::visualEnd(bool right) const
{
    return offsetAt(right ? width() : 0);
}

std::vector<std::pair<double, double>> ShapedText::spans(qsizetype from, qsizetype to) const
{
    if (!m_head)
        return ownSpans(from, to);
    std::vector<std::pair<double, double>> result;
    for (auto [left, right] : m_head->spans(from, std::min(to, m_headSize)))
        result.emplace_back(left + headX(), right + headX());
    for (auto [left, right] : ownSpans(from - m_headSize, to - m_headSize))
        result.emplace_back(left + ownX(), right + ownX());
    return joinedSpans(std::move(result));
}

std::vector<std::pair<double, double>> ShapedText::ownSpans(qsizetype from, qsizetype to) const
{
    from = std::clamp<qsizetype>(from, 0, m_size);
    to = std::clamp<qsizetype>(to, from, m_size);
    std::vector<std::pair<double, double>> result;
    if (from == to)
        return result;
    for (const QGlyphRun& run : m_layout.glyphRuns(toLayout(from), static_cast<int>(to - from))) {
        const QRectF box = run.boundingRect();
        result.emplace_back(std::clamp(box.left() - m_left, 0.0, m_width),
                            std::clamp(box.right() - m_left, 0.0, m_width));
    }
    return joinedSpans(std::move(result));
}

std::vector<ShapedText::Glyph> ShapedText::glyphs() const
{
    return glyphs(m_head ? m_head->glyphs() : std::vector<Glyph>());
}

std::vector<ShapedText::Glyph> ShapedText::glyphs(std::vector<Glyph> headGlyphs) const
{
    std::vector<Glyph> result = std::move(headGlyphs);
    for (Glyph& glyph : result)
        glyph.pen.rx() += headX();
    const QPointF origin(m_left - ownX(), m_line.ascent());
    for (const QGlyphRun& run : m_layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            result.push_back({font, indexes[i], positions[i] - origin});
    }
    return result;
}

std::pair<double, double> ShapedText::clip() const
{
    if (!m_clipped)
        return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    return {0, width()};
}

std::pair<double, double> ShapedText::ink(const Glyph& glyph) const
{
    // A glyph's box is not always all of its ink: antialiasing and emboldening reach past the
    // outline, and a sequence its font lacks (a family of emoji joined) was seen drawn pixels
    // outside it. A line's height either side of the box, and of the pen, covers what was seen.
    const double reach = m_line.height();
    const QRectF box = glyph.font.boundingRect(glyph.index);
    const auto [from, to] = clip();
    return {std::max(from, glyph.pen.x() + std::min(box.left(), 0.0) - reach),
            std::min(to, glyph.pen.x() + std::max(box.right(), 0.0) + reach)};
}

void ShapedText::draw(QPainter& painter, double x, double y, qsizetype selectionFrom,
                      qsizetype selectionTo, const QColor& selectionBackground,
                      const QColor& selectionText) const
{
    if (!m_clipped) {
        drawUnclipped(painter, x, y, selectionFrom, selectionTo, selectionBackground,
                      selectionText);
        return;
    }
    painter.save();
    // Only sideways: marks may reach far above and below the line.
    const double reach = 4 * m_line.height();
    painter.setClipRect(QRectF(x, y - reach, width(), 2 * reach), Qt::IntersectClip);
    drawUnclipped(painter, x, y, selectionFrom, selectionTo, selectionBackground, selectionText);
    painter.restore();
}

void ShapedText::drawUnclipped(QPainter& painter, double x, double y, qsizetype selectionFrom,
                               qsizetype selectionTo, const QColor& selectionBackground,
                               const QColor& selectionText) const
{
    if (m_head) {
        // The head is drawn only where the painter draws at all: a frame repaints what the last
        // few units changed. Ink reaches a line's height past the glyphs' boxes at most, as
        // ChangedSpans takes it.
        const double reach = m_line.height();
        const double left = x + headX() - reach;
        const double right = x + headX() + m_headWidth + reach;
        const QRectF clip = painter.clipBoundingRect();
        if (!painter.hasClipping() || (clip.right() >= left && clip.left() <= right))
            m_head->drawUnclipped(painter, x + headX(), y, selectionFrom, selectionTo,
                                  selectionBackground, selectionText);
        selectionFrom -= m_headSize;
        selectionTo -= m_headSize;
        x += ownX();
    }
    QList<QTextLayout::FormatRange> selections;
    selectionFrom = std::clamp<qsizetype>(selectionFrom, 0, m_size);
    selectionTo = std::clamp<qsizetype>(selectionTo, selectionFrom, m_size);
    if (selectionFrom < selectionTo) {
        QTextLayout::FormatRange range;
        range.start = toLayout(selectionFrom);
        range.length = static_cast<int>(selectionTo - selectionFrom);
        range.format.setBackground(selectionBackground);
        range.format.setForeground(selectionText);
        selections.append(range);
    }
    m_layout.draw(&painter, QPointF(x - m_left, y - m_line.ascent()), selections);
}

bool ShapedText::atCluster(int position) const
{
    // Positions inside a preedit are the input method's to place.
    if (m_preedit || position <= 0 || position >= m_layout.text().size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_layout.text());
    finder.setPosition(position);
    return finder.isAtBoundary();
}

} // namespace text
