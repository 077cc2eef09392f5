// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/announcements/RunAnnouncer.h"
#include "FakeAnnouncerClock.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <vector>

using gui::RunAnnouncer;
using Time = gui::AnnouncerClock::Time;

namespace {

const QString sentence = QStringLiteral("Labas rytas, mieli draugai! \u0160iandien ra\u0161ome "
                                        "l\u0117tai ir ai\u0161kiai.");
const QString closing = QStringLiteral("Baigta");

struct Utterance {
    Time at;
    QString text;
};

QStringList wordsOf(const QString& text)
{
    QStringList words;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString& token : text.split(space, Qt::SkipEmptyParts)) {
        QString word = token;
        while (!word.isEmpty() && !word.back().isLetterOrNumber())
            word.chop(1);
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

} // namespace

class RunAnnouncerTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void aRunIsSaidAtSpeechPace_data();
    void aRunIsSaidAtSpeechPace();
    void aStopIsSaidAfterTheWordsTyped();
    void aWordLongerThanAPhraseIsSaidInPieces();
    void nothingIsSaidOutsideARun();
    void aNewRunSaysTheEndStillWaiting();
    void aWaitingRunSaysItsLastWordAfterASecond_data();
    void aWaitingRunSaysItsLastWordAfterASecond();

private:
    // Types text as a run does, a byte at each tick: a character shows at the tick of its last
    // byte. Gives when each UTF-16 unit showed.
    std::vector<Time> type(const QString& text, Time interval);
    // Lets all that waits be said.
    void settle();

    FakeAnnouncerClock* m_clock = nullptr;
    std::unique_ptr<RunAnnouncer> m_announcer;
    std::vector<Utterance> m_said;
};

void RunAnnouncerTest::init()
{
    auto clock = std::make_unique<FakeAnnouncerClock>();
    m_clock = clock.get();
    m_said.clear();
    m_announcer = std::make_unique<RunAnnouncer>(std::move(clock), [this](const QString& text) {
        m_said.push_back({m_clock->now(), text});
    });
}

std::vector<Time> RunAnnouncerTest::type(const QString& text, Time interval)
{
    std::vector<Time> shown;
    Time now = m_clock->now();
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        now += interval * character.toUtf8().size();
        m_clock->advanceTo(now);
        m_announcer->typed(c);
        shown.insert(shown.end(), character.size(), now);
    }
    return shown;
}

