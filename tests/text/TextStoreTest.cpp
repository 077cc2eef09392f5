// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/store/TextStore.h"

#include "StringTextSource.h"
#include "text/store/TextDirection.h"
#include "text/store/TextScanner.h"
#include "text/store/TextUnits.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Characters of one to four bytes, so that blocks end at every kind of character.
QString mixedText(qsizetype characters)
{
    // The emoji takes two units, so indexes 3 and 4 are its halves. Whichever half is drawn, both
    // are taken: mid(4 - 1, 2) and mid(3, 2) give the same pair, and no lone surrogate gets into
    // the text.
    const QString pattern = QStringLiteral("a\u0105\u20AC\U0001F600 ");
    QString text;
    // A fixed seed gives the same text on every run, so a failure can be repeated and a position
    // used by a test keeps the same character.
    QRandomGenerator random(7);
    // size() counts UTF-16 units and an emoji adds two at once, so the result has the number asked
    // for or one more.
    while (text.size() < characters) {
        const qsizetype at = random.bounded(pattern.size() - 1);
        text += pattern[at].isLowSurrogate()    ? pattern.mid(at - 1, 2)
                : pattern[at].isHighSurrogate() ? pattern.mid(at, 2)
                                                : pattern.mid(at, 1);
    }
    return text;
}

// Builds the store with many appends of 1 to 300 units, so that characters and blocks are filled
// across calls instead of by a single one.
text::TextStore appendedInPieces(const QString& text)
{
    text::TextStore memo;
    QRandomGenerator random(11);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = std::min(text.size(), at + 1 + random.bounded(300));
        // A cut before a low surrogate would leave half a pair in both pieces, and UTF-8 has no
        // form for a half. Moving the end past it keeps the pair in this piece.
        if (end < text.size() && text[end].isLowSurrogate())
            ++end;
        memo.append(text.mid(at, end - at).toStdString());
        at = end;
    }
    return memo;
}

// A character of mixedText's kinds: one to four bytes, the last two units in UTF-16.
QString randomCharacters(QRandomGenerator& random, qsizetype characters)
{
    static const QString kinds[] = {QStringLiteral("a"), QStringLiteral("\u0105"),
                                    QStringLiteral("\u20AC"), QStringLiteral("\U0001F600"),
                                    QStringLiteral(" ")};
    QString text;
    // Counts characters and not units: 10 characters come out as 10 to 20 units, depending on how
    // many are emoji.
    for (qsizetype i = 0; i < characters; ++i)
        text += kinds[random.bounded(5)];
    return text;
}

// A position in text that falls on a character.
qsizetype characterPosition(const QString& text, QRandomGenerator& random)
{
    // The added one makes the end of the text a possible position, and lets an empty text give 0.
    qsizetype pos = random.bounded(text.size() + 1);
    // The end is left out of the check because no unit stands there to look at.
    if (pos > 0 && pos < text.size() && text[pos].isLowSurrogate())
        --pos;
    return pos;
}

// Checks the whole store against a plain string, in units and in bytes. A failing QCOMPARE returns
// from this helper only, so the calling test goes on, though it is marked as failed.
void compareWhole(const text::TextStore& memo, const QString& reference)
{
    QCOMPARE(memo.size(), reference.size());
    QCOMPARE(memo.text(), reference);
    const std::string utf8 = reference.toStdString();
    QCOMPARE(memo.utf8(), utf8);
    // Two counts are in play: size() of the store is in UTF-16 units, this one in bytes. For one
    // emoji they are 2 and 4.
    QCOMPARE(memo.bytes().bytes(), utf8.size());
    // Byte ranges across blocks, inside one, cutting characters and past the end.
    for (const std::size_t from : {std::size_t{0}, std::size_t{1}, utf8.size() / 3, utf8.size()}) {
        // A length of 5000 is more than the 4096 bytes of a block, so in a long text that range
        // has to cross an edge.
        for (const std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{5000}}) {
            // The store takes an end and cuts it to the text, while substr takes a length and
            // throws if its start is past the end. The min covers an empty text, where a start of
            // 1 becomes 0.
            QCOMPARE(memo.bytes().utf8(from, from + length),
                     utf8.substr(std::min(from, utf8.size()), length));
        }
    }
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data fills the table whose rows
// the slot of the same name is run with. Positions given to the store are UTF-16 units; those
// given to its bytes() are bytes. Most tests make the same edit on a QString or std::string and
// compare.
class TextStoreTest : public QObject {
    Q_OBJECT

private slots:
    void readsBackAnyRange_data();
    void readsBackAnyRange();
    void truncatesAndFindsWhatTwoTextsShare();
    void editsAnywhereAsAStringWould_data();
    void editsAnywhereAsAStringWould();
    void editsAtBlockEdges_data();
    void editsAtBlockEdges();
    void snapshotsKeepTheirText();
    void readsBytesOneByOne();
    void malformedUtf8IsRefused_data();
    void malformedUtf8IsRefused();
    void rangesInsideACharacterAreRefused();
    void unpairedSurrogatesBecomeMarks();
    void readsCharactersAndTheirPairs_data();
    void readsCharactersAndTheirPairs();
    void findsTheFirstStrongCharacter_data();
    void findsTheFirstStrongCharacter();
    void lineBreaksTakeTheirCarriageReturn_data();
    void lineBreaksTakeTheirCarriageReturn();
    void readsStraightIntoBlocks_data();
    void readsStraightIntoBlocks();
    void joinsLinesAsAPasteDoes_data();
    void joinsLinesAsAPasteDoes();
    void scansPastAWindow_data();
    void scansPastAWindow();
};

