// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/EncoderEntry.h"

#include "record/EncoderFactory.h"
#include "record/FrameEncoder.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) void
kalvira_make_encoder(std::unique_ptr<record::FrameEncoder>* encoder,
                     record::RecordingFormat::Kind kind, int fd, QSize size, int fps,
                     QColor background, QColor text)
{
    *encoder = record::EncoderFactory::make(kind, fd, size, fps, background, text);
}

// The entry point's type is the one EncoderLibrary looks it up as.
static_assert(std::is_same_v<decltype(&kalvira_make_encoder), record::MakeEncoderEntry>);
