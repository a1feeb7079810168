/*
 * Builds the journal entry window and, derived from it, the closing window with its
 * retained-earnings account. A module object owns the header and line datasets, numbers and
 * totals; the frame binds editors and the grid to them and shows the outcome. Handlers hung on the
 * datasets carry typed values to the module and refresh the totals, while the methods under the
 * protocol heading follow a document from start or edit to save, cancel or delete. The module must
 * exist before build(), and the handlers must be set before the datasets open.
 */
#include "finance/frmjournal.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/csvtext.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/texim.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"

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

// Gives an empty string for a closed dataset, an unknown field or a null value alike, so callers
// compare the result directly, as with "1" for printed.
QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// The shared context; a journal's questions are confirmations, its editors
// tell what they refuse themselves, and its audit rows keep the amounts as
// stored.
tdoccontext journalcontext(tdoccontext c)
{
    // c was passed by value: the three members replaced here belong to this journal's context and
    // leave the caller's as it was.
    c.ask = [](const QString &key) {
        return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No, 6);
    };
    c.tell = {};
    c.formatreal = {};
    return c;
}

// The fourth value marks a column as read only; bindlines() carries that flag over to the dataset
// field. build() sets a width by column index, so the order here counts.
const std::vector<tdoclinecolumn> linecolumns = {
    {"accountid", kit::GridColumnKind::Button, "str_id"},
    {"accountname", kit::GridColumnKind::Text, "str_name", true},
    {"debit", kit::GridColumnKind::Real, "str_debit"},
    {"credit", kit::GridColumnKind::Real, "str_credit"},
    {"memo", kit::GridColumnKind::Text, "str_memo"},
};

} // namespace

tfrmjournalfo::tfrmjournalfo(QWidget *parent) : tfrmjournalfo(journalkind, parent) {}

// The kind decides the module: one with an account in its header gets the closing module, any
// other the plain journal module. build() takes its datasets from module_, so the module is
// created first.
tfrmjournalfo::tfrmjournalfo(const tjournalkind &kind, QWidget *parent) : tdocframefo(parent), kind_(kind)
{
    const tdoccontext context = journalcontext(doccontext(false));
    if (kind.headeraccount)
        module_ = std::make_unique<tjournalclosemodule>(connection(), transaction(), context, this);
    else
        module_ = std::make_unique<tjournalmodule>(kind, connection(), transaction(), context, this);
    setmodule(*module_, module_->sqljournalcount);
    build();
}

// The layout is written here because the base destructors run after this body and take the child
// widgets, the splitter and grid among them, with them.
tfrmjournalfo::~tfrmjournalfo() { tstatfile1->writeBeforeDestroy(); }

