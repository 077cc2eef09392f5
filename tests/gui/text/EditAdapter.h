// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/text/field/TEdit.h"
#include "TextWidgetAdapter.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextLayout>

#include <memory>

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

    QWidget* widget() const override { return m_edit; }
    void setText(const QString& text) override { m_edit->setText(text); }
    void type(const QString& character) override
    {
        m_edit->setCursorPosition(m_edit->text().size());
        QTest::sendKeyEvent(QTest::Click, m_edit, Qt::Key_unknown, character, Qt::NoModifier);
    }
    qsizetype caret() const override { return m_edit->cursorPosition(); }
    void setCaret(qsizetype pos) override { m_edit->setCursorPosition(pos); }
    // The room is the whole line, placed where the field has scrolled it: its end, where the
    // caret stands after typing, is in view, and Qt's layout of the line gives how far that
    // lies from the line's start.
    QPointF textOrigin() const override
    {
        const qsizetype size = m_edit->text().size();
        m_edit->setCursorPosition(size);
        const QRect end = m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const auto layout = lineLayout();
        return QPointF(end.left() - layout->lineAt(0).cursorToX(static_cast<int>(size)),
                       end.top() + QFontMetricsF(m_edit->font()).ascent());
    }
    double textWidth() const override { return lineLayout()->lineAt(0).naturalTextWidth(); }
    Qt::Alignment alignment() const override { return Qt::AlignLeft | Qt::AlignAbsolute; }
    QColor background() const override { return Qt::black; }
    QColor textColour() const override { return QColor(0, 255, 0); }

private:
    std::unique_ptr<QTextLayout> lineLayout() const
    {
        auto layout = std::make_unique<QTextLayout>(m_edit->text(), m_edit->font());
        QTextOption option;
        option.setTextDirection(m_edit->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        layout->setTextOption(option);
        layout->beginLayout();
        layout->createLine();
        layout->endLayout();
        return layout;
    }

    gui::TEdit* m_edit;
};
