// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeHintScheduler.h"

#include <utility>

// Keeps one pending action with its due time, so a later schedule replaces an earlier one; time
// passes only in advance.
void FakeHintScheduler::schedule(int delayMs, std::function<void()> action)
{
    m_due = m_now + delayMs;
    m_action = std::move(action);
}

void FakeHintScheduler::cancel()
{
    m_action = nullptr;
}

void FakeHintScheduler::advance(int ms)
{
    const qint64 until = m_now + ms;
    while (m_action && m_due <= until) {
        m_now = m_due;
        // Emptied before the call, so an action can schedule its successor.
        const auto action = std::exchange(m_action, nullptr);
        action();
    }
    m_now = until;
}
