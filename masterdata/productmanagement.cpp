/*
 * Shows and edits the prices and stock limits of products at one location, a division plus a
 * departement, and creates the rows a location lacks. The filter combos feed filter(), whose
 * result drives the grid's statement, the report variables and the synchronisation. Synchronising
 * inserts rows with the product's own figures, commits and then reloads the grid. The bulk insert
 * and a grid insert through checkbeforepost both build the id with productmanagementid. Column
 * positions are shared between the copied names, the column list, the bands and the title code, so
 * these must change together.
 */
#include "masterdata/productmanagement.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmselectmaster.h"
#include "dataentry/engine/idlist.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "reporting/engine/kelvoreport.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using K = tcolkind;

// These names must exist in both product and productmanagement, because synchroniseproducts reads
// them from the one and writes them to the other. columns() also picks from here by position:
// salesprice1 to salesprice7 stand at 4 to 10 and the quantity and price pairs at 11 to 16, so a
// name put in before them shifts what the grid shows.
const char *const copied[] = {"costprice",   "purchasedisc", "purchasetax", "netpurchase",   "salesprice1",
                              "salesprice2", "salesprice3",  "salesprice4", "salesprice5",   "salesprice6",
                              "salesprice7", "salesdiscqty1", "salesdiscprice1", "salesdiscqty2", "salesdiscprice2",
                              "salesdiscqty3", "salesdiscprice3", "salesdisc", "minimum", "maximum",
                              "minimumreorder", "defaultreorder"};

// No where or order by belongs in here, since the users of this text append their own. The left
// joins keep a row in the grid when its product, division or departement is gone, with an empty
// name.
const char *const selectbase =
    "select productmanagement.id,productmanagement.divisionid,division.description as divisionname,"
    "productmanagement.departementid,departement.name as departementname,productmanagement.productid,"
    "product.name as productname,productmanagement.costprice,productmanagement.purchasedisc,"
    "productmanagement.purchasetax,productmanagement.netpurchase,productmanagement.salesprice1,"
    "productmanagement.salesprice2,productmanagement.salesprice3,productmanagement.salesprice4,"
    "productmanagement.salesprice5,productmanagement.salesprice6,productmanagement.salesprice7,"
    "productmanagement.salesdiscqty1,productmanagement.salesdiscprice1,productmanagement.salesdiscqty2,"
    "productmanagement.salesdiscprice2,productmanagement.salesdiscqty3,productmanagement.salesdiscprice3,"
    "productmanagement.salesdisc,productmanagement.minimum,productmanagement.maximum,"
    "productmanagement.minimumreorder,productmanagement.defaultreorder,productmanagement.usercreate,"
    "productmanagement.useredit from productmanagement "
    "left join product on product.id=productmanagement.productid "
    "left join division on division.id=productmanagement.divisionid "
    "left join departement on departement.id=productmanagement.departementid";

std::vector<tmastercolumn> columns()
{
    std::vector<tmastercolumn> c{{"divisionid", "str_division", K::text, 10},
                                 {"divisionname", "str_name", K::text},
                                 {"departementid", "str_departement", K::text, 10},
                                 {"departementname", "str_name", K::text},
                                 {"productid", "str_product", K::text, 30},
                                 {"productname", "str_name", K::text},
                                 {"costprice", "str_purchaseprice", K::real},
                                 {"purchasedisc", "str_discount", K::real},
                                 {"purchasetax", "str_tax", K::real},
                                 {"netpurchase", "str_purchasenet", K::real}};
    for (int i = 1; i <= 7; ++i)
        c.push_back({copied[3 + i], "str_salesprice", K::real});
    // Even steps are quantities and odd ones prices: i = 0 takes salesdiscqty1 from place 11, i =
    // 1 salesdiscprice1 from place 12, up to salesdiscprice3 at 16.
    for (int i = 0; i < 6; ++i)
        c.push_back({copied[11 + i], i % 2 ? "str_salesprice" : "str_minqty", K::real});
    c.push_back({"salesdisc", "str_discount", K::text, 50});
    c.push_back({"minimum", "str_minimum", K::real});
    c.push_back({"maximum", "str_maximum", K::real});
    c.push_back({"minimumreorder", "str_minimumreorder", K::real});
    c.push_back({"defaultreorder", "str_defaultreorder", K::real});
    return c;
}

