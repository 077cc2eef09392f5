// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace gui {

// The clock of the hints: one pending action at a time, so a test can drive the hint timing by
// hand instead of waiting for real time to pass.
class HintScheduler {
public:
    virtual ~HintScheduler() = default;

    // Runs the action once, delayMs from now, replacing whatever was pending. The action runs
    // from Qt's event loop and must not throw.
    virtual void schedule(int delayMs, std::function<void()> action) = 0;
    // Discards the pending action, if any.
    virtual void cancel() = 0;
};

} // namespace gui
