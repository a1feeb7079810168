/*
 * Builds and drives two windows for entering opening balances: one for opening stock, and one for
 * receivables and payables, which a side description tells apart. A shared frame makes the header
 * fields, buttons, grid, totals and report, and runs save, cancel and delete; the windows supply
 * the steps that differ through virtual methods. Header values travel from the widgets to the
 * window's module in header() before the module acts on them, and what the module loads is written
 * back to the widgets. Rows go through the module's dataset, whose hooks keep the totals current.
 * The constructors must build grid and buttons before finish() runs.
 */
#include "finance/frmopening.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/docframe.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Null while the options window does not exist, and the same holds for transaction(). Code that
// queries directly has to test for it, as waccountid_ondataentered does.
kit::tmysqlconnection *connection() { return frmoptionsfo ? &frmoptionsfo->wmysql : nullptr; }
kit::SqlTransaction *transaction() { return frmoptionsfo ? frmoptionsfo->wtrans : nullptr; }

// The message of a refusal: its texts joined, then what it concerns.
QString resulttext(const tdocresult &r)
{
    // Keys that start with "str_" are looked up as texts and other keys go in as they stand, so a
    // module can mix texts and literal pieces. The keys "str_transid" and " 15", for instance,
    // give the text for str_transid followed by " 15".
    QString t;
    for (const QString &key : r.keys)
        t += key.startsWith(QLatin1String("str_")) ? getstr(key) : key;
    // The space is set only between two parts, so a result with a detail and no keys does not
    // begin with a blank.
    if (!r.detail.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + r.detail;
    return t;
}

// Makes the button without a caption; settexts gives it one later, and again on a change of
// language.
QPushButton *button(QWidget *parent, QHBoxLayout *row, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(L(name));
    row->addWidget(b);
    return b;
}

// A total can be neither typed into nor reached with Tab; showsummary and the windows' getsummary
// write it.
QLineEdit *total(QWidget *parent, QHBoxLayout *row, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    row->addWidget(e);
    return e;
}

// A drop-down over a list dataset: id and its text.
void filllist(QComboBox *box, kit::DataSet *list, const char *textfield, bool empty)
{
    // The chosen id is remembered because clear() drops it. After the refill it is selected again
    // if the new list still has it; otherwise the box stays on its first entry.
    const QString keep = box->currentData().toString();
    box->clear();
    if (empty)
        box->addItem(QString(), QString());
    // Walks the dataset itself, so its cursor ends past the last row. A row with id "01" and text
    // "Main" shows as "01 - Main" and carries "01" as its data, which is what the rest of the code
    // reads. A closed dataset adds nothing.
    if (list->active())
        for (list->first(); !list->eof(); list->next()) {
            const QString id = list->fieldByName(QStringLiteral("id"))->asString();
            box->addItem(id + QStringLiteral(" - ") + list->fieldByName(L(textfield))->asString(), id);
        }
    const int at = box->findData(keep);
    if (at >= 0)
        box->setCurrentIndex(at);
}

// An id that is not in the list leaves the selection as it was. Setting the index from code does
// not emit activated, so the handlers tied to a user's choice do not run.
void choose(QComboBox *box, const QString &id)
{
    const int at = box->findData(id);
    if (at >= 0)
        box->setCurrentIndex(at);
}

tqvdbbutton *rowsbar(QWidget *parent, kit::DataSet *rows, tdbbuttonhandler *handler)
{
    auto *bar = new tqvdbbutton(parent);
    bar->setObjectName(QStringLiteral("wbuttonsdetail"));
    if (frmoptionsfo)
        bar->setsharedactions(frmoptionsfo->actions(), true);
    bar->setorientation(dbtHorizontal);
    bar->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_save, dbb_cancel,
                            dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh, dbb_exportimport});
    bar->setpagevisible(false);
    bar->setrowperpage(0);
    bar->setdatasource(rows);
    bar->sethandler(handler);
    return bar;
}

// The window's state file: the grid's columns and the printer of its report.
// The grid takes typing while the document is open: a first row started
// when it is entered empty, a row appended past the last cell, the row
// keys (Insert, Ctrl+Insert, Ctrl+Delete); Return goes on to the next cell.
void rowsediting(kit::DbGrid *grid, bool editable)
{
    grid->setEditable(editable);
    grid->setReturnMovesNext(true);
    grid->setRowOptions(editable ? kit::DbGrid::RowOptions{.inserting = true, .deleting = true,
                                                           .autofirstrow = true, .autoappend = true}
                                 : kit::DbGrid::RowOptions{});
}

kit::StatFile *statfile(QWidget *owner, const QString &unit, kit::DbGrid *grid)
{
    // The grid has to be registered with keep() before readStat is called, which finish() does as
    // its last step.
    auto *f = new kit::StatFile(owner, QStringLiteral("./config/") + unit + QStringLiteral(".sta"));
    f->setCreatePath(true);
    f->keep(grid);
    return f;
}

