// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/shaping/LineBreaker.h"

#include "text/shaping/LevelScan.h"
#include "text/shaping/ShapedText.h"
#include "text/store/TextBoundaries.h"
#include "text/store/TextSource.h"
#include "text/store/TextUnits.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace text {

namespace {

// Units before a wrapped line's start that Qt lays out with it.
constexpr qsizetype lineContext = 16;
// Units read past the text that decided a break, for the joining and breaking rules that look
// a little further; a break decided this far inside the window is one text past it cannot move.
constexpr qsizetype settledUnits = 8;

// Whether text starts with spaces, punctuation, digits, marks or unassigned code points, which
// Qt gives the script (and so the font) of the text before them.
bool takesScriptFromBefore(const QString& text)
{
    return !text.isEmpty() && !hasScriptOfItsOwn(codePointAt(text, 0).value);
}

// How Qt lays out a wrapped line of a paragraph running in direction.
QTextOption wrappedOption(Qt::LayoutDirection direction)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    return option;
}

// Whether text holds a character of a script of its own, which the spaces, punctuation and
// digits before it take when nothing before them has one.
bool hasOwnScript(const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint c = codePointAt(text, i);
        if (hasScriptOfItsOwn(c.value))
            return true;
        i += c.units;
    }
    return false;
}

// Above and below the baseline for the fonts the line's own glyphs use, or the display font's
// where those reach no further (no line is less tall than that font makes it). QTextLine gives a
// line those of every font its runs use, on later lines too, so that what is typed lines later
// would change it, and a window that stops short of that text would not see it; but when even
// those reach no further than the display font's, the line's own do not either, and its glyph
// runs, which cost as much as shaping it, need not be read.
std::pair<double, double> ownExtent(const QTextLine& line, double fontAscent, double fontDescent)
{
    if (line.ascent() <= fontAscent && line.descent() <= fontDescent)
        return {fontAscent, fontDescent};
    double ascent = 0;
    double descent = 0;
    for (const QGlyphRun& run : line.glyphRuns()) {
        ascent = std::max(ascent, run.rawFont().ascent());
        descent = std::max(descent, run.rawFont().descent());
    }
    return {ascent, descent};
}

// Whether text, on a line it fits, is laid out as it is unwrapped: Qt sets a tab, a soft hyphen
// and explicit embeddings, overrides and isolates otherwise on a wrapped line.
bool laidOutAsPiece(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == 0x00AD || (u >= 0x202A && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069))
            return false;
    }
    return true;
}

// Lays out layout's first contextUnits units, the context, as a line of their own, and the line
// after them at width; nothing when the context's line does not end where that line starts.
std::optional<QTextLine> lineAfterContext(QTextLayout& layout, int contextUnits, double width)
{
    layout.beginLayout();
    bool swallowed = true;
    if (contextUnits > 0) {
        QTextLine context = layout.createLine();
        context.setNumColumns(contextUnits);
        swallowed = context.textStart() + context.textLength() == contextUnits;
    }
    QTextLine line = layout.createLine();
    if (swallowed)
        line.setLineWidth(width);
    layout.endLayout();
    if (!swallowed)
        return std::nullopt;
    return line;
}

// Where the text that decided a line ending at end ends, in the window [from, windowEnd) that
// holds text. Qt broke there because the text up to the next break opportunity did not fit:
// that text, and a little after it for joining and breaking rules, decided the line, which a
// longer window then gives the same. A line cut inside its only word was first laid out whole,
// and the word after it read.
qsizetype decidedEnd(const QString& text, qsizetype from, qsizetype end, qsizetype windowEnd)
{
    if (end >= windowEnd)
        return windowEnd;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    breaks.setPosition(static_cast<int>(end - from));
    const bool atOpportunity = breaks.isAtBoundary();
    qsizetype next = breaks.toNextBoundary();
    if (!atOpportunity && next >= 0)
        next = breaks.toNextBoundary();
    return next >= 0 ? std::min(windowEnd, from + next + settledUnits) : windowEnd;
}

// Where clusters start in window.
std::vector<bool> clusterStarts(const QString& window)
{
    std::vector<bool> starts(static_cast<std::size_t>(window.size()) + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        starts[static_cast<std::size_t>(at)] = true;
    return starts;
}

} // namespace

