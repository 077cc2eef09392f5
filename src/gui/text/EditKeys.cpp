// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EditKeys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <iterator>

namespace gui {

namespace {

using Action = EditKeys::Action;
using Motion = EditKeys::Motion;

// One caret motion with its two standard chords; command() reports a match of the select chord
// with extend set.
struct MotionKeys {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    Motion motion;
};

// Line, block and document chords all map to Start and End, so those three kinds of chord act
// alike in a field.
constexpr MotionKeys motionKeys[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::NextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::PreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Motion::NextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Motion::PreviousWord},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::Start},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::End},
    {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, Motion::Start},
    {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, Motion::End},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Motion::Start},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::End},
};

// Checked in this order: a chord some platform binds to two of them takes the first.
constexpr std::pair<QKeySequence::StandardKey, Action> editingKeys[] = {
    {QKeySequence::Undo, Action::Undo},
    {QKeySequence::Redo, Action::Redo},
    {QKeySequence::Cut, Action::Cut},
    {QKeySequence::Copy, Action::Copy},
    {QKeySequence::Paste, Action::Paste},
    {QKeySequence::SelectAll, Action::SelectAll},
    {QKeySequence::Deselect, Action::Deselect},
    {QKeySequence::DeleteEndOfLine, Action::DeleteToEnd},
    {QKeySequence::DeleteCompleteLine, Action::DeleteLine},
    {QKeySequence::DeleteStartOfWord, Action::DeleteWordBackward},
    {QKeySequence::DeleteEndOfWord, Action::DeleteWordForward},
    {QKeySequence::Delete, Action::DeleteForward},
    {QKeySequence::Backspace, Action::DeleteBackward},
};

// Drops the keypad flag, so that a chord compares equal whether its key is on the keypad or the
// main block.
Qt::KeyboardModifiers modifiersOf(const QKeyEvent& event)
{
    return event.modifiers() & ~Qt::KeypadModifier;
}

// Keys typed as text; in a shortcut override only plain keys count, so the window's
// shortcuts with modifiers keep working.
bool isTyped(const QKeyEvent& event, bool overriding)
{
    // A key without text, or with a control character in it such as the carriage return of Return,
    // is not typing.
    const QString text = event.text();
    if (text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() < 0x20 || c.unicode() == 0x7F;
        }))
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Shift+A passes here, but a character typed with Control and Alt does not, although the
    // looser test below accepts it.
    if (overriding)
        return (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    // Shift and the keypad flag play no part here: Control or Alt alone rules typing out, both
    // together allow it.
    const Qt::KeyboardModifiers commands =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Control with Alt is AltGr on some keyboards.
    return commands == Qt::NoModifier || commands == (Qt::ControlModifier | Qt::AltModifier);
}

// Chords that work whichever key scheme the platform names: both usual redo chords, a plain
// backspace with Shift, and Ctrl+K and Ctrl+U as X11 line edits bind them.
Action fixedChord(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = modifiersOf(event);
    const int key = event.key();
    // The modifiers are compared whole, so Ctrl+Shift+Y is not a redo here.
    if ((key == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        || (key == Qt::Key_Y && modifiers == Qt::ControlModifier))
        return Action::Redo;
    if (key == Qt::Key_Backspace && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
        return Action::DeleteBackward;
    if (key == Qt::Key_K && modifiers == Qt::ControlModifier)
        return Action::DeleteToEnd;
    if (key == Qt::Key_U && modifiers == Qt::ControlModifier)
        return Action::DeleteLine;
    return Action::None;
}

} // namespace

// Tries the standard editing keys, then the fixed chords, the motions and last typing, and takes
// the first match. The order matters: a platform's own editing binding wins over a fixed chord,
// and a chord that also carries printable text is not inserted as long as an earlier step knows
// it.
EditKeys::Command EditKeys::command(const QKeyEvent& event)
{
    for (const auto& [key, action] : editingKeys) {
        // matches() compares with the platform's bindings for the standard key, so the same chord
        // can give different actions on different systems.
        if (!event.matches(key))
            continue;
        // Ctrl+Shift+Insert pastes the selection where there is one.
        if (action == Action::Paste && event.key() == Qt::Key_Insert
            && event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
            && QGuiApplication::clipboard()->supportsSelection())
            return {Action::PasteSelection};
        return {action};
    }
    // Comes before the motions, so Ctrl+K and Ctrl+U still delete where a platform binds them to
    // moving the caret.
    if (const Action chord = fixedChord(event); chord != Action::None)
        return {chord};
    for (const MotionKeys& keys : motionKeys) {
        // The select chord is asked first, so a chord bound to both of a pair's keys extends the
        // selection.
        const bool extend = event.matches(keys.select);
        if (extend || event.matches(keys.move))
            return {Action::Move, keys.motion, extend};
    }
    if (isTyped(event, false))
        return {Action::Type};
    // A default command has the action None: the key means nothing to the field.
    return {};
}

// Claims plain typing by the strict test first, then any key that command() turns into an edit or
// a motion.
bool EditKeys::overrides(const QKeyEvent& event)
{
    if (isTyped(event, true))
        return true;
    const Action action = command(event).action;
    // Type at this point means text that the strict test refused, such as a Control with Alt
    // combination. It is not claimed, so a window shortcut on that chord gets its turn; without
    // one the key can still be typed through command().
    return action != Action::None && action != Action::Type;
}

} // namespace gui
