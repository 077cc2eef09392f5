// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace follow {

// Checks the bytes of a followed input as they come, as a text file's are checked when it is
// read whole: a byte order mark at its start is dropped, a character split between two reads
// waits for the rest of it, and the first NUL or malformed sequence ends the input. What comes
// before the fault is given out; nothing is ever replaced.
//
// The bytes are read straight into its buffer: space() is where a read goes, and take() checks
// what the read put there.
class FollowDecoder {
public:
    // The most bytes one read takes.
    static constexpr std::size_t kReadBytes = 64 * 1024;

    struct Fault {
        enum class Kind { Nul, Malformed };
        Kind kind;
        // In the bytes of the input, a byte order mark's too.
        std::uint64_t offset;
        friend bool operator==(const Fault&, const Fault&) = default;
    };

    FollowDecoder();

    // Room for the next read, after the start of a character that waits for its end.
    std::span<char> space();
    // Checks the `read` bytes that the last read put in space(), and gives the whole characters
    // they complete: well-formed UTF-8, valid until the next call. Nothing once faulted.
    std::string_view take(std::size_t read);
    // The input ended: a character it cuts short is malformed.
    void end();
    const std::optional<Fault>& fault() const { return m_fault; }
    // The bytes of a character that waits for the rest of it.
    std::size_t waiting() const { return m_carried; }
    // The input starts again, from its first byte (a file that was truncated).
    void restart();

private:
    // Drops a byte order mark from the `size` bytes at the input's start; false while they
    // could still become one.
    bool passMark(std::size_t& size);

    std::vector<char> m_buffer;
    // What the last take() gave out, at the buffer's start, and after it the start of a
    // character that waits for the rest of it.
    std::size_t m_given = 0;
    std::size_t m_carried = 0;
    // Where in the input the buffer starts.
    std::uint64_t m_base = 0;
    bool m_atStart = true;
    std::optional<Fault> m_fault;
};

} // namespace follow
