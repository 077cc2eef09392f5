// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The frames a recording is to hold, for record_check.py to compare the decoded ones with: for
// each byte count read from standard input, one a line, the display holding those bytes of the
// text (ReferenceDisplay), its pixels written to standard output as 32-bit BGRA, and on the
// line of the colours file, how many colours it has.
//
//   record_reference TEXT-FILE WIDTHxHEIGHT WRAP(0|1) ZOOM COLOURS-FILE < COUNTS > FRAMES

#include "ReferenceDisplay.h"

#include <QApplication>
#include <QFile>
#include <QSet>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int colours(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            seen.insert(line[x]);
    }
    return static_cast<int>(seen.size());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 6) {
        std::fprintf(stderr, "usage: record_reference TEXT-FILE WxH WRAP ZOOM COLOURS-FILE\n");
        return 2;
    }
    QFile file(arguments[1]);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const std::string text = file.readAll().toStdString();
    const QStringList size = arguments[2].split(QLatin1Char('x'));
    ReferenceDisplay display(QSize(size.value(0).toInt(), size.value(1).toInt()),
                             arguments[3] == QLatin1String("1"), arguments[4].toDouble());
    QFile counts(arguments[5]);
    if (!counts.open(QIODevice::WriteOnly))
        return 1;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QImage frame = display.frame(text, std::stoul(line));
        std::fwrite(frame.constBits(), 1, static_cast<std::size_t>(frame.sizeInBytes()), stdout);
        counts.write(QByteArray::number(colours(frame)) + '\n');
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
