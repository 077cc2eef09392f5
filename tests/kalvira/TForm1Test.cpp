// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kalvira/TForm1.h"

#include "FakeFailurePrompt.h"
#include "gui/application/TApplication.h"
#include "gui/controls/TCheckBox.h"
#include "gui/hints/HintController.h"
#include "gui/text/display/TMemo.h"
#include "gui/text/field/TEdit.h"
#include "kalvira/RunWatcher.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

// Drives a real TForm1 by clicks, keys and direct calls and reads the outcome off its controls.
// The prompt, application and form are built anew for each test row, so no text, zoom or focus
// carries over. A run is mostly started by filling Edit1 and Edit2 and clicking Pradeti. Tests
// then wait for real ticks at 1 or 5 ms, or choose 100000 ms so that no real tick interferes and
// call Timer1Timer() themselves. That the input controls are enabled again is the sign that a run
// is over.
class TForm1Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void window();
    void tabChain();
    void accessibleNames();
    void hints_data();
    void hints();
    void defaultRunTypesIntoTheDisplay();
    void lithuanianLettersShowWhole();
    void theRunTypesTheTextAsItWasAtStart();
    void focusAfterStartAndAfterTheRun();
    void tabDuringARunMovesBetweenDisplayAndStop();
    void returnInTheDisplayPressesNoButton();
    void wrappingFollowsTheBoxKeepingTextAndCaret();
    void stopEndsTheRun();
    void zoomKeepsTheSizesAndTheField_data();
    void zoomKeepsTheSizesAndTheField();
    void zoomDuringARunKeepsTheCaretInView_data();
    void zoomDuringARunKeepsTheCaretInView();
    void theRunsLastLettersShowWithTheControls_data();
    void theRunsLastLettersShowWithTheControls();
    void clearEmptiesTheDisplay();
    void badIntervalIsReportedAndTheWindowStaysUsable();
    void refusedIntervalFailsEveryTime();
    void runsAreWatchedAndTheirBytesTold_data();
    void runsAreWatchedAndTheirBytesTold();

private:
    // Looks a control up by object name and type together; a right name with the wrong type is not
    // found either. A miss aborts the whole test program, so callers use the result without a null
    // check. The QVERIFY family cannot do this here, as it returns without a value.
    template <typename T> T* control(const char* name) const
    {
        auto* found = m_form->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("no control %s", name);
        return found;
    }
    void startWith(const QString& text, const QString& interval);
    bool inputGroupEnabled(bool enabled) const;

    // Declared in order of dependence: the application is built on the prompt and the form on the
    // application. They must go in the reverse order, which cleanup() does explicitly.
    std::unique_ptr<FakeFailurePrompt> m_prompt;
    std::unique_ptr<gui::TApplication> m_application;
    std::unique_ptr<TForm1> m_form;
};

