/*
 * Runs the document finder dialog against a fresh company database. The tests insert raw rows, set
 * the dialog's public filter fields and search column, call dofind and compare the listed ids,
 * order included. The filters are read by the search, so they have to be set before it. Where the
 * modal protocol is tested, a zero timer queued beforehand acts as the user inside the dialog's
 * own event loop.
 */
#include "dataentry/frmfinddocument.h"
#include "finderfixture.h"
#include "app/langtexts.h"
#include "kit/db/sqlquery.h"
#include "support/ledgerchecks.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using rk = tfrmoptionsfo::rightkind;

class FindDocument : public ztest::FinderTest {
protected:
    QStringList ids(tfrmfinddocumentfo &f)
    {
        // The id column differs by kind, salesid for one and purchaseid for another, so its name
        // is taken from the kind table. columnvalues puts the cursor back where it stood.
        return ztest::columnvalues(f.sqlid, QLatin1String(f.kind().idfield));
    }
};

TEST_F(FindDocument, SalesOrdersOfTheDivisionNotTakenOverInDateOrder)
{
    raw().exec("insert into customer (id,name) values ('C1','O''Hara'),('C2','Smith')");
    // SO-3 (kind 1) and SO-4 (division D2) carry the earliest date, so either would head the list
    // if its filter were dropped. SO-10 is dated before SO-1, which keeps date order apart from id
    // order.
    raw().exec("insert into salesorder (salesid,salesdate,kind,customerid,division,memo) values "
               "('SO-1','2026-01-05',0,'C1','D1',''),('SO-10','2026-01-02',0,'C2','D1',''),"
               "('SO-2','2026-01-05',0,'C2','D1',''),('SO-3','2026-01-01',1,'C1','D1',''),"
               "('SO-4','2026-01-01',0,'C1','D2','')");
    tfrmfinddocumentfo f(tdocfind::salesorder);
    f.divisionid = QStringLiteral("D1");
    f.dofind({});
    EXPECT_EQ(ids(f), (QStringList{"SO-10", "SO-1", "SO-2"}));
    // Customer name with a quote, searched as typed.
    f.wcolumns->setCurrentIndex(1);
    f.dofind(QStringLiteral("O'Ha"));
    // Customer C1 also has SO-3 and SO-4, so the name search must still hold the kind and division
    // filters.
    EXPECT_EQ(ids(f), (QStringList{"SO-1"}));
    // A division id with a quote is a bound value.
    f.divisionid = QStringLiteral("D1' or '1'='1");
    f.dofind({});
    EXPECT_TRUE(ids(f).isEmpty());

    // Adding and selecting all.
    f.divisionid = QStringLiteral("D1");
    f.wcolumns->setCurrentIndex(0);
    f.dofind({});
    f.wselected->clear();
    ASSERT_TRUE(f.sqlid->locate("salesid", QStringLiteral("SO-10")));
    // Adding the same row twice leaves one entry: the text stays SO-10 until SO-1 is located and
    // added.
    f.addselection();
    f.addselection();
    ASSERT_TRUE(f.sqlid->locate("salesid", QStringLiteral("SO-1")));
    f.addselection();
    EXPECT_EQ(f.wselected->text(), QStringLiteral("SO-10;SO-1"));
    f.btnselectall_onexecute();
    // Selecting all appends just the missing SO-2 and leaves the cursor on the last of the three
    // rows.
    EXPECT_EQ(f.wselected->text(), QStringLiteral("SO-10;SO-1;SO-2"));
    EXPECT_EQ(f.sqlid->recNo(), 3);

    // The several-documents protocol: the selection starts empty; OK with
    // rows but nothing added to the selection hands back the highlighted one.
    QString text = QStringLiteral("SO-4");
    QString highlighted;
    // The timer has to be queued before findseveral, which blocks in its event loop until accept
    // ends it.
    QTimer::singleShot(0, &f, [&f, &highlighted] {
        EXPECT_TRUE(f.wselected->text().isEmpty());
        ASSERT_TRUE(f.sqlid->locate("salesid", QStringLiteral("SO-1")));
        highlighted = f.selectedid();
        f.accept();
    });
    // The text goes in as SO-4 and comes back as the chosen id. SO-4 is of division D2, so it
    // could not come from the D1 list.
    ASSERT_TRUE(f.findseveral(text, QStringLiteral("D1")));
    EXPECT_EQ(highlighted, QStringLiteral("SO-1"));
    EXPECT_EQ(text, QStringLiteral("SO-1"));
    f.wselected->setText(QStringLiteral("SO-10;SO-1"));
    ztest::screenshot(&f, QStringLiteral("frmfindsalesorderid"));
}

