// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/WebpContainer.h"

#include <cerrno>
#include <stdexcept>
#include <string>

namespace record {

namespace {

// Little-endian fields, as RIFF stores them.
class Fields {
public:
    Fields& text(std::string_view four)
    {
        m_bytes.append(four);
        return *this;
    }
    // Writes the low bytes of value, lowest first, and drops what does not fit: number(1919, 3)
    // gives 7f 07 00.
    Fields& number(std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_bytes.push_back(static_cast<char>(value >> (8 * i) & 0xff));
        return *this;
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

constexpr std::size_t riffHeader = 12;
constexpr std::int64_t riffLimit = 0xffffffff;
constexpr std::size_t chunkHeader = 8;
// Where the duration sits in an ANMF chunk: after its header, x, y, width and height.
constexpr std::size_t durationInFrame = chunkHeader + 12;
constexpr std::uint8_t animated = 0x02;
// The dispose bit beside it stays clear, so a frame remains on the canvas and the next may cover
// only part of it.
constexpr std::uint8_t doNotBlend = 0x02;

} // namespace

// The header comes to 44 bytes (12, 18 and 14), which is where the first ANMF chunk starts. Its
// RIFF size is 0 until finish().
WebpContainer::WebpContainer(int fd, QSize canvas, QColor background)
    : m_file(fd)
{
    Fields header;
    header.text("RIFF").number(0, 4).text("WEBP");
    header.text("VP8X").number(10, 4).number(animated, 4);
    // Sizes are stored less one: a width of 1920 goes in as 1919.
    header.number(canvas.width() - 1, 3).number(canvas.height() - 1, 3);
    header.text("ANIM").number(6, 4);
    header.number(background.blue(), 1).number(background.green(), 1);
    header.number(background.red(), 1).number(255, 1).number(0, 2);
    write(header.bytes().data(), header.bytes().size());
}

void WebpContainer::addFrame(QRect rect, std::string_view image)
{
    if (image.size() < riffHeader + chunkHeader || image.substr(riffHeader, 4) != "VP8L")
        throw std::logic_error("libwebp gave no lossless bitstream");
    // The VP8L chunk, its padding to an even size included.
    const std::string_view bitstream = image.substr(riffHeader);
    // The RIFF's size is 32 bits.
    if (m_size + chunkHeader + 16 + bitstream.size() > riffLimit)
        OutputFile::fail(EFBIG);
    Fields frame;
    // The 16 is the payload ahead of the bitstream: five fields of 3 bytes and one byte of flags.
    frame.text("ANMF").number(16 + bitstream.size(), 4);
    frame.number(rect.x() / 2, 3).number(rect.y() / 2, 3);
    frame.number(rect.width() - 1, 3).number(rect.height() - 1, 3);
    frame.number(0, 3).number(doNotBlend, 1);
    // Taken before write() moves m_size on: the first frame, at 44, has its duration at 64.
    m_lastDuration = m_size + durationInFrame;
    write(frame.bytes().data(), frame.bytes().size());
    write(bitstream.data(), bitstream.size());
}

// Needs an addFrame() first, as m_lastDuration is -1 until then. Only 24 bits are written, so a
// value past longestDuration would lose its top bits.
void WebpContainer::setDuration(std::int64_t milliseconds)
{
    Fields duration;
    duration.number(static_cast<std::uint64_t>(milliseconds), 3);
    writeAt(m_lastDuration, duration.bytes().data(), duration.bytes().size());
}

void WebpContainer::finish()
{
    Fields size;
    // The RIFF size leaves out the eight bytes up to its own end: 44 bytes written give 36.
    size.number(static_cast<std::uint64_t>(m_size) - chunkHeader, 4);
    writeAt(4, size.bytes().data(), size.bytes().size());
}

void WebpContainer::write(const void* data, std::size_t size)
{
    writeAt(m_size, data, size);
    m_size += static_cast<std::int64_t>(size);
}

void WebpContainer::writeAt(std::int64_t offset, const void* data, std::size_t size)
{
    if (const int error = m_file.writeAt(offset, data, size))
        OutputFile::fail(error);
}

} // namespace record
