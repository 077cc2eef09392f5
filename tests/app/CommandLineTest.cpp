// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Small enough for the fixtures to reach it.
constexpr qsizetype fieldLimit = 16;

CommandLine::Settings withText(const QString& text)
{
    CommandLine::Settings settings;
    settings.text = text;
    return settings;
}

} // namespace

char* toString(const CommandLine::Settings& settings)
{
    const auto optional = [](const std::optional<QString>& value) {
        return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("none");
    };
    return qstrdup(QStringLiteral("text %1, interval %2, wrap %3, start %4")
                       .arg(optional(settings.text), optional(settings.interval))
                       .arg(settings.wrap)
                       .arg(settings.start)
                       .toUtf8()
                       .constData());
}

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();

private:
    QString fixture(const char* name, const QByteArray& bytes);
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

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
    fixture("lithuanian.txt", "\xC4\x84\xC5\xBEuolas");
    fixture("bom.txt", "\xEF\xBB\xBFLabas");
    fixture("empty.txt", "");
    // Sixteen Arabic letters: 32 bytes, 16 units.
    fixture("arabic.txt", QString(fieldLimit, QChar(0x0628)).toUtf8());
    fixture("over.txt", QByteArray(fieldLimit + 1, 'x'));
    fixture("far-over.txt", QByteArray(100 * fieldLimit, 'x'));
    fixture("latin1.txt", "Lab\xE0s");
    fixture("cut.txt", "Laba\xC4");
    fixture("unreadable.txt", "Labas");
    QFile::setPermissions(path("unreadable.txt"), QFileDevice::Permissions());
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
    emptyInterval.interval = QString();
    CommandLine::Settings wrap;
    wrap.wrap = true;
    CommandLine::Settings start;
    start.start = true;

    QTest::newRow("no options") << QStringList() << Action::Run << CommandLine::Settings()
                                << noError;
    QTest::newRow("text") << QStringList{"--text", "Labas rytas"} << Action::Run
                          << withText(QStringLiteral("Labas rytas")) << noError;
    QTest::newRow("empty text is a text")
        << QStringList{"--text", ""} << Action::Run << withText(QString()) << noError;
    QTest::newRow("text after =") << QStringList{"--text=a b"} << Action::Run
                                  << withText(QStringLiteral("a b")) << noError;
    QTest::newRow("text as long as the field takes")
        << QStringList{"--text", QString(fieldLimit, QLatin1Char('x'))} << Action::Run
        << withText(QString(fieldLimit, QLatin1Char('x'))) << noError;
    QTest::newRow("interval is not checked here")
        << QStringList{"--interval", "abc"} << Action::Run << interval << noError;
    QTest::newRow("interval that looks like an option")
        << QStringList{"--interval", "-5"} << Action::Run << negativeInterval << noError;
    QTest::newRow("empty interval is an interval")
        << QStringList{"--interval="} << Action::Run << emptyInterval << noError;
    QTest::newRow("wrap") << QStringList{"--wrap"} << Action::Run << wrap << noError;
    QTest::newRow("start") << QStringList{"--start"} << Action::Run << start << noError;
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
    QTest::newRow("help with a missing file")
        << QStringList{"--text-file", path("missing.txt"), "--help"} << Action::Help
        << CommandLine::Settings() << noError;
    QTest::newRow("version") << QStringList{"--version"} << Action::Version
                             << CommandLine::Settings() << noError;
    QTest::newRow("version, short")
        << QStringList{"-v"} << Action::Version << CommandLine::Settings() << noError;

    const auto fails = [](const char* name, const QStringList& arguments,
                          const QStringList& error) {
        QTest::newRow(name) << arguments << Action::Fail << CommandLine::Settings() << error;
    };
    fails("unknown option", {"--bogus"}, {"Unknown option", "bogus"});
    fails("unknown short option", {"-x"}, {"Unknown option", "x"});
    fails("unknown option beside help", {"--help", "--bogus"}, {"bogus"});
    fails("stray argument", {"--wrap", "Labas"}, {"Labas"});
    fails("text without its value", {"--text"}, {"Missing value", "text"});
    fails("text file without its value", {"--text-file"}, {"Missing value", "text-file"});
    fails("interval without its value", {"--wrap", "--interval"}, {"Missing value", "interval"});
    fails("both text options", {"--text", "a", "--text-file", path("lines.txt")},
          {"--text", "--text-file"});
    fails("text past the field's limit", {"--text", QString(fieldLimit + 1, QLatin1Char('x'))},
          {"too long", QString::number(fieldLimit)});
    fails("file: missing", {"--text-file", path("missing.txt")},
          {path("missing.txt"), "No such file"});
    fails("file: a folder", {"--text-file", m_dir.path()}, {m_dir.path(), "Cannot read"});
    fails("file: not UTF-8", {"--text-file", path("latin1.txt")}, {path("latin1.txt"), "UTF-8"});
    fails("file: UTF-8 cut off at the end", {"--text-file", path("cut.txt")},
          {path("cut.txt"), "UTF-8"});
    fails("file: one past the field's limit", {"--text-file", path("over.txt")},
          {path("over.txt"), "too long", QString::number(fieldLimit)});
    fails("file: far past the field's limit", {"--text-file", path("far-over.txt")},
          {path("far-over.txt"), "too long"});
    // Root reads any file, whatever its permissions.
    if (!QFileInfo(path("unreadable.txt")).isReadable()) {
        fails("file: unreadable", {"--text-file", path("unreadable.txt")},
              {path("unreadable.txt"), "Cannot read"});
    }
}

void CommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(CommandLine::Settings, settings);
    QFETCH(QStringList, error);

    CommandLine commandLine(fieldLimit);
    arguments.prepend(QStringLiteral("kalvira"));
    QCOMPARE(commandLine.parse(arguments), action);
    if (action == CommandLine::Action::Run)
        QCOMPARE(commandLine.settings(), settings);
    for (const QString& part : error)
        QVERIFY2(commandLine.error().contains(part), qPrintable(commandLine.error()));
    QCOMPARE(commandLine.error().isEmpty(), error.isEmpty());
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
