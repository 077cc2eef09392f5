// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any arguments, and any contents of the file they may name (as @FILE) or of standard input
// (-), either prepare a run or are refused with a message, never both and never a crash; a text
// taken is the one given, well-formed UTF-8 without a NUL, and within the bounds, however much
// the file holds. A zoom taken is within the display's bounds, and a recording taken is one its
// format can make, given with no option of the window's run.
//
// The input: its first line holds the arguments, separated by tabs; the rest is the file.
#include "app/CommandLine.h"
#include "gui/text/display/TMemo.h"
#include "record/RecordingRequest.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr qsizetype maxUnits = 64;
constexpr std::size_t maxBytes = 100;

// Writes all of bytes to fd and rewinds it; false where the system would not.
bool fill(int fd, std::string_view bytes)
{
    if (::ftruncate(fd, 0) != 0)
        return false;
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t written =
            ::pwrite(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
        if (written <= 0)
            return false;
        at += static_cast<std::size_t>(written);
    }
    return ::lseek(fd, 0, SEEK_SET) == 0;
}

bool withinBounds(const CommandLine::Settings& settings)
{
    if (settings.zoom
        && !(*settings.zoom >= gui::TMemo::minZoom && *settings.zoom <= gui::TMemo::maxZoom))
        return false;
    const std::optional<record::RecordingOptions>& recording = settings.record;
    if (!recording)
        return true;
    const std::optional<record::RecordingFormat> named =
        record::RecordingFormat::forFile(QString::fromUtf8(recording->target));
    const QSize largest = recording->format.maxSize();
    const auto fits = [&largest](QSize size) {
        return size.width() >= 1 && size.height() >= 1 && size.width() <= largest.width()
               && size.height() <= largest.height();
    };
    return !settings.start && !settings.quit && !settings.echo && named
           && named->kind() == recording->format.kind()
           && recording->fps >= record::RecordingRequest::minFps
           && recording->fps <= recording->format.maxFps() && recording->holdMs >= 0
           && recording->holdMs <= record::RecordingRequest::maxHoldSeconds * 1000
           && (!recording->size || fits(*recording->size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, lineEnd);
    const std::string_view contents = input.substr(std::min(lineEnd + 1, input.size()));

    // The same bytes as a file of its own and as standard input.
    static const int file = ::memfd_create("text", 0);
    static const int standardInput = ::memfd_create("input", 0);
    if (file < 0 || standardInput < 0 || !fill(file, contents) || !fill(standardInput, contents)
        || ::dup2(standardInput, STDIN_FILENO) != STDIN_FILENO)
        std::abort();
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(file);

    QList<QByteArray> arguments{"kalvira"};
    bool namesTheText = false;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t end = std::min(line.find('\t', at), line.size());
        QByteArray argument(line.data() + at, static_cast<qsizetype>(end - at));
        // No argument holds a NUL: the system cannot pass one.
        argument.truncate(argument.indexOf('\0') < 0 ? argument.size() : argument.indexOf('\0'));
        namesTheText = namesTheText || argument.contains("text");
        arguments << argument.replace("@FILE", path);
        at = end + 1;
    }

    CommandLine commandLine(maxUnits, maxBytes);
    const CommandLine::Action action = commandLine.parse(arguments);
    const bool refused = action == CommandLine::Action::Fail;
    if (refused == commandLine.error().isEmpty())
        std::abort();
    if (action != CommandLine::Action::Run)
        return 0;
    if (!withinBounds(commandLine.settings()))
        std::abort();
    const std::optional<textcore::Utf8Text>& text = commandLine.settings().text;
    if (!text)
        return 0;
    if (!namesTheText || text->units() > static_cast<std::size_t>(maxUnits)
        || text->bytes() > maxBytes)
        std::abort();
    const std::string utf8 = text->utf8();
    if (utf8.find('\0') != std::string::npos
        || textcore::Utf8Text::wellFormedPrefix(utf8) != utf8.size())
        std::abort();
    return 0;
}