QByteArray selectall() { return QByteArray(selectbase) + " order by productmanagement.id"; }

const tmasterdef &def()
{
    // The definition gets only a pointer into this array, so it has to be static and be built
    // before d.
    static const QByteArray sql = selectall();
    static const tmasterdef d = [] {
        // The band entries give a title, a first column and a count: 10 and 7 cover the seven
        // sales prices on columns 10 to 16, and the last, 23 and 5, ends on column 27. A column
        // added in the middle moves the bands behind it.
        tmasterdef x{"tfrmproductmanagementfo", "frmproductmanagement", "cap_productmanagement",
                     "report/ProductManagement", "printproductmanagement", "sqlproductmanagement_AfterPost",
                     "008007", false, true,
                     // Written by the three columns of the location and the product.
                     {"sqlproductmanagement", "productmanagement", "divisionid;departementid;productid",
                      sql.constData(), "str_listproduct", columns(), "wgrid",
                      {{"str_general", 0, 6},
                       {"str_lastpurchase", 6, 4},
                       {"str_pricelevel2", 10, 7},
                       {"str_pricebyqty", 17, 6},
                       {"str_others", 23, 5}}},
                     nullptr, {}, {},
                     []() -> tmasterframefo * { return new tfrmproductmanagementfo; }};
        // The joined product holds columns of the same names (name, costprice, ...).
        x.filteralias = "productmanagement";
        return x;
    }();
    return d;
}

QString fieldtext(const kit::DataSet &ds, const char *name)
{
    const kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

QString rightlist(const char *id)
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(QString::fromLatin1(id)).toString().trimmed() : QString();
}

} // namespace

const tmasterdef &productmanagementdef() { return def(); }

// Each location part is filled with blanks or cut to exactly ten characters, so the product starts
// at the 21st: "D1", "SALES" and "P7" give D1 with eight blanks, SALES with five and then P7. The
// fixed width keeps "A" with "BC" apart from "AB" with "C". The rpad calls in synchroniseproducts
// build the same text in SQL and must follow a change here.
QString productmanagementid(const QString &division, const QString &departement, const QString &product)
{
    return division.leftJustified(10, QLatin1Char(' '), true) + departement.leftJustified(10, QLatin1Char(' '), true) +
           product;
}

// An empty member of the filter adds no condition, so an empty filter gives the full list. Only
// the statement and its parameters are set; the caller closes the query before and opens it after.
void setproductmanagementfilter(kit::SqlQuery &query, const tproductfilter &f)
{
    QStringList where;
    if (!f.division.isEmpty())
        where << QStringLiteral("productmanagement.divisionid=:pdivision");
    if (!f.departement.isEmpty())
        where << QStringLiteral("productmanagement.departementid=:pdepartement");
    if (!f.productgroup.isEmpty())
        where << QStringLiteral("productmanagement.productid in (select id from product where productgroup=:pgroup)");
    QString sql = QString::fromLatin1(selectbase);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    query.setSql(sql + QStringLiteral(" order by productmanagement.id"));
    if (!f.division.isEmpty())
        query.setParam(QStringLiteral("pdivision"), f.division);
    if (!f.departement.isEmpty())
        query.setParam(QStringLiteral("pdepartement"), f.departement);
    if (!f.productgroup.isEmpty())
        query.setParam(QStringLiteral("pgroup"), f.productgroup);
}

