// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/WebpEncoder.h"

#include "record/FramePixels.h"

#include <webp/encode.h>

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace record {

namespace {

// Codes the changed part of each image with libwebp and appends it to the container. A frame's
// duration is known only once the next one starts or the recording ends, so addFrame() and
// finish() first settle the previous frame through endLast(); m_last and m_lastStart keep its
// pixels and start between calls. Starts must rise, and finish() needs at least one frame. The
// limit here, 3600000 ms, fits the container's 24-bit duration.
constexpr std::int64_t longest = 3600 * 1000;

struct PictureDeleter {
    void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};

struct WriterDeleter {
    void operator()(WebPMemoryWriter* writer) const { WebPMemoryWriterClear(writer); }
};

// libwebp's lossless coding of image's rect, as a WebP file of one image.
void encode(const QImage& image, QRect rect, WebPMemoryWriter& writer)
{
    WebPConfig config;
    if (!WebPConfigInit(&config))
        throw std::logic_error("libwebp's header and library differ");
    config.lossless = 1;
    config.method = 4;
    // In lossless mode this sets the effort spent on compression, not a loss of quality.
    config.quality = 75;
    config.exact = 1;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        throw std::logic_error("libwebp's header and library differ");
    const std::unique_ptr<WebPPicture, PictureDeleter> owned(&picture);
    // Set before the import, which would otherwise convert the pixels to YUV and lose colour.
    picture.use_argb = 1;
    picture.width = rect.width();
    picture.height = rect.height();
    // Format_RGB32 is B, G, R, 255 in memory on the little-endian machines this runs on.
    const auto* first = image.constScanLine(rect.top()) + std::ptrdiff_t(rect.left()) * 4;
    // Starting at the rect's corner with the whole image's stride crops without a copy.
    if (!WebPPictureImportBGRA(&picture, first, static_cast<int>(image.bytesPerLine())))
        throw std::bad_alloc();
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (!WebPEncode(&config, &picture)) {
        if (picture.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY
            || picture.error_code == VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY)
            throw std::bad_alloc();
        throw std::runtime_error("libwebp failed to code a frame: error "
                                 + std::to_string(picture.error_code));
    }
}

} // namespace

WebpEncoder::WebpEncoder(int fd, QSize size, int fps, QColor background)
    : m_fps(fps)
    , m_size(size)
    , m_container(fd, size, background)
{
}

// A tick is 1/m_fps of a millisecond, and the result is rounded to the nearest. At 30 fps the
// starts 1000, 2000 and 3000 give 33, 67 and 100.
std::int64_t WebpEncoder::milliseconds(std::int64_t ticks) const
{
    return (ticks + m_fps / 2) / m_fps;
}

void WebpEncoder::addFrame(const QImage& source, std::int64_t start)
{
    if (source.size() != m_size)
        throw std::logic_error("a recording's frames keep one size");
    if (m_lastStart && start <= *m_lastStart)
        throw std::logic_error("a recording's frames go forward in time");
    const QImage image = asRgb32(source);
    // Has to come before write(): setDuration() reaches only the newest frame in the file.
    if (m_lastStart)
        endLast(start);
    QRect rect = m_last.isNull() ? image.rect() : changedRect(image, m_last);
    // An unchanged image still needs a frame to carry its time, so one pixel stands for it.
    write(image, rect.isEmpty() ? QRect(0, 0, 1, 1) : rect);
    m_last = image;
    m_lastStart = start;
}

void WebpEncoder::finish(std::int64_t end)
{
    if (!m_lastStart || end <= *m_lastStart)
        throw std::logic_error("a recording ends after its last frame starts");
    endLast(end);
    m_container.finish();
}

void WebpEncoder::endLast(std::int64_t end)
{
    std::int64_t from = milliseconds(*m_lastStart);
    const std::int64_t to = milliseconds(end);
    // 9000000 ms become 3600000, 3600000 and 1800000; exactly one hour is not split.
    while (to - from > longest) {
        m_container.setDuration(longest);
        from += longest;
        // The frame again: one pixel, as it is.
        write(m_last, QRect(0, 0, 1, 1));
    }
    m_container.setDuration(to - from);
}

void WebpEncoder::write(const QImage& image, QRect rect)
{
    // A frame's place on the canvas is in even pixels.
    rect.setLeft(rect.left() & ~1);
    // An odd edge moves out by one, 7 to 6, while the right and bottom edges stay.
    rect.setTop(rect.top() & ~1);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    const std::unique_ptr<WebPMemoryWriter, WriterDeleter> owned(&writer);
    encode(image, rect, writer);
    m_container.addFrame(rect, {reinterpret_cast<const char*>(writer.mem), writer.size});
}

} // namespace record
