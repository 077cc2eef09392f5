// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/display/TMemo.h"
#include "FrameScenario.h"
#include "gui/text/accessibility/TextAccessibleFactory.h"
#include "KeyRecorder.h"
#include "ScriptSamples.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Span = std::pair<std::int64_t, std::int64_t>;

// A window with the display and a field after it in the focus chain.
struct Window {
    // The window is a member and the other two are raw pointers because Qt's parent-child
    // ownership deletes them with it. It has to be declared first, since both initialisers below
    // take its address. Its keys count tells a test which key presses the display passed on
    // instead of using.
    KeyRecorder widget;
    // Created before the line edit, which puts it earlier in the focus chain: Tab goes from here
    // to next, and Backtab comes back.
    gui::TMemo* memo = new gui::TMemo(&widget);
    QLineEdit* next = new QLineEdit(&widget);

    // Shows the window but doesn't wait for it. A test that needs focus waits with
    // qWaitForWindowActive, and one that reads paints or screen pixels waits with
    // qWaitForWindowExposed.
    Window()
    {
        // Fixed sizes keep results repeatable. zoomScalesTheFontsPixels compares against 382 by
        // 136 and 400 by 170 literally, so changing them here means changing them there.
        memo->setGeometry(0, 0, 382, 136);
        next->setGeometry(0, 140, 200, 24);
        widget.resize(400, 170);
        widget.show();
    }
};

// Sends one vertical turn straight to the widget. A delta of 120 is one notch, positive away from
// the user, and smaller values stand for a part of a notch, as a fine wheel or a touchpad gives.
// sendEvent returns only after the widget has handled the event, so the event may live on the
// stack and the caller can check the result at once.
void turnWheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(20, 20);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// The index of the first character shown, at the view's top left.
std::int64_t firstShown(const gui::TMemo& memo)
{
    // Four pixels in from the corner, so that the point falls on the first line's first character
    // and not on the margin beside the text.
    return memo.characterAt(memo.contentsRect().topLeft() + QPoint(4, 4));
}

// A zoom stepped is kept to nine decimals.
bool sameZoom(double zoom, double expected)
{
    // One step out of 1 gives 0.909090909 where 1 / 1.1 is 0.90909090909..., a difference of about
    // 9e-11, which passes. zoomIsClamped needs the exact value instead and compares with ==.
    return std::abs(zoom - expected) < 1e-9;
}

// Whether the caret's box shows whole in the view.
bool caretShows(const gui::TMemo& memo)
{
    // Only the left edge of the box is tested, at its top and at its bottom. A box that is cut off
    // at the right of the view, or at the end of the text, still counts as showing.
    const QRect box = memo.characterRect(memo.selStart());
    return memo.contentsRect().contains(box.topLeft())
           && memo.contentsRect().contains(box.bottomLeft());
}

// A text of whole characters with line feeds, CRLF, a tab, a pair and a word too long for
// any line, cut into pieces of one to three characters.
QList<QByteArray> pieces()
{
    // The lengths matter here: with pieces of one, two and three characters in turn, the CR is the
    // last character of one piece and the LF the first of the next. So a line break that arrives
    // in halves is covered as well.
    const QString text = QStringLiteral("Labas rytas, \u0105\u010D \U0001F600 pasauli!\r\nAntra "
                                        "eilute su ilgu zodziu: ")
                         + QString(50, QLatin1Char('x'))
                         + QStringLiteral(" ir\tpabaiga\n\nPaskutine eilute ilga ilga ilga.");
    QList<QByteArray> result;
    int size = 1;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        // A high surrogate takes its low half with it, so a pair counts as one character and is
        // never split. Each piece is therefore valid UTF-8 on its own, which the appends rely on.
        for (int n = 0; n < size && end < text.size(); ++n)
            end += text[end].isHighSurrogate() ? 2 : 1;
        result.append(text.mid(i, end - i).toUtf8());
        i = end;
        // Runs 1, 2, 3, 1, 2, 3 and so on: 1 % 3 + 1 is 2, 2 % 3 + 1 is 3, and 3 % 3 + 1 is 1
        // again.
        size = size % 3 + 1;
    }
    return result;
}

} // namespace

// Qt Test runs the private slots in the order declared, and runs a slot once for each row that the
// slot of the same name ending in _data adds. The tests build their own displays, so what they
// share is the state of the application: the default locale, the accessibility factory, the
// clipboard and the cursor flash time. A test that depends on one of these sets it first instead
// of trusting what an earlier test left.
class TMemoTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test knows this name and calls it once, before the first test.
    void initTestCase();
    void setTextReadsUtf8_data();
    void setTextReadsUtf8();
    void incrementalLayoutMatchesFullLayout_data();
    void incrementalLayoutMatchesFullLayout();
    void setSelStartClampsToText_data();
    void setSelStartClampsToText();
    void clearLinesEmpties();
    void textChangedComesAtTheFrame_data();
    void textChangedComesAtTheFrame();
    void wordWrapKeepsTextCaretAndFocus_data();
    void wordWrapKeepsTextCaretAndFocus();
    void wrapsAfterSpacesAndBreaksLongWords();
    void keysMoveAndSelectButNeverEdit_data();
    void keysMoveAndSelectButNeverEdit();
    void arrowsFollowTheParagraphsDirection_data();
    void arrowsFollowTheParagraphsDirection();
    void returnStaysAndTabMovesOn();
    void selectAllCopiesToClipboard();
    void clickPutsCaretAndShiftClickSelects();
    void caretFollowedIntoView_data();
    void caretFollowedIntoView();
    void largeTextShowsTheCaretWhileLaidOut_data();
    void largeTextShowsTheCaretWhileLaidOut();
    void accessibleReadsTextCaretAndSelection();
    void accessibleUnitsAreClustersWordsAndSentences_data();
    void accessibleUnitsAreClustersWordsAndSentences();
    void contextMenuCopiesAndSelectsAll();
    void keyboardSelectionOffersPrimarySelection();
    void tripleClickSelectsTheParagraph();
    void tripleClickWhileLaidOutEndsAtTheText();
    void smallWheelStepsAddUp();
    void wheelScrollsOnWhileLaidOut();
    void zoomKeys_data();
    void zoomKeys();
    void ctrlWithTheWheelZooms_data();
    void ctrlWithTheWheelZooms();
    void zoomIsClamped_data();
    void zoomIsClamped();
    void zoomScalesTheFontsPixels_data();
    void zoomScalesTheFontsPixels();
    void zoomKeepsCaretSelectionAndView_data();
    void zoomKeepsCaretSelectionAndView();
    void longLineMeasuresAsOneLine();
    void lineSeparatorStartsALineAsInQt_data();
    void lineSeparatorStartsALineAsInQt();
    void rightToLeftParagraphReadsFromTheRight_data();
    void rightToLeftParagraphReadsFromTheRight();
    void wrappedLinesAreQtsHoweverTheTextArrived_data();
    void wrappedLinesAreQtsHoweverTheTextArrived();
    void sidewaysScrollEndsAtTheWidestLineThereIs();
    void ticksBetweenFramesPaintOnce_data();
    void ticksBetweenFramesPaintOnce();
    void aFrameRepaintsWhatTheTicksChanged_data();
    void aFrameRepaintsWhatTheTicksChanged();
    void framesLeaveWhatAFullRepaintDraws_data();
    void framesLeaveWhatAFullRepaintDraws();
};

void TMemoTest::initTestCase()
{
    // Takes the machine's own locale out of the results.
    QLocale::setDefault(QLocale::c());
    // Has to come before the tests that ask QAccessible for the display's interface.
    gui::installTextAccessibility();
}

void TMemoTest::setTextReadsUtf8_data()
{
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("shown");
    // True where the second setText must count as no change, so that the selection made before it
    // survives.
    QTest::addColumn<bool>("untouched");

    QTest::newRow("ascii") << QByteArray() << QByteArray("Labas") << QStringLiteral("Labas")
                           << false;
    QTest::newRow("two-byte letter")
        << QByteArray() << QByteArray("\xC4\x85s") << QStringLiteral("\u0105s") << false;
    QTest::newRow("four-byte character becomes a pair")
        << QByteArray() << QByteArray("\xF0\x9F\x98\x80") << QStringLiteral("\U0001F600") << false;
    // E2 82 begins a three-byte character that the b cuts short, and the two broken bytes together
    // give a single question mark. The literal is split in two because a hex escape takes as many
    // hex digits as follow it, and b is one.
    QTest::newRow("malformed inside gives ?") << QByteArray()
                                              << QByteArray("a\xE2\x82"
                                                            "b")
                                              << QStringLiteral("a?b") << false;
    // C4 opens a two-byte character whose second byte hasn't come. The incomplete end is dropped,
    // the rest equals the text already shown, and so nothing is written.
    QTest::newRow("incomplete end leaves the text as it was")
        << QByteArray("abc") << QByteArray("abc\xC4") << QStringLiteral("abc") << true;
    QTest::newRow("equal text writes nothing")
        << QByteArray("abc") << QByteArray("abc") << QStringLiteral("abc") << true;
    // The new text is the beginning of the old one, so finding the shared start equal is not
    // enough to call the texts the same.
    QTest::newRow("shorter text replaces")
        << QByteArray("abcdef") << QByteArray("abc") << QStringLiteral("abc") << false;
}

void TMemoTest::setTextReadsUtf8()
{
    QFETCH(QByteArray, initial);
    QFETCH(QByteArray, written);
    QFETCH(QString, shown);
    QFETCH(bool, untouched);

    gui::TMemo memo;
    memo.setText(initial.toStdString());
    // Leaves the anchor at 1 and the caret at 2. The rows marked untouched look for exactly these
    // after the second setText; the other rows don't check the selection.
    memo.select(1, 2);
    memo.setText(written.toStdString());

    QCOMPARE(memo.plainText(), shown);
    // What text() gives back is the text as shown, not the bytes that were written: after the
    // malformed row it is a?b.
    QCOMPARE(QByteArray::fromStdString(memo.text()), shown.toUtf8());
    if (untouched) {
        QCOMPARE(memo.selectionStart(), 1);
        QCOMPARE(memo.selStart(), 2);
    }
}

void TMemoTest::incrementalLayoutMatchesFullLayout_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("replaceTail");

    QTest::newRow("appends, unwrapped") << false << false;
    QTest::newRow("appends, wrapped") << true << false;
    QTest::newRow("tails replaced, wrapped") << true << true;
}