TEST_F(FindDocument, MembersListTheirDocuments)
{
    raw().exec("insert into purchaseconsign (purchaseid,purchasedate,kind,supplierid,paidinfull) values "
               "('PC-1','2026-01-01',0,'',0),('PC-2','2026-01-01',0,'S1',0),('PC-3','2026-01-01',0,'',1)");
    raw().exec("insert into salesconsign (salesid,salesdate,kind,customerid,paidinfull) values "
               "('SC-1','2026-01-01',0,'C1',0),('SC-2','2026-01-01',0,'C2',0),('SC-3','2026-01-01',1,'C2',0)");
    raw().exec("insert into purchase (purchaseid,purchasedate,kind,supplierid,division,paidinfull) values "
               "('P-1','2026-01-01',0,'S1','D1',0),('P-2','2026-02-01',0,'S1','D2',1),('P-3','2026-02-01',1,'S1','D1',0)");
    // Stock rows as the ledger counts them (dated); SN5's lot was sold out by
    // a row without its expiry date and holds nothing.
    ztest::allowoutgoingwithoutexpiry(); // rows as older databases hold them
    // Stock is the sum of invin less invout per serial number: SN1 2-2=0, SN2 5-1=4, SN3 1, SN4
    // -1. SN5 is 1-1=0 although one of its rows has an expiry date and the other has none. That
    // leaves SN2 and SN3 above 0.
    raw().exec("insert into inventory (transdate,productid,snproduct,expireddate,invin,invout,reference) values "
               "(now(),'A','SN1','2027-01-01',2,0,''),(now(),'A','SN1','2027-01-01',0,2,''),"
               "(now(),'A','SN2',null,5,1,''),(now(),'B','SN3',null,1,0,''),(now(),'B','SN4',null,0,1,''),"
               "(now(),'B','SN5','2027-02-01',1,0,'P5'),(now(),'B','SN5',null,0,1,'P5')");
    struct Case {
        const char *name;
        tdocfind kind;
        // An empty id does not mean the same for all kinds: for consignment purchases it asks for
        // rows with an empty supplier, for consignment sales it lifts the customer filter.
        const char *customer, *supplier, *product, *division, *purchasekind;
        // Without the right the division is ignored, so D1 still lists P-2 of D2; with it P-1
        // alone remains.
        bool right003003;
        const char *text;
        int column;
        QStringList expected;
    };
    const Case cases[] = {
        {"consignment purchases of no supplier: only those with an empty supplier", tdocfind::purchaseconsign, "", "",
         "", "", "0", false, "", 0, {"PC-1"}},
        {"consignment sales of every customer", tdocfind::salesconsign, "", "", "", "", "0", false, "", 0,
         {"SC-2", "SC-1"}},
        {"consignment sales of one customer", tdocfind::salesconsign, "C1", "", "", "", "0", false, "", 0, {"SC-1"}},
        {"purchases of every division", tdocfind::purchase, "", "S1", "", "D1", "0", false, "", 0, {"P-2", "P-1"}},
        {"purchases of the division with 003003", tdocfind::purchase, "", "S1", "", "D1", "0", true, "", 0, {"P-1"}},
        {"purchases of another kind", tdocfind::purchase, "", "S1", "", "D1", "1", false, "", 0, {"P-3"}},
        {"second purchase finder searched by date text", tdocfind::purchase2, "", "", "", "", "0", false, "2026-02",
         1, {"P-3", "P-2"}},
        {"second purchase finder by paid in full", tdocfind::purchase2, "", "", "", "", "0", false, "1", 2, {"P-2"}},
        {"serial numbers above 0 of every product", tdocfind::snproduct, "", "", "", "", "0", false, "", 0,
         {"SN2", "SN3"}},
        {"serial numbers of one product", tdocfind::snproduct, "", "", "B", "", "0", false, "", 0, {"SN3"}},
        {"serial numbers searched", tdocfind::snproduct, "", "", "", "", "0", false, "SN3", 0, {"SN3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The right is written as True or False in each case, before the dialog is built, so one
        // case cannot lend its right to the next.
        setrights({{"003003", {rk::boolean, c.right003003 ? "True" : "False"}}});
        tfrmfinddocumentfo f(c.kind);
        f.customerid = c.customer;
        f.supplierid = c.supplier;
        f.productid = c.product;
        f.divisionid = c.division;
        f.purchasekind = c.purchasekind;
        f.wcolumns->setCurrentIndex(c.column);
        f.dofind(QString::fromUtf8(c.text));
        EXPECT_EQ(ids(f), c.expected);
    }
}

TEST_F(FindDocument, EveryMemberRunsItsQuery)
{
    for (const tdocumentfinderkind &k : documentfinderkinds()) {
        SCOPED_TRACE(k.classname);
        tfrmfinddocumentfo f(k.kind);
        for (int item = 0; item < static_cast<int>(k.searchitems.size()); ++item) {
            f.wcolumns->setCurrentIndex(item);
            // The quote must not break the statement, whichever column is searched. No documents
            // are inserted here, so the list is empty for the OK below.
            EXPECT_NO_THROW(f.dofind(QStringLiteral("x'%")));
        }
        EXPECT_TRUE(f.sqlid->active());
        // OK on an empty list is refused.
        messages.clear();
        f.accept();
        EXPECT_EQ(messages.size(), 1);
    }
}

// The sale finder of a return shows each invoice's paid-in-full mark as a
// tick, not as the stored 0 or 1.
TEST_F(FindDocument, TheSaleFinderShowsPaidInFullAsATick)
{
    raw().exec("insert into sales (salesid,salesdate,kind,customerid,division,paidinfull) values "
               "('S-1','2026-01-01',0,'C1','D1',0),('S-2','2026-01-02',0,'C1','D1',1)");
    tfrmfinddocumentfo f(tdocfind::sales);
    f.customerid = QStringLiteral("C1");
    f.dofind({});
    // The newest invoice comes first, so row 0 is the paid S-2 and row 1 the unpaid S-1.
    ASSERT_EQ(ids(f), (QStringList{"S-2", "S-1"}));
    auto *grid = f.findChild<QTableView *>(QLatin1String(f.kind().gridname));
    ASSERT_NE(grid, nullptr);
    int column = -1;
    // The column is found by its translated heading, so moving it in the grid does not matter; -1
    // remains if no heading matches.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == getstr(QStringLiteral("str_paidinfull")))
            column = c;
    ASSERT_GE(column, 0);
    for (int row = 0; row < 2; ++row) {
        const QModelIndex at = grid->model()->index(row, column);
        EXPECT_TRUE(at.data(Qt::DisplayRole).toString().isEmpty()) << at.data(Qt::DisplayRole).toString().toStdString();
        // A role without a value also converts to 0, which is Unchecked, so it is the paid row
        // that proves the tick is supplied.
        EXPECT_EQ(at.data(Qt::CheckStateRole).toInt(), row == 0 ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace
