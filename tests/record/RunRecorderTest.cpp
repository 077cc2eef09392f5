// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RunRecorder.h"

#include "gui/application/TApplication.h"
#include "gui/controls/TCheckBox.h"
#include "gui/text/field/TEdit.h"
#include "kalvira/TForm1.h"
#include "record/FailureEndsRecording.h"
#include "record/FrameEncoder.h"
#include "record/RecordingTimeline.h"
#include "ReferenceDisplay.h"
#include "ScriptSamples.h"

#include <QTest>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Keeps what it is given, for the test to look at.
class StoringEncoder final : public record::FrameEncoder {
public:
    // The start is counted as RecordingTimeline counts it, in units of 1 / (1000 × fps) s: at 60
    // frames a second, 60000 is one second.
    struct Frame {
        QImage image;
        std::int64_t start;
    };

    void addFrame(const QImage& image, std::int64_t start) override
    {
        // A plain QImage copy shares its pixels, and if the image wraps an outside buffer, later
        // painting there would show in the frames kept here. copy() gives each stored frame pixels
        // of its own.
        frames.push_back({image.copy(), start});
    }
    void finish(std::int64_t at) override { end = at; }

    std::vector<Frame> frames;
    // Empty until finish() is called, which is how stoppedBetweenTwoFrames tells a recording cut
    // short from a finished one.
    std::optional<std::int64_t> end;
};

// One text of every sample, with a space between neighbours, so that a single run goes through all
// the scripts.
QString allSamples()
{
    QStringList texts;
    for (const samples::Sample& sample : samples::scriptSamples)
        texts << samples::text(sample);
    return texts.join(QLatin1Char(' '));
}

} // namespace

class RunRecorderTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void framesShowTheRunAtTheirTimes_data();
    void framesShowTheRunAtTheirTimes();
    void refusedBeforeAnyFrame_data();
    void refusedBeforeAnyFrame();
    void stoppedBetweenTwoFrames();

private:
    void prepare(const QString& text, const QString& interval, bool wrap, double zoom);
    record::RecordingOptions options(std::optional<QSize> size, std::int64_t holdMs) const;

    // Declared before the application, which is constructed on it: members are destroyed in
    // reverse order, so the prompt is the last of the three to go.
    record::FailureEndsRecording m_prompt;
    std::unique_ptr<gui::TApplication> m_application;
    std::unique_ptr<TForm1> m_form;
};

// Qt Test calls this before each data row and cleanup() after it, so no row sees the fields, run
// or zoom another one left.
void RunRecorderTest::init()
{
    m_application = std::make_unique<gui::TApplication>(m_prompt);
    m_application->initialize();
    m_form = std::make_unique<TForm1>(*m_application);
}

void RunRecorderTest::cleanup()
{
    // The form was built on the application, so it goes first.
    m_form.reset();
    m_application.reset();
}

// Sets the window as a user would before pressing Start, so it has to come before the recorder's
// start(). The interval is passed as text because some rows need one that is no number.
void RunRecorderTest::prepare(const QString& text, const QString& interval, bool wrap, double zoom)
{
    m_form->Edit1().setText(text);
    m_form->Edit2().setText(interval);
    m_form->CheckBox1().setChecked(wrap);
    m_form->Memo1().setZoom(zoom);
}

// The rate is fixed at 60 frames a second, and framesShowTheRunAtTheirTimes builds its timeline
// with the same 60: change both together. An empty size leaves the frame at the panel's own.
record::RecordingOptions RunRecorderTest::options(std::optional<QSize> size,
                                                  std::int64_t holdMs) const
{
    return {"run.apng", *record::RecordingFormat::forFile(QStringLiteral("run.apng")), 60, size,
            holdMs};
}

void RunRecorderTest::framesShowTheRunAtTheirTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<std::optional<QSize>>("size");
    QTest::addColumn<QSize>("frameSize");

    const QString latin = QStringLiteral("Labas rytas, pasauli!");
    // The panel's inside in the window: 382 × 136 less its border.
    const QSize panel(380, 134);
    // 21 bytes at 100 ms: a tick comes every 6000 units and a frame every 1000, so each byte gets
    // a frame of its own, 22 with the empty first one. The end is at 21 × 6000 + 1500 × 60 =
    // 216000.
    QTest::newRow("latin at 100 ms")
        << latin << "100" << false << 1.0 << std::optional<QSize>() << panel;
    // At 60 frames a second, 16 or 17 bytes fall between two frames of the grid, so a frame's
    // bytes can end inside a character.
    QTest::newRow("every script at 1 ms, wrapped")
        << allSamples() << "1" << true << 1.0 << std::optional<QSize>() << panel;
    QTest::newRow("every script at 3 ms, scrolled sideways")
        << allSamples() << "3" << false << 1.0 << std::optional<QSize>() << panel;
    QTest::newRow("zoomed, at a size of its own, wrapped")
        << latin.repeated(4) << "7" << true << 2.5 << std::optional<QSize>(QSize(301, 99))
        << QSize(301, 99);
}

