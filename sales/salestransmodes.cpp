/*
 * Describes each kind of sales document as one constant row and builds the SQL for its tables from
 * that row. A caller looks up its row by mode value, reads the flags and keys from it, and hands
 * the row's family to the statement builders, which differ between kinds only in the table names
 * they splice in. Table and column names are joined into the text because SQL cannot bind them,
 * while values stay named placeholders. Nothing here runs a statement or keeps changing state, so
 * the builders can be called in any order.
 */
#include "sales/salestransmodes.h"

#include "app/logtransactions.h"

namespace {

// The three header selects end right at the table name, with no condition and no semicolon, so
// text appended to them has to begin with a space. Their columns go with the flags of the rows
// that use them: this one has neither deliveryorderid nor taxprinted, and its rows have
// hasdeliveryorder and hastaxprinted false.
const char *const orderheader =
    "select salesid,salesidref,salesdate,orderid,salestime,kind,salestype,earlydiscdays,earlydiscvalue,duedays,"
    "customerid,currtrans,ratedefault,rateused,salesmanid,shipto,billto,salespercentdisc,salesvaluedisc,memo,"
    "memoedit,division,printed,shipment,accepted,dateaccepted,paidinfull,paidinfulldate,paidinfullref,taxprint,"
    "taxprintid,usercreate,useredit from salesorder";
// Shared by the invoice, consignment-sold and rental payment rows. It alone reads deliveryorderid
// and taxprinted.
const char *const salesheader =
    "select salesid,salesidref,orderid,deliveryorderid,salesdate,salestime,kind,salestype,earlydiscdays,"
    "earlydiscvalue,duedays,customerid,currtrans,ratedefault,rateused,salesmanid,shipto,billto,salespercentdisc,"
    "salesvaluedisc,memo,memoedit,division,printed,shipment,accepted,dateaccepted,paidinfull,paidinfulldate,"
    "paidinfullref,taxprint,taxprintid,usercreate,useredit,taxprinted from sales";
// Has no order, ship-to, bill-to or paid-in-full columns, which fits a row with hasorderreference
// and haspayments false.
const char *const quoteheader =
    "select salesid,salesidref,salesdate,salestime,kind,salestype,earlydiscdays,earlydiscvalue,duedays,customerid,"
    "currtrans,ratedefault,rateused,salesmanid,salespercentdisc,salesvaluedisc,memo,memoedit,division,printed,"
    "shipment,accepted,dateaccepted,usercreate,useredit from salesquote";

// Reads the bytes as Latin-1, so plain ASCII names and keys pass unchanged, but a UTF-8 literal
// with accents would come out garbled.
QString t(const char *table) { return QString::fromLatin1(table); }

} // namespace

