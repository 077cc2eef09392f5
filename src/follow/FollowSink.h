// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>

namespace follow {

// What a followed input gives what it feeds.
class FollowSink {
public:
    // How many bytes it takes now; the input stops reading while it takes none.
    virtual std::size_t room() const = 0;
    // Whole characters of well-formed UTF-8, at most room() bytes.
    virtual void arrived(std::string_view utf8) = 0;
    // A regular file shrank: it was truncated, and is read again from its start.
    virtual void truncated() = 0;
    // The input ended, at its end or at the fault that a sentence tells; it is closed, and
    // gives nothing more.
    virtual void ended(const std::optional<QString>& fault) = 0;

protected:
    ~FollowSink() = default;
};

} // namespace follow
