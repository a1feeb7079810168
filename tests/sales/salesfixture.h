/*
 * Readies a company database for each test, then builds a sales document module on it when the
 * test asks. SetUp opens the connection, makes the transaction and writes the master rows; open()
 * fills a context with callbacks into the fixture and hands it to a new module. What the module
 * asks for or sets lands in fixture members the test can read. SetUp leaves the module null, so
 * open() comes before startdocument() and addline().
 */
#pragma once
// A company database with a program connection and a sales document module
// of a chosen mode, plus the customers and products a test needs written
// straight into their tables.
#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/salesdocmodule.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ztest {

inline std::string s(const QString &q) { return q.toStdString(); }

class SalesDbTest : public CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,activeuntil) values ('C1','Toko Maju',1,0,0,1,'2/10 N/30',1,null)");
        // Tests hard-code amounts that follow from these prices: five P1 at 1000 are expected to
        // gross 5000, so a changed price breaks expectations elsewhere.
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,"
                   "salesprice2,salesprice3,netpurchase,taxtype,salesdiscqty1,salesdiscprice1) values "
                   "('P1','8991001','Soap','PCS','PCS',1,0,1000,900,0,600,1,10,950),"
                   "('P2','8991002','Shampoo','PCS','PCS',1,0,2500,0,0,2000,1,0,0)");
        // MySQL does not recheck rows already written when the checks come back on, so the rows
        // above stay while later statements are checked.
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        // Teardown runs against the order of creation: the module holds pointers to the
        // transaction and the connection, and the transaction one to the connection.
        doc.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // The module of a mode with the given rights on.
    tsalesdocmodule &open(int mode, bool consignsold = false, std::map<QString, QVariant> rights = {})
    {
        // The result is dereferenced unchecked, so the mode must be one that has a row.
        return open(*salestransmode(mode, consignsold), std::move(rights));
    }
    // The module of a mode row (one the mode values do not reach).
    tsalesdocmodule &open(const tsalesmode &row, std::map<QString, QVariant> rights)
    {
        rights_ = std::move(rights);
        tsalescontext c;
        c.userid = QStringLiteral("tester");
        // Looks in rights_ at each call, so a right changed after open() is seen by the next
        // lookup. A right not listed gives an invalid QVariant, not false.
        c.right = [this](const QString &id) {
            auto it = rights_.find(id);
            return it == rights_.end() ? QVariant() : it->second;
        };
        c.ask = [this](const QString &key) {
            asked.push_back(s(key));
            return answer;
        };
        c.setvariable = [this](const QString &name, const QVariant &v) { variables[s(name)] = v; };
        c.defcurrency = QStringLiteral("IDR");
        kit::SqlQuery u(QStringLiteral("u"), &conn);
        u.setSql(QStringLiteral("select unit,quantity,qtyfrom,description from units order by unit"));
        u.open();
        for (u.first(); !u.eof(); u.next())
            c.units.append({u.fieldByName(QStringLiteral("unit"))->asString(),
                            u.fieldByName(QStringLiteral("quantity"))->asFloat(),
                            u.fieldByName(QStringLiteral("qtyfrom"))->asString(),
                            u.fieldByName(QStringLiteral("description"))->asString()});
        // Runs after the defaults are filled in and before the module is built, so an override can
        // replace any of them.
        configure(c);
        // A second open() in one test destroys the previous module, and references returned
        // earlier dangle.
        doc = std::make_unique<tsalesdocmodule>(row, &conn, trans.get(), c);
        doc->openlists();
        doc->openlist();
        return *doc;
    }
    virtual void configure(tsalescontext &) {}
    // A row written without its posting accounts.
    void nofk(const std::string &sql)
    {
        raw().exec("set foreign_key_checks=0");
        raw().exec(sql);
        raw().exec("set foreign_key_checks=1");
    }
    // Call it after open(), which replaces the whole map and would drop the change.
    void setright(const char *id, const QVariant &v) { rights_[QString::fromLatin1(id)] = v; }
    double f(kit::DataSet *ds, const char *field) { return ds->fieldByName(QString::fromLatin1(field))->asFloat(); }
    std::string t(kit::DataSet *ds, const char *field)
    {
        return s(ds->fieldByName(QString::fromLatin1(field))->asString());
    }
    // A new document in division HO with customer `customer` entered.
    void startdocument(const char *customer = "C1")
    {
        doc->newdocument();
        doc->choosedivision(QStringLiteral("HO"));
        doc->sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QString::fromLatin1(customer));
        doc->entercustomer();
    }
    // A failed ASSERT leaves only this helper; the calling test runs on.
    void addline(const char *product, double qty)
    {
        doc->newline();
        QString code = QString::fromLatin1(product);
        ASSERT_EQ(doc->checkproduct(code), tentry::ok);
        ASSERT_EQ(doc->enterproduct(code), tentry::ok);
        doc->enterqty(qty, true);
        ASSERT_TRUE(doc->postline()) << s(doc->message());
    }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalesdocmodule> doc;
    std::map<QString, QVariant> rights_;
    // Questions pile up in the order asked; open() clears neither these nor the variables.
    std::vector<std::string> asked;
    // The reply to every question until a test changes it, as when a product goes on a second
    // line.
    bool answer = false;
    std::map<std::string, QVariant> variables;
};

} // namespace ztest
