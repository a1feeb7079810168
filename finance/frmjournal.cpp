#include "finance/frmjournal.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/gridrotate.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/texim.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

QVariant companyvalue(const char *column)
{
    return frmoptionsfo ? frmoptionsfo->companyvalue(L(column)) : QVariant();
}

tdoccontext makecontext()
{
    tdoccontext c;
    if (!frmoptionsfo)
        return c;
    c.userid = frmoptionsfo->currentuserid();
    c.right = [](const QString &id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(id) : QVariant(); };
    c.ask = [](const QString &key) {
        return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No, 6);
    };
    c.currentdate = companyvalue("currentdate").toDate();
    c.generallog = companyvalue("general_log").toInt() != 0;
    return c;
}

QLineEdit *infobox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QLabel *label(QWidget *parent, const char *name)
{
    auto *lb = new QLabel(parent);
    lb->setObjectName(L(name));
    return lb;
}

struct tlinecolumn {
    const char *widget, *field, *titlekey;
    kit::GridColumnKind kind;
    bool readonly;
};

const tlinecolumn linecolumns[] = {
    {"waccountid", "accountid", "str_id", kit::GridColumnKind::Button, false},
    {"waccountname", "accountname", "str_name", kit::GridColumnKind::Text, true},
    {"wdebit", "debit", "str_debit", kit::GridColumnKind::Real, false},
    {"wcredit", "credit", "str_credit", kit::GridColumnKind::Real, false},
    {"wmemo", "memo", "str_memo", kit::GridColumnKind::Text, false},
};

} // namespace

tfrmjournalfo::tfrmjournalfo(QWidget *parent) : tfrmjournalfo(journalkind, parent) {}

tfrmjournalfo::tfrmjournalfo(const tjournalkind &kind, QWidget *parent) : tdocframefo(parent), kind_(kind)
{
    setmode(*kind.mode);
    // the module works on the window's connection
    if (kind.headeraccount)
        module_ = std::make_unique<tjournalclosemodule>(connection(), transaction(), makecontext(), this);
    else
        module_ = std::make_unique<tjournalmodule>(kind, connection(), transaction(), makecontext(), this);
    build();
}

tfrmjournalfo::~tfrmjournalfo() { tstatfile1->writeBeforeDestroy(); }

void tfrmjournalfo::build()
{
    setheader(module_->sqljournalcount, module_->sqljournal);
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    buildheader();
    body->addWidget(headerbox);
    buildlines();
    auto *lines = new QWidget(body);
    auto *lv = new QVBoxLayout(lines);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(wgrid, 1);
    auto *totals = new QWidget(lines);
    auto *th = new QHBoxLayout(totals);
    th->setContentsMargins(0, 0, 0, 0);
    wsumdebit = infobox(totals, "wsumdebit");
    wsumcredit = infobox(totals, "wsumcredit");
    wbalance = infobox(totals, "wbalance");
    th->addWidget(label(totals, "lbltotal"));
    th->addStretch(1);
    for (QLineEdit *e : {wsumdebit, wsumcredit, wbalance})
        th->addWidget(e);
    lv->addWidget(totals);
    body->addWidget(lines);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    tstatfile1->keep(wgrid);

    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    exim = new QAction(tpopupmenu1);
    exim->setObjectName(QStringLiteral("exim"));
    exim->setEnabled(false);
    tpopupmenu1->addAction(exim);
    connect(exim, &QAction::triggered, this, &tfrmjournalfo::eximexecute);
    texim1 = new texim(this);
    texim1->setObjectName(QStringLiteral("texim1"));
    texim1->datasource = module_->sqljournaldetail;
    if (!kind_.headeraccount) { // the closing has no import
        wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(wgrid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
    }
    buildreport();
    bindheader();
    bindlines();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        wbuttonsdetail->doopenrecordset();
        headerscrolled();
    }
}

void tfrmjournalfo::message(const QString &t) { showmessagesound(t, {}, 1); }

QString tfrmjournalfo::money(double v) const
{
    QString format = QStringLiteral("#,##0.00");
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        format = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(v, format);
}