// Adds a row at one location for active products that have none there, with the figures copied
// from the product. The result counts the inserted rows and names the products left out because of
// a clash. Nothing is committed here: the inserts run in the options' transaction and the caller
// commits.
tsyncresult synchroniseproducts(kit::tmysqlconnection &connection, const QString &division,
                                const QString &departement, const QString &productgroup, const QString &selection,
                                const QString &userid)
{
    QString where = QStringLiteral("p.isactive=1");
    if (!productgroup.isEmpty())
        where += QStringLiteral(" and p.productgroup=:pgroup");
    QVariantMap binds;
    // For a list of groups the first six characters are not part of the ids and are cut off for
    // this test. An empty list must add no condition, so that a blank selection means all products
    // the other conditions let through.
    if (!splitidlist(isgroupidlist(selection) ? selection.mid(6) : selection).isEmpty())
        where += QStringLiteral(" and ") + idlistcondition(QStringLiteral("p.id"), selection, QStringLiteral("psel"),
                                                           binds, {"product", "productgroup"});
    // Rows of this location that exist stay as they are.
    where += QStringLiteral(" and not exists (select 1 from productmanagement m where m.divisionid=:pdivision and "
                            "m.departementid=:pdepartement and m.productid=p.id)");
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    auto bind = [&](kit::SqlQuery &q) {
        q.setParam(QStringLiteral("pdivision"), division);
        q.setParam(QStringLiteral("pdepartement"), departement);
        if (!productgroup.isEmpty())
            q.setParam(QStringLiteral("pgroup"), productgroup);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.setParam(it.key(), it.value());
    };
    tsyncresult result;
    // A row of an older program may hold the id text a new row would get
    // (the old ids joined the three values without filling them out): those
    // products are named, not dropped without a word.
    kit::SqlQuery clash(QStringLiteral("sqlclash"), &connection, trans);
    // Finds products that have no row at this location although the id text they would get is
    // taken. The source query below excludes the same products, so the inserts do not run into an
    // id found here.
    clash.setSql(QStringLiteral("select p.id from product p where ") + where +
                 QStringLiteral(" and exists (select 1 from productmanagement o where "
                                "o.id=concat(rpad(:pdivision,10,' '),rpad(:pdepartement,10,' '),p.id)) order by p.id"));
    bind(clash);
    clash.open();
    for (clash.first(); !clash.eof(); clash.next())
        result.collisions << clash.field(0)->asString();

    // The rows are read first and written one by one with their values,
    // so that the change log holds plain inserts a head office's import
    // takes (it refuses an insert that reads another table).
    QStringList cols, vals, params;
    // The three lists grow in step, which pairs column, value and placeholder by position:
    // costprice yields costprice, p.costprice and :ccostprice. The c keeps these names apart from
    // :pid, :pdivision and the other fixed ones.
    for (const char *c : copied) {
        cols << QString::fromLatin1(c);
        vals << QStringLiteral("p.") + QString::fromLatin1(c);
        params << QStringLiteral(":c") + QString::fromLatin1(c);
    }
    kit::SqlQuery source(QStringLiteral("sqlsynchronsource"), &connection, trans);
    source.setSql(QStringLiteral("select p.id,") + vals.join(QLatin1Char(',')) +
                  QStringLiteral(" from product p where ") + where +
                  QStringLiteral(" and not exists (select 1 from productmanagement o where "
                                 "o.id=concat(rpad(:pdivision,10,' '),rpad(:pdepartement,10,' '),p.id)) order by p.id"));
    bind(source);
    source.open();
    kit::SqlQuery q(QStringLiteral("sqlsynchron"), &connection, trans);
    q.setSql(QStringLiteral("insert into productmanagement (id,divisionid,departementid,productid,") +
             cols.join(QLatin1Char(',')) +
             QStringLiteral(",usercreate) values (:pid,:pdivision,:pdepartement,:pproduct,") +
             params.join(QLatin1Char(',')) + QStringLiteral(",:puser)"));
    for (source.first(); !source.eof(); source.next()) {
        const QString product = source.field(0)->asString();
        q.setParam(QStringLiteral("pid"), productmanagementid(division, departement, product));
        q.setParam(QStringLiteral("pdivision"), division);
        q.setParam(QStringLiteral("pdepartement"), departement);
        q.setParam(QStringLiteral("pproduct"), product);
        // p.id is field 0 of the source, so the copied names start one further on: copied[0],
        // costprice, is read from field 1.
        for (int i = 0; i < int(std::size(copied)); ++i)
            q.setParam(QStringLiteral("c") + QString::fromLatin1(copied[i]), source.field(i + 1)->value());
        q.setParam(QStringLiteral("puser"), userid);
        result.added += q.execSql();
    }
    return result;
}

