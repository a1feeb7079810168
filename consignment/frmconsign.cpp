/*
 * Builds and runs one window class for several consignment documents, driven by a tconsignwindow
 * row: its mode makes the module, its fields make the header boxes and its columns make the line
 * grid. The documents' rules live in the module. The window finds out by dynamic_cast which family
 * it holds (tconsigndocmodule, tconsignpaymentmodule or tconsignsalesdocmodule) and passes
 * entries, finder choices, scans and imports to it. A refusal comes back as keys in the module's
 * result and is shown by tellresult. Boxes are found by name through editor(), which gives null
 * where the window lacks one, so callers test for that.
 */
#include "consignment/frmconsign.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/texim.h"
#include "inventory/frmproductlabel.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// The header boxes with a finder button beside them.
struct tfinderbox {
    // Pointers to members let one constant table serve windows with different headers: the
    // constructor stores the button it makes through member, and a click or Return runs find on
    // that window. A button exists only where the row's header lists its box.
    const char *box, *button;
    QToolButton *tfrmconsignfo::*member;
    void (tfrmconsignfo::*find)();
};

// The box names must equal the names in the row's header fields, since both finderbox and editor
// match by that text. The constructor and eventFilter read this table, so a new finder needs one
// entry here plus its member and its find method.
const tfinderbox finderboxes[] = {
    {"wsupplierid", "btnsupplier", &tfrmconsignfo::btnsupplier, &tfrmconsignfo::findsupplier},
    {"wpurchaseidref", "btnpurchaseidref", &tfrmconsignfo::btnpurchaseidref, &tfrmconsignfo::findpurchase},
    {"wsalesidref", "btnsalesidref", &tfrmconsignfo::btnsalesidref, &tfrmconsignfo::findsale},
};

// Gives null for a box without a finder; the constructor then puts the editor into the grid
// without a button or an event filter.
const tfinderbox *finderbox(const QString &box)
{
    for (const tfinderbox &b : finderboxes)
        if (box == QLatin1String(b.box))
            return &b;
    return nullptr;
}

// Without the options window the structure's own default currency stays in force.
tconsignsettings settings()
{
    tconsignsettings s;
    if (frmoptionsfo)
        s.defcurrency = frmoptionsfo->companyvalue(QStringLiteral("defcurrency")).toString();
    return s;
}

} // namespace

