// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/timer/SingleShotTimer.h"

#include <algorithm>
#include <utility>

namespace gui {

SingleShotTimer::SingleShotTimer()
{
    m_timer.setSingleShot(true);
    // A hint stays up for up to tens of seconds and words wait for speech by fractions of one:
    // a coarse timer could be off by a second, or add a twentieth to every word.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // Taken out first: the action may start the next one.
        const auto action = std::exchange(m_action, nullptr);
        if (action)
            action();
    });
}

void SingleShotTimer::start(std::chrono::milliseconds delay, std::function<void()> action)
{
    m_action = std::move(action);
    m_timer.start(std::max(delay, std::chrono::milliseconds(0)));
}

void SingleShotTimer::cancel()
{
    m_timer.stop();
    m_action = nullptr;
}

} // namespace gui