// Records a run into memory, then walks a timeline built separately from the same bytes, interval,
// rate and hold, and checks each stored frame's time and pixels against it.
void RunRecorderTest::framesShowTheRunAtTheirTimes()
{
    QFETCH(QString, text);
    QFETCH(QString, interval);
    QFETCH(bool, wrap);
    QFETCH(double, zoom);
    QFETCH(std::optional<QSize>, size);
    QFETCH(QSize, frameSize);

    prepare(text, interval, wrap, zoom);
    record::RunRecorder recorder(*m_form, *m_application, options(size, 1500));
    QCOMPARE(recorder.start(), std::nullopt);
    QCOMPARE(recorder.frameSize(), frameSize);
    StoringEncoder encoder;
    std::int64_t asked = 0;
    // The progress is told once before the first frame and once after each, 0 up to the frame
    // count, so asked ends one above that count. A QCOMPARE failing in here returns from the
    // lambda only, though the test is still marked failed.
    recorder.record(encoder, [&asked](std::int64_t done) { QCOMPARE(done, asked++); });

    const std::string utf8 = text.toStdString();
    const textcore::Utf8Text bytes(utf8);
    const record::RecordingTimeline timeline(bytes, interval.toInt(), 60, 1500);
    QCOMPARE(static_cast<std::int64_t>(encoder.frames.size()), timeline.frameCount());
    QCOMPARE(recorder.frameCount(), timeline.frameCount());
    QCOMPARE(asked, timeline.frameCount() + 1);
    QCOMPARE(encoder.end, std::optional<std::int64_t>(timeline.end()));
    // One display serves the whole walk, because each call appends only the bytes typed since the
    // call before.
    ReferenceDisplay reference(frameSize, wrap, zoom);
    // Frame{} is the empty panel at time 0, where a timeline starts. next() turns empty after the
    // last frame, so the QVERIFY below fails if more frames were stored than it gives.
    std::optional<record::RecordingTimeline::Frame> frame = record::RecordingTimeline::Frame{};
    for (const StoringEncoder::Frame& stored : encoder.frames) {
        QVERIFY(frame);
        QCOMPARE(stored.start, frame->start);
        QCOMPARE(stored.image.size(), frameSize);
        QVERIFY2(stored.image == reference.frame(utf8, static_cast<std::size_t>(frame->ticks)),
                 qPrintable(QStringLiteral("frame at %1 bytes").arg(frame->ticks)));
        frame = timeline.next(*frame);
    }
    // The run ended as one ends in the window: the controls are back.
    QVERIFY(m_form->Pradeti().isEnabled());
}

void RunRecorderTest::refusedBeforeAnyFrame_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<std::optional<QSize>>("size");
    // The beginning of the expected message; an empty one means that start() has to accept the
    // run.
    QTest::addColumn<QString>("refusal");

    const std::optional<QSize> panel;
    QTest::newRow("an interval the window cannot read: its report")
        << "Labas"
        << "abc" << panel << "\"abc\" is an invalid integer.";
    QTest::newRow("an interval the timer refuses: its report")
        << "Labas"
        << "-5" << panel << "No timers available.";
    // Hexadecimal for 2147483648, one more than a signed 32-bit integer holds.
    QTest::newRow("a prefixed interval past 31 bits")
        << "Labas"
        << "$80000000" << panel << "No timers available.";
    QTest::newRow("an interval of 0, which never ends")
        << "Labas"
        << "0" << panel << "An interval of 0 types nothing";
    // 87 × 1000000 ms is 24:10:00, and the hold of 2000 ms makes it 24:10:02.
    QTest::newRow("over a day, its length told")
        << QString(87, QLatin1Char('x')) << "1000000" << panel
        << "The recording would last 24:10:02, 87 bytes at 1000000 ms";
    QTest::newRow("a size under a character")
        << "Labas"
        << "100" << std::optional<QSize>({6, 40}) << "--size 6x40 is smaller than one character";
    QTest::newRow("a size under a line")
        << "Labas"
        << "100" << std::optional<QSize>({400, 9}) << "--size 400x9 is smaller than one character";
    // One byte at 86398000 ms and the hold of 2000 ms make 86400000 ms, a day to the millisecond:
    // the limit itself is allowed.
    QTest::newRow("a day exactly is recorded") << "x"
                                               << "86398000" << panel << QString();
}

void RunRecorderTest::refusedBeforeAnyFrame()
{
    QFETCH(QString, text);
    QFETCH(QString, interval);
    QFETCH(std::optional<QSize>, size);
    QFETCH(QString, refusal);

    prepare(text, interval, false, 1);
    // The two rows about a day count on this hold of 2000 ms.
    record::RunRecorder recorder(*m_form, *m_application, options(size, 2000));
    const std::optional<QString> refused = recorder.start();
    if (refusal.isEmpty()) {
        QCOMPARE(refused, std::nullopt);
        return;
    }
    QVERIFY(refused);
    QVERIFY2(refused->startsWith(refusal), qPrintable(*refused));
    // A refusal comes before the run has typed a byte.
    QCOMPARE(m_form->run().Position(), 0);
}

// What the recorder is told between two frames can end it there: no frame comes after, and the
// file is not finished.
void RunRecorderTest::stoppedBetweenTwoFrames()
{
    prepare(QStringLiteral("Labas rytas"), QStringLiteral("100"), false, 1);
    record::RunRecorder recorder(*m_form, *m_application, options(std::nullopt, 2000));
    QCOMPARE(recorder.start(), std::nullopt);
    StoringEncoder encoder;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, recorder.record(encoder, [](std::int64_t done) {
        // Three frames are stored when the count told is 3, out of the 12 that 11 bytes at 100 ms
        // would give, so the exception comes well before the end.
        if (done == 3)
            throw std::runtime_error("stopped");
    }));
    QCOMPARE(encoder.frames.size(), 3u);
    QCOMPARE(encoder.end, std::nullopt);
}

// The test class is declared in this source file, so its moc output has to be included here, after
// the declaration.
QTEST_MAIN(RunRecorderTest)
#include "RunRecorderTest.moc"
