/*
 * Supplies constant rows that describe each kind of sales document, and SQL text put together for
 * the table family a kind belongs to. registersalesmodes passes the rows to registerdocmode, and
 * the factory in a row builds a tsalesdocmodule that is given that same row. The SQL builders keep
 * no state and run nothing: they splice table and column names from a tdocfamily or tsalesmode
 * into a statement and leave the values as named placeholders to bind. Families with a
 * rewardflagcolumn take a path of their own in the line select, the written columns and the
 * product summary.
 */
#include "sales/engine/salestransmodes.h"

#include "app/logtransactions.h"
#include "sales/engine/salesdocmodule.h"

namespace {

// The header selects stop after the table name, with no where and no order, so on their own they
// read every row of the table.
const char *const orderheader =
    "select salesid,salesidref,salesdate,orderid,salestime,kind,salestype,earlydiscdays,earlydiscvalue,duedays,"
    "customerid,currtrans,ratedefault,rateused,salesmanid,shipto,billto,salespercentdisc,salesvaluedisc,memo,"
    "memoedit,division,printed,shipment,accepted,dateaccepted,paidinfull,paidinfulldate,paidinfullref,taxprint,"
    "taxprintid,usercreate,useredit from salesorder";
// Differs from the order's list by deliveryorderid and taxprinted. Three rows of the mode table
// share it: invoice, consignment-sold input and rental payment.
const char *const salesheader =
    "select salesid,salesidref,orderid,deliveryorderid,salesdate,salestime,kind,salestype,earlydiscdays,"
    "earlydiscvalue,duedays,customerid,currtrans,ratedefault,rateused,salesmanid,shipto,billto,salespercentdisc,"
    "salesvaluedisc,memo,memoedit,division,printed,shipment,accepted,dateaccepted,paidinfull,paidinfulldate,"
    "paidinfullref,taxprint,taxprintid,usercreate,useredit,taxprinted from sales";
// Reads the sales table too, but takes returnpercentdisc and returnvaluedisc where the invoice
// list has salespercentdisc and salesvaluedisc, and has no orderid. Code that reads a header
// discount by name has to know which list it was given.
const char *const returnheader =
    "select salesid,salesidref,salesdate,salestime,kind,salestype,earlydiscdays,earlydiscvalue,duedays,customerid,"
    "currtrans,ratedefault,rateused,salesmanid,returnpercentdisc,returnvaluedisc,memo,memoedit,division,printed,"
    "shipment,accepted,dateaccepted,paidinfull,paidinfulldate,paidinfullref,billto,usercreate,useredit from sales";
// Has no discount, salesman, due day or paid-in-full columns, so code shared with the other kinds
// must not expect those fields in a delivery order's header.
const char *const deliveryheader =
    "select salesid,orderid,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,memo,memoedit,"
    "division,printed,shipment,usercreate,useredit from deliveryorder";
// A quote's list carries no orderid, no shipto or billto and no paid-in-full columns.
const char *const quoteheader =
    "select salesid,salesidref,salesdate,salestime,kind,salestype,earlydiscdays,earlydiscvalue,duedays,customerid,"
    "currtrans,ratedefault,rateused,salesmanid,salespercentdisc,salesvaluedisc,memo,memoedit,division,printed,"
    "shipment,accepted,dateaccepted,usercreate,useredit from salesquote";

// A null pointer becomes an empty string here, which would leave a gap in the statement without
// any error at this point. That is why optional family columns are tested before they are passed
// in.
QString t(const char *table) { return QString::fromLatin1(table); }

const char *const ordercount = "select count(*) as total from salesorder";
// Used by the invoice, consignment-sold, rental payment and return rows alike. Without a condition
// the total covers all of them together, because they live in one table.
const char *const salescount = "select count(*) as total from sales";
const char *const quotecount = "select count(*) as total from salesquote";
const char *const deliverycount = "select count(*) as total from deliveryorder";

// The row index is a template argument so that each row gets a plain function of its own, with the
// signature tdocmode stores, that still knows which row it serves. The index must equal the row's
// position in salestransmodes; at() throws if it lies past the end. The module comes from new and
// is handed to the caller as a raw pointer.
template <size_t row>
tdocmodule *makesalesmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    tsalescontext c;
    // Moves only the tdoccontext part across; what tsalescontext adds keeps its initial values.
    // The passed context must not be read after this.
    static_cast<tdoccontext &>(c) = std::move(context);
    return new tsalesdocmodule(salestransmodes().at(row), connection, transaction, std::move(c));
}

