// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TextSource.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gui {

// The display's text, kept as UTF-8 in blocks of a few KiB of whole characters and read in
// UTF-16 units: one byte a letter for Latin text where a QString takes two, and no block is
// ever copied as the text grows. Each block knows how many units come before it, so a
// position is found in its block by a binary search and then a walk through at most one block.
class MemoText : public TextSource {
public:
    static constexpr qsizetype maxLength = std::numeric_limits<std::uint32_t>::max();

    qsizetype size() const override { return m_units; }
    QString text(qsizetype from, qsizetype to) const override;

    // Appends well-formed UTF-8. Throws std::length_error, changing nothing, past maxLength.
    void append(std::string_view utf8);
    // How many UTF-16 units well-formed utf8 reads as.
    static qsizetype unitsIn(std::string_view utf8);
    // Keeps the first `units` units, which must end on a character.
    void truncate(qsizetype units);
    // Empties the text and gives its memory back.
    void clear();

    std::string utf8() const;
    // The units and bytes that the text and well-formed utf8 share from their start, ending on
    // a character.
    std::pair<qsizetype, std::size_t> commonPrefix(std::string_view utf8) const;

private:
    static constexpr std::size_t blockBytes = 4096;

    struct Block {
        std::unique_ptr<char[]> bytes;
        std::uint16_t used = 0;
    };
    struct Place {
        std::size_t block;
        std::size_t byte;
        // The position falls between the two units of the character at byte.
        bool lowHalf;
    };

    Place locate(qsizetype units) const;

    // Where the last look-up ended: most come near the one before, so the walk starts there.
    struct Hint {
        qsizetype units = -1;
        std::size_t block = 0;
        std::size_t byte = 0;
    };
    mutable Hint m_hint;

    std::vector<Block> m_blocks;
    // Units before each block.
    std::vector<std::uint32_t> m_unitsBefore;
    qsizetype m_units = 0;
};

} // namespace gui
