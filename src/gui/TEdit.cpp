#include "TEdit.h"

#include <QEvent>
#include <QFontMetrics>

#include <limits>

namespace gui {

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Users paste long texts: Qt's default cap of 32767 characters would cut them silently.
    setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::text8() const
{
    return text().toStdString();
}

bool TEdit::event(QEvent* event)
{
    const bool handled = QLineEdit::event(event);
    // The form gives a stored height; the real one follows the font, fitted once the field is
    // polished (before it first shows) and again whenever its font changes.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        fitHeight();
    return handled;
}

void TEdit::fitHeight()
{
    // The height of "Fj" (ascent to descent) plus room for the sunken frame.
    resize(width(), fontMetrics().boundingRect(QStringLiteral("Fj")).height() + 8);
}

} // namespace gui
