// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/OutputFile.h"

#include <QColor>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string_view>

namespace record {

// An animated WebP's RIFF container, written a frame at a time: a VP8X chunk saying it is
// animated, an ANIM chunk that loops forever, and an ANMF chunk a frame, each holding its
// bitstream as libwebp coded it. The sizes that only the end knows, the RIFF's and each frame's
// duration, are written in place afterwards, so nothing but the frame being written is held.
class WebpContainer {
public:
    // Milliseconds, 24 bits.
    static constexpr std::int64_t longestDuration = 0xffffff;

    // Writes the header. background is the canvas's, which players may show around the frames.
    WebpContainer(int fd, QSize canvas, QColor background);

    // A frame covering rect of the canvas (its left and top even), replacing what is there;
    // image is libwebp's output for it, a WebP file holding one VP8L chunk. Its duration is 0
    // until setDuration().
    void addFrame(QRect rect, std::string_view image);
    // The last frame's duration, in milliseconds.
    void setDuration(std::int64_t milliseconds);
    // The RIFF's size; the file is then whole.
    void finish();

private:
    void write(const void* data, std::size_t size);
    void writeAt(std::int64_t offset, const void* data, std::size_t size);

    const OutputFile m_file;
    std::int64_t m_size = 0;
    std::int64_t m_lastDuration = -1;
};

} // namespace record
