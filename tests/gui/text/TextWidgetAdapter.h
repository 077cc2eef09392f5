// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

// What the script tests need of a text widget, so that one table runs against each of them.
class TextWidgetAdapter {
public:
    virtual ~TextWidgetAdapter() = default;

    virtual QWidget* widget() const = 0;
    virtual void setText(const QString& text) = 0;
    // Adds text at the end as typing would, one call a character.
    virtual void type(const QString& character) = 0;
    // Whether what was typed waits for the next frame to be painted.
    virtual bool frameDue() const { return false; }
    virtual qsizetype caret() const = 0;
    virtual void setCaret(qsizetype pos) = 0;
    // How the widget places a line, for Qt's rendering of it to compare with: the left end of
    // the room for the first line and its baseline, the room's width, and the alignment in it.
    virtual QPointF textOrigin() const = 0;
    virtual double textWidth() const = 0;
    virtual Qt::Alignment alignment() const = 0;
    virtual QColor background() const = 0;
    virtual QColor textColour() const = 0;
    // The arrow that, with Ctrl, moves to the next word: words follow the paragraph's
    // direction in both widgets, as in Qt's, so Ctrl+Left goes on through right-to-left text.
    static Qt::Key wordForwardKey(bool leftToRight)
    {
        return leftToRight ? Qt::Key_Right : Qt::Key_Left;
    }
};
