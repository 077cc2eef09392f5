// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/editing/TextKeyMap.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <array>

namespace text {

namespace {

// A standard key, or a chord when key is UnknownKey.
struct Binding {
    // Decides how the entry is matched: any value but UnknownKey makes matches() ignore the chord.
    QKeySequence::StandardKey key;
    // Read only when key is UnknownKey; standard() leaves it default-constructed for that reason.
    QKeyCombination chord;
    KeyCommand command;
};

// An entry that follows the platform: which keys trigger it is settled when an event is matched,
// not here.
constexpr Binding standard(QKeySequence::StandardKey key, KeyCommand command)
{
    return {key, QKeyCombination(), command};
}

// An entry with fixed keys. It takes an EditAction rather than a KeyCommand, so caret motions can
// enter the table through standard keys only.
constexpr Binding chord(QKeyCombination chord, EditAction action)
{
    return {QKeySequence::UnknownKey, chord, action};
}

constexpr MoveCommand moving(Motion motion)
{
    return {motion, false};
}

constexpr MoveCommand selecting(Motion motion)
{
    return {motion, true};
}

// Actions come first: where a platform binds one key to both, the action wins, as in
// Qt's own text widgets.
const std::array bindings{
    standard(QKeySequence::Undo, EditAction::Undo),
    standard(QKeySequence::Redo, EditAction::Redo),
    chord(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z), EditAction::Redo),
    chord(QKeyCombination(Qt::ControlModifier, Qt::Key_Y), EditAction::Redo),
    standard(QKeySequence::Cut, EditAction::Cut),
    standard(QKeySequence::Copy, EditAction::Copy),
    standard(QKeySequence::Paste, EditAction::Paste),
    standard(QKeySequence::SelectAll, EditAction::SelectAll),
    standard(QKeySequence::Deselect, EditAction::Deselect),
    standard(QKeySequence::DeleteEndOfLine, EditAction::DeleteEndOfLine),
    chord(QKeyCombination(Qt::ControlModifier, Qt::Key_K), EditAction::DeleteEndOfLine),
    standard(QKeySequence::DeleteCompleteLine, EditAction::DeleteCompleteLine),
    chord(QKeyCombination(Qt::ControlModifier, Qt::Key_U), EditAction::DeleteCompleteLine),
    standard(QKeySequence::DeleteStartOfWord, EditAction::DeleteStartOfWord),
    standard(QKeySequence::DeleteEndOfWord, EditAction::DeleteEndOfWord),
    standard(QKeySequence::Delete, EditAction::Delete),
    standard(QKeySequence::Backspace, EditAction::Backspace),
    chord(QKeyCombination(Qt::Key_Backspace), EditAction::Backspace),
    chord(QKeyCombination(Qt::ShiftModifier, Qt::Key_Backspace), EditAction::Backspace),

