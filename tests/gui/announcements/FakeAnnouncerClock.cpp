// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeAnnouncerClock.h"

#include <algorithm>
#include <utility>

void FakeAnnouncerClock::wakeAt(Time when, std::function<void()> action)
{
    m_due = std::max(when, m_now);
    m_action = std::move(action);
}

void FakeAnnouncerClock::cancel()
{
    m_due.reset();
    m_action = nullptr;
}

void FakeAnnouncerClock::advanceTo(Time when)
{
    while (m_due && *m_due <= when) {
        m_now = *std::exchange(m_due, std::nullopt);
        // Taken out first: the action may ask for the next wake-up.
        const auto action = std::exchange(m_action, nullptr);
        action();
    }
    m_now = std::max(m_now, when);
}
