// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CharAdvances.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Measures how far characters move the pen and keeps the results for later look-ups. The
// constructor measures printable ASCII at once and derives the tab width from the space;
// afterOther() handles the rest, with bmpAdvance() caching single units and a map caching
// surrogate pairs on first use. Both measuring and painting must use the font made here, or the
// sums drift from the glyphs.
QFont paintingFont(QFont font)
{
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

constexpr std::size_t bmpSize = 0x10000;
constexpr int tabStopSpaces = 8;

} // namespace

CharAdvances::CharAdvances(const QFont& font)
    : m_font(paintingFont(font))
    , m_metrics(m_font)
    , m_lineHeight(std::max(1, static_cast<int>(std::ceil(m_metrics.lineSpacing()))))
    , m_ascent(m_metrics.ascent())
{
    for (char16_t c = 0x20; c < 0x7F; ++c)
        m_ascii[c - 0x20] = static_cast<float>(m_metrics.horizontalAdvance(QChar(c)));
    // Entry 0 is the space, so the table must be filled first; the minimum of 1 keeps afterOther()
    // from dividing by zero.
    m_tabWidth = std::max(1.0, tabStopSpaces * static_cast<double>(m_ascii[0]));
}

double CharAdvances::afterOther(std::u16string_view text, std::size_t i, double x) const
{
    const char16_t c = text[i];
    // With a tab width of 64, an x of 70 goes to 128, and so does an x of exactly 64: a tab on a
    // stop moves to the next one.
    if (c == u'\t')
        return (std::floor(x / m_tabWidth) + 1) * m_tabWidth;
    if (!drawable(c))
        return x;
    // The high half has already added the pair's advance; a low half without one is measured like
    // any single unit below.
    if (isLowSurrogate(c) && i > 0 && isHighSurrogate(text[i - 1]))
        return x;
    if (unitsAt(text, i) == 2) {
        // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        const char32_t codePoint =
            0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        auto found = m_astral.find(codePoint);
        if (found == m_astral.end()) {
            const QString pair(reinterpret_cast<const QChar*>(text.data() + i), 2);
            found =
                m_astral.emplace(codePoint, static_cast<float>(m_metrics.horizontalAdvance(pair)))
                    .first;
        }
        return x + found->second;
    }
    return x + bmpAdvance(c);
}

float CharAdvances::bmpAdvance(char16_t c) const
{
    if (!m_bmp) {
        m_bmp = std::make_unique<float[]>(bmpSize);
        std::fill_n(m_bmp.get(), bmpSize, -1.0f);
    }
    float& advance = m_bmp[c];
    // Stored as 0 at the least, since a negative advance would read as not measured yet.
    if (advance < 0)
        advance = static_cast<float>(std::max(0.0, m_metrics.horizontalAdvance(QChar(c))));
    return advance;
}

} // namespace gui
