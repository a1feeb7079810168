/*
 * Lists the id and name rows of one small table and returns the picked ids as text joined by ";".
 * selectcommonsql turns a kind name into a query, and openkind runs it both for the dialog's grid
 * and for getallselect, which needs no window. Showing the dialog fills the grid, so kind,
 * allowedids, editable and wselected must be set before that. From then on ticks or row moves
 * rewrite wselected, which the caller reads after OK. One instance is shared by the process and
 * freed when the application quits.
 */
#include "dataentry/frmselectcommon.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/gridrotate.h"
#include "dataentry/engine/idlist.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Every query names its columns id1 and name1, because the code that reads the rows looks them up
// by these names. Rows marked true stop inside their where clause, so that a further condition and
// then the order by can be appended. Rows marked false run as they stand and carry their own order
// by.
const std::vector<tselectcommonkind> kkinds = {
    {"division", "select id as id1, description as name1 from division where isgroup=0", true},
    {"departement", "select id as id1, name as name1 from departement where isactive=1", true},
    {"user", "select id as id1, name as name1 from users where isactive=1 order by id", false},
    {"productgroup", "select id as id1, name as name1 from productgroup where isgroup=0 order by id", false},
    {"accountgroup", "select id as id1, name as name1 from accountgroup where accounttype<>0 order by id", false},
    {"paymenttype", "select id as id1, name as name1 from paymenttype order by id", false},
    {"suppliergroup", "select id as id1, description as name1 from suppliergroup where isgroup=0 order by id", false},
    {"customergroup", "select id as id1, description as name1 from customergroup where isgroup=0 order by id", false},
    {"employeegroup", "select id as id1, description as name1 from employeegroup where isgroup=0 order by id", false},
    {"servicedoergroup", "select id as id1, description as name1 from servicedoergroup where isgroup=0 order by id",
     false},
    {"salesmangroup", "select id as id1, description as name1 from salesmangroup where isgroup=0 order by id", false},
    {"currencies", "select id as id1, name as name1 from currencies where isactive=1 order by id", false},
    {"shipments", "select id as id1, name as name1 from shipments order by id", false},
    {"brand", "select id as id1, name as name1 from productbrand order by id", false},
    {"factory", "select id as id1, name as name1 from factories order by id", false},
    {"author", "select id as id1, name as name1 from authors order by id", false},
    {"purchaseexpenses", "select id as id1, name as name1 from purchaseexpenses order by id", false},
    {"salesexpenses", "select id as id1, name as name1 from salesexpenses order by id", false},
    {"rentproductgroup", "select id as id1, name as name1 from rentproductgroup order by id", false},
};

// Gives null as long as the options form does not exist.
kit::tmysqlconnection *shared()
{
    return frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
}

} // namespace

const std::vector<tselectcommonkind> &selectcommonkinds()
{
    return kkinds;
}

// For "division" with empty allowedids the result is the table text plus " order by id". With ids
// given, " and " and the id condition go in between, which works only because the restricted
// queries already have a where clause. Kinds that are not restricted ignore allowedids.
QString selectcommonsql(const QString &kind, const QString &allowedids, const kit::tmysqlconnection *connection)
{
    for (const tselectcommonkind &k : kkinds) {
        if (kind != QLatin1String(k.kind))
            continue;
        QString s = QLatin1String(k.sql);
        if (k.restricted) {
            if (!allowedids.isEmpty())
                s += QStringLiteral(" and ") + idlistcondition(connection, QStringLiteral("id"), allowedids);
            s += QStringLiteral(" order by id");
        }
        return s;
    }
    return {};
}

