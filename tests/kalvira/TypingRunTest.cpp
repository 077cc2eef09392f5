// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeTypingView.h"
#include "textcore/TextConversion.h"
#include "typing/ConversionError.h"
#include "typing/OutOfResourcesError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kalvira::InputControl;

// The fake view logs each control change in calls as text, so comparing one vector pins the set of
// steps and their order at once: the interval is set and the timer switched on before any input is
// disabled, and the word wrap comes last. Its True comes from view.checked.
TEST(TypingRunStart, StepsInOrder)
{
    FakeTypingView view;
    view.checked = true;
    view.run.PradetiClick();
    const std::vector<std::string> expected = {
        "Timer1.Interval",          "Timer1.Enabled:=True",   "Edit1.Enabled:=False",
        "Edit2.Enabled:=False",     "Pradeti.Enabled:=False", "Valyti.Enabled:=False",
        "CheckBox1.Enabled:=False", "Memo1.WordWrap:=True",
    };
    EXPECT_EQ(view.calls, expected);
    // Start takes the whole text and types none of it: position 0 means that the first byte waits
    // for the first tick.
    EXPECT_EQ(view.run.SourceText().utf8(), "Bandymas");
    EXPECT_EQ(view.run.Position(), 0);
    EXPECT_EQ(view.timer->interval(), 100u);
    EXPECT_TRUE(view.timer->armed());
}

TEST(TypingRunTick, DefaultRunTypesOneLetterPerTickAndEndsAtTheEighth)
{
    FakeTypingView view;
    view.run.PradetiClick();
    EXPECT_TRUE(view.inputGroupDisabled());
    const std::u16string expected = u"Bandymas";
    // k counts from 1 because each tick types one byte and these letters are one byte each: after
    // tick 3 the display holds "Ban" and the caret stands at 3.
    for (std::size_t k = 1; k <= expected.size(); ++k) {
        ASSERT_TRUE(view.tick());
        EXPECT_EQ(view.memo, expected.substr(0, k));
        EXPECT_EQ(view.caret, k);
        // The inputs come back within the eighth tick, the one that types the last letter; the run
        // needs no ninth tick to notice its end.
        EXPECT_EQ(view.inputGroupEnabled(), k == expected.size()) << "after tick " << k;
    }
    EXPECT_FALSE(view.timer->enabled());
    EXPECT_FALSE(view.tick());
}

TEST(TypingRunTick, EndOfRunStopsTimerThenEnablesInputsInOrder)
{
    FakeTypingView view;
    view.edit1 = "x";
    view.run.PradetiClick();
    // Drops what Start logged, so that the comparison below sees the end of the run alone. With
    // the one-byte text "x" the first tick is also the last.
    view.calls.clear();
    ASSERT_TRUE(view.tick());
    const std::vector<std::string> expected = {
        "Timer1.Enabled:=False", "Edit1.Enabled:=True",  "Edit2.Enabled:=True",
        "Pradeti.Enabled:=True", "Valyti.Enabled:=True", "CheckBox1.Enabled:=True",
    };
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(view.memo, u"x");
}

