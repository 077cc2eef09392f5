// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/field/TEdit.h"
#include "gui/text/accessibility/TextAccessibleFactory.h"
#include "KeyRecorder.h"
#include "ScriptSamples.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QStyleHints>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <set>

namespace {

// A window with the field and another control after it in the focus chain.
struct Window {
    // The field's parent, so a key press that the field ignores travels on to it and is counted in
    // widget.keys. It is declared first because the two pointers below are initialised with its
    // address.
    KeyRecorder widget;
    // Both children belong to widget by Qt's parent rule and are deleted with it when the Window
    // goes out of scope, so the pointers need no cleanup.
    gui::TEdit* edit = new gui::TEdit(&widget);
    QLineEdit* next = new QLineEdit(&widget);

    // Shows the window at once, so a test can send keys and read geometry right after declaring a
    // Window. A test that depends on real focus still has to wait for activation, as
    // tabMovesOnAndBackKeepingTheCaret does.
    Window()
    {
        // heightFollowsTheFont relies on the width of 200 and expects it to stay, while the height
        // has to come out as the font needs it, whatever is asked for here.
        edit->setGeometry(8, 16, 200, 21);
        next->setGeometry(8, 60, 200, 24);
        widget.resize(220, 100);
        widget.show();
        // Keyboard focus belongs to the active window, so activation is requested before the
        // focus. If it arrives later, Qt hands the focus to edit at that moment.
        QApplication::setActiveWindow(&widget);
        edit->setFocus();
    }
};

// Sends one key click per UTF-16 unit with Key_unknown, so the field can go only by the event's
// text. A character outside the basic plane would arrive as two halves; the callers here pass text
// without such characters.
void type(QWidget* widget, const QString& text)
{
    // QTest::keyClicks sends Latin-1 only.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Fifteen characters, six of them outside ASCII, so a wrong encoding shows up both as wrong
// letters and as a wrong length.
const QString lithuanian = QStringLiteral("\u0104\u017Euolas \u010Dia \u0117\u0161\u0173");

std::vector<qsizetype> graphemeBoundaries(const QString& text)
{
    std::vector<qsizetype> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at position 0, which is recorded before the first move; toNextBoundary
    // returns -1 once it is past the end, and that stops the loop.
    for (qsizetype at = finder.position(); at >= 0; at = finder.toNextBoundary())
        result.push_back(at);
    return result;
}

// The pixels of an image that differ clearly from its background, the top-left one's colour.
QImage inkOf(const QImage& image)
{
    // A fixed 32-bit format, so that pixel reads mean the same whatever format the grab came in.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    // The corner must be free of text and frame, or ink and background swap roles. The callers
    // crop three pixels off each side of a grab, or fill the image themselves before drawing.
    const QRgb background = source.pixel(0, 0);
    // One bit per pixel, which inkBox and strayPixels read back with pixelIndex as a plain yes or
    // no.
    QImage ink(source.size(), QImage::Format_Mono);
    ink.fill(0);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = source.pixel(x, y);
            // The largest difference of the three channels decides, not their sum, so coloured
            // text counts as much as grey. On white (255), a grey of 180 differs by 75 and stays
            // background, while 150 differs by 105 and is ink; faint antialiased edges drop out
            // this way.
            const int difference = std::max({std::abs(qRed(p) - qRed(background)),
                                             std::abs(qGreen(p) - qGreen(background)),
                                             std::abs(qBlue(p) - qBlue(background))});
            ink.setPixel(x, y, difference > 96 ? 1 : 0);
        }
    }
    return ink;
}

// The smallest rectangle around the ink of an inkOf image. It stays empty when there is no ink,
// which callers check first, since the edges of an empty box mean nothing.
QRect inkBox(const QImage& ink)
{
    // A null rectangle united with another gives that other one, so the first ink pixel needs no
    // special case.
    QRect box;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            if (ink.pixelIndex(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// How many ink pixels of `ink` (shifted by offset) have none of `other` within a pixel.
int strayPixels(const QImage& ink, const QImage& other, QPoint offset)
{
    // Counts in one direction: ink that `other` has and `ink` lacks goes unnoticed. A full
    // comparison needs a second call with the images swapped and the offset negated.
    int stray = 0;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            if (!ink.pixelIndex(x, y))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    // The pixel is moved by the offset and its 3 by 3 neighbourhood is searched.
                    // With offset (2, -1), the pixel (10, 5) looks at x 11 to 13 and y 3 to 5,
                    // which forgives rounding of glyph positions by one pixel.
                    const QPoint at(x + offset.x() + dx, y + offset.y() + dy);
                    // The bounds test has to come first, because pixelIndex may not be asked about
                    // a point outside the image. Places outside count as having no ink.
                    near = other.rect().contains(at) && other.pixelIndex(at.x(), at.y());
                }
            }
            stray += near ? 0 : 1;
        }
    }
    return stray;
}

// Delivers a left-button mouse event straight to the widget with a time stamp chosen by the
// caller. tripleClickSelectsAll uses this to fix the gaps between clicks without waiting in real
// time.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, quint64 timestamp)
{
    const QPointF local(at);
    // The last but one argument pair follows Qt's convention: the button that changed, then the
    // buttons still held. A release therefore names the left button but reports none as held.
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// QTest runs the private slots in the order they are declared, and a slot with a partner named
// _data once per row of it. The addColumn names and types there must match the QFETCH lines of the
// test. Each test makes its own Window, so fields share nothing, but the clipboard is common to
// the whole process; tests whose result depends on its content set it first.
class TEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keysEdit_data();
    void keysEdit();
    void clipboard_data();
    void clipboard();
    void undoAndRedo_data();
    void undoAndRedo();
    void returnAndEscapeReachTheWindow_data();
    void returnAndEscapeReachTheWindow();
    void tabMovesOnAndBackKeepingTheCaret();
    void heightFollowsTheFont();
    void text8IsUtf8_data();
    void text8IsUtf8();
    void disabledFieldIgnoresKeys();
    void mousePlacesCaretAndSelects();
    void inputMethodCommits();
    void accessibleNameHintAndText();
    void accessibleEdits();
    void tenMegabytes();
    void standardKeys_data();
    void standardKeys();
    void x11LineChords_data();
    void x11LineChords();
    void caretStepsByGraphemeInReadingOrder_data();
    void caretStepsByGraphemeInReadingOrder();
    void deleteTakesAGraphemeBackspaceACodePoint();
    void rightToLeftTextAlignsRight_data();
    void rightToLeftTextAlignsRight();
    void directionFollowsEdits_data();
    void directionFollowsEdits();
    void preeditShowsInline();
    void mousePressCommitsThePreedit();
    void tripleClickSelectsAll();
    void selectingSetsThePrimarySelection();
    void dropsInsertText_data();
    void dropsInsertText();
    void longRightToLeftLineFollowsTheCaret();
    void scriptsDrawAsQtDrawsThem_data();
    void scriptsDrawAsQtDrawsThem();
};