// ---- the window

tfrmproductmanagementfo::tfrmproductmanagementfo(QWidget *parent) : tmasterframefo(productmanagementdef(), parent)
{
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    auto list = [&](const char *name) {
        auto *q = new kit::SqlQuery(QString::fromLatin1(name), conn, trans, this);
        q->setReadOnly(true);
        return q;
    };
    sqldivision = list("sqldivision");
    sqldepartement = list("sqldepartement");
    sqlproductgroup = list("sqlproductgroup");

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("wfilter"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each label is named lbl plus the combo's name, such as lblwdivision, because updatelang
    // finds the labels by these names to caption them.
    auto combo = [&](const char *name, int column) {
        auto *label = new QLabel(panel);
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
        auto *c = new QComboBox(panel);
        c->setObjectName(QString::fromLatin1(name));
        grid->addWidget(label, 0, column);
        grid->addWidget(c, 1, column);
        return c;
    };
    wdivision = combo("wdivision", 0);
    wdepartement = combo("wdepartement", 1);
    wproductgroup = combo("wproductgroup", 2);
    auto *plabel = new QLabel(panel);
    plabel->setObjectName(QStringLiteral("lblwproduct"));
    wproduct = new QLineEdit(panel);
    wproduct->setObjectName(QStringLiteral("wproduct"));
    QAction *pick = wproduct->addAction(QIcon(), QLineEdit::TrailingPosition);
    pick->setText(QStringLiteral("..."));
    pick->setObjectName(QStringLiteral("wproductbutton"));
    connect(pick, &QAction::triggered, this, [this] { wproduct_onexecute(); });
    wproduct->installEventFilter(this);
    grid->addWidget(plabel, 0, 3);
    grid->addWidget(wproduct, 1, 3);
    btnsynchron = new QPushButton(panel);
    btnsynchron->setObjectName(QStringLiteral("btnsynchron"));
    btnrefresh = new QPushButton(panel);
    btnrefresh->setObjectName(QStringLiteral("btnrefresh"));
    grid->addWidget(btnsynchron, 1, 4);
    grid->addWidget(btnrefresh, 1, 5);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The panel becomes the first item of the frame's own layout, so the part that was first moves
    // to place 1 and takes the stretch, while the panel keeps its height.
    if (auto *box = qobject_cast<QBoxLayout *>(layout())) {
        box->setDirection(QBoxLayout::TopToBottom);
        box->insertWidget(0, panel, 0);
        box->setStretch(1, 1);
    }
    // Of the filter boxes only the division has a change handler, as the departement list depends
    // on it; the other choices take effect with the next refresh or synchronisation.
    connect(wdivision, &QComboBox::currentIndexChanged, this, [this] { wdivision_onchange(); });
    connect(btnrefresh, &QPushButton::clicked, this, [this] { btnrefresh_onexecute(); });
    connect(btnsynchron, &QPushButton::clicked, this, [this] { btnsynchron_onexecute(); });
    for (QWidget *w : {static_cast<QWidget *>(wdivision), static_cast<QWidget *>(wdepartement),
                       static_cast<QWidget *>(wproductgroup), static_cast<QWidget *>(wproduct)})
        tstatfile1->keep(w);
}

// Refills a combo from an open query whose field 0 is the id and field 1 the text shown. The row
// with the id in keep is selected again; if it is gone, the first row is, which in this window's
// lists is the "all" entry with the empty id.
void tfrmproductmanagementfo::fillcombo(QComboBox *combo, kit::SqlQuery *list, const QString &keep)
{
    // While blocked, the combo reports no index change, so neither clear nor the new selection
    // sets off wdivision_onchange. A caller that needs the dependent list reloaded calls it
    // itself, as preparewindow does.
    const QSignalBlocker block(combo);
    combo->clear();
    if (list->active())
        for (list->first(); !list->eof(); list->next())
            combo->addItem(list->field(1)->asString(), list->field(0)->asString());
    const int at = combo->findData(keep);
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

void tfrmproductmanagementfo::preparewindow()
{
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    const QString all = getstr(QStringLiteral("str_all"));
    const QString divisions = rightlist("003001");
    // The union adds one row with an empty id and the translated word for all; order by id covers
    // the whole union and puts that row first.
    QString dsql = QStringLiteral("select '' as id, :pall as description union select id,description from division "
                                  "where isgroup=0");
    QVariantMap binds;
    if (!splitidlist(divisions).isEmpty())
        dsql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("id"), divisions, QStringLiteral("pdiv"), binds);
    sqldivision->setSql(dsql + QStringLiteral(" order by id"));
    sqldivision->setParam(QStringLiteral("pall"), all);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        sqldivision->setParam(it.key(), it.value());
    sqldivision->open();
    sqlproductgroup->setSql(QStringLiteral("select '' as id, :pall as name union select id,name from productgroup "
                                           "where isgroup=0 order by id"));
    sqlproductgroup->setParam(QStringLiteral("pall"), all);
    sqlproductgroup->open();
    // The text of right 003002 names the division to start with, and 003003, when set, disables
    // the combo; 004002 and 004003 do the same for the departement further down.
    fillcombo(wdivision, sqldivision, rightlist("003002"));
    wdivision->setEnabled(!frmoptionsfo->userright(QStringLiteral("003003")));
    fillcombo(wproductgroup, sqlproductgroup, QString());
    // fillcombo raised no signal, so the departement list has to be loaded here, before its preset
    // can be looked up.
    wdivision_onchange();
    const int dep = wdepartement->findData(rightlist("004002"));
    if (dep >= 0)
        wdepartement->setCurrentIndex(dep);
    wdepartement->setEnabled(!frmoptionsfo->userright(QStringLiteral("004003")));
}

void tfrmproductmanagementfo::wdivision_onchange()
{
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    const QString division = wdivision->currentData().toString();
    const QString allowed = rightlist("004001");
    QString sql = QStringLiteral("select '' as id, :pall as name union select id,name from departement where ");
    QStringList where;
    if (!division.isEmpty())
        where << QStringLiteral("division=:pdivision");
    else
        where << QStringLiteral("(isactive=1)");
    QVariantMap binds;
    if (!splitidlist(allowed).isEmpty())
        where << idlistcondition(QStringLiteral("id"), allowed, QStringLiteral("pdep"), binds);
    sql += where.join(QStringLiteral(" and ")) + QStringLiteral(" order by id");
    // Read before the refill, so that a departement also present in the new list stays chosen.
    const QString keep = wdepartement->currentData().toString();
    // the statement with the allowed ids it is opened with
    QString key = sql;
    // The statement holds placeholders only, so two different sets of allowed ids could share one
    // text; adding the values makes the key tell them apart.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        key += QLatin1Char('\n') + it.value().toString();
    // Going from division D1 to D2 leaves the key unchanged, because the text says :pdivision both
    // times; the stored parameter is compared for that case. A query that is not open is read
    // again whatever the key says.
    if (key != departementsql_ || sqldepartement->paramValue(QStringLiteral("pdivision")).toString() != division ||
        !sqldepartement->active()) {
        departementsql_ = key;
        sqldepartement->close();
        sqldepartement->setSql(sql);
        sqldepartement->setParam(QStringLiteral("pall"), getstr(QStringLiteral("str_all")));
        if (!division.isEmpty())
            sqldepartement->setParam(QStringLiteral("pdivision"), division);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            sqldepartement->setParam(it.key(), it.value());
        sqldepartement->open();
    }
    fillcombo(wdepartement, sqldepartement, keep);
}

// The "all" row carries an empty id, as does a combo without a selection, and both mean no
// condition on that column. The product box is not part of the filter: it narrows synchronising
// only.
tproductfilter tfrmproductmanagementfo::filter() const
{
    return {wdivision->currentData().toString(), wdepartement->currentData().toString(),
            wproductgroup->currentData().toString()};
}

void tfrmproductmanagementfo::btnrefresh_onexecute()
{
    kit::SqlQuery *q = detailquery();
    // A row still being edited is posted first, so that closing the query does not lose it; the
    // post takes it through checkbeforepost.
    if (q->editing())
        q->post();
    q->close();
    setproductmanagementfilter(*q, filter());
    if (q->connection() && q->connection()->connected())
        q->open();
}

bool tfrmproductmanagementfo::btnsynchron_onexecute()
{
    const tproductfilter f = filter();
    // Both halves of the location are needed, as they go into the new rows and their ids; "all"
    // will do for showing rows but not for creating them. The first blank one is named and ends
    // the call.
    for (const auto &[value, key] : {std::pair{f.division, "str_division"}, std::pair{f.departement, "str_departement"}})
        if (value.isEmpty()) {
            showmessagesound(getstr(QString::fromLatin1(key)) + QLatin1Char(' ') + getstr(QStringLiteral("str_notblank")),
                             {}, 1);
            return false;
        }
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return false;
    const tsyncresult r = synchroniseproducts(frmoptionsfo->wmysql, f.division, f.departement, f.productgroup,
                                              wproduct->text().trimmed(), frmoptionsfo->currentuserid());
    // Clashes do not undo the call: the rows that could be added are committed, and the products
    // left out are named afterwards.
    frmoptionsfo->wtrans->commitRetaining();
    if (!r.collisions.isEmpty())
        showmessagesound(getstr(QStringLiteral("str_keycollision")) + QLatin1Char('\n') +
                             r.collisions.join(QStringLiteral(", ")),
                         getcaption(QStringLiteral("cap_warning")), 1);
    btnrefresh_onexecute();
    return true;
}

void tfrmproductmanagementfo::wproduct_onexecute()
{
    tfrmselectmasterfo *d = selectmaster(tselectkind::product);
    if (!d)
        return;
    // The picker works on a copy, so the box changes only when selectids reports a choice. The
    // text it leaves is what synchroniseproducts later reads as its selection.
    QString text = wproduct->text();
    if (d->selectids(text))
        wproduct->setText(text);
}

bool tfrmproductmanagementfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wproduct && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Key_Return is the main Enter key and Key_Enter the one on the keypad. Either opens the
        // picker only while the box is blank; with text in it the event goes on to the frame.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && wproduct->text().trimmed().isEmpty()) {
            wproduct_onexecute();
            return true;
        }
    }
    return tmasterframefo::eventFilter(watched, event);
}

