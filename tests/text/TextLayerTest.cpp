// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScriptSamples.h"
#include "text/shaping/LineBreaker.h"
#include "text/shaping/ShapedText.h"
#include "text/store/TextBoundaries.h"
#include "text/store/TextSource.h"

#include <QFontDatabase>
#include <QLocale>
#include <QTest>
#include <QTextBoundaryFinder>

#include <cmath>
#include <set>

namespace {

// A text source held wholly in memory. It keeps its own QString, so a test can build one from a
// temporary such as a prefix of its text, and every offset counts UTF-16 code units.
class StringSource : public text::TextSource {
public:
    explicit StringSource(QString text)
        : m_text(std::move(text))
    {
    }
    qsizetype size() const override { return m_text.size(); }
    QString text(qsizetype from, qsizetype to) const override
    {
        // The interface asks for the half-open range [from, to), while QString::mid wants a
        // length: text(2, 5) becomes mid(2, 3).
        return m_text.mid(from, to - from);
    }

private:
    QString m_text;
};

// The family comes from the platform, so widths differ between machines; the tests therefore
// compare measurements with one another or with Qt's, never with fixed numbers.
QFont displayFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    return font;
}

using samples::directionOf;

// The boundaries of the whole text, as a finder given all of it sees them.
std::vector<qsizetype> allBoundaries(QTextBoundaryFinder::BoundaryType type, const QString& text,
                                     QTextBoundaryFinder::BoundaryReasons wanted = {})
{
    std::vector<qsizetype> result;
    QTextBoundaryFinder finder(type, text);
    // The finder starts at 0 and reports -1 once it has passed the end, so the positions come out
    // ascending, as the binary searches over them require.
    for (qsizetype at = finder.position(); at >= 0; at = finder.toNextBoundary()) {
        // An empty set of reasons keeps every boundary. With StartOfItem, "ab cd" gives 0 and 3
        // rather than 0, 2, 3 and 5.
        if (!wanted || (finder.boundaryReasons() & wanted))
            result.push_back(at);
    }
    return result;
}

// The first boundary strictly after pos, or none if there isn't one. With {0, 2, 3, 5}, pos 2
// gives 3 and pos 5 gives none.
qsizetype after(const std::vector<qsizetype>& boundaries, qsizetype pos, qsizetype none)
{
    const auto it = std::upper_bound(boundaries.begin(), boundaries.end(), pos);
    return it == boundaries.end() ? none : *it;
}

// The last boundary strictly before pos. lower_bound finds the first one at or after pos, so its
// predecessor is the answer: with {0, 2, 3, 5}, pos 3 gives 2, and pos 0 gives none.
qsizetype before(const std::vector<qsizetype>& boundaries, qsizetype pos, qsizetype none)
{
    const auto it = std::lower_bound(boundaries.begin(), boundaries.end(), pos);
    return it == boundaries.begin() ? none : *(it - 1);
}

} // namespace

// Holds the text layer against Qt's own answers where Qt has them: boundaries against a
// QTextBoundaryFinder given the whole text, widths and caret steps against a QTextLayout. Qt Test
// pairs a slot with the one of the same name ending in _data, and runs it once for each row added
// there.
class TextLayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void boundariesMatchAFinderOverTheWholeText_data();
    void boundariesMatchAFinderOverTheWholeText();
    void aSentenceLongerThanTheWidestWindowIsCutAtItsEdge();
    void piecesCutInsideAWordMeasureAsTheWhole_data();
    void piecesCutInsideAWordMeasureAsTheWhole();
    void preeditShowsInsideThePiece();
    void caretStandsOnClustersAndStepsInVisualOrder_data();
    void caretStandsOnClustersAndStepsInVisualOrder();
};

void TextLayerTest::initTestCase()
{
    // Runs before the other slots, so nothing that consults the default locale depends on the
    // machine's settings.
    QLocale::setDefault(QLocale::c());
}

void TextLayerTest::boundariesMatchAFinderOverTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    for (const samples::Sample& sample : samples::scriptSamples) {
        QTest::newRow(sample.name) << samples::text(sample);
        // Long enough that every look-up works on a window of it.
        QTest::newRow(qPrintable(QStringLiteral("%1, repeated").arg(QLatin1String(sample.name))))
            << (samples::text(sample) + QStringLiteral(". ")).repeated(12);
    }
    // From position 0 the next word boundary is 300, and from 301 the previous one is 300, so a
    // look-up has to carry on through the long word to find its edge.
    QTest::newRow("a word far longer than a window")
        << QString(300, QLatin1Char('x')) + QStringLiteral(" y");
}