// The rows are filled by position, so their order must follow the fields of tsalesmode; two
// neighbouring flags swapped by mistake still compile. A new field needs its value at the same
// place in each row. Rows may share a counter: invoice, consignment-sold and rental payment all
// count on salesidno and so draw from one number series. The rows with windowenabled false have
// null for variable and menuhandler, so test these before use.
const std::vector<tsalesmode> &salestransmodes()
{
    // value consignsold title variable menuhandler family template statefile counter logcode prefix caption
    // headersql listkind listsused belowcost payments paymentskey taxprinted taxprintideditable
    // deliveryorder orderreference paymentkind4 logsedits creditcount acceptednew stocklimit enabled
    static const std::vector<tsalesmode> modes{
        {0, false, "sales order", "frmsalesorderfo", "showsalesorder", &salesorderfamily,
         "transaction/SalesOrder", "./config/frmsalesorder.sta", "salesorderidno", logkind::salesorder, "051",
         "cap_salesorder", orderheader, 0, true, "051019", true, "lbl_downpayment", false, false, false, true,
         false, true, tcreditcount::withorderswitch, false, tstocklimit::whenorderstock, true, "lbl_salesquoteid"},
        {1, false, "sales invoice", "frmsalestransfo", "showsales", &salesfamily, "transaction/Sales",
         "./config/frmsales.sta", "salesidno", logkind::sales, "053", "cap_sales", salesheader, 0, false,
         "053022", true, "lbl_payment", true, true, true, true, true, true, tcreditcount::always, true,
         tstocklimit::unlessorderorstock, true, "lbl_salesorder"},
        {1, true, "consignment-sold input", "frmconsignsoldfo", "showinpsalesconsign", &salesfamily,
         "transaction/InputConsignationSold", "./config/frmsales.sta", "salesidno", logkind::inpsoldconsign, "053",
         "cap_inpconsignsold", salesheader, 3, false, "053022", true, "lbl_payment", true, true, false, true, true,
         true, tcreditcount::always, true, tstocklimit::unlessorderorstock, true, "lbl_salesconsignid"},
        {2, false, "sales quote", "frmsalesquotefo", "showsalesquote", &salesquotefamily, "transaction/SalesQuote",
         "./config/frmsalesquote.sta", "salesquoteidno", 0, "050", "cap_salesquote", quoteheader, 0, true,
         "050019", false, "lbl_payment", false, true, false, false, false, false, tcreditcount::never, false,
         tstocklimit::never, true, "lbl_salesorder"},
        {3, false, "start rent", nullptr, nullptr, &salesorderfamily, "transaction/StartRent",
         "./config/frmsalesorder2.sta", "salesorderidno", 0, "051", "cap_salesorder", orderheader, 0, true,
         "051019", true, "lbl_payment", false, false, false, true, false, false, tcreditcount::never, false,
         tstocklimit::whenorderstock, false, "lbl_salesquoteid"},
        {4, false, "rental payment", nullptr, nullptr, &salesfamily, "transaction/Rental",
         "./config/frmrentalpayment.sta", "salesidno", 0, "053", "cap_sales", salesheader, 0, false, "053022",
         true, "lbl_payment", true, true, false, true, true, false, tcreditcount::always, true,
         tstocklimit::whenordernostock, false, "lbl_salesorder"},
    };
    // The vector is built on the first call and never changes afterwards, so references and
    // pointers to its rows stay valid while the program runs.
    return modes;
}

// The result points into the shared table and must not be deleted.
const tsalesmode *salestransmode(int value, bool consignsold)
{
    // The flag counts only for value 1, the one value with two rows. (1, true) finds the
    // consignment-sold row and (1, false) the invoice, while (2, true) still finds the quote,
    // because the flag is reduced to false there.
    for (const tsalesmode &m : salestransmodes())
        if (m.value == value && m.consignsold == (consignsold && value == 1))
            return &m;
    // Reached for a value without a row, such as 5, so callers taking a value from outside need a
    // null test.
    return nullptr;
}

// Takes the item alone. The belowcostright field already holds a whole right, and passing "053022"
// here would give "053053022". Invoice and consignment-sold share the prefix, hence also their
// rights.
QString salesright(const tsalesmode &mode, const char *item)
{
    return t(mode.rightprefix) + t(item);
}

// The left joins keep a line whose product or servicedoer has no match; its name is then null,
// where an inner join would drop the line. The two joined names are for reading only and are not
// among the columns written back.
QString salesdetailsql(const tdocfamily &f)
{
    return QStringLiteral("select a.transid,a.transdate,a.salesid,a.salesidref,a.productid,product.name as productname,"
                          "a.snproduct,a.expireddate,a.salesqty,a.unit,a.price,a.grossamount,a.taxid,a.salestax,"
                          "a.percentdisc,a.valuedisc,a.netamount,a.cogs,a.memo,a.departement,a.servicedoerid,"
                          "servicedoer.name as servicedoername,a.usercreate,a.useredit from ") +
           t(f.detailtable) +
           QStringLiteral(" as a left join product on product.id=a.productid "
                          "left join servicedoer on servicedoer.id=a.servicedoerid "
                          "where a.salesid=:psalesid order by a.transid");
}

