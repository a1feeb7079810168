/*
 * Runs the upkeep of the company database from one window of tabs: backup, restore, a browsing
 * grid, a script editor, technical tools and the cut-off into a new database. The constructor
 * builds the tabs, reads the saved state and hides the tabs whose right is missing; the handlers
 * that work on the database test the right again. Backup, browsing and scripts run on the shared
 * session connection, while restore and cut-off work on a separate one from serveradministrator.
 * Long work blocks the window and reports through callbacks that repaint the progress bars at
 * once. Failures end as messages.
 */
#include "admin/frmmaintenance.h"

#include "admin/createdb.h"
#include "admin/cutoff.h"
#include "admin/sqlbackup.h"
#include "admin/sqlconsole.h"
#include "admin/sqlsyntax.h"
#include "admin/userrights.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/logtransactions.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/sqlquery.h"
#include "kit/dialogs.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// A connection of the server's administrator for a step that creates a
// database (a restore, the cut-off): the logged-in account when it is the
// administrator, else the account typed into a small dialog, as the
// database creation asks for it. Empty when the dialog is cancelled.
std::unique_ptr<kit::tmysqlconnection> serveradministrator(kit::tmysqlconnection &shared, QWidget *parent)
{
    // Even when the logged-in account is good enough, a second connection is opened, so that
    // implicit commits of the work do not touch the session's transaction.
    if (isserveradministrator(shared))
        return kit::openconnectionlike(shared, QStringLiteral("serveradmin"));
    QDialog d(parent);
    d.setWindowTitle(getcaption(QStringLiteral("cap_confirmation")));
    auto *form = new QFormLayout(&d);
    auto *text = new QLabel(getstr(QStringLiteral("str_serveradminneeded")), &d);
    text->setWordWrap(true);
    form->addRow(text);
    // MySQL's usual administrator is only a suggestion that can be overtyped; the focus therefore
    // starts in the password box.
    auto *user = new QLineEdit(QStringLiteral("root"), &d);
    user->setObjectName(QStringLiteral("wserveruser"));
    auto *password = new QLineEdit(&d);
    password->setObjectName(QStringLiteral("wserverpassword"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(getlabel(QStringLiteral("lbl_username")), user);
    form->addRow(getlabel(QStringLiteral("lbl_password")), password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(buttons);
    password->setFocus();
    // An empty pointer means cancelled, and the callers return without a message. A failure is
    // thrown instead and ends in their catch.
    if (d.exec() != QDialog::Accepted)
        return {};
    // Only the account differs from the session: host, port, character set and options are copied,
    // so the connection reaches the same server in the same way.
    auto c = std::make_unique<kit::tmysqlconnection>(QStringLiteral("serveradmin"));
    c->HostName = shared.HostName;
    c->port = shared.port;
    c->UserName = user->text();
    c->Password = password->text();
    c->DatabaseName = shared.DatabaseName;
    c->CharSet = shared.CharSet;
    c->options = shared.options;
    c->open();
    c->setChangeLog(false);
    // Being able to log in is not enough: an ordinary account is turned down here, before any step
    // that creates a database has begun. The throw also releases the new connection.
    if (!isserveradministrator(*c))
        throw kit::DatabaseError(getstr(QStringLiteral("str_serveradminneeded")));
    return c;
}

// Shared by every file dialog of the window; ";;" separates the entries in Qt's filter syntax.
const char *const sqlfilter = "SQL Files (*.sql);;Text Files (*.txt);;All Files (*)";

// The two refusal types carry a text key and a detail, so they are shown in the user's language.
// Other exceptions, such as those of the database, are shown with their own text.
QString errortext(const std::exception &e)
{
    if (const auto *r = dynamic_cast<const tbackuprefusal *>(&e))
        return getstr(r->key()) + r->detail();
    if (const auto *r = dynamic_cast<const tcreatedbrefusal *>(&e))
        return getstr(r->key()) + r->detail();
    return QString::fromUtf8(e.what());
}

// Tabs are numbered in the order of these calls: 0 backup, 1 restore, 2 browse, 3 script, 4 tools,
// 5 cut-off. The constructor's rights and updatelang address them by these numbers, so a page
// inserted in between shifts both.
QWidget *page(QTabWidget *tabs, const char *name, const QString &caption = {})
{
    auto *w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(name));
    tabs->addTab(w, caption);
    return w;
}

// Adds a file box with a "..." button to the form. The label comes back through the last pointer
// without name or text: the caller names it, and updatelang finds it by that name.
QLineEdit *fileedit(QWidget *parent, const char *name, QFormLayout *form, QLabel **label, bool save)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    QAction *browse = e->addAction(QIcon(), QLineEdit::TrailingPosition);
    browse->setText(QStringLiteral("..."));
    // The box itself is the context object, so the connection ends with it. A cancelled dialog
    // returns an empty name and the old text stays.
    QObject::connect(browse, &QAction::triggered, e, [e, save] {
        const QString f = save ? kit::savefilename(QString(), QString::fromLatin1(sqlfilter), QStringLiteral("sql"), e)
                               : QFileDialog::getOpenFileName(e, QString(), e->text(), QString::fromLatin1(sqlfilter));
        if (!f.isEmpty())
            e->setText(f);
    });
    *label = new QLabel(parent);
    form->addRow(*label, e);
    return e;
}

} // namespace

