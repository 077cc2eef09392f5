// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace gui {

class ShapedText;

// A piece as it is drawn: its line, its left edge on that line, and its shape.
struct PlacedPiece {
    std::size_t line;
    double x;
    std::shared_ptr<const ShapedText> shaped;
};

// An x span of a line, from the line's left end.
struct LineSpan {
    std::size_t line;
    double left;
    double right;
};

// Where lines drawn from the pieces `after` can look other than drawn from `before`: the ink of
// every glyph that is not drawn alike (same font, glyph, pen and clip) in both, merged line by
// line. Text typed at the end changes a few glyphs of the last piece, so a frame repaints those
// rather than the whole line; what lies outside the spans is the same pixels either way.
std::vector<LineSpan> changedSpans(const std::vector<PlacedPiece>& before,
                                   const std::vector<PlacedPiece>& after);

} // namespace gui
