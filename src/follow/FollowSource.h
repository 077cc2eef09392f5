// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace follow {

// An input opened to be followed: the standard input, or a file given by its path, which may
// be a pipe, a FIFO, a terminal or a regular file that grows. It is opened before the window
// shows, so that an input that cannot be read is told as the command line's mistakes are; a
// FIFO is opened without waiting for its writer, which the run then waits for. Closing it
// closes the input for its writer too.
class FollowSource {
public:
    // What a followed input is read as. A stream is waited on until it has bytes; a FIFO too,
    // but opened without a writer it reads as ended until its first writer comes; a regular
    // file always reads as ready, and is watched for what is written to it.
    enum class Kind { Stream, Fifo, RegularFile };

    // The name standing for standard input.
    static constexpr char kStandardInput[] = "-";

    // path as the system takes it, bytes that need not be UTF-8; subject is how messages name
    // it ("the text file 'x'"). Nothing, with error set, when it cannot be opened.
    static std::unique_ptr<FollowSource> open(const QByteArray& path, const QString& subject,
                                              QString& error);
    ~FollowSource();
    FollowSource(const FollowSource&) = delete;
    FollowSource& operator=(const FollowSource&) = delete;

    // -1 once closed.
    int fd() const { return m_fd; }
    Kind kind() const { return m_kind; }
    const QString& subject() const { return m_subject; }
    // The same sentence with a capital.
    QString sentenceSubject() const;
    void close();

private:
    FollowSource(int fd, Kind kind, QString subject);

    int m_fd;
    const Kind m_kind;
    const QString m_subject;
};

} // namespace follow
