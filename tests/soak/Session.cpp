// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Session.h"

#include "gui/text/display/TMemo.h"
#include "gui/text/field/TEdit.h"
#include "Invariants.h"
#include "kalvira/TForm1.h"
#include "ScriptSamples.h"
#include "text/fieldmodel/EditModel.h"
#include "TimerArmedLater.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace soak {

namespace {

// Every script a person types, beyond the shared samples: the ones they leave out, letters
// outside the first plane, and emoji sequences joined and flagged.
const std::array<const char16_t*, 8> moreTexts = {
    u"Labas rytas, \u0105\u010D\u0119\u0117\u012F\u0161\u0173\u016B\u017E \u0104\u010C\u0118"
    u"\u0116\u012E\u0160\u0172\u016A\u017D",
    u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! \u0401\u0436 \u0449\u0451",
    u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5 "
    u"\u1F00\u0345",
    u"\U0001F1F1\U0001F1F9\U0001F1FA\U0001F1E6 \U0001F469\u200D\U0001F4BB \U0001F3F3\uFE0F"
    u"\u200D\U0001F308 \u2764\uFE0F \U0001F44B\U0001F3FF",
    u"\U00020B9F\U0002070E \u65E5\u672C\u8A9E \uC548\uB155\uD558\uC138\uC694",
    u"\u0915\u094D\u0937 \u0924\u094D\u0930 \u0936\u094D\u0930\u0940 \u0E01\u0E33\u0E44\u0E17"
    u"\u0E22",
    u"a\u0301\u0302 e\u0308\u0323 \u05D1\u05BC\u05B8 \u0627\u0644\u0644\u0651\u0647",
    u"x = 3; y = 42 (ok) [ ] { } -- ...",
};

// The two tables are drawn from as one: a pick past the shared samples is shifted down into
// moreTexts.
QString anySample(std::mt19937_64& rng)
{
    const std::size_t count = samples::scriptSamples.size() + moreTexts.size();
    const std::size_t pick = rng() % count;
    if (pick < samples::scriptSamples.size())
        return samples::text(samples::scriptSamples[pick]);
    return QString::fromUtf16(moreTexts[pick - samples::scriptSamples.size()]);
}

// The code points of a text, each as the key event that types it.
QStringList codePoints(const QString& text)
{
    QStringList points;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is one point of two units; an unpaired half stands alone.
        const qsizetype units =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        points.append(text.mid(i, units));
        i += units;
    }
    return points;
}

// A run of up to maxPoints code points from a sample, starting anywhere in it.
QString slice(std::mt19937_64& rng, int maxPoints)
{
    const QStringList points = codePoints(anySample(rng));
    const auto from = static_cast<qsizetype>(rng() % points.size());
    // The middle part is clipped at the sample's end, so the slice may be shorter than count but
    // never empty.
    const auto count = static_cast<qsizetype>(1 + rng() % maxPoints);
    return points.mid(from, count).join(QString());
}

// A text of about units UTF-16 units of every script, with spaces and no line breaks.
QString largeText(std::mt19937_64& rng, qsizetype units)
{
    QString text;
    text.reserve(units + 64);
    // Whole samples are added until the size is reached, so the text may run over by part of a
    // sample and a space.
    while (text.size() < units) {
        text += anySample(rng);
        text += QLatin1Char(' ');
    }
    return text;
}

qsizetype previousCodePoint(const QString& text, qsizetype pos)
{
    if (pos >= 2 && text[pos - 1].isLowSurrogate() && text[pos - 2].isHighSurrogate())
        return pos - 2;
    return pos - 1;
}

// The next grapheme boundary after pos as Qt's finder sees it with the text before pos in
// view (after Thai it takes every code point for a cluster), never inside a pair.
qsizetype nextGrapheme(const QString& text, qsizetype pos)
{
    // Only a window around pos is searched, as the field can hold millions of units. For pos 1000
    // it starts at 936 and spans 576 units, and the finder begins at 64 within it.
    const qsizetype from = std::max<qsizetype>(0, pos - 64);
    const QString window = text.mid(from, pos - from + 512);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(pos - from);
    qsizetype next = finder.toNextBoundary();
    while (next > 0 && next < window.size() && window[next].isLowSurrogate())
        next = finder.toNextBoundary();
    // The finder answers -1 when no boundary is left, which is taken as the end of the text;
    // otherwise the window's offset is added back.
    return next < 0 ? text.size() : from + next;
}

