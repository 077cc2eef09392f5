// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/AvioStream.h"
#include "record/LibavPointers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace record {

class OutputFile;

// One of FFmpeg's muxers writing a single video stream to the recording's file. A failed write
// throws with the system's words for it (a full disk, a size limit), anything else with
// FFmpeg's.
class Muxer {
public:
    using Options = std::vector<std::pair<std::string, std::string>>;

    // name as FFmpeg names its muxers: "mp4", "webm", "gif", "apng".
    Muxer(const OutputFile& file, const std::string& name);
    ~Muxer();
    Muxer(const Muxer&) = delete;
    Muxer& operator=(const Muxer&) = delete;

    bool wantsGlobalHeader() const;
    // The stream of the opened encoder; writes the header. The stream's time base is the
    // encoder's unless the format has its own (WebM's milliseconds, GIF's hundredths).
    void start(const AVCodecContext& codec, const Options& options);
    AVRational timeBase() const;
    // packet in the stream's time base, its duration set.
    void write(AVPacket& packet);
    // lastDuration, in the stream's time base, is given to the muxers that take the last frame's
    // delay from an option rather than from its packet (GIF, APNG).
    void finish(std::int64_t lastDuration);

private:
    void check(int result) const;
    static int openReader(AVFormatContext* format, AVIOContext** context, const char* url,
                          int flags, AVDictionary** options);
    static int closeReader(AVFormatContext* format, AVIOContext* context);

    const OutputFile& m_file;
    const std::string m_name;
    AvioStream m_output;
    std::vector<std::unique_ptr<AvioStream>> m_readers;
    int m_readError = 0;
    std::unique_ptr<AVFormatContext, LibavDeleter> m_format;
    AVStream* m_stream = nullptr;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace record
