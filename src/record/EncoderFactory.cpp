// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/EncoderFactory.h"

#include "record/FrameEncoder.h"
#include "record/GifEncoder.h"
#include "record/LibavEncoder.h"
#include "record/WebpEncoder.h"

extern "C" {
#include <libavutil/log.h>
}

namespace record {

namespace {

using Kind = RecordingFormat::Kind;

// The settings, fixed and chosen for lime letters on black, are listed in docs/benchmarks.md.
// Threads and lookahead are few, since they decide what a 1080p recording holds in memory.
LibavEncoder::Format libavFormat(Kind kind)
{
    switch (kind) {
    case Kind::Mp4:
        // CRF 6 keeps every frame's luma over 45 dB at veryfast, which keeps 1080p faster than
        // real time; faststart puts the index first, so that browsers play it as it loads.
        return {{"libx264",
                 "mp4",
                 AV_PIX_FMT_YUV420P,
                 {{"preset", "veryfast"},
                  {"crf", "6"},
                  {"bf", "0"},
                  {"threads", "2"},
                  {"rc-lookahead", "10"}},
                 {{"movflags", "+faststart"}},
                 true},
                true,
                LibavEncoder::Delays::Ticks};
    case Kind::WebM:
        // Real-time mode, lossless: smaller than any lossy quality that keeps the letters sharp.
        return {{"libvpx-vp9",
                 "webm",
                 AV_PIX_FMT_YUV420P,
                 {{"deadline", "realtime"},
                  {"cpu-used", "8"},
                  {"lossless", "1"},
                  {"row-mt", "1"},
                  {"threads", "2"},
                  {"lag-in-frames", "0"}},
                 {},
                 true},
                false,
                LibavEncoder::Delays::Ticks};
    default:
        return {{"apng",
                 "apng",
                 AV_PIX_FMT_RGB24,
                 {{"compression_level", "1"}},
                 {{"plays", "0"}},
                 false},
                false,
                LibavEncoder::Delays::Fractions};
    }
}

} // namespace

std::unique_ptr<FrameEncoder> EncoderFactory::make(Kind kind, int fd, QSize size, int fps,
                                                   QColor background, QColor text)
{
    // FFmpeg's log goes to standard error, which is the progress line's and the messages'. Its
    // failures come back as results, reported from there.
    av_log_set_level(AV_LOG_QUIET);
    switch (kind) {
    case Kind::Gif:
        return std::make_unique<GifEncoder>(fd, size, fps, background, text);
    case Kind::WebP:
        return std::make_unique<WebpEncoder>(fd, size, fps, background);
    default:
        return std::make_unique<LibavEncoder>(fd, libavFormat(kind), size, fps, background);
    }
}

} // namespace record
