// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "follow/FollowedInput.h"

#include "follow/FollowedFile.h"
#include "follow/FollowedStream.h"
#include "follow/FollowSink.h"
#include "follow/FollowSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace follow {

namespace {

// Reading goes on once a read's worth of room is free, rather than a few bytes at a time.
constexpr std::size_t resumeRoom = FollowDecoder::kReadBytes;
// Reads a followed input step by step, decodes it and passes the text to the sink, no faster than
// the sink has room. Subclasses decide when to call readOnce() and what its result means; a pause
// for lack of room is ended by a timer that calls resume(). A read error or a fault in the text
// closes the input first and then reaches the sink through ended().
constexpr int roomCheckMs = 100;

} // namespace

std::unique_ptr<FollowedInput> FollowedInput::make(FollowSource& source, FollowSink& sink)
{
    if (source.kind() == FollowSource::Kind::RegularFile)
        return std::make_unique<FollowedFile>(source, sink);
    return std::make_unique<FollowedStream>(source, sink);
}

FollowedInput::FollowedInput(FollowSource& source, FollowSink& sink)
    : m_source(source)
    , m_sink(sink)
{
    m_roomCheck.setInterval(roomCheckMs);
    connect(&m_roomCheck, &QTimer::timeout, this, [this] {
        if (m_sink.room() < resumeRoom)
            return;
        m_roomCheck.stop();
        resume();
    });
}

void FollowedInput::close()
{
    if (closed())
        return;
    m_roomCheck.stop();
    stopReading();
    m_source.close();
}

bool FollowedInput::closed() const
{
    return m_source.fd() < 0;
}

FollowedInput::Read FollowedInput::readOnce()
{
    if (closed())
        return Read::Failed;
    const std::size_t room = m_sink.room();
    const std::span<char> space = m_decoder.space();
    // take() may give out the waiting bytes along with the new ones, so they count against the
    // room: with room for 10 and 2 waiting, 8 are read and at most 10 arrive.
    const std::size_t wanted =
        std::min(space.size(), room > m_decoder.waiting() ? room - m_decoder.waiting() : 0);
    // A read of zero bytes would return 0 and look like the end of the input.
    if (wanted == 0) {
        stopReading();
        m_roomCheck.start();
        return Read::Paused;
    }
    ssize_t got = 0;
    do
        got = ::read(m_source.fd(), space.data(), wanted);
    while (got < 0 && errno == EINTR);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return Read::None;
    if (got < 0) {
        finish(QStringLiteral("Cannot read %1: %2.")
                   .arg(m_source.subject(), QString::fromLocal8Bit(std::strerror(errno))));
        return Read::Failed;
    }
    // Not yet an ending: FollowedFile just waits for the file to grow.
    if (got == 0)
        return Read::End;
    const std::string_view text = m_decoder.take(static_cast<std::size_t>(got));
    if (!text.empty())
        m_sink.arrived(text);
    // The sink may have closed the input from within arrived(); it is then not told of an ending.
    if (closed())
        return Read::Failed;
    if (m_decoder.fault()) {
        finish(faultSentence());
        return Read::Failed;
    }
    return Read::Some;
}

void FollowedInput::endOfInput()
{
    m_decoder.end();
    finish(m_decoder.fault() ? std::optional(faultSentence()) : std::nullopt);
}

void FollowedInput::restart()
{
    m_decoder.restart();
    m_sink.truncated();
}

void FollowedInput::finish(const std::optional<QString>& fault)
{
    close();
    m_sink.ended(fault);
}

// Needs a fault to be set. Offsets count from 0: in "a" followed by a NUL, the NUL is at byte 1.
QString FollowedInput::faultSentence() const
{
    const FollowDecoder::Fault& fault = *m_decoder.fault();
    if (fault.kind == FollowDecoder::Fault::Kind::Nul)
        return QStringLiteral("%1 is not text: it holds a NUL byte (at byte %2).")
            .arg(m_source.sentenceSubject())
            .arg(fault.offset);
    return QStringLiteral("%1 is not valid UTF-8 (at byte %2).")
        .arg(m_source.sentenceSubject())
        .arg(fault.offset);
}

} // namespace follow
