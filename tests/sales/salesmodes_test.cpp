// The sales window's kinds of document as rows: each row against the
// schema, the language texts, the shipped templates and the rights, and the
// statements built from its table family.
#include "sales/engine/salestransmodes.h"
#include "rowchecks.h"
#include "salesfixture.h"
#include "support/testpaths.h"

#include <QFile>
#include <QRegularExpression>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using ztest::s;
using namespace ztest::rows;

// One row per document kind: value and consignsold are the key passed to salestransmode, and the
// other members are what the found mode must carry.
struct Expected {
    int value;
    bool consignsold;
    const char *header;
    int fields; // of the header list
    const char *reporttemplate;
    const char *statefile;
    const char *counter;
    int logcode;
    const char *prefix;
    const char *detailsql;
};

// Compared as a whole string, so a changed column, alias or join in the built statement has to be
// repeated here. The alias a keeps all but the table name the same for each family.
const char *const salesdetailsql_ =
    "select a.transid,a.transdate,a.salesid,a.salesidref,a.productid,product.name as productname,a.snproduct,"
    "a.expireddate,a.salesqty,a.unit,a.price,a.grossamount,a.taxid,a.salestax,a.percentdisc,a.valuedisc,"
    "a.netamount,a.cogs,a.memo,a.departement,a.servicedoerid,servicedoer.name as servicedoername,a.usercreate,"
    "a.useredit from salesdetail as a left join product on product.id=a.productid left join servicedoer on "
    "servicedoer.id=a.servicedoerid where a.salesid=:psalesid order by a.transid";

// The 16 replaced characters are exactly "from salesdetail", so for salesorderdetail the text
// becomes "from salesorderdetail as a". If the template loses that phrase, find returns npos and
// replace throws.
std::string detailsqlof(const char *table)
{
    std::string t = salesdetailsql_;
    t.replace(t.find("from salesdetail"), 16, std::string("from ") + table);
    return t;
}

// Value 1 stands twice and only consignsold tells the two apart: they share tables, state file and
// counter but differ in template and log code. Values 0 and 3 likewise share the salesorder
// tables, with different state files.
const Expected expected[] = {
    {0, false, "salesorder", 33, "transaction/SalesOrder", "./config/frmsalesorder.sta", "salesorderidno", 8, "051",
     "salesorderdetail"},
    {1, false, "sales", 35, "transaction/Sales", "./config/frmsales.sta", "salesidno", 10, "053", "salesdetail"},
    {1, true, "sales", 35, "transaction/InputConsignationSold", "./config/frmsales.sta", "salesidno", 25, "053",
     "salesdetail"},
    {2, false, "salesquote", 25, "transaction/SalesQuote", "./config/frmsalesquote.sta", "salesquoteidno", 0, "050",
     "salesquotedetail"},
    {3, false, "salesorder", 33, "transaction/StartRent", "./config/frmsalesorder2.sta", "salesorderidno", 0, "051",
     "salesorderdetail"},
    {4, false, "sales", 35, "transaction/Rental", "./config/frmrentalpayment.sta", "salesidno", 0, "053",
     "salesdetail"},
};

class SalesModeRow : public ztest::SalesDbTest, public ::testing::WithParamInterface<Expected> {};

