// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string_view>

namespace typing {

// Converts the interval text to a signed 32-bit number.
//
// Accepts leading spaces and tabs, one sign, the base prefixes $ x X 0x 0X (16), % (2) and & (8),
// and digits of the base only. Prefixed numbers may use all 32 bits and wrap to negative values.
// Throws ConversionError ("\"<text>\" is an invalid integer") for anything else.
std::int32_t convertInterval(std::string_view text);

} // namespace typing