// After tick k the display shows what it held at Start followed by the first k bytes of the
// text, read as the display reads any text: every letter shows, whole, at its last byte.
struct TypedText {
    const char* name;
    // Kept as raw bytes rather than as Utf8Text, since the same type also carries malformed rows,
    // for which building a Utf8Text throws.
    std::string text;
    // What the text adds to the display once all of it is typed, without what the display held
    // before Start.
    std::u16string finalDisplay;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter by its name;
// without it the message would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TypedText& t)
{
    return os << t.name;
}

class TypingRunDisplay : public ::testing::TestWithParam<TypedText> {};

TEST_P(TypingRunDisplay, ShowsTheTypedBytesAsTheDisplayReadsThem)
{
    const TypedText& t = GetParam();
    FakeTypingView view;
    // The display starts with a two-byte letter, so bytes and UTF-16 units already differ before
    // the first tick (7 against 6). A run that mixed up the two counts would fail here.
    view.memo = u"Prie\u0161 ";
    const std::string before = textcore::utf16ToUtf8(view.memo);
    view.edit1 = t.text;
    view.run.PradetiClick();
    for (std::size_t k = 1; k <= t.text.size(); ++k) {
        ASSERT_TRUE(view.tick()) << "tick " << k;
        // The expected display is decoded afresh at each tick from all the bytes so far. For
        // "\xC4\x85", tick 1 leaves a lone lead byte, which adds nothing, and tick 2 completes the
        // letter.
        EXPECT_EQ(view.memo, textcore::utf8ToUtf16(before + t.text.substr(0, k))) << "tick " << k;
        // The caret counts UTF-16 units, not bytes or characters: a four-byte character advances
        // it by two, at its fourth tick.
        EXPECT_EQ(view.caret, view.memo.size()) << "tick " << k;
    }
    EXPECT_EQ(view.memo, u"Prie\u0161 " + t.finalDisplay);
    EXPECT_TRUE(view.inputGroupEnabled());
    EXPECT_FALSE(view.tick());
}

// Some literals are split in two because a hex escape takes in every hex digit that follows:
// "\x85abc" would be one oversized escape, while "\x85" "abc" is one byte and three letters. The
// "!" in the last row is no hex digit, so that row needs no split.
const TypedText typedTexts[] = {
    {"LithuanianLetters", "\xC4\x85\xC4\x8D\xC4\x99", u"\u0105\u010D\u0119"},
    {"TwoByteLetterThenAscii",
     "\xC4\x85"
     "abc",
     u"\u0105abc"},
    {"ThreeByteCharacter",
     "1\xE2\x82\xAC"
     "2",
     u"1\u20AC2"},
    {"FourByteCharacter", "\xF0\x9F\x98\x80!", u"\U0001F600!"},
};

// The generator turns each row's name into the last part of the test's name, so names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Texts, TypingRunDisplay, ::testing::ValuesIn(typedTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// The run types the field's own store, which holds only well-formed UTF-8: bytes that the
// display would read as '?' or never show cannot reach a run (the display's reading of them is
// TextConversion's, tested there).
class TypingRunSource : public ::testing::TestWithParam<TypedText> {};

// The refusal lies in the constructor of Utf8Text, before any view or run exists. Code that holds
// a Utf8Text may therefore count on whole characters.
TEST_P(TypingRunSource, MalformedTextNeverReachesARun)
{
    EXPECT_THROW(textcore::Utf8Text{GetParam().text}, std::invalid_argument);
}

// Three ways to be malformed: 0xFF, which occurs nowhere in UTF-8; the first two bytes of a
// three-byte sequence, cut short by a letter; and a two-byte lead with nothing after it.
const TypedText malformedTexts[] = {
    {"MalformedByte",
     "a\xFF"
     "b",
     u"a?b"},
    {"TruncatedSequenceInside",
     "a\xE2\x82"
     "b",
     u"a?b"},
    {"IncompleteSequenceAtEnd", "ab\xC4", u"ab"},
};

INSTANTIATE_TEST_SUITE_P(Texts, TypingRunSource, ::testing::ValuesIn(malformedTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypingRunTick, TwoByteLetterShowsAtItsSecondTick)
{
    FakeTypingView view;
    view.edit1 = "\xC4\x85"
                 "abc";
    view.run.PradetiClick();
    // One entry per tick, not per letter: five bytes make five ticks, and the first entry is empty
    // because half a letter shows nothing.
    const std::u16string afterTick[] = {u"", u"\u0105", u"\u0105a", u"\u0105ab", u"\u0105abc"};
    for (const auto& expected : afterTick) {
        ASSERT_TRUE(view.tick());
        EXPECT_EQ(view.memo, expected);
    }
    // The position counts bytes, so it ends at 5 although the display holds four letters.
    EXPECT_EQ(view.run.Position(), 5);
    EXPECT_TRUE(view.inputGroupEnabled());
    EXPECT_FALSE(view.timer->enabled());
}

TEST(TypingRunTick, EmptyTextEndsAtFirstTick)
{
    FakeTypingView view;
    view.memo = u"kept";
    view.edit1 = "";
    view.run.PradetiClick();
    // An empty text still starts a run, with the inputs disabled and the timer on. The first tick
    // finds nothing left to type and ends it.
    EXPECT_TRUE(view.inputGroupDisabled());
    ASSERT_TRUE(view.tick());
    EXPECT_FALSE(view.timer->enabled());
    EXPECT_TRUE(view.inputGroupEnabled());
    EXPECT_EQ(view.memo, u"kept");
    // An unchanged memo alone would not tell whether the same text had been written back; the
    // count shows that no write took place.
    EXPECT_EQ(view.memoWrites, 0);
    EXPECT_FALSE(view.tick());
}

TEST(TypingRunTick, SecondRunAppendsWithTheCaretFollowingTheEnd)
{
    FakeTypingView view;
    view.run.PradetiClick();
    view.tickUntilStopped();
    view.edit1 = "abc";
    view.run.PradetiClick();
    for (std::size_t k = 1; k <= 3; ++k) {
        ASSERT_TRUE(view.tick());
        // The first run left the eight letters of "Bandymas", so the second run's letters put the
        // caret at 9, 10 and 11. The second run neither clears the display nor counts from its own
        // start.
        EXPECT_EQ(view.caret, 8 + k);
    }
    EXPECT_EQ(view.memo, u"Bandymasabc");
}

TEST(TypingRunTick, AStrayTickAfterTheEndReadsNothing)
{
    FakeTypingView view;
    view.edit1 = "ab";
    view.run.PradetiClick();
    view.tickUntilStopped();
    // Switching the timer on by hand and calling its handler imitates a tick that arrives after
    // the run is over. The handler must notice that all the text is typed before it reads a byte,
    // or it would read past the end.
    view.timer->setEnabled(true);
    view.run.Timer1Timer();
    EXPECT_EQ(view.memo, u"ab");
}

TEST(TypingRunWrap, FollowsTheCheckBoxAtEveryStart)
{
    FakeTypingView view;
    view.edit1 = "a";
    // The values alternate so that wrapping has to be switched off as well as on; a run that only
    // ever set it to true would fail at the second round.
    for (const bool checked : {true, false, true, false}) {
        view.checked = checked;
        view.run.PradetiClick();
        EXPECT_EQ(view.wordWrap, checked);
        view.tickUntilStopped();
    }
}

TEST(TypingRunStop, EndsTheRunAndDiscardsTheWaitingTick)
{
    FakeTypingView view;
    view.run.PradetiClick();
    view.tick();
    view.tick();
    view.run.BaigtiClick();
    EXPECT_TRUE(view.inputGroupEnabled());
    EXPECT_FALSE(view.timer->enabled());
    // Stop also takes back the tick that was due, so "Ba" gets no third letter. The position stays
    // at 2, where the run broke off, until the next Start.
    EXPECT_FALSE(view.tick());
    EXPECT_EQ(view.memo, u"Ba");
    EXPECT_EQ(view.run.Position(), 2);
}

TEST(TypingRunStop, ThenStartTypesFromTheFirstByteAgain)
{
    FakeTypingView view;
    view.run.PradetiClick();
    view.tick();
    view.tick();
    view.run.BaigtiClick();
    // The field changes between the runs, so "Baxy" shows two things: Start reads the field again,
    // and it types from position 0 rather than from the 2 that Stop left.
    view.edit1 = "xy";
    view.run.PradetiClick();
    view.tickUntilStopped();
    EXPECT_EQ(view.memo, u"Baxy");
}

TEST(TypingRunStop, WhenIdleChangesNothingVisible)
{
    FakeTypingView view;
    view.memo = u"abc";
    view.run.BaigtiClick();
    EXPECT_TRUE(view.inputGroupEnabled());
    EXPECT_EQ(view.memo, u"abc");
}

TEST(TypingRunClear, EmptiesTheDisplayAndTouchesNothingElse)
{
    FakeTypingView view;
    view.run.PradetiClick();
    view.tickUntilStopped();
    view.calls.clear();
    view.run.ValytiClick();
    EXPECT_EQ(view.memo, u"");
    EXPECT_EQ(view.calls, std::vector<std::string>{"Memo1.Lines.Clear"});
    // A second clear finds the display already empty and must not write to it again, so the count
    // stays as the first clear left it.
    const int writes = view.memoWrites;
    view.run.ValytiClick();
    EXPECT_EQ(view.memoWrites, writes);
}

TEST(TypingRunFailure, BadIntervalLeavesAfterCapturingTheText)
{
    FakeTypingView view;
    view.memo = u"old";
    view.edit1 = "new";
    view.edit2 = "abc";
    try {
        view.run.PradetiClick();
        FAIL() << "Start did not fail";
    } catch (const typing::ConversionError& e) {
        EXPECT_STREQ(e.what(), "\"abc\" is an invalid integer");
    }
    // The order inside Start shows here: the text is captured and the position reset before the
    // interval is converted, so both are new after the failure. No control has been touched by
    // then, as the empty call log proves.
    EXPECT_EQ(view.run.SourceText().utf8(), "new");
    EXPECT_EQ(view.run.Position(), 0);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(view.memo, u"old");
    EXPECT_TRUE(view.inputGroupEnabled());
}

TEST(TypingRunFailure, RefusedIntervalFailsEveryTimeAndAValidOneRuns)
{
    FakeTypingView view;
    view.edit1 = "ab";
    // "-5" comes twice in a row because a timer that remembered the refused value could take the
    // second as unchanged and skip the check. As 32-bit patterns, $FFFFFFFB is -5 and $80000000 is
    // the lowest negative number, so the hexadecimal rows are refused like the decimal ones.
    for (const char* refused : {"-5", "-5", "$FFFFFFFB", "-7", "$80000000"}) {
        view.edit2 = refused;
        try {
            view.run.PradetiClick();
            FAIL() << "Start with " << refused << " did not fail";
        } catch (const typing::OutOfResourcesError& e) {
            EXPECT_STREQ(e.what(), "No timers available");
        }
        EXPECT_TRUE(view.inputGroupEnabled()) << refused;
        EXPECT_FALSE(view.timer->enabled()) << refused;
        EXPECT_FALSE(view.timer->armed()) << refused;
    }
    // The same view is used again, which shows that five refusals leave nothing behind that would
    // hinder a valid run.
    view.edit2 = "10";
    view.run.PradetiClick();
    EXPECT_EQ(view.tickUntilStopped(), 2);
    EXPECT_EQ(view.memo, u"ab");
}

TEST(TypingRunFailure, IntervalZeroRunsWithoutTicksUntilStop)
{
    FakeTypingView view;
    view.edit2 = "0";
    view.run.PradetiClick();
    EXPECT_TRUE(view.inputGroupDisabled());
    // Enabled and ticking are separate states: with interval 0 the timer counts as enabled, yet no
    // tick comes. Such a run cannot reach its end, and Stop is what gives the inputs back.
    EXPECT_TRUE(view.timer->enabled());
    EXPECT_FALSE(view.tick());
    view.run.BaigtiClick();
    EXPECT_TRUE(view.inputGroupEnabled());
    EXPECT_FALSE(view.timer->enabled());
}

TEST(TypingRunTimer, SecondStartWithTheSameIntervalArmsAFreshTimer)
{
    FakeTypingView view;
    view.edit1 = "a";
    view.run.PradetiClick();
    view.tickUntilStopped();
    view.run.PradetiClick();
    // The interval is 100 in both runs, and still the second Start arms the timer again: the end
    // of the first run had switched it off, so skipping an unchanged interval would leave the
    // second run without ticks.
    EXPECT_EQ(view.timerRecord->arms, 2);
    EXPECT_TRUE(view.timer->armed());
    EXPECT_EQ(view.timerRecord->period, 100u);
}

// A followed run: given text while it runs, waiting with its timer off and its inputs
// disabled when it has typed all of it, and ended by EndOfText.

TEST(TypingRunFollow, WaitsAtOnceWithNothingToTypeAndTypesWhatComesLater)
{
    FakeTypingView view;
    view.memo = u"m ";
    // Following an empty text differs from starting a plain run with one: the run stays open and
    // waits with its timer off, instead of ending at the first tick.
    view.run.Follow(textcore::Utf8Text());
    EXPECT_TRUE(view.run.Running());
    EXPECT_TRUE(view.run.Waiting());
    EXPECT_TRUE(view.inputGroupDisabled());
    EXPECT_FALSE(view.timer->enabled());
    EXPECT_EQ(view.timerRecord->arms, 1) << "the interval is checked at the start";
    view.run.Append(textcore::Utf8Text("a\xC4\x85"));
    EXPECT_TRUE(view.timer->armed());
    // Pending counts bytes: "a" and a two-byte letter make 3, and it takes three ticks to type
    // them.
    EXPECT_EQ(view.run.Pending(), 3);
    EXPECT_EQ(view.tickUntilStopped(), 3);
    EXPECT_EQ(view.memo, u"m a\u0105");
    EXPECT_TRUE(view.run.Waiting());
    EXPECT_TRUE(view.inputGroupDisabled());
    view.run.Append(textcore::Utf8Text("\n"));
    EXPECT_EQ(view.tickUntilStopped(), 1);
    EXPECT_EQ(view.memo, u"m a\u0105\n");
    // The position goes on across the pieces: three bytes from the first and one from the second
    // make 4.
    EXPECT_EQ(view.run.Position(), 4);
}

TEST(TypingRunFollow, AStrayTickWhileWaitingTypesNothing)
{
    FakeTypingView view;
    view.run.Follow(textcore::Utf8Text("ab"));
    view.tickUntilStopped();
    // A late tick in the waiting state must not be taken for the end of the run: the handler
    // switches the timer off again, and the run goes on waiting.
    view.timer->setEnabled(true);
    view.run.Timer1Timer();
    EXPECT_FALSE(view.timer->enabled());
    EXPECT_TRUE(view.run.Waiting());
    EXPECT_EQ(view.memo, u"ab");
    EXPECT_EQ(view.run.Position(), 2);
}

struct RunEnd {
    const char* name;
    // When EndOfText comes: after this many ticks of the text "abc" (3: while the run waits).
    int ticksBefore;
    // Handed to EndOfText and reported by Completed afterwards. False stands for a feed that broke
    // off at a fault; what had been given by then is typed all the same.
    bool completed;
};

std::ostream& operator<<(std::ostream& os, const RunEnd& e)
{
    return os << e.name;
}

class TypingRunFollowEnd : public ::testing::TestWithParam<RunEnd> {};

TEST_P(TypingRunFollowEnd, EndsOnceWhatWaitsIsTyped)
{
    const RunEnd& e = GetParam();
    FakeTypingView view;
    view.run.Follow(textcore::Utf8Text("abc"));
    for (int k = 0; k < e.ticksBefore; ++k)
        ASSERT_TRUE(view.tick());
    view.calls.clear();
    // With text still pending, EndOfText only marks the end: after two ticks, "c" is left and the
    // third tick both types it and ends the run. With nothing pending no tick is due, so EndOfText
    // has to end the run itself.
    view.run.EndOfText(e.completed);
    view.tickUntilStopped();
    EXPECT_EQ(view.memo, u"abc");
    EXPECT_FALSE(view.run.Running());
    EXPECT_EQ(view.run.Completed(), e.completed);
    EXPECT_TRUE(view.inputGroupEnabled());
    EXPECT_FALSE(view.timer->enabled());
    // The end switches the timer off, then the inputs on, as a plain run's does.
    const std::vector<std::string> expected = {
        "Timer1.Enabled:=False", "Edit1.Enabled:=True",  "Edit2.Enabled:=True",
        "Pradeti.Enabled:=True", "Valyti.Enabled:=True", "CheckBox1.Enabled:=True",
    };
    EXPECT_EQ(view.calls, expected);
    // Once the run has ended, text that comes late is dropped and does not wake the timer.
    view.run.Append(textcore::Utf8Text("more"));
    EXPECT_FALSE(view.tick());
    EXPECT_EQ(view.memo, u"abc");
}

const RunEnd runEnds[] = {
    {"BeforeTheFirstTick", 0, true},    {"InTheMiddle", 2, true},
    {"WhileWaiting", 3, true},          {"AtAFaultBeforeTheFirstTick", 0, false},
    {"AtAFaultWhileWaiting", 3, false},
};

INSTANTIATE_TEST_SUITE_P(Ends, TypingRunFollowEnd, ::testing::ValuesIn(runEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypingRunFollow, StopWhileWaitingDropsWhatWouldComeAndEndsUncompleted)
{
    FakeTypingView view;
    view.run.Follow(textcore::Utf8Text("abcdef"));
    view.tick();
    view.tick();
    view.run.BaigtiClick();
    EXPECT_FALSE(view.run.Running());
    EXPECT_FALSE(view.run.Completed());
    // Stop throws away the four bytes not yet typed, and the run's text with them.
    EXPECT_EQ(view.run.Pending(), 0);
    EXPECT_TRUE(view.run.SourceText().empty());
    EXPECT_TRUE(view.inputGroupEnabled());
    // An end of the feed that arrives after Stop must not turn the broken-off run into a completed
    // one.
    view.run.EndOfText(true);
    EXPECT_FALSE(view.run.Completed());
    EXPECT_EQ(view.memo, u"ab");
}

TEST(TypingRunFollow, IntervalZeroTypesNothingUntilStop)
{
    FakeTypingView view;
    view.edit2 = "0";
    view.run.Follow(textcore::Utf8Text());
    view.run.Append(textcore::Utf8Text("abc"));
    EXPECT_FALSE(view.tick());
    EXPECT_EQ(view.run.Pending(), 3);
    view.run.EndOfText(true);
    // EndOfText waits for the pending text to be typed, and at interval 0 no tick ever types it,
    // so the run stays open until Stop, which drops the three bytes.
    EXPECT_TRUE(view.run.Running());
    view.run.BaigtiClick();
    EXPECT_FALSE(view.run.Running());
    EXPECT_EQ(view.memo, u"");
}

TEST(TypingRunFollow, ARefusedIntervalStartsNothing)
{
    FakeTypingView view;
    view.edit2 = "-5";
    EXPECT_THROW(view.run.Follow(textcore::Utf8Text()), typing::OutOfResourcesError);
    EXPECT_FALSE(view.run.Running());
    EXPECT_TRUE(view.inputGroupEnabled());
    EXPECT_FALSE(view.timer->armed());
    // Follow threw before a run began, so there is nothing for the text to join, and it is dropped
    // rather than kept for a later run.
    view.run.Append(textcore::Utf8Text("a"));
    EXPECT_EQ(view.run.Pending(), 0);
}

TEST(TypingRunAppend, APlainRunTypesOnToTheEndOfWhatItWasGiven)
{
    FakeTypingView view;
    view.edit1 = "ab";
    view.run.PradetiClick();
    view.tick();
    view.run.Append(textcore::Utf8Text("c\xF0\x9F\x98\x80"));
    // One byte of "ab" is left, and the appended text brings five, one for "c" and four for the
    // emoji: six ticks.
    EXPECT_EQ(view.tickUntilStopped(), 6);
    EXPECT_EQ(view.memo, u"abc\U0001F600");
    EXPECT_TRUE(view.run.Completed());
    EXPECT_TRUE(view.inputGroupEnabled());
    EXPECT_EQ(view.edit1, "ab") << "the field keeps its text";
}

TEST(TypingRunAppend, OutsideARunChangesNothing)
{
    FakeTypingView view;
    view.run.Append(textcore::Utf8Text("abc"));
    EXPECT_FALSE(view.run.Running());
    EXPECT_EQ(view.run.Pending(), 0);
    EXPECT_FALSE(view.tick());
    view.run.PradetiClick();
    // Eight ticks, one for each letter of the field's text: the "abc" given before the run was
    // dropped, not queued.
    EXPECT_EQ(view.tickUntilStopped(), 8);
    EXPECT_EQ(view.memo, u"Bandymas");
}

// A fed run lets go of what it typed, a character never cut: its text holds what waits and
// less than a cut's worth besides, and the display shows every character given.
TEST(TypingRunAppend, AFedRunLetsGoOfWhatItTyped)
{
    FakeTypingView view;
    view.edit2 = "1";
    view.run.Follow(textcore::Utf8Text());
    std::string given;
    // Characters of one to four bytes, so that the places where typed text is let go fall at
    // varying offsets within them. Five rounds give 11 bytes, and 100,000 rounds give 220,000.
    const std::string pieces[] = {"a", "\xC4\x85", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\n"};
    std::size_t held = 0;
    for (int round = 0; round < 100'000; ++round) {
        const std::string& piece = pieces[static_cast<std::size_t>(round) % std::size(pieces)];
        given += piece;
        view.run.Append(textcore::Utf8Text(piece));
        view.tickUntilStopped(static_cast<int>(piece.size()) + 1);
        held = std::max(held, view.run.SourceText().bytes());
        // Each byte given is either let go or still held, so the two counts add up to what was
        // given, after every round.
        ASSERT_EQ(view.run.LetGo() + static_cast<std::int64_t>(view.run.SourceText().bytes()),
                  view.run.Given());
    }
    EXPECT_EQ(view.memo, textcore::utf8ToUtf16(given));
    EXPECT_GT(given.size(), 3 * held);
    // The bound is 65,544 bytes: 64 KiB and a few more, as a character is not cut to fit. Three
    // times that is still below the 220,000 given, so the check above cannot pass unless text was
    // let go.
    EXPECT_LT(held, 64u * 1024 + 8);
}

} // namespace
