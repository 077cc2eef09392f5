// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include "app/TextFileReader.h"
#include "record/RecordingRequest.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A byte b that is not part of well-formed UTF-8 is held in a QString as the unit 0xDC00 + b, so
// 0xFF becomes 0xDCFF. ASCII bytes are well-formed by themselves, so the units used run from
// 0xDC80 to 0xDCFF.
constexpr char16_t escapedByte = 0xDC00;

// Qt's options as QCoreApplication, QGuiApplication, QApplication and the X11 plugin take them
// out of the arguments: with one dash or two, a value in the argument after. Some take the
// value only when there is one; the X11 plugin's own, and three short names, only under X11.
struct QtOption {
    // Without its dashes; qtOption() compares it whole.
    const char* name;
    // Flag takes no further argument, Value drops the next one with it, and ValueIfAny counts as
    // Qt's option only when an argument follows.
    enum { Flag, Value, ValueIfAny } kind;
    // True for a name that is Qt's only when platformIsX11() holds; on other platforms the
    // argument stays for this program's own parser.
    bool x11;
};
// The kind given here decides how many arguments ownArguments() drops. With the wrong one, a value
// such as a window title would be left over and refused as an unexpected argument, or an option of
// the program would vanish.
constexpr std::array qtOptions{
    QtOption{"platform", QtOption::Value, false},
    QtOption{"platformpluginpath", QtOption::Value, false},
    QtOption{"platformtheme", QtOption::Value, false},
    QtOption{"plugin", QtOption::Value, false},
    QtOption{"qwindowgeometry", QtOption::Value, false},
    QtOption{"qwindowicon", QtOption::Value, false},
    QtOption{"qwindowtitle", QtOption::Value, false},
    QtOption{"geometry", QtOption::Value, true},
    QtOption{"icon", QtOption::Value, true},
    QtOption{"title", QtOption::Value, true},
    QtOption{"session", QtOption::ValueIfAny, false},
    QtOption{"style", QtOption::ValueIfAny, false},
    QtOption{"stylesheet", QtOption::ValueIfAny, false},
    QtOption{"qmljsdebugger", QtOption::ValueIfAny, false},
    QtOption{"display", QtOption::ValueIfAny, true},
    QtOption{"name", QtOption::ValueIfAny, true},
    QtOption{"visual", QtOption::ValueIfAny, true},
    QtOption{"reverse", QtOption::Flag, false},
    QtOption{"testability", QtOption::Flag, false},
    QtOption{"widgetcount", QtOption::Flag, false},
    QtOption{"qdevel", QtOption::Flag, false},
    QtOption{"qdebug", QtOption::Flag, false},
    QtOption{"dograb", QtOption::Flag, true},
    QtOption{"nograb", QtOption::Flag, true},
};
// Those that also take their value after '='.
constexpr std::array qtOptionsWithEquals{"style=", "stylesheet=", "qmljsdebugger="};

// Finds a whole name only: "style" matches, while "style=fusion" does not and is left to the
// prefixes above. Null means the name is not one of Qt's here.
const QtOption* qtOption(QByteArrayView name, bool x11)
{
    for (const QtOption& option : qtOptions) {
        if (name == option.name && (x11 || !option.x11))
            return &option;
    }
    return nullptr;
}

// The platform Qt will load, as it finds it: the last -platform, else the environment's, else
// Debian's default.
bool platformIsX11(const QList<QByteArray>& arguments)
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Starts past the program's name and stops one short of the end, so a last -platform with no
    // value changes nothing. There is no break, because a later one overrides an earlier one.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-platform" || arguments[i] == "--platform")
            platform = arguments[i + 1];
    }
    // A prefix test, as Qt lets parameters follow the platform's name after a colon.
    return platform.isEmpty() || platform.startsWith("xcb");
}

