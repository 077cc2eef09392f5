// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor for bench/startup.sh: a Qt Widgets program that shows an empty window of the main
// window's size and nothing else, so that Kalvira's start-up can be read against Qt's own.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare_window"));
    window.resize(400, 270);
    window.show();
    return QApplication::exec();
}
