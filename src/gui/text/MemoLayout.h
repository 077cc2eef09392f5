// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CharAdvances.h"

#include <QFont>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

// The display's text as shown (UTF-16) and where its visual lines start.
//
// Lines break at line feeds ("\r\n" counts as one) and, with a wrap width, after spaces,
// inside a word only when the word alone is wider. Breaking is greedy, so text added at the
// end can only change the last line: appending resumes from where the last scan stopped and
// costs what was appended. Only a new font or wrap width lays everything out again.
//
// Every chunk of `chunk` units keeps the x at which it starts within its line, so any x is
// found from the nearest chunk instead of from the start of a line that may be megabytes long.
class MemoLayout {
public:
    static constexpr std::size_t maxLength = std::numeric_limits<std::uint32_t>::max();

    explicit MemoLayout(const QFont& font);

    const std::u16string& text() const { return m_text; }
    std::size_t size() const { return m_text.size(); }

    // Throws std::length_error, changing nothing, when the text would pass maxLength.
    void append(std::u16string_view units);
    // Keeps the first `keep` units and puts `tail` after them.
    void replace(std::size_t keep, std::u16string tail);
    // Empties the text and gives its memory back.
    void clear();

    void setFont(const QFont& font);
    // Lines wrap at this width in pixels if set, else only at line feeds.
    void setWrapWidth(std::optional<double> width);
    const std::optional<double>& wrapWidth() const { return m_wrapWidth; }

    const CharAdvances& advances() const { return m_advances; }

    std::size_t lineCount() const { return m_lines.size(); }
    std::size_t lineStart(std::size_t line) const { return m_lines[line]; }
    // Where the line's characters end: before the line feed that ends it, if any.
    std::size_t lineEnd(std::size_t line) const;
    // The last place on the line a caret can stand and still show on it: before the last
    // character of a wrapped line, whose end is the start of the next one.
    std::size_t caretEnd(std::size_t line) const;
    // The line a position shows on; a position where a line wraps shows on the later line.
    std::size_t lineOf(std::size_t pos) const;

    // The x of a position within its line.
    double xOf(std::size_t pos) const;
    double xOf(std::size_t line, std::size_t pos) const;
    // The position on a line at x: the character boundary nearest to x if `nearest`, else the
    // start of the character under x. Past the end of the line it is lineEnd().
    std::size_t positionAt(std::size_t line, double x, bool nearest) const;
    // The widest line so far, for scrolling sideways.
    double widest() const { return m_widest; }

private:
    static constexpr std::size_t chunk = 128;

    void restart();
    void resumeBefore(std::size_t pos);
    void layOutRest();
    void recordChunk(std::size_t pos, double x);

    std::u16string m_text;
    CharAdvances m_advances;
    std::optional<double> m_wrapWidth;
    std::vector<std::uint32_t> m_lines;
    std::vector<double> m_chunkX;
    double m_widest = 0;

    // Where the last scan stopped and what it knew there.
    std::size_t m_scanPos = 0;
    double m_scanX = 0;
    std::size_t m_lastBreak = 0; // 0: none on the last line yet
};

} // namespace gui
