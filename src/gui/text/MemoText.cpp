// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoText.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace gui {

namespace {

// Stores text as UTF-8 in fixed-size blocks and answers in UTF-16 units, converting as it reads.
// Appending fills the last block and opens another when a character might not fit; truncating
// drops blocks from the end. Reading and truncating both go through locate, which picks the block
// from the running unit counts and then steps by whole characters from the block's start or from
// the last position found. The steps rely on lead bytes, so the input must be well-formed, and
// shortening the text must reset that remembered position.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// Characters from U+10000 up take four UTF-8 bytes and a surrogate pair; shorter ones take one
// unit.
qsizetype unitsOf(unsigned char lead)
{
    return lead >= 0xF0 ? 2 : 1;
}

} // namespace

MemoText::Place MemoText::locate(qsizetype units) const
{
    if (m_blocks.empty())
        return {0, 0, false};
    // upper_bound stops after the last block that starts at or before units, so one less is the
    // block itself. With starts 0, 4096 and 8000, position 4096 gives index 2 and so block 1.
    const auto after = std::upper_bound(m_unitsBefore.begin(), m_unitsBefore.end(),
                                        static_cast<std::uint32_t>(units));
    const std::size_t block = static_cast<std::size_t>(after - m_unitsBefore.begin()) - 1;
    const Block& b = m_blocks[block];
    qsizetype left = units - m_unitsBefore[block];
    std::size_t byte = 0;
    if (m_hint.block == block && m_hint.units > units) {
        // Back from the hint, character by character: lead bytes are never 10xxxxxx.
        qsizetype back = m_hint.units - units;
        byte = m_hint.byte;
        while (back > 0) {
            do
                --byte;
            while ((static_cast<unsigned char>(b.bytes[byte]) & 0xC0) == 0x80);
            back -= unitsOf(static_cast<unsigned char>(b.bytes[byte]));
        }
        // A pair is stepped over two units at once. From hint 10 to position 9 across a pair, back
        // goes from 1 to -1: byte is at the pair's lead and the wanted unit is its low half. The
        // hint is left alone, as it must sit between characters.
        if (back < 0)
            return {block, byte, true};
        m_hint = {units, block, byte};
        return {block, byte, false};
    }
    // Appending leaves earlier bytes in place, so an old hint stays usable; -1 marks none.
    if (m_hint.block == block && m_hint.units >= 0) {
        left = units - m_hint.units;
        byte = m_hint.byte;
    }
    while (byte < b.used) {
        const auto lead = static_cast<unsigned char>(b.bytes[byte]);
        if (left < unitsOf(lead))
            break;
        left -= unitsOf(lead);
        byte += sequenceLength(lead);
    }
    // Units left over mean a pair's second half or a position beyond the last byte.
    if (left > 0)
        return {block, byte, true};
    m_hint = {units, block, byte};
    return {block, byte, false};
}

QString MemoText::text(qsizetype from, qsizetype to) const
{
    QString result;
    if (from >= to)
        return result;
    result.reserve(to - from);
    Place at = locate(from);
    qsizetype left = to - from;
    while (left > 0 && at.block < m_blocks.size()) {
        const Block& b = m_blocks[at.block];
        if (at.byte >= b.used) {
            ++at.block;
            at.byte = 0;
            continue;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(b.bytes.get());
        const unsigned char lead = bytes[at.byte];
        const std::size_t length = sequenceLength(lead);
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i)
            c = (c << 6) | (bytes[at.byte + i] & 0x3F);
        at.byte += length;
        if (at.lowHalf) {
            result.append(QChar::lowSurrogate(c));
            at.lowHalf = false;
            --left;
        } else if (c >= 0x10000) {
            const QChar pair[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
            // A range that ends inside a pair gets just the high half; left then falls to -1 and
            // ends the loop.
            result.append(pair, left >= 2 ? 2 : 1);
            left -= 2;
        } else {
            result.append(QChar(static_cast<char16_t>(c)));
            --left;
        }
    }
    return result;
}

qsizetype MemoText::unitsIn(std::string_view utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += unitsOf(byte);
    }
    return units;
}

void MemoText::append(std::string_view utf8)
{
    // Counted before any block is touched, so a refused append leaves nothing half written.
    if (unitsIn(utf8) > maxLength - m_units)
        throw std::length_error("The display cannot hold more than 4294967295 characters");
    std::size_t at = 0;
    while (at < utf8.size()) {
        // Four free bytes hold the longest character, so take never shrinks to 0 and the loop
        // advances. A block with 4092 bytes used is still filled; at 4093 a new one starts.
        if (m_blocks.empty() || std::size_t{m_blocks.back().used} + 4 > blockBytes) {
            m_unitsBefore.push_back(static_cast<std::uint32_t>(m_units));
            m_blocks.push_back({std::make_unique<char[]>(blockBytes), 0});
        }
        Block& block = m_blocks.back();
        // Whole characters only, so that no character straddles two blocks.
        std::size_t take = std::min(utf8.size() - at, blockBytes - block.used);
        while (take > 0 && at + take < utf8.size()
               && (static_cast<unsigned char>(utf8[at + take]) & 0xC0) == 0x80)
            --take;
        std::memcpy(block.bytes.get() + block.used, utf8.data() + at, take);
        for (std::size_t i = at; i < at + take; ++i) {
            const auto byte = static_cast<unsigned char>(utf8[i]);
            if ((byte & 0xC0) != 0x80)
                m_units += unitsOf(byte);
        }
        block.used = static_cast<std::uint16_t>(block.used + take);
        at += take;
    }
}

void MemoText::truncate(qsizetype units)
{
    if (units >= m_units)
        return;
    if (units <= 0) {
        clear();
        return;
    }
    const Place at = locate(units);
    m_blocks.resize(at.block + 1);
    m_unitsBefore.resize(at.block + 1);
    m_blocks.back().used = static_cast<std::uint16_t>(at.byte);
    m_units = units;
    // The old hint may point past the cut.
    m_hint = Hint();
}

void MemoText::clear()
{
    // Swapping with an empty vector releases the storage, which the vector's own clear would keep
    // as capacity.
    std::vector<Block>().swap(m_blocks);
    std::vector<std::uint32_t>().swap(m_unitsBefore);
    m_units = 0;
    m_hint = Hint();
}

std::string MemoText::utf8() const
{
    std::size_t bytes = 0;
    for (const Block& block : m_blocks)
        bytes += block.used;
    std::string result;
    result.reserve(bytes);
    for (const Block& block : m_blocks)
        result.append(block.bytes.get(), block.used);
    return result;
}

std::pair<qsizetype, std::size_t> MemoText::commonPrefix(std::string_view utf8) const
{
    std::size_t same = 0;
    for (const Block& block : m_blocks) {
        const std::size_t n = std::min<std::size_t>(block.used, utf8.size() - same);
        std::size_t i = 0;
        while (i < n && block.bytes[i] == utf8[same + i])
            ++i;
        same += i;
        if (i < block.used)
            break;
    }
    // Both are whole characters, so only a difference inside a character needs going back.
    while (same > 0 && same < utf8.size()
           && (static_cast<unsigned char>(utf8[same]) & 0xC0) == 0x80)
        --same;
    // For C3 A9 against C3 A8 one byte agrees, but the loop above goes back to 0 and the result is
    // {0, 0}.
    return {unitsIn(utf8.substr(0, same)), same};
}

} // namespace gui