// The order of the steps matters: the module comes first because editors, lists, grid and reports
// take their data sets from it; the grid comes before the popup, which attaches to it; language
// and read-only state come when the widgets exist; records are opened last.
tfrmconsignfo::tfrmconsignfo(const tconsignwindow &row, QWidget *parent) : tdocframefo(parent), row_(row)
{
    const tdocmode &mode = *row.mode;
    if (row.mode == &consignsalesreturnmode)
        autofill = false; // a sale fills the lines only once its finder said so
    module_.reset(mode.make(connection(), transaction(), doccontext(true)));
    // module_ alone owns the module. With a Qt parent as well it would be deleted a second time
    // when that parent goes.
    module_->setParent(nullptr);
    // The three families are cast one by one because settings() is reached through each family's
    // own type. The settings are filled in after make, which is not given them, and before any
    // list is opened.
    if (auto *m = dynamic_cast<tconsigndocmodule *>(module_.get()))
        m->settings() = settings();
    else if (auto *p = dynamic_cast<tconsignpaymentmodule *>(module_.get()))
        p->settings() = settings();
    else if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get()))
        sm->settings() = settings();
    count_ = new kit::SqlQuery(QStringLiteral("sqlpurchasecount"), connection(), transaction(), this);
    setmodule(*module_, count_);

    auto *body = new QWidget(wclient);
    auto *lv = new QVBoxLayout(body);
    lv->setContentsMargins(0, 0, 0, 0);
    auto *head = new QWidget(body);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    // Makes a list for a combo from a key and a text column of a data set. Nothing is loaded here:
    // the buffer is only put into buffers_, and refreshlists and documentstarted load it later.
    auto buffer = [this](const char *name, kit::DataSet *ds, const char *key, const char *text) {
        auto *b = new kit::LookupBuffer(L(name), this);
        b->setDataSet(ds, {L(key), L(text)});
        buffers_.push_back(b);
        return b;
    };
    // These stay null where the module has no such list; only the payment module supplies types.
    kit::DataSet *divisions = nullptr, *currencies = nullptr, *types = nullptr;
    if (auto *m = dynamic_cast<tconsigndocmodule *>(module_.get())) {
        divisions = m->sqldivision;
        currencies = m->sqlcurrency;
    } else if (auto *p = dynamic_cast<tconsignpaymentmodule *>(module_.get())) {
        divisions = p->sqldivision;
        currencies = p->sqlcurrency;
        types = p->sqlpayments;
    } else if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get())) {
        divisions = sm->sqldivision;
        currencies = sm->sqlcurrency;
    }
    int r = 0, c = 0;
    // Fields are laid out in the row's order, two to a grid row, each taking a label column and an
    // editor column.
    for (const tconsignfield &f : row.header) {
        // A field without a column name, or without a lock right, passes an empty string on to the
        // editor.
        const QString field = f.field ? L(f.field) : QString();
        const QString lock = f.lockright ? L(f.lockright) : QString();
        QWidget *e = nullptr;
        switch (f.kind) {
        case tconsignfield::date:
            e = headereditor<kit::DbDateEdit>(head, f.name, field, lock);
            break;
        case tconsignfield::number:
            e = headereditor<kit::DbNumberEdit>(head, f.name, field, lock);
            break;
        case tconsignfield::check:
            e = headereditor<kit::DbCheckBox>(head, f.name, field, lock);
            break;
        case tconsignfield::division:
        case tconsignfield::currency:
        case tconsignfield::paymenttype: {
            // The three lookup kinds share one branch because they differ only in their list. A
            // combo whose list is null is still made, but gets no lookup.
            auto *combo = headereditor<kit::DbLookupCombo>(head, f.name, field, lock);
            if (f.kind == tconsignfield::division && divisions)
                combo->setLookup(buffer("lbdivision", divisions, "id", "description"), L("id"), L("description"));
            else if (f.kind == tconsignfield::currency && currencies)
                combo->setLookup(buffer("lbcurrency", currencies, "id", "name"), L("id"), L("name"));
            else if (types)
                combo->setLookup(buffer("lbpayment", types, "id", "name"), L("id"), L("name"));
            e = combo;
            break;
        }
        case tconsignfield::readonly: {
            // The column and lock right of the description are not used for this kind, so the box
            // shows only what code writes into it.
            auto *box = totalbox(head, f.name);
            box->setAlignment(Qt::AlignLeft);
            e = box;
            break;
        }
        case tconsignfield::text:
            e = headereditor<kit::DbLineEdit>(head, f.name, field, lock);
            break;
        }
        // Registered under the description's name: focus order, finders, picture switching and the
        // payment boxes all look editors up here later.
        editors_[L(f.name)] = e;
        QWidget *cell = e;
        // the supplier, the purchase and the sale have a finder button;
        // Return in the empty box opens it too
        const QString name = L(f.name);
        // The editor and its button share one cell, so the grid keeps two columns per field
        // whether or not there is a finder. The editor moves from the header into that cell.
        if (const tfinderbox *fb = finderbox(name)) {
            cell = new QWidget(head);
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(1);
            e->setParent(cell);
            h->addWidget(e, 1);
            auto *b = new QToolButton(cell);
            b->setObjectName(L(fb->button));
            b->setText(QStringLiteral("..."));
            // Clicking the button leaves the focus where it is; the find method moves it to the
            // box itself once something was chosen.
            b->setFocusPolicy(Qt::NoFocus);
            h->addWidget(b);
            // Stored in the window's own member so that makereadonly can switch it and eventFilter
            // can see that this window has the finder.
            this->*(fb->member) = b;
            connect(b, &QToolButton::clicked, this, [this, find = fb->find] { (this->*find)(); });
            // The same filter also sees the focus entering the supplier box, which switches the
            // picture.
            e->installEventFilter(this);
        }
        // Label at column c * 2, editor beside it. The third field, for example, comes after the
        // wrap to r = 1 and c = 0, so its label is at column 0 and its editor at column 1; the
        // fourth takes columns 2 and 3.
        g->addWidget(textlabel(head, (QByteArray("lbl") + f.name).constData(), f.labelkey), r, c * 2);
        g->addWidget(cell, r, c * 2 + 1);
        if (++c == 2) {
            c = 0;
            ++r;
        }
    }
    // Columns 1 and 3 hold the editors, so these take the extra width and the labels keep theirs.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Both casts give null when the header has no such box; showbalance tests for it.
    winvoicebalance = qobject_cast<QLineEdit *>(editor("winvoicebalance"));
    wsuppliername = qobject_cast<QLineEdit *>(editor("wsuppliername"));
    // One member serves the supplier's and the customer's name box; showbalance picks the party
    // from the module's family.
    if (!wsuppliername)
        wsuppliername = qobject_cast<QLineEdit *>(editor("wcustomername"));
    lv->addWidget(head);
    auto *cm = dynamic_cast<tconsigndocmodule *>(module_.get());
    // A window without line columns, or with a module of neither line family, gets no grid and
    // falls through to the stretch below. Later code therefore treats a null wgrid as a document
    // without lines.
    if (!row.lines.empty() && cm) {
        wgrid = linegrid(body, cm->sqlpurchasedetail, row.lines, cm->sqlfindproduct, [cm](kit::GridColumn &gc) {
            if (gc.field == QLatin1String("productid"))
                // the finder lists services and packages too (it searches
                // again when a switch had to be turned on); the line's own
                // check refuses what cannot be taken on consignment
                gc.onbutton = [](QString &value, bool &accepted) {
                    if (tfrmfindmasterfo *f = frmfindproductfo()) {
                        f->setshowservice(true);
                        f->setshowpackage(true);
                        accepted = f->findmaster(value);
                    }
                };
            else if (gc.field == QLatin1String("departement"))
                gc.lookup = cm->sqldepartement;
            else if (gc.field == QLatin1String("taxid"))
                gc.lookup = cm->sqltaxes;
        });
        // A line being entered leaves its product cell only with a product
        // found: moving on within the row brings the cursor back.
        int productcolumn = -1;
        // The column is searched by field name because its position depends on the row's column
        // list; -1 means there is none and the guard is not connected.
        for (int c = 0; c < wgrid->columnCountDefined(); ++c)
            if (wgrid->column(c).field == QLatin1String("productid"))
                productcolumn = c;
        if (productcolumn >= 0)
            connect(wgrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this, cm, productcolumn](const QModelIndex &now, const QModelIndex &before) {
                        kit::DataSet *lines = cm->sqlpurchasedetail;
                        // Lets the move stand unless the cursor leaves the product cell sideways
                        // while the line is being edited and the product query is closed or empty.
                        // A move to another row is not held back.
                        if (!before.isValid() || before.column() != productcolumn || now.row() != before.row() ||
                            now.column() == productcolumn || !lines->editing() ||
                            (cm->sqlfindproduct->active() && !cm->sqlfindproduct->isEmpty()))
                            return;
                        // The signal arrives while the view is still changing its current cell, so
                        // the return is put off to the next turn of the event loop. By then the
                        // line may have been posted or cancelled, hence the second test of
                        // editing(). With wgrid as context the call is dropped if the grid is
                        // gone.
                        QTimer::singleShot(0, wgrid, [grid = wgrid, lines, productcolumn] {
                            if (lines->editing())
                                grid->setCurrentIndex(grid->gridmodel().index(lines->currentDisplayRow(), productcolumn));
                        });
                    });
        wgrid->horizontalHeader()->setStretchLastSection(true);
        lv->addWidget(wgrid, 1);
        // The bar is given functions instead of values, so the module's totals are read when they
        // are shown and not now, when no document is open.
        lv->addWidget(totalsbar(
            body, {{"wamtitem", [cm] { return QString::number(cm->totals().items); }},
                   {"wamtqty", [cm] { return kit::formatFloat(cm->totals().qty, QStringLiteral("#,##0.#####")); }},
                   {"wamtbrutto", [cm] { return consigntotaltext(cm->totals().gross); }},
                   {"wamttax", [cm] { return consigntotaltext(cm->totals().tax); }},
                   {"wamtnet", [cm] { return consigntotaltext(cm->totals().net); }}}));
        tstatfile1->keep(wgrid);
        connect(cm, &tdocmodule::totalschanged, this, [this] { showtotals(); });
        // Must follow linegrid, because the popup and the F10 action attach to wgrid.
        buildpopup();
    } else if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get()); sm && !row.lines.empty()) {
        wgrid = linegrid(body, sm->sqlsalesdetail, row.lines, sm->sqlfindproduct, [sm](kit::GridColumn &gc) {
            if (gc.field == QLatin1String("departement"))
                gc.lookup = sm->sqldepartement;
        });
        wgrid->horizontalHeader()->setStretchLastSection(true);
        lv->addWidget(wgrid, 1);
        lv->addWidget(totalsbar(
            body, {{"wamtitem", [sm] { return QString::number(sm->totals().items); }},
                   {"wamtqty", [sm] { return kit::formatFloat(sm->totals().qty, QStringLiteral("#,##0.#####")); }},
                   {"wamtbrutto", [sm] { return consigntotaltext(sm->totals().gross); }}}));
        tstatfile1->keep(wgrid);
        // Besides the totals, the right to add or delete lines is judged again, since it depends
        // on the return's open goods. For the sale, returnrows finds no return module and does
        // nothing.
        connect(sm, &tdocmodule::totalschanged, this, [this] {
            showtotals();
            returnrows();
        });
        // The sales return gets no popup, so its popup actions are not created; code shared by the
        // windows tests those pointers before use.
        if (row.mode == &consignsalesmode)
            buildpopup();
    } else {
        lv->addStretch(1);
    }
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    // The names under which the reports are given the data. The company and user sets come from
    // the options window and are null without it.
    std::vector<std::pair<const char *, kit::DataSet *>> sources{
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr}};
    if (cm) {
        sources.insert(sources.end(), {{"dsPurchase", cm->sqlpurchase},
                                       {"dsPurchaseDetail", cm->sqlpurchasedetail},
                                       {"dsSupplier", cm->sqlsupplier},
                                       {"dsProduct", cm->sqlfindproduct},
                                       {"dsDivision", cm->sqldivision},
                                       {"dsDepartement", cm->sqldepartement}});
    } else if (auto *p = dynamic_cast<tconsignpaymentmodule *>(module_.get())) {
        sources.insert(sources.end(), {{"dspayablepayment", p->sqlPayablePayment},
                                       {"dsPayments", p->sqlpayments},
                                       {"dsSupplier", p->sqlsupplier},
                                       {"dsDivision", p->sqldivision}});
    } else if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get())) {
        sources.insert(sources.end(), {{"dssales", sm->sqlsales},
                                       {"dssalesDetail", sm->sqlsalesdetail},
                                       {"dscustomer", sm->sqlcustomer},
                                       {"dsProduct", sm->sqlfindproduct},
                                       {"dsDivision", sm->sqldivision},
                                       {"dsDepartement", sm->sqldepartement}});
    }
    buildreports(sources);
    TKelvo1 = report(0);
    // the supplier's picture; the grid shows the current product's
    if (cm)
        wpicture = addpicture(cm->sqlsupplier, QStringLiteral("image"), false);
    else if (auto *p = dynamic_cast<tconsignpaymentmodule *>(module_.get()))
        wpicture = addpicture(p->sqlsupplier, QStringLiteral("image"), false);
    else if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get())) {
        // the customer's picture; the grid shows the current product's
        wpicture = addpicture(sm->sqlcustomer, QStringLiteral("image"), false);
        // The customer query is widened by the picture column, as the picture box reads the field
        // image from it. "select id,name from customer" becomes "select id,name,image from
        // customer". The test for ",image " matches what the replacement leaves behind, so the
        // column is not added twice. The replacement depends on the exact lower-case text " from
        // customer".
        if (wpicture) {
            if (!sm->sqlcustomer->sql().contains(QLatin1String(",image ")))
                sm->sqlcustomer->setSql(QString(sm->sqlcustomer->sql())
                                            .replace(QStringLiteral(" from customer"), QStringLiteral(",image from customer")));
            // The filter lets a focus change between grid and customer box switch the picture
            // between product and customer.
            if (wgrid)
                wgrid->installEventFilter(this);
            if (QWidget *e = editor("wcustomerid"))
                e->installEventFilter(this);
        }
    }
    // The same widening for the supplier query. wpicture is set only for the three families and
    // the sales one is excluded here, so without cm the module is the payment; the reference cast
    // would throw for anything else.
    if (wpicture && !dynamic_cast<tconsignsalesdocmodule *>(module_.get())) {
        // the supplier query reads the picture too
        for (kit::SqlQuery *q : {cm ? cm->sqlsupplier : nullptr,
                                 cm ? nullptr : dynamic_cast<tconsignpaymentmodule &>(*module_).sqlsupplier})
            if (q && !q->sql().contains(QLatin1String(",image ")))
                q->setSql(QString(q->sql()).replace(QStringLiteral(" from supplier"), QStringLiteral(",image from supplier")));
        if (wgrid)
            wgrid->installEventFilter(this);
    }
    // The row's own wiring runs once boxes, grid and reports exist, so it can reach them through
    // editor() and the members.
    if (row.bind)
        row.bind(*this);
    // Only boxes this header really has enter the list, in the order of the names; wsupplierid or
    // wcustomerid is skipped where the window lacks it.
    std::vector<QWidget *> focus;
    for (const char *n : {"wdivision", "wtransid", "wcurrency", "wsupplierid", "wcustomerid", "wpaymentid"})
        if (QWidget *w = editor(n))
            focus.push_back(w);
    // A document without lines names its payment box where the others name the grid.
    setnewfocus(focus, wgrid ? static_cast<QWidget *>(wgrid) : editor("wpayment"));
    updatelang();
    applyframeoptions();
    makereadonly(true);
    // Without a connection the window is still built, just empty. The lists are loaded before the
    // records are opened, so the combos have their texts when the first document appears.
    if (connection() && connection()->connected()) {
        refreshlists();
        wbuttonsdetail->doopenrecordset();
    }
}

