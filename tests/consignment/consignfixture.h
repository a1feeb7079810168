/*
 * Builds a small company database for each test and drives the consignment modules on it through
 * one connection and one transaction object. The helpers enter a document step by step as a user
 * would, save it and hand back its number or whether it went through; the query helpers then read
 * the tables as text through raw(). One module is open at a time: opening the next destroys the
 * last, so a reference to a module is good only until then.
 */
#pragma once
// A company database for goods taken on consignment: the suppliers S1 and
// S2, the product P1 (pieces, boxes of 12) with its consignment revenue
// account, a service SVC, the customer C1 paying cash, and the three
// consignment modules driven as their windows drive them.
#include "app/companyconnection.h"
#include "consignment/consignmodes.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace ztest {

inline std::string s(const QString &q) { return q.toStdString(); }
inline QString Q(const char *t) { return QString::fromUtf8(t); }

class ConsignDb : public CompanyDbTest {
protected:
    // The base class comes first, as conn opens the database it names, and the transaction needs
    // conn.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // With the counters at 0, the first documents saved in HO are CP1, CR1 and PP1, names the
        // tests rely on.
        raw().exec("update division set frmpurchaseid='CP%d',purchaseidno=0,frmpurchasereturnid='CR%d',"
                   "purchasereturnidno=0,frmpurchasepaymentid='PP%d',purchasepaymentidno=0 where id='HO'");
        // The suppliers and products name accounts that are inserted further down. Switching the
        // checks on again does not test rows already written, so a mistyped account here goes
        // unnoticed.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into division (id,description,isgroup,frmpurchaseid,purchaseidno) values "
                   "('BR','Branch',0,'BP%d',0)");
        raw().exec("insert into departement (id,name,description,division,isactive) values "
                   "('BW','Branch store','','BR',1)");
        // S2 differs from S1 in its payable account, 21.009 instead of 21.001, which tells their
        // postings apart.
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc,termofpayment,activeuntil) values "
                   " ('S1','Consignor','GENERAL',1,'21.001','14.002','42.003','42.002','42.004','','2099-01-01'),"
                   "('S2','Other consignor','GENERAL',1,'21.009','14.002','42.003','42.002','42.004','','2099-01-01')");
        // P1 sells at 8, the price the sales in the report tests are paid by.
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,salesprice1,"
                   "maximum,taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,consignrevenueacc) values "
                   "('P1','','Batik','PCS','PCS',1,0,0,8,0,0,'13.001','51.001','41.001','41.003','21.002',"
                   "'41.005'),"
                   "('SVC','','Sewing','HOUR','',1,1,0,0,0,0,'13.001','51.001','41.001','41.003','21.002','41.005')");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,receivableacc,salesdiscacc,downpaymentacc,rewardacc) values "
                   "('C1','Walk in',1,1000000000,0,1,'',1,'12.001','41.004','21.003','52.001')");
        // An account the database already has keeps its row and just takes the name given here.
        raw().exec("insert into account (id,name,accountgroup) values ('41.005','Consignment revenue','41'),"
                   "('21.009','Other payable','21') on duplicate key update name=values(name)");
        raw().exec("set foreign_key_checks=1");
        rights[Q("033013")] = true;
        rights[Q("034013")] = true;
        rights[Q("035013")] = true;
        rights[Q("033002")] = true;
        rights[Q("034002")] = true;
        rights[Q("035002")] = true;
    }
    // The reverse of SetUp: the module holds pointers to the transaction and the connection, and
    // the transaction one to the connection, so each goes before what it uses.
    void TearDown() override
    {
        doc.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    tdoccontext context()
    {
        tdoccontext c;
        c.userid = Q("tester");
        // Looked up at each call, so a test may change a right while a module is open; an id not
        // in the map gives an invalid QVariant. The captured pointer ties the context to the
        // fixture's life.
        c.right = [this](const QString &id) { return rights.count(id) ? rights.at(id) : QVariant(); };
        // Questions are answered yes and texts come back as their keys, so no test waits for a
        // user or depends on a language.
        c.ask = [](const QString &) { return true; };
        c.text = [](const QString &key) { return key; };
        c.formatreal = [](double v) { return QString::number(v, 'f', 2); };
        kit::SqlQuery u(Q("u"), &conn);
        // Runs on conn, so a test with threads calls this before they start and hands them copies.
        u.setSql(Q("select unit,quantity,qtyfrom,description from units order by unit"));
        u.open();
        for (u.first(); !u.eof(); u.next())
            c.units.append({u.fieldByName(Q("unit"))->asString(), u.fieldByName(Q("quantity"))->asFloat(),
                            u.fieldByName(Q("qtyfrom"))->asString(), u.fieldByName(Q("description"))->asString()});
        return c;
    }
    template <class M> M &open(const tdocmode &mode)
    {
        // The new module is made before reset destroys the old one, so for a moment both exist on
        // the same transaction.
        doc.reset(mode.make(&conn, trans.get(), context()));
        // The reference form throws std::bad_cast if the mode makes another kind of module,
        // instead of going on with a null pointer.
        auto &m = dynamic_cast<M &>(*doc);
        m.settings().defcurrency = Q("IDR");
        m.openlists();
        m.openlist();
        return m;
    }
    tconsignpurchasemodule &purchase() { return open<tconsignpurchasemodule>(consignpurchasemode); }
    tconsignreturnmodule &returns() { return open<tconsignreturnmodule>(consignreturnmode); }
    tconsignpaymentmodule &payment() { return open<tconsignpaymentmodule>(consignpaymentmode); }

    // A new consignment purchase of S1 in HO.
    void header(tconsigndocmodule &m, const char *supplier = "S1", const char *division = "HO")
    {
        // A failed ASSERT here leaves the helper but not the test that called it. The same holds
        // for line().
        m.newdocument();
        ASSERT_EQ(m.choosedivision(Q(division)), tdocentry::ok) << s(m.result().key());
        // The field is filled before entersupplier is called, as in the other helpers that choose
        // a supplier.
        m.sqlpurchase->fieldByName(Q("supplierid"))->setAsString(Q(supplier));
        ASSERT_EQ(m.entersupplier(Q(supplier)), tdocentry::ok);
    }
    // The price is for one `unit`: a box of 12 at 5 a piece is entered as 60. A null unit keeps
    // the one enterproduct set.
    void line(tconsignpurchasemodule &m, const char *product, double qty, double price, const char *unit = nullptr)
    {
        m.newline();
        ASSERT_EQ(m.enterproduct(Q(product)), tdocentry::ok) << s(m.result().key());
        if (unit)
            ASSERT_EQ(m.enterunit(Q(unit)), tdocentry::ok);
        m.enterprice(price);
        m.enterqty(qty);
        ASSERT_TRUE(m.postline());
    }
    // A saved purchase of `qty` P1 at `price` from S1; its number.
    std::string received(double qty, double price, const char *unit = nullptr)
    {
        auto &m = purchase();
        header(m);
        line(m, "P1", qty, price, unit);
        // A check that doesn't stop: the number is returned even when the save failed.
        EXPECT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
        return s(m.transid());
    }
    // A return of `qty` (the line's unit) against `purchase`.
    bool returned(const std::string &purchaseid, double qty, std::string *id = nullptr, const char *supplier = "S1")
    {
        auto &m = returns();
        header(m, supplier);
        // On the early exits `id` stays untouched; after a refused save it is still written, so go
        // by the result.
        if (m.choosepurchase(Q(purchaseid.c_str()), true) != tdocentry::ok)
            return false;
        auto *d = m.sqlpurchasedetail;
        if (d->isEmpty())
            return false;
        // The quantity goes into the first line alone, even if the purchase has several.
        d->first();
        d->edit();
        if (!m.enterqty(qty))
            return false;
        m.postline();
        const bool ok = m.save();
        if (id)
            *id = s(m.transid());
        return ok;
    }
    // A payment of `amount` on `purchaseid`, sent or pending.
    bool paid(const std::string &purchaseid, double amount, bool accepted = true, std::string *id = nullptr)
    {
        auto &m = payment();
        m.newdocument();
        EXPECT_EQ(m.choosedivision(Q("HO")), tdocentry::ok);
        m.sqlPayablePayment->fieldByName(Q("supplierid"))->setAsString(Q("S1"));
        EXPECT_EQ(m.entersupplier(Q("S1")), tdocentry::ok);
        // Type 1 goes with a sent payment and 4 with a pending one; the accepted field below is
        // set to match.
        m.enterpaymenttype(accepted ? 1 : 4);
        if (m.choosepurchase(Q(purchaseid.c_str())) != tdocentry::ok)
            return false;
        m.sqlPayablePayment->fieldByName(Q("paymentvalue"))->setValue(amount);
        m.sqlPayablePayment->fieldByName(Q("accepted"))->setValue(accepted ? 1 : 0);
        const bool ok = m.save();
        if (id)
            *id = s(m.documentid());
        return ok;
    }
    std::string value(const std::string &sql) { return raw().value(sql); }
    // In less out over all divisions and places. Without rows the sum is null, which coalesce
    // turns into "0".
    std::string stock() { return value("select coalesce(sum(invin-invout),0) from inventory where productid='P1'"); }
    std::string journal(const std::string &id)
    {
        // Sorted by account and debit, so the text doesn't depend on the order the rows were
        // written in.
        return value("select coalesce(group_concat(concat(accountid,':',debit,':',credit) order by accountid,debit),"
                     "'') from journaltrans where jtid='" + id + "'");
    }
    std::string account(const char *id)
    {
        // Credit less debit over all documents: an account mostly debited comes out negative.
        return value(std::string("select coalesce(sum(credit-debit),0) from journaltrans where accountid='") + id +
                     "'");
    }

    // Declared before trans and doc, which point to it: members are destroyed in reverse order, so
    // the connection outlives both.
    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tdocmodule> doc;
    std::map<QString, QVariant> rights;
};

} // namespace ztest