// The report of a window over its datasets and the company's; its actions
// follow the report rights "021001" to "021004".
kelvo::TKelvo *makereport(QWidget *owner, kit::StatFile *stat,
                          const std::vector<std::pair<const char *, kit::DataSet *>> &sets,
                          std::vector<std::unique_ptr<kelvo::tkelvodatasource>> &keep)
{
    auto *k = new kelvo::TKelvo(owner);
    k->setObjectName(QStringLiteral("TKelvo1"));
    auto *sources = new rules::tkelvodatasources(k);
    for (const auto &[name, ds] : sets) {
        // The vector owns the data source and the report is given a bare pointer to it, so the
        // vector must be kept as long as the report is used. Growing the vector moves the owning
        // pointers, not the sources, and the pointers handed out earlier stay valid.
        keep.push_back(std::make_unique<kelvo::tkelvodatasource>(L(name), ds));
        sources->adddatasource(keep.back().get());
    }
    // The company's data joins under the name dsCompany when the options window has it; without it
    // the report runs over the window's own sets.
    if (frmoptionsfo && frmoptionsfo->sqlcompany) {
        keep.push_back(std::make_unique<kelvo::tkelvodatasource>(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany));
        sources->adddatasource(keep.back().get());
    }
    k->setDataSources(sources);
    k->setstatfile(stat);
    return k;
}

void runreport(kelvo::TKelvo *k, const QString &templatename, const QString &caption)
{
    // The action is read anew on each run, so a change in the options counts for the next report.
    // Without the options window the dialog is shown.
    k->ReportAction = frmoptionsfo ? frmoptionsfo->reportactions() : kelvo::ra_showdialog;
    k->DialogCaption = caption;
    k->PreviewCaption = caption;
    k->DesignCaption = caption;
    k->setreportfilename(kit::apppath() + getreportfile(templatename));
    // This runs from a button's handler, and an exception must not travel up through Qt's event
    // loop, so a failed report ends as a message.
    try {
        k->executereport(true);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
    }
}

// True only when something was picked; otherwise the edit keeps its text. setText does not emit
// editingFinished, so the caller has to run the field's lookup itself.
bool pick(tfrmfindmasterfo *finder, QLineEdit *edit)
{
    if (!finder)
        return false;
    QString text = edit->text();
    if (!finder->findmaster(text))
        return false;
    edit->setText(text);
    return true;
}

// A number asked of the user (`caption`, `prompt`); false when cancelled.
bool asknumber(QWidget *owner, const char *caption, const char *prompt, QString &typed)
{
    // True means confirmed, not filled in: an empty answer also returns true, and the caller or
    // its module has to deal with it. On cancel `typed` ends up empty, whatever it held before.
    bool ok = false;
    typed = QInputDialog::getText(owner, getcaption(L(caption)), getstr(L(prompt)), QLineEdit::Normal, {}, &ok);
    return ok;
}

// The header's fields every opening module takes the same way.
// The header's day with the document's time of day (the time it was made
// or the one it was saved with).
template <class Module>
void readdate(const topeningframe &w, Module &m)
{
    // The editor holds a day only, so the time is carried over from the module. With 14:30 in the
    // module and 5 March in the editor the result is 5 March 14:30; a module without a valid time
    // gets midnight.
    m.date = QDateTime(w.wdate->date(), m.date.time().isValid() ? m.date.time() : QTime(0, 0));
}

// A template, as it needs no more of a module than the members date, division and accountid. The
// account is trimmed, so a field of blanks counts as empty.
template <class Module>
void readheader(const topeningframe &w, Module &m)
{
    readdate(w, m);
    m.division = w.wdivision->currentData().toString();
    m.accountid = w.waccountid->text().trimmed();
}

// A column of a grid's columns; returns its place.
size_t addcolumn(std::vector<kit::GridColumn> &cols, const char *field, kit::GridColumnKind kind)
{
    // The place is returned rather than a reference, because a later push_back may move the
    // columns and leave a reference dangling.
    kit::GridColumn g;
    g.field = L(field);
    g.kind = kind;
    cols.push_back(g);
    return cols.size() - 1;
}

// A code column whose button (and Return) picks from `finder`.
void pickcolumn(kit::GridColumn &column, tfrmfindmasterfo *(*finder)())
{
    column.returnpicks = true;
    // The finder is asked for when the button is pressed, not when the column is made. If there is
    // none, `accepted` keeps the value the grid passed in.
    column.onbutton = [finder](QString &value, bool &accepted) {
        if (tfrmfindmasterfo *f = finder())
            accepted = f->findmaster(value);
    };
}

} // namespace

// What the opening windows share

topeningframe::topeningframe(QWidget *parent) : tdockform(parent) {}

topeningframe::~topeningframe() = default;

// The day goes to dateentered(), which each window implements by handing it to its own module.
void topeningframe::makedate()
{
    wdate = new kit::DateEdit(this);
    wdate->setObjectName(QStringLiteral("wdate"));
    // A day typed is the document's at once (rows added next take it).
    connect(wdate, &kit::DateEdit::dateEdited, this, [this] { dateentered(); });
}

// Starts read only; makereadonly decides later whether it can be typed into. The limit of 30 also
// cuts text set from code.
void topeningframe::maketransid()
{
    wtransid = new QLineEdit(this);
    wtransid->setObjectName(QStringLiteral("wtransid"));
    wtransid->setMaxLength(30);
    wtransid->setReadOnly(true);
}

QComboBox *topeningframe::makelist(const char *name)
{
    auto *box = new QComboBox(this);
    box->setObjectName(L(name));
    return box;
}

