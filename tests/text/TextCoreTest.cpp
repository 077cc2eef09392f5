// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/editing/ClickCounter.h"
#include "text/editing/TextInteraction.h"
#include "text/editing/TextKeyMap.h"
#include "text/editing/TextNavigator.h"
#include "text/editing/TextSelection.h"
#include "text/layout/CaretLayout.h"
#include "StringTextSource.h"
#include "text/store/TextBoundaries.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QObject>
#include <QStyleHints>
#include <QTest>
#include <QTextLayout>

#include <memory>
#include <vector>

// The editing core both text widgets share, checked without a widget: over a caret layout of
// one unwrapped line per paragraph that Qt lays out, so that bidi comes out as Qt has it.

namespace {

using text::Motion;

// Positions count UTF-16 units in the whole text, newlines included, while each QTextLayout counts
// from its paragraph's start. The methods convert by subtracting or adding the line's start.
class ParagraphLayout final : public text::CaretLayout {
public:
    explicit ParagraphLayout(const QString& text)
        : m_size(text.size())
    {
        qsizetype start = 0;
        // Empty paragraphs are kept, and an empty text still gives one, so there is always at
        // least one line and the first starts at 0.
        for (const QString& paragraph : text.split(u'\n')) {
            auto layout = std::make_unique<QTextLayout>(paragraph, QGuiApplication::font());
            QTextOption option;
            // Set outright from the paragraph's own text, so neighbouring paragraphs can run in
            // different directions; rightToLeft() reads it back.
            option.setTextDirection(paragraph.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            layout->setTextOption(option);
            layout->beginLayout();
            // Only one line is ever created, so a paragraph has to fit into this width; the tests
            // keep theirs to a few words.
            layout->createLine().setLineWidth(1000);
            layout->endLayout();
            m_starts.push_back(start);
            // The extra 1 steps over the newline: "ab\ncd" gets the starts 0 and 3.
            start += paragraph.size() + 1;
            m_layouts.push_back(std::move(layout));
        }
    }

    qsizetype size() const override { return m_size; }
    std::size_t lineCount() const override { return m_starts.size(); }
    std::size_t lineOf(qsizetype pos) const override
    {
        const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
        return static_cast<std::size_t>(after - m_starts.begin()) - 1;
    }
    qsizetype lineStart(std::size_t line) const override { return m_starts[line]; }
    qsizetype lineEnd(std::size_t line) const override
    {
        // The end is before the newline: 2 for the first line of "ab\ncd".
        return m_starts[line] + m_layouts[line]->text().size();
    }
    // Lines end only where paragraphs do, so the caret can stand at the very end of each. With
    // wrapping, a line's end would also be the next one's start.
    qsizetype caretEnd(std::size_t line) const override { return lineEnd(line); }
    double xOf(std::size_t line, qsizetype pos) const override
    {
        return m_layouts[line]->lineAt(0).cursorToX(static_cast<int>(pos - m_starts[line]));
    }
    qsizetype positionAt(std::size_t line, double x) const override
    {
        return m_starts[line] + m_layouts[line]->lineAt(0).xToCursor(x);
    }
    // Steps by what is seen, not by position: inside a right-to-left run, going right lowers the
    // position.
    std::optional<qsizetype> visualStep(qsizetype pos, bool right) const override
    {
        const std::size_t line = lineOf(pos);
        const QTextLayout& layout = *m_layouts[line];
        const int at = static_cast<int>(pos - m_starts[line]);
        const int next = right ? layout.rightCursorPosition(at) : layout.leftCursorPosition(at);
        // Qt returns the same position when the line has no further stop on that side, so only an
        // unchanged one goes on to the neighbouring paragraph.
        if (next != at)
            return m_starts[line] + next;
        // Off a line's end into the paragraph beside it, as the text flows.
        const bool forward = right != rightToLeft(pos);
        // Going forward enters the next line at its start, so from 2 in "ab\ncd" a step right
        // gives 3.
        if (forward && line + 1 < lineCount())
            return m_starts[line + 1];
        // Going back enters the previous line at its end, before the newline.
        if (!forward && line > 0)
            return lineEnd(line - 1);
        // There is no paragraph on that side. The caller gets no position and leaves the caret
        // where it is, as the row that stops at the end expects.
        return std::nullopt;
    }
    // Small, so that a page move can be told from a line move in a text of four lines.
    int linesPerPage() const override { return 2; }
    bool rightToLeft(qsizetype pos) const override
    {
        // This is the paragraph's base direction and not that of the run at the position: a Hebrew
        // word in a Latin line still answers false.
        return m_layouts[lineOf(pos)]->textOption().textDirection() == Qt::RightToLeft;
    }
    std::pair<qsizetype, qsizetype> paragraphAt(qsizetype pos) const override
    {
        const std::size_t line = lineOf(pos);
        // The range takes in the newline that ends the paragraph. The last paragraph has none, so
        // its end is held to the text's size: "ab\ncd" gives 0 to 3 and 3 to 5.
        return {m_starts[line], std::min(lineEnd(line) + 1, m_size)};
    }

private:
    qsizetype m_size;
    // In ascending order, as the binary search in lineOf() needs, and with one entry for each
    // layout at the same index.
    std::vector<qsizetype> m_starts;
    // A QTextLayout can't be copied, so each is held by pointer to let the vector grow.
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
};

// A text with its layout and a selection over it.
struct Fixture {
    explicit Fixture(const QString& text)
        : text(text)
        , layout(this->text)
    {
    }
    // Has to be declared before the members below. They are initialised in this order, and the
    // source keeps a reference to this string, not a copy.
    QString text;
    text::StringTextSource source{text};
    ParagraphLayout layout;
    // Built over the layout and the source of the same fixture, so positions from the one fit the
    // other.
    text::TextNavigator navigator{layout, source};
    text::TextSelection selection;
};

// Six letters and no space, so it has the same length as "abcdef" and the same positions can be
// used in both directions.
const QString hebrew = QStringLiteral("\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5");

} // namespace

// The macro specialises a Qt template and has to stand outside any namespace. It lets the tables
// carry these types as columns.
Q_DECLARE_METATYPE(text::Motion)
Q_DECLARE_METATYPE(std::vector<text::Motion>)
Q_DECLARE_METATYPE(std::vector<int>)

class TextCoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keysMapToCommands_data();
    void keysMapToCommands();
    void motionsGoWhereQtGoes_data();
    void motionsGoWhereQtGoes();
    void selectionCollapsesAndExtendsAsQtDoes_data();
    void selectionCollapsesAndExtendsAsQtDoes();
    void goalXLastsAcrossVerticalMoves_data();
    void goalXLastsAcrossVerticalMoves();
    void snapsToClusters();
    void boundariesNeverSplitAPair_data();
    void boundariesNeverSplitAPair();
    void clicksCountFromTimestamps_data();
    void clicksCountFromTimestamps();
    void dragStartsPastTheDistance();
    void pressOnTheSelectionDragsItOut_data();
    void pressOnTheSelectionDragsItOut();
};

