// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/store/TextDirection.h"
#include "text/store/TextSource.h"
#include "text/store/TextUnits.h"

#include <QString>

#include <algorithm>
#include <optional>

namespace text {

// Reads a text a window at a time for what paragraphs are made of, their line feeds and their
// first strong characters, so that a text of megabytes is never copied whole for them. A window
// holds whole characters: it is windowUnits long, one more where that would end inside a
// surrogate pair.
class TextScanner {
public:
    static constexpr qsizetype windowUnits = 4096;

    // The text must outlive this.
    explicit TextScanner(const TextSource& text)
        : m_text(text)
    {
    }

    // Calls visit(at, window) for the windows that cover [from, to), in order, while it returns
    // true; `at` is where the window starts in the text.
    template <typename Visit> void forEachWindow(qsizetype from, qsizetype to, Visit&& visit) const
    {
        for (qsizetype at = from; at < to;) {
            qsizetype end = std::min(to, at + windowUnits);
            if (end < to && splitsPair(m_text, end))
                ++end;
            if (!visit(at, m_text.text(at, end)))
                return;
            at = end;
        }
    }

    // The first strong character in [from, to), placed in the text.
    std::optional<StrongCharacter> firstStrong(qsizetype from, qsizetype to) const;
    // Where the paragraph holding pos starts: after the line feed before pos, else 0.
    qsizetype paragraphStart(qsizetype pos) const;
    // Where the paragraph holding pos ends: at the first line feed from pos on, else the end.
    qsizetype paragraphEnd(qsizetype pos) const;

private:
    const TextSource& m_text;
};

} // namespace text
