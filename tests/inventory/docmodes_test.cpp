// One table test over every document mode on the document engine: the row
// is complete against the schema, the rights catalogue, the templates and
// the language texts; its module draws and gives back a number, saves,
// edits and deletes a small document on a company database, and writes its
// audit rows with its own code and window.
#include "app/companyconnection.h"
#include "app/logtransactions.h"
#include "app/main.h"
#include "dataentry/engine/docmodule.h"
#include "finance/engine/journal/journaldoc.h"
#include "finance/financeforms.h"
#include "inventory/inventoryadjust.h"
#include "inventory/inventoryforms.h"
#include "inventory/inventorymoving.h"
#include "inventory/productassemble.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "dataentry/docframe.h"
#include "support/appfixture.h"
#include "support/templatedb.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

std::map<std::string, std::set<std::string>> schemamap()
{
    std::map<std::string, std::set<std::string>> m;
    std::ifstream in(s(zomreltest::sourcePath("/tests/data/schema_map.txt")));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string table, col;
        ls >> table;
        while (ls >> col)
            m[table].insert(col.substr(0, col.find(':')));
    }
    return m;
}

std::set<std::string> rightids()
{
    std::set<std::string> ids;
    QFile f(zomreltest::sourcePath("/data/db/parts/rights.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return ids;
    static const QRegularExpression re(QStringLiteral("\\('(\\d{6})'"));
    auto it = re.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext())
        ids.insert(s(it.next().captured(1)));
    return ids;
}

std::set<std::string> langkeys(const char *file)
{
    std::set<std::string> keys;
    QFile f(zomreltest::sourcePath((std::string("/app/lang/") + file).c_str()));
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(s(line.left(eq).trimmed()));
    }
    return keys;
}

std::vector<const tdocmode *> modes()
{
    registerinventoryforms();
    registerfinanceforms();
    return docmodes();
}

void set(kit::DataSet *ds, const char *field, const QVariant &v) { ds->fieldByName(L(field))->setValue(v); }

// A small document of each kind, entered as its window enters one (the
// header has its division and number), and the values its audit rows show.
struct tkindcase {
    std::function<void(tdocmodule &, const QString &shipment)> fill;
    std::function<bool(tdocmodule &)> save;
    std::function<bool(tdocmodule &)> writeeditlog;
    std::function<bool(tdocmodule &)> remove;
    int lines = 1; // the lines its small document has
};

// An audit row of the kind's window: the action, the id, then the window's
// own labels in its order.
void expectsummary(const std::string &summary, const std::string &action, const tdocmode &m, const std::string &id)
{
    EXPECT_EQ(summary.rfind(action + " TRANSACTION => ID:" + id, 0), 0u) << summary;
    size_t at = 0;
    for (const QString &label : documentLogLabels(L(m.logwindow))) {
        at = summary.find(s(label), at);
        EXPECT_NE(at, std::string::npos) << s(label) << " in " << summary;
    }
}

