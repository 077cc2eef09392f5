// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordingTimeline.h"

#include <algorithm>

namespace record {

namespace {

constexpr std::int64_t unitsPerFrame = 1000;

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

RecordingTimeline::RecordingTimeline(const textcore::Utf8Text& text, std::int64_t intervalMs,
                                     int fps, std::int64_t holdMs)
    : m_text(text)
    , m_bytes(static_cast<std::int64_t>(text.bytes()))
    , m_tickUnits(intervalMs * fps)
    , m_end((m_bytes * intervalMs + holdMs) * fps)
{
}

std::optional<std::int64_t> RecordingTimeline::nextCompleting(std::int64_t ticks) const
{
    // Tick k types byte k - 1, which completes its character when the byte after it begins
    // another.
    for (std::int64_t tick = ticks + 1; tick <= m_bytes; ++tick) {
        if (tick == m_bytes || !isContinuation(m_text.byteAt(static_cast<std::size_t>(tick))))
            return tick;
    }
    return std::nullopt;
}

std::optional<RecordingTimeline::Frame> RecordingTimeline::next(const Frame& frame) const
{
    const std::optional<std::int64_t> tick = nextCompleting(frame.ticks);
    if (!tick)
        return std::nullopt;
    // The first grid frame at or after the tick.
    const std::int64_t start =
        (*tick * m_tickUnits + unitsPerFrame - 1) / unitsPerFrame * unitsPerFrame;
    if (start >= m_end)
        return std::nullopt;
    return Frame{start, std::min(m_bytes, start / m_tickUnits)};
}

std::int64_t RecordingTimeline::frameCount() const
{
    std::int64_t count = 1;
    Frame frame;
    while (const std::optional<Frame> after = next(frame)) {
        frame = *after;
        ++count;
    }
    return count;
}

} // namespace record
