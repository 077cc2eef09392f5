// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/TApplication.h"
#include "FakeFailurePrompt.h"

#include "typing/ConversionError.h"
#include "typing/OutOfResourcesError.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Puts gui::TApplication through failures, termination and its event loop, with a fake prompt and
// a halt callback that record instead of acting. Before each test init builds a fresh object; the
// test then sets the prompt's answer or hooks code into it, and raises a failure through deliver,
// handleException or reportOutsideHandler. What happened is read back from the prompt's texts, the
// recorded exit codes and terminated(). Tests of the loop queue their zero-delay timers before
// calling run, because run returns only once the loop has ended.
const QString kPrompt = QStringLiteral("\r\rPress OK to ignore and risk data corruption.\r"
                                       "Press Cancel to kill the program.");

// Builds the exception without throwing it, in the form handleException and reportOutsideHandler
// take, so a test can report a failure with no handler around it.
std::exception_ptr failureWith(const char* message)
{
    return std::make_exception_ptr(std::runtime_error(message));
}

} // namespace

class TApplicationTest : public QObject {
    Q_OBJECT

private:
    // A fresh application object per test, initialised and titled as main sets it up, with a
    // halt that only records its exit code.
    FakeFailurePrompt m_prompt;
    // Exit codes passed to the halt callback, in call order; empty means no halt was asked for.
    // The callback returns, so the application code after a halt still runs here.
    std::vector<int> m_halts;
    // Declared after m_halts and so destroyed before it, as the halt callback writes to that list.
    std::unique_ptr<gui::TApplication> m_application;

    gui::TApplication& application() { return *m_application; }

private slots:
    void init()
    {
        // QtTest runs every test and data row on the same object, so texts, answers and hooks left
        // by the last one have to be cleared here.
        m_prompt = FakeFailurePrompt();
        m_halts.clear();
        m_application = std::make_unique<gui::TApplication>(
            m_prompt, [this](int exitCode) { m_halts.push_back(exitCode); });
        m_application->setTitle(QStringLiteral("Kalvira"));
        m_application->initialize();
    }

