// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textcore/Utf16ToUtf8.h"

#include "textcore/TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textcore {

namespace {

bool isLineBreak(char32_t unit)
{
    return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029;
}

// Eight units from in, written to out (room for sixteen bytes) when all are below U+0800 and,
// in the one-line form, none is a control character (the line breaks are among those): the
// quick way through most texts. Returns the bytes written, or 0 for none.
template <bool joinLines> std::size_t shortUnits(const char16_t* in, char* out)
{
#if defined(__SSE2__)
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i zero = _mm_setzero_si128();
    __m128i ok = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(-0x800)), zero);
    if (joinLines)
        ok = _mm_andnot_si128(_mm_cmplt_epi16(units, _mm_set1_epi16(0x20)), ok);
    if (_mm_movemask_epi8(ok) != 0xFFFF)
        return 0;
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(-0x80)), zero);
    if (_mm_movemask_epi8(ascii) == 0xFFFF) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
        return 8;
    }
#else
    for (int k = 0; k < 8; ++k) {
        if (in[k] >= 0x800 || (joinLines && in[k] < 0x20))
            return 0;
    }
#endif
    // One or two bytes each, both written at once (the second overwritten after one byte)
    // without a branch on which.
    char* const start = out;
    for (int k = 0; k < 8; ++k) {
        const char32_t c = in[k];
        const unsigned pair = shortUtf8(c);
        const unsigned char bytes[2] = {static_cast<unsigned char>(pair),
                                        static_cast<unsigned char>(pair >> 8)};
        std::memcpy(out, bytes, 2);
        out += 1 + (c >= 0x80);
    }
    return static_cast<std::size_t>(out - start);
}

// Converts utf16 from at into out, which has room for at least `room` bytes, taking whole
// characters only; returns where it stopped and counts the units written.
template <bool joinLines>
std::size_t convertInto(std::u16string_view utf16, std::size_t at, char* out, std::size_t room,
                        std::size_t& written, std::size_t& units)
{
    char* const start = out;
    // A unit takes at most three bytes, a pair four, so this many units always fit (one more
    // for the low half of a pair that starts at the last one); eight take at most sixteen.
    while (at < utf16.size() && room - static_cast<std::size_t>(out - start) >= 4) {
        const std::size_t left = room - static_cast<std::size_t>(out - start);
        const std::size_t stop = at + std::min(utf16.size() - at, (left - 1) / 3);
        while (at < stop) {
            if (stop - at >= 8) {
                if (const std::size_t bytes = shortUnits<joinLines>(utf16.data() + at, out)) {
                    out += bytes;
                    at += 8;
                    units += 8;
                    continue;
                }
            }
            const char16_t unit = utf16[at];
            if (unit < 0x80 && !(joinLines && isLineBreak(unit))) {
                *out++ = static_cast<char>(unit);
                ++at;
                ++units;
                continue;
            }
            char32_t c = U' ';
            if (joinLines && isLineBreak(unit)) {
                // "\r\n" is one line break.
                ++at;
                if (unit == u'\r' && at < utf16.size() && utf16[at] == u'\n')
                    ++at;
            } else {
                const Utf16Character read = utf16At(utf16.data(), utf16.size(), at);
                at += read.units;
                c = writable(read.value);
            }
            units += c >= 0x10000 ? 2 : 1;
            out = encodeUtf8(c, out);
        }
    }
    written = static_cast<std::size_t>(out - start);
    return at;
}

} // namespace

Utf8Written writeUtf8(std::u16string_view utf16, std::size_t at, char* out, std::size_t room,
                      bool joinLines)
{
    Utf8Written written{at, 0, 0};
    written.next = joinLines
                       ? convertInto<true>(utf16, at, out, room, written.bytes, written.units)
                       : convertInto<false>(utf16, at, out, room, written.bytes, written.units);
    return written;
}

} // namespace textcore
