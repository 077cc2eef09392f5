// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What bench/run_cost.sh measures Kalvira's runs against.
//
//   plain_teletype --text-file FILE --interval MS [--wrap]
// types FILE into a stock QPlainTextEdit a character a tick of a precise QTimer (cursor to the
// end, insertPlainText), in the display's place, size, font and colours, as long as there is
// text left: the cost of a run built on stock widgets.
//
//   plain_teletype --floor timerfd|qtimer --interval MS
// ticks with nothing to do and no window, on the program's own timer (a kernel periodic timer
// watched by Qt's event loop) or on a precise QTimer: the cost of waking at that rate at all.
//
//   plain_teletype --floor paint --interval MS
// ticks on the program's own timer in a window with the display's place and size, and once a
// frame of a 60 Hz screen repaints one character's cell of it, its pixels sent over the
// connection as Kalvira sends them: the least a Qt Widgets program pays to show a change at
// every frame, the display server's part included.
//
//   plain_teletype --floor announce --text-file FILE --interval MS
// the same window, which also types FILE a byte a tick, as a run does, into nothing but the
// run's announcer (RunAnnouncer and its Announcement, while a screen reader listens): the same
// words at the same times as a run of FILE, and no display. The least a run heard by a screen
// reader costs the program and the screen reader.

#include "FloorWindow.h"
#include "gui/announcements/Announcement.h"
#include "gui/announcements/RunAnnouncer.h"
#include "gui/announcements/TimerAnnouncerClock.h"
#include "gui/timer/QtPlatformTimer.h"
#include "textcore/TextCodec.h"

#include <QAccessible>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

int usage(const QString& message)
{
    std::fprintf(stderr, "plain_teletype: %s\n", qUtf8Printable(message));
    return 2;
}

// The display's look: bold 13 px in the system font, pure green on black.
void lookLikeTheDisplay(QPlainTextEdit& edit)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    edit.setFont(font);
    QPalette colours = edit.palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, QColor(0, 255, 0));
    edit.setPalette(colours);
}

// The main window's size, with the display's place in it.
void placeLikeTheWindow(QWidget& window, QWidget& display)
{
    window.setWindowTitle(QStringLiteral("plain_teletype"));
    window.setFixedSize(400, 270);
    display.setGeometry(8, 8, 382, 136);
}

// A frame at most every 16 ms, in the wake-up of a tick, as the display paints; with a text,
// a byte of it a tick goes to the announcer, as a run's ticks type it.
int paintFloor(int interval, const QByteArray& text = {})
{
    bench::FloorWindow window;
    auto* announcement = new gui::Announcement(&window);
    gui::RunAnnouncer announcer(std::make_unique<gui::TimerAnnouncerClock>(),
                                [&](const QString& words) { announcement->announce(words); });
    textcore::Utf8Decoder decoder;
    qsizetype next = 0;
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    gui::QtPlatformTimer timer;
    if (!timer.arm(static_cast<std::uint32_t>(interval), [&] {
            if (next < text.size()) {
                decoder.feed(static_cast<std::uint8_t>(text.at(next++)), [&](char32_t c) {
                    if (QAccessible::isActive())
                        announcer.typed(c);
                });
                if (next == text.size() && QAccessible::isActive())
                    announcer.finished(QStringLiteral("Baigta"));
            }
            if (sinceFrame.elapsed() >= 16) {
                sinceFrame.restart();
                window.frame();
            }
        }))
        return usage(QStringLiteral("no timer available"));
    window.show();
    if (!text.isEmpty())
        announcer.start();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    const bool paintsItsFloor = [&] {
        for (int i = 1; i + 1 < argc; ++i) {
            if (QByteArray(argv[i]) == "--floor"
                && (QByteArray(argv[i + 1]) == "paint" || QByteArray(argv[i + 1]) == "announce"))
                return true;
        }
        return false;
    }();
    // Kalvira sends its pixels over the X connection rather than through shared memory.
    if (paintsItsFloor)
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("text-file"), QStringLiteral("The text to type (UTF-8)."),
         QStringLiteral("FILE")},
        {QStringLiteral("interval"), QStringLiteral("Milliseconds a tick."), QStringLiteral("MS")},
        {QStringLiteral("wrap"), QStringLiteral("Wraps long lines.")},
        {QStringLiteral("floor"),
         QStringLiteral("Only ticks, on timerfd or qtimer; or ticks and a cell painted a frame "
                        "(paint), and the text announced (announce)."),
         QStringLiteral("TIMER")},
    });
    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    bool ok = false;
    const int interval = parser.value(QStringLiteral("interval")).toInt(&ok);
    if (!ok || interval <= 0)
        return usage(QStringLiteral("--interval takes a number of milliseconds over 0"));

    if (parser.isSet(QStringLiteral("floor"))) {
        const QString timer = parser.value(QStringLiteral("floor"));
        gui::QtPlatformTimer timerfd;
        QTimer qtimer;
        if (timer == QLatin1String("paint"))
            return paintFloor(interval);
        if (timer == QLatin1String("announce")) {
            QFile file(parser.value(QStringLiteral("text-file")));
            if (!file.open(QIODevice::ReadOnly))
                return usage(QStringLiteral("cannot read '%1'").arg(file.fileName()));
            return paintFloor(interval, file.readAll());
        }
        if (timer == QLatin1String("timerfd")) {
            if (!timerfd.arm(static_cast<std::uint32_t>(interval), [] {}))
                return usage(QStringLiteral("no timer available"));
        } else if (timer == QLatin1String("qtimer")) {
            qtimer.setTimerType(Qt::PreciseTimer);
            qtimer.start(interval);
        } else {
            return usage(QStringLiteral("--floor takes timerfd, qtimer, paint or announce"));
        }
        return QApplication::exec();
    }

    QFile file(parser.value(QStringLiteral("text-file")));
    if (!file.open(QIODevice::ReadOnly))
        return usage(QStringLiteral("cannot read '%1'").arg(file.fileName()));
    const QString text = QString::fromUtf8(file.readAll());

    QWidget window;
    QPlainTextEdit edit(&window);
    placeLikeTheWindow(window, edit);
    edit.setReadOnly(true);
    edit.setLineWrapMode(parser.isSet(QStringLiteral("wrap")) ? QPlainTextEdit::WidgetWidth
                                                              : QPlainTextEdit::NoWrap);
    lookLikeTheDisplay(edit);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    qsizetype next = 0;
    QObject::connect(&timer, &QTimer::timeout, &edit, [&] {
        if (next >= text.size()) {
            timer.stop();
            return;
        }
        // A character, not half of a surrogate pair.
        const qsizetype units = text.at(next).isHighSurrogate() ? 2 : 1;
        edit.moveCursor(QTextCursor::End);
        edit.insertPlainText(text.mid(next, units));
        next += units;
    });
    window.show();
    timer.start(interval);
    return QApplication::exec();
}
