// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <QWidget>

class QEvent;
class QPaintEvent;

namespace gui {

// The failure report's message: plain text that breaks lines at LF and between words, and
// inside a word wider than the widget between grapheme clusters, where a word-wrapped label
// would let the word run past its edge. Otherwise it looks and sizes itself as such a label,
// and a screen reader reads it as one: static text named by the text, which cannot be selected.
class ReportMessage : public QWidget {
    Q_OBJECT

public:
    explicit ReportMessage(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The text laid out at the widget's width, its first line at the top; it is painted centred
    // in the widget's height.
    const QTextLayout& textLayout() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays out the lines at width as a label lays out its own, and returns the size they take.
    QSizeF layOut(QTextLayout& layout, qreal width) const;
    // The size at width, or at the width a label would choose for itself when width is -1.
    QSize sizeForWidth(int width) const;
    void textOrFontChanged();

    QString m_text;
    mutable QTextLayout m_layout;
    mutable int m_laidOutWidth = -1;
    mutable qreal m_laidOutHeight = 0;
};

} // namespace gui
