// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/shaping/ShapedText.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace text {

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
// every glyph not drawn alike (same font, glyph, pen and clip) in both, merged line by line.
// Text typed at the end changes a few glyphs of the last piece, so a frame repaints those
// rather than the whole line; outside the spans the pixels are the same either way.
//
// The glyphs of the pieces last compared as `after` are kept, since the next comparison's
// `before` is mostly those. They hold the font engines of the thread that shaped them.
class ChangedSpans {
public:
    std::vector<LineSpan> between(const std::vector<PlacedPiece>& before,
                                  const std::vector<PlacedPiece>& after);
    // Frees the glyphs kept; on the thread that shaped them.
    void forget() { m_kept.clear(); }

private:
    using Glyphs = std::pair<std::shared_ptr<const ShapedText>, std::vector<ShapedText::Glyph>>;
    const std::vector<ShapedText::Glyph>& glyphsOf(const std::shared_ptr<const ShapedText>& shaped,
                                                   std::vector<Glyphs>& found);

    std::vector<Glyphs> m_kept;
};

} // namespace text
