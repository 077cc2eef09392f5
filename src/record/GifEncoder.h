// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/EncoderSession.h"
#include "record/FrameEncoder.h"
#include "record/GifPalette.h"
#include "record/LibavPointers.h"
#include "record/OutputFile.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <deque>

namespace record {

// A GIF through FFmpeg's gif encoder and muxer, looping forever. Its delays are hundredths of a
// second, and browsers play a delay under two as ten: each frame's start is rounded to the
// hundredth on its own, so that rounding never adds up, and a frame that would last less than
// two gives its place to the next one. The last two frames wait here, since the end may take
// time from the one before the last.
class GifEncoder : public FrameEncoder {
public:
    GifEncoder(int fd, QSize size, int fps, QColor background, QColor text);

    void addFrame(const QImage& image, std::int64_t start) override;
    void finish(std::int64_t end) override;

private:
    struct Waiting {
        QImage image;
        std::int64_t start;
    };

    std::int64_t hundredths(std::int64_t ticks) const;
    void send(const Waiting& frame, std::int64_t end);

    const OutputFile m_file;
    const std::int64_t m_ticksPerHundredth;
    GifPalette m_palette;
    EncoderSession m_session;
    FramePointer m_frame;
    std::deque<Waiting> m_waiting;
    // A sent frame's image, which the next one is copied into.
    QImage m_spare;
};

} // namespace record
