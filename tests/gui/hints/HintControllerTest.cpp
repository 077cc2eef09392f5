// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/hints/HintController.h"
#include "FakeHintScheduler.h"
#include "gui/hints/HintWindow.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <stdexcept>

namespace {

// Checks when gui::HintController shows, moves and hides its hint window, using synthetic pointer,
// key and window events and a clock that the tests advance by hand. Each test runs on a new form
// whose Edit1, Edit2 and CheckBox1 are watched, while Plain is left to Qt. Events go straight to a
// control, the clock is then advanced to just before and onto a deadline, and the controller's
// state, text and geometry are compared. No test waits in real time for a hint, but a screen must
// cover the resting point.
const QString kEdit1Hint = QStringLiteral("Tekstas kuris bus rasomas");
// The two CR LF pairs count as two characters each in the hide time, 32 + 2 + 30 + 2 + 13 = 79,
// yet break the text into three lines on display.
const QString kEdit2Hint = QStringLiteral("Kas kiek laiko bus rasoma raide.\r\n"
                                          "Laikas vedamas milisekundemis.\r\n"
                                          "1000 = 1 sek.");
const QPoint kRest(100, 100);

// screenAt returns null for a point on no screen, so kRest has to lie on one.
QRect availableArea()
{
    return QGuiApplication::screenAt(kRest)->availableGeometry();
}

// Delivery is synchronous and passes through event filters, so the effects are in place on return
// and the event can live on the caller's stack.
void send(QWidget* receiver, QEvent* event)
{
    QCoreApplication::sendEvent(receiver, event);
}

// The local position is always (2, 2); only the global one changes between calls, and the expected
// hint positions are worked out from it.
void moveOver(QWidget* control, QPoint global)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(global), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    send(control, &move);
}

// An enter without a move matters on its own: within the grace after another hint it is enough to
// show the next one.
void enter(QWidget* control, QPoint global)
{
    QEnterEvent entering(QPointF(2, 2), QPointF(2, 2), QPointF(global));
    send(control, &entering);
}

void leave(QWidget* control)
{
    QEvent leaving(QEvent::Leave);
    send(control, &leaving);
}

} // namespace

// The form's two hinted fields and its check box, which asks for hints but has no text, with the
// hint clock in the test's hand.
class HintControllerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsAfterRest_data();
    void showsAfterRest();
    void moveRestartsWait_data();
    void moveRestartsWait();
    void hidesAfterItsTime_data();
    void hidesAfterItsTime();
    void nextControlShowsAtOnce_data();
    void nextControlShowsAtOnce();
    void checkBoxShowsNothing_data();
    void checkBoxShowsNothing();
    void dismissals_data();
    void dismissals();
    void placedBelowRoundedPointer_data();
    void placedBelowRoundedPointer();
    void keptInsideAvailableArea_data();
    void keptInsideAvailableArea();
    void edit2ShowsThreeCentredLines();
    void longLineWrapsAtScreenWidth();
    void controlDeleted_data();
    void controlDeleted();
    void nullControlRefused();
    void qtToolTip_data();
    void qtToolTip();

private:
    QWidget* control(const QString& name) const;
    void showHintOf(QWidget* control, QPoint pointer = kRest);

    // Owns the controls through Qt parenting, so pointers from control() are valid only until
    // cleanup.
    std::unique_ptr<QWidget> m_form;
    std::unique_ptr<gui::HintController> m_hints;
    // Not owned: the controller holds the clock, so this pointer is good from init until cleanup
    // resets m_hints.
    FakeHintScheduler* m_clock = nullptr;
};

void HintControllerTest::init()
{
    m_form = std::make_unique<QWidget>();
    auto* edit1 = new QLineEdit(m_form.get());
    edit1->setObjectName(QStringLiteral("Edit1"));
    edit1->setToolTip(kEdit1Hint);
    auto* edit2 = new QLineEdit(m_form.get());
    edit2->setObjectName(QStringLiteral("Edit2"));
    edit2->setToolTip(kEdit2Hint);
    auto* checkBox = new QCheckBox(QStringLiteral("Lauzyti eilutes?"), m_form.get());
    checkBox->setObjectName(QStringLiteral("CheckBox1"));
    auto* plain = new QLineEdit(m_form.get());
    plain->setObjectName(QStringLiteral("Plain"));
    // Has a tooltip but is never watched, which makes it the control case for Qt's own tooltips.
    plain->setToolTip(QStringLiteral("Qt's own"));

    auto clock = std::make_unique<FakeHintScheduler>();
    // Taken before the move below, which leaves the local pointer empty.
    m_clock = clock.get();
    m_hints = std::make_unique<gui::HintController>(std::move(clock));
    m_hints->watch(edit1);
    m_hints->watch(edit2);
    // Watched without a tooltip, so it takes part in hint handling but has nothing to show.
    m_hints->watch(checkBox);
}

