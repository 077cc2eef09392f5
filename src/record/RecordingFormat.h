// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace record {

class FrameEncoder;

// The formats a run is recorded in, known by the file's extension, with the bounds each sets on
// what the command line asks and the fixed settings of its encoder (docs/benchmarks.md).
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

    // An encoder writing to fd, open for reading and writing (a file's own offsets are used, not
    // the descriptor's); it leaves fd open. Frames are size, at fps on their grid; background is
    // the panel's, and text the colour of its letters (a GIF's palette starts with the shades
    // between them). Throws std::runtime_error when the system's FFmpeg lacks the codec, naming
    // it, before anything is written.
    std::unique_ptr<FrameEncoder> makeEncoder(int fd, QSize size, int fps, QColor background,
                                              QColor text) const;

private:
    explicit RecordingFormat(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
};

} // namespace record
