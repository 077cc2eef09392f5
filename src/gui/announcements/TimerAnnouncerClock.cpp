// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/announcements/TimerAnnouncerClock.h"

#include <utility>

namespace gui {

// Measures time in milliseconds from construction, when the elapsed timer must start for now() to
// be valid.
TimerAnnouncerClock::TimerAnnouncerClock()
{
    m_elapsed.start();
}

AnnouncerClock::Time TimerAnnouncerClock::now() const
{
    return Time(m_elapsed.elapsed());
}

void TimerAnnouncerClock::wakeAt(Time when, std::function<void()> action)
{
    // Turns a point in time into a delay: at 700, a wake-up for 1000 waits 300 ms.
    m_timer.start(when - now(), std::move(action));
}

void TimerAnnouncerClock::cancel()
{
    m_timer.cancel();
}

} // namespace gui
