// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What each recording format's encoder costs on frames like the panel's (lime bold letters on
// black, one more character a frame, at 382 × 136 and at 1920 × 1080 with letters four times as
// large), beside the ffmpeg program encoding the same frames fed raw with the same settings, and
// for GIF also ffmpeg's two passes, palettegen then paletteuse. Each case runs in a process of its
// own, so that its peak memory is its own: the seconds of video per second of wall time, the CPU
// time, the file's size and the peak resident memory. "draw only" is the cost of the frames
// themselves, which the encoders' figures include and ffmpeg's do not: its frames are drawn by
// another process, on another core.
//
// encode_bench [--seconds S] [--size WxH] [--csv FILE]: S seconds of video at each size (30 by
// default; a third of it at 1920 × 1080), or at the one size named.

#include "BenchSupport.h"
#include "CsvFile.h"
#include "record/EncoderFactory.h"
#include "record/FrameEncoder.h"
#include "record/RecordingFormat.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Size {
    const char* name;
    int width;
    int height;
    int pixels;
};
constexpr Size sizes[] = {{"382x136", 382, 136, 13}, {"1920x1080", 1920, 1080, 52}};

struct Format {
    const char* extension;
    int fps;
    // The same settings for the ffmpeg program, after its raw input.
    std::vector<std::string> ffmpeg;
};

const std::vector<Format>& formats()
{
    static const std::vector<Format> all{
        {"mp4",
         60,
         {"-c:v",
          "libx264",
          "-preset",
          "veryfast",
          "-crf",
          "6",
          "-bf",
          "0",
          "-threads",
          "2",
          "-rc-lookahead",
          "10",
          "-pix_fmt",
          "yuv420p",
          "-color_range",
          "tv",
          "-colorspace",
          "smpte170m",
          "-color_primaries",
          "smpte170m",
          "-color_trc",
          "smpte170m",
          "-movflags",
          "+faststart"}},
        {"webm",
         60,
         {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-lossless", "1",
          "-row-mt", "1", "-threads", "2", "-lag-in-frames", "0", "-pix_fmt", "yuv420p"}},
        {"gif", 50, {"-c:v", "gif", "-loop", "0"}},
        {"apng",
         60,
         {"-c:v", "apng", "-pix_fmt", "rgb24", "-compression_level", "1", "-plays", "0", "-f",
          "apng"}},
        {"webp",
         60,
         {"-c:v", "libwebp_anim", "-lossless", "1", "-compression_level", "4", "-quality", "75",
          "-loop", "0"}},
    };
    return all;
}

const std::vector<std::string> twoPassGif{"-filter_complex",
                                          "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse",
                                          "-c:v",
                                          "gif",
                                          "-loop",
                                          "0"};

// The panel's frames: the sample's first characters, wrapped, the last lines in view. Only the
// last two thousand characters or so are laid out, starting at a whole five hundred, so that a
// long run costs the same a frame as a short one.
class PanelFrames {
public:
    PanelFrames(QSize size, int pixels)
        : m_image(size, QImage::Format_RGB32)
        , m_text(bench::repeatedText(QStringLiteral("Labas rytas, pasauli: teletaipas rašo po "
                                                    "vieną raidę. The quick brown fox jumps. "),
                                     1 << 20))
    {
        m_font.setFamily(QStringLiteral("DejaVu Sans"));
        m_font.setPixelSize(pixels);
        m_font.setBold(true);
    }

    const QImage& frame(int characters)
    {
        m_image.fill(Qt::black);
        QPainter painter(&m_image);
        painter.setFont(m_font);
        painter.setPen(QColor(0, 255, 0));
        const int from = std::max(0, characters - 2000) / 500 * 500;
        const QString shown = m_text.mid(from, characters - from);
        const QRect area(3, 2, m_image.width() - 6, 1 << 20);
        const int height = painter.boundingRect(area, Qt::TextWordWrap, shown).height();
        const int scrolled = std::max(0, height - (m_image.height() - 4));
        painter.drawText(area.translated(0, -scrolled), Qt::TextWordWrap, shown);
        return m_image;
    }

private:
    QImage m_image;
    QFont m_font;
    QString m_text;
};

