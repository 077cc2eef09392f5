// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/FrameConverter.h"

#include "record/LibavError.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace record {

namespace {

// Copies a drawn image into an encoder's frame through libswscale. The constructor fixes the
// sizes, the target format and the scaler; convert() then readies the frame's planes, has padded()
// supply a 32-bit source of the coded size, and converts that into them. The scaler has the same
// size on both sides, so it changes the pixel format alone. The source may be the caller's image
// or one of the two member images, which the next call may overwrite.
bool isYuv(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return (descriptor->flags & AV_PIX_FMT_FLAG_RGB) == 0;
}

} // namespace

FrameConverter::FrameConverter(QSize frameSize, QSize codedSize, AVPixelFormat format,
                               QColor padding)
    : m_frameSize(frameSize)
    , m_codedSize(codedSize)
    , m_format(format)
{
    if (codedSize != frameSize) {
        // The margin is painted once, since padded() overwrites the frame's part alone. A 641 x
        // 361 frame coded as 642 x 362 keeps one column and one row of it.
        m_padded = QImage(codedSize, QImage::Format_RGB32);
        m_padded.fill(padding);
    }
    // Format_RGB32 is AV_PIX_FMT_RGB32 in memory: 32-bit words 0xffRRGGBB in the machine's order.
    m_scaler.reset(sws_getContext(codedSize.width(), codedSize.height(), AV_PIX_FMT_RGB32,
                                  codedSize.width(), codedSize.height(), format, SWS_BILINEAR,
                                  nullptr, nullptr, nullptr));
    if (!m_scaler)
        throw std::runtime_error("FFmpeg's libswscale cannot convert to "
                                 + std::string(av_get_pix_fmt_name(format)));
    if (isYuv(format)) {
        const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
        // The source range is full (1) and the target's limited (0); the last three values leave
        // brightness, contrast and saturation unchanged.
        sws_setColorspaceDetails(m_scaler.get(), bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16);
    }
}

void FrameConverter::convert(const QImage& image, AVFrame& frame)
{
    if (image.size() != m_frameSize)
        throw std::logic_error("a recording's frames keep one size");
    // A frame without a buffer is new, and av_frame_get_buffer needs its format and size set
    // first.
    if (!frame.buf[0]) {
        frame.format = m_format;
        frame.width = m_codedSize.width();
        frame.height = m_codedSize.height();
        if (const int result = av_frame_get_buffer(&frame, 0); result < 0)
            failLibav("frame allocation", result);
    } else if (const int result = av_frame_make_writable(&frame); result < 0) {
        failLibav("frame allocation", result);
    }
    const QImage& source = padded(image);
    const std::uint8_t* planes[] = {source.constBits()};
    const int strides[] = {static_cast<int>(source.bytesPerLine())};
    sws_scale(m_scaler.get(), planes, strides, 0, source.height(), frame.data, frame.linesize);
}

const QImage& FrameConverter::padded(const QImage& image)
{
    // The caller's image is not kept: it draws the next frame into it.
    const bool drawn = image.format() == QImage::Format_RGB32
                       || image.format() == QImage::Format_ARGB32_Premultiplied;
    // The result is kept in a member because a reference to it is returned.
    if (!drawn)
        m_converted = image.convertToFormat(QImage::Format_RGB32);
    const QImage& source = drawn ? image : m_converted;
    if (m_padded.isNull())
        return source;
    // Both formats take four bytes per pixel. Rows are copied one by one because the two images'
    // strides may differ.
    const auto rowBytes = static_cast<std::size_t>(source.width()) * 4;
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(m_padded.scanLine(y), source.constScanLine(y), rowBytes);
    return m_padded;
}

} // namespace record
