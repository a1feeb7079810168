/*
 * Starts a new database from the present state of the current one. cutoffdatabase creates it,
 * opens one connection for reading under a single snapshot and one for writing, and hands both to
 * tcutoffrun. Its run makes the tables, copies the standing data whole and replaces histories by
 * opening rows: net journal balances, open invoices, stock lots, points and down payments. The
 * clock is read once and shared by those steps. A failure during the copy drops the new database
 * again. cutoffleftbehind is a separate read that lists items still open in the current database.
 */
#include "admin/cutoff.h"

#include "admin/userrights.h"

#include "admin/createdb.h"
#include "admin/logincore.h"
#include "admin/sqlbackup.h"
#include "admin/sqlconsole.h"
#include "app/dmcustomerbalance.h"
#include "app/dmsupplierbalance.h"
#include "app/keptbalances.h"
#include "app/keptcounts.h"
#include "ledger/journal/journalmonths.h"
#include "app/logtransactions.h"
#include "ledger/journal/journallines.h"
#include "kit/db/dataset.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using tvalues = std::vector<std::pair<const char *, QVariant>>;

QByteArray ident(const QString &name) { return quoteidentifier(name).toUtf8(); }

void exec(kit::tmysqlconnection &c, const QString &sql, const tvalues &values)
{
    kit::SqlQuery q(QStringLiteral("sqlstatement"), &c);
    q.setSql(sql);
    for (const auto &[name, v] : values)
        q.setParam(QString::fromLatin1(name), v);
    q.execSql();
}

// An insert of `values` (column names) into `table`.
void insertrow(kit::tmysqlconnection &c, const char *table, const tvalues &values)
{
    // Each column name serves as the parameter name too: id and memo give "(id,memo) values
    // (:id,:memo)". The names go into the SQL unquoted, so callers pass fixed column names, each
    // once.
    QString cols, params;
    for (const auto &[name, v] : values) {
        if (!cols.isEmpty()) {
            cols += QLatin1Char(',');
            params += QLatin1Char(',');
        }
        cols += QString::fromLatin1(name);
        params += QLatin1Char(':') + QString::fromLatin1(name);
    }
    exec(c, QStringLiteral("insert into %1 (%2) values (%3)").arg(QLatin1String(table), cols, params), values);
}

// The rows of a query on the snapshot.
class treader {
public:
    // Opens the query and stands on its first row; next has to be called before the first read, so
    // that an empty result is noticed.
    treader(kit::tmysqlconnection &c, const QString &sql, const tvalues &values = {})
        : q_(QStringLiteral("tsqlresult"), &c)
    {
        q_.setSql(sql);
        for (const auto &[name, v] : values)
            q_.setParam(QString::fromLatin1(name), v);
        q_.open();
        q_.first();
    }
    // The first call only tests the row the constructor stopped at, the later ones move on.
    // Without started_ the first row would be skipped.
    bool next()
    {
        if (started_)
            q_.next();
        started_ = true;
        return !q_.eof();
    }
    QVariant value(const char *name) const { return q_.fieldByName(QString::fromLatin1(name))->value(); }
    QString text(const char *name) const { return q_.fieldByName(QString::fromLatin1(name))->asString(); }
    double number(const char *name) const { return q_.fieldByName(QString::fromLatin1(name))->asFloat(); }

private:
    kit::SqlQuery q_;
    bool started_ = false;
};

// The type alone does not tell, as TEXT columns come as BLOB types too, and the character set
// alone does not either, as numbers and dates also carry the binary one. Both must agree before a
// value is written in hexadecimal.
bool isbinary(const MYSQL_FIELD &f)
{
    if (f.charsetnr != 63)
        return false;
    switch (f.type) {
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_BIT:
        return true;
    default:
        return false;
    }
}

// One cut-off, from the snapshot to the filled database. The object keeps references to both
// connections and to the settings, so these must outlive it.
class tcutoffrun {
public:
    tcutoffrun(kit::tmysqlconnection &src, kit::tmysqlconnection &dst, const tcutoffsettings &s)
        : src_(src), dst_(dst), s_(s)
    {
    }
    void run(const std::function<void(tcutoffphase, double)> &progress);

private:
    void step(double fraction)
    {
        if (progress_)
            progress_(tcutoffphase::data, std::min(1.0, fraction));
    }
    // Every row of `table` in the snapshot (those matching `where`) into the
    // same table of the new database, values written by the client library.
    void copyrows(const QString &table, const QString &where = {});
    void openingjournal();
    void openinvoices(bool purchases);
    void stocklots();
    void points(bool suppliers);
    void downpayments(bool suppliers);