LineBreaker::LineBreaker(const TextSource& source, const QFont& font)
    : m_source(source)
    , m_font(font)
    , m_averageCharWidth(std::max(1.0, QFontMetricsF(font).averageCharWidth()))
    , m_ascent(QFontMetricsF(font).ascent())
    , m_descent(QFontMetricsF(font).descent())
    , m_lineHeight(QFontMetricsF(font).height())
{
}

LineBreaker::Line LineBreaker::wrapped(qsizetype paragraphStart, qsizetype paragraphEnd,
                                       qsizetype start, double width, Qt::LayoutDirection direction,
                                       bool shapeLast, const ShapeRest& shapeRest) const
{
    const qsizetype size = m_source.size();
    qsizetype from = contextStart(paragraphStart, paragraphEnd, start);
    qsizetype units = initialWindow(width);
    // The first window laid out as a piece: the same layout, so the same line, as below.
    if (shapeLast && from == start && start + units >= paragraphEnd) {
        if (std::optional<Line> rest =
                restOnOneLine(paragraphEnd, start, width, direction, shapeRest))
            return std::move(*rest);
    }
    for (;;) {
        qsizetype windowEnd = std::min(paragraphEnd, start + units);
        if (windowEnd < paragraphEnd && splitsPair(m_source, windowEnd))
            ++windowEnd;
        QTextLayout layout(m_source.text(from, windowEnd), m_font);
        layout.setTextOption(wrappedOption(direction));
        const std::optional<QTextLine> line =
            lineAfterContext(layout, static_cast<int>(start - from), width);
        // Qt counts glyphs, not units, so the context may not end where the line starts (a
        // ligature across, say); the line is then laid out without it.
        if (!line) {
            from = start;
            continue;
        }
        const qsizetype end = from + line->textStart() + line->textLength();
        const bool whole = windowEnd == paragraphEnd;
        const qsizetype decided = decidedEnd(layout.text(), from, end, windowEnd);
        // Text added later may change the line only if it falls where the line was decided, or
        // if nothing in the window has a script of its own: spaces, digits and punctuation that
        // start a paragraph take theirs from the first letter after them, however far.
        const bool sawEnd = decided >= size || (windowEnd >= size && !hasOwnScript(layout.text()));
        if (end - start > maxUnits) {
            if (whole || windowEnd >= start + maxUnits + settledUnits)
                return cutAtCluster(start, direction, sawEnd || start + 2 * maxUnits >= size);
        } else if (whole || decided < windowEnd) {
            const auto [ascent, descent] = ownExtent(*line, m_ascent, m_descent);
            return {end, line->naturalTextWidth(), ascent, descent, sawEnd, nullptr};
        }
        units *= 2;
    }
}

qsizetype LineBreaker::contextStart(qsizetype paragraphStart, qsizetype paragraphEnd,
                                    qsizetype start) const
{
    if (!takesScriptFromBefore(m_source.text(start, std::min(paragraphEnd, start + 2))))
        return start;
    const qsizetype from = std::max(paragraphStart, start - lineContext);
    return from > paragraphStart && splitsPair(m_source, from) ? from + 1 : from;
}

std::optional<LineBreaker::Line> LineBreaker::restOnOneLine(qsizetype paragraphEnd, qsizetype start,
                                                            double width,
                                                            Qt::LayoutDirection direction,
                                                            const ShapeRest& shapeRest) const
{
    const qsizetype size = m_source.size();
    const QString text = m_source.text(start, paragraphEnd);
    if (text.contains(QChar::LineSeparator))
        return std::nullopt;
    // Shaped as a piece, which a piece that grows needs only in part, and if well inside the
    // width, a line Qt breaks nowhere: past its width Qt counts only how far its last glyph's
    // ink reaches, never more than a line's height.
    std::shared_ptr<const ShapedText> piece;
    if (shapeRest && laidOutAsPiece(text)) {
        piece = shapeRest(start, paragraphEnd);
        if (piece->naturalWidth() + m_lineHeight <= width)
            return Line{paragraphEnd,     piece->naturalWidth(), piece->ascent(),
                        piece->descent(), paragraphEnd >= size,  std::move(piece)};
    }
    // The line as Qt breaks it only measures: only the piece is kept, shaped as a piece, so that
    // shaped again when it was let go, or laid out as a line that broke before, it comes out the
    // same. The line's width leaves out the spaces that hang at its end, and a right-to-left
    // line stands by its shape's width.
    QTextLayout layout(text, m_font);
    layout.setTextOption(wrappedOption(direction));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
    if (line.textLength() != text.size())
        return std::nullopt;
    return Line{paragraphEnd,   line.naturalTextWidth(), line.ascent(),
                line.descent(), paragraphEnd >= size,    std::move(piece)};
}

