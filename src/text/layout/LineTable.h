// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace text {

// The display's visual lines as numbers: where each piece starts, its width and whether the
// text's end decided it, which pieces stand on each line and how tall that line is. Every 64th
// piece and line also keeps its x and top, and the widest line before it, so that an x or a y is
// found at 10 MB without adding up megabytes. PieceLayout decides the pieces and their measures;
// this knows no text, and a line here runs left to right from 0 whatever its direction.
//
// It starts as one empty piece on one line, and grows only at its end: PieceLayout finishes the
// last piece, then starts the next one after it.
class LineTable {
public:
    LineTable();

    std::size_t pieceCount() const { return m_pieceStart.size(); }
    std::size_t lineCount() const { return m_rowFirstPiece.size(); }
    qsizetype pieceStart(std::size_t piece) const { return m_pieceStart[piece]; }
    double pieceWidth(std::size_t piece) const { return m_pieceWidth[piece]; }
    // The piece holding pos.
    std::size_t pieceOf(qsizetype pos) const
    {
        const auto after =
            std::upper_bound(m_pieceStart.begin(), m_pieceStart.end(),
                             static_cast<std::uint32_t>(std::max<qsizetype>(0, pos)));
        return static_cast<std::size_t>(after - m_pieceStart.begin()) - 1;
    }
    // The line a piece stands on.
    std::size_t rowOf(std::size_t piece) const
    {
        if (onePiecePerLine())
            return piece;
        const auto after = std::upper_bound(m_rowFirstPiece.begin(), m_rowFirstPiece.end(),
                                            static_cast<std::uint32_t>(piece));
        return static_cast<std::size_t>(after - m_rowFirstPiece.begin()) - 1;
    }
    std::size_t firstPiece(std::size_t line) const { return m_rowFirstPiece[line]; }
    std::size_t lastPiece(std::size_t line) const
    {
        return line + 1 < lineCount() ? firstPiece(line + 1) - 1 : pieceCount() - 1;
    }
    // The piece's x from its line's start.
    double prefixX(std::size_t piece) const
    {
        if (onePiecePerLine())
            return 0;
        const std::size_t first = firstPiece(rowOf(piece));
        const std::size_t base = piece - piece % blockPieces;
        std::size_t from = first;
        double x = 0;
        if (base > first) {
            from = base;
            x = m_blockX[base / blockPieces];
        }
        for (std::size_t k = from; k < piece; ++k)
            x += m_pieceWidth[k];
        return x;
    }
    double rowWidth(std::size_t line) const
    {
        const std::size_t last = lastPiece(line);
        return prefixX(last) + m_pieceWidth[last];
    }
    // The piece of a line at x from its start: its first or last for an x before or past them.
    std::size_t pieceAt(std::size_t line, double x) const;
    // The first piece from `from` on whose measures the text's end decided, or the last piece.
    std::size_t firstSawEnd(std::size_t from) const;
    // The widest line.
    double widest() const { return m_widest; }

    // A line's top, from the first line's top.
    double lineTop(std::size_t line) const;
    int heightOf(std::size_t line) const { return m_rowHeight[line]; }
    // The line's baseline, from its top.
    double ascentOf(std::size_t line) const { return m_pieceAscent[lastPiece(line)]; }
    // The line at y from the first line's top: the first or last for a y above or below them.
    std::size_t lineAtY(double y) const;
    // All lines' height.
    double height() const;

    // Gives the last piece its measures; its line is at least ascent and descent tall, and
    // sawEnd when the text's end decided them.
    void finishPiece(double width, double ascent, double descent, bool sawEnd);
    // Starts the next piece at `next`, on a new line or not.
    void startPiece(qsizetype next, bool newLine);
    void dropPiecesAfter(std::size_t piece);
    // One empty piece on one line again, keeping the memory for the layout that follows.
    void reset();

private:
    static constexpr std::size_t blockPieces = 64;
    static constexpr std::size_t blockLines = 64;

    // Always so when wrapped: then a piece's line is its number, and it starts at 0.
    bool onePiecePerLine() const { return pieceCount() == lineCount(); }

    std::vector<std::uint32_t> m_pieceStart;
    std::vector<float> m_pieceWidth;
    // The line's ascent and descent so far: the most of its pieces up to this one.
    std::vector<float> m_pieceAscent;
    std::vector<float> m_pieceDescent;
    std::vector<bool> m_pieceSawEnd;
    std::vector<std::uint32_t> m_rowFirstPiece;
    std::vector<std::uint16_t> m_rowHeight;
    // The x on its line of every 64th piece, and the top of every 64th line.
    std::vector<double> m_blockX;
    std::vector<double> m_blockY;
    // The widest of the lines before every 64th.
    std::vector<double> m_blockWidest;
    double m_widest = 0;
};

} // namespace text
