// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/layout/ChangedSpans.h"
#include "text/layout/LineTable.h"
#include "text/layout/ParagraphTable.h"
#include "text/layout/PieceShaper.h"
#include "text/shaping/LineBreaker.h"
#include "text/store/TextStore.h"

#include <QFont>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace text {

class ShapedText;

// The display's text and where it shows: cut into pieces that Qt shapes one at a time, and the
// pieces into visual lines.
//
// Wrapped, a piece is a visual line, broken where Qt's own line breaking breaks a line that wide
// (LineBreaker::wrapped). Unwrapped, a paragraph is cut into pieces of about 64 units only where
// its bidi level is its own (LineBreaker::unwrapped), so that they stand side by side on one
// line in paragraph order, placed by their widths. A paragraph's base direction is its first
// strong character's, as in QPlainTextEdit; a right-to-left one stands at the right edge: of
// the wrap width, or unwrapped, of the view or of the line if it is wider (so that a line that
// grows moves no other line). Each line is as tall as the fonts its pieces use make it, as in
// QTextLine, and never less than the display's font.
//
// Every piece is decided from the text around its start, so the lines are those of a layout
// from scratch however the text arrived. A piece whose decision read the end of the text is
// marked; an append lays out again from the first marked piece, which costs what a piece or two
// costs whatever the length already shown. Only a new font or wrap width lays everything out
// again; laying out one paragraph is layOutFrom its first piece up to the next paragraph.
// Shaped pieces are kept for the lines in view; the others keep only their start, width and
// height, in a LineTable.
class PieceLayout {
public:
    static constexpr qsizetype maxLength = TextStore::maxLength;

    explicit PieceLayout(const QFont& font);

    const TextStore& text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }

    // Adds well-formed UTF-8 at the end and returns the first line it may have changed (all of
    // them when it set the direction of a paragraph already shown). Throws std::length_error,
    // changing nothing, past maxLength.
    struct Change {
        std::size_t firstLine;
        bool everything;
        // Where the lines from firstLine on look other than before, when an append left their
        // heights as they were and the pieces it laid out again were shaped both times; else
        // every line from firstLine down may have changed.
        std::optional<std::vector<LineSpan>> spans = std::nullopt;
    };
    Change append(std::string_view utf8);
    // The same in two steps: appendText only stores the text, and the lines stay those of the
    // text before until catchUp lays out all stored since, at the cost of one append. Until then
    // only text() and size() may be asked.
    void appendText(std::string_view utf8);
    Change catchUp();
    bool behind() const { return m_laidOut.has_value(); }
    // Keeps the first `keep` units (ending on a character) and puts utf8 after them. Throws
    // std::length_error, changing nothing, past maxLength.
    void replace(qsizetype keep, std::string_view utf8);
    // Empties the text and gives its memory back.
    void clear();

    const QFont& font() const { return m_font; }
    void setFont(const QFont& font);
    // Lines wrap at this width in pixels if set, else only at line feeds.
    void setWrapWidth(std::optional<double> width);
    // The view's width, which an unwrapped right-to-left line ends at (or past, if it is wider).
    void setViewWidth(double width);
    // Keeps at least this many shaped pieces, so that a repaint of the view reshapes nothing.
    void keepShapes(std::size_t count);
    // Frees the shaped pieces kept; on the thread that shaped them, whose font engines they hold.
    void dropShapes();

    // The lines as numbers: their tops, heights, baselines and widths.
    const LineTable& lineTable() const { return m_lines; }
    qsizetype lineStart(std::size_t line) const;
    // Where the line's characters end: before the line feed that ends it, if any.
    qsizetype lineEnd(std::size_t line) const;
    // The last place on the line a caret can stand and still show on it: before the last
    // cluster of a wrapped line, whose end is the start of the next one.
    qsizetype caretEnd(std::size_t line) const;
    // The line a position shows on; a position where a line wraps shows on the later line.
    std::size_t lineOf(qsizetype pos) const;
    // The paragraph holding pos, as [start, end) with the line break that ends it.
    std::pair<qsizetype, qsizetype> paragraphAt(qsizetype pos) const;
    // The base direction of the paragraph holding pos.
    Qt::LayoutDirection direction(qsizetype pos) const;

    // The caret's x for a position on a line.
    double xOf(std::size_t line, qsizetype pos) const;
    // The caret position on a line nearest to x.
    qsizetype positionAt(std::size_t line, double x) const;
    // The start of the cluster under x on a line, if any.
    std::optional<qsizetype> characterAt(std::size_t line, double x) const;
    // The x spans on its line of [from, to), which must lie in one piece (a cluster does).
    std::vector<std::pair<double, double>> spans(qsizetype from, qsizetype to) const;
    // Where a caret moves one cluster left or right on screen, if it can move.
    std::optional<qsizetype> visualStep(qsizetype pos, bool right) const;

    // A piece to paint: its units [start, end) and its left edge on its line.
    struct Piece {
        qsizetype start;
        double x;
        std::shared_ptr<const ShapedText> shaped;
    };
    // The pieces of a line that reach into [fromX, toX), left to right.
    std::vector<Piece> piecesIn(std::size_t line, double fromX, double toX) const;

private:
    qsizetype pieceEnd(std::size_t piece) const;
    // The piece's left edge on its line.
    // first, if given, is the shape of the line's first piece, which a wrapped right-to-left
    // line stands by; else it is looked up.
    double pieceX(std::size_t piece, const ShapedText* first = nullptr) const;
    // Where the line's left end stands: further right for a right-to-left line.
    double rowLeft(std::size_t line, const ShapedText* first = nullptr) const;
    bool rightToLeft(std::size_t line) const;
    std::size_t pieceAtX(std::size_t line, double x) const;
    std::shared_ptr<const ShapedText> shape(std::size_t piece) const;

    // What places a line and the pieces on it.
    struct LineMeasures {
        double top;
        int height;
        double ascent;
        double rightEnd;
        bool operator==(const LineMeasures&) const = default;
    };
    std::vector<LineMeasures> measuresFrom(std::size_t first) const;
    // The pieces from `piece` on as drawn, their shapes as kept, the last one ending at `end`;
    // none when one is not kept or there are too many to be worth comparing.
    std::optional<std::vector<PlacedPiece>> placedFrom(std::size_t piece, qsizetype end) const;
    // The first piece that text added after `end` characters may change.
    std::size_t firstUnsettled(qsizetype end) const;
    void layOutFrom(std::size_t piece);
    // Lays out one piece of a paragraph from start, returning where it ends.
    qsizetype layOutSome(qsizetype start, std::size_t paragraph);
    // Gives the last piece its measures; sawEnd when the text's end decided them.
    void finishPiece(double width, double ascent, double descent, bool sawEnd);
    void relayoutAll();

    TextStore m_text;
    // How much of the text the lines hold, while appendText has stored more.
    std::optional<qsizetype> m_laidOut;
    QFont m_font;
    std::optional<LineBreaker> m_breaker;
    double m_ascent = 0;
    double m_descent = 0;
    std::optional<double> m_wrapWidth;
    double m_viewWidth = 0;

    ParagraphTable m_paragraphs{m_text};
    LineTable m_lines;
    PieceShaper m_shaper{m_text, m_paragraphs};
    ChangedSpans m_changes;
    // The starts of the wrapped lines an append lays out again that broke before.
    std::vector<qsizetype> m_broke;
};

} // namespace text
