/*
 * Builds a window of filters, a brand checklist and four tabbed pages, and fills its grids from
 * queries it runs itself. The constructor replaces the process button's handler, builds the pages
 * and then sets their texts. process() is the central step: it stores the ticked brands, the
 * customer count and the total volume in members, and leaves the product list query open. The
 * product analysis and the customer and brand pages read that state, so they depend on an earlier
 * process(). The transaction page needs only the current filters. One-off queries go through
 * run(), while the grids show datasets that outlive the call that fills them.
 */
#include "reports/sales/repbrandperformance.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/texim.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/widgets/datasetmodel.h"
#include "kit/widgets/dockpanel.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// The definition has a slot for a statement builder. This window runs its own queries, so the slot
// gets a builder that returns empty SQL and no parameters.
reports::tsqlandparams nostatement(const reports::treportrequest &) { return {}; }

// A new in-memory dataset in place of the old one, with its fields.
kit::DataSet *renew(kit::DataSet *&ds, const QString &name, QObject *parent,
                    const std::vector<std::pair<QString, kit::FieldType>> &fields)
{
    // The caller's pointer is replaced through the reference, and the old dataset is deleted only
    // once the new one is open. A model still showing the old dataset must be detached before the
    // call, as customer_activate() and brand_activate() do with setDataSet(nullptr).
    kit::DataSet *old = ds;
    ds = new kit::DataSet(name, parent);
    for (const auto &[field, type] : fields)
        ds->addField(field, type, type == kit::FieldType::String ? 200 : 0);
    ds->open();
    delete old;
    return ds;
}

// The model is handed back through the reference parameter. It is a child of the view, so it is
// destroyed together with the view and must not be deleted separately.
QTableView *gridview(QWidget *parent, const char *name, kit::DataSetModel *&model)
{
    auto *v = new QTableView(parent);
    v->setObjectName(L(name));
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->setDefaultSectionSize(15);
    model = new kit::DataSetModel(v);
    v->setModel(model);
    return v;
}

QLineEdit *readonlyedit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

// The definition is built on the first call and lives until the program ends, so the returned
// reference stays valid for each window constructed from it.
const treportdef &repbrandperformancedef()
{
    using F = treportfilter;
    static const treportdef def{"trepbrandperformancefo",
                                "repbrandperformance",
                                "cap_salesperproductbrand",
                                "report/SalesByProductBrand",
                                {F::date1, F::time1, F::date2, F::time2, F::division, F::departement, F::currency},
                                {},
                                nostatement,
                                {}};
    return def;
}

// The order matters: buildpages() creates the tabs with empty titles, and updatelang() then fills
// them in. Calling updatelang() first would leave the tabs untitled, because it returns early
// while ttabwidget1 is null.
trepbrandperformancefo::trepbrandperformancefo(QWidget *parent) : treportframefo(repbrandperformancedef(), parent)
{
    // The process button fills this window's grids; no report runs.
    disconnect(btnprocess, &QPushButton::clicked, this, nullptr);
    // The earlier connections from the button to this object are dropped just above. Otherwise a
    // click would run the inherited handler as well as process().
    connect(btnprocess, &QPushButton::clicked, this, [this] { process(); });
    buildpages();
    updatelang();
    resize(1035, 695);
}

trepbrandperformancefo::~trepbrandperformancefo() = default;

