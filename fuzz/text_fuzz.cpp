// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display's reading of any byte string is valid UTF-16, agrees with a plain table-driven
// reading (one '?' per maximal ill-formed subpart, an incomplete tail dropped) and survives a
// round trip; the store's check of the same bytes passes exactly those the display reads as
// written, counting the units it reads, and its scan of a text read in stops where they part.
// The same bytes taken as UTF-16 are written into the store's blocks as they are written whole.
#include "textcore/TextCodec.h"
#include "textcore/TextConversion.h"
#include "textcore/Utf8Text.h"
#include "Utf8Leads.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using utf8leads::Lead;
using utf8leads::leadOf;

std::u16string reference(const std::uint8_t* data, std::size_t size)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < size) {
        const Lead lead = leadOf(data[i]);
        if (lead.length == 0) {
            out += u'?';
            ++i;
            continue;
        }
        std::size_t valid = 1; // bytes forming a valid prefix
        while (valid < static_cast<std::size_t>(lead.length) && i + valid < size) {
            const std::uint8_t b = data[i + valid];
            const bool ok =
                valid == 1 ? (b >= lead.low && b <= lead.high) : (b >= 0x80 && b <= 0xBF);
            if (!ok)
                break;
            ++valid;
        }
        if (valid == static_cast<std::size_t>(lead.length)) {
            const std::string piece(reinterpret_cast<const char*>(data + i), valid);
            out += textcore::utf8ToUtf16(piece); // a single well-formed character
            i += valid;
        } else if (i + valid == size) {
            break; // incomplete at the very end
        } else {
            out += u'?';
            i += valid;
        }
    }
    return out;
}

bool validUtf16(const std::u16string& s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::u16string shown = textcore::utf8ToUtf16(text);
    if (!validUtf16(shown))
        std::abort();
    if (shown != reference(data, size))
        std::abort();
    const std::string read = textcore::utf16ToUtf8(shown);
    if (textcore::utf8ToUtf16(read) != shown)
        std::abort();
    // The shortcuts the display takes on its way in read the same.
    if (textcore::utf8AsRead(text) != read || textcore::readsAsWritten(text) != (read == text))
        std::abort();
    const auto units = read == text ? std::optional(shown.size()) : std::nullopt;
    if (textcore::wellFormedUnits(text) != units)
        std::abort();
    // The store's scan of a text read in stops where the display's reading first differs from
    // the bytes, and says whether it stopped at a mark or at a tail it drops.
    const textcore::Utf8Scan scan = textcore::scanWellFormed(text);
    const std::string_view prefix = std::string_view(text).substr(0, scan.bytes);
    const std::u16string rest = textcore::utf8ToUtf16(std::string_view(text).substr(scan.bytes));
    if (textcore::wellFormedUnits(prefix) != scan.units
        || (scan.malformed ? rest.empty() || rest[0] != u'?' : !rest.empty()))
        std::abort();
    std::u16string utf16(size / 2, u'\0');
    for (std::size_t i = 0; i < utf16.size(); ++i)
        utf16[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    if (textcore::Utf8Text::fromUtf16(utf16).utf8() != textcore::utf16ToUtf8(utf16))
        std::abort();
    return 0;
}
