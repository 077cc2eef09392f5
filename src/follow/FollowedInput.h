// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "follow/FollowDecoder.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace follow {

class FollowSink;
class FollowSource;

// Reads a followed input as its bytes come, from Qt's event loop, checks them and hands the
// whole characters to a sink, as much as the sink has room for: while it has none, reading
// stops, and a writer then blocks on a full pipe, as with any slow reader. The way of waiting
// for bytes is the kind of input's: a stream's or a regular file's.
class FollowedInput : public QObject {
    Q_OBJECT

public:
    // The reading fit for the kind of source; it begins at start(). Both must outlive it.
    static std::unique_ptr<FollowedInput> make(FollowSource& source, FollowSink& sink);

    virtual void start() = 0;
    // Stops reading and closes the input, telling the sink nothing.
    void close();
    bool closed() const;

protected:
    FollowedInput(FollowSource& source, FollowSink& sink);

    enum class Read { Some, None, End, Paused, Failed };
    // One read of what the input has, checked and handed to the sink. At End the input has
    // nothing more for now; a stream has ended then, a regular file may grow.
    Read readOnce();
    // The stream's end: the input is closed and the sink told, of a fault if it cut a
    // character short.
    void endOfInput();
    // The file was truncated: it is read again from its start.
    void restart();
    // Waiting for bytes stops and goes on: while the sink has no room, and once it has.
    virtual void stopReading() = 0;
    virtual void resume() = 0;

    FollowSource& source() const { return m_source; }
    FollowSink& sink() const { return m_sink; }

private:
    void finish(const std::optional<QString>& fault);
    QString faultSentence() const;

    FollowSource& m_source;
    FollowSink& m_sink;
    FollowDecoder m_decoder;
    // While the sink has no room: how it is asked again.
    QTimer m_roomCheck;
};

} // namespace follow
