// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/FrameEncoder.h"
#include "record/EncoderFactory.h"
#include "record/RecordingFormat.h"
#include "RecordingReader.h"
#include "TextFrames.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Time = RecordingReader::Time;
using Ticks = QList<qint64>;

// No space among its first characters, so that each frame differs from the one before.
const QString latin = QStringLiteral("Teletaipas spausdina po vieną baitą: the quick brown fox "
                                     "jumps over the lazy dog.");

// What a format keeps of a time given in ticks of 1 / (1000 × fps) s: MP4 and APNG all of it,
// WebM and WebP milliseconds, GIF hundredths, each rounded on its own.
Time stored(const QString& file, qint64 ticks, int fps)
{
    // Rounds to the nearest unit, halves up, for times from 0. At 30 fps a GIF hundredth is 300
    // ticks, so frames at 1000, 2000 and 3000 ticks start at 3, 7 and 10 hundredths. Rounding each
    // start, not each duration, keeps errors from adding up.
    const auto rounded = [ticks](qint64 per) { return (ticks + per / 2) / per; };
    if (file.endsWith(QLatin1String(".webm")) || file.endsWith(QLatin1String(".webp")))
        return {rounded(fps), 1000};
    if (file.endsWith(QLatin1String(".gif")))
        return {rounded(qint64{10} * fps), 100};
    return {ticks, qint64{1000} * fps};
}

char* describe(Time time)
{
    // Qt Test frees the string with delete[], so it has to be allocated by qstrdup.
    return qstrdup(QByteArray::number(static_cast<double>(time.num) / time.den, 'f', 6));
}

// Holds a temporary folder and an open file in it. The members depend on their order: path is
// built from folder and fd from path, so folder must be declared first.
struct Recording {
    QTemporaryDir folder;
    QString path;
    int fd = -1;

    explicit Recording(const QString& name)
        : path(folder.filePath(name))
        , fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0600))
    {
    }
    // The file is closed here, before the members are destroyed and the folder removed with what
    // it holds.
    ~Recording() { ::close(fd); }
    // A copy would close the same descriptor a second time.
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
};

// The format is chosen from the file's name alone, while the bytes go to fd. A test can therefore
// ask for any format on a descriptor that does not belong to that name.
std::unique_ptr<record::FrameEncoder> encoderFor(const QString& file, int fd, QSize size, int fps)
{
    return record::EncoderFactory::make(record::RecordingFormat::forFile(file)->kind(), fd, size,
                                        fps, Qt::black, QColor(0, 255, 0));
}

// Encodes frames[i] showing i + 1 characters from ticks[i], to end.
void encode(const QString& file, int fd, const TextFrames& frames, QSize size, int fps,
            const Ticks& ticks, qint64 end)
{
    const auto encoder = encoderFor(file, fd, size, fps);
    for (qsizetype i = 0; i < ticks.size(); ++i)
        encoder->addFrame(frames.frame(static_cast<int>(i + 1)), ticks[i]);
    // Frames are given with their starts only; each lasts until the next one, and end is what
    // gives the last frame its duration.
    encoder->finish(end);
}

// The message an encoder gives for error, or what it threw instead.
QString failure(const QString& file, int fd, int frames)
{
    try {
        // Frames come 1000 ticks apart, which is one frame at 50 fps. With 60 frames the last
        // starts at 59,000 and the end is 110,000, so it holds for 1.02 s. The try covers making
        // the encoder, adding and finishing, whichever of them meets the error.
        encode(
            file, fd, TextFrames({382, 136}, latin), {382, 136}, 50,
            [frames] {
                Ticks ticks;
                for (int i = 0; i < frames; ++i)
                    ticks << i * 1000;
                return ticks;
            }(),
            qint64{frames} * 1000 + 50000);
    } catch (const std::runtime_error& error) {
        return QString::fromLocal8Bit(error.what());
    }
    return QStringLiteral("no error");
}

// An MP4's top-level boxes in order: a browser plays it as it loads when moov comes first.
QList<QByteArray> topLevelBoxes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    QList<QByteArray> boxes;
    // Each box begins with eight bytes, a big-endian size that counts these eight too and then a
    // four-letter type. Fewer than eight bytes left cannot hold another box.
    for (qsizetype at = 0; at + 8 <= data.size();) {
        const auto size = qFromBigEndian<quint32>(data.constData() + at);
        boxes << data.mid(at + 4, 4);
        // A size below 8 is no plain length: 0 means that the box runs to the end of the file, and
        // 1 that a 64-bit size follows. The list stops after such a box; going on with 0 would
        // loop forever.
        if (size < 8)
            break;
        at += size;
    }
    return boxes;
}

