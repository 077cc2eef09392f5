// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/store/TextScanner.h"

namespace text {

// Searches a text window by window and stops at the first window with a hit, going forward through
// forEachWindow and backward in a loop of its own.
std::optional<StrongCharacter> TextScanner::firstStrong(qsizetype from, qsizetype to) const
{
    std::optional<StrongCharacter> found;
    forEachWindow(from, to, [&found](qsizetype at, const QString& window) {
        found = text::firstStrong(window);
        // The position found counts from the window's start.
        if (found)
            found->pos += at;
        return !found;
    });
    return found;
}

qsizetype TextScanner::paragraphStart(qsizetype pos) const
{
    while (pos > 0) {
        const qsizetype base = std::max<qsizetype>(0, pos - windowUnits);
        const qsizetype lineFeed = m_text.text(base, pos).lastIndexOf(QLatin1Char('\n'));
        // The window ends before pos, so a line feed at pos itself belongs to the paragraph it
        // ends.
        if (lineFeed >= 0)
            return base + lineFeed + 1;
        pos = base;
    }
    return 0;
}

qsizetype TextScanner::paragraphEnd(qsizetype pos) const
{
    qsizetype end = m_text.size();
    // The bound is passed by value, so setting end inside the visit does not disturb the walk.
    forEachWindow(pos, end, [&end](qsizetype at, const QString& window) {
        const qsizetype lineFeed = window.indexOf(QLatin1Char('\n'));
        if (lineFeed >= 0)
            end = at + lineFeed;
        return lineFeed < 0;
    });
    return end;
}

} // namespace text
