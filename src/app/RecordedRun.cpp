// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/RecordedRun.h"

#include "app/PreparedRun.h"
#include "gui/application/TApplication.h"
#include "kalvira/TForm1.h"
#include "record/EncoderLibrary.h"
#include "record/FailureEndsRecording.h"
#include "record/FrameEncoder.h"
#include "record/RecordingProgress.h"
#include "record/RecordingTarget.h"
#include "record/RunRecorder.h"
#include "record/StopSignals.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kFailureExitCode = 1;

// Ends the recording between two frames once a signal asked for it.
void checkSignals(record::StopSignals& stopSignals)
{
    if (const std::optional<int> signal = stopSignals.caught())
        throw std::runtime_error(std::string("stopped by SIG") + ::sigabbrev_np(*signal));
}

// After the refusals, which need no encoder, and before the target is made.
std::unique_ptr<const record::EncoderLibrary> loadEncoders()
{
    try {
        return std::make_unique<const record::EncoderLibrary>();
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s: cannot load the recording's encoders: %s\n",
                     qUtf8Printable(QCoreApplication::applicationName()), failure.what());
        return nullptr;
    }
}

int recordInto(TForm1& form, gui::TApplication& application,
               const record::RecordingOptions& options, record::StopSignals& stopSignals)
{
    record::RunRecorder recorder(form, application, options);
    if (const std::optional<QString> refusal = recorder.start())
        return CommandLine::refuse(*refusal);
    const std::unique_ptr<const record::EncoderLibrary> encoders = loadEncoders();
    if (!encoders)
        return kFailureExitCode;
    try {
        record::RecordingTarget target(options.target);
        {
            const std::unique_ptr<record::FrameEncoder> encoder = encoders->makeEncoder(
                options.format, target.fd(), recorder.frameSize(), options.fps,
                record::RunRecorder::panelColour(), record::RunRecorder::letterColour());
            record::RecordingProgress progress(recorder.frameCount());
            recorder.record(*encoder, [&](std::int64_t done) {
                checkSignals(stopSignals);
                progress.update(done);
            });
        }
        checkSignals(stopSignals);
        target.commit();
        return 0;
    } catch (const std::exception& failure) {
        // The progress line is erased and the temporary file removed by now.
        std::fprintf(stderr, "%s: cannot record '%s': %s\n",
                     qUtf8Printable(QCoreApplication::applicationName()),
                     options.target.constData(), failure.what());
        return kFailureExitCode;
    }
}

} // namespace

int recordRun(int argc, char* argv[], CommandLine::Settings settings)
{
    // Before Qt makes its threads, which take the signals' mask from this one.
    record::StopSignals stopSignals;
    // A transport libdbus does not know: connecting fails at once, and no bus is started.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // After any -platform given, so that it is the one Qt takes.
    QByteArray platformOption("-platform");
    QByteArray platform("offscreen");
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.end(), {platformOption.data(), platform.data(), nullptr});
    int count = argc + 2;
    QApplication qtApplication(count, arguments.data());

    record::FailureEndsRecording prompt;
    gui::TApplication application(prompt);
    application.setTitle(QStringLiteral("Kalvira"));
    application.initialize();
    const record::RecordingOptions options = *settings.record;
    TForm1 form(application);
    const PreparedRun prepared(form, std::move(settings));
    return recordInto(form, application, options, stopSignals);
}
