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
#include "kit/format.h"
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

QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

double number(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}

QLineEdit *infobox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

tfrmdownpaymentfo::tfrmdownpaymentfo(const tdocmode &mode, QWidget *parent) : tdocframefo(parent)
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
        if (types)
            wbuttonsdetail->doopenrecordset();
        else
            message(getstr(QStringLiteral("str_paymentdpnotfound")));
    }
}

tfrmdownpaymentfo::~tfrmdownpaymentfo() { tstatfile1->writeBeforeDestroy(); }

QString tfrmdownpaymentfo::money(double v) const
{
    QString format = QStringLiteral("#,##0.00");
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        format = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(v, format);
}

void tfrmdownpaymentfo::build()
{
    tdownpaymentdocmodule &m = *module_;
    const tdownpaymentside &side = m.side();
    const bool customer = side.customer;
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(m.sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    lbcurrency_ = new kit::LookupBuffer(QStringLiteral("lbcurrency"), this);
    lbcurrency_->setDataSet(m.sqlcurrency, {QStringLiteral("id"), QStringLiteral("name")});
    lbpayment_ = new kit::LookupBuffer(QStringLiteral("lbpayment"), this);
    lbpayment_->setDataSet(m.sqlpayment, {QStringLiteral("id"), QStringLiteral("name")});

    auto *head = new QWidget(wclient);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    wdivision = headereditor<kit::DbLookupCombo>(head, "wdivision", QStringLiteral("division"),
                                                 L(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    // the number is typed only for a new document without automatic numbering
    wtransid = headereditor<kit::DbLineEdit>(head, "wtransid", QStringLiteral("id"), moderightid("013"));
    wdate = headereditor<kit::DbDateEdit>(head, "wdate", QStringLiteral("transdate"), L(docright::datelocked));
    wcurrency = headereditor<kit::DbLookupCombo>(head, "wcurrency", QStringLiteral("currtrans"), QStringLiteral("005002"));
    wcurrency->setLookup(lbcurrency_, QStringLiteral("id"), QStringLiteral("name"));
    wrateused = headereditor<kit::DbNumberEdit>(head, "wrateused", QStringLiteral("rateused"), QStringLiteral("005002"));
    wratedefault =
        headereditor<kit::DbNumberEdit>(head, "wratedefault", QStringLiteral("ratedefault"), QStringLiteral("005002"));
    tlabel3 = new QLabel(QStringLiteral("="), head);
    tlabel3->setObjectName(QStringLiteral("tlabel3"));
    tdblabel1 = new QLabel(head);
    tdblabel1->setObjectName(QStringLiteral("tdblabel1"));
    auto *rates = new QWidget(head);
    auto *rh = new QHBoxLayout(rates);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->addWidget(wcurrency, 2);
    rh->addWidget(wrateused, 1);
    rh->addWidget(tlabel3);
    rh->addWidget(wratedefault, 1);
    rh->addWidget(tdblabel1);

    auto *party = new QGroupBox(head);
    party->setObjectName(customer ? QStringLiteral("wcustomer") : QStringLiteral("wsupplier"));
    titles_.emplace_back(party, customer ? "lbl_customer" : "lbl_supplier");
    auto *pg = new QGridLayout(party);
    pg->setContentsMargins(4, 4, 4, 4);
    auto *idrow = new QWidget(party);
    auto *ih = new QHBoxLayout(idrow);
    ih->setContentsMargins(0, 0, 0, 0);
    ih->setSpacing(1);
    wpartyid = headereditor<kit::DbLineEdit>(idrow, customer ? "wcustomerid" : "wsupplierid", L(side.party),
                                             L(side.lockright));
    btnparty = new QToolButton(idrow);
    btnparty->setObjectName(QStringLiteral("btnparty"));
    btnparty->setText(QStringLiteral("..."));
    btnparty->setFocusPolicy(Qt::NoFocus);
    ih->addWidget(wpartyid, 1);
    ih->addWidget(btnparty);
    wpartyname = infobox(party, customer ? "wcustomername" : "wsuppliername");
    wpartyaddress = infobox(party, customer ? "wcustomeraddress" : "wsupplieraddress");
    wsntaxid = infobox(party, "wsntaxid");
    int pr = 0;
    pg->addWidget(textlabel(party, "lblid", "lbl_id"), pr, 0);
    pg->addWidget(idrow, pr++, 1);
    pg->addWidget(textlabel(party, "lblname", "lbl_name"), pr, 0);
    pg->addWidget(wpartyname, pr++, 1);
    pg->addWidget(textlabel(party, "lbltaxid", "lbl_taxid"), pr, 0);
    pg->addWidget(wsntaxid, pr++, 1);
    pg->addWidget(textlabel(party, "lbladdress", "lbl_address"), pr, 0);
    pg->addWidget(wpartyaddress, pr++, 1);
    pg->setColumnStretch(1, 1);

    wmemocreate = headereditor<kit::DbLineEdit>(head, "wmemocreate", QStringLiteral("memo"));

    auto *dp = new QGroupBox(head);
    dp->setObjectName(QStringLiteral("groupDP"));
    auto *dg = new QGridLayout(dp);
    dg->setContentsMargins(4, 4, 4, 4);
    wpaymenttype = headereditor<kit::DbLookupCombo>(dp, "wpaymenttype", QStringLiteral("paymenttype"),
                                                    QStringLiteral("009003"));
    wpaymenttype->setLookup(lbpayment_, QStringLiteral("id"), QStringLiteral("name"));
    wbalance = totalbox(dp, "wbalance");
    wdebit = headereditor<kit::DbNumberEdit>(dp, "wdebit", QStringLiteral("debit"));
    wcredit = headereditor<kit::DbNumberEdit>(dp, "wcredit", QStringLiteral("credit"));
    wcurbalance = totalbox(dp, "wcurbalance");
    int dr = 0;
    dg->addWidget(textlabel(dp, "lblpaymenttype", "lbl_paymenttype"), dr, 0);
    dg->addWidget(wpaymenttype, dr++, 1);
    dg->addWidget(textlabel(dp, "lblbalance", "lbl_balance"), dr, 0);
    dg->addWidget(wbalance, dr++, 1);
    dg->addWidget(textlabel(dp, "lblin", "str_in"), dr, 0);
    dg->addWidget(wdebit, dr++, 1);
    dg->addWidget(textlabel(dp, "lblout", "str_out"), dr, 0);
    dg->addWidget(wcredit, dr++, 1);
    dg->addWidget(textlabel(dp, "lblcurbalance", "str_currentbalance"), dr, 0);
    dg->addWidget(wcurbalance, dr++, 1);
    dg->setColumnStretch(1, 1);

    int r = 0;
    g->addWidget(textlabel(head, "lbldivision", "lbl_division"), r, 0);
    g->addWidget(wdivision, r++, 1);
    g->addWidget(textlabel(head, "lbltransid", "lbl_transid"), r, 0);
    g->addWidget(wtransid, r++, 1);
    g->addWidget(textlabel(head, "lbldate", "str_transdate"), r, 0);
    g->addWidget(wdate, r++, 1);
    g->addWidget(textlabel(head, "lblcurrency", "lbl_currency"), r, 0);
    g->addWidget(rates, r++, 1);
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

    connect(btnparty, &QToolButton::clicked, this, &tfrmdownpaymentfo::wpartyid_onexecute);
    connect(wpartyid, &QLineEdit::returnPressed, this, [this] {
        if (wpartyid->text().isEmpty())
            wpartyid_onexecute();
    });
    addpicture(m.sqlparty, QStringLiteral("image"), false);

    kit::SqlQuery *h = m.sqlheader;
    // the number drawn for a new document goes back before another division is chosen
    wdivision->onbeforedropdown = [this] {
        if (module_->sqlheader->state() == kit::DataSetState::Insert && module_->numberdrawn()) {
            try {
                module_->givebacknumber();
            } catch (const std::exception &e) {
                message(QString::fromUtf8(e.what()));
            }
        }
        return true;
    };
    h->AfterScroll = [this](kit::DataSet &) {
        if (!wbuttonsdetail->infind && !saving())
            showheader();
    };
    h->AfterOpen = [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("division")))
            f->ondataentered = [this](kit::Field &fl) {
                if (fl.asString().isEmpty())
                    return;
                if (module_->choosedivision(fl.asString()) == tdocentry::refused)
                    message(getstr(module_->result().key()) + u'\n' + module_->result().detail);
                lbdivision_->load();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("id")))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                // a typed number in use is refused at once (the save checks again)
                const QString typed = v.toString().trimmed();
                if (typed.isEmpty() || typed == fl.asString() ||
                    module_->sqlheader->state() != kit::DataSetState::Insert)
                    return;
                tdownpaymentbook book(module_->side(), *connection(), *transaction(), {});
                if (book.numberused(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
        if (kit::Field *f = ds.findField(QLatin1String(module_->side().party)))
            f->ondataentered = [this](kit::Field &) { wpartyid_ondataentered(); };
        if (kit::Field *f = ds.findField(QStringLiteral("currtrans")))
            f->ondataentered = [this](kit::Field &) {
                module_->entercurrency();
                showrates();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("paymenttype")))
            f->ondataentered = [this](kit::Field &) {
                module_->enterpaymenttype();
                calculate_currbalance();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("transdate")))
            f->ondataentered = [this](kit::Field &) {
                module_->enterpaymenttype();
                calculate_currbalance();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("debit")))
            f->ondataentered = [this](kit::Field &) {
                module_->enterdebit();
                calculate_currbalance();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("credit")))
            f->ondataentered = [this](kit::Field &) {
                module_->entercredit();
                calculate_currbalance();
            };
    };
    fieldtitles(h, {{"id", "str_transid"},
                    {"division", "str_division"},
                    {side.party, customer ? "str_customerid" : "str_supplierid"}});
    buildreports({{customer ? "dsCustomerDP" : "dssupplierDP", h},
                  {"dsPayment", m.sqlpayment},
                  {"dsDivision", m.sqldivision},
                  {customer ? "dscustomer" : "dssupplier", m.sqlparty},
                  {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr}});
    TKelvo1 = report(0);
}

