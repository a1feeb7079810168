/*
 * Builds the product SELECT as text, forwards the unit factor to unitRatio, and supplies the fixed
 * account types. The SELECT carries the product type names as literal CASE branches, so its text
 * depends on the rows of the type list at the moment of the call and must be built again when
 * those change. The account types are a constant table of message keys, which getaccounttypesql
 * turns into records of a caller's list.
 */
#include "app/productquery.h"

#include "app/langtexts.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"

namespace {

// "WHEN <id> THEN '<name>'" for every product type, separated by blanks.
// Without any type the one branch matches nothing, so the statement stays
// valid and every category name is a null text.
QString categorybranches(const kit::tmysqlconnection &connection, kit::DataSet &producttypes)
{
    // Types with ids 1 and 2 named Goods and Service give "WHEN 1 THEN 'Goods' WHEN 2 THEN
    // 'Service'". An inactive or empty list leaves this empty, and the substitute branch below is
    // used.
    QStringList branches;
    if (producttypes.active() && !producttypes.isEmpty()) {
        const kit::Field *id = producttypes.fieldByName(QStringLiteral("id"));
        const kit::Field *name = producttypes.fieldByName(QStringLiteral("name"));
        // The walk moves the current record of a list that belongs to the caller, so the place is
        // kept here and restored after the loop. Controls are switched off meanwhile so that
        // attached views do not follow each step.
        const kit::Bookmark here = producttypes.bookmark();
        producttypes.disableControls();
        // The two field objects are fetched once before the loop and give the values of whichever
        // record is current. The name goes through the connection's quoting because it becomes
        // part of the statement text, where a quote in a name would otherwise end the literal.
        for (producttypes.first(); !producttypes.eof(); producttypes.next())
            branches << QStringLiteral("WHEN ") + QString::number(id->asLargeInt()) + QStringLiteral(" THEN ") +
                            QString::fromUtf8(connection.quotestatement(name->asString().toUtf8()));
        producttypes.gotoBookmark(here);
        producttypes.enableControls();
    }
    // A CASE needs at least one WHEN, and comparing with NULL is never true, so this branch keeps
    // the syntax valid without giving a name.
    if (branches.isEmpty())
        branches << QStringLiteral("WHEN NULL THEN ''");
    return branches.join(u' ');
}

} // namespace

QString getproductsql(const kit::tmysqlconnection &connection, kit::DataSet &producttypes, bool showpicture,
                      bool withwhere, bool byalias, bool joined)
{
    // The same branches serve both forms; they differ only in the column the CASE tests,
    // a.category or category.
    const QString branches = categorybranches(connection, producttypes);
    QString sql;
    if (joined) {
        // Every column needs its table alias here, since id and name occur in several of the
        // joined tables. The column order differs from the plain form: author follows the tax name
        // here but follows category there, so read the fields by name rather than by position.
        sql = QStringLiteral("select a.id, a.aliasid, a.name, a.description, "
                             "a.productgroup, b.name as "
                             "productgroupname, a.defunit, a.groupunit, "
                             "a.supplier, c.name as suppliername, "
                             "a.category,CASE a.category ") +
              branches + QStringLiteral(" END AS categoryname, ") +
              QStringLiteral("a.factory, d.name as factoryname, a.brand, e.name as brandname, "
                             "a.costprice, a.purchasedisc, "
                             "a.purchasetax, a.netpurchase, a.salesprice1, a.salesprice2, "
                             "a.salesprice3, a.salesprice4, "
                             "a.salesprice5, a.salesprice6, "
                             "a.salesprice7, a.salesdiscqty1, a.salesdiscprice1, "
                             "a.salesdiscqty2, a.salesdiscprice2, "
                             "a.salesdiscqty3, a.salesdiscprice3, a.usesn, a.minimum, "
                             "a.maximum, a.minimumreorder, "
                             "a.defaultreorder, a.salesdisc,"
                             "a.taxtype,f.name as taxname,a.author, g.name as authorname, "
                             "a.dwidth, a.dheight, a.dlength, "
                             "a.weight, a.salesdiscrules, "
                             "a.salesmancommrules, a.salesproductrewardrules, "
                             "a.salespointrewardrules, "
                             "a.servicedoercommrules, a.inventoryacc, a.taxacc, a.cogsacc, "
                             "a.consignrevenueacc, "
                             "a.consignexpenseacc, a.salesacc, a.salesdiscacc,"
                             "a.salesreturnacc, a.isactive, a.usercreate, a.useredit");
        // The picture is added after the fixed columns, so switching it on does not shift the
        // position of any other column.
        if (showpicture)
            sql += QStringLiteral(", a.image");
        // Left joins keep a product whose group, supplier, factory, brand, tax or author has no
        // row; the matching name is then null.
        sql += QStringLiteral(" from (((((product as a left join productgroup as b "
                              "on b.id=a.productgroup) "
                              "left join supplier as c on c.id=a.supplier) "
                              "left join factories as d on d.id=a.factory) "
                              "left join productbrand as e on e.id=a.brand) "
                              "left join taxes as f on f.id=a.taxtype) "
                              "left join authors as g on g.id=a.author ");
        // The condition also limits the result to active products; without it inactive ones are
        // returned too. With byalias the one name :pid stands in two places and takes the same
        // value in both.
        if (withwhere)
            sql += byalias ? QStringLiteral("where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)")
                           : QStringLiteral("where a.isactive=1 and a.id=:pid");
    } else {
        sql = QStringLiteral("select id, aliasid, name, description, productgroup, "
                             "defunit, groupunit, supplier, "
                             "category,author,CASE category ") +
              branches + QStringLiteral(" END AS categoryname, ") +
              QStringLiteral("factory, brand, costprice, purchasedisc, purchasetax, "
                             "netpurchase, salesprice1, "
                             "salesprice2, salesprice3, salesprice4, salesprice5, salesprice6, "
                             "salesprice7, salesdiscqty1, salesdiscprice1, salesdiscqty2, "
                             "salesdiscprice2, "
                             "salesdiscqty3, salesdiscprice3, usesn, minimum, maximum, "
                             "minimumreorder, "
                             "defaultreorder, salesdisc,"
                             "taxtype,dwidth, dheight, dlength, weight, salesdiscrules, "
                             "salesmancommrules, salesproductrewardrules, "
                             "salespointrewardrules, "
                             "servicedoercommrules, inventoryacc, taxacc, cogsacc, "
                             "consignrevenueacc, "
                             "consignexpenseacc, salesacc, salesdiscacc,"
                             "salesreturnacc, isactive, usercreate, useredit");
        if (showpicture)
            sql += QStringLiteral(", image");
        // The trailing blank lets the condition, or text a caller appends, follow directly.
        sql += QStringLiteral(" from product ");
        if (withwhere)
            sql += byalias ? QStringLiteral("where isactive=1 and (id=:pid or aliasid=:pid)")
                           : QStringLiteral("where isactive=1 and id=:pid");
    }
    return sql;
}

