// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textcore/Utf8Text.h"

#include <cstdint>
#include <optional>

namespace record {

// Which frames a recording stores, and how much of the run each shows, on the run's ideal
// timeline. Times count in the encoder's units, 1 / (1000 × fps) s: frame n of the fps grid
// starts at n × 1000, and tick k, which types the k-th byte, falls at k × interval × fps. A
// frame shows every tick due by its start. One is stored at the start, empty, and then one at
// each grid frame by which a tick completed a character since the frame before: a byte that
// only begins a character shows nothing. The recording lasts the run and the hold after it.
class RecordingTimeline {
public:
    struct Frame {
        std::int64_t start = 0;
        // The ticks due by the start, which is the bytes typed.
        std::int64_t ticks = 0;

        friend bool operator==(const Frame&, const Frame&) = default;
    };

    // text is the run's, well-formed UTF-8; interval over 0 ms; fps over 0; the whole within
    // a day, so that no time overflows.
    RecordingTimeline(const textcore::Utf8Text& text, std::int64_t intervalMs, int fps,
                      std::int64_t holdMs);

    static std::int64_t unitsPerSecond(int fps) { return 1000 * static_cast<std::int64_t>(fps); }

    // Where the recording ends, the hold included.
    std::int64_t end() const { return m_end; }
    // The frame stored after frame, none once the text is typed or the end comes first.
    std::optional<Frame> next(const Frame& frame) const;
    // How many frames are stored, the first included.
    std::int64_t frameCount() const;

private:
    // The first tick after ticks that completes a character, if any.
    std::optional<std::int64_t> nextCompleting(std::int64_t ticks) const;

    const textcore::Utf8Text& m_text;
    const std::int64_t m_bytes;
    // The units from one tick to the next.
    const std::int64_t m_tickUnits;
    const std::int64_t m_end;
};

} // namespace record
