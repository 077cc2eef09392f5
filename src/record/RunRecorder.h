// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/RecordingOptions.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class TForm1;

namespace gui {
class TApplication;
class TMemo;
} // namespace gui

namespace record {

class FrameEncoder;

// Records the run that Pradeti starts in a window that is never shown, on the run's ideal
// timeline (RecordingTimeline) rather than the timer's: before each frame, the ticks due by its
// time are delivered as the timer delivers them, one after another, and the display's frame
// is run; then the inside of the display, without its border, is drawn whole into the frame,
// as a full repaint draws it. Nothing has the focus, as after a click on Pradeti, so no caret
// shows.
class RunRecorder : public QObject {
    Q_OBJECT

public:
    // Called between two frames with the frames done; throws to end the recording there.
    using BetweenFrames = std::function<void(std::int64_t done)>;

    // form holds the run's text, interval and wrapping in its controls, as the user would set
    // them, and its display's zoom; it is not shown.
    RunRecorder(TForm1& form, gui::TApplication& application, const RecordingOptions& options);

    // The display's colours (TMemo's panel, DisplayView's letters), for an encoder's palette
    // and the padding of an even size.
    static QColor panelColour() { return Qt::black; }
    static QColor letterColour() { return QColor(0, 255, 0); }

    // Lays the display out at the frame's size, with greyscale antialiasing, and presses Pradeti.
    // Returns why the run cannot be recorded, for the user, before any frame is drawn: the window's
    // own report of an interval it refuses, an interval of 0, a frame smaller than a character, a
    // recording over a day.
    std::optional<QString> start();
    QSize frameSize() const { return m_frameSize; }
    // The frames the recording stores, after start().
    std::int64_t frameCount() const;

    // Hands every frame to encoder and finishes it. Throws std::runtime_error with the
    // window's report when a handler fails.
    void record(FrameEncoder& encoder, const BetweenFrames& betweenFrames);

private:
    std::optional<QString> checkSize() const;
    std::optional<QString> checkLength() const;
    void typeUntil(std::int64_t ticks);
    const QImage& drawFrame();

    TForm1& m_form;
    gui::TMemo& m_display;
    const RecordingOptions m_options;
    QSize m_frameSize;
    std::int64_t m_typed = 0;
    std::optional<QString> m_failure;
    QImage m_frame;
};

} // namespace record