void HintControllerTest::cleanup()
{
    // The controller goes first, while the controls it watches still exist.
    m_hints.reset();
    m_form.reset();
    QToolTip::hideText();
    // Qt may take a moment to hide its tooltip. Waiting here keeps one left by qtToolTip from
    // being seen as visible by the next row.
    QTRY_VERIFY(!QToolTip::isVisible());
}

// Finds descendants of the form by object name. The form itself is not among them, and an unknown
// name trips the assertion in debug builds.
QWidget* HintControllerTest::control(const QString& name) const
{
    auto* const found = m_form->findChild<QWidget*>(name);
    Q_ASSERT(found != nullptr);
    return found;
}

// Brings a hint up from nothing: the pointer comes in, moves at the same spot, and the clock runs
// the whole show delay. On return the hint has only just appeared, so callers can count its hide
// time from zero.
void HintControllerTest::showHintOf(QWidget* control, QPoint pointer)
{
    enter(control, pointer);
    moveOver(control, pointer);
    m_clock->advance(gui::HintController::kShowDelayMs);
    QVERIFY(m_hints->isShowing());
}

void HintControllerTest::showsAfterRest_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Edit1") << "Edit1" << kEdit1Hint;
    QTest::newRow("Edit2") << "Edit2" << kEdit2Hint;
}

void HintControllerTest::showsAfterRest()
{
    QFETCH(QString, control);
    QFETCH(QString, hint);

    // Sent without an enter, so a move alone must start the wait.
    moveOver(this->control(control), kRest);
    // 499 and then 1 are written out instead of using kShowDelayMs, so a change of the 500 ms
    // delay is noticed here.
    m_clock->advance(499);
    QVERIFY(!m_hints->isShowing());
    QVERIFY(!m_hints->hintWindow().isVisible());

    m_clock->advance(1);
    QVERIFY(m_hints->isShowing());
    QVERIFY(m_hints->hintWindow().isVisible());
    QCOMPARE(m_hints->hintText(), hint);
}

// The second move comes 400 ms into the wait. A real move starts over, so the hint shows 500 ms
// later, at 900 in all; a repeat at the same point leaves the last 100 ms to run, at 500 in all.
void HintControllerTest::moveRestartsWait_data()
{
    QTest::addColumn<QPoint>("secondMove");
    QTest::addColumn<int>("msFromSecondMoveToShow");
    QTest::newRow("a move restarts the wait") << QPoint(110, 104) << 500;
    QTest::newRow("a repeated move in place keeps the wait") << kRest << 100;
}

void HintControllerTest::moveRestartsWait()
{
    QFETCH(QPoint, secondMove);
    QFETCH(int, msFromSecondMoveToShow);
    QWidget* const edit1 = control(QStringLiteral("Edit1"));

    moveOver(edit1, kRest);
    m_clock->advance(400);
    moveOver(edit1, secondMove);
    m_clock->advance(msFromSecondMoveToShow - 1);
    QVERIFY(!m_hints->isShowing());
    m_clock->advance(1);
    QVERIFY(m_hints->isShowing());
}

// Both rows fit 2500 ms plus 200 ms a character: 25 characters give 7500 and 79 give 18300.
// Counting each CR LF as one character would give 17900 for Edit2.
void HintControllerTest::hidesAfterItsTime_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("hideAfterMs");
    QTest::newRow("Edit1, 25 characters") << "Edit1" << 7500;
    QTest::newRow("Edit2, 79 characters with CR LF") << "Edit2" << 18300;
}

void HintControllerTest::hidesAfterItsTime()
{
    QFETCH(QString, control);
    QFETCH(int, hideAfterMs);
    QWidget* const hinted = this->control(control);

    showHintOf(hinted);
    m_clock->advance(hideAfterMs - 1);
    QVERIFY(m_hints->isShowing());
    m_clock->advance(1);
    QVERIFY(!m_hints->isShowing());
    QVERIFY(!m_hints->hintWindow().isVisible());

    // Resting on the control again brings nothing back until the pointer has left it.
    moveOver(hinted, kRest + QPoint(20, 0));
    m_clock->advance(gui::HintController::kShowDelayMs);
    QVERIFY(!m_hints->isShowing());
    // Leaving the control lifts the block, so the same control can show its hint again after a
    // normal wait.
    leave(hinted);
    showHintOf(hinted);
}