void tfrmproductmanagementfo::updatelang()
{
    // The frame goes first, so the numbered titles set below are the ones that remain.
    tmasterframefo::updatelang();
    if (!wdivision)
        return;
    findChild<QLabel *>(QStringLiteral("lblwdivision"))->setText(getlabel(QStringLiteral("lbl_division")));
    findChild<QLabel *>(QStringLiteral("lblwdepartement"))->setText(getlabel(QStringLiteral("lbl_departement")));
    findChild<QLabel *>(QStringLiteral("lblwproductgroup"))->setText(getlabel(QStringLiteral("lbl_productgroup")));
    findChild<QLabel *>(QStringLiteral("lblwproduct"))->setText(getlabel(QStringLiteral("lbl_product")));
    btnsynchron->setText(getlabel(QStringLiteral("lbl_syncproduct")));
    btnrefresh->setText(getlabel(QStringLiteral("lbl_open")));
    // Seven columns share one title key, so they are numbered here; the positions follow
    // columns(): grid column 10 becomes sales price 1 and column 16 sales price 7.
    for (int i = 0; i < 7; ++i)
        wgrid->setColumnTitle(10 + i, getstr(QStringLiteral("str_salesprice")) + QStringLiteral(" %1").arg(i + 1));
    for (int i = 0; i < 3; ++i) {
        wgrid->setColumnTitle(17 + 2 * i, getstr(QStringLiteral("str_minqty")) + QStringLiteral(" %1").arg(i + 1));
        wgrid->setColumnTitle(18 + 2 * i, getstr(QStringLiteral("str_salesprice")) + QStringLiteral(" %1").arg(i + 1));
    }
    wgrid->setColumnTitle(23, getstr(QStringLiteral("str_discount")) + QStringLiteral(" (%)"));
    // The location, the product and the purchase figures are shown, not typed.
    for (const char *f : {"id", "divisionid", "divisionname", "departementid", "departementname", "productid",
                          "productname", "costprice", "purchasedisc", "purchasetax", "netpurchase"})
        if (kit::Field *field = detailquery()->findField(QString::fromLatin1(f)))
            field->setReadOnly(true);
}

