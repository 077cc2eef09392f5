// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display's layout depends only on its text, font and width: after every step of appends in
// mixed scripts, replaced tails, clears, wrap toggles and width changes, its lines (starts, ends,
// heights, widths, places of their pieces) and widest line are those of a layout made afresh
// from the same text at the same width. Appends are laid out at once or only at a later step, as
// the display lays out a frame's ticks together, whatever comes between; when only appends came,
// the lines before the first one the catching up says it changed are the lines before it, and
// where it says only some glyphs changed, drawing the lines shows no other pixel changed.
//
// The same input also drives the real display in a window (FrameScenario): ticks, frames,
// the run's end, Clear, Start, wrap toggles, focus, activation, the caret's blink, assistive
// technology's questions, scrolls and zooms; after every frame, what the frames left on screen
// is what a full repaint draws. Run with QT_SCALE_FACTOR set for screens scaled up.
#include "FrameScenario.h"
#include "gui/text/accessibility/TextAccessibleFactory.h"
#include "LineDrawing.h"
#include "text/layout/PieceLayout.h"
#include "textcore/TextConversion.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// What users type and paste: scripts that join, reorder and stack, clusters, controls.
const std::array<const char*, 26> snippets{
    {"Labas ",
     "rytas, ",
     "pasauli",
     "\n",
     "\u2028",
     "e\u0301",
     " \u0301",
     "\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627 ",
     "\u0628\u0627\u0644\u0639\u0627\u0644\u0645",
     "\u05E9\u05DC\u05D5\u05DD ",
     "\u05E2\u05D5\u05DC\u05DD",
     "\u0928\u092E\u0938\u094D\u0924\u0947 ",
     "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35",
     "\u4F60\u597D\u4E16\u754C\uFF0C",
     "\U0001F468\u200D\U0001F469\u200D\U0001F467",
     "\U0001F1F1\U0001F1F9",
     "....",
     "!?;:",
     "123 ",
     "\t",
     "\r\n",
     "\u202B",
     "\u202C",
     "\u2067",
     "\u2069",
     "xxxxxxxxxxxxxxxxxxxxxxxx"}};

// Checked before an append, not after, so the text can pass it by one snippet: at 2999 units the
// 24 x's still go in and give 3023. The tail replacement in case 4 does not look at it.
constexpr qsizetype maxUnits = 3000;

// The size is set in pixels, so the measures do not follow the screen's resolution.
QFont displayFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    return font;
}

// line is the index of the differing line; differences of the whole layout pass 0. The abort is
// what makes the fuzzer keep the input.
void fail(const char* what, std::size_t line)
{
    std::fprintf(stderr, "display layout differs from a fresh one: %s at line %zu\n", what, line);
    std::abort();
}

void compareWithFresh(const text::PieceLayout& layout, std::optional<double> width)
{
    text::PieceLayout fresh(layout.font());
    fresh.setViewWidth(300);
    fresh.setWrapWidth(width);
    fresh.append(layout.text().utf8());
    const text::LineTable& lines = layout.lineTable();
    const text::LineTable& freshLines = fresh.lineTable();
    if (freshLines.lineCount() != lines.lineCount())
        fail("line count", 0);
    if (std::abs(freshLines.widest() - lines.widest()) > 0.01)
        fail("widest line", 0);
    constexpr double everywhere = std::numeric_limits<double>::max();
    for (std::size_t line = 0; line < freshLines.lineCount(); ++line) {
        if (fresh.lineStart(line) != layout.lineStart(line)
            || fresh.lineEnd(line) != layout.lineEnd(line))
            fail("start or end", line);
        if (freshLines.heightOf(line) != lines.heightOf(line)
            || freshLines.ascentOf(line) != lines.ascentOf(line)
            || freshLines.lineTop(line) != lines.lineTop(line))
            fail("height", line);
        const auto ours = layout.piecesIn(line, -everywhere, everywhere);
        const auto theirs = fresh.piecesIn(line, -everywhere, everywhere);
        if (ours.size() != theirs.size())
            fail("pieces", line);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (ours[i].start != theirs[i].start || std::abs(ours[i].x - theirs[i].x) > 0.01
                || std::abs(ours[i].shaped->width() - theirs[i].shaped->width()) > 0.01)
                fail("piece place or width", line);
        }
    }
}

// What of a line an append must leave alone if it says it did not change it.
struct LineShape {
    qsizetype start;
    qsizetype end;
    int height;
    bool operator==(const LineShape&) const = default;
};

std::vector<LineShape> lineShapes(const text::PieceLayout& layout)
{
    std::vector<LineShape> shapes;
    for (std::size_t line = 0; line < layout.lineTable().lineCount(); ++line) {
        shapes.push_back(
            {layout.lineStart(line), layout.lineEnd(line), layout.lineTable().heightOf(line)});
    }
    return shapes;
}