// The state is written here, while the grid and the batchsn action still exist: Qt deletes the
// child objects only after this body, and the stored callbacks read them.
tfrmconsignfo::~tfrmconsignfo() { tstatfile1->writeBeforeDestroy(); }

// Null means that this window's header has no box of that name, which is normal and not an error.
QWidget *tfrmconsignfo::editor(const char *name) const
{
    auto it = editors_.find(L(name));
    return it == editors_.end() ? nullptr : it->second;
}

// Opens the module's list queries first and then loads the buffers, which read from those queries;
// the other way round they would find them closed or outdated.
void tfrmconsignfo::refreshlists()
{
    if (auto *m = dynamic_cast<tconsigndocmodule *>(module_.get()))
        m->openlists();
    else if (auto *p = dynamic_cast<tconsignpaymentmodule *>(module_.get()))
        p->openlists();
    else if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get()))
        sm->openlists();
    for (kit::LookupBuffer *b : buffers_)
        b->load();
}

// Call it directly after the refused step, as it reads the module's current result. Several keys
// become one message: two texts and a detail are joined by blanks, in the order of the keys. A
// result that is ok shows nothing.
void tfrmconsignfo::tellresult()
{
    const tdocresult &r = module_->result();
    if (r.ok())
        return;
    QStringList texts;
    for (const QString &k : r.keys)
        texts << getstr(k);
    const QString text = texts.join(u' ');
    message(r.detail.isEmpty() ? text : text + u' ' + r.detail);
}

