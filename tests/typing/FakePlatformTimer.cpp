// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakePlatformTimer.h"

#include <utility>

FakePlatformTimer::FakePlatformTimer(std::shared_ptr<Record> record)
    : m_record(std::move(record))
{
}

bool FakePlatformTimer::arm(std::uint32_t periodMs, std::function<void()> onTick)
{
    if (!acceptsPeriod(periodMs)) {
        ++m_record->refusals;
        return false;
    }
    ++m_record->arms;
    m_record->period = periodMs;
    m_record->armed = true;
    m_onTick = std::move(onTick);
    return true;
}

void FakePlatformTimer::cancel()
{
    ++m_record->cancels;
    m_record->armed = false;
    m_onTick = nullptr;
}

bool FakePlatformTimer::fire()
{
    if (!m_record->armed)
        return false;
    // Copied, as the tick may cancel this timer and arm a fresh one.
    const auto onTick = m_onTick;
    onTick();
    return true;
}
