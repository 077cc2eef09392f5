// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/DisplayLayout.h"
#include "LineDrawing.h"
#include "ScriptSamples.h"
#include "text/layout/LayoutJob.h"

#include <QFont>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Acts on a layout showing a text, and gives the text it then shows.
using Step = std::function<std::string(text::DisplayLayout&, const std::string& text)>;

// Small limits, so that texts of a few kilobytes are laid out in the background in many chunks
// and cut by a window, and that a few words typed meanwhile are laid out by a further job.
const text::DisplayLayout::Limits small{256, 512, 100, 64};
// An empty optional means no wrapping. Each of these has the exact type of the width columns,
// which Qt Test compares when a row is streamed and when it is fetched.
constexpr std::optional<double> unwrapped;
constexpr std::optional<double> narrow = 120.0;
constexpr std::optional<double> wide = 300.0;
// A cap for the waits, never reached unless the layout never ends.
constexpr int patience = 60000;

// Every layout that is compared gets this same font, since line breaks and positions depend on it.
// A size in pixels does not vary with the screen's resolution, as one in points would.
QFont testFont()
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    return font;
}

// Lines of every script sample, some long enough to wrap, one paragraph right-to-left.
std::string scripts(int copies)
{
    QString text;
    for (int i = 0; i < copies; ++i) {
        // Copies 0, 3, 6 and so on put each sample on a line of its own; the others join theirs
        // with spaces into one long paragraph. The counts used, 3 and 20, both end in a joined
        // copy, so the text has no final line feed and typed text goes on in its last paragraph.
        for (const auto& sample : samples::scriptSamples) {
            text += samples::text(sample);
            text += i % 3 == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
        }
    }
    return text.toStdString();
}

// ASCII only, so a byte offset is also a position in the QString, which the tests count on. A line
// with a one-digit number takes 44 bytes with its line feed, and 200 lines take 9090. The text
// ends in a line feed, so its last line is empty.
std::string latinLines(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "Labas rytas pasauli, eilute " + std::to_string(i) + " baigiasi cia.\n";
    return text;
}

// One paragraph without a line feed: 800 words make 6210 bytes. Every 17th word is 35 letters with
// no space in it, so wrapping meets long words as well as short ones.
std::string latinParagraph(int words)
{
    std::string text;
    for (int i = 0; i < words; ++i)
        text += i % 17 == 16 ? "ilgasilgasilgasilgasilgasilgasilgas " : "zodis ";
    return text;
}

// Neutral characters for longer than a chunk before the first strong one, which is
// right-to-left: the paragraph's direction is known only late.
std::string turnsLate()
{
    // Digits, spaces and hyphens do not decide a paragraph's direction, so the first 360
    // characters leave it open. The Latin line at the end is a paragraph of its own and has to
    // find its own direction.
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "123 - ";
    return text + "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD 456\nLabas\n";
}

// The layout's lines, each with its start, end and width, against a single pass over the
// same text.
void compareWithFreshLayout(const text::DisplayLayout& layout, const std::string& text,
                            const QFont& font, std::optional<double> wrapWidth)
{
    // A failing QCOMPARE returns from this helper only, and the caller goes on. Call it last, or
    // before steps that can stand a mismatch.
    QCOMPARE(layout.text().utf8(), text);
    text::PieceLayout fresh(font);
    // The width is set before the text goes in, so the reference is laid out once, in its final
    // shape.
    fresh.setWrapWidth(wrapWidth);
    fresh.append(text);
    // The counts are compared first because the loop asks both layouts for the same line numbers.
    QCOMPARE(layout.lineCount(), fresh.lineTable().lineCount());
    for (std::size_t line = 0; line < fresh.lineTable().lineCount(); ++line) {
        QCOMPARE(layout.lineStart(line), fresh.lineStart(line));
        QCOMPARE(layout.lineEnd(line), fresh.lineEnd(line));
        QCOMPARE(layout.xOf(line, layout.lineEnd(line)), fresh.xOf(line, fresh.lineEnd(line)));
    }
}

} // namespace

