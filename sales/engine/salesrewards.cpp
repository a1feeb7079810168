// Rewards and points of the sales document: the reward and point rules run
// over the lines and the customer, the reward lines they give, the reward
// lines entered by hand, and the document's point row.
#include "sales/engine/salesrewards.h"

#include "sales/engine/fieldvalues.h"
#include "sales/engine/salesdocmodule.h"

#include "app/helpers.h"
#include "app/productquery.h"
#include "kit/db/field.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace {

using namespace salesfields;

const char *const defaultproductsql2 =
    "select a.* from product a where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)";

bool contains(const std::vector<qint64> &v, qint64 b) { return std::find(v.begin(), v.end(), b) != v.end(); }

// Holds a flag raised for as long as it lives.
struct traised {
    bool &flag;
    explicit traised(bool &f) : flag(f) { flag = true; }
    ~traised() { flag = false; }
};

// The management row (price source and costs) of a product at a place.
void openplace(kit::SqlQuery *q, const QString &product, const QString &division, const QString &departement)
{
    q->close();
    q->setParam(QStringLiteral("pproductid"), product);
    q->setParam(QStringLiteral("pdivisionid"), division);
    q->setParam(QStringLiteral("pdepartementid"), departement);
    q->open();
}

// The product row of a line as the reward rules read it.
struct trewardproduct {
    bool found = false;
    QString defunit, group, supplier, factory, author, rewardrules, pointrules;
    double costprice = 0, purchasedisc = 0, purchasetax = 0, netpurchase = 0;
};

} // namespace

void addreward(std::vector<trewardwork> &work, const QString &productid, const QString &departement,
               const QString &unit, double amount)
{
    for (trewardwork &w : work)
        if (w.productid == productid && w.departement == departement && w.unit == unit) {
            w.amount += amount;
            return;
        }
    work.push_back({productid, departement, unit, amount});
}

void tsalesdocmodule::setuprewards()
{
    sqlfindproduct2->setSql(ctx_.productsql.isEmpty() ? QString::fromLatin1(defaultproductsql2) : ctx_.productsql);
    sqlcheckstock2->setSql(QStringLiteral("select * from productmanagement where productid=:pproductid and "
                                          "divisionid=:pdivisionid and departementid=:pdepartementid"));
    sqlSerialNumber2 = new kit::SqlQuery(QStringLiteral("sqlSerialNumber2"), conn_, trans_, this);
    sqlSerialNumber2->setSql(sqlSerialNumber->sql());
    sqlSerialNumber2->setReadOnly(true);
    sqlRewardDetail->BeforePost = [this](kit::DataSet &ds) {
        rewardbyhand_ = false;
        if (!sqlsales->active() || !sqlsales->editing())
            return; // the save stamps the rows itself
        kit::Field *qty = ds.fieldByName(L(mode_.family->qtycolumn));
        if (str(&ds, "productid").trimmed().isEmpty() || qty->isNull() || qty->asFloat() == 0)
            kit::abortAction();
        // a returned reward good is worth its cost: one without a value is
        // no line of a return (what an invoice gave is taken over as it was)
        if (mode_.isreturn && !takingover_ && num(&ds, "grossamount") == 0)
            kit::abortAction();
        setfield(&ds, "transdate", QDateTime(documentdate(), documenttime()));
        stampuser(ds);
        // a line the user added (not one the rules gave) is the user's
        rewardbyhand_ = !calculating_ && ds.state() == kit::DataSetState::Insert;
    };
    sqlRewardDetail->AfterPost = [this](kit::DataSet &) { rewardposted(); };
    sqlRewardDetail->AfterDelete = [this](kit::DataSet &) { getsummary(); };
    sqlpoint->BeforePost = [this](kit::DataSet &ds) {
        if (!sqlsales->active() || !sqlsales->editing())
            return;
        kit::Field *q = ds.fieldByName(L(pointcolumn()));
        if (q->isNull() || (ds.state() == kit::DataSetState::Insert && q->asFloat() == 0))
            kit::abortAction();
        setfield(&ds, "customer", str(sqlsales, "customerid"));
        setfield(&ds, "salesid", str(sqlsales, "salesid"));
        // a return's points are those of its invoice
        setfield(&ds, "salesidref", str(sqlsales, mode_.isreturn ? "salesidref" : "salesid"));
        setfield(&ds, "transdate", QDateTime(documentdate(), documenttime()));
        stampuser(ds);
    };
}