void TextLayerTest::boundariesMatchAFinderOverTheWholeText()
{
    QFETCH(QString, text);
    const StringSource source(text);
    const text::TextBoundaries boundaries(source);
    const qsizetype size = text.size();

    for (const auto type : {QTextBoundaryFinder::Grapheme, QTextBoundaryFinder::Word,
                            QTextBoundaryFinder::Sentence}) {
        const std::vector<qsizetype> expected = allBoundaries(type, text);
        // Both ends are included: at size, next has to stay at size, and at 0, previous has to
        // stay at 0, which is what the fallbacks passed to after and before express.
        for (qsizetype pos = 0; pos <= size; ++pos) {
            QCOMPARE(boundaries.next(type, pos), after(expected, pos, size));
            QCOMPARE(boundaries.previous(type, pos), before(expected, pos, 0));
        }
    }
    const std::vector<qsizetype> wordStarts =
        allBoundaries(QTextBoundaryFinder::Word, text, QTextBoundaryFinder::StartOfItem);
    for (qsizetype pos = 0; pos <= size; ++pos) {
        QCOMPARE(boundaries.nextWordStart(pos), after(wordStarts, pos, size));
        QCOMPARE(boundaries.previousWordStart(pos), before(wordStarts, pos, 0));
    }

    // Unwrapped pieces end on clusters, and one whose cut read no further than a shorter text
    // goes is cut there the same.
    const QFont font = displayFont();
    const Qt::LayoutDirection direction = directionOf(text);
    const std::vector<qsizetype> clusters = allBoundaries(QTextBoundaryFinder::Grapheme, text);
    // The loop has no step of its own; each piece begins where the last one ended. The check that
    // cut.end lies beyond start also keeps it finite, since a failing QVERIFY leaves the function.
    for (qsizetype start = 0; start < size;) {
        const text::LineBreaker::Cut cut =
            text::LineBreaker(source, font).unwrapped(size, start, direction);
        QVERIFY(std::binary_search(clusters.begin(), clusters.end(), cut.end));
        QVERIFY(cut.end > start);
        // Replays the text being typed, sampling every fifth prefix that reaches past start. The
        // direction stays that of the full text, so only the amount of text differs between the
        // two cuts.
        for (qsizetype typed = start + 1; typed < size; typed += 5) {
            const StringSource typedSoFar(text.left(typed));
            const text::LineBreaker::Cut early =
                text::LineBreaker(typedSoFar, font).unwrapped(typed, start, direction);
            // A cut that saw the end of the prefix may still move as more text arrives, so only
            // the others have to agree with the full text.
            if (!early.sawEnd)
                QCOMPARE(early.end, cut.end);
        }
        start = cut.end;
    }
}

