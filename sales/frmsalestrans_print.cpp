// The sales window's services of other units: the quantity keypad, the
// rounding-price dialog, the line tools of the grid's popup menu (stock
// balance, price histories, import of lines) and printing the document and
// its tax invoice.
#include "sales/frmsalestrans.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/pricehistory.h"
#include "dataentry/texim.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/frmroundingprice.h"
#include "sales/inputqtybarcode.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/salesprint.h"

#include <QDoubleSpinBox>
#include <QRadioButton>

namespace {

// The result of fieldByName is used without a test, so the name passed must be a field of that
// dataset; the same holds for linenumber.
QString linetext(kit::DataSet *d, const char *field) { return d->fieldByName(QString::fromLatin1(field))->asString(); }
double linenumber(kit::DataSet *d, const char *field) { return d->fieldByName(QString::fromLatin1(field))->asFloat(); }

// The current line, in edit; false when there is none to change.
bool editline(kit::DataSet *d)
{
    // An empty dataset still passes while it is being edited: that is a first line being entered
    // and not posted yet.
    if (!d->active() || (d->isEmpty() && !d->editing()) || d->readOnly())
        return false;
    if (!d->editing())
        d->edit();
    // The state is asked again because edit() may leave the dataset out of edit, and callers write
    // fields as soon as this returns true.
    return d->editing();
}

} // namespace