TEST_P(SalesModeRow, RowMatchesItsKindAndOpensOnTheSchema)
{
    const Expected &e = GetParam();
    SCOPED_TRACE(e.reporttemplate);
    const tsalesmode *m = salestransmode(e.value, e.consignsold);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->family->headertable, e.header);
    EXPECT_STREQ(m->reporttemplate, e.reporttemplate);
    EXPECT_STREQ(m->statefile, e.statefile);
    EXPECT_STREQ(m->countercolumn, e.counter);
    EXPECT_EQ(m->logcode, e.logcode);
    EXPECT_STREQ(m->rights.prefix, e.prefix);
    EXPECT_EQ(s(salesdetailsql(*m->family)), detailsqlof(e.detailsql));
    // For the plain invoice row this is "update division set salesidno=salesidno+:pinc where
    // id=:pid;". The step is added inside the database, not computed from a value read earlier.
    EXPECT_EQ(s(salesnumberupdatesql(*m)),
              std::string("update division set ") + e.counter + "=" + e.counter + "+:pinc where id=:pid;");

    // every table of the family and the columns its statements name
    static const auto schema = schemamap();
    const tdocfamily &f = *m->family;
    for (const char *table : {f.headertable, f.detailtable, f.rewardtable, f.extrataxtable, f.paymenttable,
                              f.pointtable, f.expensetable})
        EXPECT_TRUE(schema.count(table)) << table;
    // The checks above do not stop the test, so with an unknown detail table at() throws here.
    EXPECT_TRUE(schema.at(f.detailtable).count("salesqty"));

    // texts and rights
    static const auto en = langkeys("english-standard.txt"), id = langkeys("Indonesia.txt");
    for (const char *key : {m->captionkey, m->paymentskey}) {
        EXPECT_TRUE(en.count(key)) << key;
        EXPECT_TRUE(id.count(key)) << key;
    }
    static const auto rights = rightids();
    for (const char *item : {"002", "003", "004", "007", "010", "012", "018"})
        EXPECT_TRUE(rights.count(s(salesright(*m, item)))) << s(salesright(*m, item));
    // The mode holds this right as a complete id, so it is looked up directly and not built
    // through salesright.
    EXPECT_TRUE(rights.count(m->belowcostright)) << m->belowcostright;

    // the shipped template in both languages
    for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
        // For the plain invoice row the path ends in /data/transaction/Sales-EN.kvo, then
        // Sales-ID.kvo.
        const std::string path = s(zomreltest::sourcePath("/data/")) + e.reporttemplate + lang;
        EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << path;
    }

    // the statements run on a company database, the list with its field count
    tsalesdocmodule &doc = open(e.value, e.consignsold,
                                {{QStringLiteral("053002"), true}, {QStringLiteral("051002"), true},
                                 {QStringLiteral("050002"), true}});
    EXPECT_EQ(doc.sqlsales->fieldCount(), e.fields);
    doc.showdetail();
    for (kit::SqlQuery *q : {doc.sqlsalesdetail, doc.sqlRewardDetail, doc.sqlextratax, doc.sqlexpensesdetail,
                             doc.sqlpoint})
        EXPECT_TRUE(q->active()) << s(q->name());
    // The payment query may be open only for modes with payments, so it stays out of the loop
    // above.
    EXPECT_EQ(doc.sqlpaymentdetail->active(), m->haspayments);
    // An empty id is enough here: the database must accept the statement whether or not rows
    // match.
    doc.sqlsalesgroup->setParam(QStringLiteral("pid"), QString());
    doc.sqlsalesgroup->open();
    doc.sqlSalesGroupSN->setParam(QStringLiteral("pid"), QString());
    doc.sqlSalesGroupSN->open();

    // the grouped serial numbers' expiry dates as dates, nothing after them
    raw().exec("set session sql_mode=''");
    // Only four columns are given. The emptied sql_mode lets the server fill the others with
    // implicit defaults where strict mode would refuse the row. The id column's name comes from
    // the family.
    raw().exec(std::string("insert into ") + f.detailtable + " (" + f.detailidcolumn +
               ",productid,snproduct,expireddate) values ('ZSN1','P1','SN-1','2027-03-31')");
    // The query still holds the result for the empty id, so it is reopened to see the new row.
    doc.sqlSalesGroupSN->close();
    doc.sqlSalesGroupSN->setParam(QStringLiteral("pid"), QStringLiteral("ZSN1"));
    doc.sqlSalesGroupSN->open();
    ASSERT_EQ(doc.sqlSalesGroupSN->recordCount(), 1);
    // Whole-string equality also catches a time part left after the date.
    EXPECT_EQ(s(doc.sqlSalesGroupSN->fieldByName(QStringLiteral("expireddate"))->asString()), "2027/03/31");
    EXPECT_EQ(s(doc.sqlSalesGroupSN->fieldByName(QStringLiteral("snproduct"))->asString()), "SN-1");
}

// A kind added to the table needs a row in expected and a new count in the test below.
INSTANTIATE_TEST_SUITE_P(Modes, SalesModeRow, ::testing::ValuesIn(expected));

TEST(SalesModes, OneRowPerKindAndTheRentalWindowsStayClosed)
{
    // Kinds 0 to 4 give five rows, and the consignment variant of kind 1 is the sixth.
    EXPECT_EQ(salestransmodes().size(), 6u);
    EXPECT_EQ(salestransmode(9), nullptr);
    // Pointers are compared, so both calls must return the very same row.
    EXPECT_EQ(salestransmode(2, true), salestransmode(2)); // only invoices have the consignment variant
    // A row has an object name exactly when its window is enabled; setting one without the other
    // fails.
    for (const tsalesmode &m : salestransmodes())
        EXPECT_EQ(m.windowenabled, m.objectname != nullptr) << m.kind;
}

} // namespace
