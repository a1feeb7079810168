// The payroll's rows of the document family: each row complete against the
// schema, the rights catalogue, its templates and texts, its window
// registered; its module draws a number on the division, gives it back,
// saves a small document under it, opens it by number and deletes it.
#include "app/companyconnection.h"
#include "app/main.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "payroll/engine/commission.h"
#include "payroll/engine/customerpoint.h"
#include "payroll/engine/salarypayment.h"
#include "payroll/engine/salaryrun.h"
#include "payroll/payrollforms.h"
#include "support/templatedb.h"
#include "support/testpaths.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
// Reads the bytes as Latin-1, so text outside that range must not go through here.
QString L(const char *t) { return QString::fromLatin1(t); }

// Takes a language file as key=value lines and compares the trimmed text before the first '='
// exactly, case included. The value is not looked at, so a key with an empty text still counts. A
// file that cannot be opened answers false, just like a missing key.
bool haskey(const char *file, const char *key)
{
    QFile f(zomreltest::sourcePath((std::string("/app/lang/") + file).c_str()));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (line.section(u'=', 0, 0).trimmed() == QLatin1String(key))
            return true;
    return false;
}

// The parameter is a pointer to a row, so the rows must outlive the tests. The module under test
// works through conn and trans, while raw() seeds the rows and checks the outcome by plain SQL.
class PayrollModes : public ztest::CompanyDbTest, public ::testing::WithParamInterface<const tdocmode *> {
protected:
    // Once for the whole suite, as the test asks tmainfo by class name whether the row's window is
    // registered.
    static void SetUpTestSuite() { registerpayrollforms(); }
    void SetUp() override
    {
        // The base comes first, because dbname() is needed to open conn.
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // The seed rows name parents that are not inserted here, so the key checks are off for
        // these inserts and on again before the module runs.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into employee (id,name,employeegroup,isactive) values ('E1','Ann','GENERAL',1)");
        // Salary type 1 pays E1 1000, and the R0 row below already owes E1 1000, so both a run and
        // a payment have something to work on.
        raw().exec("insert into employeesalaries (employeeid,salaryid,salaryvalue) values ('E1',1,1000)");
        raw().exec("insert into salariesrecord (refid,salaryid,employeeid,debit,transdate,transtime) values "
                   "('R0',1,'E1',1000,'2026-01-31','12:00:00')");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        // The module was made with pointers to conn and trans, and trans with one to conn, so they
        // go in that order before the connection is closed.
        doc.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    bool hascolumn(const char *table, const char *column)
    {
        return raw().value(std::string("select count(*) from information_schema.columns where table_schema=database() "
                                       "and table_name='") +
                           table + "' and column_name='" + column + "'") == "1";
    }
    // The last payroll number used by division HO, read afresh from the table on each call.
    std::string counter() { return raw().value("select payrollidno from division where id='HO'"); }
    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tdocmodule> doc;
};

// One body serves all rows: the static checks come first, then the module's real type picks one of
// three lives. Customer points and commission return early; what is left must be a salary run or a
// salary payment.
TEST_P(PayrollModes, RowIsCompleteAndItsModuleLivesADocument)
{
    const tdocmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    EXPECT_TRUE(tmainfo::hasform(L(m.classname))) << m.classname;
    // numbered from the division's counter, or by its own table
    if (m.countercolumn) {
        EXPECT_NE(documentkind(L(m.countercolumn)), nullptr);
    }
    EXPECT_EQ(m.logcode, 0); // the payroll keeps no audit rows
    const tdocfamily &f = *m.family;
    // A family may leave a column null, and such a column is skipped. A named one must exist in
    // the header table.
    for (const char *column : {f.idcolumn, f.datecolumn, f.timecolumn, f.partycolumn})
        if (column) {
            EXPECT_TRUE(hascolumn(f.headertable, column)) << f.headertable << "." << column;
        }
    EXPECT_TRUE(hascolumn(f.detailtable, f.detailidcolumn));
    const tdocrights &r = m.rights;
    // The count must be exactly 1, so a right listed twice in the catalogue fails as well as a
    // missing one.
    for (const char *item : {r.editsaved, r.autonumber, r.redesign, r.exportfile, r.print, r.preview})
        EXPECT_EQ(raw().value("select count(*) from userconfigrules where id='" + s(docmoderight(m, item)) + "'"), "1")
            << s(docmoderight(m, item));
    for (const char *lang : {"-EN.kvo", "-ID.kvo"})
        EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/") + L(m.reporttemplate) + L(lang)));
    for (const char *file : {"english-standard.txt", "Indonesia.txt"})
        EXPECT_TRUE(haskey(file, m.captionkey)) << file << " " << m.captionkey;

    tdoccontext c;
    c.userid = L("tester");
    // Only 003002 has a value, the division HO; for other rights the module gets an invalid
    // QVariant.
    c.right = [](const QString &id) { return id == QLatin1String("003002") ? QVariant(L("HO")) : QVariant(); };
    // Texts come back as their own keys, so a failed assertion prints the key and not a
    // translation.
    c.text = [](const QString &key) { return key; };
    // doc takes ownership of the new module, which is handed the connection and transaction of the
    // fixture.
    doc.reset(m.make(&conn, trans.get(), c));
    if (auto *point = dynamic_cast<tcustomerpointmodule *>(doc.get())) {
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,isactive,rewardacc) values ('C1','Ann',1,'21.009')");
        raw().exec("insert into departement (id,name,division,isactive) values ('D1','Store','HO',1)");
        raw().exec("insert into paymenttype (id,name,kind,paymentacc) values (50,'Cash',0,'11.001')");
        // The customer starts with 40 points in, of which the document below takes 25.
        raw().exec("insert into salespoint (transdate,salesid,customer,qtyin) values ('2026-01-02','S1','C1',40)");
        raw().exec("set foreign_key_checks=1");
        point->openlists();
        doc->openlist();
        doc->newdocument();
        // The points document is numbered by its own table: no number is held from the division,
        // and the first id is plainly 1.
        EXPECT_FALSE(doc->numberdrawn());
        EXPECT_EQ(s(doc->documentid()), "1");
        kit::SqlQuery *h = doc->header();
        h->fieldByName(L("transdate"))->setValue(QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
        h->fieldByName(L("departement"))->setValue(L("D1"));
        h->fieldByName(L("paymenttype"))->setValue(50);
        ASSERT_EQ(point->choosecustomer(L("C1")), tdocentry::ok);
        h->fieldByName(L("pointvalue"))->setValue(25.0);
        h->fieldByName(L("paymentvalue"))->setValue(25.0);
        ASSERT_TRUE(doc->save()) << s(doc->result().keys.join(u',')) << " " << s(doc->result().detail);
        EXPECT_TRUE(doc->numberexists(L("1")));
        EXPECT_EQ(raw().value("select sum(qtyout) from salespoint where customer='C1'"), "25");
        ASSERT_TRUE(doc->opendocument(L("1")));
        EXPECT_FALSE(doc->opendocument(L("2")));
        // Opened again after the failed open of 2, so that the delete below acts on document 1.
        ASSERT_TRUE(doc->opendocument(L("1")));
        ASSERT_TRUE(doc->deletedocument({}));
        EXPECT_FALSE(doc->numberexists(L("1")));
        // The journal id carries a prefix here, unlike the runs and payments further down, whose
        // journal id is the document number itself.
        EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='CUSTPOINT-1'"), "0");
        // sum() over no rows would be null, so 0 also shows that the customer's own points row
        // outlived the delete.
        EXPECT_EQ(raw().value("select sum(qtyout) from salespoint where customer='C1'"), "0");
        return;
    }
    if (auto *period = dynamic_cast<tcommissionmodule *>(doc.get())) {
        // a period is written with its number at once: the number is kept
        period->openlists();
        doc->openlist();
        const std::string before = counter();
        doc->newdocument();
        ASSERT_TRUE(doc->result().ok()) << s(doc->result().keys.join(u','));
        // The number is already used by the written period, so none is pending that could be given
        // back.
        EXPECT_FALSE(doc->numberdrawn());
        const QString first = doc->documentid();
        EXPECT_EQ(counter(), std::to_string(std::stoi(before) + 1));
        EXPECT_TRUE(doc->numberexists(first));
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + f.headertable + " where refid='" + s(first) +
                              "' and division='HO'"),
                  "1");
        ASSERT_TRUE(doc->opendocument(first));
        EXPECT_EQ(s(doc->documentid()), s(first));
        EXPECT_FALSE(doc->opendocument(L("NO-SUCH")));
        ASSERT_TRUE(doc->opendocument(first));
        ASSERT_TRUE(doc->deletedocument({}));
        EXPECT_FALSE(doc->numberexists(first));
        // Deleting a written period does not turn the counter back: from 0 it went to 1 and stays
        // at 1.
        EXPECT_EQ(counter(), std::to_string(std::stoi(before) + 1));
        return;
    }
    auto *run = dynamic_cast<tsalaryrunmodule *>(doc.get());
    auto *pay = dynamic_cast<tsalarypaymentmodule *>(doc.get());
    // A row whose module is of a further type stops here until the test knows how to fill it.
    ASSERT_TRUE(run || pay);
    if (run)
        run->openlists();
    else
        pay->openlists();
    doc->openlist();
    const std::string before = counter();
    doc->newdocument();
    // Here the number is only held while the document is new: the counter goes up by one on
    // drawing and back down on release.
    EXPECT_TRUE(doc->numberdrawn());
    const QString first = doc->documentid();
    EXPECT_EQ(counter(), std::to_string(std::stoi(before) + 1));
    doc->releasenumber();
    EXPECT_FALSE(doc->numberdrawn());
    EXPECT_EQ(counter(), before);
    // Choosing the division draws again, and as the number was released, the same one comes back.
    ASSERT_TRUE(run ? run->choosedivision(L("HO")) : pay->choosedivision(L("HO")));
    EXPECT_EQ(s(doc->documentid()), s(first));
    kit::SqlQuery *h = doc->header();
    bool saved = false;
    if (run) {
        h->fieldByName(L("salaryid"))->setValue(1);
        // The run has to be processed before its payroll can be saved, since processing makes the
        // salary rows.
        ASSERT_TRUE(run->process()) << s(run->result().keys.join(u','));
        saved = run->savepayroll();
    } else {
        h->fieldByName(L("paymenttype"))->setValue(1);
        // 250 is less than the 1000 owed by R0, so this is a part payment.
        h->fieldByName(L("paymentvalue"))->setValue(250.0);
        ASSERT_EQ(pay->chooseemployee(L("E1")), tdocentry::ok);
        saved = pay->save();
    }
    ASSERT_TRUE(saved) << s(doc->result().keys.join(u',')) << " " << s(doc->result().detail);
    // Saving uses the number up: it is no longer held, yet the counter keeps the step.
    EXPECT_FALSE(doc->numberdrawn());
    EXPECT_EQ(counter(), std::to_string(std::stoi(before) + 1));
    EXPECT_TRUE(doc->numberexists(first));
    // One employee and one salary give a single detail line, for the run and the payment alike.
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + f.detailtable + " where " + f.detailidcolumn + "='" +
                          s(first) + "'"),
              "1");
    ASSERT_TRUE(doc->opendocument(first));
    EXPECT_EQ(s(doc->documentid()), s(first));
    EXPECT_FALSE(doc->opendocument(L("NO-SUCH")));
    ASSERT_TRUE(doc->opendocument(first));
    ASSERT_TRUE(doc->deletedocument({}));
    EXPECT_FALSE(doc->numberexists(first));
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + s(first) + "'"), "0");
    // Only rows under this document's number must go; the seeded R0 has another refid.
    EXPECT_EQ(raw().value("select count(*) from salariesrecord where refid='" + s(first) + "'"), "0");
}

// gtest asks for parameter names that are unique and made of letters, digits and underscores, so
// objectname must keep to that. The rows are read when the tests are registered, before
// SetUpTestSuite has run.
INSTANTIATE_TEST_SUITE_P(Rows, PayrollModes, ::testing::ValuesIn(payrollmodes()),
                         [](const auto &info) { return std::string(info.param->objectname); });

} // namespace