void tsalesdocmodule::rewardposted()
{
    lastrewardproduct_ = str(sqlRewardDetail, "productid");
    lastrewardprice_ = num(sqlRewardDetail, "price");
    if (rewardbyhand_) {
        handrewards_.push_back(sqlRewardDetail->bookmark());
        rewardbyhand_ = false;
    }
    getsummary();
}

bool tsalesdocmodule::postreward()
{
    clearresult();
    try {
        sqlRewardDetail->post();
    } catch (const kit::SilentAbort &) {
        return false;
    }
    return true;
}

void tsalesdocmodule::newreward()
{
    kit::DataSet *r = sqlRewardDetail;
    if (r->state() != kit::DataSetState::Insert)
        r->append();
    const QString id = str(sqlsales, "salesid");
    setfield(r, "salesid", id);
    setfield(r, "salesidref", id);
    setfield(r, "price", 0.0);
    setfield(r, mode_.family->qtycolumn, 1.0);
    setfield(r, mode_.family->taxcolumn, 0.0);
    setfield(r, "grossamount", 0.0);
    setfield(r, "netamount", 0.0);
    setfield(r, "taxid", 0);
    setfield(r, "snproduct", QString());
    setfield(r, "memo", QString());
    QString dep = right(QStringLiteral("004002")).toString();
    if (sqldepartement->active() && !sqldepartement->isEmpty() && !sqldepartement->locate(QStringLiteral("id"), dep))
        dep = str(sqldepartement, "id");
    setfield(r, "departement", dep);
}

tentry tsalesdocmodule::checkrewardproduct(QString &code)
{
    clearresult();
    if (code.isEmpty())
        return tentry::empty;
    if (!sqlfindproduct2->active() || sqlfindproduct2->paramValue(QStringLiteral("pid")).toString() != code) {
        sqlfindproduct2->close();
        sqlfindproduct2->setParam(QStringLiteral("pid"), code);
        sqlfindproduct2->open();
    }
    if (sqlfindproduct2->isEmpty()) {
        setmessage(QStringLiteral("str_productnotfound"));
        return tentry::notfound;
    }
    code = str(sqlfindproduct2, "id");
    return tentry::ok;
}

namespace {

// Gross, tax and net of the current reward line: the tax is added unless
// it is contained in the price (or is 0 percent); a tax id not listed
// keeps the tax it had.
void rewardamounts(kit::DataSet *r, const ttaxrate *tax, const tdocfamily &f)
{
    const double gross = num(r, "price") * num(r, f.qtycolumn);
    setfield(r, "grossamount", gross);
    double t = num(r, f.taxcolumn);
    if (tax)
        t = tax->inclusive || tax->percent == 0 ? 0 : tax->percent / 100.0 * gross;
    setfield(r, f.taxcolumn, t);
    setfield(r, "netamount", gross + t);
}

QVariantMap rowof(kit::DataSet *ds)
{
    QVariantMap row;
    if (ds->active() && !ds->isEmpty())
        for (kit::Field *f : ds->fields())
            row.insert(f->name(), f->value());
    return row;
}

} // namespace

