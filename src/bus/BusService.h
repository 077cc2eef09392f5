// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kalvira/RunWatcher.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QWidget;
class TForm1;

namespace gui {
class TApplication;
}

namespace bus {

// The window on the session bus, for scripts and other programs: lt.kalvira.Kalvira.xml is the
// interface. Each method clicks the window's button or types into its control, so the window
// shows what was done, and the controls' own rules decide what is allowed: a call is refused
// while its control is disabled, and while a failure report is open, since a handler run then
// would run inside the report's loop and a second failure would end the program.
class BusService : public QObject, public QDBusContext {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text)
    Q_PROPERTY(QString Interval READ interval)
    Q_PROPERTY(bool Wrap READ wrap)
    Q_PROPERTY(bool Running READ running)
    Q_PROPERTY(QString Shown READ shown)
    Q_PROPERTY(double Zoom READ zoom)
    Q_PROPERTY(qulonglong Pending READ pending)

public:
    static inline const QString serviceName = QStringLiteral("lt.kalvira.Kalvira");
    static inline const QString objectPath = QStringLiteral("/lt/kalvira/Kalvira");
    static inline const QString interfaceName = QStringLiteral("lt.kalvira.Kalvira");
    static inline const QString refusedError = QStringLiteral("lt.kalvira.Kalvira.Error.Refused");
    static inline const QString unsendableError =
        QStringLiteral("lt.kalvira.Kalvira.Error.Unsendable");
    // In bytes of UTF-8: half of the 128 MiB a message may take, so that a reply always fits.
    static constexpr qsizetype maxTextBytes = 64 * 1024 * 1024;
    // The most that may wait to be typed, as with a followed input.
    static constexpr qint64 maxWaitingBytes = 64 * 1024 * 1024;

    // Offers the window on connection if it is connected, under serviceName or, while another
    // program holds that, under serviceName.instance<PID>; without a bus, does nothing.
    BusService(TForm1& form, gui::TApplication& application,
               const QDBusConnection& connection = QDBusConnection::sessionBus());
    ~BusService() override;
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

    // The name taken on the bus; empty when none was.
    const QString& name() const { return m_name; }

    void Start();
    void Stop();
    void Clear();
    void SetText(const QString& text);
    void SetInterval(const QString& interval);
    void SetWrap(bool wrap);
    void SetZoom(double factor);
    void Follow();
    void Append(const QString& text);
    void EndOfText();

    QString text() const;
    QString interval() const;
    bool wrap() const;
    bool running() const { return m_runs.running(); }
    QString shown() const;
    double zoom() const;
    qulonglong pending() const;

    // The display's text was read: its next change is told again.
    void shownRead() { m_shownTold = false; }

    // Why a text cannot go on the bus, or nothing when it can; what names it.
    static std::optional<QString> unsendable(const QString& what, QStringView text);
    static qsizetype utf8Length(QStringView text);

signals:
    void RunStarted();
    void RunEnded(bool completed);

private:
    // Sends the refusal of the call under way when a report is open, and tells whether it did.
    bool refusedForTheReport();
    // The same, and when the control is disabled.
    bool refused(const QWidget& control, const QString& name);
    // A text too long for the bus is refused too.
    bool refusedText(const QWidget& control, const QString& name, QStringView text);
    void watchTheWindow();
    void propertiesChanged(const QVariantMap& changed, const QStringList& invalidated = {});
    void answerStart(const QString& failure);
    // Clicks Pradeti, or starts a followed run, replying once it has started or was refused.
    template <typename Press> void startRun(Press&& press);
    // Sends the refusal of the call under way when no run is on, or, with following, no
    // followed one.
    bool refusedWithoutARun(const QString& call, bool following);

    TForm1& m_form;
    gui::TApplication& m_application;
    QDBusConnection m_connection;
    RunWatcher m_runs;
    QString m_name;
    bool m_registered = false;
    // A Start whose click is under way; answered at once if it brings up a report.
    std::optional<QDBusMessage> m_start;
    // Whether Shown was told invalidated since it was last read.
    bool m_shownTold = false;
};

} // namespace bus
