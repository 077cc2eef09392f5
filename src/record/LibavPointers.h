// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <new>

namespace record {

// FFmpeg's objects, each freed by its own function.
struct LibavDeleter {
    // av_frame_free takes the pointer's address to set it to null; that reaches only this
    // parameter, and unique_ptr drops its own copy itself.
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
    // Does not close the I/O context in pb, which stays with whoever set it.
    void operator()(AVFormatContext* format) const { avformat_free_context(format); }
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

using FramePointer = std::unique_ptr<AVFrame, LibavDeleter>;
using PacketPointer = std::unique_ptr<AVPacket, LibavDeleter>;

// The frame comes without pixel buffers: format, width and height have to be set before
// av_frame_get_buffer, as GifEncoder does.
inline FramePointer allocateFrame()
{
    FramePointer frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

// Throws rather than returning null, so callers can use the packet unchecked.
inline PacketPointer allocatePacket()
{
    PacketPointer packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    return packet;
}

} // namespace record
