// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/editing/TextKeyMap.h"
#include "text/store/TextBoundaries.h"

namespace text {

class CaretLayout;
class TextSelection;
class TextSource;

// Where each caret motion goes, over a widget's caret layout and the text behind it, by the
// rules of Qt's text control (QTextCursor with QWidgetTextControl):
// - Left and Right step one cluster on screen. With a selection and no Shift they only
//   collapse it, to the side they point to: in a left-to-right paragraph Left goes to its
//   logical start and Right to its end, in a right-to-left one the other way round.
// - Ctrl+Right goes to the next word start in a left-to-right paragraph and to the previous
//   one in a right-to-left paragraph: words follow the paragraph's direction, not each run's.
// - Up, Down and the page keys keep the goal x, set by the first of them; every other motion
//   forgets it. On the first or last line they stay put.
// - Home and End go to the visual line's ends.
class TextNavigator {
public:
    // Both must outlive the navigator.
    TextNavigator(const CaretLayout& layout, const TextSource& source);

    // Moves the selection as the motion's key does, with Shift when extending.
    void move(TextSelection& selection, Motion motion, bool extend) const;
    // Where the motion takes a caret at pos that keeps to goalX on other lines.
    qsizetype target(Motion motion, qsizetype pos, double goalX) const;

    const CaretLayout& layout() const { return m_layout; }
    static bool isVertical(Motion motion);

private:
    // One arrow's step, to a cursor position Qt gives that cuts no character.
    qsizetype charStep(qsizetype pos, bool right) const;
    qsizetype verticalTarget(qsizetype pos, std::ptrdiff_t lines, double goalX) const;

    const CaretLayout& m_layout;
    TextBoundaries m_boundaries;
};

} // namespace text
