// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/ReportMessage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

QAccessibleInterface* reportMessageFactory(const QString& className, QObject* object)
{
    // Qt's accessibility cache takes ownership of the interfaces factories create.
    if (className == QLatin1String(ReportMessage::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    return nullptr;
}

} // namespace

ReportMessage::ReportMessage(QWidget* parent)
    : QWidget(parent)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&reportMessageFactory);
        return true;
    }();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::Label);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_layout.setCacheEnabled(true);
}

void ReportMessage::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Laid out as a label draws plain text: LF breaks the line, CR is a space.
    QString laidOut = text;
    for (QChar& c : laidOut) {
        if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    m_layout.setText(laidOut);
    // Read as the text itself, never stripped of ampersands as a label's name is.
    setAccessibleName(text);
    textOrFontChanged();
}

const QTextLayout& ReportMessage::textLayout() const
{
    if (m_laidOutWidth != width()) {
        m_laidOutHeight = layOut(m_layout, width()).height();
        m_laidOutWidth = width();
    }
    return m_layout;
}

QSize ReportMessage::sizeHint() const
{
    ensurePolished();
    return sizeForWidth(-1);
}

QSize ReportMessage::minimumSizeHint() const
{
    // A label's: as tall as the text on lines that never wrap, if that is less than its size
    // hint, and as wide as what cannot be broken, here the widest grapheme cluster.
    ensurePolished();
    QTextLayout unbroken(m_layout.text());
    const QSizeF size = layOut(unbroken, QWIDGETSIZE_MAX);
    return QSize(static_cast<int>(std::ceil(unbroken.minimumWidth())),
                 std::min(static_cast<int>(std::ceil(size.height())), sizeHint().height()))
        .expandedTo(minimumSize());
}

int ReportMessage::heightForWidth(int width) const
{
    return sizeForWidth(width).height();
}

void ReportMessage::paintEvent(QPaintEvent* /*event*/)
{
    const QTextLayout& layout = textLayout();
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Centred in the widget's height, as a label's text is.
    const QPointF origin(0, (height() - m_laidOutHeight) / 2);
    for (int i = 0; i < layout.lineCount(); ++i)
        layout.lineAt(i).draw(&painter, origin);
}

void ReportMessage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        textOrFontChanged();
    QWidget::changeEvent(event);
}

QSizeF ReportMessage::layOut(QTextLayout& layout, qreal width) const
{
    if (layout.text().isEmpty())
        return {0, QFontMetricsF(font()).height()};
    // The text's first strong character sets its direction and the side it stands against.
    const bool rightToLeft = layout.text().isRightToLeft();
    QTextOption option(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Between words where it can, and between grapheme clusters inside a word too wide for a line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QFontMetricsF metrics(font());
    // A label's tab stops: eight x apart.
    option.setTabStopDistance(std::round(8 * metrics.horizontalAdvance(QLatin1Char('x'))));
    layout.setFont(font());
    layout.setTextOption(option);
    // Lines stand as QPainter::drawText stands a label's: the font's leading apart, each on a
    // whole pixel.
    const qreal leading = metrics.leading();
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, height};
}

QSize ReportMessage::sizeForWidth(int width) const
{
    QTextLayout layout(m_layout.text());
    const auto sizeAt = [this, &layout](int at) {
        const QSizeF size = layOut(layout, at);
        return QSize(static_cast<int>(std::ceil(size.width())),
                     static_cast<int>(std::ceil(size.height())));
    };
    QSize size;
    if (width >= 0) {
        size = sizeAt(width);
    } else {
        // The width a word-wrapped label takes by itself: 80 average characters or its maximum,
        // and half or a quarter of that for a text of few lines.
        const int most = std::min(fontMetrics().averageCharWidth() * 80, maximumWidth());
        const int lineSpacing = fontMetrics().lineSpacing();
        size = sizeAt(most);
        if (size.height() < 4 * lineSpacing && size.width() > most / 2)
            size = sizeAt(most / 2);
        if (size.height() < 2 * lineSpacing && size.width() > most / 4)
            size = sizeAt(most / 4);
        // Laid out at the width it takes, as a layout lays it out, lines that only just fitted
        // the wider try may break once more.
        size.setHeight(sizeAt(std::min(size.width(), maximumWidth())).height());
    }
    return size.expandedTo(minimumSize());
}

void ReportMessage::textOrFontChanged()
{
    m_laidOutWidth = -1;
    updateGeometry();
    update();
}

} // namespace gui
