// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RecordingReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <webp/demux.h>

#include <QFile>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

using Time = RecordingReader::Time;

// Reads a recording into frames whose starts and durations are exact fractions of a second. The
// reader loads the whole file and goes by its content: WebP is decoded by libwebp, anything else
// by FFmpeg. On the FFmpeg path, packets are decoded into frames first, then the frames are sorted
// and given durations; after that, APNG's times are replaced by those in its own chunks, and GIF's
// loop count is looked up in the bytes. Fractions are brought to lowest terms by their greatest
// common divisor, so the denominator must not be zero. Failure to open a recording is thrown as
// std::runtime_error.
Time reduced(std::int64_t num, std::int64_t den)
{
    const std::int64_t divisor = std::gcd(num, den);
    return {num / divisor, den / divisor};
}

// The bytes 01 02 give 1 << 8 | 2 = 258. The cast to an unsigned byte matters where char is
// signed: 0xFF would otherwise extend to set all the higher bits. The caller keeps the range
// within the data.
std::uint32_t bigEndian(const QByteArray& data, qsizetype at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

QImage toRgb32(const AVFrame& frame)
{
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    // Source and target sizes are equal, so only the pixel format changes. AV_PIX_FMT_RGB32 has
    // the memory layout of Format_RGB32 on either byte order.
    SwsContext* scaler =
        sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                       frame.height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
    std::uint8_t* planes[] = {image.bits()};
    const int strides[] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    sws_freeContext(scaler);
    return image;
}

QByteArray lumaOf(const AVFrame& frame)
{
    // Other pixel formats give an empty array, so a caller can tell that there is no such plane.
    if (frame.format != AV_PIX_FMT_YUV420P)
        return {};
    QByteArray luma;
    // Copied row by row, since linesize may exceed the width by padding that must not end up in
    // the luma.
    for (int y = 0; y < frame.height; ++y)
        luma.append(reinterpret_cast<const char*>(frame.data[0] + y * frame.linesize[0]),
                    frame.width);
    return luma;
}

// Walks the chunks of a PNG: APNG's delays are fractions that FFmpeg's demuxer rounds.
void readApngChunks(const QByteArray& data, RecordingReader& recording)
{
    std::vector<Time> delays;
    // Starts behind the 8-byte PNG signature. A chunk is a 4-byte length, a 4-byte type, the body
    // and a 4-byte CRC; the length counts the body alone, hence the extra 4 in the step to the
    // next one.
    for (qsizetype at = 8; at + 8 <= data.size();) {
        const std::uint32_t length = bigEndian(data, at, 4);
        const QByteArray type = data.mid(at + 4, 4);
        const qsizetype body = at + 8;
        // The body holds the number of frames and then the number of plays, each in 4 bytes.
        if (type == "acTL")
            recording.loops = static_cast<int>(bigEndian(data, body + 4, 4));
        if (type == "fcTL") {
            const std::uint32_t num = bigEndian(data, body + 20, 2);
            const std::uint32_t den = bigEndian(data, body + 22, 2);
            // The APNG specification reads a zero denominator as 100, so 5/0 becomes 5/100 = 1/20
            // s.
            delays.push_back(reduced(num, den == 0 ? 100 : den));
        }
        at = body + length + 4;
    }
    // Delays are matched to frames by index, so the counts must agree and the frames must already
    // be in order of display.
    if (delays.size() != recording.frames.size())
        throw std::runtime_error("APNG: fcTL chunks and decoded frames differ in number");
    // Each start is the exact sum of the delays before it: three delays of 1/30 start at 0, 1/30
    // and 1/15.
    Time start;
    for (std::size_t i = 0; i < delays.size(); ++i) {
        recording.frames[i].start = start;
        recording.frames[i].duration = delays[i];
        start = start + delays[i];
    }
}

int gifLoops(const QByteArray& data)
{
    // The 11-byte identifier is followed by a block of size 3, whose first byte is 1 and whose
    // other two hold the count, low byte first: 05 00 is 5.
    const qsizetype at = data.indexOf("NETSCAPE2.0");
    if (at < 0 || data[at + 11] != 3 || data[at + 12] != 1)
        return -1;
    return static_cast<std::uint8_t>(data[at + 13]) | static_cast<std::uint8_t>(data[at + 14]) << 8;
}

void decodeInto(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame,
                AVRational timeBase, RecordingReader& recording)
{
    // A null packet tells the decoder that the input has ended, so that it hands out the frames it
    // still holds. One packet may yield no frame or several, hence the loop.
    avcodec_send_packet(decoder, packet);
    while (avcodec_receive_frame(decoder, frame) == 0) {
        // Ticks become seconds through the time base: timestamp 512 at 1/15360 is 1/30.
        recording.frames.push_back(
            {reduced(frame->best_effort_timestamp * timeBase.num, timeBase.den),
             {},
             toRgb32(*frame),
             lumaOf(*frame)});
        av_frame_unref(frame);
    }
}

// A frame lasts until the next one starts, as players show it; the last one until the end that
// the container stores: the last packet's duration (MP4, GIF), or the whole file's (WebM).
void setDurations(const AVFormatContext& format, std::int64_t lastEnd, RecordingReader& recording)
{
    auto& frames = recording.frames;
    std::stable_sort(frames.begin(), frames.end(),
                     [](const auto& a, const auto& b) { return a.start < b.start; });
    // Adding the negated start subtracts it: 1/15 - 1/30 = 1/30.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
        frames[i].duration = frames[i + 1].start + Time{-frames[i].start.num, frames[i].start.den};
    if (frames.empty())
        return;
    const AVRational timeBase = format.streams[0]->time_base;
    // Without any packet duration the file's own is used, counted in microseconds: 2500000 becomes
    // 5/2.
    const Time end = lastEnd > 0 ? reduced(lastEnd * timeBase.num, timeBase.den)
                                 : reduced(format.duration, AV_TIME_BASE);
    frames.back().duration = end + Time{-frames.back().start.num, frames.back().start.den};
}

void readLibav(const QString& path, RecordingReader& recording)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        throw std::runtime_error("FFmpeg cannot open the recording");
    avformat_find_stream_info(format, nullptr);
    // The first stream is taken as the video and every packet goes to its decoder, so a recording
    // is expected to hold one stream.
    const AVStream* stream = format->streams[0];
    const AVCodecParameters* parameters = stream->codecpar;
    recording.codec = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
    recording.width = parameters->width;
    recording.height = parameters->height;
    recording.limitedRangeBt601 = parameters->color_range == AVCOL_RANGE_MPEG
                                  && parameters->color_space == AVCOL_SPC_SMPTE170M;
    AVCodecContext* decoder = avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id));
    avcodec_parameters_to_context(decoder, parameters);
    avcodec_open2(decoder, decoder->codec, nullptr);
    std::int64_t lastEnd = 0;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) == 0) {
        // The largest end is kept, since packets come in decoding order and the last one read need
        // not be the last one shown.
        if (packet->duration > 0)
            lastEnd = std::max(lastEnd, packet->pts + packet->duration);
        decodeInto(decoder, packet, frame, stream->time_base, recording);
        av_packet_unref(packet);
    }
    // Must come before the durations are set, or frames still held by the decoder would be missing
    // from them.
    decodeInto(decoder, nullptr, frame, stream->time_base, recording);
    setDurations(*format, lastEnd, recording);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
}

