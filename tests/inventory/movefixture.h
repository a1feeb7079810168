/*
 * Seeds a company database for each test and takes a stock move from entry to stored rows. SetUp
 * opens conn, puts trans on it and writes the base data through raw(); open() then builds doc on
 * both, and until that call doc is null. After it, start(), addline() and save() work on the one
 * current document, in that order. The module's callbacks read rights_ and answer from the fixture
 * at the time of the call, so a test can change them in between. rows() and count() look at the
 * tables through raw(), apart from the module's own connection.
 */
#pragma once
// A company database with two divisions (HO with departements "WH" and
// "SH", BR with "BW"), products on two inventory accounts, and a stock
// move module of a chosen mode driven as the window drives it.
#include "app/companyconnection.h"
#include "inventory/engine/inventorymoving.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ztest {

// Lets EXPECT_EQ compare with plain literals and print readable text on a failure.
inline std::string s(const QString &q) { return q.toStdString(); }

class MoveDbTest : public CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // The new division takes its accounts from HO, so both book to the same ones.
        raw().exec("insert into division (id,description,parent,isgroup,frminventoryid,retainedearningacc,"
                   "exchangerateacc) select 'BR','Branch','',0,'B/IN-%0:6.6d',retainedearningacc,exchangerateacc "
                   "from division where id='HO'");
        raw().exec("insert into departement (id,name,description,division,isactive) values "
                   "('BW','Branch store','','BR',1),('SH','Shop','','HO',1)");
        raw().exec("insert into account (id,name,accountgroup) select '19.001','Transfers between divisions',"
                   "accountgroup from account where id='13.001'");
        // P3 sits on 13.002 and the others on 13.001, so a move of P1 and P3 touches two inventory
        // accounts.
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,inventoryacc) values "
                   "('P1','8991001','Soap','PCS','PCS',1,0,'13.001'),"
                   "('P2','8991002','Shampoo','PCS','PCS',1,0,'13.001'),"
                   "('P3','8991003','Towel','PCS','PCS',1,0,'13.002'),"
                   "('P4','8991004','Brush','PCS','PCS',1,0,'13.001'),"
                   "('S1','','Delivery','HOUR','',1,1,'13.001')");
    }
    void TearDown() override
    {
        // The module holds plain pointers to conn and trans, and trans one to conn, so they are
        // let go in the reverse of the order they were made.
        doc.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // The rights of the mode's row; by default new documents numbered from
    // the division's counter.
    static QString autonumber(int mode)
    {
        const tdocmode &m = inventorymovingmoderow(mode);
        return docmoderight(m, m.rights.autonumber);
    }
    // Makes the module anew and returns it; a second call destroys the earlier one, so a reference
    // kept from before is no longer valid.
    tinventorymovingmodule &open(int mode, std::map<QString, QVariant> rights = {})
    {
        // A map that is passed replaces the default entirely: without the autonumber right in it,
        // the module does not get that right.
        if (rights.empty())
            rights[autonumber(mode)] = true;
        rights_ = std::move(rights);
        tdoccontext c;
        c.userid = QStringLiteral("tester");
        c.right = [this](const QString &id) {
            auto it = rights_.find(id);
            // A right not listed gives an invalid QVariant rather than false, so the module sees
            // "not set".
            return it == rights_.end() ? QVariant() : it->second;
        };
        // Notes each question and gives the preset answer, which is no unless the test sets it.
        // The list is not emptied by open().
        c.ask = [this](const QString &key) {
            asked.push_back(s(key));
            return answer;
        };
        // Keys come back untranslated apart from the one title, so tests can compare texts with
        // keys.
        c.text = [](const QString &key) { return key == QLatin1String("str_inventorymoving") ? QStringLiteral("Stock Transfer") : key; };
        // The units go into the context before the module is made from it.
        kit::SqlQuery u(QStringLiteral("u"), &conn);
        u.setSql(QStringLiteral("select unit,quantity,qtyfrom,description from units order by unit"));
        u.open();
        for (u.first(); !u.eof(); u.next())
            c.units.append({u.fieldByName(QStringLiteral("unit"))->asString(),
                            u.fieldByName(QStringLiteral("quantity"))->asFloat(),
                            u.fieldByName(QStringLiteral("qtyfrom"))->asString(),
                            u.fieldByName(QStringLiteral("description"))->asString()});
        doc = std::make_unique<tinventorymovingmodule>(mode, &conn, trans.get(), c);
        doc->openlists();
        doc->openlist();
        return *doc;
    }
    // A lot coming in at a location two days ago.
    void lotin(const char *product, const char *ref, const char *dateref, double qty, double value,
               const char *division = "HO", const char *departement = "WH", const char *sn = "")
    {
        // ref is stored as both transid and reference, so a test can find or leave out the lot by
        // that one name.
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('") +
                   ref + "',now()-interval 2 day,'" + division + "','" + departement + "','SUP','" + product +
                   "','" + sn + "'," + std::to_string(qty) + ",0," + std::to_string(value) + ",'" + ref + "','" +
                   dateref + "',1)");
    }
    // A new document between two locations.
    void start(const char *from, const char *fromdep, const char *to, const char *todep, const char *account = "")
    {
        doc->newdocument();
        // A failed ASSERT leaves just this helper, not the test calling it; the failure is
        // recorded and the test runs on.
        ASSERT_EQ(doc->choosedivision(QString::fromLatin1(from)), tdocentry::ok) << s(doc->detail());
        doc->choosetodivision(QString::fromLatin1(to));
        set(doc->sqlinventorymoving, "fromdepartement", fromdep);
        set(doc->sqlinventorymoving, "todepartement", todep);
        set(doc->sqlinventorymoving, "accountid", account);
        set(doc->sqlinventorymoving, "memo", "first");
    }
    // A line as the report windows fill one: the product entered, the
    // quantity written directly (no stock check).
    void addline(const char *product, double qty, const char *unit = nullptr, const char *sn = "")
    {
        kit::DataSet *d = doc->sqlinventorymovingdetail;
        d->append();
        QString code = QString::fromLatin1(product);
        // Order matters here: the code is checked, written to the line and then entered, and unit
        // and quantity follow so that they have the last word.
        ASSERT_EQ(doc->checkproduct(code), tdocentry::ok);
        d->fieldByName(QStringLiteral("productid"))->setAsString(code);
        ASSERT_EQ(doc->enterproduct(code), tdocentry::ok);
        // With no unit given, the line keeps whatever entering the product left there.
        if (unit)
            set(d, "unit", unit);
        set(d, "snproduct", sn);
        d->fieldByName(QStringLiteral("qty"))->setAsFloat(qty);
        ASSERT_TRUE(doc->postline());
    }
    // False means either that the check refused the document, in which case nothing was sent to
    // doc->save(), or that the save itself failed; why() gives the text for both.
    bool save()
    {
        if (!doc->checkbeforesave())
            return false;
        return doc->save();
    }
    std::string why() const { return s(doc->message().join(u',') + QStringLiteral(" ") + doc->detail()); }
    std::string id() { return s(doc->sqlinventorymoving->fieldByName(QStringLiteral("id"))->asString()); }
    void set(kit::DataSet *ds, const char *field, const char *value)
    {
        ds->fieldByName(QString::fromLatin1(field))->setAsString(QString::fromLatin1(value));
    }
    // The document's stock rows: division/departement:reference:in:out
    std::string rows(const std::string &transid)
    {
        // Ordered by id, so the joined text is the same on each run and can be compared whole.
        return raw().value("select group_concat(concat(division,'/',departement,':',reference,':',invin+0,':',"
                           "invout+0) order by id separator ' ') from inventory where transid='" +
                           transid + "'");
    }
    std::string count(const std::string &table, const std::string &where = "1")
    {
        return raw().value("select count(*) from " + table + " where " + where);
    }

    // Declared in order of dependence: members are destroyed from the last to the first, so doc
    // goes before trans and trans before conn.
    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tinventorymovingmodule> doc;
    std::map<QString, QVariant> rights_;
    std::vector<std::string> asked;
    bool answer = false;
};

} // namespace ztest