tfrmmaintenancefo::tfrmmaintenancefo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmmaintenancefo"));
    setcaptionkey(QStringLiteral("cap_maintenance"));
    ttabwidget1 = new QTabWidget(this);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    // Null when there is no shared data module. The window can still be built then, with all its
    // tabs hidden, because right() answers false.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;

    // Backup.
    QWidget *b = page(ttabwidget1, "wbackup");
    auto *bf = new QFormLayout(b);
    QLabel *lb = nullptr;
    wfilebackup = fileedit(b, "wfilebackup", bf, &lb, true);
    lb->setObjectName(QStringLiteral("lblbackupfile"));
    wgenerallog = new QCheckBox(
        QStringLiteral("Termasuk tabel \"general_log\" (data yang digunakan untuk export/import antar database)"), b);
    wgenerallog->setObjectName(QStringLiteral("wgenerallog"));
    // Both tables are included by default; a state saved earlier replaces this when the state file
    // is read at the end.
    wgenerallog->setChecked(true);
    wlogtrans = new QCheckBox(QStringLiteral("Termasuk tabel \"Log Transaction\" (riwayat tindakan pengguna)"), b);
    wlogtrans->setObjectName(QStringLiteral("wlogtrans"));
    wlogtrans->setChecked(true);
    btnbackup = new QPushButton(b);
    btnbackup->setObjectName(QStringLiteral("btnbackup"));
    wbbar = new QProgressBar(b);
    wbbar->setObjectName(QStringLiteral("wbbar"));
    wbbar->setRange(0, 100);
    wbbar->setValue(0);
    wbbar->setFormat(QStringLiteral(" %p%"));
    bf->addRow(wgenerallog);
    bf->addRow(wlogtrans);
    bf->addRow(btnbackup);
    bf->addRow(wbbar);

    // Restore.
    QWidget *r = page(ttabwidget1, "wrestore");
    auto *rf = new QFormLayout(r);
    QLabel *lr = nullptr;
    wfilerestore = fileedit(r, "wfilerestore", rf, &lr, false);
    lr->setObjectName(QStringLiteral("lblrestorefile"));
    wdatabase = new QLineEdit(r);
    wdatabase->setObjectName(QStringLiteral("wdatabase"));
    // MySQL allows at most 64 characters in a database name; checkdatabasename tests the name
    // again before the restore.
    wdatabase->setMaxLength(64);
    auto *ld = new QLabel(r);
    ld->setObjectName(QStringLiteral("lbldatabase"));
    rf->addRow(ld, wdatabase);
    btnrestore = new QPushButton(r);
    btnrestore->setObjectName(QStringLiteral("btnrestore"));
    wrbar = new QProgressBar(r);
    wrbar->setObjectName(QStringLiteral("wrbar"));
    wrbar->setRange(0, 100);
    wrbar->setValue(0);
    wrbar->setFormat(QStringLiteral(" %p%"));
    // This bold font is also used for the cut-off's bar further down.
    QFont bold = wrbar->font();
    bold.setBold(true);
    wrbar->setFont(bold);
    rf->addRow(btnrestore);
    rf->addRow(wrbar);

    // Browse.
    QWidget *e = page(ttabwidget1, "weditdb");
    auto *ev = new QVBoxLayout(e);
    auto *erow = new QHBoxLayout;
    auto *lt = new QLabel(e);
    lt->setObjectName(QStringLiteral("lbltables"));
    wtables = new QComboBox(e);
    wtables->setObjectName(QStringLiteral("wtables"));
    btnshow = new QPushButton(e);
    btnshow->setObjectName(QStringLiteral("btnshow"));
    erow->addWidget(lt);
    erow->addWidget(wtables, 1);
    erow->addWidget(btnshow);
    ev->addLayout(erow);
    auto *tsplitter1 = new QSplitter(Qt::Vertical, e);
    tsplitter1->setObjectName(QStringLiteral("tsplitter1"));
    auto *top = new QWidget(tsplitter1);
    auto *tv = new QVBoxLayout(top);
    tv->setContentsMargins(0, 0, 0, 0);
    auto *ls = new QLabel(top);
    ls->setObjectName(QStringLiteral("lblsqlsyntax"));
    sqlsyntax1 = new QPlainTextEdit(top);
    sqlsyntax1->setObjectName(QStringLiteral("sqlsyntax1"));
    sqlsyntax1->setToolTip(QStringLiteral("Only SELECT and SHOW syntax can be execute here \n"
                                          "for others SQL syntax you should run in SQL Script tab."));
    btnexecute = new QPushButton(top);
    btnexecute->setObjectName(QStringLiteral("btnexecute"));
    // The script tab's button has F9 too. Qt runs a button's shortcut only while the button is
    // visible, so the tab in front decides which of the two is meant.
    btnexecute->setShortcut(QKeySequence(Qt::Key_F9));
    tv->addWidget(ls);
    tv->addWidget(sqlsyntax1, 1);
    tv->addWidget(btnexecute, 0, Qt::AlignLeft);
    auto *bottom = new QWidget(tsplitter1);
    auto *bh = new QHBoxLayout(bottom);
    bh->setContentsMargins(0, 0, 0, 0);
    // One query serves both the chosen table and the typed statement; browse switches its text and
    // its read-only state.
    sqlbrowse = new kit::SqlQuery(QStringLiteral("sqlbrowse"), conn, frmoptionsfo ? frmoptionsfo->wtrans : nullptr,
                                  this);
    sqlbrowse->setAutoApply(true);
    tqvdbbutton1 = new tqvdbbutton(bottom);
    tqvdbbutton1->setObjectName(QStringLiteral("tqvdbbutton1"));
    if (frmoptionsfo)
        tqvdbbutton1->setsharedactions(frmoptionsfo->actions());
    tqvdbbutton1->setorientation(dbtVertical);
    tqvdbbutton1->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel, dbb_save,
                                     dbb_delete, dbb_find, dbb_filter, dbb_refresh, dbb_exportimport});
    tqvdbbutton1->setrowperpage(0);
    tqvdbbutton1->setdatasource(sqlbrowse);
    tqvdbbutton1->sethandler(this);
    wdata = new kit::DbGrid(bottom);
    wdata->setObjectName(QStringLiteral("wdata"));
    bh->addWidget(tqvdbbutton1);
    bh->addWidget(wdata, 1);
    ev->addWidget(tsplitter1, 1);
    btnapply = new QPushButton(e);
    btnapply->setObjectName(QStringLiteral("btnapply"));
    ev->addWidget(btnapply, 0, Qt::AlignLeft);

    // Script.
    QWidget *s = page(ttabwidget1, "weditdb2", QStringLiteral("Run SQL Script"));
    auto *sv = new QVBoxLayout(s);
    auto *tsplitter2 = new QSplitter(Qt::Horizontal, s);
    tsplitter2->setObjectName(QStringLiteral("tsplitter2"));
    sqlsyntax2 = new QPlainTextEdit(tsplitter2);
    sqlsyntax2->setObjectName(QStringLiteral("sqlsyntax2"));
    sqlsyntax2->setToolTip(QStringLiteral("All SQL syntax can run here\nUse ; to separate every SQL syntax"));
    // Both editors highlight SQL; the script editor also marks bracket pairs.
    new kit::SyntaxPainter(sqlsyntaxdefinition(), sqlsyntax1);
    new kit::BracketMarker(sqlsyntax2, new kit::SyntaxPainter(sqlsyntaxdefinition(), sqlsyntax2));
    wtables2 = new QListWidget(tsplitter2);
    wtables2->setObjectName(QStringLiteral("wtables2"));
    // Only the editor has a stretch factor, so it takes the extra width when the window grows and
    // the table list keeps its own.
    tsplitter2->setStretchFactor(0, 3);
    sv->addWidget(tsplitter2, 1);
    auto *srow = new QHBoxLayout;
    btnexecutescript = new QPushButton(QStringLiteral("&Execute"), s);
    btnexecutescript->setObjectName(QStringLiteral("btnexecutescript"));
    btnexecutescript->setShortcut(QKeySequence(Qt::Key_F9));
    btnload = new QPushButton(QStringLiteral("&Load From File"), s);
    btnload->setObjectName(QStringLiteral("btnload"));
    btnload->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    btnsave = new QPushButton(QStringLiteral("&Save To File"), s);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnsave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    wstatus = new QLabel(s);
    wstatus->setObjectName(QStringLiteral("wstatus"));
    srow->addWidget(btnexecutescript);
    srow->addWidget(btnload);
    srow->addWidget(btnsave);
    srow->addWidget(wstatus, 1);
    sv->addLayout(srow);

    // Technical tools.
    QWidget *t = page(ttabwidget1, "tools", QStringLiteral("Technical Tools"));
    auto *toolsl = new QVBoxLayout(t);
    auto *menu = new QMenuBar(t);
    menu->setObjectName(QStringLiteral("tmainmenuwidget1"));
    QAction *resave = menu->addAction(QStringLiteral("Re-save sales transaction"));
    resave->setObjectName(QStringLiteral("showresavesales"));
    // The tool belongs to the point of sale; without it the entry stays off.
    resave->setEnabled(tmainfo::hasform(QStringLiteral("tfrmresavesalesfo")) && mainfo);
    // The entry was enabled by what was registered when the window was built. The factory is
    // looked up again at the click, and without it or the main window nothing happens.
    connect(resave, &QAction::triggered, this, [] {
        // the one window, whichever menu opens it
        if (const tmainfo::tformfactory f = tmainfo::formfactory(QStringLiteral("tfrmresavesalesfo")); f && mainfo)
            mainfo->showmdichild(f, windowvariable(QStringLiteral("frmresavesalesfo")));
    });
    toolsl->addWidget(menu);
    toolsl->addStretch(1);

    // Cut-off.
    QWidget *c = page(ttabwidget1, "wcut", QStringLiteral("Cut Off Transaction"));
    auto *cv = new QVBoxLayout(c);
    auto *warning = new QGroupBox(QStringLiteral("Peringatan"), c);
    warning->setObjectName(QStringLiteral("wwarning"));
    auto *wv = new QVBoxLayout(warning);
    // This tab's texts are fixed here; updatelang does not touch them.
    auto *wtext = new QLabel(
        QStringLiteral("Cut off adalah proses memotong transaksi-transaksi yang sudah ada dan mengambil "
                       "saldo-saldonya. Data-data ini akan ditransfer ke database baru. Sehingga semua histori "
                       "data-data lama itu tidak dapat dilihat lagi, kecuali dengan menggunakan database aslinya "
                       "ini.\n\nPENTING!!\n\nSaat proses cut-off,  sebaiknya transaksi yang menggunakan database ini "
                       "dihentikan dahulu!"),
        warning);
    wtext->setWordWrap(true);
    wv->addWidget(wtext);
    cv->addWidget(warning);
    auto *cf = new QFormLayout;
    wnewdb = new QLineEdit(c);
    wnewdb->setObjectName(QStringLiteral("wnewdb"));
    wnewdb->setMaxLength(64);
    cf->addRow(QStringLiteral("Nama &database baru"), wnewdb);
    cv->addLayout(cf);
    btncutoff = new QPushButton(QStringLiteral("Mulai Cut Off"), c);
    btncutoff->setObjectName(QStringLiteral("btncutoff"));
    cv->addWidget(btncutoff, 0, Qt::AlignLeft);
    wcutoffphase = new QLabel(QStringLiteral("Menunggu proses..."), c);
    wcutoffphase->setObjectName(QStringLiteral("wcutoffphase"));
    cv->addWidget(wcutoffphase);
    wbarcutoff = new QProgressBar(c);
    wbarcutoff->setObjectName(QStringLiteral("wbarcutoff"));
    wbarcutoff->setRange(0, 100);
    wbarcutoff->setValue(0);
    wbarcutoff->setFormat(QStringLiteral(" %p%"));
    wbarcutoff->setFont(bold);
    cv->addWidget(wbarcutoff);
    cv->addStretch(1);
    connect(btncutoff, &QPushButton::clicked, this, [this] { btncustoff_onexecute(); });

    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(ttabwidget1, 1);
    lay->addWidget(btncancel, 0, Qt::AlignRight);
    connect(btncancel, &QPushButton::clicked, this, [this] { tdockform::closeform(); });
    bindactionbutton(btncancel, QStringLiteral("actclose"));

    connect(btnbackup, &QPushButton::clicked, this, [this] { btnbackup_onexecute(); });
    connect(btnrestore, &QPushButton::clicked, this, [this] { btnrestore_onexecute(); });
    connect(btnshow, &QPushButton::clicked, this, [this] { btnshow_onexecute(); });
    connect(btnexecute, &QPushButton::clicked, this, [this] { btnexecute_onexecute(); });
    connect(btnapply, &QPushButton::clicked, this, [this] { btnapply_onexecute(); });
    connect(btnexecutescript, &QPushButton::clicked, this, [this] { btnexecutescript_onexecute(); });
    connect(btnload, &QPushButton::clicked, this, [this] { btnload_onexecute(); });
    connect(btnsave, &QPushButton::clicked, this, [this] { btnsave_onexecute(); });
    // In an empty editor the table's name becomes the whole text; otherwise it goes in at the
    // cursor, replacing a selection.
    connect(wtables2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (sqlsyntax2->toPlainText().isEmpty())
            sqlsyntax2->setPlainText(item->text());
        else
            sqlsyntax2->insertPlainText(item->text());
    });

    // The state is read last, after the kept controls exist and have their defaults, so that saved
    // values win. The two database names are not in the list: the target of a restore or a cut-off
    // has to be typed anew in each window.
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmmaintenance.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({this, wfilebackup, wfilerestore, wgenerallog, wlogtrans, tsplitter1, tsplitter2});
    updatelang();
    tstatfile1->readStat();
    // Each tab with its right.
    ttabwidget1->setTabVisible(0, right("001013"));
    ttabwidget1->setTabVisible(1, right("001014"));
    // Browse, script, tools and cut-off, tabs 2 to 5, share one right.
    for (int i = 2; i < 6; ++i)
        ttabwidget1->setTabVisible(i, right("001015"));
    resize(720, 520);
    frmmaintenancefo_onloaded();
}

