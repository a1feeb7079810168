// One table test over every document mode on the document engine: the row
// is complete against the schema, the rights catalogue, the templates and
// the language texts; its module draws and gives back a number, saves,
// edits and deletes a small document on a company database, and writes its
// audit rows with its own code and window; its window runs the same life
// through the document frame (and by the button bar's keys), prints its
// templates in both languages and opens a stored document by number; a row
// without the bar runs it from the window's own keys.
#include "app/companyconnection.h"
#include "app/logtransactions.h"
#include "app/main.h"
#include "dataentry/engine/docmodule.h"
#include "finance/engine/journal/journaldoc.h"
#include "finance/engine/opening/customernote.h"
#include "finance/engine/payments/paymentdoc.h"
#include "finance/financeforms.h"
#include "inventory/engine/inventoryadjust.h"
#include "inventory/inventoryforms.h"
#include "inventory/engine/inventoryout.h"
#include "inventory/engine/inventorymoving.h"
#include "inventory/engine/productassemble.h"
#include "inventory/engine/productdisassemble.h"
#include "purchasing/engine/prepurchasedocmodule.h"
#include "purchasing/engine/purchasedocmodule.h"
#include "purchasing/purchaseforms.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "dataentry/docframe.h"
#include "dataentry/qvdbbuttons.h"
#include "inventory/frminventorymoving.h"
#include "kit/apppath.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/templatedb.h"
#include "support/testpaths.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QApplication>
#include <QTest>
#include <QToolButton>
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

// UTF-8 text of a QString, so that Qt strings can be compared, streamed into gtest messages and
// joined into SQL, all of which work on std::string here.
std::string s(const QString &q) { return q.toStdString(); }
// Turns the plain C strings held in a mode row into a QString. A null pointer gives a null
// QString, but rows with optional entries are still tested for null before most uses.
QString L(const char *t) { return QString::fromLatin1(t); }

// Reads the schema as table name to set of column names. A table comes into the map only with its
// first column, and a file that can't be read leaves the map empty, so the ASSERT on the table
// fails instead of the check passing unnoticed.
std::map<std::string, std::set<std::string>> schemamap()
{
    std::map<std::string, std::set<std::string>> m;
    std::ifstream in(s(zomreltest::sourcePath("/tests/data/schema_map.txt")));
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with # hold no table. Every other line is a table name
        // followed by its columns, split at white space.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string table, col;
        ls >> table;
        // A column token may carry more after a colon: "qty:double" is stored as "qty". Without a
        // colon find gives npos and substr keeps the whole token.
        while (ls >> col)
            m[table].insert(col.substr(0, col.find(':')));
    }
    return m;
}

// Collects the six-digit right ids of the catalogue. An unreadable file gives an empty set, so the
// checks against it fail rather than being skipped.
std::set<std::string> rightids()
{
    std::set<std::string> ids;
    QFile f(zomreltest::sourcePath("/data/db/parts/rights.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return ids;
    // Takes six digits in quotes directly after an opening parenthesis, which is the first value
    // of a row in an insert statement. Six-digit texts further along in a row are not counted as
    // rights.
    static const QRegularExpression re(QStringLiteral("\\('(\\d{6})'"));
    auto it = re.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext())
        ids.insert(s(it.next().captured(1)));
    return ids;
}

// Collects the keys of a language file written as key=text. Only the part before the first equals
// sign is kept, so the text may itself contain one, and a key given twice counts once.
std::set<std::string> langkeys(const char *file)
{
    std::set<std::string> keys;
    QFile f(zomreltest::sourcePath((std::string("/app/lang/") + file).c_str()));
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        // The test is for greater than zero: -1 means there is no equals sign, and 0 means the key
        // before it is empty. Neither line adds a key.
        if (eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(s(line.left(eq).trimmed()));
    }
    return keys;
}

// Feeds the three parameterized suites. gtest evaluates it once for each INSTANTIATE line, before
// a fixture exists, so the registrations must work without a database and must stand being
// repeated. It is also what puts the windows in place that the tests look up by class name.
std::vector<const tdocmode *> modes()
{
    registerinventoryforms();
    registerpurchaseforms();
    registerfinanceforms();
    return docmodes();
}

// Puts a value straight into a field the data set must have, since the pointer is used unchecked.
// There is no answer to test here; steps that must be accepted by the field's rules use enterValue
// and assert its result.
void set(kit::DataSet *ds, const char *field, const QVariant &v) { ds->fieldByName(L(field))->setValue(v); }

// What the payments and adjustments settle: an open invoice of 1000 of the
// customer and of a supplier of their own, with their accounts.
void openinvoices(ztest::RawConnection &raw)
{
    // An update, so CUS1 has to exist already: on a missing customer it would change no row and
    // raise no error. Both fixtures therefore insert the customer before they call this function.
    raw.exec("update customer set receivableacc='12.001',downpaymentacc='21.003' where id='CUS1'");
    // Kept apart from SUP1, on whom the purchase kinds book their documents. The payment case
    // asserts that its party has exactly one open invoice, and that count rests on SUP2 having
    // nothing but DPUR1.
    raw.exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
             "purchasediscacc,gainlosspayableacc) values ('SUP2','Second supplier','GENERAL',1,'21.002','14.002',"
             "'42.003','42.002','42.004')");
    // The invoice is dated three days back, so a document entered today always comes after it.
    // Currency IDR at rate 1 keeps the amounts the same in both the document's currency and the
    // base.
    raw.exec("insert into sales (salesid,salesidref,kind,billto,salesdate,salestime,currtrans,ratedefault,rateused,"
             "earlydiscdays,earlydiscvalue,duedays) values ('DINV1','DINV1',0,'CUS1',current_date - interval 3 day,"
             "'08:00:00','IDR',1,1,0,0,30)");
    // One piece at 1000 with no discount, tax or return: the open amount is 1 x 1000 = 1000,
    // enough for the payment of 100 the test allocates.
    raw.exec("insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,valuedisc,salestax,"
             "returntax) values ('DINV1','DINV1',now() - interval 3 day,1,0,1000,0,0,0)");
    // The supplier's side of the same figures, again 1 x 1000, so one fill function can serve
    // receivable and payable kinds by switching the party and invoice id.
    raw.exec("insert into purchase (purchaseid,purchaseidref,kind,supplierid,purchasedate,purchasetime,currtrans,"
             "ratedefault,rateused,earlydiscdays,earlydiscvalue,duedays) values ('DPUR1','DPUR1',0,'SUP2',"
             "current_date - interval 3 day,'08:00:00','IDR',1,1,0,0,30)");
    raw.exec("insert into purchasedetail (purchaseid,purchaseidref,transdate,purchaseqty,returnqty,price,valuedisc,"
             "purchasetax,returntax) values ('DPUR1','DPUR1',now() - interval 3 day,1,0,1000,0,0,0)");
}

// A small document of each kind, entered as its window enters one (the
// header has its division and number), and the values its audit rows show.
struct tkindcase {
    // Enters the header fields and lines into a document already begun. It returns void because
    // the ASSERT macros need that; a failed ASSERT leaves just this function, and the calling test
    // goes on to its next step. The path is used by the stock moves and ignored by the others.
    std::function<void(tdocmodule &, const QString &shipment)> fill;
    // Runs the kind's own checks where its module keeps them apart, then saves. False means that
    // the check or the save refused.
    std::function<bool(tdocmodule &)> save;
    // The module classes take different arguments for the audit row, so each case wraps its own
    // call. The wrapper is run after the edit has started and before anything is changed.
    std::function<bool(tdocmodule &)> writeeditlog;
    // Deletes the open document and passes along the values for the audit row, if the kind writes
    // one. The document must have been opened or saved in this module beforehand.
    std::function<bool(tdocmodule &)> remove;
    int lines = 1; // the lines its small document has
};

// An audit row of the kind's window: the action, the id, then the window's
// own labels in its order.
void expectsummary(const std::string &summary, const std::string &action, const tdocmode &m, const std::string &id)
{
    // rfind with start 0 can match only at the very beginning, so this is a prefix test: for the
    // action EDIT and the id X the summary must begin with "EDIT TRANSACTION => ID:X".
    EXPECT_EQ(summary.rfind(action + " TRANSACTION => ID:" + id, 0), 0u) << summary;
    // Each search starts where the last label was found, and that makes the loop check the order
    // as well as the presence. Once a label is missing, at stays npos and the labels after it are
    // reported missing too. The values beside the labels are not compared.
    size_t at = 0;
    for (const QString &label : documentLogLabels(L(m.logwindow))) {
        at = summary.find(s(label), at);
        EXPECT_NE(at, std::string::npos) << s(label) << " in " << summary;
    }
}

