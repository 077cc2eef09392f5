// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordingFormat.h"

#include <QFileInfo>

#include <array>
#include <utility>

namespace record {

namespace {

using Kind = RecordingFormat::Kind;

// Both forFile and knownExtensions read this table, so an entry added here is at once accepted and
// listed in messages. Write extensions in lower case, since forFile lowers the file's suffix
// before comparing. A .png target is an animated PNG like .apng.
constexpr std::array<std::pair<const char*, Kind>, 6> extensions{{
    {"mp4", Kind::Mp4},
    {"webm", Kind::WebM},
    {"gif", Kind::Gif},
    {"apng", Kind::Apng},
    {"png", Kind::Apng},
    {"webp", Kind::WebP},
}};

} // namespace

std::optional<RecordingFormat> RecordingFormat::forFile(const QString& fileName)
{
    // Only what follows the last dot counts: "run.old.MP4" gives "mp4". A name without a dot gives
    // an empty suffix, which matches no entry.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const auto& [extension, kind] : extensions) {
        if (suffix == QLatin1String(extension))
            return RecordingFormat(kind);
    }
    return std::nullopt;
}

QStringList RecordingFormat::knownExtensions()
{
    QStringList list;
    for (const auto& [extension, kind] : extensions)
        list << QLatin1Char('.') + QLatin1String(extension);
    return list;
}

QString RecordingFormat::name() const
{
    switch (m_kind) {
    case Kind::Mp4:
        return QStringLiteral("MP4");
    case Kind::WebM:
        return QStringLiteral("WebM");
    case Kind::Gif:
        return QStringLiteral("GIF");
    case Kind::Apng:
        return QStringLiteral("APNG");
    case Kind::WebP:
        return QStringLiteral("WebP");
    }
    return {};
}

bool RecordingFormat::padsToEvenSize() const
{
    return m_kind == Kind::Mp4;
}

int RecordingFormat::maxFps() const
{
    return m_kind == Kind::Gif ? 50 : 240;
}

int RecordingFormat::defaultFps() const
{
    // Must stay within maxFps() for each kind, because RecordingRequest::read takes this default
    // without checking it.
    return m_kind == Kind::Gif ? 50 : 60;
}

QSize RecordingFormat::maxSize() const
{
    return m_kind == Kind::Mp4 ? QSize(4096, 2304) : QSize(8192, 8192);
}

} // namespace record