void tfrmjournalfo::build()
{
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    buildheader();
    body->addWidget(headerbox);
    buildlines();
    auto *lines = new QWidget(body);
    auto *lv = new QVBoxLayout(lines);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(wgrid, 1);
    // These closures are for later calls: the one for the balance uses wbalance, which is assigned
    // only after the bar has been made. Running it while the bar is being built would meet a null
    // pointer.
    lv->addWidget(totalsbar(lines, {{"wsumdebit", [this] { return money(module_->totals().debit); }},
                                    {"wsumcredit", [this] { return money(module_->totals().credit); }},
                                    {"wbalance", [this] {
                                         // a balance other than 0 shows in blue
                                         const double b = module_->totals().balance;
                                         QPalette p = wbalance->palette();
                                         // The colour is set both ways, so a line that evens out
                                         // the sides takes the blue away again. With debit 100 and
                                         // credit 80 the text is blue; a further credit of 20
                                         // brings back the frame's own text colour.
                                         p.setColor(QPalette::Text, journalbalanced(b) ? palette().color(QPalette::Text)
                                                                                       : QColor(Qt::blue));
                                         wbalance->setPalette(p);
                                         return money(b);
                                     }}}));
    wsumdebit = totalline("wsumdebit");
    wsumcredit = totalline("wsumcredit");
    wbalance = totalline("wbalance");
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
    // A line from a file keeps its amounts; one that cannot post stops the
    // import, naming its row, with nothing of the file kept.
    texim1->onafterrowimport = [this](teximform2 &) {
        // importline() leaves its reason in result(), which is read at once for the text; the
        // exception is what ends the import.
        if (!module_->importline()) {
            const tdocresult &r = module_->result();
            throw teximerror(getstr(r.key()) + (r.detail.isEmpty() ? QString() : u' ' + r.detail));
        }
    };
    if (!kind_.headeraccount) { // the closing has no import
        wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(wgrid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
    }
    buildreport();
    bindheader();
    bindlines();
    setnewfocus({wdivision, wtransid}, kind_.headeraccount ? nullptr : wgrid);
    fieldtitles(module_->sqljournal, {{"jtid", "str_transid"},
                                      {"jtdate", "str_transdate"},
                                      {"memo", "str_memo"},
                                      {"memoedit", "str_memoedit"},
                                      {"division", "str_division"},
                                      {"usercreate", "str_usercreate"},
                                      {"useredit", "str_useredit"}});
    updatelang();
    applyframeoptions();
    makereadonly(true);
    // Opening comes last because the AfterOpen handlers set by bindheader() and bindlines() attach
    // the field checks. Opened earlier, the fields would take values unchecked. Without a
    // connection the window is still built, just with no data.
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

QString tfrmjournalfo::money(double v) const
{
    // Two decimals with grouped thousands is the fallback, used when there is no options window or
    // its display format is empty.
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
    const tdocfamily &f = *mode()->family;
    kit::SqlQuery *h = module_->sqljournal;
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    wdivision = headereditor<kit::DbLookupCombo>(headerbox, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    wtransid = headereditor<kit::DbLineEdit>(headerbox, "wtransid", L(f.idcolumn),
                                             moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(headerbox, "wdate", L(f.datecolumn), QLatin1String(docright::datelocked));
    // the time is the save's: never typed
    wtime = new kit::DbLineEdit(headerbox);
    wtime->setObjectName(QStringLiteral("wtime"));
    wtime->setField(h, L(f.timecolumn));
    kit::showonly(wtime);
    // a closing's memo is its own: it stays as the list shows it
    auto memo = [this, h](const char *name, const char *field) {
        if (!kind_.headeraccount)
            return headereditor<kit::DbLineEdit>(headerbox, name, L(field));
        auto *e = new kit::DbLineEdit(headerbox);
        e->setObjectName(L(name));
        e->setField(h, L(field));
        return e;
    };
    wmemonew = memo("wmemonew", "memo");
    wmemoedit = memo("wmemoedit", "memoedit");
    wprinted = new kit::DbCheckBox(headerbox);
    wprinted->setObjectName(QStringLiteral("wprinted"));
    wprinted->setField(h, QStringLiteral("printed"));
    kit::showonly(wprinted);
    wapproved = new kit::DbCheckBox(headerbox);
    wapproved->setObjectName(QStringLiteral("wapproved"));
    // The box is created for all kinds but bound to a field only where the kind has an approval
    // column; elsewhere it is hidden. It has to exist regardless, since updatelang() sets its text
    // after testing wprinted alone.
    if (kind_.approvalcolumn)
        wapproved->setField(h, QStringLiteral("approved"));
    kit::showonly(wapproved);
    wapproved->setVisible(kind_.approvalcolumn);
    lblmemoedit = textlabel(headerbox, "lblmemoedit", "lbl_memoedit");
    struct trow {
        const char *name, *key;
        QWidget *editor;
    };
    // These five take grid rows 0 to 4. The edit memo follows in row 5, outside the table because
    // its label is a member that is shown and hidden with it, and the check boxes take row 6.
    const trow rows[] = {{"lbldivision", "lbl_division", wdivision}, {"lbltransid", "lbl_transid", wtransid},
                         {"lbldate", "lbl_date", wdate},             {"lbltime", "lbl_time", wtime},
                         {"lblmemo", "lbl_memo", wmemonew}};
    int r = 0;
    for (const trow &row : rows) {
        headergrid->addWidget(textlabel(headerbox, row.name, row.key), r, 0);
        headergrid->addWidget(row.editor, r++, 1);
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
    wgrid = linegrid(this, module_->sqljournaldetail, linecolumns, nullptr, [this](kit::GridColumn &g) {
        // The grid limits amounts to between 0 and 1e15; bindlines() checks the lower bound again
        // on the field itself.
        if (g.kind == kit::GridColumnKind::Real)
            g.minvalue = 0, g.maxvalue = 1e15;
        if (g.field == QLatin1String("accountid")) {
            g.returnpicks = true;
            g.onbutton = [this](QString &value, bool &accepted) { waccountid_onexecute(value, accepted); };
        }
        g.sortable = !kind_.headeraccount;
    });
    wgrid->horizontalHeader()->setStretchLastSection(true);
    // Column 1 is accountname by the order of linecolumns; a column inserted before it would take
    // this width instead.
    wgrid->setColumnWidth(1, 240);
}

void tfrmjournalfo::buildreport()
{
    // The company and user sets come from the options window and are null when there is none. The
    // closing window's reports get no dsUser entry at all.
    std::vector<std::pair<const char *, kit::DataSet *>> items{
        {"dsJournal", module_->sqljournal},
        {"dsjournalDetail", module_->sqljournaldetail},
        {"dsDivision", module_->sqldivision},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
    };
    if (!kind_.headeraccount)
        items.emplace_back("dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr);
    buildreports(items);
    TKelvo1 = report(0);
    TKelvo1->PrintDestination = kelvo::pd_Printer;
    // a journal printed is marked so: printing it again needs the reprint right
    TKelvo1->onafterprinting = [this](QObject *) {
        kit::SqlQuery *h = module_->sqljournal;
        // A print that was given up leaves printed false, and the journal then stays unmarked.
        if (!TKelvo1->printed || !h->active() || h->isEmpty())
            return;
        // Comes before the test for an earlier print, so it runs after a reprint as well; the
        // update below is for the first print only.
        approvaldone();
        if (text(h, "printed") == QLatin1String("1"))
            return;
        try {
            kit::SqlQuery q(QStringLiteral("sqlprinted"), connection(), transaction());
            // The table name comes from the document family, while the journal's number goes in as
            // a parameter.
            q.setSql(QStringLiteral("update ") + L(mode()->family->headertable) +
                     QStringLiteral(" set printed=1 where jtid=:pid"));
            q.setParam(QStringLiteral("pid"), text(h, "jtid"));
            q.execSql();
            // The retaining commit stores the mark yet keeps the transaction context, so the open
            // datasets can go on. The refresh then brings printed=1 into the header row, where
            // beforeprint() looks for it at the next print.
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
    // the number drawn for a new journal goes back before another division is chosen
    wdivision->onbeforedropdown = [this] {
        if (module_->sqljournal->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->givebacknumber();
        return true;
    };
    h->AfterScroll = [this](kit::DataSet &) { showheader(); };
    // The checks hang on field objects looked up in the opened dataset, so they are attached again
    // at each opening.
    h->AfterOpen = [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("division")))
            f->ondataentered = [this](kit::Field &fl) {
                // Clearing the division chooses nothing and draws no number. A refusal without a
                // message text passes silently below.
                if (fl.asString().isEmpty())
                    return;
                if (module_->choosedivision(fl.asString()) == tdocentry::refused && !module_->message().isEmpty())
                    message(getstr(module_->message()) + u'\n' + module_->error());
                lbdivision_->load();
            };
        if (kit::Field *f = ds.findField(L(journalmode.family->idcolumn))) {
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                // A blank number is let through here and caught by checkbeforesave(). Retyping the
                // present number is no change, and outside editing there is nothing to check.
                if (typed.isEmpty() || typed == fl.asString() || !module_->sqljournal->editing())
                    return;
                // A saved journal keeps its number: when J10 is edited, J11 is refused even if it
                // is free, with the same message. For a new journal J11 is refused only when it is
                // already used.
                if (module_->editingsaved() || module_->numberused(typed)) {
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
    // The module sums first and the totals bar reads afterwards; in the other order the bar would
    // show the sums from before the posted line. Deleting a line shares this handler.
    d->AfterPost = [this](kit::DataSet &) {
        module_->getsummary();
        showtotals();
    };
    d->AfterDelete = d->AfterPost;
    d->AfterOpen = [this](kit::DataSet &ds) {
        for (const tdoclinecolumn &c : linecolumns)
            if (c.readonly)
                if (kit::Field *f = ds.findField(L(c.field)))
                    f->setReadOnly(true);
        if (kit::Field *f = ds.findField(QStringLiteral("accountid")))
            f->ondataentered = [this](kit::Field &fl) {
                // Only an account that is not found is reported here; other outcomes of
                // enteraccount() bring no message from this handler.
                if (module_->enteraccount(fl.asString()) == tdocentry::notfound)
                    message(fl.asString() + getstr(QStringLiteral("str_notfound")));
            };
        // no amount of a line is below 0, a credit no more than a debit: an
        // amount goes on its own side (a minus typed is refused at once,
        // not left for the line to be dropped later)
        for (const char *amount : {"debit", "credit"})
            if (kit::Field *f = ds.findField(L(amount)))
                f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                    // Text that is no number, empty text included, fails the conversion and is
                    // refused like a negative one: 0 and 12.5 pass, -5 and "abc" do not.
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
    // findmaster() may change value through the reference, and its result tells the grid whether
    // to take it. Without a find window both arguments stay as they came.
    if (tfrmfindmasterfo *f = frmfindaccountfo())
        accepted = f->findmaster(value);
}

void tfrmjournalfo::eximexecute()
{
    // Tested again at the call, apart from the action's enabled state: the import writes into the
    // line dataset, which must be open and the window writable.
    if (!readonly() && module_->sqljournaldetail->active())
        texim1->execute();
}

void tfrmjournalfo::showheader()
{
    kit::SqlQuery *h = module_->sqljournal;
    // Loading the lines of another header during an edit or a save would replace those being
    // worked on, so such scrolls are ignored, as are those during a find. scrolling_ also stops
    // showdetail() from coming back here through AfterScroll.
    if (scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->showdetail();
    scrolling_ = false;
    wmemoedit->setVisible(true);
    lblmemoedit->setVisible(true);
    showtotals();
    // Applies the present state once more, now with the newly current journal under it.
    makereadonly(readonly());
}

// The protocol's own steps

void tfrmjournalfo::entering(bool on) { exim->setEnabled(on && !kind_.headeraccount); }

void tfrmjournalfo::documentstarted()
{
    // A new journal has had no edit to explain, so the edit memo is hidden until editstarted() or
    // showheader() brings it back.
    wmemoedit->setVisible(false);
    lblmemoedit->setVisible(false);
    // a division preset and locked still numbers the journal
    const QString division = text(module_->sqljournal, "division");
    if (!division.isEmpty() && module_->choosedivision(division) == tdocentry::refused &&
        !module_->message().isEmpty())
        message(getstr(module_->message()) + u'\n' + module_->error());
    lbdivision_->load();
    entering(true);
}

void tfrmjournalfo::editstarted()
{
    wmemoedit->setVisible(true);
    lblmemoedit->setVisible(true);
    entering(true);
}

void tfrmjournalfo::cancelled() { entering(false); }

void tfrmjournalfo::documentdeleted()
{
    // After the refresh another journal may be current, so its lines and totals are loaded
    // explicitly.
    wbuttonsdetail->dorefresh();
    showheader();
}

bool tfrmjournalfo::checkbeforesave()
{
    // A line still being typed is posted first; otherwise the balance and the line count below
    // would be judged without it.
    module_->postline();
    showtotals();
    if (text(module_->sqljournal, "jtid").trimmed().isEmpty()) {
        message(getstr(QStringLiteral("str_transid")) + u' ' + getstr(QStringLiteral("str_notblank")));
        // A number that cannot be typed, for instance for lack of the right, gets the message but
        // not the focus.
        if (!wtransid->isReadOnly())
            wtransid->setFocus();
        return false;
    }
    if (!module_->balanced()) {
        message(getstr(QStringLiteral("str_notbalance")));
        return false;
    }
    // A journal without lines has 0 on both sides and so counts as balanced; this test is what
    // stops it.
    if (module_->totals().count == 0) {
        message(getstr(QStringLiteral("str_product")) + u' ' + getstr(QStringLiteral("str_notblank")));
        return false;
    }
    return true;
}

bool tfrmjournalfo::savedocument()
{
    // The base class does the saving; a failed save puts the user back in the lines.
    const bool ok = tdocframefo::savedocument();
    if (!ok)
        wgrid->setFocus();
    return ok;
}

void tfrmjournalfo::aftersave()
{
    // The window is locked before the saved journal is placed and summed again. entering(false)
    // turns off the import, or in the closing window the fill button.
    makereadonly(true);
    entering(false);
    placesaved();
    module_->getsummary();
    showtotals();
}

bool tfrmjournalfo::beforeprint(kelvo::TKelvo &)
{
    kit::SqlQuery *h = module_->sqljournal;
    if (h->isEmpty())
        return false;
    // A first print asks for no right, as the test ends at the left side; only a journal already
    // marked printed reaches needright().
    return text(h, "printed") != QLatin1String("1") || needright(moderightid(mode()->rights.reprint), text(h, "jtid"));
}

// Texts and read-only state

void tfrmjournalfo::updatelang()
{
    tdocframefo::updatelang();
    // Testing wprinted covers wapproved too, since buildheader() makes both.
    if (wprinted) {
        wprinted->setText(getlabel(QStringLiteral("lbl_printed")));
        wapproved->setText(getstr(QStringLiteral("str_approved")));
    }
    if (exim)
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
}

// The closing window

tfrmjournalclosefo::tfrmjournalclosefo(QWidget *parent) : tfrmjournalfo(journalclosekind, parent)
{
    // The base constructor has already filled rows 0 to 6, so rowCount() gives 7: the account goes
    // in row 7, the fill button in row 8 and the explanation in row 9. Rows added to the base
    // header move these down by themselves.
    const int row = headergrid->rowCount();
    auto *box = new QWidget(headerbox);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    waccount2 = new kit::DbLineEdit(box);
    waccount2->setObjectName(QStringLiteral("waccount2"));
    waccount2->setField(module_->sqljournal, QStringLiteral("accountid"));
    btnaccount2 = new QToolButton(box);
    btnaccount2->setObjectName(QStringLiteral("btnaccount2"));
    btnaccount2->setText(QStringLiteral("..."));
    // Without focus on click, the button does not take it from the account editor, so
    // editingFinished is not raised for a half-typed account before the find window opens.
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
    headergrid->addWidget(textlabel(headerbox, "lblaccount2", "lbl_retainedearning"), row, 0);
    headergrid->addWidget(box, row, 1);
    headergrid->addWidget(btnfill, row + 1, 1, Qt::AlignLeft);
    headergrid->addWidget(tstringdisp1, row + 2, 0, 1, 2);
    connect(btnaccount2, &QToolButton::clicked, this, &tfrmjournalclosefo::waccount2_onexecute);
    connect(waccount2, &QLineEdit::editingFinished, this, &tfrmjournalclosefo::waccount2_ondataentered);
    connect(btnfill, &QPushButton::clicked, this, &tfrmjournalclosefo::btnfill_onexecute);
    // During the base constructor these calls reached the base versions, as this class did not
    // exist yet. They are repeated so that the account, button and texts added here get their
    // captions and state.
    updatelang();
    makereadonly(true);
    showheader();
}

// Replaces the base step without calling it: a closing has no import to enable, and its lines may
// be filled only while it is being entered or edited.
void tfrmjournalclosefo::entering(bool on) { btnfill->setEnabled(on); }

void tfrmjournalclosefo::waccount2_ondataentered()
{
    // editingFinished also comes when the user merely leaves the editor, so the message is limited
    // to a header being edited. The name is updated either way.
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
        // The field is set first, since the lookup that follows reads the editor's text. That
        // lookup is called by hand because setting text from code raises no editingFinished.
        module_->sqljournal->fieldByName(QStringLiteral("accountid"))->setValue(id);
        waccount2_ondataentered();
    }
}

void tfrmjournalclosefo::btnfill_onexecute()
{
    // A negative result means failure; 0 is not treated as one. result().focus names the field at
    // fault, and the totals are shown again in either case.
    if (closemodule().fill() < 0 && !module_->message().isEmpty()) {
        message(getstr(module_->message()));
        if (module_->result().focus == QLatin1String("accountid"))
            waccount2->setFocus();
    }
    showtotals();
}

void tfrmjournalclosefo::showheader()
{
    tfrmjournalfo::showheader();
    // During an edit the name belongs to what the user enters, so it is left alone. When browsing,
    // an account that is not found brings no message, as the result of the lookup is not used.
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
    wname2->setPlaceholderText(getstr(QStringLiteral("str_accountname")));
    btnfill->setText(getlabel(QStringLiteral("lbl_autofill")));
    tstringdisp1->setText(getstr(QStringLiteral("str_closingbook1")) + u' ' +
                          getstr(QStringLiteral("str_closingbook2")));
}

void tfrmjournalclosefo::makereadonly(bool readonly)
{
    tfrmjournalfo::makereadonly(readonly);
    // The find button is no database editor, so it is switched here by hand; waccount2_onexecute()
    // tests the editing state as well.
    if (btnaccount2)
        btnaccount2->setEnabled(!readonly);
}