// QTest calls this once, before the first test, so what it sets holds for the whole run.
void TEditTest::initTestCase()
{
    // Keeps the results independent of the locale of the machine the tests run on.
    QLocale::setDefault(QLocale::c());
    // Done before any field exists, because the accessible tests ask QAccessible for the field's
    // interface and read its text through it.
    gui::installTextAccessibility();
}

// Rows hold the text, the caret, the keys to press, and then the text and caret expected.
// Positions count UTF-16 units, so an emoji takes two.
void TEditTest::keysEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("caretAfter");

    // A click given as a key without modifiers also carries its character, in lower case for
    // letters: Key_X types "x". Many rows end with such a click, so that the place where it lands
    // proves where the caret went.
    const auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list) {
        QTestEventList events;
        for (const auto& [key, modifiers] : list)
            events.addKeyClick(key, modifiers);
        return events;
    };
    const auto typed = [](const QString& text) {
        QTestEventList events;
        events.addKeyClicks(text);
        return events;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;

    QTest::newRow("typing inserts at the caret") << "Labas" << 2 << typed("xy") << "Laxybas" << 4;
    QTest::newRow("Backspace deletes before the caret")
        << "Labas" << 2 << keys({{Qt::Key_Backspace, none}}) << "Lbas" << 1;
    QTest::newRow("Delete deletes after the caret")
        << "Labas" << 2 << keys({{Qt::Key_Delete, none}}) << "Laas" << 2;
    QTest::newRow("Backspace at the start does nothing")
        << "Labas" << 0 << keys({{Qt::Key_Backspace, none}}) << "Labas" << 0;
    QTest::newRow("Delete at the end does nothing")
        << "Labas" << 5 << keys({{Qt::Key_Delete, none}}) << "Labas" << 5;
    // The caret goes from 3 to 0 and the "x" typed there moves it to 1, so both the text and the
    // caret confirm the jump.
    QTest::newRow("Home goes to the start")
        << "Labas" << 3 << keys({{Qt::Key_Home, none}, {Qt::Key_X, none}}) << "xLabas" << 1;
    QTest::newRow("End goes to the end")
        << "Labas" << 1 << keys({{Qt::Key_End, none}, {Qt::Key_Exclam, none}}) << "Labas!" << 6;
    // Two steps back from 5 select 3 to 5, "as"; the "x" takes their place, giving "Labx" with the
    // caret at 4.
    QTest::newRow("Shift+Left selects, typing replaces the selection")
        << "Labas" << 5
        << keys({{Qt::Key_Left, Qt::ShiftModifier},
                 {Qt::Key_Left, Qt::ShiftModifier},
                 {Qt::Key_X, none}})
        << "Labx" << 4;
    // The selection runs from 5 back to 3. A plain Left must stop at its start, 3, so "x" makes
    // "Labxas". Taking one step from the caret as well would put it at 2 and give "Laxbas".
    QTest::newRow("Left collapses a selection to its start")
        << "Labas" << 5
        << keys({{Qt::Key_Left, Qt::ShiftModifier},
                 {Qt::Key_Left, Qt::ShiftModifier},
                 {Qt::Key_Left, none},
                 {Qt::Key_X, none}})
        << "Labxas" << 4;
    QTest::newRow("Shift+Home then Backspace deletes the selection")
        << "Labas rytas" << 5
        << keys({{Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_Backspace, none}}) << " rytas" << 0;
    QTest::newRow("Ctrl+A then typing replaces everything")
        << "Labas" << 2 << keys({{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_K, none}}) << "k" << 1;
    // From the end, 11, the caret goes to the start of "rytas" at 6, and the typed "x" moves it to
    // 7.
    QTest::newRow("Ctrl+Left moves to the word before")
        << "Labas rytas" << 11 << keys({{Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_X, none}})
        << "Labas xrytas" << 7;
    // The target is the start of the next word, 6, and not the end of "Labas" at 5.
    QTest::newRow("Ctrl+Right moves to the next word")
        << "Labas rytas" << 0 << keys({{Qt::Key_Right, Qt::ControlModifier}, {Qt::Key_X, none}})
        << "Labas xrytas" << 7;
    // Takes 6 to 11 and leaves the space, since the deletion reaches back just to the word's
    // start.
    QTest::newRow("Ctrl+Backspace deletes the word before")
        << "Labas rytas" << 11 << keys({{Qt::Key_Backspace, Qt::ControlModifier}}) << "Labas " << 6;
    // The emoji fills positions 1 and 2. Deleting a single unit would leave half a pair, which is
    // not valid text, so the caret has to come back to 1.
    QTest::newRow("a surrogate pair goes whole")
        << QStringLiteral("a\U0001F600b") << 3 << keys({{Qt::Key_Backspace, none}}) << "ab" << 1;
    QTest::newRow("Right steps over a surrogate pair")
        << QStringLiteral("a\U0001F600b") << 1 << keys({{Qt::Key_Right, none}, {Qt::Key_X, none}})
        << QStringLiteral("a\U0001F600xb") << 4;
    // After Thai, Qt's boundaries and cursor positions fall inside pairs too.
    const QString thai = QStringLiteral("\u0E44\u0E17\u0E22 ");
    // The prefix is three letters and a space, so the pair stands at 4 and 5 and must go as one.
    QTest::newRow("Delete after thai takes a pair whole")
        << thai + QStringLiteral("\U0001F600x") << 4 << keys({{Qt::Key_Delete, none}})
        << thai + QStringLiteral("x") << 4;
    // One step leads from 4 to 6, over both halves; the "x" typed there leaves the caret at 7.
    QTest::newRow("Right after thai steps over a pair")
        << thai + QStringLiteral("\U0001F600y") << 4
        << keys({{Qt::Key_Right, none}, {Qt::Key_X, none}}) << thai + QStringLiteral("\U0001F600xy")
        << 7;
    QTest::newRow("Ctrl with a letter types nothing")
        << "Labas" << 2 << keys({{Qt::Key_B, Qt::ControlModifier}}) << "Labas" << 2;
}

void TEditTest::keysEdit()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, edited);
    QFETCH(int, caretAfter);

    Window window;
    window.edit->setText(text);
    // Placed after the text is set, because setText moves the caret to the end, as tenMegabytes
    // checks.
    window.edit->setCursorPosition(caret);
    keys.simulate(window.edit);

    QCOMPARE(window.edit->text(), edited);
    QCOMPARE(window.edit->cursorPosition(), caretAfter);
}

// Rows give a selection by anchor and caret, where equal values mean none, and a standard key. An
// anchor behind the caret, as in the cut row, makes a backward selection.
void TEditTest::clipboard_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QKeySequence::StandardKey>("key");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::addColumn<int>("caretAfter");

    // The field holds "Labas rytas", the clipboard "a\r\nb\nc\rd".
    const QString pasted = QStringLiteral("a\r\nb\nc\rd");
    QTest::newRow("copy keeps the text") << 0 << 5 << QKeySequence::Copy << "Labas rytas"
                                         << "Labas" << 5;
    QTest::newRow("copy without a selection keeps the clipboard")
        << 3 << 3 << QKeySequence::Copy << "Labas rytas" << pasted << 3;
    QTest::newRow("cut takes the selection out") << 5 << 0 << QKeySequence::Cut << " rytas"
                                                 << "Labas" << 0;
    // "\r\n", "\n" and "\r" each turn into one space, a pair of characters included, so the paste
    // is "a b c d", seven long. Inserted at 6 it leaves the caret at 13, and in place of the
    // selection 0 to 5, at 7. The clipboard itself keeps its line breaks.
    QTest::newRow("paste at the caret, line breaks become spaces")
        << 6 << 6 << QKeySequence::Paste << "Labas a b c drytas" << pasted << 13;
    QTest::newRow("paste replaces the selection")
        << 0 << 5 << QKeySequence::Paste << "a b c d rytas" << pasted << 7;
}