std::map<std::string, tkindcase> &kindcases()
{
    // Built on the first call and kept for the process, so references handed out by at() stay good
    // through a test. The guard below stops a second call from building it again.
    static std::map<std::string, tkindcase> cases;
    if (!cases.empty())
        return cases;
    // The cases get a plain tdocmodule and need the members of its real class. A cast to a
    // reference throws std::bad_cast when the row makes a module of another class, so a wrong
    // pairing shows up as an exception and not as a null pointer.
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
            // Product and count go in through enterValue so that the module's field rules run as
            // they do for a user. The product comes first, while the line is still in append
            // state, and postline then stores the line.
            ASSERT_TRUE(d->fieldByName(QStringLiteral("productid"))->enterValue(QStringLiteral("P1")));
            ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterValue(3.0));
            ASSERT_TRUE(a.postline());
        },
        [adjust](tdocmodule &m) { return adjust(m).save(); },
        [adjust](tdocmodule &m) {
            // This module's function gives no result to pass on, so the wrapper answers true to
            // fit the signature. Whether the row was written is checked later by counting the
            // audit rows.
            adjust(m).writeeditlog();
            return true;
        },
        [adjust](tdocmodule &m) { return adjust(m).deletedocument(); }};
    // One case for two kinds: it is copied into both entries below. Goods go from department WH to
    // SH, inside the same division HO, and WH is where the fixture put its lot.
    tkindcase moving{
        [move](tdocmodule &m, const QString &shipment) {
            tinventorymovingmodule &v = move(m);
            v.choosetodivision(QStringLiteral("HO"));
            set(v.sqlinventorymoving, "fromdepartement", QStringLiteral("WH"));
            set(v.sqlinventorymoving, "todepartement", QStringLiteral("SH"));
            // The line is taken through the module's steps by hand: append, check the code, store
            // it in the field, let the module fill in the product, then the quantity. enterproduct
            // runs after the field is set and before the quantity, and postline comes last.
            kit::DataSet *d = v.sqlinventorymovingdetail;
            d->append();
            QString code = QStringLiteral("P1");
            ASSERT_EQ(v.checkproduct(code), tdocentry::ok);
            d->fieldByName(QStringLiteral("productid"))->setAsString(code);
            ASSERT_EQ(v.enterproduct(code), tdocentry::ok);
            d->fieldByName(QStringLiteral("qty"))->setAsFloat(2);
            ASSERT_TRUE(v.postline());
            // The file name is handed over before save is called. The tests pass a path inside
            // their temporary directory, so whatever is written there goes away with it.
            v.setshipmentfile(shipment);
        },
        [move](tdocmodule &m) { return move(m).checkbeforesave() && move(m).save(); },
        [move](tdocmodule &m) { return move(m).writeeditlog(QStringLiteral("1"), QStringLiteral("2")); },
        [move](tdocmodule &m) { return move(m).deletedocument(QStringLiteral("1"), QStringLiteral("2")); }};
    cases["stock move"] = moving;
    cases["product sent to another database"] = moving;
    // Builds one FIN out of two P1. The header is completed first, with department, finished
    // product and quantity, and then the component line is entered, since the department tells
    // where the component's lot is to be found.
    cases["product assembly"] = {
        [assemble](tdocmodule &m, const QString &) {
            tproductassemblemodule &a = assemble(m);
            set(a.sqlproductassemble, "departement", QStringLiteral("WH")); // where the lot is
            // FIN is a product of the fixture without stock, and P1 has ten pieces in WH, so the
            // assembly has what it needs on the component side.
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
            // The module takes the audit values as texts from its caller, product first.
            // expectsummary looks for the labels alone, so a changed number here would not make
            // the test fail.
            return assemble(m).writeeditlog({QStringLiteral("FIN"), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("20")});
        },
        [assemble](tdocmodule &m) {
            return assemble(m).deletedocument({QStringLiteral("FIN"), QStringLiteral("1"), QStringLiteral("2"),
                                               QStringLiteral("20")});
        }};
    auto disassemble = [](tdocmodule &m) -> tproductdisassemblemodule & {
        return dynamic_cast<tproductdisassemblemodule &>(m);
    };
    // The same values serve the edit row and the delete row, so they are kept in one list, which
    // both lambdas copy. The 21 is the value worked out in the fill below.
    const QStringList disassemblyfields{QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("3"),
                                        QStringLiteral("21")};
    // The assembly turned round: three P1 are taken apart into three FIN. The value taken out has
    // to be spread over the lines, so the subtotal is entered by hand to match the group's value.
    cases["product disassembly"] = {
        [disassemble](tdocmodule &m, const QString &) {
            tproductdisassemblemodule &a = disassemble(m);
            set(a.sqlproductdisassemble, "departement", QStringLiteral("WH")); // where the lot is
            ASSERT_EQ(a.entergroup(QStringLiteral("P1")), tdocentry::ok);
            // The fixture's lot of P1 is valued at 7 apiece, so three of them are worth 3 x 7 =
            // 21.
            ASSERT_TRUE(a.entergroupqty(3)); // 3 x 7
            a.newline();
            QString code = QStringLiteral("FIN");
            ASSERT_EQ(a.checkcomponent(code), tdocentry::ok);
            set(a.sqldisassembledetail, "productid", code);
            ASSERT_EQ(a.entercomponent(code), tdocentry::ok);
            ASSERT_TRUE(a.enterqty(3));
            // The single line takes the full 21, or 7 for each of the three FIN. This leaves no
            // part of the group's value unassigned.
            ASSERT_TRUE(a.entersubtotal(21));
            ASSERT_TRUE(a.postline());
        },
        [disassemble](tdocmodule &m) { return disassemble(m).checkbeforesave().isEmpty() && disassemble(m).save(); },
        [disassemble, disassemblyfields](tdocmodule &m) { return disassemble(m).writeeditlog(disassemblyfields); },
        [disassemble, disassemblyfields](tdocmodule &m) { return disassemble(m).deletedocument(disassemblyfields); }};
    auto issue = [](tdocmodule &m) -> tinventoryoutmodule & { return dynamic_cast<tinventoryoutmodule &>(m); };
    // Issues two P1 out of the ten in WH. The header needs both the department the goods leave and
    // an account, and both are set before the first line is begun.
    cases["stock issue"] = {
        [issue](tdocmodule &m, const QString &) {
            tinventoryoutmodule &o = issue(m);
            set(o.sqlinventoryout, "departement", QStringLiteral("WH"));
            set(o.sqlinventoryout, "accountid", QStringLiteral("13.001")); // an account of the template
            o.newline();
            QString code = QStringLiteral("P1");
            ASSERT_EQ(o.checkproduct(code), tdocentry::ok);
            set(o.sqlinventoryoutdetail, "productid", code);
            ASSERT_EQ(o.enterproduct(code), tdocentry::ok);
            ASSERT_TRUE(o.enterqty(2));
            ASSERT_TRUE(o.postline());
        },
        [issue](tdocmodule &m) { return issue(m).checkbeforesave().isEmpty() && issue(m).save(); },
        [issue](tdocmodule &m) { return issue(m).writeeditlog({QStringLiteral("1"), QStringLiteral("2")}); },
        [issue](tdocmodule &m) { return issue(m).deletedocument({QStringLiteral("1"), QStringLiteral("2")}); }};
    auto purchase = [](tdocmodule &m) -> tpurchasedocmodule & { return dynamic_cast<tpurchasedocmodule &>(m); };
    // Two P1 at 5 each, shared by the purchase and the purchase order. The supplier and purchaser
    // steps are conditional because begin enters SUP1 for the module test, whereas the window
    // tests come here with the field possibly still empty.
    const tkindcase buying{
        [purchase](tdocmodule &m, const QString &) {
            tpurchasedocmodule &p = purchase(m);
            if (p.sqlpurchase->fieldByName(QStringLiteral("supplierid"))->asString().isEmpty()) {
                ASSERT_EQ(p.entersupplier(QStringLiteral("SUP1")), tdocentry::ok);
            }
            // a purchase names its purchaser
            if (kit::Field *f = p.sqlpurchase->findField(QStringLiteral("purchaser")); f && f->asString().isEmpty())
                f->setAsString(QStringLiteral("E0"));
            kit::DataSet *d = p.sqlpurchasedetail;
            p.newline();
            QString code = QStringLiteral("P1");
            ASSERT_EQ(p.checkproduct(code), tdocentry::ok);
            d->fieldByName(QStringLiteral("productid"))->setAsString(code);
            ASSERT_EQ(p.enterproduct(code), tdocentry::ok);
            d->fieldByName(QStringLiteral("purchaseqty"))->setAsFloat(2);
            d->fieldByName(QStringLiteral("price"))->setAsFloat(5);
            // Called once quantity and price are both in place and before the line is posted. The
            // line comes to 2 x 5 = 10, the amount given to the audit row below.
            p.calcdisc();
            ASSERT_TRUE(p.postline());
        },
        [purchase](tdocmodule &m) { return purchase(m).save(); },
        [purchase](tdocmodule &m) { return purchase(m).writeeditlog(QStringLiteral("10")); },
        [purchase](tdocmodule &m) { return purchase(m).deletedocument(QStringLiteral("10")); }};
    cases["purchase"] = buying;
    cases["purchase order"] = buying;
    // a return without an invoice: 2 of the lot on hand, refunded in cash
    cases["purchase return"] = {
        [purchase](tdocmodule &m, const QString &) {
            tpurchasedocmodule &p = purchase(m);
            if (p.sqlpurchase->fieldByName(QStringLiteral("supplierid"))->asString().isEmpty()) {
                ASSERT_EQ(p.entersupplier(QStringLiteral("SUP1")), tdocentry::ok);
            }
            // a purchase names its purchaser
            if (kit::Field *f = p.sqlpurchase->findField(QStringLiteral("purchaser")); f && f->asString().isEmpty())
                f->setAsString(QStringLiteral("E0"));
            // Set before the line is begun, so that the line is entered as a free return with its
            // own product, department and price instead of being taken from an invoice.
            p.setperinvoice(false);
            kit::DataSet *d = p.sqlpurchasedetail;
            p.newline();
            QString code = QStringLiteral("P1");
            ASSERT_EQ(p.checkproduct(code), tdocentry::ok);
            d->fieldByName(QStringLiteral("productid"))->setAsString(code);
            ASSERT_EQ(p.enterproduct(code), tdocentry::ok);
            // The lot to return from lies in WH with ten pieces, so a return of two is covered.
            // The quantity goes in returnqty; purchaseqty is left alone.
            d->fieldByName(QStringLiteral("departement"))->setAsString(QStringLiteral("WH"));
            d->fieldByName(QStringLiteral("returnqty"))->setAsFloat(2);
            d->fieldByName(QStringLiteral("price"))->setAsFloat(5);
            p.calcdisc();
            ASSERT_TRUE(p.postline());
            // The refund covers the return in full: 2 x 5 = 10 on the credit side. It is posted on
            // its own data set, after the goods line is complete.
            kit::DataSet *pay = p.sqlpaymentdetail;
            pay->append();
            pay->fieldByName(QStringLiteral("paymenttype"))->setAsInteger(1);
            pay->fieldByName(QStringLiteral("credit"))->setAsFloat(10);
            pay->post();
        },
        [purchase](tdocmodule &m) { return purchase(m).save(); },
        [purchase](tdocmodule &m) { return purchase(m).writeeditlog(QStringLiteral("10")); },
        [purchase](tdocmodule &m) { return purchase(m).deletedocument(QStringLiteral("10")); }};
    // a requisition and a goods receipt: 2 of the product, the receipt
    // picked up (shipment 0)
    auto pre = [](tdocmodule &m) -> tprepurchasedocmodule & { return dynamic_cast<tprepurchasedocmodule &>(m); };
    // Serves the requisition and the goods receipt, whose modules share a class. isreceipt picks
    // out the one extra header field the receipt wants, and no price is entered for either.
    const tkindcase prebuying{
        [pre](tdocmodule &m, const QString &) {
            tprepurchasedocmodule &p = pre(m);
            if (p.sqlpurchase->fieldByName(QStringLiteral("supplierid"))->asString().isEmpty()) {
                ASSERT_EQ(p.entersupplier(QStringLiteral("SUP1")), tdocentry::ok);
            }
            // a purchase names its purchaser
            if (kit::Field *f = p.sqlpurchase->findField(QStringLiteral("purchaser")); f && f->asString().isEmpty())
                f->setAsString(QStringLiteral("E0"));
            if (p.isreceipt())
                set(p.sqlpurchase, "shipment", 0);
            p.newline();
            QString code = QStringLiteral("P1");
            ASSERT_EQ(p.checkproduct(code), tdocentry::ok);
            set(p.sqlpurchasedetail, "productid", code);
            ASSERT_EQ(p.enterproduct(code), tdocentry::ok);
            set(p.sqlpurchasedetail, "purchaseqty", 2.0);
            ASSERT_TRUE(p.postline());
        },
        [pre](tdocmodule &m) { return pre(m).save(); },
        // a requisition writes no audit row
        [pre](tdocmodule &m) { return pre(m).writeeditlog(pre(m).auditvalues()) || m.mode().logcode == 0; },
        [pre](tdocmodule &m) { return pre(m).deletedocument(pre(m).auditvalues()); }};
    cases["purchase requisition"] = prebuying;
    cases["goods receipt"] = prebuying;
    // a journal and a closing: two lines that balance
    auto journal = [](tdocmodule &m) -> tjournalmodule & { return dynamic_cast<tjournalmodule &>(m); };
    // Posts 25 to one account and 25 against another, so debit and credit are equal. Unlike the
    // other documents it has two detail lines, hence the 2 at the end of the initializer.
    tkindcase journals{
        [journal](tdocmodule &m, const QString &) {
            tjournalmodule &j = journal(m);
            set(j.sqljournal, "jtdate", QDate::currentDate());
            // The header account exists for some journal kinds only. It is a different account
            // from the two on the lines.
            if (j.journalkind().headeraccount)
                set(j.sqljournal, "accountid", QStringLiteral("31.002"));
            // The sign tells the side: 25 becomes a debit of 25, and -25 becomes a credit of 25,
            // as the sign is dropped when the amount is stored. The sum of the list must stay zero
            // for the journal to balance.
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
    // a customer note: its id is the database's, it keeps no audit rows
    auto note = [](tdocmodule &m) -> tcustomernotemodule & { return dynamic_cast<tcustomernotemodule &>(m); };
    // a payment of 100 allocated over the party's open invoice; an
    // adjustment raising it by 50
    auto pay = [](tdocmodule &m) -> tpaymentdocmodule & { return dynamic_cast<tpaymentdocmodule &>(m); };
    // Serves receivable and payable payments, with receivable() choosing the customer or the
    // supplier. The steps build on each other: the party brings in its open invoices, the payment
    // type is settled, and the amount is then spread over the invoices.
    const tkindcase paying{
        [pay](tdocmodule &m, const QString &) {
            tpaymentdocmodule &p = pay(m);
            kit::DataSet *h = p.sqlheader;
            const char *party = p.receivable() ? "customerid" : "supplierid";
            if (h->fieldByName(L(party))->asString().isEmpty()) {
                set(h, party, p.receivable() ? QStringLiteral("CUS1") : QStringLiteral("SUP2"));
                ASSERT_EQ(p.enterparty(), tdocentry::ok);
            }
            // Just DINV1 or DPUR1. The count matters for the next checks, as it makes sure the
            // whole amount goes to one known invoice.
            ASSERT_EQ(p.invoices().size(), 1u);
            set(h, "paymenttype", 1);
            EXPECT_EQ(p.enterpaymenttype(), paymentkind::settled);
            set(h, "amount", 100.0);
            // The answer 1 is the one invoice touched: 100 fits inside its open 1000, and the
            // total paid must then read 100 too. If the amount were set after this call, it would
            // not be allocated.
            ASSERT_EQ(p.allocate(false), 1);
            EXPECT_DOUBLE_EQ(p.totals().payment, 100);
        },
        [pay](tdocmodule &m) { return pay(m).save(); },
        [pay](tdocmodule &m) { return pay(m).writeeditlog(pay(m).auditvalues()); },
        [pay](tdocmodule &m) { return pay(m).tdocmodule::deletedocument(pay(m).auditvalues()); }};
    cases["receivable payment"] = paying;
    cases["payable payment"] = paying;
    auto adjust2 = [](tdocmodule &m) -> tadjustdocmodule & { return dynamic_cast<tadjustdocmodule &>(m); };
    // Party, type and amount are in the header before the invoice is entered. The debit of 50 is
    // used for both sides; the receivable kind refers to DINV1 and the payable one to DPUR1.
    const tkindcase adjusting{
        [adjust2](tdocmodule &m, const QString &) {
            tadjustdocmodule &a = adjust2(m);
            kit::DataSet *h = a.sqlheader;
            const char *party = a.receivable() ? "customerid" : "supplierid";
            if (h->fieldByName(L(party))->asString().isEmpty()) {
                set(h, party, a.receivable() ? QStringLiteral("CUS1") : QStringLiteral("SUP2"));
                ASSERT_EQ(a.enterparty(), tdocentry::ok);
            }
            set(h, "expensestype", 2);
            set(h, "debit", 50.0);
            ASSERT_EQ(a.enterinvoice(a.receivable() ? QStringLiteral("DINV1") : QStringLiteral("DPUR1")),
                      tdocentry::ok);
        },
        [adjust2](tdocmodule &m) { return adjust2(m).save(); },
        [adjust2](tdocmodule &m) { return adjust2(m).writeeditlog(adjust2(m).auditvalues()); },
        [adjust2](tdocmodule &m) { return adjust2(m).tdocmodule::deletedocument(adjust2(m).auditvalues()); }};
    cases["receivable adjustment"] = adjusting;
    cases["payable adjustment"] = adjusting;
    // Written straight through header(), as the note has no detail lines. It sets its own division
    // because begin chooses none for it. The edit wrapper just answers false and the line count is
    // 0; tests leave the common path for this kind before they would use either.
    cases["customer note"] = {
        [](tdocmodule &m, const QString &) {
            set(m.header(), "division", QStringLiteral("HO"));
            set(m.header(), "customerid", QStringLiteral("CUS1"));
            set(m.header(), "notes", QStringLiteral("called back"));
        },
        [note](tdocmodule &m) { return note(m).savenote(); },
        [](tdocmodule &) { return false; },
        [note](tdocmodule &m) { return note(m).deletenote(); }, 0};
    return cases;
}

// Checks on the rows alone. No database is opened, so these run from the source tree's files and
// the registered forms and modules.
class DocModes : public ::testing::TestWithParam<const tdocmode *> {};

TEST_P(DocModes, RowIsCompleteAgainstSchemaRightsTemplatesAndTexts)
{
    // The parameter is a pointer into the mode table, so all three suites look at the same row
    // objects. SCOPED_TRACE adds the kind to each failure message below.
    const tdocmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    EXPECT_TRUE(kindcases().count(m.kind)) << "no small document of this kind in the table";
    // the window it opens in, its counter and its audit window
    EXPECT_TRUE(tmainfo::hasform(L(m.classname))) << m.classname;
    // a kind the database numbers has no counter; one without audit rows no code
    if (m.countercolumn) {
        EXPECT_NE(documentkind(L(m.countercolumn)), nullptr) << m.countercolumn;
    }
    if (m.logcode != 0) {
        EXPECT_TRUE(documentLogWindows().contains(L(m.logwindow))) << m.logwindow;
        EXPECT_NE(findLogKind(m.logcode), nullptr) << m.logcode;
    }
    // The factory function is only tested for being there. The module suite calls it to build the
    // module without a window.
    ASSERT_NE(m.make, nullptr);

    // every table and column the family declares
    const auto schema = schemamap();
    const tdocfamily &f = *m.family;
    // The header table is asserted for each pair, because schema.at would throw on an unknown
    // table. A null column means that the family has no such column and is passed over.
    const std::pair<const char *, const char *> headercolumns[] = {
        {f.headertable, f.idcolumn}, {f.headertable, f.idrefcolumn}, {f.headertable, f.datecolumn},
        {f.headertable, f.timecolumn}, {f.headertable, f.partycolumn}};
    for (const auto &[table, column] : headercolumns) {
        ASSERT_TRUE(schema.count(table)) << table;
        if (column) {
            EXPECT_TRUE(schema.at(table).count(column)) << table << "." << column;
        }
    }
    // All the side tables hang on the document by the same column, detailidcolumn, so one check
    // fits them all. A null name stands for a table the family doesn't have.
    for (const char *table : {f.detailtable, f.rewardtable, f.extrataxtable, f.paymenttable, f.pointtable,
                              f.expensetable}) {
        if (!table)
            continue;
        ASSERT_TRUE(schema.count(table)) << table;
        EXPECT_TRUE(schema.at(table).count(f.detailidcolumn)) << table << "." << f.detailidcolumn;
    }
    // Both columns are looked up in the detail table, so a family that names one of them must also
    // name that table, and the loop above must have found it in the schema.
    for (const char *column : {f.qtycolumn, f.taxcolumn}) {
        if (column) {
            EXPECT_TRUE(schema.at(f.detailtable).count(column)) << f.detailtable << "." << column;
        }
    }

    // every right the row names
    const auto rights = rightids();
    const tdocrights &r = m.rights;
    // These six have to be given in each row, so they are not tested for null. docmoderight joins
    // the row with the short item to make the full id that the catalogue lists.
    for (const char *item : {r.editsaved, r.autonumber, r.redesign, r.exportfile, r.print, r.preview})
        EXPECT_TRUE(rights.count(s(docmoderight(m, item)))) << s(docmoderight(m, item));
    // A kind may do without deleting, cancelling or reprinting as rights of their own; the row
    // then holds null and there is nothing to look up.
    for (const char *item : {r.deletesaved, r.cancel, r.reprint})
        if (item) {
            EXPECT_TRUE(rights.count(s(docmoderight(m, item)))) << s(docmoderight(m, item));
        }
    // These are already full ids that don't depend on the row, so they are compared as they stand,
    // without docmoderight.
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

// Runs the modules without windows. WithParamInterface is used because CompanyDbTest is already a
// gtest fixture; TestWithParam would bring in a second Test base. It also lets DocRules below
// derive from this class and use plain TEST_F.
class DocModeLife : public ztest::CompanyDbTest, public ::testing::WithParamInterface<const tdocmode *> {
protected:
    void SetUp() override
    {
        // The base goes first because it provides the database that dbname() names. The
        // transaction is then made on the opened connection, and the rows are inserted through
        // raw(), which is a connection of its own.
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // The second department of HO, which the stock move sends its goods to.
        raw().exec("insert into departement (id,name,description,division,isactive) values ('SH','Shop','','HO',1)");
        // The products name SUP1, who is inserted only further down, so the checks are off while
        // these rows go in. MySQL does not look back at existing rows when they are turned on
        // again, so SUP1 must really follow.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,netpurchase,"
                   "supplier,inventoryacc,salesprice1) values "
                   "('P1','','Soap','PCS','PCS',1,0,4,5,'SUP1','13.001',10),"
                   "('FIN','','Gift hamper','PCS','PCS',1,0,0,0,'SUP1','13.001',30)");
        raw().exec("insert into customer (id,name,customergroup,isactive) values ('CUS1','Walk-in','GENERAL',1)");
        raw().exec("set foreign_key_checks=1");
        // The stock all fills draw on: ten P1 in WH, valued at 7 each, received two days ago. The
        // most a single case takes is three, and each test starts from fresh rows.
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,'HO',"
                   "'WH','SUP1','P1','',10,0,7,'PUR1','2026010100000001',1)");
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc) values ('SUP1','Main supplier','GENERAL',1,'21.002','14.002',"
                   "'42.003','42.002','42.004')");
        // Last, since it updates the customer inserted above.
        openinvoices(raw());
    }
    void TearDown() override
    {
        // The module was given pointers to the connection and the transaction, so it has to go
        // before them, and the transaction before the connection closes. The base comes last, when
        // nothing uses its database any more.
        doc.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // Makes the row's module with a context that stands in for a user at a window. The fixture
    // owns the module; the reference is good until the next open or until TearDown.
    tdocmodule &open(const tdocmode &m)
    {
        tdoccontext c;
        c.userid = QStringLiteral("tester");
        const QString autonumber = docmoderight(m, m.rights.autonumber);
        // Grants the right to automatic numbers and leaves the others unanswered, as an invalid
        // QVariant. Without that grant no number would be drawn, and the counter checks depend on
        // one.
        c.right = [autonumber](const QString &id) { return id == autonumber ? QVariant(true) : QVariant(); };
        // Every question is answered with yes, so a step that asks goes ahead without a window to
        // ask in.
        c.ask = [](const QString &) { return true; };
        // PCS is the unit both products of the fixture are kept in, so it has to be among the
        // units the module knows.
        c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
        c.salesordertoinventory = true;
        doc.reset(m.make(&conn, trans.get(), c));
        doc->openlist();
        countercolumn = m.countercolumn ? m.countercolumn : "";
        return *doc;
    }
    std::string counter() { return raw().value("select " + countercolumn + " from division where id='HO'"); }
    // Needs a row with a counter column, because a null pointer can't be joined to a std::string.
    // The test turns to its other branch for kinds without one before it calls this.
    std::string counter(const tdocmode &m)
    {
        return raw().value(std::string("select ") + m.countercolumn + " from division where id='HO'");
    }
    // Counts the rows of one transaction code. auditrows counts them all and is used for kinds
    // without a code, where not a single row may appear.
    std::string logrows(int code)
    {
        return raw().value("select count(*) from logtransactions where fromtransaction=" + std::to_string(code));
    }
    std::string auditrows() { return raw().value("select count(*) from logtransactions"); }

    // The order of the members matters should TearDown not get to release them: they are destroyed
    // from the last up, so the module goes first, then the transaction, then the connection.
    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tdocmodule> doc;
    std::string countercolumn = "inventoryidno";
};

