// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on the bus, called by a second connection of the same process as another program
// would call it: each call waits for its reply while the window's events, ticks included, run.
// Needs a session bus of its own (ctest runs it under dbus-run-session).

#include "bus/BusService.h"

#include "FakeFailurePrompt.h"
#include "follow/FollowedRun.h"
#include "follow/FollowSource.h"
#include "gui/application/TApplication.h"
#include "Invariants.h"
#include "kalvira/TForm1.h"
#include "Model.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

#include <dbus/dbus.h>

#include <limits>
#include <memory>
#include <random>

#include <fcntl.h>
#include <unistd.h>

// Drives the window through its bus interface and compares what three sides say of the same state:
// the reply to a call, the property read back and the form's own controls. call() sends a method
// and keeps events running until the reply is in, read() fetches one property through it, and
// listen() routes the window's signals into a Listener. A test that counts signals has to call
// listen() before the calls that cause them. Data rows cover setters, refusals and size limits one
// by one, while soak() mixes random calls and keeps a model in step with them.
Q_DECLARE_METATYPE(QVariantList)

namespace {

// However slow the machine: a call unanswered this long means the window stopped answering.
constexpr int kAnswerWithin = 120000;

// The standard interface for Get, Set and GetAll. Tests pass it to call() in place of the window's
// own interface, which is the default there.
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// What a client hears from the window.
class Listener : public QObject {
    Q_OBJECT

public:
    // One entry for each RunEnded, in order: true when the run typed all it was given, false when
    // Stop cut it short.
    QList<bool> ended;
    int started = 0;
    // One entry a signal: the changed names with their values, then "-" and the invalidated.
    QStringList changes;
    // Gathers values over all signals heard, a later one replacing an earlier one of the same
    // name. Invalidated properties arrive without a value and so leave no entry here.
    QVariantMap lastValues;

public slots:
    void runStarted() { ++started; }
    void runEnded(bool completed) { ended << completed; }
    void propertiesChanged(const QString&, const QVariantMap& changed,
                           const QStringList& invalidated)
    {
        // A QVariantMap keeps its keys sorted, so the joined names come in a fixed order. Wrap
        // told with its value gives "Wrap-", and Text told merely as stale gives "-Text".
        QStringList names = changed.keys();
        for (auto it = changed.begin(); it != changed.end(); ++it)
            lastValues.insert(it.key(), it.value());
        changes << (names.join(QLatin1Char(',')) + QLatin1Char('-')
                    + invalidated.join(QLatin1Char(',')));
    }
};

} // namespace

// Holds both ends in one process and one thread: the form with its service, and the client that
// calls them. Because both live on the same event loop, a test must not block while it waits for
// an answer.
class BusServiceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settersActAsTheControls_data();
    void settersActAsTheControls();
    void aRunOverTheBus();
    void aFollowedRunOverTheBus();
    void appendsGoAfterAllTheRunWasGiven_data();
    void appendsGoAfterAllTheRunWasGiven();
    void followCallsRefused_data();
    void followCallsRefused();
    void callsRefusedDuringARun_data();
    void callsRefusedDuringARun();
    void stopRepliesOnceTheRunHasStopped();
    void refusedIntervalAnswersBeforeTheReport_data();
    void refusedIntervalAnswersBeforeTheReport();
    void unsendableTextsFailToRead_data();
    void unsendableTextsFailToRead();
    void textsLongerThanTheBusTakesAreRefused_data();
    void textsLongerThanTheBusTakesAreRefused();
    void writesThroughPropertiesAreRefused();
    void shownIsToldOnceAfterEachRead();
    void zoomOverTheBusAndFromTheDisplay();
    void zoomsOutOfRangeAreRefused_data();
    void zoomsOutOfRangeAreRefused();
    void aSecondWindowTakesTheInstanceName();
    void withoutABusTheWindowRunsAlone();
    void soak_data();
    void soak();

private:
    QDBusMessage call(const QString& method, const QVariantList& arguments = {},
                      const QString& interface = bus::BusService::interfaceName);
    QVariant read(const QString& property);
    // Asks for the service's own error name as well as the error type, so that an unknown method,
    // a timeout or another error from the bus does not pass for a refusal.
    static bool refused(const QDBusMessage& reply)
    {
        return reply.type() == QDBusMessage::ErrorMessage
               && reply.errorName() == bus::BusService::refusedError;
    }
    void listen();
    // Reads the run directly and processes no events, so no tick can come between this and the
    // next statement, whereas a read over the bus lets the run go on.
    std::int32_t position() const { return m_form->run().Position(); }

    // QDBusConnection has no default constructor, so a name has to be given here; init() assigns
    // the connected client before a test uses it.
    QDBusConnection m_client{QString()};
    // The members are declared in the order they depend on each other, so even without cleanup()
    // the service would be destroyed before the form, and the form before the application and its
    // prompt.
    std::unique_ptr<FakeFailurePrompt> m_prompt;
    std::unique_ptr<gui::TApplication> m_application;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<bus::BusService> m_service;
    std::unique_ptr<Listener> m_listener;
};

void BusServiceTest::init()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             "no session bus: run under dbus-run-session");
    // A named connection is separate from the shared one that sessionBus() returns and has its own
    // unique name on the bus, so the calls and signals really travel through the bus daemon.
    m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    // As the window's own connection does (see BusService): a reply of 64 MiB would otherwise
    // leave this one deaf.
    dbus_connection_set_max_received_size(static_cast<DBusConnection*>(m_client.internalPointer()),
                                          std::numeric_limits<long>::max());
    m_prompt = std::make_unique<FakeFailurePrompt>();
    m_application = std::make_unique<gui::TApplication>(*m_prompt);
    m_application->setTitle(QStringLiteral("Kalvira"));
    m_application->initialize();
    m_form = std::make_unique<TForm1>(*m_application);
    m_service = std::make_unique<bus::BusService>(*m_form, *m_application);
    // call() addresses this well-known name. Were it already held by another process, the service
    // would take an instance name instead and the calls would reach the wrong window.
    QCOMPARE(m_service->name(), bus::BusService::serviceName);
    m_listener = std::make_unique<Listener>();
}

