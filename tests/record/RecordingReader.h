// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

// A recording read back by other code than wrote it: FFmpeg's demuxers and decoders, libwebp's
// animation decoder for WebP, and the containers' own fields where a demuxer rounds them (APNG's
// delays) or keeps them to itself (the loop counts).
struct RecordingReader {
    // A time as a fraction of a second, compared exactly: a day at 240 fps is 2e10 ticks, whose
    // products with any denominator here stay well within 64 bits.
    struct Time {
        std::int64_t num = 0;
        std::int64_t den = 1;
        bool operator==(const Time& other) const { return num * other.den == other.num * den; }
        bool operator<(const Time& other) const { return num * other.den < other.num * den; }
        Time operator+(const Time& other) const;
    };
    struct Frame {
        Time start;
        Time duration;
        // Format_RGB32, the whole canvas as shown.
        QImage image;
        // The decoded luma plane of a YUV stream, at its coded size.
        QByteArray luma;
    };

    std::vector<Frame> frames;
    int width = 0;
    int height = 0;
    QString codec;
    // GIF's NETSCAPE loop count, APNG's plays, WebP's ANIM loop count; -1 when none is stored.
    int loops = -1;
    // From the streams' colour fields.
    bool limitedRangeBt601 = false;

    static RecordingReader read(const QString& path);
};
