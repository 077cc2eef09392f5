// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/announcements/AnnouncerClock.h"

#include <functional>
#include <optional>

// An announcer's clock that moves only when a test advances it.
class FakeAnnouncerClock : public gui::AnnouncerClock {
public:
    Time now() const override { return m_now; }
    void wakeAt(Time when, std::function<void()> action) override;
    void cancel() override;

    // Moves the clock on to `when`, running each wake-up whose time comes on the way at its time.
    void advanceTo(Time when);

private:
    Time m_now{0};
    std::optional<Time> m_due;
    std::function<void()> m_action;
};
