// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/editing/TextSelection.h"

namespace text {

// Both setters report whether anchor or caret changed, but only select() drops the goal x, so
// vertical moves made through moveCaret() keep theirs.
bool TextSelection::select(qsizetype anchor, qsizetype caret)
{
    m_goalX.reset();
    const bool changed = anchor != m_anchor || caret != m_caret;
    m_anchor = anchor;
    m_caret = caret;
    return changed;
}

bool TextSelection::moveCaret(qsizetype caret, bool extend)
{
    // Without extending, the anchor lands on the caret and the selection becomes empty.
    const qsizetype anchor = extend ? m_anchor : caret;
    const bool changed = anchor != m_anchor || caret != m_caret;
    m_anchor = anchor;
    m_caret = caret;
    return changed;
}

} // namespace text