tentry tsalesdocmodule::enterrewardproduct(const QString &code)
{
    clearresult();
    kit::DataSet *r = sqlRewardDetail;
    QString id = code;
    if (id.isEmpty() || checkrewardproduct(id) != tentry::ok) {
        setmessage(QStringLiteral("str_notfound"));
        sqlcheckstock2->close();
        setfield(r, "productname", QString());
        setfield(r, "price", 0.0);
        setfield(r, "unit", QString());
        rewardamounts(r, nullptr, *mode_.family);
        return code.isEmpty() ? tentry::empty : tentry::notfound;
    }
    // against an invoice only what it gave comes back
    if (mode_.isreturn && perinvoice_ &&
        (!sqlreturnreward || !sqlreturnreward->active() || !sqlreturnreward->locate(QStringLiteral("productid"), id))) {
        refuse(QStringLiteral("str_productnotmatch"), id);
        return tentry::refused;
    }
    setfield(r, "productid", id);
    openplace(sqlcheckstock2, id, str(sqlsales, "division"), str(r, "departement"));
    showsnlist2();
    if (sqlSerialNumber2->active() && !sqlSerialNumber2->isEmpty()) {
        setfield(r, "snproduct", str(sqlSerialNumber2, "snproduct"));
        setfield(r, "expireddate", sqlSerialNumber2->fieldByName(QStringLiteral("expireddate"))->value());
    }
    setfield(r, "productname", str(sqlfindproduct2, "name"));
    if (mode_.isreturn) {
        // a reward good comes back at its cost, in the document's currency
        setfield(r, "price", rewardcost());
        setfield(r, "taxid", static_cast<int>(num(sqlfindproduct2, "taxtype")));
        setfield(r, "unit", str(sqlfindproduct2, "defunit"));
        rewardamounts(r, findtax(static_cast<int>(num(r, "taxid"))), *mode_.family);
        return tentry::ok;
    }
    const QVariantMap source = sqlcheckstock2->isEmpty() ? rowof(sqlfindproduct2) : rowof(sqlcheckstock2);
    setfield(r, "price", getsalesprice(source, customerlevel(), 1) * currencyfactor_);
    const bool taxable = sqlcustomer->active() && !sqlcustomer->isEmpty() && num(sqlcustomer, "taxable") != 0;
    setfield(r, "taxid", taxable ? static_cast<int>(num(sqlfindproduct2, "taxtype")) : 0);
    setfield(r, "unit", str(sqlfindproduct2, "defunit"));
    rewardamounts(r, findtax(static_cast<int>(num(r, "taxid"))), *mode_.family);
    return tentry::ok;
}

void tsalesdocmodule::showsnlist2()
{
    kit::DataSet *r = sqlRewardDetail;
    if (!opensnlist(sqlSerialNumber2, str(r, "productid"), str(r, "departement")) || !r->editing())
        return;
    if (!sqlSerialNumber2->isEmpty()) {
        sqlSerialNumber2->first();
    } else if (!str(r, "snproduct").isEmpty()) {
        // no serial, no expiry of one (the stock rows carry it)
        setfield(r, "snproduct", QString());
        setfield(r, "expireddate", QVariant());
    }
}

void tsalesdocmodule::enterrewardsn(const QString &sn)
{
    kit::DataSet *r = sqlRewardDetail;
    if (str(r, "productid").isEmpty() && !lastrewardproduct_.isEmpty()) {
        // the product entry offers a serial of its own: the one entered stays
        enterrewardproduct(lastrewardproduct_);
        enterrewardprice(lastrewardprice_);
        setfield(r, "snproduct", sn);
    }
    clearresult();
    kit::SqlQuery *list = sqlSerialNumber2;
    if (sn.isEmpty())
        setfield(r, "expireddate", QVariant());
    else if (list->active() && !list->isEmpty() && list->locate(QStringLiteral("snproduct"), sn))
        setfield(r, "expireddate", list->fieldByName(QStringLiteral("expireddate"))->value());
}

