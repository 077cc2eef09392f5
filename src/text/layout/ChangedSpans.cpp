// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/ChangedSpans.h"

#include <algorithm>
#include <tuple>

namespace text {

namespace {

// One glyph of a piece, placed on its line: penX and the clip edges are line coordinates, while x
// is the piece's left edge, kept to turn the glyph's ink into a span. The two pointers own
// nothing: they point into a piece and into the glyph lists of `found`, so they are good only
// while between() holds both.
struct PlacedGlyph {
    std::size_t line;
    double penX;
    double penY;
    quint32 index;
    double clipLeft;
    double clipRight;
    double x;
    const ShapedText* shaped;
    const ShapedText::Glyph* glyph;

    // The order both glyph lists are sorted and walked in. The clip belongs to it, since the same
    // glyph cut at another edge leaves other pixels.
    auto key() const { return std::tie(line, penX, penY, index, clipLeft, clipRight); }
    bool alike(const PlacedGlyph& other) const
    {
        // The font has no place in the order. Two glyphs that differ in font alone are therefore
        // unlike though neither key is less, and the walk in between() reports both.
        return key() == other.key() && glyph->font == other.glyph->font;
    }
};

bool samePlace(const PlacedPiece& a, const PlacedPiece& b)
{
    // Compares the shape's identity, not its content: a piece shaped again to the same result goes
    // on to be compared glyph by glyph.
    return a.shaped == b.shaped && a.line == b.line && a.x == b.x;
}

} // namespace

std::vector<LineSpan> ChangedSpans::between(const std::vector<PlacedPiece>& before,
                                            const std::vector<PlacedPiece>& after)
{
    std::vector<Glyphs> found;
    // This spares reallocations but does not rule them out, as heads add entries too. Glyph
    // pointers survive one: moving an entry moves its vector without moving the glyphs in it.
    found.reserve(before.size() + after.size());
    // A piece drawn the same in both changes nothing.
    const auto drawnInBoth = [](const PlacedPiece& piece, const std::vector<PlacedPiece>& other) {
        return std::any_of(other.begin(), other.end(),
                           [&piece](const PlacedPiece& o) { return samePlace(piece, o); });
    };
    const auto place = [&](const std::vector<PlacedPiece>& pieces,
                           const std::vector<PlacedPiece>& other) {
        std::vector<PlacedGlyph> placed;
        for (const PlacedPiece& piece : pieces) {
            if (drawnInBoth(piece, other))
                continue;
            const auto [clipLeft, clipRight] = piece.shaped->clip();
            for (const ShapedText::Glyph& glyph : glyphsOf(piece.shaped, found)) {
                placed.push_back({piece.line, piece.x + glyph.pen.x(), glyph.pen.y(), glyph.index,
                                  piece.x + clipLeft, piece.x + clipRight, piece.x,
                                  piece.shaped.get(), &glyph});
            }
        }
        // The walk below steps through both lists together, which works only if both are in key
        // order.
        std::sort(placed.begin(), placed.end(),
                  [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.key() < b.key(); });
        return placed;
    };
    const std::vector<PlacedGlyph> old = place(before, after);
    const std::vector<PlacedGlyph> now = place(after, before);

    std::vector<LineSpan> spans;
    const auto changed = [&spans](const PlacedGlyph& placed) {
        const auto [left, right] = placed.shaped->ink(*placed.glyph);
        // Ink is measured from the piece's left edge, not from the pen: ink from 12 to 20 in a
        // piece at 100 gives the span 112 to 120. A glyph without ink, such as a space, adds no
        // span.
        if (left < right)
            spans.push_back({placed.line, placed.x + left, placed.x + right});
    };
    std::size_t i = 0;
    std::size_t j = 0;
    // Whichever glyph comes first in key order has no partner in the other list and is reported.
    // With keys 1, 2, 3 before and 1, 2, 4 after, 1 and 2 pair off, 3 is reported here and 4 as a
    // leftover below.
    while (i < old.size() && j < now.size()) {
        if (old[i].alike(now[j])) {
            ++i;
            ++j;
        } else if (old[i].key() < now[j].key()) {
            changed(old[i++]);
        } else {
            changed(now[j++]);
        }
    }
    std::for_each(old.begin() + static_cast<std::ptrdiff_t>(i), old.end(), changed);
    std::for_each(now.begin() + static_cast<std::ptrdiff_t>(j), now.end(), changed);

    // What `after` drew is what the next comparison finds before, and the heads of its pieces
    // what the next pieces grown from them start with.
    m_kept.clear();
    for (Glyphs& glyphs : found) {
        const bool inAfter = std::any_of(after.begin(), after.end(), [&glyphs](const auto& p) {
            for (const ShapedText* shaped = p.shaped.get(); shaped; shaped = shaped->head().get()) {
                if (shaped == glyphs.first.get())
                    return true;
            }
            return false;
        });
        if (inAfter)
            m_kept.push_back(std::move(glyphs));
    }

    std::sort(spans.begin(), spans.end(), [](const LineSpan& a, const LineSpan& b) {
        return std::tie(a.line, a.left) < std::tie(b.line, b.left);
    });
    std::vector<LineSpan> merged;
    for (const LineSpan& span : spans) {
        // Spans up to one unit apart become one: 0 to 10 and 10.5 to 20 give 0 to 20, while 12 to
        // 20 would stay apart. The larger right edge is taken because a span can lie inside the
        // one before it.
        if (!merged.empty() && merged.back().line == span.line
            && span.left <= merged.back().right + 1)
            merged.back().right = std::max(merged.back().right, span.right);
        else
            merged.push_back(span);
    }
    return merged;
}

// Looks among the glyphs found in this call, then among those kept from the last one, and only
// then makes them, from the head's glyphs if the piece has a head. The reference returned is good
// until `found` changes again.
const std::vector<ShapedText::Glyph>&
ChangedSpans::glyphsOf(const std::shared_ptr<const ShapedText>& shaped, std::vector<Glyphs>& found)
{
    for (const Glyphs& glyphs : found) {
        if (glyphs.first == shaped)
            return glyphs.second;
    }
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&shaped](const Glyphs& glyphs) {
        return glyphs.first == shaped;
    });
    if (kept != m_kept.end()) {
        // Moving leaves a null pointer in the kept entry, so a later lookup of this piece is
        // answered from `found`.
        found.push_back(std::move(*kept));
    } else if (shaped->head()) {
        // Found before the piece's own glyphs are, which may move `found`.
        std::vector<ShapedText::Glyph> headGlyphs = glyphsOf(shaped->head(), found);
        // The head's glyphs are copied, as shaped->glyphs() takes its argument over and the head's
        // own entry must stay whole to be kept for later pieces.
        found.emplace_back(shaped, shaped->glyphs(std::move(headGlyphs)));
    } else {
        found.emplace_back(shaped, shaped->glyphs());
    }
    return found.back().second;
}

} // namespace text
