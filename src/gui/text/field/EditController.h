// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/editing/TextInteraction.h"

#include <QClipboard>
#include <QPointF>

class QContextMenuEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QWidget;

namespace text {
class EditLineView;
class EditModel;
class TextSurface;
} // namespace text

namespace gui {

// What a text field does with the user's keys, clicks, drags and menu, and with the clipboard:
// it turns them into edits and moves on the model. What the field does as the display does
// (moving, selecting, copying, the caret's blinking) is their shared TextInteraction's, over
// the model's selection; edits, pastes, drops and undo are the field's own. Painting and
// scrolling are the field's; the model tells the field what changed. The field is reached only
// as a widget (to repaint it, and to own a drag or a menu) and as a surface.
class EditController {
public:
    // All must outlive the controller.
    EditController(text::EditModel& model, const text::EditLineView& view, QWidget& field,
                   text::TextSurface& surface);

    // Whether the key is one the field acts on, even when the window has a shortcut for it.
    static bool claims(const QKeyEvent& event);
    // Each returns whether it handled the event.
    bool keyPress(const QKeyEvent& event);
    bool mousePress(const QMouseEvent& event);
    bool mouseMove(const QMouseEvent& event);
    bool mouseRelease(const QMouseEvent& event);
    bool mouseDoubleClick(const QMouseEvent& event);
    bool dragMove(QDragMoveEvent& event);
    void dragLeave();
    bool drop(QDropEvent& event);
    void contextMenu(const QContextMenuEvent& event);

    void cut();
    void copy() const;
    void paste(QClipboard::Mode mode);
    // Puts a preedit into the text as if the input method had committed it.
    void commitPreedit();

    // Where a drop would go while something is dragged over the field, else -1.
    qsizetype dropPos() const { return m_dropPos; }

    text::TextInteraction& interaction() { return m_interaction; }
    const text::TextInteraction& interaction() const { return m_interaction; }

private:
    void run(text::EditAction action, const QKeyEvent& event);
    // The model's selection as the interaction sets it: one that stays still scrolls to the
    // caret all the same.
    bool setSelection(const text::TextSelection& selection);
    // Copies [from, to) to the clipboard and takes it out, as Ctrl+K and Ctrl+U do.
    void cutRange(qsizetype from, qsizetype to);
    void startDrag();
    qsizetype positionAt(QPointF point) const;

    text::EditModel& m_model;
    QWidget& m_field;
    text::TextSurface& m_surface;
    text::TextInteraction m_interaction;
    qsizetype m_dropPos = -1;
    bool m_draggingOut = false;
};

} // namespace gui
