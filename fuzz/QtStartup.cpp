// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer's start-up for the targets that lay text out, which need Qt's fonts: an
// application on the offscreen platform, made before the first input.
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made here rather than at namespace scope, so that it goes before Qt's own statics at exit.
    static QGuiApplication application(*argc, *argv);
    return 0;
}
