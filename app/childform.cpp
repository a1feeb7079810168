#include "app/childform.h"

#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"

tdockform::tdockform(QWidget *parent) : kit::DockForm(parent) {}

void tdockform::setcaptionkey(const QString &key)
{
    captionkey_ = key;
    setWindowTitle(getcaption(key));
}

void tdockform::updatelang()
{
    if (!captionkey_.isEmpty())
        setWindowTitle(getcaption(captionkey_));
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
