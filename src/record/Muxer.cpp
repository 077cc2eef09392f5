// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/Muxer.h"

#include "record/LibavError.h"
#include "record/OutputFile.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace record {

// Drives one FFmpeg muxer over the recording's file: the constructor sets up the format context
// and its I/O, start adds the stream and writes the header, write takes packets and finish writes
// the trailer. start must come before timeBase, write and finish, which use the stream it makes.
// Results after construction go through check, which puts the errors kept by the streams before
// FFmpeg's own code, so that the system's reason is the one reported.
Muxer::Muxer(const OutputFile& file, const std::string& name)
    : m_file(file)
    , m_name(name)
    , m_output(file, AvioStream::Mode::Write)
{
    AVFormatContext* format = nullptr;
    const int result = avformat_alloc_output_context2(&format, nullptr, name.c_str(), nullptr);
    if (result < 0)
        failLibav(name + " muxer", result);
    m_format.reset(format);
    m_format->pb = m_output.context();
    // MP4's index, moved to the front at the end, is read back through the same descriptor.
    m_format->opaque = this;
    // The callbacks are static and find this object through opaque, so its address must not change
    // while the context lives.
    m_format->io_open = &Muxer::openReader;
    m_format->io_close2 = &Muxer::closeReader;
}

// The members go after this body in reverse order, so m_format is freed while the stream behind
// its pb still exists.
Muxer::~Muxer()
{
    // FFmpeg 5.1's gif muxer frees the packet it holds back only in its trailer, a byte long:
    // a recording that failed writes it too, to a file that is removed anyway.
    if (m_started && !m_finished && m_name == "gif")
        av_write_trailer(m_format.get());
}

bool Muxer::wantsGlobalHeader() const
{
    return (m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

void Muxer::start(const AVCodecContext& codec, const Options& options)
{
    m_stream = avformat_new_stream(m_format.get(), nullptr);
    if (!m_stream)
        throw std::bad_alloc();
    check(avcodec_parameters_from_context(m_stream->codecpar, &codec));
    m_stream->time_base = codec.time_base;
    AVDictionary* dictionary = nullptr;
    for (const auto& [key, value] : options)
        av_dict_set(&dictionary, key.c_str(), value.c_str(), 0);
    const int result = avformat_write_header(m_format.get(), &dictionary);
    // avformat_write_header replaces the dictionary with one of the options it did not use, so it
    // is owned only after the call, and before check can throw.
    const std::unique_ptr<AVDictionary, LibavDeleter> left(dictionary);
    // Set before anything below throws: once the header is out, the destructor may owe a trailer
    // even if an option is then refused.
    m_started = result >= 0;
    check(result);
    // Whatever is left is an option nobody took, so a misspelt one fails instead of passing
    // unnoticed.
    if (const AVDictionaryEntry* unknown =
            av_dict_get(dictionary, "", nullptr, AV_DICT_IGNORE_SUFFIX))
        failLibav(m_name + " muxer's option " + unknown->key, AVERROR_OPTION_NOT_FOUND);
}

AVRational Muxer::timeBase() const
{
    return m_stream->time_base;
}

void Muxer::write(AVPacket& packet)
{
    packet.stream_index = m_stream->index;
    // Takes over the packet's reference and leaves it blank, even on failure, so the caller cannot
    // read it afterwards.
    check(av_interleaved_write_frame(m_format.get(), &packet));
}

void Muxer::finish(std::int64_t lastDuration)
{
    void* options = m_format->priv_data;
    if (m_name == "gif")
        check(av_opt_set_int(options, "final_delay", lastDuration, 0));
    else if (m_name == "apng") {
        // An fcTL's delay is two 16-bit numbers.
        AVRational delay{};
        // In a time base of 1/30000, a duration of 45000 becomes 3/2. Where no exact fraction
        // fits, av_reduce leaves a near one, which is used as it is.
        av_reduce(&delay.num, &delay.den, lastDuration * m_stream->time_base.num,
                  m_stream->time_base.den, UINT16_MAX);
        check(av_opt_set_q(options, "final_delay", delay, 0));
    }
    // Set first, so that a trailer that fails is not written a second time by the destructor.
    m_finished = true;
    check(av_write_trailer(m_format.get()));
}

void Muxer::check(int result) const
{
    if (m_output.error() != 0)
        OutputFile::fail(m_output.error());
    if (m_readError != 0)
        OutputFile::fail(m_readError);
    if (result < 0)
        failLibav(m_name + " muxer", result);
    // Writes are buffered, so a call can succeed while an earlier failure shows only here.
    if (m_format->pb->error < 0)
        failLibav(m_name + " muxer", m_format->pb->error);
}

int Muxer::openReader(AVFormatContext* format, AVIOContext** context, const char*, int flags,
                      AVDictionary**)
{
    // Only reading back is offered; the one output is m_output.
    if ((flags & AVIO_FLAG_WRITE) != 0)
        return AVERROR(EPERM);
    auto* self = static_cast<Muxer*>(format->opaque);
    // An exception must not pass through FFmpeg's C code, so it becomes an error code.
    try {
        self->m_readers.push_back(
            std::make_unique<AvioStream>(self->m_file, AvioStream::Mode::Read));
    } catch (const std::bad_alloc&) {
        return AVERROR(ENOMEM);
    }
    *context = self->m_readers.back()->context();
    return 0;
}

int Muxer::closeReader(AVFormatContext* format, AVIOContext* context)
{
    auto* self = static_cast<Muxer*>(format->opaque);
    const auto reader = std::find_if(self->m_readers.begin(), self->m_readers.end(),
                                     [context](const auto& r) { return r->context() == context; });
    if (reader == self->m_readers.end())
        return 0;
    // Read before erase destroys the reader; a nonzero one is kept in m_readError for the next
    // check.
    const int error = (*reader)->error();
    self->m_readers.erase(reader);
    if (error == 0)
        return 0;
    self->m_readError = error;
    return AVERROR(error);
}

} // namespace record
