// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace text {

// One piece of a line shaped by Qt as one run: joining, marks, clusters, kerning and bidi
// reordering inside the piece are Qt's own. Both text widgets cut their text into pieces of a
// few hundred units at most (at spaces where they can), shape each piece once, place pieces by
// their widths kept in double, and keep the pieces they show in a ShapeCache.
//
// A piece cut inside a word shapes with a few units of the text around it (`before`, `after`),
// so that letters join across the cut; those units take no room and are never drawn.
//
// Offsets are UTF-16 units from the piece's start; x is in pixels from its left edge, whatever
// the direction. With a preedit, offsets at or after its position count its units too, as in
// QTextLayout.
class ShapedText {
public:
    // An input method's composition shown inside the piece.
    struct Preedit {
        qsizetype position = 0;
        QString text;
        // Start offsets are from the start of the preedit text.
        QList<QTextLayout::FormatRange> formats;
    };

    ShapedText(const QString& text, const QFont& font, Qt::LayoutDirection direction,
               const QString& before = QString(), const QString& after = QString(),
               const std::optional<Preedit>& preedit = std::nullopt);

    // head's text followed by text, as the two shaped together, shaping only text: for a piece
    // that grows at its end, whose text up to a place that shaping does not reach across (a
    // space, all of the piece in one direction; PieceShaper decides) was shaped before. text
    // takes no context. None when text's fonts are not as tall as head's, which would draw a
    // selection's background otherwise.
    static std::shared_ptr<const ShapedText> extended(std::shared_ptr<const ShapedText> head,
                                                      const QString& text, const QFont& font,
                                                      Qt::LayoutDirection direction);

    // Units, the preedit's included.
    qsizetype size() const { return m_headSize + m_size; }
    // Without spaces at the end.
    double naturalWidth() const { return m_headWidth + m_line.naturalTextWidth(); }
    double width() const { return m_headWidth + m_width; }
    // Above and below the baseline for the fonts the piece uses.
    double ascent() const { return m_line.ascent(); }
    double descent() const { return m_line.descent(); }
    // The shape of the units before the last place the piece was shaped apart at, if any.
    const std::shared_ptr<const ShapedText>& head() const { return m_head; }

    // Where the caret of an offset stands (offsets inside a cluster go to its start).
    double xOf(qsizetype offset) const;
    // The caret position nearest to x.
    qsizetype offsetAt(double x) const;
    // The offset one cluster to the left or right on screen, or none at the piece's edge.
    // Unlike QTextLayout's, it never stops between a letter and its marks.
    std::optional<qsizetype> visualStep(qsizetype offset, bool right) const;
    // The offset whose caret shows at the left (or right) end of the piece.
    qsizetype visualEnd(bool right) const;
    // The x spans covered by [from, to), left to right (several where bidi splits the range).
    std::vector<std::pair<double, double>> spans(qsizetype from, qsizetype to) const;

    // A glyph as draw() puts it: its pen from the piece's left edge and baseline.
    struct Glyph {
        QRawFont font;
        quint32 index;
        QPointF pen;
    };
    // Every glyph draw() draws, context glyphs included, in no particular order: two pieces
    // drawn at the same place with the same clip look alike where their glyphs are alike.
    std::vector<Glyph> glyphs() const;
    // The same, given those of head().
    std::vector<Glyph> glyphs(std::vector<Glyph> headGlyphs) const;
    // The x span draw() lets through, from the piece's left edge: unbounded but for a piece
    // with context glyphs beside it.
    std::pair<double, double> clip() const;
    // The x span a glyph's ink may cover, within the clip.
    std::pair<double, double> ink(const Glyph& glyph) const;

    // Draws the piece with its left edge at x and its baseline at y, in the painter's pen,
    // [selectionFrom, selectionTo) in the selection colours. The painter's clip is left as it
    // was.
    void draw(QPainter& painter, double x, double y, qsizetype selectionFrom = 0,
              qsizetype selectionTo = 0, const QColor& selectionBackground = QColor(),
              const QColor& selectionText = QColor()) const;

private:
    ShapedText(std::shared_ptr<const ShapedText> head, const QString& text, const QFont& font,
               Qt::LayoutDirection direction);

    int toLayout(qsizetype offset) const { return static_cast<int>(offset) + m_before; }
    bool atCluster(int position) const;
    // Where the head and this shape's own units stand, from the piece's left edge.
    double headX() const { return m_rightToLeft ? m_width : 0; }
    double ownX() const { return m_rightToLeft ? 0 : m_headWidth; }
    // The same for this shape's own units only.
    double ownXOf(qsizetype offset) const;
    // Keeps in best the offset whose caret is nearest to x, if nearer than bestDistance, for the
    // piece standing at shift.
    void nearestCaret(double x, double shift, qsizetype& best, double& bestDistance) const;
    std::optional<qsizetype> ownVisualStep(qsizetype offset, bool right) const;
    std::vector<std::pair<double, double>> ownSpans(qsizetype from, qsizetype to) const;
    // Draws the glyphs, the head's too, with no clip of their own.
    void drawUnclipped(QPainter& painter, double x, double y, qsizetype selectionFrom,
                       qsizetype selectionTo, const QColor& selectionBackground,
                       const QColor& selectionText) const;

    QTextLayout m_layout;
    QTextLine m_line;
    int m_before = 0;
    // This shape's own units and width, after the head's.
    qsizetype m_size = 0;
    // The piece's own span within the line, which context units may push aside.
    double m_left = 0;
    double m_width = 0;
    bool m_clipped = false;
    bool m_preedit = false;
    std::shared_ptr<const ShapedText> m_head;
    qsizetype m_headSize = 0;
    double m_headWidth = 0;
    bool m_rightToLeft = false;
};

} // namespace text