void trepbrandperformancefo::buildpages()
{
    // The brand list under the filters.
    auto *leftlay = static_cast<QVBoxLayout *>(tsplitter1->widget(0)->layout());
    auto *label = new QLabel(tsplitter1->widget(0));
    label->setObjectName(QStringLiteral("tlabel1"));
    gridbrand = new QListWidget(tsplitter1->widget(0));
    gridbrand->setObjectName(QStringLiteral("gridbrand"));
    // With this policy Qt builds the context menu from the actions added to the widget, so no menu
    // handler is needed.
    gridbrand->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *all = new QAction(QStringLiteral("Check &All"), gridbrand);
    auto *none = new QAction(QStringLiteral("&Uncheck All"), gridbrand);
    connect(all, &QAction::triggered, this, [this] { check_all_exec(); });
    connect(none, &QAction::triggered, this, [this] { uncheckall_exec(); });
    gridbrand->addActions({all, none});
    leftlay->addWidget(label);
    leftlay->addWidget(gridbrand, 1);
    // Brands are read once, at construction, and only over an open connection. Without one the
    // list stays empty, and the rest of the window is still built.
    if (frmoptionsfo && frmoptionsfo->wmysql.connected()) {
        auto q = run({QStringLiteral("select id, name from productbrand order by id"), {}});
        for (q->first(); !q->eof(); q->next()) {
            auto *item = new QListWidgetItem(q->fieldByName(QStringLiteral("name"))->asString(), gridbrand);
            // The visible text is the brand name, while the id travels in UserRole. process()
            // reads the id from there, so names need not be unique.
            item->setData(Qt::UserRole, q->fieldByName(QStringLiteral("id"))->asString());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }

    // The four pages in place of the report panel.
    tdockpanel1->hide();
    // The tabs are added after the existing panes. The stretch factor below goes by splitter
    // index, and hidden panes count too, so index 2 holds only while the tabs are the third pane.
    ttabwidget1 = new QTabWidget(tsplitter1);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    tsplitter1->addWidget(ttabwidget1);
    tsplitter1->setStretchFactor(2, 1);

    auto *page1 = new QWidget(ttabwidget1);
    page1->setObjectName(QStringLiteral("ttabpage1"));
    auto *p1 = new QVBoxLayout(page1);
    auto *customers = new QGroupBox(QStringLiteral("Informasi Pelanggan"), page1);
    auto *cf = new QFormLayout(customers);
    wcustomercount = readonlyedit(customers, "wcustomercount");
    wcustomeractive = readonlyedit(customers, "wcustomeractive");
    wcustomerinactive = readonlyedit(customers, "wcustomerinactive");
    cf->addRow(QStringLiteral("Jumlah Pelanggan"), wcustomercount);
    cf->addRow(QStringLiteral("Pelanggan Aktif"), wcustomeractive);
    cf->addRow(QStringLiteral("Pelanggan Tidak Aktif"), wcustomerinactive);
    cf->addRow(new QLabel(QStringLiteral("Keaktifan pelanggan dihitung 30 hari terakhir"), customers));
    p1->addWidget(customers);
    p1->addWidget(new QLabel(QStringLiteral("Market Share Per Merk"), page1));
    gridshare = gridview(page1, "gridshare", sharemodel_);
    p1->addWidget(gridshare, 1);
    auto *product = new QGroupBox(QStringLiteral("Analisa Per Produk"), page1);
    auto *pf = new QFormLayout(product);
    wproductid = new QComboBox(product);
    wproductid->setObjectName(QStringLiteral("wproductid"));
    // QComboBox emits activated only when the user picks an entry. Clearing and refilling the list
    // in process() therefore runs no product analysis.
    connect(wproductid, &QComboBox::activated, this, [this] { wproductid_ondataentered(); });
    wsalesprice = readonlyedit(product, "wsalesprice");
    wpenetration = readonlyedit(product, "wpenetration");
    wsalesvolume = readonlyedit(product, "wsalesvolume");
    wsalesavg = readonlyedit(product, "wsalesavg");
    wshareproduct = readonlyedit(product, "wshareproduct");
    pf->addRow(QStringLiteral("Produk"), wproductid);
    pf->addRow(QStringLiteral("Harga Per Unit"), wsalesprice);
    pf->addRow(QStringLiteral("Penetrasi Produk"), wpenetration);
    pf->addRow(QStringLiteral("Volume Penjualan"), wsalesvolume);
    pf->addRow(QStringLiteral("Rata-rata Penjualan"), wsalesavg);
    pf->addRow(QStringLiteral("Market Share Produk"), wshareproduct);
    p1->addWidget(product);
    ttabwidget1->addTab(page1, QString());

    // Builds one drill-down page: a row of controls pushed to the left, with the grid taking the
    // remaining height. The widgets arrive without a parent and are given to the page here, which
    // then owns them. The layout is returned so that a caller can add something below the grid, as
    // the per-brand page does with its totals row.
    auto page = [this](const char *name, std::initializer_list<QWidget *> top, QWidget *grid) {
        auto *p = new QWidget(ttabwidget1);
        p->setObjectName(L(name));
        auto *v = new QVBoxLayout(p);
        auto *h = new QHBoxLayout;
        for (QWidget *w : top) {
            w->setParent(p);
            h->addWidget(w);
        }
        h->addStretch(1);
        v->addLayout(h);
        grid->setParent(p);
        v->addWidget(grid, 1);
        ttabwidget1->addTab(p, QString());
        return v;
    };
    // The button has no parent yet; page() takes it over. A button made here and not passed to
    // page() would have no owner.
    auto button = [](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text));
        b->setObjectName(L(name));
        return b;
    };
    QPushButton *opencust = button("btnopencust", "Tampilkan"), *expcust = button("btnexpcustomer", "Export ke CSV");
    connect(opencust, &QPushButton::clicked, this, [this] { customer_activate(); });
    connect(expcust, &QPushButton::clicked, this, [this] { btnexportcustomer_exec(); });
    gridcustomer = gridview(nullptr, "gridcustomer", customermodel_);
    page("ttabpage2", {opencust, expcust}, gridcustomer);

    // Left empty until process() fills it with the ticked brands, each with its id as item data.
    wbrand = new QComboBox;
    wbrand->setObjectName(QStringLiteral("wbrand"));
    QPushButton *openbrand = button("btnopenbrand", "Tampilkan"), *expbrand = button("btnexpbrand", "Export ke CSV");
    connect(openbrand, &QPushButton::clicked, this, [this] { brand_activate(); });
    connect(expbrand, &QPushButton::clicked, this, [this] { btn_exportbrand_exec(); });
    gridperbrand = gridview(nullptr, "gridperbrand", brandmodel_);
    QVBoxLayout *brandlay = page("ttabpage3", {new QLabel(QStringLiteral("Merk")), wbrand, openbrand, expbrand},
                                 gridperbrand);
    // A one-row strip under the per-brand grid, with nine columns to match the nine fields of
    // sqlbrandexport. The first three cells are merged for the word TOTAL, and brand_activate()
    // writes its four sums into columns 3 to 6. The last two columns, average sale and price,
    // carry no total. By this point page() has reparented the grid, so parentWidget() is the page
    // itself.
    gridtotals = new QTableWidget(1, 9, gridperbrand->parentWidget());
    gridtotals->setObjectName(QStringLiteral("gridtotals"));
    gridtotals->horizontalHeader()->hide();
    gridtotals->verticalHeader()->hide();
    gridtotals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridtotals->setMaximumHeight(24);
    gridtotals->setSpan(0, 0, 1, 3);
    gridtotals->setItem(0, 0, new QTableWidgetItem(QStringLiteral("TOTAL")));
    brandlay->addWidget(gridtotals);

    QPushButton *opentrans = button("btnopentrans", "Tampilkan"), *exptrans = button("tbutton2", "Export ke CSV");
    connect(opentrans, &QPushButton::clicked, this, [this] { btnopentrans_exec(); });
    connect(exptrans, &QPushButton::clicked, this, [this] { btnexporttrans_exec(); });
    tdbstringgrid2 = gridview(nullptr, "tdbstringgrid2", transmodel_);
    page("ttabpage4", {opentrans, exptrans}, tdbstringgrid2);

    // Both pointers are null when there is no options form. The window can still be constructed
    // then, because nothing is opened on these two queries here.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    sqllistproduct = new kit::SqlQuery(QStringLiteral("sqllistproduct"), conn, trans, this);
    sqltrans = new kit::SqlQuery(QStringLiteral("sqltrans"), conn, trans, this);
    // This dataset is created once and stays attached to its model. process() only closes and
    // reopens it, so the labels and the display format set below survive each run.
    renew(sqlBrandShare, QStringLiteral("sqlBrandShare"), this,
          {{QStringLiteral("brandid"), kit::FieldType::String},
           {QStringLiteral("brandname"), kit::FieldType::String},
           {QStringLiteral("total"), kit::FieldType::Float},
           {QStringLiteral("unit"), kit::FieldType::String},
           {QStringLiteral("marketshare"), kit::FieldType::Float}});
    // The form's own column texts.
    sqlBrandShare->fieldByName(QStringLiteral("brandname"))->setDisplayLabel(QStringLiteral("Merk"));
    sqlBrandShare->fieldByName(QStringLiteral("total"))->setDisplayLabel(QStringLiteral("Total"));
    sqlBrandShare->fieldByName(QStringLiteral("unit"))->setDisplayLabel(QStringLiteral("Satuan"));
    sqlBrandShare->fieldByName(QStringLiteral("marketshare"))->setDisplayLabel(QStringLiteral("Market Share"));
    sqlBrandShare->fieldByName(QStringLiteral("marketshare"))->setDisplayFormat(QStringLiteral("#.00 %"));
    // The listed fields are the columns shown, in this order. brandid is stored in each record but
    // left out of the grid.
    sharemodel_->setDataSet(sqlBrandShare, {QStringLiteral("brandname"), QStringLiteral("total"),
                                            QStringLiteral("unit"), QStringLiteral("marketshare")});
    // The export helpers are children of the window and are reused for each export, so their
    // dialogs must be pointed at the current dataset every time.
    eximcustomer = new texim(this);
    eximbrand = new texim(this);
    eximtrans = new texim(this);
}