tfrmselectcommonfo::tfrmselectcommonfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmselectcommonfo"));
    setModal(true);
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmselectcommon.sta"));
    wgrid = new QTableWidget(0, 3, this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    wgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    wgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wgrid->verticalHeader()->hide();
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(0, 30);
    // The filter sees Space before the grid does.
    wgrid->installEventFilter(this);
    wselected = new QLineEdit(this);
    wselected->setObjectName(QStringLiteral("wselected"));
    btnok = new QPushButton(this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // Keeps Cancel from becoming the default button when it gets the focus, so Enter stays with
    // OK.
    btncancel->setAutoDefault(false);
    // The connection may still be null here; openkind sets it again before each opening.
    sqlcommon = new kit::SqlQuery(QStringLiteral("sqlcommon"), shared(), nullptr, this);
    sqlcommon->setReadOnly(true);

    auto *v = new QVBoxLayout(this);
    v->addWidget(wgrid, 1);
    v->addWidget(wselected);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(btnok);
    h->addWidget(btncancel);
    v->addLayout(h);
    resize(420, 440);

    // Setting items in code emits itemChanged as well. Without the filling_ test a half-filled
    // grid would rewrite wselected while its ticks are still being read into rows.
    connect(wgrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!filling_ && item->column() == 0)
            wbool1_ondataentered();
    });
    connect(wgrid, &QTableWidget::cellDoubleClicked, this, [this] { wgrid_oncelleventoo(); });
    connect(wgrid, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_)
            wid_onfocus();
    });
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);

    // Create event.
    kind.clear();
    allowedids.clear();
    editable = false;
    updatelang();
    setrotatecol(wgrid, optionrotatecol());
    // Comes after resize, which would otherwise override a size that was read back.
    tstatfile1->keep({this});
    tstatfile1->readStat();
}

tfrmselectcommonfo::~tfrmselectcommonfo()
{
    // The state is written while the members its clients read still exist.
    tstatfile1->writeBeforeDestroy();
}

void tfrmselectcommonfo::updatelang()
{
    setWindowTitle(getcaption(QStringLiteral("cap_listofselectcommon")));
    wgrid->setHorizontalHeaderLabels(
        {QStringLiteral("S"), getstr(QStringLiteral("str_id")), getstr(QStringLiteral("str_name"))});
    btnok->setText(getlabel(QStringLiteral("lbl_ok")));
    btncancel->setText(getlabel(QStringLiteral("lbl_cancel")));
}

// Closes the query before it gets a new connection and text, as both may have changed since the
// last use.
void tfrmselectcommonfo::openkind()
{
    const QString sql = selectcommonsql(kind, allowedids, shared());
    sqlcommon->close();
    sqlcommon->setConnection(shared());
    if (!sql.isEmpty())
        sqlcommon->setSql(sql); // an unknown kind keeps the previous query
    // With no text at all the query stays closed, which is why the callers test active() before
    // they read rows.
    if (!sqlcommon->sql().isEmpty())
        sqlcommon->open();
}

// With the listed ids 1, 2 and 3, the text "3; 1;;9" gives "3;1": parts are trimmed, the empty one
// and the unlisted 9 drop out. Repeated ids stay repeated. The grid and wselected are not touched,
// but sqlcommon is reopened for the current kind.
QString tfrmselectcommonfo::getallselect(const QString &ids)
{
    openkind();
    QStringList full;
    if (sqlcommon->active()) {
        sqlcommon->first();
        while (!sqlcommon->eof()) {
            full << sqlcommon->fieldByName(QStringLiteral("id1"))->asString().trimmed();
            sqlcommon->next();
        }
    }
    if (ids.isEmpty())
        return full.join(QLatin1Char(';'));
    QStringList out;
    for (const QString &part : ids.split(QLatin1Char(';'))) {
        const QString p = part.trimmed();
        if (!p.isEmpty() && full.contains(p, Qt::CaseSensitive))
            out << p;
    }
    return out.join(QLatin1Char(';'));
}

