// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the process is given from outside, put right before anything connects anywhere.
namespace startup {

// Standard input, output and error that were closed are opened on /dev/null, the wrong way
// round as the C library does it for set-user-ID programs (input write-only, output and error
// read-only): so that no display or bus connection is given their number and then written to
// as output, while reading or writing them still fails as on a closed descriptor.
void openClosedStandardDescriptors();

// The session bus is the one the session has: DBUS_SESSION_BUS_ADDRESS, else the user's bus
// at $XDG_RUNTIME_DIR/bus, else one that dbus-launch started for the X11 display before.
// Without any, the address is set to one that connects nowhere, since libdbus would otherwise
// start a bus daemon through X11 that outlives the program.
void joinOnlyAnExistingSessionBus();

} // namespace startup
