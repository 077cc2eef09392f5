// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordingFormat.h"

#include "record/FrameEncoder.h"
#include "record/GifEncoder.h"
#include "record/LibavEncoder.h"
#include "record/WebpEncoder.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QFileInfo>

#include <array>
#include <utility>

namespace record {

namespace {

using Kind = RecordingFormat::Kind;

constexpr std::array<std::pair<const char*, Kind>, 6> extensions{{
    {"mp4", Kind::Mp4},
    {"webm", Kind::WebM},
    {"gif", Kind::Gif},
    {"apng", Kind::Apng},
    {"png", Kind::Apng},
    {"webp", Kind::WebP},
}};

// The settings, fixed and chosen for lime letters on black, are listed in docs/benchmarks.md.
// Threads and lookahead are few, since they decide what a 1080p recording holds in memory.
LibavEncoder::Format libavFormat(Kind kind)
{
    switch (kind) {
    case Kind::Mp4:
        // CRF 6 keeps every frame's luma over 45 dB at veryfast, which keeps 1080p faster than
        // real time; faststart puts the index first, so that browsers play it as it loads.
        return {{"libx264",
                 "mp4",
                 AV_PIX_FMT_YUV420P,
                 {{"preset", "veryfast"},
                  {"crf", "6"},
                  {"bf", "0"},
                  {"threads", "2"},
                  {"rc-lookahead", "10"}},
                 {{"movflags", "+faststart"}},
                 true},
                true,
                LibavEncoder::Delays::Ticks};
    case Kind::WebM:
        // Real-time mode, lossless: smaller than any lossy quality that keeps the letters sharp.
        return {{"libvpx-vp9",
                 "webm",
                 AV_PIX_FMT_YUV420P,
                 {{"deadline", "realtime"},
                  {"cpu-used", "8"},
                  {"lossless", "1"},
                  {"row-mt", "1"},
                  {"threads", "2"},
                  {"lag-in-frames", "0"}},
                 {},
                 true},
                false,
                LibavEncoder::Delays::Ticks};
    default:
        return {{"apng",
                 "apng",
                 AV_PIX_FMT_RGB24,
                 {{"compression_level", "1"}},
                 {{"plays", "0"}},
                 false},
                false,
                LibavEncoder::Delays::Fractions};
    }
}

} // namespace

std::optional<RecordingFormat> RecordingFormat::forFile(const QString& fileName)
{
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
    return m_kind == Kind::Gif ? 50 : 60;
}

QSize RecordingFormat::maxSize() const
{
    return m_kind == Kind::Mp4 ? QSize(4096, 2304) : QSize(8192, 8192);
}

std::unique_ptr<FrameEncoder> RecordingFormat::makeEncoder(int fd, QSize size, int fps,
                                                           QColor background, QColor text) const
{
    // FFmpeg's log goes to standard error, which is the progress line's and the messages'. Its
    // failures come back as results, reported from there.
    av_log_set_level(AV_LOG_QUIET);
    switch (m_kind) {
    case Kind::Gif:
        return std::make_unique<GifEncoder>(fd, size, fps, background, text);
    case Kind::WebP:
        return std::make_unique<WebpEncoder>(fd, size, fps, background);
    default:
        return std::make_unique<LibavEncoder>(fd, libavFormat(m_kind), size, fps, background);
    }
}

} // namespace record
