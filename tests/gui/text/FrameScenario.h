// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/text/display/TMemo.h"
#include "ScriptSamples.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyleHints>
#include <QTimerEvent>
#include <QWheelEvent>

#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

// A display driven, two bytes a step, through what a run and its user do to it: ticks that
// each type a character and put the caret at the end, with a frame after one of them or many,
// the run's last tick and Stop (which paint the frame due at once), Clear, Start again on any
// script sample, wrapped or not, a wrap toggle, focus and the window's activation coming and
// going, the caret blinking or hidden, assistive technology asking for the text, the caret, a
// character's box and the character at a point, the view scrolled by the wheel and by keys, and
// the text zoomed by Ctrl with the wheel and by the zoom keys.
// After every frame, what the frames left on screen must be what a full repaint of the display
// draws.
//
// The display's clock is the scenario's, and the event loop never runs: the frames, and the
// caret's blinks, come where the steps put them. Assistive technology's view of the display must
// be installed (gui::installTextAccessibility).
namespace frames {

class FrameScenario {
public:
    // window must be shown and exposed; the display and a field to take the focus go into it.
    explicit FrameScenario(QWidget& window)
        : m_window(window)
        , m_memo(std::make_unique<gui::TMemo>(&window))
        , m_field(std::make_unique<QLineEdit>(&window))
        , m_flashTime(QGuiApplication::styleHints()->cursorFlashTime())
        , m_accessible(QAccessible::isActive())
    {
        m_memo->setGeometry(8, 8, 382, 136);
        m_field->setGeometry(8, 150, 200, 24);
        m_memo->setFrameClock([this] { return m_now; });
        m_memo->show();
        m_field->show();
        QGuiApplication::styleHints()->setCursorFlashTime(1000);
        QAccessible::setActive(true);
        settle();
    }

    ~FrameScenario()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
        QAccessible::setActive(m_accessible);
    }
    FrameScenario(const FrameScenario&) = delete;
    FrameScenario& operator=(const FrameScenario&) = delete;

    const gui::TMemo& memo() const { return *m_memo; }
    // The pixels of the last check that failed: as the frames left them, and fully repainted.
    const QImage& typed() const { return m_typed; }
    const QImage& repainted() const { return m_repainted; }

    // Runs one step; false when the display differs from a full repaint after it.
    bool step(std::uint8_t what, std::uint8_t argument)
    {
        switch (what % 16) {
        case 0:
        case 1:
        case 2:
        case 3:
            // Ticks, 0 to 5 ms apart: a frame's worth of them or less.
            for (int i = 0; i <= argument % 8; ++i)
                tick(argument >> 3 & 7);
            break;
        case 4:
        case 5:
            m_now += 17 + argument % 40;
            m_memo->flushFrame();
            return matchesRepaint();
        case 6:
            // The run's last tick, or Stop: the frame due comes at once.
            if (argument % 2 == 0)
                tick(1);
            m_run.clear();
            m_memo->flushFrame();
            return matchesRepaint();
        case 7:
            m_memo->clearLines();
            break;
        case 8:
            start(argument);
            break;
        case 9:
            m_memo->setWordWrap(!m_memo->wordWrap());
            break;
        case 10:
            (argument % 2 == 0 ? static_cast<QWidget*>(m_memo.get()) : m_field.get())->setFocus();
            break;
        case 11:
            QApplication::setActiveWindow(argument % 2 == 0 ? &m_window : nullptr);
            break;
        case 12:
            blink(argument);
            break;
        case 13:
            ask(argument);
            break;
        case 14:
            turnWheel(argument);
            break;
        default:
            pressKey(argument);
            break;
        }
        return true;
    }

    // The frame due, if any, and the check after it.
    bool finish()
    {
        m_now += 100;
        m_memo->flushFrame();
        return matchesRepaint();
    }

private:
    static constexpr qsizetype maxUnits = 2000;

    // What Qt posts (updates, deferred deletes) is handled; timers are not.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    void start(std::uint8_t argument)
    {
        const std::size_t count = samples::scriptSamples.size() + 1;
        const std::size_t pick = argument % count;
        const QString line = pick < samples::scriptSamples.size()
                                 ? samples::text(samples::scriptSamples[pick])
                                 : QStringLiteral("Kalvira: \u05E9\u05DC\u05D5\u05DD and "
                                                  "\u0627\u0644\u0633\u0644\u0627\u0645 123");
        // Long enough, some of the time, to scroll sideways or down.
        const QString text = (line + QLatin1Char(' ')).repeated(1 + (argument / count) % 6);
        m_run = text.toStdU32String();
        m_next = 0;
        if (argument & 0x80)
            m_memo->setWordWrap(true);
    }

