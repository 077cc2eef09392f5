// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "follow/FollowedRun.h"

#include "FakeFailurePrompt.h"
#include "follow/FollowSource.h"
#include "gui/application/TApplication.h"
#include "gui/text/display/TMemo.h"
#include "gui/text/field/TEdit.h"
#include "kalvira/RunWatcher.h"
#include "kalvira/TForm1.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a writer does to what the run follows, one step after another, on a thread of its own.
struct Step {
    enum Op { Write, Pause, Truncate, Rename, Delete };
    Op op;
    QByteArray bytes;
    int ms = 0;
};

Step write(const QByteArray& bytes)
{
    return {Step::Write, bytes};
}

Step pause(int ms)
{
    return {Step::Pause, {}, ms};
}

Step act(Step::Op op)
{
    return {op, {}, 0};
}

enum class Input { Pipe, FifoReaderFirst, FifoWriterFirst, RegularFile };

// The writer's end of the input and its thread; the thread closes its end once its steps are
// done, which ends a pipe or a FIFO.
class Writer {
public:
    Writer(const QByteArray& path, int fd, QList<Step> steps)
        : m_path(path)
        , m_fd(fd)
        , m_thread([this, steps = std::move(steps)] { run(steps); })
    {
    }
    ~Writer() { m_thread.join(); }

    bool done() const { return m_done; }
    qint64 written() const { return m_written; }
    // The errno of the first write that failed.
    int error() const { return m_error; }

private:
    void run(const QList<Step>& steps)
    {
        // A FIFO's writer opens it as any writer does: waiting for its reader.
        if (m_fd < 0)
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
        for (const Step& step : steps)
            perform(step);
        ::close(m_fd);
        m_done = true;
    }

    void perform(const Step& step)
    {
        switch (step.op) {
        case Step::Write:
            for (qsizetype at = 0; at < step.bytes.size() && m_error == 0;) {
                const ssize_t n = ::write(m_fd, step.bytes.constData() + at,
                                          static_cast<std::size_t>(step.bytes.size() - at));
                if (n < 0) {
                    m_error = errno;
                    return;
                }
                at += n;
                m_written += n;
            }
            return;
        case Step::Pause:
            std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
            return;
        case Step::Truncate:
            if (::ftruncate(m_fd, 0) != 0)
                m_error = errno;
            return;
        case Step::Rename: {
            const QByteArray moved = m_path + ".moved";
            ::rename(m_path.constData(), moved.constData());
            m_path = moved;
            return;
        }
        case Step::Delete:
            ::unlink(m_path.constData());
            return;
        }
    }

    QByteArray m_path;
    int m_fd;
    std::atomic<bool> m_done = false;
    std::atomic<qint64> m_written = 0;
    std::atomic<int> m_error = 0;
    std::thread m_thread;
};

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Input)

class FollowedRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typesWhatTheWriterSends_data();
    void typesWhatTheWriterSends();
    void stopWhileWaitingClosesTheInput();
    void theInputClosesWithTheWindow();
    void aFullRunStopsReadingAndTheWriterBlocks();

private:
    // Opens the input for the run and starts its writer, in the order the input asks for.
    void follow(Input input, const QList<Step>& steps, const QString& interval = "1");
    QString shown() const { return m_form->Memo1().plainText(); }

    std::unique_ptr<FakeFailurePrompt> m_prompt;
    std::unique_ptr<gui::TApplication> m_application;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<RunWatcher> m_runs;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<follow::FollowedRun> m_followed;
    std::unique_ptr<Writer> m_writer;
    QByteArray m_echo;
    QList<bool> m_ended;
};

void FollowedRunTest::initTestCase()
{
    // A reader that is gone is a write error for the writer, as in a shell's pipeline.
    std::signal(SIGPIPE, SIG_IGN);
}

void FollowedRunTest::init()
{
    m_prompt = std::make_unique<FakeFailurePrompt>();
    m_application = std::make_unique<gui::TApplication>(*m_prompt);
    m_application->initialize();
    m_form = std::make_unique<TForm1>(*m_application);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_runs = std::make_unique<RunWatcher>(*m_form);
    connect(m_runs.get(), &RunWatcher::runEnded, this,
            [this](bool completed) { m_ended << completed; });
    connect(m_form.get(), &TForm1::byteTyped, this, [this](char byte) { m_echo += byte; });
    m_dir = std::make_unique<QTemporaryDir>();
    m_echo.clear();
    m_ended.clear();
}

