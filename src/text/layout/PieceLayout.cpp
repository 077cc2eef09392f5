// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/PieceLayout.h"

#include "text/shaping/ShapedText.h"
#include "text/store/TextBoundaries.h"

#include <QFontMetricsF>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace text {

namespace {

// How far back the decision of a piece may have read: text changed after this moves no piece
// that starts before it.
constexpr qsizetype decisionReach = LineBreaker::cutReach + 2 * LineBreaker::maxUnits;

// More pieces laid out again than this are a large append, whose lines are repainted whole.
constexpr std::size_t piecesCompared = 8;

} // namespace

PieceLayout::PieceLayout(const QFont& font)
{
    setFont(font);
}

PieceLayout::Change PieceLayout::append(std::string_view utf8)
{
    appendText(utf8);
    return catchUp();
}

void PieceLayout::appendText(std::string_view utf8)
{
    const qsizetype oldSize = m_text.size();
    m_text.append(utf8);
    if (!m_laidOut)
        m_laidOut = oldSize;
}

PieceLayout::Change PieceLayout::catchUp()
{
    if (!m_laidOut)
        return {m_lines.lineCount(), false};
    const qsizetype oldSize = *std::exchange(m_laidOut, std::nullopt);
    const bool turned = m_paragraphs.scan(oldSize);
    std::size_t piece = firstUnsettled(oldSize);
    // A paragraph that had no strong character was cut as a left-to-right one.
    if (turned) {
        m_shaper.clear();
        piece = std::min(piece, m_lines.pieceOf(m_paragraphs.start(m_paragraphs.of(oldSize))));
    }
    // What the pieces laid out again drew, to be compared with what they draw now.
    const std::size_t firstLine = m_lines.rowOf(piece);
    std::optional<std::vector<PlacedPiece>> before;
    std::vector<LineMeasures> measuresBefore;
    if (!turned) {
        before = placedFrom(piece, oldSize);
        if (before)
            measuresBefore = measuresFrom(firstLine);
    }
    // Their units may come back the same but with other text beside them, if it was added.
    for (std::size_t redone = piece; redone < m_lines.pieceCount(); ++redone) {
        const qsizetype end =
            redone + 1 < m_lines.pieceCount() ? m_lines.pieceStart(redone + 1) : oldSize;
        if (end + PieceShaper::contextUnits > oldSize)
            m_shaper.forget(m_lines.pieceStart(redone), end);
    }
    // The wrapped lines laid out again that broke before break again, text being only added
    // after them.
    if (m_wrapWidth && m_lines.pieceCount() - piece <= piecesCompared) {
        for (std::size_t broke = piece; broke + 1 < m_lines.pieceCount(); ++broke) {
            const qsizetype start = m_lines.pieceStart(broke);
            if (m_paragraphs.of(m_lines.pieceStart(broke + 1)) == m_paragraphs.of(start))
                m_broke.push_back(start);
        }
    }
    layOutFrom(piece);
    m_broke.clear();
    Change change{firstLine, turned};
    if (!before)
        return change;
    const std::vector<LineMeasures> measuresNow = measuresFrom(firstLine);
    // Lines that moved or changed height move every pixel below them; a right end that moved
    // moves the pieces before those laid out again.
    if (measuresNow.size() < measuresBefore.size()
        || !std::equal(measuresBefore.begin(), measuresBefore.end(), measuresNow.begin()))
        return change;
    if (const auto after = placedFrom(piece, m_text.size()))
        change.spans = m_changes.between(*before, *after);
    return change;
}

void PieceLayout::replace(qsizetype keep, std::string_view utf8)
{
    keep = std::clamp<qsizetype>(keep, 0, m_text.size());
    if (TextStore::unitsIn(utf8) > maxLength - keep)
        throw std::length_error("The display cannot hold more than 4294967295 characters");
    catchUp();
    std::size_t piece = m_lines.pieceOf(std::max<qsizetype>(0, keep - decisionReach));
    const Qt::LayoutDirection before = m_paragraphs.direction(m_paragraphs.of(keep));
    m_text.truncate(keep);
    m_paragraphs.truncate(keep);
    m_text.append(utf8);
    m_paragraphs.scan(keep);
    // A paragraph that turned was cut in its other direction from its start.
    if (m_paragraphs.direction(m_paragraphs.of(keep)) != before)
        piece = std::min(piece, m_lines.pieceOf(m_paragraphs.start(m_paragraphs.of(keep))));
    // Pieces shaped before may have the same units as new ones but other text.
    m_shaper.clear();
    layOutFrom(piece);
}

