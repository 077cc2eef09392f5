// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <qnamespace.h>
#include <QStringView>

#include <optional>

namespace text {

// A character whose bidi class is L, R or AL: the first one in a paragraph gives the paragraph
// its base direction, in the display as in the field.
struct StrongCharacter {
    // Units from the start of the text looked in.
    qsizetype pos;
    Qt::LayoutDirection direction;
};

// The first strong character in text, if any. A high surrogate at its very end is left unread:
// it is half of a character cut in two by the end of a window, which Qt would read as a
// left-to-right letter of its own.
std::optional<StrongCharacter> firstStrong(QStringView text);

} // namespace text
