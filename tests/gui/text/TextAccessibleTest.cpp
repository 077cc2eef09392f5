// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/accessibility/TextAccessibleFactory.h"
#include "gui/text/display/TMemo.h"
#include "gui/text/field/TEdit.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>

namespace {

// Checks which unit of text the accessible text interfaces of a display and a field return before,
// at and after each offset. A data row names a text, a boundary type, a step and the expected
// ranges; the test puts the text into both widgets, walks the offsets through the interface and
// compares one joined string. The step passes through the table as an int and is cast back to pick
// the query call. Text accessibility has to be installed before the first interface is asked for.
// One expected list serves both widgets, unless the row is for the display alone.
enum Step { Before = -1, At = 0, After = 1 };

// Holds the window and the two widgets for a single data row. The row's Shown value is not stored
// here: the constructor fills both widgets either way, and the test reads Shown to decide whether
// the field is compared as well.
struct Widgets {
    // The field holds one line: a text with line breaks is the display's alone.
    enum Shown { Both, DisplayOnly };

    // Has to stay the first member: members are initialised in declaration order, and the two
    // below are given this window's address as they are built. As their Qt parent it also deletes
    // them, which is why there is no destructor and why neither pointer may be used once the
    // window is gone.
    QWidget window;
    gui::TMemo* memo = new gui::TMemo(&window);
    gui::TEdit* edit = new gui::TEdit(&window);

    // Gives both widgets the same text, so that one expected list can describe both. A text with
    // line breaks reaches the field too, but the rows that use one are marked DisplayOnly and what
    // the field makes of it is not compared.
    explicit Widgets(const QString& text)
    {
        // The display takes up y 0 to 135 and the field y 140 to 160, so the two do not overlap
        // and both fit in the 400 by 170 window.
        memo->setGeometry(0, 0, 382, 136);
        edit->setGeometry(0, 140, 200, 21);
        window.resize(400, 170);
        window.show();
        memo->setText(text.toStdString());
        edit->setText(text);
    }

    // Works only after initTestCase() has run and for a widget whose accessible interface offers a
    // text interface, because the result is a reference and has no way to say "none". Qt keeps the
    // interface and drops it along with the widget, so the reference must not outlive the Widgets
    // object.
    static QAccessibleTextInterface& accessible(QWidget* widget)
    {
        return *QAccessible::queryAccessibleInterface(widget)->textInterface();
    }
};

// The unit that each offset from -1 (the end, to Qt) to one past the end gives, as
// "start:end", or "-" for none.
QString unitsAt(QAccessibleTextInterface& text, QAccessible::TextBoundaryType type, Step step)
{
    // Gathers one entry per offset, in offset order, so the position in the result tells the
    // offset: the first entry is for -1, the second for 0. A text of length n gives n + 3 entries,
    // for example 37 for a text of 34 units. A row whose list has a different number of entries
    // cannot match.
    QStringList units;
    // Both ends go past the text on purpose: -1 is the special offset, characterCount() is the
    // position after the last unit, and one more is out of range. For a length of 5 the offsets
    // run from -1 to 6, which makes 8 entries.
    for (int offset = -1; offset <= text.characterCount() + 1; ++offset) {
        // -2 is neither a valid position nor the -1 that stands for "no unit". A query that leaves
        // the two outputs untouched therefore cannot pass for a proper "none", since the check
        // below asks for exactly -1 in both.
        int start = -2;
        int end = -2;
        // The three calls take the same arguments and differ only in which unit they pick relative
        // to the offset. The range comes back through start and end, the text as the return value,
        // and the two are checked against each other below.
        const QString unit = step == Before  ? text.textBeforeOffset(offset, type, &start, &end)
                             : step == After ? text.textAfterOffset(offset, type, &start, &end)
                                             : text.textAtOffset(offset, type, &start, &end);
        // "None" needs both outputs at -1 and an empty string. An empty unit with a real position
        // is something else and prints as a range such as 0:0, which the rows for the empty text
        // rely on. When the returned string differs from what text() gives for the same range, the
        // entry carries a "but" and the string, so it cannot equal a plain "start:end" and the
        // failure message shows what came back.
        if (start == -1 && end == -1 && unit.isEmpty())
            units << QStringLiteral("-");
        else if (unit != text.text(start, end))
            units << QStringLiteral("%1:%2 but %3").arg(start).arg(end).arg(unit);
        else
            units << QStringLiteral("%1:%2").arg(start).arg(end);
    }
    // Joining gives one string per row, so a single comparison covers the whole walk and a failure
    // prints the actual and expected lists in full, where the differing entry can be counted back
    // to its offset.
    return units.join(QLatin1Char(' '));
}

} // namespace

