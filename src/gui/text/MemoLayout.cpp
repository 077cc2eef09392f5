// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoLayout.h"

#include "ShapedText.h"
#include "TextBoundaries.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace gui {

namespace {

// Keeps a growing text cut into pieces and rows, and answers where positions, lines and x or y
// coordinates fall. A change to the text, font or wrap width picks the first piece to redo;
// layOutFrom then drops the pieces after it and alternates finishPiece, which measures the open
// last piece, with startPiece, which opens the next. Queries find a piece by binary search in the
// parallel tables, then ask its shape for detail, shaping it on demand. There is at least one
// piece and one row, even for empty text, and many index calculations rely on that.
constexpr std::size_t blockPieces = 64;
// Block tables store the x of each 64th piece and the top of each 64th line, so a lookup adds up
// at most 63 entries beyond a stored one.
constexpr std::size_t blockLines = 64;
// How far back the decision of a piece may have read: text changed after this moves no piece
// that starts before it.
constexpr qsizetype decisionReach = LineBreaker::cutReach + 2 * LineBreaker::maxUnits;

} // namespace

MemoLayout::MemoLayout(const QFont& font)
{
    // Besides the font this creates the breaker and the first piece and row, without which
    // pieceCount() - 1 and the other queries would have nothing to stand on.
    setFont(font);
}

MemoLayout::Change MemoLayout::append(std::string_view utf8)
{
    // The old length marks where new text begins. The piece tables still describe the old text
    // until layOutFrom runs, and the searches below count on that.
    const qsizetype oldSize = m_text.size();
    m_text.append(utf8);
    const bool turned = m_paragraphs.scan(oldSize);
    std::size_t piece = firstUnsettled(oldSize);
    // A paragraph that had no strong character was cut as a left-to-right one.
    if (turned) {
        m_shaper.clear();
        piece = std::min(piece, pieceOf(m_paragraphs.start(m_paragraphs.of(oldSize))));
    }
    // Their units may come back the same but with other text beside them, if it was added.
    for (std::size_t redone = piece; redone < pieceCount(); ++redone) {
        // pieceEnd() would give the grown text's size for the last piece, but its cached shape was
        // made up to the old end.
        const qsizetype end = redone + 1 < pieceCount() ? pieceStart(redone + 1) : oldSize;
        if (end + MemoShaper::contextUnits > oldSize)
            m_shaper.forget(pieceStart(redone), end);
    }
    const std::size_t firstLine = rowOf(piece);
    layOutFrom(piece);
    return {firstLine, turned};
}

void MemoLayout::replace(qsizetype keep, std::string_view utf8)
{
    keep = std::clamp<qsizetype>(keep, 0, m_text.size());
    // Checked before anything is modified, so a throw leaves the layout as it was. Subtracting
    // keep from the limit, rather than adding the two lengths, cannot overflow.
    if (MemoText::unitsIn(utf8) > maxLength - keep)
        throw std::length_error("The display cannot hold more than 4294967295 characters");
    // A piece that starts before keep may have been decided by text after it, so work resumes
    // decisionReach = 4096 + 2 * 256 = 4608 units earlier. With keep at 10000, the piece holding
    // 5392 is the first one redone.
    std::size_t piece = pieceOf(std::max<qsizetype>(0, keep - decisionReach));
    // Read before truncating, because the strong character that set this direction may be among
    // the text about to go.
    const Qt::LayoutDirection before = m_paragraphs.direction(m_paragraphs.of(keep));
    m_text.truncate(keep);
    m_paragraphs.truncate(keep);
    m_text.append(utf8);
    m_paragraphs.scan(keep);
    // A paragraph that turned was cut in its other direction from its start.
    if (m_paragraphs.direction(m_paragraphs.of(keep)) != before)
        piece = std::min(piece, pieceOf(m_paragraphs.start(m_paragraphs.of(keep))));
    // Pieces shaped before may have the same units as new ones but other text.
    m_shaper.clear();
    layOutFrom(piece);
}

