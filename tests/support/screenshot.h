#pragma once
// Pictures of windows as tests drive them: when ZOMREL_SCREENSHOTS names a
// folder, screenshot() writes the widget there as <name>.png (for looking
// at a window as a user sees it); otherwise it does nothing.
#include <QString>

class QWidget;

namespace ztest {
void screenshot(QWidget *widget, const QString &name);
}
