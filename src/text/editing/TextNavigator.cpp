// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/editing/TextNavigator.h"

#include "text/editing/TextSelection.h"
#include "text/layout/CaretLayout.h"
#include "text/store/TextUnits.h"

#include <algorithm>

namespace text {

// Turns a caret motion into a change of a TextSelection. move() first settles the goal x kept in
// the selection, then either collapses the selection for a plain arrow or moves the caret to what
// target() returns. target() only computes a position: it sends arrows to charStep(), line and
// page keys to verticalTarget(), and word motions to the boundaries. What lasts from one key to
// the next is in the selection passed in, not here.
TextNavigator::TextNavigator(const CaretLayout& layout, const TextSource& source)
    : m_layout(layout)
    , m_boundaries(source)
{
}

bool TextNavigator::isVertical(Motion motion)
{
    return motion == Motion::NextLine || motion == Motion::PreviousLine
           || motion == Motion::NextPage || motion == Motion::PreviousPage;
}

void TextNavigator::move(TextSelection& selection, Motion motion, bool extend) const
{
    const qsizetype caret = selection.caret();
    // Must come before target() is called, which needs the goal x. It is measured only when none
    // is set: going down from x 80 through a line that ends at 30, the caret returns to 80 on the
    // next long line.
    if (!isVertical(motion))
        selection.setGoalX(std::nullopt);
    else if (!selection.goalX())
        selection.setGoalX(m_layout.xOf(m_layout.lineOf(caret), caret));

    const bool arrow = motion == Motion::NextChar || motion == Motion::PreviousChar;
    if (arrow && !extend && !selection.isEmpty()) {
        // The comparison acts as an exclusive or: Left in left-to-right text is true != false, so
        // the start; Left in right-to-left text is true != true, so the end.
        const bool towardsStart = (motion == Motion::PreviousChar) != m_layout.rightToLeft(caret);
        selection.moveCaret(towardsStart ? selection.start() : selection.end(), false);
        return;
    }
    // The 0 stands in only for motions that are not vertical, whose targets ignore the goal x.
    selection.moveCaret(target(motion, caret, selection.goalX().value_or(0)), extend);
}

qsizetype TextNavigator::target(Motion motion, qsizetype pos, double goalX) const
{
    const std::size_t line = m_layout.lineOf(pos);
    const bool wordsBackward = m_layout.rightToLeft(pos);
    // At least one line, so that a page key still moves when the layout reports no full line per
    // page.
    const int page = std::max(1, m_layout.linesPerPage());
    switch (motion) {
    case Motion::NextChar:
        return charStep(pos, true);
    case Motion::PreviousChar:
        return charStep(pos, false);
    case Motion::NextWord:
        return wordsBackward ? m_boundaries.previousWordStart(pos)
                             : m_boundaries.nextWordStart(pos);
    case Motion::PreviousWord:
        return wordsBackward ? m_boundaries.nextWordStart(pos)
                             : m_boundaries.previousWordStart(pos);
    case Motion::NextLine:
        return verticalTarget(pos, 1, goalX);
    case Motion::PreviousLine:
        return verticalTarget(pos, -1, goalX);
    case Motion::NextPage:
        return verticalTarget(pos, page, goalX);
    case Motion::PreviousPage:
        return verticalTarget(pos, -page, goalX);
    case Motion::StartOfLine:
        return m_layout.lineStart(line);
    case Motion::EndOfLine:
        return m_layout.caretEnd(line);
    case Motion::StartOfDocument:
        return 0;
    case Motion::EndOfDocument:
        return m_layout.size();
    }
    return pos;
}

qsizetype TextNavigator::charStep(qsizetype pos, bool right) const
{
    // Qt's cursor positions after Thai text stop between the units of a pair too; a step goes
    // on past those.
    std::optional<qsizetype> next = m_layout.visualStep(pos, right);
    // Steps on in the same direction until the position splits no pair. If the layout runs out of
    // steps first, the caret stays at pos.
    while (next && splitsPair(m_boundaries.source(), *next))
        next = m_layout.visualStep(*next, right);
    return next.value_or(pos);
}

qsizetype TextNavigator::verticalTarget(qsizetype pos, std::ptrdiff_t lines, double goalX) const
{
    const auto line = static_cast<std::ptrdiff_t>(m_layout.lineOf(pos));
    const auto last = static_cast<std::ptrdiff_t>(m_layout.lineCount()) - 1;
    const auto target = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(line + lines, 0, last));
    // Without this, Up on the first line would move the caret along that line to the goal x.
    if (target == static_cast<std::size_t>(line))
        return pos;
    // A goal x beyond a short line must not put the caret past the last place that line allows.
    return std::min(m_layout.positionAt(target, goalX), m_layout.caretEnd(target));
}

} // namespace text