// Turns by turns takes the longest well-formed run and then one byte that breaks it. The bytes
// 'a', 0xFF, 'b' give the units 'a', 0xDCFF, 'b', so the bad byte can still be reported or put
// back by encodeEscaped().
QString decodeEscaped(const QByteArray& bytes)
{
    QString decoded;
    // Enough for the whole result: no UTF-8 character takes more UTF-16 units than it has bytes.
    decoded.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        // May be 0, when the run starts at a bad byte; the step below then still moves on by one
        // byte, so the loop ends.
        const auto good = static_cast<qsizetype>(textcore::Utf8Text::wellFormedPrefix(
            std::string_view(bytes.constData() + at, static_cast<std::size_t>(bytes.size() - at))));
        decoded += QString::fromUtf8(bytes.constData() + at, good);
        at += good;
        if (at < bytes.size())
            decoded += QChar(escapedByte + static_cast<unsigned char>(bytes[at++]));
    }
    return decoded;
}

// The bytes decodeEscaped() read as value, and where the first escaped one stands.
QByteArray encodeEscaped(const QString& value, std::optional<std::size_t>* firstEscaped = nullptr)
{
    // Plain units gather from `from` up to i and are encoded in one go, so surrogate pairs are not
    // split between calls.
    QByteArray bytes;
    qsizetype from = 0;
    // Goes one past the last unit: that extra turn writes out the plain run at the end, which no
    // escaped unit closes.
    for (qsizetype i = 0; i <= value.size(); ++i) {
        const bool escaped = i < value.size() && value[i].unicode() >= escapedByte + 0x80
                             && value[i].unicode() <= escapedByte + 0xFF;
        if (i < value.size() && !escaped)
            continue;
        bytes += QStringView(value).mid(from, i - from).toUtf8();
        if (escaped) {
            // Taken before the byte itself is added, so the size is its offset, counted in bytes
            // and not in units: after a two-byte letter it is 2. Later escaped bytes leave it
            // alone.
            if (firstEscaped && !*firstEscaped)
                *firstEscaped = static_cast<std::size_t>(bytes.size());
            bytes += static_cast<char>(value[i].unicode() - escapedByte);
        }
        from = i + 1;
    }
    return bytes;
}

// As coreutils' close_stdout: help and the version are buffered, so that a full disk or a
// closed descriptor is only seen once they are flushed, as the process ends.
void checkStandardOutput()
{
    // Cleared so that a value left by some earlier call is not reported as the reason.
    errno = 0;
    // The error flag also tells of a write that failed before this flush. The flush may then
    // succeed and leave errno at 0, which is why the message falls back to EIO.
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (!failed)
        return;
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", name.constData(),
                 std::strerror(errno != 0 ? errno : EIO));
    // This runs as an exit handler, where calling exit() again is undefined; _Exit() ends at once
    // with the status that tells of the failure.
    std::_Exit(CommandLine::kWriteErrorExitCode);
}

} // namespace

