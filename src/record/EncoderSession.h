// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/LibavPointers.h"
#include "record/Muxer.h"

#include <QSize>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace record {

class OutputFile;

// One of FFmpeg's encoders into one of its muxers, frames in and packets out. A frame lasts
// until the next one's time, and the last one until the end given to finish(): each packet
// waits here until its frame's duration is known, so that the muxer has every frame's time,
// the last one's included.
class EncoderSession {
public:
    struct Settings {
        std::string codec;
        std::string muxer;
        AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
        Muxer::Options codecOptions;
        Muxer::Options muxerOptions;
        // Tag the stream as BT.601 in limited range, as the frames are converted.
        bool bt601 = false;
    };

    // size is the coded one; times count in timeBase; fps is the nominal rate, for rate control.
    EncoderSession(const OutputFile& file, const Settings& settings, QSize size,
                   AVRational timeBase, int fps);
    ~EncoderSession();
    EncoderSession(const EncoderSession&) = delete;
    EncoderSession& operator=(const EncoderSession&) = delete;

    // frame shows from start, later than the frame before. The encoder takes its own reference.
    void send(AVFrame& frame, std::int64_t start);
    // Ends the last frame at end, drains the encoder and writes the trailer.
    void finish(std::int64_t end);
    std::optional<std::int64_t> lastStart() const { return m_lastStart; }

private:
    void encode(const AVFrame* frame);
    void writeReady();
    void check(int result) const;

    const std::string m_who;
    std::unique_ptr<AVCodecContext, LibavDeleter> m_codec;
    Muxer m_muxer;
    PacketPointer m_received;
    // Packets in decoding order, waiting for their frame's duration.
    std::deque<PacketPointer> m_waiting;
    // Frames' durations by start, until their packet is written.
    std::map<std::int64_t, std::int64_t> m_durations;
    std::optional<std::int64_t> m_lastStart;
};

} // namespace record