    // The rule these rows pin: a full stop is added unless the message is empty or already ends in
    // one, and then the prompt follows. Only a full stop counts, so "Out of range!" becomes "Out
    // of range!." before the prompt.
    void reportTextEndsTheMessageWithAFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("invalid integer gets a full stop")
            << QStringLiteral("\"abc\" is an invalid integer")
            << QStringLiteral("\"abc\" is an invalid integer.") + kPrompt;
        QTest::newRow("no timers gets a full stop")
            << QStringLiteral("No timers available")
            << QStringLiteral("No timers available.") + kPrompt;
        QTest::newRow("a full stop is not doubled")
            << QStringLiteral("Disk full.") << QStringLiteral("Disk full.") + kPrompt;
        QTest::newRow("other final punctuation still gets one")
            << QStringLiteral("Out of range!") << QStringLiteral("Out of range!.") + kPrompt;
        QTest::newRow("an empty message stays empty") << QString() << kPrompt;
        // The message must not be taken for a format string: %1 and %2 have to come out literally.
        QTest::newRow("percent signs are kept as they are")
            << QStringLiteral("%1 of %2") << QStringLiteral("%1 of %2.") + kPrompt;
    }
    void reportTextEndsTheMessageWithAFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(gui::TApplication::reportText(message), text);
    }

    void deliverReportsTheFailureEscapingAHandler_data()
    {
        QTest::addColumn<std::function<void()>>("handler");
        QTest::addColumn<QString>("message");
        QTest::newRow("conversion error") << std::function<void()>([] {
            throw typing::ConversionError("\"abc\" is an invalid integer");
        }) << QStringLiteral("\"abc\" is an invalid integer");
        QTest::newRow("out of resources") << std::function<void()>([] {
            throw typing::OutOfResourcesError("No timers available");
        }) << QStringLiteral("No timers available");
        QTest::newRow("non-ASCII message") << std::function<void()>([] {
            throw std::runtime_error("\"\xc4\x85\" is an invalid integer");
        }) << QStringLiteral("\"\u0105\" is an invalid integer");
        QTest::newRow("not a std::exception: empty message")
            << std::function<void()>([] { throw 42; }) << QString();
    }
    void deliverReportsTheFailureEscapingAHandler()
    {
        QFETCH(std::function<void()>, handler);
        QFETCH(QString, message);
        // What is told before the report shows, and whether the report is up while it shows.
        QStringList told;
        QList<bool> reportingWhileShown;
        connect(&application(), &gui::TApplication::failureReported, this,
                [&told](const QString& sentence) { told << sentence; });
        m_prompt.setWhileShown([this, &told, &reportingWhileShown] {
            reportingWhileShown << (application().reporting() && told.size() == 1);
        });
        application().deliver(handler);
        QCOMPARE(m_prompt.titles(), QStringList{QStringLiteral("Kalvira")});
        QCOMPARE(m_prompt.texts(), QStringList{gui::TApplication::reportText(message)});
        QCOMPARE(told, QStringList{gui::TApplication::reportSentence(message)});
        QVERIFY(m_prompt.texts().first().startsWith(told.first()));
        QCOMPARE(reportingWhileShown, QList<bool>{true});
        QVERIFY(!application().reporting());
    }

    void deliverRunsAHandlerThatSucceeds()
    {
        bool ran = false;
        application().deliver([&ran] { ran = true; });
        QVERIFY(ran);
        QVERIFY(m_prompt.texts().isEmpty());
    }

    void okCarriesOnAndAllowsTheNextReport()
    {
        m_prompt.setAnswer(true);
        application().handleException(failureWith("first"));
        application().handleException(failureWith("second"));
        QCOMPARE(m_prompt.texts().size(), 2);
        QVERIFY(!application().terminated());
        QVERIFY(m_halts.empty());
        // Answering OK must leave no state behind that makes deliver refuse the next handler.
        bool ran = false;
        application().deliver([&ran] { ran = true; });
        QVERIFY(ran);
    }

    void cancelTerminatesAndNoHandlerRunsAfterwards()
    {
        // Cancel has to hide this window although it was never passed to run.
        QWidget window;
        window.show();
        m_prompt.setAnswer(false);
        application().handleException(failureWith("boom"));
        QVERIFY(application().terminated());
        QVERIFY(!window.isVisible());
        QVERIFY(m_halts.empty());
        bool ran = false;
        application().deliver([&ran] { ran = true; });
        QVERIFY(!ran);
    }

    // Cancel is asked for once. The second failure adds no text and goes straight to the halt with
    // code 0.
    void aFailureAfterCancelHaltsWithoutAReport()
    {
        m_prompt.setAnswer(false);
        application().handleException(failureWith("boom"));
        application().handleException(failureWith("again"));
        QCOMPARE(m_prompt.texts().size(), 1);
        QCOMPARE(m_halts, std::vector<int>{0});
    }

    void aFailureWhileAReportIsUpHaltsWithZero()
    {
        // The hook runs while the first report is still up, so this failure arrives nested inside
        // handleException. It must not open a second prompt, and halts with 0 instead.
        m_prompt.setWhileShown([this] {
            application().deliver([] { throw std::runtime_error("the next tick fails too"); });
        });
        application().handleException(failureWith("first"));
        QCOMPARE(m_prompt.texts().size(), 1);
        QCOMPARE(m_halts, std::vector<int>{0});
    }

    void nothingIsShownWhenTheProgramCannotReport_data()
    {
        QTest::addColumn<bool>("initialised");
        QTest::addColumn<bool>("terminated");
        QTest::newRow("not initialised") << false << false;
        // Calling terminate() directly differs from answering Cancel: a later failure is dropped
        // without a halt, whereas after Cancel it halts with 0.
        QTest::newRow("terminated") << true << true;
    }
    void nothingIsShownWhenTheProgramCannotReport()
    {
        QFETCH(bool, initialised);
        QFETCH(bool, terminated);
        // The object from init is already initialised, so a new one is needed to reach the
        // uninitialised state.
        m_application = std::make_unique<gui::TApplication>(
            m_prompt, [this](int exitCode) { m_halts.push_back(exitCode); });
        if (initialised) {
            m_application->initialize();
        }
        if (terminated) {
            m_application->terminate();
        }
        application().handleException(failureWith("boom"));
        QVERIFY(m_prompt.texts().isEmpty());
        QVERIFY(m_halts.empty());
    }

    void theMouseGrabIsReleasedBeforeTheReport()
    {
        QWidget window;
        window.show();
        window.grabMouse();
        // Starts as the window rather than null, so the final comparison also fails if the hook
        // never runs.
        QWidget* grabberWhileShown = &window;
        m_prompt.setWhileShown(
            [&grabberWhileShown] { grabberWhileShown = QWidget::mouseGrabber(); });
        application().handleException(failureWith("boom"));
        QCOMPARE(grabberWhileShown, nullptr);
    }

    void reportOutsideHandlerEndsWith217_data()
    {
        QTest::addColumn<bool>("initialised");
        QTest::addColumn<int>("reports");
        QTest::newRow("initialised: shown") << true << 1;
        QTest::newRow("at start-up before initialisation: not shown") << false << 0;
    }
    // The exit code is 217 whether or not the report can be shown; initialisation decides only
    // whether the prompt appears.
    void reportOutsideHandlerEndsWith217()
    {
        QFETCH(bool, initialised);
        QFETCH(int, reports);
        m_application = std::make_unique<gui::TApplication>(
            m_prompt, [this](int exitCode) { m_halts.push_back(exitCode); });
        if (initialised) {
            m_application->initialize();
        }
        // Cancel would terminate inside handleException; here it must neither change the returned
        // code nor call the halt.
        m_prompt.setAnswer(false);
        QCOMPARE(application().reportOutsideHandler(failureWith("No timers available")), 217);
        QCOMPARE(m_prompt.texts().size(), reports);
        QVERIFY(m_halts.empty());
    }

    // Closing the window sets terminated(), but a failure reported outside a handler after that
    // must still be shown and still give 217.
    void reportOutsideHandlerAfterTheWindowClosedStillReports()
    {
        QWidget window;
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        QCOMPARE(application().run(window), 0);
        QCOMPARE(application().reportOutsideHandler(failureWith("late")), 217);
        QCOMPARE(m_prompt.texts().size(), 1);
    }

    void closingTheMainWindowEndsTheLoopBeforeQueuedTicks()
    {
        QWidget window;
        bool tickRan = false;
        // The close is queued ahead of the tick. Whether the loop ends first or the tick still
        // fires and deliver refuses it, tickRan stays false.
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        QTimer::singleShot(0, &window, [this, &tickRan] {
            application().deliver([&tickRan] { tickRan = true; });
        });
        QCOMPARE(application().run(window), 0);
        QVERIFY(application().terminated());
        QVERIFY(!tickRan);
    }

    // A hide the program did not cause, like a minimise some window systems report as one,
    // must leave it running: ticks go on until the window is closed.
    void onlyClosingTheMainWindowEndsTheLoop_data()
    {
        QTest::addColumn<std::function<void(QWidget&)>>("action");
        QTest::newRow("minimised")
            << std::function<void(QWidget&)>([](QWidget& window) { window.showMinimized(); });
        // windowHandle() is null until the native window exists, so the action is left to a timer
        // that fires inside the loop.
        QTest::newRow("its native window hidden") << std::function<void(QWidget&)>(
            [](QWidget& window) { window.windowHandle()->hide(); });
        QTest::newRow("hidden") << std::function<void(QWidget&)>(
            [](QWidget& window) { window.hide(); });
    }
    void onlyClosingTheMainWindowEndsTheLoop()
    {
        QFETCH(std::function<void(QWidget&)>, action);
        QWidget window;
        bool tickRan = false;
        QTimer::singleShot(0, &window, [&window, &action] { action(window); });
        // Queued behind the action, so it finds the window already minimised or hidden. It also
        // closes the window, without which run would not return.
        QTimer::singleShot(0, &window, [this, &window, &tickRan] {
            application().deliver([&tickRan] { tickRan = true; });
            QVERIFY(!application().terminated());
            window.close();
        });
        QCOMPARE(application().run(window), 0);
        QVERIFY(tickRan);
        QVERIFY(application().terminated());
    }

    // The X server tells of a window another client destroyed; only the main window's own,
    // from the server itself, ends the program, as closing it does.
    void theMainWindowDestroyedByAnotherClientEndsTheLoop_data()
    {
        QTest::addColumn<bool>("itsOwn");
        QTest::addColumn<bool>("sentByAClient");
        QTest::addColumn<bool>("ends");
        QTest::newRow("the main window") << true << false << true;
        QTest::newRow("another window") << false << false << false;
        QTest::newRow("a destruction another client only claims") << true << true << false;
    }
    void theMainWindowDestroyedByAnotherClientEndsTheLoop()
    {
        QFETCH(bool, itsOwn);
        QFETCH(bool, sentByAClient);
        QFETCH(bool, ends);
        QWidget window;
        bool closedByItself = false;
        QTimer::singleShot(0, &window, [&] {
            xcb_destroy_notify_event_t event{};
            event.response_type = XCB_DESTROY_NOTIFY | (sentByAClient ? 0x80 : 0);
            event.window = static_cast<xcb_window_t>(window.winId()) + (itsOwn ? 0 : 1);
            event.event = event.window;
            qintptr result = 0;
            QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event,
                                                                    &result);
            // The close it queues, if any, comes from the loop.
            QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
            closedByItself = application().terminated();
            window.close();
        });
        QCOMPARE(application().run(window), 0);
        QVERIFY(application().terminated());
        QCOMPARE(closedByItself, ends);
    }

    void terminateFromAHandlerEndsTheLoopWithZero()
    {
        QWidget window;
        QTimer::singleShot(
            0, &window, [this] { application().deliver([this] { application().terminate(); }); });
        QCOMPARE(application().run(window), 0);
        QVERIFY(!window.isVisible());
    }

    // Cancel inside the loop ends the program by letting run return 0, so the halt callback stays
    // unused.
    void cancelInsideTheLoopEndsItWithZero()
    {
        QWidget window;
        m_prompt.setAnswer(false);
        QTimer::singleShot(0, &window, [this] {
            application().deliver([] { throw std::runtime_error("boom"); });
        });
        QCOMPARE(application().run(window), 0);
        QCOMPARE(m_prompt.texts().size(), 1);
        QVERIFY(m_halts.empty());
    }

    // No timer is queued to close the window, so run has to see the earlier terminate and return
    // without showing it.
    void runAfterTerminateReturnsAtOnce()
    {
        QWidget window;
        application().terminate();
        QCOMPARE(application().run(window), 0);
        QVERIFY(!window.isVisible());
    }
};

// Creates the QApplication the widgets need before any test runs. The .moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TApplicationTest)
#include "TApplicationTest.moc"