void TextStoreTest::readsBackAnyRange_data()
{
    QTest::addColumn<qsizetype>("characters");
    // 500 units are at most about 1500 bytes, as no character here takes more than three bytes a
    // unit, which is below the 4096 of a block.
    QTest::newRow("inside one block") << qsizetype(500);
    // 20000 units are at least 20000 bytes, so no fewer than five blocks.
    QTest::newRow("across many blocks") << qsizetype(20000);
}

void TextStoreTest::readsBackAnyRange()
{
    QFETCH(qsizetype, characters);
    const QString text = mixedText(characters);
    const text::TextStore memo = appendedInPieces(text);
    QCOMPARE(memo.size(), text.size());
    QCOMPARE(QString::fromStdString(memo.utf8()), text);
    // Ranges in no order, so that look-ups go forwards and backwards from the one before, and
    // start or end between the two halves of a pair.
    QRandomGenerator random(3);
    for (int i = 0; i < 3000; ++i) {
        const qsizetype from = random.bounded(text.size() + 1);
        // Lengths run from 0 to 39, so empty ranges are tried too, and the min cuts those that
        // would pass the end.
        const qsizetype to = std::min(text.size(), from + random.bounded(40));
        QCOMPARE(memo.text(from, to), text.mid(from, to - from));
    }
}

void TextStoreTest::truncatesAndFindsWhatTwoTextsShare()
{
    const QString text = mixedText(12000);
    text::TextStore memo = appendedInPieces(text);
    const std::string utf8 = text.toStdString();

    // The result is a pair of the same place counted twice, in units and in bytes. For equal texts
    // both are the full lengths.
    QCOMPARE(memo.commonPrefix(utf8), std::make_pair(text.size(), utf8.size()));
    // A character swapped deep inside for another of the same first bytes.
    qsizetype cut = 9000;
    // U+1F600 is the pair D83D DE00, so this stops on the high half of the first emoji from 9000
    // on. It relies on the text having one there, which the fixed seed of mixedText settles.
    while (text[cut].isLowSurrogate() || text[cut] != QChar(0xD83D))
        ++cut;
    // U+1F600 and U+1F601 share the high half D83D in UTF-16 and the bytes F0 9F 98 in UTF-8,
    // differing only in the last unit and byte. The common part must still end before the
    // character, at cut, and not three bytes into it.
    const QString changed = text.left(cut) + QStringLiteral("\U0001F601") + text.mid(cut + 2);
    const std::string changed8 = changed.toStdString();
    const auto [units, bytes] = memo.commonPrefix(changed8);
    QCOMPARE(units, cut);
    QCOMPARE(QString::fromStdString(changed8.substr(0, bytes)), text.left(cut));

    // The two counts are not interchangeable: truncate takes units, while substr on the UTF-8
    // string takes bytes. Both name the start of the changed emoji, so the new tail joins on a
    // whole character.
    memo.truncate(units);
    memo.append(changed8.substr(bytes));
    QCOMPARE(QString::fromStdString(memo.utf8()), changed);
    QCOMPARE(memo.text(cut - 10, cut + 10), changed.mid(cut - 10, 20));
    // A cleared store must still answer a read, with the empty range 0 to 0 giving an empty text.
    memo.clear();
    QCOMPARE(memo.size(), 0);
    QCOMPARE(memo.text(0, 0), QString());
}