// The service goes first, as it was built on the form and the application. The client's name is
// given up last, because connectToBus() with a name still in use would hand the next test the old
// connection.
void BusServiceTest::cleanup()
{
    m_service.reset();
    m_form.reset();
    m_application.reset();
    m_prompt.reset();
    m_listener.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

// Sends the call asynchronously and spins the event loop until the reply is in; a blocking call
// would hold up the very thread that has to answer it. An error reply is returned like any other,
// for the caller to judge. A call left unanswered ends the whole test program through qFatal, not
// just the current test.
QDBusMessage BusServiceTest::call(const QString& method, const QVariantList& arguments,
                                  const QString& interface)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        bus::BusService::serviceName, bus::BusService::objectPath, interface, method);
    message.setArguments(arguments);
    const QDBusPendingCall pending = m_client.asyncCall(message, kAnswerWithin);
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, kAnswerWithin))
        qFatal("%s went unanswered", qPrintable(method));
    return pending.reply();
}

// Get wraps its value in a D-Bus variant, which is taken off here. On an error the result is a
// string with the error's name and message, so a comparison with the expected value fails and
// prints the reason.
QVariant BusServiceTest::read(const QString& property)
{
    const QDBusMessage reply = call(
        QStringLiteral("Get"), {bus::BusService::interfaceName, property}, propertiesInterface);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("error %1: %2").arg(reply.errorName(), reply.errorMessage());
    return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
}

// Signals sent before this are not recorded, so it belongs ahead of the first call whose signals a
// test counts. The closing read also makes sure that no run is on at the start.
void BusServiceTest::listen()
{
    const QString path = bus::BusService::objectPath;
    const QString interface = bus::BusService::interfaceName;
    QVERIFY(m_client.connect({}, path, interface, QStringLiteral("RunStarted"), m_listener.get(),
                             SLOT(runStarted())));
    QVERIFY(m_client.connect({}, path, interface, QStringLiteral("RunEnded"), m_listener.get(),
                             SLOT(runEnded(bool))));
    QVERIFY(m_client.connect({}, path, propertiesInterface, QStringLiteral("PropertiesChanged"),
                             m_listener.get(),
                             SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    // The bus has the rules before anything the window says after this call's reply.
    QCOMPARE(read(QStringLiteral("Running")), QVariant(false));
}

// The change column uses the Listener's notation: Interval and Wrap are told with their new value,
// while Text is told as stale only, and a client has to read it again.
void BusServiceTest::settersActAsTheControls_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("change");

    // The CR LF pair becomes a single space and the final LF another, as when the text is pasted
    // into the field.
    QTest::newRow("text, its line breaks made spaces")
        << "SetText" << QVariantList{QStringLiteral(u"Lab\u0105s\r\nrytas\n")} << "Text"
        << QVariant(QStringLiteral(u"Lab\u0105s rytas ")) << "-Text";
    QTest::newRow("an empty text")
        << "SetText" << QVariantList{QString()} << "Text" << QVariant(QString()) << "-Text";
    QTest::newRow("interval, as text")
        << "SetInterval" << QVariantList{QStringLiteral("$FF abc")} << "Interval"
        << QVariant(QStringLiteral("$FF abc")) << "Interval-";
    QTest::newRow("wrap ticks the box")
        << "SetWrap" << QVariantList{true} << "Wrap" << QVariant(true) << "Wrap-";
}

void BusServiceTest::settersActAsTheControls()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, change);

    listen();
    const QDBusMessage reply = call(method, arguments);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(read(property), value);
    // The window shows it.
    const QVariant shown = property == QLatin1String("Text") ? m_form->Edit1().text()
                           : property == QLatin1String("Interval")
                               ? m_form->Edit2().text()
                               : QVariant(m_form->CheckBox1().isChecked());
    QCOMPARE(shown, value);
    // The signal may arrive after the replies, hence the wait. Comparing the whole list also shows
    // that the setter told one change and no other property along with it.
    QTRY_COMPARE(m_listener->changes, QStringList{change});
    // A change that starts with "-" carries no value, so there is none to compare for Text.
    if (!change.startsWith(QLatin1Char('-')))
        QCOMPARE(m_listener->lastValues.value(property), value);
    // Set again to what it is: the box is not clicked, the fields are typed over.
    QCOMPARE(call(method, arguments).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(read(property), value);
}

