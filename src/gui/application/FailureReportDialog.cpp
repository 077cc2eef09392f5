// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/FailureReportDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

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

    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("message"));
    message->setTextFormat(Qt::PlainText);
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

    // A label breaks lines only at LF; the stored text keeps its CRs.
    showFitting(*message, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));

    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void FailureReportDialog::showFitting(QLabel& message, const QString& text)
{
    // What the report takes besides its text, a title bar over it.
    message.setText(QStringLiteral("x"));
    const int besides = sizeHint().height() - message.sizeHint().height()
                        + style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int room = screen()->availableGeometry().height() - besides;
    // A word longer than the label's width is not broken but cut off, so it does not fit
    // either.
    const auto fits = [&message, room](const QString& shown) {
        message.setText(shown);
        const QSize size = message.sizeHint();
        return size.height() <= room && size.width() <= message.maximumWidth();
    };
    // A text too long to fit shows so in a start of it, long or short, and only that much is
    // laid out: a text of megabytes is never measured whole. Nor is one longer than the room
    // holds of the narrowest character, which only characters that take no room (marks,
    // zero-width spaces, each slow to lay out by the thousand) can be.
    const QFontMetrics metrics = message.fontMetrics();
    const qsizetype mostThatFit =
        qsizetype{room / std::max(1, metrics.lineSpacing()) + 1}
        * (message.maximumWidth() / std::max(1, metrics.horizontalAdvance(QLatin1Char('.'))) + 1);
    qsizetype tried = std::min<qsizetype>(1024, mostThatFit);
    while (tried < text.size() && tried < mostThatFit && fits(text.first(tried)))
        tried = std::min(2 * tried, mostThatFit);
    if (tried >= text.size() && fits(text))
        return;

    // Past the first paragraph, the message's own, come only the two lines about the buttons.
    const qsizetype paragraphEnd = text.indexOf(QLatin1String("\n\n"));
    const qsizetype quoteEnd = paragraphEnd < 0 ? text.size() : paragraphEnd;
    const QString rest = text.sliced(quoteEnd);
    const auto shortened = [&text, quoteEnd, rest](qsizetype keep) {
        const qsizetype head = clusterBoundary(text, keep);
        const qsizetype tail = clusterBoundary(text, quoteEnd - keep);
        return text.first(head) + QChar(0x2026) + text.sliced(tail, quoteEnd - tail) + rest;
    };
    // The most of the message's start and end that fit, each as long as the other.
    qsizetype fitting = 0;
    qsizetype tooMany = std::min(tried, quoteEnd / 2);
    while (tooMany - fitting > 1) {
        const qsizetype keep = fitting + (tooMany - fitting) / 2;
        if (fits(shortened(keep)))
            fitting = keep;
        else
            tooMany = keep;
    }
    message.setText(shortened(fitting));
}

qsizetype FailureReportDialog::clusterBoundary(const QString& text, qsizetype pos)
{
    // Looked for near pos only: the text may be megabytes.
    constexpr qsizetype reach = 32;
    const qsizetype from = std::max<qsizetype>(0, pos - reach);
    const qsizetype to = std::min(text.size(), pos + reach);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                               QStringView(text).sliced(from, to - from));
    finder.setPosition(pos - from);
    if (finder.isAtBoundary())
        return pos;
    const qsizetype before = finder.toPreviousBoundary();
    return before < 0 ? pos : from + before;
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