// Sets the brand label and the tab titles after the base class has updated its own texts. The
// guard covers a call made before buildpages() has created the tabs.
void trepbrandperformancefo::updatelang()
{
    treportframefo::updatelang();
    if (!ttabwidget1)
        return;
    // The label is not kept in a member, so it is found by the object name given in buildpages().
    // Renaming it there would leave the label without text.
    if (auto *l = findChild<QLabel *>(QStringLiteral("tlabel1")))
        l->setText(getstr(QStringLiteral("str_brandanalyzed")));
    // The keys stand in the order in which buildpages() adds the pages; moving a page means moving
    // its key too.
    const char *tabs[] = {"str_analysperproduct", "str_analyspercustomer", "str_analysperbrand",
                          "str_analyspertransaction"};
    for (int i = 0; i < 4; ++i)
        ttabwidget1->setTabText(i, getstr(L(tabs[i])));
}

// Opens a new query for each call, so several can be read at once without disturbing each other's
// position. The caller owns the result and must keep the pointer while it reads. Used as a
// temporary, the query lives until the end of the full expression, which is enough to take a
// record count or a single value.
std::unique_ptr<kit::SqlQuery> trepbrandperformancefo::run(const reports::tsqlandparams &s) const
{
    auto q = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlCustomerInfo"),
                                             frmoptionsfo ? &frmoptionsfo->wmysql : nullptr,
                                             frmoptionsfo ? frmoptionsfo->wtrans : nullptr);
    q->setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q->setParam(name, value);
    q->open();
    return q;
}

