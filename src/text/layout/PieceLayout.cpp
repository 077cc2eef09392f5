// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/PieceLayout.h"

#include "text/shaping/ShapedText.h"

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

// setFont also makes the line breaker and lays out the empty text, so there is one finished line
// before any text comes.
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
    // The breaker is made for one font, so it is made anew. It and the ascent and descent below
    // must be set before relayoutAll, which uses them for the lines.
    m_breaker.emplace(m_text, font);
    const QFontMetricsF metrics(font);
    m_ascent = metrics.ascent();
    m_descent = metrics.descent();
    relayoutAll();
}

void PieceLayout::setWrapWidth(std::optional<double> width)
{
    // Laying out again costs the whole text, so the same width, or none twice, does nothing.
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    relayoutAll();
}

void PieceLayout::setViewWidth(double width)
{
    // No layout is needed: the view's width decides no break, and rowLeft reads it whenever an x
    // is asked for.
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

std::shared_ptr<const ShapedText> PieceLayout::shape(std::size_t piece) const
{
    const qsizetype start = m_lines.pieceStart(piece);
    // A piece's end takes in the line break after it, which is not shaped, so the paragraph's
    // content end limits it.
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
    // Pieces near the end may have read it, so the search for a marked one starts decisionReach
    // before it. With none marked, the last piece is redone.
    return m_lines.firstSawEnd(m_lines.pieceOf(std::max<qsizetype>(0, end - decisionReach)));
}

// At the top of each turn the table's last piece has been started at `start` but has no measures
// yet. layOutSome finishes it and, if the paragraph goes on, starts the next one. Breaking that
// order would give measures to the wrong piece.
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
        // The next paragraph's start skips the line break. For "ab\n" it is 3, and the empty
        // paragraph there still gets its own line.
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

// An empty paragraph passes zeros, which become the font's own ascent and descent.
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
