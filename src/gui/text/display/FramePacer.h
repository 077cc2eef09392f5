// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <functional>
#include <optional>

class QWidget;

namespace gui {

// Hands a widget's repaints to Qt at most once per frame of its screen. A run types a byte a
// millisecond, and a repaint with its flush to the display server at every one costs many times
// what the screen can show: what is marked between two frames is painted together at the next,
// whole, in the wake-up of the first change that finds a frame's time passed since the last
// frame, and never later than a frame and a half after it. A change after a quiet spell is
// painted at once, so keys and clicks lose no time.
//
// Scrolls wait for the frame too: the pixels on screen are those of the last frame, so they are
// moved by all the scrolls since, and what was marked before a scroll moves with them.
class FramePacer : public QObject {
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    // atFrame runs at every frame, before the repaint is asked for.
    FramePacer(QWidget& widget, std::function<void()> atFrame);

    // The clock that tells how long ago the last frame was; a steady one unless a test drives
    // its own.
    void setClock(Clock clock);

    void markDirty(const QRect& rect);
    void markAllDirty();
    // The content of area moved by offset since the last frame.
    void scroll(QPoint offset, const QRect& area);
    // How far scrolls have moved what is on screen, in all, those the next frame makes counted.
    QPoint moved() const { return m_moved; }
    // A frame with nothing to repaint, for the frame's own work.
    void request();
    // The widget was painted: a paint that Qt asked for itself, between two frames, leaves the
    // pixels of pending scrolls where they belong already, so those are repainted instead.
    void painted();
    // Whether a frame is due: changes marked are not yet handed to Qt to paint.
    bool due() const { return m_timer.isActive(); }
    // Runs the pending frame now, if there is one.
    void flush();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int frameInterval() const;

    QWidget& m_widget;
    std::function<void()> m_atFrame;
    QRegion m_dirty;
    QPoint m_scrolled;
    QPoint m_moved;
    QRect m_scrollArea;
    QBasicTimer m_timer;
    int m_timerDelay = 0;
    Clock m_clock;
    std::optional<qint64> m_lastFrame;
};

} // namespace gui