void BusServiceTest::aRunOverTheBus()
{
    listen();
    // Takes 10 bytes of UTF-8: four characters of one byte, the letter U+0105 of two and the emoji
    // of four. The display must end up with whole characters, not with pieces of them.
    const QString text = QStringLiteral(u"Lab\u0105 \U0001F600");
    QCOMPARE(call(QStringLiteral("SetText"), {text}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("SetInterval"), {QStringLiteral("1")}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("SetWrap"), {true}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("Start")).type(), QDBusMessage::ReplyMessage);
    // RunEnded with true means the run reached the end of its text. The long limit replaces Qt
    // Test's default of five seconds, which a slow machine could pass.
    QTRY_COMPARE_WITH_TIMEOUT(m_listener->ended, QList<bool>{true}, kAnswerWithin);
    QCOMPARE(m_listener->started, 1);
    QCOMPARE(read(QStringLiteral("Shown")), QVariant(text));
    QCOMPARE(m_form->Memo1().plainText(), text);
    QVERIFY(m_form->Memo1().wordWrap());
    QCOMPARE(read(QStringLiteral("Running")), QVariant(false));
    // Looked for in the list rather than compared with it, since the setters above have added
    // their own entries.
    QVERIFY(m_listener->changes.contains(QStringLiteral("Running-")));
    QVERIFY(m_listener->changes.contains(QStringLiteral("-Shown")));
    QCOMPARE(m_listener->lastValues.value(QStringLiteral("Running")), QVariant(false));

    // Clear empties the display, as Valyti does.
    QCOMPARE(call(QStringLiteral("Clear")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(read(QStringLiteral("Shown")), QVariant(QString()));
}

void BusServiceTest::aFollowedRunOverTheBus()
{
    listen();
    QCOMPARE(call(QStringLiteral("SetText"), {QStringLiteral("Pirma ")}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("SetInterval"), {QStringLiteral("1")}).type(),
             QDBusMessage::ReplyMessage);
    // Follow begins with what Tekstas holds, here "Pirma ", and then stays on for text given by
    // Append.
    QCOMPARE(call(QStringLiteral("Follow")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(read(QStringLiteral("Running")), QVariant(true));
    // It waits for more instead of ending, with the controls as during any run.
    QTRY_COMPARE(read(QStringLiteral("Shown")), QVariant(QStringLiteral("Pirma ")));
    // Nothing waits to be typed and yet no end is told: this is where a run begun by Start would
    // have ended.
    QCOMPARE(read(QStringLiteral("Pending")), QVariant(qulonglong(0)));
    QVERIFY(m_listener->ended.isEmpty());
    QVERIFY(!m_form->Pradeti().isEnabled());
    QString given = QStringLiteral("Pirma ");
    // Line breaks stay line breaks: the text does not go through the field.
    for (const QString& line : {QStringLiteral("eilut\u0117\n"), QStringLiteral("antra\r\n"),
                                QStringLiteral("\U0001F600 trecia")}) {
        QCOMPARE(call(QStringLiteral("Append"), {line}).type(), QDBusMessage::ReplyMessage);
        given += line;
        // At an interval of 1 ms this leaves time for a good part of the line to be typed, so the
        // pieces arrive partly at a run that has caught up.
        QTest::qWait(150);
        const QString shown = read(QStringLiteral("Shown")).toString();
        // Typing may lag behind the appends, so what is shown need not be all of it, but it must
        // be a prefix: nothing lost, doubled or out of order.
        QVERIFY2(given.startsWith(shown), qPrintable(shown));
    }
    QTRY_COMPARE(read(QStringLiteral("Shown")), QVariant(given));
    QCOMPARE(call(QStringLiteral("Append"), {QStringLiteral(" ketvirta")}).type(),
             QDBusMessage::ReplyMessage);
    given += QStringLiteral(" ketvirta");
    // Comes right behind an Append whose text may still be waiting. The end must take effect after
    // that text is typed, which the comparison of Shown with all of the given text checks.
    QCOMPARE(call(QStringLiteral("EndOfText")).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(m_listener->ended, QList<bool>{true}, kAnswerWithin);
    QCOMPARE(read(QStringLiteral("Shown")), QVariant(given));
    QCOMPARE(read(QStringLiteral("Pending")), QVariant(qulonglong(0)));
    // The appends went on with the run that Follow began, so one start is told for all of them.
    QCOMPARE(m_listener->started, 1);
    // Tekstas kept what it held, and Pending is never told.
    QCOMPARE(read(QStringLiteral("Text")), QVariant(QStringLiteral("Pirma ")));
    for (const QString& change : m_listener->changes)
        QVERIFY2(!change.contains(QLatin1String("Pending")), qPrintable(change));
}

void BusServiceTest::appendsGoAfterAllTheRunWasGiven_data()
{
    QTest::addColumn<bool>("followsAPipe");

    QTest::newRow("a plain run") << false;
    QTest::newRow("a run following a pipe") << true;
}

// Checks that text from Append lands behind what the run already has, whether that came from the
// field or from a pipe. With the pipe, the sources take turns and the display has to read "pipe
// bus\nmore", in the order they were given.
void BusServiceTest::appendsGoAfterAllTheRunWasGiven()
{
    QFETCH(bool, followsAPipe);

    listen();
    int ends[2] = {-1, -1};
    std::unique_ptr<follow::FollowedRun> followed;
    QString expected;
    if (followsAPipe) {
        QCOMPARE(call(QStringLiteral("SetInterval"), {QStringLiteral("1")}).type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
        QString error;
        // The source is named by the descriptor's path under /proc, so ends[0] has to stay open
        // until open() has returned. After that the test closes its own copy and keeps the write
        // end, which holds the run open.
        followed = std::make_unique<follow::FollowedRun>(
            *m_form,
            follow::FollowSource::open(QByteArray("/proc/self/fd/") + QByteArray::number(ends[0]),
                                       QStringLiteral("the pipe"), error));
        ::close(ends[0]);
        followed->start();
        QVERIFY(::write(ends[1], "pipe ", 5) == 5);
        expected = QStringLiteral("pipe ");
        // What came down the pipe is there before the bus adds to it.
        QTRY_VERIFY(!read(QStringLiteral("Shown")).toString().isEmpty());
    } else {
        // Long enough that the run is still on when the call comes, however slow the machine.
        expected = QString(1000, QLatin1Char('a'));
        QCOMPARE(call(QStringLiteral("SetText"), {expected}).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(call(QStringLiteral("SetInterval"), {QStringLiteral("5")}).type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(call(QStringLiteral("Start")).type(), QDBusMessage::ReplyMessage);
    }
    QCOMPARE(call(QStringLiteral("Append"), {QStringLiteral("bus\n")}).type(),
             QDBusMessage::ReplyMessage);
    expected += QStringLiteral("bus\n");
    // Pending counts what was given and is not yet typed, so the appended bytes must show in it.
    QVERIFY(read(QStringLiteral("Pending")).toULongLong() > 0);
    if (followsAPipe) {
        QTRY_COMPARE(read(QStringLiteral("Shown")), QVariant(expected));
        // The bus adding text does not end the following of the pipe: later bytes from the pipe
        // still go behind it.
        QVERIFY(::write(ends[1], "more", 4) == 4);
        expected += QStringLiteral("more");
        ::close(ends[1]);
    }
    // For the pipe, closing the write end just above is the end of the text; the plain run ends
    // once it has typed the appended bytes too.
    QTRY_COMPARE_WITH_TIMEOUT(m_listener->ended, QList<bool>{true}, kAnswerWithin);
    QCOMPARE(read(QStringLiteral("Shown")), QVariant(expected));
    // Text from Append or the pipe goes to the run and not into the field, which keeps "Bandymas"
    // or the 1000 letters it was set to.
    QCOMPARE(m_form->Edit1().text(),
             followsAPipe ? QStringLiteral("Bandymas") : QString(1000, 'a'));
}

// The run column picks what is on when the call comes: no run, one begun by Start, or one begun by
// Follow. EndOfText needs the last kind, while Append is content with either.
void BusServiceTest::followCallsRefused_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("error");

    const QString none;
    const QString plain = QStringLiteral("plain");
    const QString followed = QStringLiteral("followed");
    QTest::newRow("Append with no run")
        << none << "Append" << QVariantList{QStringLiteral("x")}
        << "No run is in progress: Append adds to the text of a running run.";
    QTest::newRow("EndOfText with no run")
        << none << "EndOfText" << QVariantList{}
        << "No followed run is in progress: EndOfText ends the run that Follow began.";
    QTest::newRow("EndOfText during a plain run")
        << plain << "EndOfText" << QVariantList{}
        << "No followed run is in progress: EndOfText ends the run that Follow began.";
    QTest::newRow("Follow during a run")
        << followed << "Follow" << QVariantList{} << "Pradeti is disabled during a run.";
    // The limit is 64 * 1024 * 1024 = 67108864 bytes, and one letter more makes the 67108865 in
    // the message.
    QTest::newRow("Append longer than a text on the bus")
        << followed << "Append" << QVariantList{QString(bus::BusService::maxTextBytes + 1, 'x')}
        << "The text to append is 67108865 bytes of UTF-8; a text on the bus takes at most "
           "67108864 (64 MiB).";
    // 40 MiB wait already.
    QTest::newRow("Append past what may wait")
        << followed << "Append" << QVariantList{QString(30 * 1024 * 1024, QChar(0x0105))}
        << "41943040 bytes wait to be typed; 62914560 more would pass the 67108864 (64 MiB) that "
           "may wait.";
}

void BusServiceTest::followCallsRefused()
{
    QFETCH(QString, run);
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, error);

    listen();
    // Runs that never tick: they last until stopped.
    QCOMPARE(call(QStringLiteral("SetInterval"), {QStringLiteral("0")}).type(),
             QDBusMessage::ReplyMessage);
    if (run == QLatin1String("plain"))
        QCOMPARE(call(QStringLiteral("Start")).type(), QDBusMessage::ReplyMessage);
    if (run == QLatin1String("followed")) {
        QCOMPARE(call(QStringLiteral("Follow")).type(), QDBusMessage::ReplyMessage);
        // The run already holds the 8 bytes of "Bandymas", so 40 MiB less 8 brings the waiting
        // text to exactly 41943040 bytes. The refused row then adds 31457280 letters of two bytes,
        // which is 62914560 more and far past 67108864 together.
        QCOMPARE(call(QStringLiteral("Append"), {QString(40 * 1024 * 1024 - 8, 'w')}).type(),
                 QDBusMessage::ReplyMessage);
    }
    // Taken before the call, so the reads after it show whether a refused call changed anything:
    // it must leave neither text waiting nor a run begun or ended.
    const QVariant pending = read(QStringLiteral("Pending"));
    const QVariant running = read(QStringLiteral("Running"));

    const QDBusMessage reply = call(method, arguments);
    QVERIFY2(refused(reply), qPrintable(reply.errorName()));
    QCOMPARE(reply.errorMessage(), error);
    QCOMPARE(read(QStringLiteral("Pending")), pending);
    QCOMPARE(read(QStringLiteral("Running")), running);
    // Counts the run that the setup began, if there was one; a refused Follow must not add a
    // second start.
    QCOMPARE(m_listener->started, run.isEmpty() ? 0 : 1);
    QVERIFY(m_listener->ended.isEmpty());
    // At interval 0 nothing is typed, so any text here would have come from the refused call.
    QCOMPARE(m_form->Memo1().plainText(), QString());
}

void BusServiceTest::callsRefusedDuringARun_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");

    QTest::newRow("Start") << "Start" << QVariantList{};
    QTest::newRow("Clear") << "Clear" << QVariantList{};
    QTest::newRow("SetText") << "SetText" << QVariantList{QStringLiteral("kitas")};
    QTest::newRow("SetInterval") << "SetInterval" << QVariantList{QStringLiteral("5")};
    QTest::newRow("SetWrap") << "SetWrap" << QVariantList{true};
    QTest::newRow("Follow") << "Follow" << QVariantList{};
}

void BusServiceTest::callsRefusedDuringARun()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);

    listen();
    // A run that never ticks: it lasts until stopped.
    QCOMPARE(call(QStringLiteral("SetInterval"), {QStringLiteral("0")}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("Start")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(read(QStringLiteral("Running")), QVariant(true));
    // GetAll takes all properties at once, so comparing the two maps catches a change in any of
    // them, not just in the one the refused call aims at.
    const QVariantMap before =
        call(QStringLiteral("GetAll"), {bus::BusService::interfaceName}, propertiesInterface)
            .arguments()
            .value(0)
            .toMap();

    const QDBusMessage reply = call(method, arguments);
    QVERIFY2(refused(reply), qPrintable(reply.errorName()));
    // The message opens with the name of the disabled control, which differs from row to row, so
    // its ending is what they have in common.
    QVERIFY(reply.errorMessage().endsWith(QLatin1String(" is disabled during a run.")));
    QCOMPARE(call(QStringLiteral("GetAll"), {bus::BusService::interfaceName}, propertiesInterface)
                 .arguments()
                 .value(0)
                 .toMap(),
             before);

    QCOMPARE(call(QStringLiteral("Stop")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(read(QStringLiteral("Running")), QVariant(false));
    // Stopped and not typed to its end, the run is told with false. The single entry also shows
    // that the refused calls ended nothing.
    QTRY_COMPARE(m_listener->ended, QList<bool>{false});
    QCOMPARE(m_listener->started, 1);
    QVERIFY(m_form->Pradeti().isEnabled());
}

void BusServiceTest::stopRepliesOnceTheRunHasStopped()
{
    // Plain ASCII, so one byte is one character and the run's position can be used directly as the
    // length of the text shown.
    const std::string text(100000, 'x');
    QCOMPARE(call(QStringLiteral("SetText"), {QString::fromStdString(text)}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("SetInterval"), {QStringLiteral("1")}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("Start")).type(), QDBusMessage::ReplyMessage);
    // Lets the run type a little first, so that Stop meets a run that is really under way.
    QTRY_VERIFY(position() > 3);
    QCOMPARE(call(QStringLiteral("Stop")).type(), QDBusMessage::ReplyMessage);
    // Read without processing events, so it is the position as the reply arrived. The reads below
    // let events run, and a tick still to come would move the position away from this value.
    const std::int32_t stoppedAt = position();
    // Shows that Stop ended the run and not the end of the text, which would make the checks below
    // say nothing.
    QVERIFY(stoppedAt < static_cast<std::int32_t>(text.size()));
    // Later calls come after ticks that would have been due meanwhile.
    QCOMPARE(read(QStringLiteral("Running")), QVariant(false));
    QCOMPARE(read(QStringLiteral("Shown")),
             QVariant(QString::fromStdString(text.substr(0, static_cast<std::size_t>(stoppedAt)))));
    QCOMPARE(position(), stoppedAt);
}

void BusServiceTest::refusedIntervalAnswersBeforeTheReport_data()
{
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("message");

    QTest::newRow("not a number") << "abc"
                                  << "\"abc\" is an invalid integer.";
    QTest::newRow("refused by the timer") << "-5"
                                          << "No timers available.";
}

// A refused start has two outlets: the error reply to the caller and the report in the window. The
// reply must come first, since the report lasts until somebody answers it and the caller would
// wait as long.
void BusServiceTest::refusedIntervalAnswersBeforeTheReport()
{
    QFETCH(QString, interval);
    QFETCH(QString, message);

    QCOMPARE(call(QStringLiteral("SetInterval"), {interval}).type(), QDBusMessage::ReplyMessage);
    QDBusMessage start =
        QDBusMessage::createMethodCall(bus::BusService::serviceName, bus::BusService::objectPath,
                                       bus::BusService::interfaceName, QStringLiteral("Start"));
    // Sent without call(), because the callback below needs the pending reply. It is installed
    // before events are next processed, so it is in place when the window handles Start.
    const QDBusPendingCall pending = m_client.asyncCall(start, kAnswerWithin);
    // While the report is up: Start is answered already, and every call is refused.
    bool answeredWhileShown = false;
    QStringList whileShown;
    // Runs while the report is up, with calls and their waits nested inside it. It collects method
    // names instead of comparing on the spot, as a failed QCOMPARE would return from this lambda
    // and not from the test.
    m_prompt->setWhileShown([&] {
        answeredWhileShown =
            QTest::qWaitFor([&pending] { return pending.isFinished(); }, kAnswerWithin);
        // Includes Stop and SetZoom, which are taken during a run: a report on screen refuses more
        // than a run does.
        for (const auto& [method, arguments] :
             std::initializer_list<std::pair<QString, QVariantList>>{
                 {QStringLiteral("Start"), {}},
                 {QStringLiteral("Stop"), {}},
                 {QStringLiteral("Clear"), {}},
                 {QStringLiteral("SetText"), {QStringLiteral("kitas")}},
                 {QStringLiteral("SetInterval"), {QStringLiteral("5")}},
                 {QStringLiteral("SetWrap"), {true}},
                 {QStringLiteral("SetZoom"), {2.0}},
                 {QStringLiteral("Follow"), {}},
                 {QStringLiteral("Append"), {QStringLiteral("x")}},
                 {QStringLiteral("EndOfText"), {}}}) {
            const QDBusMessage reply = call(method, arguments);
            if (!refused(reply))
                whileShown << method;
        }
        // Reading changes nothing, and is answered.
        if (read(QStringLiteral("Interval")) != QVariant(interval))
            whileShown << QStringLiteral("Interval");
    });
    QVERIFY(QTest::qWaitFor([&pending] { return pending.isFinished(); }, kAnswerWithin));
    QVERIFY(answeredWhileShown);
    QCOMPARE(whileShown, QStringList());
    const QDBusMessage reply = pending.reply();
    QCOMPARE(reply.errorName(), bus::BusService::refusedError);
    QCOMPARE(reply.errorMessage(), message);
    QCOMPARE(m_prompt->texts().size(), 1);
    // The report begins with the same message and goes on after a carriage return, while the bus
    // reply holds that first part alone.
    QVERIFY(m_prompt->texts().first().startsWith(message + QLatin1Char('\r')));
    // OK: the window is as it was, and takes calls again.
    QCOMPARE(m_form->Edit1().text(), QStringLiteral("Bandymas"));
    QVERIFY(!m_form->CheckBox1().isChecked());
    QCOMPARE(call(QStringLiteral("SetInterval"), {QStringLiteral("1")}).type(),
             QDBusMessage::ReplyMessage);
    // The callback refers to locals of this function, and the prompt lives on until cleanup(), so
    // it is taken out before they go.
    m_prompt->setWhileShown({});
    QCOMPARE(call(QStringLiteral("Start")).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(m_form->Memo1().plainText(), QStringLiteral("Bandymas"));
}

// Covers two reasons why a value cannot go out: a NUL, which a D-Bus string may not contain, and
// too many bytes of UTF-8.
void BusServiceTest::unsendableTextsFailToRead_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sendable");

    const QString nul = QStringLiteral("Lab") + QChar(0) + QStringLiteral("as");
    QTest::newRow("text holding a NUL") << "Text" << nul << false;
    QTest::newRow("display holding a NUL") << "Shown" << nul << false;
    QTest::newRow("text of 64 MiB")
        << "Text" << QString(bus::BusService::maxTextBytes, 'x') << true;
    // Each is 33554432 bytes, so a Get of either fits. Both together come to 67108864 before the
    // other properties are counted, which is more than GetAll may put into one reply.
    QTest::newRow("text and display of 32 MiB: each reads, not both at once")
        << "Both" << QString(bus::BusService::maxTextBytes / 2, 'x') << true;
    QTest::newRow("text of 64 MiB and a byte")
        << "Text" << QString(bus::BusService::maxTextBytes + 1, 'x') << false;
    // Counted in bytes, not in characters.
    QTest::newRow("text of 64 MiB and a byte, in two-byte letters")
        << "Text" << (QString(bus::BusService::maxTextBytes / 2, QChar(0x0105)) + QLatin1Char('x'))
        << false;
}

void BusServiceTest::unsendableTextsFailToRead()
{
    QFETCH(QString, property);
    QFETCH(QString, text);
    QFETCH(bool, sendable);

    const bool both = property == QLatin1String("Both");
    // Set on the controls directly, as SetText refuses texts over the limit; the field itself
    // takes them.
    if (both || property == QLatin1String("Text"))
        m_form->Edit1().setText(text);
    // Memo1() gives const access, so the cast is needed to fill the display without a run that
    // would have to type up to 64 MiB.
    if (both || property == QLatin1String("Shown"))
        const_cast<gui::TMemo&>(m_form->Memo1()).setText(text.toStdString());
    const QDBusMessage get =
        call(QStringLiteral("Get"),
             {bus::BusService::interfaceName, both ? QStringLiteral("Shown") : property},
             propertiesInterface);
    const QDBusMessage all =
        call(QStringLiteral("GetAll"), {bus::BusService::interfaceName}, propertiesInterface);
    if (sendable) {
        QCOMPARE(get.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(qvariant_cast<QDBusVariant>(get.arguments().value(0)).variant().toString().size(),
                 text.size());
        // All of them in one reply take more than its values may.
        QCOMPARE(all.errorName(), bus::BusService::unsendableError);
        return;
    }
    QCOMPARE(get.errorName(), bus::BusService::unsendableError);
    // The message must begin with the name of the property that cannot be sent, which matters for
    // GetAll too, where a client asked for none by name.
    QVERIFY2(get.errorMessage().startsWith(property), qPrintable(get.errorMessage()));
    QCOMPARE(all.errorName(), bus::BusService::unsendableError);
    // Every other property still reads.
    QCOMPARE(read(QStringLiteral("Interval")), QVariant(QStringLiteral("100")));
}

void BusServiceTest::textsLongerThanTheBusTakesAreRefused_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("text");

    const QString longest(bus::BusService::maxTextBytes + 1, 'x');
    QTest::newRow("text") << "SetText" << longest;
    QTest::newRow("interval") << "SetInterval" << longest;
    // Has 33554433 characters, well under the limit if those were counted, but 33554432 * 2 + 1 =
    // 67108865 bytes of UTF-8, one too many.
    QTest::newRow("text in two-byte letters")
        << "SetText"
        << (QString(bus::BusService::maxTextBytes / 2, QChar(0x0105)) + QLatin1Char('x'));
}

void BusServiceTest::textsLongerThanTheBusTakesAreRefused()
{
    QFETCH(QString, method);
    QFETCH(QString, text);

    const QDBusMessage reply = call(method, {text});
    // The client sends the text whole and the service answers with its own refusal, so the
    // connection survives and the later reads still work.
    QVERIFY(refused(reply));
    QVERIFY2(reply.errorMessage().contains(QLatin1String("64 MiB")),
             qPrintable(reply.errorMessage()));
    QCOMPARE(m_form->Edit1().text(), QStringLiteral("Bandymas"));
    QCOMPARE(m_form->Edit2().text(), QStringLiteral("100"));
    // And the window answers on.
    QCOMPARE(read(QStringLiteral("Text")), QVariant(QStringLiteral("Bandymas")));
}

void BusServiceTest::writesThroughPropertiesAreRefused()
{
    // Set takes a variant for the value, hence the QDBusVariant around the string. The properties
    // change through the setter methods alone, so it must be answered with the standard read-only
    // error.
    const QDBusMessage reply = call(QStringLiteral("Set"),
                                    {bus::BusService::interfaceName, QStringLiteral("Text"),
                                     QVariant::fromValue(QDBusVariant(QStringLiteral("kitas")))},
                                    propertiesInterface);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
    QCOMPARE(m_form->Edit1().text(), QStringLiteral("Bandymas"));
    QCOMPARE(call(QStringLiteral("Get"), {bus::BusService::interfaceName, QStringLiteral("Bogus")},
                  propertiesInterface)
                 .errorName(),
             QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"));
    QCOMPARE(
        call(QStringLiteral("GetAll"), {QStringLiteral("org.example.Other")}, propertiesInterface)
            .errorName(),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"));
}

// Shown is told as stale once and then not again until a client has read it, however many frames
// the display goes through. This spares the bus a signal for each frame of a long run.
void BusServiceTest::shownIsToldOnceAfterEachRead()
{
    listen();
    int frames = 0;
    connect(&m_form->Memo1(), &gui::TMemo::textChanged, this, [&frames] { ++frames; });
    QCOMPARE(call(QStringLiteral("SetText"), {QString(300, 'x')}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("SetInterval"), {QStringLiteral("1")}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("Start")).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(m_listener->ended.size(), 1, kAnswerWithin);
    // The display's last frame after the run, then a round trip behind its signal.
    QTRY_VERIFY(!m_form->Memo1().frameDue());
    // Messages from one sender arrive in the order sent, so once this reply is in, any change
    // signal the window sent before it has been counted. Reading Running does not count as a read
    // of Shown.
    read(QStringLiteral("Running"));
    // Told at the first frame; until read, the value told stale stays stale.
    QVERIFY(frames > 1);
    QCOMPARE(m_listener->changes.count(QStringLiteral("-Shown")), 1);

    // Read, it is told at the next change again, at its frame.
    QCOMPARE(read(QStringLiteral("Shown")), QVariant(QString(300, 'x')));
    QCOMPARE(call(QStringLiteral("Clear")).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(m_listener->changes.count(QStringLiteral("-Shown")), 2);
    // GetAll includes Shown, so it has to make the next change told again just as Get does.
    QCOMPARE(call(QStringLiteral("GetAll"), {QString()}, propertiesInterface).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("Start")).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(m_listener->ended.size(), 2, kAnswerWithin);
    QTRY_VERIFY(!m_form->Memo1().frameDue());
    read(QStringLiteral("Running"));
    // One from the first run, one from Clear after the Get, and one from the second run after the
    // GetAll.
    QCOMPARE(m_listener->changes.count(QStringLiteral("-Shown")), 3);
}

// SetZoom is taken during a run too, as the display stays enabled; every change of the zoom,
// by the bus or by the display's own keys, is told with its value.
void BusServiceTest::zoomOverTheBusAndFromTheDisplay()
{
    listen();
    QCOMPARE(read(QStringLiteral("Zoom")), QVariant(1.0));
    QCOMPARE(call(QStringLiteral("SetZoom"), {1.5}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(read(QStringLiteral("Zoom")), QVariant(1.5));
    QCOMPARE(m_form->Memo1().zoom(), 1.5);
    // Waiting for the exact list here settles the first signal before the same factor is set
    // again.
    QTRY_COMPARE(m_listener->changes, QStringList{QStringLiteral("Zoom-")});
    QCOMPARE(m_listener->lastValues.value(QStringLiteral("Zoom")), QVariant(1.5));
    // The zoom it has: nothing to tell.
    QCOMPARE(call(QStringLiteral("SetZoom"), {1.5}).type(), QDBusMessage::ReplyMessage);

    QCOMPARE(call(QStringLiteral("SetInterval"), {QStringLiteral("0")}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("Start")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call(QStringLiteral("SetZoom"), {8.0}).type(), QDBusMessage::ReplyMessage);
    // Ctrl+0 puts the display back to 1.0, a change that does not come through the bus and has to
    // be told all the same.
    QTest::keyClick(&m_form->Memo1(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(read(QStringLiteral("Zoom")), QVariant(1.0));
    QCOMPARE(call(QStringLiteral("Stop")).type(), QDBusMessage::ReplyMessage);
    // One signal tells the start and one the stop. The second was sent after the zoom changes, so
    // when it is here their count below is final.
    QTRY_COMPARE(m_listener->changes.filter(QStringLiteral("Running")).size(), 2);
    // Three changes: 1 to 1.5, 1.5 to 8 and 8 back to 1. Setting 1.5 a second time adds none.
    QCOMPARE(m_listener->changes.filter(QStringLiteral("Zoom")),
             QStringList(3, QStringLiteral("Zoom-")));
    QCOMPARE(m_listener->lastValues.value(QStringLiteral("Zoom")), QVariant(1.0));
}

void BusServiceTest::zoomsOutOfRangeAreRefused_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("message");

    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("under a quarter") << 0.2499 << "A zoom of 0.2499 is outside 0.25 to 8.";
    // Just above the bound, so the message must keep enough digits; rounded, it would claim that 8
    // is outside 0.25 to 8.
    QTest::newRow("over 8") << 8.0000001 << "A zoom of 8.0000001 is outside 0.25 to 8.";
    QTest::newRow("zero") << 0.0 << "A zoom of 0 is outside 0.25 to 8.";
    QTest::newRow("negative") << -1.5 << "A zoom of -1.5 is outside 0.25 to 8.";
    QTest::newRow("infinity") << infinity << "A zoom of inf is outside 0.25 to 8.";
    QTest::newRow("minus infinity") << -infinity << "A zoom of -inf is outside 0.25 to 8.";
    // NaN compares false with both bounds, so a check for "too small or too large" would let it
    // through. This row holds the range check to refusing it.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN()
                                  << "A zoom of nan is outside 0.25 to 8.";
}

void BusServiceTest::zoomsOutOfRangeAreRefused()
{
    QFETCH(double, factor);
    QFETCH(QString, message);

    // Moves the zoom off its starting 1.0, so that a refused call which reset it would be noticed.
    QCOMPARE(call(QStringLiteral("SetZoom"), {2.0}).type(), QDBusMessage::ReplyMessage);
    const QDBusMessage reply = call(QStringLiteral("SetZoom"), {factor});
    QVERIFY2(refused(reply), qPrintable(reply.errorName()));
    QCOMPARE(reply.errorMessage(), message);
    QCOMPARE(read(QStringLiteral("Zoom")), QVariant(2.0));
    // The bounds themselves are taken.
    for (const double bound : {0.25, 8.0}) {
        QCOMPARE(call(QStringLiteral("SetZoom"), {bound}).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(read(QStringLiteral("Zoom")), QVariant(bound));
    }
}

// The well-known name belongs to the first window, so a second service falls back to a name made
// from the process id. The inner scope destroys the service, the form and the connection object
// before the connection's name is given up.
void BusServiceTest::aSecondWindowTakesTheInstanceName()
{
    const QString name = QStringLiteral("second");
    {
        const QDBusConnection second =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        TForm1 form(*m_application);
        // Needs a connection of its own: on the first one it would share the bus name and object
        // path of the window from init().
        const bus::BusService service(form, *m_application, second);
        const QString instance =
            QStringLiteral("lt.kalvira.Kalvira.instance%1").arg(QCoreApplication::applicationPid());
        QCOMPARE(service.name(), instance);
        QVERIFY(m_client.interface()->isServiceRegistered(instance));
        // Each answers for its own window.
        form.Edit1().setText(QStringLiteral("antras"));
        // Built by hand because call() and read() address the well-known name, which is the first
        // window's.
        QDBusMessage get = QDBusMessage::createMethodCall(
            instance, bus::BusService::objectPath, propertiesInterface, QStringLiteral("Get"));
        get << bus::BusService::interfaceName << QStringLiteral("Text");
        const QDBusPendingCall pending = m_client.asyncCall(get);
        QVERIFY(QTest::qWaitFor([&pending] { return pending.isFinished(); }, kAnswerWithin));
        QCOMPARE(qvariant_cast<QDBusVariant>(pending.reply().arguments().value(0)).variant(),
                 QVariant(QStringLiteral("antras")));
        QCOMPARE(read(QStringLiteral("Text")), QVariant(QStringLiteral("Bandymas")));
    }
    QDBusConnection::disconnectFromBus(name);
    // The second service going away must not take the first one's name with it.
    QVERIFY(m_client.interface()->isServiceRegistered(bus::BusService::serviceName));
}

// A connection name that was never connected gives a disconnected QDBusConnection. The service
// must accept it, report an empty name and leave the window working through its controls.
void BusServiceTest::withoutABusTheWindowRunsAlone()
{
    const QDBusConnection none(QStringLiteral("none"));
    QVERIFY(!none.isConnected());
    TForm1 form(*m_application);
    const bus::BusService service(form, *m_application, none);
    QCOMPARE(service.name(), QString());
    form.Edit2().setText(QStringLiteral("1"));
    form.Pradeti().click();
    QTRY_COMPARE(form.Memo1().plainText(), QStringLiteral("Bandymas"));
}

void BusServiceTest::soak_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 3; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void BusServiceTest::soak()
{
    QFETCH(unsigned, seed);

    // Random calls and reads while runs go on, reports included; the model is told what each
    // call did once it is answered, and the invariants of the window's soak are checked.
    std::mt19937 rng(seed);
    soak::Model model;
    model.edit1.setText(QStringLiteral("Bandymas"));
    model.edit2.setText(QStringLiteral("100"));
    QString lastFailure;
    const QStringList texts = {QStringLiteral("Labas"),
                               QStringLiteral(u"Lab\u0105 ryt\u0105"),
                               QString(),
                               QStringLiteral("eilute\r\nkita\n"),
                               QStringLiteral(u"\u0645\u0631\u062D\u0628\u0627"),
                               QStringLiteral(u"\U0001F600 x"),
                               QString(3000, 'z')};
    const QStringList properties = {QStringLiteral("Text"),  QStringLiteral("Interval"),
                                    QStringLiteral("Wrap"),  QStringLiteral("Running"),
                                    QStringLiteral("Shown"), QStringLiteral("Pending")};
    // Works for any indexable list with a size, which must not be empty: the remainder by zero
    // would be undefined.
    const auto pick = [&rng](const auto& list) { return list[rng() % list.size()]; };
    const auto interval = [&rng, &pick] {
        const auto& table = soak::Model::intervals();
        // Mostly those that tick quickly, so that runs happen and end.
        if (rng() % 4 == 0)
            return pick(table).text;
        // Draws again until a row ticks every 1 to 5 ms, so the table must contain at least one
        // such row or the loop would not end.
        for (;;) {
            const auto& row = pick(table);
            if (row.ms && *row.ms > 0 && *row.ms <= 5)
                return row.text;
        }
    };
    QStringList unrefusedDuringReports;
    // Called from within a step whose start was refused, while the report is up. It draws from the
    // same generator as the steps, and the model is not told of these calls because they must all
    // be refused.
    m_prompt->setWhileShown([&] {
        const QDBusMessage reply = rng() % 2 ? call(QStringLiteral("Start"))
                                             : call(QStringLiteral("SetText"), {pick(texts)});
        if (!refused(reply))
            unrefusedDuringReports << reply.errorName();
        read(pick(properties));
    });

    for (int step = 0; step < 150; ++step) {
        QString what;
        // Taken before the call, since the run types on while the reply is awaited and may have
        // reached its end by the time it is checked.
        const std::int32_t before = position();
        switch (rng() % 12) {
        case 0: {
            const QString text = pick(texts);
            what = QStringLiteral("SetText");
            // The setter replaces the whole field, so the model replaces everything from 0 to its
            // present length. A refused call leaves the model untouched.
            if (call(what, {text}).type() == QDBusMessage::ReplyMessage)
                model.edit1.edit(0, model.edit1.text().size(), text, soak::Model::EditKind::Other);
            break;
        }
        case 1: {
            const QString text = interval();
            what = QStringLiteral("SetInterval %1").arg(text);
            if (call(QStringLiteral("SetInterval"), {text}).type() == QDBusMessage::ReplyMessage)
                model.edit2.edit(0, model.edit2.text().size(), text, soak::Model::EditKind::Other);
            break;
        }
        case 2: {
            const bool wrap = rng() % 2;
            what = QStringLiteral("SetWrap");
            if (call(what, {wrap}).type() == QDBusMessage::ReplyMessage)
                model.checkBox = wrap;
            break;
        }
        case 3:
        case 4: {
            what = QStringLiteral("Start");
            const QDBusMessage reply = call(what);
            // Accepted only between runs: the last one typed all it had, or was stopped.
            if (reply.type() == QDBusMessage::ReplyMessage) {
                // An accepted Start proves that the previous run was over, so the model gets the
                // largest position, which lies past the end of any text it had.
                model.start(std::numeric_limits<std::int32_t>::max());
            } else if (reply.errorMessage() != QLatin1String("Pradeti is disabled during a run.")) {
                QVERIFY(model.start(std::numeric_limits<std::int32_t>::max()));
                // A refusal for any reason but a running run must come from the interval. The
                // model works out the failure from the same text, and the bus message has to be
                // that wording with a full stop.
                lastFailure = soak::Model::intervalOf(model.edit2.text()).failure;
                QCOMPARE(reply.errorMessage(), lastFailure + QLatin1Char('.'));
            }
            break;
        }
        case 9: {
            what = QStringLiteral("Follow");
            const QDBusMessage reply = call(what);
            if (reply.type() == QDBusMessage::ReplyMessage) {
                model.follow(std::numeric_limits<std::int32_t>::max());
            } else if (reply.errorMessage() != QLatin1String("Pradeti is disabled during a run.")) {
                QVERIFY(model.follow(std::numeric_limits<std::int32_t>::max()));
                lastFailure = soak::Model::intervalOf(model.edit2.text()).failure;
                QCOMPARE(reply.errorMessage(), lastFailure + QLatin1Char('.'));
            }
            break;
        }
        case 10: {
            const QString text = pick(texts);
            what = QStringLiteral("Append");
            // Taken only while a run is on: no run starts by itself meanwhile.
            if (call(what, {text}).type() == QDBusMessage::ReplyMessage) {
                // Judged at the position before the call: a run accepting text now must have been
                // on then, even if it has typed everything since.
                QVERIFY(model.running(before));
                model.append(text.toStdString());
            } else {
                QVERIFY(!m_form->run().Running());
            }
            break;
        }
        case 11:
            what = QStringLiteral("EndOfText");
            if (call(what).type() == QDBusMessage::ReplyMessage)
                model.endOfText();
            else
                QVERIFY(!m_form->run().Following());
            break;
        case 5:
            what = QStringLiteral("Stop");
            // Stop is answered without an error whether or not a run is on, so its reply is
            // checked outright. Once it is in, the position stands still and tells the model where
            // the text was cut.
            QCOMPARE(call(what).type(), QDBusMessage::ReplyMessage);
            model.stop(position());
            break;
        case 6:
            what = QStringLiteral("Clear");
            // An accepted Clear means no run is on, so the position read after it no longer moves.
            if (call(what).type() == QDBusMessage::ReplyMessage)
                model.clear(position());
            break;
        case 7:
            what = QStringLiteral("read");
            QVERIFY(read(pick(properties)).isValid());
            QCOMPARE(call(QStringLiteral("GetAll"), {QString()}, propertiesInterface).type(),
                     QDBusMessage::ReplyMessage);
            break;
        // Reached by 8 alone, as the other eleven values have cases. The short wait of 0 to 19 ms
        // lets ticks pass without a call in between.
        default:
            what = QStringLiteral("wait");
            QTest::qWait(static_cast<int>(rng() % 20));
            break;
        }
        // Read once, so that the checks below judge the display and the run state against the same
        // position.
        const std::int32_t pos = position();
        // Each check returns an empty string when its rule holds and a description when it does
        // not, so one loop can report the step, the call and the broken rule together.
        for (const QString& wrong : {
                 soak::displayHoldsWhatWasTyped(m_form->Memo1(), model, pos),
                 soak::runStateAsModelled(*m_form, model, pos),
                 soak::fieldHoldsItsEdits(m_form->Edit1(), model.edit1),
                 soak::fieldHoldsItsEdits(m_form->Edit2(), model.edit2),
                 soak::reportsAsRefused(*m_prompt, model, lastFailure),
             })
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QStringLiteral("step %1 (%2): %3").arg(step).arg(what, wrong)));
        // The service's idea of a run and the window's must agree after each step, as the refusals
        // during a run depend on it.
        QCOMPARE(m_service->running(), !m_form->Pradeti().isEnabled());
    }
    // Compared after the last step, when each report the run of steps brought up has added its
    // findings.
    QCOMPARE(unrefusedDuringReports, QStringList());
}

QTEST_MAIN(BusServiceTest)
#include "BusServiceTest.moc"