// Qt Test finds the slots by name: one with a partner ending in _data runs once for each row the
// partner adds, and the others run once. A test and its partner must be renamed together, and a
// column's name and type must match in both.
class DisplayLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void backgroundLayoutMatchesFreshLayout_data();
    void backgroundLayoutMatchesFreshLayout();
    void chunkedLayoutMatchesSinglePass_data();
    void chunkedLayoutMatchesSinglePass();
    void windowShowsTheWholeTextsPositions();
    void windowFollowsTheFocus();
    void clearAndSmallTextsAreLaidOutAtOnce();
    void takingOverKeepsTheViewsAnchor();
    void directionIsTheWholeParagraphs();
    void appendsAreLaidOutWhenAskedFor_data();
    void appendsAreLaidOutWhenAskedFor();
    void appendsChangeOnlyTheirSpans_data();
    void appendsChangeOnlyTheirSpans();
};

void DisplayLayoutTest::backgroundLayoutMatchesFreshLayout_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::optional<double>>("wrapWidth");
    QTest::addColumn<Step>("step");
    QTest::addColumn<std::optional<double>>("finalWrapWidth");

    const Step none = [](text::DisplayLayout&, const std::string& text) { return text; };
    // Each time adds 34 bytes, a line feed among them, so 1, 4 and 9 times give 34, 136 and 306
    // bytes. The rows below pick the count by how the layout is to catch up; a change to the
    // phrase or to the limits moves those cases.
    const auto typeMeanwhile = [](int times) {
        return [times](text::DisplayLayout& layout, const std::string& text) {
            std::string typed;
            for (int i = 0; i < times; ++i)
                typed += " ir dar kelios raides\nnauja eilute";
            // One append a byte, as if typed. This works because the phrase is ASCII; a letter of
            // two bytes would be cut in half.
            for (const char c : typed)
                layout.append(std::string(1, c));
            return text + typed;
        };
    };
    // Two changes in a row, with no event loop between them: only the last width may be seen in
    // the result, so the row expects the wide one.
    const Step wrapTwice = [](text::DisplayLayout& layout, const std::string& text) {
        layout.setLook(layout.font(), narrow);
        layout.setLook(layout.font(), wide);
        return text;
    };
    // The look ends with the usual font, so lines measured at 17 pixels would show up as a
    // difference in the final comparison.
    const Step newFont = [](text::DisplayLayout& layout, const std::string& text) {
        QFont font = testFont();
        font.setPixelSize(17);
        layout.setLook(font, narrow);
        layout.setLook(testFont(), narrow);
        return text;
    };
    // Keeps the first 100 positions and replaces all that follows. The first two lines take 88, so
    // the new paragraph begins 12 characters into the third line. Position 100 equals byte 100 in
    // the substr only because the text is ASCII.
    const Step newText = [](text::DisplayLayout& layout, const std::string& text) {
        layout.replace(100, latinParagraph(300));
        return text.substr(0, 100) + latinParagraph(300);
    };

    // The last column is the width the finished layout is compared at; it differs from the first
    // width only where the step changes it.
    QTest::newRow("lines, unwrapped") << latinLines(200) << unwrapped << none << unwrapped;
    QTest::newRow("lines, wrapped") << latinLines(200) << narrow << none << narrow;
    QTest::newRow("paragraph, unwrapped") << latinParagraph(800) << unwrapped << none << unwrapped;
    QTest::newRow("paragraph, wrapped") << latinParagraph(800) << narrow << none << narrow;
    QTest::newRow("scripts, unwrapped") << scripts(20) << unwrapped << none << unwrapped;
    QTest::newRow("scripts, wrapped") << scripts(20) << narrow << none << narrow;
    QTest::newRow("direction found late") << turnsLate() << narrow << none << narrow;
    // The typed text is wrapped in Step by hand, since a row must be given the column's exact type
    // and not a lambda.
    QTest::newRow("typed while laid out, lines")
        << latinLines(200) << narrow << Step(typeMeanwhile(1)) << narrow;
    QTest::newRow("typed while laid out, scripts")
        << scripts(20) << unwrapped << Step(typeMeanwhile(1)) << unwrapped;
    // More than a takeover appends: a further job lays it out.
    QTest::newRow("typed while laid out, caught up")
        << latinLines(200) << narrow << Step(typeMeanwhile(4)) << narrow;
    // More than a small text: the whole is laid out anew.
    QTest::newRow("typed while laid out, laid out anew")
        << scripts(20) << unwrapped << Step(typeMeanwhile(9)) << unwrapped;
    QTest::newRow("wrapping changed while laid out")
        << latinParagraph(800) << unwrapped << wrapTwice << wide;
    QTest::newRow("font changed while laid out") << latinLines(200) << narrow << newFont << narrow;
    QTest::newRow("text replaced while laid out") << latinLines(200) << narrow << newText << narrow;
}

