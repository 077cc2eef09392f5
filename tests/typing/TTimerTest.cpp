// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "typing/TTimer.h"
#include "FakePlatformTimer.h"
#include "typing/OutOfResourcesError.h"
#include "typing/TimerHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Counts its calls and keeps the last sender, so a test can tell both that a tick arrived and
// which timer it came from.
struct CountingHandler : typing::TimerHandler {
    void onTimer(typing::TTimer& sender) override
    {
        ++ticks;
        lastSender = &sender;
    }
    int ticks = 0;
    typing::TTimer* lastSender = nullptr;
};

// A plain struct rather than a GoogleTest fixture, so that a test can create it as a local and the
// table's lambdas can take it by reference.
struct TimerFixture {
    // Shared with the fake, so the counts stay readable after the timer has been destroyed.
    std::shared_ptr<FakePlatformTimer::Record> record =
        std::make_shared<FakePlatformTimer::Record>();
    // Not owned: the fake is handed to the timer, so this pointer must not be used once the timer
    // is reset.
    FakePlatformTimer* platform = nullptr;
    std::unique_ptr<typing::TTimer> timer;
    CountingHandler handler;
    CountingHandler otherHandler;

    TimerFixture()
    {
        auto fake = std::make_unique<FakePlatformTimer>(record);
        // Taken before the move below, which leaves the local pointer null.
        platform = fake.get();
        timer = std::make_unique<typing::TTimer>(std::move(fake));
    }
};

// What a change may cause, as a combination of three observations: a cancel, a successful arm and
// an exception.
enum class Outcome { Nothing, Arms, Cancels, CancelsAndArms, Fails, CancelsAndFails };

// A starting state, one change to it and the expected result. The enabled flag has its own
// expectation because it can differ from being armed: at interval 0 the timer stays enabled with
// nothing armed.
struct ArmingCase {
    const char* name;
    std::uint32_t interval;
    bool enabled;
    bool withHandler;
    std::function<void(TimerFixture&)> change;
    Outcome outcome;
    bool enabledAfter;
};

std::ostream& operator<<(std::ostream& os, const ArmingCase& c)
{
    return os << c.name;
}

class TimerArming : public ::testing::TestWithParam<ArmingCase> {};

TEST_P(TimerArming, ArmsExactlyWhenEnabledWithHandlerAndAcceptedInterval)
{
    const ArmingCase& c = GetParam();
    TimerFixture f;
    // Loading holds back arming until all the settings are in place, so the starting state is
    // reached without intermediate arms or cancels. Rows that start enabled use an accepted
    // interval, since an exception from endLoading would not be caught here.
    f.timer->beginLoading();
    f.timer->setInterval(c.interval);
    f.timer->setEnabled(c.enabled);
    if (c.withHandler)
        f.timer->setOnTimer(&f.handler);
    f.timer->endLoading();
    // A copy, so that the arm done by the setup is not charged to the change. In DisableCancels
    // the count is already 1 here and still 1 afterwards, which reads as not armed again.
    const FakePlatformTimer::Record before = *f.record;

    bool failed = false;
    try {
        c.change(f);
    } catch (const typing::OutOfResourcesError& e) {
        failed = true;
        EXPECT_EQ(std::string(e.what()), "No timers available");
    }

    // Only an increase is noted, not its size.
    const bool cancelled = f.record->cancels > before.cancels;
    const bool armedAgain = f.record->arms > before.arms;
    // Each case checks all three flags, so an extra cancel or arm fails the row as surely as a
    // missing one.
    switch (c.outcome) {
    case Outcome::Nothing:
        EXPECT_FALSE(cancelled || armedAgain || failed);
        break;
    case Outcome::Arms:
        EXPECT_TRUE(armedAgain && !cancelled && !failed);
        break;
    case Outcome::Cancels:
        EXPECT_TRUE(cancelled && !armedAgain && !failed);
        break;
    case Outcome::CancelsAndArms:
        EXPECT_TRUE(cancelled && armedAgain && !failed);
        break;
    case Outcome::Fails:
        EXPECT_TRUE(failed && !cancelled && !armedAgain);
        break;
    case Outcome::CancelsAndFails:
        EXPECT_TRUE(failed && cancelled && !armedAgain);
        break;
    }
    EXPECT_EQ(f.timer->enabled(), c.enabledAfter);
    // The timer's own idea of being armed must agree with the platform side, also after a failure.
    EXPECT_EQ(f.timer->armed(), f.record->armed);
}

