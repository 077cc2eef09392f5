// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FakePlatformTimer.h"
#include "kalvira/TypingRun.h"
#include "kalvira/TypingTimer.h"
#include "kalvira/TypingView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The window reduced to what the run touches. The display keeps UTF-16 text and takes each
// character by the real display's rules; the timer is the window's own, by default over a fake
// platform timer so that a test delivers ticks by hand.
class FakeTypingView : public kalvira::TypingView {
public:
    FakeTypingView();
    // Over a platform timer that ticks by itself; tick() and tickUntilStopped() do not apply.
    explicit FakeTypingView(std::unique_ptr<typing::PlatformTimer> platformTimer);

    textcore::Utf8Text edit1Text() const override { return textcore::Utf8Text(edit1); }
    std::string edit2Text() const override { return edit2; }
    void setTimer1Interval(std::uint32_t interval) override;
    void setTimer1Enabled(bool enabled) override;
    void setInputEnabled(kalvira::InputControl control, bool enabled) override;
    bool checkBox1Checked() const override { return checked; }
    void setMemo1WordWrap(bool wrap) override;
    void appendMemo1Character(char32_t c) override;
    void setMemo1SelStart(std::int64_t index) override;
    void clearMemo1Lines() override;

    // Delivers one tick if the timer is armed; returns whether it did.
    bool tick() { return platform->fire(); }
    // Ticks until the timer stops, at most limit times; returns the number delivered.
    int tickUntilStopped(int limit = 1000);
    bool inputGroupEnabled() const;
    bool inputGroupDisabled() const;

    std::string edit1 = "Bandymas";
    std::string edit2 = "100";
    bool checked = false;
    std::u16string memo;
    std::size_t caret = 0;
    bool wordWrap = false;
    int memoWrites = 0;
    std::map<kalvira::InputControl, bool> enabled;
    std::vector<std::string> calls; // what the run did, in order

    std::shared_ptr<FakePlatformTimer::Record> timerRecord;
    FakePlatformTimer* platform = nullptr;
    std::unique_ptr<kalvira::TypingTimer> timer;
    kalvira::TypingRun run{*this};

private:
    void setUp(std::unique_ptr<typing::PlatformTimer> platformTimer);
};
