// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace record {

// Throws std::runtime_error saying that who (FFmpeg's "libx264 encoder", its "mp4 muxer")
// failed with result, a negative AVERROR; std::bad_alloc for ENOMEM.
[[noreturn]] void failLibav(const std::string& who, int result);

} // namespace record
