// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/EncoderSession.h"
#include "record/OutputFile.h"

#include <QTemporaryFile>
#include <QTest>

#include <stdexcept>

// Opens an encoder session for a codec that FFmpeg does not have, then checks that the error names
// the codec and that the output file is still empty. The message starts out empty, so a
// constructor that threw nothing would fail the first comparison instead of passing unnoticed.
class EncoderSessionTest : public QObject {
    Q_OBJECT

private slots:
    void aMissingCodecIsNamedBeforeAnythingIsWritten();
};

void EncoderSessionTest::aMissingCodecIsNamedBeforeAnythingIsWritten()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    const record::OutputFile output(file.handle());
    const record::EncoderSession::Settings settings{
        "kalvira-missing", "mp4", AV_PIX_FMT_YUV420P, {}, {}, false};
    QString message;
    try {
        record::EncoderSession session(output, settings, {64, 64}, {1, 60000}, 60);
    } catch (const std::runtime_error& error) {
        message = QString::fromUtf8(error.what());
    }
    QCOMPARE(message, QStringLiteral("this system's FFmpeg has no kalvira-missing encoder"));
    QCOMPARE(file.size(), 0);
}

QTEST_GUILESS_MAIN(EncoderSessionTest)
#include "EncoderSessionTest.moc"
