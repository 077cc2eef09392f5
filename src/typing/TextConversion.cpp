// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "typing/TextConversion.h"

#include "typing/Utf8Decoder.h"

namespace typing {

void appendUtf8AsUtf16(std::u16string& out, std::string_view utf8)
{
    Utf8Decoder decoder;
    const auto appendUnit = [&out](char32_t c) {
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
    };
    for (const char byte : utf8)
        decoder.feed(static_cast<std::uint8_t>(byte), appendUnit);
}

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    appendUtf8AsUtf16(out, utf8);
    return out;
}

namespace {

// Writes the UTF-8 form of one code point at out and returns the end of what it wrote.
char* writeCodePoint(char* out, char32_t c)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Walks utf16 as code points, an unpaired surrogate reading as '?'.
template <typename Visit> void forEachCodePoint(std::u16string_view utf16, Visit&& visit)
{
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            visit(0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            visit(U'?');
        } else {
            visit(unit);
        }
    }
}

} // namespace

void appendCodePoint(std::string& out, char32_t c)
{
    char buffer[4];
    out.append(buffer, writeCodePoint(buffer, c));
}

std::string utf8AsRead(std::string_view utf8)
{
    std::string read;
    read.reserve(utf8.size());
    Utf8Decoder decoder;
    for (const char byte : utf8)
        decoder.feed(static_cast<std::uint8_t>(byte),
                     [&read](char32_t c) { appendCodePoint(read, c); });
    return read;
}

bool readsAsWritten(std::string_view utf8)
{
    // Between characters an ASCII byte reads as itself; a sequence is read as written unless the
    // decoder puts a '?' for it, and what it puts under 0x80 otherwise is ASCII that broke a
    // sequence.
    Utf8Decoder decoder;
    bool same = true;
    for (const char byte : utf8) {
        const auto value = static_cast<std::uint8_t>(byte);
        if (!decoder.pending() && value < 0x80)
            continue;
        decoder.feed(value, [&same](char32_t c) { same = same && c >= 0x80; });
        if (!same)
            return false;
    }
    return !decoder.pending();
}

std::string utf16ToUtf8(std::u16string_view utf16)
{
    // Sized first and written in place: a long text costs one allocation and no regrowth.
    std::size_t size = 0;
    forEachCodePoint(utf16, [&size](char32_t c) {
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    });
    std::string out(size, '\0');
    char* next = out.data();
    forEachCodePoint(utf16, [&next](char32_t c) { next = writeCodePoint(next, c); });
    return out;
}

} // namespace typing
