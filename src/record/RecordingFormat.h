// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace record {

// The formats a run is recorded in, known by the file's extension, with the bounds each sets on
// what the command line asks. Its encoder is EncoderFactory's, in the encoders' library: nothing
// here needs FFmpeg, so that a run refused before any work never loads it.
class RecordingFormat {
public:
    enum class Kind { Mp4, WebM, Gif, Apng, WebP };

    // The format of a file named so, by its extension in any case.
    static std::optional<RecordingFormat> forFile(const QString& fileName);
    // With their dots, in the order a message lists them: ".mp4", ".webm", ".gif", ".apng",
    // ".png", ".webp".
    static QStringList knownExtensions();

    Kind kind() const { return m_kind; }
    // "MP4", "WebM", "GIF", "APNG", "WebP": for messages.
    QString name() const;
    // H.264 in 4:2:0 takes only even sizes: an odd one is padded on the right and at the bottom
    // with the background, and the file is that much larger than the frames.
    bool padsToEvenSize() const;
    // A GIF's delays are hundredths, and browsers play one under two hundredths as ten: 50.
    int maxFps() const;
    int defaultFps() const;
    // The largest frame it records: 8192 × 8192, and 4096 × 2304 for MP4 (H.264's level 5.1,
    // the largest that phones and browsers are sure to play).
    QSize maxSize() const;

private:
    explicit RecordingFormat(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
};

} // namespace record
