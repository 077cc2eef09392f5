// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QtEndian>
#include <QtTest>

namespace {

// The parts add up as 22 bytes of directory and entry, 40 of bitmap header, 48 * 48 * 4 = 9216 of
// colour and 48 * 8 = 384 of mask, in all 9662. A mask row has 48 bits, or 6 bytes, padded to 8.
constexpr qsizetype kIconFileSize = 9662;
constexpr int kSide = 48;

// Reads sizeof(T) bytes with no bounds check, so the caller must know that they are there. The
// offset need not be aligned for T.
template <typename T> T readLittleEndian(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

} // namespace

// The window icon: one 48x48 image at 32 bits per pixel, compiled in as :/ICO/MAINICON.
class IconTest : public QObject {
    Q_OBJECT

private:
    // Filled once by initTestCase and only read after that.
    QByteArray m_file;

private slots:
    void initTestCase()
    {
        // KALVIRA_ICON_FILE must be defined as a string literal when this is compiled, because
        // QStringLiteral takes nothing else.
        QFile file(QStringLiteral(KALVIRA_ICON_FILE));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        m_file = file.readAll();
    }

    // A row gives the byte offset of a field, its width in bytes (1, 2 or 4) and the value it must
    // hold.
    void fileHoldsOne48x48ImageAt32Bits_data()
    {
        QTest::addColumn<qsizetype>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<quint32>("expected");
        // The icon directory.
        QTest::newRow("reserved") << qsizetype(0) << 2 << quint32(0);
        QTest::newRow("type: icon") << qsizetype(2) << 2 << quint32(1);
        QTest::newRow("one image") << qsizetype(4) << 2 << quint32(1);
        // Its one entry.
        QTest::newRow("entry width") << qsizetype(6) << 1 << quint32(kSide);
        QTest::newRow("entry height") << qsizetype(7) << 1 << quint32(kSide);
        QTest::newRow("entry without palette") << qsizetype(8) << 1 << quint32(0);
        QTest::newRow("entry planes") << qsizetype(10) << 2 << quint32(1);
        QTest::newRow("entry bits per pixel") << qsizetype(12) << 2 << quint32(32);
        // All that follows the 22 bytes of directory and entry: 9662 - 22 = 9640.
        QTest::newRow("entry image size") << qsizetype(14) << 4 << quint32(kIconFileSize - 22);
        QTest::newRow("entry image offset") << qsizetype(18) << 4 << quint32(22);
        // The image's bitmap header: the height counts the colour rows and the mask rows.
        QTest::newRow("header size") << qsizetype(22) << 4 << quint32(40);
        QTest::newRow("image width") << qsizetype(26) << 4 << quint32(kSide);
        // 48 colour rows and 48 mask rows make 96.
        QTest::newRow("image height with mask") << qsizetype(30) << 4 << quint32(2 * kSide);
        QTest::newRow("image planes") << qsizetype(34) << 2 << quint32(1);
        QTest::newRow("image bits per pixel") << qsizetype(36) << 2 << quint32(32);
        QTest::newRow("uncompressed") << qsizetype(38) << 4 << quint32(0);
    }
    void fileHoldsOne48x48ImageAt32Bits()
    {
        QFETCH(qsizetype, offset);
        QFETCH(int, width);
        QFETCH(quint32, expected);
        // Comes before any read: with the size known, the furthest field, 4 bytes at offset 38,
        // lies well inside the file.
        QCOMPARE(m_file.size(), kIconFileSize);
        // The cast to quint8 stops a byte of 0x80 or more from being sign-extended where char is
        // signed.
        const quint32 actual = width == 1   ? quint32(quint8(m_file.at(offset)))
                               : width == 2 ? readLittleEndian<quint16>(m_file, offset)
                                            : readLittleEndian<quint32>(m_file, offset);
        QCOMPARE(actual, expected);
    }

    void resourceLoadsAsA48x48Image()
    {
        QVERIFY(!QIcon(QStringLiteral(":/ICO/MAINICON")).isNull());
        // Decoding needs Qt's ICO image-format plugin.
        const QImage image(QStringLiteral(":/ICO/MAINICON"), "ICO");
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(kSide, kSide));
        QVERIFY(image.hasAlphaChannel());
        // A transparent corner and an opaque centre show that the alpha values themselves were
        // decoded, not just that the format has room for them.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(kSide / 2, kSide / 2)), 255);
    }
};

// QIcon and its pixmaps need a GUI application, so the guiless main will not do here.
QTEST_MAIN(IconTest)
#include "IconTest.moc"
