/*
 * Edits, saves and deletes one opening stock document: inventory rows of transtype 99 kept in a
 * grid, then written with their journal entry in one transaction. newdocument or opendocument sets
 * number, date and lot stamp and loads the rows; addrow, synchron and enterproduct change them,
 * while the dataset's handlers fill defaults and stop rows that cannot be kept. New rows take
 * division, departement and stamp_ as they stand, so these must be set first. save copies the grid
 * into a plain structure and hands it to saveinside, which locks, checks and writes. A refusal
 * returns false and leaves its reason in result_.
 */
#include "finance/engine/opening/openingstock.h"

#include "app/logtransactions.h"
#include "dataentry/engine/divisioncounter.h"
#include "dataentry/engine/savewitness.h"
#include "ledger/journal/journallines.h"
#include "ledger/stock/stockledger.h"
#include "ledger/stock/stockreprice.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/rowreader.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QHash>

#include <cmath>
#include <map>
#include <set>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// A closed dataset, a missing column and a null all read as an empty string, so callers need no
// test of their own before comparing or copying.
QString str(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// As str, but with 0 for whatever is absent: a caller cannot tell a null cost from a stored cost
// of 0.
double num(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}

// A column of the rows, found by its name once and read or set for row
// after row.
struct tcolumn {
    // Null when the statement has no such column; the readers then give empty values and set does
    // nothing, so a misspelt name shows no error.
    kit::Field *f;
    tcolumn(kit::DataSet *ds, const char *name) : f(ds->findField(L(name))) {}
    QString str() const { return f && !f->isNull() ? f->asString() : QString(); }
    double num() const { return f && !f->isNull() ? f->asFloat() : 0; }
    QDate date() const { return f ? f->asDate() : QDate(); }
    void set(const QVariant &value) const
    {
        if (f)
            f->setValue(value);
    }
};

// Tolerance for quantities held as doubles. A draw no larger than this counts as nothing, and a
// lot of 10 still covers a draw of 10.0000005 but not one of 10.00001.
constexpr double epsilon = 0.000001;

// The left joins keep a row whose product, division or department no longer exists. The order by
// id matters beyond display: save takes a product's cost and supplier from its last row in grid
// order. Names looked up by tcolumns must stay in this select list.
const char *const rowssql =
    "select inventory.id, inventory.transid, inventory.transdate, inventory.division, "
    "division.description as divisionname, inventory.departement, departement.name as departementname, "
    "inventory.productid, product.name as productname, product.defunit, inventory.supplier, inventory.snproduct, "
    "inventory.expireddate, inventory.invin, inventory.invvalue, inventory.reference, inventory.datereference, "
    "inventory.transtype, inventory.memo, inventory.isempty, inventory.usercreate, inventory.useredit\n"
    "from inventory left outer join product on product.id=inventory.productid\n"
    "left outer join division on division.id=inventory.division\n"
    "left outer join departement on departement.id=inventory.departement\n"
    "where transid=:ptransid and transtype=99\n"
    "order by inventory.id";

// A ";"-separated list right as bound "in" list parameters.
QString inlist(const QString &column, const QString &list, const QString &prefix, QVariantMap &binds)
{
    // Column "id", list "A; B;;" and prefix "pdiv" give "id in (:pdiv0,:pdiv1)" with A and B
    // bound; blank entries use up no number. A list without ids gives an empty string, which
    // callers take as no restriction, not as nothing allowed.
    QStringList names;
    for (const QString &raw : list.split(u';', Qt::SkipEmptyParts)) {
        const QString id = raw.trimmed();
        if (id.isEmpty())
            continue;
        const QString p = prefix + QString::number(names.size());
        names << QStringLiteral(":") + p;
        binds.insert(p, id);
    }
    return names.isEmpty() ? QString() : column + QStringLiteral(" in (") + names.join(u',') + u')';
}

// The new text is set before its parameters because the names in binds, written without the colon,
// belong to that text.
void reopen(kit::SqlQuery *q, const QString &sql, const QVariantMap &binds)
{
    q->close();
    q->setSql(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
}

// A key another station stored between this save's check and its write:
// the save runs again, and its check then tells the number is taken.
bool duplicatekey(const std::exception &e)
{
    // 1062 is MySQL's error for a duplicate entry in a unique key. An exception of another class
    // gives false, so save does not repeat an attempt on account of it.
    const auto *m = dynamic_cast<const kit::emysqlerror *>(&e);
    return m && m->error() == 1062;
}

} // namespace

// The one place where a date becomes a lot stamp, so newdocument, opendocument and save get the
// same stamp from the same date.
QString openingstamp(const QDateTime &at) { return lotdatereference(at); }

// The fields of the rows survive a reopening of the same statement, so a
// column found once serves until the rows are read again.
struct topeningstock::tcolumns {
    tcolumn transid, transdate, division, departement, productid, productname, defunit, supplier, snproduct,
        expireddate, invin, invvalue, reference, datereference, transtype, memo, isempty, usercreate, useredit;
    explicit tcolumns(kit::DataSet *d)
        : transid(d, "transid"), transdate(d, "transdate"), division(d, "division"), departement(d, "departement"),
          productid(d, "productid"), productname(d, "productname"), defunit(d, "defunit"), supplier(d, "supplier"),
          snproduct(d, "snproduct"), expireddate(d, "expireddate"), invin(d, "invin"), invvalue(d, "invvalue"),
          reference(d, "reference"), datereference(d, "datereference"), transtype(d, "transtype"), memo(d, "memo"),
          isempty(d, "isempty"), usercreate(d, "usercreate"), useredit(d, "useredit")
    {
    }
};

// Built on first use and dropped by loadrows. A reference taken from here must not be used after a
// loadrows, which destroys the object behind it.
const topeningstock::tcolumns &topeningstock::columns() const
{
    if (!columns_)
        columns_ = std::make_unique<tcolumns>(sqlinventorybalance);
    return *columns_;
}

topeningstock::topeningstock(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                             tdoccontext context, QObject *parent)
    : QObject(parent),
      sqlinventorybalance(new kit::SqlQuery(QStringLiteral("sqlinventorybalance"), connection, transaction, this)),
      sqlfindproduct(new kit::SqlQuery(QStringLiteral("sqlfindproduct"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqldepartement(new kit::SqlQuery(QStringLiteral("sqldepartement"), connection, transaction, this)),
      sqlproductgroup(new kit::SqlQuery(QStringLiteral("sqlproductgroup"), connection, transaction, this)),
      conn_(connection), trans_(transaction), ctx_(std::move(context))
{
    // Statement, handlers and the calculated field are set up before loadrows opens the dataset at
    // the end of this constructor, so the first opening already works with them.
    sqlinventorybalance->setSql(L(rowssql));
    // the rows reach the database only through the stock ledger
    sqlinventorybalance->AfterInsert = [this](kit::DataSet &ds) { rowdefaults(ds); };
    sqlinventorybalance->BeforePost = [this](kit::DataSet &ds) { rowcheck(ds); };
    // a row's value, quantity x cost price, is shown and never stored; it
    // is empty while either of them is
    sqlinventorybalance->addCalcField(L("value"), kit::FieldType::Float);
    // Quantity 3 at cost 2.5 shows 7.5. With either of them null the value is null too, so an
    // unfinished row does not look like one worth 0.
    sqlinventorybalance->OnCalcFields = [](kit::DataSet &ds) {
        kit::Field *qty = ds.fieldByName(L("invin"));
        kit::Field *cost = ds.fieldByName(L("invvalue"));
        ds.fieldByName(L("value"))->setValue(qty->isNull() || cost->isNull() ? QVariant()
                                                                               : QVariant(qty->asFloat() * cost->asFloat()));
    };
    // A statement supplied by the context must take :pid and should return id, name, defunit,
    // supplier, costprice and category: enterproduct reads these through str and num, which turn a
    // missing column into an empty text or 0 without complaint.
    sqlfindproduct->setSql(ctx_.productsql.isEmpty()
                               ? QStringLiteral("select * from product where id=:pid and isactive=1")
                               : ctx_.productsql);
    sqlproductgroup->setSql(QStringLiteral("select id,name from productgroup where isgroup=0 order by id"));
    // Without a connection there is no counter, and newdocument then refuses when numbers are to
    // be drawn automatically.
    if (connection)
        counter_ = std::make_unique<tdivisioncounter>(*connection);
    if (counter_)
        counter_->setchangelog(ctx_.generallog);
    loadrows(QString());
}

// Defined here rather than in the header because columns_ owns a tcolumns, and destroying it needs
// the full definition given above.
topeningstock::~topeningstock() = default;

bool topeningstock::autonumbered() const { return right(L(openingright::autonumber)).toBool(); }

// Always returns false, so a caller can refuse and leave in one statement. Functions with another
// return type use the comma form, which drops the false and returns their own value. Earlier keys
// are replaced, not added to.
bool topeningstock::refuse(const QString &key, const QString &detail)
{
    result_.keys = QStringList{key};
    result_.detail = detail;
    return false;
}

QString topeningstock::text(const QString &key) const { return ctx_.text ? ctx_.text(key) : key; }

// Without a formatter from the context, 15 significant digits are written, which hides binary
// rounding: 0.1 + 0.2 is logged as 0.3.
QString topeningstock::logtext(double value) const
{
    return ctx_.formatreal ? ctx_.formatreal(value) : QString::number(value, 'g', 15);
}

// The user's division right narrows the list through inlist; an empty right leaves every division
// with isgroup=0.
void topeningstock::opendivisions()
{
    QVariantMap binds;
    const QString in = inlist(QStringLiteral("id"), right(L(docright::divisions)).toString(), QStringLiteral("pdiv"),
                              binds);
    reopen(sqldivision,
           QStringLiteral("select id,description,frminventoryid,inventoryidno from division where isgroup=0") +
               (in.isEmpty() ? QString() : QStringLiteral(" and ") + in) + QStringLiteral(" order by id"),
           binds);
    // The product groups have a fixed statement without parameters, so closing and opening is
    // enough to read them afresh.
    sqlproductgroup->close();
    sqlproductgroup->open();
}

// The list depends on the chosen division, so it has to be opened again when that changes. With a
// division, its departments are listed whatever their isactive says; without one, the active
// departments of all divisions are. The user's right narrows both.
void topeningstock::opendepartements()
{
    QVariantMap binds;
    const QString in = inlist(QStringLiteral("id"), right(L(docright::departements)).toString(),
                              QStringLiteral("pdep"), binds);
    QString where;
    if (!division.isEmpty()) {
        where = QStringLiteral("division=:pdivision");
        // Bound only in this branch, since the other statement has no :pdivision.
        binds.insert(QStringLiteral("pdivision"), division);
        if (!in.isEmpty())
            where += QStringLiteral(" and ") + in;
    } else {
        where = QStringLiteral("(isactive=1)");
        if (!in.isEmpty())
            where += QStringLiteral(" and ") + in;
    }
    reopen(sqldepartement, QStringLiteral("select id,name from departement where ") + where +
                               QStringLiteral(" order by id"),
           binds);
}

// Rows that were not saved are lost here: the grid is filled again from the database, and edits
// reach that only through save.
void topeningstock::loadrows(const QString &number)
{
    sqlinventorybalance->close();
    columns_.reset(); // found again in the rows opened (their handlers may ask at once)
    sqlinventorybalance->setParam(QStringLiteral("ptransid"), number);
    sqlinventorybalance->open();
}

// The number is looked for in both tables because a document uses it twice, as transid of its
// stock rows and as jtid of its journal entry. This read takes no lock and serves only for an
// early answer; saveinside asks again under lock.
bool topeningstock::numberused(const QString &number) const
{
    kit::SqlQuery q(QStringLiteral("sqlinvoiceno"), conn_, trans_);
    q.setSql(QStringLiteral("(select transid from inventory where transid=:ptransid limit 1) union all "
                            "(select jtid from journaltrans where jtid=:ptransid limit 1)"));
    q.setParam(QStringLiteral("ptransid"), number);
    q.open();
    return !q.isEmpty();
}

bool topeningstock::newdocument(const QString &typed)
{
    result_ = {};
    // Marks the document as not saved: save then insists that the number is still free, and cancel
    // may give a drawn counter back.
    opened_ = false;
    const QTime now = QTime::currentTime();
    const QDate day = right(L(docright::workingdate)).toBool() && ctx_.currentdate.isValid() ? ctx_.currentdate
                                                                                             : QDate::currentDate();
    // The day can be the context's working date, but the time is the clock's in either case. The
    // stamp is made from both before any row is appended, since rowdefaults copies it into each
    // new row.
    date = QDateTime(day, now);
    stamp_ = openingstamp(date);
    QString number = typed.trimmed();
    // With automatic numbers the typed text is ignored and replaced by the number drawn.
    if (autonumbered()) {
        if (!counter_)
            return refuse(QStringLiteral("str_transid"));
        const tdocumentkind *kind = documentkind(QStringLiteral("inventoryidno"));
        try {
            const tdrawnnumber drawn = counter_->draw(division, *kind, 30);
            // Counter and division are remembered together, because the user may choose another
            // division before cancel, and the counter must go back to the one it was drawn from.
            drawncounter_ = drawn.counter;
            drawndivision_ = division;
            number = drawn.number;
        } catch (const std::exception &e) {
            return refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
        }
    }
    transid = number;
    if (number.isEmpty()) {
        result_.keys = QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")};
        return false;
    }
    // A drawn number goes through this check like a typed one. On refusal the counter stays
    // remembered, so cancel can still give it back.
    if (numberused(number))
        return refuse(QStringLiteral("str_transidexists"), number);
    loadrows(number);
    return true;
}

bool topeningstock::opendocument(const QString &number)
{
    result_ = {};
    opened_ = true;
    // A saved document has no drawn number pending, so a later cancel must not return a counter
    // left from an earlier new document.
    drawncounter_ = 0;
    transid = number.trimmed();
    loadrows(transid);
    // A document exists only through its rows: none found means there is nothing to open, and
    // opened_ is set back so that deletedocument does not act on it.
    if (sqlinventorybalance->isEmpty()) {
        opened_ = false;
        return false;
    }
    sqlinventorybalance->first();
    // There is no header row to read, so the first row speaks for the document. That holds because
    // saveinside writes one division, department, date and stamp into all rows of the grid.
    division = str(sqlinventorybalance, "division");
    departement = str(sqlinventorybalance, "departement");
    date = sqlinventorybalance->fieldByName(QStringLiteral("transdate"))->asDateTime();
    // rows added now join the document's own lots
    stamp_ = str(sqlinventorybalance, "datereference");
    if (stamp_.isEmpty())
        stamp_ = openingstamp(date);
    // the audit row tells what was opened
    const QString summarytext =
        documentLogSummary(QStringLiteral("tfrminventorybalancefo"), LogAction::Edit, transid, summarytexts(summary()));
    writeLogRow(makeLogRow(ctx_.userid, summarytext, logkind::inventorybalance), conn_, trans_);
    return true;
}

// Returns the number of rows added, 0 also when refused; result_ tells the two apart. The rows
// exist only in the grid until save.
int topeningstock::synchron()
{
    result_ = {};
    if (division.isEmpty())
        return refuse(text(QStringLiteral("str_division")) + u' ' + QStringLiteral("str_notblank")), 0;
    if (departement.isEmpty())
        return refuse(text(QStringLiteral("str_departement")) + u' ' + QStringLiteral("str_notblank")), 0;
    // the rows take a new row's defaults: cost 0, no supplier, no serial
    kit::SqlQuery q(QStringLiteral("sqlcheck"), conn_, trans_);
    // Only products of category 0 are taken, so the services of category 1, which enterproduct
    // refuses, do not come in this way.
    q.setSql(QStringLiteral("select id,name,defunit from product where isactive=1 and category=0") +
             (productgroup.isEmpty() ? QString() : QStringLiteral(" and productgroup=:pgroup")) +
             QStringLiteral(" order by id"));
    if (!productgroup.isEmpty())
        q.setParam(QStringLiteral("pgroup"), productgroup);
    q.open();
    kit::DataSet *d = sqlinventorybalance;
    if (!d->active())
        loadrows(transid);
    // A half-typed row is posted or dropped first, so the loop does not start with a row still
    // being edited.
    postpending();
    int added = 0;
    d->disableControls();
    const tcolumn id(&q, "id"), name(&q, "name"), unit(&q, "defunit");
    const tcolumns &c = columns();
    const QVariant one(1.0);
    for (q.first(); !q.eof(); q.next()) {
        d->append();
        // Name and unit come from the query already running instead of through enterproduct, which
        // would cost one or two further queries per product.
        c.productid.set(id.str());
        c.productname.set(name.str());
        c.defunit.set(unit.str());
        // The quantity has to be set: rowdefaults leaves 0, and rowcheck aborts the post of a row
        // with 0.
        c.invin.set(one);
        d->post();
        ++added;
    }
    d->enableControls();
    return added;
}

// Runs for each row inserted, before its product is known. The number goes into transid and
// reference alike: other documents name the lots they drew from by reference, which is how drawnby
// finds them.
void topeningstock::rowdefaults(kit::DataSet &)
{
    const tcolumns &c = columns();
    c.transid.set(transid);
    c.reference.set(transid);
    c.division.set(division);
    c.departement.set(departement);
    c.memo.set(QString());
    c.datereference.set(stamp_);
    c.transdate.set(date);
    c.transtype.set(int(stockcode::opening));
    c.isempty.set(0);
    // Quantity 0 marks a row as not filled in; rowcheck does not let it be posted until a quantity
    // is entered.
    c.invin.set(0.0);
    c.invvalue.set(0.0);
}

// Runs before each post. Aborting raises kit::SilentAbort, which addrow and postpending catch to
// drop the row without a message.
void topeningstock::rowcheck(kit::DataSet &ds)
{
    // relocate only moves rows, so they skip the check and keep the user who last edited them.
    if (stamping_)
        return;
    const tcolumns &c = columns();
    // Only a quantity of exactly 0 is stopped here; a negative one that gets posted is refused
    // later by save.
    if (c.productid.str().trimmed().isEmpty() || c.invin.num() == 0)
        kit::abortAction();
    // The creator is set once, on insertion, and later edits change only useredit. save carries
    // both over, so replacing the stock rows does not lose who first made them.
    if (ds.state() == kit::DataSetState::Insert) {
        c.usercreate.set(ctx_.userid);
        c.useredit.set(QString());
    } else {
        c.useredit.set(ctx_.userid);
    }
}

// Answers for a typed product without touching the current row, unlike enterproduct. Both use
// sqlfindproduct, which afterwards holds the product last looked up.
tdocentry topeningstock::checkproduct(const QString &typed)
{
    result_ = {};
    const QString id = typed.trimmed();
    if (id.isEmpty())
        return tdocentry::empty;
    sqlfindproduct->close();
    sqlfindproduct->setParam(QStringLiteral("pid"), id);
    sqlfindproduct->open();
    if (sqlfindproduct->isEmpty())
        return refuse(QStringLiteral("str_productnotfound"), id), tdocentry::notfound;
    // Tested after the empty result, since num reads a missing category as 0 and would let an
    // unknown product pass as an ordinary one.
    if (static_cast<int>(num(sqlfindproduct, "category")) == 1)
        return refuse(QStringLiteral("str_servicecantcounted"), id), tdocentry::refused;
    return tdocentry::ok;
}

// Fills the current row, so that row must already be in insert or edit state; addrow appends one
// first. A product that fails leaves the row emptied, not as it was before.
tdocentry topeningstock::enterproduct(const QString &typed, bool importing)
{
    result_ = {};
    const tcolumns &c = columns();
    const QString id = typed.trimmed();
    // The product id itself is left alone. With the quantity back at 0, rowcheck keeps the row
    // from being posted until it is filled in again.
    auto clear = [&c] {
        for (const tcolumn *f : {&c.productname, &c.defunit, &c.supplier})
            f->set(QString());
        c.invvalue.set(0.0);
        c.invin.set(0.0);
    };
    if (id.isEmpty()) {
        clear();
        return tdocentry::empty;
    }
    sqlfindproduct->close();
    sqlfindproduct->setParam(QStringLiteral("pid"), id);
    sqlfindproduct->open();
    if (sqlfindproduct->isEmpty()) {
        refuse(QStringLiteral("str_productnotfound"), id);
        clear();
        return tdocentry::notfound;
    }
    if (static_cast<int>(num(sqlfindproduct, "category")) == 1) {
        refuse(QStringLiteral("str_servicecantcounted"), id);
        clear();
        return tdocentry::refused;
    }
    c.productid.set(str(sqlfindproduct, "id")); // an alias becomes the product's id
    c.productname.set(str(sqlfindproduct, "name"));
    c.defunit.set(str(sqlfindproduct, "defunit"));
    c.supplier.set(str(sqlfindproduct, "supplier"));
    // An import keeps a cost it brought along: a row with 12.5 stays at 12.5, one with 0 is looked
    // up. Typing a product replaces the cost in any case, as the old one belonged to the previous
    // product.
    if (!importing || c.invvalue.num() == 0) {
        kit::SqlQuery m(QStringLiteral("sqlcheckstock"), conn_, trans_);
        m.setSql(QStringLiteral("select costprice,maximum from productmanagement where productid=:pproductid and "
                                "divisionid=:pdivisionid and departementid=:pdepartementid"));
        // The id found is used, not the typed text, because an alias would match no row in
        // productmanagement.
        m.setParam(QStringLiteral("pproductid"), str(sqlfindproduct, "id"));
        m.setParam(QStringLiteral("pdivisionid"), division);
        m.setParam(QStringLiteral("pdepartementid"), departement);
        m.open();
        // The cost kept for this division and department goes before the product's own. The row's
        // existence decides, not its amount: a stored cost of 0 or null gives 0 and does not fall
        // back.
        c.invvalue.set(m.isEmpty() ? num(sqlfindproduct, "costprice") : num(&m, "costprice"));
    }
    return tdocentry::ok;
}

// Adds a whole row or none: an unknown product, a service or a quantity of 0 cancels the appended
// row and returns false.
bool topeningstock::addrow(const QString &productid, double qty, double cost, const QString &supplier,
                           const QString &snproduct, const QDate &expireddate, const QString &memo)
{
    kit::DataSet *d = sqlinventorybalance;
    if (!d->active())
        loadrows(transid);
    d->append();
    if (enterproduct(productid) != tdocentry::ok) {
        d->cancel();
        return false;
    }
    const tcolumns &c = columns();
    c.invin.set(qty);
    // A negative cost means "keep what enterproduct found", while 0 is taken as a real cost.
    if (cost >= 0)
        c.invvalue.set(cost);
    // An empty supplier keeps the product's own. The supplier is part of a lot's key in
    // saveinside, so it also decides which draws the row covers.
    if (!supplier.isEmpty())
        c.supplier.set(supplier);
    c.snproduct.set(snproduct);
    if (expireddate.isValid())
        c.expireddate.set(expireddate);
    c.memo.set(memo);
    try {
        d->post();
    } catch (const kit::SilentAbort &) {
        d->cancel();
        return false;
    }
    return true;
}

// Settles the row being edited before other code walks or extends the grid. It is posted only with
// a product and a quantity above 0; otherwise, or when rowcheck aborts the post, its edits are
// dropped without a message.
void topeningstock::postpending()
{
    kit::DataSet *d = sqlinventorybalance;
    if (!d->active() || !d->editing())
        return;
    if (!columns().productid.str().trimmed().isEmpty() && columns().invin.num() > 0) {
        try {
            d->post();
            return;
        } catch (const kit::SilentAbort &) {
        }
    }
    d->cancel();
}

// Puts the document's present division and department into rows that were added under others.
void topeningstock::relocate()
{
    kit::DataSet *d = sqlinventorybalance;
    if (!d->active() || d->isEmpty())
        return;
    postpending();
    // Set only after postpending, so a pending row still goes through the normal check, and
    // cleared after the loop so later edits are checked again.
    stamping_ = true;
    const tcolumns &c = columns();
    for (d->first(); !d->eof(); d->next()) {
        d->edit();
        c.division.set(division);
        c.departement.set(departement);
        d->post();
    }
    stamping_ = false;
}

// Two rows of 3 at 2.5 and 4 at 1 give 2 items, quantity 7 and total 11.5. The loop moves the
// dataset's cursor, so the bookmark brings the user back to his row.
topeningstock::tsummary topeningstock::summary() const
{
    tsummary s;
    kit::DataSet *d = sqlinventorybalance;
    if (!d->active())
        return s;
    const kit::Bookmark at = d->bookmark();
    const tcolumns &c = columns();
    for (d->first(); !d->eof(); d->next()) {
        const double qty = c.invin.num();
        ++s.items;
        s.qty += qty;
        s.total += qty * c.invvalue.num();
    }
    if (d->bookmarkValid(at))
        d->gotoBookmark(at);
    return s;
}

// The order items, quantity, total is what the audit texts of opening and deleting are built from.
QStringList topeningstock::summarytexts(const tsummary &s) const
{
    return {QString::number(s.items), logtext(s.qty), logtext(s.total)};
}

// Lists other documents whose stock rows refer to this number; the document's own rows and opening
// rows are left out. With lock set the rows found stay locked until the transaction ends, so that
// form belongs inside one.
QStringList topeningstock::drawnby(const QString &number, bool lock) const
{
    kit::SqlQuery q(QStringLiteral("sqlcheck"), conn_, trans_);
    q.setSql(QStringLiteral("select transid from inventory where reference=:preference and "
                            "transid<>:ptransid and transtype<>:ptype order by transid") +
             (lock ? QStringLiteral(" for update") : QString()));
    q.setParam(QStringLiteral("preference"), number);
    q.setParam(QStringLiteral("ptransid"), number);
    q.setParam(QStringLiteral("ptype"), stockcode::opening);
    q.open();
    QStringList ids;
    for (q.first(); !q.eof(); q.next())
        ids << str(&q, "transid");
    // A document that drew several products appears once per row in the result but should be named
    // once.
    ids.removeDuplicates();
    return ids;
}

// Save

struct topeningstock::tsaverun {
    // A copy of all that one save needs. saveinside reads this and not the grid, so an attempt
    // that is run again starts from the same input.
    QString id, division, departement, contra, stamp;
    QDateTime date;
    bool isnew = false;
    struct trow {
        QString productid, supplier, snproduct, memo, usercreate, useredit;
        QDate expireddate;
        double qty = 0, cost = 0;
        int product = 0; // its product's place in the save's list of products
    };
    std::vector<trow> rows;
};

bool topeningstock::save()
{
    result_ = {};
    // Comes before the rows are copied, so that a row the user has just typed is saved too.
    postpending();
    tsaverun run;
    run.id = transid.trimmed();
    run.division = division;
    run.departement = departement;
    run.contra = accountid.trimmed();
    run.date = date;
    run.isnew = !opened_;
    // Asked for even when the rows carry no value and no journal entry will follow.
    if (run.contra.isEmpty())
        return refuse(QStringLiteral("str_acccontranotempty"));
    if (run.id.isEmpty()) {
        result_.keys = QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")};
        return false;
    }
    // a document not saved yet takes its stamp from the date it is saved
    // with; a saved one keeps the stamp its lots carry
    run.stamp = run.isnew || stamp_.isEmpty() ? openingstamp(run.date) : stamp_;
    kit::DataSet *d = sqlinventorybalance;
    const kit::Bookmark at = d->bookmark();
    struct tback {
        kit::DataSet *d;
        kit::Bookmark at;
        ~tback()
        {
            if (d->active() && d->bookmarkValid(at))
                d->gotoBookmark(at);
        }
    } back{d, at}; // the user stays on the row he was on
    const tcolumns &c = columns();
    run.rows.reserve(static_cast<size_t>(d->recordCount()));
    for (d->first(); !d->eof(); d->next()) {
        tsaverun::trow r;
        r.productid = c.productid.str().trimmed();
        r.supplier = c.supplier.str();
        r.snproduct = c.snproduct.str();
        r.memo = c.memo.str();
        r.expireddate = c.expireddate.date();
        r.qty = c.invin.num();
        r.cost = c.invvalue.num();
        r.usercreate = c.usercreate.str();
        r.useredit = c.useredit.str();
        // a negative opening quantity or cost would book stock and value
        // out of nothing: refused rather than written
        if (!std::isfinite(r.qty) || !std::isfinite(r.cost) || r.qty < 0 || r.cost < 0)
            return refuse(QStringLiteral("str_qtynegative"), r.productid);
        // Unfinished rows are passed over without a message. The rows that remain have a product
        // and a quantity above 0, which saveinside builds on.
        if (r.productid.isEmpty() || r.qty == 0)
            continue;
        run.rows.push_back(r);
    }

    kit::SaveRetry retry(*conn_);
    int duplicates = 0;
    tsavewitness witness;
    for (;;) {
        retry.begin();
        // Tells an error in the commit from one before it. Before the commit nothing can have been
        // saved; once it was sent, a lost connection leaves the outcome open.
        bool committing = false;
        try {
            // Declared inside the try block so that its destructor has rolled back by the time a
            // catch block decides to run the save again.
            kit::SaveGuard guard(*trans_);
            if (!saveinside(run))
                return false; // the guard rolls back
            // Written in the same transaction as the document, so it can be found later only if
            // that transaction was committed.
            witness.write(*conn_, trans_);
            committing = true;
            guard.commit();
        } catch (const tclosedbooks &e) {
            return refuse(QStringLiteral("str_booksclosed"), QString::fromUtf8(e.what()));
        } catch (const kit::DatabaseError &e) {
            // Without this question a save that did go through could be reported as failed or run
            // a second time.
            if (committing && connectionlost(e, *conn_) && witness.committed(*conn_)) {
                // the commit went through, its answer lost with the connection
                result_.keys = QStringList{QStringLiteral("str_savedconnectionlost")};
                result_.detail = QString::fromUtf8(e.what());
                break;
            }
            // Errors that retry accepts do not count as duplicates. Of the duplicate keys the
            // first and second lead to a new attempt and the third is reported, so a key that
            // stays taken cannot loop for ever.
            if (retry.again(e) || (duplicatekey(e) && ++duplicates < 3))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
        break;
    }
    // The number now belongs to a saved document, so cancel must not give its counter back; with
    // opened_ set, the next save replaces the rows instead of asking for a free number.
    drawncounter_ = 0;
    opened_ = true;
    stamp_ = run.stamp;
    // A failure from here on no longer means a failed save, so the method still returns true and
    // only result_ mentions the lost connection.
    try {
        loadrows(run.id);
    } catch (const kit::DatabaseError &e) {
        // saved; the connection went while its rows were read again: they
        // are read on a new session
        result_.keys = QStringList{QStringLiteral("str_savedconnectionlost")};
        result_.detail = QString::fromUtf8(e.what());
        try {
            conn_->reconnectlost();
            loadrows(run.id);
        } catch (const kit::DatabaseError &) {
            // still away: the rows stay closed until the document is opened again
        }
    }
    return true;
}

// Must run inside the transaction opened by save. The locks and checks come before the first
// write, and false means result_ holds the reason and the caller has to roll back.
bool topeningstock::saveinside(tsaverun &run)
{
    tstockledger ledger(*conn_);
    // Each product once, in the order the rows first name it; every row
    // knows its product's place. While the rows go up by their products
    // (as Synchron makes them) each names a new one; from the first row out
    // of that order on the places are looked up.
    std::vector<QString> ids;
    QHash<QString, int> place; // filled when first needed
    // The lookup is built from ids on the first call and not rebuilt afterwards, so a product
    // added later must be put into place by hand, as the loop below does.
    auto places = [&]() -> const QHash<QString, int> & {
        if (place.isEmpty() && !ids.empty()) {
            place.reserve(static_cast<qsizetype>(ids.size()));
            for (size_t i = 0; i < ids.size(); ++i)
                place.insert(ids[i], static_cast<int>(i));
        }
        return place;
    };
    bool ascending = true;
    for (auto &r : run.rows) {
        // Rows A, B, A: A and B take places 0 and 1 without a lookup. The third is not greater
        // than B, so the lookup is built and gives place 0, and ids stays A, B. The comparison is
        // strict, so a repeated product also ends the fast path.
        ascending = ascending && (ids.empty() || ids.back() < r.productid);
        if (!ascending) {
            const auto it = places().constFind(r.productid);
            if (it != place.cend()) {
                r.product = it.value();
                continue;
            }
            place.insert(r.productid, static_cast<int>(ids.size()));
        }
        r.product = static_cast<int>(ids.size());
        ids.push_back(r.productid);
    }
    // An entry the query below does not fill keeps found at false, which is how a missing product
    // is noticed.
    struct tproduct {
        bool found = false;
        int category = 0;
        bool active = false;
        QString inventoryacc, supplier;
        double costprice = 0, netpurchase = 0;
    };
    std::vector<tproduct> products(ids.size());
    // the products, locked (in key order, as the stock ledger locks them)
    // and read by the same statement: a sale of them waits for this save
    if (!ids.empty()) {
        QByteArray sql = "select id,isactive,category,inventoryacc,costprice,netpurchase,supplier from product where "
                         "id in (";
        for (size_t i = 0; i < ids.size(); ++i) {
            if (i)
                sql += ',';
            conn_->appendquoted(sql, ids[i].toUtf8());
        }
        sql += ") order by id for update";
        kit::RowReader p(*conn_, sql);
        // Only a guess to save lookups: the server's sort order can differ from the order of the
        // rows, and then the place is looked up.
        size_t next = 0; // the place the read's order most likely gives next
        while (p.next()) {
            // a row's product as the product table spells its id
            const QString id = p.text(0);
            size_t at = next;
            // An id the table spells differently from the row matches no place and is passed over,
            // so its row is refused as not found further down.
            if (at >= ids.size() || ids[at] != id) {
                const auto it = places().constFind(id);
                if (it == place.cend())
                    continue;
                at = static_cast<size_t>(it.value());
            }
            next = at + 1;
            // The fields follow the order of tproduct, not that of the select: category (2) stands
            // before isactive (1), and supplier (6) before the two costs (4 and 5). A change to
            // either list must be carried over here.
            products[at] = {true, static_cast<int>(p.integer(2)), p.integer(1) == 1, p.text(3), p.text(6),
                            p.real(4), p.real(5)};
        }
    }
    for (const auto &r : run.rows) {
        const tproduct &p = products[static_cast<size_t>(r.product)];
        // An inactive product is refused with the same key as one that does not exist.
        if (!p.found || !p.active)
            return refuse(QStringLiteral("str_productnotfound"), r.productid);
        if (p.category == 1)
            return refuse(QStringLiteral("str_servicecantcounted"), r.productid);
        // its value would stand on no account of the chart
        if (r.qty > 0 && r.cost != 0 && p.inventoryacc.trimmed().isEmpty())
            return refuse(QStringLiteral("str_noinventoryacc"), r.productid);
    }
    // a new document's number is still free (read locking: a second
    // station saving the same number waits, then sees it taken)
    if (run.isnew) {
        // Asked only for a new document, since one already saved finds its own rows under its
        // number.
        for (const char *sql : {"select transid from inventory where transid=:ptransid limit 1 for update",
                                "select jtid from journaltrans where jtid=:ptransid limit 1 for update"}) {
            kit::SqlQuery q(QStringLiteral("sqlinvoiceno"), conn_);
            q.setSql(L(sql));
            q.setParam(QStringLiteral("ptransid"), run.id);
            q.open();
            if (!q.isEmpty())
                return refuse(QStringLiteral("str_transidexists"), run.id);
        }
    }

    // What other documents drew from this document's lots stays in them.
    using tlotkey = std::tuple<QString, QString, QString, QString, QString>; // product, sn, supplier, div, dep
    // The draws are matched by product, serial number and stamp and get their supplier from here,
    // as the lots of the new rows are compared with the supplier included.
    std::map<std::tuple<QString, QString, QString>, QString> oldsupplier; // product, sn, stamp -> supplier
    std::vector<tstockrow> kept;
    for (const tstockrow &old : ledger.documentrows(run.id)) {
        // Rows of other types under this number have to be set aside, because removedocument is
        // told only the number and they are written back together with the new rows.
        if (old.transtype != stockcode::opening)
            kept.push_back(old);
        else
            oldsupplier[{old.productid, old.snproduct, old.datereference}] = old.supplier;
    }
    QStringList refused;
    std::map<tlotkey, std::pair<double, QStringList>> drawn;
    for (const tlotdraw &dr : lotdraws(*conn_, run.id, run.id)) {
        if (std::fabs(dr.qty) <= epsilon)
            continue;
        const auto sup = oldsupplier.find({dr.productid, dr.snproduct, dr.datereference});
        // The new rows will all carry run.stamp. A draw with another stamp, or from a lot the old
        // opening rows do not show, would point at a lot that no longer exists after the save.
        if (sup == oldsupplier.end() || dr.datereference != run.stamp) {
            refused << dr.transid;
            continue;
        }
        // Draws of several documents on one lot are added up, since together they must fit into
        // it; the documents are kept for the message.
        auto &[qty, by] = drawn[{dr.productid, dr.snproduct, sup->second, dr.division, dr.departement}];
        qty += dr.qty;
        by << dr.transid;
    }
    std::vector<tlotreprice> reprices;
    if (!drawn.empty()) {
        // the new rows' lots: what they hold, and the cost of the last row
        // of each
        std::map<tlotkey, std::pair<double, double>> newlots;
        // Rows of the same lot add their quantities, and the last one sets the cost: 5 at 10 and 3
        // at 12 make a lot of 8 at cost 12. Draws of 8 are then covered, draws of 9 are refused.
        for (const auto &r : run.rows) {
            auto &[qty, cost] = newlots[{r.productid, r.snproduct, r.supplier, run.division, run.departement}];
            if (r.qty > 0)
                qty += r.qty;
            cost = r.cost;
        }
        for (const auto &[key, use] : drawn) {
            const auto it = newlots.find(key);
            // Refused when the lot is gone, holds nothing, or holds less than was drawn. The loop
            // goes on, so the message names all documents concerned at once.
            if (it == newlots.end() || it->second.first <= 0 || use.first > it->second.first + epsilon) {
                refused << use.second;
                continue;
            }
            reprices.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), run.id, run.stamp, {},
                                it->second.second});
        }
    }
    refused.removeDuplicates();
    if (!refused.isEmpty())
        return refuse(QStringLiteral("str_lotsdrawn"), refused.join(QStringLiteral(", ")));

    // The stock rows: the document's own replaced, rows of other types kept.
    std::vector<tstockrow> rows = std::move(kept);
    rows.reserve(rows.size() + run.rows.size());
    tjournalbuilder journal;
    for (const auto &r : run.rows) {
        tstockrow &s = rows.emplace_back();
        s.transid = run.id;
        s.transdate = run.date;
        s.division = run.division;
        s.departement = run.departement;
        s.supplier = r.supplier;
        s.productid = r.productid;
        s.snproduct = r.snproduct;
        s.expireddate = r.expireddate;
        s.invin = r.qty;
        s.invvalue = r.cost;
        s.reference = run.id;
        s.datereference = run.stamp;
        s.transtype = stockcode::opening;
        s.memo = r.memo;
        // Only rows without a creator get the present user; the others keep theirs through the
        // replacement.
        s.usercreate = r.usercreate.isEmpty() ? ctx_.userid : r.usercreate;
        s.useredit = r.useredit;
        if (r.qty > 0)
            journal.debit(products[static_cast<size_t>(r.product)].inventoryacc, r.qty * r.cost);
    }
    // Removing comes before writing because the rows go in under the same number; the other way
    // round, the new rows would be removed as well.
    ledger.removedocument(run.id);
    ledger.write(rows);

    // The journal: the inventory accounts in account order, the contra last.
    removejournal(*conn_, run.id);
    const double total = journal.totaldebit();
    // The former entry is already gone at this point, so a document whose rows now all cost 0 ends
    // up without a journal entry.
    if (total > 0) {
        // One credit for the sum of all debits keeps the entry balanced: rows of 3 at 2.5 and 4 at
        // 1 debit 7.5 and 4, and the contra account is credited 11.5.
        journal.adddirect(run.contra, tside::credit, total);
        tjournalheader h;
        h.jtid = run.id;
        h.jtdate = run.date;
        h.division = run.division;
        h.reftransaction = text(QStringLiteral("str_beginningbalance")) + QStringLiteral(": ") + run.id;
        h.memo = h.reftransaction;
        h.usercreate = ctx_.userid;
        writejournal(*conn_, h, journal.lines());
    }

    // What others drew takes the lots' costs (posted by the re-costing).
    if (!reprices.empty()) {
        trepricer by;
        by.transid = run.id;
        by.jtdate = run.date;
        by.reftransaction = text(QStringLiteral("str_beginningbalance")) + QStringLiteral(": ") + run.id;
        by.memo = by.reftransaction;
        by.usercreate = ctx_.userid;
        // Runs after ledger.write, when the lots already stand with their new costs.
        repricelots(*conn_, reprices, by);
    }

    // Each product takes the cost and supplier of its last row; a product
    // that already has them (as read under the lock) is left as it is.
    std::vector<const tsaverun::trow *> last(ids.size());
    // Later rows overwrite earlier ones. Each entry of ids came from a row, so no pointer is left
    // null for the loop below.
    for (const auto &r : run.rows)
        last[static_cast<size_t>(r.product)] = &r;
    std::vector<size_t> order; // the products to write, in the order the rows first name them
    for (size_t i = 0; i < ids.size(); ++i) {
        const tproduct &p = products[i];
        const tsaverun::trow &r = *last[i];
        // Compared exactly and without epsilon, so that even a tiny change of cost is written.
        if (!(p.costprice == r.cost && p.netpurchase == r.cost && p.supplier == r.supplier))
            order.push_back(i);
    }
    // in statements of a couple of hundred products, every value quoted by
    // the client library; each row finds its place in the list once
    // (field) and takes its values by that place (elt), rather than
    // searching the list again for every column
    constexpr size_t batch = 250;
    for (size_t from = 0; from < order.size(); from += batch) {
        const size_t to = std::min(order.size(), from + batch);
        // The three lists must stay in step, as elt picks by the position field finds: with ids A,
        // B and costs 10, 12, product B is at position 2 and gets 12. cost and supplier begin with
        // a comma because they follow the first argument of elt.
        QByteArray cost, supplier, in;
        for (size_t i = from; i < to; ++i) {
            const tsaverun::trow &r = *last[order[i]];
            // 17 significant digits carry a double without loss; fewer could store a cost that
            // differs from the one in the stock rows.
            cost += ',' + QByteArray::number(r.cost, 'g', 17);
            supplier += ',';
            conn_->appendquoted(supplier, r.supplier.toUtf8());
            if (i > from)
                in += ',';
            conn_->appendquoted(in, ids[order[i]].toUtf8());
        }
        // MySQL assigns the columns of a single-table update from left to right, so netpurchase
        // takes the new costprice. Put first, it would take the old one.
        conn_->execute("update product set costprice=elt(field(id," + in + ")" + cost +
                       "),netpurchase=costprice,supplier=elt(field(id," + in + ")" + supplier + ") where id in (" +
                       in + ')');
    }
    return true;
}

void topeningstock::cancel()
{
    result_ = {};
    // Only a counter drawn for a document never saved goes back; that of a saved one is in use.
    if (!opened_ && drawncounter_ > 0 && counter_) {
        try {
            counter_->giveback(drawndivision_, *documentkind(QStringLiteral("inventoryidno")), drawncounter_);
        } catch (const std::exception &e) {
            // The failure is reported through result_, but cancelling goes on and the edits are
            // still dropped.
            refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
    }
    // Cleared in any case, so a second cancel does not give the same counter back again.
    drawncounter_ = 0;
    kit::DataSet *d = sqlinventorybalance;
    if (d->active() && d->editing())
        d->cancel();
    // Back to what is stored under the number.
    loadrows(transid);
}

// Works only on a document opened or saved here, and refuses as long as other documents refer to
// its lots.
bool topeningstock::deletedocument()
{
    result_ = {};
    const QString id = transid.trimmed();
    if (id.isEmpty() || !opened_)
        return false;
    // Taken before the transaction, since the audit text describes the rows as the grid holds
    // them.
    const tsummary s = summary();
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            tstockledger ledger(*conn_);
            // the products, locked before anything is read: a sale of them
            // waits, and one that took from the lots before is seen
            QStringList ids;
            {
                kit::SqlQuery p(QStringLiteral("sqlcheck"), conn_);
                p.setSql(QStringLiteral("select productid from inventory where transid=:ptransid and transtype=:ptype "
                                        "lock in share mode"));
                p.setParam(QStringLiteral("ptransid"), id);
                p.setParam(QStringLiteral("ptype"), stockcode::opening);
                p.open();
                for (p.first(); !p.eof(); p.next())
                    ids << str(&p, "productid");
            }
            ledger.lockproducts(ids);
            // Asked after the products are locked, so no document can draw from the lots between
            // this answer and the removal.
            const QStringList by = drawnby(id, true);
            if (!by.isEmpty())
                return refuse(QStringLiteral("str_confirmlinkedtrans2"), by.join(QStringLiteral(", ")));
            std::vector<tstockrow> kept;
            for (const tstockrow &r : ledger.documentrows(id))
                if (r.transtype != stockcode::opening)
                    kept.push_back(r);
            const QString summarytext = documentLogSummary(QStringLiteral("tfrminventorybalancefo"), LogAction::Delete,
                                                           id, summarytexts(s));
            // Written inside the transaction, so an attempt that is rolled back leaves no audit
            // row behind and a repeated one does not add a second.
            writeLogRow(makeLogRow(ctx_.userid, summarytext, logkind::inventorybalance), conn_, trans_);
            ledger.removedocument(id);
            // Rows of other types under this number survive the deletion; they are removed with
            // the rest and written again.
            if (!kept.empty())
                ledger.write(kept);
            removejournal(*conn_, id);
            guard.commit();
        } catch (const tclosedbooks &e) {
            return refuse(QStringLiteral("str_booksclosed"), QString::fromUtf8(e.what()));
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
        break;
    }
    // Reset only after the commit, so a refused or failed deletion leaves the document open with
    // its rows in the grid.
    opened_ = false;
    transid.clear();
    loadrows(QString());
    return true;
}
