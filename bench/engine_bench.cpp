// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The engine's own cost: converting an interval text, and one tick of a run against a view
// that appends to a UTF-16 text, with a display already holding 1 KB or 1 MB.
//
// --csv FILE also writes the figures as rows of name,iterations,real_time,cpu_time,time_unit.
#include "CsvFile.h"
#include "kalvira/TypingRun.h"
#include "kalvira/TypingView.h"
#include "typing/IntervalConversion.h"
#include "typing/PlatformTimer.h"
#include "textcore/TextConversion.h"
#include "typing/TTimer.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

class NullPlatformTimer : public typing::PlatformTimer {
public:
    bool arm(std::uint32_t periodMs, std::function<void()>) override
    {
        return acceptsPeriod(periodMs);
    }
    void cancel() override {}
};

class AppendingView : public kalvira::TypingView {
public:
    explicit AppendingView(std::size_t shown)
        : display(shown, u'x')
    {
    }
    textcore::Utf8Text edit1Text() const override { return source; }
    std::string edit2Text() const override { return "1"; }
    void setTimer1Interval(std::uint32_t interval) override { timer.setInterval(interval); }
    void setTimer1Enabled(bool enabled) override { timer.setEnabled(enabled); }
    void setInputEnabled(kalvira::InputControl, bool) override {}
    bool checkBox1Checked() const override { return false; }
    void setMemo1WordWrap(bool) override {}
    void appendMemo1Character(char32_t c) override
    {
        std::string utf8;
        textcore::appendCodePoint(utf8, c);
        textcore::appendUtf8AsUtf16(display, utf8);
    }
    void setMemo1SelStart(std::int64_t index) override { caret = index; }
    void clearMemo1Lines() override { display.clear(); }

    textcore::Utf8Text source;
    std::u16string display;
    std::int64_t caret = 0;
    typing::TTimer timer{std::make_unique<NullPlatformTimer>()};
};

void BM_ConvertInterval(benchmark::State& state, const char* text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(typing::convertInterval(text));
}
BENCHMARK_CAPTURE(BM_ConvertInterval, decimal_100, "100");
BENCHMARK_CAPTURE(BM_ConvertInterval, decimal_int32_max, "2147483647");
BENCHMARK_CAPTURE(BM_ConvertInterval, hex_prefixed, "0x1F4");

void BM_ConvertIntervalFailure(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            typing::convertInterval("abc");
        } catch (const std::exception& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}
BENCHMARK(BM_ConvertIntervalFailure);

// One tick; the display is trimmed back outside the timing so it stays at the given length.
void BM_Tick(benchmark::State& state)
{
    const auto shown = static_cast<std::size_t>(state.range(0));
    AppendingView view(shown);
    view.source = textcore::Utf8Text(std::string(1 << 20, 'a'));
    kalvira::TypingRun run(view);
    run.PradetiClick();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        run.Timer1Timer();
        if (++ticks % 4096 == 0) {
            state.PauseTiming();
            view.display.resize(shown);
            if (run.Position() > (1 << 19))
                run.PradetiClick();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Tick)->Arg(1 << 10)->Arg(1 << 20);

// Prints the usual table and writes each figure to the CSV file as well.
class CsvConsoleReporter : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal only, as Google Benchmark's own table is by default.
    explicit CsvConsoleReporter(bench::CsvFile& csv)
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Color : OO_None)
        , m_csv(csv)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred)
                m_csv.row(run.benchmark_name(), run.iterations, run.GetAdjustedRealTime(),
                          run.GetAdjustedCPUTime(), benchmark::GetTimeUnitString(run.time_unit));
        }
    }

private:
    bench::CsvFile& m_csv;
};

} // namespace

int main(int argc, char** argv)
{
    bench::CsvFile csv(argc, argv, {"name", "iterations", "real_time", "cpu_time", "time_unit"});
    // Google Benchmark refuses options it does not know, so --csv and its file go before it
    // reads the rest.
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--csv" || std::string_view(argv[i]) == "--csv-append")
            ++i;
        else
            arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    CsvConsoleReporter reporter(csv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
