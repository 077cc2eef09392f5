// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textcore/Utf8Text.h"

#include "textcore/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace textcore {

// Holds a text as UTF-8 cut into blocks, while callers address it by UTF-16 unit. Each entry pairs
// a shared block with the units and bytes that precede it, so a position is found by a search over
// the entries and a walk inside one block. Texts share whole blocks, hence a shared block is
// copied before it is written. replace first tries to change a single block; failing that it
// rebuilds the entries, recounts and merges small neighbours.
void Utf8Text::checkLength(std::size_t units)
{
    if (units > maxUnits)
        throw std::length_error("A text cannot hold more than 4294967295 characters");
}

// capacity must cover bytes and fit in sixteen bits, as the sizes are narrowed. Bytes past used
// stay uninitialised and must not be read. units is taken on trust from the caller, so it has to
// match bytes.
std::shared_ptr<Utf8Text::Block> Utf8Text::makeBlock(std::string_view bytes, std::size_t units,
                                                     std::size_t capacity)
{
    auto block = std::make_shared<Block>();
    block->bytes = std::make_unique_for_overwrite<char[]>(capacity);
    block->capacity = static_cast<std::uint16_t>(capacity);
    std::memcpy(block->bytes.get(), bytes.data(), bytes.size());
    block->used = static_cast<std::uint16_t>(bytes.size());
    block->units = static_cast<std::uint16_t>(units);
    return block;
}

// Starts from the end of the entry before fromEntry, whose offsets must already be right. Blocks
// of 3 and 5 units get the offsets 0 and 3, and the total is 8. Past the last entry only the
// totals are set anew.
void Utf8Text::recount(std::size_t fromEntry)
{
    std::size_t units = 0;
    std::size_t bytes = 0;
    if (fromEntry > 0 && fromEntry <= m_entries.size()) {
        const Entry& before = m_entries[fromEntry - 1];
        units = before.units + before.block->units;
        bytes = before.bytes + before.block->used;
    } else {
        fromEntry = 0;
    }
    for (std::size_t i = fromEntry; i < m_entries.size(); ++i) {
        m_entries[i].units = units;
        m_entries[i].bytes = bytes;
        units += m_entries[i].block->units;
        bytes += m_entries[i].block->used;
    }
    m_units = units;
    m_bytes = bytes;
    m_hint = 0;
}

// Where two blocks meet, the position belongs to the later one at byte 0; the end of the text is
// the last block with byte equal to used. Between the halves of a surrogate pair, byte is the
// start of the character and lowHalf is set.
Utf8Text::Place Utf8Text::locate(std::size_t units) const
{
    if (m_entries.empty())
        return {0, 0, false};
    std::size_t entry = m_hint < m_entries.size() ? m_hint : 0;
    const auto inside = [this, units](std::size_t i) {
        return m_entries[i].units <= units
               && (units < m_entries[i].units + m_entries[i].block->units
                   || i + 1 == m_entries.size());
    };
    if (!inside(entry)) {
        const auto after =
            std::upper_bound(m_entries.begin(), m_entries.end(), units,
                             [](std::size_t value, const Entry& e) { return value < e.units; });
        entry = static_cast<std::size_t>(after - m_entries.begin()) - 1;
    }
    m_hint = entry;
    const Block& block = *m_entries[entry].block;
    const char* const bytes = block.bytes.get();
    std::size_t left = units - m_entries[entry].units;
    // Take a block of "a" and a four-byte character, 3 units in 5 bytes. Position 2 has one unit
    // after it: the walk goes back from byte 5 to byte 1, meets a character of two units and
    // returns byte 1 with lowHalf set.
    if (left * 2 > block.units) {
        // Nearer the end: back from it, character by character; lead bytes are never 10xxxxxx.
        std::size_t back = block.units - std::min<std::size_t>(left, block.units);
        std::size_t byte = block.used;
        while (back > 0) {
            do
                --byte;
            while (isContinuationByte(bytes[byte]));
            const std::size_t u = unitsOfSequence(bytes[byte]);
            if (back < u)
                return {entry, byte, true};
            back -= u;
        }
        return {entry, byte, false};
    }
    std::size_t byte = 0;
    while (byte < block.used && left >= unitsOfSequence(bytes[byte])) {
        left -= unitsOfSequence(bytes[byte]);
        byte += sequenceLength(bytes[byte]);
    }
    return {entry, byte, left > 0};
}

