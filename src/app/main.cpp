// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"
#include "DialogFailurePrompt.h"
#include "PreparedRun.h"
#include "TApplication.h"
#include "TForm1.h"

#include <QApplication>
#include <QIcon>

#include <exception>

int main(int argc, char* argv[])
{
    QApplication qtApplication(argc, argv);
    // On X11 the name is the windows' class (WM_CLASS), by which a dock matches them to the
    // desktop entry's StartupWMClass; on Wayland the desktop file name is the app id.
    QCoreApplication::setApplicationName(QStringLiteral("kalvira"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KALVIRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(KALVIRA_APP_ID));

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
