// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

class QImage;

namespace record {

// Where a recording's frames go, in order. Times count in ticks of 1 / (1000 × fps) s, so that a
// frame's place on the fps grid (frame n at n × 1000) and a run's length in milliseconds
// (ms × fps) are both exact; each encoder rescales them to its own stream's time base. A frame
// shows from its start until the next frame's start; the last one until the end given to
// finish(). Only frames that differ from the one before are added; the first at the start of
// the recording, each later than the one before.
//
// A failure throws std::runtime_error whose what() is a clause for the user, to follow the
// file's name: the system's words for a write that failed ("No space left on device", "File too
// large"), or what FFmpeg said. The file is then unfinished, for the caller to remove.
class FrameEncoder {
public:
    virtual ~FrameEncoder() = default;

    // image is the frame at its recorded size (Format_RGB32 or ARGB32_Premultiplied, opaque).
    // The encoder keeps what it needs of it; the caller may draw the next frame into it.
    virtual void addFrame(const QImage& image, std::int64_t start) = 0;

    // Gives the last frame its duration, end being later than its start, drains the encoder
    // and writes the file's trailer.
    virtual void finish(std::int64_t end) = 0;
};

} // namespace record