void TextCoreTest::initTestCase()
{
    // Runs once before the other tests, so nothing that consults the default locale varies with
    // the machine.
    QLocale::setDefault(QLocale::c());
}

void TextCoreTest::keysMapToCommands_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("field");
    // -1 for no command; a motion's index, plus 100 when it extends; an action's bit + 1000.
    QTest::addColumn<int>("expected");

    // Both kinds of command fold into one int so that a single column can hold either. Adding 100
    // keeps extending moves apart as long as there are fewer than 100 motions.
    const auto move = [](text::Motion motion, bool extend = false) {
        return static_cast<int>(motion) + (extend ? 100 : 0);
    };
    // The offset keeps actions clear of the motions, extended or not.
    const auto action = [](text::EditAction a) { return 1000 + static_cast<int>(a); };
    QTest::newRow("right moves to the next char")
        << QKeyCombination(Qt::Key_Right) << false << move(text::Motion::NextChar);
    QTest::newRow("shift+left selects the previous char")
        << QKeyCombination(Qt::ShiftModifier, Qt::Key_Left) << false
        << move(text::Motion::PreviousChar, true);
    QTest::newRow("ctrl+right moves a word") << QKeyCombination(Qt::ControlModifier, Qt::Key_Right)
                                             << false << move(text::Motion::NextWord);
    QTest::newRow("page down moves a page")
        << QKeyCombination(Qt::Key_PageDown) << false << move(text::Motion::NextPage);
    QTest::newRow("ctrl+shift+end selects to the end")
        << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_End) << true
        << move(text::Motion::EndOfDocument, true);
    QTest::newRow("ctrl+c copies in the display") << QKeyCombination(Qt::ControlModifier, Qt::Key_C)
                                                  << false << action(text::EditAction::Copy);
    QTest::newRow("ctrl+a selects all in the display")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_A) << false
        << action(text::EditAction::SelectAll);
    // The same key is a command only where the widget's set of actions includes it; the field's
    // row for it below expects Paste.
    QTest::newRow("ctrl+v is nothing in the display")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_V) << false << -1;
    QTest::newRow("delete is nothing in the display")
        << QKeyCombination(Qt::Key_Delete) << false << -1;
    QTest::newRow("ctrl+v pastes in the field") << QKeyCombination(Qt::ControlModifier, Qt::Key_V)
                                                << true << action(text::EditAction::Paste);
    QTest::newRow("ctrl+y redoes in the field") << QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
                                                << true << action(text::EditAction::Redo);
    // A second binding for the same action: both this and Ctrl+Y must give Redo.
    QTest::newRow("ctrl+shift+z redoes in the field")
        << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z) << true
        << action(text::EditAction::Redo);
    QTest::newRow("ctrl+k deletes to the end in the field")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_K) << true
        << action(text::EditAction::DeleteEndOfLine);
    QTest::newRow("ctrl+u deletes the line in the field")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_U) << true
        << action(text::EditAction::DeleteCompleteLine);
    // Shift makes no difference here, so a Shift still held from typing a capital doesn't stop
    // Backspace from working.
    QTest::newRow("shift+backspace is backspace in the field")
        << QKeyCombination(Qt::ShiftModifier, Qt::Key_Backspace) << true
        << action(text::EditAction::Backspace);
    QTest::newRow("ctrl+backspace deletes a word in the field")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace) << true
        << action(text::EditAction::DeleteStartOfWord);
    // Plain letters have to come out as no command, so that the field can take them as text.
    QTest::newRow("a letter is no command") << QKeyCombination(Qt::Key_A) << true << -1;
    QTest::newRow("alt+f is no command")
        << QKeyCombination(Qt::AltModifier, Qt::Key_F) << true << -1;
}

