// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/hints/HintController.h"

#include "gui/hints/HintScheduler.h"
#include "gui/hints/HintWindow.h"
#include "gui/hints/TimerHintScheduler.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSinglePointEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace gui {

namespace {

// Runs the hints as a state machine on m_phase, fed by an event filter on the whole application.
// Enter and move events over a watched control reach pointerOver(), which starts a wait on the
// scheduler or goes straight to showNow(); showNow() places the window and schedules expire().
// Leaving, hiding, presses and deactivation end the wait or the hint through pointerLeft(), stop()
// or dismiss(). The scheduler holds one action at a time, so a phase that needs a timer replaces
// the last one's, and a phase without one must cancel it.
constexpr int kAnchorGrid = 16;
constexpr int kAnchorDrop = 25;
constexpr qint64 kHideBaseMs = 2500;
constexpr qint64 kHidePerUnitMs = 200;

// The remainder of a negative value is negative in C++, so it is lifted into 0..15 first: 35 goes
// to 32, and -5 has remainder 11 and goes to -16, not 0.
int roundedDown(int value)
{
    return value - ((value % kAnchorGrid) + kAnchorGrid) % kAnchorGrid;
}

// Events that carry a position carry the one the pointer had when they were made; the cursor's
// position now may already be elsewhere.
QPoint pointerOf(const QEvent& event)
{
    if (const auto* pointEvent = dynamic_cast<const QSinglePointEvent*>(&event)) {
        const QPointF global = pointEvent->globalPosition();
        // Floor, unlike truncation, keeps points left of or above the origin on their own pixel:
        // -0.5 becomes -1, not 0.
        return {static_cast<int>(std::floor(global.x())), static_cast<int>(std::floor(global.y()))};
    }
    return QCursor::pos();
}

} // namespace

HintController::HintController(QObject* parent)
    : HintController(std::make_unique<TimerHintScheduler>(), parent)
{
}

HintController::HintController(std::unique_ptr<HintScheduler> scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(std::move(scheduler))
    , m_window(std::make_unique<HintWindow>())
{
    // Watching at the application level sees the pointer resting over controls without mouse
    // tracking, and presses and keys anywhere in the program.
    QCoreApplication::instance()->installEventFilter(this);
}

HintController::~HintController()
{
    // Comes before the members are torn down, so no event sent meanwhile reaches eventFilter().
    QCoreApplication::instance()->removeEventFilter(this);
}

void HintController::watch(QWidget* control)
{
    if (control == nullptr)
        throw std::invalid_argument("HintController::watch: the control is null");
    // A second connection would run forget() twice for one control.
    if (m_controls.contains(control))
        return;
    m_controls.insert(control);
    connect(control, &QObject::destroyed, this, &HintController::forget);
}

bool HintController::isShowing() const
{
    return m_phase == Phase::Showing;
}

QString HintController::hintText() const
{
    return isShowing() ? m_window->text() : QString();
}

QRect HintController::hintGeometry() const
{
    return m_window->geometry();
}

const HintWindow& HintController::hintWindow() const
{
    return *m_window;
}

int HintController::hideDelayMs(const QString& text)
{
    // Ten units give 2500 + 2000 = 4500 ms. The sum is 64-bit so that the cap applies before it
    // narrows to int.
    const qint64 delay = kHideBaseMs + kHidePerUnitMs * text.size();
    return static_cast<int>(std::min<qint64>(delay, std::numeric_limits<int>::max()));
}

QPoint HintController::anchorFor(QPoint pointer)
{
    // The drop is added after rounding: (35, 35) gives (32, 57), as does any other pointer in that
    // grid cell.
    return {roundedDown(pointer.x()), roundedDown(pointer.y()) + kAnchorDrop};
}

bool HintController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (QWidget* const control = watchedControl(watched))
            pointerOver(control, pointerOf(*event));
        break;
    case QEvent::Leave:
        if (watched == m_control)
            pointerLeft();
        break;
    case QEvent::Hide:
        if (watched == m_control)
            stop();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
        // One press can pass here for several objects; dismiss() changes nothing the second time.
        dismiss();
        break;
    case QEvent::ToolTip:
        // Our hint replaces Qt's tooltip, which would otherwise show the same text again.
        return m_controls.contains(watched);
    default:
        break;
    }
    return false;
}