LineBreaker::Line LineBreaker::cutAtCluster(qsizetype start, Qt::LayoutDirection direction,
                                            bool sawEnd) const
{
    const qsizetype cut = clusterCut(start, maxUnits);
    QTextLayout piece(m_source.text(start, cut), m_font);
    QTextOption pieceOption;
    pieceOption.setWrapMode(QTextOption::NoWrap);
    pieceOption.setTextDirection(direction);
    piece.setTextOption(pieceOption);
    piece.beginLayout();
    const QTextLine pieceLine = piece.createLine();
    piece.endLayout();
    return {cut,    pieceLine.naturalTextWidth(), pieceLine.ascent(), pieceLine.descent(), sawEnd,
            nullptr};
}

LineBreaker::Cut LineBreaker::unwrapped(qsizetype paragraphEnd, qsizetype start,
                                        Qt::LayoutDirection direction) const
{
    Cut cut = pieceEnd(paragraphEnd, start, direction);
    // Qt ends a line at a line separator however wide the line may grow, as it does wrapped.
    const qsizetype separator = m_source.text(start, cut.end).indexOf(QChar::LineSeparator);
    if (separator >= 0) {
        cut.end = start + separator + 1;
        cut.endsLine = true;
    }
    return cut;
}

LineBreaker::Cut LineBreaker::pieceEnd(qsizetype paragraphEnd, qsizetype start,
                                       Qt::LayoutDirection direction) const
{
    const qsizetype size = m_source.size();
    if (paragraphEnd - start <= pieceUnits)
        return {paragraphEnd, paragraphEnd >= size};
    LevelScan scan(direction == Qt::RightToLeft);
    qsizetype to = std::min(paragraphEnd, start + pieceUnits + 1);
    QString window = m_source.text(start, to);
    std::vector<bool> clusters = clusterStarts(window);
    std::vector<qsizetype> near;
    qsizetype read = 0;
    const auto readUpTo = [&](qsizetype limit, auto&& atCandidate) {
        while (read < limit) {
            const CodePoint c = codePointAt(window, read);
            read += c.units;
            scan.read(c.value);
            if (read < window.size() && scan.atParagraphLevel()
                && clusters[static_cast<std::size_t>(read)] && atCandidate(read))
                return true;
        }
        return false;
    };
    std::vector<qsizetype> afterSpaces;
    readUpTo(std::min<qsizetype>(pieceUnits, window.size()), [&](qsizetype at) {
        near.push_back(at);
        if (scan.afterSpaces() && !window[at].isSpace())
            afterSpaces.push_back(at);
        return false;
    });
    if (!afterSpaces.empty())
        return {start + afterSpaces.back(), to >= size};
    if (!near.empty())
        return {start + near.back(), to >= size};

    // None near: the first one further on, so that a phrase of the other direction stays whole.
    to = std::min(paragraphEnd, start + cutReach + 1);
    window = m_source.text(start, to);
    clusters = clusterStarts(window);
    qsizetype found = 0;
    readUpTo(window.size(), [&](qsizetype at) {
        found = at;
        return true;
    });
    if (found > 0)
        return {start + found, to >= size};
    return {clusterCut(start, pieceUnits), to >= size};
}

qsizetype LineBreaker::clusterCut(qsizetype start, qsizetype units) const
{
    const TextBoundaries boundaries(m_source);
    const qsizetype cluster = boundaries.previous(QTextBoundaryFinder::Grapheme, start + units + 1);
    return cluster > start ? cluster : boundaries.next(QTextBoundaryFinder::Grapheme, start);
}

qsizetype LineBreaker::initialWindow(double width) const
{
    // Two lines of average letters, so that most lines settle at the first try, even those
    // with marks that take no room.
    const auto units = static_cast<qsizetype>(2 * width / m_averageCharWidth);
    return std::clamp<qsizetype>(units + 2 * settledUnits, 4 * settledUnits, 2 * maxUnits);
}

} // namespace text
