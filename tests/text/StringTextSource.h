// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/store/TextSource.h"

#include <QString>

namespace text {

// A QString owned elsewhere, read a window at a time; it follows every change to the string.
// Tests read plain strings through it.
class StringTextSource final : public TextSource {
public:
    explicit StringTextSource(const QString& text)
        : m_text(text)
    {
    }

    qsizetype size() const override { return m_text.size(); }
    QString text(qsizetype from, qsizetype to) const override
    {
        // Never the string itself, which mid() would share for a full range: a copy kept
        // while the owner edits would cost a copy of the whole text.
        return QString(m_text.constData() + from, to - from);
    }

private:
    const QString& m_text;
};

} // namespace text
