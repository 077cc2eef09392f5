// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/editing/TextInteraction.h"

#include "text/editing/TextClipboard.h"
#include "text/editing/TextSurface.h"
#include "text/layout/CaretLayout.h"
#include "text/store/TextBoundaries.h"
#include "text/store/TextIndex.h"
#include "text/store/TextSource.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

namespace text {

// Turns keys and mouse gestures into changes of one selection, and passes on what follows from
// them. Each gesture computes a new selection and hands it to m_setSelection; when something
// moved, selectionMoved() restarts the blink and sees to the accessibility events. Finished
// gestures then go through offerPrimarySelection(). A mouse press sets either m_selecting or
// m_mayDrag, or neither, and that decides what later moves and the release do. This constructor
// points m_selection at m_own and installs its own setter, which captures this, so the object has
// to stay where it was made.
TextInteraction::TextInteraction(QObject* widget, const CaretLayout& layout,
                                 const TextSource& source, EditActions actions, Hooks hooks)
    : TextInteraction(widget, layout, source, actions, m_own, {}, std::move(hooks))
{
    m_setSelection = [this](const TextSelection& next) {
        const TextSelection before = m_own;
        // Stored before the comparison, so next is kept even when both ends are the same; then
        // nobody is told and the result is false.
        m_own = next;
        if (m_own.anchor() == before.anchor() && m_own.caret() == before.caret())
            return false;
        // Runs ahead of the hook, so the caret is already switched on when the widget reacts to
        // the change.
        selectionMoved();
        if (m_hooks.selectionChanged)
            m_hooks.selectionChanged(before);
        return true;
    };
}

// Here m_selection refers to the widget's object, so changes made there are seen at once, while
// select() and perform() change it only through setSelection.
TextInteraction::TextInteraction(QObject* widget, const CaretLayout& layout,
                                 const TextSource& source, EditActions actions,
                                 const TextSelection& selection, SelectionSetter setSelection,
                                 Hooks hooks)
    : m_widget(widget)
    , m_source(source)
    , m_actions(actions)
    , m_hooks(std::move(hooks))
    , m_navigator(layout, source)
    , m_selection(selection)
    , m_setSelection(std::move(setSelection))
    , m_blink(widget)
{
}

QString TextInteraction::selectedText() const
{
    return m_source.text(m_selection.start(), m_selection.end());
}

bool TextInteraction::select(qsizetype anchor, qsizetype caret)
{
    TextSelection next = m_selection;
    next.select(anchor, caret);
    return m_setSelection(next);
}

void TextInteraction::reset()
{
    // Written directly, past m_setSelection, which is why neither the hook nor an accessibility
    // event follows.
    m_own.select(0, 0);
    m_selecting = false;
    m_mayDrag = false;
    m_clicks.reset();
    m_blink.restart(m_focused);
}

void TextInteraction::selectionMoved()
{
    // Forgetting the last offer lets the same range be offered again when it is selected anew.
    m_offered.reset();
    m_blink.restart(m_focused);
    if (m_hooks.announcementDue)
        m_hooks.announcementDue();
    else
        announceSelection();
}

void TextInteraction::announceSelection() const
{
    if (!QAccessible::isActive())
        return;
    if (m_selection.isEmpty()) {
        // Orca takes a caret move of an object that has the focus by the time it reads the event
        // for the focus arriving, and is then silent for the focus event itself: a caret moved
        // while the widget had no focus (by a run, by the program) would silence a Tab to it.
        // No one follows the caret of a widget without the focus.
        if (m_focused) {
            QAccessibleTextCursorEvent event(m_widget, toInt(m_selection.caret()));
            QAccessible::updateAccessibility(&event);
        }
    } else {
        QAccessibleTextSelectionEvent event(m_widget, toInt(m_selection.start()),
                                            toInt(m_selection.end()));
        // The caret may be at either end of the selection, so start and end alone would not tell
        // where it is.
        event.setCursorPosition(toInt(m_selection.caret()));
        QAccessible::updateAccessibility(&event);
    }
}

void TextInteraction::selectAll()
{
    select(0, m_source.size());
    offerPrimarySelection();
}

void TextInteraction::copy() const
{
    TextClipboard::copy(selectedText());
}

bool TextInteraction::claims(const QKeyEvent* event) const
{
    return TextKeyMap::claims(event, m_actions);
}

std::optional<KeyCommand> TextInteraction::command(const QKeyEvent* event) const
{
    return TextKeyMap::command(event, m_actions);
}

void TextInteraction::perform(const KeyCommand& command)
{
    if (const auto* move = std::get_if<MoveCommand>(&command)) {
        TextSelection next = m_selection;
        m_navigator.move(next, move->motion, move->extend);
        // False when the motion led nowhere, as a move against the end of the text may; then there
        // is nothing new to offer.
        if (m_setSelection(next))
            offerPrimarySelection();
        return;
    }
    switch (std::get<EditAction>(command)) {
    case EditAction::Copy:
        copy();
        break;
    case EditAction::SelectAll:
        selectAll();
        break;
    case EditAction::Deselect:
        // Collapses onto the caret, so the caret itself does not move.
        select(m_selection.caret(), m_selection.caret());
        break;
    default:
        break;
    }
}

int TextInteraction::press(const QMouseEvent* event, qsizetype pos, qsizetype under)
{
    const int clicks = m_clicks.press(event->position(), event->timestamp(),
                                      event->type() == QEvent::MouseButtonDblClick);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // The end is exclusive: with 3 to 7 selected, a press at 3 or 6 may drag, while one at 7
    // places the caret. Without a dragStarted hook this stays false.
    m_mayDrag = clicks == 1 && !extend && m_hooks.dragStarted && !m_selection.isEmpty()
                && pos >= m_selection.start() && pos < m_selection.end();
    m_pressPoint = event->position();
    // A triple click, or a double click over no character, starts no selecting, so moves after it
    // change nothing.
    m_selecting = !m_mayDrag && (clicks == 1 || (clicks == 2 && under >= 0));
    // The caret stays until the release shows that this was no drag.
    if (m_mayDrag)
        return clicks;
    if (clicks == 1) {
        // Not offered yet: the pointer may still extend it, and release() makes the offer.
        select(extend ? m_selection.anchor() : pos, pos);
    } else if (clicks == 2 && under >= 0) {
        const auto [start, end] = TextBoundaries(m_source).wordAt(under);
        select(start, end);
        // Offered without waiting for the release, whose own offer is skipped by m_offered unless
        // a drag changed the selection.
        offerPrimarySelection();
    } else if (clicks == 3) {
        const auto [start, end] = m_navigator.layout().paragraphAt(pos);
        select(start, end);
        offerPrimarySelection();
    }
    return clicks;
}

bool TextInteraction::mousePress(const QMouseEvent& event, const TextSurface& surface)
{
    if (event.button() != Qt::LeftButton)
        return false;
    const QPointF at = event.position();
    // Two lookups, since a caret position lies between characters while a double click needs the
    // one under the pointer.
    press(&event, surface.positionAt(at), surface.characterAt(at));
    return true;
}

bool TextInteraction::mouseMove(const QMouseEvent& event, const TextSurface& surface)
{
    // Also false for a held button whose press began no gesture here, leaving the event to the
    // caller.
    if (!(event.buttons() & Qt::LeftButton) || !isSelecting())
        return false;
    dragTo(event.position(), surface.positionAt(event.position()));
    return true;
}

bool TextInteraction::mouseRelease(const QMouseEvent& event, const TextSurface& surface)
{
    if (event.button() != Qt::LeftButton || !isSelecting())
        return false;
    release(surface.positionAt(event.position()));
    return true;
}

void TextInteraction::dragTo(QPointF at, qsizetype pos)
{
    if (m_mayDrag && m_clicks.dragsFrom(m_pressPoint, at)) {
        // Cleared before the hook, so isSelecting() is already false while the widget drags, and a
        // later move or release does nothing here.
        m_mayDrag = false;
        m_hooks.dragStarted();
    } else if (m_selecting) {
        // After a double click the anchor is the word's start, so dragging left of the word leaves
        // the word itself out.
        select(m_selection.anchor(), pos);
    }
}

void TextInteraction::release(qsizetype pos)
{
    if (m_mayDrag) {
        m_mayDrag = false;
        // The press left the selection alone, so the caret is placed only now; an empty selection
        // has nothing to offer.
        select(pos, pos);
    } else if (m_selecting) {
        m_selecting = false;
        offerPrimarySelection();
    }
}

void TextInteraction::focusIn()
{
    m_focused = true;
    m_blink.restart(m_focused);
}

void TextInteraction::focusOut()
{
    // With this false, a later selection change shows a steady caret instead of starting the blink
    // again.
    m_focused = false;
    m_blink.stop();
}

bool TextInteraction::blinkTick(const QTimerEvent* event)
{
    return m_blink.tick(event);
}

void TextInteraction::offerPrimarySelection()
{
    // Kept as anchor and caret, not start and end, so the same range selected the other way round
    // counts as a new offer.
    const std::pair selected(m_selection.anchor(), m_selection.caret());
    if (m_offered == selected)
        return;
    const QString text = selectedText();
    // An empty selection stops here, before m_offered is set or the hook hears of it.
    if (!TextClipboard::offerSelection(text))
        return;
    m_offered = selected;
    if (m_hooks.primarySelectionOffered)
        m_hooks.primarySelectionOffered(text);
}

} // namespace text