// The state file is a child made after the boxes it keeps: it is written
// here, while they are still there.
tfrmmaintenancefo::~tfrmmaintenancefo() { tstatfile1->writeBeforeDestroy(); }

// Without the shared data module no right is held, so the tabs stay hidden and the handlers return
// early.
bool tfrmmaintenancefo::right(const char *id) const
{
    return frmoptionsfo && frmoptionsfo->userright(QString::fromLatin1(id));
}

// Sets the texts that follow the language. Only the first three tabs are renamed; script, tools
// and cut-off keep the captions given in the constructor.
void tfrmmaintenancefo::updatelang()
{
    tdockform::updatelang();
    ttabwidget1->setTabText(0, getlabel(QStringLiteral("lbl_backup")));
    ttabwidget1->setTabText(1, getlabel(QStringLiteral("lbl_restore")));
    ttabwidget1->setTabText(2, getlabel(QStringLiteral("lbl_editdb")));
    // Pairs of an object name from the constructor and a text key. A renamed label would not be
    // found and would silently stay without text.
    const std::pair<const char *, const char *> labels[] = {
        {"lblbackupfile", "lbl_backupfilename"}, {"lblrestorefile", "lbl_backupfilename"},
        {"lbldatabase", "lbl_databasename"},     {"lbltables", "lbl_tables"},
        {"lblsqlsyntax", "lbl_sqlsyntax"}};
    for (const auto &[name, key] : labels)
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(getlabel(QString::fromLatin1(key)));
    btnbackup->setText(getlabel(QStringLiteral("lbl_startprocess")));
    btnrestore->setText(getlabel(QStringLiteral("lbl_startprocess")));
    // The close button shows the shared close action's caption.
    const QAction *close =
        frmoptionsfo && frmoptionsfo->actions() ? frmoptionsfo->actions()->action(QStringLiteral("actclose")) : nullptr;
    // Without the shared actions the button falls back on its own label text.
    btncancel->setText(close ? close->text() : getlabel(QStringLiteral("lbl_close")));
    btnshow->setText(getlabel(QStringLiteral("lbl_showdatafromtables")));
    btnexecute->setText(getlabel(QStringLiteral("lbl_executesql")));
    btnapply->setText(getlabel(QStringLiteral("lbl_applychanges")));
}

