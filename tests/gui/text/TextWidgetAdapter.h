// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TEdit.h"
#include "TMemo.h"

#include <QString>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

#include <memory>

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

class MemoAdapter : public TextWidgetAdapter {
public:
    explicit MemoAdapter(QWidget* parent)
        : m_memo(new gui::TMemo(parent))
    {
    }

    QWidget* widget() override { return m_memo; }
    void setText(const QString& text) override { m_memo->setText(text.toStdString()); }
    void type(const QString& character) override { m_memo->appendText(character.toStdString()); }
    qsizetype caret() const override { return m_memo->selStart(); }
    void setCaret(qsizetype pos) override { m_memo->setSelStart(pos); }
    QPointF textOrigin() const override
    {
        // The display's margins: two pixels sideways, one above.
        const QRect inner = m_memo->contentsRect();
        return QPointF(inner.left() + 2, inner.top() + 1 + QFontMetricsF(m_memo->font()).ascent());
    }

private:
    gui::TMemo* m_memo;
};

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
    // Words go on screen, as in stock fields: Ctrl+Left goes on through right-to-left text.
    Qt::Key wordForwardKey(bool leftToRight) const override
    {
        return leftToRight ? Qt::Key_Right : Qt::Key_Left;
    }
    QPointF textOrigin() const override
    {
        // The caret at the start stands where the line begins in its reading direction: the
        // left end, or the right end of right-to-left text, whose width Qt's layout gives.
        const qsizetype caret = m_edit->cursorPosition();
        m_edit->setCursorPosition(0);
        const QRect start = m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        m_edit->setCursorPosition(caret);
        QTextLayout layout(m_edit->text(), m_edit->font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const bool rightToLeft = m_edit->text().isRightToLeft();
        return QPointF(start.left() - (rightToLeft ? line.naturalTextWidth() : 0),
                       start.top() + QFontMetricsF(m_edit->font()).ascent());
    }

private:
    gui::TEdit* m_edit;
};

// The widgets the script tests run against, by name.
inline std::unique_ptr<TextWidgetAdapter> makeAdapter(const QString& name, QWidget* parent)
{
    if (name == QLatin1String("display"))
        return std::make_unique<MemoAdapter>(parent);
    if (name == QLatin1String("field"))
        return std::make_unique<EditAdapter>(parent);
    return nullptr;
}
