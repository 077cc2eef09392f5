// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace typing {

// Decodes UTF-8 one byte at a time, the way the display reads every text given to it.
//
// A well-formed sequence yields its character once its last byte arrives. Each maximal
// subpart of an ill-formed sequence yields one '?', and the byte that broke it is then read
// afresh. A sequence still incomplete when the bytes run out yields nothing: it is pending.
class Utf8Decoder {
public:
    static constexpr char32_t replacement = U'?';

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
            onCodePoint(replacement);
        }
        begin(byte, onCodePoint);
    }

    // True while the bytes fed so far end inside a sequence that may still complete.
    bool pending() const { return m_needed != 0; }

    void reset() { m_needed = 0; }

private:
    template <typename Emit> void begin(std::uint8_t byte, Emit& onCodePoint)
    {
        // The ranges of the second byte are what keeps out overlong forms, surrogates and
        // code points above U+10FFFF.
        m_lower = 0x80;
        m_upper = 0xBF;
        if (byte < 0x80) {
            onCodePoint(char32_t{byte});
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            start(byte & 0x1Fu, 1);
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            if (byte == 0xE0)
                m_lower = 0xA0;
            else if (byte == 0xED)
                m_upper = 0x9F;
            start(byte & 0x0Fu, 2);
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            if (byte == 0xF0)
                m_lower = 0x90;
            else if (byte == 0xF4)
                m_upper = 0x8F;
            start(byte & 0x07u, 3);
        } else {
            onCodePoint(replacement);
        }
    }

    void start(char32_t bits, int needed)
    {
        m_codePoint = bits;
        m_needed = needed;
    }

    char32_t m_codePoint = 0;
    int m_needed = 0;
    std::uint8_t m_lower = 0x80;
    std::uint8_t m_upper = 0xBF;
};

} // namespace typing
