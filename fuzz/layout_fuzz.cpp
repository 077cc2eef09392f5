// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display's background layout appends a text a chunk at a time, cutting after a line feed
// where it can, else before a word. Whatever the words, scripts, line feeds and chunk size: its
// lines must be those of a single pass over the same text when unwrapped, and when wrapped in
// every paragraph that no chunk cuts. (A paragraph cut by chunks wraps as MemoLayout wraps text
// typed into it, which still parts from a single pass at some widths.)
#include "LayoutJob.h"
#include "MemoLayout.h"
#include "MemoText.h"

#include <QFont>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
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

Lines linesOf(const gui::MemoLayout& layout)
{
    Lines lines;
    for (std::size_t line = 0; line < layout.lineCount(); ++line)
        lines.emplace_back(layout.lineStart(line), layout.lineEnd(line));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made here rather than at namespace scope, so that it goes before Qt's own statics at exit.
    static QGuiApplication application(*argc, *argv);
    return 0;
}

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
    const auto chunked = gui::LayoutJob::layOut(text, font, wrapWidth, chunk, std::stop_token());
    gui::MemoLayout fresh(font);
    fresh.setWrapWidth(wrapWidth);
    fresh.append(text);
    const Lines lines = linesOf(*chunked);
    const Lines expected = linesOf(fresh);
    if (!wrapWidth) {
        if (lines != expected)
            std::abort();
        return 0;
    }
    // Where the first paragraph that a chunk cuts starts.
    std::size_t uncut = text.size();
    for (std::size_t at = 0; at < text.size();) {
        at = gui::LayoutJob::chunkEnd(text, at, chunk);
        if (at < text.size() && text[at - 1] != '\n') {
            const std::size_t lineFeed = text.rfind('\n', at - 1);
            uncut = lineFeed == std::string::npos ? 0 : lineFeed + 1;
            break;
        }
    }
    const qsizetype limit = gui::MemoText::unitsIn(std::string_view(text).substr(0, uncut));
    const auto before = [limit](const Lines& all) {
        Lines result;
        for (const auto& line : all) {
            if (line.first < limit || limit == 0)
                result.push_back(line);
        }
        return limit == 0 ? Lines() : result;
    };
    if (before(lines) != before(expected))
        std::abort();
    return 0;
}
