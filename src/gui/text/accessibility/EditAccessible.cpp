// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/accessibility/EditAccessible.h"

#include "gui/text/field/TEdit.h"
#include "text/fieldmodel/EditModel.h"
#include "text/store/TextIndex.h"

namespace gui {

// Presents a TEdit to screen readers as text that can be read and changed. Reading goes to the
// field or its model, and the three editing calls all become replaceRange() with a different range
// or text. The base class finds words and characters through source(), while lineAt() makes the
// field one line.
EditAccessible::EditAccessible(TEdit* edit)
    : TextAccessible(edit)
{
}

QAccessible::State EditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = false;
    state.editable = true;
    state.selectableText = true;
    return state;
}

QString EditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return edit()->text();
    return QAccessibleWidget::text(t);
}

void EditAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t == QAccessible::Value)
        edit()->setText(text);
    else
        QAccessibleWidget::setText(t, text);
}

void* EditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The result is a void pointer, so the cast must pick the right base subobject before the type
    // is lost. The base class does the same for TextInterface.
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return TextAccessible::interface_cast(t);
}

void EditAccessible::removeSelection(int selectionIndex)
{
    // This relies on the field dropping its selection even when the caret is set to where it
    // already is.
    if (selectionIndex == 0)
        edit()->setCursorPosition(edit()->cursorPosition());
}

int EditAccessible::cursorPosition() const
{
    return text::toInt(edit()->cursorPosition());
}

void EditAccessible::setCursorPosition(int position)
{
    edit()->setCursorPosition(position);
}

int EditAccessible::characterCount() const
{
    return text::toInt(edit()->model().size());
}

void EditAccessible::deleteText(int startOffset, int endOffset)
{
    edit()->replaceRange(startOffset, endOffset, QString());
}

void EditAccessible::insertText(int offset, const QString& text)
{
    // Start and end are equal, so nothing is removed: offset 3 gives the empty range 3 to 3.
    edit()->replaceRange(offset, offset, text);
}

void EditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    edit()->replaceRange(startOffset, endOffset, text);
}

TEdit* EditAccessible::edit() const
{
    return static_cast<TEdit*>(widget());
}

const text::TextSource& EditAccessible::source() const
{
    return edit()->model().store();
}

std::pair<qsizetype, qsizetype> EditAccessible::lineAt(qsizetype) const
{
    // The position does not matter, since one line holds them all.
    return {0, edit()->model().size()};
}

} // namespace gui