// The rights of a sales kind: edit a saved document ("003", "004" for
// another user's), "018" numbers new documents, the report rights.
constexpr tdocrights rights(const char *prefix) { return {prefix, "003", "018", "008", "009", "010", "011"}; }
// A return numbers its documents with "013" and has rights of its own to
// delete ("005", "006" for another user's), cancel ("007") and reprint ("012").
constexpr tdocrights returnrights{"054", "003", "013", "008", "009", "010", "011", "005", "007", "012"};
// A delivery order numbers with "014"; its other rights are a return's.
constexpr tdocrights deliveryrights{"052", "003", "014", "008", "009", "010", "011", "005", "007", "012"};

} // namespace

// The vector is built on the first call and is const, so references and pointers to its rows stay
// valid until the program ends. The initialisers are positional and mostly neighbouring booleans:
// a field added in the middle of the struct shifts the later values, often without a compile
// error. Inserting or moving a row means renumbering the makesalesmodule arguments, or a document
// would open with another kind's settings. Kinds that name the same counter draw from one number
// series, as the invoice, the consignment-sold input and the rental payment do with salesidno.
const std::vector<tsalesmode> &salestransmodes()
{
    // Every kind opens in the one sales window class; its audit rows take
    // that window's labels. The rental kinds are opened by the rental
    // window and keep no audit rows of their own.
    // tdocmode: kind value family rights counter logcode logwindow classname objectname caption template
    //   template2 statefile countsql listsql logsedits deleteswhileediting sendsfile make modevariable
    // isorder isinvoice isquote startsrent chargesrent consignsold menuhandler listkind listsused belowcost
    // payments paymentskey taxprinted taxprintideditable deliveryorder orderreference paymentkind4
    // paymentref creditcount acceptednew stocklimit enabled orderlabel
    // clang-format off
    static const std::vector<tsalesmode> modes{
        {{"sales order", 0, &salesorderfamily, rights("051"), "salesorderidno", logkind::salesorder,
          "tfrmsalestransfo", "tfrmsalestransfo", "frmsalesorderfo", "cap_salesorder", "transaction/SalesOrder",
          nullptr, "./config/frmsalesorder.sta", ordercount, orderheader, true, true, false, makesalesmodule<0>,
          "salestransmode"},
         true, false, false, false, false, false, "showsalesorder", 0, true, "051019", true, "lbl_downpayment",
         false, false, false, true, false, true, tcreditcount::withorderswitch, false, tstocklimit::whenorderstock,
         true, "lbl_salesquoteid"},
        {{"sales invoice", 1, &salesfamily, rights("053"), "salesidno", logkind::sales, "tfrmsalestransfo",
          "tfrmsalestransfo", "frmsalestransfo", "cap_sales", "transaction/Sales", nullptr, "./config/frmsales.sta",
          salescount, salesheader, true, true, false, makesalesmodule<1>, "salestransmode"},
         false, true, false, false, false, false, "showsales", 0, false, "053022", true, "lbl_payment", true, true,
         true, true, true, true, tcreditcount::always, true, tstocklimit::unlessorderorstock, true,
         "lbl_salesorder"},
        {{"consignment-sold input", 1, &salesfamily, rights("053"), "salesidno", logkind::inpsoldconsign,
          "tfrmsalestransfo", "tfrmsalestransfo", "frmconsignsoldfo", "cap_inpconsignsold",
          "transaction/InputConsignationSold", nullptr, "./config/frmsales.sta", salescount, salesheader, true, true,
          false, makesalesmodule<2>, "salestransmode"},
         false, true, false, false, false, true, "showinpsalesconsign", 3, false, "053022", true, "lbl_payment",
         true, true, false, true, true, true, tcreditcount::always, true, tstocklimit::unlessorderorstock, true,
         "lbl_salesconsignid"},
        {{"sales quote", 2, &salesquotefamily, rights("050"), "salesquoteidno", 0, "tfrmsalestransfo",
          "tfrmsalestransfo", "frmsalesquotefo", "cap_salesquote", "transaction/SalesQuote", nullptr,
          "./config/frmsalesquote.sta", quotecount, quoteheader, false, true, false, makesalesmodule<3>,
          "salestransmode"},
         false, false, true, false, false, false, "showsalesquote", 0, true, "050019", false, "lbl_payment", false,
         true, false, false, false, false, tcreditcount::never, false, tstocklimit::never, true, "lbl_salesorder"},
        {{"start rent", 3, &salesorderfamily, rights("051"), "salesorderidno", 0, "tfrmsalestransfo",
          "tfrmsalestransfo", nullptr, "cap_salesorder", "transaction/StartRent", nullptr,
          "./config/frmsalesorder2.sta", ordercount, orderheader, false, true, false, makesalesmodule<4>, nullptr},
         true, false, false, true, false, false, nullptr, 0, true, "051019", true, "lbl_payment", false, false,
         false, true, false, false, tcreditcount::never, false, tstocklimit::whenorderstock, false,
         "lbl_salesquoteid"},
        {{"rental payment", 4, &salesfamily, rights("053"), "salesidno", 0, "tfrmsalestransfo", "tfrmsalestransfo",
          nullptr, "cap_sales", "transaction/Rental", nullptr, "./config/frmrentalpayment.sta", salescount,
          salesheader, false, true, false, makesalesmodule<5>, nullptr},
         false, true, false, false, true, false, nullptr, 0, false, "053022", true, "lbl_payment", true, true, false,
         true, true, true, tcreditcount::always, true, tstocklimit::whenordernostock, false, "lbl_salesorder"},
    };
    // clang-format on
    return modes;
}

