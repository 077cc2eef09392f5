// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <fstream>
#include <string>

namespace bench {

// Benchmarks run without a display unless told otherwise.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Paints what is dirty, now, as the event loop would at its next turn. All posted events go,
// not only the update requests: a sweep filtered by type never compacts Qt's queue of posted
// events, which then grows with every tick and slows every later sweep.
inline void repaintDirty()
{
    QCoreApplication::sendPostedEvents();
}

// words over and over, cut at size UTF-16 units: a text as long as wanted, with no line break
// unless words has one.
inline QString repeatedText(const QString& words, qsizetype size)
{
    QString text;
    text.reserve(size);
    while (text.size() < size)
        text += words;
    text.truncate(size);
    return text;
}

// The process's resident memory, or -1 where /proc does not tell it.
inline long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

} // namespace bench
