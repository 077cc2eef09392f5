// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoText.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Characters of one to four bytes, so that blocks end at every kind of character.
QString mixedText(qsizetype characters)
{
    // The fixed seed gives the same text on each run. The pattern has six UTF-16 units, as the
    // emoji takes two, at 3 and 4.
    const QString pattern = QStringLiteral("a\u0105\u20AC\U0001F600 ");
    QString text;
    QRandomGenerator random(7);
    while (text.size() < characters) {
        const qsizetype at = random.bounded(pattern.size() - 1);
        // A draw of 4 steps back to 3 and a draw of 3 stays, both taking two units, so no half
        // pair enters. The text may end one unit longer than asked, hence the tests use its own
        // size.
        text += pattern[at].isLowSurrogate()    ? pattern.mid(at - 1, 2)
                : pattern[at].isHighSurrogate() ? pattern.mid(at, 2)
                                                : pattern.mid(at, 1);
    }
    return text;
}

gui::MemoText appendedInPieces(const QString& text)
{
    gui::MemoText memo;
    QRandomGenerator random(11);
    // Pieces are 1 to 300 units, or 301 where the cut would split a pair: half a pair has no UTF-8
    // form and would be lost in the conversion.
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = std::min(text.size(), at + 1 + random.bounded(300));
        if (end < text.size() && text[end].isLowSurrogate())
            ++end;
        memo.append(text.mid(at, end - at).toStdString());
        at = end;
    }
    return memo;
}

} // namespace

class MemoTextTest : public QObject {
    Q_OBJECT

private slots:
    void readsBackAnyRange_data();
    void readsBackAnyRange();
    void truncatesAndFindsWhatTwoTextsShare();
};

void MemoTextTest::readsBackAnyRange_data()
{
    QTest::addColumn<qsizetype>("characters");
    QTest::newRow("inside one block") << qsizetype(500);
    QTest::newRow("across many blocks") << qsizetype(20000);
}

void MemoTextTest::readsBackAnyRange()
{
    QFETCH(qsizetype, characters);
    const QString text = mixedText(characters);
    const gui::MemoText memo = appendedInPieces(text);
    QCOMPARE(memo.size(), text.size());
    QCOMPARE(QString::fromStdString(memo.utf8()), text);
    // Ranges in no order, so that look-ups go forwards and backwards from the one before, and
    // start or end between the two halves of a pair.
    QRandomGenerator random(3);
    for (int i = 0; i < 3000; ++i) {
        const qsizetype from = random.bounded(text.size() + 1);
        const qsizetype to = std::min(text.size(), from + random.bounded(40));
        QCOMPARE(memo.text(from, to), text.mid(from, to - from));
    }
}

void MemoTextTest::truncatesAndFindsWhatTwoTextsShare()
{
    const QString text = mixedText(12000);
    gui::MemoText memo = appendedInPieces(text);
    const std::string utf8 = text.toStdString();

    // A text compared with itself shares all of it, counted in UTF-16 units and in bytes.
    QCOMPARE(memo.commonPrefix(utf8), std::make_pair(text.size(), utf8.size()));
    // A character swapped deep inside for another of the same first bytes.
    qsizetype cut = 9000;
    // D83D is the first half of U+1F600. Its replacement U+1F601 has the same first half, and F0
    // 9F 98 80 differs from F0 9F 98 81 in the last byte alone. The shared part must still end
    // before the character, at cut, not one unit or three bytes into it.
    while (text[cut].isLowSurrogate() || text[cut] != QChar(0xD83D))
        ++cut;
    const QString changed = text.left(cut) + QStringLiteral("\U0001F601") + text.mid(cut + 2);
    const std::string changed8 = changed.toStdString();
    const auto [units, bytes] = memo.commonPrefix(changed8);
    QCOMPARE(units, cut);
    QCOMPARE(QString::fromStdString(changed8.substr(0, bytes)), text.left(cut));

    // Cutting at the units and appending from the bytes works only if both name the same place.
    memo.truncate(units);
    memo.append(changed8.substr(bytes));
    QCOMPARE(QString::fromStdString(memo.utf8()), changed);
    QCOMPARE(memo.text(cut - 10, cut + 10), changed.mid(cut - 10, 20));
    memo.clear();
    QCOMPARE(memo.size(), 0);
    QCOMPARE(memo.text(0, 0), QString());
}

QTEST_MAIN(MemoTextTest)
#include "MemoTextTest.moc"