void topeningframe::makeaccount()
{
    waccountid = new QLineEdit(this);
    waccountid->setObjectName(QStringLiteral("waccountid"));
    waccountname = new QLineEdit(this);
    waccountname->setObjectName(QStringLiteral("waccountname"));
    waccountname->setReadOnly(true);
    connect(waccountid, &QLineEdit::editingFinished, this, &topeningframe::waccountid_ondataentered);
    // Return on an empty field opens the account finder. The lookup is called by hand after a pick
    // because the text was set from code; Return on a filled field is left to editingFinished,
    // which it emits as well.
    connect(waccountid, &QLineEdit::returnPressed, this, [this] {
        if (waccountid->text().isEmpty() && pick(frmfindaccountfo(), waccountid))
            waccountid_ondataentered();
    });
}

// The label gets no text here. Its object name is the link to settexts, which finds it by that
// name.
void topeningframe::headerlabel(QGridLayout *head, const char *name, int row, int column)
{
    auto *l = new QLabel(this);
    l->setObjectName(L(name));
    head->addWidget(l, row, column);
}

// Takes two cells, the label at `column` and the editor right after it, so pairs on one row start
// at columns 0 and 2.
void topeningframe::headerrow(QGridLayout *head, const char *name, QWidget *editor, int row, int column)
{
    headerlabel(head, name, row, column);
    head->addWidget(editor, row, column + 1);
}

// The place is fixed at row 2, columns 2 and 3, and a window must leave those cells free.
// makeaccount has to run first, since the two edits are added here.
void topeningframe::placeaccount(QGridLayout *head)
{
    headerlabel(head, "lblcapitalaccount", 2, 2);
    auto *acc = new QHBoxLayout;
    acc->addWidget(waccountid);
    acc->addWidget(waccountname, 1);
    head->addLayout(acc, 2, 3);
}

void topeningframe::buildbuttons(QVBoxLayout *top)
{
    auto *row = new QHBoxLayout;
    btncreate = button(this, row, "btncreate");
    btnrefresh = button(this, row, "btnrefresh");
    btnsynchron = button(this, row, "btnsynchron");
    btnsave = button(this, row, "btnsave");
    btncancel = button(this, row, "btncancel");
    btndelete = button(this, row, "btndelete");
    row->addStretch(1);
    btnclose = button(this, row, "btnclose");
    top->addLayout(row);
    // Create, open and synchronise are connected through the frame but carried out by the window's
    // own versions. Save, cancel and delete are the frame's, which call the window's savebalance,
    // cancelbalance and removebalance in turn.
    connect(btncreate, &QPushButton::clicked, this, &topeningframe::btncreate_onexecute);
    connect(btnrefresh, &QPushButton::clicked, this, &topeningframe::btnrefresh_onexecute);
    connect(btnsynchron, &QPushButton::clicked, this, &topeningframe::btnsynchron_onexecute);
    connect(btnsave, &QPushButton::clicked, this, &topeningframe::btnsave_onexecute);
    connect(btncancel, &QPushButton::clicked, this, &topeningframe::btncancel_onexecute);
    connect(btndelete, &QPushButton::clicked, this, &topeningframe::btndelete_onexecute);
    connect(btnclose, &QPushButton::clicked, this, [this] { tdockform::closeform(); });
}

