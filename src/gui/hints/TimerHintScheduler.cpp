// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/hints/TimerHintScheduler.h"

#include <algorithm>
#include <utility>

namespace gui {

TimerHintScheduler::TimerHintScheduler()
{
    m_timer.setSingleShot(true);
    // A hint stays up for up to tens of seconds; a coarse timer could be off by a second.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // Taken out first: the action may schedule the next one.
        const auto action = std::exchange(m_action, nullptr);
        if (action)
            action();
    });
}

void TimerHintScheduler::schedule(int delayMs, std::function<void()> action)
{
    m_action = std::move(action);
    m_timer.start(std::max(delayMs, 0));
}

void TimerHintScheduler::cancel()
{
    m_timer.stop();
    m_action = nullptr;
}

} // namespace gui
