// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <array>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Small enough for the fixtures to reach it.
constexpr qsizetype fieldLimit = 16;

// Leaves the other settings at their defaults, so a row compared with this result also proves that
// the text option changed nothing else.
CommandLine::Settings withText(const QString& text)
{
    CommandLine::Settings settings;
    settings.text = text::TextStore::fromUtf16(text);
    return settings;
}

// The target must end in an extension that forFile() knows, since its result is dereferenced
// unchecked. An empty size stands for the panel's own size. The hold is in milliseconds here,
// while the command line takes seconds: --hold 0.5 is expected as 500.
CommandLine::Settings recording(const QString& target, int fps, std::optional<QSize> size,
                                std::int64_t holdMs)
{
    CommandLine::Settings settings;
    settings.record = record::RecordingOptions{
        QFile::encodeName(target), *record::RecordingFormat::forFile(target), fps, size, holdMs};
    return settings;
}

} // namespace

// QCOMPARE calls this to print both sides when settings differ. It finds the overload through the
// namespace of the argument's type, so the function has to stay outside the unnamed namespace
// above. Qt Test frees the result with delete[], which is why it is a qstrdup() copy and not a
// pointer into a temporary.
char* toString(const CommandLine::Settings& settings)
{
    // The quotes keep an empty value apart from an absent one: an empty string prints as "", a
    // missing one as none.
    const auto optional = [](const std::optional<QString>& value) {
        return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("none");
    };
    std::optional<QString> text;
    if (settings.text)
        text = text::TextStore::toUtf16(*settings.text);
    QString recording = QStringLiteral("none");
    if (const std::optional<record::RecordingOptions>& record = settings.record) {
        recording = QStringLiteral("%1 as %2 at %3 fps, %4, held %5 ms")
                        .arg(QString::fromUtf8(record->target), record->format.name())
                        .arg(record->fps)
                        .arg(record->size ? QStringLiteral("%1x%2")
                                                .arg(record->size->width())
                                                .arg(record->size->height())
                                          : QStringLiteral("the panel's size"))
                        .arg(record->holdMs);
    }
    return qstrdup(
        QStringLiteral("text %1, interval %2, wrap %3, start %4, zoom %5, record %6")
            .arg(optional(text), optional(settings.interval))
            .arg(settings.wrap)
            .arg(settings.start)
            .arg(settings.zoom ? QString::number(*settings.zoom) : QStringLiteral("none"))
            .arg(recording)
            .toUtf8()
            .constData());
}

// Qt Test runs initTestCase() first, then calls each _data function just before the test it feeds,
// and cleanupTestCase() last. The rows can therefore point at files in m_dir and ask for their
// permissions while the tables are being built.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parse_data();
    void parse();
    void parseRecording_data();
    void parseRecording();
    void parseBytes_data();
    void parseBytes();
    void parseFollow_data();
    void parseFollow();
    void aStreamIsReadNoFurtherThanNeeded_data();
    void aStreamIsReadNoFurtherThanNeeded();

private:
    QString fixture(const char* name, const QByteArray& bytes);
    // Only joins the name to the folder and does not look at the disk, so rows can also name files
    // that must not exist, such as missing.txt.
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // The lone byte E9 followed by a dot is not valid UTF-8. The name is put together as bytes
    // because a QString could not carry that byte through and back unchanged.
    QByteArray oddName() const { return QFile::encodeName(m_dir.path()) + "/caf\xE9.txt"; }

    QTemporaryDir m_dir;
};

// Opened without the Text flag, so the bytes land on disk as given. A failed write ends the whole
// program through qFatal(), because rows that read a broken fixture would fail for misleading
// reasons.
QString CommandLineTest::fixture(const char* name, const QByteArray& bytes)
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", name);
    return file.fileName();
}

void CommandLineTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    fixture("lines.txt", "Labas\r\nrytas\n");
    // Nine bytes: two letters of two bytes each, then five of one byte. A row of parseBytes()
    // relies on this count, setting a limit of eight bytes to be one short.
    fixture("lithuanian.txt", "\xC4\x84\xC5\xBEuolas");
    fixture("bom.txt", "\xEF\xBB\xBFLabas");
    fixture("empty.txt", "");
    // Sixteen Arabic letters: 32 bytes, 16 units.
    fixture("arabic.txt", QString(fieldLimit, QChar(0x0628)).toUtf8());
    // Seventeen units, the smallest text that the limit of 16 refuses.
    fixture("over.txt", QByteArray(fieldLimit + 1, 'x'));
    fixture("far-over.txt", QByteArray(100 * fieldLimit, 'x'));
    // E0 opens a sequence of three bytes, but the letter after it cannot continue one, so the text
    // is malformed in the middle.
    fixture("latin1.txt", "Lab\xE0s");
    // C4 opens a sequence of two bytes and the file ends there. Only a reader that also checks for
    // an unfinished sequence at the end notices this.
    fixture("cut.txt", "Laba\xC4");
    fixture("unreadable.txt", "Labas");
    // The length is passed because a QByteArray made from the bare literal would stop at the NUL
    // and hold just "La".
    fixture("nul.txt", QByteArray("La\0bas", 6));
    // The bad byte is at offset 5 of the file: three bytes of byte order mark, then "La". Counted
    // after the mark it would be 2, and a row of parseBytes() tells the two apart.
    fixture("bom-latin1.txt", "\xEF\xBB\xBFLa\xE0s");
    // This file holds "Labas" and the one with the odd name below holds "Rytas", so the text read
    // back shows which of the two similar names was opened.
    QFile utf8Name(m_dir.filePath(QStringLiteral(u"caf\u00E9.txt")));
    QVERIFY(utf8Name.open(QIODevice::WriteOnly));
    QCOMPARE(utf8Name.write("Labas"), 5);
    utf8Name.close();
    // A name that is not UTF-8, as the system gives it; Qt's own file API cannot name it.
    QFile odd;
    const int fd = ::open(oddName().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    // The QFile takes over the descriptor and closes it when it goes out of scope at the end of
    // this function, which also flushes the text before the first test reads the file.
    QVERIFY(odd.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(odd.write("Rytas"), 5);
    // Has to come after the fixture is written, since the file can no longer be opened by an
    // ordinary user from here on. Removing it later needs rights on the folder only, so the
    // temporary directory can still be cleared.
    QFile::setPermissions(path("unreadable.txt"), QFileDevice::Permissions());
    // A folder whose name has a known extension. It gets past the choice of format, so the refusal
    // has to come from the target being a folder.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.gif")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("read-only")));
    // The owner may still list and enter the folder but not create files in it, which is what a
    // recording's target would need.
    QFile::setPermissions(path("read-only"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

// A file left behind would keep the temporary folder from being empty, and a folder that is not
// empty cannot be removed. This runs before m_dir is destroyed, so the file is gone by then.
void CommandLineTest::cleanupTestCase()
{
    // QTemporaryDir cannot name it either.
    ::unlink(oddName().constData());
}

void CommandLineTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<CommandLine::Settings>("settings");
    // Each must be in the error.
    QTest::addColumn<QStringList>("error");

    using Action = CommandLine::Action;
    const QStringList noError;
    CommandLine::Settings everything = withText(QStringLiteral("Labas\r\nrytas\n"));
    everything.interval = QStringLiteral("5");
    everything.wrap = true;
    everything.start = true;
    CommandLine::Settings interval;
    interval.interval = QStringLiteral("abc");
    CommandLine::Settings negativeInterval;
    negativeInterval.interval = QStringLiteral("-5");
    CommandLine::Settings emptyInterval;
    // Assigning a null QString still gives the optional a value. The row with --interval= thus
    // expects an interval that is present and empty, not the default of none.
    emptyInterval.interval = QString();
    CommandLine::Settings wrap;
    wrap.wrap = true;
    CommandLine::Settings start;
    start.start = true;
    CommandLine::Settings startAndQuit = start;
    startAndQuit.quit = true;
    CommandLine::Settings echo;
    echo.echo = true;
    CommandLine::Settings pipeline = startAndQuit;
    pipeline.echo = true;

    QTest::newRow("no options") << QStringList() << Action::Run << CommandLine::Settings()
                                << noError;
    QTest::newRow("text") << QStringList{"--text", "Labas rytas"} << Action::Run
                          << withText(QStringLiteral("Labas rytas")) << noError;
    QTest::newRow("empty text is a text")
        << QStringList{"--text", ""} << Action::Run << withText(QString()) << noError;
    QTest::newRow("text after =") << QStringList{"--text=a b"} << Action::Run
                                  << withText(QStringLiteral("a b")) << noError;
    // The limit is inclusive: 16 units pass here, and 17 fail in the row about text past the
    // field's limit.
    QTest::newRow("text as long as the field takes")
        << QStringList{"--text", QString(fieldLimit, QLatin1Char('x'))} << Action::Run
        << withText(QString(fieldLimit, QLatin1Char('x'))) << noError;
    // The value is handed on as the string that was typed, so "abc" is a successful parse here.
    // The interval of the "everything" row is likewise the string "5" and not a number.
    QTest::newRow("interval is not checked here")
        << QStringList{"--interval", "abc"} << Action::Run << interval << noError;
    // An option that takes a value takes the next argument whatever it looks like, so "-5" is not
    // read as an option of its own.
    QTest::newRow("interval that looks like an option")
        << QStringList{"--interval", "-5"} << Action::Run << negativeInterval << noError;
    QTest::newRow("empty interval is an interval")
        << QStringList{"--interval="} << Action::Run << emptyInterval << noError;
    QTest::newRow("wrap") << QStringList{"--wrap"} << Action::Run << wrap << noError;
    QTest::newRow("start") << QStringList{"--start"} << Action::Run << start << noError;
    QTest::newRow("quit after the run started")
        << QStringList{"--quit", "--start"} << Action::Run << startAndQuit << noError;
    QTest::newRow("echo, of runs started by hand too")
        << QStringList{"--echo"} << Action::Run << echo << noError;
    QTest::newRow("a pipeline's options")
        << QStringList{"--start", "--quit", "--echo"} << Action::Run << pipeline << noError;
    QTest::newRow("everything") << QStringList{"--start", "--text-file", path("lines.txt"),
                                               "--wrap",  "--interval",  "5"}
                                << Action::Run << everything << noError;

    QTest::newRow("file: line breaks kept for the field")
        << QStringList{"--text-file", path("lines.txt")} << Action::Run
        << withText(QStringLiteral("Labas\r\nrytas\n")) << noError;
    QTest::newRow("file: read as UTF-8")
        << QStringList{"--text-file", path("lithuanian.txt")} << Action::Run
        << withText(QStringLiteral(u"\u0104\u017Euolas")) << noError;
    QTest::newRow("file: byte order mark dropped")
        << QStringList{"--text-file", path("bom.txt")} << Action::Run
        << withText(QStringLiteral("Labas")) << noError;
    QTest::newRow("file: empty") << QStringList{"--text-file", path("empty.txt")} << Action::Run
                                 << withText(QString()) << noError;
    QTest::newRow("file: limit counted in units, not bytes")
        << QStringList{"--text-file", path("arabic.txt")} << Action::Run
        << withText(QString(fieldLimit, QChar(0x0628))) << noError;

    QTest::newRow("help") << QStringList{"--help"} << Action::Help << CommandLine::Settings()
                          << noError;
    QTest::newRow("help, short") << QStringList{"-h"} << Action::Help << CommandLine::Settings()
                                 << noError;
    QTest::newRow("help with Qt's options")
        << QStringList{"--help-all"} << Action::Help << CommandLine::Settings() << noError;
    // A request for help wins over a file that cannot be read. It does not win over an unknown
    // option: --help with --bogus is among the failures below.
    QTest::newRow("help with a missing file")
        << QStringList{"--text-file", path("missing.txt"), "--help"} << Action::Help
        << CommandLine::Settings() << noError;
    QTest::newRow("version") << QStringList{"--version"} << Action::Version
                             << CommandLine::Settings() << noError;
    QTest::newRow("version, short")
        << QStringList{"-v"} << Action::Version << CommandLine::Settings() << noError;

    // The settings put in these rows are filler to complete the columns: parse() compares settings
    // only when the action is Run.
    const auto fails = [](const char* name, const QStringList& arguments,
                          const QStringList& error) {
        QTest::newRow(name) << arguments << Action::Fail << CommandLine::Settings() << error;
    };
    fails("unknown option", {"--bogus"}, {"Unknown option", "bogus"});
    fails("unknown short option", {"-x"}, {"Unknown option", "x"});
    fails("unknown option beside help", {"--help", "--bogus"}, {"bogus"});
    fails("stray argument", {"--wrap", "Labas"}, {"Labas"});
    // The message must name both the option given and the one it depends on. Adding --echo does
    // not make up for the missing --start.
    fails("quit without a run to quit after", {"--quit", "--echo"}, {"--quit", "--start"});
    fails("text without its value", {"--text"}, {"Missing value", "text"});
    fails("text file without its value", {"--text-file"}, {"Missing value", "text-file"});
    fails("interval without its value", {"--wrap", "--interval"}, {"Missing value", "interval"});
    fails("both text options", {"--text", "a", "--text-file", path("lines.txt")},
          {"--text", "--text-file"});
    fails("text past the field's limit", {"--text", QString(fieldLimit + 1, QLatin1Char('x'))},
          {"too long", QString::number(fieldLimit)});
    // Following needs a text file and a run. This row leaves out the first and the next one the
    // second, and both expect a message that names all three options.
    fails("follow without a text file", {"--follow", "--start"},
          {"--follow", "--text-file", "--start"});
    fails("follow without a run", {"--follow", "--text-file", path("lines.txt")},
          {"--follow", "--text-file", "--start"});
    fails("follow with a recording",
          {"--follow", "--text-file", path("lines.txt"), "--start", "--record", "run.mp4"},
          {"--follow", "--record"});
    fails("follow: missing", {"--follow", "--start", "--text-file", path("missing.txt")},
          {path("missing.txt"), "No such file"});
    fails("follow: a folder", {"--follow", "--start", "--text-file", m_dir.path()},
          {m_dir.path(), "Cannot read", "directory"});
    fails("file: missing", {"--text-file", path("missing.txt")},
          {path("missing.txt"), "No such file"});
    fails("file: a folder", {"--text-file", m_dir.path()}, {m_dir.path(), "Cannot read"});
    fails("file: not UTF-8", {"--text-file", path("latin1.txt")}, {path("latin1.txt"), "UTF-8"});
    fails("file: UTF-8 cut off at the end", {"--text-file", path("cut.txt")},
          {path("cut.txt"), "UTF-8"});
    fails("file: one past the field's limit", {"--text-file", path("over.txt")},
          {path("over.txt"), "too long", QString::number(fieldLimit)});
    // 1600 bytes, well past the 48 that sixteen units can take in UTF-8 at three bytes a unit.
    fails("file: far past the field's limit", {"--text-file", path("far-over.txt")},
          {path("far-over.txt"), "too long"});
    // Root reads any file, whatever its permissions.
    if (!QFileInfo(path("unreadable.txt")).isReadable()) {
        // The row is added only when the file really is unreadable for the user running the tests;
        // otherwise the parse would succeed and the row would fail.
        fails("file: unreadable", {"--text-file", path("unreadable.txt")},
              {path("unreadable.txt"), "Cannot read"});
    }
}

// Feeds one row through a new CommandLine, so no state passes from row to row. Its small field
// limit is what makes the length rows reachable.
void CommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(CommandLine::Settings, settings);
    QFETCH(QStringList, error);

    CommandLine commandLine(fieldLimit);
    // The parser is given the whole argument list, with the program's name first, as main()
    // receives it.
    arguments.prepend(QStringLiteral("kalvira"));
    QList<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes << argument.toUtf8();
    QCOMPARE(commandLine.parse(bytes), action);
    // Settings are compared only after a successful run; for help, version and failures the column
    // holds defaults that say nothing about the parser.
    if (action == CommandLine::Action::Run)
        QCOMPARE(commandLine.settings(), settings);
    for (const QString& part : error)
        QVERIFY2(commandLine.error().contains(part), qPrintable(commandLine.error()));
    // Works in both directions: a row without expected parts must leave no error behind, and a row
    // with parts must produce one. The loop above cannot tell the first, as it checks nothing when
    // the list is empty.
    QCOMPARE(commandLine.error().isEmpty(), error.isEmpty());
}

// The options of a recording, and of the display's zoom, which the window takes too: each
// value read plainly and within its bounds, the format by the file's extension.
void CommandLineTest::parseRecording_data()
{
    // There is no column for the action: an empty error list means that Run is expected, anything
    // else means Fail.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Settings>("settings");
    // Each must be in the error; none for a recording prepared.
    QTest::addColumn<QStringList>("error");

    const QStringList noError;
    const std::optional<QSize> panel;
    const auto zoomed = [](double zoom) {
        CommandLine::Settings settings;
        settings.zoom = zoom;
        return settings;
    };
    const auto runs = [](const char* name, const QStringList& arguments,
                         const CommandLine::Settings& settings) {
        QTest::newRow(name) << arguments << settings << QStringList();
    };
    const auto fails = [](const char* name, const QStringList& arguments,
                          const QStringList& error) {
        QTest::newRow(name) << arguments << CommandLine::Settings() << error;
    };
    const QString gif = path("run.gif");
    // The counterpart of the row with every option: "1920x1080" becomes a QSize, and a hold of
    // "0.5" seconds becomes 500 milliseconds.
    CommandLine::Settings everything = recording(path("run.mp4"), 30, QSize(1920, 1080), 500);
    everything.text = text::TextStore::fromUtf16(u"Labas");
    everything.interval = QStringLiteral("1");
    everything.wrap = true;
    everything.zoom = 4;

    runs("zoom in the window", {"--zoom", "1.5"}, zoomed(1.5));
    runs("zoom at its least", {"--zoom", "0.25"}, zoomed(0.25));
    runs("zoom at its most, written long", {"--zoom", "8.000"}, zoomed(8));
    runs("zoom written with its dot first", {"--zoom=.5"}, zoomed(0.5));
    // With only a target given, a GIF is expected at 50 frames a second, the most it may have. The
    // rows for WebP, MP4 and WebM expect 60 instead. The hold is 2000 milliseconds in each of
    // them.
    runs("recording with the format's own defaults", {"--record", gif},
         recording(gif, 50, panel, 2000));
    runs("recording with every option",
         {"--record", path("run.mp4"), "--fps", "30", "--size", "1920x1080", "--zoom", "4",
          "--hold", "0.5", "--text", "Labas", "--wrap", "--interval", "1"},
         everything);
    runs("recording: the extension in any case", {"--record", path("run.WebP")},
         recording(path("run.WebP"), 60, panel, 2000));
    runs("recording: .png is an APNG", {"--record", path("run.png"), "--fps", "240"},
         recording(path("run.png"), 240, panel, 2000));
    runs("recording: a GIF at its most frames", {"--record", gif, "--fps", "50"},
         recording(gif, 50, panel, 2000));
    runs("recording: the largest MP4", {"--record", path("run.mp4"), "--size", "4096x2304"},
         recording(path("run.mp4"), 60, QSize(4096, 2304), 2000));
    // The letter between the two numbers may be a capital X. Each side may reach 8192 for WebM,
    // while an MP4 stops at 4096x2304.
    runs("recording: the largest frame", {"--record", path("run.webm"), "--size", "8192X8192"},
         recording(path("run.webm"), 60, QSize(8192, 8192), 2000));
    runs("recording: no hold, and the longest", {"--record", gif, "--hold", "0"},
         recording(gif, 50, panel, 0));
    // The longest hold is one hour: 3600 seconds, expected as 3,600,000 milliseconds.
    runs("recording: the longest hold", {"--record", gif, "--hold", "3600"},
         recording(gif, 50, panel, 3'600'000));
    runs("recording: a hold in milliseconds", {"--record", gif, "--hold", "0.125"},
         recording(gif, 50, panel, 125));
    // As the value of --record, this is a file name although it starts with two dashes. It is
    // relative, unlike the other targets, so its folder is the one the test runs in.
    runs("recording: a name that only looks like an option", {"--record", "--wrap.gif"},
         recording(QStringLiteral("--wrap.gif"), 50, panel, 2000));

    // Must match the message word for word, including the order of the extensions, because it is
    // looked up as one string.
    const QString known = QStringLiteral(".mp4, .webm, .gif, .apng, .png, .webp");
    fails("recording: an unknown extension", {"--record", path("run.avi")}, {"run.avi'", known});
    fails("recording: no extension", {"--record", path("run")}, {known});
    fails("recording: missing its file", {"--record"}, {"Missing value", "record"});
    for (const char* option : {"--start", "--echo"}) {
        QTest::newRow(qPrintable(QStringLiteral("recording with %1").arg(option)))
            << QStringList{"--record", gif, option} << CommandLine::Settings()
            << QStringList{"--record", option};
    }
    fails("recording with --start and --quit", {"--record", gif, "--start", "--quit"},
          {"--record", "--start"});
    // The value 1 would do for --fps and --hold but is no size. The message must name --record for
    // all three, so with --size the missing recording has to be reported ahead of the malformed
    // value.
    for (const char* option : {"--fps", "--size", "--hold"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 without a recording").arg(option)))
            << QStringList{option, "1"} << CommandLine::Settings()
            << QStringList{option, "--record"};
    }
    const QString fpsBounds = QStringLiteral("from 1 to 240");
    // Some of these would be in range if read more freely: 0x3C is 60 and 1e2 is 100. They are
    // refused for how they are written, as are signs and spaces. The last one does not fit in 32
    // bits and must still end in the same message about the range, not wrap around.
    for (const char* fps :
         {"0", "241", "60.5", "abc", "+60", " 60", "60 ", "", "0x3C", "1e2", "99999999999999"}) {
        QTest::newRow(qPrintable(QStringLiteral("recording: --fps '%1'").arg(fps)))
            << QStringList{"--record", path("run.apng"), "--fps", fps} << CommandLine::Settings()
            << QStringList{"--fps", fpsBounds, QStringLiteral("'%1'").arg(fps)};
    }
    // 51 lies within the general range of 1 to 240, so this is the format's own limit, and the
    // message has to name the format.
    fails("recording: a GIF past 50 frames", {"--record", gif, "--fps", "51"},
          {"--fps 51", "50", "GIF"});
    for (const char* size :
         {"0x10", "10x0", "10", "x10", "10x", "10x10x10", "-10x10", "10 x 10", "1920×1080", ""}) {
        QTest::newRow(qPrintable(QStringLiteral("recording: --size '%1'").arg(size)))
            << QStringList{"--record", gif, "--size", size} << CommandLine::Settings()
            << QStringList{"--size", "1920x1080", QStringLiteral("'%1'").arg(size)};
    }
    fails("recording: past the largest frame", {"--record", gif, "--size", "8193x10"},
          {"--size 8193x10", "8192x8192"});
    // The width does not fit in a 32-bit integer. It must still be reported as too large, with the
    // digits as typed, and not as malformed.
    fails("recording: far past the largest frame", {"--record", gif, "--size", "99999999999x1"},
          {"--size 99999999999x1", "8192x8192"});
    // Each side is held to its own bound. This frame has only 81,930 pixels and is refused for its
    // height alone.
    fails("recording: past the largest frame's height", {"--record", gif, "--size", "10x8193"},
          {"--size 10x8193", "8192x8192"});
    // Within the general limit of 8192x8192, so the refusal must come from the MP4 limit. The row
    // after it does the same for the height.
    fails("recording: an MP4 too wide", {"--record", path("run.mp4"), "--size", "4097x100"},
          {"--size 4097x100", "MP4", "4096x2304"});
    fails("recording: an MP4 too high", {"--record", path("run.mp4"), "--size", "100x2305"},
          {"--size 100x2305", "MP4", "4096x2304"});
    for (const char* zoom : {"0.24", "8.01", "nan", "inf", "1e1", "-1", "", "1,5", "2x", "."}) {
        QTest::newRow(qPrintable(QStringLiteral("--zoom '%1'").arg(zoom)))
            << QStringList{"--zoom", zoom} << CommandLine::Settings()
            << QStringList{"--zoom", "from 0.25 to 8", QStringLiteral("'%1'").arg(zoom)};
    }
    // 1e3 would be 1000 seconds and within range, but an exponent is not a plain number. 3600.5
    // shows that the fraction counts against the upper bound.
    for (const char* hold : {"3600.5", "-1", "2s", "nan", "", "1e3"}) {
        QTest::newRow(qPrintable(QStringLiteral("recording: --hold '%1'").arg(hold)))
            << QStringList{"--record", gif, "--hold", hold} << CommandLine::Settings()
            << QStringList{"--hold", "from 0 to 3600", QStringLiteral("'%1'").arg(hold)};
    }
    fails("recording: a folder that is not there", {"--record", path("missing/run.gif")},
          {"missing/run.gif'", "does not exist"});
    // The parent exists but is a regular file. The user is told the same as for a folder that is
    // missing.
    fails("recording: a folder under a file", {"--record", path("lines.txt/run.gif")},
          {"lines.txt/run.gif'", "does not exist"});
    fails("recording: the target is a folder", {"--record", path("folder.gif")},
          {"folder.gif'", "is a folder"});
    // Root writes in any folder, whatever its permissions.
    if (!QFileInfo(path("read-only")).isWritable()) {
        fails("recording: a folder that cannot be written", {"--record", path("read-only/run.gif")},
              {"read-only/run.gif'", "cannot be written", "Permission denied"});
    }
}

// The message is checked before the action, so when the wrong error comes back the test's output
// shows its text and not just two differing actions.
void CommandLineTest::parseRecording()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Settings, settings);
    QFETCH(QStringList, error);

    CommandLine commandLine(fieldLimit);
    arguments.prepend(QStringLiteral("kalvira"));
    QList<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes << argument.toUtf8();
    const CommandLine::Action action = commandLine.parse(bytes);
    for (const QString& part : error)
        QVERIFY2(commandLine.error().contains(part), qPrintable(commandLine.error()));
    if (!error.isEmpty()) {
        QCOMPARE(action, CommandLine::Action::Fail);
        return;
    }
    QCOMPARE(action, CommandLine::Action::Run);
    QCOMPARE(commandLine.settings(), settings);
}

// Arguments as the system gives them: bytes that need not be UTF-8, and Qt's own options, which
// are QApplication's to take and pass over here.
void CommandLineTest::parseFollow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<follow::FollowSource::Kind>("kind");

    QTest::newRow("a regular file") << path("lines.txt") << follow::FollowSource::Kind::RegularFile;
    // Opened without waiting for a writer, which this test has none of.
    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    // mkfifo() fails when the name is already taken, so the path is cleared first.
    QFile::remove(fifo);
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QTest::newRow("a FIFO") << fifo << follow::FollowSource::Kind::Fifo;
    // /dev/null is a character device that exists without any setup, so it can stand for what is
    // neither a regular file nor a FIFO.
    QTest::newRow("a terminal or a device")
        << QStringLiteral("/dev/null") << follow::FollowSource::Kind::Stream;
}

