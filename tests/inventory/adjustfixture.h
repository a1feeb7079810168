/*
 * Gives a test two ways into one database: raw() writes and reads rows directly, while conn
 * carries the module under test. SetUp fills the products, then a test calls open() to build the
 * module, start() for a document and line() for its entries. These last two work through adj, so
 * open() has to come first. The module's questions, messages and rights go through callbacks to
 * members the test sets or reads. count() and stockrows() then show what a save left in the
 * tables.
 */
#pragma once
// A company database with a program connection, a stock adjustment module
// on it, and the products, lots and departements its tests need written
// straight into their tables.
#include "app/companyconnection.h"
#include "inventory/engine/inventoryadjust.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace adjusttest {

inline std::string s(const QString &q) { return q.toStdString(); }

class AdjustDbTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // Switched off for this session only, so the products can name suppliers SUP1 and SUP2
        // without rows for them being inserted here.
        raw().exec("set foreign_key_checks=0");
        // P1 counted in pieces with a net purchase price, P2 without one,
        // S1 a service
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,netpurchase,"
                   "supplier,inventoryacc) values "
                   "('P1','8991001','Soap','PCS','PCS',1,0,4,5,'SUP1','13.001'),"
                   "('P2','8991002','Shampoo','PCS','PCS',1,0,6,0,'SUP2','13.001'),"
                   "('S1','','Delivery','PCS','PCS',1,1,0,0,'','13.001')");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        // The module holds pointers to the transaction and the connection, so it goes first and
        // the connection is closed last.
        adj.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // The reference returned is good until the next open() or TearDown, since a second call
    // replaces the module.
    tinventoryadjustmodule &open()
    {
        tdoccontext c;
        c.userid = QStringLiteral("tester");
        // Copied here, so a test sets usesn before open(); rights and answer are read at each call
        // and may change later.
        c.usesnproduct = usesn;
        // An id missing from rights gives an invalid QVariant, which differs from a right stored
        // as false.
        c.right = [this](const QString &id) {
            auto it = rights.find(id);
            return it == rights.end() ? QVariant() : it->second;
        };
        c.ask = [this](const QString &key) {
            asked.push_back(s(key));
            return answer;
        };
        c.tell = [this](const QString &key, const QString &detail) { told.push_back(s(key) + " " + s(detail)); };
        kit::SqlQuery u(QStringLiteral("u"), &conn);
        u.setSql(QStringLiteral("select unit,quantity,qtyfrom,description from units order by unit"));
        u.open();
        for (u.first(); !u.eof(); u.next())
            c.units.append({u.fieldByName(QStringLiteral("unit"))->asString(),
                            u.fieldByName(QStringLiteral("quantity"))->asFloat(),
                            u.fieldByName(QStringLiteral("qtyfrom"))->asString(),
                            u.fieldByName(QStringLiteral("description"))->asString()});
        adj = std::make_unique<tinventoryadjustmodule>(&conn, trans.get(), c);
        adj->openlists(QStringLiteral("(All)"));
        adj->openlist();
        return *adj;
    }
    // A lot of a product in HO/WH, entered two days ago.
    void lotin(const char *ref, const char *dateref, double qty, double value, const char *product = "P1",
               const char *sn = "", const char *departement = "WH")
    {
        // The one ref fills both transid and reference, so a test can tell lots from a document's
        // own rows by transid.
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('") +
                   ref + "',now()-interval 2 day,'HO','" + departement + "','SUP1','" + product + "','" + sn +
                   "'," + std::to_string(qty) + ",0," + std::to_string(value) + ",'" + ref + "','" + dateref +
                   "',1)");
    }
    // A new document of HO numbered `id`.
    void start(const char *id = "ADJ-1")
    {
        adj->newdocument();
        ASSERT_TRUE(adj->choosedivision(QStringLiteral("HO")));
        // Set after the division, because choosing one can itself draw a number when right 020010
        // is on.
        adj->sqlinventoryadjust->fieldByName(QStringLiteral("id"))->setAsString(QString::fromLatin1(id));
    }
    // A line counting `physical` of a product (cost as looked up when
    // `cost` is negative).
    void line(const char *product, double physical, double cost = -1, const char *unit = nullptr)
    {
        // A failed ASSERT here leaves only this helper; the test goes on, already marked as
        // failed.
        kit::DataSet *d = adj->sqlinventoryadjustdetail;
        d->append();
        ASSERT_TRUE(d->fieldByName(QStringLiteral("productid"))->enterValue(QString::fromLatin1(product)));
        if (unit)
            ASSERT_TRUE(d->fieldByName(QStringLiteral("unit"))->enterValue(QString::fromLatin1(unit)));
        // Zero is a cost to enter, not a request for the looked-up one.
        if (cost >= 0)
            ASSERT_TRUE(d->fieldByName(QStringLiteral("cogs"))->enterValue(cost));
        ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterValue(physical));
        ASSERT_TRUE(adj->postline());
    }
    double f(kit::DataSet *ds, const char *name) { return ds->fieldByName(QString::fromLatin1(name))->asFloat(); }
    std::string count(const std::string &table, const std::string &where = "1")
    {
        return raw().value("select count(*) from " + table + " where " + where);
    }
    // The document's stock rows: "type:qty@value" in write order.
    std::string stockrows(const std::string &id = "ADJ-1")
    {
        std::string out;
        // A type 7 row with invin 0, invout 3 and invvalue 5 reads "7:-3@5"; several rows are
        // joined by commas, and no rows give an empty string.
        for (const std::string &r :
             raw().column("select concat(transtype,':',if(invin>0,concat('+',invin+0),concat('-',invout+0)),'@',"
                          "invvalue+0) from inventory where transid='" + id + "' order by id"))
            out += (out.empty() ? "" : ",") + r;
        return out;
    }

    // Members are destroyed in reverse order, so keep conn before trans and trans before adj.
    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tinventoryadjustmodule> adj;
    std::map<QString, QVariant> rights;
    // Keys the module asked and messages it told, in call order; open() does not clear them.
    std::vector<std::string> asked, told;
    bool answer = true;
    bool usesn = false; // the company's serial-number switch
};

} // namespace adjusttest
