// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QRect>

namespace record {

// The frames as drawn are 32-bit RGB, opaque: image itself when it is, else converted.
QImage asRgb32(const QImage& image);

// The smallest rectangle outside which now and before, 32-bit images of one size, are the same;
// an empty one when they are the same throughout. A frame that adds a few letters changes a
// rectangle around them, which the GIF and WebP encoders code alone.
QRect changedRect(const QImage& now, const QImage& before);

} // namespace record