// Fills the table box of the browse tab and the list of the script tab. Both are emptied before
// the checks, so a repeated call makes no duplicates, and a missing connection or right leaves
// them empty.
void tfrmmaintenancefo::frmmaintenancefo_onloaded()
{
    wtables->clear();
    wtables2->clear();
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected() || !right("001015"))
        return;
    kit::SqlQuery q(QStringLiteral("sqltables"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    q.setSql(QStringLiteral("show tables"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        wtables->addItem(q.field(0)->asString());
        wtables2->addItem(q.field(0)->asString());
    }
}

// The share runs from 0 to 1 and is rounded to the nearest percent: 0.126 gives 13.1, shown as 13,
// and 0.004 gives 0.9, shown as 0.
void tfrmmaintenancefo::showprogress(QProgressBar *bar, double share)
{
    bar->setValue(int(share * 100 + 0.5));
    // Paints at once: the handler has not returned to the event loop, so an ordinary update would
    // show only after the work is over.
    bar->repaint();
}

// Writes the backup, then its log row, then reports. The log row comes after the dump, so a backup
// does not hold the row about itself, and a failed one leaves no row.
void tfrmmaintenancefo::btnbackup_onexecute()
{
    if (!right("001013") || !frmoptionsfo)
        return;
    if (wfilebackup->text().trimmed().isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_filenotempty")), {}, 1);
        wfilebackup->setFocus();
        return;
    }
    wbbar->setValue(0);
    // Qt stacks override cursors, so each way out from here needs exactly one restore: the catch
    // has one and the normal end has the other.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        backupdatabase(frmoptionsfo->wmysql, {wfilebackup->text(), wgenerallog->isChecked(), wlogtrans->isChecked()},
                       [this](double share) { showprogress(wbbar, share); });
        wbbar->setValue(100);
        writemaintenancelog(frmoptionsfo->wmysql, frmoptionsfo->currentuserid(),
                            backupLogSummary(wfilebackup->text()));
        // Makes the log row permanent. The commit is for the whole shared connection, so it also
        // ends whatever else is open in the session's transaction.
        frmoptionsfo->wmysql.executeDirect(QStringLiteral("COMMIT"));
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        showmessagesound(errortext(e), {}, 1);
        return;
    }
    QApplication::restoreOverrideCursor();
    // Reached only when the backup, its log row and the commit all went through.
    backupdone = true;
    showmessagesound(getstr(QStringLiteral("str_backupsuccess")), {}, 1);
}