// --child WHAT EXTENSION WIDTH HEIGHT PIXELS FPS FRAMES [FILE]: WHAT is encode (to FILE),
// raw (to standard output) or draw.
int child(char** argv)
{
    const std::string what = argv[2];
    const std::string extension = argv[3];
    const QSize size(std::atoi(argv[4]), std::atoi(argv[5]));
    const int fps = std::atoi(argv[7]);
    const int frames = std::atoi(argv[8]);
    PanelFrames panel(size, std::atoi(argv[6]));
    if (what == "raw") {
        for (int i = 0; i < frames; ++i) {
            const QImage& image = panel.frame(i);
            if (std::fwrite(image.constBits(), 1, image.sizeInBytes(), stdout)
                != std::size_t(image.sizeInBytes()))
                return 1;
        }
        return 0;
    }
    if (what == "draw") {
        for (int i = 0; i < frames; ++i)
            panel.frame(i);
        return 0;
    }
    const int fd = ::open(argv[9], O_RDWR | O_CREAT | O_TRUNC, 0644);
    const auto encoder = record::EncoderFactory::make(
        record::RecordingFormat::forFile(QString::fromStdString("a." + extension))->kind(), fd,
        size, fps, Qt::black, QColor(0, 255, 0));
    // As the recording does: a frame only when it changed.
    QImage last;
    for (int i = 0; i < frames; ++i) {
        const QImage& image = panel.frame(i);
        if (image == last)
            continue;
        last = image.copy();
        encoder->addFrame(image, std::int64_t{i} * 1000);
    }
    encoder->finish(std::int64_t{frames} * 1000);
    ::close(fd);
    return 0;
}

struct Measured {
    double wall = 0;
    double cpu = 0;
    long peakKiB = 0;
    long long bytes = 0;
};

std::vector<char*> arguments(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// words run with in and out as their standard input and output; closing, in the child, the
// pipe's other end, so that the reader sees the writer's end.
pid_t spawn(std::vector<std::string> words, int in, int out, int other = -1)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (in >= 0)
            ::dup2(in, STDIN_FILENO);
        if (out >= 0)
            ::dup2(out, STDOUT_FILENO);
        if (other >= 0)
            ::close(other);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        std::vector<char*> pointers = arguments(words);
        ::execvp(pointers[0], pointers.data());
        std::_Exit(127);
    }
    return pid;
}

