// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordingTarget.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace record {

namespace {

// The umask cannot be read without setting it: it is set back at once, before any other thread
// can create a file.
mode_t createdFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string reason(const char* step, int error)
{
    return std::string(step) + std::strerror(error);
}

} // namespace

RecordingTarget::RecordingTarget(QByteArray path)
    : m_path(std::move(path))
    , m_mode(createdFileMode())
{
    // In the same folder, so that the rename is atomic; hidden, as editors hide theirs.
    const qsizetype slash = m_path.lastIndexOf('/');
    m_temporary = m_path.left(slash + 1) + '.' + m_path.mid(slash + 1) + ".XXXXXX";
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw std::runtime_error(reason("", errno));
}

RecordingTarget::~RecordingTarget()
{
    discard();
}

void RecordingTarget::commit()
{
    if (::fchmod(m_fd, m_mode) != 0)
        fail("", errno);
    // A rename that reached the disk before the data would leave an empty file after a crash.
    if (::fsync(m_fd) != 0)
        fail("", errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        fail("", errno);
    if (::rename(m_temporary.constData(), m_path.constData()) != 0)
        fail("cannot put the finished file in its place: ", errno);
    m_temporary.clear();
}

void RecordingTarget::fail(const char* step, int error)
{
    discard();
    throw std::runtime_error(reason(step, error));
}

void RecordingTarget::discard() noexcept
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(std::exchange(m_temporary, {}).constData());
}

} // namespace record