// Works from the cheap checks to the costly step: right, file name, database name, readable file,
// administrator, question about replacing, then the restore itself. Nothing is changed on the
// server before the question has been answered.
void tfrmmaintenancefo::btnrestore_onexecute()
{
    if (!right("001014") || !frmoptionsfo)
        return;
    if (wfilerestore->text().trimmed().isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_filenotempty")), {}, 1);
        wfilerestore->setFocus();
        return;
    }
    const QString database = wdatabase->text().trimmed();
    if (database.isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_restoredbmsg")), {}, 1);
        wdatabase->setFocus();
        return;
    }
    // A name the server cannot take, or a file that cannot be read, is told
    // before the server administrator is asked for a password.
    try {
        checkdatabasename(database);
    } catch (const tcreatedbrefusal &r) {
        showmessagesound(getstr(r.key()) + r.detail(), {}, 1);
        wdatabase->setFocus();
        return;
    }
    // Opened only to learn whether it can be read. The file object lives no longer than this if
    // statement, so it is closed again before restoredatabase gets the path.
    if (QFile file(wfilerestore->text()); !file.open(QIODevice::ReadOnly)) {
        showmessagesound(QStringLiteral("Can not read the file %1: %2").arg(wfilerestore->text(), file.errorString()),
                         {}, 1);
        wfilerestore->setFocus();
        return;
    }
    kit::tmysqlconnection &shared = frmoptionsfo->wmysql;
    // Declared outside the try, so that the notice can be shown after the wait cursor is gone and
    // just before the success message.
    QString othercompany;
    try {
        // The restore's CREATE, RENAME and DROP statements commit whatever is
        // open on their connection: they run on one of the window's own.
        // Making a database is the server administrator's.
        const std::unique_ptr<kit::tmysqlconnection> own = serveradministrator(shared, this);
        if (!own)
            return;
        bool replace = false;
        // Asked on the administrator's connection, which sees every database; an ordinary MySQL
        // account is shown only those it has rights on. The question has No as its default, and
        // replace becomes true only after a Yes.
        if (databaseexists(*own, database)) {
            if (!askyesnosound(getstr(QStringLiteral("str_dbexistsempty")), getcaption(QStringLiteral("cap_confirmation")),
                               QMessageBox::No)) {
                wdatabase->setFocus();
                return;
            }
            replace = true;
        }
        // Replacing the logged-in database waits for the tables that the
        // session's open transaction has read; its saves are committed
        // already, so the transaction is ended here (unless a document is
        // being saved on it).
        if (database == shared.DatabaseName && !shared.openUnit())
            shared.executeDirect(QStringLiteral("COMMIT"));
        wrbar->setValue(0);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        restoredatabase(*own, wfilerestore->text(), database, replace,
                        [this](double share) { showprogress(wrbar, share); });
        // A backup holds no routines: the restored company gets its own,
        // and its users their accounts (those of another company stay
        // theirs, and are named).
        const QStringList others = takeinrestoredcompany(*own);
        if (!others.isEmpty())
            othercompany = getstr(QStringLiteral("str_accountothercompany")) + QLatin1Char(' ') +
                           others.join(QStringLiteral(", "));
        wrbar->setValue(100);
        // The log row goes into the company database that is logged in.
        writemaintenancelog(shared, frmoptionsfo->currentuserid(), restoreLogSummary(wfilerestore->text(), database));
        // The log row was written on the session's connection, not on the administrator's, so it
        // needs this commit of its own.
        shared.executeDirect(QStringLiteral("COMMIT"));
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        showmessagesound(errortext(e), {}, 1);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!othercompany.isEmpty())
        showmessagesound(othercompany, {}, 1);
    showmessagesound(getstr(QStringLiteral("str_restoredbsuccess")), {}, 1);
}

