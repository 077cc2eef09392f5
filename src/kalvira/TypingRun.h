// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textcore/TextCodec.h"
#include "textcore/Utf8Text.h"

#include <cstddef>
#include <cstdint>

namespace kalvira {

class TypingView;

// One typing run and its four handlers. Start captures the text to type, sharing the field's
// own bytes rather than copying them (an edit to the field afterwards copies only the block it
// touches); every tick then hands the display the next byte of it, and a character shows whole
// at the tick that delivers its last byte.
//
// A run can be given more text while it runs (Append). A followed run (Follow) does not end
// when it has typed all it was given: it waits, with the timer off and the inputs still
// disabled, until more comes or EndOfText says that no more will. A run that was given more
// than it started with lets go of what it has typed, so that its text never holds more than
// what waits plus a little: the display keeps what it shows.
class TypingRun {
public:
    // The most bytes a run types, all it is given together: its position is a signed 32-bit
    // count.
    static constexpr std::int64_t kMaxBytes = INT32_MAX;

    explicit TypingRun(TypingView& view);

    void PradetiClick();
    void Timer1Timer();
    void BaigtiClick();
    void ValytiClick();

    // Starts a run of text as PradetiClick starts one of the field's, the interval and the
    // wrapping read the same way, that waits for more at its end.
    void Follow(textcore::Utf8Text text);
    // Adds text after all the run was given, at most Room() bytes. Only during a run: nothing
    // happens otherwise.
    void Append(const textcore::Utf8Text& text);
    // No more text comes to a followed run: it ends once it has typed what it was given,
    // completed, or not when its input failed.
    void EndOfText(bool completed);

    // From Start or Follow until the run ends.
    bool Running() const { return m_running; }
    bool Following() const { return m_running && m_following; }
    // A followed run that has typed all it was given.
    bool Waiting() const { return Following() && m_position == m_given; }
    // Whether the run that ended last typed its text to the end, rather than being stopped or
    // ended by a failed input.
    bool Completed() const { return m_completed; }
    // All the run was given, in bytes; those given and not yet typed, and those that can still
    // be given.
    std::int64_t Given() const { return m_given; }
    std::int64_t Pending() const { return m_running ? m_given - m_position : 0; }
    std::int64_t Room() const { return kMaxBytes - m_given; }

    // What the run holds of its text: all it was given, but for the LetGo() bytes it typed and
    // let go of in a run that was given more than it started with.
    const textcore::Utf8Text& SourceText() const { return m_sourceText; }
    std::int64_t LetGo() const { return m_letGo; }
    std::int32_t Position() const { return m_position; }
    // The byte the last tick typed.
    char LastByte() const { return m_lastByte; }

private:
    void begin(textcore::Utf8Text text, bool following);
    void end(bool completed);
    void letGoOfTyped();
    void setInputGroupEnabled(bool enabled);

    TypingView& m_view;
    textcore::Utf8Text m_sourceText;
    std::int32_t m_position = 0;
    // All the run was given, and what of it was let go, in bytes from its start.
    std::int64_t m_given = 0;
    std::int64_t m_letGo = 0;
    // The UTF-16 units of what was typed and not let go yet.
    std::size_t m_typedUnits = 0;
    textcore::Utf8Decoder m_decoder;
    char m_lastByte = 0;
    bool m_running = false;
    bool m_following = false;
    // Given more than the text it started with: it lets go of what it types.
    bool m_fed = false;
    // How the run ends once it has typed what it was given.
    bool m_endsCompleted = true;
    bool m_completed = false;
};

} // namespace kalvira