void CommandLineTest::parseFollow()
{
    QFETCH(QString, file);
    QFETCH(follow::FollowSource::Kind, kind);

    CommandLine commandLine(fieldLimit);
    QCOMPARE(commandLine.parse({"kalvira", "--follow", "--text-file", QFile::encodeName(file),
                                "--start", "--quit", "--echo"}),
             CommandLine::Action::Run);
    const CommandLine::Settings& settings = commandLine.settings();
    // Checked first because the next lines dereference it; a failed QVERIFY leaves the function.
    QVERIFY(settings.follow);
    QCOMPARE(settings.follow->kind(), kind);
    // The source is already open when parse() returns, so a file that cannot be opened is an error
    // of the command line and not of the run.
    QVERIFY(settings.follow->fd() >= 0);
    // The field keeps what it held: the file is followed, not read into it.
    QVERIFY(!settings.text);
    QVERIFY(settings.start && settings.quit && settings.echo);
}

void CommandLineTest::parseBytes_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    // Signed in the table and converted to std::size_t for the constructor in parseBytes().
    QTest::addColumn<qsizetype>("maxBytes");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<CommandLine::Settings>("settings");
    QTest::addColumn<QStringList>("error");

    using Action = CommandLine::Action;
    const QStringList noError;
    const qsizetype anyLength = CommandLine::kMaxTextBytes;
    CommandLine::Settings wrap;
    wrap.wrap = true;
    const QByteArray dir = QFile::encodeName(m_dir.path());

    // The value has to be skipped together with its option. Left over, "offscreen" would be a
    // stray argument, which parse() expects to fail.
    QTest::newRow("Qt's option and its value")
        << QList<QByteArray>{"-platform", "offscreen", "--wrap"} << anyLength << Action::Run << wrap
        << noError;
    QTest::newRow("Qt's option with two dashes")
        << QList<QByteArray>{"--wrap", "--platform", "offscreen"} << anyLength << Action::Run
        << wrap << noError;
    // Alone, --bogus is an unknown option. Here it is the window's title, so it must be passed
    // over without being looked at.
    QTest::newRow("Qt's value that looks like an option")
        << QList<QByteArray>{"-qwindowtitle", "--bogus", "--wrap"} << anyLength << Action::Run
        << wrap << noError;
    QTest::newRow("Qt's option with = ") << QList<QByteArray>{"-style=fusion", "--wrap"}
                                         << anyLength << Action::Run << wrap << noError;
    QTest::newRow("Qt's flag") << QList<QByteArray>{"-reverse", "--wrap"} << anyLength
                               << Action::Run << wrap << noError;
    // Whether -display is known depends on the platform chosen beside it: it is passed over with
    // its value under xcb and is an unknown option under wayland in the next row.
    QTest::newRow("X11's option under X11")
        << QList<QByteArray>{"-platform", "xcb", "-display", ":5", "--wrap"} << anyLength
        << Action::Run << wrap << noError;
    QTest::newRow("X11's option elsewhere is nobody's")
        << QList<QByteArray>{"-platform", "wayland", "-display", ":5"} << anyLength << Action::Fail
        << CommandLine::Settings() << QStringList{"Unknown option"};
    QTest::newRow("Qt's option that takes a value only when there is one")
        << QList<QByteArray>{"--wrap", "-style"} << anyLength << Action::Fail
        << CommandLine::Settings() << QStringList{"Unknown option"};

    QTest::newRow("text: not UTF-8")
        << QList<QByteArray>{"--text", "Lab\xE0s"} << anyLength << Action::Fail
        << CommandLine::Settings() << QStringList{"The text is not valid UTF-8 (at byte 3)."};
    // The place is counted from the start of the value, not of the argument: the seven bytes of
    // "--text=" are left out, which makes the bad byte number 0.
    QTest::newRow("text: not UTF-8 after =")
        << QList<QByteArray>{"--text=\xC4"} << anyLength << Action::Fail << CommandLine::Settings()
        << QStringList{"The text is not valid UTF-8 (at byte 0)."};
    // Two letters of two bytes each. They are only 2 units, far below the field's limit, so it is
    // the byte limit of 3 that refuses them. With a limit of 4 in the next row the same text
    // passes.
    QTest::newRow("text: past the bytes a run types")
        << QList<QByteArray>{"--text", "\xC4\x84\xC4\x84"} << qsizetype(3) << Action::Fail
        << CommandLine::Settings() << QStringList{"too long for a run", "at most 3 bytes"};
    QTest::newRow("text: as many bytes as a run types")
        << QList<QByteArray>{"--text", "\xC4\x84\xC4\x84"} << qsizetype(4) << Action::Run
        << withText(QStringLiteral(u"\u0104\u0104")) << noError;
    QTest::newRow("file: a name in UTF-8")
        << QList<QByteArray>{"--text-file", dir + "/caf\xC3\xA9.txt"} << anyLength << Action::Run
        << withText(QStringLiteral("Labas")) << noError;
    QTest::newRow("file: a name that is not UTF-8")
        << QList<QByteArray>{"--text-file", dir + "/caf\xE9.txt"} << anyLength << Action::Run
        << withText(QStringLiteral("Rytas")) << noError;
    // The place is counted from zero: "La" takes bytes 0 and 1, so the NUL is byte 2.
    QTest::newRow("file: a NUL byte")
        << QList<QByteArray>{"--text-file", dir + "/nul.txt"} << anyLength << Action::Fail
        << CommandLine::Settings()
        << QStringList{"nul.txt' is not text: it holds a NUL byte (at byte 2)."};
    QTest::newRow("file: the byte order mark counts in the place told")
        << QList<QByteArray>{"--text-file", dir + "/bom-latin1.txt"} << anyLength << Action::Fail
        << CommandLine::Settings() << QStringList{"is not valid UTF-8 (at byte 5)."};
    QTest::newRow("file: past the bytes a run types")
        << QList<QByteArray>{"--text-file", dir + "/lithuanian.txt"} << qsizetype(8) << Action::Fail
        << CommandLine::Settings()
        << QStringList{"lithuanian.txt' is too long for a run, which types at most 8 bytes."};
}