// Gathers the pixels of each row in one set. They are read as QRgb, so the image must have 32 bits
// per pixel.
int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        colours.unite(QSet<QRgb>(pixels, pixels + image.width()));
    }
    return int(colours.size());
}

} // namespace

namespace QTest {
// Lets QCOMPARE print both times in seconds when they differ, instead of only saying that they do.
template <> char* toString(const Time& time)
{
    return describe(time);
}
} // namespace QTest

// Qt Test runs each slot once for every row that the slot of the same name with _data has added.
class FrameEncoderTest : public QObject {
    Q_OBJECT

private slots:
    void everyFrameShowsOnTime_data();
    void everyFrameShowsOnTime();
    void gifFramesLastTwoHundredthsOrMore_data();
    void gifFramesLastTwoHundredthsOrMore();
    void gifFramesOfManyColours();
    void writeErrorsAreReported_data();
    void writeErrorsAreReported();
};

void FrameEncoderTest::everyFrameShowsOnTime_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Ticks>("ticks");
    QTest::addColumn<qint64>("end");
    // Whether a frame too long for the format may be stored in pieces.
    QTest::addColumn<bool>("pieces");

    // The gaps run from one frame to 40, so that short and long durations both occur. The frame at
    // index i shows i + 1 characters.
    const Ticks typing{0, 1000, 2000, 3000, 5000, 8000, 13000, 40000, 80000};
    // Run and hold: 3.337 s, an end off the frames' grid.
    const auto end = [](int fps) { return qint64{3337} * fps; };
    QTest::newRow("MP4, an odd size padded to even")
        << "run.mp4" << 60 << QSize(383, 137) << typing << end(60) << false;
    QTest::newRow("WebM, an odd size")
        << "run.webm" << 60 << QSize(383, 137) << typing << end(60) << false;
    QTest::newRow("GIF at 50 fps")
        << "run.gif" << 50 << QSize(382, 136) << typing << end(50) << false;
    QTest::newRow("GIF at 30 fps: hundredths rounded without drift")
        << "run.gif" << 30 << QSize(382, 136) << typing << end(30) << false;
    QTest::newRow("APNG") << "run.apng" << 60 << QSize(383, 137) << typing << end(60) << false;
    QTest::newRow("APNG named .png, at 24 fps")
        << "run.png" << 24 << QSize(382, 136) << typing << end(24) << false;
    QTest::newRow("WebP") << "run.webp" << 60 << QSize(383, 137) << typing << end(60) << false;

    // Holds longer than a format stores in one frame, or in one exact delay.
    const Ticks two{0, 1000};
    // Takes milliseconds, despite the name: a second is 1000 × fps ticks, so a millisecond is fps
    // ticks. 700,000 ms at 50 fps are 35,000,000 ticks.
    const auto seconds = [](int fps, qint64 ms) { return ms * fps; };
    QTest::newRow("MP4, a hold over an hour")
        << "run.mp4" << 60 << QSize(382, 136) << two << seconds(60, 3700007) << true;
    QTest::newRow("WebM, a hold over an hour")
        << "run.webm" << 60 << QSize(382, 136) << two << seconds(60, 3700007) << true;
    QTest::newRow("GIF, a hold over 655.35 s, GIF's longest delay")
        << "run.gif" << 50 << QSize(382, 136) << two << seconds(50, 700000) << true;
    // APNG stores a delay as a fraction of two 16-bit numbers. The second frame runs from tick
    // 1000 to 1,500,420, which is 1,499,420 / 60,000 s, or 74,971 / 3,000 in lowest terms, and
    // 74,971 is over 65,535. The hold therefore takes more than one stored frame.
    QTest::newRow("APNG, a delay that no 16-bit fraction holds")
        << "run.apng" << 60 << QSize(382, 136) << two << seconds(60, 25007) << true;
    QTest::newRow("APNG, a single frame still keeps its time")
        << "run.apng" << 60 << QSize(382, 136) << Ticks{0} << seconds(60, 2000) << true;
    QTest::newRow("WebP, a hold over an hour")
        << "run.webp" << 60 << QSize(382, 136) << two << seconds(60, 3700007) << true;
}