QPoint anywhereIn(const QWidget& widget, std::mt19937_64& rng)
{
    // The braces fix the order of the two draws, x before y, so a seed gives the same point each
    // time. The lower bound of 1 avoids a division by zero in a widget without a size.
    return {static_cast<int>(rng() % std::max(1, widget.width())),
            static_cast<int>(rng() % std::max(1, widget.height()))};
}

// One click, or two, or three at one place, as a mouse sends them: press and release each
// time, the second press coming as a double click, the presses close together and the gesture
// well after the one before.
void clicks(QWidget& widget, QPoint at, int count, Qt::KeyboardModifiers modifiers = {})
{
    // The clock is shared by all calls: each gesture starts 10 s after the last one ended, and its
    // events are 1 ms apart, so two separate clicks never pass for a double click.
    static ulong time = 1'000'000;
    time += 10'000;
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, modifiers,
                          QPointingDevice::primaryPointingDevice());
        event.setTimestamp(++time);
        // Marks the event as coming from the window system. It then goes through notify directly,
        // because sendEvent would take the mark away.
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(&widget, &event);
    };
    for (int i = 0; i < count; ++i) {
        // Only the second press is sent as a double click. The third is a plain press again, which
        // the widget must recognise by its time and place.
        send(i == 1 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

} // namespace

// Steps hold an index into this table, so its order decides what a seed does. Weights are
// relative: they add up to 92.2, so typeText comes about 13 times in 100 and pasteLarge about once
// in 230.
const std::vector<Session::Action>& Session::actions()
{
    static const std::vector<Action> table = {
        {"typeText", 12, &Session::typeText},
        {"pasteSmall", 4, &Session::pasteSmall},
        {"pasteLarge", 0.4, &Session::pasteLarge},
        {"cutOrCopyInField", 2, &Session::cutOrCopyInField},
        {"moveInField", 6, &Session::moveInField},
        {"clickInField", 3, &Session::clickInField},
        {"deleteInField", 5, &Session::deleteInField},
        {"undoInField", 3, &Session::undoInField},
        {"redoInField", 2, &Session::redoInField},
        {"setInterval", 4, &Session::setInterval},
        {"start", 7, &Session::start},
        {"stop", 3, &Session::stop},
        {"stopInsideALetter", 3, &Session::stopInsideALetter},
        {"clear", 3, &Session::clear},
        {"toggleWrap", 2, &Session::toggleWrap},
        {"letTimePass", 10, &Session::letTimePass},
        {"waitForTheRunToEnd", 1, &Session::waitForTheRunToEnd},
        {"follow", 3, &Session::follow},
        {"append", 4, &Session::append},
        {"endOfText", 3, &Session::endOfText},
        {"keysInDisplay", 4, &Session::keysInDisplay},
        {"clickInDisplay", 3, &Session::clickInDisplay},
        {"scrollDisplay", 2, &Session::scrollDisplay},
        {"copyFromDisplay", 2, &Session::copyFromDisplay},
        {"showLargeText", 0.3, &Session::showLargeText},
        {"awaitTheLayout", 0.5, &Session::awaitTheLayout},
        // Never drawn: only ever a seed's last step.
        {"cancelAfterAReport", 0, &Session::cancelAfterAReport},
    };
    return table;
}

// The action must stay the last row of the table, since it is found by its place there.
std::size_t Session::cancelAction()
{
    return actions().size() - 1;
}

Session::Session(std::uint64_t seed, std::size_t steps)
    : m_application(m_prompt, [this](int exitCode) { m_halted = exitCode; })
{
    Rng rng(seed);
    std::vector<double> weights;
    for (const Action& action : actions())
        weights.push_back(action.weight);
    std::discrete_distribution<std::size_t> draw(weights.begin(), weights.end());
    for (std::size_t i = 0; i < steps; ++i) {
        // All steps are drawn before anything runs, each with a number that seeds its own
        // generator. How much one step draws therefore never changes what the later steps do.
        const std::size_t action = draw(rng);
        m_steps.push_back({action, rng()});
    }
    // Decided apart from the steps, so that fewer steps are the same steps.
    if (Rng(seed ^ 0x5eed'ca9ce1ULL)() % 8 == 0)
        m_steps.push_back({cancelAction(), Rng(seed + 1)()});

    m_application.setTitle(QStringLiteral("Kalvira"));
    m_application.initialize();
    m_form = std::make_unique<TForm1>(m_application);
    m_memo = m_form->findChild<gui::TMemo*>(QStringLiteral("Memo1"));
    m_edit1 = m_form->findChild<gui::TEdit*>(QStringLiteral("Edit1"));
    m_edit2 = m_form->findChild<gui::TEdit*>(QStringLiteral("Edit2"));
    m_start = m_form->findChild<QPushButton*>(QStringLiteral("Pradeti"));
    m_stop = m_form->findChild<QPushButton*>(QStringLiteral("Baigti"));
    m_clear = m_form->findChild<QPushButton*>(QStringLiteral("Valyti"));
    m_box = m_form->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    // The form's own texts.
    m_model.edit1.setText(m_edit1->text());
    // The model takes over the texts the form begins with and records no undo step, so an early
    // Ctrl+Z is expected to do nothing.
    m_model.edit2.setText(m_edit2->text());
    m_form->show();
    QApplication::setActiveWindow(m_form.get());
    if (!QTest::qWaitForWindowActive(m_form.get()))
        qWarning("the window never became active");
}

Session::~Session() = default;

// Replays the steps in order and stops at the first one that fails, returning its index for
// describe(). Nothing is returned when all of them held.
std::optional<Session::Failure> Session::run()
{
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        // The field drops its selection when it loses the focus (a run starting takes it);
        // a selection moved ends the undo step.
        if (selectionOf(*m_edit1) != m_edit1Selection)
            m_model.edit1.seal();
        Rng rng(m_steps[i].param);
        m_stepFailure.clear();
        (this->*actions()[m_steps[i].action].perform)(rng);
        m_edit1Selection = selectionOf(*m_edit1);
        // A failure the step noticed itself goes first, and the general checks are then not made.
        QString what = m_stepFailure.isEmpty() ? check() : m_stepFailure;
        if (!what.isEmpty())
            return Failure{i, what};
    }
    return std::nullopt;
}

// Lists the steps up to and including upTo, and stops at the last step if upTo is larger. The
// param is written as all 16 hex digits, enough to seed the same step again.
QString Session::describe(std::size_t upTo) const
{
    QString lines;
    for (std::size_t i = 0; i <= upTo && i < m_steps.size(); ++i)
        lines += QStringLiteral("  %1 %2 %3\n")
                     .arg(i, 4)
                     .arg(QString::fromLatin1(actions()[m_steps[i].action].name))
                     .arg(m_steps[i].param, 16, 16, QLatin1Char('0'));
    return lines;
}

QString Session::check()
{
    if (m_halted)
        return QStringLiteral("the program halted with %1").arg(*m_halted);
    // The position is read once, so the checks that need it compare the window and the model at
    // the same point of the run.
    const std::int32_t pos = position();
    const auto memoRange = [this](qsizetype start, qsizetype end) {
        return m_memo->textRange(start, end);
    };
    // The returned function keeps a reference to the field, which outlives it here.
    const auto editRange = [](const gui::TEdit& edit) {
        return [&edit](qsizetype start, qsizetype end) { return edit.textRange(start, end); };
    };
    // The list is built in full before the loop starts, so every check in it is made and the first
    // failure in this order is the one reported.
    for (QString what : {
             displayHoldsWhatWasTyped(*m_memo, m_model, pos),
             runStateAsModelled(*m_form, m_model, pos),
             fieldHoldsItsEdits(*m_edit1, m_model.edit1),
             fieldHoldsItsEdits(*m_edit2, m_model.edit2),
             selectionOnGraphemes(
                 "Edit1", editRange(*m_edit1), m_edit1->model().size(),
                 {m_edit1->selectionStart(), m_edit1->selectionEnd(), m_edit1->cursorPosition()}),
             selectionOnGraphemes(
                 "Memo1", memoRange, m_memo->length(),
                 {m_memo->selectionStart(), m_memo->selectionEnd(), m_memo->selStart()}),
             reportsAsRefused(m_prompt, m_model, m_lastFailure),
         }) {
        if (!what.isEmpty())
            return what;
    }
    // A small display is laid out at once, so its lines are checked every time; a large one
    // when a step waits for its layout.
    if (m_memo->length() <= 4096)
        return linesMatchAFreshLayout(*m_memo);
    return {};
}

// The first failure of a step is kept and later ones are dropped. An empty text changes nothing,
// so a check's result can be handed over as it is.
void Session::fail(const QString& what)
{
    if (m_stepFailure.isEmpty())
        m_stepFailure = what;
}

// The caret is part of the comparison because it can move while the selection stays empty, and
// that move also ends an undo step.
Session::Selection Session::selectionOf(const gui::TEdit& edit)
{
    return {edit.selectionStart(), edit.selectionEnd(), edit.cursorPosition()};
}

std::int32_t Session::position() const
{
    return m_form->run().Position();
}

void Session::clickButton(QPushButton& button)
{
    QTest::mouseClick(&button, Qt::LeftButton);
}

void Session::fieldKey(gui::TEdit& edit, Model::Field& field, Qt::Key key,
                       Qt::KeyboardModifiers modifiers)
{
    // All three are read before the key is sent: the key may change the selection, and Ctrl+X and
    // Ctrl+C the clipboard, while the model must edit what was there before.
    const Selection before = selectionOf(edit);
    const QString selected = edit.selectedText();
    const QString clipboard = QGuiApplication::clipboard()->text();
    QTest::keyClick(&edit, key, modifiers);
    // A disabled field takes no key, so the model is left alone too. Steps may thus send keys
    // during a run without asking first.
    if (!edit.isEnabled())
        return;
    const bool command = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const QString& text = field.text();
    if (command && key == Qt::Key_Z && !shift) {
        field.undo();
    } else if (command && (key == Qt::Key_Y) != shift && (key == Qt::Key_Y || key == Qt::Key_Z)) {
        // Reached by Ctrl+Y without Shift and by Ctrl+Shift+Z. Ctrl+Shift+Y makes both sides of
        // the first comparison true, so it is not taken for redo.
        field.redo();
    } else if (command && key == Qt::Key_X) {
        // A cut without a selection makes no undo step, and the clipboard is then not compared.
        if (before.start != before.end) {
            field.edit(before.start, before.end, {}, Model::EditKind::Other);
            if (QGuiApplication::clipboard()->text() != selected)
                fail(QStringLiteral("Ctrl+X left the clipboard without the selection"));
        }
    } else if (command && key == Qt::Key_C) {
        if (before.start != before.end && QGuiApplication::clipboard()->text() != selected)
            fail(QStringLiteral("Ctrl+C left the clipboard without the selection"));
    } else if (command && key == Qt::Key_V) {
        // Pasting from an empty clipboard still removes a selection; with neither there is nothing
        // to model.
        if (!clipboard.isEmpty() || before.start != before.end)
            field.edit(before.start, before.end, clipboard, Model::EditKind::Other);
    } else if (key == Qt::Key_Backspace && !command) {
        // A selection goes as a whole, otherwise the code point before the caret does. At the
        // start of the text nothing is expected to change.
        if (before.start != before.end)
            field.edit(before.start, before.end, {}, Model::EditKind::DeletingBackward);
        else if (before.caret > 0)
            field.edit(previousCodePoint(text, before.caret), before.caret, {},
                       Model::EditKind::DeletingBackward);
    } else if (key == Qt::Key_Delete && !command) {
        if (before.start != before.end)
            field.edit(before.start, before.end, {}, Model::EditKind::DeletingForward);
        else if (before.caret < text.size())
            field.edit(before.caret, nextGrapheme(text, before.caret), {},
                       Model::EditKind::DeletingForward);
    } else if (selectionOf(edit) != before) {
        // Every other key here moves the caret or the selection, which ends an undo step.
        field.seal();
    }
}

void Session::typeInto(gui::TEdit& edit, Model::Field& field, const QString& text)
{
    for (const QString& point : codePoints(text)) {
        // The selection is read again for each point, because the first one replaces it and each
        // one moves the caret. The places come from the widget and the text from the model, so
        // this relies on both holding the same text.
        const Selection before = selectionOf(edit);
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, point, Qt::NoModifier);
        if (edit.isEnabled())
            field.edit(before.start, before.end, point, Model::EditKind::Typing);
    }
}

void Session::typeText(Rng& rng)
{
    typeInto(*m_edit1, m_model.edit1, slice(rng, 12));
}

void Session::pasteSmall(Rng& rng)
{
    // Line breaks of every kind, which the field makes spaces, and an unpaired surrogate,
    // which it makes '?'.
    static const std::array<const char16_t*, 5> breaks = {u"\n", u"\r\n", u"\r", u"\u2028",
                                                          u"\u2029"};
    // The extra 1 in the ranges below lets a break go at the very end. One that lands inside a
    // surrogate pair leaves two lone halves, and the model expects '?' for each.
    QString text = slice(rng, 40);
    if (rng() % 3 == 0)
        text.insert(static_cast<qsizetype>(rng() % (text.size() + 1)),
                    QString::fromUtf16(breaks[rng() % breaks.size()]));
    if (rng() % 16 == 0)
        text.insert(static_cast<qsizetype>(rng() % (text.size() + 1)), QChar(0xD800));
    // The clipboard is filled before fieldKey, which reads it to know what the paste should
    // insert.
    QGuiApplication::clipboard()->setText(text);
    fieldKey(*m_edit1, m_model.edit1, Qt::Key_V, Qt::ControlModifier);
}

void Session::pasteLarge(Rng& rng)
{
    // Up to 4 MB of UTF-16, mostly less; a field grown past 2 M units is replaced whole, so
    // that a long session stays within memory.
    const qsizetype units = rng() % 4 == 0 ? 1'000'000 + static_cast<qsizetype>(rng() % 1'000'000)
                                           : 256'000 + static_cast<qsizetype>(rng() % 256'000);
    // A field of up to 2,000,000 units is added to and not replaced, so it can reach about 4 M
    // units before the next large paste selects it all.
    QGuiApplication::clipboard()->setText(largeText(rng, units));
    if (m_model.edit1.text().size() > 2'000'000)
        fieldKey(*m_edit1, m_model.edit1, Qt::Key_A, Qt::ControlModifier);
    fieldKey(*m_edit1, m_model.edit1, Qt::Key_V, Qt::ControlModifier);
    // Emptied so that the large text is neither kept in memory nor pasted by a later Ctrl+V.
    QGuiApplication::clipboard()->clear();
}

