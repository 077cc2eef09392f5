// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CaretBlink.h"

#include <QApplication>
#include <QTimerEvent>
#include <QWidget>

namespace gui {

// Blinks a widget's caret: restart() turns it on and runs a timer on the widget while that has
// focus, and tick() flips it for that timer's events only.
CaretBlink::CaretBlink(QWidget* widget)
    : m_widget(widget)
{
}

void CaretBlink::restart()
{
    m_on = true;
    const int flashTime = QApplication::cursorFlashTime();
    // One flash is an on and an off phase, so 1000 ms flips every 500; with a flash time of 0 the
    // caret stays on.
    if (m_widget->hasFocus() && flashTime > 0)
        m_timer.start(flashTime / 2, m_widget);
    else
        m_timer.stop();
}

void CaretBlink::stop()
{
    m_timer.stop();
}

bool CaretBlink::tick(const QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId())
        return false;
    m_on = !m_on;
    return true;
}

} // namespace gui
