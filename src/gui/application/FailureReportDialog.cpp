// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/FailureReportDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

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

bool FailureReportDialog::event(QEvent* event)
{
    // The frame is known by the time the window manager has put the window in it, which moves
    // the window, or at the latest when it activates the window.
    if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate))
        centreByNewFrame();
    return QDialog::event(event);
}

void FailureReportDialog::showEvent(QShowEvent* event)
{
    // Centred on the screen, not over a window: the main window may be hidden or gone. Until
    // the window system shows it only the widget knows its size, and its frame as far as known.
    if (!event->spontaneous()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->geometry().center());
        move(frame.topLeft());
        if (const QWindow* window = windowHandle())
            m_centredWith = window->frameMargins();
        m_okButton->setFocus();
    }
    QDialog::showEvent(event);
}

void FailureReportDialog::centreByNewFrame()
{
    // Only a new frame moves it again, so that the user can still move it away, and a window
    // manager that will not put it there is not asked again and again. The window's own
    // margins count: the widget's copy of them is brought up to date only when it moves.
    QWindow* const window = windowHandle();
    if (window == nullptr || window->frameMargins() == m_centredWith)
        return;
    m_centredWith = window->frameMargins();
    QRect frame = window->frameGeometry();
    frame.moveCenter(window->screen()->geometry().center());
    window->setFramePosition(frame.topLeft());
}

} // namespace gui
