// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/FailureReportDialog.h"
#include "gui/application/DialogFailurePrompt.h"
#include "gui/application/ReportMessage.h"
#include "gui/application/TApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextLine>
#include <QTimer>
#include <QtTest>

namespace {

const QString kTitle = QStringLiteral("Kalvira");
// The lines are parted by a lone CR, and two in a row leave an empty line. The dialog has to turn
// them into breaks that a QLabel shows.
const QString kText = QStringLiteral("\"abc\" is an invalid integer.\r\rPress OK to ignore and "
                                     "risk data corruption.\rPress Cancel to kill the program.");

gui::ReportMessage* messageOf(const gui::FailureReportDialog& dialog)
{
    return dialog.findChild<gui::ReportMessage*>(QStringLiteral("message"));
}

// Whether every line the message laid out stands inside it, its advance from where it starts
// never past the message's side.
bool linesInside(const gui::ReportMessage& message)
{
    const QTextLayout& layout = message.textLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal left = line.naturalTextRect().left();
        if (left < 0 || left + line.horizontalAdvance() > message.width())
            return false;
    }
    return layout.lineCount() > 0;
}

// Keys go where a real keyboard sends them: to the widget with the focus.
void pressKeys(const QList<int>& keys)
{
    for (const int key : keys) {
        // Looked up again for each key, because an arrow key may have moved the focus.
        QWidget* target = QApplication::focusWidget();
        // A failure returns from this helper only; the calling test goes on to its own checks.
        QVERIFY(target);
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    }
}

} // namespace

class FailureReportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheTextWithCrAsLineBreaks()
    {
        gui::FailureReportDialog dialog(kTitle, kText);
        QCOMPARE(dialog.windowTitle(), kTitle);
        QCOMPARE(dialog.text(), kText);
        const gui::ReportMessage* message = messageOf(dialog);
        QVERIFY(message);
        QCOMPARE(message->text(), QString(kText).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    }

    // A screen reader reads the message as a label: static text named by the text as typed,
    // markup and ampersands included.
    void aScreenReaderReadsTheMessageAsShown_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::newRow("short") << QStringLiteral("abc");
        QTest::newRow("markup and ampersands") << QStringLiteral("<b>x</b> &amp; &y && z");
        QTest::newRow("a word wider than the message") << QString(300, QLatin1Char('7'));
        QTest::newRow("shortened") << QStringLiteral("word ").repeated(24 * 1024);
    }
    void aScreenReaderReadsTheMessageAsShown()
    {
        QFETCH(QString, interval);
        const QString report = gui::TApplication::reportText(
            QStringLiteral("\"%1\" is an invalid integer").arg(interval));
        gui::FailureReportDialog dialog(kTitle, report);
        gui::ReportMessage* message = messageOf(dialog);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(message);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), message->text());
        QVERIFY(message->text().contains(QStringLiteral("\"%1").arg(interval.left(100))));
        QVERIFY(!accessible->state().focusable);
        QVERIFY(!accessible->state().selectableText);
    }

    void showsTheErrorIcon()
    {
        gui::FailureReportDialog dialog(kTitle, kText);
        // The expected icon is drawn with the dialog's own style and size, as the images are
        // compared pixel by pixel.
        const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        const QImage critical = dialog.style()
                                    ->standardIcon(QStyle::SP_MessageBoxCritical)
                                    .pixmap(size, size)
                                    .toImage();
        // Needed for the search below: a label without a pixmap gives a null image, and two null
        // images compare equal.
        QVERIFY(!critical.isNull());
        bool found = false;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            found = found || label->pixmap().toImage() == critical;
        }
        QVERIFY(found);
    }

    void aLongTextWrapsWithinHalfTheScreen()
    {
        gui::FailureReportDialog dialog(kTitle, QStringLiteral("word ").repeated(500));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int halfScreen = dialog.screen()->availableGeometry().width() / 2;
        const gui::ReportMessage* message = messageOf(dialog);
        QVERIFY(message->width() <= halfScreen);
        QVERIFY(message->height() > 3 * message->fontMetrics().height());
    }

    // A report is never taller than the screen: one that would be shows the failure's message
    // as its start, an ellipsis and its end, cut between grapheme clusters; one that fits
    // shows its text exactly, however long its words. No line runs past the message's side.
    void aReportTallerThanTheScreenIsShortenedInTheMiddle_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("shortened");

        QTest::newRow("short") << QStringLiteral("abc") << false;
        QTest::newRow("a few lines of words") << QStringLiteral("word ").repeated(60) << false;
        QTest::newRow("120 KB of words") << QStringLiteral("word ").repeated(24 * 1024) << true;
        QTest::newRow("a word wider than the label") << QString(300, QLatin1Char('7')) << false;
        QTest::newRow("256 characters, 255 zeros and a 1")
            << QString(255, QLatin1Char('0')) + QLatin1Char('1') << false;
        QTest::newRow("a word taller than the screen") << QString(20000, QLatin1Char('7')) << true;
        QTest::newRow("paragraphs taller than the screen")
            << QStringLiteral("word\r\r").repeated(300) << true;
        QTest::newRow("8 MB with no break") << QString(8 * 1024 * 1024, QLatin1Char('7')) << true;
        // Each letter with its marks is one cluster, which a cut must not split.
        QTest::newRow("letters with marks") << QString::fromUtf16(u"ạ́").repeated(40 * 1024) << true;
        // Pairs of regional indicators, which only the count of those before tells apart.
        QTest::newRow("flags") << QString::fromUtf16(u"🇱🇹").repeated(2 * 1024) << true;
    }
    void aReportTallerThanTheScreenIsShortenedInTheMiddle()
    {
        QFETCH(QString, interval);
        QFETCH(bool, shortened);

        const QString report = gui::TApplication::reportText(
            QStringLiteral("\"%1\" is an invalid integer").arg(interval));
        gui::FailureReportDialog dialog(kTitle, report);
        QCOMPARE(dialog.text(), report);
        const QString shown = QString(report).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QString message = messageOf(dialog)->text();
        const int titleBar = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        QVERIFY2(dialog.sizeHint().height() + titleBar
                     <= dialog.screen()->availableGeometry().height(),
                 qPrintable(QString::number(dialog.sizeHint().height())));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(linesInside(*messageOf(dialog)));
        if (!shortened) {
            QCOMPARE(message, shown);
            return;
        }
        const qsizetype ellipsis = message.indexOf(QChar(0x2026));
        QVERIFY2(ellipsis > 1, qPrintable(message.left(200)));
        QVERIFY(message.size() < shown.size());
        QVERIFY(shown.startsWith(message.first(ellipsis)));
        QVERIFY(shown.endsWith(message.sliced(ellipsis + 1)));
        QVERIFY(message.contains(
            QString(interval.right(8)).replace(QLatin1Char('\r'), QLatin1Char('\n'))
            + QStringLiteral("\" is an invalid")));
        QVERIFY(message.endsWith(
            QStringLiteral("\" is an invalid integer.\n\nPress OK to ignore and risk data "
                           "corruption.\nPress Cancel to kill the program.")));
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, shown);
        clusters.setPosition(ellipsis);
        QVERIFY(clusters.isAtBoundary());
        clusters.setPosition(shown.size() - (message.size() - ellipsis - 1));
        QVERIFY(clusters.isAtBoundary());
    }

    // Lines break between words, and inside a word wider than the message only between
    // grapheme clusters: never inside a letter with its marks, an emoji sequence or a flag.
    void linesBreakBetweenWordsOrGraphemeClusters_data()
    {
        // A line may start before each piece, and nowhere else in the interval.
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("words") << QStringList(60, QStringLiteral("word "));
        QTest::newRow("letters with marks") << QStringList(100, QString::fromUtf16(u"ạ́"));
        QStringList joined;
        for (int i = 0; i < 50; ++i)
            joined << QString::fromUtf16(u"👩‍👩‍👧") << QString(QChar(0x2060));
        QTest::newRow("emoji ZWJ sequences joined by word joiners") << joined;
        QTest::newRow("keycaps") << QStringList(100, QString::fromUtf16(u"1\uFE0F\u20E3"));
        QTest::newRow("flags") << QStringList(100, QString::fromUtf16(u"🇱🇹"));
    }
    void linesBreakBetweenWordsOrGraphemeClusters()
    {
        QFETCH(QStringList, pieces);
        const QString interval = pieces.join(QString());
        const QString report = gui::TApplication::reportText(
            QStringLiteral("\"%1\" is an invalid integer").arg(interval));
        gui::FailureReportDialog dialog(kTitle, report);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const gui::ReportMessage* message = messageOf(dialog);
        QCOMPARE(message->text(), QString(report).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        QVERIFY(linesInside(*message));

        QSet<qsizetype> starts;
        qsizetype at = 1; // after the opening quote
        for (const QString& piece : pieces) {
            starts.insert(at);
            at += piece.size();
        }
        const QTextLayout& layout = message->textLayout();
        int breaks = 0;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const qsizetype start = layout.lineAt(i).textStart();
            if (start <= 1 || start >= 1 + interval.size())
                continue;
            QVERIFY2(starts.contains(start),
                     qPrintable(QStringLiteral("line %1 starts at %2").arg(i).arg(start)));
            ++breaks;
        }
        QVERIFY(breaks > 0);
    }

    // Centred by its frame on the whole screen, panels or not, each time it is shown; the user
    // can still move it away.
    void isCentredOnTheScreen_data()
    {
        // A row with centred false expects the dialog to be exactly where the test moved it.
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("shownAgain");
        QTest::addColumn<bool>("centred");
        QTest::newRow("when shown") << false << false << true;
        QTest::newRow("moved by the user: stays") << true << false << false;
        QTest::newRow("moved, then shown again: centred again") << true << true << true;
    }
    void isCentredOnTheScreen()
    {
        QFETCH(bool, moved);
        QFETCH(bool, shownAgain);
        QFETCH(bool, centred);
        gui::FailureReportDialog dialog(kTitle, kText);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint away(10, 20);
        if (moved) {
            dialog.move(away);
            // The window system may carry out the move later. Going on at once could hide the
            // dialog or measure it at its old place.
            QTRY_COMPARE(dialog.frameGeometry().topLeft(), away);
        }
        if (shownAgain) {
            dialog.hide();
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        }
        const QPoint offset =
            dialog.frameGeometry().center() - dialog.screen()->geometry().center();
        if (centred) {
            // Centres are whole pixels, so an odd size on an even screen can be off by one. The
            // length adds both axes: 1,0 passes and 1,1 does not.
            QVERIFY2(offset.manhattanLength() <= 1,
                     qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
        } else {
            QCOMPARE(dialog.frameGeometry().topLeft(), away);
        }
    }

    void okIsTheDefaultAndHasTheFocus()
    {
        gui::FailureReportDialog dialog(kTitle, kText);
        // The ampersand marks the mnemonic and is not shown as a character.
        QCOMPARE(dialog.okButton()->text(), QStringLiteral("&OK"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
        QVERIFY(dialog.okButton()->isDefault());
        dialog.show();
        // Being exposed is not enough here: focusWidget() reports a widget only in the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.okButton());
    }

    void keysAnswer_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("result");
        QTest::newRow("Return presses OK") << QList<int>{Qt::Key_Return} << int(QDialog::Accepted);
        QTest::newRow("keypad Enter presses OK")
            << QList<int>{Qt::Key_Enter} << int(QDialog::Accepted);
        QTest::newRow("Space presses OK") << QList<int>{Qt::Key_Space} << int(QDialog::Accepted);
        QTest::newRow("Escape cancels") << QList<int>{Qt::Key_Escape} << int(QDialog::Rejected);
        // Return must press the button with the focus, which is Cancel after Right, and not the
        // default button OK.
        QTest::newRow("Return on Cancel after Right cancels")
            << QList<int>{Qt::Key_Right, Qt::Key_Return} << int(QDialog::Rejected);
        // Escape rejects the dialog wherever the focus is, so coming back to OK first must not
        // turn it into an acceptance.
        QTest::newRow("Escape on OK after Right and Left cancels")
            << QList<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Escape} << int(QDialog::Rejected);
    }
    void keysAnswer()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, result);
        gui::FailureReportDialog dialog(kTitle, kText);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        pressKeys(keys);
        // Exactly one signal: a key must not close the dialog twice, nor leave it open.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.front().front().toInt(), result);
        QVERIFY(!dialog.isVisible());
    }

    // With two buttons the focus goes round in a ring, so Left and Right both lead from OK to
    // Cancel.
    void arrowsMoveTheFocusBetweenTheButtons_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("onCancel");
        QTest::newRow("Right moves to Cancel") << QList<int>{Qt::Key_Right} << true;
        QTest::newRow("Left wraps round to Cancel") << QList<int>{Qt::Key_Left} << true;
        QTest::newRow("Right then Left returns to OK")
            << QList<int>{Qt::Key_Right, Qt::Key_Left} << false;
        QTest::newRow("Right twice wraps back to OK")
            << QList<int>{Qt::Key_Right, Qt::Key_Right} << false;
    }
    void arrowsMoveTheFocusBetweenTheButtons()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, onCancel);
        gui::FailureReportDialog dialog(kTitle, kText);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        pressKeys(keys);
        QCOMPARE(QApplication::focusWidget(), onCancel ? dialog.cancelButton() : dialog.okButton());
        // Arrow keys only move the focus and must not answer the report.
        QVERIFY(dialog.isVisible());
    }

    void theCloseBoxCancels()
    {
        gui::FailureReportDialog dialog(kTitle, kText);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // close() returns false if the window refuses to close. The result must then be the same
        // as for Cancel.
        QVERIFY(dialog.close());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.front().front().toInt(), int(QDialog::Rejected));
    }

    void otherWindowsTakeNoInputWhileItIsUp()
    {
        // A button without a parent is a window of its own, so it can stand in for the main window
        // and count its clicks.
        QPushButton mainWindow(QStringLiteral("Pradeti"));
        QSignalSpy clicked(&mainWindow, &QPushButton::clicked);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // Clicks go through the window system, where modality applies.
        const auto click = [&mainWindow] {
            QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, {},
                              mainWindow.rect().center());
        };
        gui::FailureReportDialog dialog(kTitle, kText);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        click();
        QCOMPARE(clicked.size(), 0);
        dialog.accept();
        // The same click now has to arrive. This shows that the dialog blocked the first one, and
        // that it did not simply miss the button.
        click();
        QCOMPARE(clicked.size(), 1);
    }

    void thePromptAnswersWithTheButtonPressed_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("carryOn");
        QTest::newRow("OK carries on") << int(Qt::Key_Return) << true;
        QTest::newRow("Cancel gives up") << int(Qt::Key_Escape) << false;
    }
    void thePromptAnswersWithTheButtonPressed()
    {
        QFETCH(int, key);
        QFETCH(bool, carryOn);
        QString shownText;
        // exec() has shown the dialog by the time its own loop delivers this.
        QTimer::singleShot(0, qApp, [key, &shownText] {
            // confirmContinue makes the dialog itself and does not hand it out, so it is found as
            // the active modal widget.
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            if (auto* dialog = qobject_cast<gui::FailureReportDialog*>(modal)) {
                // Copied before the key is sent, as the key ends the dialog. If some other window
                // is modal, the text stays empty and the last comparison fails.
                shownText = dialog->text();
            }
            QTest::keyClick(modal, static_cast<Qt::Key>(key));
        });
        gui::DialogFailurePrompt prompt;
        // Blocks until the queued action has pressed its key, so that action must be set up before
        // this call.
        QCOMPARE(prompt.confirmContinue(kTitle, kText), carryOn);
        QCOMPARE(shownText, kText);
    }
};

QTEST_MAIN(FailureReportDialogTest)
#include "FailureReportDialogTest.moc"
