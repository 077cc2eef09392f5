// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <qnamespace.h>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace text {

class TextStore;

// The display's paragraphs and their base directions, kept up as text comes in. A paragraph's
// direction is its first strong character's, as in QPlainTextEdit, and is found once: the scan
// of an append reads only the new text, and a paragraph with no strong character yet reads as
// left to right until one comes.
class ParagraphTable {
public:
    // The text must outlive this.
    explicit ParagraphTable(const TextStore& text);

    std::size_t count() const { return m_paragraphs.size(); }
    // The paragraph holding pos.
    std::size_t of(qsizetype pos) const;
    qsizetype start(std::size_t paragraph) const { return m_paragraphs[paragraph].start; }
    // Where the paragraph's characters end, before its line break.
    qsizetype contentEnd(std::size_t paragraph) const;
    Qt::LayoutDirection direction(std::size_t paragraph) const;

    // Records the paragraphs and directions of the text from `from` on; true if a paragraph
    // begun before it, which had no strong character, turned right-to-left.
    bool scan(qsizetype from);
    // Forgets what the text held from keep on, once it has been cut there.
    void truncate(qsizetype keep);
    // For an empty text.
    void clear();

private:
    struct Paragraph {
        std::uint32_t start;
        // Where its first strong character is, or unknownYet.
        std::uint32_t strongAt;
        bool rightToLeft;
    };
    static constexpr std::uint32_t unknownYet = 0xFFFFFFFF;

    const TextStore& m_text;
    std::vector<Paragraph> m_paragraphs;
};

} // namespace text
