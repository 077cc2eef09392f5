// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QKeyEvent;

namespace gui {

// Which key does what in a text field: the platform's standard keys, both usual redo chords,
// and Ctrl+K and Ctrl+U as X11 line edits bind them.
class EditKeys {
public:
    enum class Action {
        None,
        Type,
        Undo,
        Redo,
        Cut,
        Copy,
        Paste,
        PasteSelection,
        SelectAll,
        Deselect,
        DeleteToEnd,
        DeleteLine,
        DeleteWordBackward,
        DeleteWordForward,
        DeleteForward,
        DeleteBackward,
        Move,
    };
    enum class Motion { NextChar, PreviousChar, NextWord, PreviousWord, Start, End };
    struct Command {
        Action action = Action::None;
        Motion motion = Motion::NextChar;
        // The motion moves the caret end of the selection only.
        bool extend = false;
    };

    static Command command(const QKeyEvent& event);
    // Whether the field acts on the key even when the window has a shortcut for it.
    static bool overrides(const QKeyEvent& event);
};

} // namespace gui