// Waits for pid; its CPU time and peak memory go into measured.
bool reap(pid_t pid, Measured& measured)
{
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return false;
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    measured.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    measured.peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long long fileBytes(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

std::vector<std::string> childWords(const std::string& self, const char* what, const Format& format,
                                    const Size& size, int frames, const std::string& file)
{
    std::vector<std::string> words{self,
                                   "--child",
                                   what,
                                   format.extension,
                                   std::to_string(size.width),
                                   std::to_string(size.height),
                                   std::to_string(size.pixels),
                                   std::to_string(format.fps),
                                   std::to_string(frames)};
    if (!file.empty())
        words.push_back(file);
    return words;
}

bool runAlone(const std::vector<std::string>& words, const std::string& file, Measured& measured)
{
    const auto start = Clock::now();
    const bool done = reap(spawn(words, -1, -1), measured);
    measured.wall = std::chrono::duration<double>(Clock::now() - start).count();
    measured.bytes = file.empty() ? 0 : fileBytes(file);
    return done;
}

// The frames drawn by a process of this program, encoded by ffmpeg: ffmpeg's own CPU and memory.
bool runFfmpeg(const std::string& self, const Format& format, const Size& size, int frames,
               const std::vector<std::string>& settings, const std::string& file,
               Measured& measured)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return false;
    std::vector<std::string> ffmpeg{"ffmpeg",
                                    "-nostdin",
                                    "-y",
                                    "-f",
                                    "rawvideo",
                                    "-pix_fmt",
                                    "bgra",
                                    "-s",
                                    size.name,
                                    "-r",
                                    std::to_string(format.fps),
                                    "-i",
                                    "pipe:0"};
    ffmpeg.insert(ffmpeg.end(), settings.begin(), settings.end());
    ffmpeg.push_back(file);
    const auto start = Clock::now();
    const pid_t drawer =
        spawn(childWords(self, "raw", format, size, frames, {}), -1, pipe[1], pipe[0]);
    const pid_t encoder = spawn(ffmpeg, pipe[0], -1, pipe[1]);
    ::close(pipe[0]);
    ::close(pipe[1]);
    Measured drawing;
    const bool drawn = reap(drawer, drawing);
    const bool encoded = reap(encoder, measured);
    measured.wall = std::chrono::duration<double>(Clock::now() - start).count();
    measured.bytes = fileBytes(file);
    return drawn && encoded;
}

void report(bench::CsvFile& csv, const char* encoder, const Format& format, const Size& size,
            double video, bool done, const Measured& m)
{
    if (!done) {
        std::printf("  %-13s failed\n", encoder);
        return;
    }
    std::printf("  %-13s %7.1fx real time  %6.2f s wall  %6.2f s CPU  %9.1f KiB  %6.1f MiB peak\n",
                encoder, video / m.wall, m.wall, m.cpu, double(m.bytes) / 1024,
                double(m.peakKiB) / 1024);
    csv.row(encoder, format.extension, size.name, video, m.wall, m.cpu, video / m.wall, m.bytes,
            m.peakKiB);
}

} // namespace

int main(int argc, char** argv)
{
    bench::preferOffscreen();
    if (argc >= 9 && std::strcmp(argv[1], "--child") == 0) {
        QGuiApplication application(argc, argv);
        return child(argv);
    }
    bench::CsvFile csv(argc, argv,
                       {"encoder", "format", "size", "video_s", "wall_s", "cpu_s", "speed",
                        "file_bytes", "peak_rss_kib"});
    double seconds = 30;
    const char* only = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--size") == 0)
            only = argv[i + 1];
    }
    const std::string me = [] {
        std::vector<char> path(4096);
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
        return std::string(path.data(), length > 0 ? std::size_t(length) : 0);
    }();
    QTemporaryDir folder;
    for (const Size& size : sizes) {
        if (only && std::strcmp(only, size.name) != 0)
            continue;
        const double video = size.width > 1000 ? seconds / 3 : seconds;
        for (const Format& format : formats()) {
            const int frames = int(video * format.fps);
            std::printf("%s %s, %.0f s at %d fps (%d frames)\n", format.extension, size.name, video,
                        format.fps, frames);
            Measured m;
            const std::string file =
                folder.filePath(QStringLiteral("run.")).toStdString() + format.extension;
            bool done = runAlone(childWords(me, "draw", format, size, frames, {}), {}, m);
            report(csv, "draw only", format, size, video, done, m);
            done = runAlone(childWords(me, "encode", format, size, frames, file), file, m);
            report(csv, "kalvira", format, size, video, done, m);
            done = runFfmpeg(me, format, size, frames, format.ffmpeg, file, m);
            report(csv, "ffmpeg", format, size, video, done, m);
            // Two passes hold every frame until the palette is known: not at 1080p, nor for long.
            if (std::strcmp(format.extension, "gif") == 0 && size.width < 1000 && video <= 60) {
                done = runFfmpeg(me, format, size, frames, twoPassGif, file, m);
                report(csv, "ffmpeg 2-pass", format, size, video, done, m);
            }
            std::fflush(stdout);
        }
    }
    return 0;
}
