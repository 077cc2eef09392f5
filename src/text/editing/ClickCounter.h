// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointF>
#include <QtGlobal>

namespace text {

// Counts clicks into single, double and triple ones from the presses' own timestamps, so that
// the count is the same however late the events are handled. A press counts on from the one
// before if it comes within the platform's double-click interval of it and less than the
// start-drag distance away (Manhattan length); after a triple click the count starts over.
// Both mouse presses and double-click events are presses here: Qt sends a double-click event
// in place of the second press, and it is a double click whatever came before, the platform
// having judged it so.
class ClickCounter {
public:
    // Reads the interval and the distance from QStyleHints at each press.
    ClickCounter() = default;
    // Fixed ones, for tests.
    ClickCounter(int intervalMs, int distance);

    // The count of this press, 1, 2 or 3; doubleClick for a double-click event.
    int press(QPointF at, quint64 timestamp, bool doubleClick);
    // Whether the pointer, pressed at pressed, has gone far enough to start dragging.
    bool dragsFrom(QPointF pressed, QPointF now) const;
    // Forgets the presses so far, so that the next one is a single click.
    void reset() { m_count = 0; }

private:
    int interval() const;
    int distance() const;

    int m_fixedInterval = -1;
    int m_fixedDistance = -1;
    int m_count = 0;
    QPointF m_at;
    quint64 m_timestamp = 0;
};

} // namespace text
