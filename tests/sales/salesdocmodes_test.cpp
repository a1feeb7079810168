// The sales modes as rows of the document engine, in the table shape of the
// stock modes' test: each row is complete against the schema, the rights
// catalogue, the templates and the language texts; its module, made through
// the row, draws and gives back a number, saves, edits and deletes a small
// document on a company database, and writes its audit rows with its own
// code and window.
#include "app/logtransactions.h"
#include "app/main.h"
#include "dataentry/engine/docmodule.h"
#include "rowchecks.h"
#include "sales/engine/salestransmodes.h"
#include "sales/forms/salesforms.h"
#include "salesfixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ztest::s;
using namespace ztest::rows;

QString L(const char *t) { return QString::fromLatin1(t); }

std::vector<const tsalesmode *> salesmodes()
{
    registersalesmodes();
    std::vector<const tsalesmode *> rows;
    for (const tsalesmode &m : salestransmodes())
        rows.push_back(&m);
    rows.push_back(&salesreturnmode());
    rows.push_back(&deliveryordermode());
    return rows;
}

class SalesDocModes : public ::testing::TestWithParam<const tsalesmode *> {};

TEST(SalesDocModesRegistered, EverySalesModeIsAnEngineRowOnce)
{
    registersalesmodes();
    registersalesmodes(); // again: nothing twice
    for (const tsalesmode *row : salesmodes()) {
        const tsalesmode &m = *row;
        SCOPED_TRACE(m.kind);
        EXPECT_EQ(std::count(docmodes().begin(), docmodes().end(), &m), 1);
        EXPECT_EQ(m.isorder + m.isinvoice + m.isquote + m.isreturn + m.isdelivery, 1);
        EXPECT_EQ(m.isorder, m.family == &salesorderfamily);
        EXPECT_EQ(m.isinvoice, m.family == &salesfamily);
        EXPECT_EQ(m.isquote, m.family == &salesquotefamily);
        EXPECT_EQ(m.isreturn, m.family == &salesreturnfamily);
        EXPECT_EQ(m.isdelivery, m.family == &deliveryorderfamily);
    }
}

TEST_P(SalesDocModes, RowIsCompleteAgainstSchemaRightsTemplatesAndTexts)
{
    const tsalesmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    registersalesforms();
    EXPECT_TRUE(tmainfo::hasform(L(m.classname))) << m.classname;
    EXPECT_NE(documentkind(L(m.countercolumn)), nullptr) << m.countercolumn;
    EXPECT_TRUE(documentLogWindows().contains(L(m.logwindow))) << m.logwindow;
    if (m.logcode != 0) {
        EXPECT_NE(findLogKind(m.logcode), nullptr) << m.logcode;
    }
    ASSERT_NE(m.make, nullptr);

    static const auto schema = schemamap();
    const tdocfamily &f = *m.family;
    // A family keeps a header and lines; the delivery order alone goes
    // without the number it was made with and without the five side
    // tables, its reward goods among its lines under their mark.
    const bool sidetables = !m.isdelivery;
    EXPECT_EQ(f.idrefcolumn != nullptr, sidetables);
    for (const char *column : {f.idcolumn, f.idrefcolumn, f.datecolumn, f.timecolumn, f.partycolumn}) {
        ASSERT_TRUE(schema.count(f.headertable)) << f.headertable;
        if (column)
            EXPECT_TRUE(schema.at(f.headertable).count(column)) << f.headertable << "." << column;
    }
    ASSERT_NE(f.detailtable, nullptr);
    for (const char *table : {f.rewardtable, f.extrataxtable, f.paymenttable, f.pointtable, f.expensetable})
        EXPECT_EQ(table != nullptr, sidetables) << (table ? table : "(none)");
    for (const char *table : {f.detailtable, f.rewardtable, f.extrataxtable, f.paymenttable, f.pointtable,
                              f.expensetable}) {
        if (!table)
            continue;
        ASSERT_TRUE(schema.count(table)) << table;
        EXPECT_TRUE(schema.at(table).count(f.detailidcolumn)) << table << "." << f.detailidcolumn;
    }
    EXPECT_TRUE(schema.at(f.detailtable).count(f.qtycolumn)) << f.detailtable << "." << f.qtycolumn;
    if (f.rewardtable) {
        EXPECT_TRUE(schema.at(f.detailtable).count(f.taxcolumn)) << f.detailtable << "." << f.taxcolumn;
    } else {
        // the lines keep no tax: their statement reads it as 0
        ASSERT_NE(f.rewardflagcolumn, nullptr);
        EXPECT_TRUE(schema.at(f.detailtable).count(f.rewardflagcolumn)) << f.detailtable << "." << f.rewardflagcolumn;
        EXPECT_TRUE(salesdetailsql(f).contains(QStringLiteral(" as ") + L(f.taxcolumn) + u','))
            << s(salesdetailsql(f));
    }
    if (m.takenby) { // the documents counted against an order it takes over
        ASSERT_TRUE(schema.count(m.takenby->detailtable)) << m.takenby->detailtable;
        EXPECT_TRUE(schema.at(m.takenby->headertable).count("orderid")) << m.takenby->headertable;
    }

    static const auto rights = rightids();
    const tdocrights &r = m.rights;
    for (const char *item : {r.editsaved, r.autonumber, r.redesign, r.exportfile, r.print, r.preview, r.deletesaved,
                             r.cancel, r.reprint})
        if (item)
            EXPECT_TRUE(rights.count(s(docmoderight(m, item)))) << s(docmoderight(m, item));
    if (m.belowcostright) // a return has no selling price to keep above cost
        EXPECT_TRUE(rights.count(m.belowcostright)) << m.belowcostright;

    for (const char *t : {m.reporttemplate, m.reporttemplate2}) {
        if (!t)
            continue;
        for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
            EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/") + L(t) + L(lang))) << t << lang;
        }
    }
    for (const char *file : {"english-standard.txt", "Indonesia.txt"}) {
        static std::map<std::string, std::set<std::string>> keys;
        if (!keys.count(file))
            keys[file] = langkeys(file);
        for (const char *key : {m.captionkey, m.paymentskey, m.orderlabelkey})
            EXPECT_TRUE(keys[file].count(key)) << file << " " << key;
    }
}

