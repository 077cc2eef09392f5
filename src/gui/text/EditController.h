// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ClickCounter.h"
#include "TextKeyMap.h"
#include "TextNavigator.h"

#include <QClipboard>
#include <QPointF>

class QContextMenuEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;

namespace gui {

class EditLineView;
class EditModel;
class TEdit;

// What a text field does with the user's keys, clicks, drags and menu, and with the clipboard:
// it turns them into edits and moves on the model. Painting and scrolling are the field's;
// the model tells the field what changed. As in the display, a selection the user's gesture
// made (a key, a click or a drag when it ends, Select All) is offered as the primary
// selection; one the program sets is not.
class EditController {
public:
    // All three must outlive the controller.
    EditController(EditModel& model, const EditLineView& view, TEdit& edit);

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

private:
    void run(EditAction action, const QKeyEvent& event);
    // Sets the primary selection to what is selected, where the platform has one.
    void offerSelection() const;
    void select(qsizetype anchor, qsizetype caret);
    // Copies [from, to) to the clipboard and takes it out, as Ctrl+K and Ctrl+U do.
    void cutRange(qsizetype from, qsizetype to);
    void startDrag();
    qsizetype positionAt(QPointF point) const;

    EditModel& m_model;
    TEdit& m_edit;
    TextNavigator m_navigator;
    ClickCounter m_clicks;
    bool m_selecting = false;
    // A press on the selection may start dragging it out.
    bool m_mayDrag = false;
    QPointF m_pressPoint;
    qsizetype m_dropPos = -1;
    bool m_draggingOut = false;
};

} // namespace gui
