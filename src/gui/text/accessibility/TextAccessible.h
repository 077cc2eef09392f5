// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/text/accessibility/TextUnitFinder.h"
#include "text/store/TextIndex.h"

#include <QAccessibleWidget>

#include <utility>

namespace gui {

// The part of how screen readers see our text widgets that the display and the text field
// answer alike, the units of text around an offset included (TextUnitFinder). Widget indexes
// its text in UTF-16 units and offers selectionStart(), selectionEnd(), select(anchor, caret),
// textRange(), characterRect(), characterAt() and scrollToRange(); the caret, the length, the
// text's source and its lines are each widget's own.
template <class Widget>
class TextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextAccessible(Widget* widget)
        : QAccessibleWidget(widget, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
        if (selectionIndex != 0 || selectionCount() == 0)
            return;
        *startOffset = text::toInt(textWidget()->selectionStart());
        *endOffset = text::toInt(textWidget()->selectionEnd());
    }

    int selectionCount() const override
    {
        return textWidget()->selectionStart() == textWidget()->selectionEnd() ? 0 : 1;
    }

    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            textWidget()->select(startOffset, endOffset);
    }

    // The name and value overload stays visible beside the range one.
    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override
    {
        return textWidget()->textRange(startOffset, endOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override
    {
        return unitAround(offset, boundaryType, -1, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override
    {
        return unitAround(offset, boundaryType, 1, startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        return unitAround(offset, boundaryType, 0, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override
    {
        const QRect local = textWidget()->characterRect(offset);
        return QRect(textWidget()->mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        return text::toInt(textWidget()->characterAt(textWidget()->mapFromGlobal(point)));
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        textWidget()->scrollToRange(startIndex, endIndex);
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // One style throughout.
        *startOffset = offset < 0 || offset > characterCount() ? -1 : 0;
        *endOffset = *startOffset < 0 ? -1 : characterCount();
        return QString();
    }

protected:
    Widget* textWidget() const { return static_cast<Widget*>(widget()); }

    virtual const text::TextSource& source() const = 0;
    // The line holding pos, as [start, end) without its line break.
    virtual std::pair<qsizetype, qsizetype> lineAt(qsizetype pos) const = 0;

private:
    // The unit `step` away from the one holding offset (-1 before, 0 at, 1 after).
    QString unitAround(int offset, QAccessible::TextBoundaryType boundaryType, int step,
                       int* startOffset, int* endOffset) const
    {
        const TextUnitFinder finder(source(), [this](qsizetype pos) { return lineAt(pos); });
        return finder.around(offset, boundaryType, step, startOffset, endOffset);
    }
};

} // namespace gui
