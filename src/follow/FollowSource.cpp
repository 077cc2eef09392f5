// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "follow/FollowSource.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace follow {

namespace {

// Opens what is to be followed, sorts it by file type and owns its descriptor until close() or
// destruction. A path is opened non-blocking, so a FIFO without a writer opens at once and later
// reads return instead of waiting. A refusal comes back as a null pointer, with a sentence in
// error.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int openWithoutWaiting(const QByteArray& path)
{
    int fd = -1;
    do
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

FollowSource::FollowSource(int fd, Kind kind, QString subject)
    : m_fd(fd)
    , m_kind(kind)
    , m_subject(std::move(subject))
{
}

FollowSource::~FollowSource()
{
    close();
}

std::unique_ptr<FollowSource> FollowSource::open(const QByteArray& path, const QString& subject,
                                                 QString& error)
{
    // Only this exact name stands for standard input; a file called "-" is reached as "./-".
    const bool standardInput = path == kStandardInput;
    const int fd = standardInput ? STDIN_FILENO : openWithoutWaiting(path);
    // The error number comes in as an argument, so it is read from errno before the calls in here
    // can change it.
    const auto fail = [&](int why) -> std::unique_ptr<FollowSource> {
        error = QStringLiteral("Cannot read %1: %2.").arg(subject, systemError(why));
        if (fd >= 0 && !standardInput)
            ::close(fd);
        return nullptr;
    };
    if (fd < 0)
        return fail(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return fail(errno);
    // Opening a directory with O_RDONLY succeeds; only a later read would fail.
    if (S_ISDIR(status.st_mode))
        return fail(EISDIR);
    // A FIFO that the shell opened as standard input had its writer by then.
    const Kind kind = S_ISREG(status.st_mode)                      ? Kind::RegularFile
                      : S_ISFIFO(status.st_mode) && !standardInput ? Kind::Fifo
                                                                   : Kind::Stream;
    return std::unique_ptr<FollowSource>(new FollowSource(fd, kind, subject));
}

QString FollowSource::sentenceSubject() const
{
    return m_subject.left(1).toUpper() + m_subject.mid(1);
}

void FollowSource::close()
{
    if (m_fd < 0)
        return;
    if (m_fd == STDIN_FILENO) {
        // Standard input stays open, on nothing, so that no file opened later takes its number.
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // dup2() closes the old input as it puts /dev/null under its number.
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::close(null);
        }
    } else {
        ::close(m_fd);
    }
    // Makes a second close(), such as the destructor's, do nothing.
    m_fd = -1;
}

} // namespace follow
