// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

namespace record {

// The open file a recording is written to, at given offsets, so that a container patched at the
// end (a size, an index moved to the front) needs no second open and the descriptor's own offset
// does not matter. It does not own the descriptor: whoever opened it renames or removes the file.
class OutputFile {
public:
    explicit OutputFile(int fd)
        : m_fd(fd)
    {
    }

    // Returns 0, or the errno that stopped it (EFBIG past a size limit, ENOSPC, EIO...); never
    // throws, so that FFmpeg's callbacks can call it.
    int writeAt(std::int64_t offset, const void* data, std::size_t size) const noexcept;
    // The bytes read, 0 at the end, or minus the errno.
    std::int64_t readAt(std::int64_t offset, void* data, std::size_t size) const noexcept;
    // The file's size, or minus the errno.
    std::int64_t size() const noexcept;

    // Throws std::runtime_error with the system's words for error.
    [[noreturn]] static void fail(int error);

private:
    const int m_fd;
};

} // namespace record