// Compares a layout that was changed step by step with one made in a single go from the same text.
// They must agree at each step and not just at the end, because an error in the middle could be
// covered up by a later change.
void TMemoTest::incrementalLayoutMatchesFullLayout()
{
    QFETCH(bool, wrap);
    QFETCH(bool, replaceTail);

    // 140 pixels is narrow enough for the test's lines to wrap, and all displays must have the
    // same width, or their line breaks couldn't be compared.
    const auto makeMemo = [wrap] {
        auto memo = std::make_unique<gui::TMemo>();
        memo->resize(140, 136);
        memo->setWordWrap(wrap);
        return memo;
    };
    // In the append rows this display gets each piece through appendText, while rewritten is given
    // the whole text so far through setText. Both ways must lead to the same characters.
    const auto grown = makeMemo();
    const auto rewritten = makeMemo();
    std::string whole;
    for (const QByteArray& piece : pieces())
        whole += piece.toStdString();

    const QList<QByteArray> steps = pieces();
    // Each step leaves its text behind for the next one, so the layout compared has been through
    // all the changes before it.
    for (qsizetype step = 0; step < steps.size(); ++step) {
        // The joined text is 157 bytes long, so the steps cut at 0, 37, 74, 111, 148, and then 28,
        // since 5 * 37 = 185 and 185 % 157 = 28. The cut at 0 keeps nothing of the beginning.
        if (replaceTail) {
            // Cut points out of order, so that changes land inside, before and after words
            // that decided where earlier lines broke.
            std::size_t cut = static_cast<std::size_t>(step * 37) % whole.size();
            // Steps back over UTF-8 continuation bytes, whose top two bits are 10, to the byte
            // that starts the character. A cut at byte 20, inside the emoji at bytes 18 to 21,
            // would move to 18. Without this the kept part could end in half a character.
            while (cut > 0 && (static_cast<unsigned char>(whole[cut]) & 0xC0) == 0x80)
                --cut;
            // The new end is wide on odd steps and narrow on even ones, so that a word is
            // sometimes pushed to the next line and sometimes fits back on the one before.
            grown->setText(whole.substr(0, cut) + (step % 2 ? "WWWWW" : "i i"));
        } else {
            grown->appendText(steps[step].toStdString());
            rewritten->setText(rewritten->text() + steps[step].toStdString());
            QCOMPARE(grown->plainText(), rewritten->plainText());
        }
        // Made anew at each step, so that it has no earlier layout to reuse.
        const auto fresh = makeMemo();
        fresh->setText(grown->text());
        // The index equal to the length is included: the caret may stand after the last character,
        // and that place belongs to a line too.
        for (std::int64_t i = 0; i <= fresh->length(); ++i)
            QCOMPARE(grown->lineAt(i), fresh->lineAt(i));
    }
}

void TMemoTest::setSelStartClampsToText_data()
{
    QTest::addColumn<qint64>("index");
    QTest::addColumn<qint64>("caret");

    // The text is six UTF-16 units long, ab, CR, LF and cd, which is where the 6 in the next rows
    // comes from.
    QTest::newRow("inside") << qint64(3) << qint64(3);
    QTest::newRow("past the end means the end") << qint64(1000) << qint64(6);
    // Adding even 1 to this index before limiting it would overflow.
    QTest::newRow("largest index means the end") << std::numeric_limits<qint64>::max() << qint64(6);
    QTest::newRow("negative means 0") << qint64(-5) << qint64(0);
}

void TMemoTest::setSelStartClampsToText()
{
    QFETCH(qint64, index);
    QFETCH(qint64, caret);

    gui::TMemo memo;
    memo.setText("ab\r\ncd");
    // Gives setSelStart a selection to drop. The checks below want both of its ends at the caret.
    memo.select(0, 2);
    memo.setSelStart(index);
    QCOMPARE(memo.selStart(), caret);
    QCOMPARE(memo.selectionStart(), caret);
    QCOMPARE(memo.selectionEnd(), caret);
}

void TMemoTest::textChangedComesAtTheFrame_data()
{
    QTest::addColumn<std::function<void(gui::TMemo&)>>("change");
    // How many textChanged signals the frame after the change sends: one however many changes
    // there were, and none if the text stayed the same.
    QTest::addColumn<int>("expected");

    QTest::newRow("a run's ticks between two frames")
        << std::function<void(gui::TMemo&)>([](gui::TMemo& memo) {
               for (const char32_t c : U"Labas ą😀")
                   memo.appendCharacter(c);
           })
        << 1;
    QTest::newRow("text set") << std::function<void(gui::TMemo&)>([](gui::TMemo& memo) {
        memo.setText("kitas");
    }) << 1;
    // Equal to the text the test sets before it starts counting.
    QTest::newRow("the same text set")
        << std::function<void(gui::TMemo&)>([](gui::TMemo& memo) { memo.setText("one two"); }) << 0;
    QTest::newRow("cleared") << std::function<void(gui::TMemo&)>([](gui::TMemo& memo) {
        memo.clearLines();
    }) << 1;
    // Two changes before one frame, told once.
    QTest::newRow("cleared, then typed in")
        << std::function<void(gui::TMemo&)>([](gui::TMemo& memo) {
               memo.clearLines();
               memo.appendText("x");
           })
        << 1;
    QTest::newRow("the caret moved")
        << std::function<void(gui::TMemo&)>([](gui::TMemo& memo) { memo.setSelStart(3); }) << 0;
}

// The signal is held back until the frame, so that a run of quick appends costs its listeners one
// call. flushFrame makes that frame happen now, without waiting for a timer.
void TMemoTest::textChangedComesAtTheFrame()
{
    QFETCH(std::function<void(gui::TMemo&)>, change);
    QFETCH(int, expected);

    gui::TMemo memo;
    memo.resize(200, 60);
    memo.setText("one two");
    // Uses up the signal for the text just set. Without this the spy would count it along with the
    // change under test.
    memo.flushFrame();
    QSignalSpy changed(&memo, &gui::TMemo::textChanged);
    change(memo);
    // The change itself must send nothing, even though the text is already different.
    QCOMPARE(changed.size(), 0);
    memo.flushFrame();
    QCOMPARE(changed.size(), expected);
    // A frame with nothing new must not repeat the signal.
    memo.flushFrame();
    QCOMPARE(changed.size(), expected);
}

void TMemoTest::clearLinesEmpties()
{
    gui::TMemo memo;
    // Clearing a display that never had text must work too.
    memo.clearLines();
    QCOMPARE(memo.plainText(), QString());

    memo.setText("one\ntwo");
    // The caret stands in the second line here, at a place that is gone after the clear, so it has
    // to come back to 0.
    memo.setSelStart(5);
    memo.clearLines();
    QCOMPARE(memo.plainText(), QString());
    QCOMPARE(memo.selStart(), 0);
    // An append after a clear starts from an empty text, with nothing left over from the old one.
    memo.appendText("x");
    QCOMPARE(memo.plainText(), QStringLiteral("x"));
}

void TMemoTest::wordWrapKeepsTextCaretAndFocus_data()
{
    QTest::addColumn<qint64>("assigned");
    QTest::addColumn<bool>("focused");

    QTest::newRow("caret back at the assigned index, focus kept") << qint64(70) << true;
    QTest::newRow("caret back at the assigned index, focus left elsewhere") << qint64(70) << false;
    QTest::newRow("assigned index past the end gives the end") << qint64(100000) << false;
}

// Switching the wrapping lays the text out anew. Here it must leave the text and the focus alone,
// put the caret back where setSelStart last put it, and scroll so that the caret shows.
void TMemoTest::wordWrapKeepsTextCaretAndFocus()
{
    QFETCH(qint64, assigned);
    QFETCH(bool, focused);

    Window window;
    // A widget can only get the focus in an active window, and the test asks hasFocus on both
    // sides.
    QVERIFY(QTest::qWaitForWindowActive(&window.widget));
    const QByteArray text =
        QByteArray("Vienas du trys keturi penki sesi ").repeated(5) + "\nPabaiga";
    window.memo->setText(text.toStdString());
    // The order of these two calls is the point of the test. The selection moves the caret to 3,
    // yet after the switch it must stand at the index assigned here, 70 in the first rows, and
    // with no selection.
    window.memo->setSelStart(assigned);
    window.memo->select(1, 3);
    QWidget* focus = focused ? static_cast<QWidget*>(window.memo) : window.next;
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());

    // On and then off again, so that both directions are covered from a text already shown.
    for (const bool wrap : {true, false}) {
        window.memo->setWordWrap(wrap);
        QCOMPARE(window.memo->wordWrap(), wrap);
        QCOMPARE(QByteArray::fromStdString(window.memo->text()), text);
        // The text is ASCII, so its size in bytes is also its length in characters: 5 * 33 + 8 =
        // 173. An assigned index of 100000 must therefore give 173.
        QCOMPARE(window.memo->selStart(), std::min<qint64>(assigned, text.size()));
        QCOMPARE(window.memo->selectionStart(), window.memo->selStart());
        QCOMPARE(window.memo->hasFocus(), focused);
        QVERIFY(window.memo->contentsRect().contains(
            window.memo->characterRect(window.memo->selStart()).center()));
    }
}

void TMemoTest::wrapsAfterSpacesAndBreaksLongWords()
{
    gui::TMemo memo;
    const QFontMetricsF metrics(memo.font());
    // Halfway between three words and four, far from either, whatever the margins.
    const double threeWords = metrics.horizontalAdvance(QStringLiteral("aaa aaa aaa"));
    const double fourWords = metrics.horizontalAdvance(QStringLiteral("aaa aaa aaa aaa"));
    // What the text can't use of the display's width: whatever lies outside the contents
    // rectangle, plus the 6 pixels the layout keeps free within it. It is a difference, so the
    // size the display has before the resize doesn't matter.
    const int chrome = memo.width() - memo.contentsRect().width() + 6;
    memo.resize(static_cast<int>((threeWords + fourWords) / 2) + chrome, 136);
    memo.setWordWrap(true);

    memo.setText("aaa aaa aaa aaa aaa aaa aaa");
    // The space at the break belongs to the line before it. Three words with three spaces are 12
    // characters, so the lines are 0 to 12, 12 to 24, and 24 to 27 for the last word.
    QCOMPARE(memo.lineAt(0), Span(0, 12));
    QCOMPARE(memo.lineAt(12), Span(12, 24));
    QCOMPARE(memo.lineAt(26), Span(24, 27));

    const QByteArray longWord(40, 'x');
    // 44 characters in all. The long word first moves to a line of its own, at 4, and is broken
    // only there, because even a whole line can't hold it.
    memo.setText(("aaa " + longWord).toStdString());
    QCOMPARE(memo.lineAt(0).second, 4);
    auto [start, end] = memo.lineAt(4);
    QCOMPARE(start, 4);
    QVERIFY(end < 44);
    // Lines follow each other without a gap: the place where one ends is the start of the next.
    QCOMPARE(memo.lineAt(end).first, end);
    // A break exists only in the layout. No line feed is put into the text.
    QCOMPARE(memo.plainText(), QString::fromLatin1("aaa " + longWord));
    for (std::int64_t i = 4; i < 44; ++i)
        QVERIFY(memo.characterRect(i).right() <= memo.contentsRect().right());
}

