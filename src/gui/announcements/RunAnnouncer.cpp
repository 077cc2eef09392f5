// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/announcements/RunAnnouncer.h"

#include <QChar>

#include <algorithm>
#include <utility>

namespace gui {

namespace {

// Words kept waiting while speech is busy: enough for the latest phrase.
constexpr qsizetype keptCharacters = 2 * RunAnnouncer::kLongestPhrase;

// Control characters end a word as spaces do, so none of them gets into the spoken text.
bool separates(char32_t c)
{
    return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control;
}

} // namespace

RunAnnouncer::RunAnnouncer(std::unique_ptr<AnnouncerClock> clock, Speak speak)
    : m_clock(std::move(clock))
    , m_speak(std::move(speak))
{
}

void RunAnnouncer::start()
{
    // Said before the cancel below, which would otherwise drop the wake-up it waits for.
    // m_speechDone is kept, so the new run's words still wait for this speech.
    if (!m_end.isEmpty())
        say(std::exchange(m_end, {}), m_clock->now(), false);
    m_clock->cancel();
    m_wake.reset();
    m_quietWordAt.reset();
    m_running = true;
    m_word.clear();
    m_words.clear();
    m_lastWasPhrase = false;
}

void RunAnnouncer::typed(char32_t c)
{
    if (!m_running)
        return;
    // The wake-up itself may stay pending: woken() then finds no quiet word due and only considers
    // the waiting words.
    m_quietWordAt.reset();
    if (separates(c)) {
        if (!m_word.isEmpty()) {
            endWord();
            consider();
        }
        return;
    }
    const qsizetype units = QChar::requiresSurrogates(c) ? 2 : 1;
    // Counted in UTF-16 units before appending, so a surrogate pair is never split: 39 units and a
    // pair would make 41, and the word ends at 39.
    if (m_word.size() + units > kLongestWord) {
        endWord();
        consider();
    }
    if (m_word.isEmpty() && m_words.isEmpty())
        m_since = m_clock->now();
    if (units == 2) {
        m_word += QChar(QChar::highSurrogate(c));
        m_word += QChar(QChar::lowSurrogate(c));
    } else {
        m_word += QChar(static_cast<char16_t>(c));
    }
}

void RunAnnouncer::waiting()
{
    if (!m_running || m_word.isEmpty())
        return;
    m_quietWordAt = m_clock->now() + kQuietWord;
    wakeForQuietWord();
}

void RunAnnouncer::wakeForQuietWord()
{
    // The clock holds one wake-up. Replacing a later one loses nothing, as woken() considers the
    // waiting words again; an earlier one is kept, and woken() then comes back here.
    if (m_quietWordAt && (!m_wake || *m_wake > *m_quietWordAt))
        wakeAt(*m_quietWordAt);
}

void RunAnnouncer::finished(const QString& closing)
{
    if (!m_word.isEmpty())
        endWord();
    end(closing);
}

void RunAnnouncer::stopped(const QString& closing)
{
    m_word.clear();
    end(closing);
}

void RunAnnouncer::end(const QString& closing)
{
    if (!m_running)
        return;
    m_running = false;
    m_clock->cancel();
    m_wake.reset();
    m_quietWordAt.reset();
    const QString words = latestPhrase(std::exchange(m_words, {}));
    QString text = closing;
    if (!words.isEmpty()) {
        // A sentence of its own, so that it is not heard as one of the text's words.
        const bool sentenceEnds = !words.back().isLetterOrNumber();
        text = words + (sentenceEnds ? QStringLiteral(" ") : QStringLiteral(". ")) + closing;
    }
    const Time now = m_clock->now();
    // Only a phrase delays the end: after one said at 3000 ms, a run ending at 3400 has its end
    // said at 4000.
    const Time at = m_lastWasPhrase ? std::max(now, m_lastSaid + kEndAfterPhrase) : now;
    if (at <= now) {
        say(text, now, false);
        return;
    }
    m_end = text;
    wakeAt(at);
}

RunAnnouncer::Time RunAnnouncer::duration(qsizetype characters)
{
    // 14 characters take 200 + 1000 = 1200 ms, just enough for kShortestPhrase; 13 take 1128 and
    // fall short.
    return kUtteranceStart + Time(characters * 1000 / kCharactersPerSecond);
}

QString RunAnnouncer::latestPhrase(const QString& words)
{
    if (words.size() <= kLongestPhrase)
        return words;
    // The search starts one place before the last 40 characters, so that a space right there keeps
    // all 40. Words from endWord() are at most 40 long, so longer text has a space to find.
    const qsizetype space = words.indexOf(QLatin1Char(' '), words.size() - kLongestPhrase - 1);
    return space < 0 ? words.right(kLongestPhrase) : words.mid(space + 1);
}

void RunAnnouncer::endWord()
{
    if (!m_words.isEmpty())
        m_words += QLatin1Char(' ');
    m_words += std::exchange(m_word, {});
    if (m_words.size() > keptCharacters) {
        const qsizetype space =
            m_words.indexOf(QLatin1Char(' '), m_words.size() - keptCharacters - 1);
        // Drops the oldest words whole, which bounds m_words however long speech stays busy.
        m_words.remove(0, space < 0 ? m_words.size() - keptCharacters : space + 1);
    }
}

void RunAnnouncer::consider()
{
    if (m_words.isEmpty())
        return;
    const Time now = m_clock->now();
    // Speech keeps up with words that took at least as long to show as to say; words that
    // come faster wait to make a phrase.
    const Time keptUpAt = m_since + duration(m_words.size()) - kUtteranceStart;
    const bool phrase = duration(m_words.size()) >= kShortestPhrase;
    // A five-letter word begun at 1000 ms has kept up at 1357. Ended at 1100 it waits until then,
    // or for more words to make a phrase; in either case not before earlier speech is done.
    const Time due = std::max(phrase ? now : keptUpAt, m_speechDone);
    if (due > now) {
        wakeAt(due);
        return;
    }
    const QString words = latestPhrase(std::exchange(m_words, {}));
    // A wake-up can come in the middle of a word. typed() sets m_since only when nothing waits, so
    // the unfinished word needs its start set here.
    if (!m_word.isEmpty())
        m_since = now;
    say(words, now, now < keptUpAt);
}

void RunAnnouncer::wakeAt(Time when)
{
    // m_wake mirrors the clock's pending wake-up, so it must be reset whenever that is cancelled
    // or has run; a stale value would suppress a new one for the same time.
    if (m_wake == when)
        return;
    m_wake = when;
    m_clock->wakeAt(when, [this] { woken(); });
}

void RunAnnouncer::woken()
{
    m_wake.reset();
    if (!m_end.isEmpty()) {
        say(std::exchange(m_end, {}), m_clock->now(), false);
        return;
    }
    // The wake-up may have been for waiting words, with the quiet word due later.
    if (m_quietWordAt && *m_quietWordAt <= m_clock->now()) {
        m_quietWordAt.reset();
        if (!m_word.isEmpty())
            endWord();
    }
    consider();
    wakeForQuietWord();
}

void RunAnnouncer::say(const QString& text, Time now, bool phrase)
{
    // Utterances queue: 14 characters given at 2000 ms, with speech busy until 2500, are done at
    // 3700.
    m_speechDone = std::max(now, m_speechDone) + duration(text.size());
    m_lastSaid = now;
    m_lastWasPhrase = phrase;
    m_speak(text);
}

} // namespace gui