void TForm1Test::init()
{
    m_prompt = std::make_unique<FakeFailurePrompt>();
    m_application = std::make_unique<gui::TApplication>(*m_prompt);
    m_application->setTitle(QStringLiteral("Kalvira"));
    m_application->initialize();
    m_form = std::make_unique<TForm1>(*m_application);
    m_form->show();
    // Without an active window QApplication::focusWidget() is null, and the tests of focus and Tab
    // would have nothing to send keys to. If the wait below fails, the test function is not run.
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TForm1Test::cleanup()
{
    m_form.reset();
    m_application.reset();
    m_prompt.reset();
}

// Goes through the real button, so it starts nothing while a run has Pradeti disabled: a test that
// starts twice must first wait for the input controls to come back. The click is handled before
// this returns, so the state right after Start can be checked before any tick.
void TForm1Test::startWith(const QString& text, const QString& interval)
{
    control<gui::TEdit>("Edit1")->setText(text);
    control<gui::TEdit>("Edit2")->setText(interval);
    QTest::mouseClick(control<QPushButton>("Pradeti"), Qt::LeftButton);
}

// True only if all five controls are in the state asked for. The two calls are therefore not
// opposites: with Edit1 alone enabled, both inputGroupEnabled(true) and inputGroupEnabled(false)
// return false.
bool TForm1Test::inputGroupEnabled(bool enabled) const
{
    for (const char* name : {"Edit1", "Edit2", "Pradeti", "Valyti", "CheckBox1"}) {
        if (m_form->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled() != enabled)
            return false;
    }
    return true;
}

void TForm1Test::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    // Positions are relative to the parent named in the row: Edit2 at (8, 16) in GroupBox1, itself
    // at (8, 200), stands at (16, 216) in the form.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    // Edits keep their stored width but take the height of their font; the check box takes
    // the size of its caption. Both are checked apart (a height or size of -1 here).
    QTest::newRow("display") << "Memo1"
                             << "TForm1" << QRect(8, 8, 382, 136) << "";
    QTest::newRow("start button") << "Pradeti"
                                  << "TForm1" << QRect(120, 208, 75, 25) << "Pradeti";
    QTest::newRow("interval frame") << "GroupBox1"
                                    << "TForm1" << QRect(8, 200, 97, 43) << "Laikas";
    QTest::newRow("interval field in client area") << "Edit2"
                                                   << "GroupBox1" << QRect(8, 16, 80, -1) << "100";
    QTest::newRow("text frame") << "GroupBox2"
                                << "TForm1" << QRect(8, 152, 382, 43) << "Tekstas";
    QTest::newRow("text field in client area")
        << "Edit1"
        << "GroupBox2" << QRect(8, 16, 368, -1) << "Bandymas";
    QTest::newRow("stop button") << "Baigti"
                                 << "TForm1" << QRect(208, 208, 75, 25) << "Baigti";
    QTest::newRow("wrap box") << "CheckBox1"
                              << "TForm1" << QRect(8, 248, -1, -1) << "Lauzyti eilutes?";
    QTest::newRow("clear button") << "Valyti"
                                  << "TForm1" << QRect(296, 208, 75, 25) << "Valyti";
}

void TForm1Test::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    // Looked up as a plain QWidget, so that one body serves each kind of control; the casts
    // further down pick the checks that fit the kind.
    auto* widget = m_form->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isEnabled());
    QCOMPARE(widget->x(), geometry.x());
    QCOMPARE(widget->y(), geometry.y());
    if (geometry.width() >= 0)
        QCOMPARE(widget->width(), geometry.width());
    if (geometry.height() >= 0)
        QCOMPARE(widget->height(), geometry.height());

    if (auto* edit = qobject_cast<gui::TEdit*>(widget)) {
        QCOMPARE(edit->text(), caption);
        // The height follows the font: F gives the rise of a capital, j the descent, and 8 pixels
        // are added around them. A bounding height of 15 would make a field 23 high.
        QCOMPARE(edit->height(),
                 edit->fontMetrics().boundingRect(QStringLiteral("Fj")).height() + 8);
        QVERIFY(edit->maxLength() >= 10 * 1024 * 1024);
        QCOMPARE(edit->selectedText(), QString());
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QCOMPARE(box->text(), caption);
        QVERIFY(!box->isChecked());
        QCOMPARE(box->size(), box->sizeHint());
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), caption);
        // In a dialog, a default or auto-default button can be pressed by Return typed in another
        // control. returnInTheDisplayPressesNoButton() checks the effect of both being off.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        QCOMPARE(group->title(), caption);
        // A frame that took the focus would add a stop to the order tabChain() expects.
        QCOMPARE(group->focusPolicy(), Qt::NoFocus);
    } else if (auto* memo = qobject_cast<gui::TMemo*>(widget)) {
        QCOMPARE(memo->plainText(), QString());
        QVERIFY(!memo->wordWrap());
        QVERIFY(memo->font().bold());
        QCOMPARE(memo->font().pixelSize(), 13);
    }
}

void TForm1Test::window()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Kalvira"));
    QCOMPARE(m_form->size(), QSize(400, 270));
    // Minimum and maximum equal to the size mean that the user cannot resize the window.
    QCOMPARE(m_form->minimumSize(), QSize(400, 270));
    QCOMPARE(m_form->maximumSize(), QSize(400, 270));
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // Centred by the size of the whole virtual desktop, in whole pixels: on 800 by 600 the corner
    // is at (200, 165), and a width of 1367 gives x = 483.
    QCOMPARE(m_form->pos(), QPoint((desktop.width() - 400) / 2, (desktop.height() - 270) / 2));
    QVERIFY(!m_form->Timer1().enabled());
    QVERIFY(!m_form->Timer1().armed());
    QCOMPARE(QApplication::focusWidget(), control<QWidget>("Memo1"));
}