    kit::tmysqlconnection &src_, &dst_;
    const tcutoffsettings &s_;
    std::function<void(tcutoffphase, double)> progress_;
    // The server's date and time of the cut-off, taken once at the start of run, so that the
    // opening rows agree on one moment.
    QString serverdate_, servertime_;
    QDateTime now_;
};

// Reads through the client library and writes multi-row inserts, so values go over as the server
// sent them, without a detour through field types. The where text is put into the query as it
// stands.
void tcutoffrun::copyrows(const QString &table, const QString &where)
{
    const auto &api = kit::mysqlapi();
    const QByteArray sql = "select * from " + ident(table) + (where.isEmpty() ? QByteArray() : " where " + where.toUtf8());
    kit::MysqlExecResult r = src_.execute(src_.handle(), sql, true);
    if (!r.result)
        return;
    // Frees the result on each way out, also when an insert into the new database throws.
    struct tfree {
        MYSQL_RES *res;
        ~tfree() { kit::mysqlapi().mysql_free_result(res); }
    } const owner{r.result};
    const unsigned n = api.mysql_num_fields(r.result);
    const MYSQL_FIELD *fields = api.mysql_fetch_fields(r.result);
    QByteArray head = "insert into " + ident(table) + " (";
    for (unsigned i = 0; i < n; ++i)
        head += (i ? "," : "") + ident(QString::fromUtf8(fields[i].name));
    head += ") values ";
    QByteArray batch;
    auto flush = [&] {
        if (!batch.isEmpty())
            dst_.execute(head + batch);
        batch.clear();
    };
    while (MYSQL_ROW row = api.mysql_fetch_row(r.result)) {
        // The lengths are needed because a value may hold zero bytes, where a plain C string would
        // end.
        const unsigned long *len = api.mysql_fetch_lengths(r.result);
        QByteArray v = batch.isEmpty() ? "(" : ",(";
        for (unsigned i = 0; i < n; ++i) {
            if (i)
                v += ',';
            // A null pointer is SQL NULL; an empty text has a pointer and length 0 and stays an
            // empty text. Binary bytes are written in hexadecimal, so 00 FF becomes X'00ff' and no
            // character set is applied to them.
            if (!row[i])
                v += "NULL";
            else if (isbinary(fields[i]))
                v += "X'" + QByteArray(row[i], static_cast<qsizetype>(len[i])).toHex() + "'";
            else
                v += dst_.quotestatement(QByteArray(row[i], static_cast<qsizetype>(len[i])));
        }
        batch += v + ')';
        // An insert is sent once its rows pass 1048576 bytes, which bounds memory and the size of
        // a statement; it can exceed that by the one row added last.
        if (batch.size() > (1 << 20))
            flush();
    }
    // mysql_fetch_row returns null at the end and on an error alike. The error number parts the
    // two; without this check a broken read would pass for a short table.
    if (api.mysql_errno(src_.handle()) != 0)
        src_.checkerror(QStringLiteral("Error reading rows: %s"), src_.handle());
    flush();
}

void writejournalheader(kit::tmysqlconnection &c, const QString &division, const QString &date, const QString &time,
                        const QString &user)
{
    insertrow(c, "journal",
              {{"jtid", QStringLiteral("JOURNAL-") + division},
               {"jtdate", date},
               {"jttime", time},
               {"memo", QStringLiteral("CO-") + division},
               {"memoedit", QString()},
               {"division", division},
               {"printed", 0},
               {"usercreate", user},
               {"useredit", QString()}});
}