bool tsalesdocmodule::enterrewarddepartement()
{
    clearresult();
    kit::DataSet *r = sqlRewardDetail;
    if (str(r, "productid").isEmpty())
        return false;
    showsnlist2();
    const double qty = num(r, mode_.family->qtycolumn);
    if (qty <= 0)
        return false;
    const double allowed = checkstock2(qty);
    if (allowed >= qty)
        return false;
    enterrewardqty(allowed);
    return true;
}

void tsalesdocmodule::rewardscrolled()
{
    kit::DataSet *r = sqlRewardDetail;
    if (calculating_ || !r->active() || !sqlsales->active())
        return;
    const QString product = str(r, "productid");
    if (!r->editing())
        lastrewardproduct_ = product;
    if (product.isEmpty())
        return;
    if (!sqlfindproduct2->active() || sqlfindproduct2->paramValue(QStringLiteral("pid")).toString() != product) {
        sqlfindproduct2->close();
        sqlfindproduct2->setParam(QStringLiteral("pid"), product);
        sqlfindproduct2->open();
    }
    const QString dep = str(r, "departement");
    openplace(sqlcheckstock2, product, str(sqlsales, "division"), dep);
    showsnlist2();
    if (sqldepartement->active() && !sqldepartement->isEmpty())
        sqldepartement->locate(QStringLiteral("id"), dep);
}

void tsalesdocmodule::enterrewardqty(double qty)
{
    kit::DataSet *r = sqlRewardDetail;
    setfield(r, mode_.family->qtycolumn, qty > 0 ? qty : 0.0);
    rewardamounts(r, findtax(static_cast<int>(num(r, "taxid"))), *mode_.family);
}

void tsalesdocmodule::enterrewardunit(const QString &unit)
{
    kit::DataSet *r = sqlRewardDetail;
    setfield(r, "unit", unit);
    if (!sqlfindproduct2->active() || sqlfindproduct2->isEmpty())
        return;
    const double ratio = getunitratio(ctx_.units, unit, str(sqlfindproduct2, "defunit"));
    if (mode_.isreturn) {
        setfield(r, mode_.family->qtycolumn, checkstock2(num(r, mode_.family->qtycolumn)));
        setfield(r, "price", ratio * rewardcost());
        rewardamounts(r, findtax(static_cast<int>(num(r, "taxid"))), *mode_.family);
        return;
    }
    const QVariantMap source = sqlcheckstock2->active() && !sqlcheckstock2->isEmpty() ? rowof(sqlcheckstock2)
                                                                                       : rowof(sqlfindproduct2);
    setfield(r, "price", ratio * getsalesprice(source, customerlevel(), num(r, mode_.family->qtycolumn)) * currencyfactor_);
    rewardamounts(r, findtax(static_cast<int>(num(r, "taxid"))), *mode_.family);
}

void tsalesdocmodule::enterrewardprice(double price)
{
    kit::DataSet *r = sqlRewardDetail;
    setfield(r, "price", price);
    rewardamounts(r, findtax(static_cast<int>(num(r, "taxid"))), *mode_.family);
}

void tsalesdocmodule::enterrewardtaxid(int taxid)
{
    kit::DataSet *r = sqlRewardDetail;
    setfield(r, "taxid", taxid);
    rewardamounts(r, findtax(taxid), *mode_.family);
}

void tsalesdocmodule::enterrewardtax(double tax)
{
    kit::DataSet *r = sqlRewardDetail;
    setfield(r, mode_.family->taxcolumn, tax);
    setfield(r, "netamount", num(r, "grossamount") + tax);
}

double tsalesdocmodule::rewardcostprice(const QString &productid)
{
    kit::SqlQuery q(QStringLiteral("sqlrewardcost"), conn_);
    q.setSql(QStringLiteral("select costprice from product where id=:pid"));
    q.setParam(QStringLiteral("pid"), productid);
    q.open();
    return q.isEmpty() ? 0 : num(&q, "costprice");
}

