// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/announcements/TimerAnnouncerClock.h"

#include <algorithm>
#include <utility>

namespace gui {

TimerAnnouncerClock::TimerAnnouncerClock()
{
    m_elapsed.start();
    m_timer.setSingleShot(true);
    // Words wait for speech by fractions of a second; a coarse timer could add a twentieth.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // Taken out first: the action may ask for the next wake-up.
        const auto action = std::exchange(m_action, nullptr);
        if (action)
            action();
    });
}

AnnouncerClock::Time TimerAnnouncerClock::now() const
{
    return Time(m_elapsed.elapsed());
}

void TimerAnnouncerClock::wakeAt(Time when, std::function<void()> action)
{
    m_action = std::move(action);
    m_timer.start(std::max<Time>(when - now(), Time(0)));
}

void TimerAnnouncerClock::cancel()
{
    m_timer.stop();
    m_action = nullptr;
}

} // namespace gui