void tfrmjournalfo::buildheader()
{
    headerbox = new QWidget(this);
    headerbox->setObjectName(QStringLiteral("wheader"));
    headergrid = new QGridLayout(headerbox);
    headergrid->setContentsMargins(4, 4, 4, 4);
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    wdivision = new kit::DbLookupCombo(headerbox);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    auto line = [this](const char *name) {
        auto *e = new kit::DbLineEdit(headerbox);
        e->setObjectName(L(name));
        return e;
    };
    wtransid = line("wtransid");
    wdate = new kit::DbDateEdit(headerbox);
    wdate->setObjectName(QStringLiteral("wdate"));
    wtime = line("wtime");
    wtime->setReadOnly(true);
    wmemonew = line("wmemonew");
    wmemoedit = line("wmemoedit");
    wprinted = new kit::DbCheckBox(headerbox);
    wprinted->setObjectName(QStringLiteral("wprinted"));
    wprinted->setEnabled(false);
    wapproved = new kit::DbCheckBox(headerbox);
    wapproved->setObjectName(QStringLiteral("wapproved"));
    wapproved->setEnabled(false);
    wapproved->setVisible(kind_.approvalcolumn);
    lblmemoedit = label(headerbox, "lblmemoedit");
    const std::pair<const char *, QWidget *> rows[] = {{"lbldivision", wdivision}, {"lbltransid", wtransid},
                                                       {"lbldate", wdate},         {"lbltime", wtime},
                                                       {"lblmemo", wmemonew}};
    int r = 0;
    for (const auto &[name, editor] : rows) {
        headergrid->addWidget(label(headerbox, name), r, 0);
        headergrid->addWidget(editor, r++, 1);
    }
    headergrid->addWidget(lblmemoedit, r, 0);
    headergrid->addWidget(wmemoedit, r++, 1);
    auto *checks = new QWidget(headerbox);
    auto *ch = new QHBoxLayout(checks);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(wprinted);
    ch->addWidget(wapproved);
    ch->addStretch(1);
    headergrid->addWidget(checks, r++, 1);
    headergrid->setColumnStretch(1, 1);
}