// Returns and delivery orders are registered separately because they are not in the
// salestransmodes vector; a new row added there is picked up by the loop, a new stand-alone row
// needs its own call here.
void registersalesmodes()
{
    for (const tsalesmode &m : salestransmodes())
        registerdocmode(m);
    registerdocmode(salesreturnmode());
    registerdocmode(deliveryordermode());
}

// Kept outside salestransmodes because its value 1 is also the invoice's: in that vector a lookup
// by value could confuse the two.
const tsalesmode &deliveryordermode()
{
    // tdocmode as above; a delivery order is no order, invoice or quote,
    // has no payments, checks its lines against the stock unless it takes
    // over an order whose goods are reserved, lists used ones with "013"
    // and leaves out of an order what earlier delivery orders delivered.
    // clang-format off
    static const tsalesmode row{
        {"delivery order", 1, &deliveryorderfamily, deliveryrights, "deliveryorderidno", logkind::deliveryorder,
          "tfrmpresalesfo", "tfrmpresalesfo", "frmpresalesfo", "cap_deliveryorder", "transaction/DeliveryOrder",
          nullptr, "./config/frmdeliveryorder.sta", deliverycount, deliveryheader, true, true, false,
          [](kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context) -> tdocmodule * {
              // The factory captures nothing, so it converts to a plain function pointer. It
              // fetches its row by calling deliveryordermode again, which is sound because the
              // body runs only when a module is made, after the static row is complete; calling it
              // during the row's own initialisation would not be.
              tsalescontext c;
              static_cast<tdoccontext &>(c) = std::move(context);
              return new tsalesdocmodule(deliveryordermode(), connection, transaction, std::move(c));
          },
          "presalesmode"},
         false, false, false, false, false, false, "showdeliveryorder", 0, true, nullptr, false, "lbl_payment", false,
         false, false, false, false, false, tcreditcount::never, false, tstocklimit::unlessorderorstock, true,
         "lbl_salesorder", false, true, "013", &deliveryorderfamily};
    // clang-format on
    return row;
}

// Stands alone for the same reason as the delivery order, as it also has value 1. It shares the
// sales table with the invoices but has its own family, rights and counter, so numbering a return
// leaves the invoice numbers untouched.
const tsalesmode &salesreturnmode()
{
    // tdocmode as above; a return is no order, invoice or quote, takes no
    // stock out and lists the headers of kind 1.
    // clang-format off
    static const tsalesmode row{
        {"sales return", 1, &salesreturnfamily, returnrights, "salesreturnidno", logkind::salesreturn,
          "tfrmsalesreturnfo", "tfrmsalesreturnfo", "frmsalesreturnfo", "cap_salesreturn", "transaction/SalesReturn",
          nullptr, "./config/frmsalesreturn.sta", salescount, returnheader, true, true, false,
          [](kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context) -> tdocmodule * {
              // Same pattern as the delivery order's factory: only the common part of the context
              // is filled from the argument.
              tsalescontext c;
              static_cast<tdoccontext &>(c) = std::move(context);
              return new tsalesdocmodule(salesreturnmode(), connection, transaction, std::move(c));
          },
          nullptr},
         false, false, false, false, false, false, "showsalesreturn", 1, false, nullptr, true, "lbl_payment", false,
         false, false, false, false, true, tcreditcount::never, true, tstocklimit::never, true, "lbl_returnedinvoice", true};
    // clang-format on
    return row;
}

