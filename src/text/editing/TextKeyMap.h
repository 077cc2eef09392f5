// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFlags>

#include <optional>
#include <variant>

class QKeyEvent;

namespace text {

// Where a key moves the caret. NextChar and PreviousChar are the Right and Left arrows
// (QKeySequence's MoveToNextChar and MoveToPreviousChar): they step on screen, whatever the
// reading direction. NextWord and PreviousWord are Ctrl with the same arrows.
enum class Motion {
    NextChar,
    PreviousChar,
    NextWord,
    PreviousWord,
    NextLine,
    PreviousLine,
    NextPage,
    PreviousPage,
    StartOfLine,
    EndOfLine,
    StartOfDocument,
    EndOfDocument,
};

// The keys of a text widget that do something other than move the caret. Each is a bit, so
// that a widget names the set it takes.
enum class EditAction {
    Copy = 0x1,
    SelectAll = 0x2,
    Deselect = 0x4,
    Cut = 0x8,
    Paste = 0x10,
    Undo = 0x20,
    Redo = 0x40,
    Delete = 0x80,
    Backspace = 0x100,
    DeleteEndOfWord = 0x200,
    DeleteStartOfWord = 0x400,
    DeleteEndOfLine = 0x800,
    DeleteCompleteLine = 0x1000,
};
Q_DECLARE_FLAGS(EditActions, EditAction)
Q_DECLARE_OPERATORS_FOR_FLAGS(EditActions)

// A caret motion, moving the caret alone or extending the selection (the Shift variants).
struct MoveCommand {
    Motion motion;
    bool extend;
    bool operator==(const MoveCommand&) const = default;
};
using KeyCommand = std::variant<MoveCommand, EditAction>;

// What a zoom key does to the display's text: larger, smaller, or back to its font's size.
enum class Zoom {
    In,
    Out,
    Reset,
};

// The one table of keys both text widgets read: the platform's standard keys
// (QKeySequence::StandardKey) for every motion and its selecting variant, and for the
// actions, plus the chords that X11 line edits bind whatever key scheme the platform names
// (Ctrl+Y and Ctrl+Shift+Z redo, Ctrl+K and Ctrl+U delete to the end and the whole line,
// Shift+Backspace is Backspace).
class TextKeyMap {
public:
    // The read-only display's actions.
    static constexpr EditActions viewing{EditAction::Copy | EditAction::SelectAll};
    // Everything, for the field.
    static constexpr EditActions editing = EditActions::fromInt(0x1FFF);

    // What the key does in a widget that takes actions (every motion is taken), if anything.
    static std::optional<KeyCommand> command(const QKeyEvent* event, EditActions actions);
    // Whether the key belongs to such a widget before the window's shortcuts: a key the widget
    // acts on is its own (the ShortcutOverride rule).
    static bool claims(const QKeyEvent* event, EditActions actions);
    // The display's zoom keys: Ctrl with = or + zooms in, with - out, with 0 back to the font's
    // size, the keypad's keys too. Shift may be held, since some layouts put these keys on a
    // shifted level (+ itself on a US keyboard). The keys themselves are matched:
    // QKeySequence::ZoomIn is only Ctrl++ on X11 and Wayland, which Ctrl with = never sends.
    static std::optional<Zoom> zoom(const QKeyEvent* event);
};

} // namespace text
