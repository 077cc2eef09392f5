// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace gui {

// One action run once after a delay on a precise Qt timer: the clock of the hints and of the
// announcements. A later start replaces the action waiting.
class SingleShotTimer {
public:
    SingleShotTimer();

    // A delay below zero runs the action at the next pass of the event loop.
    void start(std::chrono::milliseconds delay, std::function<void()> action);
    void cancel();

private:
    QTimer m_timer;
    std::function<void()> m_action;
};

} // namespace gui
