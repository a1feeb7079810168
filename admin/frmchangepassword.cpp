/*
 * Lets the logged-in user replace their password after the old one has been checked. The check
 * unlocks the two edits for the new password, and btnok_onexecute goes on only when they are
 * unlocked, equal and short enough. What changepassword throws is shown by the slot of the OK
 * button, and the window stays open for another try.
 */
#include "admin/frmchangepassword.h"
#include "ui_frmchangepassword.h"

#include "admin/sessiontools.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "app/scramble.h"

tfrmchangepasswordfo::tfrmchangepasswordfo(QWidget *parent)
    : tdockform(parent), ui_(std::make_unique<Ui::tfrmchangepasswordfo>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmchangepasswordfo"));
    setcaptionkey(QStringLiteral("cap_changepassword"));
    updatelang();
    // Comes on Return or when the edit loses the focus, not on each key, so the old password is
    // compared once typed.
    connect(ui_->woldpassword, &QLineEdit::editingFinished, this, &tfrmchangepasswordfo::woldpassword_ondataentered);
    connect(ui_->btnok, &QPushButton::clicked, this, [this] {
        try {
            btnok_onexecute();
        } catch (const std::exception &e) {
            showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        }
    });
    connect(ui_->btnclose, &QPushButton::clicked, this, [this] { kit::DockForm::closeform(); });
    bindactionbutton(ui_->btnok, QStringLiteral("actok"));
    bindactionbutton(ui_->btnclose, QStringLiteral("actclose"));
    // A connection opened without a password lets the new one be typed at once.
    if (frmoptionsfo && frmoptionsfo->wmysql.Password.isEmpty()) {
        ui_->wnew1->setReadOnly(false);
        ui_->wnew2->setReadOnly(false);
    }
}

tfrmchangepasswordfo::~tfrmchangepasswordfo() = default;

void tfrmchangepasswordfo::updatelang()
{
    tdockform::updatelang();
    ui_->lbloldpassword->setText(getlabel(QStringLiteral("lbl_oldpassword")));
    ui_->lblnew1->setText(getlabel(QStringLiteral("lbl_newpassword")));
    ui_->lblnew2->setText(getlabel(QStringLiteral("lbl_confirmpassword")));
    ui_->btnok->setText(getlabel(QStringLiteral("lbl_ok")));
    ui_->btnclose->setText(getlabel(QStringLiteral("lbl_close")));
}

void tfrmchangepasswordfo::woldpassword_ondataentered()
{
    // Runs again after each entry, so a wrong old password locks edits that an earlier right one
    // had opened. Without the options they stay locked.
    const bool ok = frmoptionsfo && oldpasswordmatches(frmoptionsfo->wmysql, ui_->woldpassword->text());
    ui_->wnew1->setReadOnly(!ok);
    ui_->wnew2->setReadOnly(!ok);
}

bool tfrmchangepasswordfo::btnok_onexecute()
{
    // The read-only state of wnew1 is the record that the old password was accepted; code that
    // changes it elsewhere also changes who gets past this line.
    if (ui_->wnew1->isReadOnly())
        return false;
    if (ui_->wnew1->text() != ui_->wnew2->text()) {
        showmessagesound(getstr(QStringLiteral("str_passwordnotmatch")), {}, 1);
        ui_->wnew1->setFocus();
        return false;
    }
    if (!passwordfits(ui_->wnew1->text())) {
        showmessagesound(getstr(QStringLiteral("str_passwordtoolong")) +
                             QString::number(passwordlength(ui_->wnew1->text())) + QLatin1Char('.'),
                         {}, 1);
        ui_->wnew1->setFocus();
        return false;
    }
    changepassword(frmoptionsfo->wmysql, frmoptionsfo->currentuserid(), ui_->wnew1->text());
    kit::DockForm::closeform(kit::ModalResult::Ok);
    return true;
}