// The modules' own steps of a new document: its presets and its division.
void begin(tdocmodule &d)
{
    // The first steps are not part of tdocmodule, so the class is found by trying each cast in
    // turn. The order within a branch is the same throughout: open the lists, start the new
    // document, choose the division, and that choice draws the number.
    if (auto *a = dynamic_cast<tinventoryadjustmodule *>(&d)) {
        a->newdocument();
        // This module answers with a plain bool where the others give a tdocentry code, hence the
        // different assertion.
        ASSERT_TRUE(a->choosedivision(QStringLiteral("HO"))) << s(a->message());
    } else if (auto *v = dynamic_cast<tinventorymovingmodule *>(&d)) {
        v->openlists();
        v->newdocument();
        ASSERT_EQ(v->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(v->detail());
    } else if (auto *p = dynamic_cast<tproductassemblemodule *>(&d)) {
        p->openlists();
        p->newdocument();
        ASSERT_EQ(p->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(p->message());
    } else if (auto *x = dynamic_cast<tproductdisassemblemodule *>(&d)) {
        x->openlists();
        x->newdocument();
        ASSERT_EQ(x->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(x->message());
    } else if (auto *o = dynamic_cast<tinventoryoutmodule *>(&d)) {
        o->openlists();
        o->newdocument();
        ASSERT_EQ(o->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(o->message());
    } else if (auto *b = dynamic_cast<tpurchasedocmodule *>(&d)) {
        b->openlists();
        b->newdocument();
        ASSERT_EQ(b->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(b->result().detail);
        // The supplier is entered as part of beginning, after the division. The fill of the
        // purchase kinds sees the field filled and does not enter it again.
        ASSERT_EQ(b->entersupplier(QStringLiteral("SUP1")), tdocentry::ok) << s(b->result().key());
    } else if (auto *q = dynamic_cast<tprepurchasedocmodule *>(&d)) {
        q->settings().defcurrency = QStringLiteral("IDR"); // as the window sets it from the company
        q->openlists();
        q->newdocument();
        ASSERT_EQ(q->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(q->result().detail);
        ASSERT_EQ(q->entersupplier(QStringLiteral("SUP1")), tdocentry::ok) << s(q->result().key());
    } else if (auto *j = dynamic_cast<tjournalmodule *>(&d)) {
        j->newdocument();
        ASSERT_EQ(j->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(j->message());
    } else if (auto *n = dynamic_cast<tcustomernotemodule *>(&d)) {
        // A note is numbered by the database, so there is no number to draw and no division is
        // chosen here; its fill sets the division.
        n->openlists();
        n->newdocument();
    } else if (auto *y = dynamic_cast<tpartydocmodule *>(&d)) {
        // Payments and adjustments have no branch of their own and come through here. Their party
        // is left to the fill.
        y->openlists();
        y->newdocument();
        ASSERT_EQ(y->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(y->result().detail);
    } else {
        // Reached by a module class none of the casts knows. A new class needs a branch here, and
        // one in giveback if it draws numbers.
        FAIL() << "a kind without its first steps in the test";
    }
}

void giveback(tdocmodule &d)
{
    // There is no final else: a class without a branch does nothing here, and the test notices
    // because numberdrawn stays true. The last branch calls releasenumber, which is what that
    // module names the same step.
    if (auto *a = dynamic_cast<tinventoryadjustmodule *>(&d))
        a->givebacknumber();
    else if (auto *v = dynamic_cast<tinventorymovingmodule *>(&d))
        v->givebacknumber();
    else if (auto *p = dynamic_cast<tproductassemblemodule *>(&d))
        p->givebacknumber();
    else if (auto *x = dynamic_cast<tproductdisassemblemodule *>(&d))
        x->givebacknumber();
    else if (auto *o = dynamic_cast<tinventoryoutmodule *>(&d))
        o->givebacknumber();
    else if (auto *b = dynamic_cast<tpurchasedocmodule *>(&d))
        b->givebacknumber();
    else if (auto *j = dynamic_cast<tjournalmodule *>(&d))
        j->givebacknumber();
    else if (auto *y = dynamic_cast<tpartydocmodule *>(&d))
        y->givebacknumber();
    else if (auto *q = dynamic_cast<tprepurchasedocmodule *>(&d))
        q->releasenumber();
}

void startedit(tdocmodule &d)
{
    // The header is put into edit state before the module's own startedit runs. The casts reach
    // the function of the real class; the classes not listed use the one of tdocmodule in the last
    // else.
    d.header()->edit();
    if (auto *a = dynamic_cast<tinventoryadjustmodule *>(&d))
        a->startedit();
    else if (auto *v = dynamic_cast<tinventorymovingmodule *>(&d))
        v->startedit();
    else if (auto *p = dynamic_cast<tproductassemblemodule *>(&d))
        p->startedit();
    else if (auto *x = dynamic_cast<tproductdisassemblemodule *>(&d))
        x->startedit();
    else if (auto *o = dynamic_cast<tinventoryoutmodule *>(&d))
        o->startedit();
    else if (auto *b = dynamic_cast<tpurchasedocmodule *>(&d))
        b->startedit();
    else if (auto *j = dynamic_cast<tjournalmodule *>(&d))
        j->startedit();
    else
        d.startedit();
}

// Takes one document through its whole life and compares the database after each step. What the
// module does goes through conn; what the test reads comes through raw(), so it sees what has been
// committed.
TEST_P(DocModeLife, DrawsSavesEditsAndDeletesWithItsOwnAuditRows)
{
    const tdocmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    ASSERT_TRUE(kindcases().count(m.kind));
    const tkindcase &k = kindcases().at(m.kind);
    // Removed with its contents at the end of the test, on an early return as well. The directory
    // must outlive the module's use of the path.
    QTemporaryDir dir;
    const QString shipment = dir.filePath(QStringLiteral("send.zsh"));
    tdocmodule &d = open(m);
    if (!m.countercolumn) {
        // numbered by the database: saved, opened by its id, deleted
        begin(d);
        k.fill(d, shipment);
        ASSERT_TRUE(k.save(d)) << s(dynamic_cast<tcustomernotemodule &>(d).noteresult().detail);
        const tdocfamily &f = *m.family;
        // The id is known to the database alone, so it is read back as the highest one, which is
        // the row just saved.
        const std::string id =
            raw().value(std::string("select max(") + f.idcolumn + ") from " + f.headertable);
        ASSERT_FALSE(id.empty());
        EXPECT_TRUE(d.numberexists(QString::fromStdString(id)));
        ASSERT_TRUE(d.opendocument(QString::fromStdString(id)));
        EXPECT_EQ(s(d.documentid()), id);
        EXPECT_FALSE(d.opendocument(QStringLiteral("NO-SUCH")));
        // Opened again because the failed try before it may have left another state behind, and
        // the delete works on the document that is open.
        ASSERT_TRUE(d.opendocument(QString::fromStdString(id)));
        ASSERT_TRUE(k.remove(d));
        EXPECT_FALSE(d.numberexists(QString::fromStdString(id)));
        return;
    }
    auto counter = [&] { return this->counter(m); };
    // The counter before the first draw is the fixed point for all the later checks. It is read as
    // text and turned into a number with stoi, so the column must hold a whole number.
    const std::string before = counter();

    // a number drawn on the division and given back on cancel
    begin(d);
    EXPECT_TRUE(d.numberdrawn());
    // Drawing moves the counter by one: from 5 it goes to 6, and giving the number back returns it
    // to 5 and empties the document id.
    EXPECT_EQ(counter(), std::to_string(std::stoi(before) + 1));
    const QString first = d.documentid();
    EXPECT_FALSE(first.isEmpty());
    giveback(d);
    EXPECT_FALSE(d.numberdrawn());
    EXPECT_EQ(counter(), before);
    EXPECT_TRUE(d.documentid().isEmpty());

    // drawn again, the same number; the document saved keeps it
    giveback(d);
    // The unsaved header is still in its insert state, so it is dropped before a second document
    // is begun.
    d.header()->cancel();
    begin(d);
    EXPECT_EQ(s(d.documentid()), s(first));
    k.fill(d, shipment);
    ASSERT_TRUE(k.save(d)) << s(d.result().keys.join(u',')) << " " << s(d.result().detail);
    // After the save the module no longer holds the number as one it could give back. That is what
    // protects a used number from being handed out twice.
    EXPECT_FALSE(d.numberdrawn());
    giveback(d); // nothing held: the saved number stays drawn
    EXPECT_EQ(counter(), std::to_string(std::stoi(before) + 1));
    const std::string id = s(first);
    const tdocfamily &f = *m.family;
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + f.headertable + " where " + f.idcolumn + "='" +
                          id + "'"),
              "1");
    // Two rows for the journals, one for the other kinds that come this far, as stated in the
    // kind's case.
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + f.detailtable + " where " + f.detailidcolumn +
                          "='" + id + "'"),
              std::to_string(k.lines));
    EXPECT_TRUE(d.numberexists(first));

    // a stored document opens by its number without a window
    ASSERT_TRUE(d.opendocument(first));
    EXPECT_EQ(s(d.documentid()), id);
    // A number that does not exist must be refused. The right one is opened again after it, since
    // the edit that follows needs a document at hand.
    EXPECT_FALSE(d.opendocument(QStringLiteral("NO-SUCH")));
    ASSERT_TRUE(d.opendocument(first));

    // edited: the audit row with the kind's code and window
    raw().exec("delete from logtransactions");
    startedit(d);
    // The row is written before the memo changes, so it is the edit being started that is
    // recorded.
    ASSERT_TRUE(k.writeeditlog(d));
    trans->commitRetaining(); // the window's edit commits the row at once
    // a kind without a code keeps no audit rows at all
    EXPECT_EQ(m.logcode ? logrows(m.logcode) : auditrows(), m.logcode ? "1" : "0");
    if (m.logcode)
        expectsummary(raw().value("select summary from logtransactions"), "EDIT", m, id);
    set(d.header(), "memo", QStringLiteral("edited"));
    // Saves the same document again, this time as a change. The memo is then read from the table
    // through the other connection, which proves the save was committed.
    ASSERT_TRUE(k.save(d)) << s(d.result().keys.join(u',')) << " " << s(d.result().detail);
    EXPECT_EQ(raw().value(std::string("select memo from ") + f.headertable + " where " + f.idcolumn + "='" + id +
                          "'"),
              "edited");

    // deleted with its rows and its audit row
    ASSERT_TRUE(d.opendocument(first));
    ASSERT_TRUE(k.remove(d)) << s(d.result().keys.join(u','));
    // Comparing the pointers is enough to tell the header from the detail table, as both sides
    // come from the same family record. Each table has its own name for the id column.
    for (const char *table : {f.headertable, f.detailtable}) {
        const char *column = table == f.headertable ? f.idcolumn : f.detailidcolumn;
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + table + " where " + column + "='" + id + "'"),
                  "0")
            << table;
    }
    // Stock movements and journal entries the document caused must go with it. For kinds that
    // never made such rows the count is zero anyway, so the checks fit all of them.
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
    // a kind without a code keeps no audit rows at all
    EXPECT_EQ(m.logcode ? logrows(m.logcode) : auditrows(), m.logcode ? "2" : "0");
    // The edit row is still in the log, so the newest one is taken by its id to look at the
    // delete.
    if (m.logcode)
        expectsummary(raw().value("select summary from logtransactions order by id desc limit 1"), "DELETE", m, id);
}

// The field rules of a module tell listening windows by signal, and the
// context's hook as before.
class DocRules : public DocModeLife {};

// Refuses two entries on purpose and compares what arrives over the signal with what arrives over
// the context's tell. The two lists must agree in content, order and number.
TEST_F(DocRules, ARefusedEntryIsSignalledAndToldThroughTheHook)
{
    tdocmodule &d = open(inventoryadjustmode);
    std::vector<std::string> signalled, told;
    QObject::connect(&d, &tdocmodule::refused, [&](const QString &key, const QString &detail) {
        signalled.push_back(s(key) + " " + s(detail));
    });
    // Set on the module's own context after it was made, so the hook is read at the time of the
    // refusal and not copied away earlier.
    d.context().tell = [&](const QString &key, const QString &detail) { told.push_back(s(key) + " " + s(detail)); };
    begin(d);
    auto &a = dynamic_cast<tinventoryadjustmodule &>(d);
    a.sqlinventoryadjustdetail->append();
    // enterValue has to answer false for a product that isn't there and for a count below zero.
    // Both leave the line open for the next entry.
    EXPECT_FALSE(a.sqlinventoryadjustdetail->fieldByName(QStringLiteral("productid"))->enterValue(
        QStringLiteral("NOSUCH")));
    EXPECT_FALSE(a.sqlinventoryadjustdetail->fieldByName(QStringLiteral("physical"))->enterValue(-1.0));
    // One refusal, one message: the key, a blank, then the detail. The number -1.0 comes out as
    // "-1".
    const std::vector<std::string> expected{"str_productnotfound NOSUCH", "str_invalidnumber -1"};
    EXPECT_EQ(signalled, expected);
    EXPECT_EQ(told, expected);
}

// The window of each mode opens offscreen on the company database as the
// menu opens it, takes its kind from the row, lists and closes; and runs
// the frame's protocol on a small document.
class DocModeWindow : public ztest::MasterDbTest, public ::testing::WithParamInterface<const tdocmode *> {
protected:
    // Puts in the same rows as the module suite, but in the database the windows work on. The two
    // sets must be kept in step, since the same kind cases run on both.
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        // no question before a save, a delete or a cancel
        for (QCheckBox *b : {options->wconfirmsave, options->wconfirmdelete, options->wconfirmcancel})
            if (b)
                b->setChecked(false);
        raw().exec("insert into departement (id,name,description,division,isactive) values ('SH','Shop','','HO',1)");
        // As in the module suite, the products refer to a supplier who is inserted further down.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,netpurchase,"
                   "supplier,inventoryacc,salesprice1) values "
                   "('P1','','Soap','PCS','PCS',1,0,4,5,'SUP1','13.001',10),"
                   "('FIN','','Gift hamper','PCS','PCS',1,0,0,0,'SUP1','13.001',30)");
        raw().exec("insert into customer (id,name,customergroup,isactive) values ('CUS1','Walk-in','GENERAL',1)");
        raw().exec("set foreign_key_checks=1");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,'HO',"
                   "'WH','SUP1','P1','',10,0,7,'PUR1','2026010100000001',1)");
        // a supplier the purchase windows buy on credit from
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc,creditlimit) values ('SUP1','Main supplier','GENERAL',1,"
                   "'21.002','14.002','42.003','42.002','42.004',1000)");
        // Comes after the customer above, which it updates.
        openinvoices(raw());
    }
    // The window of the mode as the menu opens it, with the rights its
    // documents need: numbered from the division, saved ones edited and
    // deleted, entries cancelled and printed again where the kind asks.
    std::unique_ptr<tdockform> open(const tdocmode &m)
    {
        // Grants the rights a row names and passes over the ones it leaves null. This has to
        // happen before the window is made, as it may read them while it is being built.
        for (const char *item : {m.rights.autonumber, m.rights.editsaved, m.rights.deletesaved, m.rights.cancel,
                                 m.rights.reprint})
            if (item)
                setright(s(docmoderight(m, item)).c_str(), "True");
        // a kind whose module keeps deleting one's own document apart from
        // editing asks that right too
        static const std::map<std::string, std::vector<const char *>> ownrights{
            {"purchase", {"005"}}, {"purchase order", {"005"}}, {"purchase return", {"005"}}};
        if (auto it = ownrights.find(m.kind); it != ownrights.end())
            for (const char *item : it->second)
                setright(s(docmoderight(m, item)).c_str(), "True");
        // The window's class can serve several kinds, and the variable tells the factory which one
        // to build. It is set just before and put back to 0 right after, so a window made later
        // does not take over this kind.
        if (m.modevariable)
            setwindowmode(L(m.modevariable), m.value);
        // formfactory gives back a function, and the second pair of brackets calls it. The
        // unique_ptr takes over the window.
        std::unique_ptr<tdockform> w(tmainfo::formfactory(L(m.classname))());
        if (m.modevariable)
            setwindowmode(L(m.modevariable), 0);
        return w;
    }
    std::string logrows(int code)
    {
        return raw().value("select count(*) from logtransactions where fromtransaction=" + std::to_string(code));
    }
    std::string auditrows() { return raw().value("select count(*) from logtransactions"); }
    std::string count(const tdocmode &m, const std::string &id)
    {
        return raw().value(std::string("select count(*) from ") + m.family->headertable + " where " +
                           m.family->idcolumn + "='" + id + "'");
    }
};

