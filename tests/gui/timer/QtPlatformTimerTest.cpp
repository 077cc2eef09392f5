// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// First, before Qt defines emit as a macro: the run's UTF-8 decoder uses the word as a name.
#include "FakeTypingView.h"

#include "gui/timer/QtPlatformTimer.h"
#include "TimerArmedLater.h"
#include "typing/OutOfResourcesError.h"
#include "typing/TTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Keeps the GUI thread from the event loop, as a long handler would, so expirations pile up.
void keepBusy(std::chrono::milliseconds duration)
{
    // Sleeping runs no event loop, so no timer handler can be called until the caller processes
    // events again.
    std::this_thread::sleep_for(duration);
}

// Lowers the descriptor limit and takes every descriptor left under it, until destroyed.
class NoDescriptorsLeft {
public:
    // Only the soft limit is lowered. The hard limit keeps its value, which is what allows the
    // destructor to raise the soft one again.
    NoDescriptorsLeft()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        // At most 64 keeps the loop below short. A soft limit of 1024 becomes 64, while one of 32
        // stays at 32.
        lowered.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, 64);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        // open() hands out the lowest free descriptor and fails once none is left under the limit,
        // so the first failure ends the loop with the process full.
        for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
             fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
            m_taken.push_back(fd);
    }
    ~NoDescriptorsLeft()
    {
        for (const int fd : m_taken)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    // A copy would close the same descriptors a second time, by when their numbers may belong to
    // other files.
    NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
    NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;

private:
    rlimit m_saved{};
    std::vector<int> m_taken;
};

// Turns the fake display's UTF-16 into a QString, so that QCOMPARE can print both sides when they
// differ.
QString shown(const FakeTypingView& view)
{
    return QString::fromStdU16String(view.memo);
}

} // namespace

class QtPlatformTimerTest : public QObject {
    Q_OBJECT

private slots:
    void refusesThePeriodsThePlatformRefuses_data();
    void refusesThePeriodsThePlatformRefuses();
    void refusesWhenTheKernelHasNoDescriptorLeft();
    void firstTickWaitsOnePeriod();
    void ticksKeepTheSchedule();
    void cancelDiscardsTicksStillWaiting();
    void tickQueuedInThePassOfACancelOrRearmIsDiscarded_data();
    void tickQueuedInThePassOfACancelOrRearmIsDiscarded();
    void armingAgainReplacesTheTimer();
    void ticksDueWhileBusyArriveAsOne();

    // Real ticks driving a run at the interval converted from Edit2.
    void runTypesTheTextAndEnds();
    void zeroIntervalStartsARunThatNeverTicks();
    void refusedIntervalFailsEveryStartAndLosesNothing();
    void stopWhileTicksAreDueAppendsNothingMore();
};

void QtPlatformTimerTest::refusesThePeriodsThePlatformRefuses_data()
{
    QTest::addColumn<quint32>("period");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("zero") << quint32{0} << false;
    // The refused values are zero and those with the top bit set, which are negative as signed
    // 32-bit numbers: 4294967291 is 2^32 - 5 and so reads as -5. The rows 1 and 2147483647 mark
    // the two ends of the accepted range.
    QTest::newRow("2147483648 reads as the most negative") << quint32{2147483648u} << false;
    QTest::newRow("4294967291 reads as -5") << quint32{4294967291u} << false;
    QTest::newRow("4294967295 reads as -1") << quint32{4294967295u} << false;
    QTest::newRow("one millisecond") << quint32{1} << true;
    QTest::newRow("largest positive") << quint32{2147483647} << true;
}

void QtPlatformTimerTest::refusesThePeriodsThePlatformRefuses()
{
    QFETCH(quint32, period);
    QFETCH(bool, accepted);
    gui::QtPlatformTimer timer;
    int earlierTicks = 0;
    int ticks = 0;
    QVERIFY(timer.arm(1, [&earlierTicks] { ++earlierTicks; }));
    QCOMPARE(timer.arm(period, [&ticks] { ++ticks; }), accepted);
    if (accepted)
        return;
    // A refusal arms nothing, and the timer armed before is gone as well.
    QVERIFY(waitForTimerArmedLater(1));
    QCOMPARE(earlierTicks, 0);
    QCOMPARE(ticks, 0);
}

