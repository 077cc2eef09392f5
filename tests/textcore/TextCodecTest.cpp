// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textcore/TextCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The check the store makes of what it is given and the display's reading of the same bytes
// come from one decoder: a text passes the check exactly when the display reads it as written.
struct CheckCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and has to differ from case to case.
    const char* name;
    std::string utf8;
    // Length in UTF-16 units, or nullopt for bytes that are refused; an empty text is well formed
    // and gives 0.
    std::optional<std::size_t> units;
};

// GoogleTest prints a failing parameter through this, so the name is shown instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const CheckCase& c)
{
    return os << c.name;
}

class WellFormedUnits : public ::testing::TestWithParam<CheckCase> {};

TEST_P(WellFormedUnits, CountsOnlyWhatReadsAsWritten)
{
    EXPECT_EQ(textcore::wellFormedUnits(GetParam().utf8), GetParam().units);
}

// A character of four bytes counts as two units, so one of each length gives 1 + 1 + 1 + 2 = 5.
// LowestOfEachLength starts with a zero byte and so passes its length, 1 + 2 + 3 + 4 = 10.
const CheckCase checkCases[] = {
    {"Empty", "", 0},
    {"Ascii", "abc", 3},
    {"EveryLength", "a\xC4\x85\xE2\x82\xAC\xF0\x9F\x98\x80", 5},
    {"LowestOfEachLength", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10), 5},
    {"HighestOfEachLength", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", 5},
    {"AroundTheSurrogates", "\xED\x9F\xBF\xEE\x80\x80", 2},
    {"OverlongTwoByte", "\xC1\xBF", std::nullopt},
    {"OverlongThreeByte", "\xE0\x9F\xBF", std::nullopt},
    {"OverlongFourByte", "\xF0\x8F\xBF\xBF", std::nullopt},
    {"EncodedSurrogate", "\xED\xA0\x80", std::nullopt},
    {"AboveUnicodeRange", "\xF4\x90\x80\x80", std::nullopt},
    {"LeadByteNeverInUtf8", "\xF5\x80\x80\x80", std::nullopt},
    {"LoneContinuation", "a\x80", std::nullopt},
    {"TruncatedAtTheEnd", "a\xF0\x9F\x98", std::nullopt},
    {"TruncatedBeforeAscii",
     "\xE2\x82"
     "a",
     std::nullopt},
    {"TruncatedBeforeALead", "\xC4\xC4\x85", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, WellFormedUnits, ::testing::ValuesIn(checkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16Reading, AHalfWithoutItsOtherHalfIsWrittenAsAMark)
{
    // The literal is split because the letter a would be read as a hexadecimal digit of the
    // escape.
    const std::u16string text = u"\xDC00"
                                u"a\U0001F600\xD800";
    std::u32string read;
    textcore::decodeUtf16(text, [&read](char32_t c) { read += c; });
    EXPECT_EQ(read, U"?a\U0001F600?");
    // Unlike decodeUtf16, utf16At gives the half itself, here at units 0 and 4.
    EXPECT_EQ(textcore::utf16At(text.data(), text.size(), 0).value, 0xDC00u);
    EXPECT_EQ(textcore::utf16At(text.data(), text.size(), 4).value, 0xD800u);
}

} // namespace
