// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FailureReportDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace gui {

FailureReportDialog::FailureReportDialog(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_text(text)
    , m_okButton(new QPushButton(tr("&OK"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    // A label breaks lines only at LF; the stored text keeps its CRs.
    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("message"));
    message->setTextFormat(Qt::PlainText);
    message->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    message->setWordWrap(true);
    message->setMaximumWidth(screen()->availableGeometry().width() / 2);

    // Room between the icon and the text, and above the buttons, as a native message box has.
    auto* top = new QHBoxLayout;
    top->setSpacing(2 * fontMetrics().averageCharWidth());
    top->addWidget(icon);
    top->addWidget(message, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void FailureReportDialog::showEvent(QShowEvent* event)
{
    // Centred on the screen, not over a window: the main window may be hidden or gone.
    if (!event->spontaneous()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
        m_okButton->setFocus();
    }
    QDialog::showEvent(event);
}

} // namespace gui
