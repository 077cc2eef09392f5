// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/store/TextDirection.h"

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <array>
#include <vector>

// One line in each script users type, for the tests of both text widgets: each exercises what
// per-character drawing gets wrong (marks, joining, reordering, clusters, fallback fonts,
// kerning).
namespace samples {

struct Sample {
    const char* name;
    const char16_t* text;
    // Whether the line's first strong character is right-to-left.
    bool rightToLeft;
};

inline const std::array<Sample, 11> scriptSamples{{
    {"lithuanian with combining accents",
     u"A\u0328\u0303\u017Euolas e\u0307\u0303gle\u0307 u\u0303kas i\u0300r \u0105\u0303", false},
    {"hebrew", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true},
    {"arabic", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", true},
    {"mixed latin hebrew arabic",
     u"Labas \u05E9\u05DC\u05D5\u05DD 123 \u0645\u0631\u062D\u0628\u0627 pasauli", false},
    {"devanagari", u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E",
     false},
    {"thai", u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E0A\u0E32\u0E27\u0E42\u0E25\u0E01", false},
    {"cjk", u"\u4F60\u597D\u4E16\u754C\uFF0C\u65E5\u672C\u8A9E", false},
    {"emoji with skin tone, zwj family, flag",
     u"Ok \U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 "
     u"\U0001F1F1\U0001F1F9",
     false},
    {"kerning pairs", u"AVATAR WAVE To", false},
    {"plain latin", u"Labas rytas, pasauli!", false},
    {"arabic with combining marks",
     u"\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627 \u0628\u0650\u0643\u064F\u0645\u0652",
     true},
}};

inline QString text(const Sample& sample)
{
    return QString::fromUtf16(sample.text);
}

inline QString textOf(const char* name)
{
    for (const Sample& sample : scriptSamples) {
        if (QLatin1String(sample.name) == QLatin1String(name))
            return text(sample);
    }
    return QString();
}

// Paragraphs of more than a line or of more than a piece, for where a display's lines stand.
struct Paragraph {
    const char* name;
    QString text;
    bool wrap;
    // The display's width.
    int width;
};

inline std::vector<Paragraph> paragraphSamples()
{
    const QString tall = textOf("devanagari") + QLatin1Char(' ') + textOf("thai") + QLatin1Char(' ')
                         + textOf("cjk") + QLatin1Char(' ');
    const QString hebrew = textOf("hebrew") + QLatin1Char(' ');
    return {
        {"tall scripts, three wrapped lines and more", tall.repeated(3), true, 382},
        {"tall scripts, one line", tall, false, 382},
        {"hebrew paragraph, wrapped", hebrew.repeated(8), true, 382},
        {"hebrew paragraph, unwrapped", hebrew.repeated(3), false, 382},
        // 55 units of Hebrew, then a Latin phrase over units 55 to 74.
        {"hebrew with a latin phrase across the 64th unit",
         hebrew.repeated(5) + QStringLiteral("Labas rytas, pasauli ") + hebrew.repeated(2), false,
         900},
    };
}

// A paragraph's direction as the widgets take it: its first strong character's.
inline Qt::LayoutDirection directionOf(const QString& text)
{
    const auto strong = text::firstStrong(text);
    return strong ? strong->direction : Qt::LeftToRight;
}

// Lays out the layout's text as Qt would show it on one line in that direction: what the
// widgets' carets and steps are checked against.
inline void layOutOneLine(QTextLayout& layout)
{
    QTextOption option;
    option.setTextDirection(directionOf(layout.text()));
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

} // namespace samples
