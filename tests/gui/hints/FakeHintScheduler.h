// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/hints/HintScheduler.h"

#include <QtGlobal>

#include <functional>

// A hint clock that moves only when a test advances it.
class FakeHintScheduler : public gui::HintScheduler {
public:
    void schedule(int delayMs, std::function<void()> action) override;
    void cancel() override;

    // Moves the clock on by ms, running each pending action whose time comes on the way.
    void advance(int ms);

private:
    qint64 m_now = 0;
    qint64 m_due = 0;
    std::function<void()> m_action;
};
