// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/text/accessibility/TextAccessible.h"

namespace gui {

class TMemo;

// How screen readers see the display: read-only multi-line text with a caret and a selection.
class DisplayAccessible : public TextAccessible<TMemo> {
public:
    explicit DisplayAccessible(TMemo* memo);

    using TextAccessible::text;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    void removeSelection(int selectionIndex) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    int characterCount() const override;

private:
    TMemo* memo() const;
    const text::TextSource& source() const override;
    // Visual lines.
    std::pair<qsizetype, qsizetype> lineAt(qsizetype pos) const override;
};

} // namespace gui