// Finds the row for a stored kind value. The result points into the static vector, so the caller
// must not delete it, and is nullptr for a value no row has, such as 5. Returns and delivery
// orders are never found this way.
const tsalesmode *salestransmode(int value, bool consignsold)
{
    // Two rows have value 1 and only consignsold tells them apart, so the flag counts for that
    // value alone. (1, true) gives the consignment-sold input and (1, false) the invoice, while
    // (0, true) still gives the sales order because the flag is reduced to false before the
    // comparison.
    for (const tsalesmode &m : salestransmodes())
        if (m.value == value && m.consignsold == (consignsold && value == 1))
            return &m;
    return nullptr;
}

QString salesright(const tsalesmode &mode, const char *item) { return docmoderight(mode, item); }

namespace {
// The lines of a family that keeps its reward goods among them: the
// amounts and the tax read as 0 (the rules work them out for the screen,
// nothing stores them).
QString flaggeddetailsql(const tdocfamily &f)
{
    // The result keeps the field names of the ordinary line select, with salesid repeated as
    // salesidref, so that a dataset can be read the same way for either kind of family.
    // Multiplying price by 0 yields a numeric column, and the flag column comes in addition, under
    // its own name.
    return QStringLiteral("select a.transid,a.transdate,a.salesid,a.salesid as salesidref,a.productid,"
                          "product.name as productname,a.snproduct,a.expireddate,a.salesqty,a.unit,a.price,"
                          "a.price*0 as grossamount,a.taxid,a.price*0 as salestax,a.percentdisc,a.valuedisc,"
                          "a.price*0 as netamount,a.price*0 as cogs,a.memo,a.departement,a.servicedoerid,"
                          "servicedoer.name as servicedoername,a.") +
           t(f.rewardflagcolumn) + QStringLiteral(",a.usercreate,a.useredit from ") + t(f.detailtable) +
           QStringLiteral(" as a left join product on product.id=a.productid "
                          "left join servicedoer on servicedoer.id=a.servicedoerid "
                          "where a.salesid=:psalesid order by a.transid");
}
} // namespace

// Selects the lines of one document, bound as :psalesid, in transid order. Quantity, tax and id
// columns are not aliased, so they arrive under the family's names and must be read through
// f.qtycolumn, f.taxcolumn and the like. The left joins keep a line whose product or servicedoer
// row is absent; its name is then null.
QString salesdetailsql(const tdocfamily &f)
{
    if (f.rewardflagcolumn)
        return flaggeddetailsql(f);
    return QStringLiteral("select a.transid,a.transdate,a.") + t(f.detailidcolumn) + QStringLiteral(",a.") +
           t(f.idrefcolumn) +
           QStringLiteral(",a.productid,product.name as productname,"
                          "a.snproduct,a.expireddate,a.") +
           t(f.qtycolumn) + QStringLiteral(",a.unit,a.price,a.grossamount,a.taxid,a.") + t(f.taxcolumn) +
           QStringLiteral(","
                          "a.percentdisc,a.valuedisc,a.netamount,a.cogs,a.memo,a.departement,a.servicedoerid,"
                          "servicedoer.name as servicedoername,a.usercreate,a.useredit from ") +
           t(f.detailtable) +
           QStringLiteral(" as a left join product on product.id=a.productid "
                          "left join servicedoer on servicedoer.id=a.servicedoerid "
                          "where a.") +
           t(f.detailidcolumn) + QStringLiteral("=:psalesid order by a.transid");
}