void FrameEncoderTest::everyFrameShowsOnTime()
{
    QFETCH(QString, file);
    QFETCH(int, fps);
    QFETCH(QSize, size);
    QFETCH(Ticks, ticks);
    QFETCH(qint64, end);
    QFETCH(bool, pieces);

    const TextFrames frames(size, latin);
    Recording recording(file);
    RecordingReader read;
    try {
        encode(file, recording.fd, frames, size, fps, ticks, end);
        read = RecordingReader::read(recording.path);
    } catch (const std::exception& error) {
        QFAIL(error.what());
    }

    const bool lossy =
        file.endsWith(QLatin1String(".mp4")) || file.endsWith(QLatin1String(".webm"));
    const bool even = file.endsWith(QLatin1String(".mp4"));
    // Rounds up to the next even number: 383 becomes 384, and 382 stays 382.
    QCOMPARE(read.width, even ? (size.width() + 1) & ~1 : size.width());
    QCOMPARE(read.height, even ? (size.height() + 1) & ~1 : size.height());
    QCOMPARE(read.loops, lossy ? -1 : 0);
    QCOMPARE(read.limitedRangeBt601, lossy);
    // Where a long hold may be split the count is not known beforehand; the walk below then checks
    // the pieces one by one.
    if (!pieces)
        QCOMPARE(read.frames.size(), std::size_t(ticks.size()));

    // Each frame given starts a stored frame, and every stored frame shows the frame due then.
    std::size_t next = 0;
    Time total;
    for (const RecordingReader::Frame& shown : read.frames) {
        // next counts the given frames that have begun, which is also the number of characters due
        // on screen. A stored frame that starts at the next given time moves it on; one that
        // starts elsewhere is a further piece of the same hold and must show the same picture.
        if (next < std::size_t(ticks.size()) && shown.start == stored(file, ticks[next], fps))
            ++next;
        QVERIFY2(next > 0, "a stored frame before the first one given");
        // total is the sum of the durations so far, so each frame must start exactly where the one
        // before ended, without a gap or an overlap.
        QCOMPARE(shown.start, total);
        total = total + shown.duration;
        const QImage expected = frames.frame(static_cast<int>(next));
        if (lossy) {
            QVERIFY(!shown.luma.isEmpty());
            // The video formats do not give back the exact pixels, so closeness in luma is
            // measured; the other formats must match pixel for pixel.
            const double psnr = TextFrames::lumaPsnr(shown.luma, read.width, expected);
            QVERIFY2(psnr >= 45, qPrintable(QStringLiteral("luma PSNR %1 dB").arg(psnr)));
        } else {
            QCOMPARE(shown.image.copy(QRect(QPoint(), size)), expected);
        }
    }
    // Had a given frame been dropped or started at a wrong time, next would have stuck there and
    // stayed below the count.
    QCOMPARE(next, std::size_t(ticks.size()));
    QCOMPARE(total, stored(file, end, fps));
    if (even) {
        const QList<QByteArray> boxes = topLevelBoxes(recording.path);
        QVERIFY(boxes.contains("moov"));
        QVERIFY(boxes.indexOf("moov") < boxes.indexOf("mdat"));
    }
    if (even && size.width() % 2 != 0) {
        // The padding is the background, black: luma 16 in limited range.
        const QByteArray& luma = read.frames.back().luma;
        // The last pixel of the first row and then the first pixel of the last row. For 383 × 137
        // the picture is 384 × 138, so both lie in the added column and row.
        QCOMPARE(int(std::uint8_t(luma[read.width - 1])), 16);
        QCOMPARE(int(std::uint8_t(luma[(read.height - 1) * read.width])), 16);
    }
}

// Starts and ends are first rounded to hundredths, and then no frame may last less than two. In
// the first row the last two frames would run from 6 to 8 and from 8 to 9: three hundredths cannot
// give two to each, so frame 4 is left out and frame 5 lasts from 6 to 9.
void FrameEncoderTest::gifFramesLastTwoHundredthsOrMore_data()
{
    QTest::addColumn<Ticks>("ticks");
    QTest::addColumn<qint64>("end");
    // Each stored frame: the frame given that it shows, its start and its duration, in
    // hundredths.
    QTest::addColumn<QList<QList<int>>>("expected");

    // At 50 fps, a frame every 2 hundredths; 500 ticks are a hundredth.
    QTest::newRow("the last but one gives way when both cannot keep two")
        << Ticks{0, 1000, 2000, 3000, 4000} << qint64{4500}
        << QList<QList<int>>{{1, 0, 2}, {2, 2, 2}, {3, 4, 2}, {5, 6, 3}};
    // Here the last frame would run from 10 to 11, but the one before has four hundredths, from 6
    // to 10, and can spare one: it ends at 9, and the last runs from 9 to 11.
    QTest::newRow("the last starts earlier, taking from the one before")
        << Ticks{0, 1000, 2000, 3000, 5000} << qint64{5500}
        << QList<QList<int>>{{1, 0, 2}, {2, 2, 2}, {3, 4, 2}, {4, 6, 3}, {5, 9, 2}};
    // 250 ticks are half a hundredth. With no other frame to take time from, the recording itself
    // grows to two hundredths.
    QTest::newRow("a recording under two hundredths lasts two")
        << Ticks{0} << qint64{250} << QList<QList<int>>{{1, 0, 2}};
}

