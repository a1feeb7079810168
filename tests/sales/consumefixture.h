/*
 * Builds the starting data for tests of the sales module and gives them short calls to write,
 * enter and read documents. SetUp fills accounts and lots, a test then opens the module in some
 * mode, and the entry helpers act on that open module through doc. Earlier documents, payments and
 * reservations bypass the module, so none of its checks or stock bookings run for them. The
 * reading helpers return text, so a test can compare a whole result with one literal.
 */
#pragma once
// The sales module on a company database with posting accounts, stock of
// P1 in two lots, and earlier documents (orders, quotes, delivery orders,
// consignments) written straight into their tables.
#include "finance/journalassert.h"
#include "salesfixture.h"

#include <string>
#include <vector>

namespace ztest {

class ConsumeDbTest : public SalesDbTest {
protected:
    void SetUp() override
    {
        SalesDbTest::SetUp();
        // as the program's login sets it: each statement sees what others committed
        conn.executeDirect(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        // Off for this session only while the account codes are written; the lots below are
        // inserted with the checks on again.
        raw().exec("set foreign_key_checks=0");
        raw().exec("update product set costprice=600,inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',"
                   "salesdiscacc='41.003',taxacc='21.002',consignrevenueacc='41.005'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001',creditlimit=1000000000,creditlimittype=0 where id='C1'");
        raw().exec("set foreign_key_checks=1");
        // Together 70 pieces of P1 in HO/WH. The earlier date reference makes PUR1 the older lot,
        // and the two values show which lot a piece came from.
        lotin("PUR1", "2026010100000001", 40, 600);
        lotin("PUR2", "2026010200000001", 30, 650);
    }
    // Copies the flags into the context it is given. A flag changed afterwards does not reach that
    // context, so tests set them before they open the module.
    void configure(tsalescontext &c) override
    {
        c.salesordertoinventory = ordertostock;
        c.locksalesorder = locksalesorder;
    }
    // ref serves as both the transaction id and the lot's reference. Each lot gets a transdate two
    // days back, so dateref is what sets lots apart in age.
    void lotin(const char *ref, const char *dateref, double qty, double value, const char *product = "P1",
               const char *departement = "WH")
    {
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('") +
                   ref + "',now()-interval 2 day,'HO','" + departement + "','','" + product + "',''," +
                   std::to_string(qty) + ",0," + std::to_string(value) + ",'" + ref + "','" + dateref + "',1)");
    }
    // Opens the given mode with all the rights listed here granted, for tests that are not about
    // rights.
    tsalesdocmodule &openmode(int mode, bool consignsold = false)
    {
        return open(mode, consignsold,
                    {{QStringLiteral("053018"), true}, {QStringLiteral("051018"), true},
                     {QStringLiteral("050018"), true}, {QStringLiteral("053024"), true},
                     {QStringLiteral("051019"), true}, {QStringLiteral("053022"), true},
                     {QStringLiteral("050019"), true}});
    }
    // Filled by position, so {"P1", 2, "BOX"} is two boxes at 1000 and a new field belongs at the
    // end. The pointers are joined into SQL text: they must not be null or contain a quote.
    struct tline {
        const char *product;
        double qty;
        const char *unit = "PCS";
        double price = 1000;
        const char *memo = "-";
        const char *sn = "";
        const char *disc = "";
        int reward = 0; // delivery orders: 1 for a reward line
    };
    // An earlier document of family `prefix` ("salesorder", "salesquote",
    // "deliveryorder", "sales") with its lines.
    void document(const std::string &prefix, const std::string &id, const std::vector<tline> &lines, int kind = 0,
                  const std::string &orderid = "")
    {
        // The column list and the value list branch on the same conditions in the same order, so a
        // column added to one needs its value at the same place in the other. Delivery orders have
        // no salesidref, quotes no orderid, and only orders and sales get shipto, billto and
        // salesmanid.
        nofk("insert into " + prefix + " (salesid," + (prefix == "deliveryorder" ? "" : "salesidref,") +
             "salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,division,shipment,memo" +
             (prefix == "salesquote" ? "" : ",orderid") + ",usercreate" +
             (prefix == "salesorder" || prefix == "sales" ? ",shipto,billto,salesmanid" : "") + ") values ('" + id +
             "'," + (prefix == "deliveryorder" ? "" : "'" + id + "',") +
             "curdate()-interval 1 day,'08:00:00'," + std::to_string(kind) + ",'C1','IDR',1,1,'HO',1,'memo of " + id +
             "'" + (prefix == "salesquote" ? "" : ",'" + orderid + "'") + ",'tester'" +
             (prefix == "salesorder" || prefix == "sales" ? ",'Gudang 2','C1','S1'" : "") + ")");
        const std::string detail = prefix + "detail";
        for (const tline &l : lines) {
            // Net equals gross for these lines: ten at 1000 give 10000 in both, and disc is stored
            // as text without lowering the amount.
            const double gross = l.qty * l.price;
            // Delivery order lines carry no amounts but do have the reward mark, which the other
            // families' insert ignores.
            if (prefix == "deliveryorder")
                nofk("insert into deliveryorderdetail (transdate,salesid,productid,snproduct,salesqty,unit,price,taxid,"
                     "percentdisc,valuedisc,memo,departement,reward) values (now(),'" + id + "','" + l.product +
                     "','" + l.sn + "'," + std::to_string(l.qty) + ",'" + l.unit + "'," + std::to_string(l.price) +
                     ",0,'" + l.disc + "',0,'" + l.memo + "','WH'," + std::to_string(l.reward) + ")");
            else
                nofk("insert into " + detail + " (transdate,salesid,salesidref,productid,snproduct,salesqty,unit,price,"
                     "grossamount,taxid,salestax,percentdisc,valuedisc,netamount,memo,departement) values (now(),'" +
                     id + "','" + id + "','" + l.product + "','" + l.sn + "'," + std::to_string(l.qty) + ",'" +
                     l.unit + "'," + std::to_string(l.price) + "," + std::to_string(gross) + ",0,0,'" + l.disc +
                     "',0," + std::to_string(gross) + ",'" + l.memo + "','WH')");
        }
    }
    // table is the full table name here, not a family prefix. The id fills both salesid and
    // salesidref, and the payment falls due today.
    void payment(const std::string &table, const std::string &id, int type, double debit, bool accepted = true,
                 int kind = 0)
    {
        nofk("insert into " + table + " (salesid,salesidref,transdate,debit,accepted,paymenttype,kind,duedate) values ('" +
             id + "','" + id + "',now()," + std::to_string(debit) + "," + (accepted ? "1" : "0") + "," +
             std::to_string(type) + "," + std::to_string(kind) + ",curdate())");
    }
    // The reservation an order taking stock holds.
    void reserve(const std::string &order, double qty, const char *ref = "PUR1",
                 const char *dateref = "2026010100000001")
    {
        // A reservation is stock going out under the order's own id with code 10, so it lowers the
        // lot: 40 in and 3 reserved leave 37. ref and dateref have to match those of the lot.
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
                   "reference,datereference,transtype) values ('" + order + "',now()-interval 1 day,'HO','WH','P1',0," +
                   std::to_string(qty) + ",600,'" + ref + "','" + dateref + "',10)");
    }
    // Enters a line through the module's own steps, so its checks apply. A failing ASSERT leaves
    // only this helper, and the calling test goes on.
    void addline(const char *product, double qty, const char *unit = nullptr)
    {
        doc->newline();
        QString code = QString::fromLatin1(product);
        ASSERT_EQ(doc->checkproduct(code), tentry::ok);
        ASSERT_EQ(doc->enterproduct(code), tentry::ok);
        if (unit)
            doc->enterunit(QString::fromLatin1(unit));
        doc->enterqty(qty, true);
        ASSERT_TRUE(doc->postline()) << s(doc->message());
    }
    std::string id() { return s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString()); }
    // The condition cannot be left out; pass "1" to count the whole table.
    std::string count(const std::string &table, const std::string &where)
    {
        return raw().value("select count(*) from " + table + " where " + where);
    }
    // One "lot:quantity:code" for each row in the order written, such as "L1:3:17". Adding 0 drops
    // the trailing zeros of the decimal column.
    std::string stockout(const std::string &transid)
    {
        return raw().value("select group_concat(concat(reference,':',invout+0,':',transtype) order by id) from "
                           "inventory where transid='" + transid + "'");
    }
    // The lines of a dataset as "product:qty:unit" joined by ",".
    std::string rows(kit::DataSet *ds, const char *extra = nullptr)
    {
        // Walks the dataset to its end, so a caller that goes on with a certain line must move to
        // it again.
        std::string out;
        for (ds->first(); !ds->eof(); ds->next()) {
            out += (out.empty() ? "" : ",") + t(ds, "productid") + ":" + QString::number(f(ds, "salesqty")).toStdString() +
                   ":" + t(ds, "unit");
            if (extra)
                out += ":" + t(ds, extra);
        }
        return out;
    }
    // Only fills the field; the lines come with a later call of takeoverorders.
    void setorder(const char *ids, const char *field = "orderid")
    {
        doc->sqlsales->fieldByName(QString::fromLatin1(field))->setAsString(QString::fromLatin1(ids));
    }
    bool ordertostock = false;
    bool locksalesorder = true;
};

} // namespace ztest
