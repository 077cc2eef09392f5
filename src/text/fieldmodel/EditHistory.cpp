// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/fieldmodel/EditHistory.h"

#include <utility>

namespace text {

// Keeps the edits in one vector, where m_done parts those in the text from those that can be
// redone. record() cuts off the undone tail, then merges the edit into the last step if joins()
// allows it, or appends it. undone() and redone() only shift m_done; the caller changes the text.
// Undo, redo, clear() and an edit of kind Other each seal the history, so the next edit starts a
// new step.
void EditHistory::record(Step step, Kind kind)
{
    m_steps.resize(m_done);
    if (joins(step, kind)) {
        Step& last = m_steps.back();
        switch (kind) {
        case Kind::Typing:
            last.inserted.insert(last.inserted.units(), step.inserted);
            break;
        case Kind::DeletingBackward:
            // Backspacing "c" at 2 and then "b" at 1 leaves "bc" removed at 1, so the new text
            // goes in front and pos follows it.
            last.removed.insert(0, step.removed);
            last.pos = step.pos;
            break;
        case Kind::DeletingForward:
            last.removed.insert(last.removed.units(), step.removed);
            break;
        case Kind::Other:
            break;
        }
    } else {
        m_steps.push_back(std::move(step));
        ++m_done;
    }
    m_lastKind = kind;
    m_sealed = kind == Kind::Other;
}

void EditHistory::clear()
{
    // Swapping with an empty vector also gives up the storage, which clear() on the vector would
    // keep.
    std::vector<Step>().swap(m_steps);
    m_done = 0;
    m_sealed = true;
}

void EditHistory::undone()
{
    --m_done;
    m_sealed = true;
}

void EditHistory::redone()
{
    ++m_done;
    m_sealed = true;
}

bool EditHistory::joins(const Step& step, Kind kind) const
{
    if (m_sealed || kind != m_lastKind || m_steps.empty())
        return false;
    const Step& last = m_steps.back();
    switch (kind) {
    case Kind::Typing:
        return step.removed.empty()
               && step.pos == last.pos + static_cast<qsizetype>(last.inserted.units());
    case Kind::DeletingBackward:
        return step.inserted.empty()
               && step.pos + static_cast<qsizetype>(step.removed.units()) == last.pos;
    case Kind::DeletingForward:
        return step.inserted.empty() && step.pos == last.pos;
    case Kind::Other:
        break;
    }
    return false;
}

} // namespace text
