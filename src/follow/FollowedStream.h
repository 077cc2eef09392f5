// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "follow/FollowedInput.h"

#include <QSocketNotifier>

#include <memory>

namespace follow {

// A pipe, a FIFO or a terminal, read when the event loop finds bytes in it, a read at a time,
// until its end: every writer has closed it. Nothing is read before the first notice, since a
// FIFO opened without a writer reads as ended until its first writer comes; the kernel gives
// notice of its end only after a writer has come.
class FollowedStream : public FollowedInput {
    Q_OBJECT

public:
    FollowedStream(FollowSource& source, FollowSink& sink);
    ~FollowedStream() override;

    void start() override;

private:
    void stopReading() override;
    void resume() override;
    void readable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace follow
