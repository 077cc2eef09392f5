// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QRect>
#include <QtGlobal>

class QWidget;

namespace text {
class EditLineView;
class EditModel;
} // namespace text

namespace gui {

class EditFrame;

// Where a field's positions show in widget coordinates: the line view's offsets set against
// the frame's text area, from its left edge or, for right-to-left text, from its right edge
// less the caret's width, so that the caret at the right end stays inside the view.
class EditGeometry {
public:
    // All four must outlive this.
    EditGeometry(const QWidget& field, const EditFrame& frame, const text::EditModel& model,
                 const text::EditLineView& view);

    // The x, in widget coordinates, where the view's leading edge lies.
    double leadingEdge() const;
    // The box of the character at index (one pixel wide at the end); for a character far out
    // of view, somewhere beyond the edge it lies past.
    QRect characterRect(qsizetype index) const;
    // The index of the character under a point, or -1.
    qsizetype characterAt(const QPoint& point) const;
    // The cursor position nearest to a point.
    qsizetype cursorPositionAt(const QPoint& point) const;
    // The caret's box, in the preedit where one is shown; empty out of view.
    QRect caretRect() const;
    // The caret's box at pos, preeditOffset units into a preedit there; empty out of view.
    QRect caretRectAt(qsizetype pos, int preeditOffset) const;

private:
    // The widget x of a position; one out of view lies somewhere beyond the edge it lies past.
    double widgetX(qsizetype pos) const;
    int lineHeight() const;

    const QWidget& m_field;
    const EditFrame& m_frame;
    const text::EditModel& m_model;
    const text::EditLineView& m_view;
};

} // namespace gui
