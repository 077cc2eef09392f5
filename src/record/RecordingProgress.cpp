// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordingProgress.h"

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace record {

namespace {

// Drops the fraction of a second and shows hours only from 3600 s up: 75.9 gives "1:15" and 3661
// gives "1:01:01".
std::string clockTime(double seconds)
{
    const auto whole = static_cast<long long>(seconds);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

} // namespace

RecordingProgress::RecordingProgress(std::int64_t total, int fd, Clock clock)
    : m_total(total)
    , m_fd(fd)
    , m_shown(::isatty(fd) == 1)
    , m_clock(std::move(clock))
    , m_started(m_clock())
{
}

RecordingProgress::~RecordingProgress()
{
    erase();
}

void RecordingProgress::update(std::int64_t done)
{
    if (!m_shown)
        return;
    const auto now = m_clock();
    // Until a line shows, the wait counts from the start, so a recording that ends within 250 ms
    // writes nothing.
    if (now - m_lastShown.value_or(m_started) < updateInterval)
        return;
    m_lastShown = now;
    // Back to the line's start, and what the last line had past this one's end cleared.
    write("\r" + line(done, m_total, now - m_started) + "\x1b[K");
}

void RecordingProgress::erase()
{
    // m_lastShown is set only while a line is on the terminal. Emptying it here makes a second
    // call, such as the destructor's after an explicit erase, write nothing.
    if (std::exchange(m_lastShown, std::nullopt))
        write("\r\x1b[K");
}

// The time left is the time spent scaled by the frames left over the frames done: 30 of 120 after
// 10 s leaves 10 × 90 / 30 = 30 s. Before the first frame there is no pace to go by, and "-:--"
// stands in its place.
std::string RecordingProgress::line(std::int64_t done, std::int64_t total,
                                    std::chrono::steady_clock::duration spent)
{
    // Rounded down, so 199 of 200 is still 99%. A total of 0 counts as complete rather than being
    // divided by.
    const long long percent = total > 0 ? done * 100 / total : 100;
    const double seconds = std::chrono::duration<double>(spent).count();
    // At the pace so far.
    const std::string left =
        done > 0
            ? clockTime(seconds * static_cast<double>(total - done) / static_cast<double>(done))
            : std::string("-:--");
    char text[96];
    std::snprintf(text, sizeof text, "frame %lld of %lld (%lld%%), ", static_cast<long long>(done),
                  static_cast<long long>(total), percent);
    return text + clockTime(seconds) + " spent, " + left + " left";
}

void RecordingProgress::write(const std::string& text) const
{
    // Best effort: a terminal that takes no more loses nothing of the recording.
    for (std::size_t at = 0; at < text.size();) {
        // The terminal may take only part of the text, so the loop goes on from the first byte not
        // yet written.
        const ssize_t written = ::write(m_fd, text.data() + at, text.size() - at);
        if (written <= 0)
            return;
        at += static_cast<std::size_t>(written);
    }
}

} // namespace record
