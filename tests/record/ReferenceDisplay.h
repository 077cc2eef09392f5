// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/text/display/TMemo.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <string_view>

// What a recorded frame is to show, made another way than the recorder makes it: a display of
// its own, in no window and with no run, given at each frame the text typed since the last one,
// its caret put at the end, the frame run and the display drawn whole. Where the view scrolls
// depends on where the caret was at the frames before (a caret that a right-to-left run moves
// back into view scrolls nothing), so the frames are asked for in the order a recording stores
// them. A frame's bytes may end inside a character, which a run holds until its last byte comes:
// only whole characters are shown.
class ReferenceDisplay {
public:
    // frameSize is the inside of the display, without its border.
    ReferenceDisplay(QSize frameSize, bool wrap, double zoom);

    // The frame of the display once the first bytes of utf8 are typed, bytes at least those of
    // the frame before.
    QImage frame(std::string_view utf8, std::size_t bytes);

private:
    gui::TMemo m_display;
    std::size_t m_shown = 0;
};
