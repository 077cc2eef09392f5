// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/store/TextSource.h"
#include "textcore/Utf8Text.h"

#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace text {

// The text of both widgets: the display appends to it, the field edits it anywhere. It keeps
// UTF-8 in shared blocks (textcore::Utf8Text, where the typing run can hold it without Qt) and
// reads it here as UTF-16 stretches, the way Qt counts.
class TextStore : public TextSource {
public:
    static constexpr qsizetype maxLength = textcore::Utf8Text::maxUnits;

    TextStore() = default;
    explicit TextStore(textcore::Utf8Text bytes)
        : m_bytes(std::move(bytes))
    {
    }

    qsizetype size() const override { return static_cast<qsizetype>(m_bytes.units()); }
    QString text(qsizetype from, qsizetype to) const override;
    // The whole text, for Qt's API; a copy of megabytes for a long one.
    QString text() const { return text(0, size()); }

    // Appends well-formed UTF-8. Throws std::length_error, changing nothing, past maxLength.
    void append(std::string_view utf8);
    // How many UTF-16 units well-formed utf8 reads as.
    static qsizetype unitsIn(std::string_view utf8);
    // Keeps the first `units` units, which must end on a character.
    void truncate(qsizetype units);
    // Empties the text and gives back the memory it alone held.
    void clear() { m_bytes.clear(); }

    std::string utf8() const { return m_bytes.utf8(); }
    // The units and bytes that the text and well-formed utf8 share from their start, ending on
    // a character.
    std::pair<qsizetype, std::size_t> commonPrefix(std::string_view utf8) const;

    // Replaces [from, to), both on characters. Throws std::length_error past maxLength and
    // std::bad_alloc, changing nothing either way.
    void replace(qsizetype from, qsizetype to, const textcore::Utf8Text& inserted);
    textcore::Utf8Text slice(qsizetype from, qsizetype to) const;
    // The bytes themselves; a copy of them is a snapshot that later edits leave alone.
    const textcore::Utf8Text& bytes() const { return m_bytes; }
    // UTF-16 as the store takes it, an unpaired surrogate becoming '?'.
    static textcore::Utf8Text
    fromUtf16(QStringView text,
              textcore::Utf8Text::LineBreaks lineBreaks = textcore::Utf8Text::LineBreaks::Keep);
    static QString toUtf16(const textcore::Utf8Text& text);

private:
    textcore::Utf8Text m_bytes;
};

} // namespace text