void TextStoreTest::editsAnywhereAsAStringWould_data()
{
    QTest::addColumn<qsizetype>("startCharacters");
    QTest::addColumn<int>("longestInsert");
    QTest::addColumn<quint32>("seed");
    // A text of about ten characters is often emptied by the edits, so this row mostly tries the
    // borders: empty text, and edits at its start and end.
    QTest::newRow("short text, short edits") << qsizetype(10) << 5 << 1u;
    QTest::newRow("many blocks, short edits") << qsizetype(30000) << 5 << 2u;
    // Up to 8999 characters go in at once, which may fill several blocks in a single edit.
    QTest::newRow("many blocks, edits of blocks") << qsizetype(30000) << 9000 << 3u;
    QTest::newRow("from empty, long edits") << qsizetype(0) << 20000 << 4u;
}

// Makes 400 random edits on the store and on a QString alike, and compares after each one. The
// seed comes from the row, so a failing step comes back on the next run.
void TextStoreTest::editsAnywhereAsAStringWould()
{
    QFETCH(qsizetype, startCharacters);
    QFETCH(int, longestInsert);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QString reference = randomCharacters(random, startCharacters);
    text::TextStore memo;
    memo.append(reference.toStdString());
    for (int step = 0; step < 400; ++step) {
        const qsizetype from = characterPosition(reference, random);
        qsizetype to = from;
        // In one step of three the range stays empty, which makes a replace a plain insertion.
        if (random.bounded(3) != 0) {
            // Most removals reach at most 50 units, but one in four may run to the end of the
            // text, so that whole blocks go as well.
            const qsizetype reach = random.bounded(4) == 0 ? reference.size() : 50;
            to = std::min(reference.size(), from + random.bounded(reach + 1));
            // The start is already on a character and the end has to be too, since replace throws
            // for a position between the halves of a pair.
            if (to > 0 && to < reference.size() && reference[to].isLowSurrogate())
                ++to;
        }
        // One time in three nothing is inserted, which leaves a pure removal. bounded() excludes
        // its limit, so the insertion has fewer characters than longestInsert.
        const QString inserted = random.bounded(3) == 0
                                     ? QString()
                                     : randomCharacters(random, random.bounded(longestInsert));
        // Cases 2 and 3 both reach the default, so half of the steps are replacements and a
        // quarter each are appends and truncations.
        switch (random.bounded(4)) {
        case 0:
            memo.append(inserted.toStdString());
            reference += inserted;
            break;
        case 1:
            memo.truncate(from);
            reference.truncate(from);
            break;
        default:
            memo.replace(from, to, text::TextStore::fromUtf16(inserted));
            reference.replace(from, to - from, inserted);
            break;
        }
        QCOMPARE(memo.size(), reference.size());
        // A short range is read after every step, wherever the edit was. It may start or end
        // inside a pair, which reading allows.
        const qsizetype at = random.bounded(reference.size() + 1);
        const qsizetype end = std::min(reference.size(), at + random.bounded(100));
        QCOMPARE(memo.text(at, end), reference.mid(at, end - at));
        // Comparing the whole text is costly, so it is done at step 0 and each fiftieth step after
        // it, and once more when the loop is over.
        if (step % 50 == 0)
            compareWhole(memo, reference);
    }
    compareWhole(memo, reference);
}

