// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordingRequest.h"

#include "gui/text/display/TMemo.h"

#include <QLocale>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace record {

namespace {

// Past this many digits a number is out of every bound here, and is not read at all.
constexpr qsizetype maxDigits = 9;

// Tells text that is no number (none) from a number too large to matter (INT32_MAX). The caller's
// own upper bound then refuses the latter.
std::optional<int> wholeNumber(QStringView text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    // Leading zeros go before the digits are counted, so "0000000030" is 30 and not too long. The
    // last digit stays, so "000" reads as 0 rather than as empty text.
    while (text.size() > 1 && text.front() == QLatin1Char('0'))
        text = text.sliced(1);
    // Nine digits reach at most 999999999, which an int holds, so toInt cannot overflow.
    return text.size() > maxDigits ? INT32_MAX : text.toInt();
}

// A decimal number as people write one: 2, 0.5, .5 or 2.; no sign, exponent, NaN or infinity.
std::optional<double> decimal(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    // The C locale takes the dot as the decimal point, whatever the user's own locale writes.
    return QLocale::c().toDouble(text);
}

// For messages only: bytes that are not UTF-8 are replaced in the text shown, while the file calls
// keep using the path's own bytes.
QString quoted(const QByteArray& path)
{
    return QStringLiteral("'%1'").arg(QString::fromUtf8(path));
}

// Two bounds are checked in turn so that each has its own message. For a GIF, 60 passes the
// option's range of 1 to 240 and is then refused by the format's 50, while 300 already fails the
// first.
std::optional<int> readFps(const QString& value, const RecordingFormat& format, QString& error)
{
    const std::optional<int> fps = wholeNumber(value);
    if (!fps || *fps < RecordingRequest::minFps || *fps > RecordingRequest::maxFps) {
        error = QStringLiteral("--fps takes a whole number of frames a second from %1 to %2, "
                               "not '%3'.")
                    .arg(RecordingRequest::minFps)
                    .arg(RecordingRequest::maxFps)
                    .arg(value);
        return std::nullopt;
    }
    if (*fps > format.maxFps()) {
        error = QStringLiteral("--fps %1 is over the %2 frames a second that a %3 plays.")
                    .arg(*fps)
                    .arg(format.maxFps())
                    .arg(format.name());
        return std::nullopt;
    }
    return fps;
}

std::optional<QSize> readSize(const QString& value, const RecordingFormat& format, QString& error)
{
    // The first x splits the value, in either case. "10x20x30" leaves "20x30" as the height, which
    // is no number, and "x1080" leaves an empty width; both are refused below.
    const qsizetype x = value.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
    const std::optional<int> width =
        x < 0 ? std::nullopt : wholeNumber(QStringView(value).first(x));
    const std::optional<int> height =
        x < 0 ? std::nullopt : wholeNumber(QStringView(value).sliced(x + 1));
    // A side of 0 is refused here as no size at all. A side with too many digits comes through as
    // INT32_MAX and is refused by the format's largest size instead.
    if (!width || !height || *width == 0 || *height == 0) {
        error = QStringLiteral("--size takes a width and a height in pixels, as 1920x1080, not "
                               "'%1'.")
                    .arg(value);
        return std::nullopt;
    }
    const QSize size(*width, *height);
    const QSize largest = format.maxSize();
    // Each side has its own limit, and the two are not swapped for an upright frame: MP4 takes
    // 4096x2304 but not 2304x4096.
    if (size.width() > largest.width() || size.height() > largest.height()) {
        error = QStringLiteral("--size %1 is over the largest frame %2 takes, %3x%4.")
                    .arg(value, format.name())
                    .arg(largest.width())
                    .arg(largest.height());
        return std::nullopt;
    }
    return size;
}

std::optional<std::int64_t> readHold(const QString& value, QString& error)
{
    const std::optional<double> seconds = decimal(value);
    // Only the upper bound needs a check, since decimal() accepts no minus sign. Exactly 3600 is
    // allowed.
    if (!seconds || *seconds > RecordingRequest::maxHoldSeconds) {
        error = QStringLiteral("--hold takes the seconds the last frame is held, from 0 to %1, "
                               "not '%2'.")
                    .arg(RecordingRequest::maxHoldSeconds)
                    .arg(value);
        return std::nullopt;
    }
    // Rounded to the nearest millisecond: 0.0126 s becomes 13 ms.
    return std::llround(*seconds * 1000);
}

} // namespace

