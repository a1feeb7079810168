/*
 * Builds a company database with two customers and opens cashier modules on it on demand. Each
 * open() makes a connection, a transaction and a context, lets the test adjust the context, then
 * creates the module, sets its defaults and opens its lists. The registers share the database and
 * the rights map, and live until TearDown.
 */
#pragma once
// A company database with one or more cashier modules (registers) over it,
// each on its own connection, with the rights a test sets.
#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "pos/engine/posmode.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace ztest {

inline std::string ps(const QString &q) { return q.toStdString(); }

class PosDbTest : public CompanyDbTest {
protected:
    // The order of the members matters: they are destroyed from last to first, so the module goes
    // before the transaction and connection it points to.
    struct tregister {
        kit::tmysqlconnection conn;
        std::unique_ptr<kit::SqlTransaction> trans;
        std::unique_ptr<tsalesposmodule> doc;
    };
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,activeuntil) values ('C1','Toko Maju',1,0,0,1,'',1,null),"
                   "('C2','toko kecil',1,0,0,1,'',1,null)");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        // Closes the registers and their connections before the base class does its own teardown.
        registers_.clear();
        CompanyDbTest::TearDown();
    }
    tsalesposmodule &open(const tposdefaults &defaults = {})
    {
        auto r = std::make_unique<tregister>();
        opencompany(r->conn, dbname());
        r->trans = std::make_unique<kit::SqlTransaction>(&r->conn);
        tsalescontext c;
        c.userid = QStringLiteral("tester");
        // Looks the right up at each call, so a setright() after open() still counts. An id that
        // was not set gives an invalid QVariant, not false.
        c.right = [this](const QString &id) {
            auto it = rights.find(id);
            return it == rights.end() ? QVariant() : it->second;
        };
        // Answers no to every question unless configure replaces it.
        c.ask = [](const QString &) { return false; };
        c.defcurrency = QStringLiteral("IDR");
        kit::SqlQuery u(QStringLiteral("u"), &r->conn);
        u.setSql(QStringLiteral("select unit,quantity,qtyfrom,description from units order by unit"));
        u.open();
        for (u.first(); !u.eof(); u.next())
            c.units.append({u.fieldByName(QStringLiteral("unit"))->asString(),
                            u.fieldByName(QStringLiteral("quantity"))->asFloat(),
                            u.fieldByName(QStringLiteral("qtyfrom"))->asString(),
                            u.fieldByName(QStringLiteral("description"))->asString()});
        if (configure)
            configure(c);
        r->doc = std::make_unique<tsalesposmodule>(&r->conn, r->trans.get(), c);
        r->doc->setdefaults(defaults);
        r->doc->openlists();
        // The vector holds pointers, so a returned module stays in place when more registers are
        // opened.
        registers_.push_back(std::move(r));
        return *registers_.back()->doc;
    }
    static std::string field(tsalesposmodule &m, const char *name)
    {
        return ps(m.sqlsales->fieldByName(QString::fromLatin1(name))->asString());
    }
    void setright(const char *id, const QVariant &v) { rights[QString::fromLatin1(id)] = v; }
    std::map<QString, QVariant> rights;
    // The context of the next register, before its module is made.
    std::function<void(tsalescontext &)> configure;

private:
    std::vector<std::unique_ptr<tregister>> registers_;
};

} // namespace ztest