void DisplayLayoutTest::backgroundLayoutMatchesFreshLayout()
{
    QFETCH(std::string, text);
    QFETCH(std::optional<double>, wrapWidth);
    QFETCH(Step, step);
    QFETCH(std::optional<double>, finalWrapWidth);

    // The layout passes the taking over of a finished job to this function, which has to call it.
    // There is no view here to keep in place, so it is called straight away.
    text::DisplayLayout layout(
        testFont(), [](const std::function<void()>& change) { change(); }, small);
    layout.setLook(layout.font(), wrapWidth);
    layout.replace(0, text);
    // Makes sure the step meets a layout still under way. A text short enough to be laid out at
    // once would make the row prove nothing.
    QVERIFY(!layout.complete());
    const std::string shown = step(layout, text);
    // The text is up to date right after the step, before the lines have caught up with it.
    QCOMPARE(layout.text().utf8(), shown);
    // The wait runs the event loop until the background work has been taken over.
    QTRY_VERIFY_WITH_TIMEOUT(layout.complete(), patience);
    compareWithFreshLayout(layout, shown, testFont(), finalWrapWidth);
}

void DisplayLayoutTest::chunkedLayoutMatchesSinglePass_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::optional<double>>("wrapWidth");
    QTest::addColumn<std::size_t>("chunk");

    // The neutral start of turnsLate is longer than even the largest of these, so its direction is
    // still open when the first chunk ends.
    for (const std::size_t chunk : {1u, 7u, 64u}) {
        const QByteArray size = QByteArray::number(static_cast<qulonglong>(chunk));
        QTest::newRow("scripts unwrapped, chunks of " + size) << scripts(3) << unwrapped << chunk;
        QTest::newRow("scripts wrapped, chunks of " + size) << scripts(3) << narrow << chunk;
        QTest::newRow("direction found late, chunks of " + size) << turnsLate() << narrow << chunk;
    }
}

void DisplayLayoutTest::chunkedLayoutMatchesSinglePass()
{
    QFETCH(std::string, text);
    QFETCH(std::optional<double>, wrapWidth);
    QFETCH(std::size_t, chunk);

    // Calls the job's work directly, with no window and no taking over, so a difference found here
    // lies in the chunked layout itself. A default stop token can't be asked to stop, so the
    // layout runs to its end.
    const auto chunked =
        text::LayoutJob::layOut(text, testFont(), wrapWidth, chunk, std::stop_token());
    text::PieceLayout fresh(testFont());
    fresh.setWrapWidth(wrapWidth);
    fresh.append(text);
    QCOMPARE(chunked->lineTable().lineCount(), fresh.lineTable().lineCount());
    for (std::size_t line = 0; line < fresh.lineTable().lineCount(); ++line) {
        QCOMPARE(chunked->lineStart(line), fresh.lineStart(line));
        QCOMPARE(chunked->lineEnd(line), fresh.lineEnd(line));
        QCOMPARE(chunked->xOf(line, chunked->lineEnd(line)), fresh.xOf(line, fresh.lineEnd(line)));
    }
}