class SalesDocModeLife : public ztest::SalesDbTest, public ::testing::WithParamInterface<const tsalesmode *> {
protected:
    void SetUp() override
    {
        SalesDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("update product set costprice=600,inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',"
                   "salesdiscacc='41.003',taxacc='21.002'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001' where id='C1'");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,'HO',"
                   "'WH','','P1','',40,0,600,'PUR1','2026010100000001',1)");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        made.reset();
        SalesDbTest::TearDown();
    }
    // The module as the row makes it, with the kind's own rights.
    tsalesdocmodule &make(const tsalesmode &m)
    {
        tdoccontext c;
        c.userid = QStringLiteral("tester");
        const QString autonumber = docmoderight(m, m.rights.autonumber), below = L(m.belowcostright);
        c.right = [autonumber, below](const QString &id) {
            return id == autonumber || id == below ? QVariant(true) : QVariant();
        };
        c.ask = [](const QString &) { return false; };
        c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
        made.reset(m.make(&conn, trans.get(), c));
        auto *d = dynamic_cast<tsalesdocmodule *>(made.get());
        EXPECT_NE(d, nullptr);
        EXPECT_EQ(&d->mode(), &m);
        d->context().defcurrency = QStringLiteral("IDR");
        d->openlists();
        d->openlist();
        return *d;
    }
    std::string counter(const tsalesmode &m)
    {
        return raw().value(std::string("select ") + m.countercolumn + " from division where id='HO'");
    }
    std::string logrows(int code)
    {
        return raw().value("select count(*) from logtransactions where fromtransaction=" + std::to_string(code));
    }
    void expectsummary(const std::string &summary, const std::string &action, const tsalesmode &m,
                       const std::string &id)
    {
        EXPECT_EQ(summary.rfind(action + " TRANSACTION => ID:" + id, 0), 0u) << summary;
        size_t at = 0;
        for (const QString &label : documentLogLabels(L(m.logwindow))) {
            at = summary.find(s(label), at);
            EXPECT_NE(at, std::string::npos) << s(label) << " in " << summary;
        }
    }
    std::unique_ptr<tdocmodule> made;
};

void begin(tsalesdocmodule &d)
{
    d.newdocument();
    ASSERT_EQ(d.choosedivision(QStringLiteral("HO")), tentry::ok) << s(d.message());
    if (d.mode().isreturn)
        d.setperinvoice(false); // a return without an invoice: its lines are free
}

