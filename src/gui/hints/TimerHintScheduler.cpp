// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/hints/TimerHintScheduler.h"

#include <chrono>
#include <utility>

namespace gui {

// Hands the delay and action to the single m_timer, so scheduling and cancelling both act on that
// one timer.
void TimerHintScheduler::schedule(int delayMs, std::function<void()> action)
{
    m_timer.start(std::chrono::milliseconds(delayMs), std::move(action));
}

void TimerHintScheduler::cancel()
{
    m_timer.cancel();
}

} // namespace gui