void tfrmjournalfo::buildlines()
{
    wgrid = new kit::DbGrid(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setReturnMovesNext(true);
    std::vector<kit::GridColumn> cols;
    for (const tlinecolumn &c : linecolumns) {
        kit::GridColumn g;
        g.field = L(c.field);
        g.kind = c.kind;
        if (g.kind == kit::GridColumnKind::Real)
            g.minvalue = 0, g.maxvalue = 1e15;
        if (g.field == QLatin1String("accountid")) {
            g.returnpicks = true;
            g.onbutton = [this](QString &value, bool &accepted) { waccountid_onexecute(value, accepted); };
        }
        g.sortable = !kind_.headeraccount;
        cols.push_back(g);
    }
    wgrid->setDataSet(module_->sqljournaldetail, std::move(cols));
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(1, 240);
    saycellrefusals(wgrid);
}

void tfrmjournalfo::buildreport()
{
    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    tkelvodatasources1 = new rules::tkelvodatasources(this);
    std::vector<std::pair<const char *, kit::DataSet *>> items{
        {"dsJournal", module_->sqljournal},
        {"dsjournalDetail", module_->sqljournaldetail},
        {"dsDivision", module_->sqldivision},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
    };
    if (!kind_.headeraccount)
        items.emplace_back("dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr);
    for (const auto &[name, ds] : items) {
        sources_.push_back(std::make_unique<kelvo::tkelvodatasource>(L(name), ds));
        tkelvodatasources1->adddatasource(sources_.back().get());
    }
    TKelvo1->setDataSources(tkelvodatasources1);
    TKelvo1->ReportAction = reportaction();
    TKelvo1->PrintDestination = kelvo::pd_Printer;
    TKelvo1->setreportfilename(kit::apppath() + getreportfile(QLatin1String(mode()->reporttemplate)));
    TKelvo1->onafterprinting = [this](QObject *) {
        kit::SqlQuery *h = module_->sqljournal;
        if (!TKelvo1->printed || !h->active() || h->isEmpty() || text(h, "printed") == QLatin1String("1"))
            return;
        try {
            kit::SqlQuery q(QStringLiteral("sqlprinted"), connection(), transaction());
            q.setSql(QStringLiteral("update ") + L(mode()->family->headertable) +
                     QStringLiteral(" set printed=1 where jtid=:pid"));
            q.setParam(QStringLiteral("pid"), text(h, "jtid"));
            q.execSql();
            transaction()->commitRetaining();
            h->refresh();
        } catch (const kit::DatabaseError &e) {
            message(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + e.text());
        }
    };
}

void tfrmjournalfo::bindheader()
{
    kit::SqlQuery *h = module_->sqljournal;
    wdivision->setField(h, QStringLiteral("division"));
    wtransid->setField(h, QStringLiteral("jtid"));
    wdate->setField(h, QStringLiteral("jtdate"));
    wtime->setField(h, QStringLiteral("jttime"));
    wmemonew->setField(h, QStringLiteral("memo"));
    wmemoedit->setField(h, QStringLiteral("memoedit"));
    wprinted->setField(h, QStringLiteral("printed"));
    if (kind_.approvalcolumn)
        wapproved->setField(h, QStringLiteral("approved"));
    // the number drawn for a new journal goes back before another division is chosen
    wdivision->onbeforedropdown = [this] {
        if (module_->sqljournal->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->givebacknumber();
        return true;
    };
    h->AfterScroll = [this](kit::DataSet &) { headerscrolled(); };
    for (kit::DataSet::Event *e : {&h->AfterPost, &h->AfterDelete, &h->AfterCancel})
        *e = [this](kit::DataSet &) { approvaldone(); };
    h->AfterOpen = [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("division")))
            f->ondataentered = [this](kit::Field &fl) {
                if (fl.asString().isEmpty())
                    return;
                if (module_->choosedivision(fl.asString()) == tdocentry::refused && !module_->message().isEmpty())
                    message(getstr(module_->message()) + u'\n' + module_->error());
                lbdivision_->load();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("jtid"))) {
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                if (typed.isEmpty() || typed == fl.asString() || !module_->sqljournal->editing())
                    return;
                if (module_->sqljournal->state() == kit::DataSetState::Edit || module_->numberused(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
        }
    };
}

void tfrmjournalfo::bindlines()
{
    kit::SqlQuery *d = module_->sqljournaldetail;
    d->AfterInsert = [this](kit::DataSet &) { module_->newline(); };
    d->AfterPost = [this](kit::DataSet &) {
        module_->getsummary();
        showtotals();
    };
    d->AfterDelete = d->AfterPost;
    d->AfterOpen = [this](kit::DataSet &ds) {
        for (const tlinecolumn &c : linecolumns)
            if (c.readonly)
                if (kit::Field *f = ds.findField(L(c.field)))
                    f->setReadOnly(true);
        if (kit::Field *f = ds.findField(QStringLiteral("accountid")))
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->enteraccount(fl.asString()) == tdocentry::notfound)
                    message(fl.asString() + getstr(QStringLiteral("str_notfound")));
            };
        for (const char *amount : {"debit", "credit"})
            if (kit::Field *f = ds.findField(L(amount)))
                f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                    bool ok = false;
                    const double x = v.toDouble(&ok);
                    if (!ok || x < 0) {
                        message(getstr(QStringLiteral("str_invalidnumber")));
                        accept = false;
                    }
                };
        module_->getsummary();
        showtotals();
    };
}

void tfrmjournalfo::waccountid_onexecute(QString &value, bool &accepted)
{
    if (tfrmfindmasterfo *f = frmfindaccountfo())
        accepted = f->findmaster(value);
}

void tfrmjournalfo::eximexecute()
{
    if (!readonly() && module_->sqljournaldetail->active())
        texim1->execute();
}

void tfrmjournalfo::showtotals()
{
    const tjournaltotals &t = module_->totals();
    wsumdebit->setText(money(t.debit));
    wsumcredit->setText(money(t.credit));
    wbalance->setText(money(t.balance));
    // a balance other than 0 shows in blue
    QPalette p = wbalance->palette();
    p.setColor(QPalette::Text, journalbalanced(t.balance) ? palette().color(QPalette::Text) : QColor(Qt::blue));
    wbalance->setPalette(p);
}

