#pragma once
// A company database for the disassembly, stock issue and re-costing
// tests: the bundle BOX (inventory 13.001), the components A (13.002) and
// B (13.001), the selling package PKG (two A and one B), a service SVC,
// all counted in pieces (a dozen is 12); accounts for the contra side;
// lots written straight into the ledger at HO/WH.
#include "app/companyconnection.h"
#include "dataentry/engine/docmodule.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"
#include "support/testpaths.h"
#include "app/langtexts.h"
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace ztest {

class StockDocDb : public CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,minimum,"
                   "supplier,inventoryacc,cogsacc,salesprice1) values "
                   "('BOX','','Gift box','PCS','PCS',1,0,0,0,'S9','13.001','51.001',100),"
                   "('A','','Chocolate','PCS','PCS',1,0,7,0,'S1','13.002','51.002',10),"
                   "('B','','Basket','PCS','PCS',1,0,3,0,'S1','13.001','51.001',5),"
                   "('PKG','','Package','PCS','PCS',1,2,0,0,'','13.001','51.001',30),"
                   "('SVC','','Wrapping','PCS','PCS',1,1,0,0,'','13.001','51.001',2)");
        raw().exec("insert into productpackage (packageid,productid,qty) values ('PKG','A',2),('PKG','B',1)");
        raw().exec("set foreign_key_checks=1");
        raw().exec("insert into account (id,name,accountgroup) values ('61.001','Own use','61'),"
                   "('13.001','Stock','13'),('13.002','Stock food','13'),('51.001','Cost of sales','51'),"
                   "('51.002','Cost of food','51') on duplicate key update name=values(name)");
    }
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
        c.userid = user;
        c.right = [this](const QString &id) { return rights.count(id) ? QVariant(rights.at(id)) : QVariant(); };
        c.ask = [](const QString &) { return true; };
        c.notify = [this](const QString &key) { notices += key.toStdString() + " "; };
        c.units = {{QStringLiteral("PCS"), 1, {}, {}}, {QStringLiteral("DOZ"), 12, {}, {}}};
        c.salesordertoinventory = true;
        c.usesnproduct = usesnproduct;
        return c;
    }
    template <class M> M &open(const tdocmode &mode)
    {
        doc.reset(mode.make(&conn, trans.get(), context()));
        doc->openlist();
        return dynamic_cast<M &>(*doc);
    }
    // An incoming row opening a lot (transid = reference).
    void lot(const char *product, const char *ref, const char *dateref, double qty, double value,
             const char *at = "2026-05-01 08:00:00")
    {
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype,memo,usercreate,"
                               "useredit,isempty) values ('") +
                   ref + "','" + at + "','HO','WH','S1','" + product + "',''," + std::to_string(qty) + ",0," +
                   std::to_string(value) + ",'" + ref + "','" + dateref + "',1,'','tester','',0)");
    }
    // The English texts, for the journal's reference and memo texts.
    static void english()
    {
        QFile file(zomreltest::sourcePath("/app/lang/english-standard.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        tlangtexts::instance().loadsource(QString::fromUtf8(file.readAll()));
        tlangtexts::instance().settextlanguage(QStringLiteral("en"));
    }
    std::string value(const std::string &sql) { return raw().value(sql); }
    double number(const std::string &sql) { return std::stod(raw().value(sql)); }
    // The balance of an account over the whole journal.
    double balance(const char *account)
    {
        return number(std::string("select coalesce(sum(debit-credit),0) from journaltrans where accountid='") +
                      account + "'");
    }
    // The value of a product's stock over all its rows.
    double stockvalue(const char *product)
    {
        return number(std::string("select coalesce(sum((invin-invout)*invvalue),0) from inventory where "
                                  "productid='") +
                      product + "'");
    }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tdocmodule> doc;
    std::map<QString, QVariant> rights;
    std::string notices;
    bool usesnproduct = false; // the company's serial-number switch
    QString user = QStringLiteral("tester"); // who works the documents opened next
};

} // namespace ztest
