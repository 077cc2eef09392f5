// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/GifEncoder.h"

#include "record/FramePixels.h"
#include "record/LibavError.h"

#include <stdexcept>
#include <utility>

namespace record {

namespace {

// Browsers play a delay of 0 or 1 hundredth as 10.
constexpr std::int64_t shortest = 2;
// A delay is 16 bits: a longer frame is shown again, unchanged, every ten minutes.
constexpr std::int64_t longest = 60000;

// The encoder gets palette indices, which GifPalette has chosen, rather than colours. The two
// flags let it code the changed rectangle alone, with the unchanged pixels in it transparent.
EncoderSession::Settings settings()
{
    return {"gif",           "gif", AV_PIX_FMT_PAL8, {{"gifflags", "+offsetting+transdiff"}},
            {{"loop", "0"}}, false};
}

} // namespace

GifEncoder::GifEncoder(int fd, QSize size, int fps, QColor background, QColor text)
    : m_file(fd)
    , m_ticksPerHundredth(std::int64_t{10} * fps)
    , m_palette(size, background, text)
    , m_session(m_file, settings(), size, {1, 100}, fps)
    , m_frame(allocateFrame())
{
    m_frame->format = AV_PIX_FMT_PAL8;
    m_frame->width = size.width();
    m_frame->height = size.height();
    if (const int result = av_frame_get_buffer(m_frame.get(), 0); result < 0)
        failLibav("frame allocation", result);
}

// Rounds to the nearest hundredth. At 30 fps a hundredth is 300 ticks: 1000 ticks give 1150 / 300
// = 3, and 2000 give 2150 / 300 = 7.
std::int64_t GifEncoder::hundredths(std::int64_t ticks) const
{
    return (ticks + m_ticksPerHundredth / 2) / m_ticksPerHundredth;
}

void GifEncoder::addFrame(const QImage& image, std::int64_t start)
{
    const std::int64_t at = hundredths(start);
    // A frame too close to the last waiting one takes over its entry and its start: with one
    // waiting at 7, a frame at 8 replaces the image and is shown from 7.
    if (m_waiting.empty() || at - m_waiting.back().start >= shortest)
        m_waiting.push_back({std::move(m_spare), at});
    copyRgb32(image, m_waiting.back().image);
    // With a third frame waiting, the first one's end is settled as the second one's start, and
    // finish will not need to move it.
    if (m_waiting.size() > 2) {
        send(m_waiting.front(), m_waiting[1].start);
        m_spare = std::move(m_waiting.front().image);
        m_waiting.pop_front();
    }
}

void GifEncoder::finish(std::int64_t ticks)
{
    std::int64_t end = hundredths(ticks);
    if (m_waiting.empty())
        throw std::logic_error("a recording needs a frame");
    Waiting& last = m_waiting.back();
    // The last frame would play too short. With frames at 10 and 13 and the end at 14, the last
    // one moves back to 12 and each gets two hundredths. With frames at 10 and 12 and the end at
    // 13, there is no room for both: the first is dropped and the last plays from 10.
    if (end - last.start < shortest) {
        if (m_waiting.size() == 1) {
            // Nothing plays shorter.
            end = last.start + shortest;
        } else if (end - m_waiting.front().start >= 2 * shortest) {
            last.start = end - shortest;
        } else {
            // The start is taken before its entry goes; last stays valid, since pop_front on a
            // deque invalidates only references to the removed element.
            last.start = m_waiting.front().start;
            m_waiting.pop_front();
        }
    }
    for (std::size_t i = 0; i < m_waiting.size(); ++i)
        send(m_waiting[i], i + 1 < m_waiting.size() ? m_waiting[i + 1].start : end);
    m_waiting.clear();
    m_session.finish(end);
}

void GifEncoder::send(const Waiting& frame, std::int64_t end)
{
    // The encoder may still hold a reference to the buffer sent last; this gives the frame one of
    // its own before map writes into it.
    if (const int result = av_frame_make_writable(m_frame.get()); result < 0)
        failLibav("frame allocation", result);
    m_palette.map(frame.image, *m_frame);
    std::int64_t start = frame.start;
    m_session.send(*m_frame, start);
    // The last piece keeps two hundredths or more.
    while (end - start >= longest + shortest) {
        // A frame from 0 to 130000 is sent at 0, 60000 and 120000. One of 60001 stays whole, which
        // still fits 16 bits, rather than leaving a piece of one hundredth.
        start += longest;
        m_session.send(*m_frame, start);
    }
}

} // namespace record