void TForm1Test::tabChain()
{
    // The walk starts at Memo1, which has the focus in a fresh window, and ends there, so the
    // seven steps show a closed ring. Each key goes to whatever has the focus by then, so Memo1
    // must pass Tab on instead of keeping it as text.
    const QStringList chain = {"Pradeti",   "Edit2",  "Edit1", "Baigti",
                               "CheckBox1", "Valyti", "Memo1"};
    for (const QString& next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

void TForm1Test::accessibleNames()
{
    // Buttons and the check box are read out by their captions, the two edits by the titles of the
    // frames around them, and the display, which has neither, by a name of its own.
    const QList<QPair<QString, QString>> names = {
        {"Pradeti", "Pradeti"}, {"Baigti", "Baigti"},
        {"Valyti", "Valyti"},   {"CheckBox1", "Lauzyti eilutes?"},
        {"Edit1", "Tekstas"},   {"Edit2", "Laikas"},
        {"Memo1", "Ekranas"},
    };
    for (const auto& [name, accessible] : names) {
        QAccessibleInterface* iface =
            QAccessible::queryAccessibleInterface(control<QWidget>(name.toLatin1()));
        QVERIFY(iface != nullptr);
        QCOMPARE(iface->text(QAccessible::Name), accessible);
    }
    QAccessibleInterface* edit1 = QAccessible::queryAccessibleInterface(control<QWidget>("Edit1"));
    QCOMPARE(edit1->text(QAccessible::Description), QStringLiteral("Tekstas kuris bus rasomas"));
}

void TForm1Test::hints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("watched");
    // The expected delays come to 2500 ms plus 200 ms a character. The 25 characters of Edit1's
    // hint give 7500, the 79 of Edit2's give 18300, with each CR LF counted as two, and an empty
    // hint leaves 2500.
    QTest::addColumn<int>("hideDelayMs");

    QTest::newRow("display: none") << "Memo1"
                                   << "" << false << 2500;
    QTest::newRow("start button: none") << "Pradeti"
                                        << "" << false << 2500;
    QTest::newRow("interval frame: none") << "GroupBox1"
                                          << "" << false << 2500;
    QTest::newRow("interval field: three lines broken by CR LF, 79 characters")
        << "Edit2"
        << "Kas kiek laiko bus rasoma raide.\r\nLaikas vedamas milisekundemis.\r\n1000 = 1 sek."
        << true << 18300;
    QTest::newRow("text frame: none") << "GroupBox2"
                                      << "" << false << 2500;
    QTest::newRow("text field: one line") << "Edit1"
                                          << "Tekstas kuris bus rasomas" << true << 7500;
    QTest::newRow("stop button: none") << "Baigti"
                                       << "" << false << 2500;
    QTest::newRow("wrap box: asks for hints, has no text") << "CheckBox1"
                                                           << "" << true << 2500;
    QTest::newRow("clear button: none") << "Valyti"
                                        << "" << false << 2500;
}

void TForm1Test::hints()
{
    QFETCH(QString, name);
    QFETCH(QString, hint);
    QFETCH(bool, watched);
    QFETCH(int, hideDelayMs);

    const QWidget* widget = control<QWidget>(name.toLatin1());
    QCOMPARE(widget->toolTip(), hint);
    // Being watched is separate from having a text: CheckBox1 is watched although its hint is
    // empty.
    QCOMPARE(m_form->hints().watches(widget), watched);
    QCOMPARE(gui::HintController::hideDelayMs(widget->toolTip()), hideDelayMs);
}

void TForm1Test::defaultRunTypesIntoTheDisplay()
{
    // Only the interval is changed, so the run types the text the window opens with.
    control<gui::TEdit>("Edit2")->setText(QStringLiteral("5"));
    QTest::mouseClick(control<QPushButton>("Pradeti"), Qt::LeftButton);
    QVERIFY(inputGroupEnabled(false));
    QVERIFY(m_form->Timer1().armed());
    QCOMPARE(m_form->Timer1().interval(), 5u);
    auto* memo = control<gui::TMemo>("Memo1");
    QTRY_COMPARE(memo->plainText(), QStringLiteral("Bandymas"));
    // Waited for on its own, so that the test does not rest on the controls coming back in the
    // very event that shows the last letter.
    QTRY_VERIFY(inputGroupEnabled(true));
    QVERIFY(!m_form->Timer1().enabled());
    QCOMPARE(memo->selStart(), 8);
}

void TForm1Test::lithuanianLettersShowWhole()
{
    // A run takes one byte a tick. These five characters are nine bytes, as each letter takes two
    // and the space one, so a letter's first byte arrives a tick before it can be shown. Nothing
    // of a half letter may remain in the display.
    startWith(QStringLiteral("\u0105\u010D\u0119 \u017E"), QStringLiteral("1"));
    auto* memo = control<gui::TMemo>("Memo1");
    QTRY_VERIFY(inputGroupEnabled(true));
    QCOMPARE(memo->plainText(), QStringLiteral("\u0105\u010D\u0119 \u017E"));
    QCOMPARE(memo->selStart(), memo->plainText().size());
}

void TForm1Test::theRunTypesTheTextAsItWasAtStart()
{
    // Long enough to span several of the store's blocks, which the run shares with the field.
    const QString text = QStringLiteral("\u0105bc ").repeated(3000);
    // The long interval keeps real ticks out, so the edits below surely fall between Start and the
    // first tick. The run has disabled the field by then, but changes made from code still go
    // through.
    startWith(text, QStringLiteral("100000"));
    auto* edit = control<gui::TEdit>("Edit1");
    edit->setCursorPosition(1);
    edit->insert(QStringLiteral("XYZ"));
    // Positions count in the text after the insertion: three characters were added before this
    // point, so 8000 to 8004 removes the original 7997 to 8000. That is why the expected text
    // below resumes at 8001.
    edit->replaceRange(8000, 8004, QString());
    for (int i = 0; i < 20; ++i)
        m_form->Timer1Timer();
    // Twenty ticks are twenty bytes. Each repeat of four characters takes five bytes, so four
    // repeats are out: 16 characters.
    QCOMPARE(control<gui::TMemo>("Memo1")->plainText(), text.left(16));
    QCOMPARE(QString::fromStdString(m_form->run().SourceText().utf8()), text);
    QCOMPARE(edit->text(),
             text.left(1) + QStringLiteral("XYZ") + text.mid(1, 7996) + text.mid(8001));
}

void TForm1Test::focusAfterStartAndAfterTheRun()
{
    auto* pradeti = control<QPushButton>("Pradeti");
    // Start disables the button that holds the focus. The focus then belongs to no control, and it
    // must not jump back when the run enables the button again.
    pradeti->setFocus();
    control<gui::TEdit>("Edit2")->setText(QStringLiteral("1"));
    QTest::mouseClick(pradeti, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), nullptr);
    QTRY_VERIFY(inputGroupEnabled(true));
    QCOMPARE(QApplication::focusWidget(), nullptr);

    // Activating the window again gives the focus to the first control in tab order.
    QWidget other;
    // Another window has to become active first, since the form is active already and would
    // otherwise see no activation.
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(QApplication::focusWidget(), control<QWidget>("Memo1"));
}