std::map<std::string, tkindcase> &kindcases()
{
    static std::map<std::string, tkindcase> cases;
    if (!cases.empty())
        return cases;
    auto adjust = [](tdocmodule &m) -> tinventoryadjustmodule & { return dynamic_cast<tinventoryadjustmodule &>(m); };
    auto move = [](tdocmodule &m) -> tinventorymovingmodule & { return dynamic_cast<tinventorymovingmodule &>(m); };
    auto assemble = [](tdocmodule &m) -> tproductassemblemodule & {
        return dynamic_cast<tproductassemblemodule &>(m);
    };
    cases["stock adjustment"] = {
        [adjust](tdocmodule &m, const QString &) {
            tinventoryadjustmodule &a = adjust(m);
            kit::DataSet *d = a.sqlinventoryadjustdetail;
            d->append();
            ASSERT_TRUE(d->fieldByName(QStringLiteral("productid"))->enterValue(QStringLiteral("P1")));
            ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterValue(3.0));
            ASSERT_TRUE(a.postline());
        },
        [adjust](tdocmodule &m) { return adjust(m).save(); },
        [adjust](tdocmodule &m) {
            adjust(m).writeeditlog();
            return true;
        },
        [adjust](tdocmodule &m) { return adjust(m).deletedocument(); }};
    tkindcase moving{
        [move](tdocmodule &m, const QString &shipment) {
            tinventorymovingmodule &v = move(m);
            v.choosetodivision(QStringLiteral("HO"));
            set(v.sqlinventorymoving, "fromdepartement", QStringLiteral("WH"));
            set(v.sqlinventorymoving, "todepartement", QStringLiteral("SH"));
            kit::DataSet *d = v.sqlinventorymovingdetail;
            d->append();
            QString code = QStringLiteral("P1");
            ASSERT_EQ(v.checkproduct(code), tdocentry::ok);
            d->fieldByName(QStringLiteral("productid"))->setAsString(code);
            ASSERT_EQ(v.enterproduct(code), tdocentry::ok);
            d->fieldByName(QStringLiteral("qty"))->setAsFloat(2);
            ASSERT_TRUE(v.postline());
            v.setshipmentfile(shipment);
        },
        [move](tdocmodule &m) { return move(m).checkbeforesave() && move(m).save(); },
        [move](tdocmodule &m) { return move(m).writeeditlog(QStringLiteral("1"), QStringLiteral("2")); },
        [move](tdocmodule &m) { return move(m).deletedocument(QStringLiteral("1"), QStringLiteral("2")); }};
    cases["stock move"] = moving;
    cases["product sent to another database"] = moving;
    cases["product assembly"] = {
        [assemble](tdocmodule &m, const QString &) {
            tproductassemblemodule &a = assemble(m);
            set(a.sqlproductassemble, "departement", QStringLiteral("WH")); // where the lot is
            ASSERT_EQ(a.enterfinished(QStringLiteral("FIN")), tdocentry::ok);
            set(a.sqlproductassemble, "qty", 1.0);
            a.newline();
            QString code = QStringLiteral("P1");
            ASSERT_EQ(a.checkcomponent(code), tdocentry::ok);
            ASSERT_EQ(a.entercomponent(code), tdocentry::ok);
            a.sqlassembledetail->fieldByName(QStringLiteral("qty"))->setValue(2.0);
            ASSERT_TRUE(a.postline());
        },
        [assemble](tdocmodule &m) { return assemble(m).checkbeforesave().isEmpty() && assemble(m).save(); },
        [assemble](tdocmodule &m) {
            return assemble(m).writeeditlog({QStringLiteral("FIN"), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("20")});
        },
        [assemble](tdocmodule &m) {
            return assemble(m).deletedocument({QStringLiteral("FIN"), QStringLiteral("1"), QStringLiteral("2"),
                                               QStringLiteral("20")});
        }};
    // a journal and a closing: two lines that balance
    auto journal = [](tdocmodule &m) -> tjournalmodule & { return dynamic_cast<tjournalmodule &>(m); };
    tkindcase journals{
        [journal](tdocmodule &m, const QString &) {
            tjournalmodule &j = journal(m);
            set(j.sqljournal, "jtdate", QDate::currentDate());
            if (j.journalkind().headeraccount)
                set(j.sqljournal, "accountid", QStringLiteral("31.002"));
            const std::pair<const char *, double> lines[] = {{"11.001", 25}, {"31.001", -25}};
            for (const auto &[account, amount] : lines) {
                j.newline();
                ASSERT_EQ(j.enteraccount(QString::fromLatin1(account)), tdocentry::ok);
                set(j.sqljournaldetail, amount > 0 ? "debit" : "credit", std::abs(amount));
                ASSERT_TRUE(j.postline());
            }
        },
        [journal](tdocmodule &m) { return journal(m).save(); },
        [journal](tdocmodule &m) { return journal(m).writeeditlog(journal(m).logvalues()); },
        [journal](tdocmodule &m) { return journal(m).deletedocument(journal(m).logvalues()); }, 2};
    cases["journal"] = journals;
    cases["closing journal"] = journals;
    return cases;
}

class DocModes : public ::testing::TestWithParam<const tdocmode *> {};

