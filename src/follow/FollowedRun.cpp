// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "follow/FollowedRun.h"

#include "follow/FollowedInput.h"
#include "follow/FollowSource.h"
#include "gui/application/TApplication.h"
#include "kalvira/TForm1.h"
#include "textcore/TextCodec.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace follow {

namespace {

// Feeds a followed input into the form's typing run and ends the two together. start() begins an
// empty run and then the reading; room() bounds what may wait, arrived() passes bytes on to the
// form, and ended() closes the text. Faults and overflow both go through fail(), while a run that
// ends otherwise closes the input through m_runs.
void tell(const QString& sentence)
{
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                 qUtf8Printable(sentence));
}

} // namespace

FollowedRun::FollowedRun(TForm1& form, std::shared_ptr<FollowSource> source)
    : m_form(form)
    , m_source(std::move(source))
    , m_runs(form)
{
    connect(&m_runs, &RunWatcher::runEnded, this, [this] {
        if (m_input)
            m_input->close();
    });
}

FollowedRun::~FollowedRun() = default;

void FollowedRun::start()
{
    if (m_input)
        return;
    m_form.Follow(textcore::Utf8Text());
    // A refused run leaves m_input empty, so start() can be tried again; once made, the input is
    // not replaced.
    if (!m_form.run().Following())
        return;
    m_form.application().deliver([this] {
        m_input = FollowedInput::make(*m_source, *this);
        m_input->start();
    });
}

std::size_t FollowedRun::room() const
{
    // Clamped before the cast: a negative difference would become a huge size_t.
    return static_cast<std::size_t>(
        std::max<std::int64_t>(kMaxWaiting - m_form.run().Pending(), 0));
}

void FollowedRun::arrived(std::string_view utf8)
{
    const kalvira::TypingRun& run = m_form.run();
    if (!run.Following())
        return;
    const auto room = static_cast<std::size_t>(run.Room());
    std::size_t taken = std::min(utf8.size(), room);
    // Backs up to the start of a character the limit would split: with room for 2 bytes, "a" and a
    // two-byte "é" leave taken at 1.
    while (taken < utf8.size() && taken > 0 && textcore::isContinuationByte(utf8[taken]))
        --taken;
    // Made inside the handler, so that a failure to make it is reported as any handler's.
    m_form.application().deliver(
        [this, utf8, taken] { m_form.Append(textcore::Utf8Text(utf8.substr(0, taken))); });
    // Comes after Append, so that the part that fits reaches the run before fail() ends the text.
    if (taken < utf8.size())
        fail(QStringLiteral("%1 goes on past %2 bytes, the most a run types; the rest is not "
                            "typed.")
                 .arg(m_source->sentenceSubject())
                 .arg(kalvira::TypingRun::kMaxBytes));
}

void FollowedRun::truncated()
{
    tell(QStringLiteral("%1 was truncated; it is read again from its start.")
             .arg(m_source->sentenceSubject()));
}

void FollowedRun::ended(const std::optional<QString>& fault)
{
    if (fault)
        fail(*fault);
    else
        m_form.EndOfText(true);
}

void FollowedRun::fail(const QString& why)
{
    m_failed = true;
    tell(why);
    if (m_input)
        m_input->close();
    m_form.EndOfText(false);
}

} // namespace follow
