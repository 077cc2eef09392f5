// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/accessibility/DisplayAccessible.h"

#include "gui/text/display/TMemo.h"
#include "text/store/TextBoundaries.h"
#include "text/store/TextIndex.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace gui {

DisplayAccessible::DisplayAccessible(TMemo* memo)
    : TextAccessible(memo)
{
}

QAccessible::State DisplayAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString DisplayAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return memo()->plainText();
    return QAccessibleWidget::text(t);
}

void DisplayAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        memo()->select(memo()->selStart(), memo()->selStart());
}

int DisplayAccessible::cursorPosition() const
{
    return text::toInt(memo()->selStart());
}

void DisplayAccessible::setCursorPosition(int position)
{
    memo()->select(position, position);
}

int DisplayAccessible::characterCount() const
{
    return text::toInt(memo()->length());
}

TMemo* DisplayAccessible::memo() const
{
    return static_cast<TMemo*>(widget());
}

QString DisplayAccessible::unitAround(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int step, int* startOffset, int* endOffset) const
{
    *startOffset = -1;
    *endOffset = -1;
    const TMemo* m = memo();
    const std::int64_t count = m->length();
    if (offset == -1)
        offset = text::toInt(count);
    if (offset < 0 || offset > count)
        return QString();
    if (boundaryType == QAccessible::NoBoundary) {
        if (step != 0)
            return QString();
        *startOffset = 0;
        *endOffset = text::toInt(count);
        return m->textRange(0, count);
    }

    // Clusters, words and sentences come from a window around the offset, lines from the
    // layout: nothing here reads the whole text.
    const text::TextBoundaries boundaries(m->source());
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
    const auto unitAt = [&](std::int64_t pos) {
        if (!lines) {
            const qsizetype end = boundaries.next(finderType, pos);
            return std::pair<std::int64_t, std::int64_t>(boundaries.previous(finderType, end), end);
        }
        auto [start, end] = m->lineAt(pos);
        const QString lineBreak = m->textRange(end, end + 2);
        if (lineBreak.startsWith(QLatin1String("\r\n")))
            end += 2;
        else if (lineBreak.startsWith(QLatin1Char('\n')))
            end += 1;
        return std::pair<std::int64_t, std::int64_t>(start, end);
    };

    // The end of the text is on the last line, but in no character, word or sentence.
    auto [start, end] = unitAt(
        lines ? offset : std::min<std::int64_t>(offset, std::max<std::int64_t>(0, count - 1)));
    if (offset == count && !lines) {
        // Past the last character there is nothing at the offset, only before it.
        if (step >= 0)
            return QString();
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
    return m->textRange(start, end);
}

} // namespace gui
