// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/shaping/ShapedText.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

class QFont;
class QPainter;

namespace text {

class TextSource;

// A stretch [from, to) of a text field's line, shaped as one piece (ShapedText) in the line's
// base direction, with an input method's preedit inside it when the caret is. The field shapes
// only such stretches around what it shows, long enough that bidi runs come out as they would
// in the whole line, with a few units of the text on either side for joining across the cut.
//
// Positions given and returned are the field's text positions; x is from the stretch's left
// edge.
class EditLineStretch {
public:
    EditLineStretch(const TextSource& text, qsizetype from, qsizetype to, const QFont& font,
                    Qt::LayoutDirection direction, const ShapedText::Preedit& preedit);

    qsizetype from() const { return m_from; }
    qsizetype to() const { return m_to; }
    bool contains(qsizetype pos) const { return pos >= m_from && pos <= m_to; }

    // The caret's x at pos, or at preeditOffset units into the preedit when it stands at pos.
    double x(qsizetype pos, int preeditOffset = 0) const;
    // The cursor position nearest to x.
    qsizetype at(double x) const;
    // The position starting the grapheme drawn at x, or none.
    std::optional<qsizetype> characterAt(double x) const;
    // The cursor position one grapheme left or right on screen, or none at the stretch's edge.
    std::optional<qsizetype> step(qsizetype pos, bool right) const;
    double width() const { return m_shaped->width(); }

    // Draws the stretch with its left edge at x and its baseline at y; the selection
    // [selectionStart, selectionEnd) in its own colours.
    void draw(QPainter& painter, double x, double y, qsizetype selectionStart,
              qsizetype selectionEnd, const QColor& selectionBackground,
              const QColor& selectionText) const;

private:
    qsizetype offsetOf(qsizetype pos) const;
    qsizetype textPos(qsizetype offset) const;

    qsizetype m_from;
    qsizetype m_to;
    // Where the preedit stands, or -1.
    qsizetype m_preeditAt;
    qsizetype m_preeditSize;
    std::unique_ptr<ShapedText> m_shaped;
};

} // namespace text
