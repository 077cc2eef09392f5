// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Random sessions with the real window, seed after seed, each checked after every step.
//
//   session_soak [--seconds S] [--seed N] [--steps M]
//
// With --seconds, seeds from N (or from the clock) on until S seconds have passed; without,
// the one seed N. A failing seed prints itself and the command that runs it again.
//
// The long run, for memory over a long session (resident memory after the first minute and at
// the end; it fails past 5 % growth):
//
//   QT_QPA_PLATFORM=offscreen build/tests/soak/session_soak --seconds 1800 --seed 1

#include "Session.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <string>

namespace {

struct Options {
    std::optional<double> seconds;
    std::optional<std::uint64_t> seed;
    std::size_t steps = 200;
};

std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        const char* value = argv[++i];
        char* end = nullptr;
        if (option == "--seconds")
            options.seconds = std::strtod(value, &end);
        else if (option == "--seed")
            options.seed = std::strtoull(value, &end, 10);
        else if (option == "--steps")
            options.steps = std::strtoull(value, &end, 10);
        else
            return std::nullopt;
        if (end == value || *end != '\0')
            return std::nullopt;
    }
    return options;
}

// Resident memory in kB, what the allocator keeps aside given back first: the figure is for
// what the program holds, not for what the allocator caches.
long residentKb()
{
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Keys and clicks sent to a disabled control are dropped, as a person's would be; Qt Test
// warns of each.
void quietAboutRefusedEvents(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
    if (message.contains(QLatin1String("not accepted by receiving widget")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = parse(argc, argv);
    if (!options || (!options->seconds && !options->seed)) {
        std::fprintf(stderr,
                     "usage: %s [--seconds S] [--seed N] [--steps M]\n"
                     "  needs --seconds, --seed or both\n",
                     argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietAboutRefusedEvents);
    QApplication application(argc, argv);

    const std::uint64_t first =
        options->seed.value_or(static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()));
    QElapsedTimer clock;
    clock.start();
    const auto elapsed = [&clock] { return static_cast<double>(clock.elapsed()) / 1000; };
    std::optional<long> afterAMinute;
    std::size_t steps = 0;
    std::uint64_t seed = first;
    for (;; ++seed) {
        soak::Session session(seed, options->steps);
        if (const auto failure = session.run()) {
            std::printf("FAIL seed %llu, step %zu: %s\nsteps:\n%s"
                        "again: session_soak --seed %llu --steps %zu\n",
                        static_cast<unsigned long long>(seed), failure->step,
                        qPrintable(failure->what), qPrintable(session.describe(failure->step)),
                        static_cast<unsigned long long>(seed),
                        std::min(failure->step + 1, options->steps));
            return 1;
        }
        steps += session.size();
        if (!options->seconds || elapsed() >= *options->seconds)
            break;
        if (!afterAMinute && elapsed() >= 60) {
            afterAMinute = residentKb();
            std::printf("after %.0f s: %zu steps, %llu seeds, resident %ld kB\n", elapsed(), steps,
                        static_cast<unsigned long long>(seed - first + 1), *afterAMinute);
        }
        std::fflush(stdout);
    }
    const long atEnd = residentKb();
    std::printf("passed: %zu steps, seeds %llu to %llu, %.0f s, resident %ld kB\n", steps,
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(seed),
                elapsed(), atEnd);
    if (afterAMinute && atEnd > *afterAMinute + *afterAMinute / 20) {
        std::printf("FAIL resident memory grew from %ld kB after the first minute to %ld kB\n",
                    *afterAMinute, atEnd);
        return 1;
    }
    return 0;
}