void TForm1Test::tabDuringARunMovesBetweenDisplayAndStop()
{
    // With interval 0 the run starts but never ticks, so the input controls stay disabled until
    // Baigti is clicked. Memo1 and Baigti are then the only stops left for Tab.
    startWith(QStringLiteral("x"), QStringLiteral("0"));
    auto* memo = control<QWidget>("Memo1");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QWidget>("Baigti"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), memo);
    QTest::mouseClick(control<QPushButton>("Baigti"), Qt::LeftButton);
    QVERIFY(inputGroupEnabled(true));
}

void TForm1Test::returnInTheDisplayPressesNoButton()
{
    auto* memo = control<QWidget>("Memo1");
    QSignalSpy clicks(control<QPushButton>("Pradeti"), &QPushButton::clicked);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Escape);
    QCOMPARE(clicks.count(), 0);
    // Catches a run started by another way than the button's click, which the spy would not see.
    QVERIFY(m_form->run().SourceText().empty());
    QCOMPARE(QApplication::focusWidget(), memo);
}

void TForm1Test::wrappingFollowsTheBoxKeepingTextAndCaret()
{
    auto* memo = control<gui::TMemo>("Memo1");
    auto* box = control<QCheckBox>("CheckBox1");
    const QString text = QStringLiteral("zodis ").repeated(30);
    for (const bool wrap : {true, false, true}) {
        // The box is set while no run is on, and the display is checked straight after Start,
        // before a tick can have typed anything.
        box->setChecked(wrap);
        startWith(text, QStringLiteral("1"));
        QCOMPARE(memo->wordWrap(), wrap);
        QVERIFY(!box->isEnabled());
        QTRY_VERIFY(inputGroupEnabled(true));
        // The display is not cleared between runs, so each pass finds the text of the passes
        // before it in front of its own: 180, 360, then 540 characters.
        QVERIFY(memo->plainText().endsWith(text));
        QCOMPARE(memo->selStart(), memo->plainText().size());
    }
    QCOMPARE(memo->plainText(), text.repeated(3));
}

