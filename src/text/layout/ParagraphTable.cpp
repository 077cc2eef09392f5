// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/ParagraphTable.h"

#include "text/store/TextDirection.h"
#include "text/store/TextScanner.h"
#include "text/store/TextStore.h"
#include "text/store/TextUnits.h"

#include <QString>

#include <algorithm>

namespace text {

// Finds where paragraphs start and which way each one runs, reading the stored text window by
// window. The list is sorted by start and keeps at least one entry, the first at 0, which the
// lookups rely on. scan settles the last entry and appends new ones; when text is replaced,
// truncate must cut the list first, so that scanning from the cut records nothing twice.
ParagraphTable::ParagraphTable(const TextStore& text)
    : m_text(text)
{
    clear();
}

std::size_t ParagraphTable::of(qsizetype pos) const
{
    const auto after = std::upper_bound(
        m_paragraphs.begin(), m_paragraphs.end(), pos,
        [](qsizetype value, const Paragraph& paragraph) { return value < paragraph.start; });
    // With starts 0, 3 and 7, position 3 gives paragraph 1: a start belongs to its own paragraph.
    return static_cast<std::size_t>(after - m_paragraphs.begin()) - 1;
}

qsizetype ParagraphTable::contentEnd(std::size_t paragraph) const
{
    if (paragraph + 1 >= m_paragraphs.size())
        return m_text.size();
    return lineBreakStart(m_text, m_paragraphs[paragraph + 1].start - 1);
}

Qt::LayoutDirection ParagraphTable::direction(std::size_t paragraph) const
{
    return m_paragraphs[paragraph].rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

bool ParagraphTable::scan(qsizetype from)
{
    bool turned = false;
    TextScanner(m_text).forEachWindow(
        from, m_text.size(), [&](qsizetype at, const QString& window) {
            for (qsizetype i = 0; i < window.size();) {
                const qsizetype lineFeed = window.indexOf(QLatin1Char('\n'), i);
                const qsizetype end = lineFeed < 0 ? window.size() : lineFeed;
                Paragraph& paragraph = m_paragraphs.back();
                // The last paragraph may have begun in an earlier window or scan; once its
                // direction is known, it isn't searched again.
                if (paragraph.strongAt == unknownYet) {
                    if (const auto strong = firstStrong(QStringView(window).sliced(i, end - i))) {
                        paragraph.strongAt = static_cast<std::uint32_t>(at + i + strong->pos);
                        paragraph.rightToLeft = strong->direction == Qt::RightToLeft;
                        // Only a paragraph begun before the new text counts, as one begun within
                        // it has no older direction to turn from.
                        turned = turned || (paragraph.rightToLeft && paragraph.start < from);
                    }
                }
                if (lineFeed < 0)
                    break;
                // A line feed at the very end still opens a paragraph, an empty one. The push may
                // move the entries, so the reference above is taken anew on each turn.
                m_paragraphs.push_back(
                    {static_cast<std::uint32_t>(at + lineFeed + 1), unknownYet, false});
                i = lineFeed + 1;
            }
            return true;
        });
    return turned;
}

void ParagraphTable::truncate(qsizetype keep)
{
    // A paragraph starting exactly at keep stays, because the line feed before it was kept.
    while (m_paragraphs.size() > 1 && m_paragraphs.back().start > keep)
        m_paragraphs.pop_back();
    if (m_paragraphs.back().strongAt != unknownYet && m_paragraphs.back().strongAt >= keep)
        m_paragraphs.back() = {m_paragraphs.back().start, unknownYet, false};
}

void ParagraphTable::clear()
{
    m_paragraphs.assign(1, {0, unknownYet, false});
}

} // namespace text
