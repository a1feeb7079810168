/*
 * Builds the stock issue window and connects it to its module. The constructor creates the module,
 * has the inherited frame build body, popup and print list around its datasets, then hooks the
 * field and dataset events. After that a typed value goes from a field's event into a module
 * method, and the result comes back as a name, a total or a message. The dataset events also keep
 * the module's last product current, which serial scanning relies on. The constructor's order
 * matters, because later steps use widgets and actions made by earlier ones.
 */
#include "inventory/frminventoryout.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statdata.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// The scan handler finds the serial column by the name "snproduct", so renaming that field here
// alone would leave it no cell to go to.
const std::vector<tdoclinecolumn> linecolumns = {
    {"productid", kit::GridColumnKind::Button, "str_id"},
    {"productname", kit::GridColumnKind::Text, "str_name", true},
    {"snproduct", kit::GridColumnKind::Lookup, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
    {"qty", kit::GridColumnKind::Real, "str_quantity"},
    {"unit", kit::GridColumnKind::Lookup, "str_unit"}, // picked from the product's units
    {"memo", kit::GridColumnKind::Text, "str_memo"},
};

} // namespace

tfrminventoryoutfo::tfrminventoryoutfo(QWidget *parent) : tstockdocframe(parent)
{
    module_ = std::make_unique<tinventoryoutmodule>(connection(), transaction(), doccontext(true), this);
    setstockmodule(*module_, module_->sqlinventoryoutcount);
    // every kind of product may leave: stock, services and packages
    buildbody(false, [this] { return buildheader(); }, linecolumns, {.services = true, .packages = true},
              {{"wamtitem", [this] { return QString::number(module_->totals().amtitem); }},
               {"wsumqty", [this] { return qtytext(module_->totals().sumqty); }}});
    buildpopup([this](QMenu *menu) {
        batchsn = new QAction(menu);
        batchsn->setObjectName(QStringLiteral("batchsn"));
        batchsn->setCheckable(true);
        connect(batchsn, &QAction::toggled, this, &tfrminventoryoutfo::checkbatchsn);
        menu->addAction(batchsn);
    });
    // Must follow buildpopup, which makes the action that both callbacks use.
    tstatfile1->keep(
        QStringLiteral("batchsn"), [this](const kit::StatSection &s) { batchsn->setChecked(s.readBool(L("batchsn"))); },
        [this](kit::StatSection &s) { s.writeBool(L("batchsn"), batchsn->isChecked()); }, this);
    // The last two datasets belong to the options form and are passed as null when that form does
    // not exist.
    buildprint({
        {"dsInventoryout", module_->sqlinventoryout},
        {"dsInventoryoutDetail", module_->sqlinventoryoutdetail},
        {"dsDivision", module_->sqldivision},
        {"dsDepartement", module_->sqldepartement},
        {"dsProduct", module_->sqlfindproduct},
        {"dsfindaccount", module_->sqlfindaccount},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr},
    });
    bindheader();
    bindlines();
    {
        // the product a serial scanned into a fresh line belongs to
        kit::DataSet *d = module_->sqlinventoryoutdetail;
        // An event holds one handler, so the one already installed is kept and called after ours;
        // plain assignment would drop it.
        auto posted = d->AfterPost;
        d->AfterPost = [this, posted](kit::DataSet &ds) {
            module_->setlastproduct(ds.fieldByName(QStringLiteral("productid"))->asString());
            if (posted)
                posted(ds);
        };
        auto scrolled = d->AfterScroll;
        d->AfterScroll = [this, scrolled](kit::DataSet &ds) {
            // A line still being edited may have no product yet, and taking its empty code would
            // wipe the one the next scan needs. After posting a line with "P1" and appending
            // another, the last product stays "P1".
            if (!ds.editing() && !ds.isEmpty())
                module_->setlastproduct(ds.fieldByName(QStringLiteral("productid"))->asString());
            if (scrolled)
                scrolled(ds);
        };
    }
    setnewfocus({wdivision}, wdepartement);
    savefocus_ = wgrid;
    const tdocfamily &f = *inventoryoutmode.family;
    fieldtitles(module_->sqlinventoryout, {{f.idcolumn, "str_transid"},
                                           {f.datecolumn, "str_transdate"},
                                           {"division", "str_division"},
                                           {"departement", "str_departement"},
                                           {"accountid", "str_account"},
                                           {"memo", "str_memo"}});
    updatelang();
    applyframeoptions();
    // Called directly because toggled fires only on a change: an action that was never ticked
    // would otherwise leave the grid's Return setting untouched.
    checkbatchsn();
    makereadonly(true);
    // Comes last, so that any event raised by opening meets its handlers and widgets in place.
    openstock();
}

// Saving belongs in the destructor body, while the action whose tick is written still exists.
tfrminventoryoutfo::~tfrminventoryoutfo() { tstatfile1->writeBeforeDestroy(); }