// Puts another result into the grid of the browse tab. btnshow calls it with a whole table that
// can be edited, btnexecute with a typed statement that is read only.
void tfrmmaintenancefo::browse(const QString &sql, bool writable)
{
    if (sqlbrowse->active()) {
        // A row still being edited is thrown away, not saved, before the query is closed for its
        // new text.
        if (sqlbrowse->editing())
            sqlbrowse->cancel();
        sqlbrowse->close();
    }
    sqlbrowse->setSql(sql);
    sqlbrowse->setReadOnly(!writable); // rows of a typed query are not written back
    try {
        sqlbrowse->open();
    } catch (const std::exception &e) {
        // A statement the server rejects ends here: the message is shown and the grid's columns
        // are not rebuilt.
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
        return;
    }
    // Each statement has its own fields, so the columns are made anew from the opened result. Only
    // the field name is set; everything else keeps the column's defaults.
    std::vector<kit::GridColumn> cols;
    for (kit::Field *f : sqlbrowse->fields()) {
        kit::GridColumn g;
        g.field = f->name();
        cols.push_back(g);
    }
    wdata->setDataSet(sqlbrowse, std::move(cols));
}

void tfrmmaintenancefo::btnshow_onexecute()
{
    if (!right("001015"))
        return;
    const QString table = wtables->currentText();
    if (table.isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_tablenotempty")), {}, 1);
        wtables->setFocus();
        return;
    }
    // The rows can be edited, so the query is told which table they belong to before browse opens
    // it. A typed statement needs no such table because it opens read only.
    sqlbrowse->setUpdateTable(table);
    // Quoted, so that a table whose name is a reserved word or holds a space can be read as well.
    browse(QStringLiteral("select * from ") + quoteidentifier(table), true);
    sqlsyntax1->setPlainText(QStringLiteral("select * from ") + table + QLatin1Char(';'));
}