void DisplayLayoutTest::windowShowsTheWholeTextsPositions()
{
    const std::string text = latinLines(200);
    const QString whole = QString::fromStdString(text);
    text::DisplayLayout layout(
        testFont(), [](const std::function<void()>& change) { change(); }, small);
    layout.setLook(layout.font(), narrow);
    const qsizetype middle = whole.size() / 2;
    // The focus is set before the text, so the first window is already placed around it.
    layout.setFocus(middle);
    layout.replace(0, text);
    QVERIFY(!layout.complete());

    // Everything about the text is the whole text's.
    QCOMPARE(layout.size(), whole.size());
    QCOMPARE(layout.text().text(0, layout.size()), whole);
    // The lines are a window around the focus, starting after a line feed.
    const qsizetype first = layout.lineStart(0);
    // Shows that the window leaves out the beginning, and keeps the index first - 1 below from
    // being negative.
    QVERIFY(first > 0);
    QCOMPARE(whole.at(first - 1), QLatin1Char('\n'));
    QVERIFY(layout.holds(middle));
    QVERIFY(!layout.holds(0));
    const std::size_t line = layout.lineOf(middle);
    // A line's end counts as a position on it, so both bounds are included.
    QVERIFY(layout.lineStart(line) <= middle && middle <= layout.lineEnd(line));
    // A paragraph is the whole text's, even where the window cuts it.
    const qsizetype lastLineStart = layout.lineStart(layout.lineCount() - 1);
    const auto [from, to] = layout.paragraphAt(lastLineStart);
    // The paragraph's end is one past its line feed: the feed is at to - 1, and the text without
    // it is to - from - 1 long.
    QCOMPARE(whole.at(from - 1), QLatin1Char('\n'));
    QCOMPARE(whole.at(to - 1), QLatin1Char('\n'));
    QCOMPARE(whole.mid(from, to - from - 1).indexOf(QLatin1Char('\n')), -1);
    // Outside the window a line is its paragraph until the whole is laid out.
    const qsizetype early = 40;
    const auto [start, end] = layout.lineAround(early);
    // The first line's feed is at 43. Searching back from 40 finds none and gives -1, so the start
    // is 0; the end is 43, the feed itself and not one past it.
    QCOMPARE(start, whole.lastIndexOf(QLatin1Char('\n'), early) + 1);
    QCOMPARE(end, whole.indexOf(QLatin1Char('\n'), early));

    QTRY_VERIFY_WITH_TIMEOUT(layout.complete(), patience);
    QCOMPARE(layout.lineStart(0), 0);
}

void DisplayLayoutTest::windowFollowsTheFocus()
{
    const std::string text = latinParagraph(800);
    text::DisplayLayout layout(
        testFont(), [](const std::function<void()>& change) { change(); }, small);
    // With no focus set, the window lies at the beginning, and this paragraph of 6210 characters
    // is too long for it to reach the end.
    layout.replace(0, text);
    QVERIFY(layout.holds(0));
    const qsizetype end = layout.size();
    QVERIFY(!layout.holds(end));
    layout.setFocus(end);
    // The text is already shown, so the window has to be moved to the new focus. The position
    // after the last character is a valid one and belongs to the last line.
    layout.moveWindow();
    QVERIFY(layout.holds(end));
    QCOMPARE(layout.lineEnd(layout.lineOf(end)), end);
    // Typing at the end of the window goes into it.
    const std::size_t lines = layout.lineCount();
    // Takes what has gathered so far, so that the next call tells of the append alone.
    layout.takeGrowth();
    layout.append("pabaiga");
    const auto growth = layout.takeGrowth();
    QVERIFY(growth && !growth->everything && growth->firstLine < layout.lineCount());
    // Without wrapping or a line feed the append stays on the same last line, which ends 7
    // characters further on, the length of the added word.
    QCOMPARE(layout.lineEnd(lines - 1), end + 7);
    QTRY_VERIFY_WITH_TIMEOUT(layout.complete(), patience);
    // What was added to the window during the background layout must also be in the whole one.
    compareWithFreshLayout(layout, text + "pabaiga", testFont(), unwrapped);
}