void Session::cutOrCopyInField(Rng& rng)
{
    fieldKey(*m_edit1, m_model.edit1, rng() % 2 ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
}

void Session::moveInField(Rng& rng)
{
    static const std::array<Qt::Key, 5> keys = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                                                Qt::Key_End, Qt::Key_A};
    const Qt::Key key = keys[rng() % keys.size()];
    Qt::KeyboardModifiers modifiers = rng() % 2 ? Qt::ShiftModifier : Qt::NoModifier;
    // A is sent with Ctrl every time: alone it would type a letter, and fieldKey models no typing.
    // With the other keys Ctrl comes about once in four.
    if (key == Qt::Key_A || rng() % 4 == 0)
        modifiers |= Qt::ControlModifier;
    const int repeat = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < repeat; ++i)
        fieldKey(*m_edit1, m_model.edit1, key, modifiers);
}

void Session::clickInField(Rng& rng)
{
    const QPoint at = anywhereIn(*m_edit1, rng);
    const int count = 1 + static_cast<int>(rng() % 3);
    const Qt::KeyboardModifiers modifiers = rng() % 4 == 0 ? Qt::ShiftModifier : Qt::NoModifier;
    clicks(*m_edit1, at, count, modifiers);
    // A press in the field ends the undo step, wherever the caret goes.
    if (m_edit1->isEnabled())
        m_model.edit1.seal();
}