void TMemoTest::keysMoveAndSelectButNeverEdit_data()
{
    // The last two columns are the state expected after the keys. The anchor is where the
    // selection began and the caret is the end that moves, so they are equal when nothing is
    // selected.
    QTest::addColumn<qint64>("caretBefore");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<qint64>("anchor");
    QTest::addColumn<qint64>("caret");

    // The text is "abc\r\nabcde\nij".
    QTest::newRow("right moves") << qint64(0) << QKeySequence(Qt::Key_Right) << qint64(1)
                                 << qint64(1);
    // The letters abc stand at 0 to 2, CR at 3, LF at 4, abcde at 5 to 9, LF at 10 and ij at 11
    // and 12. The caret never stops at 4, between CR and LF.
    QTest::newRow("right steps over CRLF")
        << qint64(3) << QKeySequence(Qt::Key_Right) << qint64(5) << qint64(5);
    QTest::newRow("shift+right selects")
        << qint64(0) << QKeySequence(Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right)
        << qint64(0) << qint64(2);
    // Column 2 of the first line is index 2, and the same column of the second line is 5 + 2 = 7.
    QTest::newRow("down keeps the column")
        << qint64(2) << QKeySequence(Qt::Key_Down) << qint64(7) << qint64(7);
    // Stops before the line feed at 10 and not after it, which would be the next line.
    QTest::newRow("end goes to the end of the line")
        << qint64(6) << QKeySequence(Qt::Key_End) << qint64(10) << qint64(10);
    QTest::newRow("home goes to the start of the line")
        << qint64(8) << QKeySequence(Qt::Key_Home) << qint64(5) << qint64(5);
    QTest::newRow("ctrl+end goes to the end")
        << qint64(0) << QKeySequence(Qt::CTRL | Qt::Key_End) << qint64(13) << qint64(13);
    // The caret ends up before the anchor, so the selection runs from 0 to 8 with the caret at 0.
    QTest::newRow("shift+ctrl+home selects to the start")
        << qint64(8) << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Home) << qint64(8) << qint64(0);
    // The three lines fit on one page, so a page down can go no further than the last one, in
    // column 0.
    QTest::newRow("page down goes to the last line")
        << qint64(0) << QKeySequence(Qt::Key_PageDown) << qint64(11) << qint64(11);
    QTest::newRow("typing changes nothing")
        << qint64(2) << QKeySequence(Qt::Key_X, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space)
        << qint64(2) << qint64(2);
    QTest::newRow("paste and cut change nothing")
        << qint64(2) << QKeySequence(Qt::CTRL | Qt::Key_V, Qt::CTRL | Qt::Key_X) << qint64(2)
        << qint64(2);
}

void TMemoTest::keysMoveAndSelectButNeverEdit()
{
    QFETCH(qint64, caretBefore);
    QFETCH(QKeySequence, keys);
    QFETCH(qint64, anchor);
    QFETCH(qint64, caret);

    // There has to be something to paste, or the paste row would pass with an editable display
    // too.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    Window window;
    window.memo->setText("abc\r\nabcde\nij");
    window.memo->setSelStart(caretBefore);
    window.memo->setFocus();
    QTest::keySequence(window.memo, keys);

    QCOMPARE(window.memo->plainText(), QStringLiteral("abc\r\nabcde\nij"));
    QCOMPARE(window.memo->selStart(), caret);
    // The selection is reported in text order whichever way it was made, so the smaller of the two
    // is its start.
    QCOMPARE(window.memo->selectionStart(), std::min(anchor, caret));
    QCOMPARE(window.memo->selectionEnd(), std::max(anchor, caret));
}

void TMemoTest::arrowsFollowTheParagraphsDirection_data()
{
    // The selection each row starts from; where both are equal there is none, and the key simply
    // moves the caret.
    QTest::addColumn<qint64>("anchorBefore");
    QTest::addColumn<qint64>("caretBefore");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<qint64>("caret");

    // "Labas\n", two Hebrew words from 6, then digits before a Hebrew word from 16: a
    // paragraph reads right to left from its first strong letter on.
    QTest::newRow("left collapses to the start left to right")
        << qint64(1) << qint64(4) << QKeySequence(Qt::Key_Left) << qint64(1);
    QTest::newRow("right collapses to the end left to right")
        << qint64(4) << qint64(1) << QKeySequence(Qt::Key_Right) << qint64(4);
    // In a paragraph that reads right to left, Left means onward. The selection from 7 to 9
    // collapses to 9, where a left-to-right paragraph would give 7.
    QTest::newRow("left collapses to the logical end right to left")
        << qint64(7) << qint64(9) << QKeySequence(Qt::Key_Left) << qint64(9);
    QTest::newRow("right collapses to the logical start right to left")
        << qint64(9) << qint64(7) << QKeySequence(Qt::Key_Right) << qint64(7);
    // Digits don't decide the direction. The paragraph starts at 16 with 12 and a space, and the
    // Hebrew letter at 19 is the first that does.
    QTest::newRow("digits first still read right to left")
        << qint64(20) << qint64(22) << QKeySequence(Qt::Key_Left) << qint64(22);
    // The first word takes 6 to 9 and the space 10, so the next word starts at 11.
    QTest::newRow("ctrl+left goes to the next word right to left")
        << qint64(6) << qint64(6) << QKeySequence(Qt::CTRL | Qt::Key_Left) << qint64(11);
    // Labas takes 0 to 4 and the line feed 5. The step goes over the line feed to 6 without
    // stopping at it.
    QTest::newRow("ctrl+right goes on to the next paragraph's first word")
        << qint64(0) << qint64(0) << QKeySequence(Qt::CTRL | Qt::Key_Right) << qint64(6);
}

void TMemoTest::arrowsFollowTheParagraphsDirection()
{
    QFETCH(qint64, anchorBefore);
    QFETCH(qint64, caretBefore);
    QFETCH(QKeySequence, keys);
    QFETCH(qint64, caret);

    Window window;
    window.memo->setText(QStringLiteral("Labas\n\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\n"
                                        "12 \u05E9\u05DC\u05D5\u05DD")
                             .toStdString());
    // The caret is the second argument, so the rows can select forwards as well as backwards.
    window.memo->select(anchorBefore, caretBefore);
    window.memo->setFocus();
    QTest::keySequence(window.memo, keys);

    QCOMPARE(window.memo->selStart(), caret);
    QCOMPARE(window.memo->selectionStart(), caret);
    QCOMPARE(window.memo->selectionEnd(), caret);
}

void TMemoTest::returnStaysAndTabMovesOn()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.widget));
    window.memo->setText("abc");
    window.memo->setFocus();
    QTRY_VERIFY(window.memo->hasFocus());

    // Return and the keypad's Enter are used up by the display: the text stays as it is, and the
    // window's key count stays at 0, so a window that acts on Return would not be set off.
    QTest::keyClick(window.memo, Qt::Key_Return);
    QTest::keyClick(window.memo, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(window.widget.keys, 0);
    QCOMPARE(window.memo->plainText(), QStringLiteral("abc"));
    QVERIFY(window.memo->hasFocus());

    // Tab must not be taken as input to the text. It moves the focus to the field, and Backtab
    // brings it back.
    QTest::keyClick(window.memo, Qt::Key_Tab);
    QTRY_VERIFY(window.next->hasFocus());
    QTest::keyClick(window.next, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(window.memo->hasFocus());
}

void TMemoTest::selectAllCopiesToClipboard()
{
    // Emptied first, so that text left by an earlier test can't make the comparison below pass.
    QGuiApplication::clipboard()->clear();
    Window window;
    window.memo->setText("Labas \xC4\x85\nrytas");
    window.memo->setFocus();

    // The standard sequences stand for whatever keys the platform binds to these two actions.
    QTest::keySequence(window.memo, QKeySequence::SelectAll);
    QTest::keySequence(window.memo, QKeySequence::Copy);

    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Labas \u0105\nrytas"));
    QCOMPARE(window.memo->plainText(), QStringLiteral("Labas \u0105\nrytas"));
}

void TMemoTest::clickPutsCaretAndShiftClickSelects()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.widget));
    window.memo->setText("Labas rytas\nantra eilute");

    // A point one pixel inside the left edge of a character's box. A click there puts the caret
    // before that character, while one in the right half could put it after.
    const auto leftOf = [&](qint64 index) {
        const QRect box = window.memo->characterRect(index);
        return QPoint(box.left() + 1, box.center().y());
    };
    QTest::mouseClick(window.memo, Qt::LeftButton, {}, leftOf(8));
    QCOMPARE(window.memo->selStart(), 8);
    QCOMPARE(window.memo->selectionStart(), window.memo->selectionEnd());
    QVERIFY(window.memo->hasFocus());

    // Shift keeps the anchor where the plain click left it, at 8, in the first line, and takes the
    // caret to 14, in the second. The selection crosses the line feed.
    QTest::mouseClick(window.memo, Qt::LeftButton, Qt::ShiftModifier, leftOf(14));
    QCOMPARE(window.memo->selectionStart(), 8);
    QCOMPARE(window.memo->selectionEnd(), 14);
    QCOMPARE(window.memo->plainText(), QStringLiteral("Labas rytas\nantra eilute"));
}

void TMemoTest::caretFollowedIntoView_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("wrap");

    // 4800 characters on a single line, which can be followed only by scrolling sideways. The
    // other two rows need scrolling down.
    QTest::newRow("long line, unwrapped") << QByteArray("Labas rytas ").repeated(400) << false;
    QTest::newRow("many lines, unwrapped")
        << QByteArray("eilute\n").repeated(300) + "galas" << false;
    QTest::newRow("long line, wrapped") << QByteArray("Labas rytas ").repeated(400) << true;
}

void TMemoTest::caretFollowedIntoView()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, wrap);

    Window window;
    window.memo->setWordWrap(wrap);
    window.memo->setText(text.toStdString());
    const QRect view = window.memo->contentsRect();
    // The end, then the start, then the middle, so the view has to jump both ways and also to a
    // place that is at neither limit.
    for (const qint64 index : {qint64(text.size()), qint64(0), qint64(text.size() / 2)}) {
        window.memo->setSelStart(index);
        const QRect box = window.memo->characterRect(index);
        QVERIFY2(view.contains(box.topLeft()) && view.contains(box.bottomLeft()),
                 qPrintable(QStringLiteral("caret at %1 shows at %2,%3")
                                .arg(index)
                                .arg(box.left())
                                .arg(box.top())));
    }
}

