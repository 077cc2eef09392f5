// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What one typing tick costs on the display (append a character, caret to the end, repaint
// what is dirty) with 1 KB and 10 MB already shown, for a Latin text and an Arabic one with
// marks, beside a stock QPlainTextEdit doing the same; what a 10 MB text costs in memory and in
// time to load and to lay out again: to the first frame, and until the layout of the whole,
// which the display finishes in the background, is done; and what word motion costs across a
// long run of punctuation.
//
// --csv FILE writes every figure printed as a row of bench::figureCsv's columns.

#include "BenchSupport.h"
#include "CsvFile.h"
#include "gui/text/accessibility/TextAccessibleFactory.h"
#include "gui/text/display/TMemo.h"
#include "PaintCounter.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using bench::repaintDirty;
using bench::residentKiB;

constexpr std::int64_t textEnd = std::numeric_limits<std::int64_t>::max();
constexpr auto budget = std::chrono::milliseconds(1500);
constexpr int maxTicks = 20000;

// Where the figures go beside the printed tables.
bench::CsvFile* csv = nullptr;

const char* onOff(bool on)
{
    return on ? "on" : "off";
}

// Words and spaces, no line break: what a run types is one paragraph. The Arabic words join
// and carry vowel marks, so that every tick reshapes what it appends to.
struct Script {
    const char* name;
    const char* words;
};
const Script scripts[] = {
    {"latin", "Labas rytas pasauli "},
    {"arabic", "\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627 "
               "\u0628\u0650\u0643\u064F\u0645\u0652 \u0641\u0650\u064A "},
};

// The words' characters, each as the UTF-8 a tick appends.
std::vector<std::string> characters(const Script& script)
{
    std::vector<std::string> result;
    const QString words = QString::fromUtf8(script.words);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const qsizetype units = words[i].isHighSurrogate() ? 2 : 1;
        result.push_back(words.mid(i, units).toStdString());
        i += units - 1;
    }
    return result;
}

std::string sampleText(const Script& script, std::size_t bytes)
{
    const std::string words = script.words;
    std::string text;
    text.reserve(bytes + words.size());
    while (text.size() + words.size() <= bytes)
        text += words;
    return text;
}