// Returns a callable that captures nothing and looks up the options form each time it is called.
// Without that form every ratio is 0.
reports::tunitratio trepbrandperformancefo::ratio() const
{
    return [](const QString &from, const QString &to) {
        return frmoptionsfo ? frmoptionsfo->getunitratio(from, to) : 0.0;
    };
}

// Takes the number of decimals from the same format text that formatnumber() uses, with the same
// fallback, so figures computed with it and figures displayed follow one setting. Change the
// fallback in both places.
int trepbrandperformancefo::decimals() const
{
    return reports::formatdecimals(frmoptionsfo && frmoptionsfo->wformdispreal
                                       ? frmoptionsfo->wformdispreal->currentText()
                                       : QStringLiteral("#,##0.0"));
}

QString trepbrandperformancefo::formatnumber(double value) const
{
    return kit::formatFloat(value, frmoptionsfo && frmoptionsfo->wformdispreal
                                       ? frmoptionsfo->wformdispreal->currentText()
                                       : QStringLiteral("#,##0.0"));
}

void trepbrandperformancefo::check_all_exec()
{
    for (int i = 0; i < gridbrand->count(); ++i)
        gridbrand->item(i)->setCheckState(Qt::Checked);
}

void trepbrandperformancefo::uncheckall_exec()
{
    for (int i = 0; i < gridbrand->count(); ++i)
        gridbrand->item(i)->setCheckState(Qt::Unchecked);
}