void DisplayLayoutTest::clearAndSmallTextsAreLaidOutAtOnce()
{
    text::DisplayLayout layout(
        testFont(), [](const std::function<void()>& change) { change(); }, small);
    layout.replace(0, "trumpas");
    QVERIFY(layout.complete());
    layout.replace(0, latinLines(100));
    QVERIFY(!layout.complete());
    // Clearing does not wait for the job under way, and an empty text still has one line.
    layout.clear();
    QVERIFY(layout.complete());
    QCOMPARE(layout.size(), 0);
    QCOMPARE(layout.lineCount(), std::size_t{1});
    layout.replace(0, latinLines(100));
    // A short text overtakes the running job and is complete at once.
    layout.replace(0, "vel trumpas");
    QVERIFY(layout.complete());
    compareWithFreshLayout(layout, "vel trumpas", testFont(), unwrapped);
    // The jobs told to stop end without a word: only a newer one takes over.
    layout.replace(0, latinLines(150));
    QTRY_VERIFY_WITH_TIMEOUT(layout.complete(), patience);
    compareWithFreshLayout(layout, latinLines(150), testFont(), unwrapped);
}

void DisplayLayoutTest::takingOverKeepsTheViewsAnchor()
{
    int changes = 0;
    qsizetype anchor = -1;
    std::size_t anchorLine = 0;
    // The function is made before the layout it asks about, so it reaches it through a pointer,
    // set before any text can start a job.
    text::DisplayLayout* seen = nullptr;
    text::DisplayLayout layout(
        testFont(),
        [&](const std::function<void()>& change) {
            anchor = seen->lineStart(1);
            change();
            anchorLine = seen->lineOf(anchor);
            ++changes;
        },
        small);
    seen = &layout;
    const std::string text = latinLines(200);
    layout.setFocus(static_cast<qsizetype>(text.size() / 2));
    layout.replace(0, text);
    // Replacing the text does not itself call the function; the one call comes when the finished
    // layout takes over.
    QCOMPARE(changes, 0);
    const qsizetype shown = layout.lineStart(1);
    QTRY_VERIFY_WITH_TIMEOUT(layout.complete(), patience);
    QCOMPARE(changes, 1);
    QCOMPARE(anchor, shown);
    // A line of the whole layout starts exactly where the window's did, so a view can put it back
    // at the same height.
    QCOMPARE(layout.lineStart(anchorLine), shown);
}

