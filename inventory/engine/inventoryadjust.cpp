/*
 * Keeps stock adjustment documents: lines compare a counted quantity with the recorded stock, and
 * posting turns the differences into stock rows and journal lines. During entry, checkstock,
 * checkcogs and calculate fill the line after a product, serial or quantity is typed. A save works
 * on one tadjustrun held in run_: beforesave creates it, savelines collects and checks the lines,
 * savestock books them, and savepostings writes the journal and cost changes. These steps use each
 * other's results and need that order. The line dataset is filtered to departement_, so work on
 * the whole document goes through eachline.
 */
#include "inventory/engine/inventoryadjust.h"

#include "dataentry/engine/unsaved.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/placedstock.h"
#include "ledger/stock/lotkeep.h"
#include "ledger/stock/serialstock.h"
#include "ledger/stock/stockledger.h"
#include "ledger/stock/stockreprice.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

kit::Field *field(kit::DataSet *ds, const char *name) { return ds->findField(L(name)); }

// An inactive dataset, a missing column and a null all read as an empty string. An empty dataset
// is still read while editing, because the first line being inserted already has values.
QString str(kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? field(ds, name) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

double num(kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? field(ds, name) : nullptr;
    return f ? f->asFloat() : 0;
}

// A column the dataset does not have is skipped silently, so a misspelt name shows up as a value
// that never arrives, not as an error.
void setfield(kit::DataSet *ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = field(ds, name))
        f->setValue(value);
}

// A statement supplied in ctx_.productsql replaces this one. It has to take :pid as well and
// return the columns read here: id, name, defunit, category and costprice.
const char *const defaultproductsql =
    "select a.* from product a where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)";

// The columns of a line the save writes.
const char *const linecolumns[] = {"transid", "division", "departement", "transdate", "productid", "snproduct",
                                   "expireddate", "recorded", "physical", "unit", "cogs", "inqty", "invalue",
                                   "outqty", "outvalue", "memo", "usercreate", "useredit"};

// The column names serve as parameter names too, so one list keeps both halves of the statement in
// step. productname and defunit come from the join in the select and are not in the list, so they
// are never written.
QString lineinsertsql()
{
    QStringList names, values;
    for (const char *c : linecolumns) {
        names << L(c);
        values << QStringLiteral(":") + L(c);
    }
    return QStringLiteral("insert into inventoryadjustdetail (") + names.join(u',') + QStringLiteral(") values (") +
           values.join(u',') + QStringLiteral(")");
}

// The key is bound as :old_id, apart from the column list, so the update finds the row by its
// stored id.
QString lineupdatesql()
{
    QStringList sets;
    for (const char *c : linecolumns)
        sets << L(c) + QStringLiteral("=:") + L(c);
    return QStringLiteral("update inventoryadjustdetail set ") + sets.join(u',') + QStringLiteral(" where id=:old_id");
}

// A ";"-separated list right as "in" list parameters :<prefix>0, :<prefix>1 ...
QString inlist(const QString &column, const QStringList &ids, const QString &prefix, QVariantMap &binds)
{
    // An empty list gives an empty condition, which openlists and listconditions take as no
    // restriction at all. Two ids A and B with the prefix pdiv give "id in (:pdiv0,:pdiv1)", with
    // the values put into binds.
    if (ids.isEmpty())
        return {};
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString p = prefix + QString::number(i);
        names << QStringLiteral(":") + p;
        binds.insert(p, ids.at(i));
    }
    return column + QStringLiteral(" in (") + names.join(u',') + QStringLiteral(")");
}