// The grace runs from the moment the pointer leaves the first control. One millisecond before its
// end the next hint still shows at once; exactly at its end the usual wait applies.
void HintControllerTest::nextControlShowsAtOnce_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("msBetween");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("Edit1 to Edit2") << "Edit1"
                                    << "Edit2" << 0 << true;
    QTest::newRow("Edit2 to Edit1 across a gap")
        << "Edit2"
        << "Edit1" << gui::HintController::kBrowseGraceMs - 1 << true;
    QTest::newRow("Edit1 to Edit2 once the grace is over")
        << "Edit1"
        << "Edit2" << gui::HintController::kBrowseGraceMs << false;
}

void HintControllerTest::nextControlShowsAtOnce()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, msBetween);
    QFETCH(bool, atOnce);
    QWidget* const next = control(to);
    const QPoint arrival(150, 140);

    showHintOf(control(from));
    leave(control(from));
    // Leaving hides the window straight away; the grace only affects how soon the next hint comes,
    // not how long this one stays.
    QVERIFY(!m_hints->hintWindow().isVisible());
    m_clock->advance(msBetween);
    enter(next, arrival);
    QCOMPARE(m_hints->isShowing(), atOnce);

    // No move is sent here, so the enter by itself must have started the ordinary wait.
    if (!atOnce)
        m_clock->advance(gui::HintController::kShowDelayMs);
    QVERIFY(m_hints->isShowing());
    QCOMPARE(m_hints->hintText(), next->toolTip());
    // The place follows the arrival point, not the first control's: 150 rounds down to 144 and 140
    // to 128, both multiples of 16, and 25 is added below.
    QCOMPARE(m_hints->hintGeometry().topLeft(), QPoint(144, 128 + 25));
}

// The second row enters within the grace, when a control with text would show its hint at once; an
// empty text must not bring up an empty window.
void HintControllerTest::checkBoxShowsNothing_data()
{
    QTest::addColumn<bool>("fromShowingHint");
    QTest::newRow("resting over it") << false;
    QTest::newRow("coming from a showing hint") << true;
}

void HintControllerTest::checkBoxShowsNothing()
{
    QFETCH(bool, fromShowingHint);
    QWidget* const checkBox = control(QStringLiteral("CheckBox1"));
    if (fromShowingHint) {
        showHintOf(control(QStringLiteral("Edit1")));
        leave(control(QStringLiteral("Edit1")));
    }

    enter(checkBox, kRest);
    moveOver(checkBox, kRest);
    // Far beyond the show delay, so any show action left pending would have run by now.
    m_clock->advance(60000);
    QVERIFY(!m_hints->isShowing());
    QVERIFY(!m_hints->hintWindow().isVisible());
}

void HintControllerTest::dismissals_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<bool>("whileWaiting");
    QTest::newRow("pointer leaves") << "leave"
                                    << "Edit1" << false;
    QTest::newRow("mouse press on the control") << "press"
                                                << "Edit1" << false;
    QTest::newRow("mouse press on another control") << "press"
                                                    << "Edit2" << false;
    QTest::newRow("key press") << "key"
                               << "Edit1" << false;
    QTest::newRow("window deactivates") << "deactivate"
                                        << "form" << false;
    QTest::newRow("pointer leaves before the hint shows") << "leave"
                                                          << "Edit1" << true;
    QTest::newRow("mouse press before the hint shows") << "press"
                                                       << "Edit1" << true;
    // Sent to Edit2 while Edit1 is waiting: a key press on any watched control ends the wait, not
    // just one on the control under the pointer.
    QTest::newRow("key press before the hint shows") << "key"
                                                     << "Edit2" << true;
}

