// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "typing/PlatformTimer.h"

#include <cstdint>
#include <functional>
#include <memory>

// A platform timer whose ticks a test fires by hand. It refuses the periods the real platform
// refuses and counts what it was asked to do.
class FakePlatformTimer : public typing::PlatformTimer {
public:
    struct Record {
        int arms = 0;
        int refusals = 0;
        int cancels = 0;
        std::uint32_t period = 0;
        bool armed = false;
    };

    // The record outlives the timer, so a test can still read it after the owner is gone.
    explicit FakePlatformTimer(std::shared_ptr<Record> record);

    bool arm(std::uint32_t periodMs, std::function<void()> onTick) override;
    void cancel() override;

    // Delivers one tick if a timer is armed; returns whether it did.
    bool fire();

private:
    std::shared_ptr<Record> m_record;
    std::function<void()> m_onTick;
};