namespace {
// Builds an insert whose placeholders carry the column names, except that salesid is bound as
// :psalesid, the name the selects use for the document. Columns transid, salesid and price give
// "(transid,salesid,price) values (:transid,:psalesid,:price)".
QString insertover(const char *table, const std::vector<const char *> &columns)
{
    QStringList names, values;
    // Names and values grow in the same pass, so the two lists cannot get out of step whatever the
    // order of the columns.
    for (const char *c : columns) {
        names << t(c);
        values << (QStringLiteral(":") + (qstrcmp(c, "salesid") == 0 ? QStringLiteral("psalesid") : t(c)));
    }
    return QStringLiteral("insert into ") + t(table) + QStringLiteral(" (") + names.join(u',') +
           QStringLiteral(") values (") + values.join(u',') + QStringLiteral(")");
}

// Builds an update of one row found by its transid. Unlike the insert, salesid is bound here as
// :salesid, so the two statements need different parameter names for the same column.
QString updateover(const char *table, const std::vector<const char *> &columns)
{
    QStringList sets;
    // transid is the key in the where clause and stays out of the set list. Columns transid and
    // price give "set price=:price where transid=:transid".
    for (const char *c : columns)
        if (qstrcmp(c, "transid") != 0)
            sets << t(c) + QStringLiteral("=:") + t(c);
    return QStringLiteral("update ") + t(table) + QStringLiteral(" set ") + sets.join(u',') +
           QStringLiteral(" where transid=:transid");
}
} // namespace

// The macro includes the braces, so it must follow a variable name directly as its initialiser.
// The names salesqty and salestax in it are markers that detailcolumns looks for; renaming them
// here alone would stop the replacement.
#define DETAILCOLUMNS                                                                                                  \
    {                                                                                                                  \
        "transid", "transdate", "salesid", "salesidref", "productid", "snproduct", "expireddate", "salesqty", "unit",  \
            "price", "grossamount", "taxid", "salestax", "percentdisc", "valuedisc", "netamount", "cogs", "memo",      \
            "departement", "servicedoerid", "usercreate", "useredit"                                                   \
    }

namespace {
// The line columns, the family's quantity and tax in place of the sale's.
std::vector<const char *> detailcolumns(const tdocfamily &f)
{
    // Such a family gets a shorter list: salesidref and the gross, tax, net and cogs amounts are
    // left out because its select only makes them up, and the flag column is written in their
    // stead. A column added to the ordinary list has to be considered here as well.
    if (f.rewardflagcolumn)
        return {"transid", "transdate", "salesid", "productid", "snproduct", "expireddate", "salesqty", "unit",
                "price", "taxid", "percentdisc", "valuedisc", "memo", "departement", "servicedoerid",
                f.rewardflagcolumn, "usercreate", "useredit"};
    std::vector<const char *> columns DETAILCOLUMNS;
    // The loop variable is a reference to the pointer, so the assignment replaces the entry in the
    // vector; with a plain copy the list would keep the sale's names.
    for (const char *&c : columns) {
        if (qstrcmp(c, "salesqty") == 0)
            c = f.qtycolumn;
        else if (qstrcmp(c, "salestax") == 0)
            c = f.taxcolumn;
    }
    return columns;
}
} // namespace

// Insert and update take their columns from the same list, so a column added in detailcolumns
// reaches both. The insert includes transid, which therefore has to be bound for a new line too.
QString salesdetailinsertsql(const tdocfamily &f) { return insertover(f.detailtable, detailcolumns(f)); }
QString salesdetailupdatesql(const tdocfamily &f) { return updateover(f.detailtable, detailcolumns(f)); }
// Removes a single line by its key, without checking which document it belongs to.
QString salesdetaildeletesql(const tdocfamily &f)
{
    return QStringLiteral("delete from ") + t(f.detailtable) + QStringLiteral(" where transid=:transid");
}

// Same shape as the line select but from the family's extra tax table, without price, discount or
// net amount. The tax and quantity fields again keep the family's own names.
QString salesextrataxsql(const tdocfamily &f)
{
    return QStringLiteral("select a.transid,a.transdate,a.") + t(f.detailidcolumn) + QStringLiteral(",a.") +
           t(f.idrefcolumn) +
           QStringLiteral(",a.productid,product.name as "
                          "productname,a.") +
           t(f.qtycolumn) + QStringLiteral(",a.unit,a.grossamount,a.taxid,a.") + t(f.taxcolumn) +
           QStringLiteral(",a.usercreate,a.useredit "
                          "from ") +
           t(f.extrataxtable) + QStringLiteral(" as a left join product on product.id=a.productid where a.") +
           t(f.detailidcolumn) +
           QStringLiteral("=:psalesid order by "
                          "a.transid");
}

