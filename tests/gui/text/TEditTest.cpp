// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TEdit.h"
#include "KeyRecorder.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

namespace {

// A window with the field and another control after it in the focus chain.
struct Window {
    KeyRecorder widget;
    gui::TEdit* edit = new gui::TEdit(&widget);
    QLineEdit* next = new QLineEdit(&widget);

    Window()
    {
        edit->setGeometry(8, 16, 200, 21);
        next->setGeometry(8, 60, 200, 24);
        widget.resize(220, 100);
        widget.show();
        QApplication::setActiveWindow(&widget);
        edit->setFocus();
    }
};

void type(QWidget* widget, const QString& text)
{
    // QTest::keyClicks sends Latin-1 only.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

const QString lithuanian = QStringLiteral("\u0104\u017Euolas \u010Dia \u0117\u0161\u0173");

} // namespace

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
};

void TEditTest::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TEditTest::keysEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("caretAfter");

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
    QTest::newRow("Home goes to the start")
        << "Labas" << 3 << keys({{Qt::Key_Home, none}, {Qt::Key_X, none}}) << "xLabas" << 1;
    QTest::newRow("End goes to the end")
        << "Labas" << 1 << keys({{Qt::Key_End, none}, {Qt::Key_Exclam, none}}) << "Labas!" << 6;
    QTest::newRow("Shift+Left selects, typing replaces the selection")
        << "Labas" << 5
        << keys({{Qt::Key_Left, Qt::ShiftModifier},
                 {Qt::Key_Left, Qt::ShiftModifier},
                 {Qt::Key_X, none}})
        << "Labx" << 4;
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
    QTest::newRow("Ctrl+Left moves to the word before")
        << "Labas rytas" << 11 << keys({{Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_X, none}})
        << "Labas xrytas" << 7;
    QTest::newRow("Ctrl+Right moves to the next word")
        << "Labas rytas" << 0 << keys({{Qt::Key_Right, Qt::ControlModifier}, {Qt::Key_X, none}})
        << "Labas xrytas" << 7;
    QTest::newRow("Ctrl+Backspace deletes the word before")
        << "Labas rytas" << 11 << keys({{Qt::Key_Backspace, Qt::ControlModifier}}) << "Labas " << 6;
    QTest::newRow("a surrogate pair goes whole")
        << QStringLiteral("a\U0001F600b") << 3 << keys({{Qt::Key_Backspace, none}}) << "ab" << 1;
    QTest::newRow("Right steps over a surrogate pair")
        << QStringLiteral("a\U0001F600b") << 1 << keys({{Qt::Key_Right, none}, {Qt::Key_X, none}})
        << QStringLiteral("a\U0001F600xb") << 4;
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
    window.edit->setCursorPosition(caret);
    keys.simulate(window.edit);

    QCOMPARE(window.edit->text(), edited);
    QCOMPARE(window.edit->cursorPosition(), caretAfter);
}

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

    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\nc\rd"));
    Window window;
    window.edit->setText(QStringLiteral("Labas rytas"));
    window.edit->select(anchor, caret);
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
    QTest::newRow("moving the caret ends a step")
        << "" << events("ab", {Qt::Key_Left}, "c") << QStringList{"acb", "ab", ""};
    QTest::newRow("backspaces in a row are one step")
        << "Labas" << events("", {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}, "")
        << QStringList{"La", "Labas"};
    QTest::newRow("deletes in a row are one step")
        << "Labas" << events("", {Qt::Key_Home, Qt::Key_Delete, Qt::Key_Delete}, "")
        << QStringList{"bas", "Labas"};
    QTest::newRow("a paste is a step of its own")
        << "" << events("a", {Qt::Key_V}, "b") << QStringList{"aXb", "aX", "a", ""};
}

void TEditTest::undoAndRedo()
{
    QFETCH(QString, text);
    QFETCH(QTestEventList, keys);
    QFETCH(QStringList, texts);

    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(text);
    keys.simulate(edit);
    QCOMPARE(edit->text(), texts.first());

    for (qsizetype i = 1; i < texts.size(); ++i) {
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), texts[i]);
    }
    QVERIFY(!edit->isUndoAvailable());
    // Both redo chords, taking turns.
    for (qsizetype i = texts.size() - 2; i >= 0; --i) {
        if (i % 2 == 0)
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit->text(), texts[i]);
    }
    QVERIFY(!edit->isRedoAvailable());

    // An edit after an undo drops what could have been redone.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Q);
    QVERIFY(!edit->isRedoAvailable());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), texts[1]);
}

