// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QRect>

namespace record {

// The frames as drawn are 32-bit RGB, opaque: image itself when it is, else converted.
QImage asRgb32(const QImage& image);

// into becomes a 32-bit copy of image, in its own buffer when it holds one of that size alone:
// an encoder that keeps a frame copies it, rather than sharing the caller's image, which the
// caller would then detach at its next frame, a new buffer of a frame's size each time.
void copyRgb32(const QImage& image, QImage& into);

// The smallest rectangle outside which now and before, 32-bit images of one size, are the same;
// an empty one when they are the same throughout. A frame that adds a few letters changes a
// rectangle around them, which the GIF and WebP encoders code alone.
QRect changedRect(const QImage& now, const QImage& before);

} // namespace record
