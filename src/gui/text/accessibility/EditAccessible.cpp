// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/accessibility/EditAccessible.h"

#include "gui/text/field/TEdit.h"
#include "text/field/EditModel.h"
#include "text/store/TextIndex.h"

#include <algorithm>
#include <utility>

namespace gui {

namespace {

// How far either side of an offset words, sentences and characters are looked for.
constexpr int boundaryReach = 1024;

// A piece of the field's text on which Qt's own boundary finding runs; it asks for nothing
// but the text.
class TextWindow final : public QAccessibleTextInterface {
public:
    explicit TextWindow(QString text)
        : m_text(std::move(text))
    {
    }

    QString text(int startOffset, int endOffset) const override
    {
        return m_text.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return text::toInt(m_text.size()); }

    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = -1;
        *endOffset = -1;
        return {};
    }

private:
    QString m_text;
};

} // namespace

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
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return TextAccessible::interface_cast(t);
}

void EditAccessible::removeSelection(int selectionIndex)
{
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

QString EditAccessible::unitAround(int offset, QAccessible::TextBoundaryType boundaryType, int step,
                                   int* startOffset, int* endOffset) const
{
    const auto around = [step](const QAccessibleTextInterface& text, int offset,
                               QAccessible::TextBoundaryType type, int* start, int* end) {
        if (step < 0)
            return text.QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
        if (step > 0)
            return text.QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
        return text.QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    };
    const bool windowed = boundaryType == QAccessible::CharBoundary
                          || boundaryType == QAccessible::WordBoundary
                          || boundaryType == QAccessible::SentenceBoundary;
    // Lines and paragraphs need the whole text, which Qt reads without copying it.
    if (!windowed)
        return around(*this, offset, boundaryType, startOffset, endOffset);

    const int count = characterCount();
    if (offset == -1)
        offset = count;
    if (offset < 0 || offset > count) {
        *startOffset = -1;
        *endOffset = -1;
        return QString();
    }
    const int from = std::max(0, offset - boundaryReach);
    const int to = std::min(count, offset + boundaryReach);
    const TextWindow window(edit()->textRange(from, to));
    const QString unit = around(window, offset - from, boundaryType, startOffset, endOffset);
    if (*startOffset >= 0) {
        *startOffset += from;
        *endOffset += from;
    }
    return unit;
}

} // namespace gui
