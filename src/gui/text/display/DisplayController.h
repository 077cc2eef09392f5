// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/editing/TextInteraction.h"

class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace text {
class DisplayLayout;
} // namespace text

namespace gui {

class DisplayView;

// What the display does with the user's keys, clicks and menu: it moves, selects and copies
// through the editing core both widgets share, over the display's own selection, and pages
// through and follows the caret with the display's view. The display is reached only as a
// widget (to own the menu and get the accessibility events) and through its view.
class DisplayController {
public:
    // All must outlive the controller.
    DisplayController(QWidget& display, text::DisplayLayout& layout, DisplayView& view,
                      text::TextInteraction::Hooks hooks);

    text::TextInteraction& interaction() { return m_interaction; }
    const text::TextInteraction& interaction() const { return m_interaction; }

    // Whether the key is one the display acts on, even when the window has a shortcut for it.
    bool claims(const QKeyEvent& event) const;
    // Each returns whether it handled the event.
    bool keyPress(const QKeyEvent& event);
    bool mousePress(const QMouseEvent& event);
    bool mouseMove(const QMouseEvent& event);
    bool mouseRelease(const QMouseEvent& event);
    void contextMenu(const QContextMenuEvent& event);

    void ensureCaretVisible();
    // For a text replaced as a whole: caret at the start, nothing selected.
    void reset();

private:
    QWidget& m_display;
    DisplayView& m_view;
    text::TextInteraction m_interaction;
};

} // namespace gui
