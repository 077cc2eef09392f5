// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TMemo.h"

#include <QString>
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

// The widgets the script tests run against, by name.
inline std::unique_ptr<TextWidgetAdapter> makeAdapter(const QString& name, QWidget* parent)
{
    if (name == QLatin1String("display"))
        return std::make_unique<MemoAdapter>(parent);
    return nullptr;
}
