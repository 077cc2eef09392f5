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
    // Grapheme clusters as characters, words and sentences as QTextBoundaryFinder finds them,
    // and visual lines.
    QString unitAround(int offset, QAccessible::TextBoundaryType boundaryType, int step,
                       int* startOffset, int* endOffset) const override;
};

} // namespace gui
