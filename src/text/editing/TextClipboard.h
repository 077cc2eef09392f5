// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QClipboard>
#include <QString>

namespace text {

// The clipboard and the primary selection (X11's middle-button paste) as both text widgets
// use them.
class TextClipboard {
public:
    // Puts text on the clipboard, unless it is empty: copying nothing leaves what was there.
    static void copy(const QString& text);
    // Sets the primary selection to text where the platform has one; false for an empty text,
    // which is never offered.
    static bool offerSelection(const QString& text);
    static bool hasSelection();
    // The text on the clipboard or in the primary selection; empty without one.
    static QString text(QClipboard::Mode mode);
};

} // namespace text
