// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/BusService.h"

#include "bus/BusProperties.h"
#include "bus/KalviraAdaptor.h"
#include "gui/application/TApplication.h"
#include "gui/text/display/TMemo.h"
#include "kalvira/TForm1.h"
#include "text/fieldmodel/EditModel.h"

#include <QCoreApplication>
#include <QLocale>

#include <dbus/dbus.h>

#include <limits>
#include <utility>

namespace bus {

namespace {

// Types over all the field holds, as a paste over a selection would.
void typeOver(gui::TEdit& field, const QString& text)
{
    field.selectAll();
    field.insert(text);
}

} // namespace

BusService::BusService(TForm1& form, gui::TApplication& application,
                       const QDBusConnection& connection)
    : m_form(form)
    , m_application(application)
    , m_connection(connection)
    , m_runs(form)
{
    if (!m_connection.isConnected())
        return;
    // libdbus stops reading a connection while the messages it received and that are not freed
    // yet take more than 63 MiB, and reads on once they are freed. QtDBus frees them on the
    // window's thread, from which it cannot turn the reading back on: a single call carrying a
    // large text would leave the program deaf to the bus for good. The bus daemon bounds what
    // it queues for a connection (1 GB on the session bus), so the bound here is lifted.
    dbus_connection_set_max_received_size(
        static_cast<DBusConnection*>(m_connection.internalPointer()),
        std::numeric_limits<long>::max());
    new KalviraAdaptor(this);
    new BusProperties(*this);
    m_registered = m_connection.registerObject(objectPath, this, QDBusConnection::ExportAdaptors);
    if (!m_registered)
        return;
    // The object is in place before callers can find it by the name.
    watchTheWindow();
    if (m_connection.registerService(serviceName)) {
        m_name = serviceName;
        return;
    }
    const QString instance =
        QStringLiteral("%1.instance%2").arg(serviceName).arg(QCoreApplication::applicationPid());
    if (m_connection.registerService(instance))
        m_name = instance;
}

BusService::~BusService()
{
    if (!m_name.isEmpty())
        m_connection.unregisterService(m_name);
    if (m_registered)
        m_connection.unregisterObject(objectPath);
}

void BusService::Start()
{
    startRun([this] { m_form.Pradeti().click(); });
}

void BusService::Follow()
{
    // The field's text is taken inside a handler, as Pradeti takes it.
    startRun([this] {
        m_application.deliver([this] { m_form.Follow(m_form.Edit1().model().store().bytes()); });
    });
}

template <typename Press> void BusService::startRun(Press&& press)
{
    if (refused(m_form.Pradeti(), QStringLiteral("Pradeti")))
        return;
    // A refused interval brings up the report inside the click; the caller hears of it before
    // the report shows, not once it is answered.
    setDelayedReply(true);
    m_start = message();
    press();
    if (m_start)
        m_connection.send(std::exchange(m_start, std::nullopt)->createReply());
}

void BusService::Append(const QString& text)
{
    if (refusedForTheReport() || refusedWithoutARun(QStringLiteral("Append"), false))
        return;
    if (const auto why = unsendable(QStringLiteral("The text to append"), text)) {
        sendErrorReply(refusedError, *why);
        return;
    }
    const kalvira::TypingRun& run = m_form.run();
    const qint64 bytes = utf8Length(text);
    if (run.Pending() + bytes > maxWaitingBytes) {
        sendErrorReply(refusedError,
                       QStringLiteral("%1 bytes wait to be typed; %2 more would pass the %3 "
                                      "(64 MiB) that may wait.")
                           .arg(run.Pending())
                           .arg(bytes)
                           .arg(maxWaitingBytes));
        return;
    }
    if (bytes > run.Room()) {
        sendErrorReply(refusedError, QStringLiteral("A run types at most %1 bytes; %2 more would "
                                                    "pass that.")
                                         .arg(kalvira::TypingRun::kMaxBytes)
                                         .arg(bytes));
        return;
    }
    // Its line breaks stay line breaks: the text does not go through the one-line field.
    m_application.deliver([this, &text] {
        m_form.Append(
            textcore::Utf8Text::fromUtf16({reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<std::size_t>(text.size())}));
    });
}

void BusService::EndOfText()
{
    if (!refusedForTheReport() && !refusedWithoutARun(QStringLiteral("EndOfText"), true))
        m_form.EndOfText(true);
}

bool BusService::refusedWithoutARun(const QString& call, bool following)
{
    const kalvira::TypingRun& run = m_form.run();
    if (following ? run.Following() : run.Running())
        return false;
    sendErrorReply(refusedError,
                   following ? QStringLiteral("No followed run is in progress: %1 ends the run "
                                              "that Follow began.")
                                   .arg(call)
                             : QStringLiteral("No run is in progress: %1 adds to the text of a "
                                              "running run.")
                                   .arg(call));
    return true;
}

void BusService::answerStart(const QString& failure)
{
    if (m_start)
        m_connection.send(
            std::exchange(m_start, std::nullopt)->createErrorReply(refusedError, failure));
}

void BusService::Stop()
{
    // The run's timer is off once the click returns: no byte comes after the reply.
    if (!refused(m_form.Baigti(), QStringLiteral("Baigti")))
        m_form.Baigti().click();
}

void BusService::Clear()
{
    if (!refused(m_form.Valyti(), QStringLiteral("Valyti")))
        m_form.Valyti().click();
}

void BusService::SetText(const QString& text)
{
    if (!refusedText(m_form.Edit1(), QStringLiteral("Tekstas"), text))
        typeOver(m_form.Edit1(), text);
}

void BusService::SetInterval(const QString& interval)
{
    if (!refusedText(m_form.Edit2(), QStringLiteral("Laikas"), interval))
        typeOver(m_form.Edit2(), interval);
}

void BusService::SetWrap(bool wrap)
{
    gui::TCheckBox& box = m_form.CheckBox1();
    if (!refused(box, QStringLiteral("Lauzyti eilutes?")) && box.isChecked() != wrap)
        box.click();
}

void BusService::SetZoom(double factor)
{
    if (refusedForTheReport())
        return;
    // NaN fails both comparisons.
    if (!(factor >= gui::TMemo::minZoom && factor <= gui::TMemo::maxZoom)) {
        sendErrorReply(refusedError,
                       QStringLiteral("A zoom of %1 is outside %2 to %3.")
                           .arg(QString::number(factor, 'g', QLocale::FloatingPointShortest))
                           .arg(gui::TMemo::minZoom)
                           .arg(gui::TMemo::maxZoom));
        return;
    }
    m_form.Memo1().setZoom(factor);
}

QString BusService::text() const
{
    return m_form.Edit1().text();
}

QString BusService::interval() const
{
    return m_form.Edit2().text();
}

bool BusService::wrap() const
{
    return m_form.CheckBox1().isChecked();
}

QString BusService::shown() const
{
    return m_form.Memo1().plainText();
}

double BusService::zoom() const
{
    return m_form.Memo1().zoom();
}

qulonglong BusService::pending() const
{
    return static_cast<qulonglong>(m_form.run().Pending());
}

std::optional<QString> BusService::unsendable(const QString& what, QStringView text)
{
    if (const qsizetype length = utf8Length(text); length > maxTextBytes)
        return QStringLiteral("%1 is %2 bytes of UTF-8; a text on the bus takes at most %3 "
                              "(64 MiB).")
            .arg(what)
            .arg(length)
            .arg(maxTextBytes);
    if (text.contains(QChar(0)))
        return QStringLiteral("%1 holds a NUL character, which a string on the bus cannot.")
            .arg(what);
    return std::nullopt;
}

qsizetype BusService::utf8Length(QStringView text)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            length += 1;
        } else if (c.unicode() < 0x800) {
            length += 2;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            length += 4;
            ++i;
        } else if (c.isSurrogate()) {
            // A lone half of a pair goes as '?', as Qt writes it in UTF-8.
            length += 1;
        } else {
            length += 3;
        }
    }
    return length;
}

