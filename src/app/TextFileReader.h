// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textcore/Utf8Text.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

// Reads the text of a file, or of standard input, for the text field. The text is checked while
// it is read, straight into the store's blocks, so that reading stops at the first byte that
// cannot be text (a NUL, a malformed UTF-8 sequence) or once the text is longer than a run
// types, whichever comes first; a file whose size tells it is too long is not read at all.
class TextFileReader {
public:
    // maxUnits in UTF-16 units, as the text field counts; maxBytes as a run counts.
    TextFileReader(std::size_t maxUnits, std::size_t maxBytes);

    // The name standing for standard input.
    static constexpr char kStandardInput[] = "-";

    // path as the system takes it, bytes that need not be UTF-8. The text, a byte order mark
    // dropped, or nothing with error() set.
    std::optional<textcore::Utf8Text> read(const QByteArray& path);
    const QString& error() const { return m_error; }

    // How a text, a file or the standard input, is named in a message ("the text file 'x'"),
    // and the same at the start of one.
    static QString subject(const QByteArray& path);
    static QString sentenceStart(const QString& subject);
    // The messages the field's and a run's bounds give, the same for a file and --text.
    QString tooLongForTheField(const QString& subject) const;
    QString tooLongForARun(const QString& subject) const;
    static QString notUtf8(const QString& subject, std::size_t offset);

private:
    std::optional<textcore::Utf8Text> readOpen(int fd, const QString& subject);
    // The message refusing a file whose size tells it is too long, or nothing.
    QString sizeRefusal(int fd, const QString& subject) const;

    const std::size_t m_maxUnits;
    const std::size_t m_maxBytes;
    QString m_error;
};
