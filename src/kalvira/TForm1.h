// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/announcements/RunAnnouncer.h"
#include "gui/hints/HintController.h"
#include "kalvira/TypingRun.h"
#include "kalvira/TypingTimer.h"
#include "kalvira/TypingView.h"
#include "ui_TForm1.h"

#include <QWidget>

namespace gui {
class Announcement;
class TApplication;
} // namespace gui

// The one window. Its controls come from the Designer form; the run's four handlers are bound
// to the clicks of the three buttons and to the ticks of Timer1, each delivered through the
// application so that a failure is reported instead of crossing Qt. While a screen reader
// listens, the run is announced: the text typed, in words, and the run's end.
class TForm1 : public QWidget, private kalvira::TypingView {
    Q_OBJECT

public:
    explicit TForm1(gui::TApplication& application, QWidget* parent = nullptr);
    ~TForm1() override;

    void PradetiClick();
    void Timer1Timer();
    void BaigtiClick();
    void ValytiClick();

    // A run that waits for more at its end, and the text it and any other run is given while
    // it runs (TypingRun's Follow, Append and EndOfText). Each is delivered through the
    // application, so that a refused interval or a failure is reported as a click's is.
    void Follow(textcore::Utf8Text text);
    void Append(const textcore::Utf8Text& text);
    void EndOfText(bool completed);

    typing::TTimer& Timer1() { return m_timer1; }
    // For a run prepared on the command line or driven over the bus, which fill in and press
    // these as a user would.
    gui::TEdit& Edit1() { return *m_ui.Edit1; }
    gui::TEdit& Edit2() { return *m_ui.Edit2; }
    gui::TCheckBox& CheckBox1() { return *m_ui.CheckBox1; }
    gui::TButton& Pradeti() { return *m_ui.Pradeti; }
    gui::TButton& Baigti() { return *m_ui.Baigti; }
    gui::TButton& Valyti() { return *m_ui.Valyti; }
    gui::TMemo& Memo1() { return *m_ui.Memo1; }
    const gui::TMemo& Memo1() const { return *m_ui.Memo1; }
    QWidget& inputControl(kalvira::InputControl control) const;
    const kalvira::TypingRun& run() const { return m_run; }
    const gui::HintController& hints() const { return m_hints; }
    // For what else drives the window (a followed input), whose handlers go through the
    // application as the window's own do.
    gui::TApplication& application() const { return m_application; }

signals:
    // A tick typed this byte of the run's text.
    void byteTyped(char byte);

private:
    textcore::Utf8Text edit1Text() const override;
    std::string edit2Text() const override;
    void setTimer1Interval(std::uint32_t interval) override;
    void setTimer1Enabled(bool enabled) override;
    void setInputEnabled(kalvira::InputControl control, bool enabled) override;
    bool checkBox1Checked() const override;
    void setMemo1WordWrap(bool wrap) override;
    void appendMemo1Character(char32_t c) override;
    void setMemo1SelStart(std::int64_t index) override;
    void clearMemo1Lines() override;

    // Paints what the run typed last and says how it ended, once it has.
    void runEnded();
    void placeAtDesktopCentre();
    void watchHints();

    gui::TApplication& m_application;
    Ui::TForm1 m_ui;
    kalvira::TypingTimer m_timer1;
    kalvira::TypingRun m_run{*this};
    gui::HintController m_hints;
    gui::Announcement* m_announcement = nullptr;
    gui::RunAnnouncer m_announcer;
};