// Runs in a fixed order, because the later steps use brandlist and the open product list. The
// filters are read once at the top, so all the steps of a run work on the same request.
void trepbrandperformancefo::process()
{
    const reports::treportrequest r = request();
    // 1. The ticked brands, in list order, also for the per-brand page.
    brandlist.clear();
    // Clearing also drops the previous choice. The first brand added to the empty box becomes the
    // current one, so the per-brand page has a brand as soon as one is ticked.
    wbrand->clear();
    for (int i = 0; i < gridbrand->count(); ++i)
        if (gridbrand->item(i)->checkState() == Qt::Checked) {
            brandlist << gridbrand->item(i)->data(Qt::UserRole).toString();
            wbrand->addItem(gridbrand->item(i)->text(), brandlist.back());
        }
    // 2, 3. The market share: emptied first, so a period without sales shows none.
    std::vector<reports::tbrandunitrow> rows;
    {
        // Each row keeps the unit it was sold in next to defunit. brandshares() gets both together
        // with ratio(), which is how quantities in different units can be brought together. The
        // block ends the query before the dataset is refilled.
        auto q = run(reports::brandquantitiessql(r, brandlist));
        for (q->first(); !q->eof(); q->next())
            rows.push_back({q->fieldByName(QStringLiteral("brandid"))->asString(),
                            q->fieldByName(QStringLiteral("brandname"))->asString(),
                            q->fieldByName(QStringLiteral("unit"))->asString(),
                            q->fieldByName(QStringLiteral("defunit"))->asString(),
                            q->fieldByName(QStringLiteral("total"))->asFloat()});
    }
    sqlBrandShare->close();
    sqlBrandShare->open();
    // Fills one record per share returned. append() and post() frame each record, so the values
    // must be set between the two.
    for (const reports::tbrandshare &s : reports::brandshares(rows, ratio())) {
        sqlBrandShare->append();
        sqlBrandShare->fieldByName(QStringLiteral("brandid"))->setValue(s.brandid);
        sqlBrandShare->fieldByName(QStringLiteral("brandname"))->setValue(s.brandname);
        sqlBrandShare->fieldByName(QStringLiteral("total"))->setValue(s.total);
        sqlBrandShare->fieldByName(QStringLiteral("unit"))->setValue(s.unit);
        sqlBrandShare->fieldByName(QStringLiteral("marketshare"))->setValue(reports::roundto(s.marketshare, 2));
        sqlBrandShare->post();
    }
    // 4. The product list.
    const reports::tsqlandparams products = reports::brandproductssql(brandlist);
    // The query is closed before its SQL and parameters change, then left open after this method:
    // the product analysis and the customer page walk it again. They test active() to tell whether
    // process() has got this far.
    sqllistproduct->close();
    sqllistproduct->setSql(products.sql);
    for (const auto &[name, value] : products.params)
        sqllistproduct->setParam(name, value);
    sqllistproduct->open();
    wproductid->clear();
    // The entry text joins id, name and brand, so id P01, name Soap and brand B1 give "P01 - Soap
    // - B1". Only the id is kept as item data, and that is what the analysis looks up.
    for (sqllistproduct->first(); !sqllistproduct->eof(); sqllistproduct->next())
        wproductid->addItem(sqllistproduct->fieldByName(QStringLiteral("id"))->asString() + QStringLiteral(" - ") +
                                sqllistproduct->fieldByName(QStringLiteral("name"))->asString() +
                                QStringLiteral(" - ") +
                                sqllistproduct->fieldByName(QStringLiteral("brandname"))->asString(),
                            sqllistproduct->fieldByName(QStringLiteral("id"))->asString());
    // Adding to an empty combo box selects its first entry. Resetting to -1 leaves no product
    // chosen, so the user has to pick one before any figures are worked out.
    wproductid->setCurrentIndex(-1);
    // 5, 6. The customers, registered and active.
    customercount = int(run(reports::customercountsql())->fieldByName(QStringLiteral("total"))->asInteger());
    const int active = run(reports::activecustomerssql(r))->recordCount();
    wcustomercount->setText(QString::number(customercount));
    wcustomeractive->setText(QString::number(active));
    wcustomerinactive->setText(QString::number(customercount - active));
    // 7. The total volume in the unit of the first product.
    totalvolume = 0;
    if (!sqllistproduct->isEmpty()) {
        // Filling the combo box left the query past its last record, so it must return to the
        // first one before the unit is read. That unit becomes the common one for the whole total,
        // which therefore depends on the order of the product list.
        sqllistproduct->first();
        const QString unit = sqllistproduct->fieldByName(QStringLiteral("defunit"))->asString();
        std::vector<reports::tunittotal> volume;
        auto q = run(reports::totalvolumesql(r, brandlist));
        for (q->first(); !q->eof(); q->next())
            volume.push_back({q->fieldByName(QStringLiteral("unit"))->asString(),
                              q->fieldByName(QStringLiteral("total"))->asFloat()});
        totalvolume = reports::convertedtotal(volume, unit, ratio());
    }
}