// One key is repeated up to five times, so that the deletions join and a later undo has a step
// made of several to put back.
void Session::deleteInField(Rng& rng)
{
    const Qt::Key key = rng() % 2 ? Qt::Key_Backspace : Qt::Key_Delete;
    const int repeat = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < repeat; ++i)
        fieldKey(*m_edit1, m_model.edit1, key);
}

// More undos than there are steps are fine, as the model ignores the extra ones and the field is
// expected to as well.
void Session::undoInField(Rng& rng)
{
    const int repeat = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < repeat; ++i)
        fieldKey(*m_edit1, m_model.edit1, Qt::Key_Z, Qt::ControlModifier);
}

void Session::redoInField(Rng& rng)
{
    if (rng() % 2)
        fieldKey(*m_edit1, m_model.edit1, Qt::Key_Y, Qt::ControlModifier);
    else
        fieldKey(*m_edit1, m_model.edit1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

void Session::setInterval(Rng& rng)
{
    // Mostly the ones that tick, so that runs happen.
    const auto& table = Model::intervals();
    // Two times in three the row is redrawn until its period is 1 to 20 ms. The table has such
    // rows, so the loop ends. Otherwise any row will do, the refused ones, 0 and 100000 included.
    const bool ticking = rng() % 3 != 0;
    const Model::Interval* chosen = nullptr;
    do {
        chosen = &table[rng() % table.size()];
    } while (ticking && !(chosen->ms && *chosen->ms > 0 && *chosen->ms <= 20));
    // Selecting all makes the first typed character replace the old text. An empty row has no
    // character to type, so Delete removes the selection instead.
    fieldKey(*m_edit2, m_model.edit2, Qt::Key_A, Qt::ControlModifier);
    if (chosen->text.isEmpty())
        fieldKey(*m_edit2, m_model.edit2, Qt::Key_Delete);
    else
        typeInto(*m_edit2, m_model.edit2, chosen->text);
}

void Session::start(Rng&)
{
    // Read before the click, which may begin a new run: the model needs the old run's position to
    // fold its text into the display.
    const std::int32_t pos = position();
    clickButton(*m_start);
    // Asked before the model starts, as that changes the answer. A press during a run takes no
    // text, so there is nothing to compare then.
    const bool wasRunning = m_model.running(pos);
    if (m_model.start(pos))
        m_lastFailure = Model::intervalOf(m_model.edit2.text()).failure;
    else if (!wasRunning)
        fail(runTookTheFieldsText(*m_form, m_model));
}

void Session::stop(Rng&)
{
    // The position is taken before the click because the model folds exactly the bytes typed up to
    // the stop.
    const std::int32_t pos = position();
    clickButton(*m_stop);
    m_model.stop(pos);
}

void Session::stopInsideALetter(Rng& rng)
{
    // An odd number of bytes into a character of two to four: one byte in, or three of four.
    const std::string& source = m_model.source();
    const auto inside = [this, &source] {
        const auto pos = static_cast<std::size_t>(position());
        // A byte of the form 10xxxxxx at pos means the bytes typed so far end in the middle of a
        // character.
        if (pos == 0 || pos >= source.size()
            || (static_cast<unsigned char>(source[pos]) & 0xC0) != 0x80)
            return false;
        // Walks back to the character's first byte. In "a€", bytes 61 E2 82 AC, position 2 is one
        // byte past the lead at 1 and counts; position 3 is two past it and does not.
        std::size_t lead = pos - 1;
        while (lead > 0 && (static_cast<unsigned char>(source[lead]) & 0xC0) == 0x80)
            --lead;
        return (pos - lead) % 2 == 1;
    };
    const auto ahead = static_cast<std::size_t>(std::max(position(), 0));
    // Without a byte above 0x7F still to come the wait could never succeed, so it is skipped, as
    // it is for runs that tick too slowly or at 0 ms.
    const bool letterAhead = ahead < source.size()
                             && std::any_of(source.begin() + static_cast<std::ptrdiff_t>(ahead),
                                            source.end(), [](char c) { return c & 0x80; });
    if (m_model.running(position()) && letterAhead && m_model.intervalMs() > 0
        && m_model.intervalMs() <= 20) {
        // However fast the ticks come; a run that ends or a machine too slow just stops late.
        static_cast<void>(QTest::qWaitFor(inside, 2000 + static_cast<int>(rng() % 1000)));
    }
    // The stop is made whether or not the wait succeeded, and it reads the position afresh.
    stop(rng);
}

void Session::clear(Rng&)
{
    const std::int32_t pos = position();
    clickButton(*m_clear);
    // The model is told of every press and ignores it by itself while a run is on.
    m_model.clear(pos);
}

void Session::toggleWrap(Rng&)
{
    // Read before the click, since a disabled box ignores it and the model must then keep its
    // value. The click goes near the left edge because the middle of a wide box may lie beyond its
    // label.
    const bool enabled = m_box->isEnabled();
    QTest::mouseClick(m_box, Qt::LeftButton, {}, QPoint(6, m_box->height() / 2));
    if (enabled)
        m_model.checkBox = !m_model.checkBox;
}

void Session::letTimePass(Rng& rng)
{
    // Mostly a few ms, at times long enough for many ticks.
    const int ms =
        rng() % 8 == 0 ? 20 + static_cast<int>(rng() % 200) : 1 + static_cast<int>(rng() % 10);
    // The wait keeps handling events, so the run's timer ticks meanwhile. It is 1 to 10 ms, or
    // about once in eight 20 to 219 ms.
    QTest::qWait(ms);
}

void Session::waitForTheRunToEnd(Rng&)
{
    // A run at a long interval, or at 0 ms, is not over by then: the next step comes anyway.
    static_cast<void>(QTest::qWaitFor([this] { return !m_model.running(position()); }, 3000));
}

void Session::follow(Rng&)
{
    // Only between runs, as Pradeti and the bus's Follow.
    if (!m_start->isEnabled())
        return;
    // As in start, the old run's position is read first. No question about a running run is needed
    // here, since the step returns when the Start button is disabled.
    const std::int32_t pos = position();
    m_form->Follow(m_edit1->model().store().bytes());
    if (m_model.follow(pos))
        m_lastFailure = Model::intervalOf(m_model.edit2.text()).failure;
    else
        fail(runTookTheFieldsText(*m_form, m_model));
}

void Session::append(Rng& rng)
{
    // The model adds text whether or not a run is on, so the step must make sure of one first.
    if (!m_form->run().Running())
        return;
    QString text = slice(rng, 12);
    if (rng() % 3 == 0)
        text += rng() % 2 ? QStringLiteral("\n") : QStringLiteral("\r\n");
    // The form and the model get the same bytes. Line breaks stay as they are here, unlike those
    // pasted into a field.
    const std::string utf8 = text.toStdString();
    m_form->Append(textcore::Utf8Text(utf8));
    m_model.append(utf8);
}

void Session::endOfText(Rng& rng)
{
    if (!m_form->run().Following())
        return;
    m_form->EndOfText(true);
    m_model.endOfText();
    // Half the time the run is given time to finish, so that its end is checked too and not only
    // the moment its text was closed.
    if (rng() % 2)
        waitForTheRunToEnd(rng);
}

void Session::keysInDisplay(Rng& rng)
{
    // Moves and selections, and keys that would edit: the display takes none.
    static const std::array<std::pair<Qt::Key, Qt::KeyboardModifiers>, 14> keys = {{
        {Qt::Key_Left, Qt::NoModifier},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier},
        {Qt::Key_Up, Qt::NoModifier},
        {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_Home, Qt::ShiftModifier},
        {Qt::Key_End, Qt::NoModifier},
        {Qt::Key_Home, Qt::ControlModifier},
        {Qt::Key_PageUp, Qt::NoModifier},
        {Qt::Key_PageDown, Qt::ShiftModifier},
        {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_Backspace, Qt::NoModifier},
        {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier},
    }};
    // The model hears nothing of these keys. If one of them changed the display's text, the
    // comparison after the step would show it.
    const int repeat = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < repeat; ++i) {
        const auto [key, modifiers] = keys[rng() % keys.size()];
        QTest::keyClick(m_memo, key, modifiers);
    }
    if (rng() % 4 == 0)
        QTest::sendKeyEvent(QTest::Click, m_memo, Qt::Key_unknown, slice(rng, 1), Qt::NoModifier);
}