// Needs at least one entry. The last entry found and the one after it are tried before the binary
// search, because reading onwards moves from a block to the next.
std::size_t Utf8Text::entryOfByte(std::size_t byte) const
{
    const auto holds = [this, byte](std::size_t i) {
        return i < m_entries.size() && m_entries[i].bytes <= byte
               && byte < m_entries[i].bytes + m_entries[i].block->used;
    };
    if (holds(m_hint))
        return m_hint;
    if (holds(m_hint + 1))
        return ++m_hint;
    const auto after =
        std::upper_bound(m_entries.begin(), m_entries.end(), byte,
                         [](std::size_t value, const Entry& e) { return value < e.bytes; });
    m_hint = static_cast<std::size_t>(after - m_entries.begin()) - 1;
    return m_hint;
}

char Utf8Text::byteAt(std::size_t byte) const
{
    const Entry& entry = m_entries[entryOfByte(byte)];
    return entry.block->bytes[byte - entry.bytes];
}

std::string Utf8Text::utf8() const
{
    return utf8(0, m_bytes);
}

// An empty range returns before entryOfByte, which needs an entry to find. With two blocks of 10
// bytes, the range 8 to 13 takes bytes 8 to 10 of the first and 0 to 3 of the second.
std::string Utf8Text::utf8(std::size_t fromByte, std::size_t toByte) const
{
    toByte = std::min(toByte, m_bytes);
    std::string result;
    if (fromByte >= toByte)
        return result;
    result.reserve(toByte - fromByte);
    for (std::size_t i = entryOfByte(fromByte); i < m_entries.size() && m_entries[i].bytes < toByte;
         ++i) {
        const Entry& entry = m_entries[i];
        const std::size_t from = std::max(fromByte, entry.bytes) - entry.bytes;
        const std::size_t to = std::min<std::size_t>(toByte - entry.bytes, entry.block->used);
        result.append(entry.block->bytes.get() + from, to - from);
    }
    return result;
}

// out needs room for to - from units; fewer are written if the text ends first. A range that
// starts or ends inside a surrogate pair gets only the half that lies in it.
void Utf8Text::readUnits(std::size_t from, std::size_t to, char16_t* out) const
{
    if (from >= to)
        return;
    Place at = locate(from);
    std::size_t left = to - from;
    while (left > 0 && at.entry < m_entries.size()) {
        const Block& block = *m_entries[at.entry].block;
        if (at.byte >= block.used) {
            ++at.entry;
            at.byte = 0;
            continue;
        }
        const std::string_view bytes(block.bytes.get(), block.used);
        const auto lead = static_cast<unsigned char>(bytes[at.byte]);
        if (lead < 0x80) {
            *out++ = lead;
            ++at.byte;
            --left;
            continue;
        }
        const char32_t c = characterAt(bytes, at.byte);
        at.byte += sequenceLength(bytes[at.byte]);
        if (c < 0x10000) {
            *out++ = static_cast<char16_t>(c);
            --left;
            continue;
        }
        if (!at.lowHalf) {
            *out++ = highSurrogateOf(c);
            --left;
        }
        at.lowHalf = false;
        if (left > 0) {
            *out++ = lowSurrogateOf(c);
            --left;
        }
    }
}

// Blocks wholly inside the range are shared and only cut ones are copied. The entries start with
// zero offsets until recount fills them in, and the ends, which may be short, are then offered for
// merging.
Utf8Text Utf8Text::slice(std::size_t from, std::size_t to) const
{
    Utf8Text result;
    if (from >= to)
        return result;
    const Place a = locate(from);
    const Place b = locate(to);
    for (std::size_t i = a.entry; i <= b.entry && i < m_entries.size(); ++i) {
        const Block& block = *m_entries[i].block;
        const std::size_t start = i == a.entry ? a.byte : 0;
        const std::size_t end = i == b.entry ? b.byte : block.used;
        // A range that ends where a block begins has b at byte 0 of that block, which must not add
        // an empty entry.
        if (start >= end)
            continue;
        if (start == 0 && end == block.used) {
            result.m_entries.push_back({m_entries[i].block, 0, 0});
            continue;
        }
        const std::string_view piece(block.bytes.get() + start, end - start);
        result.m_entries.push_back({makeBlock(piece, unitsIn(piece), piece.size()), 0, 0});
    }
    result.recount(0);
    result.mergeAround(0, 1);
    if (result.m_entries.size() > 1)
        result.mergeAround(result.m_entries.size() - 2, result.m_entries.size() - 1);
    return result;
}