// Blank entries are dropped and the rest trimmed: "A; ;B " gives A and B. A list of separators
// alone comes out empty and so restricts nothing.
QStringList idsof(const QString &list)
{
    QStringList ids;
    for (const QString &id : list.split(u';', Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    return ids;
}

void bindall(kit::SqlQuery &q, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
}

QString quantity(double v) { return QString::number(v, 'g', 12); }

// Quantities within this of 0 are none.
constexpr double countepsilon = 0.000001;

// The lines of the dataset, every departement, the current line kept.
template <class F> void eachline(kit::DataSet *d, F &&f)
{
    if (!d->active())
        return;
    // The filter hides the lines of the other departements, so it is lifted for the walk and put
    // back before the bookmark is restored. The callback may edit and post the current line, but
    // it must not leave the cursor on another one.
    const bool filtered = d->filtered();
    const kit::Bookmark here = d->bookmark();
    d->disableControls();
    if (filtered)
        d->setFiltered(false);
    for (d->first(); !d->eof(); d->next())
        f();
    if (filtered)
        d->setFiltered(true);
    if (here && d->bookmarkValid(here))
        d->gotoBookmark(here);
    d->enableControls();
}

} // namespace

// What check() reads from the product for a whole run, so book() works with the same accounts,
// units and prices for each line of a product.
struct tadjustproduct {
    QString defunit, supplier, inventoryacc;
    int category = 0;
    double netpurchase = 0;
};

// A copy of a saved line, taken in savelines. physical is in the line's own unit, while inqty and
// outqty are in the product's default unit, as calculate() leaves them.
struct tadjustline {
    qint64 id = 0;
    QString departement, productid, snproduct, unit, memo;
    QDate expireddate;
    double physical = 0, cogs = 0, inqty = 0, outqty = 0;
};

namespace {
tdocmodule *makeinventoryadjustmode(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tinventoryadjustmodule(connection, transaction, std::move(context));
}
} // namespace

// The values are matched by position, so their order has to follow the members of tdocmode.
// countsql() and listsql() append a where clause to the two select statements, which therefore
// must not bring one of their own.
const tdocmode inventoryadjustmode{
    "stock adjustment", 0, &inventoryadjustfamily,
    {"020", "012", "010", "003", "004", "005", "006"},
    "inventoryidno", logkind::inventoryadjust, "tfrminventoryadjustfo", "tfrminventoryadjustfo",
    "frminventoryadjustfo", "cap_inventoryadjust", "transaction/InventoryAdjustForm",
    "transaction/InventoryAdjustResult", "./config/frminventoryadjust.sta",
    "select count(*) as total from inventoryadjust", "select * from inventoryadjust",
    true, false, false, makeinventoryadjustmode};

// State of a single save. beforesave makes a new one and both aftersave and afterfailedsave drop
// it, so nothing collected for one attempt can reach the next.
struct tadjustrun {
    bool posting = false;
    // The posted flag before this save changed it, needed by afterfailedsave to put the header
    // back.
    int wasposted = 0;
    // The document number as last stored. It differs from id when the user changed the number, and
    // savestock then clears the bookings under the old one.
    QString oldid;
    QString id, division, memo;
    QDate date;
    QDateTime at;     // the document's date and time, to the second
    QDateTime moment; // the same with the clock's milliseconds: the rows' date and the new lots' key
    std::vector<tadjustline> lines;
    std::map<QString, tadjustproduct> products;
    std::map<QString, bool> departements; // of the division: listed for posting
    // posting
    std::unique_ptr<tstockledger> ledger;
    // Shared by all lines of the run, so a second line that draws on the same lot sees what the
    // first has already used.
    tfifolots taken;
    std::vector<tstockrow> stock;
    tjournalbuilder journal;
    // Cost figures known only after the lots are chosen. savepostings writes them back to the
    // lines by id.
    struct tlineupdate {
        qint64 id;
        double cogs, outvalue;
        bool out;
    };
    std::vector<tlineupdate> updates;
    // Collected in book() for products without a net purchase price and written in savepostings,
    // after the journal.
    struct tcostreset {
        QString productid, departement;
        double cost;
    };
    std::vector<tcostreset> costresets;
    // the lots kept from the previous posting that come in at another value
    std::vector<tlotreprice> reprices;
};

// All queries are built on the same connection and transaction, so the header, the lines and the
// lookups of a document see one state of the database.
tinventoryadjustmodule::tinventoryadjustmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                               tdoccontext context, QObject *parent)
    : tdocmodule(inventoryadjustmode, connection, transaction, std::move(context), parent),
      sqlinventoryadjust(new kit::SqlQuery(QStringLiteral("sqlinventoryadjust"), connection, transaction, this)),
      sqlinventoryadjustcount(
          new kit::SqlQuery(QStringLiteral("sqlinventoryadjustcount"), connection, transaction, this)),
      sqlinventoryadjustdetail(
          new kit::SqlQuery(QStringLiteral("sqlinventoryadjustdetail"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqldepartement(new kit::SqlQuery(QStringLiteral("sqldepartement"), connection, transaction, this)),
      sqlproductgroup(new kit::SqlQuery(QStringLiteral("sqlproductgroup"), connection, transaction, this)),
      sqlfindproduct(new kit::SqlQuery(QStringLiteral("sqlfindproduct"), connection, transaction, this))
{
    sqlinventoryadjust->setSql(listsql());
    sqlinventoryadjust->setUpdateTable(QStringLiteral("inventoryadjust"));
    sqlinventoryadjust->setKeyFields(QStringLiteral("id"));
    // This runs for each post of the header, including the ones beforesave makes. A new document
    // gets its creator and an empty editor; later edits touch the editor alone.
    sqlinventoryadjust->BeforePost = [this](kit::DataSet &ds) {
        if (ds.state() == kit::DataSetState::Edit) {
            setfield(&ds, "useredit", ctx_.userid);
        } else {
            setfield(&ds, "usercreate", ctx_.userid);
            setfield(&ds, "useredit", QString());
        }
    };

    kit::SqlQuery *d = sqlinventoryadjustdetail;
    d->setSql(QStringLiteral(
        "select d.id,d.transid,d.division,d.departement,d.transdate,d.productid,d.snproduct,d.expireddate,"
        "d.recorded,d.physical,d.unit,d.cogs,d.inqty,d.invalue,d.outqty,d.outvalue,d.memo,d.usercreate,d.useredit,"
        "product.name as productname,product.defunit from inventoryadjustdetail d left join product on "
        "product.id=d.productid where d.transid=:pid order by d.departement,d.id"));
    d->setInsertSql(lineinsertsql());
    d->setUpdateSql(lineupdatesql());
    d->setDeleteSql(QStringLiteral("delete from inventoryadjustdetail where id=:old_id"));
    // Lines are shown for one departement at a time. Code that loops over the dataset directly,
    // such as getsummary and addcounted, therefore sees that departement alone.
    d->OnFilterRecord = [this](kit::DataSet &ds, bool &accept) {
        accept = ds.fieldByName(QStringLiteral("departement"))->asString() == departement_;
    };
    // Collects the products already on the shown departement's lines just before a line is opened.
    // checkproduct needs the list to spot a duplicate while the new line is being typed.
    d->BeforeInsert = [this](kit::DataSet &) {
        lineproductids_.clear();
        eachline(sqlinventoryadjustdetail, [this] {
            if (str(sqlinventoryadjustdetail, "departement") == departement_)
                lineproductids_ << str(sqlinventoryadjustdetail, "productid");
        });
    };
    d->BeforeEdit = [this](kit::DataSet &ds) {
        // An edit needs the same product list as an insert, so the handler above is called
        // directly.
        ds.BeforeInsert(ds);
        // a line edited after the fill was typed into
        if (!filling_ && !filled_.empty())
            filled_.erase({str(&ds, "departement"), str(&ds, "productid")});
    };
    d->AfterInsert = [this](kit::DataSet &) { newline(); };
    d->BeforePost = [this](kit::DataSet &ds) {
        // savepostings later overwrites this with the posting's own moment.
        setfield(&ds, "transdate", documentmoment());
        if (ds.state() == kit::DataSetState::Edit) {
            setfield(&ds, "useredit", ctx_.userid);
        } else {
            setfield(&ds, "usercreate", ctx_.userid);
            setfield(&ds, "useredit", QString());
        }
    };
    d->AfterPost = [this](kit::DataSet &) { getsummary(); };
    d->AfterDelete = [this](kit::DataSet &) { getsummary(); };
    // Runs on each open of the lines, so the rules are attached again after every showdetail.
    d->AfterOpen = [this](kit::DataSet &ds) {
        // The cell rules of a line (the fields live as long as the query).
        for (const char *c : {"productname", "defunit", "recorded", "inqty", "invalue", "outqty", "outvalue"})
            if (kit::Field *f = field(&ds, c))
                f->setReadOnly(true);
        if (kit::Field *f = field(&ds, "productid")) {
            // Checks the code before it is stored. An alias is replaced by the product's own code
            // here, so the field never holds the alias. Only a product that is not found is
            // reported through tell(); checkproduct itself sets the result for a duplicate.
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                QString code = v.toString().trimmed();
                const tdocentry e = checkproduct(code);
                accept = e == tdocentry::ok;
                if (accept)
                    v = code;
                else if (e == tdocentry::notfound)
                    tell(QStringLiteral("str_productnotfound"), code);
            };
            f->ondataentered = [this](kit::Field &fl) { enterproduct(fl.asString()); };
        }
        if (kit::Field *f = field(&ds, "snproduct"))
            f->ondataentered = [this](kit::Field &fl) { entersn(fl.asString()); };
        for (const char *c : {"physical", "cogs"})
            if (kit::Field *f = field(&ds, c)) {
                f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                    bool ok = false;
                    const double x = v.toDouble(&ok);
                    accept = ok && std::isfinite(x) && x >= 0;
                    if (!accept)
                        tell(QStringLiteral("str_invalidnumber"), v.toString());
                };
                f->ondataentered = [this](kit::Field &) { calculate(); };
            }
        if (kit::Field *f = field(&ds, "unit"))
            f->ondataentered = [this](kit::Field &) { calculate(); };
        getsummary();
    };

    sqldivision->setSql(QStringLiteral("select id,description,frminventoryid,inventoryidno from division where "
                                       "isgroup=0 order by id"));
    sqldepartement->setSql(
        QStringLiteral("select id,name from departement where (isactive=1) and division=:pdivision order by id"));
    sqlfindproduct->setSql(ctx_.productsql.isEmpty() ? L(defaultproductsql) : ctx_.productsql);
}

tinventoryadjustmodule::~tinventoryadjustmodule() = default;

kit::SqlQuery *tinventoryadjustmodule::header() const { return sqlinventoryadjust; }
std::vector<kit::DataSet *> tinventoryadjustmodule::details() const { return {sqlinventoryadjustdetail}; }

// Lists

void tinventoryadjustmodule::openlists(const QString &alltext)
{
    // Rebuilds the choice lists from the user's rights. An empty right leaves out the "in"
    // condition and the list shows everything.
    QVariantMap binds;
    const QString divisions = inlist(QStringLiteral("id"), idsof(listright(L(docright::divisions))),
                                     QStringLiteral("pdiv"), binds);
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description,frminventoryid,inventoryidno from division where "
                                       "isgroup=0") +
                        (divisions.isEmpty() ? QString() : QStringLiteral(" and ") + divisions) +
                        QStringLiteral(" order by id"));
    bindall(*sqldivision, binds);
    sqldivision->open();

    QVariantMap depbinds;
    const QString deps = inlist(QStringLiteral("id"), idsof(listright(L(docright::departements))),
                                QStringLiteral("pdep"), depbinds);
    // The division the departements were opened for is read before the query is closed and
    // rebuilt, and bound again below, so refreshing the lists does not change which division is
    // shown.
    const QString division = sqldepartement->active() ? sqldepartement->paramValue(QStringLiteral("pdivision")).toString()
                                                      : QString();
    sqldepartement->close();
    sqldepartement->setSql(QStringLiteral("select id,name from departement where (isactive=1) and "
                                          "division=:pdivision") +
                           (deps.isEmpty() ? QString() : QStringLiteral(" and ") + deps) +
                           QStringLiteral(" order by id"));
    bindall(*sqldepartement, depbinds);
    sqldepartement->setParam(QStringLiteral("pdivision"), division);
    sqldepartement->open();

    sqlproductgroup->close();
    sqlproductgroup->setSql(QStringLiteral("select '' as id, :pall as name union select id,name from productgroup "
                                           "where isgroup=0 order by id"));
    sqlproductgroup->setParam(QStringLiteral("pall"), alltext);
    sqlproductgroup->open();
}

tinventoryadjustmodule::tlistconditions tinventoryadjustmodule::listconditions() const
{
    // The where text and its binds belong together: whoever uses countsql() or listsql() has to
    // bind these values too, as openlist and doclist do. A lock without a default division
    // restricts nothing.
    tlistconditions c;
    if (righton(L(docright::divisionlocked))) {
        const QString in = inlist(QStringLiteral("division"), idsof(listright(L(docright::defaultdivision))),
                                  QStringLiteral("pdivision"), c.binds);
        if (!in.isEmpty())
            c.where = QStringLiteral(" where ") + in;
    }
    return c;
}

