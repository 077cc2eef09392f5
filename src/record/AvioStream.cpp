// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/AvioStream.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstdio>
#include <new>

namespace record {

namespace {

// Lets FFmpeg do its I/O on an OutputFile at a position held by the stream: the context calls back
// read, write or seek with the stream as its opaque pointer. A transfer goes to the file at
// m_position and then advances it, while a seek changes that number alone. A failed file call goes
// through failed(), which keeps the errno and hands FFmpeg the negative form. The file is held by
// reference, so it must outlive the stream.
constexpr int bufferSize = 1 << 16;

} // namespace

void AvioStream::ContextDeleter::operator()(AVIOContext* context) const
{
    // The buffer is freed through the context, because FFmpeg may have replaced the one first
    // allocated and avio_context_free leaves it alone.
    av_freep(&context->buffer);
    avio_context_free(&context);
}

AvioStream::AvioStream(const OutputFile& file, Mode mode)
    : m_file(file)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    if (!buffer)
        throw std::bad_alloc();
    const bool writing = mode == Mode::Write;
    m_context.reset(avio_alloc_context(buffer, bufferSize, writing ? 1 : 0, this,
                                       writing ? nullptr : &AvioStream::read,
                                       writing ? &AvioStream::write : nullptr, &AvioStream::seek));
    // Without a context nothing else owns the buffer yet.
    if (!m_context) {
        av_free(buffer);
        throw std::bad_alloc();
    }
}

AvioStream::~AvioStream() = default;

int AvioStream::failed(int error)
{
    if (m_error == 0)
        m_error = error;
    return AVERROR(error);
}

int AvioStream::read(void* opaque, std::uint8_t* data, int size)
{
    auto* self = static_cast<AvioStream*>(opaque);
    const std::int64_t read = self->m_file.readAt(self->m_position, data, size);
    if (read < 0)
        return self->failed(static_cast<int>(-read));
    // FFmpeg expects AVERROR_EOF at the end, not a count of 0.
    if (read == 0)
        return AVERROR_EOF;
    self->m_position += read;
    return static_cast<int>(read);
}

int AvioStream::write(void* opaque, std::uint8_t* data, int size)
{
    auto* self = static_cast<AvioStream*>(opaque);
    if (const int error = self->m_file.writeAt(self->m_position, data, size))
        return self->failed(error);
    self->m_position += size;
    return size;
}

std::int64_t AvioStream::seek(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<AvioStream*>(opaque);
    // AVSEEK_FORCE is a flag added to whence, so it is masked off before the switch.
    const int mode = whence & ~AVSEEK_FORCE;
    std::int64_t base = 0;
    switch (mode) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = self->m_position;
        break;
    case SEEK_END:
    case AVSEEK_SIZE: {
        const std::int64_t size = self->m_file.size();
        if (size < 0)
            return self->failed(static_cast<int>(-size));
        // A size query must leave the position where it is.
        if (mode == AVSEEK_SIZE)
            return size;
        base = size;
        break;
    }
    default:
        return AVERROR(EINVAL);
    }
    if (base + offset < 0)
        return AVERROR(EINVAL);
    self->m_position = base + offset;
    return self->m_position;
}

} // namespace record
