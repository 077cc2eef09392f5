// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The field's editing rules without a widget: undo and redo, the input method's preedit, the
// length limit, line breaks and the base direction.

#include "text/fieldmodel/EditModel.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTest>

namespace {

// Runs a script of edits on the model, one step a word:
//   t:abc   types abc (joining as typing does)     i:abc  puts abc in (paste, drop)
//   b       Backspace (one code point)             d      Delete (one grapheme)
//   c:N     caret to N                             s:A,C  selects A..C
//   u       undo                                   r      redo
// Spaces separate steps, so a typed or inserted space is written _.
void runScript(text::EditModel& model, const QString& script)
{
    // Splitting on the plain space and skipping empty parts means an empty script runs no step,
    // which the direction rows with no edits rely on.
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        // Cuts off the letter and the colon. For a bare step such as "b" this is past the end and
        // gives an empty string. The underscore turns into a space only now, after the split, so
        // "t:_x" stays one step.
        const QString argument = step.mid(2).replace(u'_', u' ');
        // Read anew for each step, since the one before has moved it.
        const qsizetype caret = model.caret();
        switch (step[0].unicode()) {
        case 't':
            // With nothing selected both ends are the caret and this inserts; with a selection it
            // replaces. Typing edits that follow on from each other join into one undo step.
            model.edit(model.selectionStart(), model.selectionEnd(), argument,
                       text::EditHistory::Kind::Typing);
            break;
        case 'i':
            // The same range as typing, but this kind stays a step of its own even when it follows
            // straight on.
            model.edit(model.selectionStart(), model.selectionEnd(), argument,
                       text::EditHistory::Kind::Other);
            break;
        case 'b':
            // The range given is what goes when nothing is selected. It is measured by code point,
            // so after "a" and an emoji it covers the emoji's two units, 1 to 3.
            model.deleteSelectionOr(model.previousCodePoint(caret), caret,
                                    text::EditHistory::Kind::DeletingBackward);
            break;
        case 'd':
            // Measured by grapheme, not by code point: before "e" with a combining acute it covers
            // both units, so no loose accent is left.
            model.deleteSelectionOr(caret, model.nextGrapheme(caret),
                                    text::EditHistory::Kind::DeletingForward);
            break;
        case 'c':
            model.setSelection(argument.toLongLong(), argument.toLongLong());
            break;
        case 's': {
            const QStringList ends = argument.split(u',');
            // The first number is the anchor and the second the caret, so "s:4,1" would be a
            // backward selection of the same text as "s:1,4".
            model.setSelection(ends[0].toLongLong(), ends[1].toLongLong());
            break;
        }
        case 'u':
            model.undo();
            break;
        case 'r':
            model.redo();
            break;
        default:
            // This fails the test but returns only from this function: the steps left are not run,
            // and the calling test goes on to its own checks.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

QInputMethodEvent preeditEvent(const QString& preedit, int cursor)
{
    // A cursor of length 1 is a visible one. The format covers the string as sent, so for "a\r\nb"
    // it spans four units although the model shows three.
    return QInputMethodEvent(preedit,
                             {{QInputMethodEvent::Cursor, cursor, 1, QVariant()},
                              {QInputMethodEvent::TextFormat, 0, static_cast<int>(preedit.size()),
                               QVariant(QTextFormat(QTextFormat::CharFormat))}});
}

// Counts what the model tells its listener.
class Recorder final : public text::EditModel::Listener {
public:
    // The overrides only count and never call back into the model, so listening can't alter what a
    // script does.
    void textReplaced(const text::EditModel::Change&) override { ++changes; }
    void selectionMoved() override { ++moves; }
    void preeditChanged() override { ++preedits; }
    void refused() override { ++refusals; }

    int changes = 0;
    int moves = 0;
    int preedits = 0;
    int refusals = 0;
};

} // namespace

// A slot named with _data fills a table, and the slot without that ending runs once for each of
// its rows. Every test makes its own model, so no row depends on another.
class EditModelTest : public QObject {
    Q_OBJECT

private slots:
    void undoAndRedo_data();
    void undoAndRedo();
    void undoingEverythingGivesTheFirstText();
    void preedit_data();
    void preedit();
    void lengthLimit_data();
    void lengthLimit();
    void lineBreaksPutInBecomeSpaces_data();
    void lineBreaksPutInBecomeSpaces();
    void direction_data();
    void direction();
    void movingTheSelectionIsOneStep();
};

void EditModelTest::undoAndRedo_data()
{
    // Values streamed into a row must have exactly the column's type, which is why the rows below
    // write qsizetype(0) and not a bare 0.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");

    // Each letter goes in where the last one ended, at 0, 1 and 2, so a single undo takes all
    // three.
    QTest::newRow("typing is one step") << ""
                                        << "t:a t:b t:c u"
                                        << "" << qsizetype(0) << qsizetype(0);
    // Moving the caret to 0 breaks the run: "xab" goes back to "ab", not to the empty text.
    QTest::newRow("typing elsewhere is another") << ""
                                                 << "t:ab c:0 t:x u"
                                                 << "ab" << qsizetype(0) << qsizetype(0);
    // Relies on a text just set having its caret at the end. Three steps leave "a", and one undo
    // brings back "abcd" with the caret at 4.
    QTest::newRow("backspaces are one step") << "abcd"
                                             << "b b b u"
                                             << "abcd" << qsizetype(4) << qsizetype(4);
    QTest::newRow("deletes are one step") << "abcd"
                                          << "c:0 d d u"
                                          << "abcd" << qsizetype(0) << qsizetype(0);
    QTest::newRow("typing then backspace are two") << ""
                                                   << "t:abc b u"
                                                   << "abc" << qsizetype(3) << qsizetype(3);
    // The second insertion starts exactly where the first ended, yet undo takes only "cd": it is
    // the kind that keeps them apart, not the place.
    QTest::newRow("each insertion is its own step") << ""
                                                    << "i:ab i:cd u"
                                                    << "ab" << qsizetype(2) << qsizetype(2);
    // Typing over "ell" gives "hXo". Undo has to restore both ends, anchor 1 and caret 4, and not
    // just the text.
    QTest::newRow("undo brings the selection back") << "hello"
                                                    << "s:1,4 t:X u"
                                                    << "hello" << qsizetype(1) << qsizetype(4);
    QTest::newRow("redo puts the caret after") << "hello"
                                               << "s:1,4 t:X u r"
                                               << "hXo" << qsizetype(2) << qsizetype(2);
    // After the undo the text is "ab" with "cd" waiting to be redone. Inserting "ef" discards
    // that, so the last step finds nothing to redo.
    QTest::newRow("a new edit drops what was undone") << ""
                                                      << "i:ab i:cd u i:ef r"
                                                      << "abef" << qsizetype(4) << qsizetype(4);
    // Setting the text is not an undoable edit. If it were, the first undo would empty the model.
    QTest::newRow("undo past the start does nothing") << "x"
                                                      << "u u"
                                                      << "x" << qsizetype(1) << qsizetype(1);
    QTest::newRow("backspace takes one code point of a pair")
        << QStringLiteral("a\U0001F600") << "b"
        << "a" << qsizetype(1) << qsizetype(1);
    QTest::newRow("delete takes a whole cluster") << QStringLiteral("e\u0301x") << "c:0 d"
                                                  << "x" << qsizetype(0) << qsizetype(0);
}

void EditModelTest::undoAndRedo()
{
    QFETCH(QString, start);
    QFETCH(QString, script);
    text::EditModel model;
    model.setText(start);
    runScript(model, script);
    // QTEST compares with the current row's column of that name, so the three expected values are
    // never fetched.
    QTEST(model.text(), "text");
    QTEST(model.anchor(), "anchor");
    QTEST(model.caret(), "caret");
}

void EditModelTest::undoingEverythingGivesTheFirstText()
{
    text::EditModel model;
    const QString first = QStringLiteral("Labas \u0105\u010D\U0001F600 rytas");
    model.setText(first);
    // Mixes joined typing, both deletions, replaced selections and an undo with its redo partway,
    // over text with surrogate pairs and a right-to-left letter. Every edit must be reversed
    // exactly, or the offsets of the steps before it would no longer fit.
    runScript(model, "c:3 t:xyz b b s:0,5 i:PASTE d c:2 t:_\u05D0 s:1,9 b u r i:\U0001F601");
    const QString last = model.text();
    // Without this, a script that ended where it began would let the checks below pass with no
    // history at all.
    QVERIFY(last != first);
    while (model.canUndo())
        model.undo();
    QCOMPARE(model.text(), first);
    // Nothing is edited after the undos, so all the steps are still there to be redone and must
    // lead back to the same end.
    while (model.canRedo())
        model.redo();
    QCOMPARE(model.text(), last);
}

void EditModelTest::preedit_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");
    // Preedit strings sent in turn; "=X" commits X instead, "!" cancels (an empty event).
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<qsizetype>("preeditAt");

    QTest::newRow("start") << "ab" << qsizetype(1) << qsizetype(1) << QStringList{"k"} << "ab"
                           << "k" << qsizetype(1);
    QTest::newRow("update") << "ab" << qsizetype(1) << qsizetype(1) << QStringList{"k", "ka"}
                            << "ab"
                            << "ka" << qsizetype(1);
    // Only the committed letter enters the text. The preedits before it were shown at the caret
    // but never became part of the text.
    QTest::newRow("commit") << "ab" << qsizetype(1) << qsizetype(1)
                            << QStringList{"k", "ka", QStringLiteral("=\u304B")}
                            << QStringLiteral("a\u304Bb") << "" << qsizetype(0);
    QTest::newRow("cancel") << "ab" << qsizetype(1) << qsizetype(1) << QStringList{"k", "!"} << "ab"
                            << "" << qsizetype(0);
    // The selected "bc" leaves the text as soon as composing starts, before anything is committed,
    // and the preedit stands where it began.
    QTest::newRow("preedit replaces the selection")
        << "abcd" << qsizetype(1) << qsizetype(3) << QStringList{"k"} << "ad"
        << "k" << qsizetype(1);
    // The anchor is after the caret here, so the text must go in at the selection's start
    // whichever way it was made.
    QTest::newRow("commit replaces the selection")
        << "abcd" << qsizetype(3) << qsizetype(1) << QStringList{"=X"} << "aXd"
        << "" << qsizetype(0);
    QTest::newRow("line break in a preedit shows as a space")
        << "" << qsizetype(0) << qsizetype(0) << QStringList{"a\r\nb"} << ""
        << "a b" << qsizetype(0);
}

void EditModelTest::preedit()
{
    QFETCH(QString, start);
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, caret);
    QFETCH(QStringList, events);
    text::EditModel model;
    model.setText(start);
    // Has to follow setText(), which places the caret itself.
    model.setSelection(anchor, caret);
    for (const QString& sent : events) {
        if (sent == QLatin1String("!"))
            model.inputMethod(QInputMethodEvent(), 0);
        else if (sent.startsWith(u'=')) {
            // The event has no preedit string, so it ends the composing and inserts in one go.
            QInputMethodEvent commit;
            commit.setCommitString(sent.mid(1));
            model.inputMethod(commit, 0);
        } else
            model.inputMethod(preeditEvent(sent, 1), 0);
    }
    QTEST(model.text(), "text");
    QTEST(model.preedit().text, "preedit");
    // The position means something only while composing; rows that end without a preedit carry 0
    // in that column just to fill it.
    if (model.composing()) {
        QTEST(model.preedit().position, "preeditAt");
        // The 1 is the cursor that each preedit was sent with above.
        QCOMPARE(model.preeditCaret(), 1);
        QCOMPARE(model.preedit().formats.size(), 1);
    }
    // Committing what is left puts it in at the caret, as one undo step.
    const QString preedit = model.preedit().text;
    // Text and caret are read before the commit, which changes them.
    const QString before = model.text();
    const qsizetype at = model.caret();
    model.commitPreedit();
    QVERIFY(!model.composing());
    // With no preedit left the insertion is empty, so this also checks that committing nothing
    // leaves the text alone.
    QCOMPARE(model.text(), QString(before).insert(at, preedit));
    // An empty commit adds no step, and an undo would then take back an earlier edit, such as the
    // letter committed by an event. Where a preedit replaced a selection, the undo must give "ad"
    // and not "abcd": removing the selection is a separate step.
    if (!preedit.isEmpty()) {
        model.undo();
        QCOMPARE(model.text(), before);
    }
}