void TextCoreTest::keysMapToCommands()
{
    QFETCH(QKeyCombination, key);
    QFETCH(bool, field);
    QFETCH(int, expected);

    const QKeyEvent event(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    // The key map keeps no state; which widget is asking is told only by the set of actions passed
    // in.
    const text::EditActions actions = field ? text::TextKeyMap::editing : text::TextKeyMap::viewing;
    const auto command = text::TextKeyMap::command(&event, actions);
    int found = -1;
    // Turns the command back into the row's number. No command leaves -1, which neither encoding
    // can give.
    if (command) {
        // The command holds either a move or an action, so once it is not a move the std::get
        // below can't fail.
        if (const auto* move = std::get_if<text::MoveCommand>(&*command))
            found = static_cast<int>(move->motion) + (move->extend ? 100 : 0);
        else
            found = 1000 + static_cast<int>(std::get<text::EditAction>(*command));
    }
    QCOMPARE(found, expected);
    // The widget claims exactly the keys it acts on before the window's shortcuts.
    const QKeyEvent shortcut(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
    // -1 is the only negative value in the table. Claiming such a key, Alt+F for one, would keep
    // the window's own shortcut on it from firing.
    QCOMPARE(text::TextKeyMap::claims(&shortcut, actions), expected >= 0);
}

void TextCoreTest::motionsGoWhereQtGoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<text::Motion>("motion");
    QTest::addColumn<int>("expected");

    // Positions 0 to 7: the Hebrew word is at 3 and 4 and "cd" starts at 6. The other text mirrors
    // it, with "cd" at 3 and the second Hebrew word at 6, so one set of numbers serves both
    // directions.
    const QString mixed = QStringLiteral("ab \u05D0\u05D1 cd");
    const QString rtlMixed = QStringLiteral("\u05D0\u05D1 cd \u05D2\u05D3");
    QTest::newRow("right steps forward left to right")
        << QStringLiteral("abc") << 1 << text::Motion::NextChar << 2;
    QTest::newRow("left steps back left to right")
        << QStringLiteral("abc") << 1 << text::Motion::PreviousChar << 0;
    // The motions are named for the arrow keys in left-to-right text: PreviousChar is the left
    // arrow, which goes forward in Hebrew, from 1 to 2.
    QTest::newRow("left steps forward right to left")
        << hebrew << 1 << text::Motion::PreviousChar << 2;
    QTest::newRow("right steps back right to left") << hebrew << 1 << text::Motion::NextChar << 0;
    QTest::newRow("right stops at the end")
        << QStringLiteral("abc") << 3 << text::Motion::NextChar << 3;
    // Position 2 is before the newline and 3 after it, so crossing takes one press.
    QTest::newRow("right goes on into the next paragraph")
        << QStringLiteral("ab\ncd") << 2 << text::Motion::NextChar << 3;
    // Position 4 is one letter into the second paragraph. Left goes forward because the caret's
    // own paragraph decides, not the first one.
    QTest::newRow("left in a right-to-left paragraph after a left-to-right one")
        << QStringLiteral("ab\n") + hebrew << 4 << text::Motion::PreviousChar << 5;
    // The caret stands between the two Hebrew letters. Going right on screen leads to the first of
    // them, so the position falls from 4 to 3 although the line runs left to right.
    QTest::newRow("right inside a right-to-left run of a left-to-right line")
        << mixed << 4 << text::Motion::NextChar << 3;
    QTest::newRow("ctrl+right goes to the next word left to right")
        << mixed << 0 << text::Motion::NextWord << 3;
    // Word moves follow the paragraph's direction and not the word's: Ctrl+Right goes on from 3 to
    // 6 across the Hebrew, where a single step right would go back.
    QTest::newRow("ctrl+right crosses a right-to-left word left to right")
        << mixed << 3 << text::Motion::NextWord << 6;
    QTest::newRow("ctrl+left goes to the previous word left to right")
        << mixed << 6 << text::Motion::PreviousWord << 3;
    QTest::newRow("ctrl+left goes to the next word right to left")
        << rtlMixed << 0 << text::Motion::PreviousWord << 3;
    QTest::newRow("ctrl+left crosses a left-to-right word right to left")
        << rtlMixed << 3 << text::Motion::PreviousWord << 6;
    QTest::newRow("ctrl+right goes to the previous word right to left")
        << rtlMixed << 6 << text::Motion::NextWord << 3;
    QTest::newRow("home goes to the line's start")
        << QStringLiteral("ab\ncd") << 4 << text::Motion::StartOfLine << 3;
    // Stops at 2, before the newline. One further would already be the next line.
    QTest::newRow("end goes to the line's end")
        << QStringLiteral("ab\ncd") << 0 << text::Motion::EndOfLine << 2;
    QTest::newRow("ctrl+home goes to the start")
        << QStringLiteral("ab\ncd") << 4 << text::Motion::StartOfDocument << 0;
    QTest::newRow("ctrl+end goes to the end")
        << QStringLiteral("ab\ncd") << 1 << text::Motion::EndOfDocument << 5;
    QTest::newRow("down goes to the next line")
        << QStringLiteral("ab\nab") << 1 << text::Motion::NextLine << 4;
    // With no line above, the caret keeps its place and does not jump to the line's start.
    QTest::newRow("up on the first line stays")
        << QStringLiteral("ab\nab") << 1 << text::Motion::PreviousLine << 1;
    QTest::newRow("down on the last line stays")
        << QStringLiteral("ab\nab") << 4 << text::Motion::NextLine << 4;
    QTest::newRow("page down goes a page of lines")
        << QStringLiteral("a\na\na\na") << 0 << text::Motion::NextPage << 4;
    QTest::newRow("page up stops at the first line")
        << QStringLiteral("a\na\na\na") << 2 << text::Motion::PreviousPage << 0;
}

void TextCoreTest::motionsGoWhereQtGoes()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(text::Motion, motion);
    QFETCH(int, expected);

    Fixture f(text);
    f.selection.select(caret, caret);
    f.navigator.move(f.selection, motion, false);
    QCOMPARE(f.selection.caret(), expected);
    // A move that doesn't extend has to bring the anchor along, or a selection would be left
    // behind.
    QCOMPARE(f.selection.anchor(), expected);
}