// Declared here because the keyboard test uses it for the names of its pictures, ahead of the
// definition at the end.
std::string name(const ::testing::TestParamInfo<const tdocmode *> &info);

// The header field a new document's division is chosen in.
const char *divisionfield(const tdocmode &m) { return m.family == &inventorymovingfamily ? "fromdivision" : "division"; }

TEST_P(DocModeWindow, OpensOffscreenWithItsRowListsAndCloses)
{
    const tdocmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    // Set by hand rather than through open, so no rights are granted first: the window must come
    // up for a user without them as well.
    if (m.modevariable)
        setwindowmode(L(m.modevariable), m.value);
    ASSERT_TRUE(tmainfo::hasform(L(m.classname)));
    std::unique_ptr<tdockform> w(tmainfo::formfactory(L(m.classname))());
    auto *frame = dynamic_cast<tdocframefo *>(w.get());
    ASSERT_NE(frame, nullptr);
    // Compares addresses, not contents: the window has to use the very row of the mode table. The
    // next lines check that the names and the log code it works with come from that row.
    EXPECT_EQ(frame->mode(), &m);
    EXPECT_EQ(s(frame->objectName()), m.objectname);
    EXPECT_EQ(s(frame->kind().statefile), m.statefile);
    EXPECT_EQ(frame->kind().logcode, m.logcode);
    w->show();
    // Lets the events posted by show run, so the window is laid out and drawn before its list is
    // opened.
    QApplication::processEvents();
    frame->openrecordset(*frame->wbuttonsdetail);
    QApplication::processEvents();
    w->close();
    if (m.modevariable)
        setwindowmode(L(m.modevariable), 0);
}

