// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textcore/TextConversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The expected UTF-8 reading is not a column: the second test makes it from utf16, so a new case
// needs just these three.
struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

class DisplayReading : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayReading, ConvertsUtf8AsTheDisplayDoes)
{
    EXPECT_EQ(textcore::utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

TEST_P(DisplayReading, KeepsTheReadingAsUtf8)
{
    // The reading kept as UTF-8 must equal the expected UTF-16 converted back. readsAsWritten is
    // then true just when that gives the input again: "ab" with a cut-off byte reads as "ab" and
    // so gives false.
    const std::string read = textcore::utf16ToUtf8(GetParam().utf16);
    EXPECT_EQ(textcore::utf8AsRead(GetParam().utf8), read);
    EXPECT_EQ(textcore::readsAsWritten(GetParam().utf8), read == GetParam().utf8);
}

// A sequence cut short by another byte gives one mark in all, so E2 82 before b is a single one,
// while ED A0 80, which can't start a character, gives one for each byte. A sequence left
// incomplete by the end of the text gives none.
const Case cases[] = {
    {"Ascii", "Bandymas", u"Bandymas"},
    {"Empty", "", u""},
    {"TwoByteLetter",
     "\xC4\x85"
     "abc",
     u"\u0105abc"},
    {"ThreeByteCharacter", "\xE2\x82\xAC", u"\u20AC"},
    {"FourByteCharacterAsSurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"IncompleteAtEndDropped", "ab\xC4", u"ab"},
    {"IncompleteThreeByteAtEndDropped", "ab\xE2\x82", u"ab"},
    {"TruncatedInsideIsOneMark",
     "a\xE2\x82"
     "b",
     u"a?b"},
    {"LoneContinuationByte",
     "a\x80"
     "b",
     u"a?b"},
    {"TwoLoneContinuationBytes", "\x80\x80", u"??"},
    {"ByteNeverInUtf8",
     "\xFF"
     "a",
     u"?a"},
    {"OverlongTwoByte", "\xC0\xAF", u"??"},
    {"OverlongThreeByte", "\xE0\x80\xAF", u"???"},
    {"EncodedSurrogate", "\xED\xA0\x80", u"???"},
    {"AboveUnicodeRange", "\xF4\x90\x80\x80", u"????"},
    {"LeadByteBreaksSequence", "\xC4\xC4\x85", u"?\u0105"},
    {"ContinuationAfterCompleteCharacter", "\xC4\x85\x85", u"\u0105?"},
    {"MalformedThenIncompleteAtEnd", "\x80\xC4", u"?"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DisplayReading, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayWriting, Utf16BackToUtf8)
{
    EXPECT_EQ(textcore::utf16ToUtf8(u"\u0105\u20AC\U0001F600a"),
              "\xC4\x85\xE2\x82\xAC\xF0\x9F\x98\x80"
              "a");
    // The lone half is built apart from the letter, which would otherwise be read into its escape.
    EXPECT_EQ(textcore::utf16ToUtf8(std::u16string(1, u'\xD800') + u"a"), "?a");
}

TEST(DisplayWriting, RoundTripKeepsWellFormedText)
{
    // Has characters of one to four bytes, all well formed; malformed input would not come back,
    // as its marks stay question marks.
    const std::string text = "Lietuvi\xC5\xB3 kalba \xE2\x82\xAC \xF0\x9F\x98\x80";
    EXPECT_EQ(textcore::utf16ToUtf8(textcore::utf8ToUtf16(text)), text);
}

} // namespace