// The cost of the current reward product per default unit at the line's
// place (the product's own without a place row), in the document's currency.
double tsalesdocmodule::rewardcost() const
{
    const double cost = sqlcheckstock2->active() && !sqlcheckstock2->isEmpty() ? num(sqlcheckstock2, "costprice")
                        : sqlfindproduct2->active() && !sqlfindproduct2->isEmpty() ? num(sqlfindproduct2, "costprice")
                                                                                    : 0;
    return cost * currencyfactor_;
}

const char *tsalesdocmodule::pointcolumn() const
{
    return mode_.family->pointcolumn ? mode_.family->pointcolumn : "qtyin";
}

double tsalesdocmodule::returnablepoints() const
{
    return sqlreturnpoint && sqlreturnpoint->active() && !sqlreturnpoint->isEmpty() ? num(sqlreturnpoint, "balance")
                                                                                     : 0;
}

double tsalesdocmodule::pointbefore()
{
    kit::SqlQuery q(QStringLiteral("sqlpointsum"), conn_);
    q.setSql(QStringLiteral("select sum(qtyin-qtyout) as balance from salespoint where customer=:pcustomer and "
                            "date_format(transdate,'%Y/%m/%d')<=:pdate and salesid<>:psalesid"));
    q.setParam(QStringLiteral("pcustomer"), str(sqlsales, "customerid"));
    q.setParam(QStringLiteral("pdate"), documentdate().toString(QStringLiteral("yyyy/MM/dd")));
    q.setParam(QStringLiteral("psalesid"), str(sqlsales, "salesid"));
    q.open();
    return q.isEmpty() ? 0 : num(&q, "balance");
}

double tsalesdocmodule::points() const
{
    return sqlpoint->active() && !sqlpoint->isEmpty() ? num(sqlpoint, pointcolumn()) : 0;
}

void tsalesdocmodule::enterpoints(double value)
{
    kit::DataSet *p = sqlpoint;
    if (!p->active())
        return;
    // a return takes back no more points than its invoice still holds
    if (mode_.isreturn && perinvoice_ && value > returnablepoints())
        value = std::max(returnablepoints(), 0.0);
    if (p->isEmpty() && !p->editing()) {
        if (value == 0)
            return; // no row for no points
        p->append();
        setfield(p, pointcolumn(), 0.0);
    } else if (!p->editing())
        p->edit();
    setfield(p, pointcolumn(), value);
    try {
        p->post();
    } catch (const kit::SilentAbort &) {
        p->cancel();
    }
}

