// Sales orders and delivery orders taken over into the cashier's sale: each
// id checked on its own, what earlier sales took left out, and the sources
// marked used by the save.
#include "kit/db/field.h"
#include "posfixture.h"

#include <gtest/gtest.h>

namespace {

using ztest::ps;

class PosTakeover : public ztest::PosDbTest {
protected:
    void SetUp() override
    {
        PosDbTest::SetUp();
        setright("053018", true);
        setright("005001", QStringLiteral("IDR"));
        raw().exec("set foreign_key_checks=0");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',creditlimit=1000000000 "
                   "where id in ('C1','C2')");
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                   "costprice,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values "
                   "('P1','Soap','PCS','PCS',1,0,1000,600,0,600,'13.001','51.001','41.001','41.003','21.002'),"
                   "('P2','Rice','PCS','PCS',1,0,1000,600,0,600,'13.001','51.001','41.001','41.003','21.002')");
        raw().exec("insert into division (id,description,isgroup,frmsalesid,salesidno,retainedearningacc,"
                   "exchangerateacc) values ('BR','Branch',0,'BR-%0:4.4d',7,'','')");
        for (const char *p : {"P1", "P2"})
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,productid,invin,"
                                   "invout,invvalue,reference,datereference,transtype) values ('PUR',now()-interval "
                                   "2 day,'HO','WH','") +
                       p + "',100,0,600,'PUR','2026010100000000',1)");
        // SO1, SO2 of C1 here; SOU used; SOB of the branch; SOC of C2;
        // SO11 an order whose id begins as SO1's
        order("SO1", "C1", "HO", 0, {{"P1", 10}, {"P2", 10}});
        order("SO2", "C1", "HO", 0, {{"P1", 5}});
        order("SOU", "C1", "HO", 1, {{"P1", 1}});
        order("SOB", "C1", "BR", 0, {{"P1", 1}});
        order("SOC", "C2", "HO", 0, {{"P1", 1}});
        order("SO11", "C1", "HO", 0, {{"P1", 1}});
        raw().exec("set foreign_key_checks=1");
    }
    void order(const char *id, const char *customer, const char *division, int kind,
               std::vector<std::pair<const char *, double>> lines)
    {
        const std::string i = id;
        raw().exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
                   "rateused,division,shipment,memo,orderid,usercreate,shipto,billto,salesmanid) values ('" + i + "','" +
                   i + "',curdate()-interval 1 day,'08:00:00'," + std::to_string(kind) + ",'" + customer +
                   "','IDR',1,1,'" + division + "',1,'memo','','tester','','" + customer + "','S1')");
        for (const auto &[product, qty] : lines)
            raw().exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,snproduct,salesqty,unit,"
                       "price,grossamount,taxid,salestax,percentdisc,valuedisc,netamount,memo,departement) values "
                       "(now(),'" + i + "','" + i + "','" + product + "',''," + std::to_string(qty) +
                       ",'PCS',1000," + std::to_string(qty * 1000) + ",0,0,'',0," + std::to_string(qty * 1000) +
                       ",'line of " + i + "','WH')");
    }
    // an earlier sale of the order text, with what it sold
    void earlier(const char *id, const char *orders, const char *product, double qty)
    {
        raw().exec("set foreign_key_checks=0");
        raw().exec(std::string("insert into sales (salesid,salesidref,orderid,salesdate,salestime,kind,customerid,"
                               "currtrans,division,posted) values ('") +
                   id + "','" + id + "','" + orders + "',curdate(),'09:00:00',0,'C1','IDR','HO',1)");
        raw().exec(std::string("insert into salesdetail (transdate,salesid,salesidref,productid,snproduct,salesqty,unit,"
                               "price,grossamount,netamount,departement) values (now(),'") +
                   id + "','" + id + "','" + product + "',''," + std::to_string(qty) + ",'PCS',1000,0,0,'WH')");
        raw().exec("set foreign_key_checks=1");
    }
    tposdefaults defaults()
    {
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.salesmanid = QStringLiteral("S1");
        return d;
    }
    tsalesposmodule &sale()
    {
        tsalesposmodule &m = open(defaults());
        EXPECT_TRUE(m.newsale()) << ps(m.message());
        m.entercustomer();
        return m;
    }
    // the sale's lines as "product qty" texts
    static std::string lines(tsalesposmodule &m)
    {
        std::string out;
        kit::DataSet *d = m.sqlsalesdetail;
        for (d->first(); !d->eof(); d->next())
            out += (out.empty() ? "" : ", ") + ps(d->fieldByName(QStringLiteral("productid"))->asString()) + " " +
                   ps(d->fieldByName(QStringLiteral("salesqty"))->asString());
        return out;
    }
};

