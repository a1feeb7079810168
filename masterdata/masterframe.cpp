/*
 * Builds a master-data window from its definition: queries, grids, button bars, an optional group
 * half above the detail half, and the saved layout. The constructor wires these up without opening
 * data; create then sets texts, restores the layout, applies rights and opens the queries. Moving
 * in the group grid sends the group's id through tfieldparamlink1 to the detail query and may lock
 * the detail rows. Posts pass through beforepost, which checks and stamps the row, and the bars
 * call the handlers for new, edit, delete, find and print. The grids on the pages share the detail
 * query, so they show the same current row.
 */
#include "masterdata/masterframe.h"
#include "masterdata/inuse.h"

#include "app/datahelpers.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/gridrotate.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/qvdbfindform.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/sqlquery.h"
#include "kit/dialogs.h"
#include "kit/apppath.h"
#include "kit/statfile.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

kit::GridColumnKind gridkind(tcolkind k)
{
    switch (k) {
    case tcolkind::text: return kit::GridColumnKind::Text;
    case tcolkind::integer: return kit::GridColumnKind::Integer;
    case tcolkind::real: return kit::GridColumnKind::Real;
    case tcolkind::check: return kit::GridColumnKind::Check;
    case tcolkind::date: return kit::GridColumnKind::Date;
    case tcolkind::lookup: return kit::GridColumnKind::Lookup;
    case tcolkind::accountpicker: return kit::GridColumnKind::Button;
    case tcolkind::button: return kit::GridColumnKind::Button;
    case tcolkind::image: return kit::GridColumnKind::Image;
    }
    // Reached by a value outside the listed kinds, which is then shown as plain text.
    return kit::GridColumnKind::Text;
}

// A missing field and a null one both give the empty text, so callers need a single isEmpty test.
QString fieldtext(const kit::DataSet &ds, const char *name)
{
    const kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

// The local index sorting by one field, -1 when none.
int indexof(const kit::DataSet &ds, const char *field)
{
    // The index must sort by exactly this one field: an index on name and id is no match for
    // "name".
    for (int i = 0; i < ds.indexCount(); ++i)
        if (ds.indexFields(i) == QStringList{QString::fromLatin1(field)})
            return i;
    return -1;
}

// Keyed by the address of the definition, so windows made from the same definition share their
// texts, and a window opened again finds those of the one before.
std::map<const tmasterdef *, std::map<QString, QString>> &groupdefaulttexts()
{
    static std::map<const tmasterdef *, std::map<QString, QString>> texts;
    return texts;
}

} // namespace

// Puts 0 into the empty number fields of the current row. Texts and dates stay null, and
// calculated or read-only fields are passed over.
void zeroemptynumbers(kit::DataSet &ds)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        kit::Field *f = ds.field(i);
        const kit::FieldType type = f->type();
        if (f->isNull() && !f->calculated() && !f->readOnly() &&
            (type == kit::FieldType::Float || type == kit::FieldType::FixedPoint ||
             type == kit::FieldType::Integer || type == kit::FieldType::LargeInt))
            f->setValue(0);
    }
}

// The query belongs to the window. Without the options window it has a null connection, which is
// why code that opens it tests connection() first.
kit::SqlQuery *tmasterframefo::makequery(const tmastertable &t)
{
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    auto *q = new kit::SqlQuery(QString::fromLatin1(t.query), conn, trans, this);
    q->setSql(QString::fromLatin1(t.sql));
    q->setUpdateTable(QString::fromLatin1(t.table));
    q->setKeyFields(QString::fromLatin1(t.key));
    q->setAutoApply(true);
    q->setAutoCommitRetaining(true);
    if (def_.headersort) {
        std::vector<const std::vector<tmastercolumn> *> sets{&t.columns};
        // The address tells the detail table from the group's. The page grids show the detail
        // query too, so their sortable columns need an index there; a field shown on two pages
        // gets one index, as indexof then finds the first.
        if (&t == &def_.detail)
            for (const tmasterpage &p : def_.pages)
                sets.push_back(&p.columns);
        for (const auto *cols : sets)
            for (const tmastercolumn &c : *cols)
                if (c.sortable && indexof(*q, c.field) < 0)
                    q->addIndex({QString::fromLatin1(c.field), {QString::fromLatin1(c.field)}, false});
    }
    return q;
}

kit::DbGrid *tmasterframefo::makegrid(const tmastertable &t, kit::SqlQuery *q, const char *defaultname)
{
    return makegrid(t.columns, t.gridname ? t.gridname : defaultname, q);
}

// The main detail grid followed by the page grids in page order. They share one query, so locking
// or unlocking has to go over the whole list.
std::vector<kit::DbGrid *> tmasterframefo::detailgrids() const
{
    std::vector<kit::DbGrid *> all{wgrid};
    all.insert(all.end(), pagegrids.begin(), pagegrids.end());
    return all;
}