void TextStoreTest::editsAtBlockEdges_data()
{
    // Blocks hold 4096 bytes: a text of ASCII made in one piece has its edges at multiples.
    QTest::addColumn<qsizetype>("from");
    // The end of the range is exclusive, and equal to the start for an insertion. The text has
    // 12288 bytes, three blocks with edges at 4096 and 8192.
    QTest::addColumn<qsizetype>("to");
    QTest::addColumn<qsizetype>("inserted");
    QTest::newRow("insert at an edge") << qsizetype(4096) << qsizetype(4096) << qsizetype(3);
    QTest::newRow("insert filling a block") << qsizetype(4095) << qsizetype(4095) << qsizetype(1);
    QTest::newRow("insert splitting a full block")
        << qsizetype(100) << qsizetype(100) << qsizetype(10);
    QTest::newRow("insert of more than a block")
        << qsizetype(5000) << qsizetype(5000) << qsizetype(9000);
    // Takes six bytes from the end of the first block and four from the start of the second.
    QTest::newRow("remove across an edge") << qsizetype(4090) << qsizetype(4100) << qsizetype(0);
    QTest::newRow("remove a whole block") << qsizetype(4096) << qsizetype(8192) << qsizetype(0);
    // Leaves the first and the last letter, which come from different blocks, as a text of two
    // units.
    QTest::newRow("remove all but the ends") << qsizetype(1) << qsizetype(12287) << qsizetype(0);
    QTest::newRow("remove everything") << qsizetype(0) << qsizetype(12288) << qsizetype(0);
    // Goes from inside the first block to inside the third, so the middle one is removed whole and
    // the ends of the other two are cut.
    QTest::newRow("replace across two edges") << qsizetype(4000) << qsizetype(8200) << qsizetype(5);
}

void TextStoreTest::editsAtBlockEdges()
{
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, to);
    QFETCH(qsizetype, inserted);
    QString reference;
    // 26 does not divide 4096, so the same place in two neighbouring blocks holds different
    // letters, and a block lost, repeated or out of order shows in the comparison.
    for (int i = 0; i < 12288; ++i)
        reference += QChar(u'a' + i % 26);
    text::TextStore memo;
    memo.append(reference.toStdString());
    // The column counts units: 3 gives one emoji and one x, which is 3 units but 5 bytes, so a
    // mix-up of the two counts would show.
    const QString text = QStringLiteral("\U0001F600").repeated(inserted / 2)
                         + QStringLiteral("x").repeated(inserted % 2);
    memo.replace(from, to, text::TextStore::fromUtf16(text));
    reference.replace(from, to - from, text);
    compareWhole(memo, reference);
    // Typing on either side of the seams, and taking it back out, keeps reading right.
    for (const qsizetype at : {from + text.size(), from}) {
        memo.replace(at, at, text::TextStore::fromUtf16(QStringLiteral("\u0105")));
        reference.insert(at, QStringLiteral("\u0105"));
        // Where the position is below 5 the row has left a text of no more than four units, so the
        // store's range and the reference's ten units both end with the text.
        QCOMPARE(memo.text(std::max<qsizetype>(0, at - 5), std::min(reference.size(), at + 5)),
                 reference.mid(std::max<qsizetype>(0, at - 5), 10));
    }
    // The last round of the loop put its letter at from, so this range is exactly that one letter
    // of two bytes. That holds even for the row that removed everything, where the two typed
    // letters are the whole text.
    memo.replace(from, from + 1, {});
    reference.remove(from, 1);
    compareWhole(memo, reference);
}

void TextStoreTest::snapshotsKeepTheirText()
{
    // The fixed seed also decides what stands at the positions edited below. They must fall on
    // characters, as replace throws otherwise, so a new seed or length may need other positions.
    QRandomGenerator random(5);
    QString reference = randomCharacters(random, 20000);
    text::TextStore memo;
    memo.append(reference.toStdString());
    const textcore::Utf8Text snapshot = memo.bytes();
    const std::string before = reference.toStdString();
    // The edits touch the start, the middle, a long stretch of blocks and the end, so that a block
    // still shared with the snapshot would be seen to change.
    memo.replace(0, 0, text::TextStore::fromUtf16(QStringLiteral("start")));
    memo.replace(10000, 10000, text::TextStore::fromUtf16(QStringLiteral("middle")));
    memo.replace(100, 15000, {});
    memo.append("end");
    QCOMPARE(snapshot.utf8(), before);
    // And the other way round: a snapshot edited leaves the text alone.
    const std::string now = memo.utf8();
    textcore::Utf8Text copy = memo.bytes();
    // The text now begins with the five letters of "start", so 5 lies right after them. Removing
    // the first three then leaves "rt", the insertion and the rest, which is what the expected
    // string is put together from.
    copy.replace(5, 5, textcore::Utf8Text("inserted"));
    copy.remove(0, 3);
    QCOMPARE(memo.utf8(), now);
    QCOMPARE(copy.utf8(), now.substr(3, 2) + "inserted" + now.substr(5));
    // A slice shares what it covers and reads back the same.
    const std::size_t bytesBefore = memo.bytes().bytes();
    const textcore::Utf8Text slice = memo.slice(3, 9000);
    QCOMPARE(QString::fromStdString(slice.utf8()), memo.text(3, 9000));
    QCOMPARE(memo.bytes().bytes(), bytesBefore);
}

