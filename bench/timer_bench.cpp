// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How well the platform timer keeps its schedule on the event loop, beside a stock precise
// QTimer measured in the same run, and whether an idle program stays asleep.
//
// --csv FILE writes the table's figures as rows of timer,period_ms,measurement,value,unit (the
// idle loop's under the timer "none"); --ticks-csv FILE writes every tick of every run as
// timer,period_ms,tick,at_ms,lateness_us, at_ms counted from when the timer was armed.

#include "CsvFile.h"
#include "gui/timer/QtPlatformTimer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Tick = std::function<void()>;
using Start = std::function<void(std::uint32_t periodMs, Tick onTick)>;
using Stop = std::function<void()>;

constexpr auto runLength = std::chrono::seconds(3);
constexpr std::uint32_t periods[] = {1, 10, 100};

struct Figures {
    double ticksPerSecond = 0;
    double meanPeriodMs = 0;
    double medianLatenessUs = 0;
    double p99LatenessUs = 0;
    long long skippedSlots = 0;
    double cpuUsPerTick = 0;
    // Each tick's time since arming and its lateness, in the order they came.
    std::vector<std::pair<double, double>> ticks;
};

double processCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Spins the event loop for a while; the single-shot timer that ends it is the only event of
// its own that it adds.
void runEventLoopFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Tick i is due at t0 + i * period. A tick that stands for several due slots (merged, or a
// schedule that slipped) is matched to the latest slot due when it came; the slots it passed
// over count as skipped.
Figures measure(std::uint32_t periodMs, const Start& start, const Stop& stop)
{
    const auto period = std::chrono::milliseconds(periodMs);
    std::vector<Clock::time_point> ticks;
    ticks.reserve(static_cast<std::size_t>(runLength / period) + 16);

    const double cpuBefore = processCpuSeconds();
    const auto t0 = Clock::now();
    start(periodMs, [&ticks] { ticks.push_back(Clock::now()); });
    runEventLoopFor(runLength);
    stop();
    const auto t1 = Clock::now();
    const double cpu = processCpuSeconds() - cpuBefore;

    Figures f;
    const auto n = ticks.size();
    f.ticksPerSecond = static_cast<double>(n) / std::chrono::duration<double>(t1 - t0).count();
    if (n == 0)
        return f;
    if (n > 1)
        f.meanPeriodMs = microseconds(ticks.back() - ticks.front()) / 1000.0 / double(n - 1);
    std::vector<double> lateness;
    lateness.reserve(n);
    long long previousSlot = 0;
    for (const auto t : ticks) {
        const long long slot = std::max<long long>(1, (t - t0) / period);
        f.skippedSlots += std::max<long long>(0, slot - previousSlot - 1);
        previousSlot = slot;
        lateness.push_back(microseconds(t - (t0 + slot * period)));
        f.ticks.emplace_back(microseconds(t - t0) / 1000.0, lateness.back());
    }
    std::sort(lateness.begin(), lateness.end());
    f.medianLatenessUs = lateness[n / 2];
    const auto p99 = static_cast<std::size_t>(std::ceil(0.99 * double(n))) - 1;
    f.p99LatenessUs = lateness[std::min(p99, n - 1)];
    f.cpuUsPerTick = cpu * 1e6 / double(n);
    return f;
}

void printRow(const char* name, std::uint32_t periodMs, const Figures& f, bench::CsvFile& csv,
              bench::CsvFile& ticksCsv)
{
    std::printf("%-16s %6u %9.1f %11.4f %10.1f %10.1f %8lld %9.2f\n", name, periodMs,
                f.ticksPerSecond, f.meanPeriodMs, f.medianLatenessUs, f.p99LatenessUs,
                f.skippedSlots, f.cpuUsPerTick);
    struct Figure {
        const char* measurement;
        double value;
        const char* unit;
    };
    const Figure figures[] = {{"ticks_per_s", f.ticksPerSecond, "1/s"},
                              {"mean_period", f.meanPeriodMs, "ms"},
                              {"late_p50", f.medianLatenessUs, "us"},
                              {"late_p99", f.p99LatenessUs, "us"},
                              {"skipped_slots", double(f.skippedSlots), "slots"},
                              {"cpu_per_tick", f.cpuUsPerTick, "us"}};
    for (const Figure& figure : figures)
        csv.row(name, periodMs, figure.measurement, figure.value, figure.unit);
    for (std::size_t i = 0; i < f.ticks.size(); ++i)
        ticksCsv.row(name, periodMs, i + 1, f.ticks[i].first, f.ticks[i].second);
}

long voluntarySwitches()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

} // namespace

