// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"
#include "app/PlatformStartReport.h"
#include "app/PreparedRun.h"
#include "app/RecordedRun.h"
#include "app/StartupEnvironment.h"
#include "bus/BusService.h"
#include "gui/application/DialogFailurePrompt.h"
#include "gui/application/TApplication.h"
#include "kalvira/TForm1.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QList>

#include <exception>
#include <optional>

namespace {

void nameApplication()
{
    // On X11 the name is the windows' class (WM_CLASS), by which a dock matches them to the
    // desktop entry's StartupWMClass; on Wayland the desktop file name is the app id.
    QCoreApplication::setApplicationName(QStringLiteral("kalvira"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KALVIRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(KALVIRA_APP_ID));
}

// Under X11, Qt paints into memory it shares with the X server, and before it paints an area it
// flushed since, it waits for a round trip to the server, so as not to write what the server may
// still be reading. A run repaints its last line at every frame: that wait, and the wake-ups of
// the reply, cost more than sending a line's pixels over the connection (measured with
// bench/run_cost.sh), so the pixels go over the connection, as they do to a remote display.
void sendPixelsOverTheConnection()
{
    qputenv("QT_XCB_NO_MITSHM", "1");
}

} // namespace

int main(int argc, char* argv[])
{
    startup::openClosedStandardDescriptors();
    nameApplication();

    // Read before any window system is reached: help, the version and every mistake need none.
    CommandLine commandLine;
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    if (commandLine.parse(arguments) != CommandLine::Action::Run)
        return commandLine.finish();
    if (commandLine.settings().record)
        return recordRun(argc, argv, commandLine.takeSettings());

    startup::joinOnlyAnExistingSessionBus();
    sendPixelsOverTheConnection();
    std::optional<PlatformStartReport> startReport(std::in_place);
    QApplication qtApplication(argc, argv);
    startReport.reset();

    gui::DialogFailurePrompt prompt;
    gui::TApplication application(prompt);
    try {
        application.setTitle(QStringLiteral("Kalvira"));
        application.setIcon(QIcon(QStringLiteral(":/ICO/MAINICON")));
        application.initialize();
        TForm1 form1(application);
        PreparedRun preparedRun(form1, commandLine.takeSettings());
        const bus::BusService busService(form1, application);
        return preparedRun.exitCode(application.run(form1));
    } catch (...) {
        return application.reportOutsideHandler(std::current_exception());
    }
}