void TForm1Test::stopEndsTheRun()
{
    startWith(QStringLiteral("abc"), QStringLiteral("100000"));
    QTest::mouseClick(control<QPushButton>("Baigti"), Qt::LeftButton);
    QVERIFY(inputGroupEnabled(true));
    QVERIFY(!m_form->Timer1().armed());
    // The interval leaves no time for a first tick, so a stopped run must leave the display empty,
    // with no last letter added on the way out.
    QCOMPARE(control<gui::TMemo>("Memo1")->plainText(), QString());
}

void TForm1Test::zoomKeepsTheSizesAndTheField_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("wheel");
    QTest::addColumn<int>("notches");
    QTest::addColumn<double>("zoom");

    QTest::newRow("Ctrl with the wheel over the display")
        << "Memo1" << true << 12 << std::pow(1.1, 12);
    // Each step multiplies by 1.1, within limits: 22 steps would give about 8.14, so this row
    // shows the zoom held at 8. The 12 steps above stay below it at about 3.14.
    QTest::newRow("Ctrl+= in the display") << "Memo1" << false << 22 << 8.0;
    QTest::newRow("Ctrl+- in the display") << "Memo1" << false << -3 << std::pow(1.1, -3);
    // The same input aimed at the field must leave the display at zoom 1, so keys and wheel do not
    // leak from one control to the other.
    QTest::newRow("Ctrl+= in the text field") << "Edit1" << false << 5 << 1.0;
    QTest::newRow("Ctrl with the wheel over the text field") << "Edit1" << true << 5 << 1.0;
}

// Notches of the wheel, or presses of Ctrl+= (a count above 0) or Ctrl+- (below), go to the
// target with the focus on it. The window and every control keep their sizes, and the field its
// text and font.
void TForm1Test::zoomKeepsTheSizesAndTheField()
{
    QFETCH(QString, target);
    QFETCH(bool, wheel);
    QFETCH(int, notches);
    QFETCH(double, zoom);

    auto* widget = control<QWidget>(qPrintable(target));
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
    // Takes in nested children as well, such as the edits in their frames, so a widget that moves
    // inside another control is noticed too.
    const QList<QWidget*> controls = m_form->findChildren<QWidget*>();
    QList<QRect> geometries;
    for (const QWidget* each : controls)
        geometries << each->geometry();
    auto* field = control<gui::TEdit>("Edit1");
    const QFont fieldFont = field->font();

    for (int step = 0; step < std::abs(notches); ++step) {
        if (wheel) {
            const QPointF at(20, 10);
            // Qt counts the wheel in eighths of a degree, and 120 is one notch of an ordinary
            // wheel. The sign gives the direction, the Ctrl modifier makes it a zoom.
            QWheelEvent event(at, widget->mapToGlobal(at), QPoint(),
                              QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(widget, &event);
        } else {
            QTest::keyClick(widget, notches > 0 ? Qt::Key_Equal : Qt::Key_Minus,
                            Qt::ControlModifier);
        }
    }
    // Compared with a tolerance, because repeated multiplication by 1.1 need not round to the same
    // double as std::pow.
    QVERIFY2(std::abs(control<gui::TMemo>("Memo1")->zoom() - zoom) < 1e-9,
             qPrintable(QString::number(control<gui::TMemo>("Memo1")->zoom(), 'g', 12)));
    // A layout change may be waiting as a posted event. Delivering it now lets a late resize show
    // up in the comparison below.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_form->size(), QSize(400, 270));
    for (qsizetype i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), geometries[i]);
    QCOMPARE(field->text(), QStringLiteral("Bandymas"));
    QCOMPARE(field->font(), fieldFont);
}