void tfrmdownpaymentfo::updatelang()
{
    tdocframefo::updatelang();
    for (const auto &[w, key] : titles_)
        if (auto *b = qobject_cast<QGroupBox *>(w))
            b->setTitle(getlabel(L(key)));
}

void tfrmdownpaymentfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (btnparty)
        btnparty->setEnabled(!readonly && !userright(L(module_->side().lockright)));
    // the number of a saved document stays what its journal lines bear
    if (wtransid && module_->editingsaved())
        wtransid->setReadOnly(true);
}

void tfrmdownpaymentfo::wpartyid_onexecute()
{
    if (wpartyid->isReadOnly() || !module_->sqlheader->editing())
        return;
    tfrmfindmasterfo *f = module_->side().customer ? frmfindcustomerfo() : frmfindsupplierfo();
    if (!f)
        return;
    QString id = wpartyid->text();
    if (f->findmaster(id)) {
        wpartyid->setFocus();
        module_->sqlheader->fieldByName(QLatin1String(module_->side().party))->enterValue(id);
    }
}

void tfrmdownpaymentfo::wpartyid_ondataentered()
{
    kit::SqlQuery *h = module_->sqlheader;
    if (!h->active() || !h->editing())
        return;
    module_->enterparty();
    showparty();
    const QString id = text(h, module_->side().party);
    if (!id.isEmpty() && !module_->partyfound()) {
        message(id + u' ' + getstr(QStringLiteral("str_notfound")));
        wpartyid->setFocus();
    }
}

