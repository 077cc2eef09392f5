// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/StartupEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace startup {

namespace {

// A D-Bus address value: bytes outside the few it takes as they are written as %XX.
QByteArray escapedAddressValue(const QByteArray& value)
{
    return value.toPercentEncoding("/.*", QByteArray(), '%');
}

QByteArray machineId()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return file.readLine().trimmed();
    }
    return {};
}

// The bus an earlier program had dbus-launch start for this X11 display and user, which it
// registered there as the owner of a selection with the address as a property, as
// dbus-launch --autolaunch looks for it before it starts one.
std::optional<QByteArray> busOnTheDisplay()
{
    const QByteArray id = machineId();
    const passwd* user = ::getpwuid(::getuid());
    if (qEnvironmentVariableIsEmpty("DISPLAY") || id.isEmpty() || user == nullptr)
        return std::nullopt;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0)
        return std::nullopt;
    const auto atom = [&connection](const QByteArray& name) -> xcb_atom_t {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection.get(),
                                  xcb_intern_atom(connection.get(), true,
                                                  static_cast<std::uint16_t>(name.size()),
                                                  name.constData()),
                                  nullptr),
            std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    const xcb_atom_t selection =
        atom("_DBUS_SESSION_BUS_SELECTION_" + QByteArray(user->pw_name) + '_' + id);
    const xcb_atom_t address = atom("_DBUS_SESSION_BUS_ADDRESS");
    if (selection == XCB_ATOM_NONE || address == XCB_ATOM_NONE)
        return std::nullopt;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(
            connection.get(), xcb_get_selection_owner(connection.get(), selection), nullptr),
        std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection.get(),
                               xcb_get_property(connection.get(), false, owner->owner, address,
                                                XCB_ATOM_STRING, 0, 1024),
                               nullptr),
        std::free);
    if (!property || property->format != 8)
        return std::nullopt;
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(property.get())),
                           xcb_get_property_value_length(property.get()));
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

void openClosedStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int flags = fd == STDIN_FILENO ? O_WRONLY : O_RDONLY;
        // The lowest free number is fd's, since the ones below are open by now.
        const int opened = ::open("/dev/null", flags | O_NOCTTY);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
}

void joinOnlyAnExistingSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QByteArray bus = runtime + "/bus";
        struct stat status {};
        if (::stat(bus.constData(), &status) == 0 && S_ISSOCK(status.st_mode)
            && status.st_uid == ::getuid()) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + escapedAddressValue(bus));
            return;
        }
    }
    if (const std::optional<QByteArray> address = busOnTheDisplay()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", *address);
        return;
    }
    // A transport libdbus does not know: connecting fails at once, with no daemon started.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace startup
