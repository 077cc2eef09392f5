// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>

#include <memory>

class QWidget;

namespace gui {

class HintScheduler;
class HintWindow;

// Shows the hint (the toolTip() text) of each control registered with watch() in our own hint
// window instead of Qt's tooltip. A hint shows once the mouse has rested over its control for
// kShowDelayMs, and at once when the pointer comes from another control whose hint was showing.
// It goes after hideDelayMs(), or when the pointer leaves, a mouse button or a key is pressed, or
// the window deactivates; after that the control shows nothing until the pointer comes back.
class HintController : public QObject {
    Q_OBJECT

public:
    static constexpr int kShowDelayMs = 500;
    // How long after a showing hint was left the next control still shows its hint at once:
    // long enough for the pointer to cross the gap between neighbouring controls.
    static constexpr int kBrowseGraceMs = 300;

    explicit HintController(QObject* parent = nullptr);
    explicit HintController(std::unique_ptr<HintScheduler> scheduler, QObject* parent = nullptr);
    ~HintController() override;

    // Throws std::invalid_argument for a null control. Watching a control twice changes nothing.
    void watch(QWidget* control);
    bool watches(const QObject* control) const { return m_controls.contains(control); }

    bool isShowing() const;
    // The text of the hint showing, or an empty string.
    QString hintText() const;
    QRect hintGeometry() const;
    const HintWindow& hintWindow() const;

    // 2500 ms plus 200 ms for each UTF-16 unit of the text.
    static int hideDelayMs(const QString& text);
    // Where a hint's top left corner goes for the pointer at a global position.
    static QPoint anchorFor(QPoint pointer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Phase {
        Idle,
        Waiting,  // for the pointer to rest over m_control
        Showing,  // m_control's hint
        Spent,    // m_control's hint went; nothing more until the pointer leaves it
        Browsing, // a showing hint was just left; the next control shows its hint at once
    };

    QWidget* watchedControl(QObject* object) const;
    void pointerOver(QWidget* control, QPoint pointer);
    void pointerLeft();
    void dismiss();
    void showNow(QWidget* control);
    void expire();
    void stop();
    void forget(QObject* control);

    std::unique_ptr<HintScheduler> m_scheduler;
    std::unique_ptr<HintWindow> m_window;
    QSet<const QObject*> m_controls;
    QPointer<QWidget> m_control;
    QPoint m_pointer;
    Phase m_phase = Phase::Idle;
};

} // namespace gui
