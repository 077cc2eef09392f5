// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace text {

// A text read a window at a time, so that boundaries and shaping never need it whole. Positions
// are UTF-16 units. Both widgets keep UTF-8 behind this (TextStore).
class TextSource {
public:
    virtual ~TextSource() = default;

    virtual qsizetype size() const = 0;
    // The units [from, to), both already clamped to [0, size()] by the caller.
    virtual QString text(qsizetype from, qsizetype to) const = 0;

protected:
    TextSource() = default;
    TextSource(const TextSource&) = default;
    TextSource& operator=(const TextSource&) = default;
};

} // namespace text