void TEditTest::clipboard()
{
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QKeySequence::StandardKey, key);
    QFETCH(QString, edited);
    QFETCH(QString, clipboardAfter);
    QFETCH(int, caretAfter);

    // Set again for each row, because the copy and cut rows overwrite it.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\nc\rd"));
    Window window;
    window.edit->setText(QStringLiteral("Labas rytas"));
    window.edit->select(anchor, caret);
    // A key sequence made from a standard key is the platform's main binding for it, so no chord
    // is written into the test.
    const QKeySequence chord(key);
    QTest::keySequence(window.edit, chord);

    QCOMPARE(window.edit->text(), edited);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    QCOMPARE(window.edit->cursorPosition(), caretAfter);
}

void TEditTest::undoAndRedo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTestEventList>("keys");
    // The text after the keys, then after each undo back to the text set.
    QTest::addColumn<QStringList>("texts");

    // Builds typing, then single keys, then typing. V is the exception among the middle keys: it
    // gets Ctrl and so pastes.
    const auto events = [](const QString& before, std::initializer_list<Qt::Key> middle,
                           const QString& after) {
        QTestEventList list;
        list.addKeyClicks(before);
        for (Qt::Key key : middle)
            list.addKeyClick(key, key == Qt::Key_V ? Qt::ControlModifier : Qt::NoModifier);
        list.addKeyClicks(after);
        return list;
    };
    QTest::newRow("typing in one go is one step")
        << "Labas" << events(" rytas", {}, "") << QStringList{"Labas rytas", "Labas"};
    // "ab", a step left, then "c" gives "acb". The move splits the typing in two, so the first
    // undo removes "c" alone and the second "ab".
    QTest::newRow("moving the caret ends a step")
        << "" << events("ab", {Qt::Key_Left}, "c") << QStringList{"acb", "ab", ""};
    QTest::newRow("backspaces in a row are one step")
        << "Labas" << events("", {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}, "")
        << QStringList{"La", "Labas"};
    // Home comes first because setText leaves the caret at the end, where Delete would find
    // nothing.
    QTest::newRow("deletes in a row are one step")
        << "Labas" << events("", {Qt::Key_Home, Qt::Key_Delete, Qt::Key_Delete}, "")
        << QStringList{"bas", "Labas"};
    // The pasted "X" may join neither the typing before it nor the typing after it, so three undos
    // lead from "aXb" back to the empty text.
    QTest::newRow("a paste is a step of its own")
        << "" << events("a", {Qt::Key_V}, "b") << QStringList{"aXb", "aX", "a", ""};
}

void TEditTest::undoAndRedo()
{
    QFETCH(QString, text);
    QFETCH(QTestEventList, keys);
    QFETCH(QStringList, texts);

    // What the Ctrl+V row pastes.
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(text);
    keys.simulate(edit);
    QCOMPARE(edit->text(), texts.first());

    // Each undo must land exactly on the next entry, so a row with n texts describes n - 1 steps.
    for (qsizetype i = 1; i < texts.size(); ++i) {
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), texts[i]);
    }
    // The text given to setText is the floor of the history; setting it is not a step that can be
    // undone.
    QVERIFY(!edit->isUndoAvailable());
    // Both redo chords, taking turns.
    for (qsizetype i = texts.size() - 2; i >= 0; --i) {
        // The index picks the chord. With four texts it runs 2, 1, 0, which means Ctrl+Shift+Z,
        // Ctrl+Y, Ctrl+Shift+Z. Rows with two texts run through index 0 alone and so use the first
        // chord.
        if (i % 2 == 0)
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit->text(), texts[i]);
    }
    QVERIFY(!edit->isRedoAvailable());

    // An edit after an undo drops what could have been redone.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // The field stands at texts[1] here. The "q" has to begin a step of its own, so that the undo
    // below takes away just that letter and ends at texts[1] again.
    QTest::keyClick(edit, Qt::Key_Q);
    QVERIFY(!edit->isRedoAvailable());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), texts[1]);
}

void TEditTest::returnAndEscapeReachTheWindow_data()
{
    QTest::addColumn<Qt::Key>("key");
    // How many key presses the window is to see, counted by KeyRecorder.
    QTest::addColumn<int>("reaching");
    QTest::addColumn<QString>("text");

    QTest::newRow("Return") << Qt::Key_Return << 1 << "Labas";
    QTest::newRow("Enter") << Qt::Key_Enter << 1 << "Labas";
    QTest::newRow("Escape") << Qt::Key_Escape << 1 << "Labas";
    // The counterpart of the rows above: a key the field uses is accepted, so it must not reach
    // the window as well.
    QTest::newRow("a letter stays in the field") << Qt::Key_A << 0 << "Labasa";
}

void TEditTest::returnAndEscapeReachTheWindow()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, reaching);
    QFETCH(QString, text);

    Window window;
    window.edit->setText(QStringLiteral("Labas"));
    QTest::keyClick(window.edit, key);
    // Qt passes a key event that a widget ignores on to its parent. The count starts at 0 in each
    // row because each has a new Window.
    QCOMPARE(window.widget.keys, reaching);
    QCOMPARE(window.edit->text(), text);
}

void TEditTest::tabMovesOnAndBackKeepingTheCaret()
{
    Window window;
    // Tab can move the focus only in an active window, and activation may take a moment, so the
    // test waits for it and then for the focus itself.
    QVERIFY(QTest::qWaitForWindowActive(&window.widget));
    window.edit->setText(QStringLiteral("Labas rytas"));
    window.edit->setCursorPosition(3);
    QTRY_COMPARE(QApplication::focusWidget(), window.edit);

    QTest::keyClick(window.edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.next);
    // Shift+Tab arrives in Qt as Key_Backtab with Shift held, so that is what is sent.
    QTest::keyClick(window.next, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), window.edit);
    // Coming back selects nothing and the caret is where it was.
    QCOMPARE(window.edit->selectedText(), QString());
    QCOMPARE(window.edit->cursorPosition(), 3);
    QCOMPARE(window.edit->text(), QStringLiteral("Labas rytas"));
}

void TEditTest::heightFollowsTheFont()
{
    Window window;
    // The expected height: the box of "Fj", one letter that rises and one that descends, plus 8
    // pixels. It reads the font at the time of the call, so the same lambda serves before and
    // after setFont.
    const auto fitted = [&window] {
        return window.edit->fontMetrics().boundingRect(QStringLiteral("Fj")).height() + 8;
    };
    QCOMPARE(window.edit->height(), fitted());
    QCOMPARE(window.edit->width(), 200);

    QFont font = window.edit->font();
    font.setPixelSize(40);
    window.edit->setFont(font);
    QCOMPARE(window.edit->height(), fitted());
    // An independent lower bound, as fitted() by itself would also agree with a field whose font
    // had not changed.
    QVERIFY(window.edit->height() > 40);
    QCOMPARE(window.edit->width(), 200);
}

