// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every byte string converts to a value or fails with a message quoting it, never both and
// never anything else; a plain decimal text converts to what the standard library reads.
#include "typing/ConversionError.h"
#include "typing/IntervalConversion.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The value of a text that is blanks, an optional sign and decimal digits only, if it fits.
bool plainDecimal(std::string_view text, std::int64_t& value)
{
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos || text.size() > 255)
        return false;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+')
        negative = text[i++] == '-';
    const std::string_view digits = text.substr(i);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    if (digits.size() - first > 12)
        return false;
    std::int64_t magnitude = 0;
    std::from_chars(digits.data() + first, digits.data() + digits.size(), magnitude);
    value = negative ? -magnitude : magnitude;
    return value >= INT32_MIN && value <= INT32_MAX;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::int64_t expected = 0;
    const bool decimal = plainDecimal(text, expected);
    try {
        const std::int32_t value = typing::convertInterval(text);
        if (decimal && value != expected)
            std::abort();
    } catch (const typing::ConversionError& e) {
        // Compared as C strings: what() ends at the first NUL byte of the text.
        const std::string expectedMessage = "\"" + std::string(text) + "\" is an invalid integer";
        if (decimal || std::strcmp(e.what(), expectedMessage.c_str()) != 0)
            std::abort();
    }
    return 0;
}
