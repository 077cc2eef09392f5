// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace textcore {

// The rules by which the program reads and writes UTF-8 and UTF-16 itself, written once: the
// store, the display's reading, the run and the background layout all take them from here.
//
// Reading UTF-8 from outside, each maximal subpart of an ill-formed sequence reads as one '?'
// and the byte that broke it is read afresh; a sequence still incomplete when the bytes run out
// reads as nothing. Reading UTF-16, a surrogate without its other half is written as '?'.
// Text already checked (the stored text) is read without checking again.

inline constexpr char32_t replacementCharacter = U'?';

// What a byte starts in UTF-8: how long its sequence is (0 for a byte that starts none) and
// the range its second byte must fall in. Those ranges are what keeps out overlong forms,
// surrogates and code points above U+10FFFF; later bytes are 80..BF. A lead byte carries the
// bits below its length's marker.
struct Utf8Lead {
    std::uint8_t length;
    std::uint8_t lower;
    std::uint8_t upper;
};

constexpr Utf8Lead utf8Lead(std::uint8_t byte)
{
    if (byte < 0x80)
        return {1, 0x80, 0xBF};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80, 0xBF};
    if (byte >= 0xE0 && byte <= 0xEF)
        return {3, std::uint8_t(byte == 0xE0 ? 0xA0 : 0x80),
                std::uint8_t(byte == 0xED ? 0x9F : 0xBF)};
    if (byte >= 0xF0 && byte <= 0xF4)
        return {4, std::uint8_t(byte == 0xF0 ? 0x90 : 0x80),
                std::uint8_t(byte == 0xF4 ? 0x8F : 0xBF)};
    return {0, 0x80, 0xBF};
}

constexpr bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Reads UTF-8 one byte at a time, the way the display reads every text given to it: a
// well-formed sequence yields its character once its last byte arrives.
class Utf8Decoder {
public:
    template <typename Emit> void feed(std::uint8_t byte, Emit&& onCodePoint)
    {
        if (m_needed != 0) {
            if (byte >= m_lower && byte <= m_upper) {
                m_codePoint = (m_codePoint << 6) | (byte & 0x3Fu);
                m_lower = 0x80;
                m_upper = 0xBF;
                if (--m_needed == 0)
                    onCodePoint(m_codePoint);
                return;
            }
            m_needed = 0;
            onCodePoint(replacementCharacter);
        }
        if (byte < 0x80) {
            onCodePoint(char32_t{byte});
            return;
        }
        const Utf8Lead lead = utf8Lead(byte);
        if (lead.length == 0) {
            onCodePoint(replacementCharacter);
            return;
        }
        m_codePoint = byte & (0x7Fu >> lead.length);
        m_needed = lead.length - 1;
        m_lower = lead.lower;
        m_upper = lead.upper;
    }

    // True while the bytes fed so far end inside a sequence that may still complete.
    bool pending() const { return m_needed != 0; }

    void reset() { m_needed = 0; }

private:
    char32_t m_codePoint = 0;
    int m_needed = 0;
    std::uint8_t m_lower = 0x80;
    std::uint8_t m_upper = 0xBF;
};

// Reads a whole UTF-8 text from outside; what is pending at its end is dropped. Inlined, as a
// character a tick is read through it and the call would cost as much as the reading.
template <typename Emit>
[[gnu::always_inline]] inline void decodeUtf8(std::string_view utf8, Emit&& onCodePoint)
{
    Utf8Decoder decoder;
    for (const char byte : utf8)
        decoder.feed(static_cast<std::uint8_t>(byte), onCodePoint);
}

// The whole well-formed characters that utf8 starts with, read as Utf8Decoder reads them: their
// bytes and UTF-16 units, and whether what stops them short of the end is a malformed sequence
// rather than one that the end cuts off.
struct Utf8Scan {
    std::size_t bytes = 0;
    std::size_t units = 0;
    bool malformed = false;
};
Utf8Scan scanWellFormed(std::string_view utf8);

// The UTF-16 units utf8 reads as, if it is well-formed (nothing replaced, nothing pending).
std::optional<std::size_t> wellFormedUnits(std::string_view utf8);

// Well-formed UTF-8, read without checking.

// The length of the sequence that a lead byte of well-formed UTF-8 starts.
constexpr std::size_t sequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    return byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// The UTF-16 units of the character that a lead byte of well-formed UTF-8 starts.
constexpr std::size_t unitsOfSequence(char lead)
{
    return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1;
}

// The UTF-16 units that well-formed utf8 reads as.
constexpr std::size_t unitsOfWellFormed(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char byte : utf8) {
        if (!isContinuationByte(byte))
            units += unitsOfSequence(byte);
    }
    return units;
}

// The character whose sequence starts at `at`, from the bytes of it that utf8 holds.
constexpr char32_t characterAt(std::string_view utf8, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80)
        return lead;
    const std::size_t length = sequenceLength(utf8[at]);
    char32_t c = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3Fu);
    return c;
}

// Writing UTF-8.

constexpr std::size_t utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The UTF-8 of a character below U+0800, its first byte lowest: one byte or two.
constexpr unsigned shortUtf8(char32_t c)
{
    return c < 0x80 ? c : (0xC0 | (c >> 6)) | ((0x80 | (c & 0x3F)) << 8);
}

// Writes c at out and returns the end of what it wrote.
inline char* encodeUtf8(char32_t c, char* out)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        const unsigned bytes = shortUtf8(c);
        *out++ = static_cast<char>(bytes);
        *out++ = static_cast<char>(bytes >> 8);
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

// UTF-16.

constexpr bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr bool isSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

constexpr char16_t highSurrogateOf(char32_t c)
{
    return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
}

constexpr char16_t lowSurrogateOf(char32_t c)
{
    return static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}

// A character read from UTF-16 and the units it takes.
struct Utf16Character {
    char32_t value;
    std::size_t units;
};

// The character that starts at pos, which must lie inside the `size` units at text. A
// surrogate without its other half reads as itself, one unit long: see writable().
constexpr Utf16Character utf16At(const char16_t* text, std::size_t size, std::size_t pos)
{
    const char32_t unit = text[pos];
    if (isHighSurrogate(unit) && pos + 1 < size && isLowSurrogate(text[pos + 1]))
        return {0x10000 + ((unit - 0xD800) << 10) + (text[pos + 1] - 0xDC00u), 2};
    return {unit, 1};
}

// What is written for a character read from UTF-16.
constexpr char32_t writable(char32_t c)
{
    return isSurrogate(c) ? replacementCharacter : c;
}

// Reads utf16 character by character, as it is written: a surrogate without its other half as
// '?'.
template <typename Visit> void decodeUtf16(std::u16string_view utf16, Visit&& visit)
{
    for (std::size_t i = 0; i < utf16.size();) {
        const Utf16Character c = utf16At(utf16.data(), utf16.size(), i);
        visit(writable(c.value));
        i += c.units;
    }
}

// Writes c at out, one unit or a pair, and returns the end of what it wrote.
constexpr char16_t* encodeUtf16(char32_t c, char16_t* out)
{
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
    } else {
        *out++ = highSurrogateOf(c);
        *out++ = lowSurrogateOf(c);
    }
    return out;
}

} // namespace textcore
