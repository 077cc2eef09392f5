// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "typing/TextCodec.h"

#include <cstring>

namespace typing {

Utf8Scan scanWellFormed(std::string_view utf8)
{
    // Between characters an ASCII byte reads as itself, eight at a time where they come so;
    // a sequence is well-formed unless the decoder puts a '?' for it, and what it puts under
    // 0x80 otherwise is ASCII that broke a sequence.
    constexpr std::uint64_t asciiMask = 0x8080808080808080u;
    Utf8Scan scan;
    Utf8Decoder decoder;
    bool broken = false;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (!decoder.pending()) {
            std::uint64_t eight = 0;
            while (
                utf8.size() - i >= sizeof eight
                && (std::memcpy(&eight, utf8.data() + i, sizeof eight), (eight & asciiMask) == 0)) {
                scan.units += sizeof eight;
                i += sizeof eight;
            }
            scan.bytes = i;
            if (i == utf8.size())
                break;
            const auto value = static_cast<std::uint8_t>(utf8[i]);
            if (value < 0x80) {
                ++scan.units;
                scan.bytes = ++i;
                continue;
            }
        }
        decoder.feed(static_cast<std::uint8_t>(utf8[i]), [&broken, &scan](char32_t c) {
            broken = broken || c < 0x80;
            if (!broken)
                scan.units += c >= 0x10000 ? 2 : 1;
        });
        if (broken) {
            scan.malformed = true;
            return scan;
        }
        ++i;
        if (!decoder.pending())
            scan.bytes = i;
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

} // namespace typing