void HintControllerTest::dismissals()
{
    QFETCH(QString, event);
    QFETCH(QString, receiver);
    QFETCH(bool, whileWaiting);
    QWidget* const edit1 = control(QStringLiteral("Edit1"));
    // The form is not its own descendant, so control() could not find it.
    QWidget* const target = receiver == QLatin1String("form") ? m_form.get() : control(receiver);

    // The clock is not advanced, so the show action is still pending when the event arrives.
    if (whileWaiting)
        moveOver(edit1, kRest);
    else
        showHintOf(edit1);

    if (event == QLatin1String("leave")) {
        leave(target);
    } else if (event == QLatin1String("press")) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(kRest), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        send(target, &press);
    } else if (event == QLatin1String("key")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        send(target, &key);
    } else {
        QEvent deactivate(QEvent::WindowDeactivate);
        send(target, &deactivate);
    }
    QVERIFY(!m_hints->isShowing());
    QVERIFY(!m_hints->hintWindow().isVisible());

    // Catches a show action that survived the event: the hint would come up late although it was
    // hidden just after the dismissal.
    m_clock->advance(60000);
    QVERIFY(!m_hints->isShowing());
}

// Each coordinate is rounded down to a multiple of 16 and y then gets 25 more. For (37, 250) that
// is 32 and 240 + 25 = 265. A value on the grid stays, as 48 does, while 47 drops to 32.
void HintControllerTest::placedBelowRoundedPointer_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("(100,100)") << QPoint(100, 100) << QPoint(96, 121);
    QTest::newRow("(37,250)") << QPoint(37, 250) << QPoint(32, 265);
    QTest::newRow("on the grid") << QPoint(48, 64) << QPoint(48, 89);
    QTest::newRow("just below the grid") << QPoint(47, 63) << QPoint(32, 73);
    QTest::newRow("screen corner") << QPoint(0, 0) << QPoint(0, 25);
}

void HintControllerTest::placedBelowRoundedPointer()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, topLeft);

    showHintOf(control(QStringLiteral("Edit1")), pointer);
    QCOMPARE(m_hints->hintGeometry().topLeft(), topLeft);
}

void HintControllerTest::keptInsideAvailableArea_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("againstRight");
    QTest::addColumn<bool>("againstBottom");
    const QRect area = availableArea();
    // QRect::right() and bottom() are the last pixel inside the area, so these pointers are still
    // on the screen but leave no room for the hint at its usual place.
    QTest::newRow("near the right edge") << QPoint(area.right() - 3, 100) << true << false;
    QTest::newRow("near the bottom edge") << QPoint(100, area.bottom() - 3) << false << true;
    QTest::newRow("bottom right corner") << area.bottomRight() << true << true;
}

void HintControllerTest::keptInsideAvailableArea()
{
    QFETCH(QPoint, pointer);
    QFETCH(bool, againstRight);
    QFETCH(bool, againstBottom);
    const QRect area = availableArea();
    // Where the hint would go with no edge in the way.
    const QPoint anchor = gui::HintController::anchorFor(pointer);

    showHintOf(control(QStringLiteral("Edit2")), pointer);
    const QRect hint = m_hints->hintGeometry();
    QVERIFY2(area.contains(hint), qPrintable(QStringLiteral("hint at %1,%2 %3x%4")
                                                 .arg(hint.x())
                                                 .arg(hint.y())
                                                 .arg(hint.width())
                                                 .arg(hint.height())));
    // Only the axis that would overflow is shifted, until the hint touches the edge; the other
    // stays at the anchor. Near the right edge with y = 100, the top is still 96 + 25 = 121.
    QCOMPARE(againstRight ? hint.right() : hint.left(), againstRight ? area.right() : anchor.x());
    QCOMPARE(againstBottom ? hint.bottom() : hint.top(),
             againstBottom ? area.bottom() : anchor.y());
}

