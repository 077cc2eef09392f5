// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/RecordingFormat.h"

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <optional>

namespace record {

// What a recording is asked for, each within its bounds: the file, its format, the frames a
// second, the frame's size unless the panel's, and how long the last frame is held.
struct RecordingOptions {
    // As the system names the file, bytes that need not be UTF-8.
    QByteArray target;
    RecordingFormat format;
    int fps = 0;
    std::optional<QSize> size;
    std::int64_t holdMs = 0;

    friend bool operator==(const RecordingOptions& a, const RecordingOptions& b)
    {
        return a.target == b.target && a.format.kind() == b.format.kind() && a.fps == b.fps
               && a.size == b.size && a.holdMs == b.holdMs;
    }
};

} // namespace record