void tfrmjournalfo::headerscrolled()
{
    kit::SqlQuery *h = module_->sqljournal;
    if (scrolling_ || saving_ || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->showdetail();
    scrolling_ = false;
    wmemoedit->setVisible(true);
    lblmemoedit->setVisible(true);
    showtotals();
    makereadonly(readonly());
}

// The list

tdocframefo::tlisttexts tfrmjournalfo::listtexts() const
{
    const tjournalmodule::tlisttexts t = module_->listtexts();
    return {t.countsql, t.headersql, t.binds};
}

void tfrmjournalfo::listopened()
{
    kit::SqlQuery *h = module_->sqljournal;
    if (h->active() && !h->isEmpty() && !h->editing())
        h->last();
    headerscrolled();
}

// The bar's handlers

void tfrmjournalfo::entering(bool on) { exim->setEnabled(on && !kind_.headeraccount); }

void tfrmjournalfo::newrecord(tqvdbbutton &)
{
    makereadonly(false);
    module_->newdocument();
    wmemoedit->setVisible(false);
    lblmemoedit->setVisible(false);
    // a division preset and locked still numbers the journal
    const QString division = text(module_->sqljournal, "division");
    if (!division.isEmpty() && module_->choosedivision(division) == tdocentry::refused &&
        !module_->message().isEmpty())
        message(getstr(module_->message()) + u'\n' + module_->error());
    lbdivision_->load();
    entering(true);
    showtotals();
    if (wdivision->isEnabled() && wdivision->focusPolicy() != Qt::NoFocus)
        wdivision->setFocus();
    else if (!wtransid->isReadOnly())
        wtransid->setFocus();
    else if (!kind_.headeraccount)
        wgrid->setFocus();
}

void tfrmjournalfo::beforeeditrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    if (module_->savefailed())
        return; // after a failed save the entry goes on
    if (!needright(module_->editright(), text(module_->sqljournal, "jtid"))) {
        bar.abortaction = true;
        return;
    }
    try {
        module_->writeeditlog(module_->logvalues());
        transaction()->commitRetaining();
    } catch (const kit::DatabaseError &e) {
        message(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + e.text());
        bar.abortaction = true;
    }
}

void tfrmjournalfo::editrecord(tqvdbbutton &)
{
    module_->startedit();
    makereadonly(false);
    wmemoedit->setVisible(true);
    lblmemoedit->setVisible(true);
    entering(true);
    showtotals();
}

void tfrmjournalfo::beforecancelrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    if (!userright(L(journalright::cancel))) {
        if (!needright(L(journalright::cancel), text(module_->sqljournal, "jtid"))) {
            bar.abortaction = true;
            return;
        }
        module_->forgetnumber(); // a cancel a supervisor allowed keeps the number used
        return;
    }
    try {
        module_->givebacknumber();
    } catch (const std::exception &e) {
        message(QString::fromUtf8(e.what()));
    }
}

void tfrmjournalfo::cancelrecord(tqvdbbutton &bar)
{
    const bool failed = module_->savefailed();
    module_->aftercancel();
    makereadonly(true);
    entering(false);
    if (failed) {
        module_->sqljournal->cancelUpdates();
        bar.dorefresh();
        if (!module_->sqljournal->isEmpty())
            module_->sqljournal->last();
    }
    headerscrolled();
}

void tfrmjournalfo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = true; // the module removes the header with everything else
    kit::SqlQuery *h = module_->sqljournal;
    if (!h->active() || h->isEmpty())
        return;
    if (!needright(module_->deleteright(), text(h, "jtid")))
        return;
    if (!module_->deletedocument(module_->logvalues())) {
        approvaldone();
        message(saveerror());
        return;
    }
    approvaldone();
    wbuttonsdetail->dorefresh();
    headerscrolled();
}

bool tfrmjournalfo::checkbeforesave()
{
    module_->postline();
    showtotals();
    if (text(module_->sqljournal, "jtid").trimmed().isEmpty()) {
        message(getstr(QStringLiteral("str_transid")) + getstr(QStringLiteral("str_notblank")));
        if (!wtransid->isReadOnly())
            wtransid->setFocus();
        return false;
    }
    if (!module_->balanced()) {
        message(getstr(QStringLiteral("str_notbalance")));
        return false;
    }
    if (module_->totals().count == 0) {
        message(getstr(QStringLiteral("str_product")) + getstr(QStringLiteral("str_notblank")));
        return false;
    }
    return true;
}

