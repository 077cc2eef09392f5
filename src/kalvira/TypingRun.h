// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textcore/TextCodec.h"
#include "textcore/Utf8Text.h"

#include <cstdint>

namespace kalvira {

class TypingView;

// One typing run and its four handlers. Start captures the text to type, sharing the field's
// own bytes rather than copying them (an edit to the field afterwards copies only the block it
// touches); every tick then hands the display the next byte of it, and a character shows whole
// at the tick that delivers its last byte. Whether a run is in progress is not stored here: it
// shows only in the timer and in the enabled state of the input controls.
class TypingRun {
public:
    explicit TypingRun(TypingView& view);

    void PradetiClick();
    void Timer1Timer();
    void BaigtiClick();
    void ValytiClick();

    const textcore::Utf8Text& SourceText() const { return m_sourceText; }
    std::int32_t Position() const { return m_position; }

private:
    void setInputGroupEnabled(bool enabled);

    TypingView& m_view;
    textcore::Utf8Text m_sourceText;
    std::int32_t m_position = 0;
    textcore::Utf8Decoder m_decoder;
};

} // namespace kalvira