void FrameEncoderTest::gifFramesLastTwoHundredthsOrMore()
{
    QFETCH(Ticks, ticks);
    QFETCH(qint64, end);
    QFETCH(QList<QList<int>>, expected);

    const TextFrames frames({382, 136}, latin);
    Recording recording(QStringLiteral("run.gif"));
    encode(recording.path, recording.fd, frames, {382, 136}, 50, ticks, end);
    const RecordingReader read = RecordingReader::read(recording.path);
    QCOMPARE(read.frames.size(), std::size_t(expected.size()));
    for (std::size_t i = 0; i < read.frames.size(); ++i) {
        // The first number of a row counts characters from 1, as frame() does, so a frame that was
        // left out shows as a gap in these numbers.
        QCOMPARE(read.frames[i].image, frames.frame(expected[i][0]));
        QCOMPARE(read.frames[i].start, Time({expected[i][1], 100}));
        QCOMPARE(read.frames[i].duration, Time({expected[i][2], 100}));
    }
}

void FrameEncoderTest::gifFramesOfManyColours()
{
    // Colour emoji bring hundreds of colours: those frames get palettes of their own, and the
    // letters' frames after them the global palette again.
    const TextFrames letters({382, 136}, latin);
    // A QString counts UTF-16 units: five for "Tele " and two for each emoji, 13 in all. The
    // frames at 11 and 13 below thus end after a whole emoji, the third and the fourth.
    const TextFrames emoji({382, 136}, QStringLiteral("Tele 🙂🎉🌍🍎"));
    const QList<QImage> given{letters.frame(4), emoji.frame(11),  emoji.frame(13),
                              letters.frame(6), letters.frame(8), letters.frame(9)};
    Recording recording(QStringLiteral("run.gif"));
    {
        // The encoder lives in a block of its own, so it is finished and destroyed before the file
        // is read back.
        const auto encoder = encoderFor(recording.path, recording.fd, {382, 136}, 50);
        for (qsizetype i = 0; i < given.size(); ++i)
            encoder->addFrame(given[i], i * 1000);
        encoder->finish(given.size() * 1000);
    }
    const RecordingReader read = RecordingReader::read(recording.path);
    QCOMPARE(read.frames.size(), std::size_t(given.size()));
    for (qsizetype i = 0; i < given.size(); ++i) {
        const bool withEmoji = i == 1 || i == 2;
        // Checks the test's own material: a GIF palette holds 256 colours at most, so only frames
        // with more put the separate palettes to use. A font that drew the emoji in few colours
        // would fail here.
        QCOMPARE(colourCount(given[i]) > 256, withEmoji);
        if (withEmoji) {
            // Hundreds of colours squeezed into 256 cannot come back exactly, so these frames need
            // only be close. The letters' frames must match exactly, also the one right after the
            // emoji.
            const double psnr = TextFrames::rgbPsnr(read.frames[i].image, given[i]);
            QVERIFY2(psnr >= 38, qPrintable(QStringLiteral("frame %1: %2 dB").arg(i).arg(psnr)));
        } else {
            QCOMPARE(read.frames[i].image, given[i]);
        }
    }
}

void FrameEncoderTest::writeErrorsAreReported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("sizeLimit");

    for (const char* file : {"run.mp4", "run.webm", "run.gif", "run.apng", "run.webp"}) {
        QTest::addRow("%s, a full disk", file) << QString::fromLatin1(file) << false;
        QTest::addRow("%s, a file-size limit", file) << QString::fromLatin1(file) << true;
    }
}

void FrameEncoderTest::writeErrorsAreReported()
{
    QFETCH(QString, file);
    QFETCH(bool, sizeLimit);

    if (!sizeLimit) {
        // On Linux, each write to /dev/full fails with ENOSPC, which gives a full disk without
        // filling one.
        const int full = ::open("/dev/full", O_RDWR);
        QVERIFY(full >= 0);
        const QString message = failure(file, full, 60);
        ::close(full);
        // The message must be the system's own text for the error, so the cause has to pass
        // through the encoder unchanged.
        QCOMPARE(message, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        return;
    }
    Recording recording(file);
    // As the program does, so that the write fails rather than the process being killed.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    limited.rlim_cur = 1500;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // The message is kept and compared only after the limit and the signal handler are restored.
    // QCOMPARE returns from the function on a mismatch, and the tests that follow would otherwise
    // run under the limit.
    const QString message = failure(file, recording.fd, 60);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(message, QString::fromLocal8Bit(std::strerror(EFBIG)));
}

QTEST_MAIN(FrameEncoderTest)
#include "FrameEncoderTest.moc"