// Returns false before changing anything if the edit spans blocks, inserts several, or would empty
// or overfill the block. No entry is added or removed, so later ones need only their offsets
// shifted.
bool Utf8Text::replaceInBlock(const Place& from, const Place& to, const Utf8Text& inserted)
{
    if (m_entries.empty() || from.entry != to.entry || inserted.m_entries.size() > 1)
        return false;
    std::shared_ptr<Block>& block = m_entries[from.entry].block;
    const std::size_t removed = to.byte - from.byte;
    const std::size_t used = block->used - removed + inserted.m_bytes;
    if (used == 0 || used > blockBytes)
        return false;
    // inserted may hold this very block. The count is then above one, and the copy keeps its bytes
    // intact for the memcpy below.
    if (block.use_count() > 1 || used > block->capacity) {
        // Copy on write, with room for the typing that usually follows.
        const std::size_t capacity =
            std::min(blockBytes, std::max<std::size_t>(used, 2 * std::size_t{block->capacity}));
        block = makeBlock({block->bytes.get(), block->used}, block->units, capacity);
    }
    char* bytes = block->bytes.get();
    // Counted before the memmove overwrites the removed bytes.
    const std::size_t removedUnits = unitsIn({bytes + from.byte, removed});
    // The two places may overlap, and the tail's length needs the old used. Replacing bytes 1 to 3
    // of five with one byte moves the last two from 3 to 2.
    std::memmove(bytes + from.byte + inserted.m_bytes, bytes + to.byte, block->used - to.byte);
    if (!inserted.m_entries.empty())
        std::memcpy(bytes + from.byte, inserted.m_entries.front().block->bytes.get(),
                    inserted.m_bytes);
    block->used = static_cast<std::uint16_t>(used);
    block->units = static_cast<std::uint16_t>(block->units - removedUnits + inserted.m_units);
    for (std::size_t i = from.entry + 1; i < m_entries.size(); ++i) {
        m_entries[i].units = m_entries[i].units - removedUnits + inserted.m_units;
        m_entries[i].bytes = m_entries[i].bytes - removed + inserted.m_bytes;
    }
    m_units = m_units - removedUnits + inserted.m_units;
    m_bytes = m_bytes - removed + inserted.m_bytes;
    return true;
}

// The checks precede every change, so a failed one leaves the text as it was. The range is checked
// first because the subtraction for checkLength would wrap on a bad one.
void Utf8Text::replace(std::size_t from, std::size_t to, const Utf8Text& inserted)
{
    if (from > to || to > m_units)
        throw std::out_of_range("A range outside the text");
    checkLength(m_units - (to - from) + inserted.m_units);
    if (from == to && inserted.empty())
        return;
    if (&inserted == this) {
        const Utf8Text copy(inserted);
        replace(from, to, copy);
        return;
    }
    const Place a = locate(from);
    const Place b = locate(to);
    if (a.lowHalf || b.lowHalf)
        throw std::invalid_argument("A range that splits a character");
    if (replaceInBlock(a, b, inserted))
        return;

    // What stays of the blocks the range starts and ends in, then the inserted blocks shared.
    std::vector<Entry> pieces;
    pieces.reserve(inserted.m_entries.size() + 2);
    std::size_t eraseFrom = a.entry;
    std::size_t eraseTo = std::min(b.entry + 1, m_entries.size());
    if (!m_entries.empty()) {
        const Block& first = *m_entries[a.entry].block;
        // A start at the very end of a block leaves that block whole and shared, with nothing to
        // copy.
        if (a.byte == first.used) {
            eraseFrom = a.entry + 1;
        } else if (a.byte > 0) {
            const std::string_view head(first.bytes.get(), a.byte);
            pieces.push_back({makeBlock(head, unitsIn(head), head.size()), 0, 0});
        }
    }
    pieces.insert(pieces.end(), inserted.m_entries.begin(), inserted.m_entries.end());
    if (b.entry < m_entries.size()) {
        const Block& last = *m_entries[b.entry].block;
        // A range that ends at byte 0 takes nothing from this block, so it stays too.
        if (b.byte == 0 && b.entry >= eraseFrom) {
            eraseTo = b.entry;
        } else if (b.byte < last.used) {
            const std::string_view tail(last.bytes.get() + b.byte, last.used - b.byte);
            pieces.push_back({makeBlock(tail, unitsIn(tail), tail.size()), 0, 0});
        }
    }
    eraseTo = std::max(eraseTo, eraseFrom);
    // Head and tail were copied out first, since erasing may free the blocks they came from.
    const auto at = m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(eraseFrom),
                                    m_entries.begin() + static_cast<std::ptrdiff_t>(eraseTo));
    m_entries.insert(at, std::make_move_iterator(pieces.begin()),
                     std::make_move_iterator(pieces.end()));
    // Must come before the merges: a merge recounts from its first entry on and relies on the
    // offsets of the entry before.
    recount(eraseFrom);
    // The seams, the later one first so that the earlier one's indexes hold.
    const std::size_t end = eraseFrom + pieces.size();
    mergeAround(end > 0 ? end - 1 : 0, end);
    mergeAround(eraseFrom > 0 ? eraseFrom - 1 : 0, eraseFrom + 1);
}

