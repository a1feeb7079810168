// The opening-balance windows over their modules: opening stock entered
// with a drawn number and saved through the window's own buttons, and the
// twin windows built for their sides.
#include "finance/frmopening.h"
#include "journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class OpeningWindows : public ztest::MasterDbTest {};

TEST_F(OpeningWindows, OpeningStockIsNumberedEnteredAndSavedThroughTheWindowsButtons)
{
    setright("020010", "True");
    raw().exec("update division set frminventoryid='OS-%0:4.4d', inventoryidno=6 where id='HO'");
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,supplier,"
               "inventoryacc,cogsacc) values ('P1','','Tea','PCS','PCS',1,0,4,'','13.001','51.001')");
    raw().exec("set foreign_key_checks=1");
    tfrminventorybalancefo w;
    w.resize(1000, 600);
    EXPECT_TRUE(w.btncreate->isEnabled());
    EXPECT_FALSE(w.btnsave->isEnabled());
    w.btncreate->click();
    EXPECT_EQ(s(w.wtransid->text()), "OS-0007");
    EXPECT_TRUE(w.btnsave->isEnabled());
    EXPECT_FALSE(w.btndelete->isEnabled());
    ASSERT_TRUE(w.module().addrow(QStringLiteral("P1"), 10, 5, QStringLiteral("S1")));
    w.btnsave->click(); // no contra account yet
    EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("contra"))) << s(messages.join(u'|'));
    w.waccountid->setText(QStringLiteral("31.001"));
    w.btnsave->click();
    EXPECT_EQ(raw().value("select concat(count(*),':',sum(invin)) from inventory where transid='OS-0007'"), "1:10");
    EXPECT_TRUE(ztest::balancedentry(raw(), "OS-0007"));
    EXPECT_TRUE(w.btndelete->isEnabled());
    EXPECT_FALSE(w.btnsave->isEnabled());
    EXPECT_EQ(s(w.wtotal->text()), "50.0"); // in the money format of the amounts
    ztest::screenshot(&w, QStringLiteral("frminventorybalance"));
    w.btndelete->click();
    EXPECT_EQ(raw().value("select count(*) from inventory"), "0");
    EXPECT_TRUE(w.wtransid->text().isEmpty());
}

TEST_F(OpeningWindows, SynchronFillsTheRowsAndTheTotalsFollowEveryRowAfterIt)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,supplier,"
               "inventoryacc,cogsacc) values ('P1','','Tea','PCS','PCS',1,0,4,'','13.001','51.001'),"
               "('P2','','Rice','KG','KG',1,0,9,'','13.001','51.001'),"
               "('P3','','Delivery','X','X',1,1,0,'','13.001','51.001'),"
               "('P4','','Old stock','PCS','PCS',0,0,0,'','13.001','51.001')");
    raw().exec("set foreign_key_checks=1");
    const std::string stocked = raw().value("select count(*) from product where isactive=1 and category=0");
    tfrminventorybalancefo w;
    w.resize(1000, 600);
    w.btncreate->click();
    w.btnsynchron->click();
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(s(w.wamtitem->text()), stocked);
    EXPECT_EQ(s(w.wamtqty->text()), stocked + ".0");
    EXPECT_EQ(s(w.wtotal->text()), "0.0"); // the new rows' cost: 0
    // a row posted by itself is summed at once
    ASSERT_TRUE(w.module().addrow(QStringLiteral("P1"), 4, 2.5));
    EXPECT_EQ(s(w.wamtitem->text()), std::to_string(std::stoi(stocked) + 1));
    EXPECT_EQ(s(w.wtotal->text()), "10.0");
}

TEST_F(OpeningWindows, TheTwinsAreBuiltForTheirSides)
{
    tfrmcustomerbalancefo c;
    tfrmsupplierbalancefo p;
    EXPECT_EQ(s(c.objectName()), "frmcustomerbalancefo");
    EXPECT_EQ(s(p.objectName()), "frmsupplierbalancefo");
    EXPECT_EQ(c.wgrid->column(0).field, QStringLiteral("customerid"));
    EXPECT_EQ(p.wgrid->column(0).field, QStringLiteral("supplierid"));
    EXPECT_EQ(s(p.wgroup->objectName()), "wsuppliergroup");
    EXPECT_EQ(s(p.wgroup->currentData().toString()), "GENERAL"); // the payables start on the first group
    EXPECT_TRUE(c.wgroup->currentData().toString().isEmpty());   // the receivables on none
    c.resize(1000, 600);
    ztest::screenshot(&c, QStringLiteral("frmcustomerbalance"));
}

} // namespace