void DisplayLayoutTest::directionIsTheWholeParagraphs()
{
    // A long paragraph that starts right-to-left and goes on in Latin, a Latin one, one whose
    // first letter is Hebrew after digits, and a Latin one.
    const std::string hebrew = "\u05E9\u05DC\u05D5\u05DD ";
    const std::string first = hebrew + latinParagraph(800) + "\n";
    const std::string text = first + "123 Labas\n12 " + hebrew + "abc\n" + latinParagraph(50);
    // Counted in the QString and not in bytes, because each Hebrew letter takes two bytes in UTF-8
    // but one position.
    const qsizetype second = QString::fromStdString(first).size();
    // The second paragraph takes 10 positions with its line feed.
    const qsizetype third = second + 10;
    text::DisplayLayout layout(
        testFont(), [](const std::function<void()>& change) { change(); }, small);
    layout.setFocus(second);
    layout.replace(0, text);
    QVERIFY(!layout.complete());
    // The window starts inside the first paragraph, after its Hebrew.
    QVERIFY(layout.lineStart(0) > QString::fromStdString(hebrew).size());
    QVERIFY(layout.holds(second));

    const auto check = [&] {
        // The line feed at second - 1 ends the first paragraph, so second - 2 is its last
        // character: a Latin paragraph's end by the look of the window, but right-to-left by its
        // Hebrew start outside it.
        QVERIFY(layout.rightToLeft(second - 2));
        QVERIFY(!layout.rightToLeft(second));
        QVERIFY(!layout.rightToLeft(third - 1));
        // The third paragraph starts with a digit and has its second Hebrew letter at third + 4;
        // both must give the paragraph's direction, not their own.
        QVERIFY(layout.rightToLeft(third));
        QVERIFY(layout.rightToLeft(third + 4));
    };
    check();
    // A new text forgets the paragraph read.
    layout.replace(0, "Labas " + text);
    QVERIFY(!layout.complete());
    // The position still lies in the first paragraph, which now starts with a Latin word, so an
    // answer kept from the old text would be wrong.
    QVERIFY(!layout.rightToLeft(second - 2));
    layout.replace(0, text);
    check();
    QTRY_VERIFY_WITH_TIMEOUT(layout.complete(), patience);
    // The whole layout must give the same answers as the window did.
    check();
}

void DisplayLayoutTest::appendsAreLaidOutWhenAskedFor_data()
{
    QTest::addColumn<std::string>("shown");
    QTest::addColumn<std::string>("first");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<std::optional<double>>("wrapWidth");
    QTest::addColumn<bool>("everything");

    // The lines end in a line feed, so in the first two rows the typed text starts on an empty
    // last line.
    const std::string lines = latinLines(6);
    const std::string first = "Labas vakaras, dar ";
    const QString rest = QStringLiteral("kelios raides\nir nauja eilute");
    QTest::newRow("unwrapped") << lines << first << rest << unwrapped << false;
    QTest::newRow("wrapped") << lines << first << rest << narrow << false;
    // The last paragraph had no strong character: it turns right-to-left, and every line is
    // repainted.
    QTest::newRow("turns") << lines + "123 - " << std::string("45 ")
                           << QStringLiteral("\u05E9\u05DC\u05D5\u05DD \U0001F600") << narrow
                           << true;
}

void DisplayLayoutTest::appendsAreLaidOutWhenAskedFor()
{
    QFETCH(std::string, shown);
    QFETCH(std::string, first);
    QFETCH(QString, rest);
    QFETCH(std::optional<double>, wrapWidth);
    QFETCH(bool, everything);
    text::DisplayLayout layout(testFont(), [](const std::function<void()>& change) { change(); });
    layout.setLook(testFont(), wrapWidth);
    layout.replace(0, shown);
    // Drops the growth of the first text; the height and lines noted next are then the state the
    // next growth is measured from.
    layout.takeGrowth();
    const double heightBefore = layout.lineTable().height();
    std::vector<std::pair<qsizetype, qsizetype>> linesBefore;
    for (std::size_t line = 0; line < layout.lineCount(); ++line)
        linesBefore.emplace_back(layout.lineStart(line), layout.lineEnd(line));

    // A question lays out what was typed so far; what is typed after waits again.
    layout.append(first);
    QVERIFY(layout.behind());
    QCOMPARE(layout.size(), QString::fromStdString(shown + first).size());
    QVERIFY(layout.lineCount() >= linesBefore.size());
    QVERIFY(!layout.behind());
    // A code point at a time: the emoji is two units in the QString, and half of it would not be
    // valid UTF-8.
    for (const char32_t c : rest.toStdU32String())
        layout.append(QString::fromUcs4(&c, 1).toStdString());
    QVERIFY(layout.behind());

    // Both batches come as one growth, since nothing was taken between them. Its height before is
    // that from before the first batch, although the question above already laid that batch out.
    const auto growth = layout.takeGrowth();
    QVERIFY(growth);
    QCOMPARE(growth->everything, everything);
    QCOMPARE(growth->heightBefore, heightBefore);
    // The first changed line is one that was there before, because the append goes on in the old
    // last line.
    QVERIFY(growth->firstLine < linesBefore.size());
    // Lines before the first one changed are as they were.
    for (std::size_t line = 0; line < growth->firstLine; ++line) {
        QCOMPARE(layout.lineStart(line), linesBefore[line].first);
        QCOMPARE(layout.lineEnd(line), linesBefore[line].second);
    }
    compareWithFreshLayout(layout, shown + first + rest.toStdString(), testFont(), wrapWidth);
    // Taking the growth empties it, and the questions asked by the comparison add none.
    QVERIFY(!layout.takeGrowth());
}