kit::DbGrid *tmasterframefo::makegrid(const std::vector<tmastercolumn> &columns, const char *gridname,
                                      kit::SqlQuery *q)
{
    auto *grid = new kit::DbGrid(this);
    grid->setObjectName(QString::fromLatin1(gridname));
    std::vector<kit::GridColumn> cols;
    for (const tmastercolumn &c : columns) {
        kit::GridColumn g;
        g.field = QString::fromLatin1(c.field);
        g.kind = gridkind(c.kind);
        g.maxlength = c.maxlength;
        g.minvalue = c.minvalue;
        g.maxvalue = c.maxvalue;
        // This is a position among the query's indexes, so makequery must have added them before
        // the grid is made. -1 stands for no local sort.
        g.localindex = def_.headersort && c.sortable ? indexof(*q, c.field) : -1;
        g.sortable = def_.headersort && c.sortable;
        g.showlookuptext = c.showtext;
        // Every account picker takes Return in its empty cell as a pick.
        g.returnpicks = c.returnpicks || c.kind == tcolkind::accountpicker;
        if (c.kind == tcolkind::lookup && c.list) {
            const QString name = QString::fromLatin1(c.list);
            // A list name is looked up among the database lists first and then among the fixed
            // choices, so with the same name in both the database list is used.
            if (kit::SqlQuery *l = listquery(name)) {
                g.lookup = l;
                // Groups added in this window are offered at once.
                g.onbeforedropdown = [l] {
                    // Without a connection the list drops down with the rows it already has.
                    if (l->connection() && l->connection()->connected())
                        l->active() ? l->refresh() : l->open();
                };
            } else
                g.lookup = choicelist(name);
        }
        // A handler from the definition goes before the account finder, so an account picker
        // column with a handler of its own does not get the finder below.
        if (c.onbutton) {
            auto run = c.onbutton;
            g.onbutton = [this, run](QString &value, bool &accepted) { run(*this, value, accepted); };
        } else if (c.kind == tcolkind::accountpicker)
            g.onbutton = [](QString &value, bool &accepted) {
                // The account the cell holds already, picked again, changes nothing.
                const QString held = value;
                if (tfrmfindmasterfo *f = frmfindaccountfo())
                    accepted = f->findmaster(value) && value != held;
            };
        cols.push_back(g);
    }
    grid->setDataSet(q, std::move(cols));
    // Each definition column has added exactly one grid column, so i is the grid's column number
    // too. The marks are set after setDataSet, which hands the columns to the grid.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].readonly)
            grid->gridmodel().setColumnReadOnly(static_cast<int>(i), true);
    grid->horizontalHeader()->setStretchLastSection(true);
    connect(grid, &kit::DbGrid::entryRefused, this, [](const QString &m) { showmessagesound(m, {}, 1); });
    return grid;
}

tqvdbbutton *tmasterframefo::makebar(kit::SqlQuery *q, const char *name, bool group)
{
    auto *bar = new tqvdbbutton(this);
    bar->setObjectName(QString::fromLatin1(name));
    // The group bar is the window's second: it takes the twin keys (Ctrl+F1 ...).
    if (frmoptionsfo)
        bar->setsharedactions(frmoptionsfo->actions(), group);
    bar->setorientation(dbtVertical);
    // In a window with groups the two bars share the work: Print sits on the group bar, Edit and
    // Close on the detail bar. A window without groups has all three on its one bar.
    if (group)
        bar->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_save, dbb_cancel, dbb_delete,
                                dbb_print, dbb_find, dbb_filter, dbb_refresh, dbb_exportimport});
    else if (def_.group)
        bar->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_save, dbb_cancel,
                                dbb_delete, dbb_find, dbb_filter, dbb_refresh, dbb_exportimport, dbb_close});
    else
        bar->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_save, dbb_cancel,
                                dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh, dbb_exportimport,
                                dbb_close});
    bar->setrowperpage(0);
    // In a joined select a bare column name may belong to two tables, and the database refuses it
    // as ambiguous. The alias says whose column a filter means: with "a" for the customer guides,
    // name is the guide's and not the customer's.
    if (!group && def_.filteralias)
        bar->setcustomtablefilter(QString::fromLatin1(def_.filteralias));
    bar->setdatasource(q);
    bar->sethandler(this);
    return bar;
}