tdoclist tinventoryadjustmodule::doclist() const
{
    return {countsql(), listsql(), listconditions().binds};
}

QString tinventoryadjustmodule::countsql() const
{
    return L(mode().countsql) + listconditions().where;
}

QString tinventoryadjustmodule::listsql() const
{
    return L(mode().listsql) + listconditions().where +
           QStringLiteral(" order by transdate,transtime");
}

void tinventoryadjustmodule::openlist()
{
    const tlistconditions c = listconditions();
    sqlinventoryadjust->close();
    sqlinventoryadjust->setSql(listsql());
    bindall(*sqlinventoryadjust, c.binds);
    sqlinventoryadjust->open();
    // The list is ordered by date and time, so the last row is the most recent document and the
    // one shown first.
    if (!sqlinventoryadjust->isEmpty())
        sqlinventoryadjust->last();
    showdetail();
}

// Header

QDate tinventoryadjustmodule::documentdate() const
{
    kit::Field *f = sqlinventoryadjust->active() ? field(sqlinventoryadjust, family().datecolumn) : nullptr;
    return f ? f->asDate() : QDate();
}

QTime tinventoryadjustmodule::documenttime() const
{
    // The time is cut to whole seconds, and a missing or invalid one becomes midnight. beforesave
    // adds milliseconds of its own where it needs a finer moment.
    kit::Field *f = sqlinventoryadjust->active() ? field(sqlinventoryadjust, family().timecolumn) : nullptr;
    const QTime t = f ? f->asTime() : QTime();
    return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0);
}

bool tinventoryadjustmodule::posted() const
{
    return sqlinventoryadjust->active() && !sqlinventoryadjust->isEmpty() &&
           num(sqlinventoryadjust, "posted") != 0;
}

void tinventoryadjustmodule::newdocument()
{
    // The state of the previous document goes first: the edit and failure flags, its number and
    // its result. If the number were kept, it could be taken for the new document's.
    seteditingsaved(false);
    setsavefailed(false);
    forgetnumber();
    clearresult();
    // What a refused or failed save left in the caches was rolled back in
    // the database; the next save writes this document only.
    discardunsaved(sqlinventoryadjust, {sqlinventoryadjustdetail});
    // After a failed save the header can still be in insert state, and a second append would then
    // open another row.
    if (sqlinventoryadjust->state() != kit::DataSetState::Insert)
        sqlinventoryadjust->append();
    kit::DataSet *h = sqlinventoryadjust;
    // The working date counts only when the right is on and a valid date is set; otherwise today's
    // date is used.
    const QDate date = righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate
                                                                                       : QDate::currentDate();
    const QTime now = QTime::currentTime();
    setfield(h, family().idcolumn, QString());
    setfield(h, family().datecolumn, date);
    setfield(h, family().timecolumn, QTime(now.hour(), now.minute(), now.second()));
    // The default division right may hold several ids. The first is proposed: "A;B" gives A.
    setfield(h, "division", listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed());
    setfield(h, "posted", 0);
    setfield(h, "memo", QString());
    setfield(h, "memoedit", QString());
    const QString division = str(h, "division");
    // The departements depend on the division, so they are reopened before the first one is chosen
    // and before the lines are shown.
    sqldepartement->close();
    sqldepartement->setParam(QStringLiteral("pdivision"), division);
    sqldepartement->open();
    departement_ = sqldepartement->isEmpty() ? QString() : str(sqldepartement, "id");
    showdetail();
}

bool tinventoryadjustmodule::choosedivision(const QString &division)
{
    clearresult();
    // Choosing the same division again keeps the number already drawn. A different one gives the
    // number back first, since numbers are drawn per division.
    const bool same = division == numbering().division();
    if (!numberdrawn() || !same) {
        // The number drawn for the division chosen before is not this
        // document's any more, given back or not.
        try {
            givebacknumber();
        } catch (const std::exception &e) {
            refuse(QString::fromUtf8(e.what()));
            return false; // the document keeps its division and number
        }
    }
    if (sqlinventoryadjust->editing())
        setfield(sqlinventoryadjust, "division", division);
    // The departements of the new division have to be open before choosedepartement looks one up.
    // Without any, the choice is empty.
    sqldepartement->close();
    sqldepartement->setParam(QStringLiteral("pdivision"), division);
    sqldepartement->open();
    choosedepartement(sqldepartement->isEmpty() ? QString() : str(sqldepartement, "id"));
    if (division.isEmpty() || (numberdrawn() && same))
        return true;
    // A number is drawn for a new document with automatic numbering alone. A saved one keeps its
    // number even when its division changes.
    if (!autonumbered() || sqlinventoryadjust->state() != kit::DataSetState::Insert || !conn_)
        return true;
    if (!drawnumber(division)) {
        refuse(result().detail); // the counter's own text
        return false;
    }
    // The division list carries the column inventoryidno, so it is read again after a number was
    // drawn.
    if (sqldivision->active())
        sqldivision->refresh();
    return true;
}

void tinventoryadjustmodule::givebacknumber()
{
    // (after a failed save the new document is no longer being inserted,
    // but its number is still unsaved)
    if (tdocmodule::givebacknumber() && sqldivision->active())
        sqldivision->refresh();
}

void tinventoryadjustmodule::startedit()
{
    if (savefailed())
        return; // the entry goes on after a failed save
    seteditingsaved(true);
    // Loads the account kept with the document if none is held, because check() refuses a posting
    // without one, and saving a posted document posts it again.
    if (contra_.isEmpty())
        contra_ = savedcontra();
}

void tinventoryadjustmodule::aftercancel()
{
    seteditingsaved(false);
    setsavefailed(false);
    forgetnumber();
    // The line being typed is cancelled first, then the cached changes of the lines already posted
    // to the dataset are dropped. Neither has been sent to the database at this point.
    if (sqlinventoryadjustdetail->active()) {
        if (sqlinventoryadjustdetail->editing())
            sqlinventoryadjustdetail->cancel();
        sqlinventoryadjustdetail->cancelUpdates();
    }
}

QString tinventoryadjustmodule::savedcontra() const
{
    if (!sqlinventoryadjust->active() || sqlinventoryadjust->isEmpty())
        return {};
    // The column may be absent or empty. In both cases the search goes on to the journal.
    if (sqlinventoryadjust->findField(QStringLiteral("contraaccount"))) {
        const QString kept = str(sqlinventoryadjust, "contraaccount").trimmed();
        if (!kept.isEmpty())
            return kept;
    }
    // A document posted before the account was kept with it: the journal
    // line whose account is no inventory account of the document's products.
    if (!posted())
        return {};
    // The posting writes one line on the contra account and the others on inventory accounts of
    // the products, so the account left after excluding those is the contra account. If it is
    // itself an inventory account of one of the products, nothing is found and the result is
    // empty.
    kit::SqlQuery q(QStringLiteral("sqlcontra"), conn_, trans_);
    q.setSql(QStringLiteral("select j.accountid from journaltrans j where j.jtid=:pid and j.accountid not in "
                            "(select p.inventoryacc from inventoryadjustdetail d join product p on p.id=d.productid "
                            "where d.transid=:pid) order by j.id limit 1"));
    q.setParam(QStringLiteral("pid"), str(sqlinventoryadjust, family().idcolumn));
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("accountid"))->asString();
}

// Lines

void tinventoryadjustmodule::showdetail()
{
    // The filled keys describe lines of the dataset that is about to be replaced, and untypedlines
    // would otherwise match them against another document.
    filled_.clear();
    kit::SqlQuery *d = sqlinventoryadjustdetail;
    const QString id = sqlinventoryadjust->active() ? str(sqlinventoryadjust, family().idcolumn) : QString();
    const QString division = sqlinventoryadjust->active() ? str(sqlinventoryadjust, "division") : QString();
    // The departement list is reopened only when the division differs or the list is closed, so
    // moving between documents of one division costs no extra query.
    if (sqldepartement->paramValue(QStringLiteral("pdivision")).toString() != division || !sqldepartement->active()) {
        sqldepartement->close();
        sqldepartement->setParam(QStringLiteral("pdivision"), division);
        sqldepartement->open();
    }
    // The chosen departement stays when the new document's division has it too; if not, the first
    // in the list is taken. This has to happen before the lines are opened, as the filter compares
    // with departement_.
    if (!sqldepartement->locate(QStringLiteral("id"), departement_))
        departement_ = sqldepartement->isEmpty() ? QString() : str(sqldepartement, "id");
    d->close();
    d->setParam(QStringLiteral("pid"), id);
    d->setFiltered(true);
    d->open();
    getsummary();
}

