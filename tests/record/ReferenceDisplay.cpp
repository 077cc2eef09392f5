// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReferenceDisplay.h"

#include <limits>

ReferenceDisplay::ReferenceDisplay(QSize frameSize, bool wrap, double zoom)
{
    // A recording's antialiasing is greyscale.
    QFont font = m_display.font();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
    m_display.setFont(font);
    m_display.resize(frameSize + m_display.size() - m_display.contentsRect().size());
    m_display.setWordWrap(wrap);
    m_display.setZoom(zoom);
}

QImage ReferenceDisplay::frame(std::string_view utf8, std::size_t bytes)
{
    // Back to the first byte of the character the bytes end in, unless they end it.
    std::size_t whole = bytes;
    if (bytes < utf8.size()) {
        while (whole > m_shown && (static_cast<unsigned char>(utf8[whole]) & 0xC0) == 0x80)
            --whole;
    }
    m_display.appendText(utf8.substr(m_shown, whole - m_shown));
    m_shown = whole;
    m_display.setSelStart(std::numeric_limits<std::int64_t>::max());
    m_display.flushFrame();
    QImage image(m_display.contentsRect().size(), QImage::Format_RGB32);
    m_display.render(&image, QPoint(), QRegion(m_display.contentsRect()), QWidget::RenderFlags());
    return image;
}
