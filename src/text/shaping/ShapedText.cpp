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

namespace text {

namespace {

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

ShapedText::ShapedText(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                       double lineWidth)
    : m_layout(text, font)
    , m_size(text.size())
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    m_line = m_layout.createLine();
    m_line.setLineWidth(lineWidth);
    m_layout.endLayout();
    m_width = m_line.horizontalAdvance();
}

double ShapedText::xOf(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_size);
    return std::clamp(m_line.cursorToX(toLayout(offset)) - m_left, 0.0, m_width);
}

qsizetype ShapedText::offsetAt(double x) const
{
    // Qt 6.4 answers the end of the line for an x exactly on the caret after a cluster of
    // several marks; a nudge either way finds it, so the answer whose caret is nearest wins.
    const double lineX = x + m_left;
    int best = -1;
    double bestDistance = 0;
    for (const double nudge : {0.0, 0.25, -0.25}) {
        const int at = m_line.xToCursor(lineX + nudge, QTextLine::CursorBetweenCharacters);
        const double distance = std::abs(m_line.cursorToX(at) - lineX);
        if (best < 0 || distance < bestDistance - 0.01) {
            best = at;
            bestDistance = distance;
        }
    }
    while (!atCluster(best))
        --best;
    return std::clamp<qsizetype>(best - m_before, 0, m_size);
}

std::optional<qsizetype> ShapedText::visualStep(qsizetype offset, bool right) const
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
    return offsetAt(right ? m_width : 0);
}

std::vector<std::pair<double, double>> ShapedText::spans(qsizetype from, qsizetype to) const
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
    std::sort(result.begin(), result.end());
    // Runs that touch are one span.
    std::vector<std::pair<double, double>> merged;
    for (const auto& span : result) {
        if (!merged.empty() && span.first <= merged.back().second + 0.01)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

std::vector<ShapedText::Glyph> ShapedText::glyphs() const
{
    std::vector<Glyph> result;
    const QPointF origin(m_left, m_line.ascent());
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
    return {0, m_width};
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
    const QPointF origin(x - m_left, y - m_line.ascent());
    if (!m_clipped) {
        m_layout.draw(&painter, origin, selections);
        return;
    }
    painter.save();
    // Only sideways: marks may reach far above and below the line.
    const double reach = 4 * m_line.height();
    painter.setClipRect(QRectF(x, y - reach, m_width, 2 * reach), Qt::IntersectClip);
    m_layout.draw(&painter, origin, selections);
    painter.restore();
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