QWidget *tfrminventoryoutfo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    buildheadereditors(w, true, true);
    QWidget *accountbox = pickerbox(w, waccountid, btnaccount, "waccountid", "btnaccount", "accountid", 0,
                                    [this] { waccountid_onexecute(); });
    waccountname = totalbox(accountbox, "waccountname");
    waccountname->setAlignment(Qt::AlignLeft);
    // The cast holds only as long as pickerbox gives its box a QHBoxLayout. Stretch 1 lets the
    // name take the spare width.
    static_cast<QHBoxLayout *>(accountbox->layout())->addWidget(waccountname, 1);
    formrows(g, w,
             {{"lbldivision", "lbl_division", wdivision},
              {"lbldepartement", "lbl_departement", wdepartement},
              {"lbltransid", "lbl_transid", wtransid}});
    formrows(g, w,
             {{"lbldate", "lbl_date", wdate}, {"lbltime", "lbl_time", wtime}, {"lblaccount", "lbl_contraaccount", accountbox}},
             0, 2);
    // The blocks above have three rows each, so the memo goes to row 3, its editor spanning
    // columns 1 to 3.
    g->addWidget(textlabel(w, "lblmemo", "lbl_memo"), 3, 0);
    g->addWidget(wmemonew, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return w;
}

void tfrminventoryoutfo::checkbatchsn()
{
    // ticked, Return stays in the serial cell: a scanner enters one serial a line
    if (wgrid)
        wgrid->setReturnMovesNext(!batchsn->isChecked());
}

void tfrminventoryoutfo::bindheaderfields(kit::DataSet &header)
{
    if (kit::Field *f = header.findField(QStringLiteral("accountid")))
        f->ondataentered = [this](kit::Field &fl) {
            // Only notfound gives a message. The name is refreshed in every case, so the box shows
            // what the module holds.
            if (module_->enteraccount(fl.asString()) == tdocentry::notfound)
                message(fl.asString() + getstr(QStringLiteral("str_notfound")));
            waccountname->setText(module_->accountname());
        };
}

void tfrminventoryoutfo::bindlinefields(kit::DataSet &ds)
{
    bindlineproduct(
        ds, [this](QString &code) { return module_->checkproduct(code); },
        [this](const QString &code) { return module_->enterproduct(code); }, true);
    auto on = [&ds](const char *name) { return ds.findField(L(name)); };
    if (kit::Field *f = on("qty"))
        // below zero is refused with its message, the line keeping what it
        // held, rather than taken as none
        f->onsetvalue = qtyrule("str_qtynegative", [this](double q) { return module_->checkstock(q); });
    if (kit::Field *f = on("unit"))
        f->ondataentered = [this](kit::Field &fl) {
            module_->enterunit(fl.asString());
            showtotals();
        };
    if (kit::Field *f = on("snproduct"))
        f->ondataentered = [this](kit::Field &fl) {
            // Read first, so the scanned text survives whatever entering the product does to the
            // line.
            const QString sn = fl.asString();
            // a serial scanned into a fresh line is one of the product of the line before
            kit::DataSet *line = module_->sqlinventoryoutdetail;
            const QString last = module_->lastproduct();
            // With last product "P1" and serial "S7" on a line without product, "P1" is set and
            // entered before "S7" reaches entersn. With no last product, the serial goes in alone.
            if (line->fieldByName(QStringLiteral("productid"))->asString().isEmpty() && !last.isEmpty()) {
                line->fieldByName(QStringLiteral("productid"))->setAsString(last);
                module_->enterproduct(last);
            }
            module_->entersn(sn);
            // a run of scanned serials: one line each
            if (batchsn->isChecked() && module_->postline()) {
                // Reached only if the line was posted; a refused post leaves the user on the same
                // line. Posting also fires AfterPost, which stores the product for the next scan.
                module_->sqlinventoryoutdetail->append();
                // Waits for the event loop, so the cell is chosen after this handler has returned,
                // using the row current by then. With wgrid as context, the call is dropped if the
                // grid is gone.
                QTimer::singleShot(0, wgrid, [this] {
                    for (int c = 0; c < wgrid->columnCountDefined(); ++c)
                        if (wgrid->column(c).field == QLatin1String("snproduct"))
                            wgrid->setCurrentIndex(wgrid->gridmodel().index(
                                module_->sqlinventoryoutdetail->currentDisplayRow(), c));
                });
            }
        };
}

void tfrminventoryoutfo::waccountid_onexecute()
{
    pickinto(waccountid, "accountid", [](QString &value) {
        tfrmfindmasterfo *finder = frmfindaccountfo();
        return finder && finder->findmaster(value);
    });
}

// The name box is not bound to a dataset, so it is filled by hand here and after an account is
// entered, and cleared for a new document.
void tfrminventoryoutfo::headershown() { waccountname->setText(module_->accountname()); }

// The protocol's own steps

void tfrminventoryoutfo::documentstarted()
{
    tstockdocframe::documentstarted();
    waccountname->clear();
}

bool tfrminventoryoutfo::checkbeforesave()
{
    return tellrefusal(module_->checkbeforesave(), {{"id", wtransid}}, waccountid);
}

QString tfrminventoryoutfo::refusaltext(const QString &refusal) const
{
    // Refusals other than the two tested here get the account field's title in front, so a new one
    // about another field needs its own branch.
    if (refusal == QLatin1String("str_account"))
        return getstr(refusal) + u' ' + getstr(QStringLiteral("str_notblank"));
    if (refusal == QLatin1String("str_transid"))
        return tstockdocframe::refusaltext(refusal);
    return fieldtext(module_->sqlinventoryout, "accountid") + getstr(refusal);
}

// Texts and read-only state

void tfrminventoryoutfo::updatelang()
{
    tstockdocframe::updatelang();
    if (batchsn)
        batchsn->setText(getlabel(QStringLiteral("lbl_inputbatchsn")));
}

void tfrminventoryoutfo::makereadonly(bool readonly)
{
    tstockdocframe::makereadonly(readonly);
    if (btnaccount)
        btnaccount->setEnabled(!readonly);
}