// Sums the approved lines per division and account and enters each net balance as one line. A
// division gets its header even when all its balances are zero, as the headers come from a query
// of their own.
void tcutoffrun::openingjournal()
{
    // Approved lines only: a line waiting for approval is no part of any
    // balance yet.
    for (treader d(src_, QStringLiteral("select division from journaltrans where approved=1 group by division "
                                        "order by division"));
         d.next();)
        writejournalheader(dst_, d.text("division"), serverdate_, servertime_, s_.userid);
    treader r(src_, QStringLiteral("select a.division, a.accountid, b.accountcategory, sum(a.debit) as sumdebit, "
                                   "sum(a.credit) as sumcredit from journaltrans as a left join account as b on "
                                   "b.id=a.accountid where a.approved=1 group by a.division, a.accountid, "
                                   "b.accountcategory order by a.division, a.accountid"));
    // One opening entry per division, through the journal writer.
    std::map<QString, std::vector<tjournalline>> entries;
    while (r.next()) {
        // The left join gives a null category for a line that has no account row; it counts as 0,
        // so its balance is kept.
        const int category = r.value("accountcategory").isNull() ? 0 : r.value("accountcategory").toInt();
        const double debit = r.number("sumdebit"), credit = r.number("sumcredit");
        double balance = 0;
        bool debitside = true; // the side of a positive balance
        if (category == 0 || category == 3)
            balance = debit - credit;
        else if (category == 1 || category == 2 || category == 4) {
            balance = credit - debit;
            debitside = false;
        } else
            continue;
        // The sums are floating point, so a rest within a millionth counts as settled and makes no
        // line.
        if (balance >= -0.000001 && balance <= 0.000001)
            continue;
        // A negative balance goes to the other side as a positive amount. Category 1 with debit
        // 100 and credit 250 gives 150 and a credit line; with the sums exchanged it gives -150
        // and a debit line of 150.
        const bool ondebit = balance > 0 ? debitside : !debitside;
        tjournalline l;
        l.accountid = r.text("accountid");
        (ondebit ? l.debit : l.credit) = std::fabs(balance);
        entries[r.text("division")].push_back(l);
    }
    for (const auto &[division, lines] : entries) {
        tjournalheader h;
        h.jtid = QStringLiteral("JOURNAL-") + division;
        h.jtdate = QDateTime(QDate::fromString(serverdate_, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        h.memo = QStringLiteral("CO-") + division;
        h.division = division;
        h.usercreate = s_.userid;
        writejournal(dst_, h, lines, tjournalcheck::asgiven); // the balances as the books hold them
    }
}

// Carries the unpaid rest of each invoice as a new invoice of the same id; the flag chooses the
// supplier or the customer side. The balance modules work out what is open, and what their answer
// does not hold is read from the original invoice.
void tcutoffrun::openinvoices(bool purchases)
{
    const char *header = purchases ? "purchase" : "sales";
    const char *id = purchases ? "purchaseid" : "salesid";
    const char *date = purchases ? "purchasedate" : "salesdate";
    kit::DataSet open(QString::fromLatin1(purchases ? "sqlpayable" : "sqlreceivable"));
    open.addField(QString::fromLatin1(id), kit::FieldType::String, 30);
    open.addField(QString::fromLatin1(date), kit::FieldType::Date);
    open.addField(QStringLiteral("earlydiscdays"), kit::FieldType::Integer);
    open.addField(QStringLiteral("earlydiscvalue"), kit::FieldType::Float);
    open.addField(QStringLiteral("duedays"), kit::FieldType::Integer);
    open.addField(QStringLiteral("currtrans"), kit::FieldType::String, 3);
    for (const char *f : {"brutto", "tax", "balance", "ratedefault", "rateused"})
        open.addField(QString::fromLatin1(f), kit::FieldType::Float);
    if (!purchases)
        open.addField(QStringLiteral("duedate"), kit::FieldType::DateTime);
    open.open();

    std::unique_ptr<tbalancemodule> module;
    if (purchases)
        module = std::make_unique<tdmsupplierbalancemo>(&src_);
    else
        module = std::make_unique<tdmcustomerbalancemo>(&src_);
    // Each invoice stays in its own currency: the balance is asked per
    // currency of the party's invoices and only that currency's invoices
    // are kept from each answer.
    const QString currencysql = QStringLiteral("select distinct currtrans from %1 where %2=:pparty")
                                    .arg(QLatin1String(header), QLatin1String(module->tables().party));
    // The moment is needed in two forms: a date with slashes and a time without colons for the
    // balance modules, and a time with colons for the invoice row.
    const QString asofdate = now_.toString(QStringLiteral("yyyy/MM/dd"));
    const QString asoftime = now_.toString(QStringLiteral("HHmmss"));
    const QString time = now_.toString(QStringLiteral("HH:mm:ss"));
    // The ids are gathered first, so the party query is finished before the balance queries run on
    // the same connection.
    QStringList parties;
    for (treader p(src_, QString::fromLatin1(purchases ? "select id from supplier order by id"
                                                  : "select id from customer order by id"));
         p.next();)
        parties << p.text("id");
    for (const QString &party : parties) {
        QStringList currencies;
        for (treader c(src_, currencysql, {{"pparty", party}}); c.next();)
            currencies << c.text("currtrans");
        for (const QString &currency : currencies) {
            module->balance(party, {}, {}, asofdate, asoftime, &open, true, 1.0, currency);
            for (open.first(); !open.eof(); open.next()) {
                if (open.fieldByName(QStringLiteral("currtrans"))->asString() != currency)
                    continue;
                // An invoice is carried from a thousandth up; the balance is
                // a difference of sums, so one of exactly a thousandth may
                // come a hair below it (1.001 - 1).
                const double balance = open.fieldByName(QStringLiteral("balance"))->asFloat();
                if (balance < 0.001 - 1e-9)
                    continue;
                const QString invoice = open.fieldByName(QString::fromLatin1(id))->asString();
                const QVariant invoicedate = open.fieldByName(QString::fromLatin1(date))->value();
                const QVariant ratedefault = open.fieldByName(QStringLiteral("ratedefault"))->asFloat();
                const QVariant rateused = open.fieldByName(QStringLiteral("rateused"))->asFloat();
                treader h(src_,
                          QString::fromLatin1(purchases ? "select purchaser, division, shipment from purchase where "
                                                     "purchaseid=:pid"
                                                   : "select salesmanid, division, shipment, billto from sales where "
                                                     "salesid=:pid"),
                          {{"pid", invoice}});
                h.next();
                // The id and its reference are both the old invoice number, and the invoice date,
                // discount days and due days are kept; only the time is that of the cut-off.
                tvalues row{{id, invoice},
                            {purchases ? "purchaseidref" : "salesidref", invoice},
                            {date, invoicedate},
                            {purchases ? "purchasetime" : "salestime", time},
                            {purchases ? "purchasetype" : "salestype", 2},
                            {"kind", 2},
                            {"earlydiscdays", open.fieldByName(QStringLiteral("earlydiscdays"))->asInteger()},
                            {"earlydiscvalue", open.fieldByName(QStringLiteral("earlydiscvalue"))->asFloat()},
                            {"duedays", open.fieldByName(QStringLiteral("duedays"))->asInteger()},
                            {purchases ? "supplierid" : "customerid", party},
                            {"currtrans", currency},
                            {"ratedefault", ratedefault},
                            {"rateused", rateused},
                            {purchases ? "purchaser" : "salesmanid", h.text(purchases ? "purchaser" : "salesmanid")},
                            {"memo", QStringLiteral("CO")},
                            {"memoedit", QString()},
                            {"division", h.text("division")},
                            {"printed", 1},
                            {"shipment", h.value("shipment").toInt()},
                            {"accepted", 1},
                            {"dateaccepted", invoicedate},
                            {"paidinfull", 0},
                            {"usercreate", s_.userid},
                            {"useredit", QString()}};
                if (!purchases)
                    row.push_back({"billto", h.text("billto")});
                insertrow(dst_, header, row);
                // The open amount stands in one expense row, not in goods: an invoice of 1000 with
                // 400 paid arrives as a debit of 600. The payments themselves are not carried, so
                // the amount must be the balance and not the total.
                insertrow(dst_, purchases ? "purchaseexpensesdetail" : "salesexpensesdetail",
                          {{"transdate", invoicedate},
                           {"kind", 2},
                           {id, invoice},
                           {purchases ? "purchaseidref" : "salesidref", invoice},
                           {purchases ? "purchaseexpid" : "salesexpid", 1},
                           {"debit", balance},
                           {"memo", QStringLiteral("CO")},
                           {"currtrans", currency},
                           {"ratedefault", ratedefault},
                           {"rateused", rateused},
                           {"usercreate", s_.userid},
                           {"useredit", QString()}});
            }
        }
    }
}

void tcutoffrun::stocklots()
{
    // A lot is the whole set of grouped columns, so equal products with another invvalue,
    // snproduct or expireddate stay apart. Entries of 10 and 5 with 12 taken out leave 3, written
    // as one row with invin 3 and invout 0.
    treader r(src_, QStringLiteral("select departement, division, supplier, productid, snproduct, expireddate, "
                                   "invvalue, reference, datereference, sum(invin-invout) as remain from inventory "
                                   "group by departement, division, supplier, productid, snproduct, expireddate, "
                                   "invvalue, reference, datereference"));
    while (r.next()) {
        const double remain = r.number("remain");
        // Only lots that come to zero are left out; a negative rest is carried as a negative
        // invin.
        if (remain >= -0.000001 && remain <= 0.000001)
            continue;
        const QString division = r.text("division");
        // Columns that may be null, such as supplier, snproduct and expireddate, go through value
        // and not text, so that a null can stay a null.
        insertrow(dst_, "inventory",
                  {{"transid", QStringLiteral("CUTOFF") + division},
                   {"transdate", now_},
                   {"departement", r.text("departement")},
                   {"division", division},
                   {"supplier", r.value("supplier")},
                   {"productid", r.text("productid")},
                   {"snproduct", r.value("snproduct")},
                   {"expireddate", r.value("expireddate")},
                   {"invvalue", r.number("invvalue")},
                   {"reference", r.value("reference")},
                   {"datereference", r.value("datereference")},
                   {"invin", remain},
                   {"invout", 0.0},
                   {"transtype", 99},
                   {"memo", QStringLiteral("CUTOFF") + division},
                   {"isempty", 0},
                   {"usercreate", s_.userid},
                   {"useredit", QString()}});
    }
}

// Carries the points as one row of qtyin per party. A point row names an invoice, so one without
// amounts is made first, with the defaults of the settings filling the fields that no old invoice
// supplies.
void tcutoffrun::points(bool suppliers)
{
    const tcutoffdefaults &d = s_.defaults;
    // The having clause drops parties with nothing left or a negative sum: 30 in and 30 out give
    // no row, 30 in and 12 out give 18.
    treader r(src_, QString::fromLatin1(suppliers ? "select supplier as party, sum(qtyin-qtyout) as remain from "
                                               "purchasepoint group by supplier having sum(qtyin-qtyout)>0"
                                             : "select customer as party, sum(qtyin-qtyout) as remain from "
                                               "salespoint group by customer having sum(qtyin-qtyout)>0"));
    while (r.next()) {
        const QString party = r.text("party");
        const QString id = QStringLiteral("CO-") + party;
        // The invoice is marked paid in full and gets no expense row, unlike those of
        // openinvoices, so it carries points and no debt.
        if (suppliers)
            insertrow(dst_, "purchase",
                      {{"purchaseid", id},
                       {"purchaseidref", id},
                       {"goodreceiptid", QString()},
                       {"purchasedate", now_},
                       {"purchasetime", now_.time()},
                       {"kind", 0},
                       {"purchasetype", 0},
                       {"earlydiscdays", 0},
                       {"earlydiscvalue", 0.0},
                       {"duedays", 0},
                       {"supplierid", party},
                       {"currtrans", d.currency},
                       {"ratedefault", 1.0},
                       {"rateused", 1.0},
                       {"purchaser", d.purchaser},
                       {"purchasepercentdisc", 0.0},
                       {"purchasevaluedisc", 0.0},
                       {"memo", QStringLiteral("Cut-Off supplier point")},
                       {"memoedit", QString()},
                       {"division", d.division},
                       {"printed", 1},
                       {"shipment", d.shipment},
                       {"accepted", 1},
                       {"dateaccepted", now_},
                       {"paidinfull", 1},
                       {"paidinfulldate", now_},
                       {"paidinfullref", QString()},
                       {"usercreate", s_.userid},
                       {"useredit", QString()}});
        else
            insertrow(dst_, "sales",
                      {{"salesid", id},
                       {"salesidref", id},
                       {"orderid", QString()},
                       {"salesdate", now_},
                       {"salestime", now_.time()},
                       {"kind", 0},
                       {"salestype", 0},
                       {"earlydiscdays", 0},
                       {"earlydiscvalue", 0.0},
                       {"duedays", 0},
                       {"customerid", party},
                       {"currtrans", d.currency},
                       {"ratedefault", 1.0},
                       {"rateused", 1.0},
                       {"salesmanid", d.salesman},
                       {"salespercentdisc", 0.0},
                       {"salesvaluedisc", 0.0},
                       {"memo", QStringLiteral("Cut-Off customer point")},
                       {"memoedit", QString()},
                       {"division", d.division},
                       {"printed", 1},
                       {"shipment", d.shipment},
                       {"accepted", 1},
                       {"dateaccepted", now_},
                       {"paidinfull", 1},
                       {"paidinfulldate", now_},
                       {"paidinfullref", QString()},
                       {"taxprint", 1},
                       {"taxprintid", QString()},
                       {"usercreate", s_.userid},
                       {"useredit", QString()},
                       {"billto", party},
                       {"shipto", QString()},
                       {"taxprinted", 1},
                       {"deliveryorderid", QString()}});
        insertrow(dst_, suppliers ? "purchasepoint" : "salespoint",
                  {{"transdate", now_},
                   {suppliers ? "purchaseid" : "salesid", id},
                   {suppliers ? "purchaseidref" : "salesidref", id},
                   {suppliers ? "supplier" : "customer", party},
                   {"qtyin", r.number("remain")},
                   {"qtyout", 0.0},
                   {"usercreate", s_.userid},
                   {"useredit", QString()}});
    }
}

void tcutoffrun::downpayments(bool suppliers)
{
    // The division, payment type, currency and rates of the carried row are
    // those of the party's latest down-payment row.
    const char *table = suppliers ? "supplierdp" : "customerdp";
    const char *party = suppliers ? "supplierid" : "customerid";
    // The inner query sums each party and finds its highest transid; the join then fetches that
    // row for the other columns. Debits of 500 and credits of 200 give one carried debit of 300.
    // There is no condition on the sum, so a party whose rows cancel out is carried with 0.
    treader r(src_, QStringLiteral("select a.%2 as party, a.remain, b.division, b.paymenttype, b.currtrans, "
                                   "b.ratedefault, b.rateused from (select %2, sum(debit-credit) as remain, "
                                   "max(transid) as latest from %1 group by %2) as a join %1 as b on "
                                   "b.transid=a.latest order by a.%2")
                        .arg(QLatin1String(table), QLatin1String(party)));
    while (r.next()) {
        const QString id = QStringLiteral("CO-") + r.text("party");
        insertrow(dst_, table,
                  {{"id", id},
                   {"division", r.text("division")},
                   {party, r.value("party")},
                   {"transdate", now_},
                   {"paymenttype", r.value("paymenttype")},
                   {"kind", 0},
                   {"debit", r.number("remain")},
                   {"credit", 0.0},
                   {"memo", id},
                   {"printed", 1},
                   {"currtrans", r.text("currtrans")},
                   {"ratedefault", r.number("ratedefault")},
                   {"rateused", r.number("rateused")},
                   {"usercreate", s_.userid},
                   {"useredit", QString()}});
    }
}

// The clock comes first, as later steps use it, then the tables, then the rows, and last the
// amounts derived from those rows. Reads of the old data go to src_ and the new rows to dst_.
void tcutoffrun::run(const std::function<void(tcutoffphase, double)> &progress)
{
    progress_ = progress;
    {
        // Date and time come from one query on the server, so they belong to the same instant and
        // do not depend on this machine's clock.
        treader now(src_, QStringLiteral("select date_format(now(),'%Y-%m-%d') as d, "
                                         "date_format(now(),'%H:%i:%s') as t"));
        now.next();
        serverdate_ = now.text("d");
        servertime_ = now.text("t");
        now_ = QDateTime(QDate::fromString(serverdate_, QStringLiteral("yyyy-MM-dd")),
                         QTime::fromString(servertime_, QStringLiteral("HH:mm:ss")));
    }

    // Structure: every table of the backup list the current database has.
    QSet<QString> have;
    for (const QStringList &t : queryrows(src_, "show full tables where table_type='BASE TABLE'"))
        have.insert(t.value(0));
    // The list sets which tables are made and in which order; a table outside it is not created,
    // and one the current database lacks is passed over.
    const QStringList &tables = backuptables();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (have.contains(tables.at(i))) {
            // The server answers with the table's name and its create statement, so value 1 is the
            // statement. It may refer to a table made later in the list, which works because
            // cutoffdatabase has switched the foreign key checks off.
            const std::vector<QStringList> create = queryrows(src_, "show create table " + ident(tables.at(i)));
            dst_.executeDirect(create.at(0).value(1));
        }
        if (progress_)
            progress_(tcutoffphase::tables, double(i + 1) / double(tables.size()));
    }

    // Scales the count of finished steps to a fraction: the first table gives 1/78, about 0.013.
    // The closing step(1.0) fills the bar whatever the count has reached.
    const double steps = 78;
    int n = 0;
    // These tables go over whole. Tables such as sales, journal or inventory are not among them,
    // as they get just the opening rows made below.
    for (const char *t : {"company", "accountgroup", "account", "religions", "users", "userconfigrules", "usersconfig",
                          "taxes", "authors", "shipments", "countries", "currencies", "salesdiscrules",
                          "paymentdiscrules", "customergroup", "customer", "employeegroup", "employeelevel",
                          "employee", "factories", "groupid", "division", "paymenttype", "suppliergroup", "supplier",
                          "departement", "productbrand", "units", "salespointrewardrules", "salesproductdiscrules",
                          "productgroup", "product", "productmanagement", "salesproductrewardrules",
                          "salesmangroup", "salesman", "servicedoergroup", "servicedoer", "shipping",
                          "rentproductstatus", "rentproductgroup", "rentproduct", "customerguide", "discountdays",
                          "holidays", "productpackage", "version", "customernotes", "fixedassetgroup", "fixedasset",
                          "depreciationrecords"}) {
        copyrows(QString::fromLatin1(t));
        step(++n / steps);
    }
    openingjournal();
    step(++n / steps);
    for (const char *t : {"purchaseexpenses", "salaries", "salesexpenses", "salesmancommrules", "servicedoercommrules"}) {
        copyrows(QString::fromLatin1(t));
        step(++n / steps);
    }
    openinvoices(true);
    step(++n / steps);
    openinvoices(false);
    step(++n / steps);
    stocklots();
    step(++n / steps);
    points(true);
    points(false);
    step(++n / steps);
    copyrows(QStringLiteral("suppliergiro"), QStringLiteral("accepted=0"));
    copyrows(QStringLiteral("customergiro"), QStringLiteral("accepted=0"));
    step(++n / steps);
    // The detail and payment rows are chosen through their purchaseidref, by the state of the
    // purchase they refer to, so an open purchase comes over together with its parts. The
    // subselect runs in the same snapshot.
    const QString openpurchase =
        QStringLiteral("purchaseidref in (select purchaseid from purchaseconsign where kind=0 and paidinfull=0)");
    for (const char *t : {"purchaseconsign", "purchaseconsigndetail", "purchaseconsignpayments"})
        copyrows(QString::fromLatin1(t), openpurchase);
    const QString opensales =
        QStringLiteral("salesidref in (select salesid from salesconsign where kind=0 and paidinfull=0)");
    for (const char *t : {"salesconsign", "salesconsigndetail"})
        copyrows(QString::fromLatin1(t), opensales);
    step(++n / steps);
    copyrows(QStringLiteral("excratehistories"));
    step(++n / steps);
    downpayments(true);
    downpayments(false);
    // the amounts kept with the invoices carried over, from their rows
    for (keptbalances::tside side : {keptbalances::tside::sales, keptbalances::tside::purchase})
        for (const QByteArray &sql : keptbalances::repairsql(side))
            dst_.execute(sql);
    // and the documents counted (the table made where the current database
    // has none yet)
    dst_.execute(keptcounts::createsql());
    // Has to come after the copies and the opening steps, as it counts the documents they have
    // written.
    for (const QByteArray &sql : keptcounts::fillsql())
        dst_.execute(sql);
    // and the journal's month sums, counted again by the next reads
    for (const QByteArray &sql : journalmonths::clearsql())
        dst_.execute(sql);
    step(1.0);
}

} // namespace