tmasterframefo::tmasterframefo(const tmasterdef &def, QWidget *parent) : tdockform(parent), def_(def)
{
    setObjectName(QString::fromLatin1(def.unit) + QStringLiteral("fo"));
    setcaptionkey(QString::fromLatin1(def.captionkey));

    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    // The lists and the choices must be there before makegrid runs, as it looks them up by name;
    // one made later would leave its column without a list.
    for (const tmasterlist &l : def.lists) {
        auto *q = new kit::SqlQuery(QString::fromLatin1(l.name), conn, trans, this);
        q->setSql(QString::fromLatin1(l.sql));
        q->setReadOnly(true);
        lists_[QString::fromLatin1(l.name)] = q;
    }
    for (const tmasterchoices &c : def.choices) {
        auto *ds = new kit::DataSet(QString::fromLatin1(c.name), this);
        // updatelang fills these fields by position, 0 for id and 1 for name, so category has to
        // stay behind them.
        ds->addField(QStringLiteral("id"), kit::FieldType::Integer);
        ds->addField(QStringLiteral("name"), kit::FieldType::String, 100);
        if (c.fill)
            ds->addField(QStringLiteral("category"), kit::FieldType::String, 100);
        choices_[QString::fromLatin1(c.name)] = ds;
    }

    sqldetail_ = makequery(def.detail);
    sqldetail_->BeforePost = [this](kit::DataSet &ds) { beforepost(ds, def_.detail); };
    // beforepost has set newrow_ by now. After a new row the cursor goes back to the first column;
    // after a change it stays where it is.
    sqldetail_->AfterPost = [this](kit::DataSet &ds) {
        afterpost(ds);
        if (newrow_ == 1)
            wgrid->focusFirstColumn();
    };
    // Later steps overwrite earlier ones: the column defaults, the fixed values, the current
    // group's id and defaults, and last the window's own newdetaildefaults. A field with a column
    // default that the group also supplies ends with the group's value.
    sqldetail_->AfterInsert = [this](kit::DataSet &ds) {
        for (const tmastercolumn &c : def_.detail.columns)
            if (c.defaultvalue)
                if (kit::Field *f = ds.findField(QString::fromLatin1(c.field)))
                    f->setAsString(QString::fromLatin1(c.defaultvalue));
        for (const auto &[field, value] : def_.detail.fixedvalues)
            if (kit::Field *f = ds.findField(QString::fromLatin1(field)))
                f->setAsString(QString::fromLatin1(value));
        // With no group row to take values from, the new row keeps what the steps above gave it.
        if (def_.group && sqlgroup_ && sqlgroup_->active() && !sqlgroup_->isEmpty()) {
            if (kit::Field *g = ds.findField(QString::fromLatin1(def_.group->detailgroupfield)))
                g->setAsString(fieldtext(*sqlgroup_, "id"));
            for (const char *name : def_.group->detaildefaults) {
                kit::Field *from = sqlgroup_->findField(QString::fromLatin1(name));
                kit::Field *to = ds.findField(QString::fromLatin1(name));
                if (from && to)
                    to->setValue(from->value());
            }
        }
        newdetaildefaults(ds);
    };
    sqldetail_->AfterAutoApply = [this](kit::DataSet &ds) { afterapply(ds); };
    sqldetail_->AfterOpen = [this](kit::DataSet &) {
        // updatelang passes over fields it does not find, so the labels are set again once the
        // select's fields are there.
        updatelang();
        if (def_.group)
            wgrid->focusFirstColumn(false); // the keyboard stays where the user is typing
    };

    wbuttonsdetail = makebar(sqldetail_, "wbuttonsdetail", false);
    wgrid = makegrid(def.detail, sqldetail_, def.group ? "griddetail" : "wgrid");
    connect(wgrid, &kit::DbGrid::dataCellDoubleClicked, this, [this](int row, int column) {
        if (!editallowed_ || headergroupcurrent())
            return;
        // doedit leads to editrecord, which would move the cursor to the first column; the flag
        // holds it back for this one call.
        keepcell_ = true;
        wbuttonsdetail->doedit();
        keepcell_ = false;
        // the typing goes into the cell that was clicked
        if (sqldetail_->editing()) {
            // Done after doedit and only if the row is now being edited, since an edit may be
            // turned down and the cell must then stay closed.
            const QModelIndex cell = wgrid->model()->index(row, column);
            wgrid->setCurrentIndex(cell);
            wgrid->edit(cell);
        }
    });

    QWidget *detailarea = wgrid;
    // Tab 0 holds the main grid and tab p + 1 the grid of pages[p]. updatelang names the tabs by
    // the same count, so the order here has to match.
    if (!def.pages.empty()) {
        wpages = new QTabWidget(this);
        wpages->setObjectName(QStringLiteral("ttabwidget1"));
        wpages->addTab(wgrid, QString());
        for (const tmasterpage &p : def.pages) {
            kit::DbGrid *g = makegrid(p.columns, p.gridname, sqldetail_);
            pagegrids.push_back(g);
            wpages->addTab(g, QString());
        }
        detailarea = wpages;
    }

    wgridtitle = new QLabel(this);
    wgridtitle->setObjectName(QStringLiteral("wgridtitle"));
    wgridtitle->setAlignment(Qt::AlignCenter);
    auto half = [this](tqvdbbutton *bar, QLabel *title, QWidget *grid, const char *name) {
        auto *right = new QWidget(this);
        auto *rl = new QVBoxLayout(right);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->addWidget(title);
        rl->addWidget(grid, 1);
        auto *split = new QSplitter(Qt::Horizontal, this);
        split->setObjectName(QString::fromLatin1(name));
        split->addWidget(bar);
        split->addWidget(right);
        // Only the right side has a stretch factor, so a wider window gives its room to the grid
        // and the bar keeps its width.
        split->setStretchFactor(1, 1);
        return split;
    };
    QSplitter *detailsplit = half(wbuttonsdetail, wgridtitle, detailarea, "wsplitter");
    // The widgets whose state goes into the layout file; the group half adds its own further down.
    std::vector<QWidget *> kept{this, detailsplit, wgrid};
    for (kit::DbGrid *g : pagegrids)
        kept.push_back(g);

    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    if (def.group) {
        const tmastergroup &g = *def.group;
        sqlgroup_ = makequery(g.table);
        sqlgroup_->BeforePost = [this](kit::DataSet &ds) { beforepost(ds, def_.group->table); };
        // A new, changed or deleted group is offered at once in the lists.
        sqlgroup_->AfterAutoApply = [this](kit::DataSet &) {
            for (auto &[name, l] : lists_)
                if (l->active())
                    l->refresh();
        };
        sqlgroup_->AfterPost = [this](kit::DataSet &ds) {
            afterpost(ds);
            if (newrow_ == 1)
                gridgroup->focusFirstColumn();
        };
        // The group defaults live as long as the program, per window.
        sqlgroup_->BeforeInsert = [this](kit::DataSet &ds) {
            // With no row to copy from, the texts kept earlier stay in force.
            if (ds.isEmpty())
                return;
            // The insert has not begun, so the dataset still stands on the row the user is
            // leaving. If that group holds 30 in a listed field, 30 is kept here and AfterInsert
            // writes it into the new group.
            auto &kept = groupdefaulttexts()[&def_];
            for (const char *name : def_.group->groupdefaults)
                kept[QString::fromLatin1(name)] = fieldtext(ds, name);
        };
        sqlgroup_->AfterInsert = [this](kit::DataSet &ds) {
            for (const tmastercolumn &c : def_.group->table.columns)
                if (c.defaultvalue)
                    if (kit::Field *f = ds.findField(QString::fromLatin1(c.field)))
                        f->setAsString(QString::fromLatin1(c.defaultvalue));
            // The kept texts go over the column defaults, an empty kept text included;
            // newgroupdefaults comes after both and has the last word.
            const auto &kept = groupdefaulttexts()[&def_];
            for (const auto &[name, value] : kept)
                if (kit::Field *f = ds.findField(name))
                    f->setAsString(value);
            newgroupdefaults(ds);
        };
        sqlgroup_->AfterScroll = [this](kit::DataSet &) { groupscrolled(); };
        // The first row after an open must be checked like any row scrolled to, or a header group
        // on top would leave the detail grid open.
        sqlgroup_->AfterOpen = [this](kit::DataSet &) { groupscrolled(); };
        wbuttonsgroup = makebar(sqlgroup_, "wbuttonsgroup", true);
        gridgroup = makegrid(g.table, sqlgroup_, "gridgroup");
        wgrouptitle = new QLabel(this);
        wgrouptitle->setObjectName(QStringLiteral("wgrouptitle"));
        wgrouptitle->setAlignment(Qt::AlignCenter);
        QSplitter *groupsplit = half(wbuttonsgroup, wgrouptitle, gridgroup, "wsplittergroup");

        // The detail select has a parameter for the group, which gets an empty value here until
        // the link below brings in the id of the current group row.
        sqldetail_->setParam(QString::fromLatin1(g.param), QString());
        tfieldparamlink1 = new kit::FieldParamLink(this);
        tfieldparamlink1->setObjectName(QStringLiteral("tfieldparamlink1"));
        tfieldparamlink1->setSource(sqlgroup_, QStringLiteral("id"));
        tfieldparamlink1->setDestination(sqldetail_, QString::fromLatin1(g.param));
        tfieldparamlink1->setDelayUs(g.delayus);

        auto *vsplit = new QSplitter(Qt::Vertical, this);
        vsplit->setObjectName(QStringLiteral("wsplittermain"));
        vsplit->addWidget(groupsplit);
        vsplit->addWidget(detailsplit);
        top->addWidget(vsplit);
        kept.push_back(groupsplit);
        kept.push_back(vsplit);
        kept.push_back(gridgroup);
    } else
        top->addWidget(detailsplit);

    // The main grid is searched before the pages, and the first image column found decides. That
    // one grid gets the picture menu; without an image column wpmimage stays null, which
    // updatelang allows for.
    auto imagegrid = [&def, this]() -> kit::DbGrid * {
        for (const tmastercolumn &c : def.detail.columns)
            if (c.kind == tcolkind::image)
                return wgrid;
        for (size_t i = 0; i < def.pages.size(); ++i)
            for (const tmastercolumn &c : def.pages[i].columns)
                if (c.kind == tcolkind::image)
                    return pagegrids[i];
        return nullptr;
    };
    if (kit::DbGrid *imggrid = imagegrid()) {
        {
            wpmimage = new QMenu(this);
            wpmimage->setObjectName(QStringLiteral("wpmimage"));
            QAction *clear = wpmimage->addAction(QString());
            clear->setObjectName(QStringLiteral("mnuclearimage"));
            connect(clear, &QAction::triggered, this, [this] { doclearimage(); });
            QAction *load = wpmimage->addAction(QString());
            load->setObjectName(QStringLiteral("mnuloadimage"));
            connect(load, &QAction::triggered, this, [this] { doloadimage(); });
            imggrid->setContextMenuPolicy(Qt::CustomContextMenu);
            // The signal of a scrolling view gives the point in viewport coordinates, so it is the
            // viewport and not the grid that maps it to the screen; the grid would be off by its
            // header.
            connect(imggrid, &QWidget::customContextMenuRequested, this,
                    [this, imggrid](const QPoint &p) { wpmimage->popup(imggrid->viewport()->mapToGlobal(p)); });
        }
    }

    // One layout file per definition: unit frmcustomerguide gives "./config/frmcustomerguide.sta".
    // Windows of the same definition share it.
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/") + QString::fromLatin1(def.unit) +
                                             QStringLiteral(".sta"));
    tstatfile1->setCreatePath(true);
    for (QWidget *w : kept)
        tstatfile1->keep(w);
    resize(760, def.group ? 600 : 480);
}

