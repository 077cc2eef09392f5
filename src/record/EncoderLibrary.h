// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/EncoderEntry.h"
#include "record/RecordingFormat.h"

#include <QColor>
#include <QSize>

#include <memory>

namespace record {

class FrameEncoder;

// The encoders' library, loaded for a recording only: linked into the program, FFmpeg's and
// libwebp's libraries, and theirs, would be mapped and bound at every start of the live window,
// which never uses them. It is looked for beside the program, as it lies in the build tree, then
// where it is installed, relative to the program's folder so that a package's prefix holds too.
class EncoderLibrary {
public:
    // Throws std::runtime_error with the loader's words when the library cannot be loaded or
    // lacks its entry point.
    EncoderLibrary();
    EncoderLibrary(const EncoderLibrary&) = delete;
    EncoderLibrary& operator=(const EncoderLibrary&) = delete;

    // EncoderFactory::make's encoder for format. Its code is the library's: it is destroyed
    // before the library is.
    std::unique_ptr<FrameEncoder> makeEncoder(RecordingFormat format, int fd, QSize size, int fps,
                                              QColor background, QColor text) const;

private:
    struct Closer {
        void operator()(void* handle) const;
    };

    std::unique_ptr<void, Closer> m_handle;
    MakeEncoderEntry m_make = nullptr;
};

} // namespace record