void MemoLayout::clear()
{
    m_text.clear();
    m_paragraphs.clear();
    // Swapping with an empty vector releases the storage, where clear() would keep the capacity.
    // The tables are unusable until relayoutAll() seeds them again.
    std::vector<std::uint32_t>().swap(m_pieceStart);
    std::vector<float>().swap(m_pieceWidth);
    std::vector<std::uint32_t>().swap(m_rowFirstPiece);
    std::vector<float>().swap(m_pieceAscent);
    std::vector<float>().swap(m_pieceDescent);
    std::vector<std::uint16_t>().swap(m_rowHeight);
    std::vector<bool>().swap(m_pieceSawEnd);
    std::vector<double>().swap(m_blockX);
    std::vector<double>().swap(m_blockY);
    std::vector<double>().swap(m_blockWidest);
    relayoutAll();
}

void MemoLayout::setFont(const QFont& font)
{
    m_font = font;
    m_shaper.setFont(font);
    // The breaker is built for one font, so it is replaced here, and before relayoutAll(), which
    // breaks lines with it.
    m_breaker.emplace(m_text, font);
    const QFontMetricsF metrics(font);
    // Rounded up to whole pixels: an ascent of 11.6 and a descent of 3.1 give 15.
    m_lineHeight = static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
    m_ascent = metrics.ascent();
    m_descent = metrics.descent();
    relayoutAll();
}

void MemoLayout::setWrapWidth(std::optional<double> width)
{
    // An unchanged width must not cost a layout of the whole text.
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    relayoutAll();
}

void MemoLayout::setViewWidth(double width)
{
    // Needs no new layout: the view width only moves unwrapped right-to-left lines, and rowLeft()
    // reads it at each query.
    m_viewWidth = width;
}

void MemoLayout::keepShapes(std::size_t count)
{
    m_shaper.ensureCapacity(count);
}

void MemoLayout::dropShapes()
{
    m_shaper.clear();
}

double MemoLayout::lineTop(std::size_t line) const
{
    const auto first = m_rowHeight.begin() + static_cast<std::ptrdiff_t>(line - line % blockLines);
    return std::accumulate(first, m_rowHeight.begin() + static_cast<std::ptrdiff_t>(line),
                           m_blockY[line / blockLines]);
}

int MemoLayout::heightOf(std::size_t line) const
{
    return m_rowHeight[line];
}

double MemoLayout::ascentOf(std::size_t line) const
{
    // finishPiece() carries the largest ascent along the row, so the last piece holds the whole
    // line's.
    return m_pieceAscent[lastPiece(line)];
}

std::size_t MemoLayout::lineAtY(double y) const
{
    const auto after = std::upper_bound(m_blockY.begin(), m_blockY.end(), y);
    // The max keeps a y above the text in block 0, where the search would otherwise step to -1.
    const auto block =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, after - m_blockY.begin()) - 1);
    std::size_t line = block * blockLines;
    double top = m_blockY[block];
    while (line + 1 < lineCount() && top + heightOf(line) <= y)
        top += heightOf(line++);
    return line;
}

double MemoLayout::height() const
{
    return lineTop(lineCount() - 1) + heightOf(lineCount() - 1);
}

qsizetype MemoLayout::lineStart(std::size_t line) const
{
    return pieceStart(firstPiece(line));
}

qsizetype MemoLayout::lineEnd(std::size_t line) const
{
    const std::size_t piece = lastPiece(line);
    // A paragraph's last piece reaches to the start of the next paragraph, line break included;
    // contentEnd cuts the break off.
    return std::min(pieceEnd(piece), m_paragraphs.contentEnd(m_paragraphs.of(pieceStart(piece))));
}

qsizetype MemoLayout::caretEnd(std::size_t line) const
{
    const qsizetype end = lineEnd(line);
    // A line ended by a line break stops short of the next line's start, so its end is a place of
    // its own for the caret. Only where the two meet does the end show on the next line.
    if (line + 1 >= lineCount() || end != lineStart(line + 1))
        return end;
    return std::max(lineStart(line),
                    TextBoundaries(m_text).previous(QTextBoundaryFinder::Grapheme, end));
}

std::size_t MemoLayout::lineOf(qsizetype pos) const
{
    return rowOf(pieceOf(pos));
}

std::pair<qsizetype, qsizetype> MemoLayout::paragraphAt(qsizetype pos) const
{
    const std::size_t paragraph = m_paragraphs.of(pos);
    const qsizetype end =
        paragraph + 1 < m_paragraphs.count() ? m_paragraphs.start(paragraph + 1) : m_text.size();
    return {m_paragraphs.start(paragraph), end};
}