int main(int argc, char** argv)
{
    bench::CsvFile csv(argc, argv, {"timer", "period_ms", "measurement", "value", "unit"});
    bench::CsvFile ticksCsv(argc, argv, {"timer", "period_ms", "tick", "at_ms", "lateness_us"},
                            "--ticks-csv");
    QCoreApplication app(argc, argv);

    gui::QtPlatformTimer ours;
    const Start startOurs = [&ours](std::uint32_t periodMs, Tick onTick) {
        ours.arm(periodMs, std::move(onTick));
    };
    const Stop stopOurs = [&ours] { ours.cancel(); };

    QTimer stock;
    stock.setTimerType(Qt::PreciseTimer);
    QMetaObject::Connection stockTick;
    const Start startStock = [&](std::uint32_t periodMs, Tick onTick) {
        stockTick = QObject::connect(&stock, &QTimer::timeout, &stock, std::move(onTick));
        stock.start(static_cast<int>(periodMs));
    };
    const Stop stopStock = [&] {
        stock.stop();
        QObject::disconnect(stockTick);
    };

    std::printf("Each timer runs %lld s per period on this thread's event loop.\n\n",
                static_cast<long long>(runLength.count()));
    std::printf("%-16s %6s %9s %11s %10s %10s %8s %9s\n", "timer", "period", "ticks/s",
                "mean period", "late p50", "late p99", "skipped", "CPU/tick");
    std::printf("%-16s %6s %9s %11s %10s %10s %8s %9s\n", "", "(ms)", "", "(ms)", "(us)", "(us)",
                "slots", "(us)");
    std::vector<double> ratios;
    for (const auto periodMs : periods) {
        const Figures mine = measure(periodMs, startOurs, stopOurs);
        const Figures theirs = measure(periodMs, startStock, stopStock);
        printRow("QtPlatformTimer", periodMs, mine, csv, ticksCsv);
        printRow("QTimer precise", periodMs, theirs, csv, ticksCsv);
        ratios.push_back(theirs.ticksPerSecond > 0 ? mine.ticksPerSecond / theirs.ticksPerSecond
                                                   : 0.0);
    }
    std::printf("\nticks/s, QtPlatformTimer / QTimer precise:");
    for (std::size_t i = 0; i < ratios.size(); ++i)
        std::printf("  %u ms %.3f", periods[i], ratios[i]);
    std::printf("\n");

    // Armed and cancelled first, so the idle check includes a timer that has run and stopped.
    ours.arm(1, [] {});
    runEventLoopFor(std::chrono::milliseconds(100));
    ours.cancel();
    int passes = 0;
    const auto* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &app,
                     [&passes] { ++passes; });
    const long switchesBefore = voluntarySwitches();
    runEventLoopFor(std::chrono::seconds(1));
    const long switches = voluntarySwitches() - switchesBefore;
    std::printf("\nNothing armed, event loop run for 1 s (ended by one single-shot timer):\n"
                "  event loop passes about to block: %d\n"
                "  voluntary context switches (wake-ups): %ld\n",
                passes, switches);
    csv.row("none", "", "idle_loop_passes", passes, "passes");
    csv.row("none", "", "idle_wakeups", switches, "switches");
    return 0;
}