void TEditTest::returnAndEscapeReachTheWindow_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("reaching");
    QTest::addColumn<QString>("text");

    QTest::newRow("Return") << Qt::Key_Return << 1 << "Labas";
    QTest::newRow("Enter") << Qt::Key_Enter << 1 << "Labas";
    QTest::newRow("Escape") << Qt::Key_Escape << 1 << "Labas";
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
    QCOMPARE(window.widget.keys, reaching);
    QCOMPARE(window.edit->text(), text);
}

void TEditTest::tabMovesOnAndBackKeepingTheCaret()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.widget));
    window.edit->setText(QStringLiteral("Labas rytas"));
    window.edit->setCursorPosition(3);
    QTRY_COMPARE(QApplication::focusWidget(), window.edit);

    QTest::keyClick(window.edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.next);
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
    const auto fitted = [&window] {
        return window.edit->fontMetrics().boundingRect(QStringLiteral("Fj")).height() + 8;
    };
    QCOMPARE(window.edit->height(), fitted());
    QCOMPARE(window.edit->width(), 200);

    QFont font = window.edit->font();
    font.setPixelSize(40);
    window.edit->setFont(font);
    QCOMPARE(window.edit->height(), fitted());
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
    if (typed)
        type(window.edit, lithuanian);
    else
        window.edit->setText(lithuanian);
    QCOMPARE(window.edit->text(), lithuanian);
    QCOMPARE(QByteArray::fromStdString(window.edit->text8()),
             QByteArray("\xC4\x84\xC5\xBEuolas \xC4\x8D"
                        "ia \xC4\x97\xC5\xA1\xC5\xB3"));
}

void TEditTest::disabledFieldIgnoresKeys()
{
    Window window;
    window.edit->setText(QStringLiteral("Labas"));
    window.edit->setEnabled(false);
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
    const auto inside = [edit](int index) { return edit->characterRect(index).center(); };
    const auto leftEdge = [edit](int index) {
        const QRect box = edit->characterRect(index);
        return QPoint(box.left() + 1, box.center().y());
    };

    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, leftEdge(6));
    QCOMPARE(edit->cursorPosition(), 6);
    QCOMPARE(edit->characterAt(inside(7)), 7);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, leftEdge(9));
    QCOMPARE(edit->selectedText(), QStringLiteral("ryt"));
    QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, inside(2));
    QCOMPARE(edit->selectedText(), QStringLiteral("Labas"));
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 3, 10));
    QCOMPARE(edit->cursorPosition(), 11);
    QVERIFY(!edit->hasSelectedText());
}

void TEditTest::inputMethodCommits()
{
    Window window;
    gui::TEdit* edit = window.edit;
    edit->setText(QStringLiteral("Labas"));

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
    edit->setCursorPosition(5001);
    const QString around = edit->inputMethodQuery(Qt::ImSurroundingText).toString();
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
    QCOMPARE(text->textAtOffset(7, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("rytas"));
    QCOMPARE(std::make_pair(start, end), std::make_pair(6, 11));
    QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), QStringLiteral("a"));
    QCOMPARE(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("Labas rytas"));
}

void TEditTest::accessibleEdits()
{
    Window window;
    window.edit->setText(QStringLiteral("Labas rytas"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window.edit);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable);

    editable->deleteText(0, 6);
    QCOMPARE(window.edit->text(), QStringLiteral("rytas"));
    editable->insertText(5, QStringLiteral(" vakaras"));
    QCOMPARE(window.edit->text(), QStringLiteral("rytas vakaras"));
    editable->replaceText(0, 5, QStringLiteral("Geras"));
    QCOMPARE(window.edit->text(), QStringLiteral("Geras vakaras"));
    QTest::keyClick(window.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.edit->text(), QStringLiteral("rytas vakaras"));
}

void TEditTest::tenMegabytes()
{
    const qsizetype size = 10 * 1024 * 1024;
    QString big(size, QLatin1Char('x'));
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
    QCOMPARE(edit->text8().size(), static_cast<std::size_t>(size + 1));
    // The view follows the caret to the end.
    QVERIFY(edit->rect().contains(edit->characterRect(size + 1).center()));
    QVERIFY(!edit->grab().isNull());

    // A paste over everything, with line breaks, and its undo.
    big[3] = u'\n';
    QGuiApplication::clipboard()->setText(big);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text().size(), size);
    QCOMPARE(edit->text().left(8), QStringLiteral("xxx xxx "));
    QTest::keyClick(edit, Qt::Key_Home);
    QVERIFY(edit->rect().contains(edit->characterRect(0).center()));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text().size(), size + 1);
    QVERIFY(edit->text().endsWith(QLatin1Char('!')));
}

QTEST_MAIN(TEditTest)
#include "TEditTest.moc"