void tinventoryadjustmodule::choosedepartement(const QString &departement)
{
    kit::SqlQuery *d = sqlinventoryadjustdetail;
    // The open line is posted while its departement is still the chosen one. postline drops it if
    // it has no product.
    if (d->active() && d->editing())
        postline();
    departement_ = departement;
    if (sqldepartement->active() && !departement.isEmpty())
        sqldepartement->locate(QStringLiteral("id"), departement);
    // The filter reads departement_, so changing the member alone leaves the old lines on show
    // until the dataset is filtered again.
    if (d->active()) {
        d->refilter();
        d->first();
    }
    getsummary();
}

void tinventoryadjustmodule::newline() { linedefaults(*sqlinventoryadjustdetail); }

void tinventoryadjustmodule::linedefaults(kit::DataSet &lines)
{
    kit::DataSet *d = sqlinventoryadjustdetail;
    // Defaults are written to a new line of this module's own dataset only. An existing line or
    // another dataset is left as it is.
    if (&lines != d || d->state() != kit::DataSetState::Insert)
        return;
    setfield(d, "transid", str(sqlinventoryadjust, family().idcolumn));
    setfield(d, "division", str(sqlinventoryadjust, "division"));
    // The line must carry the shown departement, or the filter would hide it as soon as it is
    // posted.
    setfield(d, "departement", departement_);
    for (const char *c : {"recorded", "physical", "cogs", "inqty", "invalue", "outqty", "outvalue"})
        setfield(d, c, 0.0);
    setfield(d, "snproduct", QString());
    setfield(d, "memo", QString());
}

void tinventoryadjustmodule::lookup(const QString &code)
{
    // The same code is not queried twice in a row, which matters because calculate() calls this on
    // each change. The row found stays in sqlfindproduct for the methods that run next.
    if (sqlfindproduct->active() && sqlfindproduct->paramValue(QStringLiteral("pid")).toString() == code)
        return;
    sqlfindproduct->close();
    sqlfindproduct->setParam(QStringLiteral("pid"), code);
    sqlfindproduct->open();
}

tdocentry tinventoryadjustmodule::checkproduct(QString &code)
{
    clearresult();
    if (code.isEmpty())
        return tdocentry::empty;
    // With serial numbers in use, one product may stand on several lines, so duplicates are not
    // questioned. The line's own product is not a duplicate of itself.
    if (!ctx_.usesnproduct && lineproductids_.contains(code) &&
        code != str(sqlinventoryadjustdetail, "productid")) {
        // Without an ask callback the duplicate is refused, the same as when the user says no.
        if (!(ctx_.ask && ctx_.ask(QStringLiteral("str_duplicateid")))) {
            refuse(QStringLiteral("str_duplicateid"));
            return tdocentry::duplicate;
        }
    }
    lookup(code);
    if (sqlfindproduct->isEmpty()) {
        refuse(QStringLiteral("str_productnotfound"));
        return tdocentry::notfound;
    }
    code = str(sqlfindproduct, "id"); // an alias becomes the product's own code
    return tdocentry::ok;
}

tdocentry tinventoryadjustmodule::enterproduct(const QString &code)
{
    kit::DataSet *d = sqlinventoryadjustdetail;
    if (!code.isEmpty())
        lookup(code);
    // An unknown code clears what belonged to the product before, so the line does not show the
    // name and unit of one product beside the code of another.
    if (code.isEmpty() || sqlfindproduct->isEmpty()) {
        refuse(QStringLiteral("str_productnotfound"));
        if (d->editing()) {
            setfield(d, "productname", QString());
            setfield(d, "unit", QString());
            setfield(d, "defunit", QString());
            setfield(d, "recorded", 0.0);
        }
        return code.isEmpty() ? tdocentry::empty : tdocentry::notfound;
    }
    if (!d->editing())
        d->edit();
    // The comparison avoids writing a value that is already there, which would set off the field's
    // own handlers once more.
    if (str(d, "productid") != str(sqlfindproduct, "id"))
        setfield(d, "productid", str(sqlfindproduct, "id")); // an alias becomes the product's own code
    setfield(d, "productname", str(sqlfindproduct, "name"));
    setfield(d, "defunit", str(sqlfindproduct, "defunit"));
    setfield(d, "unit", str(sqlfindproduct, "defunit"));
    // The order matters: calculate() compares the count with the recorded quantity and multiplies
    // by the cost, so both have to be on the line first. Changing the product also resets the unit
    // to its default unit.
    checkstock();
    checkcogs();
    calculate();
    return tdocentry::ok;
}

void tinventoryadjustmodule::checkstock()
{
    kit::DataSet *d = sqlinventoryadjustdetail;
    const QString sn = str(d, "snproduct");
    // Stays 0 when a serial number has no stock row, so a serial that is counted all the same
    // comes in as a surplus.
    double recorded = 0;
    if (sn.isEmpty()) {
        tstockplace place{str(d, "productid"), str(sqlinventoryadjust, "division"), departement_, documentmoment(),
                          str(sqlinventoryadjust, family().idcolumn),
                          stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase)};
        // goods placed at customers are not on the shelves
        recorded = tstockledger(*conn_).rowsum(place) -
                   placedheld(*conn_, place.division, place.departement, place.productid);
    } else {
        // One serial number: its balance per expiry date, the first one.
        kit::SqlQuery q(QStringLiteral("sqlstockavail2"), conn_, trans_);
        q.setSql(serialexpirysql(stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase)));
        q.setParam(QStringLiteral("pproductid"), str(d, "productid"));
        q.setParam(QStringLiteral("pdivisionid"), str(sqlinventoryadjust, "division"));
        q.setParam(QStringLiteral("pdepartementid"), departement_);
        q.setParam(QStringLiteral("pdate"), stockdatekey(documentmoment()));
        // The document's own id goes into the query, as it does into the tstockplace used without
        // a serial number.
        q.setParam(QStringLiteral("ptransid"), str(sqlinventoryadjust, family().idcolumn));
        q.setParam(QStringLiteral("psn"), sn);
        q.open();
        if (!q.isEmpty()) {
            recorded = q.fieldByName(QStringLiteral("balance"))->asFloat();
            kit::Field *e = q.fieldByName(QStringLiteral("expireddate"));
            if (!e->isNull())
                setfield(d, "expireddate", e->asDate());
        }
    }
    setfield(d, "recorded", recorded);
}

void tinventoryadjustmodule::checkcogs()
{
    kit::DataSet *d = sqlinventoryadjustdetail;
    const QString sn = str(d, "snproduct");
    kit::SqlQuery q(QStringLiteral("sqlcheckstock"), conn_, trans_);
    // Without a serial number the cost is the one kept for the product at this division and
    // departement. With one, it is the value of the serial's own earliest lot.
    if (sn.isEmpty()) {
        q.setSql(QStringLiteral("select costprice from productmanagement where productid=:pproductid and "
                                "divisionid=:pdivisionid and departementid=:pdepartementid order by id limit 1"));
    } else {
        // The serial number's value as its first lot in, first out.
        q.setSql(QStringLiteral("select invvalue as costprice from inventory where productid=:pproductid and "
                                "division=:pdivisionid and departement=:pdepartementid and snproduct=:psn and "
                                "invin>0 order by datereference,supplier,id limit 1"));
        q.setParam(QStringLiteral("psn"), sn);
    }
    q.setParam(QStringLiteral("pproductid"), str(d, "productid"));
    q.setParam(QStringLiteral("pdivisionid"), str(sqlinventoryadjust, "division"));
    q.setParam(QStringLiteral("pdepartementid"), departement_);
    q.open();
    // Without a row at the location, the product's general cost price is taken. A serial number
    // without an incoming lot keeps 0, and the user can type the cost.
    double cost = 0;
    if (!q.isEmpty())
        cost = q.fieldByName(QStringLiteral("costprice"))->asFloat();
    else if (sn.isEmpty())
        cost = num(sqlfindproduct, "costprice");
    setfield(d, "cogs", cost);
}

