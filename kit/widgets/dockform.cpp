#include "kit/widgets/dockform.h"

#include <QCloseEvent>

namespace kit {

DockForm::DockForm(QWidget *parent) : QWidget(parent) {}

bool DockForm::closequery(ModalResult &)
{
    return true;
}

bool DockForm::closeform(ModalResult result)
{
    if (closed_ || closing_)
        return true;
    closing_ = true;
    ModalResult r = result;
    if (!closequery(r)) {
        closing_ = false;
        return false;
    }
    modalresult_ = r;
    onclose();
    closed_ = true;
    closing_ = false;
    hide();
    emit closed();
    if (freeonclose_)
        deleteLater();
    else
        closed_ = false; // a kept window can be shown and closed again
    return true;
}

void DockForm::closeEvent(QCloseEvent *e)
{
    // A top-level window closed by the window manager follows the same path.
    if (closed_) {
        e->accept();
        return;
    }
    if (closeform(ModalResult::Closed))
        e->accept();
    else
        e->ignore();
}

void DockForm::notifyactivated()
{
    onactivate();
    emit activated();
}

} // namespace kit
