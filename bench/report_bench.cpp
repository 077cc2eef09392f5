// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pradeti with a long interval in Laikas, as pasted: the time from the click to the failure
// report on screen, and to the end of the click once OK answers it, the report's height beside
// the screen's, and the memory at the end. The real window and the real report, offscreen.
// Usage: report_bench [MEGABYTES]
#include "BenchSupport.h"
#include "gui/application/FailurePrompt.h"
#include "gui/application/FailureReportDialog.h"
#include "gui/application/TApplication.h"
#include "kalvira/TForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

// Shows the real report, notes when it showed and how tall it is, and answers OK.
class TimingPrompt final : public gui::FailurePrompt {
public:
    explicit TimingPrompt(const QElapsedTimer& clock)
        : m_clock(clock)
    {
    }
    bool confirmContinue(const QString& title, const QString& text) override
    {
        gui::FailureReportDialog dialog(title, text);
        dialog.show();
        QCoreApplication::processEvents();
        shownMs = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
        height = dialog.frameGeometry().height();
        return true;
    }
    double shownMs = 0;
    int height = 0;

private:
    const QElapsedTimer& m_clock;
};

} // namespace

int main(int argc, char* argv[])
{
    bench::preferOffscreen();
    QApplication qtApplication(argc, argv);
    const qsizetype megabytes = argc > 1 ? std::atoi(argv[1]) : 50;
    QElapsedTimer clock;
    TimingPrompt prompt(clock);
    gui::TApplication application(prompt);
    application.initialize();
    TForm1 form(application);
    form.show();
    QCoreApplication::processEvents();
    const int available = form.screen()->availableGeometry().height();

    struct Case {
        const char* name;
        QString interval;
    };
    const qsizetype size = megabytes * 1024 * 1024;
    const Case cases[] = {
        {"120 KB of words", bench::repeatedText(QStringLiteral("word "), 120 * 1024)},
        {"MB of words", bench::repeatedText(QStringLiteral("lorem ipsum dolor "), size)},
        {"MB of digits", QString(size, QLatin1Char('7'))},
    };
    std::printf("screen's available height: %d px\n\n", available);
    std::printf("| interval | report shown | click done | report height |\n|---|---|---|---|\n");
    for (const Case& one : cases) {
        form.Edit2().setText(one.interval);
        QCoreApplication::processEvents();
        clock.start();
        form.Pradeti().click();
        const double doneMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const QString name =
            one.name[0] == 'M' ? QStringLiteral("%1 %2").arg(megabytes).arg(QLatin1String(one.name))
                               : QLatin1String(one.name);
        std::printf("| %s | %.0f ms | %.0f ms | %d px |\n", qPrintable(name), prompt.shownMs,
                    doneMs, prompt.height);
    }
    std::printf("\nresident at the end: %.1f MB\n",
                static_cast<double>(bench::residentKiB()) / 1024);
    return 0;
}