void PieceLayout::clear()
{
    m_laidOut.reset();
    m_text.clear();
    m_paragraphs.clear();
    m_lines = LineTable();
    relayoutAll();
}

void PieceLayout::setFont(const QFont& font)
{
    m_font = font;
    m_shaper.setFont(font);
    m_breaker.emplace(m_text, font);
    const QFontMetricsF metrics(font);
    m_ascent = metrics.ascent();
    m_descent = metrics.descent();
    relayoutAll();
}

void PieceLayout::setWrapWidth(std::optional<double> width)
{
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    relayoutAll();
}

void PieceLayout::setViewWidth(double width)
{
    m_viewWidth = width;
}

void PieceLayout::keepShapes(std::size_t count)
{
    m_shaper.ensureCapacity(count);
}

void PieceLayout::dropShapes()
{
    m_shaper.clear();
    m_changes.forget();
}

qsizetype PieceLayout::lineStart(std::size_t line) const
{
    return m_lines.pieceStart(m_lines.firstPiece(line));
}

qsizetype PieceLayout::lineEnd(std::size_t line) const
{
    const std::size_t piece = m_lines.lastPiece(line);
    return std::min(pieceEnd(piece),
                    m_paragraphs.contentEnd(m_paragraphs.of(m_lines.pieceStart(piece))));
}

qsizetype PieceLayout::caretEnd(std::size_t line) const
{
    const qsizetype end = lineEnd(line);
    if (line + 1 >= m_lines.lineCount() || end != lineStart(line + 1))
        return end;
    return std::max(lineStart(line),
                    TextBoundaries(m_text).previous(QTextBoundaryFinder::Grapheme, end));
}

std::size_t PieceLayout::lineOf(qsizetype pos) const
{
    return m_lines.rowOf(m_lines.pieceOf(pos));
}

std::pair<qsizetype, qsizetype> PieceLayout::paragraphAt(qsizetype pos) const
{
    const std::size_t paragraph = m_paragraphs.of(pos);
    const qsizetype end =
        paragraph + 1 < m_paragraphs.count() ? m_paragraphs.start(paragraph + 1) : m_text.size();
    return {m_paragraphs.start(paragraph), end};
}

Qt::LayoutDirection PieceLayout::direction(qsizetype pos) const
{
    return m_paragraphs.direction(m_paragraphs.of(pos));
}

double PieceLayout::xOf(std::size_t line, qsizetype pos) const
{
    const std::size_t piece =
        std::clamp(m_lines.pieceOf(pos), m_lines.firstPiece(line), m_lines.lastPiece(line));
    return pieceX(piece) + shape(piece)->xOf(pos - m_lines.pieceStart(piece));
}

qsizetype PieceLayout::positionAt(std::size_t line, double x) const
{
    const std::size_t piece = pieceAtX(line, x);
    const qsizetype pos = m_lines.pieceStart(piece) + shape(piece)->offsetAt(x - pieceX(piece));
    return std::min(pos, lineEnd(line));
}

std::optional<qsizetype> PieceLayout::characterAt(std::size_t line, double x) const
{
    if (x < 0)
        return std::nullopt;
    const std::size_t piece = pieceAtX(line, x);
    const auto shaped = shape(piece);
    const double local = x - pieceX(piece);
    if (local >= shaped->width())
        return std::nullopt;
    const qsizetype start = m_lines.pieceStart(piece);
    const qsizetype end = start + shaped->size();
    const qsizetype at = start + shaped->offsetAt(local);
    const TextBoundaries boundaries(m_text);
    // The cluster under x starts or ends at the caret position nearest to it.
    const std::pair<qsizetype, qsizetype> candidates[] = {
        {at, std::min(end, boundaries.next(QTextBoundaryFinder::Grapheme, at))},
        {std::max(start, boundaries.previous(QTextBoundaryFinder::Grapheme, at)), at}};
    for (const auto& [from, to] : candidates) {
        if (from >= to)
            continue;
        for (const auto& [left, right] : shaped->spans(from - start, to - start)) {
            if (local >= left && local < right)
                return from;
        }
    }
    return std::nullopt;
}

std::vector<std::pair<double, double>> PieceLayout::spans(qsizetype from, qsizetype to) const
{
    const std::size_t piece = m_lines.pieceOf(from);
    const double x = pieceX(piece);
    auto result =
        shape(piece)->spans(from - m_lines.pieceStart(piece), to - m_lines.pieceStart(piece));
    for (auto& span : result) {
        span.first += x;
        span.second += x;
    }
    return result;
}