TEST_P(DocModes, RowIsCompleteAgainstSchemaRightsTemplatesAndTexts)
{
    const tdocmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    EXPECT_TRUE(kindcases().count(m.kind)) << "no small document of this kind in the table";
    // the window it opens in, its counter and its audit window
    EXPECT_TRUE(tmainfo::hasform(L(m.classname))) << m.classname;
    EXPECT_NE(documentkind(L(m.countercolumn)), nullptr) << m.countercolumn;
    EXPECT_TRUE(documentLogWindows().contains(L(m.logwindow))) << m.logwindow;
    EXPECT_NE(findLogKind(m.logcode), nullptr) << m.logcode;
    ASSERT_NE(m.make, nullptr);

    // every table and column the family declares
    const auto schema = schemamap();
    const tdocfamily &f = *m.family;
    const std::pair<const char *, const char *> headercolumns[] = {
        {f.headertable, f.idcolumn}, {f.headertable, f.idrefcolumn}, {f.headertable, f.datecolumn},
        {f.headertable, f.timecolumn}, {f.headertable, f.partycolumn}};
    for (const auto &[table, column] : headercolumns) {
        ASSERT_TRUE(schema.count(table)) << table;
        if (column) {
            EXPECT_TRUE(schema.at(table).count(column)) << table << "." << column;
        }
    }
    for (const char *table : {f.detailtable, f.rewardtable, f.extrataxtable, f.paymenttable, f.pointtable,
                              f.expensetable}) {
        if (!table)
            continue;
        ASSERT_TRUE(schema.count(table)) << table;
        EXPECT_TRUE(schema.at(table).count(f.detailidcolumn)) << table << "." << f.detailidcolumn;
    }
    for (const char *column : {f.qtycolumn, f.taxcolumn}) {
        if (column) {
            EXPECT_TRUE(schema.at(f.detailtable).count(column)) << f.detailtable << "." << column;
        }
    }

    // every right the row names
    const auto rights = rightids();
    const tdocrights &r = m.rights;
    for (const char *item : {r.editsaved, r.autonumber, r.redesign, r.exportfile, r.print, r.preview})
        EXPECT_TRUE(rights.count(s(docmoderight(m, item)))) << s(docmoderight(m, item));
    for (const char *id : {docright::datelocked, docright::workingdate, docright::divisions,
                           docright::defaultdivision, docright::divisionlocked, docright::departements,
                           docright::departementlocked})
        EXPECT_TRUE(rights.count(id)) << id;

    // its printouts in both languages, its caption in both language sources
    for (const char *t : {m.reporttemplate, m.reporttemplate2}) {
        if (!t)
            continue;
        for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
            EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/") + L(t) + L(lang))) << t << lang;
        }
    }
    for (const char *file : {"english-standard.txt", "Indonesia.txt"})
        EXPECT_TRUE(langkeys(file).count(m.captionkey)) << file << " " << m.captionkey;
}

class DocModeLife : public ztest::CompanyDbTest, public ::testing::WithParamInterface<const tdocmode *> {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        raw().exec("insert into departement (id,name,description,division,isactive) values ('SH','Shop','','HO',1)");
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,netpurchase,"
                   "supplier,inventoryacc,salesprice1) values "
                   "('P1','','Soap','PCS','PCS',1,0,4,5,'SUP1','13.001',10),"
                   "('FIN','','Gift hamper','PCS','PCS',1,0,0,0,'SUP1','13.001',30)");
        raw().exec("set foreign_key_checks=1");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,'HO',"
                   "'WH','SUP1','P1','',10,0,7,'PUR1','2026010100000001',1)");
    }
    void TearDown() override
    {
        doc.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    tdocmodule &open(const tdocmode &m)
    {
        tdoccontext c;
        c.userid = QStringLiteral("tester");
        const QString autonumber = docmoderight(m, m.rights.autonumber);
        c.right = [autonumber](const QString &id) { return id == autonumber ? QVariant(true) : QVariant(); };
        c.ask = [](const QString &) { return true; };
        c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
        c.salesordertoinventory = true;
        doc.reset(m.make(&conn, trans.get(), c));
        doc->openlist();
        return *doc;
    }
    std::string counter(const tdocmode &m)
    {
        return raw().value(std::string("select ") + m.countercolumn + " from division where id='HO'");
    }
    std::string logrows(int code)
    {
        return raw().value("select count(*) from logtransactions where fromtransaction=" + std::to_string(code));
    }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tdocmodule> doc;
};

