// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a run announces, for any characters at any pace, with runs ended and begun anywhere:
// every utterance is valid UTF-16 and no longer than a phrase and the end word; what it says of
// the text is the text's own characters, later in it than what was said before; an end is said
// last, after the run's words; and nothing waits once a run has ended and its end was said.
#include "gui/announcements/AnnouncerClock.h"
#include "gui/announcements/RunAnnouncer.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

class Clock final : public gui::AnnouncerClock {
public:
    Time now() const override { return m_now; }
    void wakeAt(Time when, std::function<void()> action) override
    {
        m_due = std::max(when, m_now);
        m_action = std::move(action);
    }
    void cancel() override
    {
        m_due.reset();
        m_action = nullptr;
    }
    void advanceTo(Time when)
    {
        while (m_due && *m_due <= when) {
            m_now = *std::exchange(m_due, std::nullopt);
            std::exchange(m_action, nullptr)();
        }
        m_now = std::max(m_now, when);
    }
    bool waiting() const { return m_due.has_value(); }

private:
    Time m_now{0};
    std::optional<Time> m_due;
    std::function<void()> m_action;
};

const QString closing = QStringLiteral("Baigta");

bool separates(char32_t c)
{
    return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto owned = std::make_unique<Clock>();
    Clock& clock = *owned;
    // The run's characters as the announcer reads them, separators left out, and how far into
    // them what was said has come.
    QString typed;
    qsizetype said = 0;
    // The end word being said, while its utterance is awaited.
    QString ending;
    bool ended = false;
    gui::RunAnnouncer announcer(std::move(owned), [&](const QString& text) {
        check(text.isValidUtf16());
        check(text.size() <= gui::RunAnnouncer::kLongestPhrase + 2 + ending.size());
        QString words = text;
        if (!ending.isEmpty()) {
            check(words.endsWith(ending));
            words.chop(ending.size());
            if (words.endsWith(QStringLiteral(". ")))
                words.chop(2);
            ending.clear();
            ended = true;
        } else {
            check(!ended);
        }
        words.remove(QLatin1Char(' '));
        if (words.isEmpty())
            return;
        const qsizetype at = typed.indexOf(words, said);
        check(at >= 0);
        said = at + words.size();
    });

    announcer.start();
    // Each four bytes: how long after the last this comes, in ms, and a code point; a step of
    // 255 ends the run instead, the next byte saying whether it was stopped, and begins another.
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        const int step = data[i];
        if (step == 255) {
            if (data[i + 1] & 1) {
                ending = QStringLiteral("Sustabdyta");
                announcer.stopped(ending);
            } else {
                ending = closing;
                announcer.finished(ending);
            }
            clock.advanceTo(clock.now() + gui::AnnouncerClock::Time(2000));
            check(ending.isEmpty() && !clock.waiting());
            announcer.start();
            typed.clear();
            said = 0;
            ended = false;
            continue;
        }
        clock.advanceTo(clock.now() + gui::AnnouncerClock::Time(step));
        char32_t c =
            (char32_t(data[i + 1]) << 16 | char32_t(data[i + 2]) << 8 | data[i + 3]) % 0x110000;
        if (QChar::isSurrogate(c))
            c = U'?';
        announcer.typed(c);
        if (!separates(c)) {
            if (QChar::requiresSurrogates(c)) {
                typed += QChar(QChar::highSurrogate(c));
                typed += QChar(QChar::lowSurrogate(c));
            } else {
                typed += QChar(static_cast<char16_t>(c));
            }
        }
    }
    ending = closing;
    announcer.finished(ending);
    clock.advanceTo(clock.now() + gui::AnnouncerClock::Time(2000));
    check(ending.isEmpty() && !clock.waiting());
    return 0;
}