void TextCoreTest::selectionCollapsesAndExtendsAsQtDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<text::Motion>("motion");
    QTest::addColumn<bool>("extend");
    QTest::addColumn<int>("expectedAnchor");
    QTest::addColumn<int>("expectedCaret");

    const QString latin = QStringLiteral("abcdef");
    // Left only drops the selection here: the caret goes to its start, 1, and not one step back
    // from 4 to 3.
    QTest::newRow("left collapses to the start left to right")
        << latin << 1 << 4 << text::Motion::PreviousChar << false << 1 << 1;
    QTest::newRow("left collapses to the start whichever end the caret is")
        << latin << 4 << 1 << text::Motion::PreviousChar << false << 1 << 1;
    QTest::newRow("right collapses to the end left to right")
        << latin << 4 << 1 << text::Motion::NextChar << false << 4 << 4;
    // In Hebrew the left edge on screen is the logical end, so the same key gives 4 where the
    // Latin row gives 1.
    QTest::newRow("left collapses to the logical end right to left")
        << hebrew << 1 << 4 << text::Motion::PreviousChar << false << 4 << 4;
    QTest::newRow("right collapses to the logical start right to left")
        << hebrew << 4 << 1 << text::Motion::NextChar << false << 1 << 1;
    QTest::newRow("shift+right extends left to right")
        << latin << 1 << 4 << text::Motion::NextChar << true << 1 << 5;
    // Only the caret moves. The anchor stays at 1, so a step towards it makes the selection
    // smaller.
    QTest::newRow("shift+left shrinks left to right")
        << latin << 1 << 4 << text::Motion::PreviousChar << true << 1 << 3;
    QTest::newRow("shift+left extends right to left")
        << hebrew << 1 << 4 << text::Motion::PreviousChar << true << 1 << 5;
    // Unlike the plain arrows, a word move starts from the caret at 1 and ignores the selection's
    // edges, so it reaches the next word at 3.
    QTest::newRow("ctrl+right moves from the caret, dropping the selection")
        << QStringLiteral("ab cd ef") << 0 << 1 << text::Motion::NextWord << false << 3 << 3;
    // The caret passes the anchor, from 0 over 1 to 2, and the anchor stays put: the selection
    // turns round and is not collapsed.
    QTest::newRow("shift+end extends to the line's end")
        << QStringLiteral("ab\ncd") << 1 << 0 << text::Motion::EndOfLine << true << 1 << 2;
    // Starts from the caret's column, 1, and not from the selection's start, so the result is 4
    // and not 3.
    QTest::newRow("down drops the selection")
        << QStringLiteral("ab\nab") << 0 << 1 << text::Motion::NextLine << false << 4 << 4;
}