// Joins neighbours between first and last whose bytes fit in one block. After a join i stays, so
// that the result is tried against the next entry, and last drops by one with the indexes. The
// result is a new block because left may be shared.
void Utf8Text::mergeAround(std::size_t first, std::size_t last)
{
    std::size_t i = first;
    bool merged = false;
    while (i < last && i + 1 < m_entries.size()) {
        const Block& left = *m_entries[i].block;
        const Block& right = *m_entries[i + 1].block;
        if (std::size_t{left.used} + right.used > blockBytes) {
            ++i;
            continue;
        }
        auto block = makeBlock({left.bytes.get(), left.used}, left.units, blockBytes);
        std::memcpy(block->bytes.get() + left.used, right.bytes.get(), right.used);
        block->used = static_cast<std::uint16_t>(left.used + right.used);
        block->units = static_cast<std::uint16_t>(left.units + right.units);
        m_entries[i].block = std::move(block);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        --last;
        merged = true;
    }
    if (merged)
        recount(first);
}

void Utf8Text::truncate(std::size_t units)
{
    if (units < m_units)
        remove(units, m_units);
}

void Utf8Text::clear()
{
    // Swapping with an empty vector gives up the storage too, which clear() would keep.
    std::vector<Entry>().swap(m_entries);
    m_units = 0;
    m_bytes = 0;
    m_hint = 0;
}

// Returns the units and bytes in common, whole characters only. C3 A9 against C3 A8 agree in one
// byte, but the next is a continuation byte, so the result goes back to 0.
std::pair<std::size_t, std::size_t> Utf8Text::commonPrefix(std::string_view utf8) const
{
    std::size_t same = 0;
    for (const Entry& entry : m_entries) {
        const Block& block = *entry.block;
        const std::size_t n = std::min<std::size_t>(block.used, utf8.size() - same);
        std::size_t i = 0;
        while (i < n && block.bytes[i] == utf8[same + i])
            ++i;
        same += i;
        if (i < block.used)
            break;
    }
    // Both are whole characters, so only a difference inside a character needs going back.
    while (same > 0 && same < utf8.size() && isContinuationByte(utf8[same]))
        --same;
    return {unitsIn(utf8.substr(0, same)), same};
}

// Each step compares up to the nearer block end: cuts of 3+5 and 4+4 bytes are compared in spans
// of 3, 1 and 4. A block shared at the same offset is equal without reading it. With equal byte
// totals both sides run out together.
bool operator==(const Utf8Text& a, const Utf8Text& b)
{
    if (a.m_units != b.m_units || a.m_bytes != b.m_bytes)
        return false;
    // Block by block, where the two may be cut differently.
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t atA = 0;
    std::size_t atB = 0;
    while (i < a.m_entries.size() && j < b.m_entries.size()) {
        const Utf8Text::Block& blockA = *a.m_entries[i].block;
        const Utf8Text::Block& blockB = *b.m_entries[j].block;
        const std::size_t n = std::min(blockA.used - atA, blockB.used - atB);
        if (&blockA != &blockB || atA != atB) {
            if (std::memcmp(blockA.bytes.get() + atA, blockB.bytes.get() + atB, n) != 0)
                return false;
        }
        atA += n;
        atB += n;
        if (atA == blockA.used) {
            ++i;
            atA = 0;
        }
        if (atB == blockB.used) {
            ++j;
            atB = 0;
        }
    }
    return true;
}

} // namespace textcore