void tinventoryadjustmodule::entersn(const QString &)
{
    kit::DataSet *d = sqlinventoryadjustdetail;
    // A serial number says nothing without a product, so the line is left alone until one is
    // entered. After that, stock and cost are read anew because both depend on the serial.
    if (str(d, "productid").isEmpty())
        return;
    if (!d->editing())
        d->edit();
    checkstock();
    checkcogs();
    calculate();
}

void tinventoryadjustmodule::calculate()
{
    kit::DataSet *d = sqlinventoryadjustdetail;
    const QString product = str(d, "productid");
    if (product.isEmpty())
        return;
    lookup(product);
    if (!sqlfindproduct->isEmpty() && num(sqlfindproduct, "category") == 1)
        return; // a service holds no stock
    // The unit from the product record comes before the one on the line. If the line's unit cannot
    // be converted, the method returns and the old differences stay; check() refuses such a line
    // when the document is saved.
    const QString defunit = !sqlfindproduct->isEmpty() ? str(sqlfindproduct, "defunit") : str(d, "defunit");
    double counted = 0;
    if (!todefaultunit(ctx_.units, str(d, "unit"), defunit, num(d, family().qtycolumn), counted))
        return;
    if (!d->editing())
        d->edit();
    const double cost = num(d, "cogs");
    // Recorded and counted are compared in the default unit. Recorded 30 and 2 boxes of 12 counted
    // give 30 - 24 = 6, so outqty is 6 and inqty 0; 3 boxes give -6, so inqty is 6. At least one
    // of the two is therefore always 0.
    const double difference = num(d, "recorded") - counted;
    const double in = difference < 0 ? -difference : 0;
    const double out = difference > 0 ? difference : 0;
    setfield(d, "inqty", in);
    setfield(d, "invalue", in * cost);
    setfield(d, "outqty", out);
    setfield(d, "outvalue", out * cost);
}

bool tinventoryadjustmodule::postline()
{
    kit::DataSet *d = sqlinventoryadjustdetail;
    // With no line open there is nothing to do and the result is true. False means that the line
    // was thrown away, which fill() relies on when it counts.
    if (!d->active() || !d->editing())
        return true;
    if (str(d, "productid").isEmpty()) {
        d->cancel(); // a line without product is never written
        return false;
    }
    d->post();
    return true;
}

void tinventoryadjustmodule::getsummary()
{
    kit::DataSet *d = sqlinventoryadjustdetail;
    // Moving the cursor would disturb the line being typed, so the totals keep their last value
    // until it is posted.
    if (d->active() && d->editing())
        return; // the line being typed counts once posted
    totals_ = tadjusttotals{};
    if (!d->active())
        return;
    const kit::Bookmark here = d->bookmark();
    d->disableControls();
    // The filter stays on here, unlike in eachline, so the totals are those of the shown
    // departement and not of the document.
    for (d->first(); !d->eof(); d->next()) {
        ++totals_.count;
        totals_.recorded += num(d, "recorded");
        totals_.physical += num(d, family().qtycolumn);
        totals_.inqty += num(d, "inqty");
        totals_.invalue += num(d, "invalue");
        totals_.outqty += num(d, "outqty");
        totals_.outvalue += num(d, "outvalue");
    }
    if (here && d->bookmarkValid(here))
        d->gotoBookmark(here);
    d->enableControls();
}

bool tinventoryadjustmodule::departementhaslines() const
{
    return sqlinventoryadjustdetail->active() && !sqlinventoryadjustdetail->isEmpty();
}

int tinventoryadjustmodule::fillcount(const QString &productgroup) const
{
    kit::SqlQuery q(QStringLiteral("sqlproductlist"), conn_, trans_);
    // Uses the same conditions as fill(), so the number told beforehand matches the products it
    // will try to add. Category 1, the services, is left out because it holds no stock.
    q.setSql(productgroup.isEmpty()
                 ? QStringLiteral("select count(*) as n from product where category<>1 and isactive=1")
                 : QStringLiteral("select count(*) as n from product where productgroup=:pid and category<>1 and "
                                  "isactive=1"));
    if (!productgroup.isEmpty())
        q.setParam(QStringLiteral("pid"), productgroup);
    q.open();
    return q.fieldByName(QStringLiteral("n"))->asInteger();
}

tinventoryadjustmodule::tuntyped tinventoryadjustmodule::untypedlines() const
{
    tuntyped u;
    kit::DataSet *d = sqlinventoryadjustdetail;
    if (filled_.empty() || !d->active())
        return u;
    // Looks for filled lines nobody has typed into that still count 0 against recorded stock.
    // Posting them would book all that stock out: a recorded 8 at a cost of 5 adds one line and a
    // value of 40. The walk covers all departements, as fill() may have run for several.
    eachline(d, [&] {
        if (filled_.count({str(d, "departement"), str(d, "productid")}) && num(d, "physical") == 0 &&
            num(d, "outqty") > 0) {
            ++u.lines;
            u.value += num(d, "outvalue");
        }
    });
    return u;
}

int tinventoryadjustmodule::fill(const QString &productgroup, bool replace)
{
    kit::SqlQuery *d = sqlinventoryadjustdetail;
    if (!d->active())
        return 0;
    kit::SqlQuery q(QStringLiteral("sqlproductlist"), conn_, trans_);
    q.setSql(productgroup.isEmpty()
                 ? QStringLiteral("select id from product where category<>1 and isactive=1 order by id")
                 : QStringLiteral("select id from product where productgroup=:pid and category<>1 and isactive=1 "
                                  "order by id"));
    if (!productgroup.isEmpty())
        q.setParam(QStringLiteral("pid"), productgroup);
    q.open();
    // Returns before anything is removed, so replacing with an empty product group does not wipe
    // the lines already entered.
    if (q.isEmpty())
        return 0;
    if (d->editing())
        postline();
    // With the filter on, the loop empties the shown departement only. The cursor has to start on
    // the first line, as remove() works on the current one.
    if (replace) {
        d->first();
        while (!d->isEmpty())
            d->remove();
    }
    int added = 0;
    d->disableControls();
    // While this is set, BeforeEdit does not take an edit for the user's typing and leaves filled_
    // alone.
    filling_ = true;
    for (q.first(); !q.eof(); q.next()) {
        d->append();
        const QString code = q.fieldByName(QStringLiteral("id"))->asString();
        setfield(d, "productid", code);
        // A product that is refused leaves its line open, and the branch below cancels it so that
        // the next append starts from a closed line. Only lines really posted are counted and
        // remembered in filled_.
        if (enterproduct(code) == tdocentry::ok && postline()) {
            ++added;
            filled_.insert({departement_, code});
        } else if (d->editing())
            d->cancel();
    }
    filling_ = false;
    d->enableControls();
    getsummary();
    return added;
}

bool tinventoryadjustmodule::addcounted(const QString &productid, const QString &departement, const QString &unit,
                                        double qty, bool replace)
{
    kit::SqlQuery *d = sqlinventoryadjustdetail;
    // Returns false if the header is not being edited or the lines are closed, so a count arriving
    // from outside cannot change a document that is merely shown.
    if (!sqlinventoryadjust->editing() || !d->active())
        return false;
    if (!sqldepartement->active() || !sqldepartement->locate(QStringLiteral("id"), departement))
        return false; // not a departement of the document's division
    // Moves to the line's departement first, because the search below sees the filtered lines and
    // a new line takes departement_ as its own.
    if (departement != departement_)
        choosedepartement(departement);
    if (d->editing())
        postline();
    const QString division = str(sqlinventoryadjust, "division");
    bool found = false;
    for (d->first(); !d->eof(); d->next())
        if (str(d, "productid") == productid && str(d, "division") == division) {
            found = true;
            break;
        }
    if (found) {
        d->edit();
        // A second count of the same product adds to the first unless replace is set: 5 on the
        // line and 3 arriving give 8, or 3 with replace.
        setfield(d, family().qtycolumn, replace ? qty : num(d, family().qtycolumn) + qty);
        calculate();
        return postline();
    }
    d->append();
    setfield(d, "productid", productid);
    if (enterproduct(productid) != tdocentry::ok) {
        d->cancel();
        return false;
    }
    setfield(d, family().qtycolumn, qty);
    // enterproduct has just set the default unit, so the counted unit has to be written after it,
    // and calculate() runs again to work with the final quantity and unit.
    setfield(d, "unit", unit);
    calculate();
    return postline();
}

