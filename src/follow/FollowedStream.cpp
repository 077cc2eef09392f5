// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "follow/FollowedStream.h"

#include "follow/FollowSource.h"

namespace follow {

FollowedStream::FollowedStream(FollowSource& source, FollowSink& sink)
    : FollowedInput(source, sink)
{
}

FollowedStream::~FollowedStream()
{
    close();
}

void FollowedStream::start()
{
    if (closed() || m_notifier)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(source().fd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &FollowedStream::readable);
}

void FollowedStream::stopReading()
{
    if (m_notifier)
        m_notifier->setEnabled(false);
}

void FollowedStream::resume()
{
    if (m_notifier && !closed())
        m_notifier->setEnabled(true);
}

void FollowedStream::readable()
{
    // One read a notice: a descriptor shared with others stays blocking, and a read after the
    // notice returns what is there.
    if (readOnce() == Read::End)
        endOfInput();
}

} // namespace follow
