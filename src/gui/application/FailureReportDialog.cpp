// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/FailureReportDialog.h"

#include "gui/application/ReportMessage.h"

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

namespace {

// Clusters are looked for no further than this from where they are asked of: the text may be
// megabytes.
constexpr qsizetype kReach = 128 * 1024;

} // namespace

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

    auto* message = new ReportMessage(this);
    message->setObjectName(QStringLiteral("message"));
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

    // The message breaks lines only at LF; the stored text keeps its CRs.
    showFitting(*message, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));

    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void FailureReportDialog::showFitting(ReportMessage& message, const QString& text)
{
    // What the report takes besides its text, a title bar over it.
    message.setText(QStringLiteral("x"));
    const int besides = sizeHint().height() - message.sizeHint().height()
                        + style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int room = screen()->availableGeometry().height() - besides;
    // The message breaks a word as wide as itself, so only the height can be too much; but
    // Qt cannot break a line where it split a run of flags into parts of 4096 units between
    // the two halves of one, and such a line does not fit either.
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

    // The last paragraph is the two lines about the buttons; all before it is the message's
    // own, which may hold blank lines of its own.
    const qsizetype paragraphEnd = text.lastIndexOf(QLatin1String("\n\n"));
    const qsizetype quoteEnd = paragraphEnd < 0 ? text.size() : paragraphEnd;
    const QString rest = text.sliced(quoteEnd);
    const auto shortened = [&text, quoteEnd, rest](qsizetype keep) {
        const qsizetype head = clusterStart(text, keep);
        const qsizetype tail = clusterEnd(text, quoteEnd - keep, quoteEnd);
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

qsizetype FailureReportDialog::clusterStart(const QString& text, qsizetype pos)
{
    if (pos <= 0 || pos >= text.size())
        return pos;
    const qsizetype from = sureBoundaryBefore(text, pos);
    // Up to the end of the character at pos, which may take two units.
    const qsizetype to = std::min(text.size(), pos + 2);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                               QStringView(text).sliced(from, to - from));
    finder.setPosition(pos - from);
    if (finder.isAtBoundary())
        return pos;
    return from + std::max<qsizetype>(0, finder.toPreviousBoundary());
}

qsizetype FailureReportDialog::clusterEnd(const QString& text, qsizetype pos, qsizetype end)
{
    if (pos <= 0 || pos >= end)
        return std::min(pos, end);
    const qsizetype from = sureBoundaryBefore(text, pos);
    // A few characters on are enough but for a cluster of a great many marks.
    for (const qsizetype ahead : {qsizetype{64}, kReach}) {
        qsizetype to = std::min(end, pos + ahead);
        if (to < end && text[to - 1].isHighSurrogate())
            ++to;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                                   QStringView(text).sliced(from, to - from));
        finder.setPosition(pos - from);
        if (finder.isAtBoundary())
            return pos;
        // The window's end counts as a boundary only where it is end.
        const qsizetype next = finder.toNextBoundary();
        if (next >= 0 && (from + next < to || to == end))
            return from + next;
    }
    return end;
}

qsizetype FailureReportDialog::sureBoundaryBefore(const QString& text, qsizetype pos)
{
    // Whether pos is a boundary can hang on all the marks, joiners and flags before it. Sure
    // to be one are the text's start and a printable ASCII character after another, which no
    // rule joins.
    const auto ascii = [&text](qsizetype i) {
        return text[i].unicode() >= 0x20 && text[i].unicode() < 0x7f;
    };
    qsizetype from = pos;
    while (from > 0 && pos - from < kReach && !(ascii(from) && ascii(from - 1)))
        --from;
    return from;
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
