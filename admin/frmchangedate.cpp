/*
 * Asks for a new working date, stores it and hands it to the windows that are already open. The OK
 * path leads from the date edit through a confirmation to changeworkingdate, then to the options,
 * the open document windows and the main window. Closing with Ok comes last, so an exception on
 * the way leaves this window open.
 */
#include "admin/frmchangedate.h"
#include "ui_frmchangedate.h"

#include "admin/sessiontools.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/docframe.h"
#include "dataentry/engine/docmodule.h"
#include "kit/dialogs.h"

tfrmchangedatefo::tfrmchangedatefo(QWidget *parent) : tdockform(parent), ui_(std::make_unique<Ui::tfrmchangedatefo>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmchangedatefo"));
    setcaptionkey(QStringLiteral("cap_changedate"));
    updatelang();
    // Without the options, or with an invalid company date, the edit starts on today.
    QDate d = frmoptionsfo ? frmoptionsfo->companycurrentdate() : QDate();
    ui_->wdate->setDate(d.isValid() ? d : QDate::currentDate());
    connect(ui_->btnok, &QPushButton::clicked, this, [this] {
        // An exception must not leave a slot into Qt's event loop, so it ends here as a message.
        try {
            btnok_onexecute();
        } catch (const std::exception &e) {
            showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        }
    });
    connect(ui_->btncancel, &QPushButton::clicked, this, &tfrmchangedatefo::btncancel_onexecute);
    bindactionbutton(ui_->btnok, QStringLiteral("actok"));
    bindactionbutton(ui_->btncancel, QStringLiteral("actclose"));
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
tfrmchangedatefo::~tfrmchangedatefo() = default;

void tfrmchangedatefo::updatelang()
{
    tdockform::updatelang();
    ui_->lbldate->setText(getlabel(QStringLiteral("lbl_currentdate")));
    ui_->btnok->setText(getlabel(QStringLiteral("lbl_ok")));
    ui_->btncancel->setText(getlabel(QStringLiteral("lbl_cancel")));
}

bool tfrmchangedatefo::btnok_onexecute()
{
    // The date being typed is the one changed to (Return takes it too).
    if (!ui_->wdate->commit())
        return false;
    if (kit::okcancelbox(getstr(QStringLiteral("str_saveconfirm")), getcaption(QStringLiteral("cap_confirmation"))) !=
        QMessageBox::Ok)
        return false;
    const QDate d = ui_->wdate->date();
    // Comes before the other updates: if it throws, the options, the open documents and the main
    // window keep the old date.
    changeworkingdate(frmoptionsfo->wmysql, d);
    frmoptionsfo->setcompanycurrentdate(d);
    // The windows open now start their next documents on it too.
    if (mainfo)
        for (tdocframefo *window : mainfo->findChildren<tdocframefo *>())
            if (tdocmodule *module = window->docmodule())
                module->context().currentdate = d;
    if (mainfo && frmoptionsfo->userright(QStringLiteral("001003")))
        mainfo->setworkingdate(d);
    kit::DockForm::closeform(kit::ModalResult::Ok);
    return true;
}

void tfrmchangedatefo::btncancel_onexecute()
{
    if (askyesnosound(getstr(QStringLiteral("str_closeform")), getcaption(QStringLiteral("cap_confirmation")),
                      QMessageBox::Yes, 6))
        kit::DockForm::closeform(kit::ModalResult::Cancel);
}