// 10 MB of the Latin words in lines of 80 characters, line feed included.
std::string linesOf80(std::size_t bytes)
{
    const std::string words = scripts[0].words;
    std::string text;
    text.reserve(bytes);
    while (text.size() + 80 <= bytes) {
        std::string line;
        while (line.size() < 79)
            line += words;
        line.resize(79);
        text += line;
        text += '\n';
    }
    return text;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the event loop, painting, until the display's lines are the whole text's.
void waitForLayout(const gui::TMemo* memo)
{
    while (!memo->layoutComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Result {
    double microsPerTick = 0;
    double paintsPerTick = 0;
};

Result measure(const Script& script, const std::function<void(const std::string&)>& tick,
               QWidget* painted)
{
    const std::vector<std::string> typed = characters(script);
    bench::PaintCounter counter;
    painted->installEventFilter(&counter);
    std::size_t next = 0;
    for (int i = 0; i < 3; ++i)
        tick(typed[next++ % typed.size()]);
    counter.paints = 0;
    int ticks = 0;
    const auto start = Clock::now();
    auto elapsed = Clock::duration::zero();
    while (ticks < maxTicks && elapsed < budget) {
        tick(typed[next++ % typed.size()]);
        ++ticks;
        elapsed = Clock::now() - start;
    }
    painted->removeEventFilter(&counter);
    return {std::chrono::duration<double, std::micro>(elapsed).count() / ticks,
            static_cast<double>(counter.paints) / ticks};
}

// A top-level window holding the control at 382x136, shown and painted once.
template <typename Control> Control* showIn(QWidget& window)
{
    auto* control = new Control(&window);
    control->setGeometry(8, 8, 382, 136);
    window.resize(398, 152);
    window.show();
    QApplication::processEvents();
    control->setFocus();
    return control;
}

// A frame every ticksPerFrame ticks: 1 for a run at a frame's interval or slower, 16 for a run at
// 1 ms on a 60 Hz screen. The figure is per tick, the frames' cost shared among their ticks.
Result memoTick(const Script& script, std::size_t shown, bool wrap, int ticksPerFrame)
{
    QWidget window;
    auto* memo = showIn<gui::TMemo>(window);
    memo->setWordWrap(wrap);
    memo->setText(sampleText(script, shown));
    memo->setSelStart(textEnd);
    repaintDirty();
    int sinceFrame = 0;
    return measure(
        script,
        [memo, ticksPerFrame, &sinceFrame](const std::string& c) {
            memo->appendText(c);
            memo->setSelStart(textEnd);
            if (++sinceFrame == ticksPerFrame) {
                sinceFrame = 0;
                memo->flushFrame();
            }
            repaintDirty();
        },
        memo);
}

Result plainTextEditTick(const Script& script, std::size_t shown, bool wrap)
{
    QWidget window;
    auto* edit = showIn<QPlainTextEdit>(window);
    edit->setReadOnly(true);
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit->setPlainText(QString::fromStdString(sampleText(script, shown)));
    edit->moveCursor(QTextCursor::End);
    repaintDirty();
    return measure(
        script,
        [edit](const std::string& c) {
            QTextCursor cursor = edit->textCursor();
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QString::fromStdString(c));
            edit->setTextCursor(cursor);
            edit->ensureCursorVisible();
            repaintDirty();
        },
        edit->viewport());
}

// What a screen reader's questions about the text at an offset cost with 10 MB shown.
void accessibleQueries(gui::TMemo* memo)
{
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(memo)->textInterface();
    const std::pair<const char*, QAccessible::TextBoundaryType> kinds[] = {
        {"character", QAccessible::CharBoundary},
        {"word", QAccessible::WordBoundary},
        {"sentence", QAccessible::SentenceBoundary},
        {"line", QAccessible::LineBoundary}};
    constexpr int queries = 1000;
    for (const auto& [name, boundary] : kinds) {
        int start = 0;
        int end = 0;
        const auto begin = Clock::now();
        for (int i = 0; i < queries; ++i)
            text->textAtOffset(5'000'000 + i * 97, boundary, &start, &end);
        const std::chrono::duration<double, std::micro> spent = Clock::now() - begin;
        std::printf("accessible %-9s at an offset in the middle: %.1f us\n", name,
                    spent.count() / queries);
        csv->row(std::string("accessible_") + name, "gui::TMemo", "latin", 10'000'000, "off", "",
                 spent.count() / queries, "us");
    }
}

// What Ctrl+Right costs across a run of two million full stops, which has a word boundary at
// every character and no word start, to the word after it.
void wordMotionOverPunctuation()
{
    QWidget window;
    auto* memo = showIn<gui::TMemo>(window);
    memo->setText(std::string(2'000'000, '.') + " word");
    memo->setSelStart(0);
    repaintDirty();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    const auto start = Clock::now();
    QApplication::sendEvent(memo, &press);
    const std::chrono::duration<double, std::milli> spent = Clock::now() - start;
    std::printf("Ctrl+Right over 2 million '.': %.1f ms, to %lld\n\n", spent.count(),
                static_cast<long long>(memo->selStart()));
    csv->row("ctrl_right_over_punctuation", "gui::TMemo", "full stops", 2'000'005, "off", "start",
             spent.count(), "ms");
}

// A new layout of 10 MB, from the call to the first frame painted, and for the display until
// the whole is laid out: setText, then wrapping on, then off.
void newLayouts(const char* textName, const std::string& text)
{
    const char* const stepNames[] = {"settext", "wrap_on", "wrap_off"};
    for (const bool atEnd : {false, true}) {
        QWidget window;
        auto* memo = showIn<gui::TMemo>(window);
        repaintDirty();
        double frame[3];
        double whole[3];
        const std::function<void()> steps[] = {
            [&] {
                memo->setText(text);
                if (atEnd)
                    memo->setSelStart(textEnd);
            },
            [&] { memo->setWordWrap(true); },
            [&] { memo->setWordWrap(false); },
        };
        for (int i = 0; i < 3; ++i) {
            const auto start = Clock::now();
            steps[i]();
            repaintDirty();
            frame[i] = millisecondsSince(start);
            waitForLayout(memo);
            whole[i] = millisecondsSince(start);
        }
        std::printf("%-16s %-10s %-6s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", "gui::TMemo",
                    textName, atEnd ? "end" : "start", frame[0], whole[0], frame[1], whole[1],
                    frame[2], whole[2]);
        std::fflush(stdout);
        for (int i = 0; i < 3; ++i) {
            const std::string step = stepNames[i];
            csv->row(step + "_first_frame", "gui::TMemo", textName, text.size(), "",
                     atEnd ? "end" : "start", frame[i], "ms");
            csv->row(step + "_whole", "gui::TMemo", textName, text.size(), "",
                     atEnd ? "end" : "start", whole[i], "ms");
        }
    }
    const QString shown = QString::fromStdString(text);
    for (const bool atEnd : {false, true}) {
        QWidget window;
        auto* edit = showIn<QPlainTextEdit>(window);
        edit->setReadOnly(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        repaintDirty();
        double frame[3];
        const std::function<void()> steps[] = {
            [&] {
                edit->setPlainText(shown);
                if (atEnd)
                    edit->moveCursor(QTextCursor::End);
            },
            [&] { edit->setLineWrapMode(QPlainTextEdit::WidgetWidth); },
            [&] { edit->setLineWrapMode(QPlainTextEdit::NoWrap); },
        };
        for (int i = 0; i < 3; ++i) {
            const auto start = Clock::now();
            steps[i]();
            repaintDirty();
            frame[i] = millisecondsSince(start);
        }
        std::printf("%-16s %-10s %-6s %9.1f %9s %9.1f %9s %9.1f %9s\n", "QPlainTextEdit", textName,
                    atEnd ? "end" : "start", frame[0], "-", frame[1], "-", frame[2], "-");
        std::fflush(stdout);
        for (int i = 0; i < 3; ++i)
            csv->row(std::string(stepNames[i]) + "_first_frame", "QPlainTextEdit", textName,
                     text.size(), "", atEnd ? "end" : "start", frame[i], "ms");
    }
}

void tickRows(const char* control, const Script& script, std::size_t shown, bool wrap,
              const Result& r)
{
    csv->row("tick", control, script.name, shown, onOff(wrap), "end", r.microsPerTick, "us");
    csv->row("paints_per_tick", control, script.name, shown, onOff(wrap), "end", r.paintsPerTick,
             "paints");
}

const char* sizeName(std::size_t bytes)
{
    switch (bytes) {
    case 1000:
        return "1 KB";
    case 100'000:
        return "100 KB";
    case 1'000'000:
        return "1 MB";
    default:
        return "10 MB";
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::CsvFile csvFile = bench::figureCsv(argc, argv);
    csv = &csvFile;
    bench::preferOffscreen();
    QApplication app(argc, argv);
    gui::installTextAccessibility();

    // With --layouts, only the new layouts are measured; with --ticks, only the ticks.
    const bool onlyLayouts = app.arguments().contains(QStringLiteral("--layouts"));
    const bool onlyTicks = app.arguments().contains(QStringLiteral("--ticks"));
    // Measured first, before other runs leave freed memory in the heap; both displays stay
    // alive so that the second cannot reuse the first one's memory.
    if (!onlyLayouts && !onlyTicks) {
        const std::string tenMegabytes = sampleText(scripts[0], 10'000'000);
        QWidget windows[2];
        for (const bool wrap : {false, true}) {
            auto* memo = showIn<gui::TMemo>(windows[wrap ? 1 : 0]);
            memo->setWordWrap(wrap);
            repaintDirty();
            const long before = residentKiB();
            const auto start = Clock::now();
            memo->setText(tenMegabytes);
            memo->setSelStart(textEnd);
            repaintDirty();
            waitForLayout(memo);
            const auto loaded = Clock::now();
            const long after = residentKiB();
            memo->setWordWrap(!wrap);
            repaintDirty();
            waitForLayout(memo);
            const auto toggled = Clock::now();
            std::printf("10 MB, wrap %-3s: VmRSS %ld KiB before, %ld KiB after loading: %.2f bytes "
                        "per byte of text; loading took %.0f ms, turning wrap %s %.0f ms (whole "
                        "layouts done)\n",
                        wrap ? "on" : "off", before, after,
                        (after - before) * 1024.0 / static_cast<double>(tenMegabytes.size()),
                        std::chrono::duration<double, std::milli>(loaded - start).count(),
                        wrap ? "off" : "on",
                        std::chrono::duration<double, std::milli>(toggled - loaded).count());
            csv->row("memory_per_text_byte", "gui::TMemo", "latin", tenMegabytes.size(),
                     onOff(wrap), "end",
                     (after - before) * 1024.0 / static_cast<double>(tenMegabytes.size()), "bytes");
            csv->row("load_whole", "gui::TMemo", "latin", tenMegabytes.size(), onOff(wrap), "end",
                     std::chrono::duration<double, std::milli>(loaded - start).count(), "ms");
            csv->row(wrap ? "wrap_off_whole" : "wrap_on_whole", "gui::TMemo", "latin",
                     tenMegabytes.size(), onOff(!wrap), "end",
                     std::chrono::duration<double, std::milli>(toggled - loaded).count(), "ms");
            if (!wrap)
                accessibleQueries(memo);
        }
        std::printf("\n");
    }

    if (!onlyTicks) {
        std::printf("A new layout of 10 MB in a 382x136 view, caret at the start or the end: ms to "
                    "the first frame, and until the whole is laid out (the stock widget lays out "
                    "only what it shows)\n\n");
        std::printf("%-16s %-10s %-6s %9s %9s %9s %9s %9s %9s\n", "control", "text", "caret",
                    "setText", "whole", "wrap on", "whole", "wrap off", "whole");
        newLayouts("80-char", linesOf80(10'000'000));
        newLayouts("paragraph", sampleText(scripts[0], 10'000'000));
        std::printf("\n");
        if (onlyLayouts)
            return 0;
        wordMotionOverPunctuation();
    }

    std::printf("One tick: append a character, caret to the end, repaint what is dirty "
                "(382x136); for the display, with a frame at every tick, and with one every 16 "
                "ticks (a run at 1 ms on a 60 Hz screen), its cost shared among them\n\n");
    std::printf("%-16s %-7s %-8s %-6s %14s %12s\n", "control", "text", "shown", "wrap", "us/tick",
                "paints/tick");
    for (const int ticksPerFrame : {1, 16}) {
        const char* control = ticksPerFrame == 1 ? "gui::TMemo" : "gui::TMemo 1/16";
        for (const Script& script : scripts) {
            for (const bool wrap : {false, true}) {
                for (const std::size_t shown : {1000u, 10'000'000u}) {
                    const Result r = memoTick(script, shown, wrap, ticksPerFrame);
                    std::printf("%-16s %-7s %-8s %-6s %14.2f %12.2f\n", control, script.name,
                                sizeName(shown), wrap ? "on" : "off", r.microsPerTick,
                                r.paintsPerTick);
                    std::fflush(stdout);
                    tickRows(control, script, shown, wrap, r);
                }
            }
        }
    }
    for (const Script& script : scripts) {
        for (const bool wrap : {false, true}) {
            for (const std::size_t shown : {1000u, 100'000u}) {
                const Result r = plainTextEditTick(script, shown, wrap);
                std::printf("%-16s %-7s %-8s %-6s %14.2f %12.2f\n", "QPlainTextEdit", script.name,
                            sizeName(shown), wrap ? "on" : "off", r.microsPerTick, r.paintsPerTick);
                std::fflush(stdout);
                tickRows("QPlainTextEdit", script, shown, wrap, r);
            }
        }
    }

    return 0;
}
