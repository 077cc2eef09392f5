// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/RecordingOptions.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace record {

// Reads a recording's options as the command line gives them, and refuses, with a message for
// the user, what cannot be recorded: an unknown extension, a value that is no number or out of
// its bounds, a folder that is not there or cannot be written. Numbers are written plainly: no
// sign, no exponent, nothing after them. What needs the display (a size under its character
// cell) or the run (its interval and length) is checked with the window.
class RecordingRequest {
public:
    struct Values {
        // As the system names the file.
        QByteArray target;
        std::optional<QString> fps;
        std::optional<QString> size;
        std::optional<QString> hold;
    };

    static constexpr int minFps = 1;
    static constexpr int maxFps = 240;
    static constexpr double maxHoldSeconds = 3600;
    static constexpr double defaultHoldSeconds = 2;

    // The options, or none with error set.
    static std::optional<RecordingOptions> read(const Values& values, QString& error);
    // The display's zoom as --zoom gives it, or none with error set.
    static std::optional<double> readZoom(const QString& value, QString& error);

private:
    static bool checkFolder(const QByteArray& target, QString& error);
};

} // namespace record
