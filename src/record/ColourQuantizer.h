// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRgb>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace record {

// A palette for an image of more colours than a GIF holds (colour emoji among the letters): median
// cut over its colours weighted by their pixels, so that the colours that cover most of the frame,
// the background and the letters' shades, keep boxes of their own.
class ColourQuantizer {
public:
    // Pixels by colour.
    using Histogram = std::unordered_map<QRgb, std::uint32_t>;

    // At most count colours, opaque.
    static std::vector<QRgb> palette(const Histogram& histogram, std::size_t count);
    // The index of the palette's colour nearest to colour.
    static std::uint8_t nearest(const std::vector<QRgb>& palette, QRgb colour);
};

} // namespace record