    standard(QKeySequence::MoveToNextChar, moving(Motion::NextChar)),
    standard(QKeySequence::SelectNextChar, selecting(Motion::NextChar)),
    standard(QKeySequence::MoveToPreviousChar, moving(Motion::PreviousChar)),
    standard(QKeySequence::SelectPreviousChar, selecting(Motion::PreviousChar)),
    standard(QKeySequence::MoveToNextWord, moving(Motion::NextWord)),
    standard(QKeySequence::SelectNextWord, selecting(Motion::NextWord)),
    standard(QKeySequence::MoveToPreviousWord, moving(Motion::PreviousWord)),
    standard(QKeySequence::SelectPreviousWord, selecting(Motion::PreviousWord)),
    standard(QKeySequence::MoveToNextLine, moving(Motion::NextLine)),
    standard(QKeySequence::SelectNextLine, selecting(Motion::NextLine)),
    standard(QKeySequence::MoveToPreviousLine, moving(Motion::PreviousLine)),
    standard(QKeySequence::SelectPreviousLine, selecting(Motion::PreviousLine)),
    standard(QKeySequence::MoveToNextPage, moving(Motion::NextPage)),
    standard(QKeySequence::SelectNextPage, selecting(Motion::NextPage)),
    standard(QKeySequence::MoveToPreviousPage, moving(Motion::PreviousPage)),
    standard(QKeySequence::SelectPreviousPage, selecting(Motion::PreviousPage)),
    standard(QKeySequence::MoveToStartOfLine, moving(Motion::StartOfLine)),
    standard(QKeySequence::SelectStartOfLine, selecting(Motion::StartOfLine)),
    standard(QKeySequence::MoveToEndOfLine, moving(Motion::EndOfLine)),
    standard(QKeySequence::SelectEndOfLine, selecting(Motion::EndOfLine)),
    // A block is a paragraph; where a platform binds keys to its ends, they go to the line's.
    standard(QKeySequence::MoveToStartOfBlock, moving(Motion::StartOfLine)),
    standard(QKeySequence::SelectStartOfBlock, selecting(Motion::StartOfLine)),
    standard(QKeySequence::MoveToEndOfBlock, moving(Motion::EndOfLine)),
    standard(QKeySequence::SelectEndOfBlock, selecting(Motion::EndOfLine)),
    standard(QKeySequence::MoveToStartOfDocument, moving(Motion::StartOfDocument)),
    standard(QKeySequence::SelectStartOfDocument, selecting(Motion::StartOfDocument)),
    standard(QKeySequence::MoveToEndOfDocument, moving(Motion::EndOfDocument)),
    standard(QKeySequence::SelectEndOfDocument, selecting(Motion::EndOfDocument)),
};

// Tests one entry against the event, without regard to which actions the widget takes; command()
// combines this with taken().
bool matches(const QKeyEvent* event, const Binding& binding)
{
    // One standard key may stand for several key sequences, and QKeyEvent::matches() accepts
    // whichever of them the platform binds.
    if (binding.key != QKeySequence::UnknownKey)
        return event->matches(binding.key);
    // The keypad flag says only where the key sits, so it is dropped before comparing. The other
    // modifiers must agree exactly: Ctrl+Shift+K does not match the Ctrl+K chord, which is also
    // why Backspace needs a second entry with Shift.
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier,
                                  static_cast<Qt::Key>(event->key()));
    return pressed == binding.chord;
}

// Motions pass whatever the set holds; an action passes only if its bit is in it. With viewing
// (0x1 | 0x2 = 0x3), Copy (0x1) passes and Cut (0x8) does not.
bool taken(const KeyCommand& command, EditActions actions)
{
    // Null when the variant holds a MoveCommand, which is how a motion is told from an action.
    const auto* action = std::get_if<EditAction>(&command);
    return !action || actions.testFlag(*action);
}

} // namespace

// Scans the table from the top and returns the first entry that is both taken and matched, so the
// order of the entries decides between two that share a key.
std::optional<KeyCommand> TextKeyMap::command(const QKeyEvent* event, EditActions actions)
{
    const auto found = std::find_if(bindings.begin(), bindings.end(), [&](const Binding& binding) {
        // The set is checked inside the search, not on its result: an action the widget does not
        // take is passed over, and a later entry for the same key, such as a motion, can still be
        // found.
        return taken(binding.command, actions) && matches(event, binding);
    });
    if (found == bindings.end())
        return std::nullopt;
    return found->command;
}

// Goes through command(), so that a key is claimed exactly when the same event and actions would
// give a command. A separate test could drift from the table.
bool TextKeyMap::claims(const QKeyEvent* event, EditActions actions)
{
    return command(event, actions).has_value();
}

std::optional<Zoom> TextKeyMap::zoom(const QKeyEvent* event)
{
    // With Shift and the keypad flag masked out, Ctrl must be the only modifier left.
    // Ctrl+Shift+Plus passes; Ctrl+Alt+Plus leaves two flags and is refused, as is a plus typed
    // without Ctrl.
    if ((event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::ControlModifier)
        return std::nullopt;
    switch (event->key()) {
    // Both are needed: on a US keyboard the same physical key reports Key_Equal without Shift and
    // Key_Plus with it.
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return Zoom::In;
    case Qt::Key_Minus:
        return Zoom::Out;
    case Qt::Key_0:
        return Zoom::Reset;
    default:
        return std::nullopt;
    }
}

} // namespace text