tmasterframefo::~tmasterframefo()
{
    // The report is made as a child of the window, and Qt deletes children after the members are
    // gone. Left to that, it would outlive the sources held in unique_ptr members.
    delete TKelvo1; // before the datasources it reads
    TKelvo1 = nullptr;
}

// An unknown name gives null, which makegrid takes as the sign to look among the choices.
kit::SqlQuery *tmasterframefo::listquery(const QString &name) const
{
    auto it = lists_.find(name);
    return it == lists_.end() ? nullptr : it->second;
}

kit::DataSet *tmasterframefo::choicelist(const QString &name) const
{
    auto it = choices_.find(name);
    return it == choices_.end() ? nullptr : it->second;
}

// To be called once, after construction. The order counts: updatelang fills the choice lists,
// preparewindow lets the window add its own parts, and then the saved layout and the user's rights
// are applied to what is there. Data is opened last, when the grids already know whether they may
// be edited.
void tmasterframefo::create()
{
    updatelang();
    preparewindow();
    tstatfile1->readStat();
    applyoptions();
    if (sqlgroup_ && sqlgroup_->connection() && sqlgroup_->connection()->connected()) {
        // The lists are opened before the rows that refer to them. The detail rows are not opened
        // directly here: they follow from the group's id when the link is flushed.
        for (auto &[name, l] : lists_)
            l->open();
        wbuttonsgroup->doopenrecordset();
        tfieldparamlink1->flush(); // the first group's rows at once
        tfieldparamlink1->setImmediate(false);
    } else {
        if (frmoptionsfo && frmoptionsfo->wmysql.connected())
            for (auto &[name, l] : lists_)
                l->open();
        wbuttonsdetail->doopenrecordset();
    }
}

void tmasterframefo::applyoptions()
{
    if (frmoptionsfo) {
        for (tqvdbbutton *bar : {wbuttonsdetail, wbuttonsgroup}) {
            if (!bar)
                continue;
            // The bar's present options are read, changed bit by bit and written back, so that
            // flags not named here keep their state.
            dbbuttonsoptionsty o = bar->dbbuttonoptions();
            auto set = [&o](dbbuttonsoptionty bit, bool on) {
                if (on)
                    o |= dbo(bit);
                else
                    o &= ~dbo(bit);
            };
            set(dbo_confirmupdate, frmoptionsfo->wconfirmsave && frmoptionsfo->wconfirmsave->isChecked());
            set(dbo_confirmdelete, frmoptionsfo->wconfirmdelete && frmoptionsfo->wconfirmdelete->isChecked());
            set(dbo_confirmedit, frmoptionsfo->wconfirmedit && frmoptionsfo->wconfirmedit->isChecked() &&
                                     (bar != wbuttonsgroup || def_.group->confirmedit));
            // Append is asked first and wins if both are checked. With neither checked the bar
            // keeps the setting it had.
            if (frmoptionsfo->wappendrecord && frmoptionsfo->wappendrecord->isChecked())
                set(dbo_append, true);
            else if (frmoptionsfo->winsertrecord && frmoptionsfo->winsertrecord->isChecked())
                set(dbo_append, false);
            bar->setdbbuttonoptions(o);
        }
        // A definition that names no right leaves editing open to every user. Without the options
        // window the flags keep the values they had.
        editallowed_ = !def_.editright || frmoptionsfo->userright(QString::fromLatin1(def_.editright));
        // Groups follow the detail right unless the group names a right of its own. A user may
        // thus change members but not groups, or the other way round.
        groupeditallowed_ = editallowed_;
        if (def_.group && def_.group->editright)
            groupeditallowed_ = frmoptionsfo->userright(QString::fromLatin1(def_.group->editright));
    }
    for (kit::DbGrid *g : detailgrids()) {
        g->setEditable(editallowed_);
        setrotatecol(g, optionrotatecol());
    }
    // The query is locked along with the grids, because the bar and the picture menu reach it
    // without passing through a grid cell.
    sqldetail_->setReadOnly(!editallowed_);
    if (sqlgroup_) {
        gridgroup->setEditable(groupeditallowed_);
        sqlgroup_->setReadOnly(!groupeditallowed_);
        setrotatecol(gridgroup, optionrotatecol());
    }
}

