// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DisplayCaretLayout.h"

#include "DisplayLayout.h"
#include "TextDirection.h"
#include "TextUnits.h"

#include <algorithm>

namespace gui {

namespace {

// How many positions of a paragraph are read at once: one of 10000 without a strong character is
// read up to 4096, 8192 and then 10000.
constexpr qsizetype readWindow = 4096;

} // namespace

DisplayCaretLayout::DisplayCaretLayout(const DisplayLayout& layout,
                                       std::function<int()> linesPerPage)
    : m_layout(layout)
    , m_linesPerPage(std::move(linesPerPage))
{
}

qsizetype DisplayCaretLayout::size() const
{
    return m_layout.size();
}

std::size_t DisplayCaretLayout::lineCount() const
{
    return m_layout.lineCount();
}

std::size_t DisplayCaretLayout::lineOf(qsizetype pos) const
{
    return m_layout.lineOf(pos);
}

qsizetype DisplayCaretLayout::lineStart(std::size_t line) const
{
    return m_layout.lineStart(line);
}

qsizetype DisplayCaretLayout::lineEnd(std::size_t line) const
{
    return m_layout.lineEnd(line);
}

qsizetype DisplayCaretLayout::caretEnd(std::size_t line) const
{
    return m_layout.caretEnd(line);
}

double DisplayCaretLayout::xOf(std::size_t line, qsizetype pos) const
{
    return m_layout.xOf(line, pos);
}

qsizetype DisplayCaretLayout::positionAt(std::size_t line, double x) const
{
    return m_layout.positionAt(line, x);
}

std::optional<qsizetype> DisplayCaretLayout::visualStep(qsizetype pos, bool right) const
{
    return m_layout.visualStep(pos, right);
}

int DisplayCaretLayout::linesPerPage() const
{
    return m_linesPerPage();
}

// Const to callers, but it moves m_read on: reading stops at the first strong character or at the
// paragraph's end, and a later call resumes from there.
bool DisplayCaretLayout::rightToLeft(qsizetype pos) const
{
    const auto [start, end] = m_layout.paragraphAt(pos);
    // A paragraph is recognised by its start alone, so replaced text starting at the same position
    // would pass for the old one; hence forget().
    if (m_read.paragraph != start)
        m_read = Read{start, start, std::nullopt};
    const TextStore& text = m_layout.text();
    while (!m_read.rightToLeft && m_read.upTo < end) {
        qsizetype to = std::min(end, m_read.upTo + readWindow);
        // A window never ends between the two halves of a character.
        if (to < end && splitsPair(text, to))
            ++to;
        // Once a direction is found the loop does not run again for this paragraph.
        if (const auto strong = firstStrong(text.text(m_read.upTo, to)))
            m_read.rightToLeft = strong->direction == Qt::RightToLeft;
        m_read.upTo = to;
    }
    // Without a strong character the answer is left to right, but it is not stored, so text added
    // later can still decide it.
    return m_read.rightToLeft.value_or(false);
}

std::pair<qsizetype, qsizetype> DisplayCaretLayout::paragraphAt(qsizetype pos) const
{
    return m_layout.paragraphAt(pos);
}

void DisplayCaretLayout::forget()
{
    // The default paragraph of -1 matches no real start, so the next question reads afresh.
    m_read = Read{};
}

} // namespace gui
