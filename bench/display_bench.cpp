// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What one typing tick costs on the display (append a byte, caret to the end, repaint what is
// dirty) with 1 KB to 10 MB already shown, beside a stock QPlainTextEdit doing the same, and
// what a 10 MB text costs in memory and in time to load and to lay out again.

#include "BenchSupport.h"
#include "PaintCounter.h"
#include "TMemo.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using bench::repaintDirty;
using bench::residentKiB;

constexpr std::int64_t textEnd = std::numeric_limits<std::int64_t>::max();
constexpr auto budget = std::chrono::milliseconds(1500);
constexpr int maxTicks = 20000;
const char typed[] = "Labas rytas pasauli ";

// Words and spaces, no line break: what a run types is one paragraph.
std::string sampleText(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += typed[i % (sizeof typed - 1)];
    return text;
}

struct Result {
    double microsPerTick = 0;
    double paintsPerTick = 0;
};

Result measure(const std::function<void(char)>& tick, QWidget* painted)
{
    bench::PaintCounter counter;
    painted->installEventFilter(&counter);
    std::size_t next = 0;
    for (int i = 0; i < 3; ++i)
        tick(typed[next++ % (sizeof typed - 1)]);
    counter.paints = 0;
    int ticks = 0;
    const auto start = Clock::now();
    auto elapsed = Clock::duration::zero();
    while (ticks < maxTicks && elapsed < budget) {
        tick(typed[next++ % (sizeof typed - 1)]);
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

Result memoTick(std::size_t shown, bool wrap)
{
    QWidget window;
    auto* memo = showIn<gui::TMemo>(window);
    memo->setWordWrap(wrap);
    memo->setText(sampleText(shown));
    memo->setSelStart(textEnd);
    repaintDirty();
    return measure(
        [memo](char c) {
            memo->appendText(std::string_view(&c, 1));
            memo->setSelStart(textEnd);
            repaintDirty();
        },
        memo);
}

Result plainTextEditTick(std::size_t shown, bool wrap)
{
    QWidget window;
    auto* edit = showIn<QPlainTextEdit>(window);
    edit->setReadOnly(true);
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit->setPlainText(QString::fromStdString(sampleText(shown)));
    edit->moveCursor(QTextCursor::End);
    repaintDirty();
    return measure(
        [edit](char c) {
            QTextCursor cursor = edit->textCursor();
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QString(QLatin1Char(c)));
            edit->setTextCursor(cursor);
            edit->ensureCursorVisible();
            repaintDirty();
        },
        edit->viewport());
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
    bench::preferOffscreen();
    QApplication app(argc, argv);

    // Measured first, before other runs leave freed memory in the heap; both displays stay
    // alive so that the second cannot reuse the first one's memory.
    {
        const std::string tenMegabytes = sampleText(10'000'000);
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
            const auto loaded = Clock::now();
            const long after = residentKiB();
            memo->setWordWrap(!wrap);
            repaintDirty();
            const auto toggled = Clock::now();
            std::printf("10 MB, wrap %-3s: VmRSS %ld KiB before, %ld KiB after loading: %.2f bytes "
                        "per byte of text; loading took %.0f ms, turning wrap %s %.0f ms\n",
                        wrap ? "on" : "off", before, after,
                        (after - before) * 1024.0 / static_cast<double>(tenMegabytes.size()),
                        std::chrono::duration<double, std::milli>(loaded - start).count(),
                        wrap ? "off" : "on",
                        std::chrono::duration<double, std::milli>(toggled - loaded).count());
        }
        std::printf("\n");
    }

    std::printf("One tick: append 1 byte, caret to the end, repaint what is dirty (382x136)\n\n");
    std::printf("%-16s %-8s %-6s %14s %12s\n", "control", "shown", "wrap", "us/tick",
                "paints/tick");
    for (const bool wrap : {false, true}) {
        for (const std::size_t shown : {1000u, 100'000u, 1'000'000u, 10'000'000u}) {
            const Result r = memoTick(shown, wrap);
            std::printf("%-16s %-8s %-6s %14.2f %12.2f\n", "gui::TMemo", sizeName(shown),
                        wrap ? "on" : "off", r.microsPerTick, r.paintsPerTick);
            std::fflush(stdout);
        }
    }
    for (const bool wrap : {false, true}) {
        for (const std::size_t shown : {1000u, 100'000u}) {
            const Result r = plainTextEditTick(shown, wrap);
            std::printf("%-16s %-8s %-6s %14.2f %12.2f\n", "QPlainTextEdit", sizeName(shown),
                        wrap ? "on" : "off", r.microsPerTick, r.paintsPerTick);
            std::fflush(stdout);
        }
    }

    return 0;
}
