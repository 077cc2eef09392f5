// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QFontMetricsF>

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace gui {

// How far each character of one font moves the pen, measured once and then looked up. The
// display adds these up instead of shaping text, so a character costs one look-up however long
// its line is. The font is drawn with kerning and shaping off so that the painted glyphs land
// where the sums say.
class CharAdvances {
public:
    explicit CharAdvances(const QFont& font);

    // The font to paint with.
    const QFont& font() const { return m_font; }
    int lineHeight() const { return m_lineHeight; }
    double ascent() const { return m_ascent; }

    // The pen position after text[i] when it stands at x. A tab goes to the next tab stop,
    // other control characters take no room, a surrogate pair advances on its high half.
    double after(std::u16string_view text, std::size_t i, double x) const
    {
        const char16_t c = text[i];
        if (c >= 0x20 && c < 0x7F)
            return x + m_ascii[c - 0x20];
        return afterOther(text, i, x);
    }

    // Whether the character takes part in painting (control characters and tabs do not).
    static bool drawable(char16_t c) { return c >= 0x20 && c != 0x7F; }

    // Where a line may break: after these.
    static bool breaksAfter(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

    static bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
    static bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

    // How many units the character at i spans: 2 for a surrogate pair, else 1.
    static std::size_t unitsAt(std::u16string_view text, std::size_t i)
    {
        return isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]) ? 2
                                                                                              : 1;
    }

private:
    double afterOther(std::u16string_view text, std::size_t i, double x) const;
    float bmpAdvance(char16_t c) const;

    QFont m_font;
    QFontMetricsF m_metrics;
    int m_lineHeight = 0;
    double m_ascent = 0;
    double m_tabWidth = 0;
    std::array<float, 0x7F - 0x20> m_ascii{};
    // Filled as characters first show up; a negative entry is not measured yet.
    mutable std::unique_ptr<float[]> m_bmp;
    mutable std::unordered_map<char32_t, float> m_astral;
};

} // namespace gui
