// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/announcements/AnnouncerClock.h"
#include "gui/timer/SingleShotTimer.h"

#include <QElapsedTimer>

namespace gui {

// The announcer's clock on the monotonic clock and a single-shot Qt timer.
class TimerAnnouncerClock : public AnnouncerClock {
public:
    TimerAnnouncerClock();

    Time now() const override;
    void wakeAt(Time when, std::function<void()> action) override;
    void cancel() override;

private:
    QElapsedTimer m_elapsed;
    SingleShotTimer m_timer;
};

} // namespace gui
