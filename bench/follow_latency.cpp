// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A followed run's latency: from a byte's arrival, while the run waits, to the tick that types
// it and to the frame that shows it. The real window (offscreen unless QT_QPA_PLATFORM says
// otherwise) follows a pipe into which a writer thread writes one byte at a time, at random
// pauses longer than the interval, and takes the time just before each write; the ticks are
// read from the window's byteTyped and the frames from the display's textChanged, which it sends
// once a frame. At 1 ms and at 100 ms, the median, the 99th percentile and the longest, against
// the bound of one interval and one frame.
//
// follow_latency [ARRIVALS]: ARRIVALS bytes at each interval (200).

#include "BenchSupport.h"
#include "follow/FollowedRun.h"
#include "follow/FollowSource.h"
#include "gui/application/DialogFailurePrompt.h"
#include "gui/application/TApplication.h"
#include "gui/text/display/TMemo.h"
#include "gui/text/field/TEdit.h"
#include "kalvira/TForm1.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
    double median;
    double p99;
    double longest;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&values](double share) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
    };
    return {at(0.5), at(0.99), values.back()};
}

struct Latencies {
    std::vector<double> typed;
    std::vector<double> shown;
};

Latencies measure(gui::TApplication& application, int intervalMs, int arrivals)
{
    TForm1 form(application);
    form.show();
    static_cast<void>(QTest::qWaitForWindowExposed(&form));
    form.Edit2().setText(QString::number(intervalMs));
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        std::abort();
    QString error;
    follow::FollowedRun followed(
        form, follow::FollowSource::open("/proc/self/fd/" + QByteArray::number(ends[0]),
                                         QStringLiteral("the pipe"), error));
    ::close(ends[0]);
    followed.start();

    std::mutex lock;
    std::vector<Clock::time_point> written;
    std::vector<Clock::time_point> typed;
    std::vector<Clock::time_point> shown;
    QObject::connect(&form, &TForm1::byteTyped, [&](char) { typed.push_back(Clock::now()); });
    // The loop itself, not a test's wait, which sleeps between its turns.
    QEventLoop loop;
    QObject::connect(&form.Memo1(), &gui::TMemo::textChanged, [&] {
        const auto now = Clock::now();
        while (shown.size() < static_cast<std::size_t>(form.Memo1().length()))
            shown.push_back(now);
        if (shown.size() >= static_cast<std::size_t>(arrivals))
            loop.quit();
    });
    std::thread writer([&] {
        std::mt19937 rng(1);
        // Pauses longer than the interval, so that every byte comes while the run waits.
        std::uniform_int_distribution<int> pause(2 * intervalMs + 20, 2 * intervalMs + 60);
        for (int i = 0; i < arrivals; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(rng)));
            {
                const std::scoped_lock guard(lock);
                written.push_back(Clock::now());
            }
            if (::write(ends[1], "x", 1) != 1)
                std::abort();
        }
    });
    loop.exec();
    writer.join();
    ::close(ends[1]);

    Latencies latencies;
    for (std::size_t k = 0; k < shown.size() && k < typed.size(); ++k) {
        latencies.typed.push_back(ms(typed[k] - written[k]));
        latencies.shown.push_back(ms(shown[k] - written[k]));
    }
    return latencies;
}

} // namespace

int main(int argc, char** argv)
{
    bench::preferOffscreen();
    QApplication qtApplication(argc, argv);
    const int arrivals = argc > 1 ? std::atoi(argv[1]) : 200;
    gui::DialogFailurePrompt prompt;
    gui::TApplication application(prompt);
    application.initialize();
    const double frameMs = 1000.0 / QGuiApplication::primaryScreen()->refreshRate();
    std::printf("%d arrivals at each interval, each while the run waits; a frame is %.1f ms\n\n",
                arrivals, frameMs);
    std::printf("| interval | to the tick: median | p99 | longest | to the frame: median | p99 "
                "| longest | bound |\n|---|---|---|---|---|---|---|---|\n");
    for (const int interval : {1, 100}) {
        const Latencies latencies = measure(application, interval, arrivals);
        const Spread typed = spread(latencies.typed);
        const Spread shown = spread(latencies.shown);
        std::printf("| %d ms | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.1f ms "
                    "|\n",
                    interval, typed.median, typed.p99, typed.longest, shown.median, shown.p99,
                    shown.longest, interval + frameMs);
    }
    return 0;
}
