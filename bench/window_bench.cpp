// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real window, offscreen: what one typing tick costs with 1 KB and 10 MB already shown
// (repaint included), for a Latin text and an Arabic one with marks, how close a run at 1 ms keeps
// to its rate on a 100 KB text and how soon a click on Stop is handled during it, the same rate
// while a Start that turns wrapping over 10 MB shown has the display lay it out in the background,
// and the program's memory idle and with 10 MB typed.
//
// --csv FILE writes every figure printed as a row of bench::figureCsv's columns.

#include "BenchSupport.h"
#include "CsvFile.h"
#include "gui/application/DialogFailurePrompt.h"
#include "gui/application/TApplication.h"
#include "gui/text/display/TMemo.h"
#include "kalvira/TForm1.h"
#include "PaintCounter.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using bench::repaintDirty;
using bench::residentKiB;

// Times every event the program's thread handles, outermost only, so that a run's lost ticks
// can be told apart: those the program caused by holding the thread, and those the machine
// caused by waking it late.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Runs of the event loop here start outside notify, so each queued event arrives at depth 0
    // and is timed whole, with everything its handler does. A loop spun inside a handler would
    // count as one long event.
    bool notify(QObject* receiver, QEvent* event) override
    {
        // An event sent from within a handler already falls inside the outer event's time; timing
        // it as well would count the same milliseconds twice.
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        const auto start = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        const std::chrono::duration<double, std::milli> spent = Clock::now() - start;
        --m_depth;
        m_longest = std::max(m_longest, spent.count());
        // Strictly over one period of a 1 ms run: an event of 1.3 ms can cost a tick and is
        // counted, one of exactly 1.0 ms is not.
        if (spent.count() > 1.0)
            ++m_overOneMs;
        return handled;
    }

    // Leaves the depth alone, since that follows the calls in progress and not the measurement.
    // The runs call it just after the click that starts them, so that the Start's own events stay
    // out of the figures.
    void restart()
    {
        m_longest = 0;
        m_overOneMs = 0;
    }
    double longest() const { return m_longest; }
    int overOneMs() const { return m_overOneMs; }

private:
    // Calls of notify in progress; 0 between events.
    int m_depth = 0;
    // In milliseconds, since the last restart().
    double m_longest = 0;
    int m_overOneMs = 0;
};

// Where the figures go beside the printed tables.
bench::CsvFile* csv = nullptr;

const char* onOff(bool on)
{
    return on ? "on" : "off";
}

// The unchecked cast holds because main builds a TimedApplication before anything is measured, and
// it outlives every run.
TimedApplication* timed()
{
    return static_cast<TimedApplication*>(QCoreApplication::instance());
}

// Words and spaces, no line break. The Arabic words join and carry vowel marks.
struct Script {
    const char* name;
    // Both scripts' words end in a space, so repeating them keeps the last word apart from the
    // first.
    QString words;
};
const Script latin{"latin", QStringLiteral("Labas rytas pasauli ")};
const Script arabic{"arabic", QStringLiteral("\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B"
                                             "\u0627 \u0628\u0650\u0643\u064F\u0645\u0652 "
                                             "\u0641\u0650\u064A ")};

// About `bytes` of UTF-8 of the script's words.
QString sampleText(const Script& script, int bytes)
{
    // UTF-16 units per UTF-8 byte. The Latin words are ASCII, so the ratio is 1. The Arabic ones
    // have 21 units in 39 bytes, so 1024 bytes become 551 units.
    const double unitsPerByte = double(script.words.size()) / script.words.toUtf8().size();
    return bench::repeatedText(script.words, static_cast<qsizetype>(bytes * unitsPerByte));
}

// Latin only, where a character is one byte, so the count serves as characters and as bytes alike.
QString sampleText(int chars)
{
    return sampleText(latin, chars);
}

void setField(TForm1& form, const char* name, const QString& text)
{
    // Sets the field through its "text" property, so the widget's class need not be known here.
    // The name must be that of a widget under the form, as the result of the search is used
    // directly.
    form.findChild<QWidget*>(QString::fromLatin1(name))->setProperty("text", text);
}