TEST_P(SalesDocModeLife, DrawsSavesEditsAndDeletesWithItsOwnAuditRows)
{
    const tsalesmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    tsalesdocmodule &d = make(m);
    const std::string before = counter(m);

    // a number drawn on the division and given back on cancel
    begin(d);
    EXPECT_TRUE(d.numberdrawn());
    EXPECT_EQ(counter(m), std::to_string(std::stoi(before) + 1));
    const QString first = d.documentid();
    EXPECT_FALSE(first.isEmpty());
    d.beforecancel();
    EXPECT_FALSE(d.numberdrawn());
    EXPECT_EQ(counter(m), before);
    EXPECT_TRUE(d.documentid().isEmpty());

    // drawn again, the same number; the document saved keeps it
    d.sqlsales->cancel();
    d.aftercancel();
    begin(d);
    EXPECT_EQ(s(d.documentid()), s(first));
    d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
    ASSERT_EQ(d.entercustomer(), tentry::ok) << s(d.message());
    d.newline();
    QString code = QStringLiteral("P1");
    ASSERT_EQ(d.checkproduct(code), tentry::ok);
    d.sqlsalesdetail->fieldByName(QStringLiteral("productid"))->setAsString(code);
    ASSERT_EQ(d.enterproduct(code), tentry::ok) << s(d.message());
    d.enterqty(2, true);
    ASSERT_TRUE(d.postline()) << s(d.message());
    ASSERT_TRUE(d.save()) << s(d.message()) << " " << s(d.error());
    EXPECT_FALSE(d.numberdrawn());
    d.beforecancel(); // nothing held: the saved number stays drawn
    EXPECT_EQ(counter(m), std::to_string(std::stoi(before) + 1));
    const std::string id = s(first);
    const tdocfamily &f = *m.family;
    auto count = [&](const char *table, const char *column) {
        return raw().value(std::string("select count(*) from ") + table + " where " + column + "='" + id + "'");
    };
    EXPECT_EQ(count(f.headertable, f.idcolumn), "1");
    EXPECT_EQ(count(f.detailtable, f.detailidcolumn), "1");
    EXPECT_TRUE(d.numberexists(first));
    // an invoice takes its stock and posts its journal; an order without
    // the company's switch and without down payments posts neither, a
    // quote never
    // (a return puts its goods back and posts its journal)
    // (a delivery order takes its stock out and posts nothing)
    EXPECT_EQ(count("inventory", "transid"), m.isinvoice || m.isreturn || m.isdelivery ? "1" : "0");
    EXPECT_EQ(count("journaltrans", "jtid") != "0", m.isinvoice || m.isreturn);

    // a stored document opens by its number without a window
    ASSERT_TRUE(d.opendocument(first));
    EXPECT_EQ(s(d.documentid()), id);
    EXPECT_FALSE(d.opendocument(QStringLiteral("NO-SUCH")));
    ASSERT_TRUE(d.opendocument(first));

    // edited: the audit row with the kind's code and window, for the kinds
    // that keep one
    raw().exec("delete from logtransactions");
    d.sqlsales->edit();
    d.startedit();
    const bool logs = m.logsedits && m.logcode != 0;
    EXPECT_EQ(d.writeeditlog(QStringLiteral("2000")), logs);
    trans->commitRetaining(); // the window's edit commits the row at once
    EXPECT_EQ(raw().value("select count(*) from logtransactions"), logs ? "1" : "0");
    if (logs) {
        EXPECT_EQ(logrows(m.logcode), "1");
        expectsummary(raw().value("select summary from logtransactions"), "EDIT", m, id);
    }
    d.sqlsales->fieldByName(QStringLiteral("memo"))->setAsString(QStringLiteral("edited"));
    ASSERT_TRUE(d.save()) << s(d.message()) << " " << s(d.error());
    EXPECT_EQ(raw().value(std::string("select memo from ") + f.headertable + " where " + f.idcolumn + "='" + id +
                          "'"),
              "edited");

    // deleted with its rows, its stock and journal, and its audit row
    ASSERT_TRUE(d.opendocument(first));
    ASSERT_TRUE(d.deletedocument(QStringLiteral("2000"))) << s(d.message());
    EXPECT_EQ(count(f.headertable, f.idcolumn), "0");
    EXPECT_EQ(count(f.detailtable, f.detailidcolumn), "0");
    EXPECT_EQ(count("inventory", "transid"), "0");
    EXPECT_EQ(count("journaltrans", "jtid"), "0");
    if (m.logcode != 0) {
        EXPECT_EQ(logrows(m.logcode), logs ? "2" : "1");
        expectsummary(raw().value("select summary from logtransactions order by id desc limit 1"), "DELETE", m, id);
    } else {
        EXPECT_EQ(raw().value("select count(*) from logtransactions"), "0");
    }
}

std::string name(const ::testing::TestParamInfo<const tsalesmode *> &info)
{
    std::string n;
    for (char c : std::string(info.param->kind))
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += c;
    return n;
}

INSTANTIATE_TEST_SUITE_P(Rows, SalesDocModes, ::testing::ValuesIn(salesmodes()), name);
INSTANTIATE_TEST_SUITE_P(Rows, SalesDocModeLife, ::testing::ValuesIn(salesmodes()), name);

} // namespace