void TMemoTest::largeTextShowsTheCaretWhileLaidOut_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("wrap");

    // Each of the texts here is 192000 characters, 32 * 6000 or 12 * 16000, about three times the
    // 64 KB from which the layout goes on in the background.
    QTest::newRow("many lines, unwrapped")
        << QByteArray("Labas rytas pasauli, tai eilute\n").repeated(6000) << false;
    QTest::newRow("many lines, wrapped")
        << QByteArray("Labas rytas pasauli, tai eilute\n").repeated(6000) << true;
    QTest::newRow("one paragraph, wrapped") << QByteArray("Labas rytas ").repeated(16000) << true;
}

// Past 64 KB a new layout shows a window around the caret at once and lays the whole out in
// the background; the caret shows all along, and the text is whole.
void TMemoTest::largeTextShowsTheCaretWhileLaidOut()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, wrap);

    Window window;
    window.memo->setWordWrap(wrap);
    const QRect view = window.memo->contentsRect();
    // Asks for more than the function of the same name above, which it hides here: the line
    // reported for the index must contain it as well. A box in view with the wrong line would mean
    // that the window around the caret was placed wrongly in the text.
    const auto caretShows = [&window, &view](qint64 index) {
        const QRect box = window.memo->characterRect(index);
        const auto [start, end] = window.memo->lineAt(index);
        return view.contains(box.topLeft()) && view.contains(box.bottomLeft()) && start <= index
               && index <= end;
    };
    window.memo->setText(text.toStdString());
    // No events have been handled since setText, so the background work can't have finished. If it
    // had, the checks below would say nothing about an unfinished layout.
    QVERIFY(!window.memo->layoutComplete());
    QCOMPARE(window.memo->plainText(), QString::fromLatin1(text));
    // Each jump lands far from the part laid out for the one before, so the lines around the caret
    // have to be made on the spot.
    for (const qint64 index : {qint64(text.size()), qint64(0), qint64(text.size() / 2)}) {
        window.memo->setSelStart(index);
        QVERIFY2(caretShows(index), qPrintable(QString::number(index)));
    }
    const qint64 caret = text.size() - 3;
    window.memo->setSelStart(caret);
    // Starts a second layout while the first may still be under way. The caret, three characters
    // before the end, must show again at once.
    window.memo->setWordWrap(!wrap);
    QVERIFY(!window.memo->layoutComplete());
    QVERIFY(caretShows(caret));
    QCOMPARE(window.memo->selStart(), caret);
    // Handles events until the background layout is done. The check after it matters because the
    // lines above the caret now have their final heights, and the view has to follow.
    QTRY_VERIFY_WITH_TIMEOUT(window.memo->layoutComplete(), 60000);
    QVERIFY(caretShows(caret));
    QCOMPARE(window.memo->length(), text.size());
}

void TMemoTest::accessibleReadsTextCaretAndSelection()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    window.memo->setText("Labas rytas\nantra eilute");
    window.memo->setSelStart(3);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window.memo);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    // The role says editable text, so this state is what tells assistive technology that it can't
    // be typed in.
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().multiLine);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Ekranas"));
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);

    // Labas rytas with its line feed is 12 characters and antra eilute another 12. The line feed
    // counts as a character here.
    QCOMPARE(text->characterCount(), 24);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Labas rytas\nantra eilute"));
    QCOMPARE(text->cursorPosition(), 3);
    QCOMPARE(text->selectionCount(), 0);

    window.memo->select(6, 11);
    // Neither value is a valid offset, so a call that failed to fill them in would show in the
    // comparison.
    int start = -1;
    int end = -1;
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(6, 11));
    QCOMPARE(text->cursorPosition(), 11);

    QCOMPARE(text->textAtOffset(14, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("antra eilute"));
    QCOMPARE(std::make_pair(start, end), std::make_pair(12, 24));
    // A line includes the line feed that ends it, so the line before offset 14 is 12 characters
    // long. The last line has none to include.
    QCOMPARE(text->textBeforeOffset(14, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("Labas rytas\n"));
    QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), QStringLiteral("a"));
    QCOMPARE(text->textAtOffset(13, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("antra"));

    // The box and the point are both in screen coordinates, as QAccessibleTextInterface has them,
    // so the centre of a character's box must lead back to the same character.
    const QRect box = text->characterRect(12);
    QCOMPARE(text->offsetAtPoint(box.center()), 12);

    // Goes the other way, from the interface to the display, and drops the selection made above.
    text->setCursorPosition(5);
    QCOMPARE(window.memo->selStart(), 5);
    QCOMPARE(text->selectionCount(), 0);
}

void TMemoTest::accessibleUnitsAreClustersWordsAndSentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("unit");

    const int character = QAccessible::CharBoundary;
    QTest::newRow("a letter with its accent is one character")
        << QStringLiteral("e\u0301 ir") << 0 << character << QStringLiteral("e\u0301");
    // The accent at offset 1 is a UTF-16 unit of its own, but no place to start reading from. The
    // unit goes back to the e at 0.
    QTest::newRow("an offset inside a cluster gives the whole cluster")
        << QStringLiteral("e\u0301 ir") << 1 << character << QStringLiteral("e\u0301");
    // Two regional indicators, each a surrogate pair, make four units. Offset 2 is the start of
    // the second indicator and must still give the whole flag.
    QTest::newRow("a flag is one character") << QStringLiteral("\U0001F1F1\U0001F1F9x") << 2
                                             << character << QStringLiteral("\U0001F1F1\U0001F1F9");
    // The word is 6 to 11, and the comma after it is left out.
    QTest::newRow("a word") << QStringLiteral("Labas rytas, pasauli") << 8
                            << int(QAccessible::WordBoundary) << QStringLiteral("rytas");
    // The sentence is 7 to 20. It keeps the space after its question mark, so sentences follow
    // each other without a gap.
    QTest::newRow("a sentence") << QStringLiteral("Labas. Kaip sekasi? Gerai.") << 9
                                << int(QAccessible::SentenceBoundary)
                                << QStringLiteral("Kaip sekasi? ");
}

void TMemoTest::accessibleUnitsAreClustersWordsAndSentences()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(QString, unit);

    Window window;
    window.memo->setText(text.toStdString());
    QAccessibleTextInterface* accessible =
        QAccessible::queryAccessibleInterface(window.memo)->textInterface();
    int start = -1;
    int end = -1;
    const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
    // The string and the offsets are checked apart: start and end must cut the same unit out of
    // the text as the call returned.
    QCOMPARE(accessible->textAtOffset(offset, type, &start, &end), unit);
    QCOMPARE(accessible->text(start, end), unit);
    // The unit after the one before is this one again.
    if (start > 0) {
        // Reached by the rows whose unit has something before it, the word and the sentence. In
        // the others the unit starts at 0.
        int beforeStart = -1;
        int beforeEnd = -1;
        accessible->textBeforeOffset(start, type, &beforeStart, &beforeEnd);
        QCOMPARE(accessible->textAfterOffset(beforeStart, type, &beforeStart, &beforeEnd), unit);
    }
}

void TMemoTest::contextMenuCopiesAndSelectsAll()
{
    QGuiApplication::clipboard()->clear();
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    window.memo->setText("Labas rytas");
    window.memo->select(0, 5);

    // Sends the event a right click would cause and collects the menu's entries without its
    // separators. It relies on the menu being opened without blocking, since sendEvent has to
    // return before the menu, a child of the display, can be looked up. The menu is null if none
    // came.
    const auto openMenu = [&window] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                window.memo->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(window.memo, &event);
        auto* menu = window.memo->findChild<QMenu*>();
        QList<QAction*> items;
        if (menu) {
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    items.append(action);
            }
        }
        return std::make_pair(menu, items);
    };
    auto [menu, items] = openMenu();
    QVERIFY(menu);
    QCOMPARE(items.size(), 2);
    // In a menu text the tab parts the label from the shortcut shown at its right, which is
    // written the way the platform writes it.
    QCOMPARE(items[0]->text(),
             QStringLiteral("&Kopijuoti\t")
                 + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    QCOMPARE(items[1]->text(),
             QStringLiteral("Pazymeti &viska\t")
                 + QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    QVERIFY(items[0]->isEnabled());
    // The entries belong to the menu and are valid only while it exists, so both are triggered
    // before it is closed.
    items[0]->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Labas"));
    items[1]->trigger();
    QCOMPARE(window.memo->selectionStart(), 0);
    QCOMPARE(window.memo->selectionEnd(), 11);
    menu->close();
    // The menu is deleted some time after it closes. Waiting for that makes sure the second
    // openMenu finds the new menu and not the old one.
    QTRY_VERIFY(!window.memo->findChild<QMenu*>());

    // Leaves the caret without a selection, which is what must disable the copy entry.
    window.memo->setSelStart(3);
    // Replaces both the menu and the entries; the earlier pointers went away with the first menu.
    std::tie(menu, items) = openMenu();
    QVERIFY(menu);
    QVERIFY2(!items[0]->isEnabled(), "nothing selected, nothing to copy");
    menu->close();
}

void TMemoTest::keyboardSelectionOffersPrimarySelection()
{
    Window window;
    window.memo->setText("Labas rytas");
    window.memo->setSelStart(0);
    // The offscreen platform has no primary selection, so what the display offers is checked
    // where it offers it; the clipboard too where the platform has one.
    QSignalSpy offered(window.memo, &gui::TMemo::primarySelectionOffered);

    QTest::keyClick(window.memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(window.memo, Qt::Key_Right, Qt::ShiftModifier);
    // One offer for each key that changed the selection, holding the text selected by then.
    QCOMPARE(offered.size(), 2);
    QCOMPARE(offered.last().at(0).toString(), QStringLiteral("La"));
    // Goes on from La to the start of the next word, at 6, so the space is part of the selection.
    // This is the third offer.
    QTest::keyClick(window.memo, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(offered.last().at(0).toString(), QStringLiteral("Labas "));
    if (QGuiApplication::clipboard()->supportsSelection())
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection),
                 QStringLiteral("Labas "));

    // Drops the selection. An empty one is not offered, so the count stays at 3 and the last
    // selected text remains available for pasting.
    QTest::keyClick(window.memo, Qt::Key_Right);
    QCOMPARE(offered.size(), 3);
    // Select All is a gesture too, offered once however often it is pressed.
    QTest::keyClick(window.memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.memo, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(offered.size(), 4);
    QCOMPARE(offered.last().at(0).toString(), QStringLiteral("Labas rytas"));
}

void TMemoTest::tripleClickSelectsTheParagraph()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    // With wrapping on, the second paragraph takes several lines, so selecting a paragraph and
    // selecting a line give different results.
    window.memo->setWordWrap(true);
    window.memo->setText("Pirma eilute\nantra eilute, tokia ilga kad netelpa vienoje eiluteje\n"
                         "trecia");
    QSignalSpy offered(window.memo, &gui::TMemo::primarySelectionOffered);
    // Index 15 is the t of antra. The point is worked out once and used for all the clicks there,
    // because the clicks must fall on the same spot to count as one series.
    const QPoint onAntra = window.memo->characterRect(15).center();

    // A double click selects the word, and the single click that follows it in the same place
    // counts as the third.
    QTest::mouseDClick(window.memo, Qt::LeftButton, {}, onAntra);
    QCOMPARE(window.memo->textRange(window.memo->selectionStart(), window.memo->selectionEnd()),
             QStringLiteral("antra"));
    QTest::mouseClick(window.memo, Qt::LeftButton, {}, onAntra);
    QCOMPARE(window.memo->selectionStart(), 13);
    // The paragraph is 53 characters and its line feed: 13 + 54 = 67. The offer below holds the
    // line feed as well.
    QCOMPARE(window.memo->selectionEnd(), 67);
    QCOMPARE(offered.last().at(0).toString(),
             QStringLiteral("antra eilute, tokia ilga kad netelpa vienoje eiluteje\n"));

    // A third click away from the first two is a click again.
    QTest::mouseDClick(window.memo, Qt::LeftButton, {}, onAntra);
    QTest::mouseClick(window.memo, Qt::LeftButton, {}, window.memo->characterRect(1).center());
    QCOMPARE(window.memo->selectionStart(), window.memo->selectionEnd());
}

// While a large text is laid out in the background, the paragraph clicked reaches past the
// lines laid out so far; the last one, with no line feed, ends at the text's end.
void TMemoTest::tripleClickWhileLaidOutEndsAtTheText()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    // The second paragraph starts at 13 and has 192000 characters without a line feed, so its end
    // lies far beyond the lines made for the first view.
    const QByteArray text =
        QByteArray("Pirma eilute\n") + QByteArray("Labas rytas ").repeated(16000);
    window.memo->setText(text.toStdString());
    QVERIFY(!window.memo->layoutComplete());
    const QPoint onLabas = window.memo->characterRect(15).center();
    QTest::mouseDClick(window.memo, Qt::LeftButton, {}, onLabas);
    QTest::mouseClick(window.memo, Qt::LeftButton, {}, onLabas);
    // Asked again after the clicks. If the layout had finished meanwhile, the right end would
    // prove nothing about finding it while lines are still missing.
    QVERIFY(!window.memo->layoutComplete());
    QCOMPARE(window.memo->selectionStart(), 13);
    QCOMPARE(window.memo->selectionEnd(), text.size());
}