void TextStoreTest::readsBytesOneByOne()
{
    QRandomGenerator random(9);
    const QString text = randomCharacters(random, 15000);
    text::TextStore memo;
    memo.append(text.toStdString());
    // An insertion into a text made in one piece, so that the block edges need not stay at
    // multiples of 4096.
    memo.replace(7000, 7000, text::TextStore::fromUtf16(QStringLiteral("\u0105")));
    const std::string utf8 = memo.utf8();
    const textcore::Utf8Text& bytes = memo.bytes();
    // Bytes are read upwards and then downwards, so a look-up that starts from the previous one
    // has to cross the block edges both ways.
    for (std::size_t i = 0; i < utf8.size(); ++i)
        QCOMPARE(bytes.byteAt(i), utf8[i]);
    // The index is unsigned, so it is tested before it is lowered: the body sees size - 1 down to
    // 0, and nothing at all for an empty text.
    for (std::size_t i = utf8.size(); i-- > 0;)
        QCOMPARE(bytes.byteAt(i), utf8[i]);
}

void TextStoreTest::malformedUtf8IsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lone continuation byte") << QByteArray("a\x80");
    QTest::newRow("byte never in UTF-8") << QByteArray("\xFF");
    // Read without a check, these two bytes would give 0x2F, the slash, which has to be written in
    // its single byte. The next row is the same value in three.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF");
    // These bytes would give U+D800, half of a pair, which UTF-8 does not allow as a character.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80");
    // These bytes would give 0x110000, one past the last code point.
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("cut short inside") << QByteArray("\xE2\x82x");
    QTest::newRow("cut short at the end") << QByteArray("ab\xF0\x9F\x98");
}

void TextStoreTest::malformedUtf8IsRefused()
{
    QFETCH(QByteArray, bytes);
    text::TextStore memo;
    memo.append("kept");
    // A refused append adds nothing, not even the well-formed bytes at its front: in the last row
    // "ab" is not kept. Reading through appendRead differs, as it keeps what came before the
    // malformed sequence.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, memo.append(bytes.toStdString()));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, textcore::Utf8Text(bytes.toStdString()));
    QCOMPARE(memo.utf8(), std::string("kept"));
}

void TextStoreTest::rangesInsideACharacterAreRefused()
{
    text::TextStore memo;
    // Four units in six bytes: a at 0, the emoji at 1 and 2, b at 3. The literal is split because
    // b is a hexadecimal digit and would be taken into the escape before it.
    memo.append("a\xF0\x9F\x98\x80"
                "b");
    // Position 2 is between the halves, so neither an insertion there nor a removal ending there
    // is accepted.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             memo.replace(2, 2, text::TextStore::fromUtf16(QStringLiteral("x"))));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, memo.replace(0, 2, {}));
    // An end past the four units is a different error, although the start lies on a character.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, memo.replace(3, 9, {}));
    QCOMPARE(memo.text(), QStringLiteral("a\U0001F600b"));
    // Reading may start or end between the two halves.
    QCOMPARE(memo.text(2, 4), QStringLiteral("\U0001F600b").mid(1));
}

void TextStoreTest::unpairedSurrogatesBecomeMarks()
{
    // Seven units: a high half followed by a letter, a low half with no high one before it, a
    // proper pair right after that, and a high half at the very end.
    const QString text = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00)
                         + QStringLiteral("\U0001F600") + QChar(0xD83D);
    const textcore::Utf8Text bytes = text::TextStore::fromUtf16(text);
    // A lone half becomes one question mark, one unit for one unit, so the length stays 7 and
    // positions in the UTF-16 text still hold in the converted one.
    QCOMPARE(bytes.units(), static_cast<std::size_t>(text.size()));
    QCOMPARE(text::TextStore::toUtf16(bytes), QStringLiteral("a?b?\U0001F600?"));
}