// The amount column differs by family and is debit where the family names none. It is not aliased,
// so whoever reads the amount must apply the same fallback to find the field.
QString salesexpensessql(const tdocfamily &f)
{
    return QStringLiteral("select transid,transdate,kind,salesid,salesidref,salesexpid,") +
           t(f.amountcolumn ? f.amountcolumn : "debit") +
           QStringLiteral(",memo,currtrans,"
                          "ratedefault,rateused,usercreate,useredit from ") +
           t(f.expensetable) + QStringLiteral(" where ") + t(f.detailidcolumn) +
           QStringLiteral("=:psalesid order by transid");
}

// Uses the same debit fallback as the expenses, so one family setting decides the amount column in
// both tables. No join is needed, as every field is the payment table's own.
QString salespaymentssql(const tdocfamily &f)
{
    return QStringLiteral("select transid,salesid,salesidref,transdate,") +
           t(f.amountcolumn ? f.amountcolumn : "debit") +
           QStringLiteral(",discountpercent,discountvalue,"
                          "expensepercent,expensevalue,duedate,accepted,paymenttype,refpayment,currtrans,"
                          "ratedefault,rateused,usercreate,useredit,kind from ") +
           t(f.paymenttable) + QStringLiteral(" where ") + t(f.detailidcolumn) +
           QStringLiteral("=:psalesid order by transid");
}

// Reads the reward goods from a table of their own, f.rewardtable. Families that flag them among
// the ordinary lines get them through salesdetailsql instead.
QString salesrewardsql(const tdocfamily &f)
{
    return QStringLiteral("select a.transid,a.transdate,a.") + t(f.detailidcolumn) + QStringLiteral(",a.") +
           t(f.idrefcolumn) +
           QStringLiteral(",a.productid,product.name as "
                          "productname,a.snproduct,a.expireddate,a.") +
           t(f.qtycolumn) +
           QStringLiteral(",a.unit,a.price,a.grossamount,a.taxid,"
                          "a.") +
           t(f.taxcolumn) + QStringLiteral(",a.netamount,a.memo,a.departement,a.usercreate,a.useredit from ") +
           t(f.rewardtable) + QStringLiteral(" as a left join product on product.id=a.productid where a.") +
           t(f.detailidcolumn) +
           QStringLiteral("=:psalesid order by "
                          "a.transid");
}

// The points column falls back to qtyin where the family names none, and like the amounts it comes
// back under its real name. There is no order by, so callers should not rely on the order of the
// rows.
QString salespointsql(const tdocfamily &f)
{
    return QStringLiteral("select transid,salesid,salesidref,transdate,customer,") +
           t(f.pointcolumn ? f.pointcolumn : "qtyin") + QStringLiteral(",usercreate,useredit from ") +
           t(f.pointtable) + QStringLiteral(" where ") + t(f.detailidcolumn) + QStringLiteral("=:psalesid");
}

// Selects nothing but the id it searches for, so the answer is whether a row comes back: one means
// the number is taken, none that it is free. It uses f.idcolumn, the header table's key, where the
// line queries use f.detailidcolumn.
QString salesinvoicenosql(const tdocfamily &f)
{
    return QStringLiteral("select ") + t(f.idcolumn) + QStringLiteral(" from ") + t(f.headertable) +
           QStringLiteral(" where ") + t(f.idcolumn) + QStringLiteral("=:psalesid");
}

// Sums the lines of one document per product group; the document is bound as :pid here, not
// :psalesid. The field productname holds the group's name. Because of the left joins, lines
// without a product or group are not lost but gather in a row with a null id, which MySQL sorts
// first.
QString salesgroupsql(const tdocfamily &f)
{
    // each sum also under the name a receipt's template reads it by
    // (sumgross, sumtax, sumdisc, sumnet)
    return QStringLiteral("select product.productgroup as id,productgroup.name as productname,"
                          "sum(a.grossamount) as grossamount,sum(a.") +
           t(f.taxcolumn) +
           QStringLiteral(") as salestax,sum(a.valuedisc) as "
                          "valuedisc,sum(a.netamount) as netamount,sum(a.grossamount) as sumgross,sum(a.") +
           t(f.taxcolumn) +
           QStringLiteral(") as sumtax,sum(a.valuedisc) as sumdisc,sum(a.netamount) as sumnet from ") +
           t(f.detailtable) +
           QStringLiteral(" as a left join product on product.id=a.productid left join productgroup on "
                          "productgroup.id=product.productgroup where a.") +
           t(f.detailidcolumn) +
           QStringLiteral("=:pid group by "
                          "product.productgroup,productgroup.name order by product.productgroup");
}