void readWebp(const QByteArray& data, RecordingReader& recording)
{
    recording.codec = QStringLiteral("webp");
    WebPData input{reinterpret_cast<const std::uint8_t*>(data.constData()),
                   static_cast<std::size_t>(data.size())};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&input, &options);
    if (!decoder)
        throw std::runtime_error("libwebp cannot read the recording");
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    recording.width = static_cast<int>(info.canvas_width);
    recording.height = static_cast<int>(info.canvas_height);
    recording.loops = static_cast<int>(info.loop_count);
    int start = 0;
    std::uint8_t* pixels = nullptr;
    int end = 0;
    while (WebPAnimDecoderGetNext(decoder, &pixels, &end)) {
        // This image only wraps the decoder's buffer, which the next call reuses; the conversion
        // below makes the copy that the frame keeps.
        const QImage canvas(pixels, recording.width, recording.height, QImage::Format_ARGB32);
        recording.frames.push_back({reduced(start, 1000),
                                    reduced(end - start, 1000),
                                    canvas.convertToFormat(QImage::Format_RGB32),
                                    {}});
        // libwebp reports when a frame ends, in milliseconds, so each start is the end before it:
        // ends of 40 and 100 give durations of 1/25 and 3/50.
        start = end;
    }
    WebPAnimDecoderDelete(decoder);
}

} // namespace

RecordingReader::Time RecordingReader::Time::operator+(const Time& other) const
{
    // Holds the common denominator: for 1/4 + 1/6 it is 12, and 3 + 2 gives 5/12.
    const std::int64_t sum = std::lcm(den, other.den);
    return reduced(num * (sum / den) + other.num * (sum / other.den), sum);
}

RecordingReader RecordingReader::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open the recording");
    const QByteArray data = file.readAll();
    RecordingReader recording;
    // A RIFF file has its size in bytes 4 to 7, so the form type is read from offset 8.
    if (data.startsWith("RIFF") && data.mid(8, 4) == "WEBP") {
        readWebp(data, recording);
        return recording;
    }
    readLibav(path, recording);
    if (recording.codec == QLatin1String("apng"))
        readApngChunks(data, recording);
    if (recording.codec == QLatin1String("gif"))
        recording.loops = gifLoops(data);
    return recording;
}
