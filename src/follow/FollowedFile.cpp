// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "follow/FollowedFile.h"

#include "follow/FollowSource.h"

#include <sys/stat.h>
#include <unistd.h>

namespace follow {

namespace {

constexpr int lookMs = 1000;

} // namespace

FollowedFile::FollowedFile(FollowSource& source, FollowSink& sink)
    : FollowedInput(source, sink)
    , m_watched(QStringLiteral("/proc/self/fd/%1").arg(source.fd()))
{
    m_look.setInterval(lookMs);
    m_reader.setSingleShot(true);
    m_reader.setInterval(0);
    connect(&m_look, &QTimer::timeout, this, &FollowedFile::changed);
    connect(&m_reader, &QTimer::timeout, this, &FollowedFile::readMore);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FollowedFile::changed);
}

FollowedFile::~FollowedFile()
{
    close();
}

void FollowedFile::start()
{
    if (closed() || m_look.isActive())
        return;
    watch();
    m_look.start();
    m_reader.start();
}

void FollowedFile::stopReading()
{
    m_reader.stop();
    if (closed()) {
        m_look.stop();
        m_watcher.removePaths(m_watcher.files());
    }
}

void FollowedFile::resume()
{
    if (!closed())
        m_reader.start();
}

void FollowedFile::readMore()
{
    // From the loop, so that a long file is read between the ticks and the frames.
    if (readOnce() == Read::Some)
        m_reader.start();
}

void FollowedFile::changed()
{
    if (closed())
        return;
    // Qt stops watching a file that was renamed; the open file is watched again.
    watch();
    struct stat status {};
    const off_t read = ::lseek(source().fd(), 0, SEEK_CUR);
    if (::fstat(source().fd(), &status) != 0 || read < 0)
        return;
    if (status.st_size < read) {
        ::lseek(source().fd(), 0, SEEK_SET);
        restart();
        if (closed())
            return;
    } else if (status.st_size == read) {
        return;
    }
    m_reader.start();
}

void FollowedFile::watch()
{
    if (!m_watcher.files().contains(m_watched))
        m_watcher.addPath(m_watched);
}

} // namespace follow
