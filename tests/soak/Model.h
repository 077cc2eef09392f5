// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soak {

// What the window should hold, kept the plainest way: the fields as QStrings with a list of
// undo steps, the display as the bytes typed so far. Nothing here calls the program's code
// except the display's reading of partial UTF-8, which is what the display is defined by.
class Model {
public:
    enum class EditKind { Typing, DeletingBackward, DeletingForward, Other };

    // A one-line field: its text and its undo steps. A run of typing, or of deleting in one
    // direction, is one step until the caret moves or another kind of edit comes.
    class Field {
    public:
        const QString& text() const { return m_text; }
        // The text as the form sets it: no undo step.
        void setText(const QString& text) { m_text = text; }
        // Replaces [from, to) with inserted, its line breaks made spaces.
        void edit(qsizetype from, qsizetype to, const QString& inserted, EditKind kind);
        void seal() { m_sealed = true; }
        void undo();
        void redo();

        // The field's rules for what is put in: each line break, "\r\n" too, one space; an
        // unpaired surrogate '?'.
        static QString oneLine(const QString& text);

    private:
        struct Step {
            qsizetype pos;
            QString removed;
            QString inserted;
        };
        bool joins(const Step& step, EditKind kind) const;

        QString m_text;
        std::vector<Step> m_steps;
        std::size_t m_done = 0;
        EditKind m_lastKind = EditKind::Other;
        bool m_sealed = true;
    };

    // An interval text a person types, and what Start makes of it.
    struct Interval {
        QString text;
        // The period in ms; none when Start must report a failure.
        std::optional<std::int64_t> ms;
        // How the report begins when refused.
        QString failure;
    };
    static const std::vector<Interval>& intervals();
    static const Interval& intervalOf(const QString& text);

    Field edit1;
    Field edit2;
    bool checkBox = false;

    // Start pressed with the interval in Edit2; the run's position so far (the old run's).
    // Returns whether a report is due.
    bool start(std::int32_t position);
    // Follow, over the bus or from a followed input: a run of the field's text, as Start's,
    // that waits when it has typed all it was given, until endOfText.
    bool follow(std::int32_t position);
    // Text added to the running run, and the end of a followed run's text, both accepted.
    void append(const std::string& utf8);
    void endOfText();
    void stop(std::int32_t position);
    // Clear pressed; it does nothing during a run.
    void clear(std::int32_t position);
    // The display given a whole text outside any run (what many earlier runs would have left).
    void showText(const std::string& utf8);

    // Whether a run is in progress with the run at position, and whether its timer is on: not
    // while a followed run waits.
    bool running(std::int32_t position) const;
    bool timerOn(std::int32_t position) const;
    const std::string& source() const { return m_source; }
    bool wrap() const { return m_wrap; }
    std::int64_t intervalMs() const { return m_intervalMs; }
    int reports() const { return m_reports; }
    // The display's text (UTF-8) with the run at position: what earlier runs left, then the
    // bytes this run typed, read as the display reads them.
    std::string display(std::int32_t position) const;

private:
    bool begin(std::int32_t position, bool following);
    // The run's text joins what the display held before it.
    void fold(std::int32_t position);

    std::string m_shown;
    std::string m_source;
    bool m_runActive = false;
    // Followed, and waiting at its end until endOfText; ended at its text's end once that
    // came, an empty text too.
    bool m_following = false;
    bool m_followed = false;
    bool m_wrap = false;
    std::int64_t m_intervalMs = 0;
    int m_reports = 0;
};

} // namespace soak