std::optional<qsizetype> PieceLayout::visualStep(qsizetype pos, bool right) const
{
    const std::size_t piece = m_lines.pieceOf(pos);
    const qsizetype start = m_lines.pieceStart(piece);
    const auto shaped = shape(piece);
    const qsizetype local = std::min(pos - start, shaped->size());
    if (const auto step = shaped->visualStep(local, right))
        return start + *step;
    // At the piece's edge: unwrapped, the piece beside it on the line; else the next or the
    // previous line, by the direction the text runs.
    std::optional<std::size_t> other;
    const std::size_t row = m_lines.rowOf(piece);
    if (!m_wrapWidth) {
        const bool towardsNext = right != rightToLeft(row);
        if (towardsNext && piece + 1 < m_lines.pieceCount() && m_lines.rowOf(piece + 1) == row)
            other = piece + 1;
        else if (!towardsNext && piece > m_lines.firstPiece(row))
            other = piece - 1;
    }
    if (!other) {
        const bool forward = right == (direction(start) == Qt::LeftToRight);
        if (forward && piece + 1 < m_lines.pieceCount())
            other = piece + 1;
        else if (!forward && piece > 0)
            other = piece - 1;
    }
    if (!other)
        return std::nullopt;
    const auto next = shape(*other);
    const qsizetype otherStart = m_lines.pieceStart(*other);
    qsizetype target = otherStart + next->visualEnd(!right);
    if (target == pos) {
        if (const auto step = next->visualStep(target - otherStart, right))
            target = otherStart + *step;
    }
    return target;
}

std::vector<PieceLayout::Piece> PieceLayout::piecesIn(std::size_t line, double fromX,
                                                      double toX) const
{
    std::vector<Piece> result;
    const std::size_t last = m_lines.lastPiece(line);
    const bool backwards = !m_wrapWidth && rightToLeft(line);
    for (std::size_t piece = pieceAtX(line, backwards ? toX : std::max(0.0, fromX)); piece <= last;
         ++piece) {
        const double x = pieceX(piece);
        if (backwards ? x + m_lines.pieceWidth(piece) <= fromX : x >= toX)
            break;
        result.push_back({m_lines.pieceStart(piece), x, shape(piece)});
    }
    return result;
}

qsizetype PieceLayout::pieceEnd(std::size_t piece) const
{
    return piece + 1 < m_lines.pieceCount() ? m_lines.pieceStart(piece + 1) : m_text.size();
}

double PieceLayout::pieceX(std::size_t piece, const ShapedText* first) const
{
    const std::size_t row = m_lines.rowOf(piece);
    if (!rightToLeft(row))
        return m_lines.prefixX(piece);
    return rowLeft(row, first) + m_lines.rowWidth(row) - m_lines.prefixX(piece)
           - m_lines.pieceWidth(piece);
}

double PieceLayout::rowLeft(std::size_t line, const ShapedText* first) const
{
    if (!rightToLeft(line))
        return 0;
    // A wrapped line's spaces at its end hang past its left edge, as in QTextLayout; its width
    // leaves them out, its shape does not.
    if (m_wrapWidth)
        return *m_wrapWidth - (first ? first->width() : shape(m_lines.firstPiece(line))->width());
    return std::max(0.0, m_viewWidth - m_lines.rowWidth(line));
}

bool PieceLayout::rightToLeft(std::size_t line) const
{
    return direction(lineStart(line)) == Qt::RightToLeft;
}

std::size_t PieceLayout::pieceAtX(std::size_t line, double x) const
{
    if (m_wrapWidth)
        return m_lines.firstPiece(line);
    // A right-to-left paragraph's pieces run from its right end.
    if (rightToLeft(line))
        x = rowLeft(line) + m_lines.rowWidth(line) - x;
    return m_lines.pieceAt(line, x);
}

std::shared_ptr<const ShapedText> PieceLayout::shape(std::size_t piece) const
{
    const qsizetype start = m_lines.pieceStart(piece);
    return m_shaper.shape(
        start, std::min(pieceEnd(piece), m_paragraphs.contentEnd(m_paragraphs.of(start))));
}

