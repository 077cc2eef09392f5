// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FakeFailurePrompt.h"
#include "gui/application/TApplication.h"
#include "Model.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

class QCheckBox;
class QPushButton;
class QWidget;
class TForm1;

namespace gui {
class TEdit;
class TMemo;
} // namespace gui

namespace soak {

// One seeded session with the real window: a list of what a person does, drawn from the seed
// alone, each step done through real key and mouse events with the event loop left to run, and
// the invariants checked after every step. The list does not depend on how many ticks came, so
// a seed gives the same steps on any machine.
class Session {
public:
    struct Step {
        std::size_t action;
        // Draws the step's details (which text, which key, how long to wait).
        std::uint64_t param;
    };
    struct Failure {
        std::size_t step;
        QString what;
    };

    // steps steps, and for some seeds a last one that gives up after a failure report.
    Session(std::uint64_t seed, std::size_t steps);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::optional<Failure> run();
    std::size_t size() const { return m_steps.size(); }
    // The steps [0, upTo], one a line.
    QString describe(std::size_t upTo) const;

private:
    using Rng = std::mt19937_64;
    struct Action {
        const char* name;
        double weight;
        void (Session::*perform)(Rng& rng);
    };
    struct Selection {
        qsizetype start;
        qsizetype end;
        qsizetype caret;
        bool operator==(const Selection&) const = default;
    };
    static const std::vector<Action>& actions();
    static std::size_t cancelAction();

    // The field: what a person types, pastes, selects and takes back.
    void typeText(Rng& rng);
    void pasteSmall(Rng& rng);
    void pasteLarge(Rng& rng);
    void cutOrCopyInField(Rng& rng);
    void moveInField(Rng& rng);
    void clickInField(Rng& rng);
    void deleteInField(Rng& rng);
    void undoInField(Rng& rng);
    void redoInField(Rng& rng);
    // The run's controls.
    void setInterval(Rng& rng);
    void start(Rng& rng);
    void stop(Rng& rng);
    void stopInsideALetter(Rng& rng);
    void clear(Rng& rng);
    void toggleWrap(Rng& rng);
    void letTimePass(Rng& rng);
    void waitForTheRunToEnd(Rng& rng);
    // A followed run, as a followed input drives one: started with the field's text, given
    // more while it runs, lines too, and told the end of its text.
    void follow(Rng& rng);
    void append(Rng& rng);
    void endOfText(Rng& rng);
    // The display.
    void keysInDisplay(Rng& rng);
    void clickInDisplay(Rng& rng);
    void scrollDisplay(Rng& rng);
    void copyFromDisplay(Rng& rng);
    void showLargeText(Rng& rng);
    void awaitTheLayout(Rng& rng);
    // The last step of some seeds: a refused interval answered with Cancel.
    void cancelAfterAReport(Rng& rng);

    // Sends one key to a field and tells the model what it did there.
    void fieldKey(gui::TEdit& edit, Model::Field& field, Qt::Key key,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types text a code point a key, as a keyboard delivers it.
    void typeInto(gui::TEdit& edit, Model::Field& field, const QString& text);
    void clickButton(QPushButton& button);
    static Selection selectionOf(const gui::TEdit& edit);
    std::int32_t position() const;
    QString check();
    void fail(const QString& what);

    std::vector<Step> m_steps;
    FakeFailurePrompt m_prompt;
    std::optional<int> m_halted;
    gui::TApplication m_application;
    std::unique_ptr<TForm1> m_form;
    gui::TMemo* m_memo = nullptr;
    gui::TEdit* m_edit1 = nullptr;
    gui::TEdit* m_edit2 = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_clear = nullptr;
    QCheckBox* m_box = nullptr;
    Model m_model;
    // The field's selection as the last step left it.
    Selection m_edit1Selection{};
    QString m_lastFailure;
    // What a step found wrong on its own (a clipboard, a display that changed after the end).
    QString m_stepFailure;
    std::size_t m_checks = 0;
};

} // namespace soak