double MemoLayout::xOf(std::size_t line, qsizetype pos) const
{
    // At a wrap, pieceOf() picks the later line's piece. Clamping to the line asked for puts the
    // caret at the end of that line instead.
    const std::size_t piece = std::clamp(pieceOf(pos), firstPiece(line), lastPiece(line));
    return pieceX(piece) + shape(piece)->xOf(pos - pieceStart(piece));
}

qsizetype MemoLayout::positionAt(std::size_t line, double x) const
{
    const std::size_t piece = pieceAtX(line, x);
    const qsizetype pos = pieceStart(piece) + shape(piece)->offsetAt(x - pieceX(piece));
    return std::min(pos, lineEnd(line));
}

std::optional<qsizetype> MemoLayout::characterAt(std::size_t line, double x) const
{
    if (x < 0)
        return std::nullopt;
    const std::size_t piece = pieceAtX(line, x);
    const auto shaped = shape(piece);
    const double local = x - pieceX(piece);
    if (local >= shaped->width())
        return std::nullopt;
    const qsizetype start = pieceStart(piece);
    const qsizetype end = start + shaped->size();
    // This is the nearest caret position, not the cluster's start. In left-to-right text with a
    // cluster [3, 4) from x 20 to 28, an x of 26 gives 4; the candidate starting at 4 misses, and
    // the one before it returns 3.
    const qsizetype at = start + shaped->offsetAt(local);
    const TextBoundaries boundaries(m_text);
    // The cluster under x starts or ends at the caret position nearest to it.
    const std::pair<qsizetype, qsizetype> candidates[] = {
        {at, std::min(end, boundaries.next(QTextBoundaryFinder::Grapheme, at))},
        {std::max(start, boundaries.previous(QTextBoundaryFinder::Grapheme, at)), at}};
    for (const auto& [from, to] : candidates) {
        // At either end of the piece one candidate is empty.
        if (from >= to)
            continue;
        for (const auto& [left, right] : shaped->spans(from - start, to - start)) {
            if (local >= left && local < right)
                return from;
        }
    }
    return std::nullopt;
}

std::vector<std::pair<double, double>> MemoLayout::spans(qsizetype from, qsizetype to) const
{
    const std::size_t piece = pieceOf(from);
    const double x = pieceX(piece);
    auto result = shape(piece)->spans(from - pieceStart(piece), to - pieceStart(piece));
    for (auto& span : result) {
        span.first += x;
        span.second += x;
    }
    return result;
}

std::optional<qsizetype> MemoLayout::visualStep(qsizetype pos, bool right) const
{
    const std::size_t piece = pieceOf(pos);
    const qsizetype start = pieceStart(piece);
    const auto shaped = shape(piece);
    // A position inside the paragraph's line break lies past the shaped units and counts as their
    // end.
    const qsizetype local = std::min(pos - start, shaped->size());
    if (const auto step = shaped->visualStep(local, right))
        return start + *step;
    // At the piece's edge: unwrapped, the piece beside it on the line; else the next or the
    // previous line, by the direction the text runs.
    std::optional<std::size_t> other;
    const std::size_t row = rowOf(piece);
    if (!m_wrapWidth) {
        // Rightwards leads to the next piece in a left-to-right row and to the previous one in a
        // right-to-left row.
        const bool towardsNext = right != rightToLeft(row);
        if (towardsNext && piece + 1 < pieceCount() && rowOf(piece + 1) == row)
            other = piece + 1;
        else if (!towardsNext && piece > firstPiece(row))
            other = piece - 1;
    }
    if (!other) {
        const bool forward =
            right == (m_paragraphs.direction(m_paragraphs.of(start)) == Qt::LeftToRight);
        if (forward && piece + 1 < pieceCount())
            other = piece + 1;
        else if (!forward && piece > 0)
            other = piece - 1;
    }
    if (!other)
        return std::nullopt;
    const auto next = shape(*other);
    const qsizetype otherStart = pieceStart(*other);
    // Enters the other piece from the side the caret comes from: moving right, at its left end.
    qsizetype target = otherStart + next->visualEnd(!right);
    // Neighbouring pieces share a boundary position, so the caret could stay where it is. Going
    // left from 64, where [0, 64) meets the next piece, the previous piece's right end is 64
    // again, and one more step gives 63 for a single-unit cluster.
    if (target == pos) {
        if (const auto step = next->visualStep(target - otherStart, right))
            target = otherStart + *step;
    }
    return target;
}

