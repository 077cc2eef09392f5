// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kalvira/TypingRun.h"

#include "kalvira/TypingView.h"
#include "typing/IntervalConversion.h"

#include <limits>

namespace kalvira {

namespace {

// Past the end of any text: the caret goes to the end of the display.
constexpr std::int64_t displayEnd = std::numeric_limits<std::int64_t>::max();

} // namespace

TypingRun::TypingRun(TypingView& view)
    : m_view(view)
{
}

void TypingRun::PradetiClick()
{
    m_sourceText = m_view.edit1Text();
    m_position = 0;
    m_decoder.reset();
    const std::int32_t interval = typing::convertInterval(m_view.edit2Text());
    m_view.setTimer1Interval(static_cast<std::uint32_t>(interval));
    m_view.setTimer1Enabled(true);
    setInputGroupEnabled(false);
    m_view.setMemo1WordWrap(m_view.checkBox1Checked());
}

void TypingRun::Timer1Timer()
{
    const auto length = static_cast<std::int64_t>(m_sourceText.bytes());
    if (m_position < std::numeric_limits<std::int32_t>::max())
        ++m_position;
    // ">=" rather than "==" so that a run on an empty text ends at its first tick.
    if (m_position >= length) {
        m_view.setTimer1Enabled(false);
        setInputGroupEnabled(true);
    }
    if (m_position > length)
        return;

    const auto byte =
        static_cast<std::uint8_t>(m_sourceText.byteAt(static_cast<std::size_t>(m_position - 1)));
    m_decoder.feed(byte, [this](char32_t c) { m_view.appendMemo1Character(c); });
    m_view.setMemo1SelStart(displayEnd);
}

void TypingRun::BaigtiClick()
{
    m_view.setTimer1Enabled(false);
    setInputGroupEnabled(true);
}

void TypingRun::ValytiClick()
{
    m_view.clearMemo1Lines();
}

void TypingRun::setInputGroupEnabled(bool enabled)
{
    for (const InputControl control : inputGroup)
        m_view.setInputEnabled(control, enabled);
}

} // namespace kalvira
