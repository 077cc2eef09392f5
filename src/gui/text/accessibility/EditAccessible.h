// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/text/accessibility/TextAccessible.h"
#include "text/fieldmodel/EditModel.h"

namespace gui {

class TEdit;

// How screen readers see a text field: editable one-line text with a caret and a selection.
class EditAccessible : public TextAccessible<TEdit>, public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(TEdit* edit);

    using TextAccessible::text;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    void removeSelection(int selectionIndex) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    int characterCount() const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TEdit* edit() const;
    const text::TextSource& source() const override;
    // The whole text: the field shows one line.
    std::pair<qsizetype, qsizetype> lineAt(qsizetype pos) const override;
};

} // namespace gui
