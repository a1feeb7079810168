#include "app/langfile.h"
#include "app/langtexts.h"
#include "app/productquery.h"
#include "companyconnection.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The product-type list as the shared data module fills it.
std::unique_ptr<kit::DataSet> producttypes(const QStringList &names)
{
    auto ds = std::make_unique<kit::DataSet>(QStringLiteral("sqlproducttype"));
    ds->addField(QStringLiteral("id"), kit::FieldType::Integer);
    ds->addField(QStringLiteral("name"), kit::FieldType::String, 30);
    ds->open();
    for (int i = 0; i < names.size(); ++i) {
        ds->append();
        ds->fieldByName(QStringLiteral("id"))->setAsInteger(i);
        ds->fieldByName(QStringLiteral("name"))->setAsString(names[i]);
        ds->post();
    }
    ds->first();
    return ds;
}

const char *const joinedselect = "select a.id, a.aliasid, a.name, a.description, a.productgroup, b.name as "
                                 "productgroupname, a.defunit, "
                                 "a.groupunit, a.supplier, c.name as suppliername, a.category,CASE "
                                 "a.category WHEN 0 THEN 'Inventory' WHEN 1 "
                                 "THEN 'Service' WHEN 2 THEN 'Package' END AS categoryname, a.factory, "
                                 "d.name as factoryname, a.brand, e.name "
                                 "as brandname, a.costprice, a.purchasedisc, a.purchasetax, a.netpurchase, "
                                 "a.salesprice1, a.salesprice2, "
                                 "a.salesprice3, a.salesprice4, a.salesprice5, a.salesprice6, "
                                 "a.salesprice7, a.salesdiscqty1, "
                                 "a.salesdiscprice1, a.salesdiscqty2, a.salesdiscprice2, a.salesdiscqty3, "
                                 "a.salesdiscprice3, a.usesn, "
                                 "a.minimum, a.maximum, a.minimumreorder, a.defaultreorder, "
                                 "a.salesdisc,a.taxtype,f.name as taxname,a.author, "
                                 "g.name as authorname, a.dwidth, a.dheight, a.dlength, a.weight, "
                                 "a.salesdiscrules, a.salesmancommrules, "
                                 "a.salesproductrewardrules, a.salespointrewardrules, "
                                 "a.servicedoercommrules, a.inventoryacc, a.taxacc, "
                                 "a.cogsacc, a.consignrevenueacc, a.consignexpenseacc, a.salesacc, "
                                 "a.salesdiscacc,a.salesreturnacc, "
                                 "a.isactive, a.usercreate, a.useredit";
const char *const joinedfrom = " from (((((product as a left join productgroup as b on "
                               "b.id=a.productgroup) left join supplier as c on "
                               "c.id=a.supplier) left join factories as d on d.id=a.factory) left join "
                               "productbrand as e on e.id=a.brand) "
                               "left join taxes as f on f.id=a.taxtype) left join authors as g on "
                               "g.id=a.author ";
const char *const plainselect = "select id, aliasid, name, description, productgroup, defunit, groupunit, "
                                "supplier, category,author,CASE "
                                "category WHEN 0 THEN 'Inventory' WHEN 1 THEN 'Service' WHEN 2 THEN "
                                "'Package' END AS categoryname, factory, "
                                "brand, costprice, purchasedisc, purchasetax, netpurchase, salesprice1, "
                                "salesprice2, salesprice3, "
                                "salesprice4, salesprice5, salesprice6, salesprice7, salesdiscqty1, "
                                "salesdiscprice1, salesdiscqty2, "
                                "salesdiscprice2, salesdiscqty3, salesdiscprice3, usesn, minimum, maximum, "
                                "minimumreorder, defaultreorder, "
                                "salesdisc,taxtype,dwidth, dheight, dlength, weight, salesdiscrules, "
                                "salesmancommrules, "
                                "salesproductrewardrules, salespointrewardrules, servicedoercommrules, "
                                "inventoryacc, taxacc, cogsacc, "
                                "consignrevenueacc, consignexpenseacc, salesacc, "
                                "salesdiscacc,salesreturnacc, isactive, usercreate, useredit";

// The type names are escaped for the session, so the texts are built on one.
void checkproductsqltexts(const kit::tmysqlconnection &none)
{
    const auto types = producttypes({"Inventory", "Service", "Package"});
    const std::string joined = std::string(joinedselect);
    const std::string plain = std::string(plainselect);
    struct Case {
        const char *name;
        bool showpicture, withwhere, byalias, joined;
        std::string expected;
    } cases[] = {
        {"joined, by id or alias", false, true, true, true,
         joined + joinedfrom + "where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)"},
        {"joined, by id", false, true, false, true, joined + joinedfrom + "where a.isactive=1 and a.id=:pid"},
        {"joined, no condition, picture", true, false, true, true, joined + ", a.image" + joinedfrom},
        {"plain, by id or alias, picture", true, true, true, false,
         plain + ", image from product where isactive=1 and (id=:pid or "
                 "aliasid=:pid)"},
        {"plain, by id", false, true, false, false, plain + " from product where isactive=1 and id=:pid"},
        {"plain, no condition", false, false, false, false, plain + " from product "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getproductsql(none, *types, c.showpicture, c.withwhere, c.byalias, c.joined).toStdString(),
                  c.expected);
    }
    // The list is walked without moving the record its users stand on.
    types->setRecNo(2);
    getproductsql(none, *types, false, false, false, true);
    EXPECT_EQ(types->recNo(), 2);
}

