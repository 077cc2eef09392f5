// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts as the bus service measures them before they go on the bus: the input read as UTF-16,
// lone halves of pairs and NULs included. The bytes counted are those the text takes in UTF-8,
// and a text is refused exactly when it is too long or holds a NUL.

#include "bus/BusService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    const qsizetype counted = bus::BusService::utf8Length(text);
    if (counted != text.toUtf8().size())
        std::abort();
    const bool refused = bus::BusService::unsendable(QStringLiteral("Text"), text).has_value();
    if (refused != (counted > bus::BusService::maxTextBytes || text.contains(QChar(0))))
        std::abort();
    return 0;
}