void TEditTest::text8IsUtf8_data()
{
    QTest::addColumn<bool>("typed");

    QTest::newRow("set") << false;
    QTest::newRow("typed") << true;
}

void TEditTest::text8IsUtf8()
{
    QFETCH(bool, typed);

    Window window;
    window.edit->setText(QString());
    // Key by key and in one call are different ways into the field; both must end in the same text
    // and the same bytes.
    if (typed)
        type(window.edit, lithuanian);
    else
        window.edit->setText(lithuanian);
    QCOMPARE(window.edit->text(), lithuanian);
    // Each of the six accented letters takes two bytes in UTF-8, so 15 characters become 21 bytes.
    QCOMPARE(QByteArray::fromStdString(window.edit->text8()),
             QByteArray("\xC4\x84\xC5\xBEuolas \xC4\x8D"
                        "ia \xC4\x97\xC5\xA1\xC5\xB3"));
}

void TEditTest::disabledFieldIgnoresKeys()
{
    Window window;
    window.edit->setText(QStringLiteral("Labas"));
    window.edit->setEnabled(false);
    // Typing, deleting and pasting are tried in turn, since each could change the text in its own
    // way.
    QTest::keyClicks(window.edit, QStringLiteral("xyz"));
    QTest::keyClick(window.edit, Qt::Key_Backspace);
    QTest::keyClick(window.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window.edit->text(), QStringLiteral("Labas"));
}

void TEditTest::mousePlacesCaretAndSelects()
{
    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(QStringLiteral("Labas rytas"));
    edit->setCursorPosition(0);
    // Positions come from characterRect and not from fixed pixels, so the test holds for any font.
    const auto inside = [edit](int index) { return edit->characterRect(index).center(); };
    // One pixel inside the left edge, so that the nearest gap is the one before the character. The
    // middle would lie equally near to both gaps.
    const auto leftEdge = [edit](int index) {
        const QRect box = edit->characterRect(index);
        return QPoint(box.left() + 1, box.center().y());
    };

    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, leftEdge(6));
    QCOMPARE(edit->cursorPosition(), 6);
    // characterAt names the character under the point, not the nearest caret position, so the
    // middle of character 7 gives 7.
    QCOMPARE(edit->characterAt(inside(7)), 7);
    // Shift extends from the caret left at 6 to 9, which selects positions 6, 7 and 8.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, leftEdge(9));
    QCOMPARE(edit->selectedText(), QStringLiteral("ryt"));
    QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, inside(2));
    QCOMPARE(edit->selectedText(), QStringLiteral("Labas"));
    // Near the right edge, well past the end of this short text: the caret goes to the end, 11,
    // and the word selection is dropped.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 3, 10));
    QCOMPARE(edit->cursorPosition(), 11);
    QVERIFY(!edit->hasSelectedText());
}

void TEditTest::inputMethodCommits()
{
    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(QStringLiteral("Labas"));

    // A commit with no composing before it. It goes in at the caret, which setText left at the
    // end.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u0105\u010D"));
    QApplication::sendEvent(edit, &commit);
    QCOMPARE(edit->text(), QStringLiteral("Labas\u0105\u010D"));

    // Replacing the character before the caret, as composing input methods do.
    QInputMethodEvent replace;
    replace.setCommitString(QStringLiteral("\u0117"), -1, 1);
    QApplication::sendEvent(edit, &replace);
    QCOMPARE(edit->text(), QStringLiteral("Labas\u0105\u0117"));

    // The input method sees a window around the caret, never the whole text.
    edit->setText(QString(5000, QLatin1Char('a')) + QStringLiteral("XY") + QString(5000, u'b'));
    // Between "X" at 5000 and "Y" at 5001, so the two letters mark the caret's place within a text
    // of 10002 characters.
    edit->setCursorPosition(5001);
    const QString around = edit->inputMethodQuery(Qt::ImSurroundingText).toString();
    // This position counts from the start of the returned piece, not of the text, so the
    // characters on either side of it must be "X" and "Y". A piece and a position that did not
    // belong together would fail here.
    const int caret = edit->inputMethodQuery(Qt::ImCursorPosition).toInt();
    QVERIFY(around.size() < 2000);
    QCOMPARE(around.mid(caret - 1, 2), QStringLiteral("XY"));
}

void TEditTest::accessibleNameHintAndText()
{
    Window window;
    window.edit->setAccessibleName(QStringLiteral("Tekstas"));
    window.edit->setToolTip(QStringLiteral("Tekstas kuris bus rasomas"));
    window.edit->setText(QStringLiteral("Labas rytas"));
    // The anchor is 6 and the caret 9, so the interface must report the caret at 9 and the
    // selection as 6 to 9.
    window.edit->select(6, 9);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window.edit);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Tekstas"));
    QCOMPARE(accessible->text(QAccessible::Description),
             QStringLiteral("Tekstas kuris bus rasomas"));
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("Labas rytas"));
    QVERIFY(accessible->state().focusable);
    QVERIFY(accessible->state().focused);
    QVERIFY(!accessible->state().readOnly);

    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 11);
    QCOMPARE(text->text(0, 5), QStringLiteral("Labas"));
    QCOMPARE(text->cursorPosition(), 9);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(6, 9));
    // The word around offset 7 is the whole of "rytas", 6 to 11, even though the selection ends at
    // 9; the end offset is one past the last character.
    QCOMPARE(text->textAtOffset(7, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("rytas"));
    QCOMPARE(std::make_pair(start, end), std::make_pair(6, 11));
    QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), QStringLiteral("a"));
    QCOMPARE(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("Labas rytas"));

    // A letter with its accents is one character to a screen reader.
    window.edit->setText(QStringLiteral("e\u0301\u0328jo"));
    // The letter and its two marks fill 0 to 3. Offset 1 lies inside that cluster, and the answer
    // must still cover all three units. The interface fetched earlier is used again, so it has to
    // follow the field's new text.
    QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end),
             QStringLiteral("e\u0301\u0328"));
    QCOMPARE(std::make_pair(start, end), std::make_pair(0, 3));
}

void TEditTest::accessibleEdits()
{
    Window window;
    window.edit->setText(QStringLiteral("Labas rytas"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window.edit);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable);

    // The end is exclusive: 0 to 6 removes "Labas" and the space after it.
    editable->deleteText(0, 6);
    QCOMPARE(window.edit->text(), QStringLiteral("rytas"));
    editable->insertText(5, QStringLiteral(" vakaras"));
    QCOMPARE(window.edit->text(), QStringLiteral("rytas vakaras"));
    // Removes "rytas" and puts "Geras" in its place as a single step. The one undo below must
    // bring "rytas" back; were it two steps, it would leave " vakaras".
    editable->replaceText(0, 5, QStringLiteral("Geras"));
    QCOMPARE(window.edit->text(), QStringLiteral("Geras vakaras"));
    QTest::keyClick(window.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.edit->text(), QStringLiteral("rytas vakaras"));
}

