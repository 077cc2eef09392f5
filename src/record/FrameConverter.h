// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/LibavPointers.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <memory>

namespace record {

// Turns the frames as drawn (32-bit RGB) into an encoder's pixel format with libswscale: YUV in
// BT.601 limited range, or RGB as it is. A coded size larger than the frame's (H.264's even
// sizes in 4:2:0) is padded on the right and at the bottom with the panel's background.
class FrameConverter {
public:
    FrameConverter(QSize frameSize, QSize codedSize, AVPixelFormat format, QColor padding);

    // Overwrites frame with image, allocating its planes the first time and again whenever an
    // encoder still holds the ones it has.
    void convert(const QImage& image, AVFrame& frame);

private:
    const QImage& padded(const QImage& image);

    const QSize m_frameSize;
    const QSize m_codedSize;
    const AVPixelFormat m_format;
    QImage m_padded;
    QImage m_converted;
    std::unique_ptr<SwsContext, LibavDeleter> m_scaler;
};

} // namespace record
