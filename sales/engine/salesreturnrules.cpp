// The entry rules of a sales return: the invoice it is made against and
// what is left of it, the invoice taken over into the return, and the
// line rules that hold each line to what the invoice sold.
#include "sales/engine/salesdocmodule.h"

#include "app/dmcustomerbalance.h"
#include "app/productquery.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/engine/fieldvalues.h"

#include <algorithm>
#include <limits>

using namespace salesfields;

namespace {

// The invoice's lines still open, grouped as they were sold, the return
// being entered left out.
const char *const returndetailsql =
    "select a.productid,a.snproduct,a.expireddate,a.unit,a.price,max(a.percentdisc) as percentdisc,"
    "sum(case when a.salesid=:psalesid then a.valuedisc else 0 end) as valuedisc,a.taxid,a.memo,a.departement,a.servicedoerid,servicedoer.name as "
    "servicedoername,sum(a.salesqty-a.returnqty) as qtybal,sum(case when a.salesid=:psalesid then a.salesqty else "
    "0 end) as qtysold from salesdetail a left join servicedoer on servicedoer.id=a.servicedoerid where "
    "a.salesidref=:psalesid and a.salesid<>:pexcept group by a.productid,a.snproduct,a.expireddate,a.unit,a.price,"
    "a.taxid,a.memo,a.departement,a.servicedoerid,servicedoer.name having qtybal>0 order by a.productid";

} // namespace

void tsalesdocmodule::setupreturns()
{
    auto make = [this](const char *name, const QString &sql) {
        auto *q = new kit::SqlQuery(L(name), conn_, trans_, this);
        q->setSql(sql);
        q->setReadOnly(true);
        return q;
    };
    sqlreturn = make("sqlreturn", QStringLiteral("select salesid,salesdate,kind,posted,customerid,billto,division,"
                                                 "currtrans,ratedefault,rateused,salesmanid,salespercentdisc,"
                                                 "salesvaluedisc,shipment,earlydiscdays,earlydiscvalue,duedays from "
                                                 "sales where salesid=:psalesid and posted=1 and (kind=0 or kind=3)"));
    sqlreturndetail = make("sqlreturndetail", L(returndetailsql));
    // (the returns' rows are priced at cost and placed where the goods go
    // back: they count against the invoice's rows of their product as
    // given, whatever their price, tax and departement)
    sqlreturnreward = make("sqlreturnreward",
                           QStringLiteral("select productid,snproduct,expireddate,unit,"
                                          "max(case when salesid=:psalesid then price end) as price,"
                                          "max(case when salesid=:psalesid then taxid end) as taxid,"
                                          "max(case when salesid=:psalesid then memo end) as memo,"
                                          "max(case when salesid=:psalesid then departement end) as departement,"
                                          "sum(salesqty-returnqty) as qtybal from salesrewarddetail where "
                                          "salesidref=:psalesid and salesid<>:pexcept group by productid,snproduct,"
                                          "expireddate,unit having qtybal>0 order by min(transid)"));
    sqlreturnexpenses = make("sqlreturnexpenses",
                             QStringLiteral("select salesexpid,sum(debit-credit) as balance from salesexpensesdetail "
                                            "where salesidref=:psalesid and salesid<>:pexcept group by salesexpid "
                                            "having balance>0 order by salesexpid"));
    sqlreturnpoint = make("sqlreturnpoint", QStringLiteral("select sum(qtyin-qtyout) as balance from salespoint where "
                                                           "salesidref=:psalesid and salesid<>:pexcept"));
    // the serial numbers of a product the invoice still has open
    sqlSerialNumber->setSql(
        QStringLiteral("select snproduct,expireddate,sum(salesqty-returnqty) as balance from salesdetail where "
                       "productid=:pproductid and salesidref=:pref and date_format(transdate,'%Y/%m/%d')<=:pdate and "
                       "salesid<>:ptransid group by snproduct,expireddate having balance>0 order by expireddate,"
                       "snproduct"));
    // and of a reward good the invoice gave
    sqlSerialNumber2->setSql(
        QStringLiteral("select snproduct,expireddate,sum(salesqty-returnqty) as balance from salesrewarddetail where "
                       "productid=:pproductid and salesidref=:pref and date_format(transdate,'%Y/%m/%d')<=:pdate and "
                       "salesid<>:ptransid group by snproduct,expireddate having balance>0 order by expireddate,"
                       "snproduct"));
    sqlsales->AfterScroll = [this, previous = sqlsales->AfterScroll](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        if (!ds.editing() && !ds.isEmpty())
            perinvoice_ = str(&ds, "salesidref") != str(&ds, "salesid");
    };
}

