// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "follow/FollowDecoder.h"

#include "textcore/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace follow {

namespace {

// Turns raw reads into whole UTF-8 characters over one reused buffer, which holds the text last
// given out and then the tail of an unfinished character. Each read needs space() first, which
// moves that tail to the front, and then take(), which scans tail and new bytes together. After
// "a" E2 82, "a" is given out and two bytes wait; the next read lands behind them.
constexpr std::array<char, 3> byteOrderMark{'\xEF', '\xBB', '\xBF'};

} // namespace

// An unfinished character is at most three bytes, as long as the mark, so a full read fits behind
// it.
FollowDecoder::FollowDecoder()
    : m_buffer(kReadBytes + byteOrderMark.size())
{
}

std::span<char> FollowDecoder::space()
{
    // What was given out has been taken by now.
    if (m_given > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_given, m_carried);
        m_given = 0;
    }
    return std::span<char>(m_buffer).subspan(m_carried, kReadBytes);
}

std::string_view FollowDecoder::take(std::size_t read)
{
    if (m_fault)
        return {};
    read = std::min(read, kReadBytes);
    std::size_t size = m_carried + read;
    m_carried = 0;
    if (!passMark(size)) {
        m_carried = size;
        return {};
    }
    const char* const bytes = m_buffer.data();
    // A NUL is well-formed UTF-8, but no text.
    const void* const nul = std::memchr(bytes, 0, size);
    const std::size_t limit =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : size;
    const textcore::Utf8Scan scan = textcore::scanWellFormed({bytes, limit});
    // A NUL that cuts a character short counts as malformed, at that character's first byte: E2 00
    // gives Malformed at 0, not Nul at 1.
    if (scan.malformed || (nul != nullptr && scan.bytes < limit))
        m_fault = Fault{Fault::Kind::Malformed, m_base + scan.bytes};
    else if (nul != nullptr)
        m_fault = Fault{Fault::Kind::Nul, m_base + limit};
    else
        m_carried = size - scan.bytes;
    m_given = scan.bytes;
    m_base += scan.bytes;
    return {bytes, scan.bytes};
}

void FollowDecoder::end()
{
    // m_base has already moved past what was given out, to the unfinished character.
    if (!m_fault && m_carried > 0)
        m_fault = Fault{Fault::Kind::Malformed, m_base};
    m_carried = 0;
}

void FollowDecoder::restart()
{
    m_given = 0;
    m_carried = 0;
    m_base = 0;
    m_atStart = true;
    m_fault.reset();
}

bool FollowDecoder::passMark(std::size_t& size)
{
    if (!m_atStart)
        return true;
    const std::size_t compared = std::min(size, byteOrderMark.size());
    // Compares only what has come: EF BB may still become the mark and waits, EF 41 cannot and is
    // scanned as text.
    if (std::memcmp(m_buffer.data(), byteOrderMark.data(), compared) != 0) {
        m_atStart = false;
        return true;
    }
    if (size < byteOrderMark.size())
        return false;
    m_atStart = false;
    size -= byteOrderMark.size();
    std::memmove(m_buffer.data(), m_buffer.data() + byteOrderMark.size(), size);
    m_base = byteOrderMark.size();
    return true;
}

} // namespace follow