void TextCoreTest::selectionCollapsesAndExtendsAsQtDoes()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(text::Motion, motion);
    QFETCH(bool, extend);
    QFETCH(int, expectedAnchor);
    QFETCH(int, expectedCaret);

    Fixture f(text);
    f.selection.select(anchor, caret);
    f.navigator.move(f.selection, motion, extend);
    QCOMPARE(f.selection.anchor(), expectedAnchor);
    QCOMPARE(f.selection.caret(), expectedCaret);
}

void TextCoreTest::goalXLastsAcrossVerticalMoves_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<std::vector<text::Motion>>("motions");
    QTest::addColumn<int>("expected");

    // "abcdef\nab\nabcdef": the short middle line moves the caret in; the column comes back.
    QTest::newRow("down twice keeps the column")
        << 5 << std::vector{text::Motion::NextLine, text::Motion::NextLine} << 15;
    // The lines start at 0, 7 and 10. Going down puts the caret at 9, the short line's end, yet
    // going up returns to 5: the goal is the column it first left from.
    QTest::newRow("down then up keeps the column")
        << 5 << std::vector{text::Motion::NextLine, text::Motion::PreviousLine} << 5;
    QTest::newRow("page down keeps the column of a line down")
        << 5 << std::vector{text::Motion::NextLine, text::Motion::NextPage} << 15;
    // Down gives 9 and left gives 8, which is column 1. The next move down uses that new column,
    // so it ends at 11 and not at 15.
    QTest::newRow("left takes a new column")
        << 5
        << std::vector{text::Motion::NextLine, text::Motion::PreviousChar, text::Motion::NextLine}
        << 11;
    // Down gives 8, End gives 9, and going up from column 2 gives 2. With the old column it would
    // be back at 1.
    QTest::newRow("end takes a new column")
        << 1
        << std::vector{text::Motion::NextLine, text::Motion::EndOfLine, text::Motion::PreviousLine}
        << 2;
}

