// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/announcements/AnnouncerClock.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace gui {

// Cuts the text a run types into what a screen reader says, at a pace speech can follow. While
// the text comes no faster than speech, each word is said once it is whole, when a space or the
// end of the run follows it, or after the words before it have been said. When it comes faster,
// the latest words are said in phrases long enough to take a second or more, each once the last
// has been said, and the words speech could not keep up with are left out: what is said is never
// more than a phrase behind the run. The end of a run is said with its last words, after them;
// a word a stop cuts short is not one of them. A followed run that waits for more may end on a
// word with no space after it yet: that word is said once nothing more has come for a second.
//
// Speech's real pace is not known to a program; it is taken as that of a screen reader's
// default voice. Screen readers queue what they are given, so a guess that is a little slow
// only adds silence between phrases.
class RunAnnouncer {
public:
    using Speak = std::function<void(const QString&)>;

    // How fast speech is taken to go, and how long it takes to start an utterance.
    static constexpr int kCharactersPerSecond = 14;
    static constexpr AnnouncerClock::Time kUtteranceStart{200};
    // The shortest phrase of text that comes faster than speech, in the time it takes to say.
    static constexpr AnnouncerClock::Time kShortestPhrase{1200};
    // The longest phrase, and the longest word: a longer one is said in pieces.
    static constexpr qsizetype kLongestPhrase = 40;
    static constexpr qsizetype kLongestWord = 40;
    // How long after a phrase the end of the run is said at the earliest.
    static constexpr AnnouncerClock::Time kEndAfterPhrase{1000};
    // How long a word that a waiting run ends on stays unsaid while nothing more comes.
    static constexpr AnnouncerClock::Time kQuietWord{1000};

    RunAnnouncer(std::unique_ptr<AnnouncerClock> clock, Speak speak);

    // A run begins. The end of an earlier run still waiting to be said is said at once.
    void start();
    bool running() const { return m_running; }
    // A character of the run has shown. Nothing happens outside a run.
    void typed(char32_t c);
    // The run has typed all it was given and waits for more: a word it ends on, with no space
    // after it yet, is said once nothing more has come for kQuietWord. Nothing happens outside
    // a run.
    void waiting();
    // The run typed its last character: its last words are said, then closing. Nothing happens
    // outside a run.
    void finished(const QString& closing);
    // The run was stopped: its words are said, all but the one it cut short, then closing.
    // Nothing happens outside a run.
    void stopped(const QString& closing);

private:
    using Time = AnnouncerClock::Time;

    static Time duration(qsizetype characters);
    // The latest whole words of words that make a phrase.
    static QString latestPhrase(const QString& words);
    void end(const QString& closing);
    void endWord();
    // Says the words waiting if it is time to, or wakes when it will be.
    void consider();
    void wakeAt(Time when);
    void woken();
    // Wakes when the quiet word is due, unless an earlier wake-up is pending.
    void wakeForQuietWord();
    void say(const QString& text, Time now, bool phrase);

    std::unique_ptr<AnnouncerClock> m_clock;
    Speak m_speak;
    bool m_running = false;
    QString m_word;
    // Whole words not said yet, a space between each, and when the first of them began to show.
    QString m_words;
    Time m_since{};
    // When speech is expected to have said all it was given, and when it was last given some.
    Time m_speechDone{};
    Time m_lastSaid{};
    bool m_lastWasPhrase = false;
    // The end of a run, waiting for the gap after a phrase.
    QString m_end;
    // When the word a waiting run ends on is to be said, if nothing comes before.
    std::optional<Time> m_quietWordAt;
    std::optional<Time> m_wake;
};

} // namespace gui