void checkLinesBefore(const text::PieceLayout& layout, const std::vector<LineShape>& before,
                      std::size_t firstChanged)
{
    if (firstChanged > before.size())
        fail("first line changed past the lines before", firstChanged);
    const std::vector<LineShape> now = lineShapes(layout);
    for (std::size_t line = 0; line < firstChanged; ++line) {
        if (line >= now.size() || now[line] != before[line])
            fail("a line before the first one changed", line);
    }
}

// Lines drawn to check what a catching up says it changed; more make a run slow.
constexpr std::size_t linesDrawn = 40;

void checkSpans(const text::PieceLayout& layout, const QImage& before,
                const std::vector<text::LineSpan>& spans)
{
    if (before.isNull() || layout.lineTable().lineCount() > linesDrawn)
        return;
    const QImage after = drawing::drawLines(layout, 40);
    if (const auto pixel = drawing::changedOutside(before, after, layout, spans, 40)) {
        std::fprintf(stderr, "pixel %d,%d changed outside the spans an append told of\n",
                     pixel->x(), pixel->y());
        std::abort();
    }
}

QImage drawnIfFew(const text::PieceLayout& layout)
{
    return layout.lineTable().lineCount() > linesDrawn ? QImage() : drawing::drawLines(layout, 40);
}

// Steps of the display driven per input; more make a run slow.
constexpr std::size_t frameSteps = 160;

void checkFrames(const std::uint8_t* data, std::size_t size)
{
    QWidget window;
    window.resize(400, 190);
    window.show();
    // Offscreen, a window is exposed as the events of its showing are handled.
    QCoreApplication::processEvents();
    frames::FrameScenario scenario(window);
    bool same = true;
    for (std::size_t i = 0; same && i + 1 < std::min(size, 2 * frameSteps); i += 2)
        same = scenario.step(data[i], data[i + 1]);
    if (same && scenario.finish())
        return;
    scenario.typed().save(QStringLiteral("display-typed.png"));
    scenario.repainted().save(QStringLiteral("display-repainted.png"));
    std::fprintf(stderr, "the display's frames left other pixels than a full repaint draws "
                         "(display-typed.png, display-repainted.png)\n");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit, the globals Qt made while the inputs ran end first, and an
    // application that ends after them crashes.
    static const QApplication* const app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    gui::installTextAccessibility();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QFont font = displayFont();
    text::PieceLayout layout(font);
    layout.setViewWidth(300);
    std::optional<double> width;
    // The lines as last laid out, and whether only appends came since.
    std::vector<LineShape> laidOut = lineShapes(layout);
    QImage drawn = drawnIfFew(layout);
    bool onlyAppends = true;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const std::uint8_t argument = data[i + 1];
        const auto chunk = [&] { return std::string(snippets[argument % snippets.size()]); };
        switch (data[i] % 8) {
        case 0:
        case 1:
        case 2:
            if (layout.size() < maxUnits)
                layout.appendText(chunk());
            break;
        case 3: {
            // Any code point outside the surrogates, as typed.
            char32_t c = (static_cast<char32_t>(data[i]) << 8 | argument) % 0x2FFFF;
            if (c >= 0xD800 && c < 0xE000)
                c -= 0x800;
            std::string encoded;
            textcore::appendCodePoint(encoded, c == 0 ? U'\u00A0' : c);
            if (layout.size() < maxUnits)
                layout.appendText(encoded);
            break;
        }
        case 4: {
            // A tail replaced, cut on a character as the display cuts it.
            const QString text = layout.text().text(0, layout.size());
            qsizetype keep = layout.size() * argument / 255;
            if (keep > 0 && keep < text.size() && text[keep].isLowSurrogate())
                --keep;
            layout.replace(keep, chunk());
            onlyAppends = false;
            break;
        }
        case 5:
            layout.clear();
            onlyAppends = false;
            break;
        case 6:
            width = width ? std::nullopt : std::optional<double>(20 + 2 * argument);
            layout.setWrapWidth(width);
            onlyAppends = false;
            break;
        default:
            width = 20 + 3 * argument;
            layout.setWrapWidth(width);
            onlyAppends = false;
            break;
        }
        if (layout.behind()) {
            if ((data[i] & 8) != 0)
                continue;
            const text::PieceLayout::Change change = layout.catchUp();
            if (onlyAppends && !change.everything)
                checkLinesBefore(layout, laidOut, change.firstLine);
            if (onlyAppends && change.spans)
                checkSpans(layout, drawn, *change.spans);
        }
        compareWithFresh(layout, width);
        laidOut = lineShapes(layout);
        drawn = drawnIfFew(layout);
        onlyAppends = true;
    }
    if (layout.behind()) {
        layout.catchUp();
        compareWithFresh(layout, width);
    }
    checkFrames(data, size);
    return 0;
}
