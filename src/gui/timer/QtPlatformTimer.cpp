// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/timer/QtPlatformTimer.h"

#include <QSocketNotifier>

#include <cerrno>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace gui {

namespace {

timespec durationOf(std::uint32_t ms)
{
    timespec duration{};
    duration.tv_sec = static_cast<time_t>(ms / 1000);
    duration.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    return duration;
}

} // namespace

QtPlatformTimer::Descriptor::~Descriptor()
{
    reset(-1);
}

void QtPlatformTimer::Descriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

QtPlatformTimer::QtPlatformTimer(QObject* parent)
    : QObject(parent)
{
}

QtPlatformTimer::~QtPlatformTimer() = default;

bool QtPlatformTimer::arm(std::uint32_t periodMs, std::function<void()> onTick)
{
    // Allocated before anything changes, so that running out of memory leaves the timer as it was.
    auto handler = std::make_shared<const std::function<void()>>(std::move(onTick));
    cancel();
    if (!acceptsPeriod(periodMs) || !openTimer())
        return false;
    const timespec period = durationOf(periodMs);
    // A relative first expiration one period away: the first tick never comes at once.
    const itimerspec schedule{period, period};
    if (::timerfd_settime(m_timer.get(), 0, &schedule, nullptr) != 0)
        return false;
    m_onTick = std::move(handler);
    return true;
}

void QtPlatformTimer::cancel()
{
    m_onTick.reset();
    if (m_timer.get() < 0)
        return;
    // Setting the timer also drops the expirations counted so far, so an activation already
    // queued for this pass reads nothing.
    const itimerspec off{};
    ::timerfd_settime(m_timer.get(), 0, &off, nullptr);
}

bool QtPlatformTimer::openTimer()
{
    // The descriptor is kept, disarmed, between runs; an idle disarmed timer never wakes the
    // event loop. Each step is retried on the next arm if it failed.
    if (m_timer.get() < 0) {
        const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return false;
        m_timer.reset(fd);
    }
    if (!m_notifier) {
        m_notifier = std::make_unique<QSocketNotifier>(m_timer.get(), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &QtPlatformTimer::onReadable);
    }
    return true;
}

void QtPlatformTimer::onReadable()
{
    std::uint64_t expirations = 0;
    ssize_t got = 0;
    do {
        got = ::read(m_timer.get(), &expirations, sizeof expirations);
    } while (got < 0 && errno == EINTR);
    // However many periods passed since the last read, the handler hears of them once.
    if (got != static_cast<ssize_t>(sizeof expirations) || expirations == 0 || !m_onTick
        || !*m_onTick)
        return;
    // The handler may cancel, re-arm or destroy this timer; its own copy keeps it alive.
    const auto onTick = m_onTick;
    (*onTick)();
}

} // namespace gui