void EditModelTest::lengthLimit_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusals");

    // The limit is 5 units.
    QTest::newRow("typing up to the limit") << "t:abcde"
                                            << "abcde" << 0;
    // 4 + 2 is over 5. The text stays "abcd" and is not filled up to "abcde".
    QTest::newRow("typing past it changes nothing") << "t:abcd t:ef"
                                                    << "abcd" << 1;
    QTest::newRow("a paste past it goes in not even in part") << "t:ab i:cdefgh"
                                                              << "ab" << 1;
    // 5 - 3 + 3 is 5, so it fits. Checking the length before the selection is taken off would
    // refuse it.
    QTest::newRow("replacing the selection counts what goes") << "t:abcde s:1,4 i:XYZ"
                                                              << "aXYZe" << 0;
    // 4 + 2 is 6 although only one character is added: the limit counts UTF-16 units, so half a
    // pair can't slip in.
    QTest::newRow("a pair counts two units")
        << QStringLiteral("t:abcd t:\U0001F600") << "abcd" << 1;
    // The undo must reach the typed "abc". Had the refused insertion left a step behind, the text
    // would still be "abc".
    QTest::newRow("a refused edit leaves the history alone") << "t:abc i:defgh u"
                                                             << "" << 1;
}

void EditModelTest::lengthLimit()
{
    QFETCH(QString, script);
    text::EditModel model;
    Recorder recorder;
    model.setListener(&recorder);
    model.setMaxLength(5);
    runScript(model, script);
    QTEST(model.text(), "text");
    QTEST(recorder.refusals, "refusals");
    // Setting seven units is refused as well and must leave the script's text in place. It comes
    // after the count is checked, so it can't disturb it.
    QVERIFY(model.setText(QStringLiteral("toolong")).refused);
    QTEST(model.text(), "text");
}

