// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// Well-formed UTF-8 spelled out from its table, apart from the program's own codec, for the fuzz
// targets to judge the program's readings by.
namespace utf8leads {

// A lead byte's sequence length and the range of the byte after it; other continuation bytes
// are 80..BF. A length of 0: no lead byte.
struct Lead {
    int length;
    std::uint8_t low;
    std::uint8_t high;
};

inline Lead leadOf(std::uint8_t b)
{
    if (b < 0x80)
        return {1, 0, 0};
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    return {0, 0, 0};
}

} // namespace utf8leads
