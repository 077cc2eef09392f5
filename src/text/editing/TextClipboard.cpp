// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/editing/TextClipboard.h"

#include <QGuiApplication>

namespace text {

// Passes text to and from Qt's clipboard, checking for empty text before writing and for a primary
// selection before using that mode.
void TextClipboard::copy(const QString& text)
{
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

bool TextClipboard::offerSelection(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (hasSelection())
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    // Also true where the platform has no primary selection, so a caller can still treat the text
    // as offered.
    return true;
}

bool TextClipboard::hasSelection()
{
    return QGuiApplication::clipboard()->supportsSelection();
}

QString TextClipboard::text(QClipboard::Mode mode)
{
    if (mode == QClipboard::Selection && !hasSelection())
        return {};
    return QGuiApplication::clipboard()->text(mode);
}

} // namespace text