// True when the current group is marked as a header, whose detail rows may not be changed. With
// headervalue 1 a group holding 1 in headerfield locks the detail half, while 0 or null does not.
// A group still being inserted does not count yet.
bool tmasterframefo::headergroupcurrent() const
{
    if (!def_.group || !sqlgroup_ || !sqlgroup_->active() || sqlgroup_->isEmpty() ||
        sqlgroup_->state() == kit::DataSetState::Insert)
        return false;
    const kit::Field *f = sqlgroup_->findField(QString::fromLatin1(def_.group->headerfield));
    return f && !f->isNull() && f->asInteger() == def_.group->headervalue;
}

void tmasterframefo::groupscrolled()
{
    // While the group bar is searching, the current row changes again and again, and the lock is
    // left alone.
    if (wbuttonsgroup && wbuttonsgroup->infind)
        return;
    // Without the right to edit, applyoptions has already locked the detail half, so such a window
    // can do without the header lock.
    if (def_.group->lockonlywithright && !editallowed_)
        return;
    const bool lock = headergroupcurrent();
    // The lock and the right work together: leaving a header group opens the rows again only for a
    // user who may edit.
    sqldetail_->setReadOnly(lock || !editallowed_);
    for (kit::DbGrid *g : detailgrids())
        g->setEditable(!lock && editallowed_);
    wbuttonsdetail->setdatasetnoedit(lock);
}

// Runs in create and after each open of the detail query as well as for a change of language, so
// it must bear being repeated and meeting fields that are not there yet.
void tmasterframefo::updatelang()
{
    tdockform::updatelang();
    // A column's title and its field's display label.
    auto label = [](const tmastercolumn &c, const QString &title) {
        // The title heads the column, while the label is what messages call the field. The label
        // falls back to the title and may carry a suffix: "Price" with the suffix "USD" becomes
        // "Price (USD)".
        QString text = c.labelkey ? getstr(QString::fromLatin1(c.labelkey)) : title;
        if (c.labelsuffixkey)
            text += QStringLiteral(" (") + getstr(QString::fromLatin1(c.labelsuffixkey)) + QLatin1Char(')');
        return text;
    };
    auto titles = [&label](const tmastertable &t, kit::SqlQuery *q, kit::DbGrid *grid, QLabel *title) {
        title->setText(getstr(QString::fromLatin1(t.listkey)));
        int i = 0;
        for (const tmastercolumn &c : t.columns) {
            const QString text = c.fixedtitle ? QString::fromUtf8(c.fixedtitle) : getstr(QString::fromLatin1(c.titlekey));
            const QString labeltext = label(c, text);
            if (kit::Field *f = q->findField(QString::fromLatin1(c.field)))
                f->setDisplayLabel(labeltext);
            // The header is set on its own when its text differs from the field's label, or when
            // bands stand above the columns.
            if (!t.bands.empty() || labeltext != text)
                grid->setColumnHeader(i, text);
            ++i;
        }
        if (!t.bands.empty()) {
            std::vector<kit::GridBand> bands;
            for (const tmasterband &b : t.bands)
                bands.push_back({getstr(QString::fromLatin1(b.key)), b.first, b.count});
            grid->setColumnBands(std::move(bands));
        }
        // Three columns announce sections 0 to 2; the max keeps the last section from becoming -1
        // when there are no columns.
        emit grid->gridmodel().headerDataChanged(Qt::Horizontal, 0, std::max(0, i - 1));
    };
    titles(def_.detail, sqldetail_, wgrid, wgridtitle);
    if (wpages) {
        wpages->setTabText(0, getlabel(QString::fromLatin1(def_.detailpagekey ? def_.detailpagekey : "lbl_general")));
        for (size_t p = 0; p < def_.pages.size(); ++p) {
            const tmasterpage &page = def_.pages[p];
            wpages->setTabText(static_cast<int>(p) + 1, getlabel(QString::fromLatin1(page.labelkey)));
            int column = 0;
            for (const tmastercolumn &c : page.columns) {
                const QString text =
                    c.fixedtitle ? QString::fromUtf8(c.fixedtitle) : getstr(QString::fromLatin1(c.titlekey));
                const QString labeltext = label(c, text);
                // The page columns are fields of the detail query as well, so their labels go
                // there. A field shown on two pages ends with the label of the later one.
                if (kit::Field *f = sqldetail_->findField(QString::fromLatin1(c.field)))
                    f->setDisplayLabel(labeltext);
                if (!page.bands.empty() || labeltext != text)
                    pagegrids[p]->setColumnHeader(column, text);
                ++column;
            }
            if (!page.bands.empty()) {
                std::vector<kit::GridBand> bands;
                for (const tmasterband &b : page.bands)
                    bands.push_back({getstr(QString::fromLatin1(b.key)), b.first, b.count});
                pagegrids[p]->setColumnBands(std::move(bands));
            }
            emit pagegrids[p]->gridmodel().headerDataChanged(Qt::Horizontal, 0,
                                                            std::max(0, static_cast<int>(page.columns.size()) - 1));
        }
    }
    if (sqlgroup_)
        titles(def_.group->table, sqlgroup_, gridgroup, wgrouptitle);
    // The choice lists in the language now current.
    for (const tmasterchoices &c : def_.choices) {
        kit::DataSet *ds = choices_.at(QString::fromLatin1(c.name));
        // Closing and opening again starts the list afresh; without it every further call would
        // add the same items once more.
        ds->close();
        ds->open();
        // The rows from fill come first and the fixed items after them. An item without a key gets
        // an empty name.
        if (c.fill)
            c.fill(*ds);
        for (const tmasterchoice &item : c.items) {
            ds->append();
            ds->field(0)->setValue(item.value);
            ds->field(1)->setValue(item.key ? getstr(QString::fromLatin1(item.key)) : QString());
            ds->post();
        }
        ds->first();
    }
    if (wpmimage) {
        const QList<QAction *> a = wpmimage->actions();
        // The actions are found by position, clear before load as the constructor adds them. An
        // action put in front of them would take the wrong text.
        a.at(0)->setText(getstr(QStringLiteral("str_clearimage")));
        a.at(1)->setText(getstr(QStringLiteral("str_loadimage")));
    }
    wgrid->viewport()->update();
    if (gridgroup)
        gridgroup->viewport()->update();
}

