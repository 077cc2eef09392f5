// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/hints/TimerHintScheduler.h"

#include <QTest>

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
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

void TimerHintSchedulerTest::laterScheduleReplacesPending()
{
    gui::TimerHintScheduler scheduler;
    QStringList ran;
    scheduler.schedule(10, [&ran] { ran << QStringLiteral("first"); });
    scheduler.schedule(20, [&ran] { ran << QStringLiteral("second"); });
    QTRY_COMPARE(ran, QStringList{QStringLiteral("second")});
    QTest::qWait(50);
    QCOMPARE(ran, QStringList{QStringLiteral("second")});
}

void TimerHintSchedulerTest::cancelDiscardsPending()
{
    gui::TimerHintScheduler scheduler;
    bool ran = false;
    scheduler.schedule(10, [&ran] { ran = true; });
    scheduler.cancel();
    QTest::qWait(50);
    QVERIFY(!ran);
}

void TimerHintSchedulerTest::actionMaySchedule()
{
    gui::TimerHintScheduler scheduler;
    int runs = 0;
    scheduler.schedule(10, [&] {
        ++runs;
        scheduler.schedule(10, [&runs] { ++runs; });
    });
    QTRY_COMPARE(runs, 2);
}

QTEST_MAIN(TimerHintSchedulerTest)
#include "TimerHintSchedulerTest.moc"