// The balance is worked out by the window row's function, if it has one; the name is read from the
// party query the module has open.
void tfrmconsignfo::showbalance()
{
    if (winvoicebalance && row_.balance)
        winvoicebalance->setText(row_.balance(*this));
    if (wsuppliername) {
        kit::DataSet *s = nullptr;
        if (auto *m = dynamic_cast<tconsigndocmodule *>(module_.get()))
            s = m->sqlsupplier;
        else if (auto *p = dynamic_cast<tconsignpaymentmodule *>(module_.get()))
            s = p->sqlsupplier;
        else if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get()))
            s = sm->sqlcustomer;
        // An empty or closed query clears the box, so the previous party's name does not stay
        // beside another document.
        wsuppliername->setText(s && s->active() && !s->isEmpty() ? s->fieldByName(L("name"))->asString()
                                                                  : QString());
    }
}

void tfrmconsignfo::showheader()
{
    kit::DataSet *h = module_->header();
    // Does nothing while a save runs, the header is being edited or a search is being entered.
    // scrolling_ stops a second entry should headermoved lead back here.
    if (scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    // Comes before the refreshes below, because balance, totals and the return's open goods depend
    // on what the module loads for the new record.
    module_->headermoved();
    scrolling_ = false;
    showbalance();
    showtotals();
    // Applied again for each record because makereadonly also renews the finder buttons, the
    // payment boxes and the return's row options.
    makereadonly(readonly());
}

void tfrmconsignfo::documentstarted()
{
    // Only the buffers are loaded again; the list queries themselves are not reopened as in
    // refreshlists.
    for (kit::LookupBuffer *b : buffers_)
        b->load();
    showbalance();
    showpaymenttype();
}

void tfrmconsignfo::editstarted()
{
    showbalance();
    showpaymenttype();
}

void tfrmconsignfo::beforeeditrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    // A refusal is told, the bar is stopped through abortaction, and the frame's own handling is
    // not reached. After a failed save mayedit is not asked again. Payments have no check here and
    // go straight to the frame.
    if (auto *m = dynamic_cast<tconsigndocmodule *>(module_.get()); m && !m->savefailed() && !m->mayedit()) {
        tellresult();
        bar.abortaction = true;
        return;
    }
    if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get()); sm && !sm->savefailed() && !sm->mayedit()) {
        tellresult();
        bar.abortaction = true;
        return;
    }
    tdocframefo::beforeeditrecord(bar);
}

