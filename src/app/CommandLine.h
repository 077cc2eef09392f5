// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/store/TextStore.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// The program's own options: a run prepared for a presentation or a screen recording (the text,
// the interval, wrapping, and Start pressed once the window shows), besides help and version.
// Qt's own options (-platform and the like) are QApplication's, taken out before this reads the
// arguments.
class CommandLine {
public:
    // What the controls are set to; an option not given leaves its control as the window
    // starts.
    struct Settings {
        // As it is to be typed into the text field, line breaks included: the field makes them
        // spaces as it makes them of a paste.
        std::optional<QString> text;
        // Any text: it is checked by Start, as the interval typed by hand is.
        std::optional<QString> interval;
        bool wrap = false;
        bool start = false;

        friend bool operator==(const Settings&, const Settings&) = default;
    };

    enum class Action { Run, Help, Version, Fail };

    // The exit code of a command line that cannot be followed.
    static constexpr int kUsageExitCode = 2;

    // maxTextLength in UTF-16 units, as the text field counts and limits what is put in.
    explicit CommandLine(qsizetype maxTextLength = text::TextStore::maxLength);

    // arguments as QCoreApplication::arguments() gives them, the program first.
    Action parse(const QStringList& arguments);
    const Settings& settings() const { return m_settings; }
    // Why the command line cannot be followed, after Fail.
    const QString& error() const { return m_error; }

    // After anything but Run: prints the help or the version and ends the process with 0, as
    // every Qt program does, or prints the error to stderr and returns kUsageExitCode.
    int finish();

private:
    // The text of the file, or nothing with m_error set.
    std::optional<QString> readTextFile(const QString& path);
    bool fitsTheField(qsizetype units) const { return units <= m_maxTextLength; }

    const qsizetype m_maxTextLength;
    QCommandLineParser m_parser;
    QStringList m_arguments;
    Action m_action = Action::Run;
    Settings m_settings;
    QString m_error;
};