void FollowedRunTest::cleanup()
{
    // The run's end closes the input, and a writer still writing then stops.
    m_form->Baigti().click();
    m_writer.reset();
    m_followed.reset();
    m_runs.reset();
    m_form.reset();
    m_application.reset();
    m_prompt.reset();
}

void FollowedRunTest::follow(Input input, const QList<Step>& steps, const QString& interval)
{
    m_form->Edit2().setText(interval);
    const QByteArray path = m_dir->filePath(QStringLiteral("input")).toLocal8Bit();
    QString error;
    std::shared_ptr<follow::FollowSource> source;
    int writerFd = -1;
    switch (input) {
    case Input::Pipe: {
        int ends[2];
        QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
        // The read end opened anew by its name, as a shell's process substitution gives it.
        source =
            follow::FollowSource::open(QByteArray("/proc/self/fd/") + QByteArray::number(ends[0]),
                                       QStringLiteral("the pipe"), error);
        ::close(ends[0]);
        writerFd = ends[1];
        break;
    }
    case Input::FifoReaderFirst:
    case Input::FifoWriterFirst:
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
        break;
    case Input::RegularFile:
        writerFd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        QVERIFY(writerFd >= 0);
        break;
    }
    if (input == Input::FifoWriterFirst) {
        m_writer = std::make_unique<Writer>(path, writerFd, steps);
        // Its writer is waiting in open() by now, most likely; the other order is tested too.
        QTest::qWait(100);
    }
    if (!source)
        source = follow::FollowSource::open(path, QStringLiteral("the input"), error);
    QVERIFY2(source, qPrintable(error));
    m_followed = std::make_unique<follow::FollowedRun>(*m_form, source);
    m_followed->start();
    QVERIFY(m_form->run().Following());
    if (!m_writer)
        m_writer = std::make_unique<Writer>(path, writerFd, steps);
}

void FollowedRunTest::typesWhatTheWriterSends_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("failed");

    const QList<Step> pausesAndBursts{write("Labas "),
                                      pause(300),
                                      write(QByteArray("rytas,\n")),
                                      pause(200),
                                      write(QByteArray("x").repeated(150)),
                                      write(" \xC4\x85\r\n\tpabaiga")};
    const QString pausesAndBurstsShown = QStringLiteral("Labas rytas,\n")
                                         + QString(150, QLatin1Char('x'))
                                         + QStringLiteral(u" \u0105\r\n\tpabaiga");
    QTest::newRow("pipe, pauses and bursts")
        << Input::Pipe << pausesAndBursts << pausesAndBurstsShown << false;
    QTest::newRow("FIFO, its writer after the reader")
        << Input::FifoReaderFirst << pausesAndBursts << pausesAndBurstsShown << false;
    QTest::newRow("FIFO, its writer before the reader")
        << Input::FifoWriterFirst << pausesAndBursts << pausesAndBurstsShown << false;
    QTest::newRow("regular file, growing")
        << Input::RegularFile << pausesAndBursts << pausesAndBurstsShown << false;

    const QList<Step> split{write("a\xC4"), pause(1000), write("\x85z")};
    QTest::newRow("pipe, a character split a second apart")
        << Input::Pipe << split << QStringLiteral(u"a\u0105z") << false;
    QTest::newRow("FIFO, a character split a second apart")
        << Input::FifoReaderFirst << split << QStringLiteral(u"a\u0105z") << false;
    QTest::newRow("regular file, a character split a second apart")
        << Input::RegularFile << split << QStringLiteral(u"a\u0105z") << false;

    const QList<Step> malformed{write("abc"), pause(200),
                                write("d\xFF"
                                      "ef")};
    const QList<Step> nul{write("abc"), pause(200), write(QByteArray("d\0ef", 4))};
    for (const auto& [name, input] :
         {std::pair("pipe", Input::Pipe), std::pair("FIFO", Input::FifoReaderFirst),
          std::pair("regular file", Input::RegularFile)}) {
        QTest::addRow("%s, invalid UTF-8 in mid-stream", name)
            << input << malformed << QStringLiteral("abcd") << true;
        QTest::addRow("%s, a NUL in mid-stream", name)
            << input << nul << QStringLiteral("abcd") << true;
    }

    QTest::newRow("pipe, its end before the first byte")
        << Input::Pipe << QList<Step>{} << QString() << false;
    QTest::newRow("FIFO, its end before the first byte")
        << Input::FifoReaderFirst << QList<Step>{} << QString() << false;

    QTest::newRow("regular file, truncated")
        << Input::RegularFile
        << QList<Step>{write("one two "), pause(300), act(Step::Truncate), pause(1500),
                       write("three")}
        << QStringLiteral("one two three") << false;
    QTest::newRow("regular file, renamed")
        << Input::RegularFile
        << QList<Step>{write("one "), pause(300), act(Step::Rename), pause(300), write("two")}
        << QStringLiteral("one two") << false;
    QTest::newRow("regular file, deleted")
        << Input::RegularFile
        << QList<Step>{write("one "), pause(300), act(Step::Delete), pause(300), write("two")}
        << QStringLiteral("one two") << false;
}