// The modules' own steps of a new document: its presets and its division.
void begin(tdocmodule &d)
{
    if (auto *a = dynamic_cast<tinventoryadjustmodule *>(&d)) {
        a->newdocument();
        ASSERT_TRUE(a->choosedivision(QStringLiteral("HO"))) << s(a->message());
    } else if (auto *v = dynamic_cast<tinventorymovingmodule *>(&d)) {
        v->openlists();
        v->newdocument();
        ASSERT_EQ(v->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(v->detail());
    } else if (auto *p = dynamic_cast<tproductassemblemodule *>(&d)) {
        p->openlists();
        p->newdocument();
        ASSERT_EQ(p->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(p->message());
    } else if (auto *j = dynamic_cast<tjournalmodule *>(&d)) {
        j->newdocument();
        ASSERT_EQ(j->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(j->message());
    } else {
        FAIL() << "a kind without its first steps in the test";
    }
}

void giveback(tdocmodule &d)
{
    if (auto *a = dynamic_cast<tinventoryadjustmodule *>(&d))
        a->givebacknumber();
    else if (auto *v = dynamic_cast<tinventorymovingmodule *>(&d))
        v->givebacknumber();
    else if (auto *p = dynamic_cast<tproductassemblemodule *>(&d))
        p->givebacknumber();
    else if (auto *j = dynamic_cast<tjournalmodule *>(&d))
        j->givebacknumber();
}

void startedit(tdocmodule &d)
{
    d.header()->edit();
    if (auto *a = dynamic_cast<tinventoryadjustmodule *>(&d))
        a->startedit();
    else if (auto *v = dynamic_cast<tinventorymovingmodule *>(&d))
        v->startedit();
    else if (auto *p = dynamic_cast<tproductassemblemodule *>(&d))
        p->startedit();
    else if (auto *j = dynamic_cast<tjournalmodule *>(&d))
        j->startedit();
}

TEST_P(DocModeLife, DrawsSavesEditsAndDeletesWithItsOwnAuditRows)
{
    const tdocmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    ASSERT_TRUE(kindcases().count(m.kind));
    const tkindcase &k = kindcases().at(m.kind);
    QTemporaryDir dir;
    const QString shipment = dir.filePath(QStringLiteral("send.zsh"));
    tdocmodule &d = open(m);
    auto counter = [&] { return this->counter(m); };
    const std::string before = counter();

    // a number drawn on the division and given back on cancel
    begin(d);
    EXPECT_TRUE(d.numberdrawn());
    EXPECT_EQ(counter(), std::to_string(std::stoi(before) + 1));
    const QString first = d.documentid();
    EXPECT_FALSE(first.isEmpty());
    giveback(d);
    EXPECT_FALSE(d.numberdrawn());
    EXPECT_EQ(counter(), before);
    EXPECT_TRUE(d.documentid().isEmpty());

    // drawn again, the same number; the document saved keeps it
    giveback(d);
    d.header()->cancel();
    begin(d);
    EXPECT_EQ(s(d.documentid()), s(first));
    k.fill(d, shipment);
    ASSERT_TRUE(k.save(d)) << s(d.result().keys.join(u',')) << " " << s(d.result().detail);
    EXPECT_FALSE(d.numberdrawn());
    giveback(d); // nothing held: the saved number stays drawn
    EXPECT_EQ(counter(), std::to_string(std::stoi(before) + 1));
    const std::string id = s(first);
    const tdocfamily &f = *m.family;
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + f.headertable + " where " + f.idcolumn + "='" +
                          id + "'"),
              "1");
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + f.detailtable + " where " + f.detailidcolumn +
                          "='" + id + "'"),
              std::to_string(k.lines));
    EXPECT_TRUE(d.numberexists(first));

    // a stored document opens by its number without a window
    ASSERT_TRUE(d.opendocument(first));
    EXPECT_EQ(s(d.documentid()), id);
    EXPECT_FALSE(d.opendocument(QStringLiteral("NO-SUCH")));
    ASSERT_TRUE(d.opendocument(first));

    // edited: the audit row with the kind's code and window
    raw().exec("delete from logtransactions");
    startedit(d);
    ASSERT_TRUE(k.writeeditlog(d));
    trans->commitRetaining(); // the window's edit commits the row at once
    EXPECT_EQ(logrows(m.logcode), "1");
    expectsummary(raw().value("select summary from logtransactions"), "EDIT", m, id);
    set(d.header(), "memo", QStringLiteral("edited"));
    ASSERT_TRUE(k.save(d)) << s(d.result().keys.join(u',')) << " " << s(d.result().detail);
    EXPECT_EQ(raw().value(std::string("select memo from ") + f.headertable + " where " + f.idcolumn + "='" + id +
                          "'"),
              "edited");

    // deleted with its rows and its audit row
    ASSERT_TRUE(d.opendocument(first));
    ASSERT_TRUE(k.remove(d)) << s(d.result().keys.join(u','));
    for (const char *table : {f.headertable, f.detailtable}) {
        const char *column = table == f.headertable ? f.idcolumn : f.detailidcolumn;
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + table + " where " + column + "='" + id + "'"),
                  "0")
            << table;
    }
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
    EXPECT_EQ(logrows(m.logcode), "2");
    expectsummary(raw().value("select summary from logtransactions order by id desc limit 1"), "DELETE", m, id);
}