void TMemoTest::smallWheelStepsAddUp()
{
    // Uses a new window for each list of turns, so that a part of a notch left over from one list
    // can't add to the next. The result is the first character shown, which is 7 times the number
    // of lines scrolled, since each line is six letters and a line feed.
    const auto topAfter = [](const QList<int>& deltas) {
        Window window;
        window.memo->setText(QByteArray("eilute\n").repeated(100).toStdString());
        // Puts the view at the top, where the count starts.
        window.memo->setSelStart(0);
        for (const int delta : deltas) {
            const QPointF at(20, 20);
            QWheelEvent event(at, window.memo->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window.memo, &event);
        }
        return window.memo->characterAt(window.memo->contentsRect().topLeft() + QPoint(4, 4));
    };
    const std::int64_t oneNotch = topAfter({-120});
    // A notch is three lines.
    QCOMPARE(oneNotch, 3 * 7);
    QCOMPARE(topAfter(QList<int>(8, -15)), oneNotch);
    // Four steps of 15 are half a notch, a line and a half, so the second line is the first one
    // shown. A display that ignored steps under a notch would give 0.
    QCOMPARE(topAfter(QList<int>(4, -15)), 7);
    // Two halves back undo one notch.
    QCOMPARE(topAfter({-120, 60, 60}), 0);
    // The display server may send any int, after part of a notch too.
    QCOMPARE(topAfter({30, std::numeric_limits<int>::max()}), 0);
    // Adding the part of a notch kept from before to the smallest int doesn't fit an int. The turn
    // must simply reach the bottom, like a hundred notches, which ask for 300 lines of a text that
    // has about 100.
    QCOMPARE(topAfter({-30, std::numeric_limits<int>::min()}), topAfter(QList<int>(100, -120)));
}

// While a large text is laid out in the background, the lines around the view are laid out as
// the wheel takes it past them.
void TMemoTest::wheelScrollsOnWhileLaidOut()
{
    Window window;
    const QByteArray line("Labas rytas pasauli, tai eilute\n");
    window.memo->setText(line.repeated(6000).toStdString());
    QVERIFY(!window.memo->layoutComplete());
    const QPointF at(20, 20);
    // The events are sent directly and the event loop never runs, so the background layout gets no
    // turn. What lines there are beyond the first view, the scrolling itself has to have made.
    for (int notch = 0; notch < 1000; ++notch) {
        QWheelEvent event(at, window.memo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.memo, &event);
    }
    QVERIFY(!window.memo->layoutComplete());
    const QPoint topLeft = window.memo->contentsRect().topLeft() + QPoint(4, 4);
    QCOMPARE(window.memo->characterAt(topLeft), 3 * 1000 * line.size());
}

void TMemoTest::zoomKeys_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<double>("after");
    // True where the display must not use the key but let it go on to the window.
    QTest::addColumn<bool>("toWindow");

    // One step multiplies or divides by 1.1.
    const double in = 1.1;
    const double out = 1 / 1.1;
    const auto keypad = Qt::KeypadModifier;
    QTest::newRow("Ctrl+= zooms in")
        << 1.0 << QKeySequence(Qt::CTRL | Qt::Key_Equal) << in << false;
    // The same physical keys report a different key code on each layout, so Shift has to be
    // accepted with both the plus and the equals sign.
    QTest::newRow("Ctrl+Shift+=, + on a US layout")
        << 1.0 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus) << in << false;
    QTest::newRow("Ctrl+Shift+0, = on a German layout")
        << 1.0 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal) << in << false;
    QTest::newRow("Ctrl++") << 1.0 << QKeySequence(Qt::CTRL | Qt::Key_Plus) << in << false;
    QTest::newRow("Ctrl with the keypad's +")
        << 1.0 << QKeySequence(QKeyCombination(Qt::ControlModifier | keypad, Qt::Key_Plus)) << in
        << false;
    QTest::newRow("Ctrl+= steps from any zoom")
        << 1.5 << QKeySequence(Qt::CTRL | Qt::Key_Equal) << 1.65 << false;
    QTest::newRow("Ctrl+- zooms out")
        << 1.0 << QKeySequence(Qt::CTRL | Qt::Key_Minus) << out << false;
    QTest::newRow("Ctrl with the keypad's -")
        << 1.0 << QKeySequence(QKeyCombination(Qt::ControlModifier | keypad, Qt::Key_Minus)) << out
        << false;
    QTest::newRow("Ctrl+0 goes back to 1")
        << 3.0 << QKeySequence(Qt::CTRL | Qt::Key_0) << 1.0 << false;
    QTest::newRow("Ctrl with the keypad's 0")
        << 0.5 << QKeySequence(QKeyCombination(Qt::ControlModifier | keypad, Qt::Key_0)) << 1.0
        << false;
    QTest::newRow("Ctrl+0 at 1 stays") << 1.0 << QKeySequence(Qt::CTRL | Qt::Key_0) << 1.0 << false;
    QTest::newRow("= alone") << 1.0 << QKeySequence(Qt::Key_Equal) << 1.0 << true;
    QTest::newRow("the keypad's + alone")
        << 1.0 << QKeySequence(QKeyCombination(keypad, Qt::Key_Plus)) << 1.0 << true;
    QTest::newRow("Alt+=") << 1.0 << QKeySequence(Qt::ALT | Qt::Key_Equal) << 1.0 << true;
    // Many layouts send AltGr as Ctrl and Alt together and type characters with it, so this
    // combination must not zoom.
    QTest::newRow("Ctrl+Alt+-, AltGr")
        << 1.0 << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Minus) << 1.0 << true;
    QTest::newRow("Meta+=") << 1.0 << QKeySequence(Qt::META | Qt::Key_Equal) << 1.0 << true;
    QTest::newRow("Ctrl+1") << 2.0 << QKeySequence(Qt::CTRL | Qt::Key_1) << 2.0 << true;
}