void TEditTest::tenMegabytes()
{
    // In characters: 10485760 of them, which is twice as many bytes in a QString.
    const qsizetype size = 10 * 1024 * 1024;
    QString big(size, QLatin1Char('x'));
    // A space at each position of the form 8k + 7 makes words of seven letters. The size is a
    // multiple of 8, so the last character is a space too, which is why the text ends in "xxxxxxx
    // !" after the key below.
    for (qsizetype i = 7; i < size; i += 8)
        big[i] = u' ';

    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(big);
    QCOMPARE(edit->text().size(), size);
    QCOMPARE(edit->cursorPosition(), size);
    QTest::keyClick(edit, Qt::Key_Exclam);
    QCOMPARE(edit->text().size(), size + 1);
    QVERIFY(edit->text().endsWith(QStringLiteral("xxxxxxx !")));
    // The text is plain ASCII, one byte a character in UTF-8, so both sizes agree.
    QCOMPARE(edit->text8().size(), static_cast<std::size_t>(size + 1));
    // The view follows the caret to the end.
    QVERIFY(edit->rect().contains(edit->characterRect(size + 1).center()));
    // Makes the field paint itself while scrolled to the far end of the text.
    QVERIFY(!edit->grab().isNull());

    // A paste over everything, with line breaks, and its undo.
    big[3] = u'\n';
    QGuiApplication::clipboard()->setText(big);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The single "\n" at position 3 became one space, so the length is that of the pasted text and
    // the first eight characters read "xxx xxx ".
    QCOMPARE(edit->text().size(), size);
    QCOMPARE(edit->text().left(8), QStringLiteral("xxx xxx "));
    QTest::keyClick(edit, Qt::Key_Home);
    QVERIFY(edit->rect().contains(edit->characterRect(0).center()));
    // One undo reverses the whole replacement: the old text is back with the "!" typed before it,
    // one character longer than the paste.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text().size(), size + 1);
    QVERIFY(edit->text().endsWith(QLatin1Char('!')));
}

// One row for each standard editing key, with the anchor and caret before and after. Equal values
// mean no selection, and a caret below its anchor means a backward one.
void TEditTest::standardKeys_data()
{
    QTest::addColumn<QKeySequence::StandardKey>("key");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("anchorAfter");
    QTest::addColumn<int>("caretAfter");

    // Each on "Labas rytas", from a selection anchor..caret; the clipboard holds "X".
    const QString text = QStringLiteral("Labas rytas");
    using K = QKeySequence;
    QTest::newRow("MoveToNextChar") << K::MoveToNextChar << 2 << 2 << text << 3 << 3;
    QTest::newRow("MoveToPreviousChar") << K::MoveToPreviousChar << 2 << 2 << text << 1 << 1;
    QTest::newRow("MoveToNextWord") << K::MoveToNextWord << 1 << 1 << text << 6 << 6;
    // From 9, in the middle of "rytas", the first stop is that word's own start at 6.
    QTest::newRow("MoveToPreviousWord") << K::MoveToPreviousWord << 9 << 9 << text << 6 << 6;
    QTest::newRow("MoveToStartOfLine") << K::MoveToStartOfLine << 4 << 4 << text << 0 << 0;
    QTest::newRow("MoveToEndOfLine") << K::MoveToEndOfLine << 4 << 4 << text << 11 << 11;
    // The field holds a single line, so line, block and document have the same start and end, and
    // their rows expect the same positions.
    QTest::newRow("MoveToStartOfBlock") << K::MoveToStartOfBlock << 4 << 4 << text << 0 << 0;
    QTest::newRow("MoveToEndOfBlock") << K::MoveToEndOfBlock << 4 << 4 << text << 11 << 11;
    QTest::newRow("MoveToStartOfDocument") << K::MoveToStartOfDocument << 4 << 4 << text << 0 << 0;
    QTest::newRow("MoveToEndOfDocument") << K::MoveToEndOfDocument << 4 << 4 << text << 11 << 11;
    // The anchor stays at 2 while the caret goes from 3 to 4, so an existing selection grows
    // instead of starting anew.
    QTest::newRow("SelectNextChar") << K::SelectNextChar << 2 << 3 << text << 2 << 4;
    QTest::newRow("SelectPreviousChar") << K::SelectPreviousChar << 2 << 2 << text << 2 << 1;
    QTest::newRow("SelectNextWord") << K::SelectNextWord << 0 << 0 << text << 0 << 6;
    QTest::newRow("SelectPreviousWord") << K::SelectPreviousWord << 11 << 11 << text << 11 << 6;
    QTest::newRow("SelectStartOfLine") << K::SelectStartOfLine << 4 << 4 << text << 4 << 0;
    QTest::newRow("SelectEndOfLine") << K::SelectEndOfLine << 4 << 4 << text << 4 << 11;
    QTest::newRow("SelectStartOfBlock") << K::SelectStartOfBlock << 4 << 4 << text << 4 << 0;
    QTest::newRow("SelectEndOfBlock") << K::SelectEndOfBlock << 4 << 4 << text << 4 << 11;
    QTest::newRow("SelectStartOfDocument") << K::SelectStartOfDocument << 4 << 4 << text << 4 << 0;
    QTest::newRow("SelectEndOfDocument") << K::SelectEndOfDocument << 4 << 4 << text << 4 << 11;
    QTest::newRow("SelectAll") << K::SelectAll << 3 << 3 << text << 0 << 11;
    // The selection collapses to the caret, 5, and not to its start.
    QTest::newRow("Deselect") << K::Deselect << 0 << 5 << text << 5 << 5;
    QTest::newRow("Delete") << K::Delete << 0 << 0 << "abas rytas" << 0 << 0;
    QTest::newRow("Backspace") << K::Backspace << 5 << 5 << "Laba rytas" << 4 << 4;
    // From 9 back to 6, so "ryt" goes and "as" stays.
    QTest::newRow("DeleteStartOfWord") << K::DeleteStartOfWord << 9 << 9 << "Labas as" << 6 << 6;
    // Deletes up to the start of the next word, from 2 to 6, so the space goes along with "bas"
    // and the words join to "Larytas".
    QTest::newRow("DeleteEndOfWord") << K::DeleteEndOfWord << 2 << 2 << "Larytas" << 2 << 2;
    QTest::newRow("DeleteEndOfLine") << K::DeleteEndOfLine << 5 << 5 << "Labas" << 5 << 5;
    QTest::newRow("DeleteCompleteLine") << K::DeleteCompleteLine << 5 << 5 << "" << 0 << 0;
    QTest::newRow("Cut") << K::Cut << 0 << 6 << "rytas" << 0 << 0;
    QTest::newRow("Copy") << K::Copy << 0 << 5 << text << 0 << 5;
    QTest::newRow("Paste") << K::Paste << 6 << 11 << "Labas X" << 7 << 7;
    QTest::newRow("Undo after typing") << K::Undo << 11 << 11 << text << 11 << 11;
    QTest::newRow("Redo after an undo") << K::Redo << 11 << 11 << "Labas rytas!" << 12 << 12;
}

