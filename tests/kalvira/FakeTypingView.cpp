// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeTypingView.h"

#include "textcore/TextConversion.h"

#include <algorithm>

namespace {

// Stands in for the window under a typing run: the run calls the setters, which change plain
// fields that tests read back. Settings and clearing are also written to calls, spelled as
// control, property and value, so a test can compare their order; appended characters and caret
// moves leave their trace in memo, memoWrites and caret alone. Ticks of the timer come back into
// run, closing the loop.
const char* nameOf(kalvira::InputControl control)
{
    switch (control) {
    case kalvira::InputControl::Edit1:
        return "Edit1";
    case kalvira::InputControl::Edit2:
        return "Edit2";
    case kalvira::InputControl::Pradeti:
        return "Pradeti";
    case kalvira::InputControl::Valyti:
        return "Valyti";
    case kalvira::InputControl::CheckBox1:
        return "CheckBox1";
    }
    return "?";
}

} // namespace

FakeTypingView::FakeTypingView()
    : timerRecord(std::make_shared<FakePlatformTimer::Record>())
{
    // The raw pointer is taken before the move, because tick() still has to reach the fake once
    // the timer holds it.
    auto fake = std::make_unique<FakePlatformTimer>(timerRecord);
    platform = fake.get();
    setUp(std::move(fake));
}

// Leaves platform null and timerRecord empty, so tick() has nothing to fire here.
FakeTypingView::FakeTypingView(std::unique_ptr<typing::PlatformTimer> platformTimer)
{
    setUp(std::move(platformTimer));
}

void FakeTypingView::setUp(std::unique_ptr<typing::PlatformTimer> platformTimer)
{
    timer = std::make_unique<kalvira::TypingTimer>(std::move(platformTimer),
                                                   [this] { run.Timer1Timer(); });
    for (const auto control : kalvira::inputGroup)
        enabled[control] = true;
}

void FakeTypingView::setTimer1Interval(std::uint32_t interval)
{
    calls.push_back("Timer1.Interval");
    timer->setInterval(interval);
}

void FakeTypingView::setTimer1Enabled(bool on)
{
    calls.push_back(on ? "Timer1.Enabled:=True" : "Timer1.Enabled:=False");
    timer->setEnabled(on);
}

void FakeTypingView::setInputEnabled(kalvira::InputControl control, bool on)
{
    calls.push_back(std::string(nameOf(control)) + (on ? ".Enabled:=True" : ".Enabled:=False"));
    enabled[control] = on;
}

void FakeTypingView::setMemo1WordWrap(bool wrap)
{
    calls.push_back(wrap ? "Memo1.WordWrap:=True" : "Memo1.WordWrap:=False");
    wordWrap = wrap;
}

void FakeTypingView::appendMemo1Character(char32_t c)
{
    std::string utf8;
    textcore::appendCodePoint(utf8, c);
    textcore::appendUtf8AsUtf16(memo, utf8);
    ++memoWrites;
}

void FakeTypingView::setMemo1SelStart(std::int64_t index)
{
    // An index past the end lands at the end: with 8 units in memo, 100 gives 8.
    caret = static_cast<std::size_t>(
        std::min<std::int64_t>(index, static_cast<std::int64_t>(memo.size())));
}

void FakeTypingView::clearMemo1Lines()
{
    calls.push_back("Memo1.Lines.Clear");
    // Clearing an empty display is logged but counts as no write.
    if (memo.empty())
        return;
    memo.clear();
    caret = 0;
    ++memoWrites;
}

int FakeTypingView::tickUntilStopped(int limit)
{
    int ticks = 0;
    // The limit is tested first, so no tick beyond it is delivered.
    while (ticks < limit && tick())
        ++ticks;
    return ticks;
}

bool FakeTypingView::inputGroupEnabled() const
{
    return std::all_of(enabled.begin(), enabled.end(), [](const auto& e) { return e.second; });
}

// Not the negation of inputGroupEnabled(): a group enabled in part fails both.
bool FakeTypingView::inputGroupDisabled() const
{
    return std::none_of(enabled.begin(), enabled.end(), [](const auto& e) { return e.second; });
}
