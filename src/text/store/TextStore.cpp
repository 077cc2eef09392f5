// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/store/TextStore.h"

#include <algorithm>

namespace text {

// Carries Qt's signed offsets and QString buffers over to the std::size_t and char16_t of
// Utf8Text, which does the storing and editing. An empty or reversed range reads as an empty
// string.
QString TextStore::text(qsizetype from, qsizetype to) const
{
    if (from >= to)
        return {};
    QString result(to - from, Qt::Uninitialized);
    // The buffer starts uninitialised and relies on this call to fill it.
    m_bytes.readUnits(static_cast<std::size_t>(from), static_cast<std::size_t>(to),
                      reinterpret_cast<char16_t*>(result.data()));
    return result;
}

void TextStore::append(std::string_view utf8)
{
    m_bytes.append(utf8);
}

qsizetype TextStore::unitsIn(std::string_view utf8)
{
    return static_cast<qsizetype>(textcore::Utf8Text::unitsIn(utf8));
}

void TextStore::truncate(qsizetype units)
{
    // Raised to 0 before the cast, which would turn -1 into a huge count.
    m_bytes.truncate(static_cast<std::size_t>(std::max<qsizetype>(0, units)));
}

std::pair<qsizetype, std::size_t> TextStore::commonPrefix(std::string_view utf8) const
{
    // The two counts differ outside ASCII: a shared "é" is one unit but two bytes.
    const auto [units, bytes] = m_bytes.commonPrefix(utf8);
    return {static_cast<qsizetype>(units), bytes};
}

void TextStore::replace(qsizetype from, qsizetype to, const textcore::Utf8Text& inserted)
{
    m_bytes.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to), inserted);
}

textcore::Utf8Text TextStore::slice(qsizetype from, qsizetype to) const
{
    return m_bytes.slice(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

textcore::Utf8Text TextStore::fromUtf16(QStringView text, textcore::Utf8Text::LineBreaks lineBreaks)
{
    // The length goes along because a QStringView need not end in a null.
    return textcore::Utf8Text::fromUtf16(
        {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())},
        lineBreaks);
}

QString TextStore::toUtf16(const textcore::Utf8Text& text)
{
    // Sized in UTF-16 units, not bytes, to match what readUnits writes.
    QString result(static_cast<qsizetype>(text.units()), Qt::Uninitialized);
    text.readUnits(0, text.units(), reinterpret_cast<char16_t*>(result.data()));
    return result;
}

} // namespace text