QString tsalesdocmodule::returnedinvoice() const
{
    if (!sqlsales->active())
        return {};
    const QString ref = str(sqlsales, "salesidref").trimmed();
    return ref == str(sqlsales, "salesid").trimmed() ? QString() : ref;
}

void tsalesdocmodule::setperinvoice(bool on)
{
    perinvoice_ = on;
    // a return without an invoice refers to itself
    if (!on && sqlsales->editing())
        setfield(sqlsales, "salesidref", str(sqlsales, "salesid"));
}

void tsalesdocmodule::activatereturndata()
{
    if (!mode_.isreturn)
        return;
    const QString ref = sqlsales->active() ? str(sqlsales, "salesidref").trimmed() : QString();
    for (kit::SqlQuery *q : {sqlreturn, sqlreturndetail, sqlreturnreward, sqlreturnexpenses, sqlreturnpoint}) {
        q->close();
        q->setParam(QStringLiteral("psalesid"), ref);
    }
    // what earlier returns took back is no longer offered; this return's own is
    for (kit::SqlQuery *q : {sqlreturndetail, sqlreturnreward, sqlreturnexpenses, sqlreturnpoint})
        q->setParam(QStringLiteral("pexcept"), sqlsales->active() ? str(sqlsales, "salesid") : QString());
    for (kit::SqlQuery *q : {sqlreturn, sqlreturndetail, sqlreturnreward, sqlreturnexpenses, sqlreturnpoint})
        q->open();
    // What the invoice still owes, without this return: only a customer
    // with a credit limit owes anything (the whole return is paid out
    // otherwise).
    invoicebalance_ = 0;
    if (!sqlreturn->isEmpty() && creditlimit_ > 0)
        invoicebalance_ = balances_->getcustomerbalance(str(sqlreturn, "customerid"), ref, str(sqlsales, "salesid"),
                                                        documentdate().toString(QStringLiteral("yyyy/MM/dd")),
                                                        documenttime().toString(QStringLiteral("HHmmss")), nullptr,
                                                        true, 1.0, QString()) *
                          currencyfactor_;
}