// Works out the figures of one product from its list entry, two new queries and the totals of the
// last process(). The filters are read again here, whereas customercount and totalvolume keep the
// values from that run. With no entry chosen the item data is empty, and the method returns
// without touching the fields.
void trepbrandperformancefo::wproductid_ondataentered()
{
    const QString id = wproductid->currentData().toString();
    if (id.isEmpty() || !sqllistproduct->active())
        return;
    double price = 0;
    QString defunit;
    // A linear search that moves the shared cursor of sqllistproduct. Other readers are unaffected
    // because each calls first() before its own walk. If the id is not found, price stays 0 and
    // defunit stays empty.
    for (sqllistproduct->first(); !sqllistproduct->eof(); sqllistproduct->next())
        if (sqllistproduct->fieldByName(QStringLiteral("id"))->asString() == id) {
            price = sqllistproduct->fieldByName(QStringLiteral("salesprice1"))->asFloat();
            defunit = sqllistproduct->fieldByName(QStringLiteral("defunit"))->asString();
            break;
        }
    const reports::treportrequest r = request();
    // Counts the records returned, so productbuyerssql() must yield one row per buyer for the
    // figure to be a number of customers.
    const int buyers = run(reports::productbuyerssql(r, id))->recordCount();
    std::vector<reports::tunittotal> volume;
    auto q = run(reports::productvolumesql(r, id));
    for (q->first(); !q->eof(); q->next())
        volume.push_back({q->fieldByName(QStringLiteral("unit"))->asString(),
                          q->fieldByName(QStringLiteral("total"))->asFloat()});
    const reports::tproductfigures f =
        reports::productfigures(buyers, customercount, volume, defunit, totalvolume, ratio());
    wsalesprice->setText(formatnumber(price));
    wpenetration->setText(kit::formatFloat(f.penetration, QStringLiteral("0.#0 %")));
    wsalesvolume->setText(formatnumber(f.volume));
    wsalesavg->setText(formatnumber(f.average));
    wshareproduct->setText(kit::formatFloat(f.share, QStringLiteral("0.#0 %")));
}

