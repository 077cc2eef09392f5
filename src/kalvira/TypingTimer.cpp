// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kalvira/TypingTimer.h"

#include "typing/PlatformTimer.h"

#include <utility>

namespace kalvira {

TypingTimer::TypingTimer(std::unique_ptr<typing::PlatformTimer> platform,
                         std::function<void()> onTick)
    : TTimer(std::move(platform))
    , m_onTick(std::move(onTick))
{
    // Loaded as a whole, so that no platform timer is asked for on the way.
    beginLoading();
    setEnabled(false);
    setOnTimer(this);
    endLoading();
}

void TypingTimer::onTimer(typing::TTimer&)
{
    m_onTick();
}

} // namespace kalvira