tentry tsalesdocmodule::takeoverinvoice(bool copy)
{
    clearresult();
    const QString ref = str(sqlsales, "salesidref").trimmed();
    if (ref.isEmpty())
        return tentry::empty;
    // A return's own number names no invoice: its lines stay.
    if (ref == str(sqlsales, "salesid").trimmed()) {
        activatereturndata();
        return tentry::ok;
    }
    activatereturndata();
    if (sqlreturn->isEmpty()) {
        // no posted invoice: the lines already entered stay
        refuse(QStringLiteral("str_invoicenotreturnable"), ref, QStringLiteral("wsalesidref"));
        return tentry::refused;
    }
    kit::DataSet *h = sqlsales;
    if (!h->editing())
        h->edit();
    // The customer first (its credit limit gives the invoice's balance);
    // then the invoice's own fields, none of them drawing a number.
    setfield(h, "customerid", str(sqlreturn, "customerid"));
    entercustomer(true);
    setfield(h, "division", str(sqlreturn, "division"));
    if (const QString d = str(sqlreturn, "division"); !d.isEmpty()) {
        sqldepartement->close();
        sqldepartement->setParam(QStringLiteral("pdivision"), d);
        sqldepartement->open();
    }
    setfield(h, "currtrans", str(sqlreturn, "currtrans"));
    // The goods go back at the rates they were sold at, so the return takes
    // off the receivable what the invoice put on it; an invoice without
    // rates takes its currency's.
    if (num(sqlreturn, "ratedefault") > 0 && num(sqlreturn, "rateused") > 0) {
        setfield(h, "ratedefault", num(sqlreturn, "ratedefault"));
        setfield(h, "rateused", num(sqlreturn, "rateused"));
        enterrates();
    } else
        entercurrency();
    setfield(h, "salesmanid", str(sqlreturn, "salesmanid"));
    setfield(h, "returnpercentdisc", num(sqlreturn, "salespercentdisc"));
    setfield(h, "returnvaluedisc", num(sqlreturn, "salesvaluedisc"));
    // A percent off the invoice goes back with the goods it was given on:
    // its amount follows the lines taken back, not the whole invoice's.
    discountfollows_ = num(sqlreturn, "salespercentdisc") != 0;
    discountextra_ = 0;
    discountbase_ = std::numeric_limits<double>::quiet_NaN();
    setfield(h, "shipment", num(sqlreturn, "shipment"));
    setfield(h, "billto", str(sqlreturn, "billto"));
    setfield(h, "salesidref", ref);
    perinvoice_ = true;
    entersalesman();
    activatereturndata(); // the balance with the customer's credit limit

    // Every entry of an invoice replaces the return's rows with the
    // invoice's open ones (with copy; without, the return is left empty).
    quietdelete_ = true;
    for (kit::DataSet *ds : {static_cast<kit::DataSet *>(sqlsalesdetail), static_cast<kit::DataSet *>(sqlRewardDetail),
                             static_cast<kit::DataSet *>(sqlexpensesdetail)}) {
        if (!ds->active())
            continue;
        if (ds->editing())
            ds->cancel();
        while (!ds->isEmpty()) {
            ds->first();
            ds->remove();
        }
    }
    quietdelete_ = false;
    emptysummary();
    if (copy) {
        kit::DataSet *d = sqlsalesdetail;
        for (sqlreturndetail->first(); !sqlreturndetail->eof(); sqlreturndetail->next()) {
            newline();
            for (const char *c : {"departement", "productid", "snproduct", "expireddate", "unit", "price",
                                  "percentdisc", "taxid", "memo", "servicedoerid", "servicedoername"})
                setfield(d, c, sqlreturndetail->fieldByName(L(c))->value());
            setfield(d, "salesidref", ref);
            lookupproduct(str(d, "productid"));
            setfield(d, "productname", str(sqlfindproduct, "name"));
            setfield(d, "returnqty", num(sqlreturndetail, "qtybal"));
            // the discount as sold, in proportion to what goes back
            const double sold = num(sqlreturndetail, "qtysold");
            if (str(d, "percentdisc").isEmpty() && sold > 0)
                setfield(d, "valuedisc", num(sqlreturndetail, "valuedisc") / sold * num(sqlreturndetail, "qtybal"));
            grosschanged();
            postline();
        }
        kit::DataSet *r = sqlRewardDetail;
        if (r->active()) {
            // what the invoice gave, as it gave it; the rules may give
            // these lines again
            takingover_ = calculating_ = true;
            struct tlowered {
                bool &a, &b;
                ~tlowered() { a = b = false; }
            } lowered{takingover_, calculating_};
            for (sqlreturnreward->first(); !sqlreturnreward->eof(); sqlreturnreward->next()) {
                newreward();
                for (const char *c : {"departement", "productid", "snproduct", "expireddate", "unit", "price", "taxid",
                                      "memo"})
                    setfield(r, c, sqlreturnreward->fieldByName(L(c))->value());
                setfield(r, "salesidref", ref);
                enterrewardqty(num(sqlreturnreward, "qtybal"));
                try {
                    r->post();
                    computedrewards_.push_back(r->bookmark());
                } catch (const kit::SilentAbort &) {
                    r->cancel();
                }
            }
        }
        kit::DataSet *e = sqlexpensesdetail;
        if (e->active())
            for (sqlreturnexpenses->first(); !sqlreturnexpenses->eof(); sqlreturnexpenses->next()) {
                if (num(sqlreturnexpenses, "balance") == 0)
                    continue;
                e->append();
                newexpense();
                setfield(e, "salesexpid", sqlreturnexpenses->fieldByName(QStringLiteral("salesexpid"))->value());
                setfield(e, "credit", num(sqlreturnexpenses, "balance"));
                setfield(e, "salesidref", ref);
                try {
                    e->post();
                } catch (const kit::SilentAbort &) {
                    e->cancel();
                }
            }
        kit::DataSet *p = sqlpoint;
        if (p->active()) {
            while (!p->isEmpty()) {
                p->first();
                p->remove();
            }
            if (!sqlreturnpoint->isEmpty() && num(sqlreturnpoint, "balance") != 0) {
                p->append();
                setfield(p, "salesid", str(h, "salesid"));
                setfield(p, "salesidref", ref);
                setfield(p, "transdate", documentdate());
                setfield(p, "customer", str(h, "customerid"));
                setfield(p, pointcolumn(), num(sqlreturnpoint, "balance"));
                try {
                    p->post();
                } catch (const kit::SilentAbort &) {
                    p->cancel();
                }
            }
        }
    }
    getsummary();
    // the rules say what of the reward goods and points goes back
    if (copy)
        calcreward();
    return tentry::ok;
}