// Builds a cross table with one row per customer and one column per product. Six fixed fields come
// first, followed by one number field per product of the last process(). If the product list is
// not open, only the six customer columns appear.
void trepbrandperformancefo::customer_activate()
{
    const reports::treportrequest r = request();
    // The two lists run in parallel: the same index gives a product's id and its name.
    QStringList products, names;
    if (sqllistproduct->active())
        for (sqllistproduct->first(); !sqllistproduct->eof(); sqllistproduct->next()) {
            products << sqllistproduct->fieldByName(QStringLiteral("id"))->asString();
            names << sqllistproduct->fieldByName(QStringLiteral("name"))->asString();
        }
    std::vector<std::pair<QString, kit::FieldType>> fields{{QStringLiteral("id"), kit::FieldType::String},
                                                           {QStringLiteral("name"), kit::FieldType::String},
                                                           {QStringLiteral("address"), kit::FieldType::String},
                                                           {QStringLiteral("telephone"), kit::FieldType::String},
                                                           {QStringLiteral("registerdate"), kit::FieldType::DateTime},
                                                           {QStringLiteral("balance"), kit::FieldType::Float}};
    // The product id serves as the field name and the product name becomes the label, so two
    // products sharing a name still get separate columns.
    for (const QString &p : products)
        fields.emplace_back(p, kit::FieldType::Float);
    // Detach the model first: renew() deletes the old dataset, and the grid would otherwise keep
    // pointing at it.
    customermodel_->setDataSet(nullptr);
    renew(pivotcustomer, QStringLiteral("pivotcustomer"), this, fields);
    const char *labels[] = {"str_id", "str_name", "str_address", "str_telephone", "str_registerdate"};
    for (int i = 0; i < 5; ++i)
        pivotcustomer->field(i)->setDisplayLabel(getstr(L(labels[i])));
    pivotcustomer->field(5)->setDisplayLabel(getlabel(QStringLiteral("lbl_pointbalance")));
    // Product columns start after the six fixed ones, so with three products they are fields 6, 7
    // and 8.
    for (int i = 0; i < products.size(); ++i)
        pivotcustomer->field(6 + i)->setDisplayLabel(names[i]);

    // This query is walked twice, once to collect the ids and once to write the rows. Both walks
    // must give the same order, because the cells are addressed by row number.
    auto customers = run(reports::customerpointsql());
    QStringList ids;
    for (customers->first(); !customers->eof(); customers->next())
        ids << customers->fieldByName(QStringLiteral("id"))->asString();
    std::vector<reports::tpivotrow> rows;
    {
        auto q = run(reports::productpivotsql(r, brandlist));
        rows.reserve(size_t(q->recordCount()));
        for (q->first(); !q->eof(); q->next())
            rows.push_back({q->fieldByName(QStringLiteral("customerid"))->asString(),
                            q->fieldByName(QStringLiteral("productid"))->asString(),
                            q->fieldByName(QStringLiteral("total"))->asFloat()});
    }
    // Arranges the sales rows by position in ids and products. at(row, p) below then pairs the
    // current customer with the product in column 6 + p.
    const reports::tpivot cells = reports::pivotcells(ids, products, rows);
    int row = 0;
    // These names are copied by position into fields 0 to 5, so their order must match the fixed
    // fields declared above.
    const char *copied[] = {"id", "name", "address", "telephone", "registerdate", "balance"};
    for (customers->first(); !customers->eof(); customers->next(), ++row) {
        pivotcustomer->append();
        for (int i = 0; i < 6; ++i)
            pivotcustomer->field(i)->setValue(customers->fieldByName(L(copied[i]))->value());
        for (int p = 0; p < products.size(); ++p)
            pivotcustomer->field(6 + p)->setValue(cells.at(row, p));
        pivotcustomer->post();
    }
    // Attached only after the last record is posted, so the grid does not follow each append.
    customermodel_->setDataSet(pivotcustomer);
}

// Combines the stock and the sales of the brand chosen in wbrand into one table with totals.
// totalvolume and customercount come from the last process(), while the period is read from the
// filters now.
void trepbrandperformancefo::brand_activate()
{
    const reports::treportrequest r = request();
    const QString brand = wbrand->currentData().toString();
    std::vector<reports::tstockrow> stock;
    {
        auto q = run(reports::brandstocksql(r, brand));
        for (q->first(); !q->eof(); q->next())
            stock.push_back({q->fieldByName(QStringLiteral("id"))->asString(),
                             q->fieldByName(QStringLiteral("name"))->asString(),
                             q->fieldByName(QStringLiteral("defunit"))->asString(),
                             q->fieldByName(QStringLiteral("balance"))->asFloat()});
    }
    std::vector<reports::tbrandsalesrow> sales;
    // Sales can hold several rows for one product, one for each unit. The hash runs the buyer
    // query at the first of them: a product sold in two units has two sales rows but one buyer
    // count. The nested run() opens a query of its own, so the loop's position in q is kept.
    QHash<QString, int> buyers;
    {
        auto q = run(reports::brandsalessql(r, brand));
        for (q->first(); !q->eof(); q->next()) {
            const QString id = q->fieldByName(QStringLiteral("productid"))->asString();
            sales.push_back({id, q->fieldByName(QStringLiteral("unit"))->asString(),
                             q->fieldByName(QStringLiteral("defunit"))->asString(),
                             q->fieldByName(QStringLiteral("salesprice1"))->asFloat(),
                             q->fieldByName(QStringLiteral("total"))->asFloat()});
            // The buyers once per product, whatever its units.
            if (!buyers.contains(id))
                buyers.insert(id, run(reports::brandbuyerssql(r, id))->recordCount());
        }
    }
    const reports::tbrandtable t =
        reports::brandtable(stock, sales, buyers, totalvolume, customercount, ratio(), decimals());
    // As on the customer page, the model lets go of the old dataset before renew() deletes it.
    brandmodel_->setDataSet(nullptr);
    renew(sqlbrandexport, QStringLiteral("sqlbrandexport"), this,
          {{QStringLiteral("id"), kit::FieldType::String},
           {QStringLiteral("name"), kit::FieldType::String},
           {QStringLiteral("unit"), kit::FieldType::String},
           {QStringLiteral("balance"), kit::FieldType::Float},
           {QStringLiteral("sellingout"), kit::FieldType::Float},
           {QStringLiteral("som"), kit::FieldType::Float},
           {QStringLiteral("penetration"), kit::FieldType::Float},
           {QStringLiteral("avgsell"), kit::FieldType::Float},
           {QStringLiteral("salesprice"), kit::FieldType::Float}});
    // Labels are assigned by position and must follow the nine fields above.
    const char *labels[] = {"str_id",  "str_name",        "str_unit",           "str_balance",   "str_sales",
                            "str_som", "str_penetration", "str_avgsalesvolcust", "str_salesprice"};
    for (int i = 0; i < 9; ++i)
        sqlbrandexport->field(i)->setDisplayLabel(getstr(L(labels[i])));
    for (const reports::tbrandrow &row : t.rows) {
        sqlbrandexport->append();
        sqlbrandexport->field(0)->setValue(row.id);
        sqlbrandexport->field(1)->setValue(row.name);
        sqlbrandexport->field(2)->setValue(row.unit);
        // Ordered as fields 3 to 8, which the loop below fills by offset; id, name and unit occupy
        // fields 0 to 2.
        const double values[] = {row.balance, row.sellingout, row.som, row.penetration, row.avgsell, row.salesprice};
        for (int i = 0; i < 6; ++i)
            sqlbrandexport->field(3 + i)->setValue(values[i]);
        sqlbrandexport->post();
    }
    brandmodel_->setDataSet(sqlbrandexport);
    // The four totals go under balance, sales, share and penetration, in columns 3 to 6. setItem()
    // takes ownership of the new cell and deletes the one it replaces, so repeated fills do not
    // pile up items.
    const double totals[] = {t.stock, t.sales, t.share, t.penetration};
    for (int i = 0; i < 4; ++i)
        gridtotals->setItem(0, 3 + i, new QTableWidgetItem(formatnumber(totals[i])));
}

