// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string_view>

namespace textcore {

// How far a conversion got: the next unit to read, and the bytes and units it wrote.
struct Utf8Written {
    std::size_t next;
    std::size_t bytes;
    std::size_t units;
};

// Converts UTF-16 from `at` to UTF-8 at out, which has room for `room` bytes (at least four),
// whole characters only, as many as fit. An unpaired surrogate becomes '?'. With joinLines
// each line break ("\r\n" too, LS and PS) becomes one space, as a one-line field takes them.
// Plain text goes eight units at a time.
Utf8Written writeUtf8(std::u16string_view utf16, std::size_t at, char* out, std::size_t room,
                      bool joinLines);

} // namespace textcore
