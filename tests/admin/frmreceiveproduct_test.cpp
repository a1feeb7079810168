// The receiving window: a shipment file opened, imported and committed; a
// second import of it refused with its message.
#include "admin/frmreceiveproduct.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/dataset.h"
#include "kit/db/sqlite.h"
#include "support/appfixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ReceiveWindowTest : public ztest::MasterDbTest {};

// A shipment file with `rows` stock rows of document MV-9 (P1 ... Pn, n pieces each).
QString shipmentfile(const QString &dir, int rows)
{
    const QString file = dir + "/ship.zie";
    QFile::remove(file);
    kit::SqliteDatabase db(file.toStdString(), kit::SqliteOpenMode::Create);
    db.execute("create table version (version text, kind integer); insert into version values ('4.5.23',2)");
    db.execute("create table inventory (id integer primary key autoincrement, transid text, transdate real,"
               "departement text, division text, supplier text, productid text, productname text,"
               "snproduct text, expireddate real, invin real, invout real, invvalue real, reference text,"
               "datereference text, transtype integer, memo text, isempty integer, usercreate text,"
               "useredit text)");
    db.execute("create table journaltrans (id integer primary key autoincrement, jtid text, jtdate real,"
               "memo text, accountid text, debit real, credit real, division text, reftransaction text,"
               "usercreate text, useredit text)");
    for (int i = 1; i <= rows; ++i)
        db.execute(QStringLiteral("insert into inventory (transid,transdate,division,departement,productid,"
                                  "productname,invin,transtype,isempty) values ('MV-9',46000,'HO','WH','P%1',"
                                  "'Product %1',%2,5,0)")
                       .arg(i)
                       .arg(i == 1 ? 4 : i == 2 ? 6 : i)
                       .toStdString());
    return file;
}

TEST_F(ReceiveWindowTest, AFileIsReceivedOnceFromTheWindow)
{
    setright("061002", "True");
    raw().exec("insert into product (id,name) values ('P1','Product 1'),('P2','Product 2')");
    const QString file = shipmentfile(appdir.path(), 2);
    tfrmreceiveproductfo w;
    w.wfilename->setText(file);
    w.btncheck_onexecute();
    EXPECT_EQ(w.sqldata->recordCount(), 2);
    ASSERT_TRUE(w.btnimport->isEnabled());
    w.btnimport_onexecute();
    ASSERT_TRUE(w.btncommit->isEnabled()) << messages.join("|").toStdString();
    w.btncommit_onexecute(); // answered Yes
    EXPECT_EQ(raw().value("select sum(invin) from inventory where transid='MV-9'"), "10");
    messages.clear();
    w.btnimport_onexecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), getstr("str_duplicateimport"));
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='MV-9'"), "2");
}

// A file that names a product this company does not have is refused at
// the import with its message; nothing is written and nothing waits for a
// commit.
TEST_F(ReceiveWindowTest, AFileNamingAnUnknownProductIsRefused)
{
    setright("061002", "True");
    raw().exec("insert into product (id,name) values ('P1','Product 1'),('P2','Product 2')");
    tfrmreceiveproductfo w;
    w.wfilename->setText(shipmentfile(appdir.path(), 3));
    w.btncheck_onexecute();
    ASSERT_TRUE(w.btnimport->isEnabled());
    messages.clear();
    w.btnimport_onexecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), getstr("str_shipmentunknownproduct") + "P3");
    EXPECT_FALSE(w.btncommit->isEnabled());
    EXPECT_EQ(raw().value("select count(*) from inventory"), "0");
}

// The file's stock rows are shown 500 to a page, the last page first.
TEST_F(ReceiveWindowTest, TheStockRowsArePagedFromTheLastPage)
{
    tfrmreceiveproductfo w;
    w.wfilename->setText(shipmentfile(appdir.path(), 1201));
    w.btncheck_onexecute();
    tqvdbbutton *bar = w.tqvdbbutton1;
    EXPECT_EQ(bar->pagecount(), 3);
    EXPECT_EQ(bar->page(), 3);
    EXPECT_EQ(w.sqldata->recordCount(), 201);
    EXPECT_EQ(w.sqldata->fieldByName("productid")->asString(), "P1001");
    bar->setpage(1);
    EXPECT_EQ(w.sqldata->recordCount(), 500);
    EXPECT_EQ(w.sqldata->fieldByName("productid")->asString(), "P1");
    // A smaller file opened next starts again on its own last page.
    w.wfilename->setText(shipmentfile(appdir.path(), 2));
    w.btncheck_onexecute();
    EXPECT_EQ(bar->pagecount(), 1);
    EXPECT_EQ(w.sqldata->recordCount(), 2);
}

} // namespace
