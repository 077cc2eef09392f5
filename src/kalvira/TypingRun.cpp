// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kalvira/TypingRun.h"

#include "kalvira/TypingView.h"
#include "typing/IntervalConversion.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace kalvira {

namespace {

// Past the end of any text: the caret goes to the end of the display.
constexpr std::int64_t displayEnd = std::numeric_limits<std::int64_t>::max();

// How much a fed run types before it lets go of it: the cut costs a pass over the blocks that
// wait, so it is made seldom.
constexpr std::int64_t letGoEvery = 64 * 1024;

} // namespace

TypingRun::TypingRun(TypingView& view)
    : m_view(view)
{
}

void TypingRun::PradetiClick()
{
    begin(m_view.edit1Text(), false);
}

void TypingRun::Follow(textcore::Utf8Text text)
{
    begin(std::move(text), true);
}

void TypingRun::begin(textcore::Utf8Text text, bool following)
{
    m_sourceText = std::move(text);
    m_position = 0;
    m_given = static_cast<std::int64_t>(m_sourceText.bytes());
    m_letGo = 0;
    m_typedUnits = 0;
    m_decoder.reset();
    const std::int32_t interval = typing::convertInterval(m_view.edit2Text());
    m_view.setTimer1Interval(static_cast<std::uint32_t>(interval));
    m_view.setTimer1Enabled(true);
    // Armed even when nothing is there to type yet, so that an interval the timer refuses is
    // refused at the start, as Start refuses it.
    if (following && m_given == 0)
        m_view.setTimer1Enabled(false);
    m_running = true;
    m_following = following;
    m_fed = following;
    m_endsCompleted = true;
    m_completed = false;
    setInputGroupEnabled(false);
    m_view.setMemo1WordWrap(m_view.checkBox1Checked());
}

void TypingRun::Timer1Timer()
{
    // A tick already due when the run began to wait.
    if (Waiting()) {
        m_view.setTimer1Enabled(false);
        return;
    }
    if (m_position < std::numeric_limits<std::int32_t>::max())
        ++m_position;
    // ">=" rather than "==" so that a run on an empty text ends at its first tick.
    if (m_position >= m_given) {
        if (Following())
            m_view.setTimer1Enabled(false);
        else
            end(m_running ? m_endsCompleted : m_completed);
    }
    if (m_position > m_given)
        return;

    m_lastByte = m_sourceText.byteAt(static_cast<std::size_t>(m_position - 1 - m_letGo));
    m_decoder.feed(static_cast<std::uint8_t>(m_lastByte), [this](char32_t c) {
        m_typedUnits += c >= 0x10000 ? 2 : 1;
        m_view.appendMemo1Character(c);
    });
    m_view.setMemo1SelStart(displayEnd);
    letGoOfTyped();
}

void TypingRun::Append(const textcore::Utf8Text& text)
{
    if (!m_running || text.empty())
        return;
    if (static_cast<std::int64_t>(text.bytes()) > Room())
        throw std::length_error("A run types at most 2147483647 bytes");
    const bool waited = Waiting();
    m_sourceText.insert(m_sourceText.units(), text);
    m_given += static_cast<std::int64_t>(text.bytes());
    m_fed = true;
    if (waited)
        m_view.setTimer1Enabled(true);
}

void TypingRun::EndOfText(bool completed)
{
    if (!Following())
        return;
    m_following = false;
    m_endsCompleted = completed;
    if (m_position == m_given)
        end(completed);
}

void TypingRun::BaigtiClick()
{
    m_view.setTimer1Enabled(false);
    if (m_running) {
        m_running = false;
        m_following = false;
        m_completed = false;
        // What waits is dropped.
        if (m_fed) {
            m_sourceText.clear();
            m_given = m_letGo = m_position;
        }
    }
    setInputGroupEnabled(true);
}

void TypingRun::ValytiClick()
{
    m_view.clearMemo1Lines();
}

void TypingRun::end(bool completed)
{
    m_view.setTimer1Enabled(false);
    m_running = false;
    m_following = false;
    m_completed = completed;
    setInputGroupEnabled(true);
}

void TypingRun::letGoOfTyped()
{
    if (!m_fed || m_decoder.pending() || m_position - m_letGo < letGoEvery)
        return;
    m_sourceText.remove(0, std::exchange(m_typedUnits, 0));
    m_letGo = m_position;
}

void TypingRun::setInputGroupEnabled(bool enabled)
{
    for (const InputControl control : inputGroup)
        m_view.setInputEnabled(control, enabled);
}

} // namespace kalvira
