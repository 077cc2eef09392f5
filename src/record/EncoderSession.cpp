// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/EncoderSession.h"

#include "record/LibavError.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <stdexcept>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace record {

namespace {

// Buffers of a frame's size come and go at every frame: the apng encoder's own, and the next
// frame's when an encoder keeps a reference to the last one. glibc takes the first such free for
// a sign to raise its mmap threshold past them, and from then on serves them from the heap, which
// the packets and the painting between them keep from shrinking: a 1920 x 1080 recording's heap
// grew to gigabytes for some 50 MiB in use. At the threshold's default, fixed, they are mapped
// and given back at each free.
void keepLargeBuffersMapped()
{
#ifdef __GLIBC__
    constexpr int threshold = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, threshold);
#endif
}

} // namespace

EncoderSession::EncoderSession(const OutputFile& file, const Settings& settings, QSize size,
                               AVRational timeBase, int fps)
    : m_who(settings.codec + " encoder")
    , m_muxer(file, settings.muxer)
    , m_received(allocatePacket())
{
    keepLargeBuffersMapped();
    const AVCodec* codec = avcodec_find_encoder_by_name(settings.codec.c_str());
    if (!codec)
        throw std::runtime_error("this system's FFmpeg has no " + settings.codec + " encoder");
    m_codec.reset(avcodec_alloc_context3(codec));
    if (!m_codec)
        throw std::bad_alloc();
    m_codec->width = size.width();
    m_codec->height = size.height();
    m_codec->pix_fmt = settings.pixelFormat;
    m_codec->time_base = timeBase;
    m_codec->framerate = {fps, 1};
    if (settings.bt601) {
        m_codec->color_range = AVCOL_RANGE_MPEG;
        m_codec->colorspace = AVCOL_SPC_SMPTE170M;
        m_codec->color_primaries = AVCOL_PRI_SMPTE170M;
        m_codec->color_trc = AVCOL_TRC_SMPTE170M;
    }
    if (m_muxer.wantsGlobalHeader())
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* dictionary = nullptr;
    for (const auto& [key, value] : settings.codecOptions)
        av_dict_set(&dictionary, key.c_str(), value.c_str(), 0);
    const int result = avcodec_open2(m_codec.get(), codec, &dictionary);
    const std::unique_ptr<AVDictionary, LibavDeleter> left(dictionary);
    check(result);
    if (const AVDictionaryEntry* unknown =
            av_dict_get(dictionary, "", nullptr, AV_DICT_IGNORE_SUFFIX))
        failLibav(m_who + "'s option " + unknown->key, AVERROR_OPTION_NOT_FOUND);
    m_muxer.start(*m_codec, settings.muxerOptions);
}

EncoderSession::~EncoderSession() = default;

void EncoderSession::send(AVFrame& frame, std::int64_t start)
{
    if (m_lastStart) {
        if (start <= *m_lastStart)
            throw std::logic_error("a recording's frames go forward in time");
        m_durations[*m_lastStart] = start - *m_lastStart;
    }
    m_lastStart = start;
    frame.pts = start;
    encode(&frame);
    writeReady();
}

void EncoderSession::finish(std::int64_t end)
{
    if (!m_lastStart || end <= *m_lastStart)
        throw std::logic_error("a recording ends after its last frame starts");
    m_durations[*m_lastStart] = end - *m_lastStart;
    encode(nullptr);
    writeReady();
    if (!m_waiting.empty())
        throw std::logic_error("the encoder gave a packet for no frame it was given");
    const AVRational from = m_codec->time_base;
    const AVRational to = m_muxer.timeBase();
    m_muxer.finish(av_rescale_q(end, from, to) - av_rescale_q(*m_lastStart, from, to));
}

void EncoderSession::encode(const AVFrame* frame)
{
    check(avcodec_send_frame(m_codec.get(), frame));
    for (;;) {
        const int result = avcodec_receive_packet(m_codec.get(), m_received.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        check(result);
        m_waiting.push_back(std::exchange(m_received, allocatePacket()));
    }
}

void EncoderSession::writeReady()
{
    const AVRational from = m_codec->time_base;
    const AVRational to = m_muxer.timeBase();
    while (!m_waiting.empty()) {
        AVPacket& packet = *m_waiting.front();
        const auto duration = m_durations.find(packet.pts);
        if (duration == m_durations.end())
            return;
        // Each time rounds on its own, so that rounding never adds up along the file.
        const std::int64_t start = av_rescale_q(packet.pts, from, to);
        packet.duration = av_rescale_q(packet.pts + duration->second, from, to) - start;
        packet.pts = start;
        packet.dts = av_rescale_q(packet.dts, from, to);
        m_durations.erase(duration);
        m_muxer.write(packet);
        m_waiting.pop_front();
    }
}

void EncoderSession::check(int result) const
{
    if (result < 0)
        failLibav(m_who, result);
}

} // namespace record
