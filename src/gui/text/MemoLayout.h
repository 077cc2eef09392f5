#pragma once

#include "MemoText.h"
#include "ShapeCache.h"

#include <QFont>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace gui {

class ShapedText;

// The display's text and where it shows: cut into pieces that Qt shapes one at a time, and the
// pieces into visual lines.
//
// Wrapped, a piece is a visual line, broken where Qt's own line breaking breaks a line that wide:
// after spaces, inside a word only when the word alone is wider. Unwrapped, a paragraph is cut
// into pieces of at most 64 units (TextBoundaries::pieceEnd: after spaces where it can) that
// stand side by side on one line, placed by their widths; bidi is resolved within each piece,
// and a right-to-left paragraph's pieces run from the line's right end. A paragraph's base
// direction is its first strong character's, as in QPlainTextEdit. No piece passes
// maxPieceUnits.
//
// Breaking is greedy, so text added at the end changes only the last piece or two: an append
// lays out again from there, and costs what a piece costs whatever the length already shown.
// Only a new font or wrap width lays everything out again. Shaped pieces are kept for the
// lines in view; the others keep only their start and width.
class MemoLayout {
public:
    static constexpr qsizetype maxLength = MemoText::maxLength;

    explicit MemoLayout(const QFont& font);

    const MemoText& text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }

    // Adds well-formed UTF-8 at the end and returns the first line it may have changed (all of
    // them when it set the direction of a paragraph already shown). Throws std::length_error,
    // changing nothing, past maxLength.
    struct Change {
        std::size_t firstLine;
        bool everything;
    };
    Change append(std::string_view utf8);
    // Keeps the first `keep` units (ending on a character) and puts utf8 after them. Throws
    // std::length_error, changing nothing, past maxLength.
    void replace(qsizetype keep, std::string_view utf8);
    // Empties the text and gives its memory back.
    void clear();

    const QFont& font() const { return m_font; }
    void setFont(const QFont& font);
    int lineHeight() const { return m_lineHeight; }
    double ascent() const { return m_ascent; }
    // Lines wrap at this width in pixels if set, else only at line feeds.
    void setWrapWidth(std::optional<double> width);

    std::size_t lineCount() const { return m_rowFirstPiece.size(); }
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
    // The widest line so far, for scrolling sideways.
    double widest() const { return m_widest; }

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
    static constexpr qsizetype maxPieceUnits = 256;

    struct Paragraph {
        std::uint32_t start;
        // Where its first strong character is, or unknownYet.
        std::uint32_t strongAt;
        bool rightToLeft;
    };
    static constexpr std::uint32_t unknownYet = 0xFFFFFFFF;

    std::size_t pieceCount() const { return m_pieceStart.size(); }
    qsizetype pieceStart(std::size_t piece) const { return m_pieceStart[piece]; }
    qsizetype pieceEnd(std::size_t piece) const;
    std::size_t pieceOf(qsizetype pos) const;
    std::size_t rowOf(std::size_t piece) const;
    std::size_t firstPiece(std::size_t line) const { return m_rowFirstPiece[line]; }
    std::size_t lastPiece(std::size_t line) const;
    // The piece's left edge on its line.
    double pieceX(std::size_t piece) const;
    // The x the piece would have if the line ran left to right, and the line's width.
    double prefixX(std::size_t piece) const;
    double rowWidth(std::size_t line) const;
    bool rightToLeft(std::size_t line) const;
    std::size_t pieceAtX(std::size_t line, double x) const;
    std::shared_ptr<const ShapedText> shape(std::size_t piece) const;
    std::shared_ptr<const ShapedText> shapeRange(qsizetype start, qsizetype end) const;

    std::size_t paragraphOf(qsizetype pos) const;
    // Where the paragraph's characters end, before its line break.
    qsizetype contentEnd(std::size_t paragraph) const;
    Qt::LayoutDirection direction(std::size_t paragraph) const;
    // Records the paragraphs and directions of the text from `from` on; true if a paragraph
    // that had no strong character turned right-to-left.
    bool scanParagraphs(qsizetype from);

    void layOutFrom(std::size_t piece);
    // Lays out what it can of one paragraph from start, returning where it stopped.
    qsizetype layOutSome(qsizetype start, std::size_t paragraph);
    // Gives the last piece its width and starts the next at `next`, on a new line or not.
    void closePiece(qsizetype next, double width, bool newLine);
    void dropPiecesAfter(std::size_t piece);
    void relayoutAll();

    MemoText m_text;
    QFont m_font;
    int m_lineHeight = 0;
    double m_ascent = 0;
    std::optional<double> m_wrapWidth;

    std::vector<Paragraph> m_paragraphs;
    std::vector<std::uint32_t> m_pieceStart;
    std::vector<float> m_pieceWidth;
    std::vector<std::uint32_t> m_rowFirstPiece;
    // The x on its line of every 64th piece, so that an x is found without adding up a line
    // of megabytes.
    std::vector<double> m_blockX;
    double m_widest = 0;
    mutable ShapeCache m_shapes;
};

} // namespace gui