void EditModelTest::lineBreaksPutInBecomeSpaces_data()
{
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("text");
    QTest::newRow("line feed") << "a\nb"
                               << "a b";
    QTest::newRow("carriage return and line feed are one space") << "a\r\nb"
                                                                 << "a b";
    QTest::newRow("carriage return alone") << "a\rb"
                                           << "a b";
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c") << "a b c";
    QTest::newRow("two line feeds are two spaces") << "a\n\nb"
                                                   << "a  b";
    // Long runs go through the converter eight units at a time.
    QTest::newRow("breaks among long ASCII runs")
        << "abcdefghijkl\nmnopqrstuvwxyz\r\n0123456789\r\n"
        << "abcdefghijkl mnopqrstuvwxyz 0123456789 ";
    // Eight letters come before the line feed, so it is the first unit after a full run of eight.
    // The separator at unit 17 falls inside a later run.
    QTest::newRow("breaks among long runs of two-byte letters")
        << QStringLiteral("\u0105\u010D\u0119\u0117\u012F\u0161\u0173\u016B\n\u017E\u0105\u010D"
                          "\u0119\u0117\u012F\u0161\u0173\u2029x")
        << QStringLiteral("\u0105\u010D\u0119\u0117\u012F\u0161\u0173\u016B "
                          "\u017E\u0105\u010D\u0119\u0117\u012F\u0161\u0173 x");
    // The tab is a control character at unit 8, but not a line break, so it has to come through
    // unchanged.
    QTest::newRow("a tab stays") << "abcdefgh\tijklmnop"
                                 << "abcdefgh\tijklmnop";
}

