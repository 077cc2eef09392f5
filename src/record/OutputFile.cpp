// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace record {

// Reads, writes and measures the recording's file, handing errors back as numbers and leaving it
// to fail to throw. A write goes on until all its bytes are out or an error stops it, and what was
// written before the error stays in the file.
int OutputFile::writeAt(std::int64_t offset, const void* data, std::size_t size) const noexcept
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::pwrite(m_fd, bytes, size, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A short write is followed by one that reports why it stopped.
        bytes += written;
        offset += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

std::int64_t OutputFile::readAt(std::int64_t offset, void* data, std::size_t size) const noexcept
{
    // Only an interrupted call is repeated: a short read is returned as it is, so callers must be
    // ready for fewer bytes than they asked for.
    for (;;) {
        const ssize_t read = ::pread(m_fd, data, size, offset);
        if (read >= 0)
            return read;
        if (errno != EINTR)
            return -errno;
    }
}

std::int64_t OutputFile::size() const noexcept
{
    struct stat status {};
    if (::fstat(m_fd, &status) != 0)
        return -errno;
    return status.st_size;
}

void OutputFile::fail(int error)
{
    // Takes a positive errno, as writeAt returns it; one from readAt or size has to be negated
    // first.
    throw std::runtime_error(std::strerror(error));
}

} // namespace record