void TextCoreTest::goalXLastsAcrossVerticalMoves()
{
    QFETCH(int, caret);
    QFETCH(std::vector<text::Motion>, motions);
    QFETCH(int, expected);

    // All the moves share one selection, because the remembered column lives in it and not in the
    // navigator.
    Fixture f(QStringLiteral("abcdef\nab\nabcdef"));
    f.selection.select(caret, caret);
    for (const text::Motion motion : motions)
        f.navigator.move(f.selection, motion, false);
    QCOMPARE(f.selection.caret(), expected);
    // Selecting anew forgets the column.
    f.selection.select(0, 0);
    QVERIFY(!f.selection.goalX());
}

void TextCoreTest::snapsToClusters()
{
    // e with a combining acute, then a flag of two regional indicators (four units).
    const QString text = QStringLiteral("e\u0301\U0001F1F1\U0001F1F9x");
    const text::StringTextSource source(text);
    // The units are e and its accent at 0 and 1, the flag at 2 to 5 and x at 6, so the boundaries
    // are 0, 2, 6 and 7.
    const text::TextBoundaries boundaries(source);
    QCOMPARE(boundaries.graphemeStart(1), 0);
    QCOMPARE(boundaries.graphemeStart(2), 2);
    // Position 4 lies between the flag's two code points. That splits no surrogate pair, but it is
    // still inside one cluster.
    QCOMPARE(boundaries.graphemeStart(4), 2);
    QCOMPARE(boundaries.graphemeStart(5), 2);
    QCOMPARE(boundaries.graphemeStart(6), 6);
    // Positions outside the text are brought to its nearer end and are no error: -3 gives 0, and
    // 99 gives the size, 7.
    QCOMPARE(boundaries.graphemeStart(-3), 0);
    QCOMPARE(boundaries.graphemeStart(99), 7);
    QCOMPARE(boundaries.graphemeEnd(1), 2);
    // A position already on a boundary stays there. Moving to the next one would make a snapped
    // selection grow by a cluster.
    QCOMPARE(boundaries.graphemeEnd(2), 2);
    QCOMPARE(boundaries.graphemeEnd(3), 6);
    QCOMPARE(boundaries.graphemeEnd(5), 6);
    QCOMPARE(boundaries.graphemeEnd(7), 7);
}

void TextCoreTest::boundariesNeverSplitAPair_data()
{
    QTest::addColumn<QString>("text");
    const QString thai = QStringLiteral("\u0E44\u0E17\u0E22");
    QTest::newRow("thai, a space, a face") << thai + QStringLiteral(" \U0001F600\U0001F600");
    // With no space between, the pair starts right at unit 3, where the Thai word ends.
    QTest::newRow("thai, then a face at once") << thai + QStringLiteral("\U0001F469x");
    QTest::newRow("thai, a zwj sequence") << thai + QStringLiteral(" \U0001F469\u200D\U0001F4BB ");
    QTest::newRow("thai, a flag") << thai + QStringLiteral(" \U0001F1F1\U0001F1F9");
}

// Qt's own finder splits the pairs in these; a caret or a deletion there would cut a character.
void TextCoreTest::boundariesNeverSplitAPair()
{
    QFETCH(QString, text);
    const text::StringTextSource source{text};
    const text::TextBoundaries boundaries(source);
    const auto splits = [&text](qsizetype at) {
        // A position splits a pair when the unit after it is a low surrogate. The first two checks
        // keep the index in range and also let through a result before the text or at its end.
        return at > 0 && at < text.size() && text[at].isLowSurrogate();
    };
    // Starts from every unit, the ones inside a pair and the text's end included, since a bad
    // start must not lead to a bad result either.
    for (qsizetype pos = 0; pos <= text.size(); ++pos) {
        for (const auto type : {QTextBoundaryFinder::Grapheme, QTextBoundaryFinder::Word}) {
            QVERIFY2(!splits(boundaries.next(type, pos)), qPrintable(QString::number(pos)));
            QVERIFY2(!splits(boundaries.previous(type, pos)), qPrintable(QString::number(pos)));
        }
        // Inside a pair the finder must also deny a grapheme boundary, or a position could pass as
        // already snapped.
        if (splits(pos))
            QVERIFY(!boundaries.isBoundary(QTextBoundaryFinder::Grapheme, pos));
    }
    // Arrows step through the text as Qt's cursor positions go, never stopping inside a pair.
    Fixture f(text);
    // Right starts from the beginning and left from the end, so both walks cross the whole text.
    for (const bool right : {true, false}) {
        f.selection.select(right ? 0 : text.size(), right ? 0 : text.size());
        // One move more than there are units, so the caret is sure to reach the far end and to
        // push against it as well.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            f.navigator.move(f.selection,
                             right ? text::Motion::NextChar : text::Motion::PreviousChar, false);
            QVERIFY2(!splits(f.selection.caret()), qPrintable(QString::number(i)));
        }
    }
}

