// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display's background layout appends a text a chunk at a time, cutting after a line feed
// where it can, else before a word. Whatever the words, scripts, line feeds, chunk size and
// wrap width: its lines must be those of a single pass over the same text.
#include "text/layout/LayoutJob.h"
#include "text/layout/PieceLayout.h"

#include <QFont>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<qsizetype, qsizetype>>;

// Words of the scripts users type, a long one, numbers, punctuation, spaces and line feeds.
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
};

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
    return 0;
}
