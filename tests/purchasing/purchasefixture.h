/*
 * Gives the purchase tests a fixture that seeds a fresh company database and then enters documents
 * through the module's own steps. Rows are seeded and results read back through raw(), while the
 * module works on its own connection and transaction. A test usually calls begin(), adds lines and
 * payments, saves, and then compares journal accounts or single values. Rights and the answer to
 * questions are fixture members that the module reaches through callbacks.
 */
#pragma once
// A company database with a supplier, goods on the inventory and tax
// accounts, a service, the taxes the cases need, and a purchase module of
// either kind driven as the window drives it.
#include "app/companyconnection.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "purchasing/purchasemodes.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ztest {

inline std::string s(const QString &q) { return q.toStdString(); }

class PurchaseDbTest : public CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the rows below and the module's connection both need
        // its database.
        CompanyDbTest::SetUp();
        opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        raw().exec("update division set frmpurchaseid='PB%.5d',purchaseidno=41,frmpurchaseorderid='PO-%.6d',"
                   "purchaseorderidno=40 where id='HO'");
        raw().exec("insert into departement (id,name,description,division,isactive) values ('SH','Shop','','HO',1)");
        // Both suppliers are flagged active and share their accounts; OLD differs in its
        // activeuntil date, which has passed.
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc,termofpayment,activeuntil) values "
                   "('SUP1','Main supplier','GENERAL',1,'21.002','14.002','42.003','42.002','42.004','','2099-01-01'),"
                   "('OLD','Gone supplier','GENERAL',1,'21.002','14.002','42.003','42.002','42.004','','2020-01-01')");
        // P1 and P2 share a tax account but have separate inventory accounts, so a posting can be
        // traced to its product.
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,inventoryacc,"
                   "taxacc,taxtype,supplier) values "
                   "('P1','8991001','Soap','PCS','PCS',1,0,4,'13.001','21.004',0,''),"
                   "('P2','8991002','Towel','PCS','PCS',1,0,3,'13.002','21.004',0,''),"
                   "('S1','','Delivery','HOUR','',1,1,0,'13.001','21.004',0,'')");
        raw().exec("insert into employee (id,name,employeegroup,isactive) values ('EMP1','Buyer','GENERAL',1)");
        // The same percent on top and inside: a price of 110 carries 11 of tax with id 2 and 10
        // with id 3.
        raw().exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values "
                   "(2,'T10','Ten percent',10,0,'01'),(3,'I10','Ten percent inside',10,1,'01')");
    }
    void TearDown() override
    {
        // The module holds pointers to the transaction and the connection, so it goes first and
        // the connection closes last.
        doc.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // The context a window gives its module: the tester's rights and
    // answers, the units of the company.
    tdoccontext makecontext()
    {
        tdoccontext c;
        c.userid = QStringLiteral("tester");
        // Looked up at each call, so a test may change a right after opening; a right not in the
        // map gives an invalid QVariant.
        c.right = [this](const QString &id) {
            auto it = rights.find(id);
            return it == rights.end() ? QVariant() : it->second;
        };
        // One answer serves every question, and the keys are kept in the order asked.
        c.ask = [this](const QString &key) {
            asked.push_back(s(key));
            return answer;
        };
        c.text = [](const QString &key) {
            return key == QLatin1String("str_purchase") ? QStringLiteral("Purchase")
                   : key == QLatin1String("str_purchaseorder") ? QStringLiteral("Purchase Order")
                                                               : key;
        };
        c.formatreal = [](double v) { return QString::number(v, 'f', 1); };
        // Copied here, unlike the rights and the answer: set it before open() or begin(), as a
        // later change does not reach the module.
        c.duplicatesn = duplicatesn;
        kit::SqlQuery u(QStringLiteral("u"), &conn);
        u.setSql(QStringLiteral("select unit,quantity,qtyfrom,description from units order by unit"));
        u.open();
        for (u.first(); !u.eof(); u.next())
            c.units.append({u.fieldByName(QStringLiteral("unit"))->asString(),
                            u.fieldByName(QStringLiteral("quantity"))->asFloat(),
                            u.fieldByName(QStringLiteral("qtyfrom"))->asString(),
                            u.fieldByName(QStringLiteral("description"))->asString()});
        return c;
    }
    tpurchasedocmodule &open(const tdocmode &mode)
    {
        tdoccontext c = makecontext();
        tpurchasesettings settings;
        settings.defcurrency = QStringLiteral("IDR");
        // The cast is unchecked, so the mode must make a purchase module. The new module is built
        // before the old one is deleted, and references from an earlier open() then dangle.
        doc.reset(static_cast<tpurchasedocmodule *>(mode.make(&conn, trans.get(), c)));
        doc->settings() = settings;
        doc->openlists();
        doc->openlist();
        return *doc;
    }
    // A new document of HO from SUP1, numbered from the counter.
    tpurchasedocmodule &begin(const tdocmode &mode)
    {
        rights[docmoderight(mode, mode.rights.autonumber)] = true;
        tpurchasedocmodule &d = open(mode);
        d.newdocument();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(d.choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(d.result().detail);
        EXPECT_EQ(d.entersupplier(QStringLiteral("SUP1")), tdocentry::ok);
        set(d.sqlpurchase, "purchaser", QStringLiteral("EMP1"));
        EXPECT_EQ(d.enterpurchaser(QStringLiteral("EMP1")), tdocentry::ok);
        set(d.sqlpurchase, "ratedefault", 1.0);
        set(d.sqlpurchase, "rateused", 1.0);
        d.convertcurrency();
        return d;
    }
    static void set(kit::DataSet *ds, const char *field, const QVariant &v)
    {
        ds->fieldByName(QString::fromLatin1(field))->setValue(v);
    }
    // A goods line as typed: product, quantity, price, a discount amount, tax, unit.
    void line(const char *product, double qty, double price, double discount = 0, int taxid = 0,
              const char *unit = nullptr)
    {
        kit::DataSet *d = doc->sqlpurchasedetail;
        doc->newline();
        QString code = QString::fromLatin1(product);
        // A failed ASSERT leaves line() only; the calling test carries on.
        ASSERT_EQ(doc->checkproduct(code), tdocentry::ok) << product;
        set(d, "productid", code);
        ASSERT_EQ(doc->enterproduct(code), tdocentry::ok);
        if (unit) {
            ASSERT_EQ(doc->enterunit(QString::fromLatin1(unit)), tdocentry::ok);
        }
        set(d, doc->qtycolumn(), qty); // a return's quantity on its own column
        set(d, "price", price);
        set(d, "taxid", taxid);
        doc->calcdisc();
        // A discount of 0 is not typed at all.
        if (discount != 0)
            doc->typediscountvalue(discount);
        // Tax follows the discount because it is reckoned on what remains: 2 x 100 less 29 at 10%
        // is 17.1.
        doc->calctax();
        ASSERT_TRUE(doc->postline());
    }
    void payment(int type, double amount, bool accepted = true, double discount = 0, int kind = 0)
    {
        // Written straight to the dataset, without the entry checks a goods line passes through.
        kit::DataSet *p = doc->sqlpaymentdetail;
        p->append();
        set(p, "paymenttype", type);
        set(p, doc->amountcolumn(), amount);
        set(p, "accepted", accepted ? 1 : 0);
        set(p, "discountvalue", discount);
        set(p, "kind", kind);
        p->post();
    }
    bool save()
    {
        return doc->save();
    }
    std::vector<tjournalline> journal(const QString &id) { return storedjournal(raw(), s(id)); }
    double amount(const std::vector<tjournalline> &lines, const char *account, bool debit)
    {
        // One side only, not netted: an account debited 110 and credited 10 gives 110 or 10. An
        // account without lines gives 0.
        double sum = 0;
        for (const tjournalline &l : lines)
            if (l.accountid == QLatin1String(account))
                sum += debit ? l.debit : l.credit;
        return sum;
    }
    // std::stod throws when the value is empty or not numeric, so the query must yield a number.
    double number(const std::string &sql) { return std::stod(raw().value(sql)); }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tpurchasedocmodule> doc;
    bool duplicatesn = false; // the company's unique serial numbers
    std::map<QString, QVariant> rights;
    std::vector<std::string> asked;
    bool answer = false;
};

} // namespace ztest
