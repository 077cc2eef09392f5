// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace gui {

// Tells assistive technology of text appended to a widget a few times a second, however fast it
// comes: one insertion event of all that was appended since the last, at its offset, read from
// the widget as it stands when the event goes out, and never sooner than kGap after the last.
// A screen reader asks a few dozen questions about each insertion (the application's name, the
// object's, the caret, the line for braille), which a run at a frame a screen refresh made cost
// it and the program a third of a core each; what it says during a run comes from the run's
// announcements, and a braille line that grows four times a second is still read as it grows.
class InsertionAnnouncer : public QObject {
    Q_OBJECT

public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;
    // The text of the widget from an offset to its end.
    using TextFrom = std::function<QString(qsizetype)>;

    // The shortest time between two insertion events.
    static constexpr qint64 kGap = 250;

    // told runs after each insertion event, for what must follow it (the caret's event).
    InsertionAnnouncer(QWidget& widget, TextFrom textFrom, std::function<void()> told);

    // A steady clock unless a test drives its own.
    void setClock(Clock clock);

    // Text was appended from offset at to the end; only while assistive technology listens.
    void appended(qsizetype at);
    // Tells what waits at once: before the text changes otherwise than at its end.
    void flush();
    // Whether appended text waits to be told.
    bool waiting() const { return m_at.has_value(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    qint64 due() const;
    void tell();

    QWidget& m_widget;
    TextFrom m_textFrom;
    std::function<void()> m_told;
    Clock m_clock;
    std::optional<qsizetype> m_at;
    std::optional<qint64> m_lastTold;
    QBasicTimer m_timer;
};

} // namespace gui
