// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/RecordingFormat.h"

#include <QColor>
#include <QSize>

#include <memory>

namespace record {

class FrameEncoder;

// The encoder of each format, with its fixed settings (docs/benchmarks.md). It lives in the
// encoders' library, which the program loads only for a recording (EncoderLibrary).
class EncoderFactory {
public:
    // An encoder writing to fd, open for reading and writing (a file's own offsets are used, not
    // the descriptor's); it leaves fd open. Frames are size, at fps on their grid; background is
    // the panel's, and text the colour of its letters (a GIF's palette starts with the shades
    // between them). Throws std::runtime_error when the system's FFmpeg lacks the codec, naming
    // it, before anything is written.
    static std::unique_ptr<FrameEncoder> make(RecordingFormat::Kind kind, int fd, QSize size,
                                              int fps, QColor background, QColor text);
};

} // namespace record
