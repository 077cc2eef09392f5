// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/BusProperties.h"

#include "bus/BusService.h"

#include <QDBusError>
#include <QMetaProperty>

namespace bus {

// Answers reads of the service's properties through BusService's meta-object and refuses writes.
// Get and Set have propertyIndex check the interface and the name, GetAll checks the interface
// alone, and both reads fetch values through read. Whichever step fails sends the error reply
// itself through m_service, so its caller only has to return, and what it returns then is a
// placeholder.
BusProperties::BusProperties(BusService& service)
    : QDBusAbstractAdaptor(&service)
    , m_service(service)
{
}

QDBusVariant BusProperties::Get(const QString& interfaceName, const QString& propertyName)
{
    const int index = propertyIndex(interfaceName, propertyName);
    return QDBusVariant(index < 0 ? QVariant() : read(index));
}

QVariantMap BusProperties::GetAll(const QString& interfaceName)
{
    if (!isOurs(interfaceName))
        return {};
    QVariantMap values;
    qsizetype textBytes = 0;
    const QMetaObject& meta = BusService::staticMetaObject;
    // Starting at propertyOffset leaves out what the service inherits, such as QObject's
    // objectName.
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        const QVariant value = read(index);
        // read has already sent the error, so going on could send a second one for the same call.
        // One unsendable text thus fails the whole reply.
        if (!value.isValid())
            return {};
        if (value.typeId() == QMetaType::QString)
            textBytes += BusService::utf8Length(value.toString());
        values.insert(QString::fromLatin1(meta.property(index).name()), value);
    }
    // The values go in an array, which may take at most 64 MiB: a longer one is not a message,
    // and the bus would drop the connection that sent it.
    constexpr qsizetype maxReplyTextBytes = BusService::maxTextBytes - 64 * 1024;
    // Each text passed its own check in read, but two of 40 MiB make 80 MiB together. The 64 KiB
    // held back leave room for the names and the other values in the array.
    if (textBytes > maxReplyTextBytes) {
        m_service.sendErrorReply(BusService::unsendableError,
                                 QStringLiteral("The texts together take more than the 64 MiB "
                                                "of a reply's values; read them one at a time."));
        return {};
    }
    return values;
}

void BusProperties::Set(const QString& interfaceName, const QString& propertyName,
                        const QDBusVariant&)
{
    // For a negative index the error is already sent, and a second must not follow.
    if (propertyIndex(interfaceName, propertyName) >= 0)
        m_service.sendErrorReply(
            QDBusError::PropertyReadOnly,
            QStringLiteral("%1 is read-only: Set%1 sets it as the window's control does, and is "
                           "refused where the window would refuse that.")
                .arg(propertyName));
}

bool BusProperties::isOurs(const QString& interfaceName)
{
    if (interfaceName.isEmpty() || interfaceName == BusService::interfaceName)
        return true;
    m_service.sendErrorReply(
        QDBusError::UnknownInterface,
        QStringLiteral("No interface %1 at %2.").arg(interfaceName, BusService::objectPath));
    return false;
}

int BusProperties::propertyIndex(const QString& interfaceName, const QString& propertyName)
{
    if (!isOurs(interfaceName))
        return -1;
    const QMetaObject& meta = BusService::staticMetaObject;
    const int index = meta.indexOfProperty(propertyName.toLatin1().constData());
    // Refuses both -1, for a name not found, and the lower indexes of inherited properties.
    if (index >= meta.propertyOffset())
        return index;
    m_service.sendErrorReply(
        QDBusError::UnknownProperty,
        QStringLiteral("No property %1 in %2.").arg(propertyName, BusService::interfaceName));
    return -1;
}

QVariant BusProperties::read(int index)
{
    const QMetaProperty property = BusService::staticMetaObject.property(index);
    // Get and GetAll both pass here, so either one counts as a read of the display.
    if (qstrcmp(property.name(), "Shown") == 0)
        m_service.shownRead();
    QVariant value = property.read(&m_service);
    if (value.typeId() == QMetaType::QString) {
        if (const auto why =
                BusService::unsendable(QString::fromLatin1(property.name()), value.toString())) {
            m_service.sendErrorReply(BusService::unsendableError, *why);
            return {};
        }
    }
    return value;
}

} // namespace bus