void TEditTest::standardKeys()
{
    QFETCH(QKeySequence::StandardKey, key);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, edited);
    QFETCH(int, anchorAfter);
    QFETCH(int, caretAfter);

    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    // Key schemes differ between platforms, so a row without a binding is skipped. Backspace is
    // exempt, because the plain key can be pressed for it below.
    if (bindings.isEmpty() && key != QKeySequence::Backspace)
        QSKIP("The platform's key scheme binds no key to this");
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(QStringLiteral("Labas rytas"));
    // These two need a history: a typed "!" for Undo, and the same taken back for Redo.
    if (key == QKeySequence::Undo || key == QKeySequence::Redo) {
        QTest::keyClick(edit, Qt::Key_Exclam);
        if (key == QKeySequence::Redo)
            edit->undo();
    }
    // Comes after the history is made, because typing and undoing move the caret.
    edit->select(anchor, caret);
    if (bindings.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keySequence(edit, bindings.first());

    QCOMPARE(edit->text(), edited);
    // The field reports the selection's ends in order whatever its direction, hence min and max;
    // the cursor position then tells which end is the caret.
    QCOMPARE(edit->selectionStart(), std::min(anchorAfter, caretAfter));
    QCOMPARE(edit->selectionEnd(), std::max(anchorAfter, caretAfter));
    QCOMPARE(edit->cursorPosition(), caretAfter);
    // Taking the text from its beginning works because the Copy and Cut rows have their anchor at
    // 0: Cut with 0 and 6 expects "Labas ". A row with another anchor would need its own expected
    // text.
    if (key == QKeySequence::Copy || key == QKeySequence::Cut)
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Labas rytas").left(std::max(anchor, caret)));
}

void TEditTest::x11LineChords_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("clipboardAfter");

    // The caret stands at 5, so the rest of the line, with its leading space, goes to the
    // clipboard as if cut.
    QTest::newRow("Ctrl+K deletes to the end") << Qt::Key_K << "Labas"
                                               << " rytas";
    QTest::newRow("Ctrl+U deletes the whole line") << Qt::Key_U << ""
                                                   << "Labas rytas";
}

void TEditTest::x11LineChords()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, edited);
    QFETCH(QString, clipboardAfter);

    Window window;
    window.edit->setText(QStringLiteral("Labas rytas"));
    // In the middle of the line, to tell the two chords apart: one takes what follows the caret,
    // the other also what is before it.
    window.edit->setCursorPosition(5);
    QTest::keyClick(window.edit, key, Qt::ControlModifier);
    QCOMPARE(window.edit->text(), edited);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    // Taken out in one step, and put back by one undo.
    QTest::keyClick(window.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.edit->text(), QStringLiteral("Labas rytas"));
}

void TEditTest::caretStepsByGraphemeInReadingOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");

    // Each script's sample line is stepped through in the script tests; these are the field's
    // own cases.
    QTest::newRow("e with a combining acute")
        << QStringLiteral("e\u0301e\u0301 a\u0328\u0303") << false;
    // The field shapes a stretch around what it shows; the caret crosses its edges.
    QTest::newRow("long line of accented words")
        << QStringLiteral("e\u0301\u0328jo ").repeated(200) << false;
    // The word is four letters, three of them with a vowel mark, and a space: eight units, with
    // caret stops at 2, 4, 6, 7 and 8. Repeated 150 times it makes 1200 units.
    QTest::newRow("long arabic line")
        << QStringLiteral("\u0645\u064E\u0631\u0652\u062D\u064E\u0628 ").repeated(150) << true;
}

void TEditTest::caretStepsByGraphemeInReadingOrder()
{
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);

    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(text);
    edit->setCursorPosition(0);
    const std::vector<qsizetype> expected = graphemeBoundaries(text);
    // Forward in reading order is right in left-to-right text, left in right-to-left text;
    // every grapheme boundary gets its turn, whatever order bidi shows them in.
    const Qt::Key forward = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
    // A set, so neither the order of the stops nor repeated ones matter, and its sorted content
    // compares directly with the boundaries.
    std::set<qsizetype> visited{edit->cursorPosition()};
    // Twice as many presses as there are boundaries is more than a straight walk needs; the
    // surplus ones leave the caret at the end.
    for (std::size_t i = 0; i < 2 * expected.size(); ++i) {
        QTest::keyClick(edit, forward);
        visited.insert(edit->cursorPosition());
    }
    // Fails both for a boundary passed over and for a stop inside a grapheme.
    QCOMPARE(std::vector<qsizetype>(visited.begin(), visited.end()), expected);

    // In text of one direction the steps go in order, there and back.
    if (text.isRightToLeft() == rightToLeft && !text.contains(u'1')) {
        edit->setCursorPosition(0);
        // The size condition keeps the long lines out of this stricter check. The short row must
        // stop at 2, 4, 5 and 8 in turn.
        for (std::size_t i = 1; i < expected.size() && text.size() < 100; ++i) {
            QTest::keyClick(edit, forward);
            QCOMPARE(edit->cursorPosition(), expected[i]);
        }
    }
}

void TEditTest::deleteTakesAGraphemeBackspaceACodePoint()
{
    // The parts begin at: "x" 0, "e" with its two marks 1, "y" 4, thumb with skin tone 5, "z" 9.
    // The boundaries are 0, 1, 4, 5, 9 and 10.
    const QString text = QStringLiteral("xe\u0301\u0328y\U0001F44D\U0001F3FDz");
    Window window;
    gui::TEdit* edit = window.edit;
    const std::vector<qsizetype> boundaries = graphemeBoundaries(text);
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        edit->setText(text);
        edit->setCursorPosition(boundaries[i]);
        QTest::keyClick(edit, Qt::Key_Delete);
        // What is left is the text without the one cluster that starts at the caret. From 5, for
        // instance, all four units of the thumb and its skin tone go at once.
        QCOMPARE(edit->text(), text.left(boundaries[i]) + text.mid(boundaries[i + 1]));
    }
    // Backspace after "e" with two marks takes the last mark only; after the skin tone, the
    // modifier only (one code point, a surrogate pair).
    edit->setText(text);
    edit->setCursorPosition(4);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("xe\u0301y\U0001F44D\U0001F3FDz"));
    // The text became one unit shorter above, so the skin tone now fills 6 and 7 and the caret
    // after it is 8.
    edit->setCursorPosition(8);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("xe\u0301y\U0001F44Dz"));
}

void TEditTest::rightToLeftTextAlignsRight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");

    QTest::newRow("hebrew") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD") << true;
    // Digits have no strong direction, so the first Arabic letter decides for the whole line.
    QTest::newRow("arabic after digits")
        << QStringLiteral("123 \u0645\u0631\u062D\u0628\u0627") << true;
    QTest::newRow("latin") << QStringLiteral("Labas") << false;
    // Here the first strong letter is Latin, so the line stays left-to-right despite its Hebrew
    // end.
    QTest::newRow("hebrew after a latin word")
        << QStringLiteral("Labas \u05E9\u05DC\u05D5\u05DD") << false;
}

