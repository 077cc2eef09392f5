// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <array>
#include <cstdio>

CommandLine::CommandLine(qsizetype maxTextLength)
    : m_maxTextLength(maxTextLength)
{
    m_parser.setApplicationDescription(
        QStringLiteral("Types a line of text like a teletype. The options prepare a run as if "
                       "typed into the window."));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addOptions({
        {QStringLiteral("text"), QStringLiteral("Types TEXT into the text field."),
         QStringLiteral("TEXT")},
        {QStringLiteral("text-file"),
         QStringLiteral("Types the text of FILE (UTF-8) into the text field; its line breaks "
                        "become spaces."),
         QStringLiteral("FILE")},
        {QStringLiteral("interval"),
         QStringLiteral("Types MS into the interval field: the milliseconds between letters."),
         QStringLiteral("MS")},
        {QStringLiteral("wrap"), QStringLiteral("Ticks the box that wraps long lines.")},
        {QStringLiteral("start"), QStringLiteral("Presses Pradeti (Start) once the window shows.")},
    });
}

CommandLine::Action CommandLine::parse(const QStringList& arguments)
{
    m_arguments = arguments;
    m_settings = {};
    m_error.clear();
    m_action = Action::Fail;
    if (!m_parser.parse(arguments)) {
        m_error = m_parser.errorText();
        return m_action;
    }
    // In the order QCommandLineParser answers them when it prints them.
    if (m_parser.isSet(QStringLiteral("version")))
        return m_action = Action::Version;
    if (m_parser.isSet(QStringLiteral("help")) || m_parser.isSet(QStringLiteral("help-all")))
        return m_action = Action::Help;
    if (const QStringList extra = m_parser.positionalArguments(); !extra.isEmpty()) {
        m_error = QStringLiteral("Unexpected argument '%1'.").arg(extra.first());
        return m_action;
    }

    const bool text = m_parser.isSet(QStringLiteral("text"));
    const bool textFile = m_parser.isSet(QStringLiteral("text-file"));
    if (text && textFile) {
        m_error = QStringLiteral("--text and --text-file both give the text; give one of them.");
        return m_action;
    }
    if (text) {
        m_settings.text = m_parser.value(QStringLiteral("text"));
        if (!fitsTheField(m_settings.text->size())) {
            m_error = QStringLiteral("The text is too long for the text field, which takes at "
                                     "most %1 characters.")
                          .arg(m_maxTextLength);
            return m_action;
        }
    } else if (textFile) {
        m_settings.text = readTextFile(m_parser.value(QStringLiteral("text-file")));
        if (!m_settings.text)
            return m_action;
    }
    if (m_parser.isSet(QStringLiteral("interval")))
        m_settings.interval = m_parser.value(QStringLiteral("interval"));
    m_settings.wrap = m_parser.isSet(QStringLiteral("wrap"));
    m_settings.start = m_parser.isSet(QStringLiteral("start"));
    return m_action = Action::Run;
}

int CommandLine::finish()
{
    if (m_action == Action::Fail) {
        const QString name = QCoreApplication::applicationName();
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n",
                     qUtf8Printable(name), qUtf8Printable(m_error), qUtf8Printable(name));
        return kUsageExitCode;
    }
    // Prints and exits as any Qt program does; --help-all lists Qt's own options too.
    m_parser.process(m_arguments);
    return 0;
}

std::optional<QString> CommandLine::readTextFile(const QString& path)
{
    const QString tooLong = QStringLiteral("The text file '%1' is too long for the text field, "
                                           "which takes at most %2 characters.")
                                .arg(path)
                                .arg(m_maxTextLength);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error =
            QStringLiteral("Cannot read the text file '%1': %2.").arg(path, file.errorString());
        return std::nullopt;
    }
    // No character takes more than three bytes of UTF-8 for each unit the field counts it as,
    // so a longer file cannot fit and is not read whole to find out. A pipe tells no size, so
    // the reading stops there too.
    const qint64 maxBytes = 3 * static_cast<qint64>(m_maxTextLength);
    if (file.size() > maxBytes) {
        m_error = tooLong;
        return std::nullopt;
    }
    QByteArray bytes;
    std::array<char, 65536> chunk;
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read < 0) {
            m_error =
                QStringLiteral("Cannot read the text file '%1': %2.").arg(path, file.errorString());
            return std::nullopt;
        }
        if (read == 0)
            break;
        if (bytes.size() + read > maxBytes) {
            m_error = tooLong;
            return std::nullopt;
        }
        bytes.append(chunk.data(), read);
    }

    // Stateless, so that a sequence cut off at the end is an error too; a byte order mark is
    // dropped.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        m_error = QStringLiteral("The text file '%1' is not valid UTF-8.").arg(path);
        return std::nullopt;
    }
    if (!fitsTheField(text.size())) {
        m_error = tooLong;
        return std::nullopt;
    }
    return text;
}