void TForm1Test::zoomDuringARunKeepsTheCaretInView_data()
{
    QTest::addColumn<bool>("wrap");

    QTest::newRow("unwrapped") << false;
    QTest::newRow("wrapped") << true;
}

// The zoom goes in and out while the run types on; the run types all its text, and the caret
// stays at the end, in view.
void TForm1Test::zoomDuringARunKeepsTheCaretInView()
{
    QFETCH(bool, wrap);

    auto* memo = control<gui::TMemo>("Memo1");
    control<QCheckBox>("CheckBox1")->setChecked(wrap);
    const QString text = QStringLiteral("zodis ").repeated(60);
    startWith(text, QStringLiteral("1"));
    // Tests the top and bottom of the left edge of the caret's box. Its right edge may lie
    // outside, as at the end of the text there is no character to fill it.
    const auto caretShows = [memo] {
        const QRect box = memo->characterRect(memo->selStart());
        return memo->contentsRect().contains(box.topLeft())
               && memo->contentsRect().contains(box.bottomLeft());
    };
    for (const double zoom : {2.0, 4.0, 0.5, 1.5}) {
        const std::int32_t from = m_form->run().Position();
        // Makes each zoom fall after at least one more tick since the last. The second condition
        // lets the wait finish if the run has ended meanwhile and the position will not move
        // again.
        QTRY_VERIFY(m_form->run().Position() > from || inputGroupEnabled(true));
        memo->setZoom(zoom);
        // No events are processed between the two calls, so setZoom() itself must bring the caret
        // into view.
        QVERIFY(caretShows());
    }
    QTRY_VERIFY(inputGroupEnabled(true));
    QCOMPARE(memo->plainText(), text);
    QCOMPARE(memo->selStart(), text.size());
    QVERIFY(caretShows());
}

void TForm1Test::theRunsLastLettersShowWithTheControls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ticksPerFrame");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("asked");

    const QString mixed = QStringLiteral(
        "Kalvira: \u05E9\u05DC\u05D5\u05DD and \u0627\u0644\u0633\u0644\u0627\u0645 123");
    const QString emoji =
        QStringLiteral("ok \U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467 "
                       "\U0001F1F1\U0001F1F9 ok");
    // One tick a frame paints each byte by itself, and five gather a few. A thousand is more than
    // either text has, 38 and 42 bytes, so no frame comes before the end and the whole text is
    // left for it.
    for (const int ticksPerFrame : {1, 5, 1000}) {
        for (const bool focused : {false, true}) {
            const char* caret = focused ? ", the caret shown" : "";
            QTest::addRow("mixed, %d ticks a frame%s", ticksPerFrame, caret)
                << mixed << ticksPerFrame << false << focused << false;
            QTest::addRow("emoji, %d ticks a frame%s", ticksPerFrame, caret)
                << emoji << ticksPerFrame << false << focused << false;
        }
        // Assistive technology asks where the letters are between the ticks, which lays the
        // lines out before the frame does.
        QTest::addRow("mixed, %d ticks a frame, asked between ticks", ticksPerFrame)
            << mixed << ticksPerFrame << false << true << true;
        QTest::addRow("mixed, %d ticks a frame, stopped", ticksPerFrame)
            << mixed << ticksPerFrame << true << true << false;
    }
}