// Saving and posting

bool tinventoryadjustmodule::save() { return run(posted()); }

bool tinventoryadjustmodule::post(const QString &contraaccount)
{
    // Set before the run, because beforesave stores the account in the header and check() tests
    // it.
    contra_ = contraaccount.trimmed();
    return run(true);
}

bool tinventoryadjustmodule::run(bool posting)
{
    // The base class's save takes no such argument, so the choice travels in posting_ until
    // beforesave copies it into the run.
    posting_ = posting;
    return tdocmodule::save();
}

void tinventoryadjustmodule::restoreposted(int was)
{
    kit::DataSet *h = sqlinventoryadjust;
    // Nothing is written if the flag already has the old value, so a save that failed before
    // changing it leaves the header untouched.
    if (!h->active() || h->isEmpty() || num(h, "posted") == was)
        return;
    // A header that was being edited stays open for the user. One that was closed is opened for
    // this single change and closed again.
    const bool wasediting = h->editing();
    if (!wasediting)
        h->edit();
    setfield(h, "posted", was);
    if (!wasediting)
        h->post();
}

bool tinventoryadjustmodule::check(tadjustrun &r)
{
    // Tests everything the booking relies on and stops at the first fault, before stock or journal
    // are touched. It also fills r.departements and r.products, which book() reads with at() and
    // without further tests.
    kit::SqlQuery q(QStringLiteral("sqlcheck"), conn_, trans_);
    q.setSql(QStringLiteral("select id from division where id=:pid and isgroup=0"));
    q.setParam(QStringLiteral("pid"), r.division);
    q.open();
    if (q.isEmpty())
        return refuse(QStringLiteral("str_notfound"), r.division);

    // The departements of the division, and whether each is in the list
    // the lines are entered from.
    const QStringList userdeps = idsof(listright(L(docright::departements)));
    // Departements outside the user's list or inactive are kept with false instead of being left
    // out, so an old line there can still be saved but not posted.
    q.close();
    q.setSql(QStringLiteral("select id,isactive from departement where division=:pid"));
    q.setParam(QStringLiteral("pid"), r.division);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString id = q.fieldByName(QStringLiteral("id"))->asString();
        r.departements[id] = q.fieldByName(QStringLiteral("isactive"))->asInteger() == 1 &&
                             (userdeps.isEmpty() || userdeps.contains(id));
    }

    QStringList ids;
    for (const tadjustline &l : r.lines)
        if (!ids.contains(l.productid))
            ids << l.productid;
    if (!ids.isEmpty()) {
        QVariantMap binds;
        q.close();
        // When posting, the product rows are locked until the transaction ends, so two postings of
        // one product wait for each other. Locking in id order means that they take shared
        // products in the same sequence.
        q.setSql(QStringLiteral("select id,defunit,supplier,inventoryacc,category,netpurchase from product where ") +
                 inlist(QStringLiteral("id"), ids, QStringLiteral("pp"), binds) + QStringLiteral(" order by id") +
                 (r.posting ? QStringLiteral(" for update") : QString()));
        bindall(q, binds);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            tadjustproduct p;
            p.defunit = q.fieldByName(QStringLiteral("defunit"))->asString();
            p.supplier = q.fieldByName(QStringLiteral("supplier"))->asString();
            p.inventoryacc = q.fieldByName(QStringLiteral("inventoryacc"))->asString();
            p.category = q.fieldByName(QStringLiteral("category"))->asInteger();
            p.netpurchase = q.fieldByName(QStringLiteral("netpurchase"))->asFloat();
            r.products[q.fieldByName(QStringLiteral("id"))->asString()] = p;
        }
    }

    for (const tadjustline &l : r.lines) {
        const auto dep = r.departements.find(l.departement);
        if (dep == r.departements.end())
            return refuse(QStringLiteral("str_notfound"), l.departement);
        if (r.posting && !dep->second)
            return refuse(QStringLiteral("str_departementnotlisted"), l.departement + QStringLiteral(" (") +
                                                                          l.productid + QStringLiteral(")"));
        const auto p = r.products.find(l.productid);
        if (p == r.products.end())
            return refuse(QStringLiteral("str_productnotfound"), l.productid);
        // Negative quantities are refused here because the direction is given by inqty or outqty,
        // never by a sign. The field rules guard what is typed; this also covers lines loaded from
        // the database.
        for (double v : {l.physical, l.cogs, l.inqty, l.outqty})
            if (!std::isfinite(v) || v < 0)
                return refuse(QStringLiteral("str_invalidnumber"), l.productid + QStringLiteral(": ") + quantity(v));
        // Converting a quantity of 1 tests the unit alone. book() converts the counted quantity
        // later without looking at the result and depends on this test.
        double ratio = 0;
        if (p->second.defunit.isEmpty() || l.unit.isEmpty() ||
            !todefaultunit(ctx_.units, l.unit, p->second.defunit, 1, ratio))
            return refuse(QStringLiteral("str_unitnotfound"),
                          (l.unit.isEmpty() ? p->second.defunit : l.unit) + QStringLiteral(" (") + l.productid +
                              QStringLiteral(")"));
    }
    // The contra account is needed for the journal only, so a document can be saved without one
    // and posted later.
    if (!r.posting)
        return true;
    if (contra_.isEmpty())
        return refuse(QStringLiteral("str_acccontranotempty"), QString());
    q.close();
    q.setSql(QStringLiteral("select id from account where id=:pid"));
    q.setParam(QStringLiteral("pid"), contra_);
    q.open();
    if (q.isEmpty())
        return refuse(QStringLiteral("str_notfound"), contra_);
    return true;
}

