// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/accessibility/DisplayAccessible.h"

#include "gui/text/display/TMemo.h"
#include "text/store/TextIndex.h"

namespace gui {

// Answers a screen reader's questions about the display by forwarding them to the TMemo the object
// was made for. Positions coming back go through text::toInt, because Qt's interface counts in
// int. The shared base class finds characters, words and lines through source() and lineAt(), so
// those two must describe the same text.
DisplayAccessible::DisplayAccessible(TMemo* memo)
    : TextAccessible(memo)
{
}

QAccessible::State DisplayAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString DisplayAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return memo()->plainText();
    return QAccessibleWidget::text(t);
}

void DisplayAccessible::removeSelection(int selectionIndex)
{
    // The base class reports at most one selection, so other indexes are ignored. An empty range
    // at selStart() replaces the selection.
    if (selectionIndex == 0)
        memo()->select(memo()->selStart(), memo()->selStart());
}

int DisplayAccessible::cursorPosition() const
{
    return text::toInt(memo()->selStart());
}

void DisplayAccessible::setCursorPosition(int position)
{
    // Anchor and caret get the same position, so this selects nothing.
    memo()->select(position, position);
}

int DisplayAccessible::characterCount() const
{
    return text::toInt(memo()->length());
}

TMemo* DisplayAccessible::memo() const
{
    return static_cast<TMemo*>(widget());
}

const text::TextSource& DisplayAccessible::source() const
{
    return memo()->source();
}

std::pair<qsizetype, qsizetype> DisplayAccessible::lineAt(qsizetype pos) const
{
    return memo()->lineAt(pos);
}

} // namespace gui
