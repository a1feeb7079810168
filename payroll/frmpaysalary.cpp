/*
 * Joins the salary payment widgets to a tsalarypaymentmodule, which owns the queries and does the
 * checking, numbering and saving, while the window shows its state and tells its refusals. The
 * constructor makes the module first, then the widgets over its still closed queries, and reads
 * data last. Scrolling the payment list leads to showheader(), which has the module read the
 * detail and then repaints the employee boxes and totals. A typed or searched employee id goes
 * through chooseemployee() to the same repainting. addpayment() runs a whole payment through the
 * module without the editors and ends in that display too.
 */
#include "payroll/frmpaysalary.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "payroll/payrollforms.h"
#include "reporting/engine/kelvoreport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Gives an empty string for a null or closed data set, an unknown field and a null value, so
// callers can use the result unchecked. An empty set is still read while it is being edited, so
// that the values of a first, unsaved row can be had.
QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// Given to the employee editor as its right and asked again by makereadonly() for the search
// button, so that box and button lock together.
const char *const rightemployeelocked = "024003";

} // namespace

tfrmpaysalaryfo::tfrmpaysalaryfo(QWidget *parent) : tdocframefo(parent)
{
    module_ = std::make_unique<tsalarypaymentmodule>(connection(), transaction(), doccontext(false), this);
    setmodule(*module_, module_->sqlsalarypaymentscount);
    // a save or a delete reads the list again as the bar pages it
    module_->relist = [this] { tdocframefo::changelimit(*wbuttonsdetail); };
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                       dbb_save, dbb_delete, dbb_print, dbb_refresh, dbb_close});
    // An option of "A;;B" gives the groups A and B, as empty parts are dropped; an empty option
    // gives an empty list.
    module_->setemployeegroups(userconfig(QStringLiteral("024001")).toString().split(u';', Qt::SkipEmptyParts));
    build();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    // Without an open connection the window is built but stays empty. With one, the order counts:
    // the lookup buffers load from the lists openlists() has opened, and the payments come last so
    // that their ids meet loaded names.
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        lbsalarytype_->load();
        lbpayment_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

tfrmpaysalaryfo::~tfrmpaysalaryfo()
{
    // The kept splitter and grid are child widgets, destroyed by the base destructor after this
    // body, so their state has to be written while they still exist.
    tstatfile1->writeBeforeDestroy();
    // Destroying the editor can take the focus from it and emit editingFinished. By then module_
    // is already gone, as members die before child widgets, so the handler must be cut off here.
    disconnect(wemployeeid, nullptr, this, nullptr);
}

