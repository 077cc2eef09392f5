// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "follow/FollowSource.h"
#include "record/RecordingOptions.h"
#include "text/store/TextStore.h"
#include "textcore/Utf8Text.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

// The program's own options: a run prepared for a presentation or a screen recording (the text,
// the interval, wrapping, the display's zoom, and Start pressed once the window shows), or
// rendered to a file instead, besides help and version.
// The arguments are read, and a text file read and checked, before any window system is
// reached, so that every mistake is told the same way with a display or without. Qt's own
// options (-platform and the like) are passed over here and left for QApplication.
class CommandLine {
public:
    // What the controls are set to; an option not given leaves its control as the window
    // starts.
    struct Settings {
        // As it is to be typed into the text field, line breaks included: the field makes them
        // spaces as it makes them of a paste.
        std::optional<textcore::Utf8Text> text;
        // With --follow, the text file or the standard input that the run types as it comes;
        // the field keeps what it held.
        std::shared_ptr<follow::FollowSource> follow;
        // Any text: it is checked by Start, as the interval typed by hand is.
        std::optional<QString> interval;
        bool wrap = false;
        bool start = false;
        // The program ends once the run that start begins ends.
        bool quit = false;
        // Each byte a tick types goes to stdout.
        bool echo = false;
        // The display's zoom, within its bounds.
        std::optional<double> zoom;
        // The run is recorded to a file, with no window shown, and the program ends.
        std::optional<record::RecordingOptions> record;

        friend bool operator==(const Settings&, const Settings&) = default;
    };

    enum class Action { Run, Help, Version, Fail };

    // The exit code of a command line that cannot be followed.
    static constexpr int kUsageExitCode = 2;
    // The exit code when the help or the version cannot be written out, as coreutils have it.
    static constexpr int kWriteErrorExitCode = 1;
    // The longest text a run types: its position is a signed 32-bit byte count.
    static constexpr std::size_t kMaxTextBytes = INT32_MAX;

    // maxTextLength in UTF-16 units, as the text field counts and limits what is put in.
    explicit CommandLine(qsizetype maxTextLength = text::TextStore::maxLength,
                         std::size_t maxTextBytes = kMaxTextBytes);

    // arguments as the system gives them, bytes that need not be UTF-8, the program first.
    Action parse(const QList<QByteArray>& arguments);
    const Settings& settings() const { return m_settings; }
    // The settings themselves, for a text that may be as long as a run types to go into the
    // field without a copy.
    Settings takeSettings() { return std::move(m_settings); }
    // Why the command line cannot be followed, after Fail.
    const QString& error() const { return m_error; }

    // After anything but Run: prints the help or the version and ends the process with 0, or
    // with kWriteErrorExitCode when standard output does not take them, or prints the error to
    // stderr and returns kUsageExitCode.
    int finish();
    // Prints why a request cannot be followed to stderr, as finish() prints the command line's
    // mistakes, and returns kUsageExitCode.
    static int refuse(const QString& error);

private:
    // The arguments that are not Qt's, each decoded as UTF-8 with a byte that is not taken
    // as U+DC00 plus the byte, so that it comes back from the parser as it was.
    QStringList ownArguments(const QList<QByteArray>& arguments) const;
    // --follow, which needs --text-file and --start and refuses --record.
    bool readFollow(bool textFile);
    bool readText(const QString& value);
    bool readTextFile(const QString& value);
    // The options that only a recording takes, and those it cannot be given with.
    bool readRecording();

    const qsizetype m_maxTextLength;
    const std::size_t m_maxTextBytes;
    QCommandLineParser m_parser;
    QByteArray m_program;
    QStringList m_arguments;
    Action m_action = Action::Run;
    Settings m_settings;
    QString m_error;
};