void HintControllerTest::edit2ShowsThreeCentredLines()
{
    showHintOf(control(QStringLiteral("Edit2")));
    const gui::HintWindow& window = m_hints->hintWindow();
    QCOMPARE(window.text(), kEdit2Hint);
    QCOMPARE(window.lines(), QStringList({QStringLiteral("Kas kiek laiko bus rasoma raide."),
                                          QStringLiteral("Laikas vedamas milisekundemis."),
                                          QStringLiteral("1000 = 1 sek.")}));
    QCOMPARE(window.font(), QToolTip::font());
    QCOMPARE(window.palette().color(QPalette::ToolTipText),
             QToolTip::palette().color(QPalette::ToolTipText));
    QCOMPARE(window.palette().color(QPalette::ToolTipBase),
             QToolTip::palette().color(QPalette::ToolTipBase));

    // The ink of every line sits in the middle of the window, the short last line included.
    const QImage image = const_cast<gui::HintWindow&>(window).grab().toImage();
    const QColor paper = window.palette().color(QPalette::ToolTipBase);
    const QRect content = window.contentsRect();
    const int lineSpacing = window.fontMetrics().lineSpacing();
    for (int line = 0; line < 3; ++line) {
        // The bounds start crossed over, left at the right edge and right at the left edge, so a
        // line without ink leaves left > right and fails the first check below.
        int left = content.right();
        int right = content.left();
        // Each text line owns a band of lineSpacing rows, counted from the top of the contents.
        for (int y = content.top() + line * lineSpacing;
             y < content.top() + (line + 1) * lineSpacing; ++y) {
            for (int x = content.left(); x <= content.right(); ++x) {
                // Anything that differs from the background counts as ink, including the softened
                // edges of glyphs.
                if (image.pixelColor(x, y) != paper) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        QVERIFY2(left <= right, qPrintable(QStringLiteral("line %1 has no ink").arg(line)));
        const int inkMiddle = (left + right) / 2;
        // Two pixels of slack, since integer halving and the blank space beside glyphs can shift
        // the middle slightly.
        QVERIFY2(qAbs(inkMiddle - content.center().x()) <= 2,
                 qPrintable(QStringLiteral("line %1 ink %2..%3 in content %4..%5")
                                .arg(line)
                                .arg(left)
                                .arg(right)
                                .arg(content.left())
                                .arg(content.right())));
    }
}

void HintControllerTest::longLineWrapsAtScreenWidth()
{
    QWidget* const edit1 = control(QStringLiteral("Edit1"));
    const QString words = QStringLiteral("Tekstas kuris bus rasomas ").repeated(60).trimmed();
    // Changed after watch was called, so the controller has to read the tooltip when it shows the
    // hint rather than keep the earlier text.
    edit1->setToolTip(words);
    const QRect area = availableArea();

    showHintOf(edit1);
    const gui::HintWindow& window = m_hints->hintWindow();
    QVERIFY(window.lines().size() > 1);
    // Joining with single spaces gives back the whole text only if lines break at spaces and no
    // word is split, lost or repeated.
    QCOMPARE(window.lines().join(QLatin1Char(' ')), words);
    const QFontMetrics metrics(window.font());
    for (const QString& line : window.lines())
        QVERIFY(metrics.horizontalAdvance(line) <= area.width());
    QVERIFY(area.contains(m_hints->hintGeometry()));
}

void HintControllerTest::controlDeleted_data()
{
    QTest::addColumn<bool>("whileShowing");
    QTest::newRow("while waiting") << false;
    QTest::newRow("while showing") << true;
}

void HintControllerTest::controlDeleted()
{
    QFETCH(bool, whileShowing);
    QWidget* const edit1 = control(QStringLiteral("Edit1"));
    if (whileShowing)
        showHintOf(edit1);
    else
        moveOver(edit1, kRest);

    // Deleting the child also takes it out of the form's children, so the form will not delete it
    // again.
    delete edit1;
    QVERIFY(!m_hints->hintWindow().isVisible());
    // Runs whatever the controller had scheduled for the deleted control; nothing may show, and
    // the dead pointer must not be used.
    m_clock->advance(60000);
    QVERIFY(!m_hints->isShowing());

    // The controller has to stay usable for the remaining controls.
    showHintOf(control(QStringLiteral("Edit2")));
    QCOMPARE(m_hints->hintText(), kEdit2Hint);
}

void HintControllerTest::nullControlRefused()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m_hints->watch(nullptr));
}

// Qt asks for its own tooltip with a ToolTip event. On watched controls that event must be
// swallowed, or Qt's tip would appear besides the controller's hint; on Plain it must get through.
void HintControllerTest::qtToolTip_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("qtShowsIt");
    QTest::newRow("swallowed for Edit1") << "Edit1" << false;
    QTest::newRow("swallowed for Edit2") << "Edit2" << false;
    QTest::newRow("swallowed for CheckBox1") << "CheckBox1" << false;
    QTest::newRow("kept for an unwatched field") << "Plain" << true;
}

void HintControllerTest::qtToolTip()
{
    QFETCH(QString, control);
    QFETCH(bool, qtShowsIt);

    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), kRest);
    send(this->control(control), &help);
    QCOMPARE(QToolTip::isVisible(), qtShowsIt);
    // The request must not bring up the controller's own hint either, which depends on the pointer
    // resting.
    QVERIFY(!m_hints->isShowing());
}

QTEST_MAIN(HintControllerTest)
#include "HintControllerTest.moc"