void RunAnnouncerTest::settle()
{
    m_clock->advanceTo(m_clock->now() + Time(10'000));
}

void RunAnnouncerTest::aRunIsSaidAtSpeechPace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("fasterThanSpeech");
    // How far apart what is said is at least, in ms.
    QTest::addColumn<int>("apart");

    QTest::newRow("100 ms") << sentence << 100 << false << 0;
    QTest::newRow("100 ms, words of a letter")
        << QStringLiteral("a b c ir o a\u0161 tu, ir") << 100 << false << 0;
    QTest::newRow("200 ms, two lines") << QStringLiteral("Labas\r\nrytas") << 200 << false << 0;
    const auto repeated = [](int times) {
        return (sentence + QLatin1Char(' ')).repeated(times).trimmed();
    };
    QTest::newRow("1 ms") << repeated(40) << 1 << true << 1000;
    QTest::newRow("10 ms") << repeated(10) << 10 << true << 1000;
    // Speech nearly keeps up: the first words are said as words, at speech's pace.
    QTest::newRow("40 ms") << repeated(4) << 40 << true << 0;
}

void RunAnnouncerTest::aRunIsSaidAtSpeechPace()
{
    QFETCH(QString, text);
    QFETCH(int, interval);
    QFETCH(bool, fasterThanSpeech);
    QFETCH(int, apart);

    m_announcer->start();
    const std::vector<Time> shown = type(text, Time(interval));
    const Time end = m_clock->now();
    m_announcer->finished(closing);
    settle();

    QVERIFY(!m_said.empty());
    // The end, after the last words, within a second of the run's end.
    QVERIFY2(m_said.back().text.endsWith(QStringLiteral(" ") + closing),
             qPrintable(m_said.back().text));
    QVERIFY(m_said.back().at - end <= Time(1000));
    const QStringList expected = wordsOf(text);
    std::vector<std::pair<Time, QString>> heard;
    for (const Utterance& utterance : m_said) {
        for (const QString& word : wordsOf(utterance.text))
            heard.emplace_back(utterance.at, word);
        QVERIFY2(utterance.text.size() <= RunAnnouncer::kLongestPhrase + 2
                                              + (&utterance == &m_said.back() ? closing.size() : 0),
                 qPrintable(utterance.text));
    }
    QCOMPARE(heard.back().second, closing);
    heard.pop_back();

    if (!fasterThanSpeech) {
        // Every word, once, in order, within a second of its last letter.
        QStringList said;
        for (const auto& [at, word] : heard)
            said << word;
        QCOMPARE(said, expected);
        qsizetype from = 0;
        for (const auto& [at, word] : heard) {
            from = text.indexOf(word, from) + word.size();
            QVERIFY2(at - shown[from - 1] <= Time(1000), qPrintable(word));
        }
        return;
    }
    // Phrases, each of whole words that come after the last phrase's, none a single letter; the
    // last ends where the text does.
    for (std::size_t i = 1; i < m_said.size(); ++i)
        QVERIFY(m_said[i].at - m_said[i - 1].at >= Time(apart));
    qsizetype position = 0;
    for (std::size_t i = 0; i < m_said.size(); ++i) {
        QStringList words = wordsOf(m_said[i].text);
        const bool last = i == m_said.size() - 1;
        if (last)
            words.removeLast();
        QVERIFY(!(words.size() == 1 && words.front().size() == 1));
        qsizetype start = last ? expected.size() - words.size() : position;
        while (start >= position && start + words.size() <= expected.size()
               && expected.mid(start, words.size()) != words)
            ++start;
        QVERIFY2(start >= position, qPrintable(m_said[i].text));
        QVERIFY2(start + words.size() <= expected.size(), qPrintable(m_said[i].text));
        position = start + words.size();
    }
    QCOMPARE(position, expected.size());
}

void RunAnnouncerTest::aStopIsSaidAfterTheWordsTyped()
{
    m_announcer->start();
    type(QStringLiteral("Labas rytas, mieli dr"), Time(100));
    m_announcer->stopped(QStringLiteral("Sustabdyta"));
    settle();
    QStringList said;
    for (const Utterance& utterance : m_said)
        said << utterance.text;
    // The word cut short is not said: only whole words are.
    QCOMPARE(said, (QStringList{QStringLiteral("Labas"), QStringLiteral("rytas,"),
                                QStringLiteral("mieli"), QStringLiteral("Sustabdyta")}));
}

void RunAnnouncerTest::aWordLongerThanAPhraseIsSaidInPieces()
{
    const QString word = QStringLiteral("\U0001F600x").repeated(60);
    m_announcer->start();
    type(word, Time(1));
    m_announcer->finished(closing);
    settle();
    QString pieces;
    for (const Utterance& utterance : m_said) {
        QVERIFY(utterance.text.size() <= RunAnnouncer::kLongestPhrase + 2 + closing.size());
        pieces += utterance.text;
    }
    // Surrogate pairs stay whole.
    QVERIFY(pieces.isValidUtf16());
    QVERIFY(word.endsWith(wordsOf(m_said.back().text).front()));
}

void RunAnnouncerTest::nothingIsSaidOutsideARun()
{
    type(QStringLiteral("Labas rytas"), Time(100));
    m_announcer->finished(closing);
    m_announcer->stopped(QStringLiteral("Sustabdyta"));
    settle();
    QVERIFY(m_said.empty());
    m_announcer->start();
    m_announcer->finished(closing);
    m_announcer->stopped(QStringLiteral("Sustabdyta"));
    settle();
    QCOMPARE(m_said.size(), std::size_t(1));
    QCOMPARE(m_said.front().text, closing);
}

void RunAnnouncerTest::aNewRunSaysTheEndStillWaiting()
{
    m_announcer->start();
    type((sentence + QLatin1Char(' ')).repeated(3), Time(1));
    m_announcer->finished(closing);
    const std::size_t before = m_said.size();
    m_announcer->start();
    QCOMPARE(m_said.size(), before + 1);
    QVERIFY(m_said.back().text.endsWith(closing));
}

void RunAnnouncerTest::aWaitingRunSaysItsLastWordAfterASecond_data()
{
    QTest::addColumn<QString>("typed");
    // When more comes, in ms after the run began to wait, and what; a negative time for none.
    QTest::addColumn<int>("moreAfter");
    QTest::addColumn<QString>("more");
    QTest::addColumn<QStringList>("said");
    // When the last word is said at the earliest, in ms after the run began to wait.
    QTest::addColumn<int>("lastWordAfter");

    const QStringList twoWords{QStringLiteral("Labas"), QStringLiteral("rytas")};
    QTest::newRow("a word with no space after it")
        << QStringLiteral("Labas rytas") << -1 << QString() << twoWords << 1000;
    QTest::newRow("a word ended by a space is said at once")
        << QStringLiteral("Labas rytas ") << -1 << QString() << twoWords << 0;
    QTest::newRow("more within the second goes on with the word")
        << QStringLiteral("Labas ry") << 500 << QStringLiteral("tas") << twoWords << 1500;
    QTest::newRow("more after the second is a word of its own")
        << QStringLiteral("Labas ry") << 2000 << QStringLiteral("tas")
        << QStringList{QStringLiteral("Labas"), QStringLiteral("ry"), QStringLiteral("tas")}
        << 3000;
}

void RunAnnouncerTest::aWaitingRunSaysItsLastWordAfterASecond()
{
    QFETCH(QString, typed);
    QFETCH(int, moreAfter);
    QFETCH(QString, more);
    QFETCH(QStringList, said);
    QFETCH(int, lastWordAfter);

    m_announcer->start();
    type(typed, Time(100));
    const Time waited = m_clock->now();
    m_announcer->waiting();
    if (moreAfter >= 0) {
        m_clock->advanceTo(waited + Time(moreAfter));
        type(more, Time(0));
        m_announcer->waiting();
    }
    settle();
    QStringList words;
    for (const Utterance& utterance : m_said)
        words << wordsOf(utterance.text);
    QCOMPARE(words, said);
    QVERIFY(m_said.back().at >= waited + Time(lastWordAfter));
    QVERIFY(m_said.back().at < waited + Time(lastWordAfter) + Time(1000));
    // The run goes on: its end is still to come, and only then said.
    QVERIFY(!m_said.back().text.contains(closing));
    m_announcer->finished(closing);
    QCOMPARE(m_said.back().text, closing);
}

QTEST_APPLESS_MAIN(RunAnnouncerTest)
#include "RunAnnouncerTest.moc"