namespace {
// Builds one placeholder per column, named after it, except that salesid is bound as :psalesid,
// the name the line selects use as well. For the columns transid, salesid and unit the values are
// :transid, :psalesid and :unit.
QString insertover(const char *table, const std::initializer_list<const char *> &columns)
{
    QStringList names, values;
    for (const char *c : columns) {
        names << t(c);
        // qstrcmp compares the text; comparing the pointers would depend on how the literals are
        // stored.
        values << (QStringLiteral(":") + (qstrcmp(c, "salesid") == 0 ? QStringLiteral("psalesid") : t(c)));
    }
    return QStringLiteral("insert into ") + t(table) + QStringLiteral(" (") + names.join(u',') +
           QStringLiteral(") values (") + values.join(u',') + QStringLiteral(")");
}

// The key transid moves from the set list to the condition. Unlike the insert, salesid is bound
// here as :salesid: the columns transid, salesid and unit give "set salesid=:salesid,unit=:unit
// where transid=:transid". The list needs at least one column besides transid, or the set clause
// is empty and the statement invalid.
QString updateover(const char *table, const std::initializer_list<const char *> &columns)
{
    QStringList sets;
    for (const char *c : columns)
        if (qstrcmp(c, "transid") != 0)
            sets << t(c) + QStringLiteral("=:") + t(c);
    return QStringLiteral("update ") + t(table) + QStringLiteral(" set ") + sets.join(u',') +
           QStringLiteral(" where transid=:transid");
}
} // namespace

// One list for insert and update, so both write the same columns. It holds columns of the detail
// table only; a joined name such as productname would make both statements fail. A column added
// here should also go into salesdetailsql, so that the dataset has a value to write back.
#define DETAILCOLUMNS                                                                                              \
    {"transid",   "transdate", "salesid",     "salesidref", "productid", "snproduct",   "expireddate", "salesqty", \
     "unit",      "price",     "grossamount", "taxid",      "salestax",  "percentdisc", "valuedisc",   "netamount", \
     "cogs",      "memo",      "departement", "servicedoerid", "usercreate", "useredit"}

QString salesdetailinsertsql(const tdocfamily &f) { return insertover(f.detailtable, DETAILCOLUMNS); }
QString salesdetailupdatesql(const tdocfamily &f) { return updateover(f.detailtable, DETAILCOLUMNS); }
// The line is found by transid alone; the document number plays no part.
QString salesdetaildeletesql(const tdocfamily &f)
{
    return QStringLiteral("delete from ") + t(f.detailtable) + QStringLiteral(" where transid=:transid");
}

QString salesextrataxsql(const tdocfamily &f)
{
    return QStringLiteral("select a.transid,a.transdate,a.salesid,a.salesidref,a.productid,product.name as "
                          "productname,a.salesqty,a.unit,a.grossamount,a.taxid,a.salestax,a.usercreate,a.useredit "
                          "from ") +
           t(f.extrataxtable) +
           QStringLiteral(" as a left join product on product.id=a.productid where a.salesid=:psalesid order by "
                          "a.transid");
}

// Reads a single table, so it needs no alias, unlike the selects that join product.
QString salesexpensessql(const tdocfamily &f)
{
    return QStringLiteral("select transid,transdate,kind,salesid,salesidref,salesexpid,debit,memo,currtrans,"
                          "ratedefault,rateused,usercreate,useredit from ") +
           t(f.expensetable) + QStringLiteral(" where salesid=:psalesid order by transid");
}

QString salespaymentssql(const tdocfamily &f)
{
    return QStringLiteral("select transid,salesid,salesidref,transdate,debit,discountpercent,discountvalue,"
                          "expensepercent,expensevalue,duedate,accepted,paymenttype,refpayment,currtrans,"
                          "ratedefault,rateused,usercreate,useredit,kind from ") +
           t(f.paymenttable) + QStringLiteral(" where salesid=:psalesid order by transid");
}