void DisplayLayoutTest::appendsChangeOnlyTheirSpans_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<double>>("wrapWidth");
    // Whether every append of the line is told as spans, not as whole lines.
    QTest::addColumn<bool>("narrows");

    for (const auto& sample : samples::scriptSamples) {
        const QString text = samples::text(sample) + QLatin1Char(' ') + samples::text(sample);
        // Only these two samples, unwrapped, must narrow every change to spans. False in the
        // column does not forbid spans; any that are given are still checked.
        const bool plain = QLatin1String(sample.name) == QLatin1String("plain latin")
                           || QLatin1String(sample.name) == QLatin1String("arabic");
        QTest::addRow("%s, unwrapped", sample.name) << text << unwrapped << plain;
        QTest::addRow("%s, wrapped", sample.name) << text << narrow << false;
    }
    // A phrase of the other direction at the end of a paragraph moves as a whole as it grows.
    QTest::newRow("latin ending a right-to-left paragraph")
        << QStringLiteral("\u05E9\u05DC\u05D5\u05DD abc def") << unwrapped << false;
    QTest::newRow("hebrew inside a latin paragraph")
        << QStringLiteral("Labas \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD") << unwrapped
        << false;
    // Wider than the view: the line's right end moves, and every piece with it.
    QTest::newRow("right-to-left past the view")
        << QStringLiteral("\u0645\u0631\u062D\u0628\u0627 ").repeated(12) << unwrapped << false;
}

void DisplayLayoutTest::appendsChangeOnlyTheirSpans()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<double>, wrapWidth);
    QFETCH(bool, narrows);
    // The drawing and the comparison must use the same left edge, or the spans would be held
    // against shifted pixels.
    constexpr int left = 40;
    text::PieceLayout layout(testFont());
    layout.setWrapWidth(wrapWidth);
    layout.setViewWidth(300);
    layout.append("Labas rytas\n");
    QImage before = drawing::drawLines(layout, left);
    for (const char32_t c : typed.toStdU32String()) {
        const text::PieceLayout::Change change =
            layout.append(QString::fromUcs4(&c, 1).toStdString());
        // Every append is checked by drawing the lines again: whatever lies outside the told spans
        // must look as before, or a view repainting only the spans would show stale pixels.
        const QImage after = drawing::drawLines(layout, left);
        QVERIFY(!change.everything);
        // Where spans are not demanded, a change told as whole lines passes without a look at the
        // pixels.
        if (narrows)
            QVERIFY(change.spans);
        if (change.spans) {
            if (const auto pixel =
                    drawing::changedOutside(before, after, layout, *change.spans, left)) {
                // The two images are left in the working directory to show what moved.
                before.save(QStringLiteral("spans-before.png"));
                after.save(QStringLiteral("spans-after.png"));
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 changed outside the spans after "
                                                "U+%3 (spans-*.png)")
                                     .arg(pixel->x())
                                     .arg(pixel->y())
                                     .arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'))));
            }
        }
        // The next append is held against this picture, since its spans tell only of its own
        // change.
        before = after;
    }
}

// Fonts need an application object and the waits need its event loop; this macro makes one before
// the tests run.
QTEST_MAIN(DisplayLayoutTest)
#include "DisplayLayoutTest.moc"