// `readonly` holds places in `columns`, counted from 0. The stock window's 1, 7 and 9 are the
// product's name, its unit and the row's value, so inserting a column means moving these numbers
// and the titles in updatelang too.
void topeningframe::buildgrid(QVBoxLayout *top, kit::DataSet *rows, std::vector<kit::GridColumn> columns,
                              std::initializer_list<int> readonly)
{
    wgrid = new kit::DbGrid(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setDataSet(rows, std::move(columns));
    for (int c : readonly)
        wgrid->gridmodel().setColumnReadOnly(c, true);
    // A value a cell refuses (a date that is none) is told, naming why.
    connect(wgrid, &kit::DbGrid::entryRefused, this, [](const QString &m) { showmessagesound(m, {}, 1); });
    // a run of rows posted with the controls off (Synchron) is summed once
    // at its end, not again after every row
    rows->AfterPost = [this](kit::DataSet &ds) {
        if (!ds.controlsDisabled())
            getsummary();
    };
    rows->AfterDelete = [this](kit::DataSet &) { getsummary(); };
    top->addWidget(wgrid, 1);
}

// Lays the totals out as items, the optional middle one, then the sum. With no `middle` the result
// is null, as in the receivables and payables window, which ignores it.
QLineEdit *topeningframe::buildfoot(QVBoxLayout *top, kit::DataSet *rows, const char *middle)
{
    auto *foot = new QHBoxLayout;
    auto *totallabel = new QLabel(QStringLiteral("TOTAL"), this);
    totallabel->setObjectName(QStringLiteral("lbltotal"));
    foot->addWidget(totallabel);
    wamtitem = total(this, foot, "wamtitem");
    QLineEdit *between = middle ? total(this, foot, middle) : nullptr;
    wtotal = total(this, foot, "wtotal");
    top->addLayout(foot);
    wbuttonsdetail = rowsbar(this, rows, this);
    top->addWidget(wbuttonsdetail);
    return between;
}

// Called at the end of a window's constructor: the state file needs the grid, and updatelang needs
// labels, buttons and grid columns. The call to updatelang reaches the window's own version
// because its constructor body is already running.
void topeningframe::finish(const QString &unit, const std::vector<std::pair<const char *, kit::DataSet *>> &sets,
                           int width)
{
    tstatfile1 = statfile(this, unit, wgrid);
    TKelvo1 = makereport(this, tstatfile1, sets, reportsources_);
    updatelang();
    resize(width, 600);
    // Read last, so that the stored state is applied to a grid that is complete and titled.
    tstatfile1->readStat();
}

void topeningframe::printas(const QString &templatename) { runreport(TKelvo1, templatename, windowTitle()); }

void topeningframe::settexts(const std::vector<std::pair<const char *, const char *>> &labels, const char *synckey)
{
    // A name with no matching label is passed over. The buttons below are used without a test, so
    // buildbuttons must have run before.
    for (const auto &[name, key] : labels)
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(getlabel(L(key)));
    const std::pair<QPushButton *, const char *> texts[] = {
        {btncreate, "lbl_new"}, {btnrefresh, "lbl_openid"}, {btnsynchron, synckey}, {btnsave, "lbl_save"},
        {btncancel, "lbl_cancel"}, {btndelete, "lbl_del"}, {btnclose, "lbl_close"}};
    for (const auto &[b, key] : texts)
        b->setText(getlabel(L(key)));
}

// The flags stand for four states. Idle is new and open; a new document allows synchronise, save
// and cancel; an opened one allows delete as well; a saved one allows new, open and delete. Close
// is not among them and stays as it is.
void topeningframe::buttons(bool create, bool open, bool synchron, bool save, bool cancel, bool remove)
{
    btncreate->setEnabled(create);
    btnrefresh->setEnabled(open);
    btnsynchron->setEnabled(synchron);
    btnsave->setEnabled(save);
    btncancel->setEnabled(cancel);
    btndelete->setEnabled(remove);
}

void topeningframe::showsummary(int items, double total)
{
    wamtitem->setText(QString::number(items));
    wtotal->setText(tdocframefo::displayreal(total));
}

void topeningframe::tell() { showmessagesound(resulttext(result()), {}, 1); }

void topeningframe::waccountid_ondataentered()
{
    const QString id = waccountid->text().trimmed();
    // Cleared before the lookup, so the name of the former account does not stay beside a new id,
    // whether the id is empty, unknown or cannot be looked up.
    waccountname->clear();
    if (id.isEmpty() || !connection())
        return;
    kit::SqlQuery q(QStringLiteral("sqlfindaccount"), connection(), transaction());
    q.setSql(QStringLiteral("select * from account where id=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    // An unknown id is reported but left in the field for correction; it is not blanked.
    if (q.isEmpty())
        showmessagesound(id + getstr(QStringLiteral("str_notfound")), {}, 1);
    else
        waccountname->setText(q.fieldByName(QStringLiteral("name"))->asString());
}

void topeningframe::btnsave_onexecute()
{
    // The header goes to the module first, so that a row posted next, the totals and the save work
    // with the day, division and account on screen.
    header();
    // The row being typed is part of what is saved, and of the totals the
    // question shows.
    if (wgrid && !wgrid->postTyped())
        return;
    getsummary();
    // Declining leaves the document open as it was, though the row being typed has been posted to
    // the dataset by then.
    if (!confirmsave())
        return;
    // On a refusal the buttons and the grid stay in the editing state, so the user can correct and
    // save again. The focus goes to the account when the result's key is the one about it.
    if (!savebalance()) {
        tell();
        if (result().key() == QLatin1String("str_acccontranotempty"))
            waccountid->setFocus();
        return;
    }
    if (!result().ok())
        tell(); // saved, though the connection went with the commit's answer
    // After a save the rows are locked, while the buttons still allow the document to be deleted
    // or another one to be made or opened.
    makereadonly(true);
    buttons(true, true, false, false, false, true);
    getsummary();
}

void topeningframe::btncancel_onexecute()
{
    if (!confirmcancel())
        return;
    // Gives no answer back, so the buttons return to idle in either case; a window that wants to
    // report a failure does so inside its cancelbalance.
    cancelbalance();
    buttons(true, true, false, false, false, false);
    getsummary();
}

void topeningframe::btndelete_onexecute()
{
    if (!confirmdelete())
        return;
    // A false answer with an ok result ends without a message. The number and buttons change only
    // once the removal has succeeded.
    if (!removebalance()) {
        if (!result().ok())
            tell();
        return;
    }
    wtransid->clear();
    buttons(true, true, false, false, false, false);
    getsummary();
}

// Opening stock

tfrminventorybalancefo::tfrminventorybalancefo(QWidget *parent) : topeningframe(parent)
{
    setObjectName(QStringLiteral("frminventorybalancefo"));
    setcaptionkey(QStringLiteral("cap_inputinventorybal"));
    // The module is made before the widgets because the lists below are filled from its datasets.
    // Connection and transaction may be null here, and then the divisions are not opened and the
    // box stays empty.
    module_ = std::make_unique<topeningstock>(connection(), transaction(), tdocframefo::doccontext(true), this);
    if (frmoptionsfo)
        module_->opendivisions();

    auto *top = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    makedate();
    maketransid();
    wdivision = makelist("wdivision");
    wdepartement = makelist("wdepartement");
    wproductgroup = makelist("wproductgroup");
    makeaccount();
    headerrow(head, "lbldate", wdate, 0, 0);
    headerrow(head, "lbltransid", wtransid, 0, 2);
    headerrow(head, "lbldivision", wdivision, 1, 0);
    headerrow(head, "lbldepartement", wdepartement, 1, 2);
    headerrow(head, "lblproductgroup", wproductgroup, 2, 0);
    placeaccount(head);
    top->addLayout(head);
    buildbuttons(top);

    std::vector<kit::GridColumn> cols;
    const size_t product = addcolumn(cols, "productid", kit::GridColumnKind::Button);
    addcolumn(cols, "productname", kit::GridColumnKind::Text);
    const size_t supplier = addcolumn(cols, "supplier", kit::GridColumnKind::Button);
    addcolumn(cols, "snproduct", kit::GridColumnKind::Text);
    addcolumn(cols, "expireddate", kit::GridColumnKind::Date);
    addcolumn(cols, "invvalue", kit::GridColumnKind::Real);
    addcolumn(cols, "invin", kit::GridColumnKind::Real);
    addcolumn(cols, "defunit", kit::GridColumnKind::Text);
    addcolumn(cols, "memo", kit::GridColumnKind::Text);
    cols[addcolumn(cols, "value", kit::GridColumnKind::Real)].sortable = false;
    pickcolumn(cols[product], frmfindproductfo);
    pickcolumn(cols[supplier], frmfindsupplierfo);
    kit::SqlQuery *rows = module_->sqlinventorybalance;
    // The foot is built further down, so the dataset must not be opened or posted to before that:
    // the hooks call getsummary, which writes to the totals.
    buildgrid(top, rows, std::move(cols), {1, 7, 9});
    // a product typed into the row fills it, or is refused with the module's text
    // before the cell takes it
    rows->AfterOpen = [this](kit::DataSet &ds) {
        // The handlers are attached after each open, so the product field has them again whenever
        // another document is loaded.
        kit::Field *product = ds.fieldByName(QStringLiteral("productid"));
        product->onsetvalue = [this](kit::Field &f, QVariant &v, bool &accept) {
            const QString typed = v.toString().trimmed();
            // A blank or unchanged product passes without a check, so leaving a cell as it was
            // cannot bring a refusal.
            if (typed.isEmpty() || typed == f.asString().trimmed())
                return;
            if (module_->checkproduct(typed) != tdocentry::ok) {
                tell();
                accept = false;
            }
        };
        product->ondataentered = [this](kit::Field &f) {
            // The field is read again after enterproduct has run, so no message appears if the
            // product was cleared or the call left the field blank.
            if (module_->enterproduct(f.asString()) != tdocentry::ok && !f.asString().isEmpty())
                tell();
        };
        getsummary();
    };
    wamtqty = buildfoot(top, rows, "wamtqty");

    // Both boxes share one handler, which uses sender() to tell which of them was changed.
    connect(wdivision, &QComboBox::activated, this, &tfrminventorybalancefo::wdivision_ondataentered);
    connect(wdepartement, &QComboBox::activated, this, &tfrminventorybalancefo::wdivision_ondataentered);
    filllist(wdivision, module_->sqldivision, "description", false);
    filllist(wproductgroup, module_->sqlproductgroup, "name", true);
    if (frmoptionsfo) {
        // Chosen after the list is filled, as choose() finds nothing in an empty box. A default
        // the list does not have leaves the first division selected.
        choose(wdivision, frmoptionsfo->getuserconfig(L(docright::defaultdivision)).toString());
        wdivision->setEnabled(!frmoptionsfo->getuserconfig(L(docright::divisionlocked)).toBool());
    }
    // Called directly, so sender() is null and the handler takes the path that opens and fills the
    // departments for the chosen division.
    wdivision_ondataentered();
    wdate->setDate(QDate::currentDate());
    buttons(true, true, false, false, false, false);
    // a fresh window takes a document opened in it for editing; a save
    // leaves its document read only, and Open keeps that
    makereadonly(false);
    finish(QStringLiteral("frminventorybalance"),
           {{"dsinventorybalance", module_->sqlinventorybalance},
            {"dsproduct", module_->sqlfindproduct},
            {"dsdivision", module_->sqldivision},
            {"dsdepartement", module_->sqldepartement}},
           900);
}

// Written here because the grid still exists at this point; the child widgets are deleted later,
// in the base destructor.
tfrminventorybalancefo::~tfrminventorybalancefo() { tstatfile1->writeBeforeDestroy(); }

void tfrminventorybalancefo::printrecord(tqvdbbutton &) { printas(QStringLiteral("report/inventorybalance")); }

void tfrminventorybalancefo::updatelang()
{
    tdockform::updatelang();
    settexts({{"lbldate", "lbl_date"},
              {"lbltransid", "lbl_transid"},
              {"lbldivision", "lbl_division"},
              {"lbldepartement", "lbl_departement"},
              {"lblproductgroup", "lbl_productgroup"},
              {"lblcapitalaccount", "lbl_capitalaccount"}},
             "lbl_syncproduct");
    // The order follows the columns added in the constructor, and the loop's 10 is their number. A
    // column added there needs a title at the same place here.
    const char *titles[] = {"str_product", "str_name", "str_supplier", "str_serialnumber", "str_expireddate",
                            "str_costprice", "str_quantity", "str_unit", "str_memo", "str_value"};
    for (int i = 0; i < 10; ++i)
        wgrid->setColumnTitle(i, getstr(L(titles[i])));
}

void tfrminventorybalancefo::makereadonly(bool readonly)
{
    // Without the options window a right counts as not set, so nothing is locked on its account.
    const auto right = [](const char *id) {
        return frmoptionsfo && frmoptionsfo->getuserconfig(L(id)).toBool();
    };
    // A lock from the user's rights wins over an open document: with the date locked, the field
    // stays read only even when `readonly` is false. The number is locked in the same way when
    // numbering is automatic.
    wdate->setReadOnly(right(docright::datelocked) || readonly);
    wtransid->setReadOnly(right(openingright::autonumber) || readonly);
    wdepartement->setEnabled(!(right(docright::departementlocked) || readonly));
    rowsediting(wgrid, !readonly);
}

void tfrminventorybalancefo::header()
{
    readheader(*this, *module_);
    module_->departement = wdepartement->currentData().toString();
    module_->productgroup = wproductgroup->currentData().toString();
}

void tfrminventorybalancefo::dateentered() { readdate(*this, *module_); }

void tfrminventorybalancefo::getsummary()
{
    const topeningstock::tsummary s = module_->summary();
    showsummary(s.items, s.total);
    wamtqty->setText(tdocframefo::displayreal(s.qty));
}

void tfrminventorybalancefo::wdivision_ondataentered()
{
    // Kept before header() overwrites the module's division, or the comparison below would find no
    // change.
    const QString before = module_->division;
    header();
    // The departments are reloaded unless the department box itself was used and the division
    // stayed the same; a reload then would be needless. In the other cases the department is read
    // again, since the refill may have moved the selection.
    if (sender() != wdepartement || before != module_->division) {
        module_->opendepartements();
        filllist(wdepartement, module_->sqldepartement, "name", false);
        module_->departement = wdepartement->currentData().toString();
    }
    // Comes last, so the module works with the final pair of division and department.
    module_->relocate();
}

void tfrminventorybalancefo::btncreate_onexecute()
{
    header();
    QString typed;
    // With automatic numbers the question is skipped and the module gets an empty string.
    // Otherwise a cancel ends here, with nothing changed but the header values read above.
    if (!module_->autonumbered() && !asknumber(this, "cap_newtransid", "str_asknewtransid", typed))
        return;
    const bool started = module_->newdocument(typed);
    // Shown before the outcome is tested, so that after a refusal the field holds the number the
    // module ended up with, ready for the focus set below.
    wtransid->setText(module_->transid);
    if (!started) {
        tell();
        wtransid->setFocus();
        return;
    }
    wdate->setDate(module_->date.date());
    makereadonly(false);
    buttons(false, false, true, true, true, false);
    getsummary();
}

void tfrminventorybalancefo::btnrefresh_onexecute()
{
    QString typed;
    if (!asknumber(this, "cap_opentransid", "str_askexiststransid", typed))
        return;
    if (typed.trimmed().isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_transid")) + u' ' + getstr(QStringLiteral("str_notblank")), {}, 1);
        return;
    }
    wtransid->setText(typed.trimmed());
    // A number that cannot be opened stays visible in the field, and the buttons go back to idle.
    if (!module_->opendocument(typed)) {
        buttons(true, true, false, false, false, false);
        getsummary();
        return;
    }
    // The order matters: the departments listed belong to a division, so the module's list is
    // reopened and the box filled before the department is chosen. choose() emits no activated, so
    // wdivision_ondataentered does not run in between.
    choose(wdivision, module_->division);
    module_->opendepartements();
    filllist(wdepartement, module_->sqldepartement, "name", false);
    choose(wdepartement, module_->departement);
    wdate->setDate(module_->date.date());
    buttons(false, false, true, true, true, true);
    getsummary();
}

void tfrminventorybalancefo::btnsynchron_onexecute()
{
    header();
    module_->synchron();
    if (!module_->result().ok())
        showmessagesound(module_->result().key(), {}, 1);
    // Rows posted while the controls are off are not summed one by one, so the totals are brought
    // up to date here, also after a failure.
    getsummary();
}

void tfrminventorybalancefo::newrecord(tqvdbbutton &)
{
    // Hands the header to the module before the user starts a row, then puts the focus in the grid
    // where it is typed.
    header();
    wgrid->setFocus();
}

bool tfrminventorybalancefo::savebalance() { return module_->save(); }

void tfrminventorybalancefo::cancelbalance()
{
    module_->cancel();
    if (!module_->result().ok())
        tell();
}

bool tfrminventorybalancefo::removebalance() { return module_->deletedocument(); }

// Opening receivables and payables

topeningbalanceframe::topeningbalanceframe(const topeningside &side, QWidget *parent)
    : topeningframe(parent), side_(side)
{
    // One class serves both sides: object name, caption, fields, finders, texts and report
    // template come from `side`.
    setObjectName(L(side.unit) + QStringLiteral("fo"));
    setcaptionkey(L(side.captionkey));
    module_ = std::make_unique<topeningbalance>(side, connection(), transaction(), tdocframefo::doccontext(false), this);
    if (frmoptionsfo) {
        // Set before a currency is chosen, because wcurrency_ondataentered compares with it to
        // decide whether the rates are shown.
        module_->companycurrency = frmoptionsfo->companyvalue(QStringLiteral("defcurrency")).toString();
        module_->openlists();
    }

    auto *top = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    maketransid();
    makedate();
    wdivision = makelist("wdivision");
    wcurrency = makelist("wcurrency");
    wrateused = new QLineEdit(this);
    wrateused->setObjectName(QStringLiteral("wrateused"));
    wratedefault = new QLineEdit(this);
    wratedefault->setObjectName(QStringLiteral("wratedefault"));
    wratedefault->setReadOnly(true);
    wgroup = makelist(side.presetgroup ? "wsuppliergroup" : "wcustomergroup");
    makeaccount();
    headerrow(head, "lbltransid", wtransid, 0, 0);
    headerrow(head, "lbldate", wdate, 0, 2);
    headerrow(head, "lbldivision", wdivision, 1, 0);
    headerlabel(head, "lblcurrency", 1, 2);
    auto *rates = new QHBoxLayout;
    rates->addWidget(wcurrency);
    rates->addWidget(wrateused);
    auto *eq = new QLabel(QStringLiteral("="), this);
    eq->setObjectName(QStringLiteral("tlabel3"));
    rates->addWidget(eq);
    rates->addWidget(wratedefault);
    head->addLayout(rates, 1, 3);
    headerrow(head, "lblgroup", wgroup, 2, 0);
    placeaccount(head);
    top->addLayout(head);
    buildbuttons(top);

    std::vector<kit::GridColumn> cols;
    const size_t party = addcolumn(cols, side.partyfield, kit::GridColumnKind::Button);
    addcolumn(cols, side.partyname, kit::GridColumnKind::Text);
    addcolumn(cols, "transid", kit::GridColumnKind::Text);
    const size_t person = addcolumn(cols, side.personfield, kit::GridColumnKind::Button);
    addcolumn(cols, side.personname, kit::GridColumnKind::Text);
    addcolumn(cols, "transdate", kit::GridColumnKind::Date);
    addcolumn(cols, "duedate", kit::GridColumnKind::Date);
    addcolumn(cols, "balance", kit::GridColumnKind::Real);
    addcolumn(cols, "earlydiscdays", kit::GridColumnKind::Integer);
    addcolumn(cols, "earlydiscvalue", kit::GridColumnKind::Integer);
    addcolumn(cols, "memo", kit::GridColumnKind::Text);
    // Compares addresses, not contents, so the window must be given the object receivablesside
    // itself; a copy of it would get the supplier and employee finders.
    const bool receivables = &side == &receivablesside;
    pickcolumn(cols[party], receivables ? frmfindcustomerfo : frmfindsupplierfo);
    pickcolumn(cols[person], receivables ? frmfindsalesmanfo : frmfindemployeefo);
    kit::DataSet *rows = module_->sqlrows;
    buildgrid(top, rows, std::move(cols), {1, 4});
    // Ties an entry method of the module to a field. A refusal is told after the value is in the
    // field, and an emptied field brings no message. The fields must exist by now, as they are
    // bound once, here.
    auto bind = [this, rows](const char *field, std::function<tdocentry(const QString &)> enter) {
        rows->fieldByName(L(field))->ondataentered = [this, enter](kit::Field &f) {
            const tdocentry e = enter(f.asString());
            if (e != tdocentry::ok && e != tdocentry::empty)
                tell();
        };
    };
    bind(side.partyfield, [this](const QString &v) { return module_->enterparty(v); });
    bind(side.personfield, [this](const QString &v) { return module_->enterperson(v); });
    // an invoice number already used is refused before the cell takes it
    rows->fieldByName(QStringLiteral("transid"))->onsetvalue = [this](kit::Field &f, QVariant &v, bool &accept) {
        // The row's own number passes unchecked, so entering it again is not taken for a
        // duplicate.
        const QString typed = v.toString().trimmed();
        if (typed.isEmpty() || typed == f.asString().trimmed())
            return;
        if (module_->enternumber(typed) == tdocentry::refused) {
            tell();
            accept = false;
        }
    };
    buildfoot(top, rows);

    connect(wcurrency, &QComboBox::activated, this, &topeningbalanceframe::wcurrency_ondataentered);
    filllist(wdivision, module_->sqldivision, "description", false);
    filllist(wcurrency, module_->sqlcurrency, "name", false);
    filllist(wgroup, module_->sqlgroup, "description", true);
    // The group and division the module holds at the start are shown; a value missing from its
    // list leaves the box on its first entry.
    choose(wgroup, module_->group);
    choose(wdivision, module_->division);
    if (frmoptionsfo)
        wdivision->setEnabled(!frmoptionsfo->getuserconfig(L(docright::divisionlocked)).toBool());
    wdate->setDate(QDate::currentDate());
    buttons(true, true, false, false, false, false);
    // as the opening stock window: editable until a save
    makereadonly(false);
    // Swaps the first three letters of the grid's dataset name for "ds", so a name like "sqlrows"
    // would become "dsrows". The array is a named variable because finish() gets a pointer into
    // it, which must stay valid until the name is copied.
    const QByteArray rowsname = QByteArray("ds") + QByteArray(side.gridname).mid(3);
    finish(L(side.unit), {{"dsbalance", module_->sqlbal}, {rowsname.constData(), module_->sqlrows}}, 960);
}

topeningbalanceframe::~topeningbalanceframe() { tstatfile1->writeBeforeDestroy(); }

void topeningbalanceframe::printrecord(tqvdbbutton &) { printas(L(side_.reporttemplate)); }

void topeningbalanceframe::updatelang()
{
    tdockform::updatelang();
    settexts({{"lbldate", "lbl_date"},
              {"lbltransid", "lbl_transid"},
              {"lbldivision", "lbl_division"},
              {"lblcurrency", "lbl_currency"},
              {"lblgroup", side_.grouplabel},
              {"lblcapitalaccount", "lbl_capitalaccount"}},
             side_.synckey);
    // Same order as the constructor's columns, eleven in all; party, person and their names depend
    // on the side.
    const QString titles[] = {getstr(L(side_.partykey)),       getstr(QStringLiteral("str_name")),
                              getstr(QStringLiteral("str_transid")), getstr(L(side_.personkey)),
                              getstr(QStringLiteral("str_name")),    getstr(QStringLiteral("str_date")),
                              getstr(QStringLiteral("str_duedate")), getstr(QStringLiteral("str_balance")),
                              getstr(QStringLiteral("str_limitdiscdays")),
                              getstr(QStringLiteral("str_discount")) + QStringLiteral(" (%)"), QStringLiteral("Memo")};
    for (int i = 0; i < 11; ++i)
        wgrid->setColumnTitle(i, titles[i]);
}

void topeningbalanceframe::makereadonly(bool readonly)
{
    const auto right = [](const char *id) {
        return frmoptionsfo && frmoptionsfo->getuserconfig(L(id)).toBool();
    };
    wtransid->setReadOnly(readonly);
    wdate->setReadOnly(right(docright::datelocked) || readonly);
    // The currency and its rate are locked together, by the right or by a read-only document, so
    // neither can be changed without the other.
    const bool currencylocked = right("005002") || readonly;
    wcurrency->setEnabled(!currencylocked);
    wrateused->setReadOnly(currencylocked);
    rowsediting(wgrid, !readonly);
}

void topeningbalanceframe::header()
{
    readheader(*this, *module_);
    module_->currency = wcurrency->currentData().toString();
    module_->rateused = wrateused->text().toDouble();
    module_->group = wgroup->currentData().toString();
}

void topeningbalanceframe::dateentered() { readdate(*this, *module_); }

void topeningbalanceframe::getsummary()
{
    const topeningbalance::tsummary s = module_->summary();
    showsummary(s.items, s.total);
}

void topeningbalanceframe::wcurrency_ondataentered()
{
    module_->choosecurrency(wcurrency->currentData().toString());
    // The module may change the rate with the currency, so the field is filled from it again.
    // Twelve significant digits are shown: 1234567.891234 appears as 1234567.89123.
    wrateused->setText(QString::number(module_->rateused, 'g', 12));
    // the rates show for a currency other than the company's
    const bool other = module_->currency != module_->companycurrency;
    // The equals sign between the rates is hidden with them. It has no member of its own and is
    // found by its object name, hence the test for null.
    for (QWidget *w : std::initializer_list<QWidget *>{wrateused, wratedefault, findChild<QLabel *>(QStringLiteral("tlabel3"))})
        if (w)
            w->setVisible(other);
}

// Copies the module's header to the widgets after a balance is made or opened. Choosing the
// currency this way does not trigger its handler, so btncreate_onexecute calls that itself.
void topeningbalanceframe::showbalance()
{
    wtransid->setText(module_->transid);
    wdate->setDate(module_->date.date());
    choose(wdivision, module_->division);
    choose(wcurrency, module_->currency);
    wrateused->setText(QString::number(module_->rateused, 'g', 12));
    wratedefault->setText(QString::number(module_->ratedefault, 'g', 12));
}

void topeningbalanceframe::btncreate_onexecute()
{
    QString typed;
    if (!asknumber(this, "cap_newtransid", "str_asknewtransid", typed))
        return;
    // header() is not called first, unlike in the stock window: the new balance's values come from
    // the module and are shown by showbalance. A refusal leaves the widgets and buttons as they
    // were.
    if (!module_->newbalance(typed)) {
        tell();
        return;
    }
    showbalance();
    wcurrency_ondataentered();
    makereadonly(false);
    buttons(false, false, true, true, true, false);
    getsummary();
    wdate->setFocus();
}

void topeningbalanceframe::btnrefresh_onexecute()
{
    QString typed;
    if (!asknumber(this, "cap_opentransid", "str_askexiststransid", typed))
        return;
    if (!module_->openbalance(typed)) {
        // A failure with an ok result passes without a message. In both cases the number field is
        // unlocked and the buttons return to idle.
        if (!module_->result().ok())
            tell();
        wtransid->setReadOnly(false);
        buttons(true, true, false, false, false, false);
        return;
    }
    showbalance();
    wtransid->setReadOnly(true);
    buttons(false, false, true, true, true, true);
    getsummary();
}

void topeningbalanceframe::btnsynchron_onexecute()
{
    // Read before the prefix is asked for, so the module has the current header even when the
    // question is cancelled; no rows are brought in then.
    header();
    QString prefix;
    if (!asknumber(this, "cap_newtransid", "str_asknewprefixtransid", prefix))
        return;
    module_->synchron(prefix);
    if (!module_->result().ok())
        showmessagesound(module_->result().key(), {}, 1);
    getsummary();
}

bool topeningbalanceframe::savebalance() { return module_->save(); }

void topeningbalanceframe::cancelbalance()
{
    module_->cancel();
    wtransid->setReadOnly(true);
}

bool topeningbalanceframe::removebalance()
{
    // The number field is unlocked only after a successful removal. On false, btndelete_onexecute
    // shows the module's message, if it has one.
    if (!module_->deletebalance())
        return false;
    wtransid->setReadOnly(false);
    return true;
}
