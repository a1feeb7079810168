/*
 * Keeps the working copy of a customer's or supplier's payment or adjustment while it is entered
 * or browsed, and leaves the writing to a book. The mode tables pick the side and the module
 * class; a shared party module runs the header and line queries, and two subclasses add open
 * invoices and postings. Header and lines live in sqlheader and sqldetail, are read into a plain
 * tpayment or tadjustment, and go to tpaymentbook or tadjustbook on the same connection and
 * transaction. Call openlists before newdocument, which takes currency and rate from the lists it
 * opened.
 */
#include "finance/engine/payments/paymentdoc.h"

#include "app/balancemodule.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <cmath>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// A column the set does not have is skipped without a word, so the same code can serve tables
// whose columns differ; a misspelt name goes unnoticed for the same reason.
void setf(kit::DataSet *ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = ds->findField(L(name)))
        f->setValue(value);
}

bool hasrow(const kit::DataSet *ds) { return ds->active() && !ds->isEmpty(); }

// "column in (:p0,:p1 ...)" of the ";"-separated ids, each bound; empty
// for an empty list.
QString inlist(const QString &column, const QString &list, const QString &prefix, QVariantMap &binds)
{
    // For column "id", prefix "pdiv" and the list " A; B;;" this gives "id in (:pdiv0,:pdiv1)"
    // with pdiv0 = "A" and pdiv1 = "B". The index is the count of ids kept so far, so blanks leave
    // no gap in the names.
    QStringList names;
    for (const QString &raw : list.split(u';', Qt::SkipEmptyParts)) {
        const QString id = raw.trimmed();
        if (id.isEmpty())
            continue;
        const QString p = prefix + QString::number(names.size());
        names << QStringLiteral(":") + p;
        binds.insert(p, id);
    }
    // Callers must test for the empty result and leave the condition out: an empty list puts no
    // restriction on the query.
    if (names.isEmpty())
        return {};
    return column + QStringLiteral(" in (") + names.join(u',') + u')';
}

// Sets just the parameters the statement names, so the SQL has to be set on the query before this
// is called.
void bindall(kit::SqlQuery &q, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        if (q.sql().contains(u':' + it.key()))
            q.setParam(it.key(), it.value());
}

QString where(const QString &term) { return term.isEmpty() ? QString() : QStringLiteral(" where ") + term; }

// Gives the four factories below one body. The module is created with new and returned as a bare
// pointer, so the caller takes it over.
template <class M>
tdocmodule *make(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                 tdoccontext context)
{
    return new M(mode, connection, transaction, std::move(context));
}

tdocmodule *makereceivablepayment(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext x)
{
    return make<tpaymentdocmodule>(receivablepaymentmode, c, t, std::move(x));
}
tdocmodule *makepayablepayment(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext x)
{
    return make<tpaymentdocmodule>(payablepaymentmode, c, t, std::move(x));
}
tdocmodule *makereceivableadjust(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext x)
{
    return make<tadjustdocmodule>(receivableadjustmode, c, t, std::move(x));
}
tdocmodule *makepayableadjust(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext x)
{
    return make<tadjustdocmodule>(payableadjustmode, c, t, std::move(x));
}

// The side is chosen by the address of the mode, not by its contents: a copy of payablepaymentmode
// would be taken for the receivable side. Pass the global objects themselves.
const tpaymentside &paymentsideof(const tdocmode &mode)
{
    return &mode == &payablepaymentmode ? payablepayments : receivablepayments;
}
const tadjustside &adjustsideof(const tdocmode &mode)
{
    return &mode == &payableadjustmode ? payableadjusts : receivableadjusts;
}

} // namespace

const tdocfamily receivablepaymentfamily{"receivablepayment", "salespayments", nullptr, nullptr, nullptr, nullptr,
                                         nullptr, "transid", nullptr, "transdate", "transtime", "customerid",
                                         nullptr, nullptr, "salesid"};
const tdocfamily payablepaymentfamily{"payablepayment", "purchasepayments", nullptr, nullptr, nullptr, nullptr,
                                      nullptr, "transid", nullptr, "transdate", "transtime", "supplierid",
                                      nullptr, nullptr, "purchaseid"};
const tdocfamily receivableadjustfamily{"receivableadjust", "salesexpensesdetail", nullptr, nullptr, nullptr,
                                        nullptr, nullptr, "transid", nullptr, "transdate", "transtime",
                                        "customerid", nullptr, nullptr, "salesid"};
const tdocfamily payableadjustfamily{"payableadjust", "purchaseexpensesdetail", nullptr, nullptr, nullptr,
                                     nullptr, nullptr, "transid", nullptr, "transdate", "transtime",
                                     "supplierid", nullptr, nullptr, "purchaseid"};