void EditModelTest::lineBreaksPutInBecomeSpaces()
{
    QFETCH(QString, inserted);
    text::EditModel model;
    model.edit(0, 0, inserted, text::EditHistory::Kind::Other);
    QTEST(model.text(), "text");
    // A text set is taken as it is.
    model.setText(inserted);
    // Unlike edit(), setText() must keep even "\r\n" unit for unit.
    QCOMPARE(model.text(), inserted);
}

void EditModelTest::direction_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<Qt::LayoutDirection>("direction");

    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
    QTest::newRow("Latin") << "abc"
                           << "" << Qt::LeftToRight;
    QTest::newRow("Hebrew") << hebrew << "" << Qt::RightToLeft;
    // Digits are not strong characters, so the search goes on past them to the first Hebrew
    // letter.
    QTest::newRow("digits before Hebrew") << "123 " + hebrew << "" << Qt::RightToLeft;
    QTest::newRow("Hebrew typed before Latin")
        << "abc" << QStringLiteral("c:0 t:\u05D0") << Qt::RightToLeft;
    // Backspace at 1 removes the only Hebrew letter, so the direction has to be worked out again
    // from "abc".
    QTest::newRow("taking out the first strong one") << "\u05D0abc"
                                                     << "c:1 b" << Qt::LeftToRight;
    QTest::newRow("typing after the first strong one") << hebrew << "t:abc" << Qt::RightToLeft;
    // Reads left to right even though the test sets the empty direction to right to left: that
    // setting is for a text with no characters, not for one without strong ones.
    QTest::newRow("no strong character reads left to right") << "123"
                                                             << "" << Qt::LeftToRight;
    QTest::newRow("empty reads as the widget") << ""
                                               << "" << Qt::RightToLeft;
    QTest::newRow("undo brings the direction back")
        << "abc" << QStringLiteral("c:0 t:\u05D0 u") << Qt::LeftToRight;
}

