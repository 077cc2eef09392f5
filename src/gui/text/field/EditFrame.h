// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QSize>

class QStyleOptionFrame;
class QWidget;

namespace gui {

// Where a one-line field's text sits inside its sunken frame as the style draws it, and the
// sizes the field asks for: what stock line edits take from the style, in one place.
class EditFrame {
public:
    // The field must outlive the frame.
    explicit EditFrame(const QWidget& field);

    void initPanelOption(QStyleOptionFrame* option) const;
    // Where text shows, in widget coordinates.
    QRect textArea() const;
    // The top of the line of text, centred in the text area.
    int lineTop() const;
    int caretWidth() const;
    QSize sizeHint() const;
    QSize minimumSizeHint() const;
    // The height of "Fj" (ascent to descent) plus room for the frame.
    int fittedHeight() const;

private:
    const QWidget& m_field;
};

} // namespace gui