// Reuses one query object for the life of the window: close, set the new SQL and parameters, then
// open. The brand ticks are not passed on; the statement is built from the request alone.
void trepbrandperformancefo::btnopentrans_exec()
{
    const reports::tsqlandparams s = reports::brandtransactionssql(request());
    sqltrans->close();
    sqltrans->setSql(s.sql);
    for (const auto &[name, value] : s.params)
        sqltrans->setParam(name, value);
    sqltrans->open();
    // Sets which fields are shown and in what order, so each name here must be a column of the
    // statement.
    transmodel_->setDataSet(sqltrans, {QStringLiteral("customerid"), QStringLiteral("customername"),
                                       QStringLiteral("address"), QStringLiteral("productid"),
                                       QStringLiteral("productname"), QStringLiteral("salesid"),
                                       QStringLiteral("salesdate"), QStringLiteral("qty"), QStringLiteral("unit"),
                                       QStringLiteral("subtotal")});
}

// pivotcustomer is null until the customer page has been filled for the first time, and the export
// then does nothing. What is exported is the last fill, not a new query with the current filters.
void trepbrandperformancefo::btnexportcustomer_exec()
{
    if (!pivotcustomer)
        return;
    eximcustomer->datasource = pivotcustomer;
    // The dataset is made anew at each fill: the kept dialog follows it.
    eximcustomer->dialog()->setdatasource(pivotcustomer);
    eximcustomer->executeexport();
}

// Exports the rows of the last brand_activate(); before the first one there is no dataset and the
// call returns. The totals strip is a separate widget and is not part of the export.
void trepbrandperformancefo::btn_exportbrand_exec()
{
    if (!sqlbrandexport)
        return;
    eximbrand->datasource = sqlbrandexport;
    // The dataset is made anew at each fill: the kept dialog follows it.
    eximbrand->dialog()->setdatasource(sqlbrandexport);
    eximbrand->executeexport();
}

// Exports the same query that the transaction grid shows, so the rows are those of its last
// opening.
void trepbrandperformancefo::btnexporttrans_exec()
{
    if (!sqltrans)
        return;
    eximtrans->datasource = sqltrans;
    // The dataset is made anew at each fill: the kept dialog follows it.
    eximtrans->dialog()->setdatasource(sqltrans);
    eximtrans->executeexport();
}