void TMemoTest::zoomKeys()
{
    QFETCH(double, before);
    QFETCH(QKeySequence, key);
    QFETCH(double, after);
    QFETCH(bool, toWindow);

    Window window;
    window.memo->setText("Labas rytas");
    window.memo->setZoom(before);
    window.memo->setFocus();
    // Made after the starting zoom is set, so it counts only what the key does.
    QSignalSpy zooms(window.memo, &gui::TMemo::zoomChanged);
    QTest::keySequence(window.memo, key);

    QVERIFY2(sameZoom(window.memo->zoom(), after),
             qPrintable(QString::number(window.memo->zoom())));
    // A key that leaves the zoom as it was, such as Ctrl+0 at 1, must not send the signal.
    QCOMPARE(zooms.count(), after == before ? 0 : 1);
    if (!zooms.isEmpty())
        QCOMPARE(zooms.first().first().toDouble(), window.memo->zoom());
    // QTest presses each modifier as a key of its own, which the display leaves to the window.
    const Qt::KeyboardModifiers held = key[0].keyboardModifiers();
    int modifiers = 0;
    for (const auto modifier :
         {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
        modifiers += held.testFlag(modifier) ? 1 : 0;
    // Ctrl+= gives 1, for Ctrl alone, because the display used the other key. Ctrl+Alt+- gives 3:
    // two modifiers and the key itself. The keypad modifier isn't counted, since it marks where a
    // key is and is no key to press.
    QCOMPARE(window.widget.keys, modifiers + (toWindow ? 1 : 0));
    QCOMPARE(window.memo->plainText(), QStringLiteral("Labas rytas"));
}

void TMemoTest::ctrlWithTheWheelZooms_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("zooms");
    QTest::addColumn<qint64>("firstShown");

    QTest::newRow("a notch away zooms in") << QList<int>{120} << true << 1.1 << 1 << qint64(0);
    QTest::newRow("a notch back zooms out")
        << QList<int>{-120} << true << 1 / 1.1 << 1 << qint64(0);
    // Two steps, 1.1 * 1.1 = 1.21, but one event and so one signal.
    QTest::newRow("two notches at once") << QList<int>{240} << true << 1.21 << 1 << qint64(0);
    QTest::newRow("a notch in thirds, from a fine wheel")
        << QList<int>{40, 40, 40} << true << 1.1 << 1 << qint64(0);
    QTest::newRow("half a notch waits for the rest")
        << QList<int>{60} << true << 1.0 << 0 << qint64(0);
    // 12 * 15 = 180. The first 120 make a step and the remaining 60 wait for more.
    QTest::newRow("a touchpad's small steps, a notch and a half")
        << QList<int>(12, 15) << true << 1.1 << 1 << qint64(0);
    QTest::newRow("a notch there and back")
        << QList<int>{120, -120} << true << 1.0 << 2 << qint64(0);
    // 119 is one short of a step, so it sends nothing by itself. Its sum with the largest int
    // doesn't fit an int, and yet the zoom must go up to its limit, in one signal.
    QTest::newRow("the largest turn there is, after part of a notch")
        << QList<int>{119, std::numeric_limits<int>::max()} << true << 8.0 << 1 << qint64(0);
    QTest::newRow("without Ctrl the wheel scrolls")
        << QList<int>{-120} << false << 1.0 << 0 << qint64(3 * 7);
}

void TMemoTest::ctrlWithTheWheelZooms()
{
    QFETCH(QList<int>, deltas);
    QFETCH(bool, ctrl);
    QFETCH(double, zoom);
    QFETCH(int, zooms);
    QFETCH(qint64, firstShown);

    Window window;
    window.memo->setText(QByteArray("eilute\n").repeated(100).toStdString());
    window.memo->setSelStart(0);
    QSignalSpy told(window.memo, &gui::TMemo::zoomChanged);
    for (const int delta : deltas)
        turnWheel(window.memo, delta, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QVERIFY2(sameZoom(window.memo->zoom(), zoom), qPrintable(QString::number(window.memo->zoom())));
    QCOMPARE(told.count(), zooms);
    // The leading colons reach the helper function, which the variable fetched above hides. In the
    // rows with Ctrl it must still be 0: a turn that zooms must not scroll as well.
    QCOMPARE(::firstShown(*window.memo), firstShown);
}

void TMemoTest::zoomIsClamped_data()
{
    QTest::addColumn<double>("set");
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<double>("zoom");
    // Counts the signal from setting the zoom too, where that changes it, as well as those from
    // the presses.
    QTest::addColumn<int>("zooms");

    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("past 8 is 8") << 100.0 << QList<int>{} << 8.0 << 1;
    QTest::newRow("under a quarter is a quarter") << 0.01 << QList<int>{} << 0.25 << 1;
    QTest::newRow("a negative factor is a quarter") << -2.0 << QList<int>{} << 0.25 << 1;
    QTest::newRow("zero is a quarter") << 0.0 << QList<int>{} << 0.25 << 1;
    QTest::newRow("infinity is 8") << infinity << QList<int>{} << 8.0 << 1;
    QTest::newRow("minus infinity is a quarter") << -infinity << QList<int>{} << 0.25 << 1;
    // NaN is neither below the lower limit nor above the upper one, so comparing with the limits
    // doesn't catch it. It has to be turned away on its own.
    QTest::newRow("NaN changes nothing")
        << std::numeric_limits<double>::quiet_NaN() << QList<int>{} << 1.0 << 0;
    QTest::newRow("the zoom it has tells nothing") << 1.0 << QList<int>{} << 1.0 << 0;
    // 1.1 to the 22nd passes 8.
    QTest::newRow("zooming in stops at 8") << 1.0 << QList<int>{30} << 8.0 << 22;
    // 8 over 1.1 to the 37th passes under a quarter.
    QTest::newRow("zooming out from 8 stops at a quarter")
        << 8.0 << QList<int>{-40} << 0.25 << 1 + 37;
    // 1.1 to the 7th is 1.9487171, and seven steps back must end at exactly 1. The errors of
    // repeated multiplying and dividing may not pile up.
    QTest::newRow("as many steps out as in come back to 1")
        << 1.0 << QList<int>{7, -7} << 1.0 << 14;
    QTest::newRow("as many steps in as out come back to 1.5")
        << 1.5 << QList<int>{-5, 5} << 1.5 << 11;
}

// Presses of Ctrl+= (a count above 0) or Ctrl+- (below) after the zoom is set; the zoom is the
// one expected exactly, as the bus reads it.
void TMemoTest::zoomIsClamped()
{
    QFETCH(double, set);
    QFETCH(QList<int>, presses);
    QFETCH(double, zoom);
    QFETCH(int, zooms);

    Window window;
    window.memo->setText("Labas rytas");
    // Made before setZoom, whose own signal is part of the expected count.
    QSignalSpy told(window.memo, &gui::TMemo::zoomChanged);
    window.memo->setZoom(set);
    for (const int count : presses) {
        // Presses past a limit are made all the same, and must be silent. Of 30 presses from 1,
        // the 21st gives about 7.4, the 22nd stops at 8, and the last eight send nothing.
        for (int press = 0; press < std::abs(count); ++press)
            QTest::keyClick(window.memo, count > 0 ? Qt::Key_Equal : Qt::Key_Minus,
                            Qt::ControlModifier);
    }
    // Compared with == and printed with 17 digits, which are enough to tell two different doubles
    // apart when it fails.
    QVERIFY2(window.memo->zoom() == zoom,
             qPrintable(QString::number(window.memo->zoom(), 'g', 17)));
    QCOMPARE(told.count(), zooms);
}

void TMemoTest::zoomScalesTheFontsPixels_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("pixels");

    // The font is 13 pixels high at a zoom of 1, and the result is rounded to a whole pixel: 3.25
    // gives 3, 6.5 gives 7 and 19.5 gives 20.
    QTest::newRow("a quarter") << 0.25 << 3;
    QTest::newRow("a half, 6.5 rounded up") << 0.5 << 7;
    QTest::newRow("one and a half") << 1.5 << 20;
    QTest::newRow("three") << 3.0 << 39;
    QTest::newRow("eight") << 8.0 << 104;
}

// The text is drawn in the display's font at pixels; the font the display has, its size and
// the window's stay.
void TMemoTest::zoomScalesTheFontsPixels()
{
    QFETCH(double, zoom);
    QFETCH(int, pixels);

    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    window.memo->setText("Labas rytas");
    // Taken before the zoom: a hint that grew with the text would make a layout resize the
    // display.
    const QSize hint = window.memo->sizeHint();
    window.memo->setZoom(zoom);

    QCOMPARE(window.memo->font().pixelSize(), 13);
    QCOMPARE(window.memo->size(), QSize(382, 136));
    QCOMPARE(window.memo->sizeHint(), hint);
    QCOMPARE(window.widget.size(), QSize(400, 170));
    // A copy of the display's font at the expected size. The boxes must match its metrics, which
    // shows that the text is really laid out at that size and not just stretched.
    QFont zoomed = window.memo->font();
    zoomed.setPixelSize(pixels);
    const QFontMetricsF metrics(zoomed);
    const QRect first = window.memo->characterRect(0);
    QCOMPARE(first.height(), static_cast<int>(std::ceil(metrics.ascent() + metrics.descent())));
    const double advance = metrics.horizontalAdvance(QStringLiteral("Labas"));
    // Measured over five letters, so that a difference in size adds up. One pixel is allowed
    // because the boxes are in whole pixels.
    QVERIFY2(std::abs(window.memo->characterRect(5).left() - first.left() - advance) <= 1,
             qPrintable(QString::number(window.memo->characterRect(5).left() - first.left())));
    // Assistive technology is told the same boxes.
    QAccessibleTextInterface* const text =
        QAccessible::queryAccessibleInterface(window.memo)->textInterface();
    // Only the sizes are compared, since the interface gives positions on the screen and the
    // display gives them within itself.
    QCOMPARE(text->characterRect(0).size(), first.size());
}

void TMemoTest::zoomKeepsCaretSelectionAndView_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<qint64>("anchor");
    QTest::addColumn<qint64>("caret");
    // Notches the wheel is turned down before zooming. At 0 the caret has to stay in view; above 0
    // the view has left the caret and must keep its first line instead.
    QTest::addColumn<int>("scrolledAway");

    const QByteArray lines = QByteArray("eilute\n").repeated(300) + "galas";
    const QByteArray paragraph = QByteArray("Labas rytas ").repeated(400);
    const QByteArray large = QByteArray("Labas rytas pasauli, tai eilute\n").repeated(6000);
    QTest::newRow("caret at the end of many lines")
        << lines << false << qint64(lines.size()) << qint64(lines.size()) << 0;
    QTest::newRow("caret at the end of a long line")
        << paragraph << false << qint64(paragraph.size()) << qint64(paragraph.size()) << 0;
    QTest::newRow("caret at the end of a wrapped paragraph")
        << paragraph << true << qint64(paragraph.size()) << qint64(paragraph.size()) << 0;
    QTest::newRow("a selection, the caret in the middle")
        << lines << false << qint64(1000) << qint64(1030) << 0;
    // The anchor is after the caret, so a zoom that rebuilt the selection from its start and end
    // would move the caret to the wrong side.
    QTest::newRow("a selection backwards, wrapped")
        << paragraph << true << qint64(3000) << qint64(2950) << 0;
    QTest::newRow("a large text, laid out again in the background")
        << large << false << qint64(large.size() - 3) << qint64(large.size() - 3) << 0;
    // Ten notches are 30 lines, so the first character shown is 30 * 7 = 210, with the caret out
    // of view at 0.
    QTest::newRow("scrolled away from the caret: the first line shown stays")
        << lines << false << qint64(0) << qint64(0) << 10;
}

