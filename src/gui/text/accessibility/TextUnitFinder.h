// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessible>
#include <QString>

#include <functional>
#include <utility>

namespace text {
class TextSource;
}

namespace gui {

// The unit of text around an offset that a screen reader asks either widget for: grapheme
// clusters as characters, words and sentences as QTextBoundaryFinder finds them, read from a
// window around the offset so that a text of megabytes is never read whole, and lines as the
// widget lays them out, with the line break that ends them.
class TextUnitFinder {
public:
    // The line holding pos, as [start, end) without its line break.
    using LineAt = std::function<std::pair<qsizetype, qsizetype>(qsizetype pos)>;

    // The text must outlive this.
    TextUnitFinder(const text::TextSource& text, LineAt lineAt);

    // The unit `step` away (-1 before, 0 at, 1 after) from the one holding offset, as
    // QAccessibleTextInterface's textBeforeOffset, textAtOffset and textAfterOffset give it;
    // startOffset and endOffset are -1 when there is none.
    QString around(int offset, QAccessible::TextBoundaryType boundaryType, int step,
                   int* startOffset, int* endOffset) const;

private:
    const text::TextSource& m_text;
    LineAt m_lineAt;
};

} // namespace gui
