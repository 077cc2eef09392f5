// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace textcore {

// A text of well-formed UTF-8 kept in blocks of at most 4 KiB of whole characters, measured in
// both bytes and UTF-16 units, so that the widgets can read it the way Qt counts while it takes
// one byte a Latin letter.
//
// A copy is a snapshot: it shares every block, and a later write to either copies only the
// block it touches. So the field's text, the run typing it and the undo history hold one copy
// between them. Every edit costs at most one block's bytes and one entry a block, never the
// whole text; adjacent blocks that fit in one are merged where an edit meets them, so blocks
// stay over half full on average.
//
// Positions are UTF-16 units and must not fall inside a character, except where a read says
// otherwise.
class Utf8Text {
public:
    static constexpr std::size_t maxUnits = UINT32_MAX;

    Utf8Text() = default;
    // Throws std::invalid_argument for malformed UTF-8 and std::length_error past maxUnits.
    explicit Utf8Text(std::string_view utf8);
    enum class LineBreaks {
        Keep,
        // Each line break ("\r\n" too, LS and PS) becomes one space, as a one-line field
        // takes them.
        AsSpaces,
    };
    // An unpaired surrogate becomes '?', one unit for one.
    static Utf8Text fromUtf16(std::u16string_view utf16, LineBreaks lineBreaks = LineBreaks::Keep);

    std::size_t units() const { return m_units; }
    std::size_t bytes() const { return m_bytes; }
    bool empty() const { return m_units == 0; }

    // The byte at a byte offset; reading forwards or backwards from the last one costs nothing
    // more than the step.
    char byteAt(std::size_t byte) const;
    std::string utf8() const;
    // The bytes [fromByte, toByte), clamped to the text; they may cut a character.
    std::string utf8(std::size_t fromByte, std::size_t toByte) const;
    // The units [from, to) written to out, which must have room for them; from and to may fall
    // between the two units of a pair.
    void readUnits(std::size_t from, std::size_t to, char16_t* out) const;
    // The text [from, to), sharing the blocks wholly inside it.
    Utf8Text slice(std::size_t from, std::size_t to) const;

    // Replaces [from, to) with inserted. Throws std::length_error past maxUnits, changing
    // nothing.
    void replace(std::size_t from, std::size_t to, const Utf8Text& inserted);
    void insert(std::size_t at, const Utf8Text& inserted) { replace(at, at, inserted); }
    void remove(std::size_t from, std::size_t to) { replace(from, to, Utf8Text()); }
    // Appends UTF-8, checked as the constructor checks it.
    void append(std::string_view utf8);
    // Writes at most `room` bytes at out and returns how many it wrote, 0 at the end.
    using Reader = std::function<std::size_t(char* out, std::size_t room)>;
    // Appends what read() writes straight into new blocks, checked as it comes: it stops at the
    // end or at the first malformed sequence (one cut off by the end too), whose offset in
    // what was read it returns; what came before it stays appended. Throws std::length_error
    // past maxUnits, keeping what fitted.
    std::optional<std::size_t> appendRead(const Reader& read);
    // Makes each line break one space, as LineBreaks::AsSpaces does, rewriting only the
    // blocks that hold one.
    void joinLines();
    void truncate(std::size_t units);
    // Empties the text and gives back what it alone held.
    void clear();

    // How many UTF-16 units well-formed utf8 reads as.
    static std::size_t unitsIn(std::string_view utf8);
    // The bytes of the whole well-formed characters utf8 starts with.
    static std::size_t wellFormedPrefix(std::string_view utf8);
    // The units and bytes that the text and well-formed utf8 share from their start, ending on
    // a character.
    std::pair<std::size_t, std::size_t> commonPrefix(std::string_view utf8) const;

    friend bool operator==(const Utf8Text& a, const Utf8Text& b);

private:
    static constexpr std::size_t blockBytes = 4096;

    struct Block {
        std::unique_ptr<char[]> bytes;
        std::uint16_t capacity = 0;
        std::uint16_t used = 0;
        std::uint16_t units = 0;
    };
    struct Entry {
        std::shared_ptr<Block> block;
        // Units and bytes before the block.
        std::size_t units;
        std::size_t bytes;
    };
    struct Place {
        std::size_t entry;
        std::size_t byte;
        // The position falls between the two units of the character at byte.
        bool lowHalf;
    };

    // Throws std::length_error past maxUnits.
    static void checkLength(std::size_t units);
    static std::shared_ptr<Block> makeBlock(std::string_view bytes, std::size_t units,
                                            std::size_t capacity);
    Place locate(std::size_t units) const;
    std::size_t entryOfByte(std::size_t byte) const;
    // The edit done inside one block this text alone holds, when it fits there.
    bool replaceInBlock(const Place& from, const Place& to, const Utf8Text& inserted);
    // Merges neighbours in [first, last] that fit in one block.
    void mergeAround(std::size_t first, std::size_t last);
    void recount(std::size_t fromEntry);

    std::vector<Entry> m_entries;
    std::size_t m_units = 0;
    std::size_t m_bytes = 0;
    // The entry of the last look-up: most come near the one before.
    mutable std::size_t m_hint = 0;
};

} // namespace textcore
