// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

class QIcon;
class QWidget;

namespace gui {

class FailurePrompt;

// The program's application object beside Qt's QApplication: its title and icon, whether it is
// initialised or terminated, the main loop, and the report of a failure that escapes a handler.
class TApplication : public QObject {
    Q_OBJECT

public:
    // Ends the process at once with the given exit code.
    using Halt = std::function<void(int exitCode)>;

    // The exit code of a program ended by a failure outside every handler.
    static constexpr int kUnhandledFailureExitCode = 217;

    explicit TApplication(FailurePrompt& prompt, Halt halt = haltProcess);

    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }
    // Every window shows it.
    void setIcon(const QIcon& icon);

    // Readies the application for its windows: their text controls get their accessible
    // interfaces from here on.
    void initialize();
    bool initialized() const { return m_initialized; }
    bool terminated() const { return m_terminated; }
    // From a failure in a handler until the user carries on; for good once they give up.
    bool reporting() const { return m_reporting; }
    // Once terminated the program stays so: the main loop ends after its current pass with
    // exit code 0, the windows disappear and no handler runs any more.
    void terminate();

    // Runs an event handler unless the program is terminated; a failure escaping it is reported
    // here so that it never crosses Qt's frames.
    template <typename Handler> void deliver(Handler&& handler)
    {
        if (terminated()) {
            return;
        }
        try {
            handler();
        } catch (...) {
            handleException(std::current_exception());
        }
    }

    // Asks whether to carry on after a failure in a handler. A failure arriving while a report
    // is up halts the program, as does a failure after the user has given up.
    void handleException(std::exception_ptr failure);

    // Shows the main window and runs the main loop until the window closes or terminate();
    // returns the exit code.
    int run(QWidget& mainWindow);

    // Reports a failure outside every handler (at start-up or after the main loop) if the
    // program is initialised, whatever the answer; returns the exit code to end with.
    int reportOutsideHandler(std::exception_ptr failure);

    // The report's text for a failure message, lines broken by CR.
    static QString reportText(const QString& message);
    // Its first sentence: the message with a full stop.
    static QString reportSentence(const QString& message);
    // The message a failure carries; empty for one that is not a std::exception.
    static QString messageOf(std::exception_ptr failure);

    static void haltProcess(int exitCode);

signals:
    // A failure in a handler is about to be reported; sentence is the report's first.
    void failureReported(const QString& sentence);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Marks the report in progress; false when one already was, and the program is halting.
    bool beginReport();

    FailurePrompt& m_prompt;
    const Halt m_halt;
    QString m_title;
    bool m_initialized = false;
    bool m_terminated = false;
    bool m_reporting = false;
};

} // namespace gui
