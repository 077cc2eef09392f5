// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kalvira/TForm1.h"

#include "gui/announcements/Announcement.h"
#include "gui/announcements/TimerAnnouncerClock.h"
#include "gui/application/TApplication.h"
#include "gui/controls/ControlEnabling.h"
#include "gui/timer/QtPlatformTimer.h"
#include "text/fieldmodel/EditModel.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QScreen>

#include <memory>

TForm1::TForm1(gui::TApplication& application, QWidget* parent)
    : QWidget(parent)
    , m_application(application)
    , m_timer1(std::make_unique<gui::QtPlatformTimer>(),
               [this] { m_application.deliver([this] { Timer1Timer(); }); })
    , m_announcer(std::make_unique<gui::TimerAnnouncerClock>(),
                  [this](const QString& words) { m_announcement->announce(words); })
{
    m_ui.setupUi(this);
    // After the controls, so that a screen reader finds it after them.
    m_announcement = new gui::Announcement(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The window is painted in the button-face colour, as dialogs are.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    placeAtDesktopCentre();
    watchHints();

    connect(m_ui.Pradeti, &QPushButton::clicked, this,
            [this] { m_application.deliver([this] { PradetiClick(); }); });
    connect(m_ui.Baigti, &QPushButton::clicked, this,
            [this] { m_application.deliver([this] { BaigtiClick(); }); });
    connect(m_ui.Valyti, &QPushButton::clicked, this,
            [this] { m_application.deliver([this] { ValytiClick(); }); });
}

TForm1::~TForm1() = default;

void TForm1::PradetiClick()
{
    m_run.PradetiClick();
    if (m_run.Running())
        m_announcer.start();
}

void TForm1::Timer1Timer()
{
    const std::int32_t before = m_run.Position();
    m_run.Timer1Timer();
    // Read only for a listener: the tick costs the same without one.
    static const QMetaMethod typed = QMetaMethod::fromSignal(&TForm1::byteTyped);
    if (isSignalConnected(typed) && m_run.Position() != before && m_run.Position() <= m_run.Given())
        emit byteTyped(m_run.LastByte());
    if (!m_run.Running())
        runEnded();
    else if (m_run.Waiting() && QAccessible::isActive())
        m_announcer.waiting();
}

void TForm1::Follow(textcore::Utf8Text text)
{
    m_application.deliver([this, &text] {
        m_run.Follow(std::move(text));
        if (m_run.Running())
            m_announcer.start();
    });
}

void TForm1::Append(const textcore::Utf8Text& text)
{
    m_application.deliver([this, &text] { m_run.Append(text); });
}

void TForm1::EndOfText(bool completed)
{
    m_application.deliver([this, completed] {
        m_run.EndOfText(completed);
        if (!m_run.Running())
            runEnded();
    });
}

void TForm1::runEnded()
{
    // The display paints a frame's ticks together, at the frame or with a later tick; after
    // the last one none comes, so what the run typed last shows now, with the controls it
    // gave back, and is told before Baigta.
    m_ui.Memo1->flushFrame();
    m_ui.Memo1->flushInsertions();
    if (QAccessible::isActive())
        m_announcer.finished(m_run.Completed() ? QStringLiteral("Baigta")
                                               : QStringLiteral("Sustabdyta"));
}

void TForm1::BaigtiClick()
{
    m_run.BaigtiClick();
    m_ui.Memo1->flushFrame();
    m_ui.Memo1->flushInsertions();
    if (QAccessible::isActive())
        m_announcer.stopped(QStringLiteral("Sustabdyta"));
}

void TForm1::ValytiClick()
{
    m_run.ValytiClick();
}

void TForm1::placeAtDesktopCentre()
{
    // Centred on the whole virtual desktop by the window's client size, not by its frame, and
    // never clamped: on a desktop smaller than the window it starts off screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect desktop = screen->virtualGeometry();
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
}

void TForm1::watchHints()
{
    // The check box asks for hints too, but has no hint text, so it never shows one.
    for (QWidget* hinted : {static_cast<QWidget*>(m_ui.Edit1), static_cast<QWidget*>(m_ui.Edit2),
                            static_cast<QWidget*>(m_ui.CheckBox1)}) {
        // The form breaks a hint's lines with CR LF, and every CR counts towards how long the
        // hint stays; uic drops the CRs of a form's strings, so they are put back here.
        QString hint = hinted->toolTip();
        hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        hint.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        hinted->setToolTip(hint);
        m_hints.watch(hinted);
    }
}

textcore::Utf8Text TForm1::edit1Text() const
{
    return m_ui.Edit1->model().store().bytes();
}

std::string TForm1::edit2Text() const
{
    return m_ui.Edit2->text8();
}

void TForm1::setTimer1Interval(std::uint32_t interval)
{
    m_timer1.setInterval(interval);
}

void TForm1::setTimer1Enabled(bool enabled)
{
    m_timer1.setEnabled(enabled);
}

void TForm1::setInputEnabled(kalvira::InputControl control, bool enabled)
{
    gui::setControlEnabled(inputControl(control), enabled);
}

bool TForm1::checkBox1Checked() const
{
    return m_ui.CheckBox1->isChecked();
}

void TForm1::setMemo1WordWrap(bool wrap)
{
    m_ui.Memo1->setWordWrap(wrap);
}

void TForm1::appendMemo1Character(char32_t c)
{
    m_ui.Memo1->appendCharacter(c);
    // Only while a screen reader listens, which may begin during a run: otherwise a run costs
    // what it did.
    if (QAccessible::isActive())
        m_announcer.typed(c);
}

void TForm1::setMemo1SelStart(std::int64_t index)
{
    m_ui.Memo1->setSelStart(index);
}

void TForm1::clearMemo1Lines()
{
    m_ui.Memo1->clearLines();
}

QWidget& TForm1::inputControl(kalvira::InputControl control) const
{
    switch (control) {
    case kalvira::InputControl::Edit1:
        return *m_ui.Edit1;
    case kalvira::InputControl::Edit2:
        return *m_ui.Edit2;
    case kalvira::InputControl::Pradeti:
        return *m_ui.Pradeti;
    case kalvira::InputControl::Valyti:
        return *m_ui.Valyti;
    case kalvira::InputControl::CheckBox1:
        return *m_ui.CheckBox1;
    }
    return *m_ui.Edit1;
}