void tfrmmaintenancefo::btnexecute_onexecute()
{
    if (!right("001015"))
        return;
    QString text = sqlsyntax1->toPlainText().trimmed();
    if (text.isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_syntaxnotempty")), {}, 1);
        sqlsyntax1->setFocus();
        return;
    }
    // The trim above makes the semicolon the last character even when line breaks follow it. One
    // is removed: "select 1;" becomes "select 1".
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    browse(text, false);
}

void tfrmmaintenancefo::btnapply_onexecute()
{
    // The commit ends what the console's tabs ran: it takes their right.
    if (!right("001015") || !frmoptionsfo ||
        !askyesnosound(getstr(QStringLiteral("str_askexecscript")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::Yes))
        return;
    // Commits the whole open transaction of the shared connection, not only the rows changed in
    // the grid.
    frmoptionsfo->wmysql.executeDirect(QStringLiteral("COMMIT"));
}

// Runs the editor's text on the shared connection after a Yes. The text is taken once, so the
// count shown and the statements run come from the same script even if the editor changes later.
void tfrmmaintenancefo::btnexecutescript_onexecute()
{
    if (!right("001015") || !frmoptionsfo)
        return;
    if (!askyesnosound(getstr(QStringLiteral("str_askexecscript")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::Yes))
        return;
    const QString script = sqlsyntax2->toPlainText();
    wstatus->setText(QStringLiteral("Statement count: %1").arg(scriptstatements(script).size()));
    // A run can fail in two ways: by an exception, caught below, or by returning a result whose
    // ok() is false and whose error holds the text. Both end in a message.
    tscriptrun run;
    try {
        // The callback gives the statement's number and the total, so the label reads for example
        // "Executing script 2 from 5".
        run = runsqlscript(frmoptionsfo->wmysql, script, frmoptionsfo->currentuserid(), [this](int i, int n) {
            wstatus->setText(QStringLiteral("Executing script %1 from %2").arg(i).arg(n));
        });
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
        return;
    }
    if (!run.ok())
        showmessagesound(run.error, {}, 1);
}

void tfrmmaintenancefo::btnload_onexecute()
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Open SQL script file"), QString(),
                                                   QString::fromLatin1(sqlfilter));
    if (f.isEmpty())
        return;
    QFile file(f);
    if (!file.open(QIODevice::ReadOnly)) {
        showmessagesound(file.errorString(), {}, 1);
        return;
    }
    // Replaces the whole script in the editor. The bytes are read as UTF-8, the encoding btnsave
    // writes, so a saved script comes back unchanged.
    sqlsyntax2->setPlainText(QString::fromUtf8(file.readAll()));
}

void tfrmmaintenancefo::btnsave_onexecute()
{
    const QString f = kit::savefilename(QStringLiteral("Save SQL script file"), QString::fromLatin1(sqlfilter),
                                        QStringLiteral("sql"), this);
    if (f.isEmpty())
        return;
    QFile file(f);
    // Truncating first keeps the tail of a longer old file from staying behind a shorter script.
    // The write is tried only when the file opened; either failure shows the file's error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(sqlsyntax2->toPlainText().toUtf8()) < 0)
        showmessagesound(file.errorString(), {}, 1);
}

namespace {

// Fixed to English so the amounts look the same on every machine: 1234567.5 becomes
// "1,234,567.50".
QString cutoffamount(double v) { return QLocale(QLocale::English).toString(v, 'f', 2); }

} // namespace

// Tells the user which open items the new database will not take over and asks whether to go on.
// True means nothing is left behind or the user said Yes. When the list cannot be read the answer
// is false, so the cut-off does not start without it.
bool tfrmmaintenancefo::confirmleftbehind()
{
    tcutoffleftbehind l;
    try {
        l = cutoffleftbehind(frmoptionsfo->wmysql);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        return false;
    }
    if (l.empty())
        return true;
    // Collected line by line and joined at the end: the introduction, the sections, then the
    // question.
    QStringList text{getstr(QStringLiteral("str_cutoffleftbehind"))};
    // Adds a blank line, the heading and one indented line per row; a list without rows adds
    // nothing, not even its heading. The caller passes the line's format, since each kind of item
    // shows other fields of the same row type.
    auto section = [&](const std::vector<tcutoffopenrow> &rows, const char *key,
                       const std::function<QString(const tcutoffopenrow &)> &line) {
        if (rows.empty())
            return;
        text << QString() << getstr(QString::fromLatin1(key));
        for (const tcutoffopenrow &r : rows)
            text << QStringLiteral("  ") + line(r);
    };
    section(l.orders, "str_cutoffopenorders",
            [](const tcutoffopenrow &r) { return r.id + QStringLiteral("  ") + r.party + QStringLiteral("  ") + cutoffamount(r.amount); });
    section(l.salaries, "str_cutoffunpaidsalaries",
            [](const tcutoffopenrow &r) { return r.id + QStringLiteral("  ") + cutoffamount(r.amount); });
    section(l.rents, "str_cutoffrunningrents",
            [](const tcutoffopenrow &r) { return r.id + QStringLiteral("  ") + r.party; });
    // An amount is shown only above 0.0001, so a rounding remainder such as 0.00001 is not printed
    // as "0.00".
    section(l.reservations, "str_cutoffopenreservations", [](const tcutoffopenrow &r) {
        return r.id + QStringLiteral("  ") + r.party +
               (r.amount > 0.0001 ? QStringLiteral("  ") + cutoffamount(r.amount) : QString());
    });
    // The sign chooses the letter and the amount is printed without it: 250 gives "D 250.00",
    // -1500 gives "C 1,500.00".
    section(l.unclosed, "str_cutoffunclosed", [](const tcutoffopenrow &r) {
        return r.party + QStringLiteral("  ") + r.id + (r.amount > 0 ? QStringLiteral("  D ") : QStringLiteral("  C ")) +
               cutoffamount(std::abs(r.amount));
    });
    text << QString() << getstr(QStringLiteral("str_cutoffcontinue"));
    // No is the default, so a quick Enter does not start the cut-off.
    return askyesnosound(text.join(QLatin1Char('\n')), getcaption(QStringLiteral("cap_confirmation")),
                         QMessageBox::No);
}

