// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordingTimeline.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace record {

void PrintTo(const RecordingTimeline::Frame& frame, std::ostream* out)
{
    *out << "{" << frame.start << ", " << frame.ticks << "}";
}

} // namespace record

namespace {

using Frame = record::RecordingTimeline::Frame;

struct Case {
    const char* name;
    std::string text;
    std::int64_t interval;
    int fps;
    std::int64_t holdMs;
    // In units of 1 / (1000 × fps) s.
    std::vector<Frame> frames;
    std::int64_t end;
};

std::vector<Frame> storedFrames(const record::RecordingTimeline& timeline)
{
    std::vector<Frame> frames{Frame{}};
    while (const std::optional<Frame> next = timeline.next(frames.back()))
        frames.push_back(*next);
    return frames;
}

TEST(RecordingTimeline, FramesTheirTicksAndTheEnd)
{
    const std::vector<Case> cases{
        {"a frame a tick at 1000 ms",
         "abc",
         1000,
         60,
         2000,
         {{0, 0}, {60000, 1}, {120000, 2}, {180000, 3}},
         300000},
        // Tick k at k × 60 units: 16 of them by the first frame, 33 by the second.
        {"many ticks a frame at 1 ms",
         std::string(40, 'x'),
         1,
         60,
         2000,
         {{0, 0}, {1000, 16}, {2000, 33}, {3000, 40}},
         122400},
        // Ticks at 420 units, between the grid's frames: each frame shows those due by it.
        {"ticks between the frames",
         "abcdefghij",
         7,
         60,
         2000,
         {{0, 0}, {1000, 2}, {2000, 4}, {3000, 7}, {4000, 9}, {5000, 10}},
         124200},
        {"the end cuts the last frame off with no hold",
         "abcdefghij",
         7,
         60,
         0,
         {{0, 0}, {1000, 2}, {2000, 4}, {3000, 7}, {4000, 9}},
         4200},
        // Ą is two bytes: its first tick completes nothing, so no frame comes at 2000.
        {"a byte that only begins a character stores no frame",
         "a\xC4\x84"
         "b",
         1000,
         1,
         500,
         {{0, 0}, {1000, 1}, {3000, 3}, {4000, 4}},
         4500},
        {"a character of four bytes, at 1 ms",
         "\xF0\x9F\x91\x8D!",
         1,
         1000,
         0,
         {{0, 0}, {4000, 4}},
         5000},
        {"an empty text holds the empty panel", "", 100, 50, 2000, {{0, 0}}, 100000},
        {"the hold counted in the frames' units",
         "ab",
         100,
         240,
         1500,
         {{0, 0}, {24000, 1}, {48000, 2}},
         408000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const textcore::Utf8Text text(c.text);
        const record::RecordingTimeline timeline(text, c.interval, c.fps, c.holdMs);
        EXPECT_EQ(storedFrames(timeline), c.frames);
        EXPECT_EQ(timeline.frameCount(), static_cast<std::int64_t>(c.frames.size()));
        EXPECT_EQ(timeline.end(), c.end);
    }
}

// A day at 240 frames a second, the longest recording, at 1 ms: no time overflows.
TEST(RecordingTimeline, ADayAtTheHighestRate)
{
    const textcore::Utf8Text text(std::string(86'400'000, 'x'));
    const record::RecordingTimeline timeline(text, 1, 240, 0);
    EXPECT_EQ(timeline.end(), 86'400'000LL * 240);
    const std::optional<Frame> late = timeline.next(Frame{86'400'000LL * 240 - 2000, 86'399'991});
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(*late, (Frame{86'400'000LL * 240 - 1000, 86'399'995}));
}

} // namespace