std::vector<MemoLayout::Piece> MemoLayout::piecesIn(std::size_t line, double fromX,
                                                    double toX) const
{
    std::vector<Piece> result;
    const std::size_t last = lastPiece(line);
    const bool backwards = !m_wrapWidth && rightToLeft(line);
    // The walk follows text order. In an unwrapped right-to-left line that runs leftwards on
    // screen, so it starts at toX and stops at the first piece wholly left of fromX.
    for (std::size_t piece = pieceAtX(line, backwards ? toX : std::max(0.0, fromX)); piece <= last;
         ++piece) {
        const double x = pieceX(piece);
        if (backwards ? x + m_pieceWidth[piece] <= fromX : x >= toX)
            break;
        result.push_back({pieceStart(piece), x, shape(piece)});
    }
    return result;
}

qsizetype MemoLayout::pieceEnd(std::size_t piece) const
{
    return piece + 1 < pieceCount() ? pieceStart(piece + 1) : m_text.size();
}

std::size_t MemoLayout::pieceOf(qsizetype pos) const
{
    // Finds the last piece starting at or before pos, so a boundary belongs to the later piece:
    // with starts 0, 64 and 128, position 64 is in piece 1. The first start is 0 and pos is raised
    // to at least 0, so the result cannot go below the first piece.
    const auto after = std::upper_bound(m_pieceStart.begin(), m_pieceStart.end(),
                                        static_cast<std::uint32_t>(std::max<qsizetype>(0, pos)));
    return static_cast<std::size_t>(after - m_pieceStart.begin()) - 1;
}

std::size_t MemoLayout::rowOf(std::size_t piece) const
{
    // Wrapped, each row is exactly one piece, so the two indices are the same.
    if (m_wrapWidth)
        return piece;
    const auto after = std::upper_bound(m_rowFirstPiece.begin(), m_rowFirstPiece.end(),
                                        static_cast<std::uint32_t>(piece));
    return static_cast<std::size_t>(after - m_rowFirstPiece.begin()) - 1;
}

std::size_t MemoLayout::lastPiece(std::size_t line) const
{
    return line + 1 < lineCount() ? firstPiece(line + 1) - 1 : pieceCount() - 1;
}

double MemoLayout::pieceX(std::size_t piece) const
{
    const std::size_t row = rowOf(piece);
    if (!rightToLeft(row))
        return prefixX(piece);
    // Mirrors the left-to-right placement. With rowLeft 100 and widths 40 and 30, the first piece
    // stands at 100 + 70 - 0 - 40 = 130 and the second at 100. For a wrapped line the widths
    // cancel out, leaving rowLeft().
    return rowLeft(row) + rowWidth(row) - prefixX(piece) - m_pieceWidth[piece];
}

double MemoLayout::rowLeft(std::size_t line) const
{
    if (!rightToLeft(line))
        return 0;
    // A wrapped line's spaces at its end hang past its left edge, as in QTextLayout; its width
    // leaves them out, its shape does not.
    if (m_wrapWidth)
        return *m_wrapWidth - shape(firstPiece(line))->width();
    // Sets the line against the view's right edge; one wider than the view starts at 0 and extends
    // past it.
    return std::max(0.0, m_viewWidth - rowWidth(line));
}

bool MemoLayout::rightToLeft(std::size_t line) const
{
    return m_paragraphs.direction(m_paragraphs.of(lineStart(line))) == Qt::RightToLeft;
}

double MemoLayout::rowWidth(std::size_t line) const
{
    const std::size_t last = lastPiece(line);
    return prefixX(last) + m_pieceWidth[last];
}

double MemoLayout::prefixX(std::size_t piece) const
{
    if (m_wrapWidth)
        return 0;
    const std::size_t first = firstPiece(rowOf(piece));
    const std::size_t base = piece - piece % blockPieces;
    std::size_t from = first;
    double x = 0;
    // The stored x counts only if its block starts after the row's first piece. For a row starting
    // at piece 10, piece 200 takes the x of piece 192 and adds eight widths.
    if (base > first) {
        from = base;
        x = m_blockX[base / blockPieces];
    }
    for (std::size_t k = from; k < piece; ++k)
        x += m_pieceWidth[k];
    return x;
}

