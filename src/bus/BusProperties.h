// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>

namespace bus {

class BusService;

// org.freedesktop.DBus.Properties for the service's object, in place of QtDBus's own: that one
// cannot answer a read with an error, so a text too long for a message would go unanswered and
// one holding a NUL would be cut short. Writes are refused: the setters are methods, which can
// be refused while their control is disabled.
class BusProperties : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    // QtDBus describes the interface for every object itself; a description here would be a
    // second one.
    Q_CLASSINFO("D-Bus Introspection", " ")

public:
    explicit BusProperties(BusService& service);

public slots:
    QDBusVariant Get(const QString& interfaceName, const QString& propertyName);
    QVariantMap GetAll(const QString& interfaceName);
    void Set(const QString& interfaceName, const QString& propertyName, const QDBusVariant& value);

private:
    // Whether interfaceName is the service's (or empty, for any); sends the error when not.
    bool isOurs(const QString& interfaceName);
    // The property's index in the service's meta-object, or -1 with the error sent.
    int propertyIndex(const QString& interfaceName, const QString& propertyName);
    // The value, or an invalid one with the error sent when it cannot go on the bus.
    QVariant read(int index);

    BusService& m_service;
};

} // namespace bus
