// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display's background layout appends a text a chunk at a time, cutting after a line feed
// where it can, else before a word. Whatever the words, scripts, line feeds, chunk size and
// wrap width: its lines must be those of a single pass over the same text. And typed a few bytes
// at a time, the pieces it shapes as they grow, shaping again only their last words, must be the
// pieces shaped whole: the same glyphs in the same places, the same carets and spans, and so
// must they be when shaped again after they were let go.
#include "text/layout/LayoutJob.h"
#include "text/layout/PieceLayout.h"
#include "text/shaping/ShapedText.h"

#include <QFont>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<qsizetype, qsizetype>>;

// Words of the scripts users type, a long one, numbers, punctuation, spaces, line feeds, a tab
// and an embedding.
const char* const words[] = {
    "Labas ",
    "rytas, ",
    "A\u0328\u0303\u017Euolas ",
    "\u05E9\u05DC\u05D5\u05DD ",
    "\u0645\u0631\u062D\u0628\u0627 ",
    "\u0928\u092E\u0938\u094D\u0924\u0947 ",
    "\u4F60\u597D ",
    "\U0001F44D\U0001F3FD ",
    "123 ",
    "- ",
    "ilgasilgasilgasilgasilgasilgasilgasilgas ",
    "pasauli",
    " ",
    "\n",
    "\r\n",
    "(x) ",
    "a\tb ",
    "\u202Bx\u202C ",
};

bool sameGlyphs(const text::ShapedText& a, const text::ShapedText& b)
{
    const auto key = [](const text::ShapedText::Glyph& glyph) {
        return std::make_tuple(glyph.pen.x(), glyph.pen.y(), glyph.index);
    };
    auto ga = a.glyphs();
    auto gb = b.glyphs();
    if (ga.size() != gb.size())
        return false;
    const auto byKey = [&key](const auto& x, const auto& y) { return key(x) < key(y); };
    std::sort(ga.begin(), ga.end(), byKey);
    std::sort(gb.begin(), gb.end(), byKey);
    for (std::size_t i = 0; i < ga.size(); ++i) {
        if (key(ga[i]) != key(gb[i]) || !(ga[i].font == gb[i].font) || a.ink(ga[i]) != b.ink(gb[i]))
            return false;
    }
    return true;
}

bool sameShape(const text::ShapedText& a, const text::ShapedText& b)
{
    if (a.size() != b.size() || a.width() != b.width() || a.ascent() != b.ascent()
        || a.descent() != b.descent() || a.clip() != b.clip() || !sameGlyphs(a, b))
        return false;
    for (qsizetype offset = 0; offset <= a.size(); ++offset) {
        if (a.xOf(offset) != b.xOf(offset)
            || a.visualStep(offset, true) != b.visualStep(offset, true)
            || a.visualStep(offset, false) != b.visualStep(offset, false)
            || a.spans(offset, offset + 1) != b.spans(offset, offset + 1))
            return false;
    }
    for (double x = -2; x < a.width() + 2; x += 1.5) {
        if (a.offsetAt(x) != b.offsetAt(x))
            return false;
    }
    return true;
}

// Every piece of every line laid out alike, and those shaped in parts as they grew shaped as
// the same piece shaped whole.
bool sameShapes(const text::PieceLayout& a, const text::PieceLayout& b)
{
    if (a.lineTable().lineCount() != b.lineTable().lineCount())
        return false;
    for (std::size_t line = 0; line < a.lineTable().lineCount(); ++line) {
        const auto piecesA = a.piecesIn(line, -1e9, 1e9);
        const auto piecesB = b.piecesIn(line, -1e9, 1e9);
        if (piecesA.size() != piecesB.size())
            return false;
        for (std::size_t i = 0; i < piecesA.size(); ++i) {
            if (piecesA[i].start != piecesB[i].start || piecesA[i].x != piecesB[i].x
                || (piecesA[i].shaped->head()
                    && !sameShape(*piecesA[i].shaped, *piecesB[i].shaped)))
                return false;
        }
    }
    return true;
}

Lines linesOf(const text::PieceLayout& layout)
{
    Lines lines;
    for (std::size_t line = 0; line < layout.lineTable().lineCount(); ++line)
        lines.emplace_back(layout.lineStart(line), layout.lineEnd(line));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    // Wrapped at 40 to 167 pixels, or not.
    const std::optional<double> wrapWidth =
        data[1] & 0x80 ? std::optional<double>(40 + (data[1] & 0x7F)) : std::nullopt;
    std::string text;
    for (std::size_t i = 2; i < size; ++i)
        text += words[data[i] % std::size(words)];
    QFont font;
    font.setPixelSize(13);
    const auto chunked = text::LayoutJob::layOut(text, font, wrapWidth, chunk, std::stop_token());
    text::PieceLayout fresh(font);
    fresh.setWrapWidth(wrapWidth);
    fresh.append(text);
    if (linesOf(*chunked) != linesOf(fresh))
        std::abort();

    // Typed a few bytes at a time, whole characters, each step laid out and its last line shaped
    // as a frame paints it.
    text::PieceLayout typed(font);
    typed.setWrapWidth(wrapWidth);
    const std::size_t step = 1 + data[0] % 8;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t to = std::min(text.size(), at + step);
        while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80)
            ++to;
        typed.append(std::string_view(text).substr(at, to - at));
        typed.piecesIn(typed.lineTable().lineCount() - 1, -1e9, 1e9);
        at = to;
    }
    if (!sameShapes(typed, fresh))
        std::abort();
    // Shapes let go (the lines scrolled far away) and shaped again stand where the kept ones
    // stood.
    typed.dropShapes();
    if (!sameShapes(typed, fresh))
        std::abort();
    return 0;
}