std::vector<PieceLayout::LineMeasures> PieceLayout::measuresFrom(std::size_t first) const
{
    std::vector<LineMeasures> measures;
    for (std::size_t line = first; line < m_lines.lineCount(); ++line) {
        // An unwrapped right-to-left line's pieces stand from its right end, which moves when
        // the line grows past the view's width.
        const double rightEnd =
            !m_wrapWidth && rightToLeft(line) ? rowLeft(line) + m_lines.rowWidth(line) : 0;
        measures.push_back(
            {m_lines.lineTop(line), m_lines.heightOf(line), m_lines.ascentOf(line), rightEnd});
    }
    return measures;
}

std::optional<std::vector<PlacedPiece>> PieceLayout::placedFrom(std::size_t piece,
                                                                qsizetype end) const
{
    if (m_lines.pieceCount() - piece > piecesCompared)
        return std::nullopt;
    std::vector<PlacedPiece> placed;
    for (; piece < m_lines.pieceCount(); ++piece) {
        const qsizetype start = m_lines.pieceStart(piece);
        const qsizetype pieceEnd =
            piece + 1 < m_lines.pieceCount() ? m_lines.pieceStart(piece + 1) : end;
        auto shaped = m_shaper.kept(
            start, std::min(pieceEnd, m_paragraphs.contentEnd(m_paragraphs.of(start))));
        if (!shaped)
            return std::nullopt;
        // Wrapped, each piece is its line's first; unwrapped, the first is not asked for.
        const double x = pieceX(piece, shaped.get());
        placed.push_back({m_lines.rowOf(piece), x, std::move(shaped)});
    }
    return placed;
}

std::size_t PieceLayout::firstUnsettled(qsizetype end) const
{
    return m_lines.firstSawEnd(m_lines.pieceOf(std::max<qsizetype>(0, end - decisionReach)));
}

void PieceLayout::layOutFrom(std::size_t piece)
{
    m_lines.dropPiecesAfter(piece);
    qsizetype start = m_lines.pieceStart(m_lines.pieceCount() - 1);
    for (;;) {
        const std::size_t paragraph = m_paragraphs.of(start);
        const qsizetype end = m_paragraphs.contentEnd(paragraph);
        start = layOutSome(start, paragraph);
        if (start < end)
            continue;
        if (paragraph + 1 >= m_paragraphs.count())
            return;
        start = m_paragraphs.start(paragraph + 1);
        m_lines.startPiece(start, true);
    }
}

qsizetype PieceLayout::layOutSome(qsizetype start, std::size_t paragraph)
{
    const qsizetype end = m_paragraphs.contentEnd(paragraph);
    const qsizetype size = m_text.size();
    if (start >= end) {
        finishPiece(0, 0, 0, end >= size);
        return end;
    }
    if (m_wrapWidth) {
        // A line that broke before is not first shaped as if it held the rest of its paragraph,
        // which would only be shaping it once more.
        const bool broke = std::find(m_broke.begin(), m_broke.end(), start) != m_broke.end();
        const bool shapeLast = !broke && !m_shaper.needsBefore(start, paragraph);
        LineBreaker::ShapeRest shapeRest;
        if (shapeLast)
            shapeRest = [this](qsizetype from, qsizetype to) { return m_shaper.shape(from, to); };
        const LineBreaker::Line line =
            m_breaker->wrapped(m_paragraphs.start(paragraph), end, start, *m_wrapWidth,
                               m_paragraphs.direction(paragraph), shapeLast, shapeRest);
        if (line.shaped)
            m_shaper.keep(start, line.end, line.shaped);
        finishPiece(line.width, line.ascent, line.descent, line.sawEnd);
        if (line.end < end)
            m_lines.startPiece(line.end, true);
        return line.end;
    }
    const LineBreaker::Cut cut =
        m_breaker->unwrapped(end, start, m_paragraphs.direction(paragraph));
    const auto shaped = m_shaper.shape(start, cut.end);
    finishPiece(shaped->width(), shaped->ascent(), shaped->descent(),
                cut.sawEnd || cut.end + PieceShaper::contextUnits >= size);
    if (cut.end < end)
        m_lines.startPiece(cut.end, cut.endsLine);
    return cut.end;
}

void PieceLayout::finishPiece(double width, double ascent, double descent, bool sawEnd)
{
    // No line is less tall than the display's font makes it.
    m_lines.finishPiece(width, std::max(m_ascent, ascent), std::max(m_descent, descent), sawEnd);
}

void PieceLayout::relayoutAll()
{
    // The paragraphs of text stored since the lines were laid out are not read yet.
    if (m_laidOut)
        m_paragraphs.scan(*std::exchange(m_laidOut, std::nullopt));
    m_shaper.clear();
    m_changes.forget();
    m_lines.reset();
    layOutFrom(0);
}

} // namespace text
