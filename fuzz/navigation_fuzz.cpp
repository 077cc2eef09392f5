// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Keys moving a selection over the display's layout of any mix of scripts, wrapped or not: the
// selection stays in the text, a move without Shift leaves nothing selected, one with Shift
// keeps the anchor, the goal x lasts exactly across vertical moves, and the caret never stands
// inside a character's surrogate pair.
#include "text/editing/TextNavigator.h"
#include "text/editing/TextSelection.h"
#include "text/layout/DisplayLayout.h"

#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

// Latin, space, line feed, digit, Hebrew, Arabic, a combining mark, ZWJ, an emoji.
const std::array<QString, 9> alphabet{
    QStringLiteral("a"),      QStringLiteral(" "),      QStringLiteral("\n"),
    QStringLiteral("7"),      QStringLiteral("\u05D0"), QStringLiteral("\u0628"),
    QStringLiteral("\u0301"), QStringLiteral("\u200D"), QStringLiteral("\U0001F600"),
};

constexpr int motionCount = 12;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first half is the text, the rest the keys; the first byte also picks the wrapping.
    const std::size_t textBytes = size / 2;
    QString text;
    for (std::size_t i = 1; i < textBytes; ++i)
        text += alphabet[data[i] % alphabet.size()];
    // Small texts are laid out at once, so no window and no background job come in.
    text::DisplayLayout layout(QFont(QStringLiteral("Sans"), 12),
                               [](const std::function<void()>& change) { change(); });
    layout.append(text.toStdString());
    if (data[0] & 1)
        layout.setLook(layout.font(), 20 + data[0]);

    layout.setLinesPerPage([] { return 3; });
    const text::TextNavigator navigator(layout, layout);
    text::TextSelection selection;
    for (std::size_t i = textBytes; i < size; ++i) {
        const auto motion = static_cast<text::Motion>(data[i] % motionCount);
        const bool extend = data[i] & 0x80;
        const text::TextSelection before = selection;
        navigator.move(selection, motion, extend);

        check(selection.anchor() >= 0 && selection.anchor() <= layout.size());
        check(selection.caret() >= 0 && selection.caret() <= layout.size());
        check(extend ? selection.anchor() == before.anchor() : selection.isEmpty());
        check(selection.goalX().has_value() == text::TextNavigator::isVertical(motion));
        const qsizetype caret = selection.caret();
        check(caret == 0 || caret == layout.size()
              || !QChar::isLowSurrogate(layout.text().text(caret, caret + 1)[0].unicode()));
    }
    return 0;
}
