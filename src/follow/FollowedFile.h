// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "follow/FollowedInput.h"

#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>

namespace follow {

// A regular file followed as `tail -f` follows one: what it holds is read, and then what is
// written to it, through renames and deletion, since the file is the one opened. A regular file
// reads as ready even at its end, so the loop is not asked to wait on it: inotify tells when it
// changes, and where inotify says nothing (NFS, FUSE) it is looked at once a second. A file that
// shrank was truncated, and is read again from its start. It never ends by itself.
class FollowedFile : public FollowedInput {
    Q_OBJECT

public:
    FollowedFile(FollowSource& source, FollowSink& sink);
    ~FollowedFile() override;

    void start() override;

private:
    void stopReading() override;
    void resume() override;
    // Reads a read's worth, and again from the loop while there is more.
    void readMore();
    void changed();
    void watch();

    // The open file itself, wherever its name went.
    const QString m_watched;
    QFileSystemWatcher m_watcher;
    QTimer m_look;
    QTimer m_reader;
};

} // namespace follow
