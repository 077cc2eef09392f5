// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"
#include "app/PreparedRun.h"
#include "gui/application/DialogFailurePrompt.h"
#include "gui/application/TApplication.h"
#include "kalvira/TForm1.h"

#include <QApplication>
#include <QIcon>

#include <exception>
#include <string_view>

namespace {

void nameApplication()
{
    // On X11 the name is the windows' class (WM_CLASS), by which a dock matches them to the
    // desktop entry's StartupWMClass; on Wayland the desktop file name is the app id.
    QCoreApplication::setApplicationName(QStringLiteral("kalvira"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KALVIRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(KALVIRA_APP_ID));
}

// Help and the version are printed without a display to show a window on (over ssh, or for a
// manual page's reader): they are answered before the window system is reached. Only the full
// help, which lists the window system's options, needs it.
bool asksForHelpOrVersion(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "-?" || argument == "--help" || argument == "-v"
            || argument == "--version")
            return true;
    }
    return false;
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
    if (asksForHelpOrVersion(argc, argv)) {
        const QCoreApplication core(argc, argv);
        nameApplication();
        CommandLine commandLine;
        // Beside an option of the window system's, the window system reads the line first.
        if (commandLine.parse(QCoreApplication::arguments()) != CommandLine::Action::Fail)
            return commandLine.finish();
    }

    sendPixelsOverTheConnection();
    QApplication qtApplication(argc, argv);
    nameApplication();

    // Qt's own options are gone from the arguments by now: QApplication took them.
    CommandLine commandLine;
    if (commandLine.parse(QCoreApplication::arguments()) != CommandLine::Action::Run)
        return commandLine.finish();

    gui::DialogFailurePrompt prompt;
    gui::TApplication application(prompt);
    try {
        application.setTitle(QStringLiteral("Kalvira"));
        application.setIcon(QIcon(QStringLiteral(":/ICO/MAINICON")));
        application.initialize();
        TForm1 form1(application);
        PreparedRun preparedRun(form1, commandLine.settings());
        return application.run(form1);
    } catch (...) {
        return application.reportOutsideHandler(std::current_exception());
    }
}
