// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QChar>
#include <QStringView>

namespace text {

class TextSource;

// A character read from UTF-16: its code point and how many units it takes.
struct CodePoint {
    char32_t value;
    qsizetype units;
};

// The character that starts at pos, which must lie inside text. A surrogate without its other
// half reads as itself, one unit long.
inline CodePoint codePointAt(QStringView text, qsizetype pos)
{
    const QChar unit = text[pos];
    if (unit.isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(unit, text[pos + 1]), 2};
    return {unit.unicode(), 1};
}

// Whether pos falls between the two halves of a surrogate pair, where no window of the text may
// begin or end.
inline bool splitsPair(QStringView text, qsizetype pos)
{
    return pos > 0 && pos < text.size() && text[pos - 1].isHighSurrogate()
           && text[pos].isLowSurrogate();
}
bool splitsPair(const TextSource& text, qsizetype pos);

// Where the line break whose line feed is at lineFeed starts: a carriage return just before the
// line feed is part of it, so that "\r\n" ends a paragraph as "\n" does.
qsizetype lineBreakStart(const TextSource& text, qsizetype lineFeed);

} // namespace text
