// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "follow/FollowDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using follow::FollowDecoder;
using Fault = FollowDecoder::Fault;
using Kind = Fault::Kind;

struct Fed {
    std::string given;
    // What was given after each read.
    std::vector<std::string> afterRead;
    std::optional<Fault> fault;
};

// Feeds input in reads of the sizes cuts gives, cycling through them, then ends it if asked.
Fed feed(FollowDecoder& decoder, const std::string& input, const std::vector<std::size_t>& cuts,
         bool end = true)
{
    Fed fed;
    std::size_t at = 0;
    for (std::size_t k = 0; at < input.size(); ++k) {
        const std::span<char> space = decoder.space();
        const std::size_t n = std::min({cuts[k % cuts.size()], input.size() - at, space.size()});
        std::memcpy(space.data(), input.data() + at, n);
        at += n;
        fed.given += decoder.take(n);
        fed.afterRead.push_back(fed.given);
    }
    if (end)
        decoder.end();
    fed.fault = decoder.fault();
    return fed;
}

struct Case {
    const char* name;
    std::string input;
    std::vector<std::size_t> cuts;
    std::string given;
    std::optional<Fault> fault;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

class FollowDecoderCases : public ::testing::TestWithParam<Case> {};

TEST_P(FollowDecoderCases, GivesTheWholeCharactersBeforeTheFirstFault)
{
    const Case& c = GetParam();
    FollowDecoder decoder;
    const Fed fed = feed(decoder, c.input, c.cuts);
    EXPECT_EQ(fed.given, c.given);
    EXPECT_EQ(fed.fault, c.fault);
}

const Case cases[] = {
    {"OneRead", "Labas rytas", {64}, "Labas rytas", std::nullopt},
    {"ByteByByte",
     "a\xC4\x85\xE2\x82\xAC\xF0\x9F\x98\x80z",
     {1},
     "a\xC4\x85\xE2\x82\xAC\xF0\x9F\x98\x80z",
     std::nullopt},
    {"LineBreaksAndControls", "a\r\nb\rc\td\x1b[0m", {2, 3}, "a\r\nb\rc\td\x1b[0m", std::nullopt},
    {"MarkDropped", "\xEF\xBB\xBFLabas", {64}, "Labas", std::nullopt},
    {"MarkSplit", "\xEF\xBB\xBFLabas", {1}, "Labas", std::nullopt},
    {"MarkOnlyAtTheStart", "a\xEF\xBB\xBF", {1}, "a\xEF\xBB\xBF", std::nullopt},
    {"OffsetsCountTheMark",
     "\xEF\xBB\xBF"
     "ab\xFF",
     {2},
     "ab",
     Fault{Kind::Malformed, 5}},
    {"HalfAMarkIsMalformed",
     "\xEF\xBB"
     "a",
     {1},
     "",
     Fault{Kind::Malformed, 0}},
    {"HalfAMarkAtTheEnd", "\xEF\xBB", {1}, "", Fault{Kind::Malformed, 0}},
    {"NulInTheMiddle", "ab\0cd"s, {64}, "ab", Fault{Kind::Nul, 2}},
    {"NulInALaterRead", "abc\0"s, {3, 1}, "abc", Fault{Kind::Nul, 3}},
    {"NulCuttingACharacter", "a\xC4\0"s, {64}, "a", Fault{Kind::Malformed, 1}},
    {"MalformedBeforeANul", "a\xFF\0"s, {64}, "a", Fault{Kind::Malformed, 1}},
    {"NulBeforeAMalformed", "a\0\xFF"s, {64}, "a", Fault{Kind::Nul, 1}},
    {"StrayContinuation",
     "ab\x80"
     "cd",
     {1},
     "ab",
     Fault{Kind::Malformed, 2}},
    {"Surrogate", "a\xED\xA0\x80", {64}, "a", Fault{Kind::Malformed, 1}},
    {"Overlong", "\xC0\xAF", {1}, "", Fault{Kind::Malformed, 0}},
    {"AboveU10FFFF", "ok\xF4\x90\x80\x80", {2}, "ok", Fault{Kind::Malformed, 2}},
    {"CutByTheEnd", "ab\xE2\x82", {1}, "ab", Fault{Kind::Malformed, 2}},
    {"NothingAtAll", "", {1}, "", std::nullopt},
    {"LongerThanARead",
     std::string(70'000, 'x') + "\xC4\x85",
     {65'536, 7},
     std::string(70'000, 'x') + "\xC4\x85",
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Inputs, FollowDecoderCases, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FollowDecoder, ACharacterWaitsForItsLastByte)
{
    FollowDecoder decoder;
    const Fed fed = feed(decoder, "a\xF0\x9F\x98\x80", {1}, false);
    const std::vector<std::string> expected = {"a", "a", "a", "a", "a\xF0\x9F\x98\x80"};
    EXPECT_EQ(fed.afterRead, expected);
    EXPECT_EQ(decoder.waiting(), 0u);
    EXPECT_FALSE(fed.fault);
}

TEST(FollowDecoder, AnEndNotToldLeavesACharacterWaiting)
{
    FollowDecoder decoder;
    const Fed fed = feed(decoder, "a\xC4", {64}, false);
    EXPECT_EQ(fed.given, "a");
    EXPECT_EQ(decoder.waiting(), 1u);
    EXPECT_FALSE(fed.fault);
}

TEST(FollowDecoder, NothingIsGivenAfterAFault)
{
    FollowDecoder decoder;
    feed(decoder, "a\xFF", {64}, false);
    const Fed after = feed(decoder, "bcd", {64});
    EXPECT_EQ(after.given, "");
    EXPECT_EQ(after.fault, (Fault{Kind::Malformed, 1}));
}

TEST(FollowDecoder, ARestartReadsAFreshInput)
{
    FollowDecoder decoder;
    feed(decoder, "\xEF\xBB\xBFone \xC4", {64}, false);
    decoder.restart();
    const Fed fed = feed(decoder, "\xEF\xBB\xBFtwo\xFF", {64});
    EXPECT_EQ(fed.given, "two");
    EXPECT_EQ(fed.fault, (Fault{Kind::Malformed, 6}));
}

} // namespace
