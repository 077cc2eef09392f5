// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/TApplication.h"

#include "gui/application/DestroyedWindowFilter.h"
#include "gui/application/FailurePrompt.h"
#include "gui/text/accessibility/TextAccessibleFactory.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace gui {

TApplication::TApplication(FailurePrompt& prompt, Halt halt)
    : m_prompt(prompt)
    , m_halt(std::move(halt))
{
}

void TApplication::setIcon(const QIcon& icon)
{
    QApplication::setWindowIcon(icon);
}

void TApplication::initialize()
{
    installTextAccessibility();
    m_initialized = true;
    m_terminated = false;
}

void TApplication::terminate()
{
    m_terminated = true;
    QCoreApplication::exit(0);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
    }
}

void TApplication::handleException(std::exception_ptr failure)
{
    if (!beginReport()) {
        return;
    }
    if (terminated() || !initialized()) {
        return;
    }
    const QString message = messageOf(std::move(failure));
    emit failureReported(reportSentence(message));
    if (m_prompt.confirmContinue(m_title, reportText(message))) {
        m_reporting = false;
        return;
    }
    // The mark stays: after giving up, any later failure ends the program without a word.
    terminate();
}

int TApplication::run(QWidget& mainWindow)
{
    if (terminated()) {
        return 0;
    }
    mainWindow.installEventFilter(this);
    // A window destroyed by another client is closed, as by its close box; from the event
    // loop, not from inside the window system's event.
    DestroyedWindowFilter destroyed(mainWindow, [&mainWindow] {
        QMetaObject::invokeMethod(&mainWindow, &QWidget::close, Qt::QueuedConnection);
    });
    QCoreApplication::instance()->installNativeEventFilter(&destroyed);
    mainWindow.show();
    const int exitCode = terminated() ? 0 : QApplication::exec();
    QCoreApplication::instance()->removeNativeEventFilter(&destroyed);
    mainWindow.removeEventFilter(this);
    m_terminated = true;
    return exitCode;
}

int TApplication::reportOutsideHandler(std::exception_ptr failure)
{
    if (beginReport() && initialized()) {
        m_prompt.confirmContinue(m_title, reportText(messageOf(std::move(failure))));
    }
    return kUnhandledFailureExitCode;
}

QString TApplication::reportText(const QString& message)
{
    return QStringLiteral("%1%2Press OK to ignore and risk data corruption.%3"
                          "Press Cancel to kill the program.")
        .arg(reportSentence(message), QStringLiteral("\r\r"), QStringLiteral("\r"));
}

QString TApplication::reportSentence(const QString& message)
{
    QString sentence = message;
    if (!sentence.isEmpty() && !sentence.endsWith(QLatin1Char('.'))) {
        sentence += QLatin1Char('.');
    }
    return sentence;
}

QString TApplication::messageOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return {};
    }
}

void TApplication::haltProcess(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    // Only closing the main window ends the program: a window system may hide a minimised
    // window in any way it likes. The window has no handler that could refuse to close, so
    // the close goes through; ticks already queued for this pass of the loop must find the
    // program terminated.
    if (event->type() == QEvent::Close && !terminated())
        terminate();
    return QObject::eventFilter(watched, event);
}

bool TApplication::beginReport()
{
    if (m_reporting) {
        m_halt(0);
        return false;
    }
    m_reporting = true;
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    return true;
}

} // namespace gui