void TextStoreTest::readsCharactersAndTheirPairs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("pos");
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<qsizetype>("units");
    QTest::addColumn<bool>("splitsPair");

    const QString pair = QStringLiteral("a\U0001F600b");
    QTest::newRow("a letter") << pair << qsizetype(0) << uint('a') << qsizetype(1) << false;
    QTest::newRow("a pair") << pair << qsizetype(1) << 0x1F600u << qsizetype(2) << false;
    // Reading from the middle gives the low half itself as the value, one unit long, and this is
    // the row where the position splits a pair.
    QTest::newRow("inside a pair") << pair << qsizetype(2) << 0xDE00u << qsizetype(1) << true;
    QTest::newRow("after a pair") << pair << qsizetype(3) << uint('b') << qsizetype(1) << false;
    QTest::newRow("a pair cut by the end") << QStringLiteral("a\U0001F600").left(2) << qsizetype(1)
                                           << 0xD83Du << qsizetype(1) << false;
    QTest::newRow("a low surrogate alone") << QString(QChar(0xDC00)) + QStringLiteral("a")
                                           << qsizetype(0) << 0xDC00u << qsizetype(1) << false;
    // The units are D83D D83D DE00. The second high half is the one that has its low half next, so
    // the pair starts at 1, and the high half before it does not make that position a split.
    QTest::newRow("two high surrogates") << QString(QChar(0xD83D)) + QStringLiteral("\U0001F600")
                                         << qsizetype(1) << 0x1F600u << qsizetype(2) << false;
}

void TextStoreTest::readsCharactersAndTheirPairs()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, pos);
    QFETCH(uint, codePoint);
    QFETCH(qsizetype, units);
    QFETCH(bool, splitsPair);

    const text::CodePoint read = text::codePointAt(text, pos);
    QCOMPARE(uint(read.value), codePoint);
    QCOMPARE(read.units, units);
    QCOMPARE(text::splitsPair(text, pos), splitsPair);
    // A text read a window at a time says the same.
    QCOMPARE(text::splitsPair(text::StringTextSource(text), pos), splitsPair);
}

void TextStoreTest::findsTheFirstStrongCharacter_data()
{
    QTest::addColumn<QString>("text");
    // -1 for none.
    QTest::addColumn<qsizetype>("pos");
    QTest::addColumn<Qt::LayoutDirection>("direction");

    // Fills the direction column in rows that expect no strong character; the test does not
    // compare it there.
    const auto none = Qt::LeftToRight;
    QTest::newRow("empty") << QString() << qsizetype(-1) << none;
    QTest::newRow("a latin letter first")
        << QStringLiteral("ab \u05D0") << qsizetype(0) << Qt::LeftToRight;
    // The text starts with five units that have no strong direction, two digits, a space, a dash
    // and a space, so the first letter is at 5.
    QTest::newRow("hebrew after digits and spaces")
        << QStringLiteral("12 - \u05E9\u05DC\u05D5\u05DD abc") << qsizetype(5) << Qt::RightToLeft;
    QTest::newRow("arabic after a mark and punctuation")
        << QStringLiteral("\u0301.(\u0645\u0631") << qsizetype(3) << Qt::RightToLeft;
    QTest::newRow("digits, spaces and punctuation only")
        << QStringLiteral("12 - 3.4, (5)!") << qsizetype(-1) << none;
    QTest::newRow("right-to-left outside the first plane")
        << QStringLiteral("1 \U00010900a") << qsizetype(2) << Qt::RightToLeft;
    // The emoji has no strong direction and takes two units, so the letter after it is at 2 and
    // not at 1.
    QTest::newRow("left-to-right outside the first plane after an emoji")
        << QStringLiteral("\U0001F600\U0001D400") << qsizetype(2) << Qt::LeftToRight;
    // Half a character at a window's end is no letter of its own.
    QTest::newRow("a pair cut by the end")
        << QStringLiteral("1 \U00010900").left(3) << qsizetype(-1) << none;
}

void TextStoreTest::findsTheFirstStrongCharacter()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, pos);
    QFETCH(Qt::LayoutDirection, direction);

    const auto strong = text::firstStrong(text);
    QCOMPARE(strong.has_value(), pos >= 0);
    // Without this check a row that expects none would read an empty optional.
    if (strong) {
        QCOMPARE(strong->pos, pos);
        QCOMPARE(strong->direction, direction);
    }
}

