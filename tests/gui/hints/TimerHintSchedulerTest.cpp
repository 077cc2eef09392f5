// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/hints/TimerHintScheduler.h"

#include <QTest>
#include <QTimer>

namespace {

// Returns once a precise timer started now for delayMs has fired. Qt fires its timers in the
// order they fall due, so by then every action scheduled for no later has had its turn.
void waitForTimerDueIn(int delayMs)
{
    bool fired = false;
    QTimer::singleShot(delayMs, Qt::PreciseTimer, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
}

} // namespace

// The real hint clock: one action at a time, run once.
class TimerHintSchedulerTest : public QObject {
    Q_OBJECT

private slots:
    void runsOnceAfterDelay();
    void laterScheduleReplacesPending();
    void cancelDiscardsPending();
    void actionMaySchedule();
};

void TimerHintSchedulerTest::runsOnceAfterDelay()
{
    gui::TimerHintScheduler scheduler;
    int runs = 0;
    scheduler.schedule(10, [&runs] { ++runs; });
    QTRY_COMPARE(runs, 1);
    // A second run would fall due one delay after the first.
    waitForTimerDueIn(10);
    QCOMPARE(runs, 1);
}

void TimerHintSchedulerTest::laterScheduleReplacesPending()
{
    gui::TimerHintScheduler scheduler;
    QStringList ran;
    scheduler.schedule(10, [&ran] { ran << QStringLiteral("first"); });
    scheduler.schedule(20, [&ran] { ran << QStringLiteral("second"); });
    QTRY_COMPARE(ran, QStringList{QStringLiteral("second")});
    waitForTimerDueIn(20);
    QCOMPARE(ran, QStringList{QStringLiteral("second")});
}

void TimerHintSchedulerTest::cancelDiscardsPending()
{
    gui::TimerHintScheduler scheduler;
    bool ran = false;
    scheduler.schedule(10, [&ran] { ran = true; });
    scheduler.cancel();
    waitForTimerDueIn(10);
    QVERIFY(!ran);
}

void TimerHintSchedulerTest::actionMaySchedule()
{
    gui::TimerHintScheduler scheduler;
    int runs = 0;
    scheduler.schedule(10, [&] {
        ++runs;
        // Scheduled while the outer action is still running. If the scheduler cleared its pending
        // action after the call instead of before it, this one would be lost and the count would
        // stay at 1.
        scheduler.schedule(10, [&runs] { ++runs; });
    });
    QTRY_COMPARE(runs, 2);
}

QTEST_MAIN(TimerHintSchedulerTest)
#include "TimerHintSchedulerTest.moc"