void EditModelTest::direction()
{
    QFETCH(QString, start);
    QFETCH(QString, script);
    text::EditModel model;
    // Right to left is the opposite of what a text without strong characters gets, so the rows
    // "123" and "" can't both pass by one fallback.
    model.setEmptyDirection(Qt::RightToLeft);
    model.setText(start);
    runScript(model, script);
    QTEST(model.direction(), "direction");
}

void EditModelTest::movingTheSelectionIsOneStep()
{
    text::EditModel model;
    model.setText(QStringLiteral("one two three"));
    model.setSelection(4, 7);
    // The target counts in the text before the move. 13 is its end; with the three units of "two"
    // taken out it becomes 10, and both spaces around the word stay.
    QVERIFY(model.moveSelection(13).change);
    QCOMPARE(model.text(), QStringLiteral("one  threetwo"));
    QCOMPARE(model.selectedText(), QStringLiteral("two"));
    // One undo has to reverse both the removal and the insertion.
    model.undo();
    QCOMPARE(model.text(), QStringLiteral("one two three"));
    model.setSelection(8, 13);
    // A target before the selection needs no shift. The moved word ends up selected at 0 to 5, so
    // the drop at 2 below lands inside it.
    QVERIFY(model.moveSelection(0).change);
    QCOMPARE(model.text(), QStringLiteral("threeone two "));
    QCOMPARE(model.selectedText(), QStringLiteral("three"));
    // Onto itself it changes nothing.
    QVERIFY(!model.moveSelection(2).change);
}

int main(int argc, char* argv[])
{
    // Fonts and formats need the GUI application; no widget is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen when the application is constructed, so the variable has to be set
    // before this line.
    QGuiApplication application(argc, argv);
    EditModelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EditModelTest.moc"