void TextLayerTest::aSentenceLongerThanTheWidestWindowIsCutAtItsEdge()
{
    // Megabytes typed without a full stop must not make every question read all of them.
    const StringSource source(QStringLiteral("word ").repeated(200'000));
    const text::TextBoundaries boundaries(source);
    // The text is 1,000,000 units long, so this is 500,000, a multiple of 5 and hence the "w" of a
    // word.
    const qsizetype middle = source.size() / 2;
    const qsizetype next = boundaries.next(QTextBoundaryFinder::Sentence, middle);
    const qsizetype previous = boundaries.previous(QTextBoundaryFinder::Sentence, middle);
    // A finder over the whole text would go on to its far ends; here the answer has to lie within
    // 4096 units on either side, yet still move away from the middle.
    QVERIFY(next > middle && next <= middle + 4096);
    QVERIFY(previous < middle && previous >= middle - 4096);
    // Asked from the "o", the next boundary is the end of that same word, four units after its
    // start.
    QCOMPARE(boundaries.next(QTextBoundaryFinder::Word, middle + 1), middle + 4);
}

void TextLayerTest::piecesCutInsideAWordMeasureAsTheWhole_data()
{
    QTest::addColumn<QString>("text");
    // Pieces are cut inside a word only when the word alone is too long, which leaves the
    // piece in one direction; a cut across mixed directions is not one of these.
    for (const samples::Sample& sample : samples::scriptSamples) {
        // Rows are told apart by name alone, so a sample of mixed direction is left out only if
        // its name begins with "mixed".
        if (QByteArray(sample.name).startsWith("mixed"))
            continue;
        QTest::newRow(sample.name) << samples::text(sample);
    }
}

void TextLayerTest::piecesCutInsideAWordMeasureAsTheWhole()
{
    QFETCH(QString, text);
    const QFont font = displayFont();
    const Qt::LayoutDirection direction = directionOf(text);
    const text::ShapedText whole(text, font, direction);
    QTextLayout reference(text, font);
    reference.beginLayout();
    // No width is set on the line, so it takes in the whole text when endLayout runs; the advance
    // is read only after that.
    const QTextLine line = reference.createLine();
    reference.endLayout();
    QVERIFY(std::abs(whole.width() - line.horizontalAdvance()) < 0.01);

    // Cut at the cluster boundary nearest the middle, inside a word for most samples; with
    // context both halves shape as in the whole (joined, kerned), so the widths add up.
    const StringSource source(text);
    // previous looks strictly before its argument, so the + 1 lets the middle itself qualify: for
    // 10 units it asks from 6 and may get 5.
    const qsizetype cut =
        text::TextBoundaries(source).previous(QTextBoundaryFinder::Grapheme, text.size() / 2 + 1);
    constexpr qsizetype context = 4;
    const text::ShapedText left(text.left(cut), font, direction, QString(), text.mid(cut, context));
    // The context before the cut is shortened near the start of the text. A cut at 3 takes units 0
    // to 2, a cut at 10 takes 6 to 9; without the min, the first would also take in a unit from
    // after the cut.
    const text::ShapedText right(
        text.mid(cut), font, direction,
        text.mid(std::max<qsizetype>(0, cut - context), std::min(cut, context)));
    QVERIFY2(std::abs(left.width() + right.width() - whole.width()) < 1.0,
             qPrintable(QStringLiteral("%1 + %2 against %3")
                            .arg(left.width())
                            .arg(right.width())
                            .arg(whole.width())));
}

void TextLayerTest::preeditShowsInsideThePiece()
{
    // An input method composing two ideographs between "La" and "bas".
    const QFont font = displayFont();
    text::ShapedText::Preedit preedit;
    // The position counts in the committed text, "Labas", which doesn't contain the composed
    // characters.
    preedit.position = 2;
    preedit.text = QStringLiteral("\u6F22\u5B57");
    const text::ShapedText composing(QStringLiteral("Labas"), font, Qt::LeftToRight, QString(),
                                     QString(), preedit);
    const text::ShapedText composed(QStringLiteral("La\u6F22\u5B57bas"), font, Qt::LeftToRight);

    // The size includes the preedit: five committed units and two composed ones. Offsets 2 to 4
    // below therefore run through the composition, and each must have the same x as if it had been
    // committed.
    QCOMPARE(composing.size(), 7);
    QVERIFY(std::abs(composing.width() - composed.width()) < 0.5);
    for (qsizetype offset = 0; offset <= 7; ++offset)
        QVERIFY(std::abs(composing.xOf(offset) - composed.xOf(offset)) < 0.5);
}

void TextLayerTest::caretStandsOnClustersAndStepsInVisualOrder_data()
{
    QTest::addColumn<QString>("text");
    // Samples of mixed direction stay in here, since that is where visual order and text order
    // part.
    for (const samples::Sample& sample : samples::scriptSamples)
        QTest::newRow(sample.name) << samples::text(sample);
}

void TextLayerTest::caretStandsOnClustersAndStepsInVisualOrder()
{
    QFETCH(QString, text);
    const text::ShapedText shaped(text, displayFont(), directionOf(text));
    QTextLayout reference(text, displayFont());
    // The cursor movement asked of the reference below works on laid-out lines, so this has to
    // come first.
    samples::layOutOneLine(reference);

    const std::vector<qsizetype> clusters = allBoundaries(QTextBoundaryFinder::Grapheme, text);
    const std::set<qsizetype> clusterSet(clusters.begin(), clusters.end());
    for (const qsizetype pos : clusters) {
        const double x = shaped.xOf(pos);
        const qsizetype hit = shaped.offsetAt(x);
        QVERIFY(clusterSet.count(hit));
        // The hit needn't be pos itself, because two offsets can share one x where the direction
        // changes; it only has to be a cluster boundary at the same place.
        QVERIFY2(std::abs(shaped.xOf(hit) - x) < 0.5,
                 qPrintable(QStringLiteral("%1 at %2, back %3 at %4")
                                .arg(pos)
                                .arg(x)
                                .arg(hit)
                                .arg(shaped.xOf(hit))));
        // Qt's own visual movement, passing over the places it stops inside a cluster.
        for (const bool right : {false, true}) {
            qsizetype expected = pos;
            do {
                const qsizetype next = right ? reference.rightCursorPosition(int(expected))
                                             : reference.leftCursorPosition(int(expected));
                // Qt no longer moves, so the edge of the line is reached. Going back to pos drops
                // any stops made inside a cluster on the way and stands for "no step".
                if (next == expected) {
                    expected = pos;
                    break;
                }
                expected = next;
            } while (!clusterSet.count(expected));
            // An empty result from visualStep counts as staying at pos, matching the value set at
            // the edge.
            QCOMPARE(shaped.visualStep(pos, right).value_or(pos), expected);
        }
    }
    // Points beyond either end of the line must also land on a cluster boundary.
    for (const double x : {-5.0, shaped.width() + 5})
        QVERIFY(clusterSet.count(shaped.offsetAt(x)));
}

// Supplies main. The moc output is included below because a Q_OBJECT class declared in a source
// file needs its meta-object code compiled along with it.
QTEST_MAIN(TextLayerTest)
#include "TextLayerTest.moc"
