// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "typing/IntervalConversion.h"

#include "typing/ConversionError.h"

#include <string>

namespace typing {

namespace {

// Reads the text left to right with one index: blanks, sign, base prefix, leading zeros, then
// digits, each step leaving the index where the next begins. Rejections all go through fail, which
// throws, so no step hands back an error. The value grows as an unsigned magnitude and takes its
// sign only at the end.
constexpr std::size_t maxTextLength = 255;

[[noreturn]] void fail(std::string_view text)
{
    std::string message;
    message.reserve(text.size() + 24);
    message += '"';
    message += text;
    message += "\" is an invalid integer";
    throw ConversionError(message);
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Above every base, so the caller's one comparison with the base rejects it.
    return 99;
}

} // namespace

std::int32_t convertInterval(std::string_view text)
{
    // Blanks and leading zeros count towards this length too.
    if (text.size() > maxTextLength)
        fail(text);

    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;

    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }

    unsigned base = 10;
    if (i < n) {
        switch (text[i]) {
        case '$':
        case 'x':
        case 'X':
            base = 16;
            ++i;
            break;
        case '%':
            base = 2;
            ++i;
            break;
        case '&':
            base = 8;
            ++i;
            break;
        case '0':
            if (i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                base = 16;
                i += 2;
            }
            break;
        default:
            break;
        }
    }

    // Leading zeros go, but never the last character: "0" and "$0" stay numbers.
    while (i + 1 < n && text[i] == '0')
        ++i;
    // Catches empty text, a lone sign and a bare prefix such as "$" or "0x".
    if (i >= n)
        fail(text);

    const std::uint64_t limit = base != 10 ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i]);
        if (digit >= static_cast<int>(base))
            fail(text);
        // At most 0xFFFFFFFF before this step, so 16 times it plus a digit fits 64 bits and the
        // limit check sees the true value.
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        if (magnitude > limit)
            fail(text);
    }

    // Keeps the low 32 bits: "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
    return static_cast<std::int32_t>(bits);
}

} // namespace typing
