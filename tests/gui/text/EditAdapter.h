// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ShapedText.h"
#include "TEdit.h"
#include "TextWidgetAdapter.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextLayout>

// The text field, for the script tests.
class EditAdapter : public TextWidgetAdapter {
public:
    explicit EditAdapter(QWidget* parent)
        : m_edit(new gui::TEdit(parent))
    {
        // Drawn as the display is, lime on black, so that ink is what is not black; the
        // frame in those colours, on a background of its own, shows none.
        QPalette colours = m_edit->palette();
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Light,
              QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow,
              QPalette::Highlight})
            colours.setColor(role, Qt::black);
        colours.setColor(QPalette::Text, QColor(0, 255, 0));
        m_edit->setPalette(colours);
        m_edit->setAutoFillBackground(true);
    }

    QWidget* widget() override { return m_edit; }
    void setText(const QString& text) override { m_edit->setText(text); }
    void type(const QString& character) override
    {
        m_edit->setCursorPosition(m_edit->text().size());
        QTest::sendKeyEvent(QTest::Click, m_edit, Qt::Key_unknown, character, Qt::NoModifier);
    }
    qsizetype caret() const override { return m_edit->cursorPosition(); }
    void setCaret(qsizetype pos) override { m_edit->setCursorPosition(pos); }
    QPointF textOrigin() const override
    {
        // The line is where its end is, the caret there being in view after typing: Qt's
        // layout of the whole line gives how far the end lies from the line's start.
        const qsizetype size = m_edit->text().size();
        m_edit->setCursorPosition(size);
        const QRect end = m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QTextLayout layout(m_edit->text(), m_edit->font());
        QTextOption option;
        option.setTextDirection(
            gui::ShapedText::strongDirection(m_edit->text()).value_or(Qt::LeftToRight));
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        return QPointF(end.left() - line.cursorToX(static_cast<int>(size)),
                       end.top() + QFontMetricsF(m_edit->font()).ascent());
    }
    // Words go on screen, as in stock fields: Ctrl+Left goes on through right-to-left text.
    Qt::Key wordForwardKey(bool leftToRight) const override
    {
        return leftToRight ? Qt::Key_Right : Qt::Key_Left;
    }

private:
    gui::TEdit* m_edit;
};
