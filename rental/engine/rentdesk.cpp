#include "rental/engine/rentdesk.h"

#include "app/logtransactions.h"
#include "dataentry/engine/divisioncounter.h"
#include "dataentry/engine/savewitness.h"
#include "ledger/journal/journallines.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/fieldvalues.h"

#include <cmath>

namespace rental {

namespace {

using salesfields::num;
using salesfields::setfield;
using salesfields::str;

QString L(const char *s) { return QString::fromLatin1(s); }

const char *const itemsql =
    "select a.id,a.name,a.groupid,a.status,a.customerid,a.customerguide,a.salesmanid,a.salesid,a.starttime,"
    "a.endtime,a.delaytime,a.remainingtime,a.productid,a.productmainunit,a.productremainingunit,a.downpayment,"
    "a.paymenttype,a.execprogram,a.unlimited,a.paymentduedate,a.paymentaccepted,a.refpayment,a.person,"
    "a.defcustomerid,a.defcustomerguide,b.name as customername,b.pricelevel,b.salesdiscrules "
    "from rentproduct as a left join customer as b on b.id=a.customerid where a.id=:pid";

trentitem itemof(kit::DataSet &q)
{
    auto s = [&q](const char *n) { return q.fieldByName(L(n))->asString(); };
    auto d = [&q](const char *n) { return q.fieldByName(L(n))->asFloat(); };
    auto dt = [&q](const char *n) {
        kit::Field *f = q.fieldByName(L(n));
        return f->isNull() ? QDateTime() : f->asDateTime();
    };
    trentitem i;
    i.id = s("id");
    i.name = s("name");
    i.groupid = s("groupid");
    i.status = q.fieldByName(L("status"))->asInteger();
    i.customerid = s("customerid");
    i.customerguide = s("customerguide");
    i.salesmanid = s("salesmanid");
    i.salesid = s("salesid");
    i.starttime = dt("starttime");
    i.endtime = dt("endtime");
    i.delaytime = d("delaytime");
    i.remainingtime = d("remainingtime");
    i.productid = s("productid");
    i.productmainunit = s("productmainunit");
    i.productremainingunit = s("productremainingunit");
    i.downpayment = d("downpayment");
    i.paymenttype = q.fieldByName(L("paymenttype"))->asInteger();
    i.execprogram = s("execprogram");
    i.unlimited = q.fieldByName(L("unlimited"))->asInteger() != 0;
    i.paymentduedate = q.fieldByName(L("paymentduedate"))->asDate();
    i.paymentaccepted = q.fieldByName(L("paymentaccepted"))->asInteger() != 0;
    i.refpayment = s("refpayment");
    i.person = q.fieldByName(L("person"))->asInteger();
    i.defcustomerid = s("defcustomerid");
    i.defcustomerguide = s("defcustomerguide");
    i.customername = s("customername");
    i.pricelevel = q.fieldByName(L("pricelevel"))->isNull() ? 1 : q.fieldByName(L("pricelevel"))->asInteger();
    i.salesdiscrules = s("salesdiscrules");
    return i;
}

QVariantMap rowmap(kit::DataSet &q)
{
    QVariantMap m;
    if (q.isEmpty())
        return m;
    for (int i = 0; i < q.fieldCount(); ++i)
        m.insert(q.field(i)->name(), q.field(i)->value());
    return m;
}

// One statement with its values bound, inside the caller's transaction.
qint64 exec(kit::tmysqlconnection *c, kit::SqlTransaction *t, const QString &sql, const QVariantMap &binds)
{
    kit::SqlQuery q(QStringLiteral("sqlrentwrite"), c, t);
    q.setSql(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
    return q.execSql();
}

QString memotext(const QDateTime &start, const QDateTime &end)
{
    const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return QStringLiteral("Start: ") + start.toString(f) + QStringLiteral(" End: ") + end.toString(f);
}

QVariant dtvalue(const QDateTime &d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

std::optional<trentitem> readrentitem(kit::tmysqlconnection *connection, const QString &id)
{
    kit::SqlQuery q(QStringLiteral("sqlrentitem"), connection);
    q.setSql(L(itemsql));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return itemof(q);
}

trentgroup readrentgroup(kit::tmysqlconnection *connection, const QString &id)
{
    kit::SqlQuery q(QStringLiteral("sqlrentgroup"), connection);
    q.setSql(QStringLiteral("select * from rentproductgroup where id=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    trentgroup g;
    if (q.isEmpty())
        return g;
    auto i = [&q](const char *n) { return q.fieldByName(L(n))->asInteger(); };
    auto d = [&q](const char *n) { return q.fieldByName(L(n))->asFloat(); };
    g.mainunit = i("mainunit");
    g.remainingunit = i("remainingunit");
    g.roundmethod = i("roundmethod");
    g.roundlimit = d("roundlimit");
    if (!q.fieldByName(L("limitstart"))->isNull())
        g.limitstart = q.fieldByName(L("limitstart"))->value().toTime();
    if (!q.fieldByName(L("limitend"))->isNull())
        g.limitend = q.fieldByName(L("limitend"))->value().toTime();
    g.multiplier = d("multiplier");
    g.minimumdelay = d("minimumdelay");
    g.acumpricechange = i("acumpricechange") != 0;
    g.ignoreremainingtime = i("ignoreremainingtime") != 0;
    g.defcheckoutstatus = i("defcheckoutstatus");
    return g;
}

trentdesk::trentdesk(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tsalescontext context)
    : conn_(connection), trans_(transaction), units_(context.units), userid_(context.userid)
{
    // The desk numbers the orders itself: the module draws no number.
    const tsalesmode *mode = salestransmode(3);
    const QString autonumber = salesright(*mode, mode->rights.autonumber);
    auto right = context.right;
    context.right = [right, autonumber](const QString &id) {
        if (id == autonumber)
            return QVariant(false);
        return right ? right(id) : QVariant();
    };
    context.ask = [](const QString &) { return true; }; // the desk asks nothing of the order
    orders_ = std::make_unique<tsalesdocmodule>(*mode, connection, transaction, std::move(context));
    orders_->openlists();
    counter_ = std::make_unique<tdivisioncounter>(*connection);
}

trentdesk::~trentdesk() = default;

QDateTime trentdesk::now() const { return clock ? clock() : QDateTime::currentDateTime(); }

bool trentdesk::refuse(const QString &key, const QString &detail)
{
    message_ = key;
    error_ = detail;
    return false;
}

void trentdesk::runcommand(const trentitem &item, int status, bool allvalues)
{
    if (item.execprogram.trimmed().isEmpty())
        return;
    tcommandvalues v{{QStringLiteral("%status%"), QString::number(status)}};
    if (allvalues) {
        v[QStringLiteral("%id%")] = item.productid;
        v[QStringLiteral("%name%")] = item.customername;
        v[QStringLiteral("%expireddate%")] = expireddatetext(item.endtime);
    }
    runitemcommand(item.execprogram, v, starter);
}

tdrawnnumber trentdesk::draw(const char *countercolumn)
{
    const tdocumentkind *kind = documentkind(L(countercolumn));
    return counter_->draw(division, *kind, 30);
}

// ---- start ---------------------------------------------------------------

std::optional<trentstart> trentdesk::preparestart(const QString &itemid)
{
    message_.clear();
    error_.clear();
    const auto item = readrentitem(conn_, itemid);
    if (!item) {
        refuse(QStringLiteral("str_notfound"), itemid);
        return std::nullopt;
    }
    if (item->status != 0) {
        refuse(QStringLiteral("str_rentitemtaken"), itemid);
        return std::nullopt;
    }
    trentstart s;
    s.itemid = itemid;
    s.division = division;
    s.starttime = now();
    s.duedate = s.starttime.date();
    s.customerid = item->defcustomerid;
    s.customerguide = item->defcustomerguide;
    const tsalescontext &c = orders_->context();
    auto right = [&c](const char *id) { return c.right ? c.right(L(id)) : QVariant(); };
    s.salesmanid = right("027002").toString();
    s.currency = right("005001").toString();
    if (s.currency.isEmpty())
        s.currency = c.defcurrency;
    s.unlimited = right("057010").toBool();
    s.paymenttype = right("009002").toInt();
    {
        kit::SqlQuery q(QStringLiteral("sqlcurrency"), conn_);
        q.setSql(QStringLiteral("select id,rate from currencies where isactive=1 and id=:pid"));
        q.setParam(QStringLiteral("pid"), c.defcurrency);
        q.open();
        s.ratedefault = q.isEmpty() ? 1 : q.fieldByName(QStringLiteral("rate"))->asFloat();
        if (s.ratedefault <= 0)
            s.ratedefault = 1;
        s.rateused = s.ratedefault;
        if (s.currency != c.defcurrency) {
            q.close();
            q.setParam(QStringLiteral("pid"), s.currency);
            q.open();
            if (!q.isEmpty() && q.fieldByName(QStringLiteral("rate"))->asFloat() > 0)
                s.rateused = q.fieldByName(QStringLiteral("rate"))->asFloat();
        }
    }
    try {
        const tdrawnnumber n = draw("salesorderidno");
        s.transid = n.number;
        s.counter = n.counter;
    } catch (const std::exception &e) {
        refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    return s;
}

bool trentdesk::cancelstart(const trentstart &start)
{
    if (start.counter <= 0)
        return false;
    const tdocumentkind *kind = documentkind(QStringLiteral("salesorderidno"));
    // a number typed over the drawn one is not given back
    if (counter_->format(start.division, *kind, start.counter) != start.transid)
        return false;
    try {
        return counter_->giveback(start.division, *kind, start.counter);
    } catch (const std::exception &) {
        return false; // the number stays used, as a gap
    }
}

std::optional<tprice> trentdesk::pricestart(const trentstart &start, double qty)
{
    auto item = readrentitem(conn_, start.itemid);
    if (!item)
        return std::nullopt;
    kit::SqlQuery c(QStringLiteral("sqlcustomer"), conn_);
    c.setSql(QStringLiteral("select pricelevel,salesdiscrules from customer where id=:pid and isactive=1"));
    c.setParam(QStringLiteral("pid"), start.customerid);
    c.open();
    item->pricelevel = c.isEmpty() ? 1 : c.field(0)->asInteger();
    item->salesdiscrules = c.isEmpty() ? QString() : c.field(1)->asString();
    return pricenow(*item, pricefactorof(start.ratedefault, start.rateused), qty,
                    start.salesmanid.isNull() ? QStringLiteral("") : start.salesmanid);
}

std::optional<treservedinterval> trentdesk::startconflict(const trentstart &start)
{
    return reservedconflict(reservedtext(start.starttime), reservedtext(start.endtime),
                            reservedintervals(conn_, start.itemid));
}

bool trentdesk::saveorder()
{
    tsalesdocmodule &o = *orders_;
    o.getsummary();
    const tsaverefusal r = o.savecheck();
    if (r.refused())
        return refuse(r.keys.join(u' '));
    o.preparepaid();
    // A rent started from a reservation carries the lines that take the
    // reservation's advance back under the order's number; the order's save
    // rewrites its own lines only, so those are kept across it.
    const QString number = str(o.sqlsales, "salesid");
    std::vector<tjournalline> kept;
    tjournalheader keptheader;
    if (!dpmemo.isEmpty() && !number.isEmpty()) {
        kit::SqlQuery q(QStringLiteral("sqljournal"), conn_, trans_);
        q.setSql(QStringLiteral("select accountid,debit,credit,jtdate,division,usercreate from journaltrans where "
                                "jtid=:pjtid and memo=:pmemo order by id"));
        q.setParam(QStringLiteral("pjtid"), number);
        q.setParam(QStringLiteral("pmemo"), dpmemo);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            kept.push_back({q.field(0)->asString(), q.field(1)->asFloat(), q.field(2)->asFloat()});
            keptheader.jtdate = q.field(3)->asDateTime();
            keptheader.division = q.field(4)->asString();
            keptheader.usercreate = q.field(5)->asString();
        }
    }
    if (!o.save())
        return refuse(o.message(), o.error());
    if (!kept.empty() && !hasreservationlines(number)) {
        keptheader.jtid = number;
        keptheader.memo = dpmemo;
        writejournal(*conn_, keptheader, kept);
    }
    return true;
}

bool trentdesk::hasreservationlines(const QString &number)
{
    kit::SqlQuery q(QStringLiteral("sqljournal"), conn_, trans_);
    q.setSql(QStringLiteral("select count(*) from journaltrans where jtid=:pjtid and memo=:pmemo"));
    q.setParam(QStringLiteral("pjtid"), number);
    q.setParam(QStringLiteral("pmemo"), dpmemo);
    q.open();
    return q.field(0)->asInteger() > 0;
}

bool trentdesk::writeorder(const QString &number, const trentitem &item, const QString &currency, double ratedefault,
                           double rateused, double qty, double price, const QString &percentdisc, double valuedisc,
                           double downpayment)
{
    tsalesdocmodule &o = *orders_;
    if (o.numberexists(number))
        return refuse(QStringLiteral("str_transidexists"), number);
    o.opendocument(number);
    o.newdocument();
    kit::DataSet *h = o.sqlsales;
    const QDateTime at = now();
    setfield(h, "salesdate", at.date());
    setfield(h, "salestime", at.time());
    if (o.choosedivision(division) != tentry::ok)
        return refuse(o.message());
    setfield(h, "salesid", number);
    setfield(h, "currtrans", currency);
    o.setrates(ratedefault, rateused);
    setfield(h, "customerid", item.customerid);
    if (o.entercustomer() != tentry::ok)
        return refuse(o.message().isEmpty() ? QStringLiteral("str_notfound") : o.message(), item.customerid);
    setfield(h, "salesmanid", item.salesmanid);
    if (o.entersalesman() != tentry::ok)
        return refuse(QStringLiteral("str_notfound"), item.salesmanid);
    o.newline();
    QString code = item.productid;
    if (o.checkproduct(code) != tentry::ok || o.enterproduct(code) != tentry::ok)
        return refuse(QStringLiteral("str_productnotfound"), item.productid);
    if (!item.productmainunit.isEmpty())
        o.enterunit(item.productmainunit);
    o.enterrentamounts(qty, price, percentdisc, valuedisc);
    if (!o.postline())
        return refuse(o.message().isEmpty() ? QStringLiteral("str_product") : o.message());
    if (downpayment > 0) {
        o.newpayment();
        kit::DataSet *p = o.sqlpaymentdetail;
        setfield(p, "paymenttype", item.paymenttype);
        o.enterpaymenttype();
        setfield(p, "debit", downpayment);
        setfield(p, "accepted", item.paymentaccepted ? 1 : 0);
        setfield(p, "refpayment", item.refpayment);
        setfield(p, "duedate", item.paymentduedate.isValid() ? QVariant(item.paymentduedate) : QVariant());
        p->post();
    }
    return saveorder();
}

bool trentdesk::applystart(const trentstart &s, const std::function<bool()> &alsoinside)
{
    message_.clear();
    error_.clear();
    {
        // the currency must be one of the active ones
        kit::SqlQuery q(QStringLiteral("sqlcurrency"), conn_);
        q.setSql(QStringLiteral("select id from currencies where isactive=1 and id=:pid"));
        q.setParam(QStringLiteral("pid"), s.currency);
        q.open();
        if (q.isEmpty()) {
            cancelstart(s);
            return refuse(QStringLiteral("str_currency"), s.currency);
        }
    }
    const auto before = readrentitem(conn_, s.itemid);
    if (!before) {
        cancelstart(s);
        return refuse(QStringLiteral("str_notfound"), s.itemid);
    }
    const trentgroup group = readrentgroup(conn_, before->groupid);
    trentitem item = *before;
    item.status = 1;
    item.customerid = s.customerid;
    item.customerguide = s.customerguide;
    item.salesmanid = s.salesmanid;
    item.salesid = s.transid;
    item.starttime = s.starttime;
    item.endtime = s.endtime;
    item.delaytime = s.delay;
    item.remainingtime = s.remain;
    item.downpayment = s.downpayment;
    item.paymenttype = s.paymenttype;
    item.unlimited = s.unlimited;
    item.paymentduedate = s.duedate;
    item.paymentaccepted = s.accepted;
    item.refpayment = s.refpayment;
    item.person = s.person;
    const double qty = getqty(group.mainunit, s.delay, s.remain);
    bool saved = false;
    kit::SaveRetry retry(*conn_);
    for (;;) {
        message_.clear();
        error_.clear();
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            // The item is claimed while it is free; taken meanwhile: refused.
            const qint64 claimed = exec(
                conn_, trans_,
                QStringLiteral("update rentproduct set status=1,customerid=:pcustomerid,customerguide=:pguide,"
                               "salesmanid=:psalesman,salesid=:psalesid,starttime=:pstart,endtime=:pend,"
                               "delaytime=:pdelay,remainingtime=:premain,downpayment=:pdp,paymenttype=:ppaytype,"
                               "unlimited=:punlimited,paymentduedate=:pduedate,paymentaccepted=:paccepted,"
                               "refpayment=:pref,person=:pperson where id=:pid and status=0"),
                {{L("pcustomerid"), item.customerid}, {L("pguide"), item.customerguide},
                 {L("psalesman"), item.salesmanid}, {L("psalesid"), item.salesid},
                 {L("pstart"), dtvalue(item.starttime)}, {L("pend"), dtvalue(item.endtime)},
                 {L("pdelay"), item.delaytime}, {L("premain"), item.remainingtime}, {L("pdp"), item.downpayment},
                 {L("ppaytype"), item.paymenttype}, {L("punlimited"), item.unlimited ? 1 : 0},
                 {L("pduedate"), item.paymentduedate.isValid() ? QVariant(item.paymentduedate) : QVariant()},
                 {L("paccepted"), item.paymentaccepted ? 1 : 0}, {L("pref"), item.refpayment},
                 {L("pperson"), item.person}, {L("pid"), item.id}});
            if (claimed != 1) {
                refuse(QStringLiteral("str_rentitemtaken"), item.id);
                break;
            }
            if (!writeorder(s.transid, item, s.currency, s.ratedefault, s.rateused, qty, s.price, s.percentdisc,
                            qty * s.valuedisc, s.downpayment))
                break;
            if (!item.customerguide.isEmpty())
                exec(conn_, trans_, QStringLiteral("update customerguide set customerid=:pcustomerid where id=:pid"),
                     {{L("pcustomerid"), item.customerid}, {L("pid"), item.customerguide}});
            if (alsoinside && !alsoinside())
                break;
            guard.commit();
            saved = true;
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        } catch (const std::exception &e) {
            // a value the order's datasets refused: nothing was kept
            refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
        break;
    }
    if (!saved) {
        cancelstart(s);
        return false;
    }
    // the customer's name for the command, as the item list shows it
    if (const auto after = readrentitem(conn_, item.id))
        item.customername = after->customername;
    runcommand(item, 1, true);
    return true;
}

// ---- billing -------------------------------------------------------------

std::optional<tprice> trentdesk::pricenow(const trentitem &item, double factor, double qty, const QString &salesman)
{
    kit::SqlQuery p(QStringLiteral("sqlfindproduct"), conn_, trans_);
    p.setSql(QStringLiteral("select * from product where id=:pid and isactive=1"));
    p.setParam(QStringLiteral("pid"), item.productid);
    p.open();
    if (p.isEmpty())
        return std::nullopt;
    kit::SqlQuery r(QStringLiteral("sqlcheckstock"), conn_, trans_);
    r.setSql(QStringLiteral("select * from productmanagement where productid=:pproductid and divisionid=:pdivisionid "
                            "and departementid=:pdepartementid"));
    r.setParam(QStringLiteral("pproductid"), item.productid);
    r.setParam(QStringLiteral("pdivisionid"), division);
    r.setParam(QStringLiteral("pdepartementid"), departement);
    r.open();
    bool accumulate = false;
    {
        kit::SqlQuery d(QStringLiteral("sqldivision"), conn_, trans_);
        d.setSql(QStringLiteral("select acumsalesdisc from division where id=:pid"));
        d.setParam(QStringLiteral("pid"), division);
        d.open();
        accumulate = !d.isEmpty() && d.field(0)->asInteger() == 1;
    }
    tpriceinput in;
    in.product = rowmap(p);
    in.pricerow = rowmap(r);
    in.pricelevel = item.pricelevel;
    in.quantity = qty;
    in.salesman = salesman;
    in.customerrules = item.salesdiscrules;
    in.accumulate = accumulate;
    in.pricefactor = factor;
    in.now = now();
    static const truletable none;
    return pricerent(in, rules ? *rules : none, evaluator);
}

void trentdesk::writehistory(const trentitem &item, const trentgroup &group)
{
    exec(conn_, trans_,
         QStringLiteral("insert into rentproducttrans (id,rentid,customerid,salesmanid,starttime,endtime,mainunit,"
                        "remainingunit,delaytime,remainingtime,downpayment,paymenttype,person,usercreate,useredit) "
                        "values (:pid,:prentid,:pcustomerid,:psalesmanid,:pstart,:pend,:pmainunit,:premainingunit,"
                        ":pdelay,:premain,:pdp,:ppaytype,:pperson,:puser,'') on duplicate key update "
                        "rentid=values(rentid),customerid=values(customerid),salesmanid=values(salesmanid),"
                        "starttime=values(starttime),endtime=values(endtime),mainunit=values(mainunit),"
                        "remainingunit=values(remainingunit),delaytime=values(delaytime),"
                        "remainingtime=values(remainingtime),downpayment=values(downpayment),"
                        "paymenttype=values(paymenttype),person=values(person),usercreate=values(usercreate),"
                        "useredit=''"),
         {{L("pid"), item.salesid}, {L("prentid"), item.id}, {L("pcustomerid"), item.customerid},
          {L("psalesmanid"), item.salesmanid}, {L("pstart"), dtvalue(item.starttime)},
          {L("pend"), dtvalue(item.endtime)}, {L("pmainunit"), group.mainunit},
          {L("premainingunit"), group.remainingunit}, {L("pdelay"), item.delaytime},
          {L("premain"), item.remainingtime}, {L("pdp"), item.downpayment}, {L("ppaytype"), item.paymenttype},
          {L("pperson"), item.person}, {L("puser"), userid_}});
}

trentupdate trentdesk::updateinside(const trentitem &read, const trentgroup &group, bool closing,
                                    std::vector<std::pair<trentitem, int>> &commands, QString &drawn,
                                    qint64 &drawncounter)
{
    // The item's row is locked; a rent whose state or order changed since
    // it was read is another station's work.
    kit::SqlQuery lock(QStringLiteral("sqllockitem"), conn_, trans_);
    lock.setSql(QStringLiteral("select status,salesid from rentproduct where id=:pid for update"));
    lock.setParam(QStringLiteral("pid"), read.id);
    lock.open();
    if (lock.isEmpty() || lock.field(0)->asInteger() != read.status || lock.field(1)->asString() != read.salesid)
        return trentupdate::skipped;
    if (read.status != 1 || !read.starttime.isValid())
        return trentupdate::nothing;
    trentitem item = read;
    const QDateTime at = now();
    auto writeitem = [&](const trentitem &i) {
        exec(conn_, trans_,
             QStringLiteral("update rentproduct set status=:pstatus,starttime=:pstart,endtime=:pend,"
                            "delaytime=:pdelay,remainingtime=:premain,salesid=:psalesid where id=:pid"),
             {{L("pstatus"), i.status}, {L("pstart"), dtvalue(i.starttime)}, {L("pend"), dtvalue(i.endtime)},
              {L("pdelay"), i.delaytime}, {L("premain"), i.remainingtime}, {L("psalesid"), i.salesid},
              {L("pid"), i.id}});
    };
    if (!item.unlimited) {
        if (!closing && item.endtime.isValid() && item.endtime > at)
            return trentupdate::nothing;
        item.status = 2;
        writeitem(item);
        commands.push_back({item, 0});
        return trentupdate::paused;
    }
    tsalesdocmodule &o = *orders_;
    // the order's currency and its line as they stand
    QString currency;
    double ratedefault = 1, rateused = 1;
    double lineprice = 0;
    QString linepercent;
    qint64 running = 0; // the running line's key
    bool hasorder = false;
    {
        kit::SqlQuery q(QStringLiteral("sqlcheckprice2"), conn_, trans_);
        q.setSql(rentordercurrencysql());
        q.setParam(QStringLiteral("pid"), item.salesid);
        q.open();
        if (!q.isEmpty()) {
            hasorder = true;
            currency = q.fieldByName(L("currtrans"))->asString();
            ratedefault = q.fieldByName(L("ratedefault"))->asFloat();
            rateused = q.fieldByName(L("rateused"))->asFloat();
        }
        kit::SqlQuery l(QStringLiteral("sqlcheckprice"), conn_, trans_);
        l.setSql(rentorderlinepricesql());
        l.setParam(QStringLiteral("pid"), item.salesid);
        l.setParam(QStringLiteral("pproductid"), item.productid);
        l.open();
        if (!l.isEmpty()) {
            running = l.fieldByName(L("transid"))->asLargeInt();
            lineprice = l.fieldByName(L("price"))->asFloat();
            linepercent = l.fieldByName(L("percentdisc"))->asString();
        }
    }
    bool changed = false;
    tprice newprice;
    if (group.acumpricechange && hasorder && !closing) {
        if (const auto p = pricenow(item, pricefactorof(ratedefault, rateused))) {
            newprice = *p;
            changed = pricechanged(lineprice, p->price);
        }
    }
    const bool stopping = closing || changed;
    const tbilledtime b = billedtime(group, item.starttime, at, closing, closing && !changed,
                                     {item.delaytime, item.remainingtime});
    item.delaytime = b.delaytime;
    item.remainingtime = b.remainingtime;
    if (stopping) {
        item.status = 2;
        item.endtime = at;
    }
    writeitem(item);
    if (stopping && !changed)
        commands.push_back({item, 0});
    if (hasorder) {
        o.opendocument(item.salesid);
        o.startedit();
        o.sqlsales->edit();
        kit::DataSet *d = o.sqlsalesdetail;
        const QString memo = memotext(item.starttime, item.endtime);
        if (running > 0 && d->locate(QStringLiteral("transid"), running)) {
            lineprice = num(d, "price");
            linepercent = str(d, "percentdisc");
            d->edit();
            // An order line holds no quantity of 0: a rent that counts no
            // time yet (a day not begun) keeps the quantity its line has.
            const double billed = item.delaytime * group.multiplier;
            const double lineqty = num(d, "salesqty");
            const double qty = billed != 0 ? billed : lineqty;
            // The line's value discount is so much per unit of time: it
            // follows the billed quantity as the price does.
            const double unitdisc = lineqty > 0 ? num(d, "valuedisc") / lineqty : num(d, "valuedisc");
            o.enterrentamounts(qty, lineprice, linepercent, qty * unitdisc);
            setfield(d, "memo", memo);
            if (!o.postline()) {
                // the order refuses a line of no quantity without a word of its own
                const bool nothingbilled = item.delaytime * group.multiplier == 0;
                refuse(!o.message().isEmpty() ? o.message()
                       : nothingbilled        ? QStringLiteral("str_rentnothingbilled")
                                              : QStringLiteral("str_product"));
                return trentupdate::failed;
            }
        }
        if (stopping && item.remainingtime > 0 && !group.ignoreremainingtime) {
            // The leftover time at the main line's price per remaining unit.
            o.newline();
            QString code = item.productid;
            if (o.checkproduct(code) == tentry::ok && o.enterproduct(code) == tentry::ok) {
                const QString unit =
                    item.productremainingunit.isEmpty() ? item.productmainunit : item.productremainingunit;
                if (!unit.isEmpty())
                    o.enterunit(unit);
                const double ratio = unitRatio(units_, unit, item.productmainunit);
                o.enterrentamounts(item.remainingtime * group.multiplier, lineprice * ratio, linepercent, 0);
                setfield(d, "memo", memo);
                if (!o.postline()) {
                    refuse(o.message().isEmpty() ? QStringLiteral("str_product") : o.message());
                    return trentupdate::failed;
                }
            } else {
                refuse(QStringLiteral("str_productnotfound"), item.productid);
                return trentupdate::failed;
            }
        }
        if (!saveorder())
            return trentupdate::failed;
    }
    if (!changed)
        return stopping ? trentupdate::paused : trentupdate::updated;
    // A new price: the segment goes into the history and the rent goes on
    // under a new order.
    writehistory(item, group);
    const tdrawnnumber n = draw("salesorderidno");
    drawn = n.number;
    drawncounter = n.counter;
    trentitem next = item;
    next.starttime = at;
    next.endtime = at;
    next.status = 1;
    next.salesid = n.number;
    next.delaytime = 0;
    next.remainingtime = 0;
    writeitem(next);
    const double qty = group.minimumdelay > 0 ? group.minimumdelay : 1;
    next.downpayment = 0;
    if (!writeorder(n.number, next, currency, ratedefault, rateused, qty, newprice.price, newprice.percentdisc,
                    qty * newprice.valuedisc, 0))
        return trentupdate::failed;
    return trentupdate::newsegment;
}

trentupdate trentdesk::updatesalesorder(const QString &itemid, bool closing, bool notify)
{
    message_.clear();
    error_.clear();
    const auto read = readrentitem(conn_, itemid);
    if (!read || read->status != 1 || !read->starttime.isValid())
        return trentupdate::nothing;
    if (notify)
        runcommand(*read, 1, false);
    const trentgroup group = readrentgroup(conn_, read->groupid);
    kit::SaveRetry retry(*conn_);
    for (;;) {
        std::vector<std::pair<trentitem, int>> commands;
        QString drawn;
        qint64 drawncounter = 0;
        trentupdate r = trentupdate::failed;
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            r = updateinside(*read, group, closing, commands, drawn, drawncounter);
            if (r != trentupdate::failed)
                guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (drawncounter > 0)
                try {
                    counter_->giveback(division, *documentkind(QStringLiteral("salesorderidno")), drawncounter);
                } catch (const std::exception &) {
                }
            if (retry.again(e))
                continue;
            refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
            return trentupdate::failed;
        } catch (const std::exception &e) {
            // the new segment's number could not be drawn: the rent stays as it was
            refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
            return trentupdate::failed;
        }
        if (r == trentupdate::failed) {
            if (drawncounter > 0)
                try {
                    counter_->giveback(division, *documentkind(QStringLiteral("salesorderidno")), drawncounter);
                } catch (const std::exception &) {
                }
            return r;
        }
        for (const auto &[item, status] : commands)
            runcommand(item, status, true);
        return r;
    }
}

int trentdesk::recalculate(const QStringList &groups, bool notify)
{
    kit::SqlQuery q(QStringLiteral("sqlrunning"), conn_);
    q.setSql(QStringLiteral("select id,groupid from rentproduct where status=1 order by groupid,id"));
    q.open();
    QStringList items;
    for (q.first(); !q.eof(); q.next())
        if (groups.isEmpty() || groups.contains(q.field(1)->asString()))
            items << q.field(0)->asString();
    int updated = 0;
    for (const QString &id : items) {
        const trentupdate r = updatesalesorder(id, false, notify);
        if (r == trentupdate::updated || r == trentupdate::paused || r == trentupdate::newsegment)
            ++updated;
    }
    return updated;
}

// ---- check-out -----------------------------------------------------------

tcheckoutplan trentdesk::plancheckout(const QString &itemid)
{
    tcheckoutplan plan;
    const auto item = readrentitem(conn_, itemid);
    if (!item)
        return plan;
    plan.customerid = item->customerid;
    kit::SqlQuery q(QStringLiteral("sqlcheck"), conn_);
    q.setSql(QStringLiteral("select id from rentproduct where customerid=:pid and (status=1 or status=2) and "
                            "groupid=:pgroup order by id"));
    q.setParam(QStringLiteral("pid"), item->customerid);
    q.setParam(QStringLiteral("pgroup"), item->groupid);
    q.open();
    for (q.first(); !q.eof(); q.next())
        plan.items << q.field(0)->asString();
    if (plan.items.size() <= 1)
        plan.items = QStringList{itemid};
    return plan;
}

QStringList trentdesk::rentorders(const QString &customerid, const QStringList &closeditems)
{
    QStringList names;
    for (qsizetype i = 0; i < closeditems.size(); ++i)
        names << QStringLiteral(":pclosed%1").arg(i);
    const QString closed = names.isEmpty() ? QStringLiteral("''") : names.join(QLatin1Char(','));
    kit::SqlQuery q(QStringLiteral("sqlorders"), conn_, trans_);
    q.setSql(QStringLiteral(
                 "select salesid from salesorder where kind=0 and customerid=:pid and "
                 "(salesid in (select id from rentproducttrans) or "
                 "salesid in (select salesid from rentproduct where (status<>1 and status<>2) or id in (%1))) and "
                 "salesid not in (select salesid from rentproduct where (status=1 or status=2) and id not in (%1)) "
                 "order by salesid")
                 .arg(closed));
    q.setParam(QStringLiteral("pid"), customerid);
    for (qsizetype i = 0; i < closeditems.size(); ++i)
        q.setParam(QStringLiteral("pclosed%1").arg(i), closeditems.at(i));
    q.open();
    QStringList ids;
    for (q.first(); !q.eof(); q.next())
        ids << q.field(0)->asString();
    return ids;
}

bool trentdesk::checkout(const tcheckoutplan &plan, tcheckoutresult &result)
{
    message_.clear();
    error_.clear();
    result = {};
    std::vector<trentitem> items;
    try {
        for (const QString &id : plan.items) {
            const auto i = readrentitem(conn_, id);
            if (!i || (i->status != 1 && i->status != 2))
                return refuse(QStringLiteral("str_rentitemtaken"), id);
            items.push_back(*i);
        }
    } catch (const kit::DatabaseError &e) {
        // nothing written yet: the rents stay as they are
        return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
    }
    if (items.empty())
        return refuse(QStringLiteral("str_notfound"));
    const QString customer = items.front().customerid;
    kit::SaveRetry retry(*conn_);
    tsavewitness witness;
    for (;;) {
        std::vector<std::pair<trentitem, int>> commands;
        qint64 invoicecounter = 0;
        QString drawn;
        qint64 drawncounter = 0;
        bool ok = false, committing = false;
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            bool refused = false;
            for (const trentitem &read : items) {
                const trentgroup group = readrentgroup(conn_, read.groupid);
                if (read.status == 1) {
                    const trentupdate r = updateinside(read, group, true, commands, drawn, drawncounter);
                    if (r == trentupdate::failed) {
                        refused = true;
                        break;
                    }
                    if (r == trentupdate::skipped) {
                        refuse(QStringLiteral("str_rentitemtaken"), read.id);
                        refused = true;
                        break;
                    }
                } else {
                    kit::SqlQuery lock(QStringLiteral("sqllockitem"), conn_, trans_);
                    lock.setSql(QStringLiteral("select status,salesid from rentproduct where id=:pid for update"));
                    lock.setParam(QStringLiteral("pid"), read.id);
                    lock.open();
                    if (lock.isEmpty() || lock.field(0)->asInteger() != read.status ||
                        lock.field(1)->asString() != read.salesid) {
                        refuse(QStringLiteral("str_rentitemtaken"), read.id);
                        refused = true;
                        break;
                    }
                }
                // the item as the update left it
                kit::SqlQuery now(QStringLiteral("sqlrentitem"), conn_, trans_);
                now.setSql(L(itemsql));
                now.setParam(QStringLiteral("pid"), read.id);
                now.open();
                const trentitem closed = itemof(now);
                writehistory(closed, group);
                if (!closed.customerguide.isEmpty())
                    exec(conn_, trans_, QStringLiteral("update customerguide set customerid='' where id=:pid"),
                         {{L("pid"), closed.customerguide}});
                exec(conn_, trans_,
                     QStringLiteral("update rentproduct set status=:pstatus,customerid='',salesmanid='',delaytime=0,"
                                    "remainingtime=0,starttime=null,endtime=null,downpayment=0 where id=:pid"),
                     {{L("pstatus"), group.defcheckoutstatus}, {L("pid"), closed.id}});
                result.closed << closed.id;
            }
            if (!refused) {
                result.orders = rentorders(customer, result.closed);
                if (!result.orders.isEmpty()) {
                    const tdrawnnumber n = draw("salesidno");
                    invoicecounter = n.counter;
                    result.invoiceid = n.number;
                    result.division = division;
                    result.invoicecounter = n.counter;
                    writeLogRow(makeLogRow(userid_, rentCheckOutSummary(n.number, result.orders), logkind::rental),
                                conn_, trans_);
                }
                witness.write(*conn_, trans_);
                committing = true;
                guard.commit();
                ok = true;
            }
        } catch (const kit::DatabaseError &e) {
            if (committing && connectionlost(e, *conn_) && witness.committed(*conn_)) {
                // the commit went through, its answer lost with the
                // connection: the items are checked out, the numbers used
                message_ = QStringLiteral("str_savedconnectionlost");
                error_ = QString::fromUtf8(e.what());
                for (const auto &[item, status] : commands)
                    runcommand(item, status, true);
                return true;
            }
            if (invoicecounter > 0)
                givebackinvoice(division, result.invoiceid);
            if (drawncounter > 0)
                try {
                    counter_->giveback(division, *documentkind(QStringLiteral("salesorderidno")), drawncounter);
                } catch (const std::exception &) {
                }
            result = {};
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        } catch (const std::exception &e) {
            // a number that could not be drawn
            result = {};
            return refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
        }
        if (!ok) {
            if (drawncounter > 0)
                try {
                    counter_->giveback(division, *documentkind(QStringLiteral("salesorderidno")), drawncounter);
                } catch (const std::exception &) {
                }
            const QString m = message_, d = error_;
            result = {};
            message_ = m;
            error_ = d;
            return false;
        }
        for (const auto &[item, status] : commands)
            runcommand(item, status, true);
        return true;
    }
}

bool trentdesk::givebackinvoice(const QString &div, const QString &invoiceid)
{
    const tdocumentkind *kind = documentkind(QStringLiteral("salesidno"));
    try {
        kit::SqlQuery q(QStringLiteral("sqldivision"), conn_);
        q.setSql(QStringLiteral("select salesidno from division where id=:pid"));
        q.setParam(QStringLiteral("pid"), div);
        q.open();
        if (q.isEmpty())
            return false;
        const qint64 last = q.field(0)->asLargeInt();
        if (counter_->format(div, *kind, last) != invoiceid)
            return false;
        return counter_->giveback(div, *kind, last);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace rental