bool tsalesdocmodule::calcreward()
{
    kit::DataSet *r = sqlRewardDetail;
    const bool customer = sqlcustomer->active() && !sqlcustomer->isEmpty();
    const QString rewardlist = customer ? str(sqlcustomer, "salesproductrewardrules") : QString();
    const QString pointlist = customer ? str(sqlcustomer, "salespointrewardrules") : QString();
    tsalesrulebook &book = rulebook();
    const truleset R = truleset::productreward, P = truleset::pointreward;
    // A line's variables go to the evaluator of each kind of rule its
    // product names, and only to those: the sale's reward rules read the
    // last line that had reward rules, whatever lines with points alone
    // came after it.
    bool linerewards = false, linepoints = false;
    auto setboth = [this, R, P, &linerewards, &linepoints](const QString &name, const QVariant &value) {
        if (linerewards)
            setrule(R, name, value);
        if (linepoints)
            setrule(P, name, value);
    };
    // A return's reward lines and points change only when every rule ran:
    // a formula failing leaves them as they were, with the evaluator's text.
    bool failed = false;
    QString failure;
    auto evaluate = [this, &failed, &failure](truleset set, const QString &formula) -> double {
        if (!mode_.isreturn)
            return evaluaterule(set, formula).toDouble();
        if (failed)
            return 0;
        try {
            const QVariant v = evaluaterule(set, formula);
            // no value of a formula that says something: the evaluator
            // could not read it (and has told the user so)
            if (!v.isValid() && !formula.trimmed().isEmpty())
                failed = true;
            return v.toDouble();
        } catch (const std::exception &e) {
            failed = true;
            failure = formula + QStringLiteral(": ") + QString::fromUtf8(e.what());
            return 0;
        }
    };

    // The products of the lines, read at once (and their costs at the
    // lines' places): the rules are then worked out in memory.
    const kit::DataSet *lines = sqlsalesdetail;
    std::map<QString, trewardproduct> products;
    std::map<std::pair<QString, QString>, std::array<double, 4>> places; // (product, departement) -> costs
    auto readproducts = [this, &products, &places, lines] {
        QStringList ids;
        if (lines->active()) {
            const int pid = lines->fieldByName(QStringLiteral("productid"))->index();
            for (int row = 0; row < lines->displayRowCount(); ++row)
                ids << lines->displayValue(row, pid).toString();
        }
        ids.removeDuplicates();
        ids.removeAll(QString());
        if (ids.isEmpty())
            return;
        kit::SqlQuery q(QStringLiteral("sqlrewardproduct"), conn_);
        q.setSql(QStringLiteral("select id,defunit,productgroup,supplier,factory,author,salesproductrewardrules,"
                                "salespointrewardrules,costprice,purchasedisc,purchasetax,netpurchase from product "
                                "where ") +
                 kit::sqlinlist(conn_, QStringLiteral("id"), ids));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            trewardproduct p;
            p.found = true;
            p.defunit = str(&q, "defunit");
            p.group = str(&q, "productgroup");
            p.supplier = str(&q, "supplier");
            p.factory = str(&q, "factory");
            p.author = str(&q, "author");
            p.rewardrules = str(&q, "salesproductrewardrules").trimmed();
            p.pointrules = str(&q, "salespointrewardrules").trimmed();
            p.costprice = num(&q, "costprice");
            p.purchasedisc = num(&q, "purchasedisc");
            p.purchasetax = num(&q, "purchasetax");
            p.netpurchase = num(&q, "netpurchase");
            products.emplace(str(&q, "id"), p);
        }
        QStringList ruled;
        for (const auto &[id, p] : products)
            if (!p.rewardrules.isEmpty() || !p.pointrules.isEmpty())
                ruled << id;
        if (ruled.isEmpty())
            return;
        kit::SqlQuery m(QStringLiteral("sqlrewardsource"), conn_);
        m.setSql(QStringLiteral("select productid,departementid,costprice,purchasedisc,purchasetax,netpurchase from "
                                "productmanagement where divisionid=:pdivisionid and ") +
                 kit::sqlinlist(conn_, QStringLiteral("productid"), ruled));
        m.setParam(QStringLiteral("pdivisionid"), str(sqlsales, "division"));
        m.open();
        for (m.first(); !m.eof(); m.next())
            places[{str(&m, "productid"), str(&m, "departementid")}] = {
                num(&m, "costprice"), num(&m, "purchasedisc"), num(&m, "purchasetax"), num(&m, "netpurchase")};
    };
    readproducts();
    const trewardproduct none;
    auto productof = [&products, &none](const QString &id) -> const trewardproduct & {
        auto it = products.find(id);
        return it == products.end() ? none : it->second;
    };
    struct tlinevalues {
        QString productid, unit, departement;
        double qty = 0, price = 0, valuedisc = 0, gross = 0, net = 0;
    };
    std::vector<tlinevalues> values;
    // Only rules can give reward goods: without any, the reward lines stay
    // as they are (also those of a saved document being edited).
    bool flagged = !ruleids(rewardlist).isEmpty() || !ruleids(pointlist).isEmpty();
    if (lines->active()) {
        auto col = [lines](const char *n) { return lines->fieldByName(QString::fromLatin1(n))->index(); };
        const int pid = col("productid"), unit = col("unit"), dep = col("departement"), qty = col(mode_.family->qtycolumn),
                  price = col("price"), disc = col("valuedisc"), gross = col("grossamount"), net = col("netamount");
        for (int row = 0; row < lines->displayRowCount(); ++row) {
            if (lines->isInsertRow(row) && lines->displayValue(row, pid).toString().isEmpty())
                continue;
            tlinevalues v{lines->displayValue(row, pid).toString(),   lines->displayValue(row, unit).toString(),
                          lines->displayValue(row, dep).toString(),   lines->displayValue(row, qty).toDouble(),
                          lines->displayValue(row, price).toDouble(), lines->displayValue(row, disc).toDouble(),
                          lines->displayValue(row, gross).toDouble(), lines->displayValue(row, net).toDouble()};
            if (v.productid.isEmpty())
                continue;
            const trewardproduct &p = productof(v.productid);
            flagged = flagged || !p.rewardrules.isEmpty() || !p.pointrules.isEmpty();
            values.push_back(std::move(v));
        }
    }

    double points = 0;
    // a return without an invoice has no reward goods to give back
    if (mode_.isreturn && returnedinvoice().isEmpty())
        flagged = false;
    if (flagged) {
        if (!sqlsales->active() || !sqlsales->editing())
            return r->active() && !r->isEmpty(); // a saved document is shown as it was saved
        if (r->editing()) {
            if (!postreward() && r->editing())
                r->cancel();
        }
        // Which reward lines the rules may replace: those they gave in this
        // entry; those the user added stay; of others (saved before) the
        // user is asked once.
        std::vector<qint64> replace, unknown;
        {
            const traised scanning(calculating_); // no line's product is loaded on the way
            for (r->first(); r->active() && !r->eof(); r->next()) {
                const qint64 b = r->bookmark();
                if (contains(handrewards_, b))
                    continue;
                (contains(computedrewards_, b) ? replace : unknown).push_back(b);
            }
        }
        if (!unknown.empty() && !rewardsasked_) {
            rewardsasked_ = true;
            if (ctx_.ask && ctx_.ask(QStringLiteral("str_recalcreward")))
                computedrewards_.insert(computedrewards_.end(), unknown.begin(), unknown.end());
            else
                rewardsfrozen_ = true;
        }
        if (!rewardsfrozen_)
            replace.insert(replace.end(), unknown.begin(), unknown.end());

        std::vector<trewardwork> work;
        for (const tlinevalues &v : values) {
            const trewardproduct &p = productof(v.productid);
            if (!p.found || (p.rewardrules.isEmpty() && p.pointrules.isEmpty()))
                continue;
            const double qtybase = getunitratio(ctx_.units, v.unit, p.defunit) * v.qty;
            // costs of the line's location when it keeps its own
            double cost = p.costprice, pdisc = p.purchasedisc, ptax = p.purchasetax, pnet = p.netpurchase;
            if (const auto place = places.find({v.productid, v.departement}); place != places.end()) {
                cost = place->second[0];
                pdisc = place->second[1];
                ptax = place->second[2];
                pnet = place->second[3];
            }
            linerewards = !p.rewardrules.isEmpty();
            linepoints = !p.pointrules.isEmpty();
            if (linepoints && !linepointsseetotals())
                for (const char *v : {"SalesBrutto", "SalesNetto"})
                    setrule(P, QString::fromLatin1(v), 0);
            setboth(QStringLiteral("ProductQuantity"), qtybase);
            setboth(QStringLiteral("ProductPercentDiscount"), 0);
            setboth(QStringLiteral("ProductCostPrice"), cost * currencyfactor_);
            setboth(QStringLiteral("ProductPurchaseDisc"), pdisc * currencyfactor_);
            setboth(QStringLiteral("ProductPurchaseTax"), ptax * currencyfactor_);
            setboth(QStringLiteral("ProductPurchaseNet"), pnet * currencyfactor_);
            setboth(QStringLiteral("ProductSalesPrice"), v.price);
            setboth(QStringLiteral("ProductDiscount"), qtybase != 0 ? v.valuedisc / qtybase : 0.0);
            setboth(QStringLiteral("ProductGroup"), p.group);
            setboth(QStringLiteral("ProductSupplier"), p.supplier);
            setboth(QStringLiteral("ProductFactory"), p.factory);
            setboth(QStringLiteral("ProductAuthor"), p.author);
            setboth(QStringLiteral("ProductBrutto"), v.gross);
            setboth(QStringLiteral("ProductNetto"), v.net);
            for (const QString &id : ruleids(p.pointrules)) {
                const tsalesrule *rule = book.pointreward.find(id);
                if (rule && rule->category == 0 && ruleinlist(id, pointlist))
                    points += evaluate(P, rule->formula);
            }
            for (const QString &id : ruleids(p.rewardrules)) {
                const tsalesrule *rule = book.productreward.find(id);
                if (!rule || rule->category != 0 || !ruleinlist(id, rewardlist))
                    continue;
                const double a = evaluate(R, rule->formula);
                if (a > 0)
                    addreward(work, rule->productid, rule->departement, rule->unit, a);
            }
        }
        for (const QString &id : ruleids(rewardlist)) {
            const tsalesrule *rule = book.productreward.find(id);
            if (!rule || rule->category != 1)
                continue;
            const double a = evaluate(R, rule->formula);
            if (a > 0)
                addreward(work, rule->productid, rule->departement, rule->unit, a);
        }

        if (failed) {
            refuse(QStringLiteral("str_rulefailed"), failure);
            return r->active() && !r->isEmpty();
        }
        if (!rewardsfrozen_) {
            const traised computing(calculating_);
            for (qint64 b : replace)
                if (r->bookmarkValid(b) && r->gotoBookmark(b))
                    r->remove();
            computedrewards_.clear();
            for (const trewardwork &w : work) {
                newreward();
                setfield(r, "departement", w.departement);
                enterrewardproduct(w.productid);
                setfield(r, mode_.family->qtycolumn, w.amount);
                // (a return's: at cost, no more than the invoice still holds)
                enterrewardunit(w.unit.isEmpty() ? str(r, "unit") : w.unit);
                if (!pricesrulerewards()) {
                    setfield(r, "price", 0.0);
                    setfield(r, "taxid", 0);
                    setfield(r, mode_.family->taxcolumn, 0.0);
                    setfield(r, "grossamount", QVariant());
                    setfield(r, "netamount", QVariant());
                }
                if (postreward())
                    computedrewards_.push_back(r->bookmark());
                else if (r->editing())
                    r->cancel();
            }
        }
    }

    // Points of the document rules, whatever the lines hold.
    const QStringList pointids = ruleids(pointlist);
    if (!pointids.isEmpty() && sqlsales->active() && sqlsales->editing()) {
        setrule(P, QStringLiteral("CustomerPoint"), pointbefore());
        for (const char *v : {"ProductQuantity", "ProductCostPrice", "ProductPurchaseDisc", "ProductPurchaseTax",
                              "ProductPurchaseNet", "ProductSalesPrice", "ProductDiscount"})
            setrule(P, QString::fromLatin1(v), 0);
        setrule(P, QStringLiteral("SalesBrutto"), totals_.amtnetto);
        setrule(P, QStringLiteral("SalesNetto"), totals_.salesnet);
        for (const char *v : {"ProductGroup", "ProductSupplier", "ProductAuthor"})
            setrule(P, QString::fromLatin1(v), QString());
        setrule(P, QStringLiteral("ProductFactory"), 0);
        for (const QString &id : pointids) {
            const tsalesrule *rule = book.pointreward.find(id);
            if (rule && rule->category == 1)
                points += evaluate(P, rule->formula);
        }
        if (failed) {
            refuse(QStringLiteral("str_rulefailed"), failure);
            return r->active() && !r->isEmpty();
        }
        enterpoints(points);
    }
    getsummary();
    return r->active() && !r->isEmpty();
}