class ProductSqlOnServer : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        raw().exec("insert into productgroup (id,name) values ('G1','Stationery')");
        // The supplier's posting accounts do not matter here.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into supplier (id,name,rewardacc) values ('S1','Paper Mill','')");
        raw().exec("set foreign_key_checks=1");
        raw().exec("insert into factories (id,name) values ('F1','North Works')");
        raw().exec("insert into productbrand (id,name) values ('B1','Inkwell')");
        raw().exec("insert into taxes (id,name) values (7,'VAT')");
        raw().exec("insert into authors (id,name) values ('W1','Writer')");
        raw().exec("insert into product "
                   "(id,aliasid,name,productgroup,supplier,factory,brand,taxtype,author,"
                   "category,isactive,image) values "
                   "('P1','A1','Pencil','G1','S1','F1','B1',7,'W1',1,1,'png'),"
                   "('P2','A2','Old pen','G1','','','',0,'',0,0,null),"
                   "('P3','','Kit','','','','',0,'',9,1,null)");
    }
    void TearDown() override
    {
        conn.close();
        CompanyDbTest::TearDown();
    }
    kit::tmysqlconnection conn;
};

TEST_F(ProductSqlOnServer, TextsOfEveryForm)
{
    checkproductsqltexts(conn);
    // Without a session no literal can be escaped safely: refused.
    const kit::tmysqlconnection none;
    const auto types = producttypes({"Inventory"});
    EXPECT_ANY_THROW(getproductsql(none, *types, false, true, false, true));
}