// Works on connections of its own, so the caller's session gets neither the snapshot transaction
// nor the changed session settings.
void cutoffdatabase(const kit::tmysqlconnection &current, const tcutoffsettings &s,
                    const std::function<void(tcutoffphase, double)> &progress)
{
    checkdatabasename(s.database);
    const std::unique_ptr<kit::tmysqlconnection> src =
        kit::openconnectionlike(current, QStringLiteral("cutoffsource"), current.DatabaseName);
    // Refused before the try, so a database that was already there is never dropped by the cleanup
    // below. The create statement stands outside the try for the same reason.
    if (databaseexists(*src, s.database))
        throw tcreatedbrefusal(QStringLiteral("str_dbexists"), s.database);
    // The new database takes the current one's character set (a name of
    // letters, digits and "_" as the server gives it).
    QString charset = queryrows(*src, "select default_character_set_name from information_schema.schemata "
                                      "where schema_name=database()")
                          .at(0)
                          .value(0);
    // The name goes into the create statement unquoted, so one with other characters is replaced
    // by utf8mb4.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plain.match(charset).hasMatch())
        charset = QStringLiteral("utf8mb4");
    src->executeDirect(QStringLiteral("create database ") + quoteidentifier(s.database) +
                       QStringLiteral(" default character set ") + charset);
    // The company's databases, the new one with them.
    const bool serveradmin = isserveradministrator(*src);
    QStringList chain;
    // Without the administrator's rights the chain stays empty and the routines and grants below
    // are left out; the data is still cut off.
    if (serveradmin) {
        chain = companychain(*src);
        chain << s.database;
    }
    try {
        const std::unique_ptr<kit::tmysqlconnection> dst = kit::openconnectionlike(current, QStringLiteral("cutoff"), s.database);
        // Tables come in list order, rows in the list's order: references
        // are checked by the source, not again here; a zero stays a zero in
        // auto-increment columns.
        dst->executeDirect(QStringLiteral("set foreign_key_checks=0"));
        // Without this mode a copied row with 0 in an auto-increment column would get the next
        // free number, and rows that refer to 0 would lose it.
        dst->executeDirect(QStringLiteral("set sql_mode='NO_AUTO_VALUE_ON_ZERO'"));
        // One snapshot of the current database for every read, from the
        // table structure on.
        src->executeDirect(QStringLiteral("set session transaction isolation level repeatable read"));
        // The isolation level has to be set first, because the server gives a consistent snapshot
        // only at repeatable read.
        src->executeDirect(QStringLiteral("start transaction with consistent snapshot"));
        tcutoffrun run(*src, *dst, s);
        run.run(progress);
        // The new database is the same company's: its routines, and those
        // of every database of the company, know it, and the users get
        // their accounts' grants on it, by the server's administrator who
        // cut it off. The current database's routines learn of it last.
        if (serveradmin) {
            installaccountroutines(*dst, chain);
            grantcompanyusers(*dst);
            // The new database was done just above, and the current one waits until the snapshot
            // ends; a name in the chain whose database is gone is passed over.
            for (const QString &d : chain)
                if (d != s.database && d != current.DatabaseName && databaseexists(*src, d)) {
                    const std::unique_ptr<kit::tmysqlconnection> other =
                        kit::openconnectionlike(current, QStringLiteral("cutoffcompany"), d);
                    installaccountroutines(*other, chain);
                }
        }
        src->executeDirect(QStringLiteral("COMMIT"));
        // The snapshot held the current database's routines: they are made
        // again once it is over.
        if (serveradmin)
            installaccountroutines(*src, chain);
    } catch (...) {
        // By now the unwinding has destroyed run and dst, so the copy's own session no longer uses
        // the database dropped here. Each step has its own try, so a failed rollback does not stop
        // the drop.
        try {
            src->executeDirect(QStringLiteral("ROLLBACK"));
        } catch (const std::exception &) {
        }
        try {
            src->executeDirect(QStringLiteral("drop database if exists ") + quoteidentifier(s.database));
        } catch (const std::exception &) {
            // The server is gone: nothing more can be removed now.
        }
        throw;
    }
    // Logged through the current database and after the try block: a failed cut-off leaves no
    // entry, and an error of the log no longer removes the finished copy.
    writemaintenancelog(*src, s.userid, cutOffLogSummary(s.database));
}