// The first limit counts UTF-16 units, the second UTF-8 bytes. The constructor only declares the
// options; parse() reads the arguments.
CommandLine::CommandLine(qsizetype maxTextLength, std::size_t maxTextBytes)
    : m_maxTextLength(maxTextLength)
    , m_maxTextBytes(maxTextBytes)
{
    m_parser.setApplicationDescription(
        QStringLiteral("Types a line of text like a teletype. The options prepare a run as if "
                       "typed into the window."));
    // Declares --help-all along with --help; parse() and finish() both ask for it.
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    // An entry with a third string takes a value, shown under that name in the help; one without
    // is a switch.
    m_parser.addOptions({
        {QStringLiteral("text"), QStringLiteral("Types TEXT into the text field."),
         QStringLiteral("TEXT")},
        {QStringLiteral("text-file"),
         QStringLiteral("Types the text of FILE (UTF-8) into the text field; its line breaks "
                        "become spaces. With -, the text of standard input."),
         QStringLiteral("FILE")},
        {QStringLiteral("follow"),
         QStringLiteral("With --text-file and --start: types the file, or standard input, as it "
                        "comes, until it ends (a regular file, until the run is stopped).")},
        {QStringLiteral("interval"),
         QStringLiteral("Types MS into the interval field: the milliseconds between letters."),
         QStringLiteral("MS")},
        {QStringLiteral("wrap"), QStringLiteral("Ticks the box that wraps long lines.")},
        {QStringLiteral("start"), QStringLiteral("Presses Pradeti (Start) once the window shows.")},
        {QStringLiteral("quit"),
         QStringLiteral("Ends the program once the run that --start begins ends.")},
        {QStringLiteral("echo"),
         QStringLiteral("Writes each byte to standard output as a tick types it.")},
        {QStringLiteral("zoom"),
         QStringLiteral("Zooms the display's text by F, from 0.25 to 8, as Ctrl and the wheel "
                        "do."),
         QStringLiteral("F")},
        {QStringLiteral("record"),
         QStringLiteral("Renders the run to FILE and ends, with no window: a video (.mp4, "
                        ".webm) or an animated image (.gif, .apng or .png, .webp)."),
         QStringLiteral("FILE")},
        {QStringLiteral("fps"),
         QStringLiteral("Records N frames a second, from 1 to 240 (50 at most for a GIF); 60, or "
                        "50 for a GIF, unless given."),
         QStringLiteral("N")},
        {QStringLiteral("size"),
         QStringLiteral("Records frames of W by H pixels, the display laid out at that size; "
                        "the display's size in the window unless given."),
         QStringLiteral("WxH")},
        {QStringLiteral("hold"),
         QStringLiteral("Holds the last frame of a recording for S seconds, from 0 to 3600; 2 "
                        "unless given."),
         QStringLiteral("S")},
    });
}

// Drops Qt's options with their values, which the parser would refuse as unknown, and decodes the
// rest. From "prog -platform offscreen --text hi" it leaves "prog", "--text", "hi".
QStringList CommandLine::ownArguments(const QList<QByteArray>& arguments) const
{
    QStringList own;
    if (arguments.isEmpty())
        return own;
    // Kept in front because QCommandLineParser takes the first entry as the program's name and
    // does not parse it.
    own << decodeEscaped(arguments.first());
    const bool x11 = platformIsX11(arguments);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (argument.startsWith('-')) {
            // A lone "-" gives an empty name, which matches nothing below, so "--text-file -"
            // keeps its value.
            const QByteArrayView name =
                QByteArrayView(argument).sliced(argument.startsWith("--") ? 2 : 1);
            const QtOption* option = qtOption(name, x11);
            // A ValueIfAny option that comes last fails this test and goes on to the program's own
            // parser.
            if (option != nullptr
                && (option->kind != QtOption::ValueIfAny || i + 1 < arguments.size())) {
                // Steps over the value as well. For a Value option at the very end this only ends
                // the loop.
                if (option->kind != QtOption::Flag)
                    ++i;
                continue;
            }
            // The value is in the same argument here, so nothing after it is skipped.
            if (std::any_of(qtOptionsWithEquals.begin(), qtOptionsWithEquals.end(),
                            [&name](const char* prefix) { return name.startsWith(prefix); }))
                continue;
        }
        own << decodeEscaped(argument);
    }
    return own;
}