// The display paints a frame's ticks together. Whether the run ends with its last tick or with
// Stop, no tick comes after to take the frame along: when the controls are back, the display
// shows what a full repaint of its text shows. The display's clock stands still and the timers
// of the event loop never run, so that the frames come where the test puts them.
void TForm1Test::theRunsLastLettersShowWithTheControls()
{
    QFETCH(QString, text);
    QFETCH(int, ticksPerFrame);
    QFETCH(bool, stop);
    QFETCH(bool, focused);
    QFETCH(bool, asked);

    // A blinking caret could be on in one picture and off in the other; with flash time 0 it stays
    // on.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    auto* memo = control<gui::TMemo>("Memo1");
    qint64 now = 0;
    memo->setFrameClock([&now] { return now; });
    startWith(text, QStringLiteral("100000"));
    if (focused)
        memo->setFocus();
    // Whatever frame is left from setting up must be painted first, so that the ticks below begin
    // with nothing waiting.
    QTRY_VERIFY(!memo->frameDue());
    QCoreApplication::sendPostedEvents();

    const auto bytes = static_cast<int>(text.toUtf8().size());
    // Stopping two bytes early cuts the mixed text before its final "23". Those are ASCII, so the
    // cut falls between whole characters and the expected text can be decoded from the bytes.
    const int ticks = stop ? bytes - 2 : bytes;
    QAccessibleTextInterface* const reader =
        QAccessible::queryAccessibleInterface(memo)->textInterface();
    for (int tick = 1; tick <= ticks; ++tick) {
        ++now;
        m_form->Timer1Timer();
        // Delivers posted events, such as requests to paint, but runs no timers, which
        // processEvents() would do.
        QCoreApplication::sendPostedEvents();
        if (asked) {
            // The answers are not looked at. The calls matter because they make the display work
            // out its lines before the frame is painted.
            reader->characterRect(reader->cursorPosition() - 1);
            reader->offsetAtPoint(memo->mapToGlobal(QPoint(40, 8)));
        }
        // The last tick gets no frame here, because painting what is left is the job of the run's
        // end. For 38 bytes at five a frame, frames come after ticks 5 to 35, and ticks 36 to 38
        // wait for the end.
        if (tick % ticksPerFrame == 0 && tick < ticks) {
            now += 100;
            memo->flushFrame();
        }
    }
    if (stop)
        m_form->BaigtiClick();
    QCoreApplication::sendPostedEvents();
    QVERIFY(inputGroupEnabled(true));
    QCOMPARE(memo->plainText(), stop ? QString::fromUtf8(text.toUtf8().left(ticks)) : text);

    // Reads the pixels already in the window and cuts out the display. QWidget::grab() would draw
    // the widget afresh and so hide a part that was never painted. One common format makes the
    // comparison below one of pixels.
    const auto shown = [this, memo] {
        return m_form->screen()
            ->grabWindow(m_form->winId())
            .toImage()
            .copy(memo->geometry())
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage typed = shown();
    memo->repaint();
    const QImage repainted = shown();
    if (typed != repainted) {
        typed.save(QStringLiteral("typed.png"));
        repainted.save(QStringLiteral("repainted.png"));
        QFAIL("the display differs from a full repaint (typed.png, repainted.png)");
    }
}

void TForm1Test::clearEmptiesTheDisplay()
{
    startWith(QStringLiteral("abc"), QStringLiteral("1"));
    // Valyti is disabled during a run, so a click before this point would do nothing.
    QTRY_VERIFY(inputGroupEnabled(true));
    QTest::mouseClick(control<QPushButton>("Valyti"), Qt::LeftButton);
    QCOMPARE(control<gui::TMemo>("Memo1")->plainText(), QString());
}

void TForm1Test::badIntervalIsReportedAndTheWindowStaysUsable()
{
    startWith(QStringLiteral("abc"), QStringLiteral("abc"));
    QCOMPARE(m_prompt->titles(), QStringList{QStringLiteral("Kalvira")});
    // The number quoted in the report is the interval, though the text typed happens to be the
    // same. value(0) gives an empty string if nothing was reported, so the comparison fails
    // without an out-of-range access.
    QCOMPARE(m_prompt->texts().value(0),
             gui::TApplication::reportText(QStringLiteral("\"abc\" is an invalid integer")));
    QVERIFY(inputGroupEnabled(true));
    QVERIFY(!m_form->Timer1().enabled());

    startWith(QStringLiteral("ok"), QStringLiteral("1"));
    QTRY_COMPARE(control<gui::TMemo>("Memo1")->plainText(), QStringLiteral("ok"));
}

void TForm1Test::refusedIntervalFailsEveryTime()
{
    // The repeated -5 shows that one failure does not change the next. $FFFFFFFB is hexadecimal
    // for 4294967291, which read as a signed 32-bit number is -5 again.
    for (const char* refused : {"-5", "-5", "$FFFFFFFB"}) {
        startWith(QStringLiteral("ab"), QString::fromLatin1(refused));
        QVERIFY(inputGroupEnabled(true));
        QVERIFY(!m_form->Timer1().enabled());
    }
    QCOMPARE(m_prompt->texts().size(), 3);
    QVERIFY(m_prompt->texts().first().startsWith(QStringLiteral("No timers available.\r\r")));
    startWith(QStringLiteral("ab"), QStringLiteral("1"));
    QTRY_COMPARE(control<gui::TMemo>("Memo1")->plainText(), QStringLiteral("ab"));
}

void TForm1Test::runsAreWatchedAndTheirBytesTold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<bool>("stop");
    // One entry for each run expected to start: true if it came to its end, false if it was
    // stopped. An empty list means that no run starts at all.
    QTest::addColumn<QList<bool>>("ended");
    QTest::addColumn<QByteArray>("typed");

    // Ten bytes for six characters: three for the plain letters, two for the accented one, one for
    // the space and four for the emoji. They are told one at a time, split letters included.
    QTest::newRow("ended by the last byte")
        << QStringLiteral(u"Lab\u0105 \U0001F600") << "1" << false << QList<bool>{true}
        << QByteArray("Lab\xc4\x85 \xf0\x9f\x98\x80");
    QTest::newRow("an empty text ends at its first tick")
        << QString() << "1" << false << QList<bool>{true} << QByteArray();
    QTest::newRow("stopped before its first tick")
        << QStringLiteral("Labas") << "100000" << true << QList<bool>{false} << QByteArray();
    QTest::newRow("an empty text stopped before its first tick")
        << QString() << "100000" << true << QList<bool>{false} << QByteArray();
    QTest::newRow("refused interval: no run")
        << QStringLiteral("Labas") << "abc" << true << QList<bool>{} << QByteArray();
}