const kit::Field *tsalesdocmodule::returnrow(const QString &productid, const char *field)
{
    if (!sqlreturndetail || !sqlreturndetail->active() ||
        !sqlreturndetail->locate(QStringLiteral("productid"), productid))
        return nullptr;
    return sqlreturndetail->fieldByName(L(field));
}

// The quantity a return line may keep, in its unit: against an invoice no
// more than the invoice still has open of the product (a serial number no
// more than is open of that serial), without one any quantity.
double tsalesdocmodule::returnlinestock(double qty)
{
    kit::DataSet *d = sqlsalesdetail;
    if (!perinvoice_)
        return qty;
    const QString product = str(d, "productid");
    const QString unit = str(d, "unit");
    const QString sn = str(d, "snproduct");
    if (ctx_.usesnproduct && !sn.isEmpty() && sqlSerialNumber->active() && !sqlSerialNumber->isEmpty()) {
        if (!sqlSerialNumber->locate(QStringLiteral("snproduct"), sn))
            return qty;
        const double balance = num(sqlSerialNumber, "balance");
        return qty > balance ? balance : qty;
    }
    const double open = returnableqty(product, unit);
    if (open <= 0)
        return 0;
    return qty > open ? open : qty;
}

// A reward line goes back up to what the invoice gave of the product.
double tsalesdocmodule::returnrewardstock(double qty)
{
    kit::DataSet *r = sqlRewardDetail;
    const QString product = str(r, "productid");
    if (!sqlreturnreward || !sqlreturnreward->active() ||
        !sqlreturnreward->locate(QStringLiteral("productid"), product))
        return 0;
    const QString defunit = str(sqlfindproduct2, "defunit");
    const double f = getunitratio(ctx_.units, str(r, "unit"), defunit.isEmpty() ? str(r, "unit") : defunit);
    const double g = getunitratio(ctx_.units, str(sqlreturnreward, "unit"), defunit.isEmpty() ? str(r, "unit") : defunit);
    if (f <= 0 || g <= 0)
        return qty;
    const double open = num(sqlreturnreward, "qtybal") * g; // in the default unit
    if (open <= 0)
        return 0;
    return qty * f > open ? open / f : qty;
}

bool tsalesdocmodule::preparerefund()
{
    getsummary();
    // what the return pays back beyond what the invoice still owes, less
    // what the payment rows already pay out
    const double needed = returnrefund(totals_.salesnet, returnedinvoice().isEmpty() ? 0 : invoicebalance_);
    const double more = needed - totals_.amtpayment;
    if (more <= 0.005)
        return false;
    kit::DataSet *p = sqlpaymentdetail;
    if (!p->active())
        return false;
    if (p->isEmpty())
        newpayment();
    else if (!p->editing())
        p->edit();
    setfield(p, amountcol(), num(p, amountcol()) + more);
    try {
        p->post();
    } catch (const kit::SilentAbort &) {
        // without a payment type the row waits for the user to choose one
    }
    getsummary();
    return true;
}

// A product entered in a return line (found): against an invoice it must
// be one the invoice sold and takes its price (as sold), tax, unit,
// departement and service doer; without an invoice it is priced at the
// customer's level as a sale is.
tentry tsalesdocmodule::enterreturnproduct()
{
    kit::DataSet *d = sqlsalesdetail;
    const QString product = str(d, "productid");
    setfield(d, "productname", str(sqlfindproduct, "name"));
    if (perinvoice_) {
        if (!returnrow(product, "productid")) {
            refuse(QStringLiteral("str_productnotmatch"), product);
            return tentry::refused;
        }
        for (const char *c : {"price", "taxid", "unit", "departement", "servicedoerid", "servicedoername"})
            setfield(d, c, returnrow(product, c)->value());
        openlineplace(product, str(d, "departement"));
    } else {
        openlineplace(product, str(d, "departement"));
        const int level =
            sqlcustomer->active() && !sqlcustomer->isEmpty() ? static_cast<int>(num(sqlcustomer, "pricelevel")) : 1;
        setfield(d, "price", getsalesprice(pricesource(), level, 1) * currencyfactor_);
        setfield(d, "taxid", num(sqlfindproduct, "taxtype"));
        setfield(d, "unit", str(sqlfindproduct, "defunit"));
        setfield(d, "servicedoerid", right(QStringLiteral("026002")).toString());
    }
    showsnlist();
    enterqty(1);
    return tentry::ok;
}