bool BusService::refusedForTheReport()
{
    if (!m_application.reporting() && !m_application.terminated())
        return false;
    sendErrorReply(refusedError, QStringLiteral("A failure report is open: the window takes no "
                                                "call until it is answered."));
    return true;
}

bool BusService::refused(const QWidget& control, const QString& name)
{
    if (refusedForTheReport())
        return true;
    if (!control.isEnabled()) {
        sendErrorReply(refusedError, QStringLiteral("%1 is disabled during a run.").arg(name));
        return true;
    }
    return false;
}

bool BusService::refusedText(const QWidget& control, const QString& name, QStringView text)
{
    if (refused(control, name))
        return true;
    if (const auto why = unsendable(QStringLiteral("The text for %1").arg(name), text)) {
        sendErrorReply(refusedError, *why);
        return true;
    }
    return false;
}

void BusService::watchTheWindow()
{
    connect(&m_runs, &RunWatcher::runStarted, this, [this] {
        propertiesChanged({{QStringLiteral("Running"), true}});
        emit RunStarted();
    });
    connect(&m_runs, &RunWatcher::runEnded, this, [this](bool completed) {
        propertiesChanged({{QStringLiteral("Running"), false}});
        emit RunEnded(completed);
    });
    // The texts can be large: only their change is told. The display changes at every frame
    // of a run, and a value told stale stays so until it is read again: its change is told at
    // the first frame after each read, so that a run costs nothing while no one reads.
    connect(&m_form.Edit1(), &gui::TEdit::textChanged, this,
            [this] { propertiesChanged({}, {QStringLiteral("Text")}); });
    connect(&m_form.Memo1(), &gui::TMemo::textChanged, this, [this] {
        if (!std::exchange(m_shownTold, true))
            propertiesChanged({}, {QStringLiteral("Shown")});
    });
    connect(&m_form.Edit2(), &gui::TEdit::textChanged, this, [this] {
        const QString value = interval();
        if (unsendable({}, value))
            propertiesChanged({}, {QStringLiteral("Interval")});
        else
            propertiesChanged({{QStringLiteral("Interval"), value}});
    });
    connect(&m_form.CheckBox1(), &QCheckBox::toggled, this, [this](bool checked) {
        propertiesChanged({{QStringLiteral("Wrap"), checked}});
    });
    connect(&m_form.Memo1(), &gui::TMemo::zoomChanged, this, [this](double factor) {
        propertiesChanged({{QStringLiteral("Zoom"), factor}});
    });
    connect(&m_application, &gui::TApplication::failureReported, this, &BusService::answerStart);
}

void BusService::propertiesChanged(const QVariantMap& changed, const QStringList& invalidated)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << interfaceName << changed << invalidated;
    m_connection.send(signal);
}

} // namespace bus
