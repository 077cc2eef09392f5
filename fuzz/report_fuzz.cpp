// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The failure report of an interval of any text, short or repeated into a long one: the report
// as laid out is no taller than the screen; every line of its message stands inside the
// message and starts where a line may break or between grapheme clusters; the message is the
// report's text, or its start, an ellipsis and its end cut between grapheme clusters with the
// rest of the report whole; and a screen reader is told that text.
#include "gui/application/FailureReportDialog.h"
#include "gui/application/ReportMessage.h"
#include "gui/application/TApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QString>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

bool at(QTextBoundaryFinder::BoundaryType type, const QString& text, qsizetype pos)
{
    QTextBoundaryFinder boundaries(type, text);
    boundaries.setPosition(pos);
    return boundaries.isAtBoundary();
}

bool atCluster(const QString& text, qsizetype pos)
{
    return at(QTextBoundaryFinder::Grapheme, text, pos);
}

void checkShown(const QString& report, const QString& shown)
{
    if (shown == report)
        return;
    const qsizetype ellipsis = shown.indexOf(QChar(0x2026));
    check(ellipsis >= 0 && shown.size() < report.size(), "a message shortened without an ellipsis");
    const QString head = shown.first(ellipsis);
    const QString tail = shown.sliced(ellipsis + 1);
    check(report.startsWith(head) && report.endsWith(tail), "a message that is not the report's");
    check(atCluster(report, head.size()) && atCluster(report, report.size() - tail.size()),
          "a message cut inside a grapheme cluster");
    const qsizetype rest = report.lastIndexOf(QLatin1String("\n\n"));
    check(rest >= 0 && tail.endsWith(report.sliced(rest)), "a report shortened past its message");
}

bool regionalIndicator(QStringView text, qsizetype at)
{
    return at >= 0 && at + 1 < text.size() && text[at] == QChar(0xd83c)
           && text[at + 1] >= QChar(0xdde6) && text[at + 1] <= QChar(0xddff);
}

// Qt 6.4 breaks a line at every 4096th unit of a layout's text where that falls between the
// two regional indicators of a flag, whatever the wrap mode; the report shows no such line
// wider than itself, but the flag stays split.
bool qtSplitsFlag(QStringView text, const QTextLine& line)
{
    const qsizetype start = line.textStart();
    return start % 4096 == 0 && regionalIndicator(text, start - 2)
           && regionalIndicator(text, start);
}

void checkLines(const gui::ReportMessage& message)
{
    const QTextLayout& layout = message.textLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Its advance, not its natural box: that box adds the overhang of the line's last glyph,
        // which in right-to-left text stands at the left, to its right side.
        const qreal left = line.naturalTextRect().left();
        check(left >= 0 && left + line.horizontalAdvance() <= message.width(),
              "a line past the message's side");
        // Between words where the line-breaking rules allow, which may be before a mark on a
        // space, or else between grapheme clusters.
        const qsizetype start = line.textStart();
        check(at(QTextBoundaryFinder::Line, layout.text(), start) || atCluster(layout.text(), start)
                  || qtSplitsFlag(layout.text(), line),
              "a line starting inside a cluster");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit, the globals Qt made while the inputs ran end first, and an
    // application that ends after them crashes.
    static const QApplication* const app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte repeats the rest, up to a text of 64 Ki units: taller than the screen or
    // a word wider than the report from a short input.
    const QString piece = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1,
                                            static_cast<qsizetype>(size - 1));
    const qsizetype times = std::min<qsizetype>(1 + qsizetype{data[0]} * data[0],
                                                64 * 1024 / std::max<qsizetype>(1, piece.size()));
    const QString report = gui::TApplication::reportText(
        QStringLiteral("\"%1\" is an invalid integer").arg(piece.repeated(times)));
    gui::FailureReportDialog dialog(QStringLiteral("Kalvira"), report);
    dialog.layout()->activate();

    const int titleBar = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    check(dialog.height() + titleBar <= dialog.screen()->availableGeometry().height(),
          "a report taller than the screen");
    auto* message = dialog.findChild<gui::ReportMessage*>(QStringLiteral("message"));
    check(message != nullptr, "no message");
    checkShown(QString(report).replace(QLatin1Char('\r'), QLatin1Char('\n')), message->text());
    checkLines(*message);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(message);
    check(accessible->role() == QAccessible::StaticText
              && accessible->text(QAccessible::Name) == message->text(),
          "a screen reader told other than the message");
    return 0;
}
