// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/text/display/TMemo.h"
#include "TextWidgetAdapter.h"

#include <QFontMetricsF>

// The display, wrapping lines or not, for the script tests.
class DisplayAdapter : public TextWidgetAdapter {
public:
    DisplayAdapter(QWidget* parent, bool wrap)
        : m_memo(new gui::TMemo(parent))
    {
        m_memo->setWordWrap(wrap);
    }

    QWidget* widget() const override { return m_memo; }
    void setText(const QString& text) override { m_memo->setText(text.toStdString()); }
    void type(const QString& character) override { m_memo->appendText(character.toStdString()); }
    bool frameDue() const override { return m_memo->frameDue(); }
    qsizetype caret() const override { return m_memo->selStart(); }
    void setCaret(qsizetype pos) override { m_memo->setSelStart(pos); }
    QPointF textOrigin() const override
    {
        // The display's margins: two pixels sideways, one above.
        const QRect inner = m_memo->contentsRect();
        return QPointF(inner.left() + 2, inner.top() + 1 + QFontMetricsF(m_memo->font()).ascent());
    }
    // The margins' room less the caret's width at a line's end, which wrapped lines keep to.
    double textWidth() const override { return m_memo->contentsRect().width() - 6; }
    // A line starts at its paragraph's leading edge: a right-to-left one at the right.
    Qt::Alignment alignment() const override { return Qt::AlignLeft; }
    QColor background() const override { return Qt::black; }
    QColor textColour() const override { return QColor(0, 255, 0); }

private:
    gui::TMemo* m_memo;
};