void TForm1Test::runsAreWatchedAndTheirBytesTold()
{
    QFETCH(QString, text);
    QFETCH(QString, interval);
    QFETCH(bool, stop);
    QFETCH(QList<bool>, ended);
    QFETCH(QByteArray, typed);

    const RunWatcher watcher(*m_form);
    QSignalSpy started(&watcher, &RunWatcher::runStarted);
    QList<bool> endings;
    QList<bool> runningAtTheEnd;
    connect(&watcher, &RunWatcher::runEnded, this, [&](bool completed) {
        endings << completed;
        // Recorded inside the handler, to show that running() is already false when runEnded is
        // sent; afterwards it would be too late to tell.
        runningAtTheEnd << watcher.running();
    });
    QByteArray bytes;
    connect(m_form.get(), &TForm1::byteTyped, this, [&bytes](char byte) { bytes += byte; });

    startWith(text, interval);
    // As many starts as endings are expected, so no run may start without being reported as over,
    // nor be reported twice.
    QCOMPARE(started.size(), ended.size());
    // Ticks arrive through the event loop, which has not run since the click, so even a run at 1
    // ms is still on here.
    QCOMPARE(watcher.running(), !ended.isEmpty());
    if (stop)
        QTest::mouseClick(control<QPushButton>("Baigti"), Qt::LeftButton);
    QTRY_VERIFY(!watcher.running());
    QCOMPARE(endings, ended);
    QCOMPARE(runningAtTheEnd, QList<bool>(ended.size(), false));
    QCOMPARE(bytes, typed);
    // Baigti between runs ends none.
    QTest::mouseClick(control<QPushButton>("Baigti"), Qt::LeftButton);
    QCOMPARE(endings, ended);
}

QTEST_MAIN(TForm1Test)
#include "TForm1Test.moc"
