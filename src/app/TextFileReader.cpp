// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/TextFileReader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::array<char, 3> byteOrderMark{'\xEF', '\xBB', '\xBF'};

// No character takes more than three bytes of UTF-8 for each unit the field counts it as.
constexpr std::size_t maxBytesPerUnit = 3;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    const int m_fd;
};

} // namespace

TextFileReader::TextFileReader(std::size_t maxUnits, std::size_t maxBytes)
    : m_maxUnits(maxUnits)
    , m_maxBytes(maxBytes)
{
}

QString TextFileReader::subject(const QByteArray& path)
{
    if (path == kStandardInput)
        return QStringLiteral("the standard input");
    // A name that is not UTF-8 shows its stray bytes as replacement characters.
    return QStringLiteral("the text file '%1'").arg(QString::fromUtf8(path));
}

QString TextFileReader::sentenceStart(const QString& subject)
{
    return subject.left(1).toUpper() + subject.mid(1);
}

QString TextFileReader::tooLongForTheField(const QString& subject) const
{
    return QStringLiteral("%1 is too long for the text field, which takes at most %2 characters.")
        .arg(sentenceStart(subject))
        .arg(m_maxUnits);
}

QString TextFileReader::tooLongForARun(const QString& subject) const
{
    return QStringLiteral("%1 is too long for a run, which types at most %2 bytes.")
        .arg(sentenceStart(subject))
        .arg(m_maxBytes);
}

QString TextFileReader::notUtf8(const QString& subject, std::size_t offset)
{
    return QStringLiteral("%1 is not valid UTF-8 (at byte %2).")
        .arg(sentenceStart(subject))
        .arg(offset);
}

std::optional<textcore::Utf8Text> TextFileReader::read(const QByteArray& path)
{
    m_error.clear();
    const QString named = subject(path);
    if (path == kStandardInput)
        return readOpen(STDIN_FILENO, named);
    // Opened as cat opens it: a FIFO waits here for its writer.
    int fd = -1;
    do
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = QStringLiteral("Cannot read %1: %2.").arg(named, systemError(errno));
        return std::nullopt;
    }
    const Descriptor file(fd);
    return readOpen(file.get(), named);
}

std::optional<textcore::Utf8Text> TextFileReader::readOpen(int fd, const QString& subject)
{
    const auto fail = [this](const QString& error) {
        m_error = error;
        return std::nullopt;
    };
    const std::size_t unitBound = maxBytesPerUnit * m_maxUnits;
    const std::size_t bound = std::min(m_maxBytes, unitBound);
    const auto tooLong = [&] {
        return m_maxBytes <= unitBound ? tooLongForARun(subject) : tooLongForTheField(subject);
    };
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
        if (size > unitBound)
            return fail(tooLongForTheField(subject));
        if (size > m_maxBytes + byteOrderMark.size())
            return fail(tooLongForARun(subject));
    }

    // What the descriptor gives, as read() gives it, but for EINTR.
    int readError = 0;
    const auto readSome = [fd, &readError](char* out, std::size_t room) -> std::size_t {
        for (;;) {
            const ssize_t got = ::read(fd, out, room);
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno != EINTR) {
                readError = errno;
                return 0;
            }
        }
    };
    // The first bytes are read on their own to see whether they are a byte order mark.
    std::array<char, byteOrderMark.size()> head{};
    std::size_t headSize = 0;
    while (headSize < head.size()) {
        const std::size_t got = readSome(head.data() + headSize, head.size() - headSize);
        if (got == 0)
            break;
        headSize += got;
    }
    // Offsets in messages count the file's bytes, the mark's too.
    std::size_t skipped = 0;
    if (headSize == head.size() && head == byteOrderMark) {
        headSize = 0;
        skipped = byteOrderMark.size();
    }

    std::size_t headGiven = 0;
    std::size_t total = 0;
    std::optional<std::size_t> nulAt;
    bool stopped = false;
    const auto source = [&](char* out, std::size_t room) -> std::size_t {
        if (stopped || readError != 0)
            return 0;
        // One byte past the bound tells that the text goes on past it.
        room = std::min(room, bound + 1 - total);
        std::size_t got = 0;
        if (headGiven < headSize) {
            got = std::min(room, headSize - headGiven);
            std::memcpy(out, head.data() + headGiven, got);
            headGiven += got;
        } else {
            got = readSome(out, room);
        }
        if (const void* nul = std::memchr(out, 0, got)) {
            got = static_cast<std::size_t>(static_cast<const char*>(nul) - out);
            nulAt = total + got;
            stopped = true;
        }
        total += got;
        stopped = stopped || total > bound;
        return got;
    };

    textcore::Utf8Text text;
    std::optional<std::size_t> malformedAt;
    try {
        malformedAt = text.appendRead(source);
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("Cannot read %1: there is not enough memory.").arg(subject));
    } catch (const std::length_error&) {
        return fail(tooLongForTheField(subject));
    }
    if (readError != 0)
        return fail(QStringLiteral("Cannot read %1: %2.").arg(subject, systemError(readError)));
    if (malformedAt && (!nulAt || *malformedAt < *nulAt))
        return fail(notUtf8(subject, skipped + *malformedAt));
    if (nulAt) {
        return fail(QStringLiteral("%1 is not text: it holds a NUL byte (at byte %2).")
                        .arg(sentenceStart(subject))
                        .arg(skipped + *nulAt));
    }
    if (total > bound)
        return fail(tooLong());
    if (text.units() > m_maxUnits)
        return fail(tooLongForTheField(subject));
    return text;
}
