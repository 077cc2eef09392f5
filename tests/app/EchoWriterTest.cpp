// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/EchoWriter.h"

#include <QTest>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both ends of a pipe or a socket pair, closed at the end.
struct Channel {
    explicit Channel(bool socket)
    {
        if (socket)
            ok = socketpair(AF_UNIX, SOCK_STREAM, 0, fds.data()) == 0;
        else
            ok = pipe(fds.data()) == 0;
    }
    ~Channel()
    {
        for (const int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    void closeReader()
    {
        close(fds[0]);
        fds[0] = -1;
    }
    // Everything the writer's end has sent so far, without waiting for more.
    QByteArray drain() const
    {
        const int flags = fcntl(fds[0], F_GETFL);
        fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
        QByteArray read;
        std::array<char, 65536> chunk{};
        for (long n; (n = ::read(fds[0], chunk.data(), chunk.size())) > 0;)
            read.append(chunk.data(), n);
        fcntl(fds[0], F_SETFL, flags);
        return read;
    }
    std::array<int, 2> fds{-1, -1};
    bool ok = false;
};

// Fills the channel until a write would block, without touching the writer's flags.
qsizetype fill(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const std::array<char, 4096> block{};
    qsizetype filled = 0;
    for (long n; (n = ::write(fd, block.data(), block.size())) > 0;)
        filled += n;
    fcntl(fd, F_SETFL, flags);
    return filled;
}

} // namespace

class EchoWriterTest : public QObject {
    Q_OBJECT

private slots:
    void bytesGoOutAtOnce_data();
    void bytesGoOutAtOnce();
    void aLaggingReaderReadsTheBytesLater_data();
    void aLaggingReaderReadsTheBytesLater();
    void overflowStopsTheEcho();
    void aReaderGoneStopsTheEcho_data();
    void aReaderGoneStopsTheEcho();
    void theDescriptorKeepsItsFlags();
};

void EchoWriterTest::bytesGoOutAtOnce_data()
{
    QTest::addColumn<bool>("socket");
    QTest::newRow("pipe") << false;
    QTest::newRow("socket") << true;
}

void EchoWriterTest::bytesGoOutAtOnce()
{
    QFETCH(bool, socket);
    const Channel channel(socket);
    QVERIFY(channel.ok);
    EchoWriter echo(channel.fds[1]);
    for (const char byte : QByteArray("Lab\xc4\x85s")) {
        echo.write(byte);
        // Each byte is there for the reader before the next tick, with no event loop between.
        QCOMPARE(channel.drain(), QByteArray(1, byte));
    }
    QVERIFY(echo.finish());
}

void EchoWriterTest::aLaggingReaderReadsTheBytesLater_data()
{
    bytesGoOutAtOnce_data();
}

void EchoWriterTest::aLaggingReaderReadsTheBytesLater()
{
    QFETCH(bool, socket);
    const Channel channel(socket);
    QVERIFY(channel.ok);
    EchoWriter echo(channel.fds[1]);
    const qsizetype filled = fill(channel.fds[1]);
    const QByteArray text("typed while the reader lags");
    for (const char byte : text)
        echo.write(byte);
    QVERIFY(!echo.stopped());
    // The reader catches up; the rest goes out from the event loop, in order.
    QCOMPARE(channel.drain().size(), filled);
    QByteArray read;
    QTRY_COMPARE((read += channel.drain()), text);
    QVERIFY(echo.finish());
}

void EchoWriterTest::overflowStopsTheEcho()
{
    const Channel channel(false);
    QVERIFY(channel.ok);
    EchoWriter echo(channel.fds[1], 4);
    const qsizetype filled = fill(channel.fds[1]);
    for (const char byte : QByteArray("12345"))
        echo.write(byte);
    QVERIFY(echo.stopped());
    QVERIFY(!echo.finish());
    // What overflowed is dropped, and nothing more is written.
    echo.write('6');
    QCOMPARE(channel.drain().size(), filled);
    QCoreApplication::processEvents();
    QCOMPARE(channel.drain(), QByteArray());
}

void EchoWriterTest::aReaderGoneStopsTheEcho_data()
{
    bytesGoOutAtOnce_data();
}

void EchoWriterTest::aReaderGoneStopsTheEcho()
{
    QFETCH(bool, socket);
    Channel channel(socket);
    QVERIFY(channel.ok);
    EchoWriter echo(channel.fds[1]);
    echo.write('a');
    channel.closeReader();
    // No SIGPIPE ends the program: the write fails, and the echo stops.
    echo.write('b');
    QVERIFY(echo.stopped());
    QVERIFY(!echo.finish());
}

void EchoWriterTest::theDescriptorKeepsItsFlags()
{
    const Channel channel(false);
    QVERIFY(channel.ok);
    const int flags = fcntl(channel.fds[1], F_GETFL);
    {
        EchoWriter echo(channel.fds[1]);
        echo.write('x');
        QCOMPARE(fcntl(channel.fds[1], F_GETFL), flags);
    }
    // And stays open.
    QCOMPARE(::write(channel.fds[1], "y", 1), 1);
    QCOMPARE(channel.drain(), QByteArray("xy"));
}

QTEST_MAIN(EchoWriterTest)
#include "EchoWriterTest.moc"
