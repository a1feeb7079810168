// The receiving window: a shipment file opened, imported and committed; a
// second import of it refused with its message.
#include "admin/frmreceiveproduct.h"
#include "kit/db/dataset.h"
#include "kit/db/sqlite.h"
#include "masterdata/masterfixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class ReceiveWindowTest : public ztest::MasterDbTest {};

TEST_F(ReceiveWindowTest, AFileIsReceivedOnceFromTheWindow)
{
    setright("061002", "True");
    const QString file = appdir.path() + "/ship.zie";
    {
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
        db.execute("insert into inventory (transid,transdate,productid,productname,invin,transtype,isempty) values "
                   "('MV-9',46000,'P1','One',4,14,0),('MV-9',46000,'P2','Two',6,14,0)");
    }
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

} // namespace
