// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display's background layout appends a text a chunk at a time; whatever the text and the
// chunk size, wrapped or not, its lines must be those of a single pass over the same text.
#include "LayoutJob.h"
#include "MemoLayout.h"
#include "TextConversion.h"
#include "Utf8Decoder.h"

#include <QFont>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace {

std::unique_ptr<QGuiApplication> application;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(*argc, *argv);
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
    // Read as the display reads any bytes, so that the text is well-formed.
    std::string text;
    typing::Utf8Decoder decoder;
    for (std::size_t i = 2; i < size; ++i)
        decoder.feed(data[i], [&text](char32_t c) { typing::appendCodePoint(text, c); });

    QFont font;
    font.setPixelSize(13);
    const auto chunked = gui::LayoutJob::layOut(text, font, wrapWidth, chunk, std::stop_token());
    gui::MemoLayout fresh(font);
    fresh.setWrapWidth(wrapWidth);
    fresh.append(text);
    if (chunked->lineCount() != fresh.lineCount())
        std::abort();
    for (std::size_t line = 0; line < fresh.lineCount(); ++line) {
        if (chunked->lineStart(line) != fresh.lineStart(line)
            || chunked->lineEnd(line) != fresh.lineEnd(line))
            std::abort();
    }
    return 0;
}
