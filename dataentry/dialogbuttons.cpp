/*
 * Builds a dialog button whose looks follow a local action bound to a shared one. Button and
 * shortcut meet in the button's click, so both run the same handler.
 */
#include "dataentry/dialogbuttons.h"

#include "app/frmoptions.h"
#include "app/sharedactions.h"

#include <QAction>
#include <QPushButton>

QPushButton *makeactionbutton(QDialog *dialog, const QString &sharedname, const QString &builtincaption,
                              std::function<void()> onexecute)
{
    auto *button = new QPushButton(builtincaption, dialog);
    // The first three letters are replaced: "actok" gives "btnok".
    button->setObjectName(QStringLiteral("btn") + sharedname.mid(3));
    button->setAutoDefault(false);
    auto *local = new QAction(builtincaption, dialog);
    local->setObjectName(sharedname);
    local->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    auto follow = [button, local] {
        if (!local->text().isEmpty())
            button->setText(local->text());
        button->setIcon(local->icon());
        button->setToolTip(local->toolTip());
    };
    QObject::connect(local, &QAction::changed, button, follow);
    if (frmoptionsfo && frmoptionsfo->actions())
        bindsharedaction(local, frmoptionsfo->actions()->action(sharedname));
    // Set again after the binding, which may have brought the shared action's own context; the
    // shortcut must stay inside this dialog.
    local->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    follow();
    dialog->addAction(local);
    // Going through click means a disabled button also stops the shortcut.
    QObject::connect(local, &QAction::triggered, button, &QPushButton::click);
    QObject::connect(button, &QPushButton::clicked, dialog, std::move(onexecute));
    return button;
}
