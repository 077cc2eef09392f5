#include "DialogFailurePrompt.h"

#include "FailureReportDialog.h"

namespace gui {

bool DialogFailurePrompt::confirmContinue(const QString& title, const QString& text)
{
    FailureReportDialog dialog(title, text);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace gui
