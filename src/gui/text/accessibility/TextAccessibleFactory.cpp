// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/accessibility/TextAccessibleFactory.h"

#include "gui/text/accessibility/DisplayAccessible.h"
#include "gui/text/accessibility/EditAccessible.h"
#include "gui/text/display/TMemo.h"
#include "gui/text/field/TEdit.h"

#include <QAccessible>

namespace gui {

namespace {

// Makes the accessible object for a display or a text field, chosen by class name. Qt asks with
// the object's own class name and then those of its base classes, so subclasses are matched too
// and the casts hold.
QAccessibleInterface* textAccessibleFactory(const QString& className, QObject* object)
{
    // Qt's accessibility cache takes ownership of the interfaces factories create.
    if (className == QLatin1String(TMemo::staticMetaObject.className()))
        return new DisplayAccessible(static_cast<TMemo*>(object));
    if (className == QLatin1String(TEdit::staticMetaObject.className()))
        return new EditAccessible(static_cast<TEdit*>(object));
    // Null lets Qt try its other factories.
    return nullptr;
}

} // namespace

void installTextAccessibility()
{
    // A function-local static is initialised once, which keeps later calls from installing the
    // factory again.
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&textAccessibleFactory);
        return true;
    }();
}

} // namespace gui
