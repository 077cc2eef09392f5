// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/EchoWriter.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// Sends each byte straight to the descriptor while nothing is pending, and otherwise queues it in
// a ring that the event loop drains once the descriptor can be written. A byte may skip the ring
// only when the ring is empty, so bytes leave in the order they came. finish() drains the rest
// without the event loop, by polling. Errors from each path end in stop(), after which write()
// drops what it is given.
EchoWriter::EchoWriter(int fd, std::size_t capacity)
    : m_ring(std::max<std::size_t>(capacity, 1))
{
    std::signal(SIGPIPE, SIG_IGN);
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        stop(std::strerror(errno));
        return;
    }
    m_fd = fd;
    m_socket = S_ISSOCK(status.st_mode);
    // A file never makes a writer wait for a reader, and opened anew it would be written from
    // its start; a socket is written with a flag of its own for each call.
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        m_fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0) {
            stop(std::strerror(errno));
            return;
        }
        m_ownFd = true;
    }
    m_writable = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
    // Enabled only while bytes wait: a descriptor with room would otherwise wake the event loop
    // again and again.
    m_writable->setEnabled(false);
    connect(m_writable.get(), &QSocketNotifier::activated, this, [this] { flush(); });
}

EchoWriter::~EchoWriter()
{
    // The notifier goes first, since it watches the descriptor closed next.
    m_writable.reset();
    if (m_ownFd)
        close(m_fd);
}

void EchoWriter::write(char byte)
{
    if (m_stopped)
        return;
    if (m_size == 0) {
        const long written = writeSome(&byte, 1);
        if (written == 1)
            return;
        // A full pipe is no error: the byte falls through to the ring.
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            stop(std::strerror(errno));
            return;
        }
    }
    if (m_size == m_ring.size()) {
        stop("the reader fell too far behind");
        return;
    }
    // With 4 slots, head 3 and 2 bytes pending, the next goes to (3 + 2) % 4 = 1.
    m_ring[(m_head + m_size) % m_ring.size()] = byte;
    ++m_size;
    m_writable->setEnabled(true);
}

bool EchoWriter::finish()
{
    while (!m_stopped && m_size > 0) {
        pollfd writable{m_fd, POLLOUT, 0};
        // An interrupted poll goes on to flush(), which returns without harm if there is still no
        // room.
        if (poll(&writable, 1, -1) < 0 && errno != EINTR) {
            stop(std::strerror(errno));
            break;
        }
        flush();
    }
    return !m_stopped;
}

bool EchoWriter::flush()
{
    while (m_size > 0) {
        // One call takes bytes up to the ring's end at most; those that wrapped to its start go in
        // the next turn.
        const std::size_t contiguous = std::min(m_size, m_ring.size() - m_head);
        const long written = writeSome(m_ring.data() + m_head, contiguous);
        if (written < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            stop(std::strerror(errno));
            return false;
        }
        const auto count = static_cast<std::size_t>(written);
        m_head = (m_head + count) % m_ring.size();
        m_size -= count;
    }
    m_writable->setEnabled(false);
    return true;
}

long EchoWriter::writeSome(const char* data, std::size_t size) const
{
    for (;;) {
        const long written = m_socket ? send(m_fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL)
                                      : ::write(m_fd, data, size);
        if (written >= 0 || errno != EINTR)
            return written;
    }
}

void EchoWriter::stop(const char* why)
{
    m_stopped = true;
    m_size = 0;
    // Null when the constructor stops before making the notifier.
    if (m_writable)
        m_writable->setEnabled(false);
    std::fprintf(stderr, "%s: --echo stopped: cannot write to standard output: %s\n",
                 qUtf8Printable(QCoreApplication::applicationName()), why);
}