void TextStoreTest::lineBreaksTakeTheirCarriageReturn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("lineFeed");
    QTest::addColumn<qsizetype>("start");

    QTest::newRow("a line feed") << QStringLiteral("ab\ncd") << qsizetype(2) << qsizetype(2);
    QTest::newRow("a carriage return and a line feed")
        << QStringLiteral("ab\r\ncd") << qsizetype(3) << qsizetype(2);
    // Just one carriage return belongs to the line feed: with the line feed at 3 the break starts
    // at 2, and the one at 1 is left out.
    QTest::newRow("only the carriage return just before")
        << QStringLiteral("a\r\r\n") << qsizetype(3) << qsizetype(2);
    // At position 0 there is no unit before the line feed to look at.
    QTest::newRow("a line feed first") << QStringLiteral("\nab") << qsizetype(0) << qsizetype(0);
    QTest::newRow("an empty paragraph before")
        << QStringLiteral("a\n\r\n") << qsizetype(3) << qsizetype(2);
}

void TextStoreTest::lineBreaksTakeTheirCarriageReturn()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, lineFeed);
    QFETCH(qsizetype, start);

    QCOMPARE(text::lineBreakStart(text::StringTextSource(text), lineFeed), start);
}

// What a reader writes goes into the text's blocks as it comes, in pieces of any size: the text
// is the one its bytes make, or the reading stops at the first malformed sequence, told by its
// offset, with what came before it kept.
void TextStoreTest::readsStraightIntoBlocks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("piece");
    // Counted in bytes from the first one the reader gives, so "kept", already in the text, is not
    // included; -1 means that nothing is malformed.
    QTest::addColumn<qsizetype>("malformedAt");

    const QByteArray mixed = mixedText(20000).toUtf8();
    // One byte a read cuts every longer character between reads, 7 cuts some, and 100000 is more
    // than the whole input, so there the room offered sets the size.
    for (const qsizetype piece : {1, 7, 4096, 100000}) {
        QTest::addRow("mixed text, %lld bytes a read", static_cast<long long>(piece))
            << mixed << piece << qsizetype(-1);
    }
    QTest::newRow("empty") << QByteArray() << qsizetype(10) << qsizetype(-1);
    QTest::newRow("lone continuation byte") << QByteArray("a\x80"
                                                          "b")
                                            << qsizetype(2) << qsizetype(1);
    QTest::newRow("byte never in UTF-8") << QByteArray("\xFF") << qsizetype(1) << qsizetype(0);
    QTest::newRow("surrogate") << QByteArray("ab\xED\xA0\x80") << qsizetype(9) << qsizetype(2);
    // The three bytes come one at a time, and it is the x that shows the sequence to be broken.
    // The offset told is still that of its first byte, 0.
    QTest::newRow("cut short inside") << QByteArray("\xE2\x82x") << qsizetype(1) << qsizetype(0);
    // Nothing follows the three bytes, so the sequence can be called cut short only once the
    // reader has no more to give.
    QTest::newRow("cut short at the end")
        << QByteArray("ab\xF0\x9F\x98") << qsizetype(2) << qsizetype(2);
    QTest::newRow("cut short across a block's end")
        << QByteArray(4095, 'a') + "\xE2\x82x" << qsizetype(4096) << qsizetype(4095);
    QTest::newRow("malformed after many blocks")
        << mixed + "\xC0\xAF" << qsizetype(333) << qsizetype(mixed.size());
}

void TextStoreTest::readsStraightIntoBlocks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, piece);
    QFETCH(qsizetype, malformedAt);

    qsizetype given = 0;
    // Gives at most a piece, the room there is, or what is left, whichever is smallest. Once the
    // bytes are used up it returns 0, which tells the end.
    const auto reader = [&](char* out, std::size_t room) {
        const auto size =
            std::min<qsizetype>({piece, static_cast<qsizetype>(room), bytes.size() - given});
        std::memcpy(out, bytes.constData() + given, static_cast<std::size_t>(size));
        given += size;
        return static_cast<std::size_t>(size);
    };
    textcore::Utf8Text text("kept");
    const std::optional<std::size_t> malformed = text.appendRead(reader);
    const qsizetype good = malformedAt < 0 ? bytes.size() : malformedAt;
    QCOMPARE(malformed.has_value(), malformedAt >= 0);
    if (malformed)
        QCOMPARE(static_cast<qsizetype>(*malformed), malformedAt);
    QVERIFY(text == textcore::Utf8Text("kept" + bytes.left(good).toStdString()));
    // A malformed sequence is not read past by more than a block.
    QVERIFY(given - good <= 4096 + piece);
}

