// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A run on a fixed schedule, for bench/run_instructions.sh to count its instructions under
// callgrind, where a timer cannot keep time: the program runs many times slower, and a real
// timer merges the periods it missed, so that a timed run measures a smaller run than asked.
//
//   fixed_schedule kalvira --text latin|arabic --interval MS [--wrap] [--ticks N] [--warmup N]
// types the text into the real window, as `kalvira --interval MS --start` does;
//   fixed_schedule floor --interval MS [--ticks N] [--warmup N]
// shows the painting floor's window (bench/FloorWindow.h), as `plain_teletype --floor paint`.
//
// Each tick is delivered the way the program's timer delivers one: a descriptor the event loop
// watches becomes readable, one pass of the loop reads it and calls the tick handler (Kalvira's
// timer component, TTimer::tick). Every ceil(16 / MS) ticks the frame comes in the tick's
// wake-up, as a display paced to a 60 Hz screen paints when its ticks keep time: Kalvira's
// FramePacer::flush, or the floor's cell repainted. The loop's passes leave timers out, so that
// nothing else runs by the clock; the caret does not blink.
//
// After the warm-up ticks (1000) it prints "ready" and waits for a line on its input, runs the
// measured ticks (4000), prints "done" with the ticks and frames, and waits for another line
// before it ends, so that the caller can take the counts of it and of the X server in between.

#include "FloorWindow.h"
#include "gui/application/DialogFailurePrompt.h"
#include "gui/application/TApplication.h"
#include "gui/text/display/TMemo.h"
#include "kalvira/TForm1.h"
#include "typing/TTimer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QSocketNotifier>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

int usage(const QString& message)
{
    std::fprintf(stderr, "fixed_schedule: %s\n", qUtf8Printable(message));
    return 2;
}

// The words of bench/run_cost.sh, to 30,000 characters on one line.
QString sampleText(const QString& name)
{
    const QString words = name == QLatin1String("arabic")
                              ? QStringLiteral("\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B"
                                               "\u0627 \u0628\u0650\u0643\u064F\u0645\u0652 "
                                               "\u0641\u0650\u064A ")
                              : QStringLiteral("Labas rytas pasauli ");
    QString text;
    while (text.size() + words.size() <= 30000)
        text += words;
    return text;
}

void waitUntilExposed(QWidget& window)
{
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // The first paint and what the window manager sends with it.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Delivers ticks through the event loop on the driver's schedule.
class Schedule {
public:
    Schedule(int ticksPerFrame, std::function<void()> tick, std::function<void()> frame)
        : m_ticksPerFrame(ticksPerFrame)
        , m_tick(std::move(tick))
        , m_frame(std::move(frame))
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { deliver(); });
    }
    ~Schedule() { ::close(m_fd); }
    Schedule(const Schedule&) = delete;
    Schedule& operator=(const Schedule&) = delete;

    void run(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            ::eventfd_write(m_fd, 1);
            QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        }
    }
    long ticks() const { return m_ticks; }
    long frames() const { return m_frames; }

private:
    void deliver()
    {
        eventfd_t count = 0;
        ::eventfd_read(m_fd, &count);
        m_tick();
        if (++m_ticks % m_ticksPerFrame == 0) {
            ++m_frames;
            m_frame();
        }
    }

    int m_ticksPerFrame;
    std::function<void()> m_tick;
    std::function<void()> m_frame;
    int m_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    QSocketNotifier m_notifier{m_fd, QSocketNotifier::Read};
    long m_ticks = 0;
    long m_frames = 0;
};

int measure(Schedule& schedule, int warmup, int ticks)
{
    schedule.run(warmup);
    const long ticksBefore = schedule.ticks();
    const long framesBefore = schedule.frames();
    std::string line;
    std::cout << "ready" << std::endl;
    std::getline(std::cin, line);
    schedule.run(ticks);
    // What the last frame sent is in the server's hands before the counts are taken.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    std::cout << "done " << schedule.ticks() - ticksBefore << " ticks "
              << schedule.frames() - framesBefore << " frames" << std::endl;
    std::getline(std::cin, line);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // As the program and the floor send their pixels.
    qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication qtApplication(argc, argv);
    QApplication::setCursorFlashTime(0);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("who"), QStringLiteral("kalvira or floor"));
    parser.addOptions({
        {QStringLiteral("text"), QStringLiteral("latin or arabic."), QStringLiteral("TEXT")},
        {QStringLiteral("interval"), QStringLiteral("Milliseconds a tick."), QStringLiteral("MS")},
        {QStringLiteral("wrap"), QStringLiteral("Wraps long lines.")},
        {QStringLiteral("ticks"), QStringLiteral("Ticks measured."), QStringLiteral("N"),
         QStringLiteral("4000")},
        {QStringLiteral("warmup"), QStringLiteral("Ticks before."), QStringLiteral("N"),
         QStringLiteral("1000")},
    });
    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    bool ok = false;
    const int interval = parser.value(QStringLiteral("interval")).toInt(&ok);
    if (!ok || interval <= 0)
        return usage(QStringLiteral("--interval takes a number of milliseconds over 0"));
    const int ticks = parser.value(QStringLiteral("ticks")).toInt();
    const int warmup = parser.value(QStringLiteral("warmup")).toInt();
    const int ticksPerFrame = (16 + interval - 1) / interval;
    const QStringList who = parser.positionalArguments();

    if (who == QStringList{QStringLiteral("floor")}) {
        bench::FloorWindow window;
        waitUntilExposed(window);
        Schedule schedule(
            ticksPerFrame, [] {}, [&window] { window.frame(); });
        return measure(schedule, warmup, ticks);
    }
    if (who != QStringList{QStringLiteral("kalvira")})
        return usage(QStringLiteral("say kalvira or floor"));

    gui::DialogFailurePrompt prompt;
    gui::TApplication application(prompt);
    application.setTitle(QStringLiteral("Kalvira"));
    application.initialize();
    TForm1 form(application);
    waitUntilExposed(form);
    form.findChild<QWidget*>(QStringLiteral("Edit1"))
        ->setProperty("text", sampleText(parser.value(QStringLiteral("text"))));
    // The run's own timer never comes: the schedule ticks instead.
    form.findChild<QWidget*>(QStringLiteral("Edit2"))
        ->setProperty("text", QStringLiteral("1000000"));
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))
        ->setChecked(parser.isSet(QStringLiteral("wrap")));
    form.PradetiClick();
    auto* memo = form.findChild<gui::TMemo*>(QStringLiteral("Memo1"));
    Schedule schedule(
        ticksPerFrame, [&form] { form.Timer1().tick(); }, [memo] { memo->flushFrame(); });
    return measure(schedule, warmup, ticks);
}