bool tfrmjournalfo::savedocument()
{
    saving_ = true;
    const bool ok = module_->save();
    saving_ = false;
    if (!ok)
        wgrid->setFocus();
    return ok;
}

QString tfrmjournalfo::saveerror() const
{
    const QString &key = module_->message();
    if (key.isEmpty() || key == QLatin1String("str_rollbackmsg"))
        return module_->error();
    return getstr(key) + (module_->error().isEmpty() ? QString() : u'\n' + module_->error());
}

void tfrmjournalfo::aftersave()
{
    makereadonly(true);
    entering(false);
    kit::SqlQuery *h = module_->sqljournal;
    if (h->active() && !h->isEmpty() && !h->editing()) {
        saving_ = true;
        h->setRecNo(h->recNo());
        saving_ = false;
        wbuttonsdetail->updatebuttonstate();
    }
    module_->getsummary();
    showtotals();
}

void tfrmjournalfo::printjournal()
{
    kit::SqlQuery *h = module_->sqljournal;
    if (!h->active() || h->isEmpty())
        return;
    if (text(h, "printed") == QLatin1String("1") && !needright(L(journalright::reprint), text(h, "jtid")))
        return;
    TKelvo1->printed = false;
    if (TKelvo1->executereport(true))
        approvaldone();
}

// Texts and read-only state

void tfrmjournalfo::updatelang()
{
    tdocframefo::updatelang();
    auto settext = [this](const char *name, const QString &t) {
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(t);
    };
    const std::pair<const char *, const char *> labels[] = {
        {"lbldivision", "lbl_division"}, {"lbltransid", "lbl_transid"}, {"lbldate", "lbl_date"},
        {"lbltime", "lbl_time"},         {"lblmemo", "lbl_memo"},       {"lblmemoedit", "lbl_memoedit"},
    };
    for (const auto &[name, key] : labels)
        settext(name, getlabel(L(key)));
    settext("lbltotal", getstr(QStringLiteral("str_total")));
    if (wprinted) {
        wprinted->setText(getlabel(QStringLiteral("lbl_printed")));
        wapproved->setText(getstr(QStringLiteral("str_approved")));
    }
    if (exim)
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
    if (TKelvo1) {
        const QString cap = getcaption(L(mode()->captionkey));
        TKelvo1->DialogCaption = cap;
        TKelvo1->PreviewCaption = cap;
        TKelvo1->DesignCaption = cap;
    }
    if (!module_)
        return;
    const std::pair<const char *, const char *> headerlabels[] = {
        {"jtid", "str_transid"},         {"jtdate", "str_transdate"},     {"memo", "str_memo"},
        {"memoedit", "str_memoedit"},    {"division", "str_division"},    {"usercreate", "str_usercreate"},
        {"useredit", "str_useredit"},
    };
    for (const auto &[field, key] : headerlabels)
        if (kit::Field *f = module_->sqljournal->findField(L(field)))
            f->setDisplayLabel(getstr(L(key)));
    if (wgrid)
        for (int c = 0; c < wgrid->columnCountDefined(); ++c)
            for (const tlinecolumn &t : linecolumns)
                if (wgrid->column(c).field == L(t.field))
                    wgrid->setColumnHeader(c, getstr(L(t.titlekey)));
}

void tfrmjournalfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!wdivision)
        return;
    auto follow = [this, readonly](QWidget *w, const QString &lockright = {}) { followlock(w, readonly, lockright); };
    follow(wdivision, QLatin1String(docright::divisionlocked));
    follow(wtransid, moderightid(mode()->rights.autonumber));
    follow(wdate, QLatin1String(docright::datelocked));
    wtime->setReadOnly(true);
    if (!kind_.headeraccount) {
        follow(wmemonew);
        follow(wmemoedit);
    }
    wgrid->setEditable(!readonly);
    setrotatecol(wgrid, optionrotatecol());
    module_->sqljournaldetail->setReadOnly(readonly);
}

void tfrmjournalfo::onclose()
{
    for (kit::SqlQuery *q : {module_->sqljournaldetail, module_->sqljournal})
        if (q->active() && q->editing())
            q->cancel();
    tdocframefo::onclose();
}

// The closing window

