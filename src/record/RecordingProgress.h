// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace record {

// A recording's progress on one line of a terminal, as ffmpeg and pv show theirs: the frames
// done of the total, the share, the time spent and the time left. It is written over a few
// times a second and erased when the recording ends. When standard error is no terminal
// (a log, a pipe, a test) nothing at all is written.
class RecordingProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds updateInterval{250};

    explicit RecordingProgress(std::int64_t total, int fd = 2,
                               Clock clock = std::chrono::steady_clock::now);
    ~RecordingProgress();
    RecordingProgress(const RecordingProgress&) = delete;
    RecordingProgress& operator=(const RecordingProgress&) = delete;

    // done frames of the total are encoded.
    void update(std::int64_t done);
    // Erases the line, if one shows.
    void erase();

    // The line for done frames after spent.
    static std::string line(std::int64_t done, std::int64_t total,
                            std::chrono::steady_clock::duration spent);

private:
    void write(const std::string& text) const;

    const std::int64_t m_total;
    const int m_fd;
    const bool m_shown;
    const Clock m_clock;
    const std::chrono::steady_clock::time_point m_started;
    std::optional<std::chrono::steady_clock::time_point> m_lastShown;
};

} // namespace record