TEST_P(DocModeWindow, NewSaveEditDeleteAndPrintThroughTheFrame)
{
    const tdocmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    ASSERT_TRUE(kindcases().count(m.kind));
    const tkindcase &k = kindcases().at(m.kind);
    QTemporaryDir dir;
    const QString shipment = dir.filePath(QStringLiteral("send.zie"));
    std::unique_ptr<tdockform> w = open(m);
    auto *frame = dynamic_cast<tdocframefo *>(w.get());
    ASSERT_NE(frame, nullptr);
    // The stock move window asks for a file name. The answer is supplied here, as a file dialog
    // would wait for someone to close it.
    if (auto *mv = dynamic_cast<tfrminventorymovingfo *>(w.get()))
        mv->choosefile = [shipment] { return shipment; };
    w->show();
    QApplication::processEvents();
    // A window that still runs its own new/edit/save protocol has not handed
    // its module to the frame yet; the protocol cases wait for it.
    if (!frame->docmodule())
        GTEST_SKIP() << m.kind << ": its window runs its own protocol";
    tdocmodule &d = *frame->docmodule();
    // The frame must have taken up the module of this row and start read-only, with nothing open
    // for entry until an action is run.
    EXPECT_EQ(&d.mode(), &m);
    EXPECT_TRUE(frame->readonly());
    if (!m.countercolumn) {
        // numbered by the database: entered, saved, edited, printed, deleted
        ASSERT_TRUE(frame->run(tdocaction::create));
        // Entered through the field with enterValue, the way a user's entry arrives, so the
        // module's rules run on it. This differs from the module suite, where choosedivision is
        // called directly.
        ASSERT_TRUE(d.header()->fieldByName(L(divisionfield(m)))->enterValue(QStringLiteral("HO")));
        k.fill(d, shipment);
        ASSERT_TRUE(frame->run(tdocaction::save)) << s(messages.join(u'|'));
        const std::string id = raw().value(std::string("select max(") + m.family->idcolumn + ") from " +
                                           m.family->headertable);
        ASSERT_TRUE(frame->opendocument(QString::fromStdString(id)));
        ASSERT_TRUE(frame->run(tdocaction::edit)) << s(messages.join(u'|'));
        ASSERT_TRUE(frame->run(tdocaction::save)) << s(messages.join(u'|'));
        kelvo::TKelvo *r = frame->report();
        ASSERT_NE(r, nullptr);
        // The output hooks belong to the whole process, so the ones in force are kept and put back
        // after the printing.
        const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
        kelvo::KelvoOutputs outputs = saved;
        outputs.dialog = [](kelvo::TKelvo &) { return true; };
        // Renders the pages to the destination set on the report, PDF here, without a printer
        // being involved. The dialog hook above answers yes at once.
        outputs.print = [](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) {
            return r.printpages(dest, false);
        };
        kelvo::setkelvooutputs(outputs);
        for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
            r->setreportfilename(zomreltest::sourcePath("/data/") + L(m.reporttemplate) + L(lang));
            r->PrintDestination = kelvo::pd_PDF;
            // Each language gets its own file name, so the check for the file can't be met by the
            // one printed before.
            r->OutputFileName = dir.filePath(QStringLiteral("print%1.pdf").arg(L(lang)));
            frame->printdocument(r);
            EXPECT_TRUE(QFile::exists(r->OutputFileName)) << lang << s(messages.join(u'|'));
        }
        kelvo::setkelvooutputs(saved);
        ASSERT_TRUE(frame->run(tdocaction::remove)) << s(messages.join(u'|'));
        EXPECT_EQ(count(m, id), "0");
        w->close();
        return;
    }

    // new: the module's presets, the number drawn with the division
    ASSERT_TRUE(frame->run(tdocaction::create));
    EXPECT_FALSE(frame->readonly());
    // This entry is what draws the number: the check after it finds one held, and the document id
    // is there to be read before anything is saved.
    ASSERT_TRUE(d.header()->fieldByName(L(divisionfield(m)))->enterValue(QStringLiteral("HO")));
    EXPECT_TRUE(d.numberdrawn());
    const std::string id = s(d.documentid());
    ASSERT_FALSE(id.empty());
    k.fill(d, shipment);
    ASSERT_TRUE(frame->run(tdocaction::save)) << s(messages.join(u'|'));
    // A save ends the entry and makes the window read-only again. The next change has to go
    // through the edit action.
    EXPECT_TRUE(frame->readonly());
    EXPECT_EQ(count(m, id), "1");
    EXPECT_FALSE(d.numberdrawn());

    // edited: the audit row with the row's code and window, written at once
    raw().exec("delete from logtransactions");
    ASSERT_TRUE(frame->run(tdocaction::edit)) << s(messages.join(u'|'));
    EXPECT_FALSE(frame->readonly());
    // a kind without a code keeps no audit rows at all
    EXPECT_EQ(m.logcode ? logrows(m.logcode) : auditrows(), m.logcode ? "1" : "0");
    if (m.logcode)
        expectsummary(raw().value("select summary from logtransactions"), "EDIT", m, id);
    set(d.header(), "memo", QStringLiteral("edited"));
    ASSERT_TRUE(frame->run(tdocaction::save)) << s(messages.join(u'|'));
    EXPECT_EQ(raw().value(std::string("select memo from ") + m.family->headertable + " where " +
                          m.family->idcolumn + "='" + id + "'"),
              "edited");

    // a cancelled new document gives its number back (the row's counter)
    const std::string countersql = std::string("select ") + m.countercolumn + " from division where id='HO'";
    // Read afresh, as the saved document has already used one number. The cancelled one must bring
    // the counter back to this value and not to the one before the save.
    const std::string counter = raw().value(countersql);
    ASSERT_TRUE(frame->run(tdocaction::create));
    ASSERT_TRUE(d.header()->fieldByName(L(divisionfield(m)))->enterValue(QStringLiteral("HO")));
    // Shows that the division really drew a number; otherwise the check after the cancel would
    // hold without anything having been given back.
    EXPECT_NE(raw().value(countersql), counter);
    ASSERT_TRUE(frame->run(tdocaction::cancel));
    EXPECT_EQ(raw().value(countersql), counter);
    EXPECT_TRUE(frame->readonly());

    // opened by its number through the frame, as a posting run opens it
    EXPECT_FALSE(frame->opendocument(QStringLiteral("NO-SUCH")));
    // Brings back the first document after the cancelled one. The printing and the delete below
    // both work on it.
    ASSERT_TRUE(frame->opendocument(QString::fromStdString(id)));
    EXPECT_EQ(s(d.documentid()), id);
    EXPECT_TRUE(frame->readonly());

    // printed with the row's templates in the current language, in both
    // languages
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) { return r.printpages(dest, false); };
    kelvo::setkelvooutputs(outputs);
    // Counts the templates the row names, not their places: with one template the frame has report
    // 0 alone. After the loop n is the number of reports, and asking for one more must give null.
    int n = 0;
    for (const char *t : {m.reporttemplate, m.reporttemplate2}) {
        if (!t)
            continue;
        kelvo::TKelvo *r = frame->report(n++);
        ASSERT_NE(r, nullptr) << t;
        for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
            SCOPED_TRACE(std::string(t) + lang);
            r->setreportfilename(zomreltest::sourcePath("/data/") + L(t) + L(lang));
            r->PrintDestination = kelvo::pd_PDF;
            // n has already moved on, so the first report in English goes to "print-1-EN.kvo.pdf"
            // and the second to "print-2-EN.kvo.pdf".
            r->OutputFileName = dir.filePath(QStringLiteral("print-%1%2.pdf").arg(n).arg(L(lang)));
            frame->printdocument(r);
            EXPECT_TRUE(QFile::exists(r->OutputFileName)) << s(messages.join(u'|'));
        }
    }
    EXPECT_EQ(frame->report(n), nullptr);
    kelvo::setkelvooutputs(saved);

    // deleted through the frame, with its audit row
    ASSERT_TRUE(frame->run(tdocaction::remove)) << s(messages.join(u'|'));
    EXPECT_EQ(count(m, id), "0");
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "0");
    // a kind without a code keeps no audit rows at all
    EXPECT_EQ(m.logcode ? logrows(m.logcode) : auditrows(), m.logcode ? "2" : "0");
    if (m.logcode)
        expectsummary(raw().value("select summary from logtransactions order by id desc limit 1"), "DELETE", m, id);
    w->close();
}

