// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PlatformStartReport.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

// A message kept beyond the handler's call. The strings are copied because the context only points
// to them and is good for that call alone.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    std::string file;
    std::string function;
    int line;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
// Holds a list only while a report lives. The handler is a plain function with no object to reach,
// so the state is here, and two reports must not overlap.
std::optional<QList<HeldMessage>> held;

void passOn(const HeldMessage& message)
{
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    // Goes through whichever handler is installed, so the previous one must be back first, or the
    // message would return to handle().
    qt_message_output(message.type, context, message.text);
}

} // namespace

PlatformStartReport::PlatformStartReport()
{
    // Before the handler is installed, since handle() uses the list unchecked.
    held.emplace();
    previousHandler = qInstallMessageHandler(handle);
}

PlatformStartReport::~PlatformStartReport()
{
    qInstallMessageHandler(previousHandler);
    const QList<HeldMessage> messages = std::move(*held);
    held.reset();
    for (const HeldMessage& message : messages)
        passOn(message);
}

// Tries the causes from the most telling to the least: a plugin that does not exist, an X display
// that refused, a Wayland compositor, then whatever plugin failed to load.
QString PlatformStartReport::causeOf(const QStringList& messages)
{
    if (messages.isEmpty()
        || !messages.last().contains(QLatin1String("no Qt platform plugin could be initialized")))
        return {};
    static const QRegularExpression missing(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression failed(
        QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\""));
    // From "Available platform plugins are: wayland, xcb." this takes "wayland, xcb", without the
    // full stop or trailing space.
    static const QRegularExpression available(
        QStringLiteral("Available platform plugins are: ([^\\n]*?)\\.?\\s*$"));
    static const QRegularExpression x11(QStringLiteral("could not connect to display ?(.*)$"));
    const QString all = messages.join(QLatin1Char('\n'));
    if (const auto match = missing.match(all); match.hasMatch()) {
        const QString list = available.match(messages.last()).captured(1);
        return list.isEmpty() ? QStringLiteral("no platform plugin '%1'").arg(match.captured(1))
                              : QStringLiteral("no platform plugin '%1' (there are %2)")
                                    .arg(match.captured(1), list);
    }
    // One message at a time, because the pattern's $ matches at the end of a whole string, not of
    // each joined line. "could not connect to display :5" gives "cannot open display ':5'".
    for (const QString& message : messages) {
        if (const auto match = x11.match(message); match.hasMatch()) {
            const QString display = match.captured(1).trimmed();
            return display.isEmpty()
                       ? QStringLiteral("no display to show the window on (DISPLAY is not set)")
                       : QStringLiteral("cannot open display '%1'").arg(display);
        }
    }
    // Without a match this is empty, which leads to the general line at the end.
    const QString plugin = failed.match(all).captured(1);
    if (plugin.startsWith(QLatin1String("wayland"))) {
        const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
        return name.isEmpty()
                   ? QStringLiteral("no Wayland compositor to show the window on")
                   : QStringLiteral("cannot connect to the Wayland compositor '%1'").arg(name);
    }
    return plugin.isEmpty()
               ? QStringLiteral("no display to show the window on")
               : QStringLiteral("no display to show the window on (the platform plugin '%1' "
                                "cannot start)")
                     .arg(plugin);
}

void PlatformStartReport::handle(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message)
{
    if (type != QtFatalMsg) {
        // A context may carry null pointers, from which std::string cannot be made.
        held->append({type, context.category ? context.category : "",
                      context.file ? context.file : "", context.function ? context.function : "",
                      context.line, message});
        return;
    }
    QStringList messages;
    for (const HeldMessage& heldMessage : *held)
        messages << heldMessage.text;
    // Last, where causeOf() looks for the fatal message.
    messages << message;
    const QString cause = causeOf(messages);
    if (cause.isEmpty()) {
        // Another fatal error, told as Qt tells it, which then aborts.
        qInstallMessageHandler(previousHandler);
        // Held messages go out before the fatal one, which keeps their order.
        for (const HeldMessage& heldMessage : *held)
            passOn(heldMessage);
        previousHandler(type, context, message);
        return;
    }
    const QByteArray line =
        QStringLiteral("%1: %2\n").arg(QCoreApplication::applicationName(), cause).toUtf8();
    // Nothing of the process is to be kept, and Qt is half made: no destructors run.
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    // _exit() does not flush stdio, so the line is pushed out here.
    std::fflush(stderr);
    ::_exit(kNoDisplayExitCode);
}
