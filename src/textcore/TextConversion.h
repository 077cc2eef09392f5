// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace textcore {

// The display's reading of a UTF-8 text: each malformed sequence inside becomes one '?', an
// incomplete sequence at the very end is dropped (see TextCodec.h).
std::u16string utf8ToUtf16(std::string_view utf8);

// Appends the display's reading of utf8 to out.
void appendUtf8AsUtf16(std::u16string& out, std::string_view utf8);

// The display's reading of utf8 written back as UTF-8, as utf16ToUtf8(utf8ToUtf16(utf8)) but
// without a UTF-16 copy of a text of megabytes on the way.
std::string utf8AsRead(std::string_view utf8);

// Whether the display reads utf8 as it is written (well-formed, nothing cut off at the end),
// found without a copy.
bool readsAsWritten(std::string_view utf8);

// UTF-16 back to UTF-8; an unpaired surrogate becomes '?'.
std::string utf16ToUtf8(std::u16string_view utf16);

// Appends the UTF-8 form of one code point.
void appendCodePoint(std::string& out, char32_t codePoint);

} // namespace textcore
