// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChangedSpans.h"

#include "ShapedText.h"

#include <algorithm>
#include <tuple>

namespace gui {

namespace {

struct PlacedGlyph {
    std::size_t line;
    double penX;
    double penY;
    quint32 index;
    double left;
    double right;
    const QRawFont* font;

    auto key() const { return std::tie(line, penX, penY, index, left, right); }
};

// The glyphs kept in storage, which must outlive the result.
std::vector<PlacedGlyph> placeGlyphs(const std::vector<PlacedPiece>& pieces,
                                     std::vector<std::vector<ShapedText::Glyph>>& storage)
{
    std::vector<PlacedGlyph> placed;
    for (const PlacedPiece& piece : pieces) {
        storage.push_back(piece.shaped->glyphs());
        for (const ShapedText::Glyph& glyph : storage.back()) {
            placed.push_back({piece.line, piece.x + glyph.pen.x(), glyph.pen.y(), glyph.index,
                              piece.x + glyph.left, piece.x + glyph.right, &glyph.font});
        }
    }
    std::sort(placed.begin(), placed.end(),
              [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.key() < b.key(); });
    return placed;
}

} // namespace

std::vector<LineSpan> changedSpans(const std::vector<PlacedPiece>& before,
                                   const std::vector<PlacedPiece>& after)
{
    std::vector<std::vector<ShapedText::Glyph>> storage;
    storage.reserve(before.size() + after.size());
    const std::vector<PlacedGlyph> old = placeGlyphs(before, storage);
    const std::vector<PlacedGlyph> now = placeGlyphs(after, storage);

    std::vector<LineSpan> spans;
    const auto changed = [&spans](const PlacedGlyph& glyph) {
        spans.push_back({glyph.line, glyph.left, glyph.right});
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < old.size() && j < now.size()) {
        if (old[i].key() == now[j].key() && *old[i].font == *now[j].font) {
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

    std::sort(spans.begin(), spans.end(), [](const LineSpan& a, const LineSpan& b) {
        return std::tie(a.line, a.left) < std::tie(b.line, b.left);
    });
    std::vector<LineSpan> merged;
    for (const LineSpan& span : spans) {
        if (!merged.empty() && merged.back().line == span.line
            && span.left <= merged.back().right + 1)
            merged.back().right = std::max(merged.back().right, span.right);
        else
            merged.push_back(span);
    }
    return merged;
}

} // namespace gui
