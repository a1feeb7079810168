/*
 * Pages through the statements of one file in a read-only grid. showfile keeps the file and its
 * count, openrecordset works out the last page, and load reads that page's statements from the
 * file and refills sqldata, which feeds both the grid and the bar. Paging in the bar comes back
 * through changelimit, which works with the same file_ and count_, so these two must be set before
 * a page is asked for.
 */
#include "admin/consolidationview.h"

#include "admin/consolidation.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/dataset.h"
#include "kit/widgets/dbgrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const int rowperpage = 500;
}

// Only a tconsolidationrefusal carries a language key; the cast gives null for other exceptions,
// whose own text is read as UTF-8. Key text and detail are joined with nothing between them, so a
// space has to come from one of the two.
QString consolidationerrortext(const std::exception &e)
{
    if (const auto *r = dynamic_cast<const tconsolidationrefusal *>(&e))
        return r->key().isEmpty() ? r->detail() : getstr(r->key()) + r->detail();
    return QString::fromUtf8(e.what());
}

tconsolidationview::tconsolidationview(const QString &columntitle, QWidget *parent) : QWidget(parent)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("lblgrid"));
    title->setAlignment(Qt::AlignCenter);
    lay->addWidget(title);
    auto *row = new QHBoxLayout;
    sqldata = new kit::DataSet(QStringLiteral("sqldata"), this);
    sqldata->addField(QStringLiteral("sqlcode"), kit::FieldType::Memo)->setDisplayLabel(columntitle);
    sqldata->setReadOnly(true);
    tqvdbbutton1 = new tqvdbbutton(this);
    tqvdbbutton1->setObjectName(QStringLiteral("tqvdbbutton1"));
    if (frmoptionsfo)
        tqvdbbutton1->setsharedactions(frmoptionsfo->actions());
    tqvdbbutton1->setorientation(dbtVertical);
    tqvdbbutton1->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_find, dbb_filter, dbb_exportimport});
    tqvdbbutton1->setpagevisible(true);
    tqvdbbutton1->setrowperpage(rowperpage);
    tqvdbbutton1->setdatasource(sqldata);
    tqvdbbutton1->events_openrecordset = [this](tqvdbbutton &) { openrecordset(); };
    tqvdbbutton1->events_changelimit = [this](tqvdbbutton &) { changelimit(); };
    tdbwidgetgrid1 = new kit::DbGrid(this);
    tdbwidgetgrid1->setObjectName(QStringLiteral("tdbwidgetgrid1"));
    kit::GridColumn c;
    c.field = QStringLiteral("sqlcode");
    std::vector<kit::GridColumn> cols{c};
    tdbwidgetgrid1->setDataSet(sqldata, std::move(cols));
    tdbwidgetgrid1->horizontalHeader()->setStretchLastSection(true);
    row->addWidget(tqvdbbutton1);
    row->addWidget(tdbwidgetgrid1, 1);
    lay->addLayout(row, 1);
}

void tconsolidationview::settitle(const QString &text) { title->setText(text); }

void tconsolidationview::showfile(const QString &filename, int count)
{
    file_ = filename;
    count_ = count;
    openrecordset();
}

void tconsolidationview::clear()
{
    file_.clear();
    count_ = 0;
    sqldata->close();
}

void tconsolidationview::openrecordset()
{
    // A count of 0 still makes one page, so the bar has a page to stand on. When the bar is
    // already on the last page, that page is loaded directly, since a new file with as many pages
    // as the previous one must still be read.
    const int last = std::max(1, dbpagecount(count_, tqvdbbutton1->rowperpage()));
    tqvdbbutton1->setpagecount(last);
    if (tqvdbbutton1->page() == last)
        load(last);
    else
        tqvdbbutton1->setpage(last); // loads it through changelimit
}

void tconsolidationview::changelimit()
{
    const int per = tqvdbbutton1->rowperpage();
    tqvdbbutton1->setpagecount(per > 0 ? std::max(1, dbpagecount(count_, per)) : 1);
    load(tqvdbbutton1->page());
}

void tconsolidationview::load(int page)
{
    const int per = tqvdbbutton1->rowperpage();
    const tdblimits limits = dblimitsforpage(page, per);
    QStringList rows;
    if (!file_.isEmpty()) {
        // A failed read is shown and leaves rows empty, so the grid ends up empty instead of
        // keeping the former page.
        try {
            rows = consolidationstatements(file_, static_cast<int>(limits.plimitstart),
                                           static_cast<int>(limits.plimitend));
        } catch (const std::exception &e) {
            showmessagesound(QString::fromUtf8(e.what()), {}, 1);
        }
    }
    sqldata->disableControls();
    sqldata->close();
    sqldata->open();
    // Read-only is lifted just for the filling and set again after it. The controls are off
    // meanwhile, so the grid does not follow each appended row.
    sqldata->setReadOnly(false);
    for (const QString &s : rows) {
        sqldata->append();
        sqldata->fieldByName(QStringLiteral("sqlcode"))->setValue(s);
        sqldata->post();
    }
    sqldata->setReadOnly(true);
    sqldata->first();
    sqldata->enableControls();
}
