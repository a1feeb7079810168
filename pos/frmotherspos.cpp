/*
 * Builds the dialog that shows and edits the general data of the current sale: division, customer,
 * bill-to, salesman, tax number, ship-to and memos, with the customer's balances. Editors are
 * bound to fields of the module's datasets, while the entry steps hang on the sale's fields, so a
 * changed field runs its step through the module. The customer step leads on to bill-to and
 * salesman and ends in showbalances, which recalculates the summary and fills the unbound amount
 * boxes. The window that owns the dialog is reached only through callbacks, each tested before it
 * is called.
 */
#include "pos/frmotherspos.h"

#include "app/langtexts.h"
#include "app/texthelpers.h"
#include "dataentry/frmfindmaster.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "pos/engine/posmode.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
QString L(const char *s) { return QString::fromLatin1(s); }
} // namespace

tfrmothersposfo::tfrmothersposfo(tsalesposmodule &module, QWidget *parent) : QDialog(parent), module_(module)
{
    setObjectName(QStringLiteral("frmothersposfo"));
    setModal(true);
    // the orders on top, then the customer, bill-to, salesman and general
    // groups, two columns of them
    auto *g = new QGridLayout(this);
    QFormLayout *form = nullptr;
    int groups = 0;
    // Starts a new group box and makes its form the one that later place() calls fill, so the
    // order of calls below decides the layout. Groups run left to right in two columns: the fourth
    // has groups = 3 and lands in row 1, column 1. Only the text key is stored here; updatelang
    // turns it into a title.
    auto group = [&](const char *name, const char *key) {
        auto *box = new QGroupBox(this);
        box->setObjectName(L(name));
        box->setProperty("textkey", L(key));
        groups_[ngroups_++] = box;
        form = new QFormLayout(box);
        g->addWidget(box, groups / 2, groups % 2);
        ++groups;
    };
    // Needs a group() call before it, since form is null until then, and a widget that already has
    // its object name, since the label's name is built from it (worderid gives lblworderid).
    auto place = [&](QWidget *w, const char *key) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("lbl") + w->objectName());
        l->setProperty("textkey", L(key));
        labels_[nlabels_++] = l;
        form->addRow(l, w);
        return l;
    };
    group("worderframe", "");
    // The box shows and edits the field of the dataset directly, so nothing here copies values.
    // Read-only boxes also refuse focus, which keeps them out of the Tab order.
    auto bound = [this](kit::DataSet *ds, const char *name, const char *field, bool readonly) {
        auto *e = new kit::DbLineEdit(this);
        e->setObjectName(L(name));
        e->setField(ds, L(field));
        if (readonly) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    // These boxes have no field behind them; their text comes from showbalances.
    auto shown = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(L(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    kit::DataSet *sale = module.sqlsales;
    // A plain combo box, not bound to the sale: it lists descriptions and carries the ids as item
    // data, and a choice leaves through divisionchosen.
    wdivision = new QComboBox(this);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    kit::SqlQuery *divisions = module.sqldivision;
    if (divisions->active())
        for (divisions->first(); !divisions->eof(); divisions->next())
            wdivision->addItem(divisions->fieldByName(QStringLiteral("description"))->asString(),
                               divisions->fieldByName(QStringLiteral("id"))->asString());
    place(wdivision, "lbl_division");
    worderid = bound(sale, "worderid", "orderid", true);
    place(worderid, "lbl_salesorder");
    wdoid = bound(sale, "wdoid", "deliveryorderid", true);
    place(wdoid, "lbl_deliveryorderid");
    group("wcustomer", "str_customer");
    wcustomerid = bound(sale, "wcustomerid", "customerid", false);
    place(wcustomerid, "lbl_id");
    wcustomername = bound(module.sqlcustomer, "wcustomername", "name", true);
    place(wcustomername, "lbl_name");
    wsntaxid = bound(module.sqlcustomer, "wsntaxid", "taxid", true);
    place(wsntaxid, "lbl_taxid");
    wcustomeraddress = bound(module.sqlcustomer, "wcustomeraddress", "address", true);
    place(wcustomeraddress, "lbl_address");
    wcreditlimit = shown("wcreditlimit");
    place(wcreditlimit, "lbl_creditlimit");
    wbalance = shown("wbalance");
    // This label is kept because showbalances rewrites it with the number of open invoices.
    lblbalance = place(wbalance, "lbl_balance");
    wtaxprint = new kit::DbCheckBox(this);
    wtaxprint->setObjectName(QStringLiteral("wtaxprint"));
    wtaxprint->setField(sale, QStringLiteral("taxprint"));
    place(wtaxprint, "lbl_printtax");
    wtaxprintid = bound(sale, "wtaxprintid", "taxprintid", false);
    place(wtaxprintid, "lbl_taxprintid");
    wamtpointbefore = shown("wamtpointbefore");
    place(wamtpointbefore, "lbl_pointbalance");
    wamtallpoint = shown("wamtallpoint");
    place(wamtallpoint, "lbl_totalpoint");
    group("wbilltoframe", "lbl_billto");
    wbillto = bound(sale, "wbillto", "billto", false);
    place(wbillto, "lbl_id");
    wbilltoname = bound(module.sqlBillTo, "wbilltoname", "name", true);
    place(wbilltoname, "lbl_name");
    wbilltoaddress = bound(module.sqlBillTo, "wbilltoaddress", "address", true);
    place(wbilltoaddress, "lbl_address");
    group("wsalesman", "str_salesman");
    wsalesmanid = bound(sale, "wsalesmanid", "salesmanid", false);
    place(wsalesmanid, "lbl_id");
    wsalesmanname = bound(module.sqlsalesman, "wsalesmanname", "name", true);
    place(wsalesmanname, "lbl_name");
    wsalesmanaddress = bound(module.sqlsalesman, "wsalesmanaddress", "address", true);
    place(wsalesmanaddress, "lbl_address");
    group("wgeneral", "str_general");
    wshipto = bound(sale, "wshipto", "shipto", false);
    place(wshipto, "lbl_shipto");
    wmemonew = bound(sale, "wmemonew", "memo", false);
    place(wmemonew, "lbl_memo");
    wmemoedit = bound(sale, "wmemoedit", "memoedit", false);
    place(wmemoedit, "lbl_memoedit");
    wreceivables = shown("wreceivables");
    place(wreceivables, "lbl_balance");
    wcurbalance = shown("wcurbalance");
    place(wcurbalance, "lbl_currentbalance");
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // With five groups this is row 3, column 1, just below the last group's row.
    g->addWidget(btncancel, (groups + 1) / 2, 1, Qt::AlignRight);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::hide);

    // Connected after the list is filled: adding the first item already changes the current index
    // and would otherwise report a division nobody chose.
    connect(wdivision, &QComboBox::currentIndexChanged, this, [this] {
        const QString d = wdivision->currentData().toString();
        if (!d.isEmpty() && divisionchosen)
            divisionchosen(d);
    });
    // Return in an empty code box opens its finder; a code left that names
    // nobody is said and the box keeps the focus.
    struct tcode {
        kit::DbLineEdit *box;
        tmasterfind kind;
        kit::SqlQuery *lookup;
    };
    // Customer and bill-to share the customer finder, but each is checked against its own lookup
    // query.
    const tcode codes[] = {{wcustomerid, tmasterfind::customer, module.sqlcustomer},
                           {wbillto, tmasterfind::customer, module.sqlBillTo},
                           {wsalesmanid, tmasterfind::salesman, module.sqlsalesman}};
    for (const tcode &c : codes) {
        // A filled or read-only box ignores Return here. The chosen code is entered through the
        // bound field rather than typed into the box, and a cancelled finder changes nothing.
        connect(c.box, &QLineEdit::returnPressed, this, [box = c.box, kind = c.kind] {
            if (!box->text().isEmpty() || box->isReadOnly())
                return;
            QString chosen;
            if (tfrmfindmasterfo *f = masterfinder(kind); f && f->findmaster(chosen)) {
                box->setFocus();
                if (kit::Field *fl = box->link().field())
                    fl->enterText(chosen);
            }
        });
        // Stays quiet when the dialog is hidden, when the box is empty, or when the lookup holds a
        // row for the code. The entry c is captured by copy because the table ends with the
        // constructor.
        connect(c.box, &QLineEdit::editingFinished, this, [this, c] {
            if (!isVisible() || c.box->text().isEmpty() || (c.lookup->active() && !c.lookup->isEmpty()))
                return;
            if (message)
                message(c.box->text() + getstr(QStringLiteral("str_notfound")));
            c.box->setFocus();
        });
    }
    // The handler already set on the sale is kept and runs first. The steps are attached to the
    // field objects, so they are set again at each open.
    auto opened = sale->AfterOpen;
    sale->AfterOpen = [this, opened](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        bindsteps(ds);
    };
    // A sale that is already open has passed its AfterOpen, so its steps are attached now.
    if (sale->active())
        bindsteps(*sale);
    // Has to follow the creation of the widgets, because it ends in showbalances, which writes to
    // the amount boxes.
    updatelang();
    applyrights();
}

void tfrmothersposfo::showdivision(const QString &division)
{
    // findData gives -1 for an id that is not in the list; the box then keeps what it shows.
    const int at = wdivision->findData(division);
    if (at < 0 || at == wdivision->currentIndex())
        return;
    // shown, not chosen: the sale keeps its division
    const QSignalBlocker quiet(wdivision);
    wdivision->setCurrentIndex(at);
}

void tfrmothersposfo::applyrights()
{
    const auto &right = module_.context().right;
    if (!right)
        return;
    // Only the part before the first semicolon is the division id: "01;Main" gives "01".
    showdivision(right(QStringLiteral("003002")).toString().section(u';', 0, 0).trimmed());
    // When this right is set the user sees the division but can neither change it nor reach it by
    // keyboard.
    const bool locked = right(QStringLiteral("003003")).toBool();
    wdivision->setEnabled(!locked);
    wdivision->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

void tfrmothersposfo::showEvent(QShowEvent *e)
{
    // the box shows the division of the sale on screen
    kit::DataSet *sale = module_.sqlsales;
    if (sale->active() && !sale->isEmpty())
        showdivision(sale->fieldByName(QStringLiteral("division"))->asString());
    QDialog::showEvent(e);
}

void tfrmothersposfo::bindsteps(kit::DataSet &sale)
{
    const std::pair<const char *, void (tfrmothersposfo::*)()> steps[] = {
        {"customerid", &tfrmothersposfo::wcustomerid_ondataentered},
        {"billto", &tfrmothersposfo::wbillto_ondataentered},
        {"salesmanid", &tfrmothersposfo::wsalesmanid_ondataentered},
        {"taxprint", &tfrmothersposfo::wtaxprint_ondataentered}};
    // Fields the sale does not have are skipped. The member pointer is copied into the handler,
    // since the table is gone once this function returns.
    for (const auto &[field, step] : steps)
        if (kit::Field *f = sale.findField(L(field)))
            f->ondataentered = [this, step = step](kit::Field &) { (this->*step)(); };
}

void tfrmothersposfo::updatelang()
{
    setWindowTitle(getcaption(QStringLiteral("cap_generaldata")));
    for (int i = 0; i < ngroups_; ++i) {
        const QString key = groups_[i]->property("textkey").toString();
        // The key's prefix picks the text table: "str_customer" goes to getstr, "lbl_billto" to
        // getlabel, and the orders group with its empty key gets no title.
        groups_[i]->setTitle(key.isEmpty() ? QString()
                                           : key.startsWith(QLatin1String("str_")) ? getstr(key) : getlabel(key));
    }
    for (int i = 0; i < nlabels_; ++i) {
        const QString key = labels_[i]->property("textkey").toString();
        labels_[i]->setText(key.startsWith(QLatin1String("str_")) ? getstr(key) : getlabel(key));
    }
    btncancel->setText(getlabel(QStringLiteral("lbl_closepos")));
    // The loop above has reset the balance label to its bare text, so the invoice count must be
    // put back.
    showbalances();
}

void tfrmothersposfo::wcustomerid_ondataentered()
{
    const tentry e = module_.entercustomer();
    // The field can change while the dialog is hidden, so it is shown first and the focus then
    // returns to the customer code. Bill-to, salesman and balances are left as they were.
    if (e == tentry::expired) {
        if (message)
            message(getstr(QStringLiteral("str_customerexpired")));
        if (!isVisible())
            show();
        wcustomerid->setFocus();
        return;
    }
    // The sale is given up through the callback, and returning here keeps the later steps from
    // running on it.
    if (e == tentry::overcreditlimit) {
        if (message)
            message(getstr(QStringLiteral("str_overcreditlimit")));
        if (cancelsale)
            cancelsale();
        return;
    }
    // The bill-to and salesman steps run only for an accepted customer; the salesman is skipped
    // when his lookup is closed and his box is empty. Results other than the two above still
    // refresh the balances.
    if (e == tentry::ok) {
        module_.enterbillto();
        if (module_.sqlsalesman->active() || !wsalesmanid->text().isEmpty())
            module_.entersalesman();
        // a customer who is not taxable gets no tax invoice
        const bool taxable = module_.sqlcustomer->fieldByName(QStringLiteral("taxable"))->asInteger() != 0;
        wtaxprint->setEnabled(taxable);
    }
    showbalances();
}

void tfrmothersposfo::wbillto_ondataentered()
{
    if (!wbillto->text().isEmpty())
        module_.enterbillto();
}

void tfrmothersposfo::wsalesmanid_ondataentered()
{
    if (!wsalesmanid->text().isEmpty())
        module_.entersalesman();
}

void tfrmothersposfo::wtaxprint_ondataentered()
{
    kit::DataSet *sale = module_.sqlsales;
    // Tested before nexttaxnumber is called, so no number is requested when the sale could not
    // take it.
    if (!sale->active() || !sale->editing())
        return;
    wtaxprintid->setReadOnly(false);
    sale->fieldByName(QStringLiteral("taxprintid"))->setAsString(module_.nexttaxnumber());
}

void tfrmothersposfo::showbalances()
{
    // Must come first: the totals and balances read below are those of this recalculation.
    module_.getsummary();
    const tsalestotals &t = module_.totals();
    // the amounts in the display format of the other windows' balances (the
    // points are counted, not money)
    const auto &format = module_.context().formatreal;
    // Without a display format from the context the plain number text is used.
    auto shown = [&format](double v) { return format ? format(v) : floatToText(v); };
    wcreditlimit->setText(shown(module_.creditlimit()));
    wbalance->setText(shown(module_.balance()));
    wreceivables->setText(shown(t.receivables));
    // The sale's receivables on top of the customer's balance: 300 and 1200 show as 1500.
    wcurbalance->setText(shown(t.receivables + module_.balance()));
    // the open invoices counted under a limit of invoices (a count of none
    // is not shown)
    const bool counted = module_.openinvoices() > 0;
    // Three open invoices add " (3)" to the label; with none it stands alone.
    lblbalance->setText(getlabel(QStringLiteral("lbl_balance")) +
                        (counted ? QStringLiteral(" (%1)").arg(module_.openinvoices()) : QString()));
    kit::DataSet *c = module_.sqlcustomer;
    const bool customer = c->active() && !c->isEmpty();
    // Both point boxes show 0 without a customer row. Otherwise 120 points before and 15 from the
    // module's points() show as 120 and 135.
    wamtpointbefore->setText(floatToText(customer ? module_.pointbefore() : 0));
    wamtallpoint->setText(floatToText(customer ? module_.pointbefore() + module_.points() : 0));
    // Called last, so that the listener finds the boxes already up to date.
    if (changed)
        changed();
}
