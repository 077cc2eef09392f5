// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/display/FramePacer.h"

#include "gui/text/display/SteadyClock.h"

#include <QScreen>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gui {

FramePacer::FramePacer(QWidget& widget, std::function<void()> atFrame)
    : m_widget(widget)
    , m_atFrame(std::move(atFrame))
    , m_clock(steadyMilliseconds)
{
}

void FramePacer::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_lastFrame.reset();
}

void FramePacer::markDirty(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    m_dirty += rect;
    request();
}

void FramePacer::markAllDirty()
{
    m_dirty = QRegion(m_widget.rect());
    request();
}

void FramePacer::scroll(QPoint offset, const QRect& area)
{
    if (offset.isNull())
        return;
    if (!m_scrollArea.isNull() && m_scrollArea != area) {
        // Scrolls of two areas (a resize between them) are not one move: all is drawn anew.
        m_moved -= m_scrolled;
        m_scrolled = {};
        m_scrollArea = {};
        markAllDirty();
        return;
    }
    m_scrollArea = area;
    m_scrolled += offset;
    m_moved += offset;
    // Only what is marked inside the area moves with its pixels. What is marked is only what
    // showed when it was marked: what this scroll brings into view is drawn anew, wherever later
    // scrolls of the frame take it.
    const QRegion inside = (m_dirty & area).translated(offset) & area;
    m_dirty = (m_dirty - area) + inside + (QRegion(area) - QRegion(area.translated(offset)));
    request();
}

void FramePacer::request()
{
    const int interval = frameInterval();
    const qint64 since = m_lastFrame ? m_clock() - *m_lastFrame : interval;
    if (since >= interval) {
        // At once, as the event at hand finishes: a tick's append and its caret move are
        // painted together, in the wake-up the tick already cost.
        if (!m_timer.isActive() || m_timerDelay > 0) {
            m_timerDelay = 0;
            m_timer.start(0, this);
        }
    } else if (!m_timer.isActive()) {
        // At the latest half a frame's time after the frame's time is up: a tick that comes by
        // then finds it up and takes the frame along instead of a wake-up of its own. Counted
        // from the last frame, not from the change, so that a frame the timer took once (a
        // tick handled late) leaves the next ones to the ticks again.
        m_timerDelay = static_cast<int>(interval - since + interval / 2);
        m_timer.start(m_timerDelay, Qt::PreciseTimer, this);
    }
}

void FramePacer::painted()
{
    if (m_scrolled.isNull())
        return;
    m_moved -= m_scrolled;
    m_scrolled = {};
    m_scrollArea = {};
    markAllDirty();
}

void FramePacer::flush()
{
    if (!m_timer.isActive())
        return;
    m_lastFrame = m_clock();
    // What the frame's own work marks is painted in this frame: the timer, still running, is not
    // started again for it.
    m_atFrame();
    m_timer.stop();
    if (!m_scrolled.isNull()) {
        const QRect area = std::exchange(m_scrollArea, {});
        const QPoint scrolled = std::exchange(m_scrolled, {});
        if (std::abs(scrolled.x()) < area.width() && std::abs(scrolled.y()) < area.height()) {
            // Qt moves what it can of the pixels, and repaints the rest with the dirty part.
            m_widget.scroll(scrolled.x(), scrolled.y(), area);
        } else {
            m_moved -= scrolled;
            m_dirty += area;
        }
    }
    // Painted now, with what the scroll uncovered: this is the frame, and an update posted for
    // it would only cost another pass of the event loop.
    if (!m_dirty.isEmpty())
        m_widget.repaint(std::exchange(m_dirty, {}));
}

void FramePacer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    flush();
}

int FramePacer::frameInterval() const
{
    const QScreen* screen = m_widget.screen();
    const double rate = screen && screen->refreshRate() >= 24 ? screen->refreshRate() : 60;
    return static_cast<int>(std::floor(1000 / rate));
}

} // namespace gui
