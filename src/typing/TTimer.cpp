// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "typing/TTimer.h"

#include "typing/OutOfResourcesError.h"
#include "typing/PlatformTimer.h"
#include "typing/TimerHandler.h"

#include <utility>

namespace typing {

TTimer::TTimer(std::unique_ptr<PlatformTimer> platform)
    : m_platform(std::move(platform))
{
}

TTimer::~TTimer()
{
    m_destroying = true;
    m_onTimer = nullptr;
    m_enabled = false;
    rearm();
}

void TTimer::setInterval(std::uint32_t interval)
{
    if (interval == m_interval)
        return;
    m_interval = interval;
    rearm();
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rearm();
}

void TTimer::setOnTimer(TimerHandler* handler)
{
    if (handler == m_onTimer)
        return;
    m_onTimer = handler;
    rearm();
}

void TTimer::beginLoading()
{
    m_loading = true;
}

void TTimer::endLoading()
{
    m_loading = false;
    rearm();
}

void TTimer::tick()
{
    if (m_enabled && m_interval != 0 && m_onTimer != nullptr)
        m_onTimer->onTimer(*this);
}

void TTimer::rearm()
{
    if (m_armed) {
        m_platform->cancel();
        m_armed = false;
    }
    if (!m_enabled || m_interval == 0 || m_onTimer == nullptr || m_loading || m_destroying)
        return;
    m_armed = m_platform->arm(m_interval, [this] { tick(); });
    if (!m_armed) {
        // Left enabled, the timer would look running without ever ticking, and the next
        // identical Start would raise nothing; disabled, every refused Start fails alike.
        m_enabled = false;
        throw OutOfResourcesError("No timers available");
    }
}

} // namespace typing
