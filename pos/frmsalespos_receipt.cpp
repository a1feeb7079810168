// The cashier's receipt and tax invoice: the sales printer over the sale's
// datasets with the amounts the cashier's screen shows (what was tendered,
// the change, the points). The receipt normally goes to a receipt printer
// in its own command set, which cuts the paper and kicks the cash drawer
// (through the printer, a serial port or a command); its settings are the
// printer dialog's, kept in the window's state file.
#include "pos/frmsalespos.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "app/texthelpers.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "pos/frmoptionspos.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/universalprinter.h"
#include "sales/salesprint.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

void tfrmsalesposfo::buildreceipt()
{
    tsalesprinthooks h;
    h.approve = [this](const QString &right, const QString &reference) { return needright(right, reference); };
    h.approvaldone = [this] { approvaldone(); };
    h.askyes = [this](const QString &key) {
        const bool yes = askprint ? askprint(key)
                                  : askyesnosound(getstr(key), getcaption(QStringLiteral("cap_confirmation")),
                                                  QMessageBox::Yes, 6);
        taxasked_ = taxasked_ || yes;
        return yes;
    };
    h.groupdetail = [] { return frmoptionsfo && frmoptionsfo->wgroupdetail && frmoptionsfo->wgroupdetail->isChecked(); };
    h.groupsn = [] { return frmoptionsfo && frmoptionsfo->wgroupsn && frmoptionsfo->wgroupsn->isChecked(); };
    h.reportfile = [](const QString &base) { return kit::apppath() + getreportfile(base); };
    // the cashier is offered the tax invoice whenever the sale carries tax
    h.offertax = [this] { return module_->totals().amttax > 0; };
    h.amounts = [this] { return receiptamounts(); };
    printer_ = new tsalesprint(*module_, connection(), transaction(), std::move(h), this);
    if (frmoptionsfo) {
        printer_->setsource(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany);
        printer_->setsource(QStringLiteral("dsUser"), frmoptionsfo->sqluser);
    }
    printer_->setsource(QStringLiteral("dsShipments"), sqlshipments);

    // A receipt printer until the user chooses otherwise: raw text in its
    // first code page on continuous paper, cut at the end, the drawer
    // opened after the cut.
    tuniversalprinter &p = printer_->TKelvo1->printer();
    p.setrawmode(true);
    p.setraw_printercode(rpcEpsonTMSeries);
    p.setraw_codepage(rcpCP437);
    p.setraw_continuespage(true);
    p.setraw_cutpaperonfinish(true);
    p.setraw_draweraction(cdaOpenAfter);
    // both go to the printer unless the user chose otherwise
    printer_->TKelvo1->PrintDestination = kelvo::pd_Printer;
    printer_->TKelvo2->PrintDestination = kelvo::pd_Printer;
    // the row's own printout gives its place in the state file to the receipt
    if (kelvo::TKelvo *r = report())
        r->setstatfile(nullptr);
    printer_->TKelvo1->setstatfile(tstatfile1);
    printer_->TKelvo2->setstatfile(tstatfile1);
}

tsalesprintamounts tfrmsalesposfo::receiptamounts()
{
    const tsalestotals &t = module_->totals();
    tsalesprintamounts a = tsalesprintamounts::fromtotals(t);
    kit::DataSet *r = module_->sqlRewardDetail;
    if (r->active()) {
        auto col = [r](const char *n) { return r->fieldByName(QString::fromLatin1(n))->index(); };
        const int qty = col("salesqty"), gross = col("grossamount"), tax = col("salestax"), net = col("netamount");
        for (int row = 0; row < r->displayRowCount(); ++row) {
            if (r->isInsertRow(row))
                continue;
            a.rewardcount += r->displayValue(row, qty).toDouble();
            a.rewardbrutto += r->displayValue(row, gross).toDouble();
            a.rewardtax += r->displayValue(row, tax).toDouble();
            a.rewardnetto += r->displayValue(row, net).toDouble();
        }
    }
    a.paymentdiscount = t.cashdisc;
    a.paymentcharge = t.paymentcharge;
    a.realpayment = t.amtpayment;
    // the amount the customer handed over; a sale found again shows its payments
    double tendered = t.amtpayment;
    if (!wpayment->text().trimmed().isEmpty()) {
        try {
            tendered = paymenttyped();
        } catch (const std::exception &) {
        }
    }
    a.payment = tendered;
    a.changedue = module_->change(tendered);
    a.currentpoint = module_->points();
    a.pointbefore = module_->sqlcustomer->active() && !module_->sqlcustomer->isEmpty() ? module_->pointbefore() : 0;
    a.pointafter = a.pointbefore + a.currentpoint;
    return a;
}

void tfrmsalesposfo::printsales()
{
    if (!btnprint->isEnabled() || state() != tposstate::saved)
        return;
    if (btnnew->isEnabled())
        btnnew->setFocus();
    bool ran = false;
    taxasked_ = false;
    try {
        ran = printer_->printsales();
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
    }
    // after the tax invoice the cashier goes on in the code box (also when
    // its reprint was refused)
    if (std::exchange(taxasked_, false))
        wid->setFocus();
    if (!ran) {
        updatebuttons();
        return;
    }
    if (frmoptionsposfo->options().autonew) {
        newrecord();
        return;
    }
    // a receipt on paper is printed again only with the reprint right
    if (printer_->TKelvo1->PrintDestination == kelvo::pd_Printer)
        justsaved_ = false;
    updatebuttons();
}

void tfrmsalesposfo::printtax()
{
    if (state() != tposstate::saved)
        return;
    try {
        printer_->printtax();
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
    }
    wid->setFocus();
}
