// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/accessibility/TextAccessibleFactory.h"
#include "gui/text/display/TMemo.h"
#include "gui/text/field/TEdit.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>

namespace {

enum class Widget { Display, Field };
enum Step { Before = -1, At = 0, After = 1 };

struct Widgets {
    QWidget window;
    gui::TMemo* memo = new gui::TMemo(&window);
    gui::TEdit* edit = new gui::TEdit(&window);

    Widgets()
    {
        memo->setGeometry(0, 0, 382, 136);
        edit->setGeometry(0, 140, 200, 21);
        window.resize(400, 170);
        window.show();
    }

    QAccessibleTextInterface* holding(Widget widget, const QString& text)
    {
        QWidget* shown = memo;
        if (widget == Widget::Display) {
            memo->setText(text.toStdString());
        } else {
            edit->setText(text);
            shown = edit;
        }
        return QAccessible::queryAccessibleInterface(shown)->textInterface();
    }
};

// The unit that each offset from -1 (the end, to Qt) to one past the end gives, as
// "start:end", or "-" for none.
QString unitsAt(QAccessibleTextInterface& text, QAccessible::TextBoundaryType type, Step step)
{
    QStringList units;
    for (int offset = -1; offset <= text.characterCount() + 1; ++offset) {
        int start = -2;
        int end = -2;
        const QString unit = step == Before  ? text.textBeforeOffset(offset, type, &start, &end)
                             : step == After ? text.textAfterOffset(offset, type, &start, &end)
                                             : text.textAtOffset(offset, type, &start, &end);
        if (start == -1 && end == -1 && unit.isEmpty())
            units << QStringLiteral("-");
        else if (unit != text.text(start, end))
            units << QStringLiteral("%1:%2 but %3").arg(start).arg(end).arg(unit);
        else
            units << QStringLiteral("%1:%2").arg(start).arg(end);
    }
    return units.join(QLatin1Char(' '));
}

} // namespace

class TextAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void unitsAroundEveryOffset_data();
    void unitsAroundEveryOffset();
};

void TextAccessibleTest::initTestCase()
{
    gui::installTextAccessibility();
}

