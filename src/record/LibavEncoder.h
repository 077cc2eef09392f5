// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/EncoderSession.h"
#include "record/FrameConverter.h"
#include "record/FrameEncoder.h"
#include "record/LibavPointers.h"
#include "record/OutputFile.h"

#include <QColor>
#include <QSize>

#include <cstdint>

namespace record {

// A recording through one of FFmpeg's encoders that takes the frames as they are drawn,
// converted: H.264 into MP4, VP9 into WebM, APNG.
class LibavEncoder : public FrameEncoder {
public:
    enum class Delays {
        // Times in ticks of the stream; a frame lasts at most an hour in one piece.
        Ticks,
        // APNG's delays are fractions of two 16-bit numbers: a frame whose duration is none is
        // shown again after its whole seconds, so that each piece's delay is exact.
        Fractions,
    };
    struct Format {
        EncoderSession::Settings settings;
        bool evenSize = false;
        Delays delays = Delays::Ticks;
    };

    LibavEncoder(int fd, const Format& format, QSize size, int fps, QColor background);

    void addFrame(const QImage& image, std::int64_t start) override;
    void finish(std::int64_t end) override;

private:
    std::int64_t pieceEnd(std::int64_t start, std::int64_t end) const;
    void send(std::int64_t start);
    void repeatUntil(std::int64_t end);

    const OutputFile m_file;
    const std::int64_t m_ticksPerSecond;
    const Delays m_delays;
    FrameConverter m_converter;
    EncoderSession m_session;
    FramePointer m_frame;
    int m_pieces = 0;
};

} // namespace record