// The field rules of a module tell listening windows by signal, and the
// context's hook as before.
class DocRules : public DocModeLife {};

TEST_F(DocRules, ARefusedEntryIsSignalledAndToldThroughTheHook)
{
    tdocmodule &d = open(inventoryadjustmode);
    std::vector<std::string> signalled, told;
    QObject::connect(&d, &tdocmodule::refused, [&](const QString &key, const QString &detail) {
        signalled.push_back(s(key) + " " + s(detail));
    });
    d.context().tell = [&](const QString &key, const QString &detail) { told.push_back(s(key) + " " + s(detail)); };
    begin(d);
    auto &a = dynamic_cast<tinventoryadjustmodule &>(d);
    a.sqlinventoryadjustdetail->append();
    EXPECT_FALSE(a.sqlinventoryadjustdetail->fieldByName(QStringLiteral("productid"))->enterValue(
        QStringLiteral("NOSUCH")));
    EXPECT_FALSE(a.sqlinventoryadjustdetail->fieldByName(QStringLiteral("physical"))->enterValue(-1.0));
    const std::vector<std::string> expected{"str_productnotfound NOSUCH", "str_invalidnumber -1"};
    EXPECT_EQ(signalled, expected);
    EXPECT_EQ(told, expected);
}

// The window of each mode opens offscreen on the company database as the
// menu opens it, takes its kind from the row, lists and closes.
class DocModeWindow : public ztest::MasterDbTest, public ::testing::WithParamInterface<const tdocmode *> {};

TEST_P(DocModeWindow, OpensOffscreenWithItsRowListsAndCloses)
{
    const tdocmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    if (m.modevariable)
        setwindowmode(L(m.modevariable), m.value);
    ASSERT_TRUE(tmainfo::hasform(L(m.classname)));
    std::unique_ptr<tdockform> w(tmainfo::formfactory(L(m.classname))());
    auto *frame = dynamic_cast<tdocframefo *>(w.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mode(), &m);
    EXPECT_EQ(s(frame->objectName()), m.objectname);
    EXPECT_EQ(s(frame->kind().statefile), m.statefile);
    EXPECT_EQ(frame->kind().logcode, m.logcode);
    w->show();
    QApplication::processEvents();
    frame->openrecordset(*frame->wbuttonsdetail);
    QApplication::processEvents();
    w->close();
    if (m.modevariable)
        setwindowmode(L(m.modevariable), 0);
}

std::string name(const ::testing::TestParamInfo<const tdocmode *> &info)
{
    std::string n;
    for (char c : std::string(info.param->kind))
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += c;
    return n;
}

INSTANTIATE_TEST_SUITE_P(Rows, DocModes, ::testing::ValuesIn(modes()), name);
INSTANTIATE_TEST_SUITE_P(Rows, DocModeLife, ::testing::ValuesIn(modes()), name);
INSTANTIATE_TEST_SUITE_P(Rows, DocModeWindow, ::testing::ValuesIn(modes()), name);

} // namespace
