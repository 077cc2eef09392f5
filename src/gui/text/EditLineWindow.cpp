// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EditLineWindow.h"

#include <QFont>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace gui {

namespace {

// Shown as a space, as stock fields do; one unit for one, so positions stay put. Tabs too:
// a tab stop would move with the stretch's start as the view scrolls.
bool showsAsSpace(QChar c)
{
    // The range below 0x20 takes in tab, CR and LF. A line separator left in the text would end
    // the layout's only line early.
    return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
           || c == QChar::ObjectReplacementCharacter;
}

} // namespace

// Lays out [from, to) as a single line, with the preedit spliced in if its place lies in that
// range, both ends included. Otherwise m_preeditAt is -1 and m_preeditSize 0, which the position
// methods read as nothing to shift.
EditLineWindow::EditLineWindow(const QString& text, qsizetype from, qsizetype to, const QFont& font,
                               Qt::LayoutDirection direction, const Preedit& preedit)
    : m_from(from)
    , m_to(to)
    , m_preeditAt(preedit.text.isEmpty() || preedit.at < from || preedit.at > to ? -1 : preedit.at)
    , m_preeditSize(m_preeditAt < 0 ? 0 : static_cast<int>(preedit.text.size()))
{
    QString shown;
    if (m_preeditAt < 0) {
        shown = text.mid(from, to - from);
    } else {
        // With the range 10 to 20 and a preedit of 3 units at 14, this gives units 10 to 13, the
        // preedit, then 14 to 19: 13 units in all.
        shown.reserve(to - from + m_preeditSize);
        shown.append(QStringView(text).mid(from, m_preeditAt - from));
        shown.append(preedit.text);
        shown.append(QStringView(text).mid(m_preeditAt, to - m_preeditAt));
    }
    std::replace_if(shown.begin(), shown.end(), showsAsSpace, QChar(u' '));

    m_layout = std::make_unique<QTextLayout>(shown, font);
    QTextOption option;
    option.setTextDirection(direction);
    // Without this flag the natural width leaves out trailing spaces, and width() would end short
    // of a caret placed after them.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    if (m_preeditAt >= 0) {
        QList<QTextLayout::FormatRange> formats = preedit.formats;
        const int start = static_cast<int>(m_preeditAt - from);
        // The preedit's formats count from its own start, the layout's from the start of the
        // stretch. With from at 10 and the preedit at 14, a range starting at 0 moves to 4.
        for (QTextLayout::FormatRange& range : formats)
            range.start += start;
        m_layout->setFormats(formats);
    }
    m_layout->beginLayout();
    // A line given no width takes the whole text, from x = 0, whatever the direction.
    m_layout->createLine();
    m_layout->endLayout();
}

int EditLineWindow::layoutPos(qsizetype pos) const
{
    pos = std::clamp(pos, m_from, m_to);
    // The preedit's own place maps to just before it, and only later positions shift. With from at
    // 10 and 3 preedit units at 14, position 14 gives 4 and 15 gives 8.
    const qsizetype shifted = m_preeditAt >= 0 && pos > m_preeditAt ? pos + m_preeditSize : pos;
    return static_cast<int>(shifted - m_from);
}

qsizetype EditLineWindow::textPos(int layoutPos) const
{
    const qsizetype pos = m_from + layoutPos;
    if (m_preeditAt < 0 || pos <= m_preeditAt)
        return pos;
    // Places inside the preedit have no position in the text, so they fall back to where it is
    // inserted: in the same example layout positions 4 to 7 all give 14, and 8 gives 15.
    return std::max(m_preeditAt, pos - m_preeditSize);
}

double EditLineWindow::x(qsizetype pos, int preeditOffset) const
{
    int cursor = layoutPos(pos);
    // layoutPos() gives the preedit's start here; the offset moves the caret within it, at most to
    // its end.
    if (pos == m_preeditAt)
        cursor += std::clamp(preeditOffset, 0, m_preeditSize);
    return m_layout->lineAt(0).cursorToX(cursor);
}

qsizetype EditLineWindow::at(double x, bool onCharacter) const
{
    // On a character gives the one under x, as for picking what is there; between characters gives
    // the gap nearest to x, as for placing a caret.
    return textPos(m_layout->lineAt(0).xToCursor(
        x, onCharacter ? QTextLine::CursorOnCharacter : QTextLine::CursorBetweenCharacters));
}

qsizetype EditLineWindow::left(qsizetype pos) const
{
    // Left is meant as seen on screen, so in right-to-left text this can give a higher position.
    return textPos(m_layout->leftCursorPosition(layoutPos(pos)));
}

qsizetype EditLineWindow::right(qsizetype pos) const
{
    return textPos(m_layout->rightCursorPosition(layoutPos(pos)));
}

double EditLineWindow::width() const
{
    return m_layout->lineAt(0).naturalTextWidth();
}

double EditLineWindow::ascent() const
{
    return m_layout->lineAt(0).ascent();
}

void EditLineWindow::draw(QPainter* painter, QPointF origin, qsizetype selectionStart,
                          qsizetype selectionEnd, const QTextCharFormat& selection) const
{
    QList<QTextLayout::FormatRange> selections;
    // The selection may reach past the stretch on either side, so it is cut to it; if nothing is
    // left, none is drawn.
    selectionStart = std::max(selectionStart, m_from);
    selectionEnd = std::min(selectionEnd, m_to);
    if (selectionStart < selectionEnd) {
        // Mapping both ends takes in a preedit that lies between them: in the example above, 12 to
        // 16 starts at 2 and is 7 units long.
        const int start = layoutPos(selectionStart);
        selections.append({start, layoutPos(selectionEnd) - start, selection});
    }
    m_layout->draw(painter, origin, selections);
}

} // namespace gui
