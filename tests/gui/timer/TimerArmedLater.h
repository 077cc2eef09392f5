// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/timer/QtPlatformTimer.h"

#include <QMetaObject>
#include <QTest>

#include <cstdint>

// Waits until a second platform timer, armed now for periodMs, has ticked and the event pass
// that delivered its tick is over; false if it never ticked. Ticks of a timer armed earlier for
// no longer a period fall due before it and come in that pass at the latest, so whatever they
// were to bring has come: a test that sees nothing then has shown that nothing comes.
[[nodiscard]] inline bool waitForTimerArmedLater(std::uint32_t periodMs)
{
    gui::QtPlatformTimer sentinel;
    bool passOver = false;
    const bool armed = sentinel.arm(periodMs, [&] {
        sentinel.cancel();
        QMetaObject::invokeMethod(
            &sentinel, [&passOver] { passOver = true; }, Qt::QueuedConnection);
    });
    return armed && QTest::qWaitFor([&passOver] { return passOver; }, 10'000);
}
