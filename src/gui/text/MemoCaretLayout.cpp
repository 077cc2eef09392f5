// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoCaretLayout.h"

#include "MemoLayout.h"

namespace gui {

// Forwards questions about positions, lines and paragraphs to a MemoLayout it holds by reference,
// so each answer reflects the layout as it stands at the call and nothing is cached here.
// Arguments pass through unchanged, so MemoLayout's own preconditions apply, such as a line below
// lineCount(). The page size alone comes from elsewhere, from the function given at construction.
MemoCaretLayout::MemoCaretLayout(const MemoLayout& layout, std::function<int()> linesPerPage)
    : m_layout(layout)
    , m_linesPerPage(std::move(linesPerPage))
{
}

qsizetype MemoCaretLayout::size() const
{
    return m_layout.size();
}

std::size_t MemoCaretLayout::lineCount() const
{
    return m_layout.lineCount();
}

std::size_t MemoCaretLayout::lineOf(qsizetype pos) const
{
    return m_layout.lineOf(pos);
}

qsizetype MemoCaretLayout::lineStart(std::size_t line) const
{
    return m_layout.lineStart(line);
}

qsizetype MemoCaretLayout::lineEnd(std::size_t line) const
{
    return m_layout.lineEnd(line);
}

qsizetype MemoCaretLayout::caretEnd(std::size_t line) const
{
    return m_layout.caretEnd(line);
}

double MemoCaretLayout::xOf(std::size_t line, qsizetype pos) const
{
    return m_layout.xOf(line, pos);
}

qsizetype MemoCaretLayout::positionAt(std::size_t line, double x) const
{
    return m_layout.positionAt(line, x);
}

std::optional<qsizetype> MemoCaretLayout::visualStep(qsizetype pos, bool right) const
{
    return m_layout.visualStep(pos, right);
}

int MemoCaretLayout::linesPerPage() const
{
    // Asked afresh on each call, so a new height counts at once; an empty function would throw
    // std::bad_function_call here.
    return m_linesPerPage();
}

bool MemoCaretLayout::rightToLeft(qsizetype pos) const
{
    return m_layout.directionAt(pos) == Qt::RightToLeft;
}

std::pair<qsizetype, qsizetype> MemoCaretLayout::paragraphAt(qsizetype pos) const
{
    return m_layout.paragraphAt(pos);
}

} // namespace gui
