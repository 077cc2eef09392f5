// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace text {

// A text widget's selection: the anchor where it started, the caret where it ends and shows,
// and the goal x that Up and Down keep to across lines of different lengths. Nothing is
// selected when the two meet. Positions are UTF-16 units; the widget keeps them in its text.
class TextSelection {
public:
    qsizetype anchor() const { return m_anchor; }
    qsizetype caret() const { return m_caret; }
    qsizetype start() const { return std::min(m_anchor, m_caret); }
    qsizetype end() const { return std::max(m_anchor, m_caret); }
    bool isEmpty() const { return m_anchor == m_caret; }
    // None until a vertical move needs it.
    std::optional<double> goalX() const { return m_goalX; }

    // Selects [anchor, caret] as given and forgets the goal x; whether anything changed.
    bool select(qsizetype anchor, qsizetype caret);
    // Moves the caret, taking the anchor along unless extending; the goal x stays.
    bool moveCaret(qsizetype caret, bool extend);
    void setGoalX(std::optional<double> x) { m_goalX = x; }

private:
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    std::optional<double> m_goalX;
};

} // namespace text
