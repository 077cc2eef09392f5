// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/shaping/ShapeCache.h"

#include <QFont>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

namespace text {

class ParagraphTable;
class TextStore;
class ShapedText;

// Shapes the display's pieces, each with the bit of text around it that joining and number
// resolution read across a cut, and keeps the shaped pieces of the lines in view so that a
// repaint reshapes nothing.
class PieceShaper {
public:
    // Units of context a piece cut inside a word shapes with.
    static constexpr qsizetype contextUnits = 4;

    // Both must outlive this.
    PieceShaper(const TextStore& text, const ParagraphTable& paragraphs);

    // Forgets every shape.
    void setFont(const QFont& font);
    // [start, end) of one paragraph, shaped in its direction, as kept or anew.
    std::shared_ptr<const ShapedText> shape(qsizetype start, qsizetype end) const;
    // The shape kept for [start, end), if any; never shapes.
    std::shared_ptr<const ShapedText> kept(qsizetype start, qsizetype end) const;
    // Whether a piece from start shapes with the text before it as context; text is the
    // piece's, if known.
    bool needsBefore(qsizetype start, std::size_t paragraph,
                     const std::optional<QString>& text = std::nullopt) const;

    // Keeps a piece shaped elsewhere (by the line breaker).
    void keep(qsizetype start, qsizetype end, std::shared_ptr<const ShapedText> shaped);
    // For text beside the piece that has changed.
    void forget(qsizetype start, qsizetype end);
    void clear();
    // Keeps at least this many shaped pieces.
    void ensureCapacity(std::size_t count);

private:
    // The piece from m_growing's start shaped anew as text, given that it last ended at the text's
    // end and has grown since: shaped again only from the last place where shaping does not reach
    // across, if there is one (the result is the same as text shaped whole). before is the
    // context text took; none comes after it.
    std::shared_ptr<const ShapedText> grown(const QString& text, const QString& before,
                                            Qt::LayoutDirection direction) const;

    const TextStore& m_text;
    const ParagraphTable& m_paragraphs;
    QFont m_font;
    mutable ShapeCache m_shapes;
    // The piece shaped last that ended at the text's end, which appends grow.
    struct Growing {
        qsizetype start = -1;
        std::shared_ptr<const ShapedText> shaped;
    };
    mutable Growing m_growing;
};

} // namespace text
