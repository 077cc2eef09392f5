// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textcore/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace textcore {

Utf8Scan scanWellFormed(std::string_view utf8)
{
    // The decoder's rules read straight rather than a byte at a time through it: a text of
    // megabytes is checked at every paste and every file read.
    constexpr std::uint64_t asciiMask = 0x8080808080808080u;
    Utf8Scan scan;
    std::size_t& i = scan.bytes;
    while (i < utf8.size()) {
        // Eight ASCII bytes at a time: most of a Latin text.
        std::uint64_t eight = 0;
        while (utf8.size() - i >= sizeof eight
               && (std::memcpy(&eight, utf8.data() + i, sizeof eight), (eight & asciiMask) == 0)) {
            scan.units += sizeof eight;
            i += sizeof eight;
        }
        if (i == utf8.size())
            break;
        const auto byte = static_cast<std::uint8_t>(utf8[i]);
        if (byte < 0x80) {
            ++scan.units;
            ++i;
            continue;
        }
        const Utf8Lead lead = utf8Lead(byte);
        if (lead.length == 0) {
            scan.malformed = true;
            return scan;
        }
        const auto length = static_cast<std::size_t>(lead.length);
        const std::size_t present = std::min(length, utf8.size() - i);
        std::uint8_t lower = lead.lower;
        std::uint8_t upper = lead.upper;
        for (std::size_t k = 1; k < present; ++k) {
            const auto next = static_cast<std::uint8_t>(utf8[i + k]);
            if (next < lower || next > upper) {
                scan.malformed = true;
                return scan;
            }
            lower = 0x80;
            upper = 0xBF;
        }
        if (present < length)
            return scan;
        scan.units += length == 4 ? 2 : 1;
        i += length;
    }
    return scan;
}

std::optional<std::size_t> wellFormedUnits(std::string_view utf8)
{
    const Utf8Scan scan = scanWellFormed(utf8);
    if (scan.bytes != utf8.size())
        return std::nullopt;
    return scan.units;
}

} // namespace textcore
