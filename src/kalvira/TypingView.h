// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textcore/Utf8Text.h"

#include <cstdint>
#include <string>

namespace kalvira {

// The controls whose enabled state a run switches, all together and always in this order.
enum class InputControl { Edit1, Edit2, Pradeti, Valyti, CheckBox1 };

inline constexpr InputControl inputGroup[] = {InputControl::Edit1, InputControl::Edit2,
                                              InputControl::Pradeti, InputControl::Valyti,
                                              InputControl::CheckBox1};

// The window as the typing run sees it: the control properties it reads and writes. Texts are
// UTF-8; the controls convert on every read and write, except the field's text, which is its
// own store shared: a snapshot that later edits leave alone.
class TypingView {
public:
    virtual textcore::Utf8Text edit1Text() const = 0;
    virtual std::string edit2Text() const = 0;
    virtual void setTimer1Interval(std::uint32_t interval) = 0;
    virtual void setTimer1Enabled(bool enabled) = 0;
    virtual void setInputEnabled(InputControl control, bool enabled) = 0;
    virtual bool checkBox1Checked() const = 0;
    virtual void setMemo1WordWrap(bool wrap) = 0;
    // Adds c, written in UTF-8 and read as the display reads any text, to the display's end, at
    // a cost that does not grow with the display's text: it goes straight into its store.
    virtual void appendMemo1Character(char32_t c) = 0;
    // Caret at a character index with an empty selection, scrolled into view; past the end
    // means the end.
    virtual void setMemo1SelStart(std::int64_t index) = 0;
    virtual void clearMemo1Lines() = 0;

protected:
    ~TypingView() = default;
};

} // namespace kalvira
