// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How text comes into a Utf8Text: UTF-8 checked as it is taken, read from a stream a block at a
// time, written from UTF-16, and its line breaks made spaces where a field takes it.

#include "textcore/Utf8Text.h"

#include "textcore/TextCodec.h"
#include "textcore/Utf16ToUtf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace textcore {

namespace {

// The units utf8 reads as; throws std::invalid_argument where it is not well-formed UTF-8.
std::size_t checkedUnits(std::string_view utf8)
{
    if (const auto units = wellFormedUnits(utf8))
        return *units;
    throw std::invalid_argument("The text is not well-formed UTF-8");
}

bool isLineBreakByte(char byte)
{
    return byte == '\n' || byte == '\r';
}

// U+2028 and U+2029, the line and paragraph separators, at bytes[at].
bool isSeparatorAt(const char* bytes, std::size_t at, std::size_t size)
{
    return at + 2 < size && bytes[at] == '\xE2' && bytes[at + 1] == '\x80'
           && (bytes[at + 2] == '\xA8' || bytes[at + 2] == '\xA9');
}

bool holdsLineBreak(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (isLineBreakByte(bytes[i]) || isSeparatorAt(bytes, i, size))
            return true;
    }
    return false;
}

} // namespace

Utf8Text::Utf8Text(std::string_view utf8)
{
    checkLength(checkedUnits(utf8));
    std::size_t at = 0;
    while (at < utf8.size()) {
        // Whole characters only, so that no character straddles two blocks.
        std::size_t take = std::min(utf8.size() - at, blockBytes);
        while (at + take < utf8.size() && isContinuationByte(utf8[at + take]))
            --take;
        const std::string_view piece = utf8.substr(at, take);
        m_entries.push_back({makeBlock(piece, unitsIn(piece), take), 0, 0});
        at += take;
    }
    recount(0);
}

void Utf8Text::append(std::string_view utf8)
{
    const std::size_t units = checkedUnits(utf8);
    checkLength(m_units + units);
    // The display appends a character a tick: into the last block where it fits.
    if (!m_entries.empty()) {
        Block& last = *m_entries.back().block;
        if (m_entries.back().block.use_count() == 1 && last.used + utf8.size() <= last.capacity) {
            std::memcpy(last.bytes.get() + last.used, utf8.data(), utf8.size());
            last.used = static_cast<std::uint16_t>(last.used + utf8.size());
            last.units = static_cast<std::uint16_t>(last.units + units);
            m_units += units;
            m_bytes += utf8.size();
            return;
        }
    }
    insert(m_units, Utf8Text(utf8));
}

std::size_t Utf8Text::unitsIn(std::string_view utf8)
{
    return unitsOfWellFormed(utf8);
}

std::size_t Utf8Text::wellFormedPrefix(std::string_view utf8)
{
    return scanWellFormed(utf8).bytes;
}

Utf8Text Utf8Text::fromUtf16(std::u16string_view utf16, LineBreaks lineBreaks)
{
    // Never more units out than in.
    checkLength(utf16.size());
    Utf8Text text;
    text.m_entries.reserve(utf16.size() / blockBytes + 1);
    std::size_t at = 0;
    while (at < utf16.size()) {
        auto block = std::make_shared<Block>();
        block->bytes = std::make_unique_for_overwrite<char[]>(blockBytes);
        block->capacity = blockBytes;
        const Utf8Written written = writeUtf8(utf16, at, block->bytes.get(), blockBytes,
                                              lineBreaks == LineBreaks::AsSpaces);
        at = written.next;
        block->used = static_cast<std::uint16_t>(written.bytes);
        block->units = static_cast<std::uint16_t>(written.units);
        text.m_entries.push_back({std::move(block), 0, 0});
    }
    text.recount(0);
    return text;
}

std::optional<std::size_t> Utf8Text::appendRead(const Reader& read)
{
    // Bytes read before the block being filled, and the start of a character that the last
    // block could not take whole.
    std::size_t offset = 0;
    std::array<char, 3> carry;
    std::size_t carried = 0;
    for (;;) {
        auto block = std::make_shared<Block>();
        block->bytes = std::make_unique_for_overwrite<char[]>(blockBytes);
        block->capacity = blockBytes;
        char* const bytes = block->bytes.get();
        std::memcpy(bytes, carry.data(), carried);
        std::size_t filled = carried;
        bool end = false;
        while (filled < blockBytes && !end) {
            const std::size_t got = read(bytes + filled, blockBytes - filled);
            end = got == 0;
            filled += got;
        }
        const Utf8Scan scanned = scanWellFormed({bytes, filled});
        carried = filled - scanned.bytes;
        std::memcpy(carry.data(), bytes + scanned.bytes, std::min(carried, carry.size()));
        if (scanned.bytes > 0) {
            checkLength(m_units + scanned.units);
            block->used = static_cast<std::uint16_t>(scanned.bytes);
            block->units = static_cast<std::uint16_t>(scanned.units);
            m_entries.push_back({std::move(block), m_units, m_bytes});
            m_units += scanned.units;
            m_bytes += scanned.bytes;
        }
        if (scanned.malformed || (end && carried > 0))
            return offset + scanned.bytes;
        if (end)
            return std::nullopt;
        offset += scanned.bytes;
    }
}

void Utf8Text::joinLines()
{
    // A CR made a space just before, whose LF goes with it; it may end the block before.
    bool afterCr = false;
    for (Entry& entry : m_entries) {
        if (!holdsLineBreak(entry.block->bytes.get(), entry.block->used)) {
            afterCr = false;
            continue;
        }
        if (entry.block.use_count() > 1)
            entry.block = makeBlock({entry.block->bytes.get(), entry.block->used},
                                    entry.block->units, entry.block->capacity);
        // Never longer than it was, so written over itself.
        Block& block = *entry.block;
        char* const bytes = block.bytes.get();
        std::size_t written = 0;
        std::size_t units = block.units;
        for (std::size_t at = 0; at < block.used;) {
            const char byte = bytes[at];
            if (byte == '\n' && afterCr) {
                afterCr = false;
                --units;
                ++at;
                continue;
            }
            afterCr = byte == '\r';
            if (isLineBreakByte(byte) || isSeparatorAt(bytes, at, block.used)) {
                at += isLineBreakByte(byte) ? 1 : 3;
                bytes[written++] = ' ';
                continue;
            }
            bytes[written++] = bytes[at++];
        }
        block.used = static_cast<std::uint16_t>(written);
        block.units = static_cast<std::uint16_t>(units);
    }
    // A block that held only the LF of a CR before it is empty now.
    std::erase_if(m_entries, [](const Entry& entry) { return entry.block->used == 0; });
    recount(0);
}

} // namespace textcore