using T = TimerFixture;
// The accepted range ends at 2147483647; 2147483648 is refused, and so is 4294967291, which is -5
// read as a signed 32-bit value. Changing an armed timer cancels first and arms afterwards, so a
// refused new interval leaves nothing armed and turns enabled off. Setting a value that is already
// in place must not restart the period.
const ArmingCase armingCases[] = {
    {"EnableArms", 100, false, true, [](T& f) { f.timer->setEnabled(true); }, Outcome::Arms, true},
    {"EnableWithoutHandlerArmsNothing", 100, false, false, [](T& f) { f.timer->setEnabled(true); },
     Outcome::Nothing, true},
    {"EnableAtIntervalZeroArmsNothing", 0, false, true, [](T& f) { f.timer->setEnabled(true); },
     Outcome::Nothing, true},
    {"EnableTwiceDoesNothing", 100, true, true, [](T& f) { f.timer->setEnabled(true); },
     Outcome::Nothing, true},
    {"DisableCancels", 100, true, true, [](T& f) { f.timer->setEnabled(false); }, Outcome::Cancels,
     false},
    {"SameIntervalDoesNothing", 100, true, true, [](T& f) { f.timer->setInterval(100); },
     Outcome::Nothing, true},
    {"NewIntervalRearms", 100, true, true, [](T& f) { f.timer->setInterval(50); },
     Outcome::CancelsAndArms, true},
    {"NewIntervalWhileDisabledArmsNothing", 100, false, true,
     [](T& f) { f.timer->setInterval(50); }, Outcome::Nothing, false},
    {"IntervalZeroCancels", 100, true, true, [](T& f) { f.timer->setInterval(0); },
     Outcome::Cancels, true},
    {"NegativeIntervalFailsAndDisables", 100, true, true,
     [](T& f) { f.timer->setInterval(4294967291u); }, Outcome::CancelsAndFails, false},
    {"EnableAtNegativeIntervalFailsAndStaysDisabled", 4294967291u, false, true,
     [](T& f) { f.timer->setEnabled(true); }, Outcome::Fails, false},
    {"EnableAt2147483648Fails", 2147483648u, false, true, [](T& f) { f.timer->setEnabled(true); },
     Outcome::Fails, false},
    {"EnableAtInt32MaxArms", 2147483647u, false, true, [](T& f) { f.timer->setEnabled(true); },
     Outcome::Arms, true},
    {"SameHandlerDoesNothing", 100, true, true, [](T& f) { f.timer->setOnTimer(&f.handler); },
     Outcome::Nothing, true},
    {"OtherHandlerRearms", 100, true, true, [](T& f) { f.timer->setOnTimer(&f.otherHandler); },
     Outcome::CancelsAndArms, true},
    {"SettingHandlerArms", 100, true, false, [](T& f) { f.timer->setOnTimer(&f.handler); },
     Outcome::Arms, true},
    {"ClearingHandlerCancels", 100, true, true, [](T& f) { f.timer->setOnTimer(nullptr); },
     Outcome::Cancels, true},
    {"NothingArmedWhileLoading", 100, false, true,
     [](T& f) {
         // Loading is left open on purpose: enabling then changes the flag alone, although
         // interval and handler would allow arming.
         f.timer->beginLoading();
         f.timer->setEnabled(true);
     },
     Outcome::Nothing, true},
};

INSTANTIATE_TEST_SUITE_P(Rules, TimerArming, ::testing::ValuesIn(armingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Enabled from the start but not armed, because there is no handler yet.
TEST(TimerDefaults, IntervalOneSecondAndEnabled)
{
    TimerFixture f;
    EXPECT_EQ(f.timer->interval(), 1000u);
    EXPECT_TRUE(f.timer->enabled());
    EXPECT_FALSE(f.timer->armed());
}

// The handler is the last thing missing, so outside loading this call would arm at once; here the
// count stays 0 until loading ends.
TEST(TimerLoading, EndOfLoadArmsWhatIsWanted)
{
    TimerFixture f;
    f.timer->beginLoading();
    f.timer->setOnTimer(&f.handler);
    EXPECT_EQ(f.record->arms, 0);
    f.timer->endLoading();
    EXPECT_EQ(f.record->arms, 1);
    EXPECT_EQ(f.record->period, 1000u);
}

// The interval is set before the handler, so the only arm uses period 1. Firing twice shows that
// the timer stays armed after a tick.
TEST(TimerTicks, CallTheHandlerWithTheTimerAsSender)
{
    TimerFixture f;
    f.timer->setInterval(1);
    f.timer->setOnTimer(&f.handler);
    EXPECT_EQ(f.record->period, 1u);
    ASSERT_TRUE(f.platform->fire());
    ASSERT_TRUE(f.platform->fire());
    EXPECT_EQ(f.handler.ticks, 2);
    EXPECT_EQ(f.handler.lastSender, f.timer.get());
}

// Covers both ways a late tick could arrive: the fake has nothing armed to fire, and a direct call
// to tick must not reach the handler either.
TEST(TimerTicks, NoneAfterDisabling)
{
    TimerFixture f;
    f.timer->setOnTimer(&f.handler);
    f.timer->setEnabled(false);
    EXPECT_FALSE(f.platform->fire());
    f.timer->tick(); // a tick already on its way when the timer was disabled
    EXPECT_EQ(f.handler.ticks, 0);
}

TEST(TimerDestruction, CancelsThePlatformTimer)
{
    TimerFixture f;
    f.timer->setOnTimer(&f.handler);
    // Without this check the test could pass with a timer that was never armed.
    ASSERT_TRUE(f.record->armed);
    f.timer.reset();
    EXPECT_FALSE(f.record->armed);
    EXPECT_EQ(f.record->cancels, 1);
}

// The timer is disabled first so that storing the refused interval doesn't throw; only enabling
// does. A failed attempt leaves it disabled, which is why the second attempt counts as a change
// and throws again instead of doing nothing.
TEST(TimerRefusal, KeepsTheNewIntervalAndAValidOneArmsAgain)
{
    TimerFixture f;
    f.timer->setEnabled(false);
    f.timer->setOnTimer(&f.handler);
    f.timer->setInterval(4294967291u);
    EXPECT_THROW(f.timer->setEnabled(true), typing::OutOfResourcesError);
    EXPECT_EQ(f.timer->interval(), 4294967291u);
    EXPECT_FALSE(f.timer->enabled());
    EXPECT_THROW(f.timer->setEnabled(true), typing::OutOfResourcesError);
    f.timer->setInterval(10);
    f.timer->setEnabled(true);
    EXPECT_TRUE(f.timer->armed());
    EXPECT_EQ(f.record->period, 10u);
}

} // namespace
