// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QBasicTimer>

class QObject;
class QTimerEvent;

namespace text {

// The caret's blinking for a text widget: on and off at half the platform's flash time while
// the widget has focus, and on at once after every change so that the caret shows where it
// moved. The ticks go to the widget's timerEvent, which hands them to tick().
class CaretBlink {
public:
    // The blink's ticks go to target's timerEvent().
    explicit CaretBlink(QObject* target);

    bool isOn() const { return m_on; }
    // Shows the caret and starts blinking anew, or stops without focus or a flash time.
    void restart(bool focused);
    // Leaves the caret as it is now.
    void stop();
    // Whether event is this blink's tick; if so the caret turns on or off.
    bool tick(const QTimerEvent* event);

private:
    QObject* m_target;
    bool m_on = true;
    QBasicTimer m_timer;
};

} // namespace text