tfrmjournalclosefo::tfrmjournalclosefo(QWidget *parent) : tfrmjournalfo(journalclosekind, parent)
{
    const int row = headergrid->rowCount();
    auto *box = new QWidget(headerbox);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    waccount2 = new kit::DbLineEdit(box);
    waccount2->setObjectName(QStringLiteral("waccount2"));
    btnaccount2 = new QToolButton(box);
    btnaccount2->setObjectName(QStringLiteral("btnaccount2"));
    btnaccount2->setText(QStringLiteral("..."));
    btnaccount2->setFocusPolicy(Qt::NoFocus);
    wname2 = new QLineEdit(box);
    wname2->setObjectName(QStringLiteral("wname2"));
    wname2->setReadOnly(true);
    wname2->setFocusPolicy(Qt::NoFocus);
    h->addWidget(waccount2);
    h->addWidget(btnaccount2);
    h->addWidget(wname2, 1);
    btnfill = new QPushButton(headerbox);
    btnfill->setObjectName(QStringLiteral("btnfill"));
    btnfill->setEnabled(false);
    tstringdisp1 = new QLabel(headerbox);
    tstringdisp1->setObjectName(QStringLiteral("tstringdisp1"));
    tstringdisp1->setWordWrap(true);
    headergrid->addWidget(label(headerbox, "lblaccount2"), row, 0);
    headergrid->addWidget(box, row, 1);
    headergrid->addWidget(btnfill, row + 1, 1, Qt::AlignLeft);
    headergrid->addWidget(tstringdisp1, row + 2, 0, 1, 2);
    waccount2->setField(module_->sqljournal, QStringLiteral("accountid"));
    connect(btnaccount2, &QToolButton::clicked, this, &tfrmjournalclosefo::waccount2_onexecute);
    connect(waccount2, &QLineEdit::editingFinished, this, &tfrmjournalclosefo::waccount2_ondataentered);
    connect(btnfill, &QPushButton::clicked, this, &tfrmjournalclosefo::btnfill_onexecute);
    updatelang();
    makereadonly(true);
    headerscrolled();
}

void tfrmjournalclosefo::entering(bool on) { btnfill->setEnabled(on); }

void tfrmjournalclosefo::waccount2_ondataentered()
{
    if (closemodule().enterretainedaccount(waccount2->text()) == tdocentry::notfound &&
        module_->sqljournal->editing())
        message(waccount2->text() + getstr(QStringLiteral("str_notfound")));
    wname2->setText(closemodule().retainedname());
}

void tfrmjournalclosefo::waccount2_onexecute()
{
    if (!module_->sqljournal->editing())
        return;
    QString id = waccount2->text();
    if (tfrmfindmasterfo *f = frmfindaccountfo(); f && f->findmaster(id)) {
        waccount2->setFocus();
        module_->sqljournal->fieldByName(QStringLiteral("accountid"))->setValue(id);
        waccount2_ondataentered();
    }
}

void tfrmjournalclosefo::btnfill_onexecute()
{
    if (closemodule().fill() < 0 && !module_->message().isEmpty()) {
        message(getstr(module_->message()));
        if (module_->result().focus == QLatin1String("accountid"))
            waccount2->setFocus();
    }
    showtotals();
}

void tfrmjournalclosefo::headerscrolled()
{
    tfrmjournalfo::headerscrolled();
    if (!waccount2 || module_->sqljournal->editing())
        return;
    // the retained-earnings account's name, as when it is entered
    closemodule().enterretainedaccount(text(module_->sqljournal, "accountid"));
    wname2->setText(closemodule().retainedname());
}

void tfrmjournalclosefo::updatelang()
{
    tfrmjournalfo::updatelang();
    if (!waccount2)
        return;
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblaccount2")))
        l->setText(getlabel(QStringLiteral("lbl_retainedearning")));
    wname2->setPlaceholderText(getstr(QStringLiteral("str_accountname")));
    btnfill->setText(getlabel(QStringLiteral("lbl_autofill")));
    tstringdisp1->setText(getstr(QStringLiteral("str_closingbook1")) + u' ' +
                          getstr(QStringLiteral("str_closingbook2")));
}

void tfrmjournalclosefo::makereadonly(bool readonly)
{
    tfrmjournalfo::makereadonly(readonly);
    if (btnaccount2)
        btnaccount2->setEnabled(!readonly);
}
