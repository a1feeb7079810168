/*
 * Enters, checks and prints down payment documents of either customers or suppliers; the mode
 * given to the module settles the side, and with it the party field, the texts, the lock right and
 * the report sources. The module holds the data and works out the balances, while the window shows
 * them and passes entries on. An entry in a header field goes to the module first, and the boxes
 * are then filled from it. Moving to another record, starting an edit and cancelling all go
 * through showheader, so the party, the balances and the rates are shown anew together.
 */
#include "finance/frmdownpayment.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/evalvalue.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

} // namespace

// The order matters: build reads the module's side and datasets, and the lookup buffers load from
// lists that openlists has opened. The window starts read-only.
tfrmdownpaymentfo::tfrmdownpaymentfo(const tdocmode &mode, QWidget *parent) : tfrmpartyframefo(parent)
{
    module_ = std::make_unique<tdownpaymentdocmodule>(mode, connection(), transaction(), doccontext(false), this);
    setmodule(*module_, module_->sqlcount);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                       dbb_save, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh,
                                       dbb_close});
    build();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        const bool types = module_->openlists();
        lbdivision_->load();
        lbcurrency_->load();
        lbpayment_->load();
        // Documents are opened only when openlists reports success; otherwise the user is told and
        // the window stays without records.
        if (types)
            wbuttonsdetail->doopenrecordset();
        else
            message(getstr(QStringLiteral("str_paymentdpnotfound")));
    }
}

// Done in the destructor's body, while the module and the child widgets still exist.
tfrmdownpaymentfo::~tfrmdownpaymentfo() { tstatfile1->writeBeforeDestroy(); }

