// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PreparedRun.h"

#include "app/QuitAfterRun.h"
#include "follow/FollowedRun.h"
#include "kalvira/TForm1.h"

#include <QEvent>
#include <QWindow>

#include <unistd.h>

#include <utility>

namespace {

// Selects everything and types over it: the field's own edit, which turns line breaks into
// spaces as it does those of a paste.
void typeOver(gui::TEdit& field, const QString& text)
{
    field.selectAll();
    field.insert(text);
}

// The same for a text already in UTF-8, which may be as long as a run types: its blocks go
// into the field as they are, and are written over where line breaks become spaces.
void typeOver(gui::TEdit& field, textcore::Utf8Text text)
{
    field.selectAll();
    field.insertUtf8(std::move(text));
}

} // namespace

PreparedRun::PreparedRun(TForm1& form, CommandLine::Settings settings)
    : m_form(form)
    , m_quit(settings.quit)
{
    if (settings.echo) {
        m_echo = std::make_unique<EchoWriter>(STDOUT_FILENO);
        connect(&form, &TForm1::byteTyped, m_echo.get(), &EchoWriter::write);
    }
    if (settings.follow)
        m_followed = std::make_unique<follow::FollowedRun>(form, std::move(settings.follow));
    if (settings.text)
        typeOver(form.Edit1(), std::move(*settings.text));
    if (settings.interval)
        typeOver(form.Edit2(), *settings.interval);
    if (settings.wrap)
        form.CheckBox1().setChecked(true);
    if (settings.zoom)
        form.Memo1().setZoom(*settings.zoom);
    if (settings.start)
        form.installEventFilter(this);
}

bool PreparedRun::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_form && event->type() == QEvent::Show) {
        m_form.removeEventFilter(this);
        // A widget hears nothing of its window being exposed; the window does.
        if (QWindow* window = m_form.windowHandle())
            window->installEventFilter(this);
    } else if (auto* window = qobject_cast<QWindow*>(watched);
               window != nullptr && event->type() == QEvent::Expose && window->isExposed()) {
        window->removeEventFilter(this);
        // Queued, so that the click and a report it brings up come from the event loop, not
        // from inside the exposure.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_followed)
                    m_followed->start();
                else
                    m_form.Pradeti().click();
                // Unless the interval was refused: the window then stays, as after a click.
                if (m_quit && !m_form.Pradeti().isEnabled())
                    new QuitAfterRun(m_form);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

PreparedRun::~PreparedRun() = default;

int PreparedRun::exitCode(int exitCode)
{
    const bool echoStopped = m_echo && !m_echo->finish();
    if (echoStopped || (m_followed && m_followed->failed()))
        return 1;
    return exitCode;
}
