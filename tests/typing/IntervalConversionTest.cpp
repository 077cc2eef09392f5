// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "typing/IntervalConversion.h"
#include "typing/ConversionError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// One row of the table. A row with a value must convert to it; a row without one must throw, and
// its error message is checked as well.
struct Case {
    const char* name;
    std::string text;
    std::optional<std::int32_t> expected; // nullopt: the conversion fails
};

// GoogleTest prints the parameter through this operator when a case fails; without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

class IntervalConversion : public ::testing::TestWithParam<Case> {};

TEST_P(IntervalConversion, GivesTheValueOrFailsQuotingTheText)
{
    const Case& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(typing::convertInterval(c.text), *c.expected);
        // Rows with a value end here, because from this point on a conversion that succeeds counts
        // as a failure.
        return;
    }
    try {
        const std::int32_t value = typing::convertInterval(c.text);
        // Reached only when nothing was thrown. The wrongly accepted value goes into the report.
        ADD_FAILURE() << "converted to " << value;
    } catch (const typing::ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + c.text + "\" is an invalid integer");
    }
}

// Unprefixed digits must fit a signed 32-bit value, while prefixed digits may fill all 32 bits and
// wrap: $80000000 gives INT32_MIN. The sign comes before the prefix and applies after the wrap, so
// -$FFFFFFFF is -(-1) = 1. Leading zeros don't count towards the range but do count towards the
// length: 254 zeros and a 1 make 255 characters and pass, one more zero fails. Some literals are
// split because a hex escape swallows every hex digit that follows it.
const Case cases[] = {
    {"Decimal", "100", 100},
    {"Zero", "0", 0},
    {"ZerosOnly", "000", 0},
    {"LeadingZeros", "00100", 100},
    {"PlusSign", "+100", 100},
    {"MinusSign", "-100", -100},
    {"LeadingSpace", " 100", 100},
    {"LeadingTab", "\t100", 100},
    {"LeadingBlanksMixed", " \t 7", 7},
    {"TrailingSpace", "100 ", std::nullopt},
    {"SpaceInside", "1 00", std::nullopt},
    {"SpaceAfterSign", "- 100", std::nullopt},
    {"LeadingCarriageReturn", "\r100", std::nullopt},
    {"LeadingLineFeed", "\n100", std::nullopt},
    {"LeadingNoBreakSpace",
     "\xC2\xA0"
     "100",
     std::nullopt},
    {"PlusMinus", "+-1", std::nullopt},
    {"DoubleMinus", "--1", std::nullopt},
    {"SignAfterPrefix", "$-1", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"TrailingLetter", "12a", std::nullopt},
    {"DecimalPoint", "10.5", std::nullopt},
    {"ThousandsSeparator", "1,000", std::nullopt},
    {"BinaryPrefixIsNoPrefix", "0b101", std::nullopt},
    {"ZerosBeforeHexPrefix", "00x10", std::nullopt},
    {"Int32Max", "2147483647", 2147483647},
    {"Int32MaxWithZeros", "0002147483647", 2147483647},
    {"DecimalOverflow", "2147483648", std::nullopt},
    {"DecimalUint32Max", "4294967295", std::nullopt},
    {"NegativeOverflow", "-2147483649", std::nullopt},
    {"Int32Min", "-2147483648", INT32_MIN},
    {"HexInt32Max", "$7FFFFFFF", 2147483647},
    {"HexWrapsToInt32Min", "$80000000", INT32_MIN},
    {"HexAllOnes", "$FFFFFFFF", -1},
    {"BinaryAllOnes", "%11111111111111111111111111111111", -1},
    {"NegatedHexAllOnes", "-$FFFFFFFF", 1},
    {"HexBeyond32Bits", "$100000000", std::nullopt},
    {"HexPrefix0x", "0x1F", 31},
    {"HexPrefix0XLowerDigits", "0X1f", 31},
    {"HexPrefixx", "x1F", 31},
    {"HexPrefixX", "X1F", 31},
    {"HexDollarLowerDigits", "$1f", 31},
    {"Binary", "%101", 5},
    {"BinaryDigitOutOfBase", "%102", std::nullopt},
    {"Octal", "&17", 15},
    {"OctalDigitOutOfBase", "&8", std::nullopt},
    {"NegativeHex", "-$1", -1},
    {"HexZero", "$0", 0},
    {"HexPrefixWithZeros", "$0001", 1},
    {"RefusedByTimerLater", "$FFFFFFFB", -5},
    {"Text", "abc", std::nullopt},
    {"Empty", "", std::nullopt},
    {"BlanksOnly", "  \t", std::nullopt},
    {"SignAlone", "-", std::nullopt},
    {"PrefixAlone", "$", std::nullopt},
    {"SignAndPrefixAlone", "-0x", std::nullopt},
    {"Length255Accepted", std::string(254, '0') + "1", 1},
    {"Length256Fails", std::string(255, '0') + "1", std::nullopt},
    {"FullWidthDigits", "\xEF\xBC\x91\xEF\xBC\x92", std::nullopt},
    {"ArabicIndicDigits", "\xD9\xA1\xD9\xA2", std::nullopt},
    {"ControlCharacterInside",
     "1\x01"
     "2",
     std::nullopt},
};

// The generator makes each row's name part of its test name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, IntervalConversion, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntervalConversionMessage, QuotesTheTextAsGiven)
{
    // Returns the message instead of letting the exception out, so that each expectation below is
    // a plain string comparison.
    const auto messageFor = [](const std::string& text) {
        try {
            typing::convertInterval(text);
        } catch (const typing::ConversionError& e) {
            return std::string(e.what());
        }
        // A conversion that wrongly succeeds yields this text, which matches no expected message.
        return std::string("(no failure)");
    };
    EXPECT_EQ(messageFor("abc"), "\"abc\" is an invalid integer");
    EXPECT_EQ(messageFor(""), "\"\" is an invalid integer");
    // Leading blanks are skipped when converting, yet the message must still show them, along with
    // the trailing one that makes this text fail.
    EXPECT_EQ(messageFor("  12 "), "\"  12 \" is an invalid integer");
}

} // namespace