std::size_t MemoLayout::pieceAtX(std::size_t line, double x) const
{
    if (m_wrapWidth)
        return firstPiece(line);
    // A right-to-left paragraph's pieces run from its right end.
    if (rightToLeft(line))
        x = rowLeft(line) + rowWidth(line) - x;
    const std::size_t first = firstPiece(line);
    const std::size_t last = lastPiece(line);
    std::size_t piece = first;
    double pieceLeft = 0;
    // The last block starting inside the line at or before x.
    const std::size_t firstBlock = (first + blockPieces) / blockPieces;
    const std::size_t lastBlock = last / blockPieces;
    // Only blocks starting after the line's first piece are searched: stored x values start over
    // on each line, and the binary search needs them ascending.
    if (firstBlock <= lastBlock && m_blockX[firstBlock] <= x) {
        const auto begin = m_blockX.begin() + static_cast<std::ptrdiff_t>(firstBlock);
        const auto end = m_blockX.begin() + static_cast<std::ptrdiff_t>(lastBlock + 1);
        const auto found = std::upper_bound(begin, end, x) - 1;
        piece = static_cast<std::size_t>(found - m_blockX.begin()) * blockPieces;
        pieceLeft = *found;
    }
    // Stopping at the last piece makes an x beyond the line's end resolve to it.
    while (piece < last && pieceLeft + m_pieceWidth[piece] <= x) {
        pieceLeft += m_pieceWidth[piece];
        ++piece;
    }
    return piece;
}

std::shared_ptr<const ShapedText> MemoLayout::shape(std::size_t piece) const
{
    const qsizetype start = pieceStart(piece);
    // Leaves the paragraph's line break out of the shaped units.
    return m_shaper.shape(
        start, std::min(pieceEnd(piece), m_paragraphs.contentEnd(m_paragraphs.of(start))));
}

std::size_t MemoLayout::firstUnsettled(qsizetype end) const
{
    for (std::size_t piece = pieceOf(std::max<qsizetype>(0, end - decisionReach));
         piece + 1 < pieceCount(); ++piece) {
        // A piece that was decided without seeing the end of the text stands, whatever is added.
        // If none in reach saw it, just the last piece is redone.
        if (m_pieceSawEnd[piece])
            return piece;
    }
    return pieceCount() - 1;
}

void MemoLayout::layOutFrom(std::size_t piece)
{
    dropPiecesAfter(piece);
    // The piece kept last is open again: its start holds, but its width, height and end are found
    // anew.
    qsizetype start = m_pieceStart.back();
    for (;;) {
        const std::size_t paragraph = m_paragraphs.of(start);
        const qsizetype end = m_paragraphs.contentEnd(paragraph);
        start = layOutSome(start, paragraph);
        if (start < end)
            continue;
        if (paragraph + 1 >= m_paragraphs.count())
            return;
        start = m_paragraphs.start(paragraph + 1);
        startPiece(start, true);
    }
}

qsizetype MemoLayout::layOutSome(qsizetype start, std::size_t paragraph)
{
    const qsizetype end = m_paragraphs.contentEnd(paragraph);
    const qsizetype size = m_text.size();
    if (start >= end) {
        // An empty paragraph still gets a piece, so that it has a line of the font's height for
        // the caret. At the end of the text it counts as unsettled, since text may yet be added to
        // it.
        finishPiece(0, 0, 0, end >= size);
        return end;
    }
    if (m_wrapWidth) {
        const LineBreaker::Line line = m_breaker->wrapped(
            m_paragraphs.start(paragraph), end, start, *m_wrapWidth,
            m_paragraphs.direction(paragraph), !m_shaper.needsBefore(start, paragraph));
        if (line.shaped)
            m_shaper.keep(start, line.end, line.shaped);
        // The open piece must be finished before startPiece(), which reads its width and its row's
        // height.
        finishPiece(line.width, line.ascent, line.descent, line.sawEnd);
        if (line.end < end)
            startPiece(line.end, true);
        return line.end;
    }
    const LineBreaker::Cut cut =
        m_breaker->unwrapped(end, start, m_paragraphs.direction(paragraph));
    const auto shaped = m_shaper.shape(start, cut.end);
    // Text added within contextUnits after the cut can alter how this piece is shaped, so it stays
    // unsettled even if the cut itself is final.
    finishPiece(shaped->width(), shaped->ascent(), shaped->descent(),
                cut.sawEnd || cut.end + MemoShaper::contextUnits >= size);
    if (cut.end < end)
        startPiece(cut.end, cut.endsLine);
    return cut.end;
}