void tfrmdownpaymentfo::calculate_currbalance()
{
    wbalance->setText(money(module_->balancebefore()));
    wcurbalance->setText(money(module_->balanceafter()));
}

void tfrmdownpaymentfo::showparty()
{
    kit::SqlQuery *p = module_->sqlparty;
    const bool found = module_->partyfound();
    wpartyname->setText(found ? text(p, "name") : QString());
    wpartyaddress->setText(found ? text(p, "address") : QString());
    wsntaxid->setText(found ? text(p, "taxid") : QString());
    calculate_currbalance();
}

void tfrmdownpaymentfo::showrates()
{
    // the rates only for another currency than the company's
    const QString c = text(module_->sqlheader, "currtrans");
    const bool foreign = !c.isEmpty() && c != module_->defcurrency();
    for (QWidget *w : std::initializer_list<QWidget *>{wrateused, wratedefault, tlabel3, tdblabel1})
        w->setVisible(foreign);
    tdblabel1->setText(module_->defcurrency());
}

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
    if (!division.isEmpty() && module_->choosedivision(division) == tdocentry::refused)
        message(getstr(module_->result().key()) + u'\n' + module_->result().detail);
    showparty();
    showrates();
    setnewfocus({wdivision, wtransid, wcurrency, wpartyid}, nullptr);
}

void tfrmdownpaymentfo::editstarted() { showheader(); }

void tfrmdownpaymentfo::cancelled() { showheader(); }

void tfrmdownpaymentfo::aftersave()
{
    makereadonly(true);
    showheader();
}

bool tfrmdownpaymentfo::checkbeforesave()
{
    kit::SqlQuery *h = module_->sqlheader;
    if (text(h, module_->side().party).trimmed().isEmpty()) {
        message(getstr(QLatin1String(module_->side().partykey)) + u' ' + getstr(QStringLiteral("str_notblank")));
        wpartyid->setFocus();
        return false;
    }
    if (!(number(h, "debit") > 0) && !(number(h, "credit") > 0)) {
        message(getstr(QStringLiteral("str_dpnotblank")));
        wdebit->setFocus();
        return false;
    }
    return true;
}

bool tfrmdownpaymentfo::beforeprint(kelvo::TKelvo &report)
{
    // a printed document is printed again with the right or a supervisor's approval
    if (text(module_->sqlheader, "printed") == QLatin1String("1") &&
        !needright(moderightid("012"), module_->documentid()))
        return false;
    report.setreportvariable(QStringLiteral("DBBalance"), rules::EvalValue::real(module_->balancebefore()));
    report.setreportvariable(QStringLiteral("CurrentDP"), rules::EvalValue::real(module_->balanceafter()));
    report.setreportvariable(QStringLiteral("Debit"), rules::EvalValue::real(number(module_->sqlheader, "debit")));
    report.setreportvariable(QStringLiteral("Credit"), rules::EvalValue::real(number(module_->sqlheader, "credit")));
    return true;
}

void tfrmdownpaymentfo::afterprint(kelvo::TKelvo &, bool printed)
{
    approvaldone();
    kit::SqlQuery *h = module_->sqlheader;
    if (!printed || !h->active() || h->isEmpty() || text(h, "printed") == QLatin1String("1"))
        return;
    if (!module_->markprinted())
        message(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + module_->result().detail);
}