void TMemoTest::zoomKeepsCaretSelectionAndView()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, wrap);
    QFETCH(qint64, anchor);
    QFETCH(qint64, caret);
    QFETCH(int, scrolledAway);

    Window window;
    window.memo->setWordWrap(wrap);
    window.memo->setText(text.toStdString());
    // The large text must be done with its first layout, so that an unfinished one seen later can
    // only come from the zoom.
    QTRY_VERIFY_WITH_TIMEOUT(window.memo->layoutComplete(), 60000);
    window.memo->select(anchor, caret);
    for (int notch = 0; notch < scrolledAway; ++notch)
        turnWheel(window.memo, -120, Qt::NoModifier);
    const std::int64_t shownBefore = firstShown(*window.memo);
    const bool large = text.size() > 64 * 1024;

    // Larger, then smaller, then back to the start, each from the state the one before left. An
    // error in keeping the place would grow from step to step.
    for (const double zoom : {3.0, 0.5, 1.0}) {
        window.memo->setZoom(zoom);
        // A small text is laid out again at once. One above 64 KB must go to the background, or
        // each zoom would hold up the window.
        QCOMPARE(window.memo->layoutComplete(), !large);
        QCOMPARE(window.memo->selectionStart(), std::min(anchor, caret));
        QCOMPARE(window.memo->selectionEnd(), std::max(anchor, caret));
        QCOMPARE(window.memo->selStart(), caret);
        if (scrolledAway > 0)
            QCOMPARE(firstShown(*window.memo), shownBefore);
        else
            QVERIFY2(caretShows(*window.memo), qPrintable(QString::number(zoom)));
        // The view is checked before and after this wait, because the finished layout replaces the
        // one made around the caret.
        QTRY_VERIFY_WITH_TIMEOUT(window.memo->layoutComplete(), 60000);
        if (scrolledAway == 0)
            QVERIFY(caretShows(*window.memo));
    }
    QCOMPARE(window.memo->length(), text.size());
}

void TMemoTest::longLineMeasuresAsOneLine()
{
    // Cut into pieces, shaped one at a time, the line still puts every word where Qt puts it
    // in the line shaped whole.
    const QString text = QStringLiteral("Labas rytas, pasauli! AVATAR ").repeated(8);
    gui::TMemo memo;
    memo.resize(2000, 136);
    memo.setText(text.toStdString());
    QTextLayout whole(text, memo.font());
    whole.beginLayout();
    const QTextLine line = whole.createLine();
    whole.endLayout();
    // The text starts a little inside the display, while Qt's line starts at 0. Subtracting this
    // makes the two comparable.
    const int origin = memo.characterRect(0).left();
    // Steps of 6 over a pattern of 29 characters hit a different place in each repetition.
    for (qsizetype pos = 0; pos < text.size(); pos += 6) {
        const double expected = line.cursorToX(int(pos));
        QVERIFY2(std::abs(memo.characterRect(pos).left() - origin - expected) <= 1,
                 qPrintable(QStringLiteral("at %1: %2 where Qt has %3")
                                .arg(pos)
                                .arg(memo.characterRect(pos).left() - origin)
                                .arg(expected)));
    }
}

void TMemoTest::lineSeparatorStartsALineAsInQt_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("unwrapped") << false;
    QTest::newRow("wrapped") << true;
}

// The text after a line separator shows on a line of its own, where one QTextLayout pass over
// the paragraph puts it however wide the line may be.
void TMemoTest::lineSeparatorStartsALineAsInQt()
{
    QFETCH(bool, wrap);

    Window window;
    window.memo->setWordWrap(wrap);
    // The separator is at 2, so Qt's second line starts at 3, and the lines expected are 0 to 3
    // and 3 to 5. The separator belongs to the line it ends.
    const QString text = QStringLiteral("ab\u2028cd");
    window.memo->setText(text.toStdString());
    QTextLayout qt(text, window.memo->font());
    QTextOption option;
    // Without wrapping, the separator alone can end a line here, so the same reference serves both
    // rows.
    option.setWrapMode(QTextOption::NoWrap);
    qt.setTextOption(option);
    qt.beginLayout();
    // The first line isn't needed, but it has to be made, since the second starts where it ends.
    qt.createLine();
    const QTextLine second = qt.createLine();
    qt.endLayout();
    QVERIFY(second.isValid());
    QCOMPARE(window.memo->lineAt(1), Span(0, second.textStart()));
    QCOMPARE(window.memo->lineAt(4), Span(second.textStart(), text.size()));
    const QRect after = window.memo->characterRect(4);
    QVERIFY(window.memo->contentsRect().contains(after));
    QVERIFY(after.top() > window.memo->characterRect(1).top());
    // A new line and not merely a gap: c stands exactly below a.
    QCOMPARE(window.memo->characterRect(3).left(), window.memo->characterRect(0).left());
}

void TMemoTest::rightToLeftParagraphReadsFromTheRight_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("unwrapped, longer than a piece") << false;
    QTest::newRow("wrapped") << true;
}

void TMemoTest::rightToLeftParagraphReadsFromTheRight()
{
    QFETCH(bool, wrap);

    Window window;
    window.memo->setWordWrap(wrap);
    // Hebrew words, several hundred pixels of them, after a Latin paragraph.
    const QString hebrew =
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD ").repeated(12);
    window.memo->setText((QStringLiteral("Labas\n") + hebrew).toStdString());
    // Labas and its line feed take 0 to 5. From here on each word is four letters and a space, so
    // words start 5 apart.
    const qint64 first = 6;
    window.memo->setSelStart(first);
    QCOMPARE(window.memo->lineAt(first).first, first);
    // Within the first line of the paragraph, each word stands left of the one before.
    const qint64 lineEnd = window.memo->lineAt(first).second;
    // Only words that lie whole within the first line are compared. Once wrapped, the next line
    // starts at the right again and the comparison wouldn't hold.
    for (qint64 word = first + 5; word + 4 < lineEnd; word += 5)
        QVERIFY(window.memo->characterRect(word).left()
                < window.memo->characterRect(word - 5).left());
    // The direction belongs to the paragraph: the Latin one above still reads from the left.
    QVERIFY(window.memo->characterRect(0).left() < window.memo->characterRect(1).left());
}

void TMemoTest::wrappedLinesAreQtsHoweverTheTextArrived_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("a line separator inside a line")
        << QStringLiteral("Labas rytas\u2028pasauli, labas rytas ir vel\u2028x") << 120;
    // Spaces and punctuation take the script (and font) of the text before them.
    QTest::newRow("spaces and punctuation after thai")
        << QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35  ...  ,,,  ").repeated(6) << 120;
    QTest::newRow("a combining mark after a space")
        << QStringLiteral("aaaa \u0301bbbb \u0301cc ").repeated(8) << 120;
    // Numbers and brackets, whose break opportunities depend on what follows them.
    QTest::newRow("runs of numbers") << QStringLiteral("123 ").repeated(40) << 120;
    QTest::newRow("runs of numbers, narrow") << QStringLiteral("123 ").repeated(40) << 116;
    QTest::newRow("numbers and brackets") << QStringLiteral("123 (x) (x) (x) ").repeated(10) << 120;
    QTest::newRow("numbers and brackets, narrow")
        << QStringLiteral("123 (x) (x) (x) ").repeated(10) << 80;
}

// Brings the same text to the display in three ways, a character at a time, all at once, and with
// the wrapping switched on afterwards, and wants the same lines from each, at the places where Qt
// itself would break.
void TMemoTest::wrappedLinesAreQtsHoweverTheTextArrived()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    const auto makeMemo = [width] {
        auto memo = std::make_unique<gui::TMemo>();
        memo->resize(width, 136);
        return memo;
    };
    // The hardest of the three: each character may change where an earlier line has to break,
    // after that line was already laid out.
    const auto typed = makeMemo();
    typed->setWordWrap(true);
    for (qsizetype i = 0; i < text.size(); ++i)
        typed->appendText(text.mid(i, text[i].isHighSurrogate() ? 2 : 1).toStdString());
    const auto set = makeMemo();
    set->setWordWrap(true);
    set->setText(text.toStdString());
    // Wrapping comes after the text here, so lines made unwrapped have to be broken anew.
    const auto rewrapped = makeMemo();
    rewrapped->setText(text.toStdString());
    rewrapped->setWordWrap(true);

    // The lines of one QTextLayout over the paragraph at the display's wrap width.
    QTextLayout reference(text, set->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    reference.setTextOption(option);
    reference.beginLayout();
    std::vector<Span> lines;
    for (QTextLine line = reference.createLine(); line.isValid(); line = reference.createLine()) {
        // The width has to be set before the line is asked for its length, since it decides where
        // the line ends and where createLine starts the next one. The 6 pixels are those the
        // display's layout keeps free at the sides.
        line.setLineWidth(set->contentsRect().width() - 6);
        lines.emplace_back(line.textStart(), line.textStart() + line.textLength());
    }
    reference.endLayout();
    // Makes sure the text really wraps; with a single line the comparison would be empty.
    QVERIFY(lines.size() > 2);
    for (const auto& [start, end] : lines) {
        for (const gui::TMemo* memo : {typed.get(), set.get(), rewrapped.get()})
            QCOMPARE(memo->lineAt(start).first, start);
    }
    // Covers the ends of the lines too, and the index after the last character.
    for (std::int64_t i = 0; i <= text.size(); ++i) {
        QCOMPARE(typed->lineAt(i), set->lineAt(i));
        QCOMPARE(rewrapped->lineAt(i), set->lineAt(i));
    }
}