// Each id on its own: a list is taken only when every order in it is open,
// of the register's division and of one customer; a refusal names the id
// and leaves the sale as it was.
TEST_F(PosTakeover, EveryOrderIsCheckedBeforeAnythingIsCopied)
{
    struct Case {
        const char *ids;
        ttakeoverstatus status;
        const char *key, *detail, *lines, *orderid;
    } cases[] = {
        {"SO1", ttakeoverstatus::done, "", "", "P1 10, P2 10", "SO1"},
        {" SO1 ; SO2 ", ttakeoverstatus::done, "", "", "P1 15, P2 10", "SO1;SO2"},
        {"SO9", ttakeoverstatus::notfound, "str_notfound", "SO9", "", ""},
        {"SO1;SOU", ttakeoverstatus::used, "str_sourceused", "SOU", "", ""},
        {"SOB", ttakeoverstatus::used, "str_sourceothercustomer", "SOB", "", ""},
        {"SO1;SOC", ttakeoverstatus::used, "str_sourceothercustomer", "SOC", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ids);
        tsalesposmodule &m = sale();
        EXPECT_EQ(m.takeorders(QString::fromLatin1(c.ids), false), c.status);
        EXPECT_EQ(ps(m.message()), c.key);
        EXPECT_EQ(ps(m.error()), c.detail);
        EXPECT_EQ(lines(m), c.lines);
        EXPECT_EQ(field(m, "orderid"), c.orderid);
    }
    // a refusal keeps what was taken over before
    tsalesposmodule &k = sale();
    ASSERT_EQ(k.takeorders(QStringLiteral("SO2"), false), ttakeoverstatus::done);
    EXPECT_EQ(k.takeorders(QStringLiteral("SOU"), false), ttakeoverstatus::used);
    EXPECT_EQ(field(k, "orderid"), "SO2");
    EXPECT_EQ(lines(k), "P1 5");
    // a sale from delivery orders takes no order besides
    tsalesposmodule &m = sale();
    m.sqlsales->fieldByName(QStringLiteral("deliveryorderid"))->setAsString(QStringLiteral("DO1"));
    EXPECT_EQ(m.takeorders(QStringLiteral("SO1"), false), ttakeoverstatus::notfound);
    EXPECT_EQ(lines(m), "");
    // nor does a sale that is not being entered
    tsalesposmodule &b = sale();
    b.sqlsales->cancel();
    ASSERT_TRUE(b.sqlsales->active());
    ASSERT_FALSE(b.sqlsales->editing());
    EXPECT_EQ(b.takeorders(QStringLiteral("SO1"), false), ttakeoverstatus::notfound);
    EXPECT_EQ(lines(b), "");
}

// With the accumulated switch, what earlier sales of the order took is left
// out, counted by order id (a sale of "SO11" is no sale of "SO1"); a line
// with nothing left is not copied.
TEST_F(PosTakeover, AccumulatedLeavesOutWhatEarlierSalesTook)
{
    earlier("E1", "SO1", "P1", 4);
    earlier("E2", "SO1", "P2", 12);
    earlier("E3", "SO11", "P1", 3);
    tsalesposmodule &m = sale();
    ASSERT_EQ(m.takeorders(QStringLiteral("SO1"), true), ttakeoverstatus::done) << ps(m.message());
    EXPECT_EQ(lines(m), "P1 6");
    tsalesposmodule &all = sale();
    ASSERT_EQ(all.takeorders(QStringLiteral("SO1"), false), ttakeoverstatus::done);
    EXPECT_EQ(lines(all), "P1 10, P2 10");
}

// The save marks the orders used; an order closed otherwise in the meantime
// keeps its own kind when the sale is saved again.
TEST_F(PosTakeover, TheSaveMarksOnlyOpenOrdersUsed)
{
    tsalesposmodule &m = sale();
    ASSERT_EQ(m.takeorders(QStringLiteral("SO1;SO2"), false), ttakeoverstatus::done);
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    EXPECT_EQ(raw().value("select group_concat(kind order by salesid) from salesorder where salesid in ('SO1','SO2')"),
              "1,1");
    raw().exec("update salesorder set kind=2 where salesid='SO2'");
    m.startedit();
    m.sqlsales->edit();
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    EXPECT_EQ(raw().value("select group_concat(kind order by salesid) from salesorder where salesid in ('SO1','SO2')"),
              "1,2");
    // taken again by another register: refused before anything is copied
    tsalesposmodule &other = sale();
    EXPECT_EQ(other.takeorders(QStringLiteral("SO1"), false), ttakeoverstatus::used);
    EXPECT_EQ(ps(other.message()), "str_sourceused");
}

// Delivery orders: checked id by id as orders are, their lines copied, and
// the save marks them used.
TEST_F(PosTakeover, DeliveryOrdersAreCheckedAndMarkedUsed)
{
    raw().exec("set foreign_key_checks=0");
    for (const char *d : {"DO1,0", "DOU,1"}) {
        const std::string id = std::string(d).substr(0, 3), kind = std::string(d).substr(4);
        raw().exec("insert into deliveryorder (salesid,orderid,salesdate,salestime,kind,customerid,currtrans,"
                   "ratedefault,rateused,division,shipment,memo,usercreate) values ('" + id +
                   "','',curdate(),'08:00:00'," + kind + ",'C1','IDR',1,1,'HO',1,'','tester')");
        raw().exec("insert into deliveryorderdetail (transdate,salesid,productid,snproduct,salesqty,unit,"
                   "price,taxid,percentdisc,valuedisc,memo,departement,reward) values (now(),'" + id +
                   "','P2','',3,'PCS',1000,0,'',0,'','WH',0)");
    }
    raw().exec("set foreign_key_checks=1");
    tsalesposmodule &m = sale();
    EXPECT_EQ(m.takedeliveryorders(QStringLiteral("DO1;DOU")), ttakeoverstatus::used);
    EXPECT_EQ(ps(m.message()), "str_sourceused");
    EXPECT_EQ(ps(m.error()), "DOU");
    EXPECT_EQ(lines(m), "");
    EXPECT_EQ(field(m, "deliveryorderid"), "");
    ASSERT_EQ(m.takedeliveryorders(QStringLiteral("DO1")), ttakeoverstatus::done) << ps(m.message());
    EXPECT_EQ(lines(m), "P2 3");
    EXPECT_EQ(field(m, "deliveryorderid"), "DO1");
    // orders are not taken besides delivery orders
    EXPECT_EQ(m.takeorders(QStringLiteral("SO1"), false), ttakeoverstatus::notfound);
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    EXPECT_EQ(raw().value("select kind from deliveryorder where salesid='DO1'"), "1");
}

} // namespace
