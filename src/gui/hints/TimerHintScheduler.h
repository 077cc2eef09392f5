// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/hints/HintScheduler.h"
#include "gui/timer/SingleShotTimer.h"

#include <functional>

namespace gui {

// The hint clock on a single-shot Qt timer.
class TimerHintScheduler : public HintScheduler {
public:
    void schedule(int delayMs, std::function<void()> action) override;
    void cancel() override;

private:
    SingleShotTimer m_timer;
};

} // namespace gui
