#pragma once
// OK and Cancel buttons of the small modal dialogs: each follows a shared
// action (caption, icon, shortcut) and ends the dialog with its result.
#include <QDialog>
#include <QString>

#include <functional>

class QPushButton;

// A button that takes caption, icon and shortcut from the shared action
// `sharedname` ("actok", "actclose"; the built-in caption stands without
// the shared data module) and runs `onexecute` when pressed or when the
// action's shortcut is used inside `dialog`.
QPushButton *makeactionbutton(QDialog *dialog, const QString &sharedname, const QString &builtincaption,
                              std::function<void()> onexecute);
