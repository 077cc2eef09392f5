// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/display/InsertionAnnouncer.h"

#include "gui/text/display/SteadyClock.h"
#include "text/store/TextIndex.h"

#include <QAccessible>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace gui {

InsertionAnnouncer::InsertionAnnouncer(QWidget& widget, TextFrom textFrom,
                                       std::function<void()> told)
    : QObject(&widget)
    , m_widget(widget)
    , m_textFrom(std::move(textFrom))
    , m_told(std::move(told))
    , m_clock(steadyMilliseconds)
{
}

void InsertionAnnouncer::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_lastTold.reset();
}

void InsertionAnnouncer::appended(qsizetype at)
{
    if (m_at)
        return;
    m_at = at;
    // After a quiet spell at the next pass of the event loop, once the tick that typed it has
    // also put the caret after it.
    m_timer.start(static_cast<int>(std::max<qint64>(0, due() - m_clock())), this);
}

void InsertionAnnouncer::flush()
{
    tell();
}

void InsertionAnnouncer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A timer may come early by its own clock.
    if (const qint64 left = due() - m_clock(); left > 0) {
        m_timer.start(static_cast<int>(left), this);
        return;
    }
    tell();
}

qint64 InsertionAnnouncer::due() const
{
    return m_lastTold ? *m_lastTold + kGap : m_clock();
}

void InsertionAnnouncer::tell()
{
    m_timer.stop();
    if (!m_at)
        return;
    const qsizetype at = *std::exchange(m_at, std::nullopt);
    if (!QAccessible::isActive())
        return;
    m_lastTold = m_clock();
    QAccessibleTextInsertEvent event(&m_widget, text::toInt(at), m_textFrom(at));
    QAccessible::updateAccessibility(&event);
    m_told();
}

} // namespace gui
