// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// While it lives, Qt's messages are held back; when Qt gives up for want of a platform plugin
// that connects (no display, a plugin that does not exist), which it would end with an abort and
// advice to reinstall, the process ends with exit code 1 and one line that names the cause, as
// other programs say that they cannot open the display. Once the application object is made,
// it goes, and the messages held back are passed on as Qt would have printed them.
class PlatformStartReport {
public:
    static constexpr int kNoDisplayExitCode = 1;

    PlatformStartReport();
    PlatformStartReport(const PlatformStartReport&) = delete;
    PlatformStartReport& operator=(const PlatformStartReport&) = delete;
    ~PlatformStartReport();

private:
    // The line said for Qt's messages, ending with the fatal one; empty when they name no
    // failure to start.
    static QString causeOf(const QStringList& messages);
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
};
