// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textcore/TextCodec.h"

#include <QChar>
#include <QStringView>

#include <cstddef>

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
    const textcore::Utf16Character c = textcore::utf16At(
        text.utf16(), static_cast<std::size_t>(text.size()), static_cast<std::size_t>(pos));
    return {c.value, static_cast<qsizetype>(c.units)};
}

// Whether Qt gives c a script of its own when it splits a text into runs of one script: not
// spaces, punctuation and digits (Common), marks (Inherited) or unassigned code points
// (Unknown), which all take the script of the text around them.
inline bool hasScriptOfItsOwn(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    return script != QChar::Script_Common && script != QChar::Script_Inherited
           && script != QChar::Script_Unknown;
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
