// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the text's positions stand in the lines laid out, and which position stands at an x:
// what the caret, clicks, the selection and painting ask of the lines.

#include "text/layout/PieceLayout.h"

#include "text/shaping/ShapedText.h"
#include "text/store/TextBoundaries.h"

#include <algorithm>
#include <utility>

namespace text {

qsizetype PieceLayout::lineStart(std::size_t line) const
{
    return m_lines.pieceStart(m_lines.firstPiece(line));
}

// A piece ends where the next one starts, which for a paragraph's last line is past its line feed,
// so the paragraph's content end cuts that back. On a line that wraps in mid-paragraph the piece's
// end is the smaller and stands.
qsizetype PieceLayout::lineEnd(std::size_t line) const
{
    const std::size_t piece = m_lines.lastPiece(line);
    return std::min(pieceEnd(piece),
                    m_paragraphs.contentEnd(m_paragraphs.of(m_lines.pieceStart(piece))));
}

qsizetype PieceLayout::caretEnd(std::size_t line) const
{
    const qsizetype end = lineEnd(line);
    // The end equals the next line's start only where the line wraps, as a line feed would stand
    // between them. If a line holds [0, 4) and the next starts at 4, lineOf(4) is the next line,
    // so the caret stops at 3; if unit 3 is a line feed, end is already 3 and stays.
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
    // The end of a wrapped line belongs to the next line's piece. The clamp keeps to the line
    // asked for, so that for [0, 4) position 4 gives the x at the end of this line, not the start
    // of the one below.
    const std::size_t piece =
        std::clamp(m_lines.pieceOf(pos), m_lines.firstPiece(line), m_lines.lastPiece(line));
    return pieceX(piece) + shape(piece)->xOf(pos - m_lines.pieceStart(piece));
}

qsizetype PieceLayout::positionAt(std::size_t line, double x) const
{
    const std::size_t piece = pieceAtX(line, x);
    const qsizetype pos = m_lines.pieceStart(piece) + shape(piece)->offsetAt(x - pieceX(piece));
    // Keeps the caret before the line feed that a piece's range may take in.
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
    // With a left-to-right cluster [4, 5) drawn from 30 to 40, x 33 is nearest to 4 and the first
    // candidate holds it; x 38 is nearest to 5, and only the second, ending there, does.
    for (const auto& [from, to] : candidates) {
        // At the piece's start or end one candidate is empty.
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
    // The shape measures from its own left edge, callers from the line's.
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
        // Pieces follow paragraph order, so the next one stands to the right in a left-to-right
        // line and to the left in a right-to-left one.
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
    // The caret enters the other piece at the edge it comes from: the left one when moving right.
    qsizetype target = otherStart + next->visualEnd(!right);
    // Touching pieces share a position. Moving left from 64, between [0, 64) and [64, 128), enters
    // the first piece at 64 again; without one more step inside it the caret would stay put.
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
    // In an unwrapped right-to-left line the piece index grows leftwards, so the walk starts at
    // toX and stops at the first piece that ends at or before fromX.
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
    // With the row's left end at 200 and a row width of 300, a first piece 100 wide stands at 400
    // and ends at the right edge, 500; the next, 50 wide with prefix 100, stands at 350.
    return rowLeft(row, first) + m_lines.rowWidth(row) - m_lines.prefixX(piece)
           - m_lines.pieceWidth(piece);
}

// Wrapped, this can be negative: at a wrap width of 400, a shape 410 wide with its end spaces
// starts at -10.
double PieceLayout::rowLeft(std::size_t line, const ShapedText* first) const
{
    if (!rightToLeft(line))
        return 0;
    // A wrapped line's spaces at its end hang past its left edge, as in QTextLayout; its width
    // leaves them out, its shape does not.
    if (m_wrapWidth)
        return *m_wrapWidth - (first ? first->width() : shape(m_lines.firstPiece(line))->width());
    // A row of 300 in a view of 500 starts at 200; one of 600 starts at 0 and runs past the view.
    return std::max(0.0, m_viewWidth - m_lines.rowWidth(line));
}

bool PieceLayout::rightToLeft(std::size_t line) const
{
    return direction(lineStart(line)) == Qt::RightToLeft;
}

std::size_t PieceLayout::pieceAtX(std::size_t line, double x) const
{
    // A wrapped line is a single piece, so x decides nothing.
    if (m_wrapWidth)
        return m_lines.firstPiece(line);
    // A right-to-left paragraph's pieces run from its right end.
    if (rightToLeft(line))
        x = rowLeft(line) + m_lines.rowWidth(line) - x;
    // For a right-to-left line x is by now the distance from the right end, which is how the
    // table's prefixes count: with the row from 200 to 500, x 480 becomes 20.
    return m_lines.pieceAt(line, x);
}

} // namespace text
