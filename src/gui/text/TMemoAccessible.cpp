// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TMemoAccessible.h"

#include "TMemo.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>

namespace gui {

namespace {

// Presents a read-only, multi-line text widget to Qt's accessibility layer. install registers the
// factory, the factory builds one adapter for a TMemo object, and the adapter answers queries for
// state, value, caret and text by reading the widget at the time of the call. unitAround finds the
// text before, at or after an offset: it works out characters and lines itself and hands other
// boundaries to Qt's default implementations. The widget counts in 64 bits and Qt's interface in
// int, so positions are clamped on their way out.
QAccessibleInterface* memoFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String(TMemo::staticMetaObject.className()))
        return nullptr;
    auto* memo = qobject_cast<TMemo*>(object);
    // Qt's accessibility cache takes ownership of the interfaces factories create.
    return memo ? new TMemoAccessible(memo) : nullptr;
}

// Clamps instead of truncating, so a position of 3,000,000,000 is reported as 2,147,483,647 and
// does not wrap to a negative offset.
int toInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

TMemoAccessible::TMemoAccessible(TMemo* memo)
    : TextAccessible(memo)
{
}

void TMemoAccessible::install()
{
    // A static local is initialised once, so repeated calls to install register the factory a
    // single time.
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&memoFactory);
        return true;
    }();
}

QAccessible::State TMemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString TMemoAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return memo()->plainText();
    return QAccessibleWidget::text(t);
}

// Collapses the selection onto its start, the position cursorPosition reports. Index 0 is the only
// one acted on.
void TMemoAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        memo()->select(memo()->selStart(), memo()->selStart());
}

int TMemoAccessible::cursorPosition() const
{
    return toInt(memo()->selStart());
}

void TMemoAccessible::setCursorPosition(int position)
{
    memo()->select(position, position);
}

int TMemoAccessible::characterCount() const
{
    return toInt(memo()->length());
}

TMemo* TMemoAccessible::memo() const
{
    return static_cast<TMemo*>(widget());
}

QString TMemoAccessible::unitAround(int offset, QAccessible::TextBoundaryType boundaryType,
                                    int step, int* startOffset, int* endOffset) const
{
    const bool character = boundaryType == QAccessible::CharBoundary;
    if (!character && boundaryType != QAccessible::LineBoundary) {
        // The qualified calls run Qt's own search. An unqualified call would reach the overrides
        // that lead back to unitAround and recurse without end.
        if (step < 0)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset,
                                                              endOffset);
        if (step > 0)
            return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset,
                                                             endOffset);
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    }
    *startOffset = -1;
    *endOffset = -1;
    const TMemo* m = memo();
    const std::int64_t count = m->length();
    if (offset == -1)
        offset = toInt(count);
    if (offset < 0 || offset > count)
        return QString();

    // [start, end) of the unit holding pos, for lines with the line break that ends them.
    const auto unitAt = [m, count, character](std::int64_t pos) {
        if (character) {
            const QString here = m->textRange(pos, pos + 2);
            const bool pair =
                here.size() == 2 && here[0].isHighSurrogate() && here[1].isLowSurrogate();
            return std::pair<std::int64_t, std::int64_t>(pos,
                                                         std::min(count, pos + (pair ? 2 : 1)));
        }
        auto [start, end] = m->lineAt(pos);
        // Two units past the line's end are enough to tell \r\n from \n. A line from 0 to 2
        // followed by \r\n becomes [0, 4); one with no break there keeps its end.
        const QString lineBreak = m->textRange(end, end + 2);
        if (lineBreak.startsWith(QLatin1String("\r\n")))
            end += 2;
        else if (lineBreak.startsWith(QLatin1Char('\n')))
            end += 1;
        return std::pair<std::int64_t, std::int64_t>(start, end);
    };

    auto [start, end] = unitAt(offset);
    if (step < 0) {
        if (start == 0)
            return QString();
        std::tie(start, end) = unitAt(start - 1);
        // Stepping back one unit can land on the low half of a surrogate pair. With a pair at 1
        // and 2 and offset 3, unitAt(2) gives [2, 3), then unitAt(1) gives [1, 3), which reaches
        // past 2 and is taken instead.
        if (character && end - start == 1 && start > 0) {
            const auto before = unitAt(start - 1);
            if (before.second > start)
                std::tie(start, end) = before;
        }
    } else if (step > 0) {
        // Nothing follows the last unit, and from an empty unit unitAt(end) would only find the
        // same place again.
        if (end >= count || end == start)
            return QString();
        std::tie(start, end) = unitAt(end);
    }
    // No character starts at the end of the text, but a line can: an empty last line is still
    // reported with its offsets.
    if (character && start >= count)
        return QString();
    *startOffset = toInt(start);
    *endOffset = toInt(end);
    return m->textRange(start, end);
}

} // namespace gui