// Checks the name, shows what would be left behind, collects the settings, gets the
// administrator's connection and then runs the cut-off. Everything that can stop it without
// touching the server comes first.
void tfrmmaintenancefo::btncustoff_onexecute()
{
    if (!right("001015") || !frmoptionsfo)
        return;
    const QString name = wnewdb->text().trimmed();
    if (name.isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_dbempty")));
        wnewdb->setFocus();
        return;
    }
    // A name the server cannot take is told before anything is asked.
    try {
        checkdatabasename(name);
    } catch (const tcreatedbrefusal &r) {
        showmessagesound(getstr(r.key()) + r.detail());
        wnewdb->setFocus();
        return;
    }
    // What the cut-off leaves behind is told first; No does nothing.
    if (!confirmleftbehind())
        return;
    // The user id and the default codes come from the logged-in user's configuration and are
    // handed over in one structure, since the work runs on a connection that knows nothing of this
    // session's options.
    tcutoffsettings s;
    s.database = name;
    s.userid = frmoptionsfo->currentuserid();
    s.defaults.currency = frmoptionsfo->getuserconfig(QStringLiteral("005001")).toString();
    s.defaults.purchaser = frmoptionsfo->getuserconfig(QStringLiteral("024002")).toString();
    s.defaults.salesman = frmoptionsfo->getuserconfig(QStringLiteral("027002")).toString();
    s.defaults.division = frmoptionsfo->getuserconfig(QStringLiteral("003002")).toString();
    // Stored as text but needed as a number; an empty or non-numeric setting becomes 0.
    s.defaults.shipment = frmoptionsfo->getuserconfig(QStringLiteral("010001")).toString().toInt();
    wbarcutoff->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        tcutoffphase shown = tcutoffphase::data;
        // Needed because shown already starts as data: without it a first report of that phase
        // would look unchanged and the label would keep its waiting text.
        bool first = true;
        // Inside the try, because a failed login or an account without the needed rights is thrown
        // from here. A cancelled dialog gives an empty pointer, and the cursor is restored before
        // leaving.
        const std::unique_ptr<kit::tmysqlconnection> admin = serveradministrator(frmoptionsfo->wmysql, this);
        if (!admin) {
            QApplication::restoreOverrideCursor();
            return;
        }
        cutoffdatabase(*admin, s, [&](tcutoffphase p, double f) {
            // The label is set only when the phase changes, while the bar moves with each report.
            // Reports of data, data, tables set the text twice: at the first and at the third.
            if (first || p != shown) {
                first = false;
                shown = p;
                wcutoffphase->setText(p == tcutoffphase::tables ? QStringLiteral("Creating tables...")
                                                                : QStringLiteral("Exporting data..."));
                wcutoffphase->repaint();
            }
            // Cut down, not rounded: 0.999 shows 99, so the bar does not read 100 before the work
            // reports its full share.
            wbarcutoff->setValue(static_cast<int>(f * 100));
            wbarcutoff->repaint();
        });
    } catch (const tcreatedbrefusal &e) {
        // A refusal gets its own handler, placed ahead of the general one that would otherwise
        // take it: its key is translated and the focus returns to the name. For "str_dbempty" the
        // detail is left out.
        QApplication::restoreOverrideCursor();
        showmessagesound(getstr(e.key()) + (e.key() == QLatin1String("str_dbempty") ? QString() : e.detail()));
        wnewdb->setFocus();
        return;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        // Puts the waiting text back, so that the label does not go on naming a phase that has
        // stopped.
        wcutoffphase->setText(QStringLiteral("Menunggu proses..."));
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        return;
    }
    QApplication::restoreOverrideCursor();
    wbarcutoff->setValue(100);
    // The session stays on the old database; the message names the new one, which is reached by
    // logging in again.
    showmessagesound(QStringLiteral("Cut off database success!, please login to ") + name + QStringLiteral("..."));
}
