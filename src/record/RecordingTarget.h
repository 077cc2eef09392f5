// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace record {

// The file a recording is written to: a temporary file beside the target, renamed over it once
// the recording is whole, so that the target is never seen half written and an old one stays as
// it was until then. Unless committed, the temporary file is removed as this goes, whatever
// ended the recording. The finished file takes the mode of any file created here, 0666 less the
// umask, rather than mkstemp's 0600.
class RecordingTarget {
public:
    // path as the system names it. Throws std::runtime_error with the reason, for the user, when
    // no file can be made beside it.
    explicit RecordingTarget(QByteArray path);
    ~RecordingTarget();
    RecordingTarget(const RecordingTarget&) = delete;
    RecordingTarget& operator=(const RecordingTarget&) = delete;

    // The temporary file, open for reading and writing.
    int fd() const { return m_fd; }
    const QByteArray& temporaryPath() const { return m_temporary; }

    // Puts what was written on the disk and renames it over the target. Throws
    // std::runtime_error with the reason, removing the temporary file, when it cannot.
    void commit();

private:
    [[noreturn]] void fail(const char* step, int error);
    void discard() noexcept;

    const QByteArray m_path;
    QByteArray m_temporary;
    int m_fd = -1;
    mode_t m_mode = 0;
};

} // namespace record