void MemoLayout::finishPiece(double width, double ascent, double descent, bool sawEnd)
{
    const std::size_t piece = pieceCount() - 1;
    // The font's own metrics are the minimum, so a line without taller glyphs from another font
    // keeps the usual height.
    auto lineAscent = static_cast<float>(std::max(m_ascent, ascent));
    auto lineDescent = static_cast<float>(std::max(m_descent, descent));
    // Takes over the maximum so far on the row, so each piece holds that of the pieces up to
    // itself.
    if (piece > firstPiece(lineCount() - 1)) {
        lineAscent = std::max(lineAscent, m_pieceAscent[piece - 1]);
        lineDescent = std::max(lineDescent, m_pieceDescent[piece - 1]);
    }
    m_pieceWidth[piece] = static_cast<float>(width);
    m_pieceAscent[piece] = lineAscent;
    m_pieceDescent[piece] = lineDescent;
    m_pieceSawEnd[piece] = sawEnd;
    // Rewritten with each piece of the row, so the last one leaves the full height. The cap is the
    // largest value 16 bits hold.
    m_rowHeight.back() = static_cast<std::uint16_t>(
        std::min(65535.0, std::ceil(static_cast<double>(lineAscent) + lineDescent)));
    m_widest = std::max(m_widest, prefixX(piece) + width);
}

void MemoLayout::startPiece(qsizetype next, bool newLine)
{
    const std::size_t piece = pieceCount() - 1;
    // Taken while the finished piece is still the last one; it is where the new piece begins if it
    // stays on this row.
    const double right = prefixX(piece) + m_pieceWidth[piece];
    if (newLine) {
        const std::size_t line = lineCount() - 1;
        if ((line + 1) % blockLines == 0) {
            m_blockY.push_back(lineTop(line) + heightOf(line));
            double widest = m_blockWidest.back();
            for (std::size_t row = line + 1 - blockLines; row <= line; ++row)
                widest = std::max(widest, rowWidth(row));
            // A running maximum over all lines before the new block, so dropPiecesAfter() can
            // recover the widest line without going through the whole text.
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

void MemoLayout::dropPiecesAfter(std::size_t piece)
{
    m_pieceStart.resize(piece + 1);
    m_pieceWidth.resize(piece + 1);
    m_pieceAscent.resize(piece + 1);
    m_pieceDescent.resize(piece + 1);
    m_pieceSawEnd.resize(piece + 1);
    const auto rowsAfter = std::upper_bound(m_rowFirstPiece.begin(), m_rowFirstPiece.end(),
                                            static_cast<std::uint32_t>(piece));
    // Rows go before the height and block tables, whose new sizes are derived from the number of
    // rows left.
    m_rowFirstPiece.erase(rowsAfter, m_rowFirstPiece.end());
    m_rowHeight.resize(m_rowFirstPiece.size());
    // Keeps the entries up to the block of the kept piece: for piece 130 there are three, for
    // pieces 0, 64 and 128.
    m_blockX.resize(piece / blockPieces + 1);
    m_blockY.resize((lineCount() - 1) / blockLines + 1);
    m_blockWidest.resize(m_blockY.size());
    // The widest of the lines kept, and of the pieces kept on the last of them.
    const std::size_t line = lineCount() - 1;
    m_widest = m_blockWidest.back();
    for (std::size_t row = line - line % blockLines; row < line; ++row)
        m_widest = std::max(m_widest, rowWidth(row));
    // Leaves out the reopened piece's own width, which is out of date; finishPiece() adds the new
    // one.
    m_widest = std::max(m_widest, prefixX(piece));
}

void MemoLayout::relayoutAll()
{
    m_shaper.clear();
    // Seeds a single open piece at position 0 on a single row, with the first entry of each block
    // table, which is the state layOutFrom() continues from.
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
    layOutFrom(0);
}

} // namespace gui