void TextCoreTest::clicksCountFromTimestamps_data()
{
    QTest::addColumn<std::vector<int>>("xs");
    QTest::addColumn<std::vector<int>>("times");
    QTest::addColumn<std::vector<int>>("counts");
    // Presses that are double-click events, by index.
    QTest::addColumn<std::vector<int>>("doubleClicks");

    // Presses at (x, 0), 400 ms apart at most and less than 10 px from the one before.
    QTest::newRow("double") << std::vector{0, 2} << std::vector{1000, 1200} << std::vector{1, 2}
                            << std::vector<int>{};
    QTest::newRow("triple") << std::vector{0, 0, 0} << std::vector{1000, 1200, 1500}
                            << std::vector{1, 2, 3} << std::vector<int>{};
    // The count goes from 3 back to 1, so a fast run of presses cycles and never reaches 4.
    QTest::newRow("a fourth starts over")
        << std::vector{0, 0, 0, 0} << std::vector{1000, 1100, 1200, 1300} << std::vector{1, 2, 3, 1}
        << std::vector<int>{};
    // A gap of exactly 400 ms is already too slow: the interval has to be shorter than the limit.
    QTest::newRow("too slow") << std::vector{0, 0} << std::vector{1000, 1400} << std::vector{1, 1}
                              << std::vector<int>{};
    QTest::newRow("too slow for the third") << std::vector{0, 0, 0} << std::vector{1000, 1100, 1600}
                                            << std::vector{1, 2, 1} << std::vector<int>{};
    // The distance limit leaves out its own value too: exactly 10 px starts a new count.
    QTest::newRow("too far") << std::vector{0, 10} << std::vector{1000, 1100} << std::vector{1, 1}
                             << std::vector<int>{};
    // Each press is measured from the one before it and not from the first: 0 to 5 is near enough,
    // 5 to 15 is not.
    QTest::newRow("too far for the third") << std::vector{0, 5, 15} << std::vector{1000, 1100, 1200}
                                           << std::vector{1, 2, 1} << std::vector<int>{};
    // The timestamps are unsigned, so plain subtraction would wrap round to a huge gap. Whichever
    // way it is worked out, the count must start again at 1.
    QTest::newRow("a clock that went back is no double click")
        << std::vector{0, 0} << std::vector{5000, 1000} << std::vector{1, 1} << std::vector<int>{};
    QTest::newRow("a double-click event after a press")
        << std::vector{0, 0} << std::vector{1000, 1100} << std::vector{1, 2} << std::vector{1};
    // Such an event counts as 2 even with no press seen before it, and the next row has a quick
    // press go on from there to 3.
    QTest::newRow("a double-click event alone")
        << std::vector{0} << std::vector{1000} << std::vector{2} << std::vector{0};
    QTest::newRow("a press soon after a double-click event")
        << std::vector{0, 0} << std::vector{1000, 1100} << std::vector{2, 3} << std::vector{0};
}

void TextCoreTest::clicksCountFromTimestamps()
{
    QFETCH(std::vector<int>, xs);
    QFETCH(std::vector<int>, times);
    QFETCH(std::vector<int>, counts);
    QFETCH(std::vector<int>, doubleClicks);

    // One counter takes all of a row's presses, since it has to remember the last one's time,
    // place and count.
    text::ClickCounter counter(400, 10);
    std::vector<int> found;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const bool doubleClick =
            std::find(doubleClicks.begin(), doubleClicks.end(), static_cast<int>(i))
            != doubleClicks.end();
        found.push_back(
            counter.press(QPointF(xs[i], 0), static_cast<quint64>(times[i]), doubleClick));
    }
    QCOMPARE(found, counts);
}

void TextCoreTest::dragStartsPastTheDistance()
{
    const text::ClickCounter counter(400, 10);
    // The distance is the sum of both axes: 5 + 4 is 9, still short of 10, while 6 + 4 reaches it.
    // A straight-line measure would give about 7.2 for the second and never start the drag.
    QVERIFY(!counter.dragsFrom(QPointF(0, 0), QPointF(5, 4)));
    QVERIFY(counter.dragsFrom(QPointF(0, 0), QPointF(6, 4)));
    // The sign of the movement doesn't matter, and reaching the distance exactly is enough.
    QVERIFY(counter.dragsFrom(QPointF(0, 0), QPointF(0, -10)));
}