// The last member is the factory, which ties the mode to its module class. The count and list
// statements carry no where clause, because doclist and the constructor append their own text to
// them.
const tdocmode receivablepaymentmode{
    "receivable payment", 0, &receivablepaymentfamily,
    {"055", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "salespaymentidno", logkind::receivablepayment, "tfrmreceivablepaymentfo", "tfrmreceivablepaymentfo",
    "frmreceivablepaymentfo", "cap_receivablepayment", "transaction/ReceivablePayment", nullptr,
    "./config/frmreceivablepayment.sta", "select count(*) as total from receivablepayment",
    "select * from receivablepayment", true, false, false, makereceivablepayment};
const tdocmode payablepaymentmode{
    "payable payment", 0, &payablepaymentfamily,
    {"035", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "purchasepaymentidno", logkind::payablepayment, "tfrmpayablepaymentfo", "tfrmpayablepaymentfo",
    "frmpayablepaymentfo", "cap_payablepayment", "transaction/PayablePayment", nullptr,
    "./config/frmpayablepayment.sta", "select count(*) as total from payablepayment",
    "select * from payablepayment", true, false, false, makepayablepayment};
const tdocmode receivableadjustmode{
    "receivable adjustment", 0, &receivableadjustfamily,
    {"056", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "receivableadjustidno", logkind::receivableadjust, "tfrmreceivableadjustfo", "tfrmreceivableadjustfo",
    "frmreceivableadjustfo", "cap_receivableadjust", "transaction/ReceivableAdjust", nullptr,
    "./config/frmreceivableadjust.sta", "select count(*) as total from receivableadjust",
    "select * from receivableadjust", true, false, false, makereceivableadjust};
const tdocmode payableadjustmode{
    "payable adjustment", 0, &payableadjustfamily,
    {"036", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "payableadjustidno", logkind::payableadjust, "tfrmpayableadjustfo", "tfrmpayableadjustfo",
    "frmpayableadjustfo", "cap_payableadjust", "transaction/PayableAdjust", nullptr,
    "./config/frmpayableadjust.sta", "select count(*) as total from payableadjust",
    "select * from payableadjust", true, false, false, makepayableadjust};

// Copies the user and the callbacks for rights, texts and amounts, so that the books work under
// the same rights as the window.
tpaymentcontext paymentcontext(const tdoccontext &context)
{
    tpaymentcontext c;
    c.userid = context.userid;
    c.right = context.right;
    c.text = context.text;
    c.formatreal = context.formatreal;
    return c;
}

// The context is moved into the base, so the code after that reads it from ctx_. The side is told
// from the party column alone: "customerid" means receivable, another name payable.
tpartydocmodule::tpartydocmodule(const tdocmode &mode, const char *party, kit::tmysqlconnection *connection,
                                 kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tdocmodule(mode, connection, transaction, std::move(context), parent),
      sqlheader(new kit::SqlQuery(QStringLiteral("sqlheader"), connection, transaction, this)),
      sqlcount(new kit::SqlQuery(QStringLiteral("sqlcount"), connection, transaction, this)),
      sqldetail(new kit::SqlQuery(QStringLiteral("sqldetail"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqlcurrency(new kit::SqlQuery(QStringLiteral("sqlcurrency"), connection, transaction, this)),
      sqlparty(new kit::SqlQuery(QStringLiteral("sqlparty"), connection, transaction, this)), party_(party),
      receivable_(QLatin1String(party) == QLatin1String("customerid"))
{
    // Sorted by date, time and number, so the last row is the latest document; openlist relies on
    // this when it moves to the end.
    sqlheader->setSql(L(mode.listsql) + QStringLiteral(" order by transdate,transtime,transid"));
    sqlheader->setKeyFields(QStringLiteral("transid"));
    sqlcount->setSql(L(mode.countsql));
    sqldetail->setSql(QStringLiteral("select * from %1 where %2=:pid order by transid")
                          .arg(L(mode.family->detailtable), L(mode.family->detailidcolumn)));
}

tpartydocmodule::~tpartydocmodule() = default;

std::vector<kit::DataSet *> tpartydocmodule::details() const { return {sqldetail}; }

// Gives an empty text for a closed set, a missing column and a null alike; callers that must tell
// these apart look at the field themselves.
QString tpartydocmodule::str(const kit::DataSet *ds, const char *name) const
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// As str, with 0 for a closed set, a missing column or a null.
double tpartydocmodule::num(const kit::DataSet *ds, const char *name) const
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}

tdoclist tpartydocmodule::doclist() const
{
    // Without the right to see others' documents: one's own; a user locked
    // to his division: the documents of his divisions.
    tdoclist l;
    // Each restriction is a term of its own, joined with "and"; the brackets around each keep the
    // "or" of the user term from reaching into the division term.
    QStringList terms;
    if (!righton(moderight("002"))) {
        terms << QStringLiteral("(usercreate=:plistuser or useredit=:plistuser)");
        l.binds.insert(QStringLiteral("plistuser"), ctx_.userid);
    }
    if (righton(L(docright::divisionlocked))) {
        const QString in =
            inlist(QStringLiteral("division"), listright(L(docright::defaultdivision)), QStringLiteral("plistdiv"), l.binds);
        if (!in.isEmpty())
            terms << u'(' + in + u')';
    }
    // The count and the list take the same condition, so the number of documents agrees with the
    // rows; both need the values in l.binds.
    const QString w = where(terms.join(QStringLiteral(" and ")));
    l.countsql = L(mode().countsql) + w;
    l.headersql = L(mode().listsql) + w + QStringLiteral(" order by transdate,transtime,transid");
    return l;
}

void tpartydocmodule::openlists()
{
    // The divisions offered are leaves only (isgroup=0), narrowed to the ids in the user's right
    // when it lists some.
    QVariantMap binds;
    const QString in = inlist(QStringLiteral("id"), listright(L(docright::divisions)), QStringLiteral("pdiv"), binds);
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description,exchangerateacc from division where isgroup=0") +
                        (in.isEmpty() ? QString() : QStringLiteral(" and ") + in) + QStringLiteral(" order by id"));
    bindall(*sqldivision, binds);
    sqldivision->open();
    kit::SqlQuery company(QStringLiteral("sqlcompany"), conn_, trans_);
    company.setSql(QStringLiteral("select defcurrency from company limit 1"));
    company.open();
    // Kept in a member because newdocument needs it later, both as the currency to fall back on
    // and to find the default rate.
    defcurrency_ = company.isEmpty() ? QString() : str(&company, "defcurrency");
    sqlcurrency->close();
    sqlcurrency->setSql(QStringLiteral("select id,name,symbol,rate from currencies where isactive=1 order by id"));
    sqlcurrency->open();
}

tdocentry tpartydocmodule::enterparty()
{
    // Cleared before anything can return, so an empty or unknown party never leaves the previous
    // one marked as found.
    partyfound_ = false;
    const QString id = str(sqlheader, party_).trimmed();
    sqlparty->close();
    if (id.isEmpty())
        return tdocentry::empty;
    // The party is looked up within the groups the user's right lists, so one outside them answers
    // notfound just like an id that does not exist. A customer must also be active; a supplier is
    // not tested for that.
    QVariantMap binds;
    const QString groups = inlist(QLatin1String(receivable_ ? "customergroup" : "suppliergroup"),
                                  listright(partygroupright()), QStringLiteral("pgroup"), binds);
    QString sql = QStringLiteral("select * from ") + QLatin1String(receivable_ ? "customer" : "supplier") +
                  QStringLiteral(" where id=:pid");
    if (receivable_)
        sql += QStringLiteral(" and isactive=1");
    if (!groups.isEmpty())
        sql += QStringLiteral(" and ") + groups;
    sqlparty->setSql(sql);
    sqlparty->setParam(QStringLiteral("pid"), id);
    bindall(*sqlparty, binds);
    sqlparty->open();
    partyfound_ = !sqlparty->isEmpty();
    return partyfound_ ? tdocentry::ok : tdocentry::notfound;
}

// Changes rateused only; ratedefault keeps the rate of the company's currency. An unknown currency
// leaves the rate as it stands, and a document merely shown is not touched.
void tpartydocmodule::entercurrency()
{
    kit::DataSet *h = sqlheader;
    if (!h->editing())
        return;
    const QString c = str(h, "currtrans");
    if (!c.isEmpty() && sqlcurrency->active() && sqlcurrency->locate(QStringLiteral("id"), c))
        setf(h, "rateused", num(sqlcurrency, "rate"));
}

void tpartydocmodule::openlist()
{
    sqlheader->close();
    sqlheader->open();
    if (!sqlheader->isEmpty())
        sqlheader->last();
    showdetail();
}

// Reopens the lines for the header's current number. Line changes not yet saved are lost with the
// close, so callers check for them first or mean to drop them.
void tpartydocmodule::showdetail()
{
    sqldetail->close();
    sqldetail->setParam(QStringLiteral("pid"),
                        hasrow(sqlheader) || sqlheader->editing() ? str(sqlheader, "transid") : QString());
    sqldetail->open();
}

void tpartydocmodule::newdocument()
{
    // The saved state, the drawn number and the last result belong to the previous document and
    // are dropped before the new header is begun.
    seteditingsaved(false);
    forgetnumber();
    setsavefailed(false);
    clearresult();
    if (!sqlheader->active())
        openlist();
    // The line being typed is cancelled first, then the posted but unsaved lines, so nothing from
    // the previous document reaches the new one.
    if (sqldetail->active()) {
        if (sqldetail->editing())
            sqldetail->cancel();
        sqldetail->cancelUpdates();
    }
    // A header in edit is given up, but one already in insert is kept and filled again, so
    // pressing "new" twice does not append two rows.
    if (sqlheader->editing() && sqlheader->state() != kit::DataSetState::Insert)
        sqlheader->cancel();
    if (sqlheader->state() != kit::DataSetState::Insert)
        sqlheader->append();
    kit::DataSet *h = sqlheader;
    const QDate date = righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate
                                                                                       : QDate::currentDate();
    const QTime now = QTime::currentTime();
    setf(h, "transdate", date);
    // Built from hours, minutes and seconds to drop the milliseconds.
    setf(h, "transtime", QTime(now.hour(), now.minute(), now.second()));
    setf(h, "transid", QString());
    // The right may hold several divisions separated by ";"; the first is the default, so "D1;D2"
    // gives "D1".
    setf(h, "division", listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed());
    // the company's currency at its rate, unless the user has his own
    QString currency = listright(QStringLiteral("005001")).trimmed();
    if (currency.isEmpty())
        currency = defcurrency_;
    // The default rate is that of the company's currency, or 1 when it is not listed or its rate
    // is not above zero, so it is never zero here.
    double rate = 1;
    if (sqlcurrency->active() && !defcurrency_.isEmpty() && sqlcurrency->locate(QStringLiteral("id"), defcurrency_))
        rate = num(sqlcurrency, "rate") > 0 ? num(sqlcurrency, "rate") : 1.0;
    setf(h, "currtrans", currency);
    setf(h, "ratedefault", rate);
    // Set first as the fallback, then replaced by entercurrency when the document's currency is
    // listed. With a company currency at 1 and a user's own at 15000, ratedefault ends as 1 and
    // rateused as 15000.
    setf(h, "rateused", rate);
    entercurrency();
    setf(h, "printed", 0);
    setf(h, "memo", QString());
    setf(h, "memoedit", QString());
    showdetail();
}

tdocentry tpartydocmodule::choosedivision(const QString &division)
{
    clearresult();
    kit::DataSet *h = sqlheader;
    // A number drawn for the old division is given back before the division changes. If that fails
    // the division stays as it was and the error text becomes the result.
    try {
        givebacknumber();
    } catch (const std::exception &e) {
        refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
        return tdocentry::refused;
    }
    if (!h->editing())
        return tdocentry::refused;
    setf(h, "division", division);
    // A number is drawn only for a new document with automatic numbering and a division chosen;
    // otherwise the division is accepted without one.
    if (division.isEmpty() || !autonumbered() || h->state() != kit::DataSetState::Insert || !conn_)
        return tdocentry::ok;
    return drawnumber(division) ? tdocentry::ok : tdocentry::refused;
}

// Starts a line, or takes the one already being inserted and sets its amounts back to zero; a
// second call therefore adds no second row.
void tpartydocmodule::newline()
{
    kit::DataSet *d = sqldetail;
    if (!d->active())
        showdetail();
    if (d->state() != kit::DataSetState::Insert)
        d->append();
    linedefaults(*d);
}

void tpartydocmodule::linedefaults(kit::DataSet &lines)
{
    kit::DataSet *d = sqldetail;
    // Does nothing for another data set or a line that is not new, so stored amounts are not
    // reset.
    if (&lines != d || d->state() != kit::DataSetState::Insert)
        return;
    setf(d, family().detailidcolumn, str(sqlheader, "transid"));
    setf(d, "debit", 0.0);
    setf(d, "credit", 0.0);
}

// True means there was nothing to post or the line was posted; false means the line named no
// invoice and was dropped.
bool tpartydocmodule::postline()
{
    kit::DataSet *d = sqldetail;
    if (!d->editing())
        return true;
    // The column of the invoice reference is the detail id column with "ref" added.
    const QString refcolumn = L(family().detailidcolumn) + QStringLiteral("ref");
    if (str(d, refcolumn.toLatin1().constData()).trimmed().isEmpty()) {
        d->cancel();
        return false;
    }
    d->post();
    return true;
}

bool tpartydocmodule::saveheader()
{
    step("header");
    // the working copy: the book writes the document
    if (sqldetail->editing())
        postline();
    if (sqlheader->editing())
        sqlheader->post();
    return true;
}

// Drops the local changes and reads the list again, then returns to the document with this number.
// An empty number leaves the window on the last document, as after a deletion.
void tpartydocmodule::reread(const QString &id)
{
    // The changes are only dropped locally, since the book has written the document itself;
    // keeping them would leave pending rows beside the stored ones.
    if (sqldetail->active())
        sqldetail->cancelUpdates();
    if (sqlheader->active())
        sqlheader->cancelUpdates();
    openlist();
    if (id.isEmpty())
        return;
    if (sqlheader->locate(QStringLiteral("transid"), id))
        showdetail();
    else if (opendocument(id)) // the window held one document looked up by its number (a collective run's)
        showdetail();
}

// The number is read into a text of its own before reread cancels the header's changes, which
// would otherwise take it along.
void tpartydocmodule::aftersave() { reread(str(sqlheader, "transid")); }

void tpartydocmodule::afterdelete(bool deleted)
{
    if (deleted)
        reread({});
}

tpaymentdocmodule::tpaymentdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                     kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tpartydocmodule(mode, paymentsideof(mode).party, connection, transaction, std::move(context), parent),
      sqlpaymenttypes(new kit::SqlQuery(QStringLiteral("sqlpayments"), connection, transaction, this)),
      side_(paymentsideof(mode))
{
    // what the grid shows of each line's invoice
    for (const char *name : {"invoicedate"})
        sqldetail->addCalcField(L(name), kit::FieldType::DateTime);
    for (const char *name : {"duedays", "earlydiscdays"})
        sqldetail->addCalcField(L(name), kit::FieldType::Integer);
    for (const char *name : {"brutto", "tax", "invoicebalance", "earlydiscvalue", "invbalance", "realpayment"})
        sqldetail->addCalcField(L(name), kit::FieldType::Float);
    // The calculated columns of a line paying 100 with a discount of 2 on an invoice with 250
    // open: realpayment 98, invoicebalance 250, invbalance 150.
    sqldetail->OnCalcFields = [this](kit::DataSet &d) {
        // read straight from the record: the rows are computed while the set opens
        auto value = [&d](const char *name) {
            kit::Field *f = d.findField(L(name));
            return f ? f->value() : QVariant();
        };
        const topeninvoice *inv = findinvoice(invoices_, value(side_.lineref).toString());
        const double debit = value("debit").toDouble(), disc = value("discountvalue").toDouble();
        // Set before the invoice is tested, as it needs only the line; a line whose invoice is not
        // among the open ones still shows its net.
        setf(&d, "realpayment", debit - disc);
        if (!inv)
            return;
        setf(&d, "invoicedate", inv->date);
        setf(&d, "duedays", inv->duedays);
        setf(&d, "earlydiscdays", inv->earlydiscdays);
        setf(&d, "brutto", inv->brutto);
        setf(&d, "tax", inv->tax);
        setf(&d, "invoicebalance", inv->balance);
        setf(&d, "earlydiscvalue", inv->earlydiscvalue);
        setf(&d, "invbalance", inv->balance - debit);
    };
    sqldetail->AfterOpen = [this](kit::DataSet &d) {
        bindlines(d);
        emit totalschanged();
    };
    // while the payment is entered its amount is the net of its lines
    sqldetail->AfterPost = [this](kit::DataSet &) {
        if (sqlheader->editing())
            setf(sqlheader, "amount", totals().real);
        emit totalschanged();
    };
    sqldetail->AfterDelete = sqldetail->AfterPost;
    sqldetail->AfterCancel = sqldetail->AfterPost;
}

// Reads the window into a plain payment without changing it. The amount is the net of the lines,
// not the header's own field, so the two can differ while an amount typed there has not been
// allocated.
tpayment tpaymentdocmodule::payment() const
{
    tpayment p;
    const kit::DataSet *h = sqlheader;
    p.transid = str(h, "transid").trimmed();
    p.party = str(h, side_.party).trimmed();
    p.division = str(h, "division");
    if (kit::Field *f = h->findField(QStringLiteral("transdate")))
        p.date = f->asDate();
    if (kit::Field *f = h->findField(QStringLiteral("transtime")))
        p.time = f->value().toTime();
    if (kit::Field *f = h->findField(QStringLiteral("duedate")); f && !f->isNull())
        p.duedate = f->asDate();
    p.currtrans = str(h, "currtrans");
    p.ratedefault = num(h, "ratedefault");
    p.rateused = num(h, "rateused");
    kit::Field *type = h->findField(QStringLiteral("paymenttype"));
    // -1 stands for no type chosen, so a type with id 0 stays distinct.
    p.paymenttype = type && !type->isNull() ? type->asInteger() : -1;
    p.refpayment = str(h, "refpayment");
    kit::Field *accepted = h->findField(QStringLiteral("accepted"));
    // Accepted unless the column holds a plain 0: a missing column or a null counts as accepted.
    p.accepted = !accepted || accepted->isNull() || accepted->asInteger() != 0;
    p.memo = str(h, "memo");
    p.memoedit = str(h, "memoedit");
    p.usercreate = str(h, "usercreate");
    // the lines as shown, the one being typed too, without moving (a move
    // would post it)
    kit::DataSet *d = sqldetail;
    double net = 0;
    if (d->active()) {
        kit::Field *ref = d->findField(L(side_.lineref)), *debit = d->findField(QStringLiteral("debit")),
                   *percent = d->findField(QStringLiteral("discountpercent")),
                   *value = d->findField(QStringLiteral("discountvalue"));
        for (int row = 0; ref && debit && row < d->displayRowCount(); ++row) {
            tpaymentline l;
            l.invoice = d->displayValue(row, ref->index()).toString();
            // The blank row that waits for input is no line of the payment; a blank reference on
            // any other row is passed on.
            if (l.invoice.trimmed().isEmpty() && d->isInsertRow(row))
                continue;
            l.debit = d->displayValue(row, debit->index()).toDouble();
            l.discountpercent = percent ? d->displayValue(row, percent->index()).toDouble() : 0;
            l.discountvalue = value ? d->displayValue(row, value->index()).toDouble() : 0;
            net += l.real();
            p.lines.push_back(l);
        }
    }
    p.amount = net;
    return p;
}

bool tpaymentdocmodule::postline()
{
    // A line that pays nothing is dropped before the shared check of its reference; amounts below
    // 1e-9 count as nothing, so a rounding remainder does not make a line.
    kit::DataSet *d = sqldetail;
    if (d->editing() && std::abs(num(d, "debit")) < 1e-9) {
        d->cancel();
        return false;
    }
    return tpartydocmodule::postline();
}

void tpaymentdocmodule::headermoved()
{
    // the invoices first: the lines show what is open of them
    enterparty();
    showdetail();
}

QString tpaymentdocmodule::editright() const
{
    // Works on the document shown; both connection and transaction must be set, as the book takes
    // them by reference.
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    return book.editright(payment());
}

QString tpaymentdocmodule::deleteright() const
{
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    return book.deleteright(payment());
}

void tpaymentdocmodule::openlists()
{
    tpartydocmodule::openlists();
    QVariantMap binds;
    const QString in = inlist(QStringLiteral("id"), listright(QStringLiteral("009001")), QStringLiteral("ptype"), binds);
    sqlpaymenttypes->close();
    sqlpaymenttypes->setSql(QStringLiteral("select id,name,paymentacc,cashdiscacc,expenseacc,kind from paymenttype") +
                            where(in) + QStringLiteral(" order by id"));
    bindall(*sqlpaymenttypes, binds);
    sqlpaymenttypes->open();
}

void tpaymentdocmodule::newdocument()
{
    // Cleared before the shared part, which reopens the lines: their calculated columns and the
    // totals sent on opening would otherwise use the previous party's invoices.
    invoices_.clear();
    partybalance_ = 0;
    maxamount_ = 1e38;
    tpartydocmodule::newdocument();
    kit::DataSet *h = sqlheader;
    setf(h, "amount", 0.0);
    setf(h, "refpayment", QString());
    setf(h, "accepted", 1);
    setf(h, "duedate", str(h, "transdate").isEmpty() ? QDate::currentDate() : h->fieldByName(QStringLiteral("transdate"))->asDate());
    const QVariant type = right(QStringLiteral("009002"));
    if (type.isValid() && !type.toString().trimmed().isEmpty())
        setf(h, "paymenttype", type.toString().trimmed().toInt());
    // Called last, since it reads the type, the date and the number just set.
    enterpaymenttype();
}

tdocentry tpaymentdocmodule::enterparty()
{
    // The invoices are read only for a party found; for an empty or refused one the list and the
    // balance are emptied, so no line can be checked against another party's invoices.
    const tdocentry e = tpartydocmodule::enterparty();
    if (e == tdocentry::ok)
        loadinvoices();
    else {
        invoices_.clear();
        partybalance_ = 0;
    }
    // the stored lines show what is open of their invoices now
    if (sqldetail->active() && !sqldetail->editing() && !sqldetail->updatesPending())
        showdetail();
    emit totalschanged();
    return e;
}

void tpaymentdocmodule::loadinvoices()
{
    invoices_.clear();
    partybalance_ = 0;
    if (!partyfound() || !conn_)
        return;
    // The query depends on party, own number, moment, rates and currency, all taken from the
    // header as it stands now; after a change to one of them the list holds the old state until
    // this runs again.
    const tpayment p = payment();
    invoices_ = openinvoices(side_, *conn_, p.party, p.transid, p.moment(), p.reversefactor(), p.currtrans,
                             &partybalance_);
}

// Returns the kind of the chosen type, or -1 when none is set or it is not in the list. The
// ceiling is reset to 1e38 first, so the limit of a down payment does not stay after another type
// is chosen.
int tpaymentdocmodule::enterpaymenttype()
{
    kit::DataSet *h = sqlheader;
    kit::Field *type = h->findField(QStringLiteral("paymenttype"));
    maxamount_ = 1e38;
    if (!type || type->isNull() || !sqlpaymenttypes->active() ||
        !sqlpaymenttypes->locate(QStringLiteral("id"), type->asInteger()))
        return -1;
    const int kind = static_cast<int>(num(sqlpaymenttypes, "kind"));
    // A document only shown tells its kind, but its fields and the ceiling are left alone.
    if (!h->editing())
        return kind;
    if (kind == paymentkind::downpayment) {
        // at most what the party has paid down by this type
        const tpayment p = payment();
        kit::SqlQuery dp(QStringLiteral("sqlDP"), conn_, trans_);
        dp.setSql(downpaymentbalancesql(side_.downpayments, side_.party));
        dp.setParam(QStringLiteral("pid"), p.party);
        // Date and time run together in fixed width, so 2 March 2024 at 09:05:07 becomes
        // "2024/03/02090507", and the order of the texts is the order of the moments.
        dp.setParam(QStringLiteral("pdate"), p.moment().toString(QStringLiteral("yyyy/MM/ddHHmmss")));
        dp.setParam(QStringLiteral("ptransid"), p.transid);
        dp.setParam(QStringLiteral("ppayment"), p.paymenttype);
        dp.open();
        // With no row there is nothing paid down, and the ceiling is 0 rather than unlimited.
        maxamount_ = dp.isEmpty() ? 0 : num(&dp, "balance");
        setf(h, "accepted", 1);
    } else if (kind == paymentkind::settled) {
        // This kind needs no reference and falls due on the day of the payment, so a reference or
        // due date left from another type is overwritten.
        setf(h, "refpayment", QString());
        if (kit::Field *d = h->findField(QStringLiteral("transdate")))
            setf(h, "duedate", d->asDate());
        setf(h, "accepted", 1);
    }
    return kind;
}

void tpaymentdocmodule::enterduedate()
{
    kit::DataSet *h = sqlheader;
    if (!h->editing())
        return;
    kit::Field *due = h->findField(QStringLiteral("duedate"));
    kit::Field *date = h->findField(QStringLiteral("transdate"));
    // Due on the payment's own date counts as accepted, any other date as not yet: a payment of 1
    // March due 15 March gets 0. Choosing one of the two kinds above sets 1 again.
    if (due && date)
        setf(h, "accepted", due->asDate() == date->asDate() ? 1 : 0);
}

const topeninvoice *tpaymentdocmodule::lineinvoice() const
{
    return hasrow(sqldetail) || sqldetail->editing() ? findinvoice(invoices_, str(sqldetail, side_.lineref)) : nullptr;
}

// Spreads the header's amount over the open invoices and returns the number of lines added; 0 when
// nothing is being entered or the amount is not above zero. Without replace, the lines already
// there are kept and the new ones follow them.
int tpaymentdocmodule::allocate(bool replace)
{
    kit::DataSet *h = sqlheader;
    kit::DataSet *d = sqldetail;
    // Read before any line is posted or removed, because each of these writes the net of the lines
    // into the header. Replacing lines of 60 and 40 without discounts brings the header to 40 and
    // then 0, while the walk still spreads the 100 typed.
    const double amount = num(h, "amount");
    if (!h->editing() || !(amount > 0))
        return 0;
    if (d->editing())
        postline();
    if (replace)
        while (hasrow(d)) {
            d->first();
            d->remove();
        }
    std::vector<tpaymentline> lines = payment().lines;
    // Lines up to this index are in the data set already; only those the walk adds behind them are
    // appended below.
    const size_t before = lines.size();
    QString stopped;
    ::allocate(amount, invoices_, lines, &stopped);
    // While this is set, the line handlers skip the invoice check and the recomputing of the
    // discount, so the lines go in as the walk computed them.
    entering_ = true;
    for (size_t i = before; i < lines.size(); ++i) {
        newline();
        // The invoice goes in before the amount, because the amount's own rule caps it against the
        // invoice the line names.
        setf(d, side_.lineref, lines[i].invoice);
        setf(d, "debit", lines[i].debit);
        d->post();
    }
    entering_ = false;
    // an invoice kept on the payment ends the walk there: said, as when it is typed twice
    if (!stopped.isEmpty()) {
        refuse(QStringLiteral("str_duplicatekey"), stopped);
        tell(QStringLiteral("str_duplicatekey"), stopped);
    }
    emit totalschanged();
    return static_cast<int>(lines.size() - before);
}

tdocentry tpaymentdocmodule::enterinvoice(const QString &invoice)
{
    const QString id = invoice.trimmed();
    if (id.isEmpty())
        return tdocentry::empty;
    // Only an invoice in the party's loaded list is accepted, so the party has to be entered
    // first.
    if (!findinvoice(invoices_, id)) {
        refuse(QStringLiteral("str_invoicenotopen"), id);
        tell(QStringLiteral("str_invoicenotopen"), id);
        return tdocentry::refused;
    }
    // one line per invoice (read as shown: a move would post the line)
    kit::DataSet *d = sqldetail;
    kit::Field *ref = d->findField(L(side_.lineref));
    int same = 0;
    // The row being typed is left out of the comparison; otherwise entering its own invoice again
    // would count as a duplicate.
    for (int row = 0; ref && row < d->displayRowCount(); ++row)
        if (row != d->currentDisplayRow() && d->displayValue(row, ref->index()).toString().trimmed() == id)
            ++same;
    if (same > 0) {
        refuse(QStringLiteral("str_duplicatekey"), id);
        tell(QStringLiteral("str_duplicatekey"), id);
        return tdocentry::duplicate;
    }
    return tdocentry::ok;
}

// The date the discount is judged by; today while the header has none.
QDate paymentdate(const kit::DataSet *h)
{
    kit::Field *f = h->findField(QStringLiteral("transdate"));
    return f && !f->isNull() ? f->asDate() : QDate::currentDate();
}

void tpaymentdocmodule::enterdebit()
{
    kit::DataSet *d = sqldetail;
    // Setting the amount here can bring the handler back to this method; entering_ ends that
    // second call at once.
    if (!d->editing() || entering_)
        return;
    tpaymentline l;
    l.invoice = str(d, side_.lineref);
    l.discountpercent = num(d, "discountpercent");
    entering_ = true;
    enteramount(l, num(d, "debit"), lineinvoice(), paymentdate(sqlheader));
    setf(d, "debit", l.debit);
    // A line with no open invoice keeps the discount it has, as there is nothing to compute one
    // from.
    if (lineinvoice()) {
        setf(d, "discountpercent", l.discountpercent);
        setf(d, "discountvalue", l.discountvalue);
    }
    entering_ = false;
}

// Turns a typed percentage into the discount value; the debit stays as it is. Needs an open
// invoice on the line.
void tpaymentdocmodule::enterpercent()
{
    kit::DataSet *d = sqldetail;
    const topeninvoice *inv = lineinvoice();
    if (!d->editing() || !inv || entering_)
        return;
    entering_ = true;
    setf(d, "discountvalue", discountvalue(*inv, num(d, "discountpercent")));
    entering_ = false;
}

// Puts the whole open balance on the current line, then has enterdebit work out the discount that
// goes with it. Without an open invoice, or outside entry, nothing happens.
void tpaymentdocmodule::payinfull()
{
    kit::DataSet *d = sqldetail;
    const topeninvoice *inv = lineinvoice();
    if (!inv || !sqlheader->editing())
        return;
    if (!d->editing())
        d->edit();
    setf(d, "debit", inv->balance);
    enterdebit();
}

tpaymenttotals tpaymentdocmodule::totals() const { return paymenttotals(payment().lines, partybalance_); }

// Runs each time the lines are opened, from AfterOpen, and sets the handlers on the fields of that
// set.
void tpaymentdocmodule::bindlines(kit::DataSet &lines)
{
    // the lines' own rules: the amount capped, the discount with it, the
    // read-only columns from the open invoices
    if (kit::Field *f = lines.findField(QStringLiteral("debit"))) {
        f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
            bool ok = false;
            const double typed = v.toDouble(&ok);
            // Text that is no number and negative amounts are refused with a message; a larger
            // amount than allowed is not refused but replaced by the capped one.
            if (!ok || typed < 0) {
                accept = false;
                tell(QStringLiteral("str_invalidnumber"), v.toString());
                return;
            }
            v = capamount(typed, lineinvoice());
        };
        f->ondataentered = [this](kit::Field &) { enterdebit(); };
    }
    if (kit::Field *f = lines.findField(QStringLiteral("discountpercent"))) {
        f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
            if (v.toDouble() < 0) {
                accept = false;
                tell(QStringLiteral("str_invalidnumber"), v.toString());
            }
        };
        f->ondataentered = [this](kit::Field &) { enterpercent(); };
    }
    if (kit::Field *f = lines.findField(QStringLiteral("discountvalue")))
        f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
            if (v.toDouble() < 0) {
                accept = false;
                tell(QStringLiteral("str_invalidnumber"), v.toString());
            }
        };
    if (kit::Field *f = lines.findField(L(side_.lineref))) {
        f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
            // The same invoice entered again is let through without a check, as are the lines that
            // allocate writes.
            if (entering_ || v.toString().trimmed() == fl.asString())
                return;
            const tdocentry e = enterinvoice(v.toString());
            // An empty reference is allowed, so the field can be cleared; such a line is dropped
            // when it is posted.
            accept = e == tdocentry::ok || e == tdocentry::empty;
        };
    }
}

QStringList tpaymentdocmodule::auditvalues()
{
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    return book.auditvalues(payment());
}

bool tpaymentdocmodule::savepostings()
{
    step("payment");
    // The book gets the payment as read from the window and whether it replaces a saved one; when
    // it refuses, its result becomes this module's, so the window can show the reason.
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    if (book.save(payment(), editingsaved()))
        return true;
    resultref() = book.result();
    return false;
}

bool tpaymentdocmodule::deletechecks()
{
    // the execution's journal would stay without its payment
    const QString id = str(sqlheader, "transid");
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    if (book.girosexecuted(id))
        return refuse(QStringLiteral("str_giroexecuted"), id);
    return true;
}

void tpaymentdocmodule::deletelines(const QString &id)
{
    // The payment is loaded from the database, not read from the window, so what is taken back is
    // what was stored; if it cannot be loaded, nothing is taken back.
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    tpayment p;
    if (book.load(id, p))
        book.takeback(p);
}

bool tpaymentdocmodule::deletedocument(const QStringList &values, bool approved)
{
    clearresult();
    // Only a document shown can be deleted, not one in entry. The book does the whole deletion;
    // the lists are read again only when it succeeded, so after a refusal the window stays where
    // it was.
    if (!hasrow(sqlheader) || sqlheader->editing())
        return false;
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    const bool deleted = book.remove(str(sqlheader, "transid"), values, approved);
    if (!deleted)
        resultref() = book.result();
    afterdelete(deleted);
    return deleted;
}

tadjustdocmodule::tadjustdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                   kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tpartydocmodule(mode, adjustsideof(mode).party, connection, transaction, std::move(context), parent),
      sqltypes(new kit::SqlQuery(QStringLiteral("sqltypes"), connection, transaction, this)),
      side_(adjustsideof(mode))
{
}

void tadjustdocmodule::openlists()
{
    tpartydocmodule::openlists();
    // the types the user may use when his rights list them, else all
    QVariantMap binds;
    const QString in = inlist(QStringLiteral("id"), listright(typeright("003")), QStringLiteral("ptype"), binds);
    sqltypes->close();
    sqltypes->setSql(QStringLiteral("select id,name from ") + L(side_.types) + where(in) +
                     QStringLiteral(" order by id"));
    bindall(*sqltypes, binds);
    sqltypes->open();
}

QString tadjustdocmodule::typeright(const char *item) const
{
    // The first three digits tell the side, the rest the item: "003" on the receivable side gives
    // "029003", on the payable side "028003".
    return L(side_.receivable ? "029" : "028") + L(item);
}

void tadjustdocmodule::newdocument()
{
    invoices_.clear();
    partybalance_ = 0;
    tpartydocmodule::newdocument();
    setf(sqlheader, "debit", 0.0);
    setf(sqlheader, "credit", 0.0);
    // the user's default type, which the line takes at the save
    bool isnumber = false;
    // A default is taken only when the right holds a single number; "3;5" does not convert and
    // leaves the type unset.
    const int type = listright(typeright("004")).trimmed().toInt(&isnumber);
    if (isnumber)
        setf(sqlheader, "expensestype", type);
}

tdocentry tadjustdocmodule::enterparty()
{
    const tdocentry e = tpartydocmodule::enterparty();
    // Emptied for every outcome, before the adjustment is read, so a party not found leaves no
    // invoices of the one before.
    invoices_.clear();
    partybalance_ = 0;
    if (e == tdocentry::ok && conn_) {
        const tadjustment a = adjustment();
        // what is open without this adjustment
        invoices_ = openinvoices(*side_.payments, *conn_, a.party, a.transid, QDateTime(a.date, a.time),
                                 a.reversefactor(), a.currtrans, &partybalance_);
        // the invoice a saved adjustment names, open or not, while it is
        // one of this party's; one of another party (the party changed in
        // entry) is named no more
        if (!a.invoice.isEmpty() && !findinvoice(invoices_, a.invoice)) {
            const tpaymentside &ps = *side_.payments;
            kit::SqlQuery q(QStringLiteral("sqlpartyinvoice"), conn_, trans_);
            q.setSql(QStringLiteral("select %1 from %2 where %1=:pid and %3=:pparty")
                         .arg(L(ps.invoiceid), L(ps.invoices), L(ps.invoiceparty)));
            q.setParam(QStringLiteral("pid"), a.invoice);
            q.setParam(QStringLiteral("pparty"), a.party);
            q.open();
            if (!q.isEmpty()) {
                topeninvoice i;
                // Only the number is filled in: the entry is there so that the invoice is found by
                // its id, not to tell an amount.
                i.id = a.invoice;
                invoices_.push_back(i);
            } else if (sqlheader->editing()) {
                kit::DataSet *d = sqldetail;
                if (!d->editing()) {
                    d->first();
                    d->edit();
                }
                setf(d, side_.lineref, QString());
                d->post();
            }
        }
    }
    emit totalschanged();
    return e;
}

// An adjustment names one invoice, so choosing another overwrites the first line instead of adding
// one; a line is begun only when there is none. The line is posted at once, and entry of the
// header goes on.
tdocentry tadjustdocmodule::enterinvoice(const QString &invoice)
{
    const QString id = invoice.trimmed();
    if (id.isEmpty())
        return tdocentry::empty;
    if (!findinvoice(invoices_, id)) {
        refuse(QStringLiteral("str_invoicenotopen"), id);
        tell(QStringLiteral("str_invoicenotopen"), id);
        return tdocentry::refused;
    }
    kit::DataSet *d = sqldetail;
    if (!d->active())
        showdetail();
    if (d->isEmpty() && !d->editing())
        newline();
    else if (!d->editing()) {
        d->first();
        d->edit();
    }
    setf(d, side_.lineref, id);
    d->post();
    emit totalschanged();
    return tdocentry::ok;
}

void tpartydocmodule::showline()
{
    // only a document shown: in entry the line holds what was typed
    if (sqlheader->editing())
        return;
    const QString shown = hasrow(sqlheader) ? str(sqlheader, "transid") : QString();
    // The lines are read again only when they belong to another document than the one shown, which
    // saves a query on repeated calls.
    if (!sqldetail->active() || sqldetail->paramValue(QStringLiteral("pid")).toString() != shown)
        showdetail();
}

QString tadjustdocmodule::invoice() const { return adjustment().invoice; }

double tadjustdocmodule::invoiceopen() const
{
    // 0 both when no invoice is named and when the one named is not in the list.
    const topeninvoice *i = findinvoice(invoices_, invoice());
    return i ? i->balance : 0;
}

tadjustment tadjustdocmodule::adjustment() const
{
    tadjustment a;
    const kit::DataSet *h = sqlheader;
    a.transid = str(h, "transid").trimmed();
    a.party = str(h, side_.party).trimmed();
    a.division = str(h, "division");
    if (kit::Field *f = h->findField(QStringLiteral("transdate")))
        a.date = f->asDate();
    if (kit::Field *f = h->findField(QStringLiteral("transtime")))
        a.time = f->value().toTime();
    a.currtrans = str(h, "currtrans");
    a.ratedefault = num(h, "ratedefault");
    a.rateused = num(h, "rateused");
    kit::Field *type = h->findField(QStringLiteral("expensestype"));
    a.expensestype = type && !type->isNull() ? type->asInteger() : -1;
    a.debit = num(h, "debit");
    a.credit = num(h, "credit");
    a.memo = str(h, "memo");
    a.memoedit = str(h, "memoedit");
    a.usercreate = str(h, "usercreate");
    if (hasrow(sqldetail)) {
        kit::DataSet *d = sqldetail;
        // The invoice is taken from the first line, and the record the user stood on is put back
        // afterwards.
        const int at = d->recNo();
        d->first();
        a.invoice = str(d, side_.lineref);
        d->setRecNo(at);
    }
    return a;
}

QString tadjustdocmodule::editright() const
{
    // One's own document and another user's need different rights: the side's prefix followed by
    // "003" for the creator, "004" for others.
    return L(side_.rightprefix) + L(str(sqlheader, "usercreate") == ctx_.userid ? "003" : "004");
}

QString tadjustdocmodule::deleteright() const
{
    return L(side_.rightprefix) + L(str(sqlheader, "usercreate") == ctx_.userid ? "005" : "006");
}

QStringList tadjustdocmodule::auditvalues()
{
    const tadjustment a = adjustment();
    // Uses the caller's number format when one was given, else Qt's plain conversion.
    auto amount = [this](double v) { return ctx_.formatreal ? ctx_.formatreal(v) : QString::number(v); };
    // the type by the name its box shows
    QString type;
    // Without a match in the list, as for a type the user's rights leave out, the name stays
    // empty.
    if (sqltypes->active() && sqltypes->locate(QStringLiteral("id"), a.expensestype))
        type = str(sqltypes, "name");
    return {a.invoice, type, amount(a.debit), amount(a.credit)};
}

bool tadjustdocmodule::savepostings()
{
    step("adjustment");
    // As for a payment: the book writes the adjustment, and its result is taken over when it
    // refuses.
    tadjustbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    if (book.save(adjustment(), editingsaved()))
        return true;
    resultref() = book.result();
    return false;
}

void tadjustdocmodule::deletelines(const QString &id)
{
    tadjustbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    book.takeback(id);
}

bool tadjustdocmodule::deletedocument(const QStringList &values, bool approved)
{
    clearresult();
    // The same rules as for deleting a payment: only a document shown, and the list is read again
    // only after success.
    if (!hasrow(sqlheader) || sqlheader->editing())
        return false;
    tadjustbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    const bool deleted = book.remove(str(sqlheader, "transid"), values, approved);
    if (!deleted)
        resultref() = book.result();
    afterdelete(deleted);
    return deleted;
}

void tadjustdocmodule::headermoved()
{
    // The other way round than for a payment: enterparty reads the named invoice from the lines,
    // so they have to be those of the new document first.
    showdetail();
    enterparty();
}