// What a screen reader is told of the units of text around each offset, in both widgets.
void TextAccessibleTest::unitsAroundEveryOffset_data()
{
    QTest::addColumn<Widget>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("units");
    QTest::newRow("display words char before")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("33:34 - 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 "
                          "13:14 14:15 15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:25 "
                          "25:26 26:27 27:28 28:29 29:30 30:31 31:32 32:33 33:34 -");
    QTest::newRow("display words char at")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 "
                          "14:15 15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:25 25:26 "
                          "26:27 27:28 28:29 29:30 30:31 31:32 32:33 33:34 - -");
    QTest::newRow("display words char after")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 14:15 "
                          "15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:25 25:26 26:27 "
                          "27:28 28:29 29:30 30:31 31:32 32:33 33:34 - - -");
    QTest::newRow("display words word before")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("33:34 - - - - - 0:5 5:6 5:6 5:6 5:6 5:6 6:11 11:12 12:13 12:13 12:13 "
                          "12:13 12:13 12:13 12:13 13:20 20:21 21:22 21:22 21:22 21:22 22:26 26:27 "
                          "26:27 26:27 26:27 26:27 26:27 27:33 33:34 -");
    QTest::newRow("display words word at")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:5 0:5 0:5 0:5 0:5 5:6 6:11 6:11 6:11 6:11 6:11 11:12 12:13 13:20 "
                          "13:20 13:20 13:20 13:20 13:20 13:20 20:21 21:22 22:26 22:26 22:26 22:26 "
                          "26:27 27:33 27:33 27:33 27:33 27:33 27:33 33:34 - -");
    QTest::newRow("display words word after")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 5:6 5:6 5:6 5:6 5:6 6:11 11:12 11:12 11:12 11:12 11:12 12:13 13:20 "
                          "20:21 20:21 20:21 20:21 20:21 20:21 20:21 21:22 22:26 26:27 26:27 26:27 "
                          "26:27 27:33 33:34 33:34 33:34 33:34 33:34 33:34 - - -");
    QTest::newRow("display words sentence before")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("22:34 - - - - - - - - - - - - - - - - - - - - - - 0:22 0:22 0:22 0:22 "
                          "0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 22:34 -");
    QTest::newRow("display words sentence at")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 "
                          "0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 22:34 22:34 22:34 22:34 22:34 "
                          "22:34 22:34 22:34 22:34 22:34 22:34 22:34 - -");
    QTest::newRow("display words sentence after")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral(
               "- 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 "
               "22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 - - - - - - - - - - - - - -");
    QTest::newRow("display words line before")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("display words line at")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("display words line after")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("display words paragraph before")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("display words paragraph at")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("display words paragraph after")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("display words no before")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("display words no at")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("display words no after")
        << Widget::Display << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("display clusters char before")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("6:7 - - 0:2 2:3 2:3 3:5 5:6 6:7 -");
    QTest::newRow("display clusters char at")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:2 0:2 2:3 3:5 3:5 5:6 6:7 - -");
    QTest::newRow("display clusters char after")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 2:3 2:3 3:5 5:6 5:6 6:7 - - -");
    QTest::newRow("display clusters word before")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("6:7 - - 0:2 2:3 2:3 3:5 5:6 6:7 -");
    QTest::newRow("display clusters word at")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:2 0:2 2:3 3:5 3:5 5:6 6:7 - -");
    QTest::newRow("display clusters word after")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 2:3 2:3 3:5 5:6 5:6 6:7 - - -");
    QTest::newRow("display clusters sentence before")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("0:7 - - - - - - - 0:7 -");
    QTest::newRow("display clusters sentence at")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- 0:7 0:7 0:7 0:7 0:7 0:7 0:7 - -");
    QTest::newRow("display clusters sentence after")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("display clusters line before")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::LineBoundary) << int(Before) << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("display clusters line at")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 -");
    QTest::newRow("display clusters line after")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::LineBoundary) << int(After) << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("display clusters paragraph before")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("display clusters paragraph at")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 -");
    QTest::newRow("display clusters paragraph after")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("display clusters no before")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::NoBoundary) << int(Before) << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("display clusters no at")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 -");
    QTest::newRow("display clusters no after")
        << Widget::Display << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::NoBoundary) << int(After) << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("display spaces char before")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::CharBoundary)
        << int(Before) << QStringLiteral("4:5 - 0:1 1:2 2:3 3:4 4:5 -");
    QTest::newRow("display spaces char at")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 - -");
    QTest::newRow("display spaces char after")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::CharBoundary)
        << int(After) << QStringLiteral("- 1:2 2:3 3:4 4:5 - - -");
    QTest::newRow("display spaces word before")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::WordBoundary)
        << int(Before) << QStringLiteral("4:5 - 0:1 0:1 1:3 3:4 4:5 -");
    QTest::newRow("display spaces word at")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:1 1:3 1:3 3:4 4:5 - -");
    QTest::newRow("display spaces word after")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::WordBoundary)
        << int(After) << QStringLiteral("- 1:3 3:4 3:4 4:5 - - -");
    QTest::newRow("display spaces sentence before")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::SentenceBoundary)
        << int(Before) << QStringLiteral("0:5 - - - - - 0:5 -");
    QTest::newRow("display spaces sentence at")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::SentenceBoundary)
        << int(At) << QStringLiteral("- 0:5 0:5 0:5 0:5 0:5 - -");
    QTest::newRow("display spaces sentence after")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::SentenceBoundary)
        << int(After) << QStringLiteral("- - - - - - - -");
    QTest::newRow("display spaces line before")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::LineBoundary)
        << int(Before) << QStringLiteral("- - - - - - - -");
    QTest::newRow("display spaces line at")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:5 0:5 0:5 0:5 0:5 0:5 0:5 -");
    QTest::newRow("display spaces line after")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::LineBoundary)
        << int(After) << QStringLiteral("- - - - - - - -");
    QTest::newRow("display spaces paragraph before")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::ParagraphBoundary)
        << int(Before) << QStringLiteral("- - - - - - - -");
    QTest::newRow("display spaces paragraph at")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::ParagraphBoundary)
        << int(At) << QStringLiteral("0:5 0:5 0:5 0:5 0:5 0:5 0:5 -");
    QTest::newRow("display spaces paragraph after")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::ParagraphBoundary)
        << int(After) << QStringLiteral("- - - - - - - -");
    QTest::newRow("display spaces no before")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - - - - - - -");
    QTest::newRow("display spaces no at")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:5 0:5 0:5 0:5 0:5 0:5 0:5 -");
    QTest::newRow("display spaces no after")
        << Widget::Display << QStringLiteral("a  b ") << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - - - - - - -");
    QTest::newRow("display punctuation char before")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::CharBoundary)
        << int(Before) << QStringLiteral("5:6 - 0:1 1:2 2:3 3:4 4:5 5:6 -");
    QTest::newRow("display punctuation char at")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 - -");
    QTest::newRow("display punctuation char after")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::CharBoundary)
        << int(After) << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 - - -");
    QTest::newRow("display punctuation word before")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::WordBoundary)
        << int(Before) << QStringLiteral("5:6 - 0:1 1:2 2:3 3:4 4:5 5:6 -");
    QTest::newRow("display punctuation word at")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 - -");
    QTest::newRow("display punctuation word after")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::WordBoundary)
        << int(After) << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 - - -");
    QTest::newRow("display punctuation sentence before")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::SentenceBoundary)
        << int(Before) << QStringLiteral("0:6 - - - - - - 0:6 -");
    QTest::newRow("display punctuation sentence at")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::SentenceBoundary)
        << int(At) << QStringLiteral("- 0:6 0:6 0:6 0:6 0:6 0:6 - -");
    QTest::newRow("display punctuation sentence after")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::SentenceBoundary)
        << int(After) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("display punctuation line before")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::LineBoundary)
        << int(Before) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("display punctuation line at")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:6 0:6 0:6 0:6 0:6 0:6 0:6 0:6 -");
    QTest::newRow("display punctuation line after")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::LineBoundary)
        << int(After) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("display punctuation paragraph before")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::ParagraphBoundary)
        << int(Before) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("display punctuation paragraph at")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::ParagraphBoundary)
        << int(At) << QStringLiteral("0:6 0:6 0:6 0:6 0:6 0:6 0:6 0:6 -");
    QTest::newRow("display punctuation paragraph after")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::ParagraphBoundary)
        << int(After) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("display punctuation no before")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::NoBoundary)
        << int(Before) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("display punctuation no at")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:6 0:6 0:6 0:6 0:6 0:6 0:6 0:6 -");
    QTest::newRow("display punctuation no after")
        << Widget::Display << QStringLiteral("...!? ") << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - - - - - - - -");
    QTest::newRow("display empty char before")
        << Widget::Display << QStringLiteral("") << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("display empty char at")
        << Widget::Display << QStringLiteral("") << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("display empty char after")
        << Widget::Display << QStringLiteral("") << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("display empty word before")
        << Widget::Display << QStringLiteral("") << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("display empty word at")
        << Widget::Display << QStringLiteral("") << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("display empty word after")
        << Widget::Display << QStringLiteral("") << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("display empty sentence before")
        << Widget::Display << QStringLiteral("") << int(QAccessible::SentenceBoundary)
        << int(Before) << QStringLiteral("- - -");
    QTest::newRow("display empty sentence at")
        << Widget::Display << QStringLiteral("") << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("display empty sentence after")
        << Widget::Display << QStringLiteral("") << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("display empty line before")
        << Widget::Display << QStringLiteral("") << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("display empty line at")
        << Widget::Display << QStringLiteral("") << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:0 0:0 -");
    QTest::newRow("display empty line after")
        << Widget::Display << QStringLiteral("") << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("display empty paragraph before")
        << Widget::Display << QStringLiteral("") << int(QAccessible::ParagraphBoundary)
        << int(Before) << QStringLiteral("- - -");
    QTest::newRow("display empty paragraph at")
        << Widget::Display << QStringLiteral("") << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:0 0:0 -");
    QTest::newRow("display empty paragraph after")
        << Widget::Display << QStringLiteral("") << int(QAccessible::ParagraphBoundary)
        << int(After) << QStringLiteral("- - -");
    QTest::newRow("display empty no before")
        << Widget::Display << QStringLiteral("") << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("display empty no at")
        << Widget::Display << QStringLiteral("") << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:0 0:0 -");
    QTest::newRow("display empty no after")
        << Widget::Display << QStringLiteral("") << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("display rtl char before")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("10:11 - 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 -");
    QTest::newRow("display rtl char at")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 - -");
    QTest::newRow("display rtl char after")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 - - -");
    QTest::newRow("display rtl word before")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("6:11 - - - - 0:4 4:5 5:6 5:6 5:6 5:6 5:6 6:11 -");
    QTest::newRow("display rtl word at")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:4 0:4 0:4 0:4 4:5 5:6 6:11 6:11 6:11 6:11 6:11 - -");
    QTest::newRow("display rtl word after")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 4:5 4:5 4:5 4:5 5:6 6:11 - - - - - - -");
    QTest::newRow("display rtl sentence before")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("0:11 - - - - - - - - - - - 0:11 -");
    QTest::newRow("display rtl sentence at")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 - -");
    QTest::newRow("display rtl sentence after")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("display rtl line before")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("display rtl line at")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 -");
    QTest::newRow("display rtl line after")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("display rtl paragraph before")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("display rtl paragraph at")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 -");
    QTest::newRow("display rtl paragraph after")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("display rtl no before")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("display rtl no at")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 -");
    QTest::newRow("display rtl no after")
        << Widget::Display << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("field words char before")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("33:34 - 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 "
                          "13:14 14:15 15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:25 "
                          "25:26 26:27 27:28 28:29 29:30 30:31 31:32 32:33 33:34 -");
    QTest::newRow("field words char at")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 "
                          "14:15 15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:25 25:26 "
                          "26:27 27:28 28:29 29:30 30:31 31:32 32:33 33:34 - -");
    QTest::newRow("field words char after")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 14:15 "
                          "15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:25 25:26 26:27 "
                          "27:28 28:29 29:30 30:31 31:32 32:33 33:34 - - -");
    QTest::newRow("field words word before")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("27:33 - -1:0 -1:0 -1:0 -1:0 0:5 5:6 5:6 5:6 5:6 5:6 6:11 6:11 11:13 "
                          "11:13 11:13 11:13 11:13 11:13 11:13 13:20 13:20 20:22 20:22 20:22 20:22 "
                          "22:26 26:27 26:27 26:27 26:27 26:27 26:27 27:33 27:33 -");
    QTest::newRow("field words word at")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("33:34 0:5 0:5 0:5 0:5 0:5 5:6 6:11 6:11 6:11 6:11 6:11 11:13 11:13 "
                          "13:20 13:20 13:20 13:20 13:20 13:20 13:20 20:22 20:22 22:26 22:26 22:26 "
                          "22:26 26:27 27:33 27:33 27:33 27:33 27:33 27:33 33:34 33:34 -");
    QTest::newRow("field words word after")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 5:6 5:6 5:6 5:6 5:6 6:11 11:13 11:13 11:13 11:13 11:13 13:20 13:20 "
                          "20:22 20:22 20:22 20:22 20:22 20:22 20:22 22:26 22:26 26:27 26:27 26:27 "
                          "26:27 27:33 33:34 33:34 33:34 33:34 33:34 33:34 - - -");
    QTest::newRow("field words sentence before")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("22:34 - -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 "
                          "-1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 0:22 0:22 0:22 0:22 0:22 "
                          "0:22 0:22 0:22 0:22 0:22 0:22 0:22 22:34 -");
    QTest::newRow("field words sentence after")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral(
               "- 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 "
               "22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 - - - - - - - - - - - - - -");
    QTest::newRow("field words line before")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("field words line at")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("field words line after")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("field words paragraph before")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("field words paragraph at")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("field words paragraph after")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("field words no before")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("field words no at")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("field words no after")
        << Widget::Field << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("field clusters char before")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("6:7 - -1:0 0:2 2:3 2:3 3:5 5:6 6:7 -");
    QTest::newRow("field clusters char at")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:2 0:2 2:3 3:5 3:5 5:6 6:7 - -");
    QTest::newRow("field clusters char after")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 2:3 2:3 3:5 5:6 5:6 6:7 - - -");
    QTest::newRow("field clusters word before")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("6:7 - -1:0 0:2 0:2 0:2 0:2 2:6 6:7 -");
    QTest::newRow("field clusters word after")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 2:6 2:6 6:7 6:7 6:7 6:7 - - -");
    QTest::newRow("field clusters sentence before")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("0:7 - -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 0:7 -");
    QTest::newRow("field clusters sentence after")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("field clusters line before")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::LineBoundary) << int(Before) << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("field clusters line at")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 -");
    QTest::newRow("field clusters line after")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::LineBoundary) << int(After) << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("field clusters paragraph before")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("field clusters paragraph at")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 -");
    QTest::newRow("field clusters paragraph after")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("field clusters no before")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::NoBoundary) << int(Before) << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("field clusters no at")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 -");
    QTest::newRow("field clusters no after")
        << Widget::Field << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::NoBoundary) << int(After) << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("field spaces char before")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("4:5 - 0:1 1:2 2:3 3:4 4:5 -");
    QTest::newRow("field spaces char at")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 - -");
    QTest::newRow("field spaces char after")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 - - -");
    QTest::newRow("field spaces word before")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("3:4 - 0:1 0:1 1:3 3:4 3:4 -");
    QTest::newRow("field spaces word at")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("4:5 0:1 1:3 1:3 3:4 4:5 4:5 -");
    QTest::newRow("field spaces word after")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 1:3 3:4 3:4 4:5 - - -");
    QTest::newRow("field spaces sentence before")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::SentenceBoundary)
        << int(Before) << QStringLiteral("0:5 - -1:0 -1:0 -1:0 -1:0 0:5 -");
    QTest::newRow("field spaces sentence after")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::SentenceBoundary)
        << int(After) << QStringLiteral("- - - - - - - -");
    QTest::newRow("field spaces line before")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral("- - - - - - - -");
    QTest::newRow("field spaces line at")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:5 0:5 0:5 0:5 0:5 0:5 0:5 -");
    QTest::newRow("field spaces line after")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- - - - - - - -");
    QTest::newRow("field spaces paragraph before")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::ParagraphBoundary)
        << int(Before) << QStringLiteral("- - - - - - - -");
    QTest::newRow("field spaces paragraph at")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::ParagraphBoundary)
        << int(At) << QStringLiteral("0:5 0:5 0:5 0:5 0:5 0:5 0:5 -");
    QTest::newRow("field spaces paragraph after")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::ParagraphBoundary)
        << int(After) << QStringLiteral("- - - - - - - -");
    QTest::newRow("field spaces no before")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - - - - - - -");
    QTest::newRow("field spaces no at")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:5 0:5 0:5 0:5 0:5 0:5 0:5 -");
    QTest::newRow("field spaces no after")
        << Widget::Field << QStringLiteral("a  b ") << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - - - - - - -");
    QTest::newRow("field punctuation char before")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::CharBoundary)
        << int(Before) << QStringLiteral("5:6 - 0:1 1:2 2:3 3:4 4:5 5:6 -");
    QTest::newRow("field punctuation char at")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 - -");
    QTest::newRow("field punctuation char after")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 - - -");
    QTest::newRow("field punctuation word before")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::WordBoundary)
        << int(Before) << QStringLiteral("-1:0 - -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -");
    QTest::newRow("field punctuation word after")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- - - - - - - - -");
    QTest::newRow("field punctuation sentence before")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::SentenceBoundary)
        << int(Before) << QStringLiteral("0:6 - -1:0 -1:0 -1:0 -1:0 -1:0 0:6 -");
    QTest::newRow("field punctuation sentence after")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::SentenceBoundary)
        << int(After) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("field punctuation line before")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::LineBoundary)
        << int(Before) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("field punctuation line at")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:6 0:6 0:6 0:6 0:6 0:6 0:6 0:6 -");
    QTest::newRow("field punctuation line after")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- - - - - - - - -");
    QTest::newRow("field punctuation paragraph before")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::ParagraphBoundary)
        << int(Before) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("field punctuation paragraph at")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::ParagraphBoundary)
        << int(At) << QStringLiteral("0:6 0:6 0:6 0:6 0:6 0:6 0:6 0:6 -");
    QTest::newRow("field punctuation paragraph after")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::ParagraphBoundary)
        << int(After) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("field punctuation no before")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - -");
    QTest::newRow("field punctuation no at")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:6 0:6 0:6 0:6 0:6 0:6 0:6 0:6 -");
    QTest::newRow("field punctuation no after")
        << Widget::Field << QStringLiteral("...!? ") << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - - - - - - - -");
    QTest::newRow("field empty char before")
        << Widget::Field << QStringLiteral("") << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("field empty char at")
        << Widget::Field << QStringLiteral("") << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("field empty char after")
        << Widget::Field << QStringLiteral("") << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("field empty word before")
        << Widget::Field << QStringLiteral("") << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("field empty word at")
        << Widget::Field << QStringLiteral("") << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("field empty word after")
        << Widget::Field << QStringLiteral("") << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("field empty sentence before")
        << Widget::Field << QStringLiteral("") << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("field empty sentence at")
        << Widget::Field << QStringLiteral("") << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("field empty sentence after")
        << Widget::Field << QStringLiteral("") << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("field empty line before")
        << Widget::Field << QStringLiteral("") << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("field empty line at")
        << Widget::Field << QStringLiteral("") << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("field empty line after")
        << Widget::Field << QStringLiteral("") << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("field empty paragraph before")
        << Widget::Field << QStringLiteral("") << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("field empty paragraph at")
        << Widget::Field << QStringLiteral("") << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("field empty paragraph after")
        << Widget::Field << QStringLiteral("") << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("field empty no before")
        << Widget::Field << QStringLiteral("") << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("field empty no at")
        << Widget::Field << QStringLiteral("") << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("field empty no after")
        << Widget::Field << QStringLiteral("") << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("field rtl char before")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("10:11 - 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 -");
    QTest::newRow("field rtl char at")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 - -");
    QTest::newRow("field rtl char after")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 - - -");
    QTest::newRow("field rtl word before")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("6:11 - -1:0 -1:0 -1:0 0:4 0:4 4:6 4:6 4:6 4:6 4:6 6:11 -");
    QTest::newRow("field rtl word after")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 4:6 4:6 4:6 4:6 6:11 6:11 - - - - - - -");
    QTest::newRow("field rtl sentence before")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("0:11 - -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 -1:0 0:11 -");
    QTest::newRow("field rtl sentence after")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("field rtl line before")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("field rtl line at")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 -");
    QTest::newRow("field rtl line after")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("field rtl paragraph before")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("field rtl paragraph at")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 -");
    QTest::newRow("field rtl paragraph after")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("field rtl no before")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("field rtl no at")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 -");
    QTest::newRow("field rtl no after")
        << Widget::Field << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("display lines char before")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("33:34 - 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 "
                          "13:14 14:15 15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 23:24 "
                          "24:26 26:27 27:28 28:29 29:30 30:31 31:32 32:33 33:34 -");
    QTest::newRow("display lines char at")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 "
                          "14:15 15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:26 24:26 "
                          "26:27 27:28 28:29 29:30 30:31 31:32 32:33 33:34 - -");
    QTest::newRow("display lines char after")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 14:15 "
                          "15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:26 26:27 26:27 "
                          "27:28 28:29 29:30 30:31 31:32 32:33 33:34 - - -");
    QTest::newRow("display lines word before")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("27:34 - - - - - 0:5 5:6 5:6 5:6 5:6 5:6 6:11 11:12 11:12 11:12 11:12 "
                          "11:12 12:17 17:18 17:18 17:18 17:18 17:18 17:18 18:24 18:24 24:26 26:27 "
                          "26:27 26:27 26:27 26:27 26:27 26:27 27:34 -");
    QTest::newRow("display lines word at")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:5 0:5 0:5 0:5 0:5 5:6 6:11 6:11 6:11 6:11 6:11 11:12 12:17 12:17 "
                          "12:17 12:17 12:17 17:18 18:24 18:24 18:24 18:24 18:24 18:24 24:26 24:26 "
                          "26:27 27:34 27:34 27:34 27:34 27:34 27:34 27:34 - -");
    QTest::newRow("display lines word after")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 5:6 5:6 5:6 5:6 5:6 6:11 11:12 11:12 11:12 11:12 11:12 12:17 17:18 "
                          "17:18 17:18 17:18 17:18 18:24 24:26 24:26 24:26 24:26 24:26 24:26 26:27 "
                          "26:27 27:34 - - - - - - - - -");
    QTest::newRow("display lines sentence before")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral(
               "27:34 - - - - - - - - - - - - 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 "
               "0:12 0:12 0:12 0:12 12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 27:34 -");
    QTest::newRow("display lines sentence at")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 12:26 "
                          "12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 27:34 27:34 27:34 27:34 27:34 27:34 27:34 - -");
    QTest::newRow("display lines sentence after")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 "
                          "26:27 26:27 26:27 27:34 - - - - - - - - -");
    QTest::newRow("display lines line before")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral(
               "26:27 - - - - - - - - - - - - 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 "
               "0:12 0:12 0:12 0:12 12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 -");
    QTest::newRow("display lines line at")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("27:34 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 12:26 "
                          "12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 27:34 27:34 27:34 27:34 27:34 27:34 27:34 27:34 -");
    QTest::newRow("display lines line after")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 "
                          "26:27 26:27 26:27 27:34 - - - - - - - - -");
    QTest::newRow("display lines paragraph before")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral(
               "26:27 - - - - - - - - - - - - 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 "
               "0:12 0:12 0:12 0:12 12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 -");
    QTest::newRow("display lines paragraph at")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("27:34 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 12:26 "
                          "12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 27:34 27:34 27:34 27:34 27:34 27:34 27:34 27:34 -");
    QTest::newRow("display lines paragraph after")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral("- 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 "
                          "26:27 26:27 26:27 27:34 - - - - - - - - -");
    QTest::newRow("display lines no before")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("display lines no at")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("display lines no after")
        << Widget::Display << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
}

void TextAccessibleTest::unitsAroundEveryOffset()
{
    QFETCH(Widget, widget);
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(int, step);
    QFETCH(QString, units);

    Widgets widgets;
    QAccessibleTextInterface* accessible = widgets.holding(widget, text);
    const QString found =
        unitsAt(*accessible, static_cast<QAccessible::TextBoundaryType>(boundary), Step(step));
    QCOMPARE(found, units);
}

QTEST_MAIN(TextAccessibleTest)
#include "TextAccessibleTest.moc"