// The same life by the keys of the button bar, as a user enters it, with
// pictures of each step when they are asked for.
TEST_P(DocModeWindow, EnteredSavedEditedPrintedAndDeletedByKeyboard)
{
    // Steps through the same states as the test before, but each action starts from a key, so the
    // link from the shortcut to the bar's button and on to the frame is covered too.
    const tdocmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    const tkindcase &k = kindcases().at(m.kind);
    QTemporaryDir dir;
    const QString shipment = dir.filePath(QStringLiteral("send.zie"));
    std::unique_ptr<tdockform> w = open(m);
    auto *frame = dynamic_cast<tdocframefo *>(w.get());
    ASSERT_NE(frame, nullptr);
    if (auto *mv = dynamic_cast<tfrminventorymovingfo *>(w.get()))
        mv->choosefile = [shipment] { return shipment; };
    w->resize(1200, 700);
    w->show();
    w->activateWindow();
    // Shortcuts reach only an active window, so the test waits for it instead of just letting the
    // events run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // A window that still runs its own new/edit/save protocol has not handed
    // its module to the frame yet; the protocol cases wait for it.
    if (!frame->docmodule())
        GTEST_SKIP() << m.kind << ": its window runs its own protocol";
    if (!m.countercolumn)
        GTEST_SKIP() << m.kind << ": numbered by the database; the frame's protocol case drives it";
    tdocmodule &d = *frame->docmodule();
    const std::string shot = name(::testing::TestParamInfo<const tdocmode *>(&m, 0));
    // Presses the key a button carries. It returns nothing, so a missing button or key is noted as
    // a failure and the test goes on; the checks after each call look at the effect.
    auto press = [&](dbbuttonty button) {
        QToolButton *b = frame->wbuttonsdetail->button(button);
        ASSERT_NE(b, nullptr);
        // Taken from the button's action rather than written down here, so the test follows the
        // bar if its keys change.
        const QKeySequence key = b->defaultAction()->shortcut();
        ASSERT_FALSE(key.isEmpty());
        // the keys from the header's number, where a user who clicked the
        // header is
        QWidget *place = w->findChild<QWidget *>(QStringLiteral("wtransid"));
        ASSERT_NE(place, nullptr);
        place->setFocus();
        // Setting the focus can end up on another widget, for instance an inner editor, so the
        // keys go to whatever has it now. Should nothing have it, they go to the number field
        // itself.
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : place, key);
        QApplication::processEvents();
    };
    press(dbb_new);
    // The key reports no result, so the header's insert state is the proof that it started a new
    // document.
    ASSERT_EQ(d.header()->state(), kit::DataSetState::Insert);
    ASSERT_TRUE(d.header()->fieldByName(L(divisionfield(m)))->enterValue(QStringLiteral("HO")));
    const std::string id = s(d.documentid());
    k.fill(d, shipment);
    ztest::screenshot(w.get(), QString::fromStdString("docmode-" + shot + "-entered"));
    press(dbb_save);
    // A save by key gives no answer either; the frame keeps the outcome of the last one, and it is
    // asked for here.
    ASSERT_TRUE(frame->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_EQ(count(m, id), "1");
    ztest::screenshot(w.get(), QString::fromStdString("docmode-" + shot + "-saved"));
    // A disabled button would swallow its key, so its state is checked before the key is used.
    EXPECT_TRUE(frame->wbuttonsdetail->button(dbb_edit)->isEnabled());
    press(dbb_edit);
    ASSERT_TRUE(d.header()->editing()) << s(messages.join(u'|'));
    set(d.header(), "memo", QStringLiteral("by keyboard"));
    ztest::screenshot(w.get(), QString::fromStdString("docmode-" + shot + "-edited"));
    press(dbb_save);
    ASSERT_TRUE(frame->lastsaveok()) << s(messages.join(u'|'));

    // printed to a file: by its key where the bar has one
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    // Only the dialog is answered here. The print hook stays as it was, so the run goes through
    // the usual output with PDF as its destination.
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    kelvo::setkelvooutputs(outputs);
    kelvo::TKelvo *r = frame->report();
    ASSERT_NE(r, nullptr);
    r->setreportfilename(zomreltest::sourcePath("/data/") + L(m.reporttemplate) + QStringLiteral("-EN.kvo"));
    r->PrintDestination = kelvo::pd_PDF;
    r->OutputFileName = dir.filePath(QStringLiteral("printed.pdf"));
    // button() gives null for one the bar does not have. The action is then run on the frame
    // directly.
    if (frame->wbuttonsdetail->button(dbb_print))
        press(dbb_print);
    else
        frame->run(tdocaction::print);
    kelvo::setkelvooutputs(saved);
    EXPECT_TRUE(QFile::exists(r->OutputFileName)) << s(messages.join(u'|'));
    // The temporary directory goes away with the test, so the PDF is copied next to the pictures
    // when a place for them is set in the environment.
    if (qEnvironmentVariableIsSet("ZOMREL_SCREENSHOTS"))
        QFile::copy(r->OutputFileName,
                    qEnvironmentVariable("ZOMREL_SCREENSHOTS") + QString::fromStdString("/docmode-" + shot + ".pdf"));

    press(dbb_delete);
    EXPECT_EQ(count(m, id), "0") << s(messages.join(u'|'));
    ztest::screenshot(w.get(), QString::fromStdString("docmode-" + shot + "-deleted"));
    w->close();
}