void tfrmproductmanagementfo::checkbeforepost(kit::DataSet &ds)
{
    if (fieldtext(ds, "productid").isEmpty())
        kit::abortAction(); // no product: nothing to store
    zeroemptynumbers(ds); // every number of a location's row holds a value
    // A new row gets its id; a stored row keeps the one it has (the grid
    // writes it back by that id).
    kit::Field *id = ds.findField(QStringLiteral("id"));
    if (!id || ds.state() != kit::DataSetState::Insert)
        return;
    id->setValue(productmanagementid(fieldtext(ds, "divisionid"), fieldtext(ds, "departementid"),
                                     fieldtext(ds, "productid")));
    // One row per location and product, whatever id text an older row got.
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    // An older row may hold the same location and product under an id joined without blanks, such
    // as D1SALESP7, which differs from the padded id of the new row; so the three columns are
    // compared and not the id alone.
    kit::SqlQuery other(QStringLiteral("sqlsamelocation"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    other.setSql(QStringLiteral("select id from productmanagement where divisionid=:pdivision and "
                                "departementid=:pdepartement and productid=:pproduct and id<>:pid"));
    other.setParam(QStringLiteral("pdivision"), fieldtext(ds, "divisionid"));
    other.setParam(QStringLiteral("pdepartement"), fieldtext(ds, "departementid"));
    other.setParam(QStringLiteral("pproduct"), fieldtext(ds, "productid"));
    other.setParam(QStringLiteral("pid"), id->asString());
    other.open();
    if (!other.eof()) {
        showmessagesound(getstr(QStringLiteral("str_keycollision")) + QLatin1Char('\n') + fieldtext(ds, "productid"),
                         getcaption(QStringLiteral("cap_warning")), 1);
        kit::abortAction();
    }
}

void tfrmproductmanagementfo::reportvariables(kelvo::TKelvo &report)
{
    // The report gets the ids as they stand in the combos at this moment, with an empty text for
    // "all".
    const tproductfilter f = filter();
    report.setreportvariable(QStringLiteral("Division"), rules::EvalValue::text(f.division));
    report.setreportvariable(QStringLiteral("Departement"), rules::EvalValue::text(f.departement));
    report.setreportvariable(QStringLiteral("ProductGroup"), rules::EvalValue::text(f.productgroup));
}
