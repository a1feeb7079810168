/*
 * Gives child windows their captions, keys and closing behaviour. setcaptionkey stores the key
 * that updatelang looks up again later, and the resulting title is what onactivate writes between
 * brackets into the main window's title. Bound keys live on actions owned by the window, with
 * built-in keys for actok and actclose when the shared action is not found.
 */
#include "app/childform.h"

#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "app/frmoptions.h"
#include "app/sharedactions.h"

#include <QAbstractButton>
#include <QAction>

tdockform::tdockform(QWidget *parent) : kit::DockForm(parent) {}

void tdockform::bindactionbutton(QAbstractButton *button, const QString &sharedname)
{
    auto *local = new QAction(this);
    local->setObjectName(sharedname);
    const QAction *shared = frmoptionsfo && frmoptionsfo->actions() ? frmoptionsfo->actions()->action(sharedname)
                                                                     : nullptr;
    if (shared) {
        bindsharedaction(local, shared);
    } else if (sharedname == QLatin1String("actok")) {
        local->setShortcut(QKeySequence(Qt::Key_Return));
    } else if (sharedname == QLatin1String("actclose")) {
        local->setShortcut(QKeySequence(Qt::Key_Escape));
    }
    // Return also comes as Enter from the number pad.
    auto keypad = [local] {
        // The test for exactly one Return shortcut leaves a different key or a longer list as it
        // is. It also makes a second run change nothing, since the list then holds two keys.
        if (local->shortcuts().size() == 1 && local->shortcut() == QKeySequence(Qt::Key_Return))
            local->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    };
    keypad();
    // A later change of the shared action runs the test again; local as the receiver ends this
    // connection when the window's action is destroyed.
    if (shared)
        connect(shared, &QAction::changed, local, keypad);
    local->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(local);
    connect(local, &QAction::triggered, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

void tdockform::setcaptionkey(const QString &key)
{
    captionkey_ = key;
    setWindowTitle(getcaption(key));
}

void tdockform::updatelang()
{
    if (captionkey_.isEmpty())
        return;
    // The main window's title names the active window: it follows the new
    // caption.
    const QString before = windowTitle();
    setWindowTitle(getcaption(captionkey_));
    // If the main title is "Main - [Orders]", only a window titled "Orders" until now rewrites it;
    // that is why the old title is kept before the new one is set.
    if (mainfo && mainfo->windowTitle() == maintitle + QStringLiteral(" - [") + before + QStringLiteral("]"))
        onactivate();
}

void tdockform::closeform()
{
    if (askyesnosound(getstr(QStringLiteral("str_closeform")), getcaption(QStringLiteral("cap_confirmation")),
                      QMessageBox::Yes, 6))
        kit::DockForm::closeform(kit::ModalResult::Closed);
}

void tdockform::onactivate()
{
    if (mainfo)
        mainfo->setWindowTitle(maintitle + QStringLiteral(" - [") + windowTitle() + QStringLiteral("]"));
}

void tdockform::onclose()
{
    if (windowvar_)
        removewindowitem(*windowvar_);
}
