// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <csignal>
#include <optional>

namespace record {

// SIGINT, SIGTERM and SIGHUP, which would end the process at once, held while a recording runs
// so that it ends between two frames instead, its temporary file removed. The signals are
// blocked in every thread made after this (Qt's among them) and read from a signalfd; SIGXFSZ
// is ignored, so that a write past the file-size limit fails with EFBIG and is told, rather than
// killing the process. Made before any thread.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal that came, without waiting for one.
    std::optional<int> caught();

private:
    sigset_t m_blocked{};
    int m_fd = -1;
    std::optional<int> m_caught;
};

} // namespace record