// Makes the widgets first and hangs the handlers on the module's queries afterwards, all before
// the constructor opens anything, so that the first opening already runs through them.
void tfrmpaysalaryfo::build()
{
    tsalarypaymentmodule &m = *module_;
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    auto *head = new QWidget(body);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    auto label = [this](QWidget *parent, const char *name, const char *key) { return textlabel(parent, name, key); };
    auto buffer = [this](const char *name, kit::DataSet *ds, const char *key, const char *shown) {
        auto *b = new kit::LookupBuffer(L(name), this);
        b->setDataSet(ds, {L(key), L(shown)});
        return b;
    };
    // These boxes are bound to no field: showemployee() fills them from the employee query, and
    // without focus they stay out of the Tab order.
    auto info = [](QWidget *parent, const char *name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(L(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    lbdivision_ = buffer("lbdivision", m.sqldivision, "id", "description");
    lbsalarytype_ = buffer("lbsalarytype", m.sqlsalarytype, "id", "name");
    lbpayment_ = buffer("lbpayment", m.sqlpayment, "id", "name");

    wdivision = headereditor<kit::DbLookupCombo>(head, "wdivision", L("division"), L(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, L("id"), L("description"));
    wtransid = headereditor<kit::DbLineEdit>(head, "wtransid", L("refid"));
    wtransid->setFocusPolicy(Qt::NoFocus);
    wdate = headereditor<kit::DbDateEdit>(head, "wdate", L("transdate"), L(docright::datelocked));
    wtime = headereditor<kit::DbLineEdit>(head, "wtime", L("transtime"));

    auto *employee = new QGroupBox(head);
    employee->setObjectName(QStringLiteral("gbemployee"));
    auto *eg = new QGridLayout(employee);
    auto *idbox = new QWidget(employee);
    auto *ih = new QHBoxLayout(idbox);
    ih->setContentsMargins(0, 0, 0, 0);
    ih->setSpacing(1);
    wemployeeid = headereditor<kit::DbLineEdit>(idbox, "wemployeeid", L("employeeid"), L(rightemployeelocked));
    btnemployee = new QToolButton(idbox);
    btnemployee->setObjectName(QStringLiteral("btnemployee"));
    btnemployee->setText(QStringLiteral("..."));
    btnemployee->setFocusPolicy(Qt::NoFocus);
    ih->addWidget(wemployeeid, 1);
    ih->addWidget(btnemployee);
    wname = info(employee, "wname");
    waddress = info(employee, "waddress");
    wtaxid = info(employee, "wtaxid");
    eg->addWidget(label(employee, "lblid", "lbl_id"), 0, 0);
    eg->addWidget(idbox, 0, 1);
    eg->addWidget(label(employee, "lblname", "lbl_name"), 1, 0);
    eg->addWidget(wname, 1, 1);
    eg->addWidget(label(employee, "lbladdress", "lbl_address"), 2, 0);
    eg->addWidget(waddress, 2, 1);
    eg->addWidget(label(employee, "lbltaxid", "lbl_taxid"), 3, 0);
    eg->addWidget(wtaxid, 3, 1);
    eg->setColumnStretch(1, 1);

    wsalarytype = headereditor<kit::DbLookupCombo>(head, "wsalarytype", L("salaryid"));
    wsalarytype->setLookup(lbsalarytype_, L("id"), L("name"));
    wpaymenttype = headereditor<kit::DbLookupCombo>(head, "wpaymenttype", L("paymenttype"), L("009003"));
    wpaymenttype->setLookup(lbpayment_, L("id"), L("name"));
    wpaymentvalue = headereditor<kit::DbNumberEdit>(head, "wpaymentvalue", L("paymentvalue"));
    wrefpayment = headereditor<kit::DbLineEdit>(head, "wrefpayment", L("refpayment"));

    // The last widget of a row raises r: division and number share row 0, date and time row 1, and
    // the employee box spans the four columns of row 2. A widget added after the raising one would
    // land a row lower.
    int r = 0;
    g->addWidget(label(head, "lbldivision", "lbl_division"), r, 0);
    g->addWidget(wdivision, r, 1);
    g->addWidget(label(head, "lbltransid", "lbl_transid"), r, 2);
    g->addWidget(wtransid, r++, 3);
    g->addWidget(label(head, "lbldate", "lbl_date"), r, 0);
    g->addWidget(wdate, r, 1);
    g->addWidget(label(head, "lbltime", "lbl_time"), r, 2);
    g->addWidget(wtime, r++, 3);
    g->addWidget(employee, r++, 0, 1, 4);
    g->addWidget(label(head, "lblsalarytype", "lbl_listofsalaries"), r, 0);
    g->addWidget(wsalarytype, r, 1);
    g->addWidget(label(head, "lblpaymenttype", "lbl_paymenttype"), r, 2);
    g->addWidget(wpaymenttype, r++, 3);
    g->addWidget(label(head, "lblpayment", "lbl_payment"), r, 0);
    g->addWidget(wpaymentvalue, r, 1);
    g->addWidget(label(head, "lblpaymentref", "lbl_paymentref"), r, 2);
    g->addWidget(wrefpayment, r++, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    body->addWidget(head);

    auto *detail = new QWidget(body);
    auto *dv = new QVBoxLayout(detail);
    dv->setContentsMargins(0, 0, 0, 0);
    dv->addWidget(textlabel(detail, "lblsalarydetail", "lbl_salarydetail"));
    wsalarydetail = new kit::DbGrid(detail);
    wsalarydetail->setObjectName(QStringLiteral("wsalarydetail"));
    std::vector<kit::GridColumn> columns;
    for (const char *field : {"salaryname", "balance"}) {
        kit::GridColumn c;
        c.field = L(field);
        columns.push_back(c);
    }
    wsalarydetail->setDataSet(m.sqlsalaries, columns);
    wsalarydetail->setEditable(false);
    wsalarydetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dv->addWidget(wsalarydetail, 1);
    // The figure is handed over as a function, so a later showing of the totals asks the module
    // for its present balance. The box is then fetched by its name, which works only once the bar
    // has made it.
    dv->addWidget(totalsbar(detail, {{"wbalance", [this] { return payrollmoney(module_->balance()); }}}));
    wbalance = totalline("wbalance");
    auto *remain = new QWidget(detail);
    auto *rh = new QHBoxLayout(remain);
    rh->setContentsMargins(4, 0, 4, 0);
    rh->addStretch(1);
    rh->addWidget(textlabel(remain, "lblsalarybal", "str_remainingsalary"));
    wsalarybal = addtotal(remain, {"wsalarybal", [this] { return payrollmoney(module_->remaining()); }});
    rh->addWidget(wsalarybal);
    dv->addWidget(remain);
    body->addWidget(detail);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    tstatfile1->keep(wsalarydetail);
    setnewfocus({wdivision, wemployeeid}, wpaymentvalue);

    kit::SqlQuery *h = m.sqlsalarypayments;
    // While infind is set, the rows passed over do not each reread the detail and repaint the
    // boxes.
    h->AfterScroll = [this](kit::DataSet &) {
        if (!wbuttonsdetail->infind)
            showheader();
    };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    // Field handlers are hung on at each opening, on the fields that opening delivers. A field the
    // query lacks is passed over.
    h->AfterOpen = [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(L("division")))
            f->ondataentered = [this](kit::Field &fl) {
                if (!module_->choosedivision(fl.asString()))
                    message(saveerror());
                // Loaded again whether or not the module took the division, so the combo does not
                // keep an outdated list after a refusal.
                lbdivision_->load();
            };
        // Repaints the totals as soon as an amount is entered, so the remaining salary follows
        // before the payment is saved.
        if (kit::Field *f = ds.findField(L("paymentvalue")))
            f->ondataentered = [this](kit::Field &) { showtotals(); };
    };
    // Opening the division list on a new payment first gives back a number already drawn. A stored
    // payment being edited is not in the Insert state and keeps its number.
    wdivision->onbeforedropdown = [this] {
        if (module_->sqlsalarypayments->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->releasenumber();
        return true;
    };
    connect(&m, &tdocmodule::totalschanged, this, [this] { showemployee(); });
    connect(wemployeeid, &QLineEdit::editingFinished, this, &tfrmpaysalaryfo::wemployeeid_ondataentered);
    connect(btnemployee, &QToolButton::clicked, this, &tfrmpaysalaryfo::wemployeeid_onexecute);
    // QLineEdit reports Enter through returnPressed and editingFinished alike. With an id in the
    // box this handler does nothing and the entry is checked by the other; with an empty box it
    // opens the search.
    connect(wemployeeid, &QLineEdit::returnPressed, this, [this] {
        if (wemployeeid->text().isEmpty())
            wemployeeid_onexecute();
    });

    buildreports({{"dsSalaryPayments", h},
                  {"dsSalaries", m.sqlsalaries},
                  {"dsSalariesRecord", m.sqlsalariesrecord},
                  {"dsemployee", m.sqlemployee},
                  {"dsPayment", m.sqlpayment},
                  {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr}});
    TKelvo1 = report(0);
}

void tfrmpaysalaryfo::updatelang()
{
    tdocframefo::updatelang();
    // The grid is null until build() has run; up to then just the frame's own texts are set.
    if (!wsalarydetail)
        return;
    if (auto *box = findChild<QGroupBox *>(QStringLiteral("gbemployee")))
        box->setTitle(getlabel(L("lbl_employee")));
    // The keys stand in the order of the grid's columns, salaryname and then balance.
    int c = 0;
    for (const char *key : {"str_description", "str_value"})
        wsalarydetail->setColumnHeader(c++, getstr(L(key)));
}

void tfrmpaysalaryfo::makereadonly(bool readonly)
{
    // The frame goes first, as it may open the editors; the lines after it then narrow that. A
    // userright() of true means locked here, and the number stays read-only even while the payment
    // is edited.
    tdocframefo::makereadonly(readonly);
    if (btnemployee)
        btnemployee->setEnabled(!readonly && !userright(L(rightemployeelocked)));
    if (wtransid)
        wtransid->setReadOnly(true);
}

// Clears the boxes when no employee is found, so that the previous payment's name does not stay
// beside another id.
void tfrmpaysalaryfo::showemployee()
{
    kit::SqlQuery *e = module_->sqlemployee;
    const bool found = e->active() && !e->isEmpty();
    wname->setText(found ? text(e, "name") : QString());
    waddress->setText(found ? text(e, "address") : QString());
    wtaxid->setText(found ? text(e, "taxid") : QString());
    showtotals();
}

void tfrmpaysalaryfo::showheader()
{
    // Must precede showemployee(), which paints whatever the employee query holds at that moment.
    module_->showdetail();
    showemployee();
}

void tfrmpaysalaryfo::documentstarted()
{
    lbdivision_->load();
    if (!module_->result().ok())
        message(saveerror());
    showemployee();
}

void tfrmpaysalaryfo::wemployeeid_ondataentered()
{
    kit::SqlQuery *h = module_->header();
    // editingFinished also comes when the focus merely leaves the box, so outside an edit the
    // handler must do nothing.
    if (!h->active() || !h->editing())
        return;
    // Read from the field and not from the box, since the search below sets the field and then
    // calls this method.
    const QString id = text(h, "employeeid");
    if (module_->chooseemployee(id) == tdocentry::notfound) {
        showemployee();
        message(id + getstr(QStringLiteral("str_notfound")));
        wemployeeid->setFocus();
        return;
    }
    showemployee();
}

void tfrmpaysalaryfo::wemployeeid_onexecute()
{
    if (wemployeeid->isReadOnly())
        return;
    if (tfrmfindmasterfo *f = frmfindemployeefo()) {
        QString id = wemployeeid->text();
        if (f->findmaster(id)) {
            wemployeeid->setFocus();
            // Setting a field in code does not emit editingFinished, so the entry handler is
            // called directly. A search given up leaves the payment untouched.
            module_->header()->fieldByName(QStringLiteral("employeeid"))->setValue(id);
            wemployeeid_ondataentered();
        }
    }
}

bool tfrmpaysalaryfo::checkbeforesave()
{
    kit::SqlQuery *h = module_->header();
    // Trimmed, so an id of blanks alone counts as missing. Returning false holds the save back,
    // with the focus on the box to be filled.
    if (text(h, "employeeid").trimmed().isEmpty()) {
        message(getstr(QStringLiteral("str_employee")) + u' ' + getstr(QStringLiteral("str_notblank")));
        wemployeeid->setFocus();
        return false;
    }
    return true;
}

void tfrmpaysalaryfo::aftersave()
{
    makereadonly(true);
    showheader();
}

// Locks the editors and shows the list's current payment after success and refusal alike, and
// tells the refusal last, over an up-to-date display. The result lets a calling run stop at the
// first refusal.
bool tfrmpaysalaryfo::addpayment(const QString &division, const QString &employee, unsigned salaryid, double amount,
                                 unsigned paymenttype, const QString &refpayment)
{
    const bool ok = module_->addpayment(division, employee, salaryid, amount, paymenttype, refpayment);
    makereadonly(true);
    showheader();
    if (!ok)
        message(saveerror());
    return ok;
}

bool tfrmpaysalaryfo::beforeprint(kelvo::TKelvo &report)
{
    kit::SqlQuery *h = module_->sqlsalarypayments;
    // There is nothing to print without a payment. Otherwise the two figures are taken from the
    // module just before printing, so they match the totals on screen.
    if (!h->active() || h->isEmpty())
        return false;
    report.setreportvariable(L("SalariesBalance"), rules::EvalValue::real(module_->balance()));
    report.setreportvariable(L("SalariesRemain"), rules::EvalValue::real(module_->remaining()));
    return true;
}
