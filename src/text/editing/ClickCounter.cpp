// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/editing/ClickCounter.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace text {

// Compares each press with the point and time of the one before, which it then replaces, so the
// limits apply between neighbouring presses and not to the whole series. A negative fixed value
// means the platform's hint is used.
ClickCounter::ClickCounter(int intervalMs, int distance)
    : m_fixedInterval(intervalMs)
    , m_fixedDistance(distance)
{
}

int ClickCounter::press(QPointF at, quint64 timestamp, bool doubleClick)
{
    // The first test keeps the unsigned subtraction from wrapping when a timestamp is earlier than
    // the last.
    const bool soon =
        timestamp >= m_timestamp && timestamp - m_timestamp < static_cast<quint64>(interval());
    const bool near = (at - m_at).manhattanLength() < distance();
    // A double-click event gives 2, a close press after it 3, and the next one 1 again.
    if (doubleClick)
        m_count = 2;
    else
        m_count = m_count > 0 && m_count < 3 && soon && near ? m_count + 1 : 1;
    m_at = at;
    m_timestamp = timestamp;
    return m_count;
}

bool ClickCounter::dragsFrom(QPointF pressed, QPointF now) const
{
    return (now - pressed).manhattanLength() >= distance();
}

int ClickCounter::interval() const
{
    return m_fixedInterval >= 0 ? m_fixedInterval
                                : QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

int ClickCounter::distance() const
{
    return m_fixedDistance >= 0 ? m_fixedDistance
                                : QGuiApplication::styleHints()->startDragDistance();
}

} // namespace text