void TextStoreTest::joinsLinesAsAPasteDoes_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("no line break") << mixedText(9000);
    QTest::newRow("each kind") << QStringLiteral(u"a\nb\rc\r\nd\u2028e\u2029f\n\rg\r\r\nh");
    QTest::newRow("only line breaks") << QStringLiteral("\r\n\r\n\n\r");
    // 4095 letters and the carriage return make 4096 bytes, so the line feed is the first byte of
    // the next block, and the two have to be joined as one break across the edge.
    QTest::newRow("a carriage return ending a block, its line feed the next")
        << QString(4095, QLatin1Char('a')) + QStringLiteral("\r\nb");
    // A repeat is at least 52 bytes and at most 155, so 400 of them fill more than five blocks and
    // none is without a break.
    QTest::newRow("line breaks in every block")
        << (mixedText(50) + QStringLiteral("\r\n")).repeated(400);
}

void TextStoreTest::joinsLinesAsAPasteDoes()
{
    QFETCH(QString, text);

    const std::string utf8 = text.toStdString();
    const textcore::Utf8Text original(utf8);
    textcore::Utf8Text joined = original;
    joined.joinLines();
    // The expected text takes another way, joining lines while converting from UTF-16, so the two
    // ways are held to the same result.
    const textcore::Utf8Text expected =
        text::TextStore::fromUtf16(text, textcore::Utf8Text::LineBreaks::AsSpaces);
    QCOMPARE(text::TextStore::toUtf16(joined), text::TextStore::toUtf16(expected));
    // The counts are compared besides the text, since joining changes them: a carriage return and
    // line feed are two units, and U+2028 alone is three bytes.
    QCOMPARE(joined.units(), expected.units());
    QCOMPARE(joined.bytes(), expected.bytes());
    // The blocks it shared with its copy were copied before they were written.
    QVERIFY(original == textcore::Utf8Text(utf8));
}

void TextStoreTest::scansPastAWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("strongAt");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<qsizetype>("paragraphStart");
    QTest::addColumn<qsizetype>("paragraphEnd");

    // The rows are built from the scanner's own window size, so they stay at its edges if that
    // size changes.
    const qsizetype window = text::TextScanner::windowUnits;
    const QString digits(window, QLatin1Char('1'));
    QTest::newRow("a letter just past the first window")
        << digits + QStringLiteral("a") << qsizetype(0) << window << false << qsizetype(0)
        << window + 1;
    // Cut in two, the pair's halves would read as letters of their own.
    QTest::newRow("a pair across the window's end")
        << digits.left(window - 1) + QStringLiteral("𐤀") << qsizetype(0) << window - 1 << true
        << qsizetype(0) << window + 1;
    QTest::newRow("none in two windows")
        << digits + digits << qsizetype(0) << qsizetype(-1) << false << qsizetype(0) << 2 * window;
    // The digits take 2 to 2 * window + 1, so the line feed is at 2 * window + 2 and the Hebrew
    // letter one further. The paragraph ends before its line feed, while the search for a strong
    // character runs to the end of the text and passes it.
    QTest::newRow("paragraph edges windows away")
        << QStringLiteral("a\n") + digits + digits + QStringLiteral("\n\u05D0") << 2 * window
        << 2 * window + 3 << true << qsizetype(2) << 2 * window + 2;
}

void TextStoreTest::scansPastAWindow()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, strongAt);
    QFETCH(bool, rightToLeft);
    QFETCH(qsizetype, paragraphStart);
    QFETCH(qsizetype, paragraphEnd);

    const text::StringTextSource source(text);
    const text::TextScanner scanner(source);
    const auto strong = scanner.firstStrong(from, text.size());
    QCOMPARE(strong ? strong->pos : -1, strongAt);
    if (strong)
        QCOMPARE(strong->direction == Qt::RightToLeft, rightToLeft);
    QCOMPARE(scanner.paragraphStart(from), paragraphStart);
    QCOMPARE(scanner.paragraphEnd(from), paragraphEnd);
}

// The class with Q_OBJECT is declared in a .cpp file, so the code moc makes for it has to be
// included here, after the class.
QTEST_MAIN(TextStoreTest)
#include "TextStoreTest.moc"