// Merges the lines of a document that agree in product, unit, tax and departement, and in the
// ordinary case servicedoer, into one row with their serial numbers and dates joined by commas.
// group_concat skips nulls, so the two lists can differ in length and must not be paired by
// position; MySQL also cuts them at group_concat_max_len. avg counts each line once whatever its
// quantity: 1 piece at 10 and 3 at 20 give a price of 15.
QString salesgroupsnsql(const tdocfamily &f)
{
    // This branch selects no gross, tax, net or cogs sums, since the flagged table does not store
    // them, and lacks the second set of names that the other branch gives its figures.
    if (f.rewardflagcolumn)
        // the delivered goods per product, unit, tax and departement, the
        // reward goods apart
        return QStringLiteral("select a.productid,product.name as productname,a.unit,a.taxid,a.departement,"
                              "group_concat(a.snproduct separator ',') as snproduct,"
                              "group_concat(date_format(a.expireddate,'%Y/%m/%d') separator ',') as expireddate,"
                              "sum(a.salesqty) as salesqty,avg(a.price) as price,avg(a.percentdisc) as percentdisc,"
                              "sum(a.valuedisc) as valuedisc from ") +
               t(f.detailtable) +
               QStringLiteral(" as a left join product on product.id=a.productid where a.salesid=:pid and a.") +
               t(f.rewardflagcolumn) +
               QStringLiteral("=0 group by a.productid,product.name,a.unit,a.taxid,a.departement order by "
                              "a.productid");
    // each figure also under the name a receipt's template reads it by
    // (serialnumber, expdate, sumqty, avgprice, sumgross, sumtax, avgdisc,
    // sumdisc, sumnet, sumcogs)
    return QStringLiteral("select a.productid,product.name as productname,a.unit,a.taxid,a.departement,"
                          "a.servicedoerid,group_concat(a.snproduct separator ',') as snproduct,"
                          "group_concat(date_format(a.expireddate,'%Y/%m/%d') separator ',') as expireddate,"
                          "sum(a.") +
           t(f.qtycolumn) +
           QStringLiteral(") as salesqty,avg(a.price) as price,sum(a.grossamount) as grossamount,"
                          "sum(a.") +
           t(f.taxcolumn) +
           QStringLiteral(") as salestax,sum(a.valuedisc) as valuedisc,sum(a.netamount) as "
                          "netamount,sum(a.cogs) as cogs,avg(a.percentdisc) as percentdisc,servicedoer.name as "
                          "servicedoername,group_concat(a.snproduct separator ',') as serialnumber,"
                          "group_concat(date_format(a.expireddate,'%Y/%m/%d') separator ',') as expdate,sum(a.") +
           t(f.qtycolumn) +
           QStringLiteral(") as sumqty,avg(a.price) as avgprice,sum(a.grossamount) as sumgross,sum(a.") +
           t(f.taxcolumn) +
           QStringLiteral(") as sumtax,avg(a.percentdisc) as avgdisc,sum(a.valuedisc) as sumdisc,sum(a.netamount) "
                          "as sumnet,sum(a.cogs) as sumcogs from ") +
           t(f.detailtable) +
           QStringLiteral(" as a left join product on product.id=a.productid left join servicedoer on "
                          "servicedoer.id=a.servicedoerid where a.") +
           t(f.detailidcolumn) +
           QStringLiteral("=:pid group by a.productid,product.name,"
                          "a.unit,a.taxid,a.departement,a.servicedoerid,servicedoer.name order by a.productid");
}

// Raises the division's counter inside the database rather than writing back a number read
// earlier, so two increments both count. With countercolumn salesidno the text is "update division
// set salesidno=salesidno+:pinc where id=:pid;". A division id that does not exist changes no row
// and raises no SQL error, so only the affected row count shows it.
QString salesnumberupdatesql(const tsalesmode &mode)
{
    const QString c = t(mode.countercolumn);
    return QStringLiteral("update division set ") + c + QStringLiteral("=") + c +
           QStringLiteral("+:pinc where id=:pid;");
}
