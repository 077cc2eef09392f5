#include "TButton.h"

namespace gui {

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
}

} // namespace gui
