// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/FrameEncoder.h"
#include "record/WebpContainer.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

namespace record {

// An animated, lossless WebP through libwebp, a frame at a time: each frame is the rectangle that
// changed since the one before, coded alone and put over it. Durations are milliseconds, each
// frame's start rounded on its own so that rounding never adds up; a frame longer than an hour is
// shown again, unchanged, every hour.
class WebpEncoder : public FrameEncoder {
public:
    WebpEncoder(int fd, QSize size, int fps, QColor background);

    void addFrame(const QImage& image, std::int64_t start) override;
    void finish(std::int64_t end) override;

private:
    std::int64_t milliseconds(std::int64_t ticks) const;
    void write(const QImage& image, QRect rect);
    void endLast(std::int64_t end);

    const std::int64_t m_fps;
    const QSize m_size;
    WebpContainer m_container;
    QImage m_last;
    std::optional<std::int64_t> m_lastStart;
};

} // namespace record