void TextCoreTest::pressOnTheSelectionDragsItOut_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<bool>("shift");
    // How far the pointer goes with the button held, in start-drag distances.
    QTest::addColumn<double>("moved");
    QTest::addColumn<int>("released");
    QTest::addColumn<bool>("dragged");
    QTest::addColumn<int>("anchorAfter");
    QTest::addColumn<int>("caretAfter");

    QTest::newRow("moved past the distance: dragged, selection kept")
        << 2 << 6 << 3 << false << 2.0 << 3 << true << 2 << 6;
    QTest::newRow("caret before the anchor: dragged all the same")
        << 6 << 2 << 3 << false << 2.0 << 3 << true << 6 << 2;
    // A press on the selection leaves it alone for the moment, as it may turn into a drag. Only
    // the release shows that it was a click and puts the caret at 3.
    QTest::newRow("released where pressed: caret there")
        << 2 << 6 << 3 << false << 0.0 << 3 << false << 3 << 3;
    // Half the distance is no drag, and it doesn't select from 3 to 4 either: the caret simply
    // goes where the button came up.
    QTest::newRow("released within the distance: caret where it came up")
        << 2 << 6 << 3 << false << 0.5 << 4 << false << 4 << 4;
    // The selection runs from 2 up to 6, and 6 itself is not inside it. The press starts a new
    // selection there, which then reaches 8.
    QTest::newRow("pressed at the selection's end: selects from there")
        << 2 << 6 << 6 << false << 2.0 << 8 << false << 6 << 8;
    // Shift wins over dragging even on the selected text: the anchor stays at 2 and the caret
    // follows the pointer to 4.
    QTest::newRow("Shift: extends, never drags")
        << 2 << 6 << 3 << true << 2.0 << 4 << false << 2 << 4;
    // An empty selection has no inside, so a press at its position is an ordinary one and starts
    // selecting.
    QTest::newRow("nothing selected: selects")
        << 3 << 3 << 3 << false << 2.0 << 5 << false << 3 << 5;
}

// Over a selection the widget keeps, as the field keeps its model's.
void TextCoreTest::pressOnTheSelectionDragsItOut()
{
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, pressed);
    QFETCH(bool, shift);
    QFETCH(double, moved);
    QFETCH(int, released);
    QFETCH(bool, dragged);
    QFETCH(int, anchorAfter);
    QFETCH(int, caretAfter);

    Fixture f(QStringLiteral("hello world"));
    // The interaction is handed a plain QObject where the program would pass its widget, so no
    // window is needed.
    QObject widget;
    f.selection.select(anchor, caret);
    bool started = false;
    text::TextInteraction interaction(
        &widget, f.layout, f.source, text::TextKeyMap::viewing, f.selection,
        [&f](const text::TextSelection& next) {
            // Compared before the assignment below, which would make both sides equal. The result
            // tells the interaction whether the selection really changed.
            const bool changed =
                next.anchor() != f.selection.anchor() || next.caret() != f.selection.caret();
            f.selection = next;
            return changed;
        },
        text::TextInteraction::Hooks{{}, {}, [&started] { started = true; }, {}});

    // The point matters only for how far the pointer has gone. The text positions are passed
    // separately, so the layout is not asked what lies under it.
    const QPointF at(20, 5);
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    const QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                            modifiers);
    interaction.press(&press, pressed, pressed);
    // Holds for every row, also for a press that may yet become a drag.
    QVERIFY(interaction.isSelecting());
    // Taken from the style hints, so the rows' multiples stay below or beyond the limit on any
    // platform.
    const double distance = QGuiApplication::styleHints()->startDragDistance();
    // Goes sideways only, by a multiple of the distance, so 2.0 is clearly past it and 0.5 clearly
    // within.
    interaction.dragTo(at + QPointF(moved * distance, 0), released);
    interaction.release(released);

    // Dragging and selecting exclude each other: when the hook ran, the rows expect the selection
    // unchanged.
    QCOMPARE(started, dragged);
    QCOMPARE(f.selection.anchor(), anchorAfter);
    QCOMPARE(f.selection.caret(), caretAfter);
}

// Makes the application object before any test runs, which ParagraphLayout needs when it asks for
// the default font.
QTEST_MAIN(TextCoreTest)
#include "TextCoreTest.moc"
