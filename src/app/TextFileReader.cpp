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

// What a descriptor gives, as read() gives it but for EINTR, up to one byte past bound, which
// tells that the text goes on past it; it ends at a NUL, or at an error, which it keeps.
class BoundedInput {
public:
    BoundedInput(int fd, std::size_t bound)
        : m_fd(fd)
        , m_bound(bound)
    {
    }

    // Reads the first bytes on their own to see whether they are a byte order mark, and drops
    // the mark: the bytes dropped.
    std::size_t skipByteOrderMark()
    {
        while (m_headSize < m_head.size()) {
            const std::size_t got =
                readSome(m_head.data() + m_headSize, m_head.size() - m_headSize);
            if (got == 0)
                break;
            m_headSize += got;
        }
        if (m_headSize < m_head.size() || m_head != byteOrderMark)
            return 0;
        m_headSize = 0;
        return byteOrderMark.size();
    }

    // As Utf8Text::appendRead reads.
    std::size_t read(char* out, std::size_t room)
    {
        if (m_stopped || m_error != 0)
            return 0;
        room = std::min(room, m_bound + 1 - m_total);
        std::size_t got = 0;
        if (m_headGiven < m_headSize) {
            got = std::min(room, m_headSize - m_headGiven);
            std::memcpy(out, m_head.data() + m_headGiven, got);
            m_headGiven += got;
        } else {
            got = readSome(out, room);
        }
        if (const void* nul = std::memchr(out, 0, got)) {
            got = static_cast<std::size_t>(static_cast<const char*>(nul) - out);
            m_nulAt = m_total + got;
            m_stopped = true;
        }
        m_total += got;
        m_stopped = m_stopped || m_total > m_bound;
        return got;
    }

    int error() const { return m_error; }
    // Where the first NUL came, in what was read after the mark.
    std::optional<std::size_t> nulAt() const { return m_nulAt; }
    bool overBound() const { return m_total > m_bound; }

private:
    std::size_t readSome(char* out, std::size_t room)
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, out, room);
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno != EINTR) {
                m_error = errno;
                return 0;
            }
        }
    }

    const int m_fd;
    const std::size_t m_bound;
    std::array<char, byteOrderMark.size()> m_head{};
    std::size_t m_headSize = 0;
    std::size_t m_headGiven = 0;
    std::size_t m_total = 0;
    std::optional<std::size_t> m_nulAt;
    bool m_stopped = false;
    int m_error = 0;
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
    if (const QString refused = sizeRefusal(fd, subject); !refused.isEmpty())
        return fail(refused);

    BoundedInput input(fd, std::min(m_maxBytes, unitBound));
    // Offsets in messages count the file's bytes, the mark's too.
    const std::size_t skipped = input.skipByteOrderMark();
    textcore::Utf8Text text;
    std::optional<std::size_t> malformedAt;
    try {
        malformedAt = text.appendRead(
            [&input](char* out, std::size_t room) { return input.read(out, room); });
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("Cannot read %1: there is not enough memory.").arg(subject));
    } catch (const std::length_error&) {
        return fail(tooLongForTheField(subject));
    }
    if (input.error() != 0)
        return fail(QStringLiteral("Cannot read %1: %2.").arg(subject, systemError(input.error())));
    const std::optional<std::size_t> nulAt = input.nulAt();
    if (malformedAt && (!nulAt || *malformedAt < *nulAt))
        return fail(notUtf8(subject, skipped + *malformedAt));
    if (nulAt) {
        return fail(QStringLiteral("%1 is not text: it holds a NUL byte (at byte %2).")
                        .arg(sentenceStart(subject))
                        .arg(skipped + *nulAt));
    }
    if (input.overBound())
        return fail(m_maxBytes <= unitBound ? tooLongForARun(subject)
                                            : tooLongForTheField(subject));
    if (text.units() > m_maxUnits)
        return fail(tooLongForTheField(subject));
    return text;
}

QString TextFileReader::sizeRefusal(int fd, const QString& subject) const
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    if (size > maxBytesPerUnit * m_maxUnits)
        return tooLongForTheField(subject);
    if (size > m_maxBytes + byteOrderMark.size())
        return tooLongForARun(subject);
    return {};
}