// The members are built in the order they are declared, each handed to the next, and destroyed in
// reverse, so the form goes before the application and the prompt it was built on. Reordering them
// would break that.
class Window {
public:
    Window()
        : application(prompt)
        , form(application)
    {
        application.setTitle(QStringLiteral("Kalvira"));
        application.initialize();
        form.show();
        // show() may return before the window is exposed, and Qt paints only an exposed window.
        // Without this wait the first ticks measured could go by without a repaint.
        while (form.windowHandle() == nullptr || !form.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        memo = form.findChild<gui::TMemo*>(QStringLiteral("Memo1"));
    }
    gui::DialogFailurePrompt prompt;
    gui::TApplication application;
    TForm1 form;
    gui::TMemo* memo = nullptr;
};

// Microseconds per tick, a tick being the handler plus the repaint it causes: here a frame of
// its own, as in a run at a frame's interval or slower.
double tickMicros(Window& w, const Script& script, int shownBytes, bool wrap)
{
    bench::PaintCounter counter;
    w.memo->installEventFilter(&counter);
    w.memo->clearLines();
    w.memo->setText(sampleText(script, shownBytes).toStdString());
    w.form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(wrap);
    setField(w.form, "Edit1", sampleText(script, 1 << 20));
    setField(w.form, "Edit2", QStringLiteral("1000000"));
    w.form.PradetiClick();
    repaintDirty();
    const int ticks = 20000;
    const auto start = Clock::now();
    for (int i = 0; i < ticks; ++i) {
        w.form.Timer1Timer();
        w.memo->flushFrame();
        repaintDirty();
    }
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    w.form.BaigtiClick();
    if (counter.paints < ticks)
        std::printf("(only %ld paints for %d ticks)\n", counter.paints, ticks);
    return spent.count() / ticks;
}

// Counterpart of tickMicros on a stock widget, built anew for each call: one character at the end,
// the cursor moved after it, the view scrolled to it and the repaint, with no timer involved.
double stockTickMicros(const Script& script, int shownBytes, bool wrap)
{
    QPlainTextEdit edit;
    edit.resize(382, 136);
    edit.setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit.setPlainText(sampleText(script, shownBytes));
    edit.show();
    repaintDirty();
    // 1 KB gets 400 ticks and 100 KB gets 40. The result is a mean per tick, so the two remain
    // comparable.
    const int ticks = shownBytes > 10000 ? 40 : 400;
    const auto start = Clock::now();
    for (int i = 0; i < ticks; ++i) {
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        // Goes round the words: with the 20 Latin units, tick 20 types the first letter again. One
        // unit is a whole character here, as neither script has surrogate pairs.
        cursor.insertText(script.words.at(i % script.words.size()));
        edit.setTextCursor(cursor);
        edit.ensureCursorVisible();
        repaintDirty();
    }
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count() / ticks;
}

// Posts the press and release instead of calling click(), which would run the handler at once.
// Posted events wait for the event loop like a user's, so the latency includes that wait. The
// queue owns the events and deletes them.
void clickLater(QWidget* button)
{
    const QPointF centre(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(centre);
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // Same point as the press, because a button emits clicked only if the release falls inside it.
    // The buttons still held are none by then.
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

void runAtOneMillisecond(Window& w)
{
    w.memo->clearLines();
    // 102400 characters, while three seconds at 1 ms use about 3000, so the text cannot run out
    // during the measurement.
    setField(w.form, "Edit1", sampleText(100 * 1024));
    setField(w.form, "Edit2", QStringLiteral("1"));
    const auto started = Clock::now();
    // Runs the Start before returning. Its time counts towards the rate, as the clock is already
    // going, but not towards the event figures, which restart after it.
    w.form.findChild<QPushButton*>(QStringLiteral("Pradeti"))->click();
    timed()->restart();

    // A precise timer ends the measurement: a coarse one may come 5 % late.
    QEventLoop loop;
    QTimer::singleShot(3000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const std::chrono::duration<double> ran = Clock::now() - started;
    // Read while the run is still going. The request is 1000 ticks a second, so rate / 10 is the
    // percentage: 2970 characters in 3 s give 990 ticks/s, or 99 %.
    const double rate = w.form.run().Position() / ran.count();

    auto* stop = w.form.findChild<QPushButton*>(QStringLiteral("Baigti"));
    Clock::time_point clicked;
    Clock::time_point handled;
    // Slots run in the order they were connected, so the time is taken after those connected
    // earlier have finished. The loop is the context object: the connection ends with it, and a
    // later click cannot reach these locals.
    QObject::connect(stop, &QPushButton::clicked, &loop, [&] {
        handled = Clock::now();
        loop.quit();
    });
    clicked = Clock::now();
    clickLater(stop);
    // Same loop a second time, with the run still typing; now only the click's slot ends it.
    loop.exec();
    const std::chrono::duration<double, std::milli> latency = handled - clicked;
    std::printf("run at 1 ms on a 100 KB text: %.0f ticks/s (%.1f %% of the requested rate)\n",
                rate, rate / 10.0);
    std::printf("  meanwhile the longest event took %.2f ms, and %d took over 1 ms\n",
                timed()->longest(), timed()->overOneMs());
    std::printf("click on Stop during it handled after %.2f ms; timer armed after: %s\n",
                latency.count(), w.form.Timer1().armed() ? "yes" : "no");
    const int shown = 100 * 1024;
    const char* wrap = onOff(w.memo->wordWrap());
    csv->row("run_1ms_rate", "TForm1", "latin", shown, wrap, "", rate / 10.0, "%");
    csv->row("run_1ms_longest_event", "TForm1", "latin", shown, wrap, "", timed()->longest(), "ms");
    csv->row("run_1ms_events_over_1ms", "TForm1", "latin", shown, wrap, "", timed()->overOneMs(),
             "events");
    csv->row("stop_click_handled", "TForm1", "latin", shown, wrap, "", latency.count(), "ms");
}

// A Start whose check box differs from the wrapping shown lays 10 MB out again; the display does
// it in the background while the run types at 1 ms.
void runAtOneMillisecondWhileLaidOut(Window& w)
{
    w.memo->clearLines();
    w.memo->setText(sampleText(10 * 1024 * 1024).toStdString());
    w.memo->setSelStart(std::numeric_limits<std::int64_t>::max());
    // The first layout must be over before the Start, or its remainder would be counted as part of
    // the layout that the Start causes.
    while (!w.memo->layoutComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The opposite of what is shown, so every call forces a new layout. Two calls in a row
    // therefore measure both directions.
    w.form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(!w.memo->wordWrap());
    setField(w.form, "Edit1", sampleText(1024 * 1024));
    setField(w.form, "Edit2", QStringLiteral("1"));
    const auto started = Clock::now();
    w.form.findChild<QPushButton*>(QStringLiteral("Pradeti"))->click();
    const std::chrono::duration<double, std::milli> startMs = Clock::now() - started;
    timed()->restart();

    // Until half a second past the layout's end, three seconds at least, thirty at most.
    QEventLoop loop;
    std::optional<Clock::time_point> laidOut;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        const auto now = Clock::now();
        // Only the first sighting is kept. The layout is polled every 10 ms, so its end may be
        // recorded about that much late.
        if (!laidOut && w.memo->layoutComplete())
            laidOut = now;
        // A layout done after 1.2 s still lets the run go on past 3 s; one done after 5 s ends it
        // just past 5.5 s. If it never completes, the run stops past 30 s and laidOut stays empty.
        const bool past = laidOut && now - *laidOut > std::chrono::milliseconds(500);
        if ((past && now - started > std::chrono::seconds(3))
            || now - started > std::chrono::seconds(30))
            loop.quit();
    });
    watch.start(10);
    loop.exec();
    const std::chrono::duration<double> ran = Clock::now() - started;
    const double rate = w.form.run().Position() / ran.count();
    w.form.BaigtiClick();
    std::printf("run at 1 ms while wrapping turned %s over 10 MB is laid out in the background: "
                "%.0f ticks/s (%.1f %% of the requested rate) over %.1f s; the Start itself took "
                "%.1f ms; layout done after ",
                w.memo->wordWrap() ? "on" : "off", rate, rate / 10.0, ran.count(), startMs.count());
    if (laidOut)
        std::printf("%.0f ms\n",
                    std::chrono::duration<double, std::milli>(*laidOut - started).count());
    else
        std::printf("more than the run\n");
    std::printf("  meanwhile the longest event took %.2f ms, and %d took over 1 ms\n",
                timed()->longest(), timed()->overOneMs());
    const int shown = 10 * 1024 * 1024;
    const char* wrap = onOff(w.memo->wordWrap());
    csv->row("run_1ms_laid_out_rate", "TForm1", "latin", shown, wrap, "", rate / 10.0, "%");
    csv->row("run_1ms_laid_out_start", "TForm1", "latin", shown, wrap, "", startMs.count(), "ms");
    // No row when the layout outlasted the run, since there is no time to give.
    if (laidOut)
        csv->row("run_1ms_laid_out_layout_done", "TForm1", "latin", shown, wrap, "",
                 std::chrono::duration<double, std::milli>(*laidOut - started).count(), "ms");
    csv->row("run_1ms_laid_out_longest_event", "TForm1", "latin", shown, wrap, "",
             timed()->longest(), "ms");
    csv->row("run_1ms_laid_out_events_over_1ms", "TForm1", "latin", shown, wrap, "",
             timed()->overOneMs(), "events");
}

void memoryWithTenMegabytesTyped(Window& w, long idle)
{
    const int bytes = 10 * 1024 * 1024;
    w.memo->clearLines();
    setField(w.form, "Edit1", sampleText(bytes));
    setField(w.form, "Edit2", QStringLiteral("1000000"));
    w.form.PradetiClick();
    const auto start = Clock::now();
    // A frame now and then lays out and paints what was typed since, as a run's frames do.
    for (int i = 0; i < bytes; ++i) {
        w.form.Timer1Timer();
        if (i % 65536 == 0) {
            w.memo->flushFrame();
            repaintDirty();
        }
    }
    w.memo->flushFrame();
    repaintDirty();
    const std::chrono::duration<double> spent = Clock::now() - start;
    const long typed = residentKiB();
    const struct mallinfo2 heap = mallinfo2();
    const double liveMiB = double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
    std::printf("10 MB typed tick by tick in %.1f s (%.2f us a tick, a frame every 65536 ticks)\n",
                spent.count(), spent.count() * 1e6 / bytes);
    std::printf(
        "memory: idle %ld KiB, with 10 MB typed %ld KiB: idle + %.2f x the text (target 2.5)\n",
        idle, typed, (typed - idle) * 1024.0 / bytes);
    std::printf("heap in use with 10 MB typed: %.1f MiB\n", liveMiB);
    csv->row("typed_tick_by_tick", "TForm1", "latin", bytes, "off", "", spent.count(), "s");
    csv->row("memory_idle", "TForm1", "", 0, "off", "", idle, "KiB");
    csv->row("memory_typed", "TForm1", "latin", bytes, "off", "", typed, "KiB");
    csv->row("memory_per_text_byte", "TForm1", "latin", bytes, "off", "",
             (typed - idle) * 1024.0 / bytes, "bytes");
    csv->row("heap_typed", "TForm1", "latin", bytes, "off", "", liveMiB, "MiB");
}

} // namespace

int main(int argc, char* argv[])
{
    bench::CsvFile csvFile = bench::figureCsv(argc, argv);
    csv = &csvFile;
    bench::preferOffscreen();
    TimedApplication qtApplication(argc, argv);
    Window w;
    repaintDirty();
    const long idle = residentKiB();
    if (qtApplication.arguments().contains(QStringLiteral("--memory"))) {
        memoryWithTenMegabytesTyped(w, idle);
        return 0;
    }

    if (qtApplication.arguments().contains(QStringLiteral("--background"))) {
        runAtOneMillisecond(w);
        runAtOneMillisecondWhileLaidOut(w);
        runAtOneMillisecondWhileLaidOut(w);
        return 0;
    }
    std::printf("one tick in the window, repaint included (us)\n");
    std::printf("%-8s %-8s %12s %12s\n", "text", "shown", "wrap off", "wrap on");
    const std::pair<const char*, int> sizes[] = {{"1 KB", 1024}, {"10 MB", 10 * 1024 * 1024}};
    for (const Script* script : {&latin, &arabic}) {
        for (const auto& [label, bytes] : sizes) {
            const double unwrapped = tickMicros(w, *script, bytes, false);
            const double wrapped = tickMicros(w, *script, bytes, true);
            std::printf("%-8s %-8s %12.2f %12.2f\n", script->name, label, unwrapped, wrapped);
            csv->row("tick", "TForm1", script->name, bytes, "off", "end", unwrapped, "us");
            csv->row("tick", "TForm1", script->name, bytes, "on", "end", wrapped, "us");
        }
    }
    std::printf("stock QPlainTextEdit, the same tick (us)\n");
    for (const Script* script : {&latin, &arabic}) {
        for (const auto& [label, bytes] :
             {sizes[0], std::pair<const char*, int>{"100 KB", 100 * 1024}}) {
            const double unwrapped = stockTickMicros(*script, bytes, false);
            const double wrapped = stockTickMicros(*script, bytes, true);
            std::printf("%-8s %-8s %12.2f %12.2f\n", script->name, label, unwrapped, wrapped);
            csv->row("tick", "QPlainTextEdit", script->name, bytes, "off", "end", unwrapped, "us");
            csv->row("tick", "QPlainTextEdit", script->name, bytes, "on", "end", wrapped, "us");
        }
    }
    runAtOneMillisecond(w);
    runAtOneMillisecondWhileLaidOut(w);
    runAtOneMillisecondWhileLaidOut(w);

    // Memory in a fresh process, so that nothing measured above counts. What is printed above
    // goes first, also into a pipe.
    std::fflush(stdout);
    QProcess memory;
    memory.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    QStringList arguments{QStringLiteral("--memory")};
    if (csvFile.enabled())
        arguments << QStringLiteral("--csv-append") << QString::fromStdString(csvFile.path());
    memory.start(QCoreApplication::applicationFilePath(), arguments);
    memory.waitForFinished(-1);
    return memory.exitCode();
}
