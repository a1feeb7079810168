// The sales window's services of other units: the quantity keypad, the
// rounding-price dialog and printing the document and its tax invoice.
#include "sales/frmsalestrans.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmreqauhority.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/frmroundingprice.h"
#include "sales/inputqtybarcode.h"
#include "sales/salesdocmodule.h"
#include "sales/salesprint.h"

#include <QRadioButton>

namespace {

QString linetext(kit::DataSet *d, const char *field) { return d->fieldByName(QString::fromLatin1(field))->asString(); }
double linenumber(kit::DataSet *d, const char *field) { return d->fieldByName(QString::fromLatin1(field))->asFloat(); }

// The current line, in edit; false when there is none to change.
bool editline(kit::DataSet *d)
{
    if (!d->active() || (d->isEmpty() && !d->editing()) || d->readOnly())
        return false;
    if (!d->editing())
        d->edit();
    return d->editing();
}

} // namespace

void tfrmsalestransfo::wireservices()
{
    showinputqty = [](tfrmsalestransfo &w) {
        kit::DataSet *d = w.module().sqlsalesdetail;
        if (w.readonly() || !d->active() || (d->isEmpty() && !d->editing()))
            return;
        ::showinputqty(linetext(d, "productid"), [&w, d](double qty) {
            if (!editline(d))
                return;
            d->fieldByName(QStringLiteral("salesqty"))->setValue(qty);
            w.module().enterqty(qty);
            w.module().getsummary();
            w.showtotals();
        }, linenumber(d, "salesqty"));
    };

    showroundprice = [](tfrmsalestransfo &w) {
        kit::DataSet *d = w.module().sqlsalesdetail;
        if (w.readonly() || !d->active() || (d->isEmpty() && !d->editing()))
            return;
        tfrmroundingpricefo dialog(&w);
        if (!dialog.setline(!linetext(d, "productid").isEmpty(), linenumber(d, "salesqty"), linenumber(d, "price"),
                            linenumber(d, "grossamount"), linenumber(d, "valuedisc"), linenumber(d, "netamount")))
            return;
        if (dialog.exec() != QDialog::Accepted)
            return;
        const troundingapply a =
            applyroundingprice(dialog.rounding(), w.module().pricelowerbound(),
                               w.userright(QString::fromLatin1(w.mode().belowcostright)), linetext(d, "percentdisc"));
        if (a.belowcost) {
            w.message(getstr(QStringLiteral("str_belowcostprice")));
            return;
        }
        if (!a.apply || !editline(d))
            return;
        d->fieldByName(QStringLiteral("price"))->setValue(a.price);
        w.module().enterprice(a.price);
        d->fieldByName(QStringLiteral("percentdisc"))->setValue(a.disctext);
        w.module().enterdiscounttext(a.disctext);
        if (a.setdiscvalue) {
            const QString amount = QString::number(a.discvalue, 'f', 6);
            d->fieldByName(QStringLiteral("valuedisc"))->setValue(a.discvalue);
            w.module().typediscountvalue(amount);
        }
        w.module().getsummary();
        w.showtotals();
    };

    printsales = [](tfrmsalestransfo &w) { w.printer().printsales(); };
    printtax = [](tfrmsalestransfo &w) { w.printer().printtax(); };
}

tsalesprint &tfrmsalestransfo::printer()
{
    if (printer_)
        return *printer_;
    tsalesprinthooks h;
    h.approve = [this](const QString &right, const QString &reference) { return needright(right, reference); };
    h.approvaldone = [this] { approvaldone(); };
    h.askyes = [](const QString &key) {
        return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_confirmation")), QMessageBox::Yes);
    };
    h.groupdetail = [] { return frmoptionsfo && frmoptionsfo->wgroupdetail && frmoptionsfo->wgroupdetail->isChecked(); };
    h.groupsn = [] { return frmoptionsfo && frmoptionsfo->wgroupsn && frmoptionsfo->wgroupsn->isChecked(); };
    h.reportfile = [](const QString &base) { return kit::apppath() + getreportfile(base); };
    printer_ = new tsalesprint(*module_, connection(), transaction(), std::move(h), this);
    if (frmoptionsfo) {
        printer_->setsource(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany);
        printer_->setsource(QStringLiteral("dsUser"), frmoptionsfo->sqluser);
    }
    return *printer_;
}