// Starts from Fail, so each early return refuses the command line with the message in m_error; Run
// is set only once every check has passed. All results are reset first, so nothing of an earlier
// call remains.
CommandLine::Action CommandLine::parse(const QList<QByteArray>& arguments)
{
    m_program = arguments.value(0);
    m_arguments = ownArguments(arguments);
    m_settings = {};
    m_error.clear();
    m_action = Action::Fail;
    if (!m_parser.parse(m_arguments)) {
        m_error = m_parser.errorText();
        return m_action;
    }
    // In the order QCommandLineParser answers them when it prints them.
    if (m_parser.isSet(QStringLiteral("version")))
        return m_action = Action::Version;
    if (m_parser.isSet(QStringLiteral("help")) || m_parser.isSet(QStringLiteral("help-all")))
        return m_action = Action::Help;
    // The program takes options only, so a stray word is an error; the first one is named.
    if (const QStringList extra = m_parser.positionalArguments(); !extra.isEmpty()) {
        m_error = QStringLiteral("Unexpected argument '%1'.").arg(extra.first());
        return m_action;
    }

    const bool text = m_parser.isSet(QStringLiteral("text"));
    const bool textFile = m_parser.isSet(QStringLiteral("text-file"));
    if (text && textFile) {
        m_error = QStringLiteral("--text and --text-file both give the text; give one of them.");
        return m_action;
    }
    if (text && !readText(m_parser.value(QStringLiteral("text"))))
        return m_action;
    // With --follow the file is opened as a source and not read here, so the settings' text stays
    // unset.
    if (m_parser.isSet(QStringLiteral("follow"))) {
        if (!readFollow(textFile))
            return m_action;
    } else if (textFile && !readTextFile(m_parser.value(QStringLiteral("text-file")))) {
        return m_action;
    }
    // Kept as written and not checked here, since it stands for typing into the field.
    if (m_parser.isSet(QStringLiteral("interval")))
        m_settings.interval = m_parser.value(QStringLiteral("interval"));
    m_settings.wrap = m_parser.isSet(QStringLiteral("wrap"));
    m_settings.start = m_parser.isSet(QStringLiteral("start"));
    m_settings.quit = m_parser.isSet(QStringLiteral("quit"));
    m_settings.echo = m_parser.isSet(QStringLiteral("echo"));
    if (!readRecording())
        return m_action;
    // Comes after readRecording(), so that --record with --quit is told the two do not go
    // together, and not to add --start, which --record refuses too.
    if (m_settings.quit && !m_settings.start) {
        m_error = QStringLiteral("--quit ends the program after the run that --start begins; "
                                 "give --start too.");
        return m_action;
    }
    return m_action = Action::Run;
}

// Checks for bad bytes first, then the field's limit in units, then the run's limit in bytes. The
// two limits differ: a text of 10 two-byte letters counts 10 against the first and 20 against the
// second.
bool CommandLine::readText(const QString& value)
{
    const TextFileReader reader(static_cast<std::size_t>(m_maxTextLength), m_maxTextBytes);
    const QString subject = QStringLiteral("the text");
    std::optional<std::size_t> firstEscaped;
    const QByteArray bytes = encodeEscaped(value, &firstEscaped);
    if (firstEscaped) {
        m_error = TextFileReader::notUtf8(subject, *firstEscaped);
        return false;
    }
    if (value.size() > m_maxTextLength) {
        m_error = reader.tooLongForTheField(subject);
        return false;
    }
    if (static_cast<std::size_t>(bytes.size()) > m_maxTextBytes) {
        m_error = reader.tooLongForARun(subject);
        return false;
    }
    // An empty value still sets the text, so --text "" differs from no --text at all.
    m_settings.text = textcore::Utf8Text(std::string_view(bytes.constData(), bytes.size()));
    return true;
}

// Both partners are checked before the file is opened, so a refused combination opens nothing.
bool CommandLine::readFollow(bool textFile)
{
    if (!textFile || !m_parser.isSet(QStringLiteral("start"))) {
        m_error = QStringLiteral("--follow types the file that --text-file names as it comes, in "
                                 "the run that --start begins; give both.");
        return false;
    }
    if (m_parser.isSet(QStringLiteral("record"))) {
        m_error = QStringLiteral("--follow types its input as it comes, and --record renders a "
                                 "run whose text is whole; give one of them.");
        return false;
    }
    // Back to bytes, so that a file name that is not UTF-8 can still be named.
    const QByteArray path = encodeEscaped(m_parser.value(QStringLiteral("text-file")));
    m_settings.follow = follow::FollowSource::open(path, TextFileReader::subject(path), m_error);
    return m_settings.follow != nullptr;
}