    void tick(int ms)
    {
        if (m_run.empty())
            start(static_cast<std::uint8_t>(m_ticks));
        m_now += ms;
        ++m_ticks;
        if (m_memo->length() < maxUnits)
            m_memo->appendCharacter(m_run[m_next]);
        m_next = (m_next + 1) % m_run.size();
        m_memo->setSelStart(std::numeric_limits<std::int64_t>::max());
        settle();
    }

    void blink(std::uint8_t argument)
    {
        // Hidden: no flash time, the caret shows steadily where focused. Blinking: the blink's
        // tick, if its timer runs, delivered as the event loop would.
        if (argument % 4 == 0) {
            QGuiApplication::styleHints()->setCursorFlashTime(argument % 8 == 0 ? 0 : 1000);
            return;
        }
        const int halfFlash = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        const auto* dispatcher = QAbstractEventDispatcher::instance();
        for (const auto& timer : dispatcher->registeredTimers(m_memo.get())) {
            if (timer.interval != halfFlash)
                continue;
            QTimerEvent event(timer.timerId);
            QCoreApplication::sendEvent(m_memo.get(), &event);
        }
        settle();
    }

    void ask(std::uint8_t argument)
    {
        QAccessibleTextInterface* const text =
            QAccessible::queryAccessibleInterface(m_memo.get())->textInterface();
        const int count = text->characterCount();
        switch (argument % 4) {
        case 0:
            text->text(0, count);
            break;
        case 1:
            text->cursorPosition();
            break;
        case 2:
            text->characterRect(count == 0 ? 0 : argument % count);
            break;
        default:
            text->offsetAtPoint(m_memo->mapToGlobal(
                QPoint(argument % m_memo->width(), (argument * 7) % m_memo->height())));
            break;
        }
    }

    void turnWheel(std::uint8_t argument)
    {
        // With Ctrl, it zooms: by a notch, or by a third of one, as a fine wheel turns.
        const bool zoom = argument & 0x80;
        const int notch = zoom && argument & 0x40 ? 40 : 120;
        const int delta = argument % 2 == 0 ? notch : -notch;
        const QPoint angle = argument & 2 && !zoom ? QPoint(delta, 0) : QPoint(0, delta);
        const QPointF at(20, 20);
        QWheelEvent event(at, m_memo->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          zoom ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_memo.get(), &event);
    }

    void pressKey(std::uint8_t argument)
    {
        static constexpr Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,   Qt::Key_Up,
                                           Qt::Key_Down,   Qt::Key_Home,    Qt::Key_End,
                                           Qt::Key_PageUp, Qt::Key_PageDown};
        static constexpr Qt::Key zoomKeys[] = {Qt::Key_Equal, Qt::Key_Plus, Qt::Key_Minus,
                                               Qt::Key_0};
        const bool zoom = argument & 0x40;
        const Qt::Key key =
            zoom ? zoomKeys[argument % std::size(zoomKeys)] : keys[argument % std::size(keys)];
        Qt::KeyboardModifiers modifiers;
        if (argument & 0x10)
            modifiers |= Qt::ShiftModifier;
        if (zoom || argument & 0x20)
            modifiers |= Qt::ControlModifier;
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(m_memo.get(), &event);
        settle();
    }

    QImage shown() const
    {
        return m_window.screen()
            ->grabWindow(m_window.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    bool matchesRepaint()
    {
        settle();
        if (m_memo->frameDue())
            return true;
        const QImage typed = shown();
        m_memo->repaint();
        const QImage repainted = shown();
        if (typed == repainted)
            return true;
        m_typed = typed;
        m_repainted = repainted;
        return false;
    }

    QWidget& m_window;
    std::unique_ptr<gui::TMemo> m_memo;
    std::unique_ptr<QLineEdit> m_field;
    qint64 m_now = 0;
    int m_ticks = 0;
    // The run's text, typed a character a tick and again from its start when used up.
    std::u32string m_run;
    std::size_t m_next = 0;
    QImage m_typed;
    QImage m_repainted;
    int m_flashTime;
    bool m_accessible;
};

} // namespace frames
