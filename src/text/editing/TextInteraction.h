// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/editing/CaretBlink.h"
#include "text/editing/ClickCounter.h"
#include "text/editing/TextKeyMap.h"
#include "text/editing/TextNavigator.h"
#include "text/editing/TextSelection.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QKeyEvent;
class QMouseEvent;
class QTimerEvent;
class QObject;

namespace text {

class CaretLayout;
class TextSurface;
class TextSource;

// What a text widget does with keys, clicks, focus and the clipboard that needs no painting:
// the controller both text widgets share, as Qt's widgets share their text control. The
// widget keeps its geometry, scrolling and painting, turns points into positions, and
// repaints and scrolls when the selectionChanged hook tells it what the selection was.
//
// Rules common to both widgets:
// - A selection made by the user's gestures (a key, a click, a drag when it ends, Select
//   All) is offered as the primary selection as soon as the gesture made it, as QLineEdit
//   and QTextEdit do; one set by the program is not.
// - A double click selects the word under it and a triple click the caret layout's
//   paragraph (the whole text in the field); a drag after a press or a double click extends
//   the selection from its anchor.
// - Where the widget asks for it, a press on the selection does not move the caret at once:
//   moved past the start-drag distance it drags the selection out, released before that it
//   puts the caret where it came up.
// - Every change of the selection restarts the caret's blinking and is told to assistive
//   technology: a caret move, or a selection change with the caret's place.
//
// The selection is the interaction's own, or the widget's where more than gestures move it
// (the field's model, whose edits and undo place the caret).
class TextInteraction {
public:
    struct Hooks {
        // After every change of the selection, with what it was: the widget repaints and
        // scrolls. Only for a selection of the interaction's own.
        std::function<void(const TextSelection& before)> selectionChanged;
        // Every text offered as the primary selection, also where the platform has none.
        std::function<void(const QString&)> primarySelectionOffered;
        // A press on the selection went past the start-drag distance: the widget drags the
        // selection out. Without it such a press selects as any other.
        std::function<void()> dragStarted;
        // Where set, the widget tells assistive technology of the selection itself, with
        // announceSelection(), when it chooses (the display, once a frame); else it is told at
        // every change.
        std::function<void()> announcementDue;
    };
    // Sets the widget's selection and returns whether anything moved; the widget then calls
    // selectionMoved(), as for every other change of it.
    using SelectionSetter = std::function<bool(const TextSelection&)>;

    // The widget gets the accessibility events and the blink's timer events; the layout and
    // the source must outlive this.
    TextInteraction(QObject* widget, const CaretLayout& layout, const TextSource& source,
                    EditActions actions, Hooks hooks);
    // Over the widget's selection, which must outlive this.
    TextInteraction(QObject* widget, const CaretLayout& layout, const TextSource& source,
                    EditActions actions, const TextSelection& selection,
                    SelectionSetter setSelection, Hooks hooks);

    const TextSelection& selection() const { return m_selection; }
    const TextNavigator& navigator() const { return m_navigator; }
    const CaretBlink& blink() const { return m_blink; }
    const TextSource& source() const { return m_source; }
    QString selectedText() const;

    // Selects [anchor, caret], both already in the text; whether anything changed.
    bool select(qsizetype anchor, qsizetype caret);
    // For a text replaced as a whole: caret at the start, nothing selected, no events. Only
    // for a selection of the interaction's own.
    void reset();
    // The widget's selection changed, by whatever means: the caret shows and assistive
    // technology hears of it.
    void selectionMoved();
    // Tells assistive technology where the selection is, or the caret while the widget has the
    // focus.
    void announceSelection() const;
    // Select All, from a key or the menu.
    void selectAll();
    void copy() const;

    // Whether the key belongs to the widget before the window's shortcuts.
    bool claims(const QKeyEvent* event) const;
    // What the key stands for in this widget, if anything.
    std::optional<KeyCommand> command(const QKeyEvent* event) const;
    // Moves for motions, copies, selects all or deselects; the other actions are the widget's.
    void perform(const KeyCommand& command);

    // The left button's gestures, routed alike in both widgets: a press or a double click (Qt
    // sends it in place of the second press, and it counts as one), the pointer moved with
    // the button held, the button released. Each returns whether the event was a gesture's.
    bool mousePress(const QMouseEvent& event, const TextSurface& surface);
    bool mouseMove(const QMouseEvent& event, const TextSurface& surface);
    bool mouseRelease(const QMouseEvent& event, const TextSurface& surface);

    // A left press or double-click event, over the caret position pos and the cluster under
    // (-1 when none); Shift extends. Returns the click count.
    int press(const QMouseEvent* event, qsizetype pos, qsizetype under);
    // Whether the moves and the release of the button belong to a gesture begun here.
    bool isSelecting() const { return m_selecting || m_mayDrag; }
    // The pointer moved to at, over the caret position pos, with the button held.
    void dragTo(QPointF at, qsizetype pos);
    // The button came up over the caret position pos: the end of a drag.
    void release(qsizetype pos);

    void focusIn();
    void focusOut();
    // Whether the timer event was the blink's; the caret turned on or off then.
    bool blinkTick(const QTimerEvent* event);

private:
    void offerPrimarySelection();

    QObject* m_widget;
    const TextSource& m_source;
    EditActions m_actions;
    Hooks m_hooks;
    TextNavigator m_navigator;
    TextSelection m_own;
    const TextSelection& m_selection;
    SelectionSetter m_setSelection;
    ClickCounter m_clicks;
    bool m_focused = false;
    bool m_selecting = false;
    // A press on the selection, at m_pressPoint, that may yet drag it out.
    bool m_mayDrag = false;
    QPointF m_pressPoint;
    // The selection last offered, until the selection changes: a gesture's end offers it
    // once only.
    std::optional<std::pair<qsizetype, qsizetype>> m_offered;
    CaretBlink m_blink;
};

} // namespace text