void TMemoTest::sidewaysScrollEndsAtTheWidestLineThereIs()
{
    Window window;
    // Makes the content far wider than the view and then replaces it, so a width remembered from
    // the long line would leave room to scroll where there is nothing.
    window.memo->setText(std::string(400, 'x'));
    window.memo->setText("short");
    const QPoint firstCharacter = window.memo->characterRect(0).topLeft();
    const QPointF at(20, 20);
    // Ten notches sideways and none down. With the short line fitting the view, the text must not
    // move.
    QWheelEvent event(at, window.memo->mapToGlobal(at), QPoint(), QPoint(-1200, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.memo, &event);
    QCOMPARE(window.memo->characterRect(0).topLeft(), firstCharacter);
}

namespace {

// Counts the paints a widget gets, and keeps what the last one covered.
class PaintCounter : public QObject {
public:
    int paints = 0;
    QRegion last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only looks on: the event still goes to the widget, because the base class returns false.
        // A filter that returned true here would stop the painting it is meant to count.
        if (event->type() == QEvent::Paint) {
            ++paints;
            last = static_cast<QPaintEvent*>(event)->region();
        }
        return QObject::eventFilter(watched, event);
    }
};

// The display with the focus and its caret shown steadily, or away from it: either way no
// blink paints between the frames.
void focusForFrames(Window& window, bool focused)
{
    // A flash time of 0 keeps the caret from blinking. The setting is the whole application's, so
    // it is set both ways and not left over from the row before.
    QGuiApplication::styleHints()->setCursorFlashTime(focused ? 0 : 1000);
    (focused ? static_cast<QWidget*>(window.memo) : window.next)->setFocus();
}

// What the display shows on screen now, as painted so far.
QImage shownPixels(const Window& window)
{
    // Takes the pixels from the screen. Grabbing the widget would have it paint itself again, and
    // the stale pixels these tests look for would be gone.
    const QImage all = window.widget.screen()->grabWindow(window.widget.winId()).toImage();
    return all.copy(window.memo->geometry()).convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TMemoTest::ticksBetweenFramesPaintOnce_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("line");
    // How many appends come between two frames. The last frame gets what is left: 440 characters
    // at 7 a frame make 62 full frames and one of 6.
    QTest::addColumn<int>("ticksPerFrame");
    QTest::addColumn<bool>("focused");

    const QString arabic =
        QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ")
            .repeated(30);
    // A run focuses the display when Start, which had the focus, is disabled: its caret moves
    // with every frame.
    for (const bool focused : {false, true}) {
        const char* caret = focused ? ", the caret shown" : "";
        QTest::addRow("a short text%s", caret)
            << false << QStringLiteral("Labas rytas") << 11 << focused;
        // Each frame's ticks scroll sideways or down: the pixels moved must be those a repaint
        // gives.
        QTest::addRow("a long line scrolling sideways%s", caret)
            << false << QStringLiteral("Labas rytas, pasauli! ").repeated(20) << 7 << focused;
        QTest::addRow("wrapped lines scrolling down%s", caret)
            << true << QStringLiteral("Labas rytas, pasauli! ").repeated(40) << 13 << focused;
        QTest::addRow("arabic scrolling sideways%s", caret) << false << arabic << 9 << focused;
        QTest::addRow("arabic wrapped%s", caret) << true << arabic << 3 << focused;
    }
}

void TMemoTest::ticksBetweenFramesPaintOnce()
{
    QFETCH(bool, wrap);
    QFETCH(QString, line);
    QFETCH(int, ticksPerFrame);
    QFETCH(bool, focused);

    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    focusForFrames(window, focused);
    window.memo->setWordWrap(wrap);
    // The frame and the paint from setting up have to be over before the counter is installed, or
    // the first comparison would count them.
    QTRY_VERIFY(!window.memo->frameDue());
    QCoreApplication::sendPostedEvents();
    // Declared after the window, so it is destroyed before it. Qt drops a filter that no longer
    // exists.
    PaintCounter counter;
    window.memo->installEventFilter(&counter);

    // The ticks' characters, each whole, as the run hands them over.
    std::vector<std::string> ticks;
    // Split by code point, so a character outside the basic plane is one tick and not two halves.
    for (const char32_t c : line.toUcs4())
        ticks.push_back(QString::fromUcs4(&c, 1).toStdString());
    const auto count = static_cast<qsizetype>(ticks.size());
    int frames = 0;
    for (qsizetype at = 0; at < count; at += ticksPerFrame) {
        // A run's ticks, as the window makes them: an append and the caret to the end, with
        // whatever Qt has posted handled in between. The timer's events are not, so no frame
        // comes between them.
        for (qsizetype i = at; i < std::min<qsizetype>(at + ticksPerFrame, count); ++i) {
            window.memo->appendText(ticks[static_cast<std::size_t>(i)]);
            window.memo->setSelStart(window.memo->length());
            QCoreApplication::sendPostedEvents();
        }
        // None of the appends may have painted yet, even though posted events were handled after
        // each.
        QCOMPARE(counter.paints, frames);
        // Waiting lets the timer fire. The posted events after it deliver the paint that the frame
        // asked for, if it hasn't come already, and then the count must have gone up by exactly
        // one.
        QTRY_VERIFY(!window.memo->frameDue());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(counter.paints, ++frames);
        // The frame followed the caret, which the ticks put at the end.
        QVERIFY(window.memo->contentsRect().contains(
            window.memo->characterRect(window.memo->length())));
    }
    QCOMPARE(window.memo->plainText(), line);

    const QImage typed = shownPixels(window);
    // Paints the whole display at once. Pixels that the partial paints left wrong are put right by
    // this, and so show up as a difference between the two pictures.
    window.memo->repaint();
    const QImage repainted = shownPixels(window);
    if (typed != repainted) {
        typed.save(QStringLiteral("typed.png"));
        repainted.save(QStringLiteral("repainted.png"));
        QFAIL("the pixels the frames left differ from a full repaint (typed.png, repainted.png)");
    }
}

void TMemoTest::aFrameRepaintsWhatTheTicksChanged_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("shown");
    // The text already on screen, followed by the few characters whose paint is measured.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("focused");

    for (const bool focused : {false, true}) {
        const char* caret = focused ? ", the caret shown" : "";
        QTest::addRow("latin%s", caret)
            << false << QStringLiteral("Labas rytas, pasauli") << QStringLiteral("! Ta") << focused;
        QTest::addRow("latin wrapped%s", caret)
            << true << QStringLiteral("Labas rytas, pasauli") << QStringLiteral("! Ta") << focused;
        // Right-to-left: the new letters stand at the line's left end, and the one before them
        // takes another form as they join it.
        QTest::addRow("arabic%s", caret)
            << false << QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644")
            << QStringLiteral("\u0639\u0627\u0644") << focused;
    }
}

void TMemoTest::aFrameRepaintsWhatTheTicksChanged()
{
    QFETCH(bool, wrap);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(bool, focused);

    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    focusForFrames(window, focused);
    window.memo->setWordWrap(wrap);
    // Puts in all the characters before any event is handled, so they share one frame, then waits
    // for that frame and its paint.
    const auto type = [&window](const QString& text) {
        for (const char32_t c : text.toStdU32String()) {
            window.memo->appendText(QString::fromUcs4(&c, 1).toStdString());
            window.memo->setSelStart(window.memo->length());
        }
        QTRY_VERIFY(!window.memo->frameDue());
        QCoreApplication::sendPostedEvents();
    };
    type(shown);
    // Installed only after the first text has been painted, so it sees the second one alone.
    PaintCounter counter;
    window.memo->installEventFilter(&counter);
    type(typed);

    QCOMPARE(counter.paints, 1);
    // A few letters' worth, not the line: at most a fifth of it.
    const QRect painted = counter.last.boundingRect();
    // A fifth of 382 is 76 pixels. The limit catches a display that repaints its whole line for a
    // few letters.
    QVERIFY2(
        painted.width() <= window.memo->width() / 5,
        qPrintable(
            QStringLiteral("painted %1 px of %2").arg(painted.width()).arg(window.memo->width())));
    const QImage typedPixels = shownPixels(window);
    window.memo->repaint();
    // Painting little is only worth something if it was enough, so the result is compared with a
    // full repaint as well.
    QCOMPARE(typedPixels, shownPixels(window));
}

void TMemoTest::framesLeaveWhatAFullRepaintDraws_data()
{
    // Pairs of bytes, a step and its argument, taken before the steps drawn at random.
    QTest::addColumn<QByteArray>("steps");
    QTest::addColumn<unsigned>("seed");

    // Each sample starts a run of its own, wrapped and not, and whatever follows may start
    // others; the steps after that are drawn from the seed.
    const int count = static_cast<int>(samples::scriptSamples.size());
    unsigned seed = 1;
    // Goes one past the last sample on purpose: the index equal to the count picks the mixed line.
    for (int pick = 0; pick <= count; ++pick) {
        const char* name = pick < count ? samples::scriptSamples[pick].name : "the mixed line";
        for (const bool wrapped : {false, true}) {
            // One step of two bytes. The argument holds the pick in its low bits and the wrapping
            // in the top one, so pick 2 gives 0x02 unwrapped and 0x82 wrapped. The picks must stay
            // below 128 for this to work.
            const char start[] = {8, static_cast<char>(wrapped ? pick | 0x80 : pick)};
            // The size is given because the argument can be 0, which would otherwise end the array
            // early. Seeds start at 1 and each row takes the next, since 0 means no random steps.
            QTest::addRow("%s%s", name, wrapped ? ", wrapped" : "")
                << QByteArray(start, sizeof start) << seed++;
        }
    }
    // Carries on with the seeds after those of the samples, so no two of these rows draw the same
    // steps.
    for (int i = 0; i < 16; ++i, ++seed)
        QTest::addRow("seed %u", seed) << QByteArray() << seed;
    // Found by the display's fuzz target: ticks typed while the view is scrolled sideways
    // away from them and back, all before one frame.
    QTest::newRow("ticks scrolled out of view and back before their frame")
        << QByteArray("\x00\x24\x08\x3e\x00\x07\x00\x07\xf1\x00\x00\x00\x21\x1e\x00\x00\x00\x0a\x01"
                      "\x06\x53\x66\x20\x49\x6e\x67\x04\x00",
                      28)
        << 0u;
}

void TMemoTest::framesLeaveWhatAFullRepaintDraws()
{
    QFETCH(QByteArray, steps);
    QFETCH(unsigned, seed);

    QWidget window;
    window.resize(400, 190);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    frames::FrameScenario scenario(window);
    // The same seed draws the same steps again, so a failing row can be repeated by its name
    // alone.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    const int count = seed == 0 ? 0 : 1000;
    // Given steps first, then the random ones: 1 + 1000 for a sample, 1000 for a seed alone, 14
    // for the recorded row.
    for (int step = 0; step < static_cast<int>(steps.size() / 2) + count; ++step) {
        const bool given = step < steps.size() / 2;
        // The step and its argument are drawn in separate statements, which fixes their order.
        // Drawn as two arguments of one call, they could swap between compilers.
        const auto what = static_cast<std::uint8_t>(given ? steps[2 * step] : byte(random));
        const auto argument = static_cast<std::uint8_t>(given ? steps[2 * step + 1] : byte(random));
        // The pixels are checked after each step, so a failure names the step that caused it and
        // stops there, with both pictures saved as they were at that moment.
        if (!scenario.step(what, argument)) {
            scenario.typed().save(QStringLiteral("typed.png"));
            scenario.repainted().save(QStringLiteral("repainted.png"));
            QFAIL(qPrintable(QStringLiteral("after step %1 (%2, %3) the frames left other pixels "
                                            "than a full repaint (typed.png, repainted.png)")
                                 .arg(step)
                                 .arg(what)
                                 .arg(argument)));
        }
    }
    // The scenario's closing check, reached only if no step failed.
    QVERIFY(scenario.finish());
}

// Supplies main, with the application object the widgets need, and runs the slots. The class is
// declared in a source file, so the code moc makes for it has to be included below, after the
// declaration.
QTEST_MAIN(TMemoTest)

#include "TMemoTest.moc"