void tinventoryadjustmodule::book(tadjustrun &r)
{
    // Turns the checked lines into r.stock, r.journal and the cost changes, in memory only;
    // savestock and savepostings write them. A refusal is left in result(), which savestock tests,
    // and the half-built run is then dropped.
    const QString exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    const QString lotkey = lotdatereference(r.moment);
    // A document posted again keeps the lots it brought in (their entry
    // moment and supplier), so the rows other documents took out of them
    // still belong to them.
    struct tkeptlot {
        QString datereference, supplier;
        double invvalue = 0; // as the previous posting brought it in
    };
    std::map<std::array<QString, 3>, tkeptlot> keptlots; // departement, product, serial
    // The reference test matters: rows that filled up a short lot are adjustin rows too, but they
    // carry the lot's own reference, which is another document's unless the lot came from this
    // one.
    for (const tstockrow &old : r.ledger->documentrows(r.id))
        if (old.invin > 0 && old.reference == r.id && old.transtype == stockcode::adjustin)
            keptlots.emplace(std::array<QString, 3>{old.departement, old.productid, old.snproduct},
                             tkeptlot{old.datereference, old.supplier, old.invvalue});
    // Lines of one product and serial at one departement are one count:
    // each was compared with the whole stock, so the first takes what the
    // others counted and they book nothing of their own.
    std::vector<tadjustline> lines;
    std::map<std::array<QString, 3>, size_t> first;
    for (const tadjustline &l : r.lines) {
        // first maps the key to a position in lines and not to a pointer, since push_back may move
        // the elements.
        const auto [at, fresh] = first.emplace(std::array<QString, 3>{l.departement, l.productid, l.snproduct},
                                               lines.size());
        if (fresh) {
            lines.push_back(l);
            continue;
        }
        tadjustline &f = lines[at->second];
        double counted = 0;
        todefaultunit(ctx_.units, l.unit, r.products.at(l.productid).defunit, l.physical, counted);
        // Recorded 10 with 4 counted on the first line gives outqty 6. A second line counting 5
        // makes the change 0 - 6 + 5 = -1, so 1 goes out, which is right for 9 counted in all.
        const double change = f.inqty - f.outqty + counted;
        f.inqty = change > 0 ? change : 0;
        f.outqty = change < 0 ? -change : 0;
    }
    // Value in minus value out over all lines. It becomes the single line on the contra account at
    // the end.
    double net = 0;
    for (const tadjustline &l : lines) {
        const tadjustproduct &p = r.products.at(l.productid);
        // goods kept by serial number are counted serial by serial
        if (ctx_.usesnproduct && l.snproduct.isEmpty() && p.category == 0) {
            // A line without a serial number is refused as long as the stock has named serials,
            // because the difference could not be assigned to any of them. Stock without serial
            // numbers passes.
            const QStringList serials =
                r.ledger->serials({l.productid, r.division, l.departement, r.at, r.id, exclusion});
            QStringList named;
            for (const QString &sn : serials)
                if (!sn.isEmpty())
                    named << sn;
            if (!named.isEmpty()) {
                refuse(QStringLiteral("str_serialneeded"), l.productid + QStringLiteral(": ") +
                                                               named.join(QStringLiteral(", ")));
                return;
            }
        }
        tstockrow row;
        row.transid = r.id;
        // Rows carry the moment with milliseconds, while the ledger is asked with r.at, the
        // document's time to the second.
        row.transdate = r.moment;
        row.division = r.division;
        row.departement = l.departement;
        row.productid = l.productid;
        row.snproduct = l.snproduct;
        row.expireddate = l.expireddate;
        row.memo = r.memo;
        row.usercreate = ctx_.userid;
        // The count brings the rows to what was counted: a lot that was
        // left below nothing is brought up to nothing first (at its own
        // value), and what is counted beyond that comes in or goes out of
        // the lots that hold stock.
        double inqty = l.inqty, outqty = l.outqty;
        if (p.category == 0) {
            const tstockplace place{l.productid, r.division, l.departement, r.at, r.id, exclusion};
            for (const tlot &lot : r.ledger->shortlots(place, l.snproduct)) {
                tstockrow fill = row;
                fill.supplier = lot.supplier;
                // The balance of a short lot is negative, so its sign is turned to get the
                // quantity coming in. The lot's own supplier, reference and key are kept, or the
                // row would open a new lot and leave the old one short.
                fill.invin = -lot.balance;
                fill.invvalue = lot.invvalue;
                fill.reference = lot.reference;
                fill.datereference = lot.datereference;
                fill.transtype = stockcode::adjustin;
                r.stock.push_back(fill);
                net += fill.invvalue * fill.invin;
                r.journal.debit(p.inventoryacc, fill.invvalue * fill.invin);
                // What fills the short lot is taken off the difference. A lot at -3 and an inqty
                // of 5 leave 2 to come in. With an outqty of 2 instead, the change is -2 - 3 = -5,
                // so 5 go out of the lots that hold stock.
                const double change = inqty - outqty - fill.invin;
                inqty = change > 0 ? change : 0;
                outqty = change < 0 ? -change : 0;
            }
        }
        // Only one side can be left after the steps above. If both are within countepsilon of 0,
        // the line books nothing more.
        if (outqty <= countepsilon && inqty > countepsilon) {
            // The product's net purchase price comes before the cost typed on the line. When it is
            // 0 the typed cost is used and, if above 0, noted to become the new cost price.
            double value = p.netpurchase;
            if (value == 0) {
                value = l.cogs;
                if (l.cogs > 0)
                    r.costresets.push_back({l.productid, l.departement, l.cogs});
            }
            const auto kept = keptlots.find({l.departement, l.productid, l.snproduct});
            row.supplier = kept != keptlots.end() ? kept->second.supplier : p.supplier;
            row.invin = inqty;
            row.invvalue = value;
            row.reference = r.id;
            // The lot key has to be the old one for a kept lot, because other documents' rows
            // point at it. A new lot gets the key made from this posting's moment.
            row.datereference = kept != keptlots.end() ? kept->second.datereference : lotkey;
            // a kept lot at another value: what was taken out of it follows
            if (kept != keptlots.end() && std::fabs(kept->second.invvalue - value) > countepsilon &&
                std::none_of(r.reprices.begin(), r.reprices.end(), [&row](const tlotreprice &x) {
                    return x.productid == row.productid && x.snproduct == row.snproduct && x.supplier == row.supplier;
                }))
                r.reprices.push_back({row.productid, row.snproduct, row.supplier, r.id, row.datereference, {}, value});
            row.transtype = stockcode::adjustin;
            r.stock.push_back(row);
            net += value * inqty;
            r.journal.debit(p.inventoryacc, value * inqty);
        } else if (outqty > countepsilon) {
            // The quantity is already in the default unit, so both units are the same and
            // fifostockout converts nothing.
            tfifoneed need;
            need.place = {l.productid, r.division, l.departement, r.at, r.id, exclusion};
            need.snproduct = l.snproduct;
            need.unit = p.defunit;
            need.defunit = p.defunit;
            need.qty = outqty;
            // Passed on to the ledger when it reads the lots, which are about to be drawn from.
            need.lock = true;
            // goods placed at customers stay there
            if (need.snproduct.isEmpty())
                need.held = placedheld(*conn_, need.place.division, need.place.departement, need.place.productid);
            // r.taken carries over from line to line, so lines drawing on the same lot cannot use
            // its balance twice.
            const tfifoout out = fifostockout(*r.ledger, r.taken, need, ctx_.units);
            if (out.status == tfifostatus::unitnotfound) {
                refuse(QStringLiteral("str_unitnotfound"), p.defunit + QStringLiteral(" (") + l.productid +
                                                               QStringLiteral(")"));
                return;
            }
            if (out.status == tfifostatus::shortage) {
                refuse(QStringLiteral("str_stockshortage"), l.productid + QStringLiteral(": ") +
                                                                quantity(out.missing) + u' ' + p.defunit);
                return;
            }
            row.transtype = stockcode::adjustout;
            // One row is written per lot used, each at that lot's value: 5 out of lots holding 3
            // at 10 and 4 at 12 give rows of 3 and 2 and a cost of 30 + 24 = 54.
            appendstockrows(out, row, r.stock);
            net -= out.cost;
            r.journal.credit(p.inventoryacc, out.cost);
            // The line gets the value of the first lot used as its cogs and the full cost as its
            // outvalue. In the example above these are 10 and 54, so cogs times quantity need not
            // equal outvalue.
            r.updates.push_back({l.id, out.uses.empty() ? l.cogs : out.uses.front().lot.invvalue, out.cost, true});
        }
    }
    // The contra account takes the net stock value on the other side.
    if (net != 0)
        r.journal.addsigned(contra_, tside::credit, net);
}

bool tinventoryadjustmodule::beforesave()
{
    // Results of an earlier save are dropped first, so a refusal below leaves neither an old
    // journal nor an old run behind.
    lastjournal_.clear();
    run_.reset();
    kit::SqlQuery *h = sqlinventoryadjust;
    kit::SqlQuery *d = sqlinventoryadjustdetail;
    if (!h->active() || (h->isEmpty() && !h->editing()))
        return refuse(QStringLiteral("str_notfound"));
    // The open line and the header are posted to their datasets first; a value still being typed
    // would otherwise be missing from what is applied.
    if (d->active() && d->editing())
        postline();
    if (h->editing())
        h->post();
    if (str(h, family().idcolumn).trimmed().isEmpty())
        return refuse(QStringLiteral("str_transid"));

    run_ = std::make_unique<tadjustrun>();
    tadjustrun &r = *run_;
    r.posting = posting_;
    r.id = str(h, family().idcolumn);
    r.division = str(h, "division");
    r.memo = str(h, "memo");
    r.date = documentdate();
    r.at = documentmoment();
    // The clock's milliseconds are added to the document's time, so two postings of documents with
    // the same date and second usually get different lot keys.
    r.moment = r.at.addMSecs(QTime::currentTime().msec());

    // a posted document whose number was changed leaves no bookings under the old one
    r.oldid = h->fieldByName(QStringLiteral("id"))->oldValue().toString();
    // Read before the flag is set below, since restoreposted needs the value from before this
    // save.
    r.wasposted = static_cast<int>(num(h, "posted"));
    if (r.posting && r.wasposted != 1) {
        h->edit();
        setfield(h, "posted", 1);
        h->post();
    }
    // The contra account stays with the document, so a saved one is posted
    // later without the account typed again.
    if (kit::Field *f = h->findField(QStringLiteral("contraaccount"));
        f && (f->isNull() || str(h, "contraaccount") != contra_.trimmed())) {
        h->edit();
        setfield(h, "contraaccount", contra_.trimmed().isEmpty() ? QStringLiteral("") : contra_.trimmed());
        h->post();
    }
    // Every line carries the document's number and division.
    eachline(d, [&] {
        if (str(d, "transid") != r.id || str(d, "division") != r.division) {
            d->edit();
            setfield(d, "transid", r.id);
            setfield(d, "division", r.division);
            d->post();
        }
    });
    return true;
}

