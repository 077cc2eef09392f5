// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/OutputFile.h"

#include <cstdint>
#include <memory>

struct AVIOContext;

namespace record {

// FFmpeg's I/O over the recording's open file, with a position of its own: the muxer writes
// through one, and reads back through another what it moves (MP4's index to the front). FFmpeg
// keeps only a negative number of a failed write; the errno is kept here for the message.
class AvioStream {
public:
    enum class Mode { Write, Read };

    AvioStream(const OutputFile& file, Mode mode);
    ~AvioStream();
    AvioStream(const AvioStream&) = delete;
    AvioStream& operator=(const AvioStream&) = delete;

    AVIOContext* context() const { return m_context.get(); }
    // The errno of the first call that failed, or 0.
    int error() const { return m_error; }

private:
    static int read(void* opaque, std::uint8_t* data, int size);
    static int write(void* opaque, std::uint8_t* data, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
    int failed(int error);

    struct ContextDeleter {
        void operator()(AVIOContext* context) const;
    };

    const OutputFile& m_file;
    std::int64_t m_position = 0;
    int m_error = 0;
    std::unique_ptr<AVIOContext, ContextDeleter> m_context;
};

} // namespace record