// Fills the window's service callbacks. Each gets the window as its argument instead of capturing
// it, and does nothing when its service cannot apply to the current line.
void tfrmsalestransfo::wireservices()
{
    showinputqty = [](tfrmsalestransfo &w) {
        kit::DataSet *d = w.module().sqlsalesdetail;
        if (w.readonly() || !d->active() || (d->isEmpty() && !d->editing()))
            return;
        ::showinputqty(linetext(d, "productid"), [&w, d](double qty) {
            // Runs when the keypad hands back a quantity, so the line is checked again here. The
            // window and the dataset are held by reference and pointer and must outlive this
            // callback.
            if (!editline(d))
                return;
            // The order matters: the field takes the quantity, the module applies its line rules,
            // the summary is reckoned from the result, and only then are the totals shown.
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
        // When setline refuses these figures the dialog is never shown and the line stays as it
        // was.
        if (!dialog.setline(!linetext(d, "productid").isEmpty(), linenumber(d, "salesqty"), linenumber(d, "price"),
                            linenumber(d, "grossamount"), linenumber(d, "valuedisc"), linenumber(d, "netamount")))
            return;
        if (dialog.exec() != QDialog::Accepted)
            return;
        const troundingapply a =
            applyroundingprice(dialog.rounding(), w.module().pricelowerbound(),
                               w.userright(QString::fromLatin1(w.mode().belowcostright)), dialog.wdisc->text());
        // Tested before editline, so a refused price neither puts the line in edit nor changes a
        // field.
        if (a.belowcost) {
            w.message(getstr(QStringLiteral("str_belowcostprice")));
            return;
        }
        if (!a.apply || !editline(d))
            return;
        d->fieldByName(QStringLiteral("price"))->setValue(a.price);
        w.module().enterprice(a.price);
        // The text goes in before the amount, so the amount has the last word. For example, 33.33
        // percent of 300 gives 99.99, while reaching 200 takes exactly 100.
        d->fieldByName(QStringLiteral("percentdisc"))->setValue(a.disctext);
        w.module().enterdiscounttext(a.disctext);
        // the discount as the dialog showed it: its percent as the text, the
        // amount that reaches the target (not a percent worked out again)
        if (a.setdiscvalue)
            w.module().enterdiscountvalue(a.discvalue);
        w.module().getsummary();
        w.showtotals();
    };

    printsales = [](tfrmsalestransfo &w) { w.printer().printsales(); };
    printtax = [](tfrmsalestransfo &w) { w.printer().printtax(); };
}

// Builds the print helper on the first call and returns the same one afterwards. The company and
// user sources are attached only during that first call, and only if the options window exists
// then.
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
    // The check box is read each time the hook is called, so a changed option counts without
    // rebuilding the printer. With no options window or no box the answer is false.
    h.groupdetail = [] { return frmoptionsfo && frmoptionsfo->wgroupdetail && frmoptionsfo->wgroupdetail->isChecked(); };
    h.groupsn = [] { return frmoptionsfo && frmoptionsfo->wgroupsn && frmoptionsfo->wgroupsn->isChecked(); };
    // The two parts are joined with no separator added, so one of them has to bring it.
    h.reportfile = [](const QString &base) { return kit::apppath() + getreportfile(base); };
    // The hooks are moved into the printer here, so all of them must be set before this line.
    printer_ = new tsalesprint(*module_, connection(), transaction(), std::move(h), this);
    if (frmoptionsfo) {
        printer_->setsource(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany);
        printer_->setsource(QStringLiteral("dsUser"), frmoptionsfo->sqluser);
    }
    return *printer_;
}

void tfrmsalestransfo::showinventorybalance()
{
    kit::DataSet *d = module_->sqlsalesdetail;
    if (!d->active() || (d->isEmpty() && !d->editing()) || linetext(d, "productid").isEmpty())
        return;
    kit::DataSet *p = module_->sqlfindproduct;
    auto *dialog = new tfrminventoryinfofo(this); // frees itself when closed
    dialog->productid = linetext(d, "productid");
    dialog->productname = linetext(d, "productname");
    // The lookup may still hold another product. If the line has A and the lookup B, the unit is
    // left alone instead of showing B's.
    if (p->active() && !p->isEmpty() && linetext(p, "id") == dialog->productid)
        dialog->productunit = linetext(p, "defunit");
    // The product fields must be filled before process() runs, and exec() comes last.
    dialog->process();
    dialog->exec();
}

void tfrmsalestransfo::showsalespricehistory()
{
    kit::DataSet *d = module_->sqlsalesdetail;
    if (!saleshistory_ || !d->active() || (d->isEmpty() && !d->editing()) || linetext(d, "productid").isEmpty())
        return;
    if (!saleshistory_->showhistory(linetext(module_->sqlsales, "customerid"), linetext(d, "productid"),
                                    linetext(d, "productname")))
        return;
    // A read-only document may still look at the history; only taking a price from it stops here.
    if (readonly() || !editline(d))
        return;
    const double price = saleshistory_->currentprice();
    // A refused price ends in the message, with the summary and totals not reckoned again.
    if (!module_->enterprice(price)) {
        message(getstr(QStringLiteral("str_belowcostprice")));
        return;
    }
    module_->getsummary();
    showtotals();
}

// Only shows the history: nothing is written back to the line, so there is no read-only check.
void tfrmsalestransfo::showpurchasehistory()
{
    kit::DataSet *d = module_->sqlsalesdetail;
    if (!purchasehistory_ || !d->active() || (d->isEmpty() && !d->editing()) ||
        linetext(d, "productid").isEmpty())
        return;
    purchasehistory_->showhistory(linetext(d, "productid"), linetext(d, "productname"), QString());
}

void tfrmsalestransfo::eximdetail()
{
    if (readonly())
        return;
    // The importer is made once and kept with its handlers, while the read-only check above is
    // made on every call.
    if (!texim1) {
        texim1 = new texim(this);
        texim1->datasource = module_->sqlsalesdetail;
        // Each imported line gets the rules a typed one gets after its
        // price: gross, discount amount from its text, tax and net.
        texim1->onafterrowimport = [this](teximform2 &) { module_->linerulesafterimport(); };
        // Totals wait for the end of the run: importing 500 lines applies the line rules 500 times
        // but reckons the summary here once.
        texim1->onafterexecute = [this](teximform2 &) {
            module_->getsummary();
            showtotals();
        };
    }
    texim1->execute();
}
