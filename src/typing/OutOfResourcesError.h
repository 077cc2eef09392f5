// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>
#include <string>

namespace typing {

// Raised when the platform refuses a resource the program asked for, such as a timer.
class OutOfResourcesError : public std::runtime_error {
public:
    explicit OutOfResourcesError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace typing
