// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/accessibility/TextUnitFinder.h"

#include "text/store/TextBoundaries.h"
#include "text/store/TextIndex.h"
#include "text/store/TextSource.h"

#include <algorithm>
#include <tuple>

namespace gui {

// Finds the unit of text at, before or after an offset. around() first finds the unit holding the
// offset, then steps to a neighbour by looking up a position just outside it. Lines come from the
// lineAt callback, the other units from TextBoundaries over the same text. Both result offsets
// start at -1 and are set once a unit is found, so an early return reports none.
TextUnitFinder::TextUnitFinder(const text::TextSource& text, LineAt lineAt)
    : m_text(text)
    , m_lineAt(std::move(lineAt))
{
}

QString TextUnitFinder::around(int offset, QAccessible::TextBoundaryType boundaryType, int step,
                               int* startOffset, int* endOffset) const
{
    *startOffset = -1;
    *endOffset = -1;
    const qsizetype count = m_text.size();
    // Both ends are clamped to the text, so the line break check may ask for two units past the
    // end of the last line.
    const auto read = [this, count](qsizetype from, qsizetype to) {
        from = std::clamp<qsizetype>(from, 0, count);
        return m_text.text(from, std::clamp<qsizetype>(to, from, count));
    };
    if (offset == -1)
        offset = text::toInt(count);
    if (offset < 0 || offset > count)
        return QString();
    if (boundaryType == QAccessible::NoBoundary) {
        if (step != 0)
            return QString();
        *startOffset = 0;
        *endOffset = text::toInt(count);
        return read(0, count);
    }

    const text::TextBoundaries boundaries(m_text);
    const auto finderType = [boundaryType] {
        switch (boundaryType) {
        case QAccessible::WordBoundary:
            return QTextBoundaryFinder::Word;
        case QAccessible::SentenceBoundary:
            return QTextBoundaryFinder::Sentence;
        default:
            return QTextBoundaryFinder::Grapheme;
        }
    }();
    const bool lines =
        boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary;
    // [start, end) of the unit holding pos; lines keep the line break that ends them.
    const auto unitAt = [&](qsizetype pos) {
        if (!lines) {
            // The end is found first and the start from it, because going back from a unit's first
            // position would give the unit before. In "ab cd", position 3 gives end 5, then start
            // 3.
            const qsizetype end = boundaries.next(finderType, pos);
            return std::pair(boundaries.previous(finderType, end), end);
        }
        auto [start, end] = m_lineAt(pos);
        const QString lineBreak = read(end, end + 2);
        if (lineBreak.startsWith(QLatin1String("\r\n")))
            end += 2;
        else if (lineBreak.startsWith(QLatin1Char('\n')))
            end += 1;
        return std::pair(start, end);
    };

    // The end of the text is on the last line, but in no character, word or sentence.
    auto [start, end] =
        unitAt(lines ? offset : std::min<qsizetype>(offset, std::max<qsizetype>(0, count - 1)));
    if (offset == count && !lines) {
        // Past the last character there is nothing at the offset, only before it.
        if (step >= 0)
            return QString();
        // An empty unit at the end makes the step back look up count - 1, which lies in the last
        // unit: position 4 in a text of 5.
        start = end = count;
    }
    if (step < 0) {
        if (start == 0)
            return QString();
        std::tie(start, end) = unitAt(start - 1);
    } else if (step > 0) {
        if (end >= count || end == start)
            return QString();
        std::tie(start, end) = unitAt(end);
    }
    if (!lines && start >= count)
        return QString();
    *startOffset = text::toInt(start);
    *endOffset = text::toInt(end);
    return read(start, end);
}

} // namespace gui