// Makes the editors group by group and then places them, as the grids need finished widgets. The
// lookup buffers come first because the combos are tied to them, and the field events and reports
// last.
void tfrmdownpaymentfo::build()
{
    tdownpaymentdocmodule &m = *module_;
    const tdownpaymentside &side = m.side();
    const bool customer = side.customer;
    makelookups(m.sqldivision, m.sqlcurrency);
    lbpayment_ = new kit::LookupBuffer(QStringLiteral("lbpayment"), this);
    lbpayment_->setDataSet(m.sqlpayment, {QStringLiteral("id"), QStringLiteral("name")});

    auto *head = new QWidget(wclient);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    makedivision(head);
    // the number is typed only for a new document without automatic numbering
    wtransid = headereditor<kit::DbLineEdit>(head, "wtransid", QStringLiteral("id"), moderightid("013"));
    wdate = headereditor<kit::DbDateEdit>(head, "wdate", QStringLiteral("transdate"), L(docright::datelocked));
    QWidget *rates = makerates(head);

    QGroupBox *party = makeparty(head, customer, side.party, L(side.lockright));
    auto *pg = new QGridLayout(party);
    pg->setContentsMargins(4, 4, 4, 4);
    int pr = 0;
    // The id editor is placed through its parent widget, so whatever shares that holder with it is
    // placed along.
    placerows(pg, party,
              {{"lblid", "lbl_id", wpartyid->parentWidget()},
               {"lblname", "lbl_name", wpartyname},
               {"lbltaxid", "lbl_taxid", wsntaxid},
               {"lbladdress", "lbl_address", wpartyaddress}},
              pr);
    pg->setColumnStretch(1, 1);

    wmemocreate = headereditor<kit::DbLineEdit>(head, "wmemocreate", QStringLiteral("memo"));

    auto *dp = new QGroupBox(head);
    dp->setObjectName(QStringLiteral("groupDP"));
    auto *dg = new QGridLayout(dp);
    dg->setContentsMargins(4, 4, 4, 4);
    wpaymenttype = headereditor<kit::DbLookupCombo>(dp, "wpaymenttype", QStringLiteral("paymenttype"),
                                                    QStringLiteral("009003"));
    wpaymenttype->setLookup(lbpayment_, QStringLiteral("id"), QStringLiteral("name"));
    // This box and wcurbalance are tied to no field of the header; calculate_currbalance writes
    // their text, and it has to be called whenever something they depend on changes.
    wbalance = totalbox(dp, "wbalance");
    wdebit = headereditor<kit::DbNumberEdit>(dp, "wdebit", QStringLiteral("debit"));
    wcredit = headereditor<kit::DbNumberEdit>(dp, "wcredit", QStringLiteral("credit"));
    wcurbalance = totalbox(dp, "wcurbalance");
    int dr = 0;
    placerows(dg, dp,
              {{"lblpaymenttype", "lbl_paymenttype", wpaymenttype},
               {"lblbalance", "lbl_balance", wbalance},
               {"lblin", "str_in", wdebit},
               {"lblout", "str_out", wcredit},
               {"lblcurbalance", "str_currentbalance", wcurbalance}},
              dr);
    dg->setColumnStretch(1, 1);

    int r = 0;
    placerows(g, head,
              {{"lbldivision", "lbl_division", wdivision},
               {"lbltransid", "lbl_transid", wtransid},
               {"lbldate", "str_transdate", wdate},
               {"lblcurrency", "lbl_currency", rates}},
              r);
    // placerows moves r past the rows it has filled, so r is now both the height of the party box
    // and the next free row. With four rows the party spans rows 0 to 3, the memo goes to row 4,
    // the down payment box to row 5, and the empty row 6 takes the spare height.
    g->addWidget(party, 0, 2, r, 2);
    g->addWidget(textlabel(head, "lblmemo", "lbl_memo"), r, 0);
    g->addWidget(wmemocreate, r++, 1, 1, 3);
    g->addWidget(dp, r++, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(r, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(head);

    bindparty(m.sqlparty);

    kit::SqlQuery *h = m.sqlheader;
    bindheaderevents("id", [this](kit::DataSet &ds) {
        // A field that the dataset lacks is passed over. The module handles the new currency
        // before the rates are shown, or the old ones would appear.
        if (kit::Field *f = ds.findField(QStringLiteral("currtrans")))
            f->ondataentered = [this](kit::Field &) {
                module_->entercurrency();
                showrates();
            };
        // the type, the date and the amounts move the balance after
        using tenter = void (tdownpaymentdocmodule::*)();
        // The type and the date share one module method. To have another field move the balance,
        // add it here with its method.
        const std::pair<const char *, tenter> amounts[] = {{"paymenttype", &tdownpaymentdocmodule::enterpaymenttype},
                                                           {"transdate", &tdownpaymentdocmodule::enterpaymenttype},
                                                           {"debit", &tdownpaymentdocmodule::enterdebit},
                                                           {"credit", &tdownpaymentdocmodule::entercredit}};
        for (const auto &[field, enter] : amounts)
            if (kit::Field *f = ds.findField(L(field)))
                f->ondataentered = [this, enter](kit::Field &) {
                    (module_.get()->*enter)();
                    // Runs after the module's method, since both boxes are read from the module's
                    // state.
                    calculate_currbalance();
                };
    });
    fieldtitles(h, {{"id", "str_transid"},
                    {"division", "str_division"},
                    {side.party, customer ? "str_customerid" : "str_supplierid"}});
    // The first and fourth names depend on the side, and the report layouts have to use the same
    // ones. The company source is null without the options window.
    buildreports({{customer ? "dsCustomerDP" : "dssupplierDP", h},
                  {"dsPayment", m.sqlpayment},
                  {"dsDivision", m.sqldivision},
                  {customer ? "dscustomer" : "dssupplier", m.sqlparty},
                  {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr}});
    TKelvo1 = report(0);
}

void tfrmdownpaymentfo::makereadonly(bool readonly)
{
    tfrmpartyframefo::makereadonly(readonly);
    // The base class sets the general state first and this narrows it. The side's right is a lock:
    // a user who has it cannot pick another party even while editing.
    if (btnparty)
        btnparty->setEnabled(!readonly && !userright(L(module_->side().lockright)));
    // the number of a saved document stays what its journal lines bear
    if (wtransid && module_->editingsaved())
        wtransid->setReadOnly(true);
}

// Asks a book made for this one question, on the window's own connection and transaction and for
// the same side as the module.
bool tfrmdownpaymentfo::numberused(const QString &number)
{
    tdownpaymentbook book(module_->side(), *connection(), *transaction(), {});
    return book.numberused(number);
}

void tfrmdownpaymentfo::calculate_currbalance()
{
    wbalance->setText(money(module_->balancebefore()));
    wcurbalance->setText(money(module_->balanceafter()));
}

// The balances are refreshed with the party's details, so that figures of the party shown before
// do not stay beside the new name.
void tfrmdownpaymentfo::showparty()
{
    showpartyfacts(module_->sqlparty);
    calculate_currbalance();
}

// The division list is moved to the document's division first, if it is open and the document has
// one. The module is told of the move before anything is shown, because the balances are read from
// it.
void tfrmdownpaymentfo::showheader()
{
    kit::SqlQuery *h = module_->sqlheader;
    if (module_->sqldivision->active() && !text(h, "division").isEmpty())
        module_->sqldivision->locate(QStringLiteral("id"), text(h, "division"));
    module_->headermoved();
    showparty();
    showrates();
}

void tfrmdownpaymentfo::documentstarted()
{
    kit::SqlQuery *h = module_->sqlheader;
    const QString division = text(h, "division");
    // A division already filled in on the new document still goes through the module, which may
    // refuse it. The refusal is told, but the display is refreshed all the same.
    if (!division.isEmpty() && module_->choosedivision(division) == tdocentry::refused)
        tellrefusal();
    showparty();
    showrates();
    setnewfocus({wdivision, wtransid, wcurrency, wpartyid}, nullptr);
}

void tfrmdownpaymentfo::editstarted() { showheader(); }

// The boxes outside the header's fields do not go back by themselves when typed values are
// dropped, so they are filled again.
void tfrmdownpaymentfo::cancelled() { showheader(); }

// Stops at the first fault, tells it and puts the focus where it can be mended. A party id of
// spaces only counts as blank.
bool tfrmdownpaymentfo::checkbeforesave()
{
    kit::SqlQuery *h = module_->sqlheader;
    if (text(h, module_->side().party).trimmed().isEmpty()) {
        message(getstr(QLatin1String(module_->side().partykey)) + u' ' + getstr(QStringLiteral("str_notblank")));
        wpartyid->setFocus();
        return false;
    }
    // One amount above zero is enough: 0 in and 50 out passes, while 0 and 0, or -5 and 0, is
    // refused.
    if (!(number(h, "debit") > 0) && !(number(h, "credit") > 0)) {
        message(getstr(QStringLiteral("str_dpnotblank")));
        wdebit->setFocus();
        return false;
    }
    return true;
}

// Returning false stops the printing. The approval is asked before the report's variables are set,
// so a refusal leaves them alone.
bool tfrmdownpaymentfo::beforeprint(kelvo::TKelvo &report)
{
    // a printed document is printed again with the right or a supervisor's approval
    if (text(module_->sqlheader, "printed") == QLatin1String("1") &&
        !needright(moderightid("012"), module_->documentid()))
        return false;
    // The two balances are worked out by the module and are passed as variables, the same figures
    // that calculate_currbalance shows in the boxes.
    report.setreportvariable(QStringLiteral("DBBalance"), rules::EvalValue::real(module_->balancebefore()));
    report.setreportvariable(QStringLiteral("CurrentDP"), rules::EvalValue::real(module_->balanceafter()));
    report.setreportvariable(QStringLiteral("Debit"), rules::EvalValue::real(number(module_->sqlheader, "debit")));
    report.setreportvariable(QStringLiteral("Credit"), rules::EvalValue::real(number(module_->sqlheader, "credit")));
    return true;
}

void tfrmdownpaymentfo::afterprint(kelvo::TKelvo &, bool printed)
{
    // Comes before the early return, so it is also called when nothing was printed.
    approvaldone();
    kit::SqlQuery *h = module_->sqlheader;
    // A document is marked once: one already marked is not written again, and a closed or empty
    // header has nothing to mark.
    if (!printed || !h->active() || h->isEmpty() || text(h, "printed") == QLatin1String("1"))
        return;
    // The printing is already over here, so a failed mark is only told, with the module's detail
    // on a second line.
    if (!module_->markprinted())
        message(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + module_->result().detail);
}
