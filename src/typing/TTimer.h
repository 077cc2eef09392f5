// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>

namespace typing {

class PlatformTimer;
class TimerHandler;

// The tick timer component. It decides, whenever one of its properties changes, whether a
// platform timer should exist: exactly when it is enabled, has a handler, is not loading, and
// its interval is one the platform accepts. A setter given the value it already holds does
// nothing at all; otherwise it stores the value and then re-arms.
class TTimer {
public:
    explicit TTimer(std::unique_ptr<PlatformTimer> platform);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    std::uint32_t interval() const { return m_interval; }
    void setInterval(std::uint32_t interval);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    TimerHandler* onTimer() const { return m_onTimer; }
    void setOnTimer(TimerHandler* handler);

    // While loading, no platform timer is asked for; ending the load re-arms.
    void beginLoading();
    void endLoading();

    // Whether a platform timer is armed now.
    bool armed() const { return m_armed; }

    // Called by the platform timer when it falls due.
    void tick();

private:
    void rearm();

    std::unique_ptr<PlatformTimer> m_platform;
    std::uint32_t m_interval = 1000;
    bool m_enabled = true;
    TimerHandler* m_onTimer = nullptr;
    bool m_loading = false;
    bool m_destroying = false;
    bool m_armed = false;
};

} // namespace typing