// Without a kind the grid stays as it was. Otherwise the rows are built anew, and in editable mode
// the ids already in wselected decide which rows start ticked.
void tfrmselectcommonfo::frmselectcommonfo_onshow()
{
    if (kind.isEmpty())
        return;
    wgrid->setColumnHidden(0, !editable);
    openkind();
    filling_ = true;
    // Rows must exist before the loop, since setItem does not add any.
    wgrid->setRowCount(sqlcommon->active() ? sqlcommon->recordCount() : 0);
    QStringList ticks;
    // Ticks are matched without regard to case, unlike getallselect: "a1" in the text ticks the
    // row A1.
    if (editable)
        for (const QString &p : wselected->text().split(QLatin1Char(';')))
            ticks << p.trimmed().toLower();
    int row = 0;
    if (sqlcommon->active()) {
        sqlcommon->first();
        while (!sqlcommon->eof()) {
            const QString id = sqlcommon->fieldByName(QStringLiteral("id1"))->asString();
            auto *check = new QTableWidgetItem;
            check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            check->setCheckState(editable && ticks.contains(id.toLower()) ? Qt::Checked : Qt::Unchecked);
            wgrid->setItem(row, 0, check);
            wgrid->setItem(row, 1, new QTableWidgetItem(id));
            wgrid->setItem(row, 2, new QTableWidgetItem(sqlcommon->fieldByName(QStringLiteral("name1"))->asString()));
            ++row;
            sqlcommon->next();
        }
    }
    filling_ = false;
}

// Rebuilds the text from the whole grid, so the ids come in row order and not in the order of
// ticking: ticking 3 and then 1 gives "1;3". An id in the text that has no row is not carried
// over.
void tfrmselectcommonfo::wbool1_ondataentered()
{
    QStringList ids;
    for (int r = 0; r < wgrid->rowCount(); ++r)
        if (wgrid->item(r, 0) && wgrid->item(r, 0)->checkState() == Qt::Checked)
            ids << wgrid->item(r, 1)->text();
    wselected->setText(ids.join(QLatin1Char(';')));
}

// Double click and Space both end here, so a row can be ticked from any of its cells.
void tfrmselectcommonfo::wgrid_oncelleventoo()
{
    if (!editable)
        return;
    const int r = wgrid->currentRow();
    // The current row is -1 when no cell is current.
    if (r < 0 || !wgrid->item(r, 0))
        return;
    QTableWidgetItem *c = wgrid->item(r, 0);
    c->setCheckState(c->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); // itemChanged rebuilds
}

// In single choice the current row's id replaces the whole text. In editable mode a mere move must
// not overwrite the ticked ids.
void tfrmselectcommonfo::wid_onfocus()
{
    if (editable)
        return;
    const int r = wgrid->currentRow();
    if (r >= 0 && wgrid->item(r, 1))
        wselected->setText(wgrid->item(r, 1)->text());
}

// True only after OK; on any other way out the caller should not take over wselected.
bool tfrmselectcommonfo::showmodal()
{
    return exec() == QDialog::Accepted;
}

void tfrmselectcommonfo::closeform()
{
    if (askyesnosound(getstr(QStringLiteral("str_closeform")), getcaption(QStringLiteral("cap_confirmation")),
                      QMessageBox::Yes, 6))
        reject();
}

// Errors from the query are reported here, because an exception must not pass through Qt's event
// handling. The dialog stays open after the message.
void tfrmselectcommonfo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    try {
        frmselectcommonfo_onshow();
    } catch (const std::exception &ex) {
        showmessagesound(QString::fromUtf8(ex.what()), getcaption(QStringLiteral("cap_error")), 5);
    }
}

bool tfrmselectcommonfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wgrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        wgrid_oncelleventoo();
        // Swallowing the key keeps the grid from toggling a focused check box itself, which would
        // undo the change just made.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
std::unique_ptr<tfrmselectcommonfo> &instance()
{
    static std::unique_ptr<tfrmselectcommonfo> p;
    return p;
}
} // namespace

// Freeing the dialog on aboutToQuit destroys the widget while the application object still exists;
// a plain static would outlive it.
tfrmselectcommonfo *frmselectcommonfo()
{
    if (!instance()) {
        instance() = std::make_unique<tfrmselectcommonfo>();
        if (qApp)
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { destroyselectcommon(); });
    }
    return instance().get();
}

// Pointers taken from frmselectcommonfo() are invalid after this; the next call there builds a new
// dialog.
void destroyselectcommon()
{
    instance().reset();
}