tcutoffleftbehind cutoffleftbehind(kit::tmysqlconnection &current)
{
    // The columns are taken by position, as id, party and amount, so each query below must keep
    // that order.
    auto read = [&](const char *sql) {
        std::vector<tcutoffopenrow> out;
        for (const QStringList &r : queryrows(current, QByteArray(sql)))
            out.push_back({r.value(0), r.value(1), r.value(2).toDouble()});
        return out;
    };
    tcutoffleftbehind l;
    // An order is listed while its payments do not cancel out: debit 200 and credit 200 leave it
    // out, debit 200 and credit 50 list it with 150. An order without payment rows is not listed,
    // as the join finds none.
    l.orders = read("select a.salesid,a.customerid,sum(p.debit-p.credit) as amount from salesorder as a join "
                    "salesorderpayments as p on p.salesid=a.salesid where a.kind=0 group by a.salesid,a.customerid "
                    "having abs(amount)>0.0001 order by a.salesid");
    // Here only a positive rest counts, without abs. The empty party keeps the amount in third
    // place.
    l.salaries = read("select employeeid,'' as party,sum(debit-credit) as amount from salariesrecord group by "
                      "employeeid having amount>0.0001 order by employeeid");
    // This query has no sum to give; the constant 0 fills the third column.
    l.rents = read("select id,customerid,0 as amount from rentproduct where customerid<>'' and status in (1,2) "
                   "order by id");
    l.reservations = read("select productrentid,customerid,downpayment from productrentreserv where done=0 order "
                          "by productrentid,id");
    // the balances the opening journal carries: approved lines only
    l.unclosed = read("select a.accountid,a.division,sum(a.debit-a.credit) as amount from journaltrans as a join "
                      "account as b on b.id=a.accountid where a.approved=1 and b.accountcategory in (3,4) group by "
                      "a.division,a.accountid having abs(amount)>0.000001 order by a.division,a.accountid");
    return l;
}
