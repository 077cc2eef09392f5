// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/hints/HintScheduler.h"

#include <QTimer>

#include <functional>

namespace gui {

// The hint clock on a single-shot Qt timer.
class TimerHintScheduler : public HintScheduler {
public:
    explicit TimerHintScheduler();

    void schedule(int delayMs, std::function<void()> action) override;
    void cancel() override;

private:
    QTimer m_timer;
    std::function<void()> m_action;
};

} // namespace gui
