// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

// What the script tests need of a text widget, so that one table runs against each of them.
class TextWidgetAdapter {
public:
    virtual ~TextWidgetAdapter() = default;

    virtual QWidget* widget() = 0;
    virtual void setText(const QString& text) = 0;
    // Adds text at the end as typing would, one call a character.
    virtual void type(const QString& character) = 0;
    virtual qsizetype caret() const = 0;
    virtual void setCaret(qsizetype pos) = 0;
    // Where the first line's text starts and its baseline, in the widget.
    virtual QPointF textOrigin() const = 0;
    // The arrow that, with Ctrl, moves to the next word.
    virtual Qt::Key wordForwardKey(bool /*leftToRight*/) const { return Qt::Key_Right; }
};