double getunitratio(const UnitList &units, const QString &fromunit, const QString &tounit)
{
    // With quantities 12 and 1 the factor is 12, and 1/12 the other way round.
    return unitRatio(units, fromunit, tounit);
}

const std::array<AccountType, accounttypecount> &accounttypes()
{
    // Not grouped by category: the long-term loans, dividends and tax
    // expense came later and follow the expense types.
    static const std::array<AccountType, accounttypecount> types = {{
        {0, "str_headeraccount", nullptr},
        {1, "str_cashbank", "str_assets"},
        {2, "str_accreceivable", "str_assets"},
        {3, "str_othersreceivable", "str_assets"},
        {4, "str_inventory", "str_assets"},
        {5, "str_portofolioInvest", "str_assets"},
        {6, "str_prepaidtax", "str_assets"},
        {7, "str_prepaidcost", "str_assets"},
        {8, "str_fixedasset", "str_assets"},
        {9, "str_accumdeprec", "str_assets"},
        {10, "str_tradepayable", "str_liabilities"},
        {11, "str_unearnedrevenue", "str_liabilities"},
        {12, "str_accruedexpense", "str_liabilities"},
        {13, "str_taxpayable", "str_liabilities"},
        {14, "str_bankloan", "str_liabilities"},
        {15, "str_nonbankloan", "str_liabilities"},
        {16, "str_otherspayable", "str_liabilities"},
        {17, "str_equity", "str_equities"},
        {18, "str_salesrevenue", "str_revenues"},
        {19, "str_othersrevenues", "str_revenues"},
        {20, "str_cogs", "str_revenues"},
        {21, "str_generaladminexpenses", "str_expenses"},
        {22, "str_salesexpense", "str_expenses"},
        {23, "str_marketingexpenses", "str_expenses"},
        {24, "str_operationalexpense", "str_expenses"},
        {25, "str_othersexpenses", "str_expenses"},
        {26, "str_loaninterest", "str_expenses"},
        {27, "str_bankloanlt", "str_liabilities"},
        {28, "str_nonbankloanlt", "str_liabilities"},
        {29, "str_deviden", "str_equities"},
        {30, "str_taxexpense", "str_expenses"},
    }};
    // Each entry's code equals its index, 0 to 30, and the table is built once on the first call.
    // Keep the codes in step with the positions when adding a type, and raise accounttypecount
    // with it.
    return types;
}

void getaccounttypesql(kit::DataSet &list)
{
    // Checked before anything is appended, so a list that is too narrow is left unchanged.
    if (list.fieldCount() < 3)
        throw kit::DataSetError(list.name() + QStringLiteral(": the account type list needs a code, a "
                                                             "name and a category field"));
    // The fields are taken by position, so the list may name them as it likes, but their order
    // matters.
    kit::Field *code = list.field(0);
    kit::Field *name = list.field(1);
    kit::Field *category = list.field(2);
    for (const AccountType &t : accounttypes()) {
        list.append();
        // A failure while filling or posting cancels the half-filled record and passes the error
        // on. Records posted before it stay in the list.
        try {
            code->setAsInteger(t.code);
            name->setAsString(getstr(QString::fromLatin1(t.namekey)));
            // The header type, code 0, has no category key and gets an empty text. The texts are
            // looked up now, so a list filled earlier keeps the language it was filled in.
            category->setAsString(t.categorykey ? getstr(QString::fromLatin1(t.categorykey)) : QString());
            list.post();
        } catch (...) {
            list.cancel();
            throw;
        }
    }
}