void TEditTest::rightToLeftTextAlignsRight()
{
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);

    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(text);
    // Without focus there is no caret, which would otherwise count as ink and widen the box.
    edit->clearFocus();
    const QRect ink =
        inkBox(inkOf(edit->grab().toImage().copy(edit->rect().adjusted(3, 3, -3, -3))));
    QVERIFY(!ink.isEmpty());
    // The width of the cropped picture, three pixels less on each side, since the ink box is
    // measured within it.
    const int inner = edit->width() - 6;
    // The text must lie within 12 pixels of its leading edge and leave more than 40 free on the
    // other side. Both are needed, as a text filling the field would satisfy the first by itself.
    if (rightToLeft)
        QVERIFY2(inner - ink.right() < 12 && ink.left() > 40,
                 qPrintable(QString::number(ink.left())));
    else
        QVERIFY(ink.left() < 12 && inner - ink.right() > 40);
    // The caret at the logical start stands at the leading edge.
    const QRect start = edit->characterRect(0);
    QCOMPARE(start.center().x() > edit->width() / 2, rightToLeft);
}

void TEditTest::directionFollowsEdits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    // Typed at the caret; nothing typed means Delete pressed there.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("rightToLeft");

    // "123 " has no strong letter; the Hebrew one typed after it is the first and turns the line
    // round.
    QTest::newRow("a hebrew letter typed after digits")
        << "123 " << 4 << QStringLiteral("\u05E9") << true;
    // Delete removes the Hebrew letter and leaves "b", now the first strong letter.
    QTest::newRow("the first strong letter deleted")
        << QStringLiteral("\u05E9b") << 0 << QString() << false;
    QTest::newRow("a latin letter typed before hebrew")
        << QStringLiteral("\u05E9\u05DC\u05D5\u05DD") << 0 << "a" << false;
    // The first strong letter is still Hebrew, so a Latin one at the end changes nothing.
    QTest::newRow("a latin letter typed after hebrew")
        << QStringLiteral("\u05E9\u05DC\u05D5\u05DD") << 4 << "a" << true;
}

void TEditTest::directionFollowsEdits()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(bool, rightToLeft);

    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(text);
    edit->setCursorPosition(caret);
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        type(edit, typed);
    // The start of the text stands at the leading edge: the right one for right-to-left text.
    QCOMPARE(edit->characterRect(0).center().x() > edit->width() / 2, rightToLeft);
}

void TEditTest::preeditShowsInline()
{
    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(QStringLiteral("Labas "));
    // Kept as the picture of the untouched field, to compare with after the composing is
    // cancelled.
    const QImage before = edit->grab().toImage();
    const QRect caretBefore = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();

    // Sends a composing step as an input method would: the preedit text, an underline over its
    // whole length, and a visible caret at the given offset within it.
    const auto compose = [edit](const QString& preedit, int caret) {
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        QList<QInputMethodEvent::Attribute> attributes{
            {QInputMethodEvent::TextFormat, 0, static_cast<int>(preedit.size()), underline},
            {QInputMethodEvent::Cursor, caret, 1, QVariant()},
        };
        QInputMethodEvent event(preedit, attributes);
        QApplication::sendEvent(edit, &event);
    };
    compose(QStringLiteral("nihao"), 2);
    // Shown, not yet in the text.
    QCOMPARE(edit->text(), QStringLiteral("Labas "));
    QVERIFY(edit->grab().toImage() != before);
    const QRect caretAt2 = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY(caretAt2.left() > caretBefore.left());
    // The same preedit with its caret at the end. Each event replaces the preedit as a whole, so
    // the text stays put and just the caret moves right.
    compose(QStringLiteral("nihao"), 5);
    QVERIFY(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() > caretAt2.left());

    // Committed: in the text, the preedit gone, the caret after it.
    QInputMethodEvent commit;
    // The event carries no preedit, which ends the composing in the same step. Six characters plus
    // two put the caret at 8.
    commit.setCommitString(QStringLiteral("\u4F60\u597D"));
    QApplication::sendEvent(edit, &commit);
    QCOMPARE(edit->text(), QStringLiteral("Labas \u4F60\u597D"));
    QCOMPARE(edit->cursorPosition(), 8);

    // Cancelled: the field looks as before it began.
    edit->setText(QStringLiteral("Labas "));
    compose(QStringLiteral("ni"), 2);
    // An event with neither preedit nor commit text: the composing ends and nothing is inserted.
    QInputMethodEvent cancel;
    QApplication::sendEvent(edit, &cancel);
    QCOMPARE(edit->text(), QStringLiteral("Labas "));
    // Compares pixels, so a leftover underline or shifted text would be noticed even though the
    // text itself is right.
    QCOMPARE(edit->grab().toImage(), before);
}

void TEditTest::mousePressCommitsThePreedit()
{
    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(QStringLiteral("Labas"));
    QInputMethodEvent event(QStringLiteral("\u0105\u0303"), {});
    QApplication::sendEvent(edit, &event);
    QCOMPARE(edit->text(), QStringLiteral("Labas"));

    // The press lands on the second letter, but the composed text must go in where it was being
    // composed, at the end, and not where the mouse points.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->characterRect(1).center());
    QCOMPARE(edit->text(), QStringLiteral("Labas\u0105\u0303"));
}

void TEditTest::tripleClickSelectsAll()
{
    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(QStringLiteral("Labas rytas"));
    const QPoint at = edit->characterRect(2).center();
    // Read from the platform, so the late click below is late under any setting.
    const quint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();

    // Press, release, double click, release is the order in which Qt delivers a double click. The
    // numbers are milliseconds.
    sendMouse(edit, QEvent::MouseButtonPress, at, 1000);
    sendMouse(edit, QEvent::MouseButtonRelease, at, 1010);
    sendMouse(edit, QEvent::MouseButtonDblClick, at, 1050);
    sendMouse(edit, QEvent::MouseButtonRelease, at, 1060);
    QCOMPARE(edit->selectedText(), QStringLiteral("Labas"));
    // The third press, 50 ms after the double click and at the same point, widens the selection
    // from the word to the whole text.
    sendMouse(edit, QEvent::MouseButtonPress, at, 1100);
    sendMouse(edit, QEvent::MouseButtonRelease, at, 1110);
    QCOMPARE(edit->selectedText(), QStringLiteral("Labas rytas"));

    // A click long after the double click only places the caret.
    sendMouse(edit, QEvent::MouseButtonPress, at, 3000);
    sendMouse(edit, QEvent::MouseButtonRelease, at, 3010);
    sendMouse(edit, QEvent::MouseButtonDblClick, at, 3050);
    sendMouse(edit, QEvent::MouseButtonRelease, at, 3060);
    // One millisecond beyond the interval counted from the last release, and further still from
    // the double click itself, so it is late by either measure.
    sendMouse(edit, QEvent::MouseButtonPress, at, 3060 + interval + 1);
    sendMouse(edit, QEvent::MouseButtonRelease, at, 3060 + interval + 2);
    QVERIFY(!edit->hasSelectedText());
}

