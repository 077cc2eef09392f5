// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a text field costs with a 10 MB text, ours beside a stock QLineEdit: setting the text,
// pasting it with Ctrl+V, one keystroke with the repaint that follows (the first after setText,
// the first after the paste, then at the end and at the start), and reading it as UTF-8 the way
// a run captures it. Ours also with Arabic carrying combining marks, which shapes with joining
// and bidi (the stock field takes seconds a key with either, so only its end is measured).
//
// --csv FILE writes every figure printed as a row of bench::figureCsv's columns.

#include "BenchSupport.h"
#include "CsvFile.h"
#include "gui/text/field/TEdit.h"
#include "PaintCounter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using bench::repaintDirty;

constexpr qsizetype textSize = 10 * 1024 * 1024;
constexpr int runs = 3;

// Words with Lithuanian letters and spaces, no line break.
QString sampleText()
{
    return bench::repeatedText(QStringLiteral("Labas rytas \u0105\u010D\u0119 \u017Eodis pasauli "),
                               textSize);
}

// Arabic words with vowel marks, a Latin word among them.
QString arabicText()
{
    return bench::repeatedText(
        QStringLiteral("\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627 "
                       "\u0628\u0650\u0643\u064F\u0645\u0652 Labas "),
        textSize);
}

void press(QWidget* field, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(field, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(field, &up);
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double elapsedMs(const std::function<void()>& measured)
{
    const auto start = Clock::now();
    measured();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median of a few runs, each after its own preparation, in milliseconds.
double medianMs(const std::function<void()>& prepare, const std::function<void()>& measured)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        times.push_back(elapsedMs(measured));
    }
    return median(std::move(times));
}

template <typename Field>
void measure(const char* name, const char* textName, const QString& text,
             const std::function<std::string(const Field&)>& text8, bench::CsvFile& csv)
{
    constexpr bool stock = std::is_same_v<Field, QLineEdit>;
    QWidget window;
    auto* field = new Field(&window);
    if constexpr (stock)
        field->setMaxLength(INT_MAX); // the stock cap of 32767 would cut the text
    field->setGeometry(8, 16, 368, 21);
    window.resize(400, 60);
    window.show();
    QApplication::processEvents();
    field->setFocus();
    repaintDirty();

    const auto empty = [field] {
        field->setText(QString());
        repaintDirty();
    };
    const auto keystroke = [field] {
        press(field, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        repaintDirty();
    };
    const double set = medianMs(empty, [&] {
        field->setText(text);
        repaintDirty();
    });
    QGuiApplication::clipboard()->setText(text);
    // Each paste into an empty field, then the first keystroke after it, while the clipboard
    // still holds what was pasted.
    std::vector<double> pastes;
    std::vector<double> keysAfterPaste;
    for (int i = 0; i < runs; ++i) {
        empty();
        pastes.push_back(elapsedMs([field] {
            press(field, Qt::Key_V, Qt::ControlModifier);
            repaintDirty();
        }));
        keysAfterPaste.push_back(elapsedMs(keystroke));
    }
    const double paste = median(pastes);
    const double afterPaste = median(keysAfterPaste);

    // The first keystroke after each setText, while the caller still holds the text it set.
    std::vector<double> keysAfterSet;
    for (int i = 0; i < runs; ++i) {
        field->setText(text);
        press(field, Qt::Key_End, Qt::NoModifier);
        repaintDirty();
        keysAfterSet.push_back(elapsedMs(keystroke));
    }
    const double first = median(keysAfterSet);
    bench::PaintCounter counter;
    field->installEventFilter(&counter);
    const double atEnd = medianMs([] {}, keystroke);
    field->removeEventFilter(&counter);
    double atStart = -1;
    if constexpr (!stock) {
        press(field, Qt::Key_Home, Qt::NoModifier);
        repaintDirty();
        atStart = medianMs([] {}, keystroke);
    }

    std::string utf8;
    const double read =
        medianMs([&utf8] { std::string().swap(utf8); }, [&] { utf8 = text8(*field); });

    std::printf("%-10s %9.1f %9.1f %11.3f %11.3f %9.3f %9.3f %7ld %8.1f\n", name, set, paste,
                afterPaste, first, atEnd, atStart, counter.paints, read);
    const long long bytes = text.toUtf8().size();
    const std::pair<const char*, double> figures[] = {{"settext", set},
                                                      {"paste", paste},
                                                      {"key_after_paste", afterPaste},
                                                      {"key_after_settext", first},
                                                      {"key_at_end", atEnd},
                                                      {"key_at_start", atStart},
                                                      {"read_as_utf8", read}};
    for (const auto& [measurement, value] : figures) {
        // Not measured for the stock field.
        if (value >= 0)
            csv.row(measurement, stock ? "QLineEdit" : "gui::TEdit", textName, bytes, "",
                    measurement == std::string_view("key_at_start") ? "start" : "end", value, "ms");
    }
    csv.row("paints_of_keys_at_end", stock ? "QLineEdit" : "gui::TEdit", textName, bytes, "", "end",
            counter.paints, "paints");
}

} // namespace

int main(int argc, char** argv)
{
    bench::CsvFile csv = bench::figureCsv(argc, argv);
    bench::preferOffscreen();
    QApplication app(argc, argv);

    const QString text = sampleText();
    std::printf(
        "A text of %lld UTF-16 units (%lld bytes of UTF-8), median of %d runs, in ms;\n"
        "a key is one keystroke with its repaint: the first after the paste, the first after\n"
        "setText, then at the end and at the start (-1: not measured); paints counts the\n"
        "repaints of the keys at the end\n\n",
        static_cast<long long>(text.size()), static_cast<long long>(text.toUtf8().size()), runs);
    std::printf("%-10s %9s %9s %11s %11s %9s %9s %7s %8s\n", "field", "setText", "paste",
                "key/paste", "key/set", "key end", "key start", "paints", "text8");
    const auto text8 = [](const gui::TEdit& field) { return field.text8(); };
    measure<gui::TEdit>("TEdit", "lithuanian", text, text8, csv);
    measure<gui::TEdit>("TEdit ar", "arabic", arabicText(), text8, csv);
    measure<QLineEdit>(
        "QLineEdit", "lithuanian", text,
        [](const QLineEdit& field) { return field.text().toStdString(); }, csv);
    return 0;
}