QWidget* HintController::watchedControl(QObject* object) const
{
    // Only watch() fills the set, and with QWidgets, so the cast holds.
    return m_controls.contains(object) ? static_cast<QWidget*>(object) : nullptr;
}

void HintController::pointerOver(QWidget* control, QPoint pointer)
{
    // Qt repeats the last move when a window or widget changes under a resting pointer; only
    // travel restarts the wait.
    const bool moved = pointer != m_pointer;
    m_pointer = pointer;
    const auto wait = [this, control] {
        m_control = control;
        m_phase = Phase::Waiting;
        // Reads m_control when the time is up, not the captured control: a widget destroyed
        // meanwhile reads as null, and showNow() then stops.
        m_scheduler->schedule(kShowDelayMs, [this] { showNow(m_control); });
    };

    switch (m_phase) {
    case Phase::Idle:
        wait();
        break;
    case Phase::Waiting:
        if (control != m_control || moved)
            wait();
        break;
    case Phase::Showing:
        if (control != m_control)
            showNow(control);
        break;
    case Phase::Spent:
        if (control != m_control)
            wait();
        break;
    case Phase::Browsing:
        showNow(control);
        break;
    }
}

void HintController::pointerLeft()
{
    if (m_phase != Phase::Showing) {
        stop();
        return;
    }
    m_window->hide();
    m_control = nullptr;
    m_phase = Phase::Browsing;
    // Replaces the pending expire(), which would otherwise turn Browsing into Spent. A neighbour
    // entered 200 ms later shows its hint at once; one entered after 300 ms waits the full
    // kShowDelayMs.
    m_scheduler->schedule(kBrowseGraceMs, [this] { m_phase = Phase::Idle; });
}

void HintController::dismiss()
{
    switch (m_phase) {
    case Phase::Waiting:
    case Phase::Showing:
        m_scheduler->cancel();
        expire();
        break;
    case Phase::Browsing:
        stop();
        break;
    case Phase::Idle:
    case Phase::Spent:
        break;
    }
}

void HintController::showNow(QWidget* control)
{
    if (control == nullptr) {
        stop();
        return;
    }
    m_control = control;
    const QString text = control->toolTip();
    // Without text the control still ends up Spent, so further moves over it start no new wait.
    if (text.isEmpty()) {
        m_scheduler->cancel();
        expire();
        return;
    }
    const QScreen* screen = QGuiApplication::screenAt(m_pointer);
    if (screen == nullptr)
        screen = control->screen();
    m_window->showText(text, anchorFor(m_pointer), screen->availableGeometry());
    m_phase = Phase::Showing;
    m_scheduler->schedule(hideDelayMs(text), [this] { expire(); });
}

// Keeps m_control so that pointerOver() can tell this control from the next. Callers with an
// action pending cancel it first.
void HintController::expire()
{
    m_window->hide();
    m_phase = Phase::Spent;
}

void HintController::stop()
{
    m_scheduler->cancel();
    m_window->hide();
    m_control = nullptr;
    m_phase = Phase::Idle;
}

void HintController::forget(QObject* control)
{
    m_controls.remove(control);
    // A widget reports its end while the guarded pointer still holds it; other objects after.
    const bool current = m_control.isNull() || m_control.data() == control;
    // Idle and Browsing hold no control, so a null m_control there does not mean that the current
    // one ended.
    if (current && m_phase != Phase::Idle && m_phase != Phase::Browsing)
        stop();
}

} // namespace gui
