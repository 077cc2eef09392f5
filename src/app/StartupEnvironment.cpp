// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StartupEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace startup {

namespace {

// A D-Bus address value: bytes outside the few it takes as they are written as %XX.
QByteArray escapedAddressValue(const QByteArray& value)
{
    return value.toPercentEncoding("/.*", QByteArray(), '%');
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
    // A transport libdbus does not know: connecting fails at once, with no daemon started.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace startup