void Session::clickInDisplay(Rng& rng)
{
    const QPoint at = anywhereIn(*m_memo, rng);
    const int count = 1 + static_cast<int>(rng() % 3);
    // No model call follows: a click may move the caret and the selection, which check() only
    // tests for lying on grapheme boundaries.
    clicks(*m_memo, at, count, rng() % 4 == 0 ? Qt::ShiftModifier : Qt::NoModifier);
}

void Session::scrollDisplay(Rng& rng)
{
    const QPointF at(anywhereIn(*m_memo, rng));
    // Gives -240 to 240 in steps of 60, half a notch of a common wheel, with 0 among them.
    const int delta = (static_cast<int>(rng() % 9) - 4) * 60;
    const bool sideways = rng() % 4 == 0;
    QWheelEvent event(at, m_memo->mapToGlobal(at), QPoint(),
                      sideways ? QPoint(delta, 0) : QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_memo, &event);
}

void Session::copyFromDisplay(Rng& rng)
{
    // Half the time a key changes the selection first; otherwise whatever earlier steps left
    // selected is copied.
    if (rng() % 2)
        QTest::keyClick(m_memo, rng() % 2 ? Qt::Key_A : Qt::Key_Home,
                        rng() % 2 ? Qt::ControlModifier : Qt::ShiftModifier);
    // Cleared first, so that an old text equal to the selection cannot pass for a copy that never
    // happened.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(m_memo, Qt::Key_C, Qt::ControlModifier);
    const QString selected = m_memo->textRange(m_memo->selectionStart(), m_memo->selectionEnd());
    if (!selected.isEmpty() && QGuiApplication::clipboard()->text() != selected)
        fail(QStringLiteral("the display copied %1 units of a selection of %2")
                 .arg(QGuiApplication::clipboard()->text().size())
                 .arg(selected.size()));
}