// Refuses a group whose parent is the group itself or one of its own descendants, since such a
// chain would have no top. An empty parent marks a top group and passes, as does a row without an
// id.
void tmasterframefo::checkparentcycle(kit::DataSet &ds, const QString &table, const char *parentfield)
{
    const QString id = fieldtext(ds, "id").trimmed();
    const QString parent = fieldtext(ds, parentfield).trimmed();
    if (parent.isEmpty() || id.isEmpty())
        return;
    // Compared without outer blanks and regardless of case, so "A1" under " a1 " is its own
    // parent. This needs no database, so it works without a connection too.
    bool cycle = parent.compare(id, Qt::CaseInsensitive) == 0;
    if (!cycle && frmoptionsfo && frmoptionsfo->wmysql.connected()) {
        // The parent and its ancestors as the database holds them.
        const QString ancestors = getparentgroups(frmoptionsfo->wmysql, parent, table);
        kit::SqlQuery q(QStringLiteral("sqlcycle"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
        // Counts whether the row itself is among the ancestors of its new parent. If C lies under
        // B and B under A, putting A under C finds A among C's ancestors, and the post is refused.
        q.setSql(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where id=:pid and id in (") +
                 ancestors + QStringLiteral(")"));
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        cycle = q.field(0)->asInteger() > 0;
    }
    if (cycle) {
        showmessagesound(getstr(QStringLiteral("str_parentcycle")), {}, 1);
        kit::abortAction();
    }
}

void tmasterframefo::checkcolumnlimits(kit::DataSet &ds, const tmastertable &t)
{
    // The grid refuses a number outside its column's range while it is
    // typed; a row that comes by another way (a file imported through the
    // bar) is held to the same range here. A value the row already held is
    // left as it is; an empty one is the window's own rules' to fill or
    // refuse (a customer's price level becomes 1, a unit's quantity is
    // refused).
    for (const tmastercolumn &c : t.columns) {
        // A range counts only when its upper end is above its lower one. With 0 to 100 a value of
        // 150 is refused; a column with 0 for both has no limit.
        if ((c.kind != tcolkind::integer && c.kind != tcolkind::real) || !(c.maxvalue > c.minvalue))
            continue;
        const kit::Field *f = ds.findField(QString::fromLatin1(c.field));
        if (!f || f->isNull())
            continue;
        const double v = f->asFloat();
        if (v >= c.minvalue && v <= c.maxvalue)
            continue;
        // With a limit of 100, a stored 120 passes while another field is changed, but changing it
        // to 130 is refused. In a new row 120 is refused as well.
        if (ds.state() == kit::DataSetState::Edit && f->oldValue() == f->value())
            continue;
        // The C locale gives the same digits and decimal point on every machine, 12.5 and not
        // 12,5.
        showmessagesound(kit::outofrangetext(f->displayLabel(), QLocale::c().toString(v), c.minvalue, c.maxvalue),
                         getcaption(QStringLiteral("cap_warning")), 1);
        kit::abortAction(); // nothing saved; the row keeps what it holds
    }
}

// Shared by the detail and the group query; t says which table's rules apply. The checks that may
// stop the post come first, then empty numbers are filled, and the user stamps and newrow_ are set
// last. A refused row is therefore left without new stamps.
void tmasterframefo::beforepost(kit::DataSet &ds, const tmastertable &t)
{
    if (def_.keycheck) {
        // A row without its key is not posted and nothing is said: it stays
        // as typed, waiting for the key.
        kit::Field *key = ds.findField(QStringLiteral("id"));
        if (key && (key->isNull() || key->asString().isEmpty()))
            kit::abortAction();
    }
    // Asked for the group table alone, and only when the select really brings the parent field
    // along.
    if (&ds == sqlgroup_ && def_.group->parentfield && ds.findField(QString::fromLatin1(def_.group->parentfield)))
        checkparentcycle(ds, QString::fromLatin1(t.table), def_.group->parentfield);
    if (&ds == sqldetail_ && def_.group && sqlgroup_ && !sqlgroup_->isEmpty()) {
        // A detail row posted with an empty group lands in the current group.
        kit::Field *g = ds.findField(QString::fromLatin1(def_.group->detailgroupfield));
        if (g && (g->isNull() || g->asString().isEmpty()))
            g->setAsString(fieldtext(*sqlgroup_, "id"));
    }
    checkcolumnlimits(ds, t);
    // The window's own rules run before empty numbers become 0, so they can still tell a value
    // left out from a 0 that was typed.
    checkbeforepost(ds);
    for (const tmastercolumn &c : t.columns)
        if (c.nonull)
            if (kit::Field *f = ds.findField(QString::fromLatin1(c.field)); f && f->isNull())
                f->setValue(0);
    // Without the options window the stamp is an empty text.
    const QString user = frmoptionsfo ? frmoptionsfo->currentuserid() : QString();
    kit::Field *create = ds.findField(QStringLiteral("usercreate"));
    kit::Field *edit = ds.findField(QStringLiteral("useredit"));
    // A new row whose write was refused and is put right is still new.
    if (ds.state() == kit::DataSetState::Edit && !ds.currentUnwrittenInsert()) {
        if (edit)
            edit->setValue(user);
        newrow_ = 0;
    } else {
        // A new row gets its creator, and useredit is emptied because nobody has changed it yet.
        if (create)
            create->setValue(user);
        if (edit)
            edit->setValue(QString());
        newrow_ = 1;
    }
}

// The grid of the page shown (the detail grid without pages).
static kit::DbGrid *shown(QTabWidget *pages, kit::DbGrid *grid)
{
    if (!pages)
        return grid;
    QWidget *page = pages->currentWidget();
    if (auto *g = qobject_cast<kit::DbGrid *>(page))
        return g;
    // a page that holds the grid with more beside it (a rule window's samples)
    return page && grid && page->isAncestorOf(grid) ? grid : nullptr;
}

void tmasterframefo::newrecord(tqvdbbutton &bar)
{
    // The group bar goes to the group grid, the other bar to the grid on the page now shown. If
    // that page holds no detail grid, shown gives null and the focus stays.
    if (kit::DbGrid *g = &bar == wbuttonsgroup ? gridgroup : shown(wpages, wgrid))
        g->focusFirstColumn();
}

void tmasterframefo::editrecord(tqvdbbutton &bar)
{
    if (keepcell_)
        return;
    if (kit::DbGrid *g = &bar == wbuttonsgroup ? gridgroup : shown(wpages, wgrid))
        g->focusFirstColumn();
}

// Decides whether the bar may delete the row; abortaction set to true stops it. The rights and the
// header lock are asked first, as they need no database, and then the tables that may still name
// the row.
void tmasterframefo::recordbeforedelete(tqvdbbutton &bar)
{
    // A group depends on the group right; a detail row needs the detail right and must not stand
    // under a header group.
    bar.abortaction = &bar == wbuttonsgroup ? !groupeditallowed_ : (!editallowed_ || headergroupcurrent());
    if (bar.abortaction)
        return;
    // A row that documents or members still name is kept, with the reason.
    const tmastertable &t = &bar == wbuttonsgroup && def_.group ? def_.group->table : def_.detail;
    kit::SqlQuery *q = &bar == wbuttonsgroup ? sqlgroup_ : sqldetail_;
    // Without a row or a connection there is nothing to ask the database, and the decision made
    // above stands.
    if (!q || !q->active() || q->isEmpty() || !frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    kit::Field *key = q->findField(QString::fromLatin1(t.key));
    if (!key || key->isNull())
        return;
    const QString by = masterusedby(frmoptionsfo->wmysql, frmoptionsfo->wtrans, QString::fromLatin1(t.table),
                                    key->value());
    if (by.isEmpty())
        return;
    // The message takes the row's key first and the naming table second, such as "sales" for a
    // customer with invoices.
    showmessagesound(getstr(QStringLiteral("str_recordinuse")).arg(key->asString(), by),
                     getcaption(QStringLiteral("cap_warning")), 1);
    bar.abortaction = true;
}

void tmasterframefo::openrecordset(tqvdbbutton &bar)
{
    kit::SqlQuery *q = &bar == wbuttonsgroup ? sqlgroup_ : sqldetail_;
    // A window without a connection stays empty here instead of raising an error.
    if (q->connection() && q->connection()->connected())
        q->active() ? q->refresh() : q->open();
}

QString tmasterframefo::reportfile() const
{
    return kit::apppath() + getreportfile(QString::fromLatin1(def_.reporttemplate));
}

// Runs the list report and returns whether it was carried out. The report, its sources and its
// lookup buffers are made at the first call and used again later; variables, destination and file
// names are set anew for every run.
bool tmasterframefo::printlist(int destination, const QString &outputfile)
{
    if (!TKelvo1) {
        TKelvo1 = new kelvo::TKelvo(this);
        TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
        tkelvodatasources1_ = std::make_unique<rules::tkelvodatasources>();
        auto add = [this](const QString &name, kit::DataSet *ds) {
            // The list of sources gets a bare pointer, and reportsources_ owns the object. The
            // object stays in place when the vector grows, since only the unique_ptr is moved.
            reportsources_.push_back(std::make_unique<kelvo::tkelvodatasource>(name, ds));
            tkelvodatasources1_->adddatasource(reportsources_.back().get());
        };
        // A source is named after its table: customerguide gives "dscustomerguide". A report
        // template has to use these names, so renaming a table in a definition touches its
        // template.
        add(QStringLiteral("ds") + QString::fromLatin1(def_.detail.table), sqldetail_);
        if (sqlgroup_)
            add(QStringLiteral("ds") + QString::fromLatin1(def_.group->table.table), sqlgroup_);
        if (frmoptionsfo && frmoptionsfo->sqlcompany)
            add(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany);
        tkelvolookupbuffers1_ = std::make_unique<kelvo::tkelvolookupbuffers>();
        addreportsources(add, *tkelvolookupbuffers1_);
        TKelvo1->setDataSources(tkelvodatasources1_.get());
        TKelvo1->setLookUpBuffers(tkelvolookupbuffers1_.get());
    }
    if (frmoptionsfo)
        TKelvo1->setreportvariable(QStringLiteral("companyname"), rules::EvalValue::text(frmoptionsfo->companyname()));
    TKelvo1->ReportAction = frmoptionsfo ? frmoptionsfo->reportactions() : kelvo::ra_showdialog;
    // Comes after the company name, so a window can replace that variable with its own.
    reportvariables(*TKelvo1);
    TKelvo1->PrintDestination = static_cast<kelvo::printdestinationty>(destination);
    TKelvo1->OutputFileName = outputfile;
    TKelvo1->setreportfilename(reportfile());
    // The report reads the rows through the same query the grid shows and so moves its current
    // row. The bookmark brings the user back; 0 stands for no row to return to.
    const kit::Bookmark keep = sqldetail_->active() ? sqldetail_->bookmark() : 0;
    // The argument is true when no output file is named, so a run into a file passes false.
    const bool done = TKelvo1->executereport(outputfile.isEmpty());
    if (keep)
        sqldetail_->gotoBookmark(keep);
    return done;
}

void tmasterframefo::printrecord(tqvdbbutton &)
{
    // An error in the report ends here as a message, because Qt does not support exceptions
    // passing through its event handling.
    try {
        printlist(kelvo::pd_Preview);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
    }
}

// Carries a search of the detail bar on into other groups. The detail query holds the rows of one
// group, so when nothing is found there the user is asked, the database is searched for groups
// with matching rows, that group is made current and the search is repeated in its rows.
void tmasterframefo::recordfind(tqvdbbutton &bar, tfindeventargs &a)
{
    if (!def_.group || &bar != wbuttonsdetail || a.isfound)
        return;
    // The dialog shows its own message when this ends without a match.
    a.skipotherpages = true;
    // Set before the first way out, so a refusal, a strange column name or an empty result all end
    // with the message. It is taken back once a group with a match has been made current.
    a.shownotfound = true;
    if (!askyesnosound(getstr(QStringLiteral("str_findothergroup")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::Yes, 6))
        return;
    // The condition names one of the detail list's own columns; its text
    // came quoted by the client library.
    static const QRegularExpression column(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (a.findstring.isEmpty() || !column.match(a.afieldname).hasMatch() || !sqldetail_->findField(a.afieldname))
        return;
    const QString groupfield = QString::fromLatin1(def_.group->detailgroupfield);
    // For table customer and group field customergroup this reads "select customergroup from
    // customer where ... group by customergroup", so a group with five matching rows comes up
    // once.
    const QString sql = QStringLiteral("select ") + groupfield + QStringLiteral(" from ") +
                        QString::fromLatin1(def_.detail.table) + QStringLiteral(" where ") + a.findstring +
                        QStringLiteral(" group by ") + groupfield;
    if (!sqlfind) {
        sqlfind = new kit::SqlQuery(QStringLiteral("sqlfind"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans, this);
        sqlfind->setReadOnly(true);
    }
    // The same search asked again goes one group further, or one back, in the result already open.
    // A changed condition gives another text and starts from the beginning.
    if (sqlfind->active() && sqlfind->sql() == sql) {
        if (a.notbackward)
            sqlfind->next();
        else if (a.notforward)
            sqlfind->prior();
    } else {
        sqlfind->close();
        sqlfind->setSql(sql);
        sqlfind->open();
    }
    if (sqlfind->isEmpty())
        return;
    // The link normally waits before it loads a group's rows. The search below reads them right
    // after the locate, and with the delay it would still go through the former group's rows.
    tfieldparamlink1->setImmediate(true);
    // The destructor puts the delay back on every way out of the method, an exception included.
    struct Back {
        kit::FieldParamLink *link;
        ~Back() { link->setImmediate(false); }
    } back{tfieldparamlink1};
    // A row may write its group's id in other letters than the group does, "a1" for "A1", which
    // the locate has to accept.
    kit::LocateOptions caseless;
    caseless.caseInsensitive = true;
    sqlgroup_->locate(QStringLiteral("id"), sqlfind->field(0)->value(), caseless);
    a.shownotfound = false;
    tfindlocateoptions lo;
    lo.caseinsensitive = a.caseinsensitive;
    lo.partialkey = a.partialkey;
    lo.anywhere = a.anywhere;
    tfindrecordoptions ro;
    ro.notforward = a.notforward;
    ro.notbackward = a.notbackward;
    ro.notcurrent = false; // the group's list is fresh: its first row counts
    ro.utf8 = a.utf8;
    findlocate(*sqldetail_, a.afieldname, a.avalue, lo, ro);
}

void tmasterframefo::doclearimage()
{
    kit::Field *f = sqldetail_->findField(QStringLiteral("image"));
    // The menu does not pass through a grid cell, so the right and the header lock are asked here
    // again.
    if (!f || !sqldetail_->active() || !editallowed_ || headergroupcurrent())
        return;
    // The row is put into editing but not posted, so the user can still save or cancel the change.
    if (!sqldetail_->editing())
        sqldetail_->edit();
    f->clear();
}

// Reads a picture into bytes and returns true only if it can be shown. With a file name given no
// dialog appears. A cancelled dialog returns false without a message; a file that cannot be opened
// or read as a picture is reported.
bool readpicturefile(QWidget *parent, const QString &filename, QByteArray &bytes)
{
    QString name = filename;
    if (name.isEmpty())
        name = QFileDialog::getOpenFileName(parent, QString(), QString(),
                                            QStringLiteral("PNG Files (*.png);;JPG Files (*.jpg);;Bitmap Files (*.bmp)"));
    if (name.isEmpty())
        return false;
    QFile file(QDir::toNativeSeparators(name));
    if (!file.open(QIODevice::ReadOnly)) {
        showmessagesound(file.errorString(), {}, 1);
        return false;
    }
    bytes = file.readAll();
    // Only what an image reader can read is stored.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // canRead looks no further than the start of the data, so the picture is decoded as well and a
    // file cut off halfway is refused. What is stored are the file's own bytes, not the decoded
    // picture.
    if (!reader.canRead() || reader.read().isNull()) {
        showmessagesound(getstr(QStringLiteral("str_notanimage")).arg(QDir::toNativeSeparators(name)), {}, 1);
        bytes.clear();
        return false;
    }
    return true;
}

void tmasterframefo::doloadimage(const QString &filename)
{
    kit::Field *f = sqldetail_->findField(QStringLiteral("image"));
    if (!f || !sqldetail_->active() || !editallowed_ || headergroupcurrent())
        return;
    QByteArray bytes;
    // The file is read before the row goes into editing, so a cancelled dialog or an unreadable
    // file leaves the row untouched.
    if (!readpicturefile(this, filename, bytes))
        return;
    if (!sqldetail_->editing())
        sqldetail_->edit();
    f->setValue(bytes);
}

void tmasterframefo::onclose()
{
    // No pending edit survives the window's close.
    for (kit::SqlQuery *q : {sqldetail_, sqlgroup_})
        if (q && q->editing())
            q->cancel();
    // The base class closes last, when neither query is editing any longer.
    tdockform::onclose();
}