void CommandLineTest::parseBytes()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(qsizetype, maxBytes);
    QFETCH(CommandLine::Action, action);
    QFETCH(CommandLine::Settings, settings);
    QFETCH(QStringList, error);

    // The second argument replaces the byte limit, so a few bytes are enough to pass it. The other
    // tests leave it out and get the constructor's default.
    CommandLine commandLine(fieldLimit, static_cast<std::size_t>(maxBytes));
    arguments.prepend("kalvira");
    QCOMPARE(commandLine.parse(arguments), action);
    if (action == CommandLine::Action::Run)
        QCOMPARE(commandLine.settings(), settings);
    for (const QString& part : error)
        QVERIFY2(commandLine.error().contains(part), qPrintable(commandLine.error()));
    QCOMPARE(commandLine.error().isEmpty(), error.isEmpty());
}

// A stream tells no size: it is read up to the first byte that refuses it, or one byte past the
// longest text, and the rest is left unread.
void CommandLineTest::aStreamIsReadNoFurtherThanNeeded_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<qsizetype>("maxLength");
    QTest::addColumn<qsizetype>("read");
    QTest::addColumn<QString>("error");

    // 60 KiB is far more than the parser may read, yet fits in a pipe's usual 64 KiB. The test
    // writes it all before anyone reads, so a longer tail would block the write for good.
    const QByteArray tail(60 * 1024, 'x');
    const qsizetype anyLength = text::TextStore::maxLength;
    // Read into blocks of 4 KiB, the first three bytes apart.
    const qsizetype block = 3 + 4096;
    // Sixteen units take at most 48 bytes in UTF-8, so a 49th byte is enough to know that the text
    // is too long. At most 49 of the 61,440 bytes may be read.
    QTest::newRow("past the field's limit") << tail << fieldLimit << qsizetype(3 * fieldLimit + 1)
                                            << QStringLiteral("too long for the text field");
    QTest::newRow("a NUL") << QByteArray("Lab\0as", 6) + tail << anyLength << block
                           << QStringLiteral("NUL byte (at byte 3)");
    // FF occurs nowhere in valid UTF-8, so the text can be refused at byte 2 without waiting for
    // what follows.
    QTest::newRow("a malformed sequence")
        << QByteArray("La\xFF") + tail << anyLength << block << QStringLiteral("(at byte 2)");
    QTest::newRow("a whole text") << QByteArray("Labas") << anyLength << qsizetype(5) << QString();
}