void TEditTest::selectingSetsThePrimarySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("The platform has no primary selection");
    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(QStringLiteral("Labas rytas"));
    edit->setCursorPosition(0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    // Tried repeatedly, which lets the field pass on the selection a moment after the key.
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("Lab"));
    // The anchor is still at 0, so the selection grows from "Lab" to the whole line.
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("Labas rytas"));
    // Dropping the selection leaves the primary selection to what was last selected.
    QTest::keyClick(edit, Qt::Key_Home);
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("Labas rytas"));
}

void TEditTest::dropsInsertText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain text is inserted where it drops")
        << "text/plain" << QStringLiteral("Labas Xy\u0105rytas");
    QTest::newRow("other data is refused") << "image/png" << QStringLiteral("Labas rytas");
}

void TEditTest::dropsInsertText()
{
    QFETCH(QString, format);
    QFETCH(QString, text);

    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(QStringLiteral("Labas rytas"));
    QMimeData data;
    // Both rows carry the same bytes and differ in the declared format, so it is the format that
    // decides on acceptance.
    data.setData(format, QStringLiteral("Xy\u0105").toUtf8());
    // Just inside the left edge of "r", so the drop goes before that letter, after the space.
    const QPointF at(edit->characterRect(6).left() + 1, edit->height() / 2);

    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QCOMPARE(enter.isAccepted(), format == QLatin1String("text/plain"));
    // A drop follows only an accepted drag, as Qt itself does it. For the refused row, what
    // remains is to check that the text is unchanged.
    if (enter.isAccepted()) {
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        QVERIFY(drop.isAccepted());
        // The inserted text is left selected.
        QCOMPARE(edit->selectedText(), QStringLiteral("Xy\u0105"));
    }
    QCOMPARE(edit->text(), text);
}

void TEditTest::longRightToLeftLineFollowsTheCaret()
{
    const QString word = QStringLiteral("\u0645\u064E\u0631\u0652\u062D\u064E\u0628 ");
    Window window;
    gui::TEdit* edit = window.edit;
    // Eight units repeated 20000 times, 160000 in all, each copy ending in a space.
    edit->setText(word.repeated(20000));
    const qsizetype size = edit->text().size();
    // The end of right-to-left text is at the left; the view has followed the caret there.
    QVERIFY(edit->rect().contains(edit->characterRect(size).center()));
    QVERIFY(edit->characterRect(size).center().x() < edit->width() / 2);
    QTest::keyClick(edit, Qt::Key_Home);
    QVERIFY(edit->rect().contains(edit->characterRect(0).center()));
    QVERIFY(edit->characterRect(0).center().x() > edit->width() / 2);
    // Left goes on through the text, as reading does.
    QTest::keyClick(edit, Qt::Key_Left);
    // The first letter carries a vowel mark, so one step covers two units.
    QCOMPARE(edit->cursorPosition(), 2);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Right);
    // From the end, Right goes back over the final space, a single unit.
    QCOMPARE(edit->cursorPosition(), size - 1);
    // Typed before that last space, so the caret stands at the old size, where the view has to
    // show it.
    QTest::keyClick(edit, Qt::Key_Exclam);
    QVERIFY(edit->rect().contains(edit->characterRect(size).center()));
}

void TEditTest::scriptsDrawAsQtDrawsThem_data()
{
    QTest::addColumn<QString>("text");
    // Typed at Home once the text is set.
    QTest::addColumn<QString>("typedFirst");

    // The sample rows leave the second column empty, so nothing is typed and the text is drawn as
    // set.
    for (const samples::Sample& sample : samples::scriptSamples)
        QTest::newRow(sample.name) << samples::text(sample) << QString();
    // One cluster longer than what the field first shapes around its view.
    const QString marks(300, QChar(0x0301));
    QTest::newRow("a letter with 300 marks, first")
        << QStringLiteral("a") + marks + QStringLiteral(" Labas rytas") << QString();
    QTest::newRow("a letter with 300 marks, amid words")
        << QStringLiteral("Labas a") + marks + QStringLiteral(" rytas") << QString();
    QTest::newRow("a letter with 2000 marks, first")
        << QStringLiteral("a") + QString(2000, QChar(0x0301)) + QStringLiteral(" Labas")
        << QString();
    // The typed letters push the long cluster along, so it must still be drawn whole after edits
    // in front of it.
    QTest::newRow("letters typed before a letter with 300 marks")
        << QStringLiteral("a") + marks + QStringLiteral(" rytas") << QStringLiteral("Labas ");
}

void TEditTest::scriptsDrawAsQtDrawsThem()
{
    QFETCH(QString, text);
    QFETCH(QString, typedFirst);

    Window window;
    gui::TEdit* edit = window.edit;
    edit->resize(400, edit->height());
    edit->setText(text);
    if (!typedFirst.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Home);
        type(edit, typedFirst);
        // The reference below has to lay out what the field now holds, with the typed letters in
        // front.
        text.prepend(typedFirst);
        QCOMPARE(edit->text(), text);
    }
    // No caret in the picture.
    edit->clearFocus();
    // Cuts off the frame, so that the corner pixel inkOf takes for the background really is
    // background.
    const QRect inner = edit->rect().adjusted(3, 3, -3, -3);
    const QImage shown = inkOf(edit->grab().toImage().copy(inner));

    QTextLayout layout(text, edit->font());
    QTextOption option;
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    // The one line gets no width, so it runs on without wrapping, as in a single-line field.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QImage reference(inner.size(), QImage::Format_ARGB32);
    reference.fill(edit->palette().color(QPalette::Base));
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&reference);
        painter.setPen(edit->palette().color(QPalette::Text));
        // Leaves a little room at the left and top. The exact place does not matter, because the
        // two pictures are aligned by their ink boxes afterwards.
        layout.draw(&painter, QPointF(4, 1));
    }
    const QImage expected = inkOf(reference);

    const QRect shownBox = inkBox(shown);
    const QRect expectedBox = inkBox(expected);
    QVERIFY(!expectedBox.isEmpty());
    // Sizes are compared first, since a missing or cut glyph then gives a readable message instead
    // of a bare pixel count.
    QVERIFY2(std::abs(shownBox.width() - expectedBox.width()) <= 1
                 && std::abs(shownBox.height() - expectedBox.height()) <= 1,
             qPrintable(QStringLiteral("ink %1x%2, Qt's %3x%4")
                            .arg(shownBox.width())
                            .arg(shownBox.height())
                            .arg(expectedBox.width())
                            .arg(expectedBox.height())));
    // The shift that carries a pixel of the field's picture onto the reference, by matching the
    // top-left corners of the two boxes.
    const QPoint offset = expectedBox.topLeft() - shownBox.topLeft();
    // Two calls, because each sees one kind of difference: the first finds ink the field drew and
    // Qt did not, the second ink that the field left out.
    QCOMPARE(strayPixels(shown, expected, offset), 0);
    QCOMPARE(strayPixels(expected, shown, -offset), 0);
}

// Supplies main with a QApplication, which widgets need, and runs the slots. The moc file is
// included after it because a class with Q_OBJECT declared in a .cpp needs its generated code in
// the same unit.
QTEST_MAIN(TEditTest)
#include "TEditTest.moc"
