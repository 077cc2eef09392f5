// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/store/TextDirection.h"

#include "text/store/TextUnits.h"

namespace text {

// Walks the text by code point up to the first whose bidi class is L, R or AL, passing over
// digits, spaces and punctuation: "12 a" gives position 3, left to right.
std::optional<StrongCharacter> firstStrong(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint c = codePointAt(text, i);
        if (c.units == 1 && QChar::isHighSurrogate(c.value) && i + 1 == text.size())
            break;
        switch (QChar::direction(c.value)) {
        case QChar::DirL:
            return StrongCharacter{i, Qt::LeftToRight};
        case QChar::DirR:
        case QChar::DirAL:
            return StrongCharacter{i, Qt::RightToLeft};
        default:
            break;
        }
        // Steps over both halves of a surrogate pair.
        i += c.units;
    }
    return std::nullopt;
}

} // namespace text