bool CommandLine::readTextFile(const QString& value)
{
    TextFileReader reader(static_cast<std::size_t>(m_maxTextLength), m_maxTextBytes);
    m_settings.text = reader.read(encodeEscaped(value));
    // Taken whatever the outcome; only whether there is a text decides success.
    m_error = reader.error();
    return m_settings.text.has_value();
}

bool CommandLine::readRecording()
{
    // Read before the recording is looked at, because a zoom applies to a run in the window too.
    if (m_parser.isSet(QStringLiteral("zoom"))) {
        m_settings.zoom =
            record::RecordingRequest::readZoom(m_parser.value(QStringLiteral("zoom")), m_error);
        if (!m_settings.zoom)
            return false;
    }
    if (!m_parser.isSet(QStringLiteral("record"))) {
        // These would have no effect without --record, so they are refused, not silently ignored.
        for (const char* name : {"fps", "size", "hold"}) {
            if (m_parser.isSet(QLatin1String(name))) {
                m_error =
                    QStringLiteral("--%1 applies to a recording only; give --record FILE too.")
                        .arg(QLatin1String(name));
                return false;
            }
        }
        return true;
    }
    for (const char* name : {"start", "quit", "echo"}) {
        if (m_parser.isSet(QLatin1String(name))) {
            m_error = QStringLiteral("--record renders the run without a window, and cannot be "
                                     "given with --%1.")
                          .arg(QLatin1String(name));
            return false;
        }
    }
    // Keeps an option that was not given apart from one given an empty value; value() alone
    // returns an empty string for both.
    const auto given = [this](const char* name) -> std::optional<QString> {
        if (!m_parser.isSet(QLatin1String(name)))
            return std::nullopt;
        return m_parser.value(QLatin1String(name));
    };
    const record::RecordingRequest::Values values{
        encodeEscaped(m_parser.value(QStringLiteral("record"))), given("fps"), given("size"),
        given("hold")};
    m_settings.record = record::RecordingRequest::read(values, m_error);
    return m_settings.record.has_value();
}

// Only prints and returns the status; ending the process is left to the caller.
int CommandLine::refuse(const QString& error)
{
    const QString name = QCoreApplication::applicationName();
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", qUtf8Printable(name),
                 qUtf8Printable(error), qUtf8Printable(name));
    return kUsageExitCode;
}

// Needs parse() to have run, as it works from the action, message and arguments stored there.
int CommandLine::finish()
{
    if (m_action == Action::Fail)
        return refuse(m_error);
    // The parser prints them and exits, as in any Qt program. It takes the program's name from
    // an application object; --help-all lists Qt's own options, which only a GUI application
    // knows, and one on the platform that needs no display is made for it.
    QByteArray program = m_program;
    // Local arrays, as argv needs writable characters. Qt keeps using argc and argv while the
    // application lives, so all of them are declared before it and outlast it.
    QByteArray platformOption = "-platform";
    QByteArray platform = "minimal";
    std::array<char*, 4> argv{program.data(), platformOption.data(), platform.data(), nullptr};
    const bool all = m_parser.isSet(QStringLiteral("help-all"));
    // With 1 the application sees just the program's name; with 3 it also sees the platform
    // option.
    int argc = all ? 3 : 1;
    // Held whole until the flush, whose error checkStandardOutput reads: a write that failed
    // earlier, past a smaller buffer, would leave no errno to tell.
    static std::array<char, 1 << 16> buffer;
    // Has to come before anything is written to stdout. The buffer is static because the stream
    // still uses it while the process exits.
    std::setvbuf(stdout, buffer.data(), _IOFBF, buffer.size());
    // Registered before process(), which does not return once it has printed the help or the
    // version.
    std::atexit(checkStandardOutput);
    std::unique_ptr<QCoreApplication> application;
    if (all)
        application = std::make_unique<QGuiApplication>(argc, argv.data());
    else
        application = std::make_unique<QCoreApplication>(argc, argv.data());
    // Parses the same arguments again, prints what was asked for and calls exit(), which runs the
    // handler registered above.
    m_parser.process(m_arguments);
    return 0;
}
