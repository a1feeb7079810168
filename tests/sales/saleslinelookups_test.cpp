// The line rules of the sales document module read the product of the line
// they change, also when the current line changed without a scroll (a new
// line dropped leaves the cursor on the one before it).
#include "salesfixture.h"

#include <functional>

namespace {

using ztest::s;

class SalesLineLookups : public ztest::SalesDbTest {};

TEST_F(SalesLineLookups, RulesOfALineReachedWithoutAScrollReadItsOwnProduct)
{
    struct Case {
        const char *name;
        const char *first, *dropped;
        std::function<bool(tsalesdocmodule &)> rule; // false: the rule refused
        bool accepted;
        double price, gross;
    } cases[] = {
        {"quantity", "P1", "P2", [](tsalesdocmodule &d) { d.enterqty(5, true); return true; }, true, 1000, 5000},
        {"unit", "P2", "P1", [](tsalesdocmodule &d) { d.enterunit(QStringLiteral("BOX")); return true; }, true,
         30000, 30000},
        // the lower bound is the line's own level-1 price (2,500), not 1,000
        {"price", "P2", "P1", [](tsalesdocmodule &d) { return d.enterprice(2100); }, false, 2500, 2500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(1);
        startdocument();
        addline(c.first, 1);
        doc->newline();
        QString code = QString::fromLatin1(c.dropped);
        ASSERT_EQ(doc->checkproduct(code), tentry::ok);
        ASSERT_EQ(doc->enterproduct(code), tentry::ok);
        doc->cancelline();
        ASSERT_EQ(t(doc->sqlsalesdetail, "productid"), c.first);
        doc->sqlsalesdetail->edit();
        EXPECT_EQ(c.rule(*doc), c.accepted);
        EXPECT_DOUBLE_EQ(f(doc->sqlsalesdetail, "price"), c.price);
        EXPECT_DOUBLE_EQ(f(doc->sqlsalesdetail, "grossamount"), c.gross);
        EXPECT_TRUE(doc->postline()) << s(doc->message());
    }
}

// A line moved to another departement of the division takes its prices
// from that departement's row, and back again.
TEST_F(SalesLineLookups, ALineMovedToAnotherDepartementPricesFromThatPlace)
{
    nofk("insert into departement (id,name,description,division,isactive) values ('SH','Shop','','HO',1)");
    nofk("insert into productmanagement (id,divisionid,departementid,productid,salesprice1,netpurchase) values "
         "('MW','HO','WH','P1',1100,500),('MS','HO','SH','P1',1300,500)");
    open(1);
    startdocument();
    doc->newline();
    QString code = QStringLiteral("P1");
    ASSERT_EQ(doc->checkproduct(code), tentry::ok);
    doc->sqlsalesdetail->fieldByName(QStringLiteral("departement"))->setAsString(QStringLiteral("WH"));
    ASSERT_EQ(doc->enterproduct(code), tentry::ok);
    doc->enterqty(1, true);
    EXPECT_DOUBLE_EQ(f(doc->sqlsalesdetail, "price"), 1100);
    for (const auto &[dep, price] : {std::pair{"SH", 1300.0}, std::pair{"WH", 1100.0}}) {
        SCOPED_TRACE(dep);
        doc->sqlsalesdetail->fieldByName(QStringLiteral("departement"))->setAsString(QString::fromLatin1(dep));
        doc->showsnlist();
        doc->enterqty(1, true);
        EXPECT_DOUBLE_EQ(f(doc->sqlsalesdetail, "price"), price);
    }
    EXPECT_TRUE(doc->postline()) << s(doc->message());
}

} // namespace
