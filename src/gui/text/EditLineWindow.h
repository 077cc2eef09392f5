// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>

class QFont;
class QPainter;

namespace gui {

// A stretch [from, to) of a text field's line, shaped by Qt as one line in the line's own base
// direction, optionally with an input method's preedit inserted at one position. The field
// shapes only such stretches around what it shows, with some text on either side so that
// joining and bidi runs come out as they would in the whole line.
//
// Positions given and returned are the field's text positions; x is in the stretch's own
// frame, 0 at its visual left end.
class EditLineWindow {
public:
    struct Preedit {
        qsizetype at = -1;
        QString text;
        // Relative to the start of the preedit text.
        QList<QTextLayout::FormatRange> formats;
    };

    EditLineWindow(const QString& text, qsizetype from, qsizetype to, const QFont& font,
                   Qt::LayoutDirection direction, const Preedit& preedit);

    qsizetype from() const { return m_from; }
    qsizetype to() const { return m_to; }
    bool contains(qsizetype pos) const { return pos >= m_from && pos <= m_to; }

    // The caret's x at pos, or at offset units into the preedit when pos is where it stands.
    double x(qsizetype pos, int preeditOffset = 0) const;
    // The cursor position nearest to x, or with onCharacter the one starting the character
    // under x.
    qsizetype at(double x, bool onCharacter = false) const;
    // The neighbouring cursor positions on screen, one grapheme away.
    qsizetype left(qsizetype pos) const;
    qsizetype right(qsizetype pos) const;
    double width() const;
    double ascent() const;

    // Draws the stretch with its left end at x and its line's top at y; [selectionStart,
    // selectionEnd) in the highlight colours of format.
    void draw(QPainter* painter, QPointF origin, qsizetype selectionStart, qsizetype selectionEnd,
              const QTextCharFormat& selection) const;

private:
    int layoutPos(qsizetype pos) const;
    qsizetype textPos(int layoutPos) const;

    qsizetype m_from;
    qsizetype m_to;
    qsizetype m_preeditAt;
    int m_preeditSize;
    std::unique_ptr<QTextLayout> m_layout;
};

} // namespace gui
