// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeTypingView.h"

#include "typing/TextConversion.h"

#include <algorithm>

namespace {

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
    auto fake = std::make_unique<FakePlatformTimer>(timerRecord);
    platform = fake.get();
    setUp(std::move(fake));
}

FakeTypingView::FakeTypingView(std::unique_ptr<typing::PlatformTimer> platformTimer)
{
    setUp(std::move(platformTimer));
}

void FakeTypingView::setUp(std::unique_ptr<typing::PlatformTimer> platformTimer)
{
    timer = std::make_unique<typing::TTimer>(std::move(platformTimer));
    timer->beginLoading();
    timer->setEnabled(false);
    timer->setOnTimer(this);
    timer->endLoading();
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

std::string FakeTypingView::memo1Text() const
{
    return typing::utf16ToUtf8(memo);
}

void FakeTypingView::setMemo1Text(std::string_view text)
{
    if (text == memo1Text())
        return;
    ++memoWrites;
    memo = typing::utf8ToUtf16(text);
    caret = std::min(caret, memo.size());
}

void FakeTypingView::appendMemo1Character(char32_t c)
{
    std::string text = memo1Text();
    typing::appendCodePoint(text, c);
    setMemo1Text(text);
}

void FakeTypingView::setMemo1SelStart(std::int64_t index)
{
    caret = static_cast<std::size_t>(
        std::min<std::int64_t>(index, static_cast<std::int64_t>(memo.size())));
}

void FakeTypingView::clearMemo1Lines()
{
    calls.push_back("Memo1.Lines.Clear");
    setMemo1Text("");
}

void FakeTypingView::onTimer(typing::TTimer&)
{
    run.Timer1Timer();
}

int FakeTypingView::tickUntilStopped(int limit)
{
    int ticks = 0;
    while (ticks < limit && tick())
        ++ticks;
    return ticks;
}

bool FakeTypingView::inputGroupEnabled() const
{
    return std::all_of(enabled.begin(), enabled.end(), [](const auto& e) { return e.second; });
}

bool FakeTypingView::inputGroupDisabled() const
{
    return std::none_of(enabled.begin(), enabled.end(), [](const auto& e) { return e.second; });
}