TEST_F(ProductSqlOnServer, FindsActiveProductsByIdOrAliasWithTheirNames)
{
    // A type name with a quote still gives a valid statement.
    const auto types = producttypes({"Goods", "Servant's work", "Package"});
    struct Case {
        const char *name;
        bool joined, byalias;
        const char *pid;
        int rows;
    } cases[] = {
        {"joined by id", true, false, "P1", 1},
        {"joined by alias", true, true, "A1", 1},
        {"joined alias not allowed", true, false, "A1", 0},
        {"joined inactive by id", true, true, "P2", 0},
        {"joined inactive by alias", true, true, "A2", 0},
        {"plain by alias", false, true, "A1", 1},
        {"plain inactive", false, true, "P2", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit::SqlQuery q(QStringLiteral("sqlproduct"), &conn);
        q.setSql(getproductsql(conn, *types, true, true, c.byalias, c.joined));
        q.setParam(QStringLiteral("pid"), QString::fromLatin1(c.pid));
        q.open();
        ASSERT_EQ(q.recordCount(), c.rows);
        if (c.rows == 0)
            continue;
        EXPECT_EQ(q.fieldByName(QStringLiteral("id"))->asString(), QStringLiteral("P1"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("categoryname"))->asString(), QStringLiteral("Servant's work"));
        EXPECT_EQ(q.field(q.fieldCount() - 1)->name(), QStringLiteral("image"));
        if (c.joined) {
            for (const auto &[field, value] : {std::pair{"productgroupname", "Stationery"},
                                               {"suppliername", "Paper Mill"},
                                               {"factoryname", "North Works"},
                                               {"brandname", "Inkwell"},
                                               {"taxname", "VAT"},
                                               {"authorname", "Writer"}})
                EXPECT_EQ(q.fieldByName(QString::fromLatin1(field))->asString(), QString::fromLatin1(value)) << field;
        }
    }

    // All products, without the picture; a category without a type has no name.
    kit::SqlQuery all(QStringLiteral("sqlproduct"), &conn);
    all.setSql(getproductsql(conn, *types, false, false, false, true) + QStringLiteral("order by a.id"));
    all.open();
    ASSERT_EQ(all.recordCount(), 3);
    EXPECT_EQ(all.findField(QStringLiteral("image")), nullptr);
    EXPECT_EQ(all.field(all.fieldCount() - 1)->name(), QStringLiteral("useredit"));
    all.last();
    EXPECT_EQ(all.fieldByName(QStringLiteral("id"))->asString(), QStringLiteral("P3"));
    EXPECT_TRUE(all.fieldByName(QStringLiteral("categoryname"))->isNull());
    EXPECT_TRUE(all.fieldByName(QStringLiteral("productgroupname"))->isNull());

    // Without any product type every category name is null.
    const auto notypes = producttypes({});
    kit::SqlQuery bare(QStringLiteral("sqlproduct"), &conn);
    bare.setSql(getproductsql(conn, *notypes, false, true, false, false));
    bare.setParam(QStringLiteral("pid"), QStringLiteral("P1"));
    bare.open();
    ASSERT_EQ(bare.recordCount(), 1);
    EXPECT_TRUE(bare.fieldByName(QStringLiteral("categoryname"))->isNull());
}

TEST(UnitRatio, FactorsBetweenUnits)
{
    const UnitList units = {{"BOX", 12, "PCS", "Box"},
                            {"PCS", 1, "PCS", "Pieces"},
                            {"ZERO", 0, "PCS", "None"},
                            {"PCS", 5, "PCS", "Second row of a code"},
                            // Families that name each other: each quantity still stands on its own.
                            {"A", 2, "B", "A"},
                            {"B", 3, "A", "B"}};
    struct Case {
        const char *from, *to;
        double expected;
    } cases[] = {
        {"BOX", "PCS", 12}, {"PCS", "BOX", 1.0 / 12}, {"NONE", "NONE", 1}, {"BOX", "NONE", 0},
        {"NONE", "PCS", 0}, {"ZERO", "PCS", 0},       {"PCS", "ZERO", 0},  {"box", "PCS", 0},
        {"PCS ", "PCS", 0}, {"A", "B", 2.0 / 3},      {"B", "A", 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_DOUBLE_EQ(getunitratio(units, QString::fromLatin1(c.from), QString::fromLatin1(c.to)), c.expected);
    }
    // The unit itself needs no list at all.
    EXPECT_DOUBLE_EQ(getunitratio({}, QStringLiteral("KG"), QStringLiteral("KG")), 1);
}

class AccountTypes : public ::testing::Test {
protected:
    void SetUp() override { loadbuiltinlanguage(); }
    static std::unique_ptr<kit::DataSet> accountlist()
    {
        auto ds = std::make_unique<kit::DataSet>(QStringLiteral("sqlaccounttype"));
        ds->addField(QStringLiteral("id"), kit::FieldType::Integer);
        ds->addField(QStringLiteral("name"), kit::FieldType::String, 50);
        ds->addField(QStringLiteral("category"), kit::FieldType::String, 50);
        ds->open();
        return ds;
    }
};

TEST_F(AccountTypes, AppendsTheThirtyOneTypesInTheirOrderEachCall)
{
    const auto list = accountlist();
    getaccounttypesql(*list);
    ASSERT_EQ(list->recordCount(), 31);
    struct Row {
        int recno, code;
        const char *name, *category;
    } rows[] = {
        {1, 0, "Header Account", ""},
        {2, 1, "Cash & Bank", "Assets"},
        {5, 4, "Inventory", "Assets"},
        {11, 10, "Trade Payables", "Liabilities"},
        {18, 17, "Equity", "Equities"},
        {21, 20, "Cost of Goods Sold", "Revenues"},
        {28, 27, "Long-term Bank Loans", "Liabilities"},
        {30, 29, "Dividends", "Equities"},
        {31, 30, "Tax Expense", "Expenses"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        list->setRecNo(r.recno);
        EXPECT_EQ(list->field(0)->asInteger(), r.code);
        EXPECT_EQ(list->field(1)->asString(), QString::fromUtf8(r.name));
        EXPECT_EQ(list->field(2)->asString(), QString::fromUtf8(r.category));
    }
    for (const AccountType &t : accounttypes()) {
        SCOPED_TRACE(t.namekey);
        EXPECT_FALSE(getstr(QString::fromLatin1(t.namekey)).isEmpty());
    }
    getaccounttypesql(*list);
    EXPECT_EQ(list->recordCount(), 62);
}

TEST_F(AccountTypes, AListThatCannotHoldTheTypesIsRefused)
{
    kit::DataSet twofields(QStringLiteral("sqlshort"));
    twofields.addField(QStringLiteral("id"), kit::FieldType::Integer);
    twofields.addField(QStringLiteral("name"), kit::FieldType::String, 50);
    twofields.open();
    EXPECT_THROW(getaccounttypesql(twofields), kit::DataSetError);
    EXPECT_EQ(twofields.recordCount(), 0);

    kit::DataSet wrongkind(QStringLiteral("sqlwrong"));
    wrongkind.addField(QStringLiteral("id"), kit::FieldType::Date);
    wrongkind.addField(QStringLiteral("name"), kit::FieldType::String, 50);
    wrongkind.addField(QStringLiteral("category"), kit::FieldType::String, 50);
    wrongkind.open();
    EXPECT_THROW(getaccounttypesql(wrongkind), kit::DataSetError);
    EXPECT_EQ(wrongkind.recordCount(), 0);
    EXPECT_FALSE(wrongkind.editing());
}

} // namespace
