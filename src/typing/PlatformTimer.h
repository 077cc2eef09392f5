// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>

namespace typing {

// A periodic timer of the platform, bound to no window: once armed it calls the tick handler
// every period until cancelled. The first tick comes one period after arming, never at once,
// and cancelling also discards a tick still waiting to be delivered.
class PlatformTimer {
public:
    virtual ~PlatformTimer() = default;

    // Arms a fresh periodic timer, replacing any armed before. Returns false, arming nothing,
    // when the platform refuses the period (see acceptsPeriod).
    virtual bool arm(std::uint32_t periodMs, std::function<void()> onTick) = 0;
    virtual void cancel() = 0;

    // The platform reads the period as a signed number and refuses zero and negative ones.
    static bool acceptsPeriod(std::uint32_t periodMs)
    {
        return static_cast<std::int32_t>(periodMs) > 0;
    }
};

} // namespace typing