// Qt Test finds the test functions through the meta-object, so they have to be private slots. The
// _data suffix ties the table to the function of the same name, which then runs once for each row;
// renaming one without the other would break that tie.
class TextAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test recognises this name and calls it once, before the first test function, so the
    // set-up here holds for every row.
    void initTestCase();
    void unitsAroundEveryOffset_data();
    void unitsAroundEveryOffset();
};

// Has to come before any query for an accessible interface, since accessible() uses the answer
// without a fallback. The rows need no set-up of their own beyond the Widgets object that each one
// builds.
void TextAccessibleTest::initTestCase()
{
    gui::installTextAccessibility();
}

// What a screen reader is told of the units of text around each offset; the display and the
// field tell it alike.
void TextAccessibleTest::unitsAroundEveryOffset_data()
{
    // The values streamed into a row must follow the order of these columns and have exactly their
    // types, and QFETCH looks them up by these names. That is why each row wraps the boundary and
    // the step in int(): the bare enum values would carry their own types and not match the int
    // columns. The table crosses seven texts with six boundary types and three steps, 126 rows in
    // all, and each row is named after its text, boundary and step.
    QTest::addColumn<Widgets::Shown>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("units");
    // The text has 34 units, so each list for it has 37 entries. Before an offset means the unit
    // ahead of the one that holds it: nothing at 0, 0:1 at 1, 33:34 at 34. Offset -1 gives the
    // same as 34, the last character, and 35 is out of range and gives none.
    QTest::newRow("words char before")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("33:34 - 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 "
                          "13:14 14:15 15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:25 "
                          "25:26 26:27 27:28 28:29 29:30 30:31 31:32 32:33 33:34 -");
    // Here -1 and 34 both give none: the end of the text lies behind the last character, not in
    // it. Each offset from 0 to 33 gives the one character that starts there.
    QTest::newRow("words char at")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 "
                          "14:15 15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:25 25:26 "
                          "26:27 27:28 28:29 29:30 30:31 31:32 32:33 33:34 - -");
    // The list ends in three dashes because offset 33 is already in the last character and has
    // nothing after it, followed by 34 and 35. Offset -1 has nothing after it either.
    QTest::newRow("words char after")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 14:15 "
                          "15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:25 25:26 26:27 "
                          "27:28 28:29 29:30 30:31 31:32 32:33 33:34 - - -");
    // Spaces and punctuation marks count as word units of their own. Offsets 13 to 19 all lie in
    // "pasauli" (13:20), so the unit before them is the space 12:13, not the word "rytas". Offset
    // 20, on the full stop, is the first to give 13:20 itself.
    QTest::newRow("words word before")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("33:34 - - - - - 0:5 5:6 5:6 5:6 5:6 5:6 6:11 11:12 12:13 12:13 12:13 "
                          "12:13 12:13 12:13 12:13 13:20 20:21 21:22 21:22 21:22 21:22 22:26 26:27 "
                          "26:27 26:27 26:27 26:27 26:27 27:33 33:34 -");
    // The units run without gaps: 0:5, 5:6, 6:11, 11:12, 12:13, 13:20 and so on up to 33:34, so
    // each offset within the text has one. At offset 11 this is the comma and at 12 the space
    // behind it; the two are not merged.
    QTest::newRow("words word at")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:5 0:5 0:5 0:5 0:5 5:6 6:11 6:11 6:11 6:11 6:11 11:12 12:13 13:20 "
                          "13:20 13:20 13:20 13:20 13:20 13:20 20:21 21:22 22:26 22:26 22:26 22:26 "
                          "26:27 27:33 27:33 27:33 27:33 27:33 27:33 33:34 - -");
    // Mirrors the list for before. Offsets 6 to 10 in "rytas" give the comma 11:12, and offset 12,
    // the space, gives the next word 13:20. From the question mark at 33 on there is nothing more.
    QTest::newRow("words word after")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 5:6 5:6 5:6 5:6 5:6 6:11 11:12 11:12 11:12 11:12 11:12 12:13 13:20 "
                          "20:21 20:21 20:21 20:21 20:21 20:21 20:21 21:22 22:26 26:27 26:27 26:27 "
                          "26:27 27:33 33:34 33:34 33:34 33:34 33:34 33:34 - - -");
    // The space after the full stop belongs to the first sentence, so the second starts at 22 and
    // not at 21. Offsets 0 to 21 thus have no sentence before them, 22 to 33 have 0:22, and the
    // end (34 or -1) has the last sentence, 22:34.
    QTest::newRow("words sentence before")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("22:34 - - - - - - - - - - - - - - - - - - - - - - 0:22 0:22 0:22 0:22 "
                          "0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 22:34 -");
    QTest::newRow("words sentence at")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 "
                          "0:22 0:22 0:22 0:22 0:22 0:22 0:22 0:22 22:34 22:34 22:34 22:34 22:34 "
                          "22:34 22:34 22:34 22:34 22:34 22:34 22:34 - -");
    // Only offsets 0 to 21 have a sentence after them. The comma inside the first sentence does
    // not divide it.
    QTest::newRow("words sentence after")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral(
               "- 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 "
               "22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 22:34 - - - - - - - - - - - - - -");
    // All dashes, even at the end. Unlike a character, word or sentence, a line also holds the
    // offset at its end, so the line before 34 is the one ahead of the last line, and a text of
    // one line has none.
    QTest::newRow("words line before")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("words line at")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("words line after")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("words paragraph before")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    // Paragraphs follow the same rule as lines at the end of the text: -1 and 34 still lie in
    // 0:34, and so nothing comes before or after it.
    QTest::newRow("words paragraph at")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("words paragraph after")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("words no before")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    // With no boundary the unit is the whole text, for each offset from -1 to 34. There can be no
    // second unit, which is why the rows before and after this one are all dashes.
    QTest::newRow("words no at")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("words no after")
        << Widgets::Both << QStringLiteral("Labas rytas, pasauli. Kaip sekasi?")
        << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("clusters char before")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("6:7 - - 0:2 2:3 2:3 3:5 5:6 6:7 -");
    // An offset in the middle of a character gives the whole of it: 0 and 1 both give 0:2, 3 and 4
    // both give 3:5. A split at single UTF-16 units would show up here as 0:1 or 4:5.
    QTest::newRow("clusters char at")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:2 0:2 2:3 3:5 3:5 5:6 6:7 - -");
    QTest::newRow("clusters char after")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 2:3 2:3 3:5 5:6 5:6 6:7 - - -");
    QTest::newRow("clusters word before")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("6:7 - - 0:2 2:3 2:3 3:5 5:6 6:7 -");
    // The word lists for this text equal the character lists, since each of its words is a single
    // character. The emoji forms a word unit of its own, 3:5, between the two spaces.
    QTest::newRow("clusters word at")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:2 0:2 2:3 3:5 3:5 5:6 6:7 - -");
    QTest::newRow("clusters word after")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 2:3 2:3 3:5 5:6 5:6 6:7 - - -");
    // With no sentence end inside the text there is one sentence, 0:7. It counts as before only
    // from the end, offset 7 or -1; from 0 to 6 the offset is still in it.
    QTest::newRow("clusters sentence before")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("0:7 - - - - - - - 0:7 -");
    QTest::newRow("clusters sentence at")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- 0:7 0:7 0:7 0:7 0:7 0:7 0:7 - -");
    QTest::newRow("clusters sentence after")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("clusters line before")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::LineBoundary) << int(Before) << QStringLiteral("- - - - - - - - - -");
    // Nine offsets, -1 to 7, give the one line, and only 8 gives none.
    QTest::newRow("clusters line at")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 -");
    QTest::newRow("clusters line after")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::LineBoundary) << int(After) << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("clusters paragraph before")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("clusters paragraph at")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 -");
    QTest::newRow("clusters paragraph after")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("clusters no before")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::NoBoundary) << int(Before) << QStringLiteral("- - - - - - - - - -");
    QTest::newRow("clusters no at") << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
                                    << int(QAccessible::NoBoundary) << int(At)
                                    << QStringLiteral("0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 0:7 -");
    QTest::newRow("clusters no after")
        << Widgets::Both << QStringLiteral("e\u0301 \U0001F600 \u0105")
        << int(QAccessible::NoBoundary) << int(After) << QStringLiteral("- - - - - - - - - -");
    // The text is 5 units long with two spaces in a row at 1 and 2. As characters they stay apart,
    // 1:2 and 2:3, in contrast to the word rows below.
    QTest::newRow("spaces char before")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("4:5 - 0:1 1:2 2:3 3:4 4:5 -");
    QTest::newRow("spaces char at")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 - -");
    QTest::newRow("spaces char after")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 - - -");
    // A run of spaces is one word unit, so offsets 1 and 2 both lie in 1:3 and have 0:1 before
    // them. Offset 3, on the "b", is the first to give 1:3.
    QTest::newRow("spaces word before")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("4:5 - 0:1 0:1 1:3 3:4 4:5 -");
    QTest::newRow("spaces word at")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:1 1:3 1:3 3:4 4:5 - -");
    QTest::newRow("spaces word after")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 1:3 3:4 3:4 4:5 - - -");
    QTest::newRow("spaces sentence before")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::SentenceBoundary)
        << int(Before) << QStringLiteral("0:5 - - - - - 0:5 -");
    // Trailing space stays in the sentence: the unit is 0:5 and not 0:4.
    QTest::newRow("spaces sentence at")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- 0:5 0:5 0:5 0:5 0:5 - -");
    QTest::newRow("spaces sentence after")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::SentenceBoundary)
        << int(After) << QStringLiteral("- - - - - - - -");
    QTest::newRow("spaces line before")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral("- - - - - - - -");
    QTest::newRow("spaces line at")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:5 0:5 0:5 0:5 0:5 0:5 0:5 -");
    QTest::newRow("spaces line after")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- - - - - - - -");
    QTest::newRow("spaces paragraph before")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::ParagraphBoundary)
        << int(Before) << QStringLiteral("- - - - - - - -");
    QTest::newRow("spaces paragraph at")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::ParagraphBoundary)
        << int(At) << QStringLiteral("0:5 0:5 0:5 0:5 0:5 0:5 0:5 -");
    QTest::newRow("spaces paragraph after")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::ParagraphBoundary)
        << int(After) << QStringLiteral("- - - - - - - -");
    QTest::newRow("spaces no before")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - - - - - - -");
    QTest::newRow("spaces no at") << Widgets::Both << QStringLiteral("a  b ")
                                  << int(QAccessible::NoBoundary) << int(At)
                                  << QStringLiteral("0:5 0:5 0:5 0:5 0:5 0:5 0:5 -");
    QTest::newRow("spaces no after")
        << Widgets::Both << QStringLiteral("a  b ") << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - - - - - - -");
    QTest::newRow("punctuation char before")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::CharBoundary)
        << int(Before) << QStringLiteral("5:6 - 0:1 1:2 2:3 3:4 4:5 5:6 -");
    QTest::newRow("punctuation char at")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 - -");
    QTest::newRow("punctuation char after")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 - - -");
    QTest::newRow("punctuation word before")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::WordBoundary)
        << int(Before) << QStringLiteral("5:6 - 0:1 1:2 2:3 3:4 4:5 5:6 -");
    // Punctuation marks are not merged the way spaces are: each of the three equal dots is a unit
    // of its own, 0:1, 1:2 and 2:3, so the word lists here equal the character lists.
    QTest::newRow("punctuation word at")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 - -");
    QTest::newRow("punctuation word after")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 - - -");
    QTest::newRow("punctuation sentence before")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::SentenceBoundary)
        << int(Before) << QStringLiteral("0:6 - - - - - - 0:6 -");
    // The run of marks closes one sentence together, and the space after it belongs to that
    // sentence too, which gives 0:6 for offsets 0 to 5. A sentence end at each mark would give
    // several ranges instead.
    QTest::newRow("punctuation sentence at")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::SentenceBoundary)
        << int(At) << QStringLiteral("- 0:6 0:6 0:6 0:6 0:6 0:6 - -");
    QTest::newRow("punctuation sentence after")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::SentenceBoundary)
        << int(After) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("punctuation line before")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::LineBoundary)
        << int(Before) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("punctuation line at")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:6 0:6 0:6 0:6 0:6 0:6 0:6 0:6 -");
    QTest::newRow("punctuation line after")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- - - - - - - - -");
    QTest::newRow("punctuation paragraph before")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::ParagraphBoundary)
        << int(Before) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("punctuation paragraph at")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::ParagraphBoundary)
        << int(At) << QStringLiteral("0:6 0:6 0:6 0:6 0:6 0:6 0:6 0:6 -");
    QTest::newRow("punctuation paragraph after")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::ParagraphBoundary)
        << int(After) << QStringLiteral("- - - - - - - - -");
    QTest::newRow("punctuation no before")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - -");
    QTest::newRow("punctuation no at")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:6 0:6 0:6 0:6 0:6 0:6 0:6 0:6 -");
    QTest::newRow("punctuation no after")
        << Widgets::Both << QStringLiteral("...!? ") << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - - - - - - - -");
    // The lists for this text have three entries, for the offsets -1, 0 and 1. Characters, words
    // and sentences have no unit at any of them.
    QTest::newRow("empty char before")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("empty char at")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("empty char after")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("empty word before")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("empty word at")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("empty word after")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("empty sentence before")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("empty sentence at")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- - -");
    QTest::newRow("empty sentence after")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("empty line before")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral("- - -");
    // An empty text still has one line, which is empty: offsets -1 and 0 give 0:0, not none.
    // unitsAt() tells the two apart by the positions, as the returned string is empty in both
    // cases. Paragraphs and the whole text behave the same way, and offset 1 is already out of
    // range.
    QTest::newRow("empty line at")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:0 0:0 -");
    QTest::newRow("empty line after")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("empty paragraph before")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("empty paragraph at")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:0 0:0 -");
    QTest::newRow("empty paragraph after")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral("- - -");
    QTest::newRow("empty no before")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - -");
    QTest::newRow("empty no at") << Widgets::Both << QStringLiteral("")
                                 << int(QAccessible::NoBoundary) << int(At)
                                 << QStringLiteral("0:0 0:0 -");
    QTest::newRow("empty no after")
        << Widgets::Both << QStringLiteral("") << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral("- - -");
    // Four Hebrew letters, a comma, a space and "world" make 11 units. Offsets follow the order in
    // which the text is stored, not the order on screen, so before always means a lower offset, in
    // the right-to-left part too.
    QTest::newRow("rtl char before")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("10:11 - 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 -");
    QTest::newRow("rtl char at") << Widgets::Both
                                 << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
                                 << int(QAccessible::CharBoundary) << int(At)
                                 << QStringLiteral(
                                        "- 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 - -");
    QTest::newRow("rtl char after")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 - - -");
    QTest::newRow("rtl word before")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("6:11 - - - - 0:4 4:5 5:6 5:6 5:6 5:6 5:6 6:11 -");
    // The Hebrew word is 0:4, the comma 4:5, the space 5:6 and "world" 6:11. The change of
    // direction within the text adds no boundary and moves none.
    QTest::newRow("rtl word at") << Widgets::Both
                                 << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
                                 << int(QAccessible::WordBoundary) << int(At)
                                 << QStringLiteral(
                                        "- 0:4 0:4 0:4 0:4 4:5 5:6 6:11 6:11 6:11 6:11 6:11 - -");
    QTest::newRow("rtl word after")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 4:5 4:5 4:5 4:5 5:6 6:11 - - - - - - -");
    QTest::newRow("rtl sentence before")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral("0:11 - - - - - - - - - - - 0:11 -");
    QTest::newRow("rtl sentence at")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 - -");
    QTest::newRow("rtl sentence after")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("rtl line before")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - - - - - -");
    // The line stays one range, 0:11, although it mixes two writing directions.
    QTest::newRow("rtl line at")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 -");
    QTest::newRow("rtl line after")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("rtl paragraph before")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("rtl paragraph at")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 -");
    QTest::newRow("rtl paragraph after")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("rtl no before")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral("- - - - - - - - - - - - - -");
    QTest::newRow("rtl no at")
        << Widgets::Both << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
        << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 0:11 -");
    QTest::newRow("rtl no after") << Widgets::Both
                                  << QStringLiteral("\u05E9\u05DC\u05D5\u05DD, world")
                                  << int(QAccessible::NoBoundary) << int(After)
                                  << QStringLiteral("- - - - - - - - - - - - - -");
    // The breaks are a line feed at 11, a carriage return with line feed at 24 and 25, and another
    // line feed at 26. The pair is one character, 24:26, so offset 25 falls inside it and gives
    // 23:24, as 24 does; offset 26 gives the pair itself.
    QTest::newRow("lines char before")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::CharBoundary) << int(Before)
        << QStringLiteral("33:34 - 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 "
                          "13:14 14:15 15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 23:24 "
                          "24:26 26:27 27:28 28:29 29:30 30:31 31:32 32:33 33:34 -");
    QTest::newRow("lines char at")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::CharBoundary) << int(At)
        << QStringLiteral("- 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 "
                          "14:15 15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:26 24:26 "
                          "26:27 27:28 28:29 29:30 30:31 31:32 32:33 33:34 - -");
    QTest::newRow("lines char after")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::CharBoundary) << int(After)
        << QStringLiteral("- 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:12 12:13 13:14 14:15 "
                          "15:16 16:17 17:18 18:19 19:20 20:21 21:22 22:23 23:24 24:26 26:27 26:27 "
                          "27:28 28:29 29:30 30:31 31:32 32:33 33:34 - - -");
    QTest::newRow("lines word before")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::WordBoundary) << int(Before)
        << QStringLiteral("27:34 - - - - - 0:5 5:6 5:6 5:6 5:6 5:6 6:11 11:12 11:12 11:12 11:12 "
                          "11:12 12:17 17:18 17:18 17:18 17:18 17:18 17:18 18:24 18:24 24:26 26:27 "
                          "26:27 26:27 26:27 26:27 26:27 26:27 27:34 -");
    // Each line break is a word unit of its own, and neighbouring ones are not merged as spaces
    // are: 24:26 is followed by 26:27. Offset 11 gives the first break, 11:12.
    QTest::newRow("lines word at")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::WordBoundary) << int(At)
        << QStringLiteral("- 0:5 0:5 0:5 0:5 0:5 5:6 6:11 6:11 6:11 6:11 6:11 11:12 12:17 12:17 "
                          "12:17 12:17 12:17 17:18 18:24 18:24 18:24 18:24 18:24 18:24 24:26 24:26 "
                          "26:27 27:34 27:34 27:34 27:34 27:34 27:34 27:34 - -");
    QTest::newRow("lines word after")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::WordBoundary) << int(After)
        << QStringLiteral("- 5:6 5:6 5:6 5:6 5:6 6:11 11:12 11:12 11:12 11:12 11:12 12:17 17:18 "
                          "17:18 17:18 17:18 17:18 18:24 24:26 24:26 24:26 24:26 24:26 24:26 26:27 "
                          "26:27 27:34 - - - - - - - - -");
    QTest::newRow("lines sentence before")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::SentenceBoundary) << int(Before)
        << QStringLiteral(
               "27:34 - - - - - - - - - - - - 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 "
               "0:12 0:12 0:12 0:12 12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 27:34 -");
    // A line break ends a sentence even without a full stop, and belongs to the sentence it ends:
    // 0:12, 12:26, 26:27 and 27:34. The blank line, which holds only its line feed, counts as a
    // sentence as well.
    QTest::newRow("lines sentence at")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::SentenceBoundary) << int(At)
        << QStringLiteral("- 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 12:26 "
                          "12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 27:34 27:34 27:34 27:34 27:34 27:34 27:34 - -");
    QTest::newRow("lines sentence after")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::SentenceBoundary) << int(After)
        << QStringLiteral("- 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 "
                          "26:27 26:27 26:27 27:34 - - - - - - - - -");
    // Differs from the sentence list above at the end of the text: offsets -1 and 34 still lie in
    // the last line, 27:34, so the line before them is the blank one, 26:27, where the sentence
    // rows give 27:34.
    QTest::newRow("lines line before")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::LineBoundary) << int(Before)
        << QStringLiteral(
               "26:27 - - - - - - - - - - - - 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 "
               "0:12 0:12 0:12 0:12 12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 -");
    // A line includes its break, so offset 11, on the first line feed, still gives 0:12, and
    // offset 12 starts 12:26. The offsets -1 and 34 give the last line.
    QTest::newRow("lines line at")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::LineBoundary) << int(At)
        << QStringLiteral("27:34 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 12:26 "
                          "12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 27:34 27:34 27:34 27:34 27:34 27:34 27:34 27:34 -");
    QTest::newRow("lines line after")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::LineBoundary) << int(After)
        << QStringLiteral("- 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 "
                          "26:27 26:27 26:27 27:34 - - - - - - - - -");
    // The three paragraph lists equal the three line lists for this text: each line break ends a
    // paragraph, and no blank line is needed to part two of them.
    QTest::newRow("lines paragraph before")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::ParagraphBoundary) << int(Before)
        << QStringLiteral(
               "26:27 - - - - - - - - - - - - 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 "
               "0:12 0:12 0:12 0:12 12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 -");
    QTest::newRow("lines paragraph at")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::ParagraphBoundary) << int(At)
        << QStringLiteral("27:34 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 0:12 12:26 "
                          "12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 27:34 27:34 27:34 27:34 27:34 27:34 27:34 27:34 -");
    QTest::newRow("lines paragraph after")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::ParagraphBoundary) << int(After)
        << QStringLiteral("- 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 12:26 "
                          "12:26 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 26:27 "
                          "26:27 26:27 26:27 27:34 - - - - - - - - -");
    // Line breaks do not matter without a boundary: the unit is still the whole text, 0:34, so
    // nothing lies before or after it even here.
    QTest::newRow("lines no before")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::NoBoundary) << int(Before)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    QTest::newRow("lines no at")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::NoBoundary) << int(At)
        << QStringLiteral("0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 "
                          "0:34 0:34 0:34 0:34 0:34 0:34 0:34 0:34 -");
    QTest::newRow("lines no after")
        << Widgets::DisplayOnly << QStringLiteral("Labas rytas\nantra eilute\r\n\npabaiga")
        << int(QAccessible::NoBoundary) << int(After)
        << QStringLiteral(
               "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
}

// Runs once per row. The names and types fetched here must match the columns that the _data
// function adds, and the two int values are turned back into their enums before the queries.
void TextAccessibleTest::unitsAroundEveryOffset()
{
    QFETCH(Widgets::Shown, shown);
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(int, step);
    QFETCH(QString, units);

    // Built anew for each row, so neither text nor accessible interfaces carry over from one row
    // to the next. It must live until the last comparison, as the interfaces belong to its
    // widgets.
    Widgets widgets(text);
    const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
    // The display is compared in every row and comes first. QCOMPARE leaves the function when it
    // fails, so for a row that fails here the field is not looked at, and a failure of the field
    // means that the display gave the expected list.
    QCOMPARE(unitsAt(Widgets::accessible(widgets.memo), type, Step(step)), units);
    if (shown == Widgets::Both)
        QCOMPARE(unitsAt(Widgets::accessible(widgets.edit), type, Step(step)), units);
}

// Supplies main(), which creates the application object that widgets need and then runs the slots
// of the class. The .moc include goes with it because the class with Q_OBJECT is declared in a
// .cpp file: its generated meta-object code needs the full class declaration and has to be
// compiled here, after it.
QTEST_MAIN(TextAccessibleTest)
#include "TextAccessibleTest.moc"