// A row can leave the button bar out: the window's own keys drive the same
// protocol (a cashier's screen has no bar).
class tkeyedadjust : public tdocframefo {
public:
    // The module comes first because setmodule, the lists and the bar all work on it. The keys are
    // bound before the window turns read-only, and the record set is opened last, when the lists
    // are there.
    explicit tkeyedadjust(const tdocmode &row)
    {
        module_ = std::make_unique<tinventoryadjustmodule>(connection(), transaction(), doccontext(true), this);
        // Ties the module to the frame together with the query that counts its documents. The
        // frame gets the row by address, so the row must live as long as the window.
        setmodule(*module_, module_->sqlinventoryadjustcount, &row);
        place = new QLineEdit(wclient);
        bindkey(QKeySequence(Qt::Key_F5), tdocaction::create);
        bindkey(QKeySequence(Qt::Key_F6), tdocaction::save);
        bindkey(QKeySequence(Qt::Key_F7), tdocaction::edit);
        bindkey(QKeySequence(Qt::Key_F9), tdocaction::remove);
        applyframeoptions();
        makereadonly(true);
        module_->openlists();
        wbuttonsdetail->doopenrecordset();
    }
    tinventoryadjustmodule &module() { return *module_; }
    // Just a widget to put the focus on, so that the keys have somewhere inside the window to
    // arrive.
    QLineEdit *place = nullptr;

protected:
    // Posts a line still being entered so that it is part of the save. The result of postline does
    // not hold the save back, as the expression is true either way.
    bool checkbeforesave() override { return module_->postline() || true; }

private:
    std::unique_ptr<tinventoryadjustmodule> module_;
};

