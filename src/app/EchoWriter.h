// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>
#include <vector>

// Passes bytes on to a descriptor as they come, for a pipeline that reads what a run types,
// and never makes the run wait for the reader: the bytes go out without blocking, and those the
// reader has not taken yet wait in a bounded buffer, so a reader that lags reads several at
// once. On a write error, or when the buffer would overflow, the echo stops for good and one
// line on stderr says why. SIGPIPE is ignored from the start: a reader that is gone is a write
// error.
class EchoWriter : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t defaultCapacity = 1024 * 1024;

    // fd stays open and keeps its flags: a descriptor that writes could block on is opened
    // anew, without blocking, so that those sharing it (a terminal, a shell's pipe) are left
    // alone.
    explicit EchoWriter(int fd, std::size_t capacity = defaultCapacity);
    ~EchoWriter() override;
    EchoWriter(const EchoWriter&) = delete;
    EchoWriter& operator=(const EchoWriter&) = delete;

    void write(char byte);
    // At the end: waits for the reader to take what is left, as long as it takes it. Returns
    // false when the echo stopped.
    bool finish();
    bool stopped() const { return m_stopped; }

private:
    // Writes what it can of the buffer; false when the echo stopped.
    bool flush();
    // Writes [data, data + size) without blocking; the bytes written, or -1 with errno set.
    long writeSome(const char* data, std::size_t size) const;
    void stop(const char* why);

    int m_fd = -1;
    bool m_ownFd = false;
    bool m_socket = false;
    // A ring of pending bytes.
    std::vector<char> m_ring;
    std::size_t m_head = 0;
    std::size_t m_size = 0;
    std::unique_ptr<QSocketNotifier> m_writable;
    bool m_stopped = false;
};
