// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/store/TextUnits.h"

#include "text/store/TextSource.h"

namespace text {

// Looks at the units next to a position, reading two at most; the text's ends return early, having
// no unit on one side.
bool splitsPair(const TextSource& text, qsizetype pos)
{
    if (pos <= 0 || pos >= text.size())
        return false;
    return splitsPair(text.text(pos - 1, pos + 1), 1);
}

qsizetype lineBreakStart(const TextSource& text, qsizetype lineFeed)
{
    // In "a\r\n" the line feed at 2 gives 1.
    if (lineFeed > 0 && text.text(lineFeed - 1, lineFeed) == QLatin1String("\r"))
        return lineFeed - 1;
    return lineFeed;
}

} // namespace text