bool tfrmconsignfo::checkbeforesave()
{
    // Posts the line still being typed, so that it is among the rows the module saves.
    module_->postline();
    return true;
}

void tfrmconsignfo::aftersave()
{
    makereadonly(true);
    placesaved();
    showbalance();
    showtotals();
}

// approvaldone runs even when printing was cancelled, but the document is marked only if it was
// really printed. That mark is what beforeprint tests on the next attempt. Payments are not
// marked.
void tfrmconsignfo::afterprint(kelvo::TKelvo &, bool printed)
{
    approvaldone();
    if (auto *m = dynamic_cast<tconsigndocmodule *>(module_.get()); m && printed)
        m->markprinted();
    else if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get()); sm && printed)
        sm->markprinted();
}

// Returning false stops the print: no document, or a reprint that was not approved. Otherwise the
// report gets its variables from the module, because the totals are worked out there.
bool tfrmconsignfo::beforeprint(kelvo::TKelvo &report)
{
    kit::DataSet *h = module_->header();
    if (!h->active() || h->isEmpty())
        return false;
    if (auto *m = dynamic_cast<tconsigndocmodule *>(module_.get())) {
        // printed once: again only with the right or a supervisor's approval
        kit::Field *printed = h->findField(L("printed"));
        // The tests run from left to right, so needright is reached only for a document already
        // printed in a mode that has a reprint right. A first print never asks.
        if (printed && printed->asInteger() != 0 && row_.mode->rights.reprint &&
            !needright(moderightid(row_.mode->rights.reprint), module_->documentid()))
            return false;
        setunitvariables(&report, m->sqlpurchasedetail, m->sqlfindproduct);
        report.setreportvariable(QStringLiteral("ProductCount"), rules::EvalValue::real(m->totals().items));
        report.setreportvariable(QStringLiteral("ProductNetto"), rules::EvalValue::real(m->totals().net));
    } else if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get())) {
        kit::Field *printed = h->findField(L("printed"));
        // The same reprint rule for the sales side, which has its own branch because its line set
        // and totals are of another type.
        if (printed && printed->asInteger() != 0 && row_.mode->rights.reprint &&
            !needright(moderightid(row_.mode->rights.reprint), module_->documentid()))
            return false;
        setunitvariables(&report, sm->sqlsalesdetail, sm->sqlfindproduct);
        report.setreportvariable(QStringLiteral("ProductCount"), rules::EvalValue::real(sm->totals().items));
        report.setreportvariable(QStringLiteral("ProductBrutto"), rules::EvalValue::real(sm->totals().gross));
    } else if (auto *p = dynamic_cast<tconsignpaymentmodule *>(module_.get())) {
        // The balance is optional; when the module has none, the report prints 0.
        const std::optional<double> b = p->balance();
        report.setreportvariable(QStringLiteral("InvoiceBalance"), rules::EvalValue::real(b ? *b : 0.0));
    }
    return true;
}

