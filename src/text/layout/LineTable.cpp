// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/LineTable.h"

#include <cmath>
#include <numeric>

namespace text {

// Answers where a piece or line stands by starting from sums stored for every 64th entry and
// adding up only the few that follow. Pieces and lines sit in parallel vectors that grow at the
// end: finishPiece fills in the last piece, then startPiece adds an empty one, using the finished
// widths and heights for its stored sums. dropPiecesAfter cuts back to a piece that must then be
// finished again, as its line's height and the widest line still wait for its measures. No vector
// is ever empty, so the last entry can be used unchecked.
LineTable::LineTable()
{
    reset();
}

std::size_t LineTable::pieceAt(std::size_t line, double x) const
{
    const std::size_t first = firstPiece(line);
    const std::size_t last = lastPiece(line);
    std::size_t piece = first;
    double pieceLeft = 0;
    // The last block starting inside the line at or before x.
    const std::size_t firstBlock = (first + blockPieces) / blockPieces;
    const std::size_t lastBlock = last / blockPieces;
    // Only blocks that start after the line's first piece count, as an earlier one's x belongs to
    // another line or is the line's own 0. For pieces 70 to 200 these are blocks 2 and 3, at
    // pieces 128 and 192.
    if (firstBlock <= lastBlock && m_blockX[firstBlock] <= x) {
        const auto begin = m_blockX.begin() + static_cast<std::ptrdiff_t>(firstBlock);
        const auto end = m_blockX.begin() + static_cast<std::ptrdiff_t>(lastBlock + 1);
        const auto found = std::upper_bound(begin, end, x) - 1;
        piece = static_cast<std::size_t>(found - m_blockX.begin()) * blockPieces;
        pieceLeft = *found;
    }
    // An x right on a boundary goes to the piece after it, and stopping at last keeps an x past
    // the end on the line.
    while (piece < last && pieceLeft + m_pieceWidth[piece] <= x) {
        pieceLeft += m_pieceWidth[piece];
        ++piece;
    }
    return piece;
}

std::size_t LineTable::firstSawEnd(std::size_t from) const
{
    // The last piece is returned whatever its flag says, so the loop needn't test it.
    for (std::size_t piece = from; piece + 1 < pieceCount(); ++piece) {
        if (m_pieceSawEnd[piece])
            return piece;
    }
    return pieceCount() - 1;
}

double LineTable::lineTop(std::size_t line) const
{
    const auto first = m_rowHeight.begin() + static_cast<std::ptrdiff_t>(line - line % blockLines);
    return std::accumulate(first, m_rowHeight.begin() + static_cast<std::ptrdiff_t>(line),
                           m_blockY[line / blockLines]);
}

std::size_t LineTable::lineAtY(double y) const
{
    const auto after = std::upper_bound(m_blockY.begin(), m_blockY.end(), y);
    // A y above the first line finds no block at or before it; the max turns that into block 0.
    const auto block =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, after - m_blockY.begin()) - 1);
    std::size_t line = block * blockLines;
    double top = m_blockY[block];
    while (line + 1 < lineCount() && top + heightOf(line) <= y)
        top += heightOf(line++);
    return line;
}

double LineTable::height() const
{
    return lineTop(lineCount() - 1) + heightOf(lineCount() - 1);
}

void LineTable::finishPiece(double width, double ascent, double descent, bool sawEnd)
{
    const std::size_t piece = pieceCount() - 1;
    auto lineAscent = static_cast<float>(ascent);
    auto lineDescent = static_cast<float>(descent);
    // Each piece carries the maximum so far, so the last piece's values are the line's, and
    // cutting pieces off needs no new search for the tallest.
    if (piece > firstPiece(lineCount() - 1)) {
        lineAscent = std::max(lineAscent, m_pieceAscent[piece - 1]);
        lineDescent = std::max(lineDescent, m_pieceDescent[piece - 1]);
    }
    m_pieceWidth[piece] = static_cast<float>(width);
    m_pieceAscent[piece] = lineAscent;
    m_pieceDescent[piece] = lineDescent;
    m_pieceSawEnd[piece] = sawEnd;
    // Rounded up to whole units: 11.2 and 3.1 make 15. The cap keeps the value within 16 bits.
    m_rowHeight.back() = static_cast<std::uint16_t>(
        std::min(65535.0, std::ceil(static_cast<double>(lineAscent) + lineDescent)));
    m_widest = std::max(m_widest, prefixX(piece) + width);
}

void LineTable::startPiece(qsizetype next, bool newLine)
{
    const std::size_t piece = pieceCount() - 1;
    const double right = prefixX(piece) + m_pieceWidth[piece];
    if (newLine) {
        const std::size_t line = lineCount() - 1;
        if ((line + 1) % blockLines == 0) {
            m_blockY.push_back(lineTop(line) + heightOf(line));
            double widest = m_blockWidest.back();
            for (std::size_t row = line + 1 - blockLines; row <= line; ++row)
                widest = std::max(widest, rowWidth(row));
            m_blockWidest.push_back(widest);
        }
        m_rowFirstPiece.push_back(static_cast<std::uint32_t>(piece + 1));
        m_rowHeight.push_back(0);
    }
    m_pieceStart.push_back(static_cast<std::uint32_t>(next));
    m_pieceWidth.push_back(0);
    m_pieceAscent.push_back(0);
    m_pieceDescent.push_back(0);
    m_pieceSawEnd.push_back(false);
    if ((piece + 1) % blockPieces == 0)
        m_blockX.push_back(newLine ? 0 : right);
}

void LineTable::dropPiecesAfter(std::size_t piece)
{
    m_pieceStart.resize(piece + 1);
    m_pieceWidth.resize(piece + 1);
    m_pieceAscent.resize(piece + 1);
    m_pieceDescent.resize(piece + 1);
    m_pieceSawEnd.resize(piece + 1);
    // The line holding the piece stays, even when the piece is its first.
    const auto rowsAfter = std::upper_bound(m_rowFirstPiece.begin(), m_rowFirstPiece.end(),
                                            static_cast<std::uint32_t>(piece));
    m_rowFirstPiece.erase(rowsAfter, m_rowFirstPiece.end());
    m_rowHeight.resize(m_rowFirstPiece.size());
    m_blockX.resize(piece / blockPieces + 1);
    m_blockY.resize((lineCount() - 1) / blockLines + 1);
    m_blockWidest.resize(m_blockY.size());
    // The widest of the lines kept, and of the pieces kept on the last of them.
    const std::size_t line = lineCount() - 1;
    m_widest = m_blockWidest.back();
    for (std::size_t row = line - line % blockLines; row < line; ++row)
        m_widest = std::max(m_widest, rowWidth(row));
    // The kept piece's old width is left out, since finishPiece adds its new one and can only
    // raise the maximum.
    m_widest = std::max(m_widest, prefixX(piece));
}

void LineTable::reset()
{
    m_pieceStart.assign(1, 0);
    m_pieceWidth.assign(1, 0);
    m_pieceAscent.assign(1, 0);
    m_pieceDescent.assign(1, 0);
    m_pieceSawEnd.assign(1, false);
    m_rowFirstPiece.assign(1, 0);
    m_rowHeight.assign(1, 0);
    m_blockX.assign(1, 0);
    m_blockY.assign(1, 0);
    m_blockWidest.assign(1, 0);
    m_widest = 0;
}

} // namespace text
