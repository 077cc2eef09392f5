// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/editing/CaretBlink.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimerEvent>

namespace text {

// Toggles the caret from a timer whose events go to the target, which must pass them to tick() for
// the caret to blink.
CaretBlink::CaretBlink(QObject* target)
    : m_target(target)
{
}

void CaretBlink::restart(bool focused)
{
    m_on = true;
    // The flash time covers on and off together: 1000 ms gives a tick every 500.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (focused && flashTime > 0)
        m_timer.start(flashTime / 2, m_target);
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

} // namespace text
