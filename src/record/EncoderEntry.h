// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/RecordingFormat.h"

#include <QColor>
#include <QSize>

#include <memory>

namespace record {

class FrameEncoder;

// The one symbol the encoders' library exports, looked up by name once it is loaded: it puts
// EncoderFactory::make's encoder in *encoder, and lets its exceptions through.
using MakeEncoderEntry = void (*)(std::unique_ptr<FrameEncoder>* encoder,
                                  RecordingFormat::Kind kind, int fd, QSize size, int fps,
                                  QColor background, QColor text);
inline constexpr char kMakeEncoderEntryName[] = "kalvira_make_encoder";

} // namespace record