// Stops at the first thing it refuses, so error holds one message. The format comes first because
// the bounds of --fps and --size depend on it, and the folder last, so that the values are settled
// before the file system is asked.
std::optional<RecordingOptions> RecordingRequest::read(const Values& values, QString& error)
{
    const std::optional<RecordingFormat> format =
        RecordingFormat::forFile(QString::fromUtf8(values.target));
    if (!format) {
        error = QStringLiteral("Cannot record %1: the file's extension tells the format, one "
                               "of %2.")
                    .arg(quoted(values.target),
                         RecordingFormat::knownExtensions().join(QStringLiteral(", ")));
        return std::nullopt;
    }
    // The values follow the order of RecordingOptions' fields. What the command line leaves out
    // keeps these defaults: the format's own rate, no size, which means the panel's, and a hold of
    // 2000 ms.
    RecordingOptions options{values.target, *format, format->defaultFps(), std::nullopt,
                             std::llround(defaultHoldSeconds * 1000)};
    if (values.fps) {
        const std::optional<int> fps = readFps(*values.fps, *format, error);
        if (!fps)
            return std::nullopt;
        options.fps = *fps;
    }
    // The assignment is also the test: with --size given, an empty result can only mean that
    // readSize refused it and set error.
    if (values.size && !(options.size = readSize(*values.size, *format, error)))
        return std::nullopt;
    if (values.hold) {
        const std::optional<std::int64_t> hold = readHold(*values.hold, error);
        if (!hold)
            return std::nullopt;
        options.holdMs = *hold;
    }
    if (!checkFolder(values.target, error))
        return std::nullopt;
    return options;
}

std::optional<double> RecordingRequest::readZoom(const QString& value, QString& error)
{
    const std::optional<double> zoom = decimal(value);
    if (!zoom || *zoom < gui::TMemo::minZoom || *zoom > gui::TMemo::maxZoom) {
        error = QStringLiteral("--zoom takes a factor of the display's text from %1 to %2, not "
                               "'%3'.")
                    .arg(gui::TMemo::minZoom)
                    .arg(gui::TMemo::maxZoom)
                    .arg(value);
        return std::nullopt;
    }
    return zoom;
}

// Only looks and creates nothing, so a run is refused before any work. RecordingTarget can still
// fail later if the folder changes in between.
bool RecordingRequest::checkFolder(const QByteArray& target, QString& error)
{
    const qsizetype slash = target.lastIndexOf('/');
    // "out.mp4" gives ".", "/out.mp4" gives "/" and "clips/out.mp4" gives "clips". The root needs
    // its own case because the part before its slash is empty, and stat finds nothing under an
    // empty path.
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : target.left(slash);
    struct stat status {};
    // A failure here is no refusal, as the target usually does not exist yet. stat follows links,
    // so a link to a folder is refused too.
    if (::stat(target.constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = QStringLiteral("Cannot record %1: it is a folder.").arg(quoted(target));
        return false;
    }
    const bool found = ::stat(folder.constData(), &status) == 0;
    // These two errors mean that there is no such folder, as does a path that names something
    // else. Other failures, such as a parent that may not be searched, go on to the next check,
    // whose message gives the system's reason.
    if ((!found && (errno == ENOENT || errno == ENOTDIR)) || (found && !S_ISDIR(status.st_mode))) {
        error = QStringLiteral("Cannot record %1: the folder %2 does not exist.")
                    .arg(quoted(target), quoted(folder));
        return false;
    }
    // The file is made beside the target and renamed over it, which takes the folder's write
    // and search permissions, whatever the target's own.
    if (!found || ::access(folder.constData(), W_OK | X_OK) != 0) {
        error =
            QStringLiteral("Cannot record %1: the folder %2 cannot be written (%3).")
                .arg(quoted(target), quoted(folder), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace record