// Finders

namespace {

// A closed header, a column this document lacks and a NULL all give an empty text. That lets
// pickreference ask for both supplier and customer whatever the document is.
QString headertext(kit::DataSet *h, const char *field)
{
    kit::Field *f = h->active() ? h->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

} // namespace

// Starts the finder from the present id and leaves the header untouched when it is cancelled.
// Works only while the header is being edited.
void tfrmconsignfo::findsupplier()
{
    kit::DataSet *h = module_->header();
    tfrmfindmasterfo *finder = frmfindsupplierfo();
    if (!finder || !h->editing() || readonly())
        return;
    QString id = headertext(h, "supplierid");
    if (!finder->findmaster(id))
        return;
    if (QWidget *e = editor("wsupplierid"))
        e->setFocus();
    // Entered as text, the way typing does it, so the supplier is checked and its data follow as
    // for a typed id.
    h->fieldByName(QStringLiteral("supplierid"))->enterText(id);
}

// Shared by both reference finders. The finder window is made at first use and kept in the
// caller's member, with this window as parent. id goes in as the present value and comes back as
// the chosen one; on false the caller must not use it.
bool tfrmconsignfo::pickreference(tfrmfinddocumentfo *&finder, tdocfind kind, const char *field, QString &id)
{
    kit::DataSet *h = module_->header();
    if (!h->editing() || readonly())
        return false;
    if (!finder) {
        finder = new tfrmfinddocumentfo(kind, this);
        // a payment pays the purchase; it has no lines to fill
        if (finder->wautofill && !wgrid)
            finder->wautofill->hide();
    }
    // Set before every search, since the party or division may have changed since the finder was
    // last open.
    finder->supplierid = headertext(h, "supplierid");
    finder->customerid = headertext(h, "customerid");
    finder->divisionid = headertext(h, "division");
    id = headertext(h, field);
    if (!finder->findone(id))
        return false;
    // The box name is the column name with a w in front: "salesidref" gives "wsalesidref".
    if (QWidget *e = editor((QByteArray("w") + field).constData()))
        e->setFocus();
    return true;
}

void tfrmconsignfo::findpurchase()
{
    QString id;
    if (!pickreference(purchasefinder, tdocfind::purchaseconsign, "purchaseidref", id))
        return;
    // Has to be set before the text is entered below, because entering the number is what fills
    // the lines. Only an existing, unticked box in a window with lines turns the filling off.
    autofill = !wgrid || !purchasefinder->wautofill || purchasefinder->wautofill->isChecked();
    module_->header()->fieldByName(QStringLiteral("purchaseidref"))->enterText(id);
    autofill = true; // a number typed later fills its lines
}

// Unlike findpurchase, the flag is not put back to true at the end: a sale number typed later
// follows the finder's last choice, and a cancelled finder leaves it off.
void tfrmconsignfo::findsale()
{
    QString id;
    const bool picked = pickreference(salefinder, tdocfind::salesconsign, "salesidref", id);
    // the choice of the finder's last OK; opened and cancelled, none
    autofill = picked && salefinder->wautofill && salefinder->wautofill->isChecked();
    if (picked)
        module_->header()->fieldByName(QStringLiteral("salesidref"))->enterText(id);
}

bool tfrmconsignfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        auto *box = qobject_cast<QLineEdit *>(watched);
        // Return opens the finder only in an empty, writable box of a header being edited; with
        // text in the box it keeps its normal meaning and confirms the entry.
        if (box && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && box->text().trimmed().isEmpty() &&
            module_->header()->editing() && !box->isReadOnly()) {
            for (const tfinderbox &fb : finderboxes)
                if (this->*(fb.member) && watched == editor(fb.box)) {
                    (this->*(fb.find))();
                    // The key is used up here, so it does not also move the focus on after the
                    // finder has closed.
                    return true;
                }
        }
    }
    // The picture follows the focus if the company option is on: the grid shows the current
    // product, the party box its supplier or customer. The event is not consumed and goes on to
    // the frame.
    if (event->type() == QEvent::FocusIn && wpicture && frmoptionsfo &&
        frmoptionsfo->companyvalue(QStringLiteral("showpicturetransaction")).toInt() != 0) {
        auto *cm = dynamic_cast<tconsigndocmodule *>(module_.get());
        auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get());
        if (watched == wgrid && (cm || sm))
            wpicture->setField(cm ? cm->sqlfindproduct : sm->sqlfindproduct, QStringLiteral("image"));
        else if (sm && watched == editor("wcustomerid"))
            wpicture->setField(sm->sqlcustomer, QStringLiteral("image"));
        else if (watched == editor("wsupplierid"))
            wpicture->setField(cm ? cm->sqlsupplier : modulekind<tconsignpaymentmodule>().sqlsupplier,
                               QStringLiteral("image"));
    }
    return tdocframefo::eventFilter(watched, event);
}

// The lines' tools

