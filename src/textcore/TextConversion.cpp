// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textcore/TextConversion.h"

#include "textcore/TextCodec.h"

namespace textcore {

// Converts whole texts between UTF-8 and UTF-16 by the rules of TextCodec.h. UTF-8 from outside
// passes through decodeUtf8, which hands over code points already repaired, so the UTF-16 and the
// UTF-8 readings replace and drop the same bytes. readsAsWritten builds no text and asks the
// scanner instead.
void appendUtf8AsUtf16(std::u16string& out, std::string_view utf8)
{
    decodeUtf8(utf8, [&out](char32_t c) {
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(highSurrogateOf(c));
            out.push_back(lowSurrogateOf(c));
        }
    });
}

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: up to three bytes give one unit, four give two, and malformed bytes at
    // most one '?' each.
    out.reserve(utf8.size());
    appendUtf8AsUtf16(out, utf8);
    return out;
}

void appendCodePoint(std::string& out, char32_t c)
{
    char buffer[4];
    out.append(buffer, encodeUtf8(c, buffer));
}

std::string utf8AsRead(std::string_view utf8)
{
    std::string read;
    read.reserve(utf8.size());
    decodeUtf8(utf8, [&read](char32_t c) { appendCodePoint(read, c); });
    return read;
}

bool readsAsWritten(std::string_view utf8)
{
    return wellFormedUnits(utf8).has_value();
}

std::string utf16ToUtf8(std::u16string_view utf16)
{
    // Sized first and written in place: a long text costs one allocation and no regrowth.
    std::size_t size = 0;
    decodeUtf16(utf16, [&size](char32_t c) { size += utf8Length(c); });
    std::string out(size, '\0');
    char* next = out.data();
    decodeUtf16(utf16, [&next](char32_t c) { next = encodeUtf8(c, next); });
    return out;
}

} // namespace textcore