bool tinventoryadjustmodule::saveheader()
{
    // The header is written before the lines, and the flag and account set in beforesave go with
    // it.
    step("apply");
    sqlinventoryadjust->applyUpdates();
    return true;
}

bool tinventoryadjustmodule::savelines()
{
    kit::SqlQuery *d = sqlinventoryadjustdetail;
    tadjustrun &r = *run_;
    // The cached line changes go to the database first and the lines are read afterwards, as
    // savepostings later updates them by their id.
    if (d->active())
        d->applyUpdates();
    eachline(d, [&] {
        tadjustline l;
        l.id = d->fieldByName(QStringLiteral("id"))->asLargeInt();
        l.departement = str(d, "departement");
        l.productid = str(d, "productid");
        l.snproduct = str(d, "snproduct");
        l.unit = str(d, "unit");
        l.memo = str(d, "memo");
        l.expireddate = d->fieldByName(QStringLiteral("expireddate"))->asDate();
        l.physical = num(d, family().qtycolumn);
        l.cogs = num(d, "cogs");
        l.inqty = num(d, "inqty");
        l.outqty = num(d, "outqty");
        // A line without a product stays out of the run, so it is neither checked nor booked.
        if (!l.productid.isEmpty())
            r.lines.push_back(l);
    });
    return check(r);
}

bool tinventoryadjustmodule::savestock()
{
    tadjustrun &r = *run_;
    if (!r.posting)
        return true;
    step("post");
    // The ledger is made here and not in beforesave, so a plain save never builds one. book()
    // reads through it and replace() below writes through it.
    r.ledger = std::make_unique<tstockledger>(*conn_);
    book(r);
    // book() returns nothing; a refusal shows in the result alone. This test has to stay between
    // the booking and the first write.
    if (!result().ok())
        return false;
    // The rows other documents took out of this document's lots keep them.
    QStringList removed{r.id};
    if (!r.oldid.isEmpty() && r.oldid != r.id)
        removed << r.oldid;
    // Asked before the old rows are removed, with the new ones at hand: lots that other documents
    // draw on must still hold enough once r.stock takes the place of the present rows. If some do
    // not, nothing is changed and they are named to the user.
    const QStringList drawn = lotsleftshort(*conn_, removed, r.stock);
    if (!drawn.isEmpty())
        return refuse(QStringLiteral("str_lotsdrawn"), drawn.join(QStringLiteral(", ")));
    // After a change of number, the rows and the journal under the old one are removed, or the
    // document would count twice.
    if (!r.oldid.isEmpty() && r.oldid != r.id) {
        r.ledger->removedocument(r.oldid);
        removejournal(*conn_, r.oldid);
    }
    r.ledger->replace(r.id, r.stock);
    return true;
}

bool tinventoryadjustmodule::savepostings()
{
    tadjustrun &r = *run_;
    if (!r.posting)
        return true;
    // The previous journal goes first, so posting again replaces its lines instead of adding a
    // second set.
    removejournal(*conn_, r.id);
    tjournalheader jh;
    jh.jtid = r.id;
    jh.jtdate = QDateTime(r.date, QTime(0, 0));
    jh.memo = r.memo;
    jh.division = r.division;
    jh.reftransaction = r.id;
    jh.usercreate = ctx_.userid;
    // Kept after the run is gone; beforesave and afterfailedsave clear it.
    lastjournal_ = r.journal.lines();
    writejournal(*conn_, jh, lastjournal_);
    // This concerns lots kept from the previous posting whose value changed. Documents that drew
    // on them were booked at the old value, and the correction is made under this document's
    // number and date.
    if (!r.reprices.empty()) {
        step("reprice");
        trepricer by;
        by.transid = r.id;
        by.jtdate = jh.jtdate;
        by.reftransaction = r.id;
        by.memo = r.memo;
        by.usercreate = ctx_.userid;
        repricelots(*conn_, r.reprices, by);
    }
    // Stock added without a net purchase price sets the cost price
    // at its location, or the product's own without one.
    for (const auto &c : r.costresets) {
        kit::SqlQuery u(QStringLiteral("sqlcostprice"), conn_, trans_);
        u.setSql(QStringLiteral("update productmanagement set costprice=:pcost,netpurchase=:pcost where "
                                "productid=:pproduct and divisionid=:pdivision and "
                                "departementid=:pdepartement"));
        u.setParam(QStringLiteral("pcost"), c.cost);
        u.setParam(QStringLiteral("pproduct"), c.productid);
        u.setParam(QStringLiteral("pdivision"), r.division);
        u.setParam(QStringLiteral("pdepartement"), c.departement);
        if (u.execSql() == 0) {
            u.setSql(QStringLiteral("update product set costprice=:pcost,netpurchase=:pcost where "
                                    "id=:pproduct"));
            u.setParam(QStringLiteral("pcost"), c.cost);
            u.setParam(QStringLiteral("pproduct"), c.productid);
            u.execSql();
        }
    }
    // The lines keep the posting's moment and what their stock out cost.
    kit::SqlQuery u(QStringLiteral("sqlpostline"), conn_, trans_);
    // All lines get the moment the stock rows carry, in place of the time set when each was posted
    // to the dataset.
    u.setSql(QStringLiteral("update inventoryadjustdetail set transdate=:pdate where transid=:pid"));
    u.setParam(QStringLiteral("pdate"), r.moment);
    u.setParam(QStringLiteral("pid"), r.id);
    u.execSql();
    u.setSql(QStringLiteral("update inventoryadjustdetail set cogs=:pcogs,outvalue=:pvalue where id=:pline"));
    // Only lines that took stock out are listed. For merged lines the id is that of the first one,
    // so the others keep the figures from entry.
    for (const auto &up : r.updates) {
        u.setParam(QStringLiteral("pcogs"), up.cogs);
        u.setParam(QStringLiteral("pvalue"), up.outvalue);
        u.setParam(QStringLiteral("pline"), up.id);
        u.execSql();
    }
    return true;
}

void tinventoryadjustmodule::afterfailedsave()
{
    // The header still says posted from beforesave although the save failed, so the flag goes back
    // to its earlier value before the run that remembers it is dropped.
    lastjournal_.clear();
    if (run_)
        restoreposted(run_->wasposted);
    run_.reset();
}

void tinventoryadjustmodule::aftersave()
{
    // The choice is read before the run is released.
    const bool posting = run_ && run_->posting;
    run_.reset();
    if (posting) {
        // the lines as the posting left them
        const QString keep = departement_;
        // The posting changed dates and costs in the database directly, past the open dataset, so
        // the lines are read again. The chosen departement is kept over the reload.
        showdetail();
        choosedepartement(keep);
    }
}

bool tinventoryadjustmodule::deletedocument() { return tdocmodule::deletedocument(logfields()); }

bool tinventoryadjustmodule::deletechecks()
{
    // The rows other documents took out of this document's lots would be
    // left without them.
    const QStringList drawn = lotsleftshort(*conn_, {documentid()}, {});
    if (!drawn.isEmpty())
        return refuse(QStringLiteral("str_usedlater"), drawn.join(QStringLiteral(", ")));
    return true;
}

void tinventoryadjustmodule::deleteheader(const QString &id)
{
    kit::SqlQuery q(QStringLiteral("sqldelete"), conn_, trans_);
    // Removes the header row and nothing else.
    q.setSql(QStringLiteral("delete from inventoryadjust where id=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.execSql();
}

QStringList tinventoryadjustmodule::logfields()
{
    // The totals are brought up to date first, for the shown departement. The recorded and counted
    // figures come from the current line and not from a sum, and are 0 without a line.
    getsummary();
    const auto shown = [this](double v) { return ctx_.formatreal ? ctx_.formatreal(v) : quantity(v); };
    kit::DataSet *d = sqlinventoryadjustdetail;
    const bool line = d->active() && !d->isEmpty();
    return {QString::number(totals_.count),
            shown(line ? num(d, "recorded") : 0),
            shown(line ? num(d, family().qtycolumn) : 0),
            shown(totals_.inqty),
            shown(totals_.invalue),
            shown(totals_.outqty),
            shown(totals_.outvalue)};
}

// Every edit of a saved adjustment keeps its row, after a failed save too.
void tinventoryadjustmodule::writeeditlog() { writelogrow(LogAction::Edit, logfields()); }