void tfrmconsignfo::buildpopup()
{
    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    // The action goes into the menu and also onto the window, so its shortcut works while the menu
    // is closed. The shortcut context limits it to focus inside this window, so the same key in
    // another open window does not collide.
    auto item = [this](const char *name, QKeySequence key, auto run) {
        auto *a = new QAction(tpopupmenu1);
        a->setObjectName(L(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, run);
        tpopupmenu1->addAction(a);
        addAction(a);
        return a;
    };
    if (row_.mode == &consignpurchasemode)
        printlabel = item("printlabel", QKeySequence(), [this] { showproductlabel(); });
    if (row_.mode == &consignpurchasemode || row_.mode == &consignsalesmode) {
        // The triggered handler is empty on purpose: the work hangs on toggled, which also fires
        // when the stored state is restored by setChecked.
        batchsn = item("batchsn", QKeySequence(), [] {});
        batchsn->setCheckable(true);
        connect(batchsn, &QAction::toggled, this, [this](bool on) { checkbatchsn(on); });
        exim = item("exim", QKeySequence(), [this] { eximdetail(); });
        // Stays off until makereadonly(false) opens the document for entry.
        exim->setEnabled(false);
        buildexim();
        tstatfile1->keep(
            QStringLiteral("batchsn"),
            [this](const kit::StatSection &s) { batchsn->setChecked(s.readBool(QStringLiteral("batchsn"))); },
            [this](kit::StatSection &s) { s.writeBool(QStringLiteral("batchsn"), batchsn->isChecked()); }, this);
    }
    menuinputqty = item("menuinputqty", QKeySequence(Qt::Key_F10), [this] { mnuinputqty_onexecute(); });
    gridshortcutfirst(wgrid, menuinputqty);
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt reports this position in viewport coordinates; mapped from the grid
    // itself the menu would be off by the height of the header.
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(at)); });
}

void tfrmconsignfo::mnuinputqty_onexecute()
{
    if (readonly() || !module_->header()->editing())
        return;
    // The column that receives the quantity differs by document: the sales side names its own
    // through qtycolumn, while the purchase side is told apart by mode below.
    if (auto *sm = dynamic_cast<tconsignsalesdocmodule *>(module_.get())) {
        inputlineqty(sm->sqlsalesdetail, QStringLiteral("productid"), L(sm->qtycolumn()), [this] { showtotals(); });
        return;
    }
    auto *cm = dynamic_cast<tconsigndocmodule *>(module_.get());
    if (!cm)
        return;
    inputlineqty(cm->sqlpurchasedetail, QStringLiteral("productid"),
                 L(row_.mode == &consignpurchasemode ? "purchaseqty" : "returnqty"), [this] { showtotals(); });
}

void tfrmconsignfo::eximdetail()
{
    if (readonly() || !texim1)
        return;
    texim1->execute();
}

void tfrmconsignfo::buildexim()
{
    // buildpopup calls this for the sale and the purchase only, so when the cast fails the module
    // can be taken as tconsignpurchasemodule further down.
    if (auto *sm = dynamic_cast<tconsignsalesmodule *>(module_.get())) {
        texim1 = new texim(this);
        texim1->setObjectName(QStringLiteral("texim1"));
        texim1->datasource = sm->sqlsalesdetail;
        // an imported line is entered as a typed one: its product looked up
        // when written, its quantity under the stock cap with its amount
        texim1->onbeforerowimport = [this](teximform2 &) { importing_ = true; };
        texim1->onafterrowimport = [this, sm](teximform2 &) {
            importing_ = false;
            kit::SqlQuery *d = sm->sqlsalesdetail;
            // A row without a product, or one no longer being edited, is left as it is; there is
            // nothing to cap or to price.
            if (d->editing() && !d->fieldByName(QStringLiteral("productid"))->asString().trimmed().isEmpty())
                sm->enterqty(d->fieldByName(QStringLiteral("salesconsignqty"))->asFloat());
        };
        texim1->onafterexecute = [this](teximform2 &) { showtotals(); };
        return;
    }
    auto &m = modulekind<tconsignpurchasemodule>();
    {
        texim1 = new texim(this);
        texim1->setObjectName(QStringLiteral("texim1"));
        texim1->datasource = m.sqlpurchasedetail;
        // an imported line is entered as a typed one: its product looked
        // up when written, the margin from the file's sales price after
        texim1->onbeforerowimport = [this](teximform2 &) { importing_ = true; };
        texim1->onafterrowimport = [this, &m](teximform2 &) {
            importing_ = false;
            // the file's quantity under the ceiling, with its amounts
            kit::SqlQuery *d = m.sqlpurchasedetail;
            // Entering the file's quantity once more through the module applies its limit and
            // works out the amounts, which a value merely written into the column would not get.
            if (d->editing() && !d->fieldByName(QStringLiteral("productid"))->asString().trimmed().isEmpty())
                m.enterqty(d->fieldByName(QStringLiteral("purchaseqty"))->asFloat());
            m.calcdisc();
        };
        texim1->onafterexecute = [this](teximform2 &) { showtotals(); };
    }
}

