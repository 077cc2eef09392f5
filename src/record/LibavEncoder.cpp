// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/LibavEncoder.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>

namespace record {

namespace {

// Converts each drawn frame and sends it to the encoder session, repeating the picture where one
// duration is too long or cannot be written exactly. How long a frame lasts is known only when the
// next one starts or the recording ends, so addFrame first repeats the picture still in m_frame up
// to the new start, and only then converts the new image over it. pieceEnd decides where each
// piece stops.
constexpr std::int64_t longestPiece = 3600;

// Odd sides grow by one and even ones stay: 641 becomes 642, 640 stays 640.
QSize codedSize(QSize size, bool even)
{
    return even ? QSize((size.width() + 1) & ~1, (size.height() + 1) & ~1) : size;
}

} // namespace

LibavEncoder::LibavEncoder(int fd, const Format& format, QSize size, int fps, QColor background)
    : m_file(fd)
    , m_ticksPerSecond(std::int64_t{1000} * fps)
    , m_delays(format.delays)
    , m_converter(size, codedSize(size, format.evenSize), format.settings.pixelFormat, background)
    , m_session(m_file, format.settings, codedSize(size, format.evenSize),
                {1, static_cast<int>(m_ticksPerSecond)}, fps)
    , m_frame(allocateFrame())
{
}

void LibavEncoder::addFrame(const QImage& image, std::int64_t start)
{
    if (m_session.lastStart())
        repeatUntil(start);
    m_converter.convert(image, *m_frame);
    send(start);
}

void LibavEncoder::finish(std::int64_t end)
{
    const std::optional<std::int64_t> last = m_session.lastStart();
    // One frame alone is written as a still PNG, which keeps no time.
    if (last && m_delays == Delays::Fractions && m_pieces == 1 && pieceEnd(*last, end) == end) {
        // The middle falls on a whole multiple of 1000 ticks, one frame at the given fps, where it
        // can: 5000 ticks split after 2000. Under 2000 that gives 0, so 1500 ticks split after
        // 750.
        std::int64_t middle = *last + (end - *last) / 2000 * 1000;
        if (middle == *last)
            middle = *last + (end - *last) / 2;
        if (middle > *last)
            send(middle);
    }
    // repeatUntil asks the session for the last start again, so it goes on from the middle piece
    // if one was sent.
    if (last)
        repeatUntil(end);
    m_session.finish(end);
}

std::int64_t LibavEncoder::pieceEnd(std::int64_t start, std::int64_t end) const
{
    if (end - start > longestPiece * m_ticksPerSecond)
        return start + longestPiece * m_ticksPerSecond;
    if (m_delays == Delays::Ticks)
        return end;
    AVRational delay{};
    // av_reduce returns nonzero when the fraction is exact. At 60 fps, 100001 ticks are
    // 100001/60000, too large for 16 bits: the first piece ends after 60000 ticks, and the
    // 40001/60000 left is exact.
    if (av_reduce(&delay.num, &delay.den, end - start, m_ticksPerSecond, UINT16_MAX))
        return end;
    const std::int64_t seconds = (end - start) / m_ticksPerSecond;
    return seconds > 0 ? start + seconds * m_ticksPerSecond : end;
}

void LibavEncoder::send(std::int64_t start)
{
    m_session.send(*m_frame, start);
    ++m_pieces;
}

void LibavEncoder::repeatUntil(std::int64_t end)
{
    // Nothing is sent at end itself, where the next frame or the session's finish takes over.
    for (std::int64_t piece = pieceEnd(*m_session.lastStart(), end); piece < end;
         piece = pieceEnd(piece, end))
        send(piece);
}

} // namespace record
