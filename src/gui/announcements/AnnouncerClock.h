// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <functional>

namespace gui {

// The clock that paces what a run announces, with one wake-up pending at a time, so that a test
// can drive the pacing by hand instead of waiting for real time to pass.
class AnnouncerClock {
public:
    using Time = std::chrono::milliseconds;

    virtual ~AnnouncerClock() = default;

    // Monotonic, from any origin.
    virtual Time now() const = 0;
    // Runs the action once at `when`, at once if that has passed, replacing whatever was
    // pending. The action runs from Qt's event loop and must not throw.
    virtual void wakeAt(Time when, std::function<void()> action) = 0;
    // Discards the pending wake-up, if any.
    virtual void cancel() = 0;
};

} // namespace gui