void CommandLineTest::aStreamIsReadNoFurtherThanNeeded()
{
    QFETCH(QByteArray, written);
    QFETCH(qsizetype, maxLength);
    QFETCH(qsizetype, read);
    QFETCH(QString, error);

    // The name hides the function of the same name, which is why the calls below are written with
    // a leading ::.
    std::array<int, 2> pipe{};
    QCOMPARE(::pipe(pipe.data()), 0);
    QCOMPARE(::write(pipe[1], written.constData(), static_cast<std::size_t>(written.size())),
             written.size());
    ::close(pipe[1]);
    CommandLine commandLine(maxLength);
    // Opening this path gives the parser the same pipe by name. The test keeps its own reading end
    // open meanwhile, so the unread bytes outlive the parser's descriptor and can be counted.
    const QByteArray path = "/dev/fd/" + QByteArray::number(pipe[0]);
    commandLine.parse({"kalvira", "--text-file", path});
    QVERIFY2(commandLine.error().contains(error), qPrintable(commandLine.error()));
    int left = 0;
    // Asks how many bytes still wait in the pipe. This has to happen before the reading end is
    // closed, as the bytes are lost with it.
    QCOMPARE(::ioctl(pipe[0], FIONREAD, &left), 0);
    ::close(pipe[0]);
    // What was written less what is left is what the parser took. In the first row at least 61,391
    // of the 61,440 bytes must remain.
    QVERIFY2(written.size() - left <= read, qPrintable(QString::number(written.size() - left)));
}

// Runs the tests under a QCoreApplication, so no display is needed. Options such as -platform in
// the tables are plain data for the parser and do not reach Qt itself.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