// Reads the displayed rows without moving the current record, so a line being edited is not
// disturbed. A product on two lines appears twice, blank lines are left out, and a module without
// purchase lines gives an empty list.
QStringList tfrmconsignfo::labelproducts() const
{
    QStringList ids;
    auto *cm = dynamic_cast<tconsigndocmodule *>(module_.get());
    kit::SqlQuery *d = cm ? cm->sqlpurchasedetail : nullptr;
    kit::Field *f = d && d->active() ? d->findField(QStringLiteral("productid")) : nullptr;
    if (f)
        for (int r = 0; r < d->displayRowCount(); ++r) {
            const QString id = d->displayValue(r, f->index()).toString();
            if (!id.isEmpty())
                ids << id;
        }
    return ids;
}

void tfrmconsignfo::showproductlabel() { feedproductlabels(labelproducts()); }

void tfrmconsignfo::checkbatchsn(bool on)
{
    // while serials are scanned one after another, Return stays in their column
    if (wgrid)
        wgrid->setReturnMovesNext(!on);
}

// Hands a scanned serial to the module and, in batch entry, opens the next line. Documents other
// than the purchase and the sale leave at once.
void tfrmconsignfo::serialentered(const QString &sn)
{
    kit::SqlQuery *line = nullptr;
    if (row_.mode == &consignsalesmode) {
        auto &m = modulekind<tconsignsalesmodule>();
        line = m.sqlsalesdetail;
        // In the sale a refused serial ends the step here, so no new line is opened and the cursor
        // stays for another scan.
        if (m.enterserial(sn) == tdocentry::refused) {
            tellresult();
            return;
        }
        if (!batchsn || !batchsn->isChecked() || sn.trimmed().isEmpty() || !m.postline())
            return;
    } else if (row_.mode == &consignpurchasemode) {
        auto &m = modulekind<tconsignpurchasemodule>();
        line = m.sqlpurchasedetail;
        // In the purchase a serial that is not found is only reported; batch entry still goes on
        // to the next line.
        if (m.enterserial(sn) == tdocentry::notfound)
            tellresult();
        // A new line needs batch entry switched on, a serial that is not blank, and a current line
        // the module accepts. postline comes last, so it is not tried when one of the others
        // fails.
        if (!batchsn || !batchsn->isChecked() || sn.trimmed().isEmpty() || !m.postline())
            return;
    } else {
        return;
    }
    // batch entry: the next serial goes into a new line
    line->append();
    // Puts the cursor into the serial column of the new line, so that scanning can go on without
    // the keyboard.
    for (int c = 0; wgrid && c < wgrid->columnCountDefined(); ++c)
        if (wgrid->column(c).field == QLatin1String("snproduct"))
            wgrid->setCurrentIndex(wgrid->gridmodel().index(line->currentDisplayRow(), c));
}

// A payment type that settles at once needs no reference, due date or acceptance, so those boxes
// are disabled; any other type enables them again. Other documents are left alone.
void tfrmconsignfo::showpaymenttype()
{
    auto *p = dynamic_cast<tconsignpaymentmodule *>(module_.get());
    if (!p)
        return;
    const bool atonce = p->settledatonce();
    for (const char *n : {"wrefpayment", "wduedate", "waccepted"})
        if (QWidget *e = editor(n))
            e->setEnabled(!atonce);
}

void tfrmconsignfo::makereadonly(bool readonly)
{
    // The frame goes first because it sets the editors' state, which the supplier test below
    // reads.
    tdocframefo::makereadonly(readonly);
    // The button follows its box: a supplier box that stays read-only in an open document keeps
    // its finder shut too.
    if (btnsupplier)
        if (auto *e = qobject_cast<QLineEdit *>(editor("wsupplierid")))
            btnsupplier->setEnabled(!readonly && !e->isReadOnly());
    for (QToolButton *b : {btnpurchaseidref, btnsalesidref})
        if (b)
            b->setEnabled(!readonly);
    if (exim)
        exim->setEnabled(!readonly);
    if (batchsn)
        checkbatchsn(batchsn->isChecked());
    showpaymenttype();
    returnrows();
}

// A return may only take back goods of a chosen sale, so lines can be added or deleted only while
// the document is open and the module holds open goods. Before a sale is chosen the list is empty
// and the grid offers no row. For other modules this does nothing.
void tfrmconsignfo::returnrows()
{
    auto *r = dynamic_cast<tconsignsalesreturnmodule *>(module_.get());
    if (!r || !wgrid)
        return;
    const bool open = !readonly() && !r->opengoods().empty();
    wgrid->setRowOptions({.inserting = open, .deleting = open, .autofirstrow = open, .autoappend = open});
}

void tfrmconsignfo::updatelang()
{
    // The popup actions exist only in some modes, hence the tests. The constructor calls this
    // after buildpopup, so the new actions get their texts at once.
    tdocframefo::updatelang();
    if (printlabel)
        printlabel->setText(getlabel(QStringLiteral("lbl_printlabel")));
    if (batchsn)
        batchsn->setText(getlabel(QStringLiteral("lbl_inputbatchsn")));
    if (exim)
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
    if (menuinputqty)
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
}