QString salesrewardsql(const tdocfamily &f)
{
    return QStringLiteral("select a.transid,a.transdate,a.salesid,a.salesidref,a.productid,product.name as "
                          "productname,a.snproduct,a.expireddate,a.salesqty,a.unit,a.price,a.grossamount,a.taxid,"
                          "a.salestax,a.netamount,a.memo,a.departement,a.usercreate,a.useredit from ") +
           t(f.rewardtable) +
           QStringLiteral(" as a left join product on product.id=a.productid where a.salesid=:psalesid order by "
                          "a.transid");
}

// Gives no order, so nothing may depend on which row comes first.
QString salespointsql(const tdocfamily &f)
{
    return QStringLiteral("select transid,salesid,salesidref,transdate,customer,qtyin,usercreate,useredit from ") +
           t(f.pointtable) + QStringLiteral(" where salesid=:psalesid");
}

// Asks whether a number is taken: the number itself comes back when the header table has it, and
// no row when it is free.
QString salesinvoicenosql(const tdocfamily &f)
{
    return QStringLiteral("select salesid from ") + t(f.headertable) + QStringLiteral(" where salesid=:psalesid");
}

// Totals the lines per product group. Netamounts of 40 and 60 in one group and 25 in another give
// two rows, 100 and 25. Lines without a product or group gather in one row with a null id. The
// group's name comes back as productname, and the document number is bound as :pid here, not
// :psalesid.
QString salesgroupsql(const tdocfamily &f)
{
    return QStringLiteral("select product.productgroup as id,productgroup.name as productname,"
                          "sum(a.grossamount) as grossamount,sum(a.salestax) as salestax,sum(a.valuedisc) as "
                          "valuedisc,sum(a.netamount) as netamount from ") +
           t(f.detailtable) +
           QStringLiteral(" as a left join product on product.id=a.productid left join productgroup on "
                          "productgroup.id=product.productgroup where a.salesid=:pid group by "
                          "product.productgroup,productgroup.name order by product.productgroup");
}

// Merges lines that agree in product, unit, tax, departement and servicedoer, joining their serial
// numbers with commas; a difference in any of these keeps them apart. The price is the plain
// average over lines, not weighted by quantity: 1 at 10 and 3 at 20 show 15. The names are grouped
// too, so that a server in only_full_group_by mode accepts them.
QString salesgroupsnsql(const tdocfamily &f)
{
    return QStringLiteral("select a.productid,product.name as productname,a.unit,a.taxid,a.departement,"
                          "a.servicedoerid,group_concat(a.snproduct separator ',') as snproduct,"
                          "group_concat(date_format(a.expireddate,'%Y/%m/%d%') separator ',') as expireddate,"
                          "sum(a.salesqty) as salesqty,avg(a.price) as price,sum(a.grossamount) as grossamount,"
                          "sum(a.salestax) as salestax,sum(a.valuedisc) as valuedisc,sum(a.netamount) as "
                          "netamount,sum(a.cogs) as cogs,avg(a.percentdisc) as percentdisc,servicedoer.name as "
                          "servicedoername from ") +
           t(f.detailtable) +
           QStringLiteral(" as a left join product on product.id=a.productid left join servicedoer on "
                          "servicedoer.id=a.servicedoerid where a.salesid=:pid group by a.productid,product.name,"
                          "a.unit,a.taxid,a.departement,a.servicedoerid,servicedoer.name order by a.productid");
}

// The server adds :pinc to the stored value itself, so two sessions counting at once do not
// overwrite each other with a stale number. Here :pid is the division's id, not a document number
// as in the group statements.
QString salesnumberupdatesql(const tsalesmode &mode)
{
    const QString c = t(mode.countercolumn);
    return QStringLiteral("update division set ") + c + QStringLiteral("=") + c +
           QStringLiteral("+:pinc where id=:pid;");
}
