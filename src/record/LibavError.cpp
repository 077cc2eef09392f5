// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/LibavError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <array>
#include <cerrno>
#include <new>
#include <stdexcept>

namespace record {

// Turns a negative FFmpeg result into an exception; av_strerror leaves a generic text even for a
// code it does not know, so its own result needs no check.
void failLibav(const std::string& who, int result)
{
    if (result == AVERROR(ENOMEM))
        throw std::bad_alloc();
    std::array<char, AV_ERROR_MAX_STRING_SIZE> words{};
    av_strerror(result, words.data(), words.size());
    throw std::runtime_error("FFmpeg's " + who + " failed: " + words.data());
}

} // namespace record
