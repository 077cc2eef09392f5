// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/StopSignals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace record {

StopSignals::StopSignals()
{
    ::sigemptyset(&m_blocked);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaddset(&m_blocked, signal);
    m_fd = ::signalfd(-1, &m_blocked, SFD_NONBLOCK | SFD_CLOEXEC);
    // Without the descriptor they keep their default, and end the recording at once.
    if (m_fd >= 0)
        ::pthread_sigmask(SIG_BLOCK, &m_blocked, nullptr);
    ::signal(SIGXFSZ, SIG_IGN);
}

StopSignals::~StopSignals()
{
    // The signals stay blocked: one that came after the last look is not to end the process
    // by its default action now that the recording is over.
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<int> StopSignals::caught()
{
    signalfd_siginfo info{};
    if (!m_caught && m_fd >= 0 && ::read(m_fd, &info, sizeof info) == sizeof info)
        m_caught = static_cast<int>(info.ssi_signo);
    return m_caught;
}

} // namespace record