void QtPlatformTimerTest::refusesWhenTheKernelHasNoDescriptorLeft()
{
    gui::QtPlatformTimer timer;
    int ticks = 0;
    {
        const NoDescriptorsLeft exhausted;
        QVERIFY(!timer.arm(1, [&ticks] { ++ticks; }));
    }
    QVERIFY(waitForTimerArmedLater(1));
    QCOMPARE(ticks, 0);
    QVERIFY(timer.arm(1, [&ticks] { ++ticks; }));
    QTRY_VERIFY(ticks > 0);
}

void QtPlatformTimerTest::firstTickWaitsOnePeriod()
{
    gui::QtPlatformTimer timer;
    int ticks = 0;
    QVERIFY(timer.arm(60'000, [&ticks] { ++ticks; }));
    QCOMPARE(ticks, 0);
    // A tick that came at once would come before one due a millisecond later.
    QVERIFY(waitForTimerArmedLater(1));
    QCOMPARE(ticks, 0);
}

void QtPlatformTimerTest::ticksKeepTheSchedule()
{
    constexpr auto period = 20ms;
    gui::QtPlatformTimer timer;
    std::vector<Clock::time_point> ticks;
    // Read before arm(), so the due times worked out from it are lower bounds, however long arm()
    // takes.
    const auto armedAt = Clock::now();
    QVERIFY(timer.arm(period.count(), [&ticks] { ticks.push_back(Clock::now()); }));
    QTRY_VERIFY(ticks.size() >= 5);
    timer.cancel();
    // However late a tick is handled, the k-th can never come before k periods have passed.
    for (std::size_t k = 1; k <= ticks.size(); ++k) {
        // With a 20 ms period the third tick may not come before 60 ms. The cast keeps the product
        // in a signed duration, as an unsigned k would make its count unsigned.
        const auto due = armedAt + static_cast<int>(k) * period;
        QVERIFY2(ticks[k - 1] >= due, qPrintable(QStringLiteral("tick %1 came early").arg(k)));
    }
}

void QtPlatformTimerTest::cancelDiscardsTicksStillWaiting()
{
    gui::QtPlatformTimer timer;
    int ticks = 0;
    QVERIFY(timer.arm(1, [&ticks] { ++ticks; }));
    keepBusy(30ms);
    timer.cancel();
    QVERIFY(waitForTimerArmedLater(1));
    QCOMPARE(ticks, 0);
}

void QtPlatformTimerTest::tickQueuedInThePassOfACancelOrRearmIsDiscarded_data()
{
    QTest::addColumn<bool>("rearm");
    QTest::newRow("cancelled") << false;
    QTest::newRow("re-armed for later") << true;
}

void QtPlatformTimerTest::tickQueuedInThePassOfACancelOrRearmIsDiscarded()
{
    QFETCH(bool, rearm);
    gui::QtPlatformTimer first;
    gui::QtPlatformTimer second;
    int ticks = 0;
    // Both fall due while the thread is busy, so one event pass finds both ready; whichever
    // ticks first stops the other, whose activation is then already on its way.
    const auto stop = [rearm, &ticks](gui::QtPlatformTimer& other) {
        // The first handler to run brings the count to 1. A stale activation of the other timer
        // would make it 2. The re-armed period of a minute is far longer than the test, so it
        // cannot add a tick of its own.
        ++ticks;
        if (rearm)
            other.arm(60'000, [&ticks] { ++ticks; });
        else
            other.cancel();
    };
    QVERIFY(first.arm(1, [&] { stop(second); }));
    QVERIFY(second.arm(1, [&] { stop(first); }));
    keepBusy(30ms);
    QCoreApplication::processEvents();
    QCOMPARE(ticks, 1);
}

void QtPlatformTimerTest::armingAgainReplacesTheTimer()
{
    gui::QtPlatformTimer timer;
    int replacedTicks = 0;
    int ticks = 0;
    QVERIFY(timer.arm(1, [&replacedTicks] { ++replacedTicks; }));
    keepBusy(20ms);
    QVERIFY(timer.arm(200, [&ticks] { ++ticks; }));
    // The expirations of the replaced timer went with it, and the fresh one starts over.
    QCoreApplication::processEvents();
    // Checking the sum covers both faults at once: a left-over tick of the 1 ms timer, and a
    // pending expiration passed on to the new handler before its 200 ms are up.
    QCOMPARE(replacedTicks + ticks, 0);
    // Two ticks, not one, show that the replacement repeats.
    QTRY_VERIFY(ticks >= 2);
    QCOMPARE(replacedTicks, 0);
}

void QtPlatformTimerTest::ticksDueWhileBusyArriveAsOne()
{
    gui::QtPlatformTimer timer;
    int ticks = 0;
    QVERIFY(timer.arm(1, [&ticks] { ++ticks; }));
    keepBusy(50ms);
    QCoreApplication::processEvents();
    // About fifty periods went by, yet one event pass calls the handler once. The wait below shows
    // that ticking then goes on.
    QCOMPARE(ticks, 1);
    QTRY_VERIFY(ticks >= 3);
}

void QtPlatformTimerTest::runTypesTheTextAndEnds()
{
    FakeTypingView view(std::make_unique<gui::QtPlatformTimer>());
    view.edit1 = "Bandymas";
    view.edit2 = "5";
    QElapsedTimer clock;
    // Started before the click, so the measured time covers the whole run.
    clock.start();
    view.run.PradetiClick();
    QVERIFY(view.inputGroupDisabled());
    QTRY_COMPARE(shown(view), QStringLiteral("Bandymas"));
    // These checks follow without another wait, so the run has to stop its timer and free the
    // input controls along with the last letter.
    QVERIFY(!view.timer->enabled());
    QVERIFY(!view.timer->armed());
    QVERIFY(view.inputGroupEnabled());
    // Eight ticks at the converted interval of 5 ms cannot all have come sooner.
    QVERIFY(clock.elapsed() >= 40);
}

void QtPlatformTimerTest::zeroIntervalStartsARunThatNeverTicks()
{
    FakeTypingView view(std::make_unique<gui::QtPlatformTimer>());
    view.edit2 = "0";
    view.run.PradetiClick();
    QVERIFY(view.inputGroupDisabled());
    QVERIFY(!view.timer->armed());
    // A timer armed for the run at any period up to 100 ms would have ticked by then.
    QVERIFY(waitForTimerArmedLater(100));
    QCOMPARE(shown(view), QString());
    view.run.BaigtiClick();
    QVERIFY(view.inputGroupEnabled());
    QVERIFY(!view.timer->enabled());
}

void QtPlatformTimerTest::refusedIntervalFailsEveryStartAndLosesNothing()
{
    FakeTypingView view(std::make_unique<gui::QtPlatformTimer>());
    view.edit2 = "-5";
    // The second attempt repeats the same interval, so a failure that left the timer thinking it
    // was already set up would show as a missing exception.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            view.run.PradetiClick();
            QFAIL("Start with a refused interval raised nothing");
        } catch (const typing::OutOfResourcesError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("No timers available"));
        }
        // After the exception the view must be as it was before the start, with no timer armed and
        // the inputs enabled. Otherwise the next attempt could not be made from the window.
        QVERIFY(!view.timer->armed());
        QVERIFY(view.inputGroupEnabled());
    }
    view.edit2 = "5";
    view.run.PradetiClick();
    QTRY_COMPARE(shown(view), QStringLiteral("Bandymas"));
    QVERIFY(view.inputGroupEnabled());
}

void QtPlatformTimerTest::stopWhileTicksAreDueAppendsNothingMore()
{
    FakeTypingView view(std::make_unique<gui::QtPlatformTimer>());
    view.edit1 = std::string(1000, 'x');
    view.edit2 = "1";
    view.run.PradetiClick();
    QTRY_VERIFY(!view.memo.empty());
    keepBusy(20ms);
    QVERIFY(view.timer->armed());
    view.run.BaigtiClick();
    const QString atStop = shown(view);
    QVERIFY(waitForTimerArmedLater(1));
    QCOMPARE(shown(view), atStop);
    QVERIFY(view.inputGroupEnabled());
}

// Creates a QCoreApplication, which supplies the event loop the timers need without a display.
QTEST_GUILESS_MAIN(QtPlatformTimerTest)

#include "QtPlatformTimerTest.moc"
