// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordingFormat.h"

#include <QTest>

#include <optional>

using record::RecordingFormat;
using Kind = RecordingFormat::Kind;

// Checks how a file name picks a recording format and which limits each format reports. Two of the
// tests are driven by tables: a function with the suffix _data fills the rows, and Qt Test runs
// the test of the same name once per row, fetching the columns by name. The last test goes from
// the list of extensions back to formats. The metatype declared here lets an optional kind be
// stored as a table column.
Q_DECLARE_METATYPE(std::optional<Kind>)

class RecordingFormatTest : public QObject {
    Q_OBJECT

private slots:
    void formatFromExtension_data();
    void formatFromExtension();
    void boundsOfEachFormat_data();
    void boundsOfEachFormat();
    void knownExtensionsListEveryFormat();
};

void RecordingFormatTest::formatFromExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<std::optional<Kind>>("kind");

    QTest::newRow("mp4") << "run.mp4" << std::optional(Kind::Mp4);
    QTest::newRow("webm") << "run.webm" << std::optional(Kind::WebM);
    QTest::newRow("gif") << "run.gif" << std::optional(Kind::Gif);
    QTest::newRow("apng") << "run.apng" << std::optional(Kind::Apng);
    // Two extensions lead to one kind, so there are more known extensions than kinds.
    QTest::newRow("png is APNG") << "run.png" << std::optional(Kind::Apng);
    QTest::newRow("webp") << "run.webp" << std::optional(Kind::WebP);
    QTest::newRow("in any case") << "RUN.Mp4" << std::optional(Kind::Mp4);
    // The dot in the folder's name must not count: a search from the first dot would see
    // "gif/run.webm".
    QTest::newRow("a folder with a dot") << "out.gif/run.webm" << std::optional(Kind::WebM);
    QTest::newRow("only the last extension") << "run.mp4.tmp" << std::optional<Kind>();
    QTest::newRow("none") << "run" << std::optional<Kind>();
    // Without a dot, "mp4" is a plain name and has no extension.
    QTest::newRow("a name that is only the extension") << "mp4" << std::optional<Kind>();
    QTest::newRow("unknown") << "run.avi" << std::optional<Kind>();
    QTest::newRow("empty") << "" << std::optional<Kind>();
}

void RecordingFormatTest::formatFromExtension()
{
    QFETCH(QString, file);
    QFETCH(std::optional<Kind>, kind);

    const std::optional<RecordingFormat> format = RecordingFormat::forFile(file);
    // Presence is compared first: QCOMPARE leaves the test on a mismatch, so *kind below is read
    // only when it holds a value.
    QCOMPARE(format.has_value(), kind.has_value());
    if (format)
        QCOMPARE(format->kind(), *kind);
}

void RecordingFormatTest::boundsOfEachFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("even");
    QTest::addColumn<int>("maxFps");
    QTest::addColumn<int>("defaultFps");
    QTest::addColumn<QSize>("maxSize");

    // 4096x2304 is 256x144 macroblocks of 16x16 pixels, 36864 in all, which is the level's limit.
    QTest::newRow("MP4: H.264 level 5.1's largest frame, even sizes")
        << "a.mp4"
        << "MP4" << true << 240 << 60 << QSize(4096, 2304);
    QTest::newRow("WebM") << "a.webm"
                          << "WebM" << false << 240 << 60 << QSize(8192, 8192);
    // Two hundredths of a second a frame gives 100 / 2 = 50 fps, so the default is 50 as well, not
    // the 60 of the others.
    QTest::newRow("GIF: delays in hundredths, none under two")
        << "a.gif"
        << "GIF" << false << 50 << 50 << QSize(8192, 8192);
    QTest::newRow("APNG") << "a.apng"
                          << "APNG" << false << 240 << 60 << QSize(8192, 8192);
    QTest::newRow("WebP") << "a.webp"
                          << "WebP" << false << 240 << 60 << QSize(8192, 8192);
}

void RecordingFormatTest::boundsOfEachFormat()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(bool, even);
    QFETCH(int, maxFps);
    QFETCH(int, defaultFps);
    QFETCH(QSize, maxSize);

    // Each row must name a file with a known extension, since the optional is dereferenced
    // directly.
    const RecordingFormat format = *RecordingFormat::forFile(file);
    QCOMPARE(format.name(), name);
    QCOMPARE(format.padsToEvenSize(), even);
    QCOMPARE(format.maxFps(), maxFps);
    QCOMPARE(format.defaultFps(), defaultFps);
    QCOMPARE(format.maxSize(), maxSize);
}

void RecordingFormatTest::knownExtensionsListEveryFormat()
{
    const QStringList extensions = RecordingFormat::knownExtensions();
    // The order is compared too, so a new extension has to be added here in its place.
    QCOMPARE(extensions, QStringList({".mp4", ".webm", ".gif", ".apng", ".png", ".webp"}));
    for (const QString& extension : extensions)
        QVERIFY(RecordingFormat::forFile(QLatin1String("run") + extension));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(RecordingFormatTest)
#include "RecordingFormatTest.moc"