TEST_F(DocModeWindow, ARowWithoutTheBarRunsTheProtocolFromTheWindowsKeys)
{
    // A copy, so that the row the other tests share keeps its bar. It is static and thus outlives
    // the window that points to it.
    static tdocmode keyed = inventoryadjustmode;
    keyed.buttonbar = false;
    // The ids are formed from the copied row, which has the same rights as the original. They are
    // set before the window is made.
    setright(s(docmoderight(keyed, keyed.rights.autonumber)).c_str(), "True");
    setright(s(docmoderight(keyed, keyed.rights.editsaved)).c_str(), "True");
    tkeyedadjust w(keyed);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    EXPECT_FALSE(w.wbuttonsdetail->isVisible());
    // The keys go to the focused widget as in the bar's test, but they are the ones bound in the
    // constructor: F5 new, F6 save, F7 edit, F9 delete.
    auto press = [&w](Qt::Key key) {
        w.place->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.place, key);
        QApplication::processEvents();
    };
    kit::SqlQuery *h = w.module().sqlinventoryadjust;
    press(Qt::Key_F5);
    ASSERT_EQ(h->state(), kit::DataSetState::Insert);
    // The division is chosen on the module here, and the number it draws becomes the id looked for
    // in the table below.
    ASSERT_TRUE(w.module().choosedivision(QStringLiteral("HO"))) << s(w.module().message());
    const std::string id = s(w.module().documentid());
    ASSERT_FALSE(id.empty());
    // The stock adjustment does not use the shipment path, so an empty one will do.
    kindcases().at(keyed.kind).fill(w.module(), {});
    press(Qt::Key_F6);
    ASSERT_TRUE(w.lastsaveok()) << s(messages.join(u'|'));
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust where id='" + id + "'"), "1");
    raw().exec("delete from logtransactions");
    press(Qt::Key_F7);
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(logrows(keyed.logcode), "1");
    // Saved without a change, to leave the edit state before the delete. The document stays the
    // current one, so F9 acts on it without opening it again.
    press(Qt::Key_F6);
    EXPECT_FALSE(h->editing());
    press(Qt::Key_F9);
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust where id='" + id + "'"), "0");
    // One row from the edit and one from the delete; the save between them wrote none under this
    // code.
    EXPECT_EQ(logrows(keyed.logcode), "2");
}

// gtest allows letters, digits and underscores in test names, so the blanks are dropped: "stock
// move" becomes "stockmove". Two kinds must not end up the same this way, as the names have to be
// unique in a suite.
std::string name(const ::testing::TestParamInfo<const tdocmode *> &info)
{
    std::string n;
    for (char c : std::string(info.param->kind))
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += c;
    return n;
}

// The same rows go through all three suites, so a new row in the mode table is tested without a
// change here. DocRules and the test without the bar use TEST_F and run once.
INSTANTIATE_TEST_SUITE_P(Rows, DocModes, ::testing::ValuesIn(modes()), name);
INSTANTIATE_TEST_SUITE_P(Rows, DocModeLife, ::testing::ValuesIn(modes()), name);
INSTANTIATE_TEST_SUITE_P(Rows, DocModeWindow, ::testing::ValuesIn(modes()), name);

} // namespace