void Session::showLargeText(Rng& rng)
{
    // What hours of runs would have left: past the size the display lays out in the
    // background. Only between runs, as typing would be.
    if (m_model.running(position()))
        return;
    const std::string text =
        largeText(rng, 70'000 + static_cast<qsizetype>(rng() % 130'000)).toStdString();
    // Widget and model are given the same bytes, 70,000 UTF-16 units or more before conversion.
    // That is past the 4096 up to which check() compares lines, so awaitTheLayout is what tests
    // them.
    m_memo->setText(text);
    m_model.showText(text);
}

void Session::awaitTheLayout(Rng&)
{
    // Waits up to ten minutes while events are handled, because the layout goes on in the
    // background.
    if (!QTest::qWaitFor([this] { return m_memo->layoutComplete(); }, 600000)) {
        fail(QStringLiteral("the display's layout never completed"));
        return;
    }
    // During a run ticks may add text while the fresh layout is made, so the line being typed is
    // then left out of the comparison.
    fail(linesMatchAFreshLayout(*m_memo, m_model.running(position())));
}

void Session::cancelAfterAReport(Rng& rng)
{
    // Edit2 and the Start button are off during a run, so it has to be stopped before the interval
    // can be typed.
    stop(rng);
    fieldKey(*m_edit2, m_model.edit2, Qt::Key_A, Qt::ControlModifier);
    typeInto(*m_edit2, m_model.edit2, QStringLiteral("-5"));
    // The prompt's answer is set before the click, as the report comes up while the click is
    // handled.
    m_prompt.setAnswer(false);
    const std::int32_t pos = position();
    clickButton(*m_start);
    if (m_model.start(pos))
        m_lastFailure = Model::intervalOf(m_model.edit2.text()).failure;
    // Both must hold: the application has ended and the window is gone.
    if (!m_application.terminated() || m_form->isVisible())
        fail(QStringLiteral("Cancel left the program running"));
    // Nothing runs any more: no tick reaches the display, even from a timer at up to 30 ms.
    const std::string shown = m_memo->text();
    // A timer armed now for 30 ms ticks after an older one of that period or less would have. Its
    // tick therefore shows that any such timer had its chance to change the display.
    if (!waitForTimerArmedLater(30))
        fail(QStringLiteral("a timer armed after the program ended never ticked"));
    if (m_memo->text() != shown)
        fail(QStringLiteral("the display changed after the program ended"));
}

} // namespace soak