void FollowedRunTest::typesWhatTheWriterSends()
{
    QFETCH(Input, input);
    QFETCH(QList<Step>, steps);
    QFETCH(QString, shown);
    QFETCH(bool, failed);

    follow(input, steps);
    QTRY_VERIFY_WITH_TIMEOUT(m_writer->done(), 30'000);
    QTRY_COMPARE_WITH_TIMEOUT(this->shown(), shown, 30'000);
    if (input == Input::RegularFile && !failed) {
        // A regular file never ends by itself: the run waits until it is stopped.
        QVERIFY(m_form->run().Waiting());
        QVERIFY(m_ended.isEmpty());
        m_form->Baigti().click();
        QCOMPARE(m_ended, QList<bool>{false});
    } else {
        QTRY_COMPARE(m_ended, QList<bool>{!failed});
    }
    QCOMPARE(m_followed->failed(), failed);
    QCOMPARE(m_echo, shown.toUtf8());
    QCOMPARE(this->shown(), shown);
    // The field keeps what it held.
    QCOMPARE(m_form->Edit1().text(), QStringLiteral("Bandymas"));
}

void FollowedRunTest::stopWhileWaitingClosesTheInput()
{
    follow(Input::Pipe, {write("ab"), pause(1500), write("c")});
    QTRY_COMPARE(shown(), QStringLiteral("ab"));
    QTRY_VERIFY(m_form->run().Waiting());
    // Waiting, the run keeps the controls as during a run.
    QVERIFY(!m_form->Pradeti().isEnabled());
    QVERIFY(m_form->Baigti().isEnabled());
    m_form->Baigti().click();
    QCOMPARE(m_ended, QList<bool>{false});
    QTRY_VERIFY_WITH_TIMEOUT(m_writer->done(), 10'000);
    QCOMPARE(m_writer->error(), EPIPE);
    QTest::qWait(50);
    QCOMPARE(shown(), QStringLiteral("ab"));
    // The next Pradeti types the field's text, as ever.
    m_form->Edit2().setText(QStringLiteral("1"));
    m_form->Pradeti().click();
    QTRY_COMPARE(m_ended, (QList<bool>{false, true}));
    QCOMPARE(shown(), QStringLiteral("abBandymas"));
}

void FollowedRunTest::theInputClosesWithTheWindow()
{
    follow(Input::Pipe, {write("ab"), pause(1500), write("c")});
    QTRY_VERIFY(m_form->run().Waiting());
    m_form->close();
    m_followed.reset();
    QTRY_VERIFY_WITH_TIMEOUT(m_writer->done(), 10'000);
    QCOMPARE(m_writer->error(), EPIPE);
}

void FollowedRunTest::aFullRunStopsReadingAndTheWriterBlocks()
{
    // At 0 ms nothing is typed: everything that comes waits.
    const QByteArray mebibyte(1024 * 1024, 'k');
    follow(Input::Pipe, QList<Step>(80, write(mebibyte)), QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(m_form->run().Pending(), follow::FollowedRun::kMaxWaiting, 60'000);
    QTest::qWait(300);
    QCOMPARE(m_form->run().Pending(), follow::FollowedRun::kMaxWaiting);
    QVERIFY(!m_writer->done());
    // What waits, the pipe's buffer and the write under way.
    QVERIFY(m_writer->written() <= follow::FollowedRun::kMaxWaiting + 2 * mebibyte.size());
    m_form->Baigti().click();
    QTRY_VERIFY_WITH_TIMEOUT(m_writer->done(), 10'000);
    QCOMPARE(m_writer->error(), EPIPE);
    QCOMPARE(m_form->run().Pending(), 0);
    QCOMPARE(shown(), QString());
}

QTEST_MAIN(FollowedRunTest)
#include "FollowedRunTest.moc"
