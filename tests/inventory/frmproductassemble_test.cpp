// The assembly window on a company database, driven through its button
// bar, its header editors and the cells of its line grid: an assembly
// entered, filled from the last one, saved and printed; the refusals before
// the save; the selling price written with the save; editing and deleting
// a saved assembly under its right.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "inventory/frmproductassemble.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"
#include "tests/inventory/assemblyfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// One window per test, reached through w. The helpers read its two datasets through w each time
// they are called, so open() has to run before any of them. Entries go through the header fields
// and the grid model, and results are read back from the boxes, the message list and the database.
class AssemblyWindow : public ztest::MasterDbTest {
protected:
    // The lots give the figures used below: A has 3 at cost 10 and a later 5 at 12, so 8 on hand,
    // and B has 10 at 4. The two costs for A let a test tell the estimate made at entry from the
    // cost of the lots really taken.
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        ztest::tassemblyseed seed{raw()};
        seed.products();
        seed.lot("A", "PUR1", "2026050100000001", 3, 10, "", "2026-01-01 08:00:00");
        seed.lot("A", "PUR2", "2026050200000001", 5, 12, "", "2026-01-02 08:00:00");
        seed.lot("B", "PUR3", "2026050100000001", 10, 4, "", "2026-01-01 08:00:00");
    }
    // The window is deleted before the base fixture is taken down, because its datasets work on
    // the database that fixture provides.
    void TearDown() override
    {
        delete w;
        w = nullptr;
        MasterDbTest::TearDown();
    }
    // Replaces any window opened earlier in the test, so a reference kept from a previous call is
    // dead afterwards. The two dialogs that would block a test are swapped for callbacks before
    // the window is used.
    tfrmproductassemblefo &open()
    {
        delete w;
        w = new tfrmproductassemblefo();
        // no supervisor answers here: a missing right stays missing
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        // Reads autofillqty when the question comes up, not when the window opens, so a test can
        // change the answer between two entries. Zero acts as a cancelled dialog.
        w->askquantity = [this](double &qty) {
            qty = autofillqty;
            return autofillqty > 0;
        };
        w->resize(1200, 700);
        return *w;
    }
    kit::SqlQuery *header() { return w->module().sqlproductassemble; }
    kit::SqlQuery *lines() { return w->module().sqlassembledetail; }
    kit::Field *hf(const char *name) { return header()->fieldByName(QString::fromLatin1(name)); }
    bool enterheader(const char *field, const QString &value) { return hf(field)->enterText(value); }
    // Writes to the row the line dataset currently stands on, so move the dataset first to edit
    // another line. The result is the grid model's own, which lets a test check that a value was
    // refused. An unknown column is recorded as a failure as well as returning false, so it can't
    // pass for a refusal.
    bool cell(const char *field, const QVariant &value)
    {
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = w->wgrid->gridmodel().index(lines()->currentDisplayRow(), c);
                w->wgrid->setCurrentIndex(at);
                return w->wgrid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    // Posts a line still in edit before appending the next, and leaves the new one in edit, so the
    // caller posts the last line. The product goes in before the quantity because the quantity is
    // checked against that product's stock. A failed assertion here leaves this helper but not the
    // calling test.
    void line(const char *product, const char *qty)
    {
        if (lines()->editing())
            lines()->post();
        lines()->append();
        ASSERT_TRUE(cell("productid", QString::fromLatin1(product))) << product;
        ASSERT_TRUE(cell("qty", QString::fromLatin1(qty)));
    }
    // A new assembly AS-1 at HO of `qty` FIN, the auto-fill question answered No.
    void start(const char *qty)
    {
        w->wbuttonsdetail->donew();
        ASSERT_TRUE(header()->editing());
        ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
        ASSERT_TRUE(enterheader("id", QStringLiteral("AS-1")));
        // No applies to the product entry alone. The answer goes back to Yes right after it, so
        // the later confirmation of a save is accepted.
        answer = QMessageBox::No;
        ASSERT_TRUE(enterheader("productid", QStringLiteral("FIN")));
        answer = QMessageBox::Yes;
        ASSERT_TRUE(enterheader("qty", QString::fromLatin1(qty)));
    }
    std::string value(const std::string &sql) { return raw().value(sql); }
    // A number as a box shows it, in whatever display format the options hold.
    static double shown(const QLineEdit *box) { return box->text().remove(u',').toDouble(); }
    // The messages but the bar's confirmation of a save.
    std::string told()
    {
        QStringList m = messages;
        m.removeAll(QStringLiteral("Save changes?"));
        return s(m.join(u'|'));
    }

    // Owned by the fixture: open() replaces it and TearDown() deletes it.
    tfrmproductassemblefo *w = nullptr;
    double autofillqty = 0;
};

TEST_F(AssemblyWindow, AnAssemblyEnteredSavedAndPrintedFromTheWindow)
{
    kit::setapppath(zomreltest::stagedPath("/"));
    for (const char *right : {"020004", "020005", "020006"})
        setright(right, "True");
    open();
    EXPECT_TRUE(w->readonly());
    start("2");
    EXPECT_EQ(s(hf("departement")->asString()), "WH");
    EXPECT_EQ(s(w->wgroupname->text()), "Gift hamper");
    EXPECT_EQ(s(hf("unit")->asString()), "PCS");
    // The product is typed by its alias, and the field must then hold the real id A.
    line("A-ALIAS", "6");
    EXPECT_EQ(s(lines()->fieldByName(QStringLiteral("productid"))->asString()), "A");
    line("SVC", "2");
    lines()->post();
    EXPECT_EQ(s(w->wamtitem->text()), "2");
    // the estimated unit cost: (6 x 10 + 2 x 50) / 2 at the entry-time costs
    EXPECT_EQ(hf("cogs")->asFloat(), 80);
    ztest::screenshot(w, QStringLiteral("productassemble-entered"));
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_TRUE(w->readonly());
    // The save takes the oldest lot first: 6 of A are 3 at 10 and 3 at 12, which is 66. With 2 x
    // 50 for SVC that makes 166, or 83 for each of the 2 FIN, where the estimate said 80. SVC is
    // costed but leaves no stock row.
    EXPECT_EQ(value("select group_concat(concat(productid,':',invin+0,'/',invout+0,'@',invvalue+0) order by id "
                    "separator ' ') from inventory where transid='AS-1'"),
              "A:0/3@10 A:0/3@12 FIN:2/0@83");
    EXPECT_EQ(value("select cogs+0 from productassemble where id='AS-1'"), "83");
    EXPECT_TRUE(ztest::balancedentry(raw(), "AS-1"));
    EXPECT_EQ(shown(w->wsumcogs), 166);
    ztest::screenshot(w, QStringLiteral("productassemble-saved"));

    // printed to a file through the bar: the action dialog answers OK
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs o = saved;
    o.dialog = [](kelvo::TKelvo &) { return true; };
    kelvo::setkelvooutputs(o);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("assembly.pdf"));
    // The stub dialog accepts without choosing anything, so the destination and the file name are
    // set on the report beforehand.
    w->TKelvo1->PrintDestination = kelvo::pd_PDF;
    w->TKelvo1->OutputFileName = pdf;
    w->wbuttonsdetail->doprint();
    kelvo::setkelvooutputs(saved);
    ASSERT_TRUE(QFile::exists(pdf)) << s(messages.join(u'|'));
    if (!qEnvironmentVariableIsEmpty("ZOMREL_SCREENSHOTS"))
        QFile::copy(pdf, qEnvironmentVariable("ZOMREL_SCREENSHOTS") + QStringLiteral("/productassemble.pdf"));
    // The PDF is read back as text, which needs pdftotext on the search path. If it can't be
    // started, the wait returns false and the test stops there.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *expected : {"PRODUCT ASSEMBLY", "AS-1", "Gift hamper", "Chocolate", "Packing work", "166.00"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(expected))) << expected << "\n" << s(printed);
    // the Indonesian template reads as well
    kelvo::TKelvo id;
    EXPECT_TRUE(id.loadreportfile(zomreltest::sourcePath("/data/transaction/ProductAssemble-ID.kvo")));
}

TEST_F(AssemblyWindow, TheLinesAreFilledFromTheLastAssemblyWhenAsked)
{
    // The earlier assembly is written straight to the tables: 4 FIN made from 8 A and 2 B, so each
    // FIN takes 2 A and half a B.
    raw().exec("insert into productassemble (id,transdate,transtime,division,departement,productid,unit,qty) values "
               "('OLD-1','2025-12-20','10:00:00','HO','WH','FIN','PCS',4)");
    raw().exec("insert into productassembledetail (transid,productid,unit,qty) values ('OLD-1','A','PCS',8),"
               "('OLD-1','B','PCS',2)");
    open();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("id", QStringLiteral("AS-2")));
    // the quantity dialog cancelled: nothing changes
    messages.clear();
    autofillqty = 0;
    ASSERT_TRUE(enterheader("productid", QStringLiteral("FIN")));
    EXPECT_EQ(s(messages.join(u'|')), "This product was assembled before. Fill the lines from its last assembly?");
    EXPECT_EQ(lines()->recordCount(), 0);
    EXPECT_EQ(hf("qty")->asFloat(), 0);
    // 10 asked for: 20 of A lowered to the 8 on hand, 5 of B
    autofillqty = 10;
    messages.clear();
    // The same product again, with a trailing space so that the text differs from the first entry.
    // This time the dialog gives 10 and the lines are filled.
    ASSERT_TRUE(enterheader("productid", QStringLiteral("FIN ")));
    EXPECT_EQ(hf("qty")->asFloat(), 10);
    EXPECT_EQ(s(w->wamtitem->text()), "2");
    // The sum is taken after the lowering: 8 of A and 5 of B, not the 25 that the recipe asks for.
    EXPECT_EQ(s(w->wsumqty->text()), "13");
    EXPECT_TRUE(messages.contains(QStringLiteral("The quantity was lowered to the stock on hand.")))
        << s(messages.join(u'|'));
}

TEST_F(AssemblyWindow, TheSaveIsRefusedWithItsReason)
{
    setright("020010", "False"); // numbers typed
    open();
    // The cases build on each other. Each one fills in the field the previous refusal named, so
    // the next check is reached, and changing their order would change the messages.
    struct Case {
        const char *what;
        std::function<void()> set;
        const char *message;
        QWidget *focus;
    } cases[] = {
        {"no number", [] {}, "Transaction ID may not be blank.", nullptr},
        {"no product", [this] { enterheader("id", QStringLiteral("AS-3")); },
         "The product to assemble may not be blank.", nullptr},
        {"no quantity", [this] { enterheader("productid", QStringLiteral("FIN")); }, "The quantity may not be zero.",
         nullptr},
    };
    w->wbuttonsdetail->donew();
    enterheader("division", QStringLiteral("HO"));
    // The same new assembly stays in edit through all the cases, and what one case enters is still
    // there for the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        messages.clear();
        w->wbuttonsdetail->dosave();
        EXPECT_FALSE(w->lastsaveok());
        EXPECT_TRUE(header()->editing());
        EXPECT_EQ(told(), c.message);
    }
    // a negative finished quantity is not taken
    messages.clear();
    EXPECT_FALSE(enterheader("qty", QStringLiteral("-3")));
    EXPECT_EQ(s(messages.join(u'|')), "The quantity to assemble must be above zero.");
    // the line grid waits for a finished quantity
    messages.clear();
    // The message comes from the grid receiving the focus, so the window has to be shown and
    // active and the events have to run. The quantity is still unset here because the -3 was
    // refused.
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    w->wgrid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s(messages.join(u'|')), "Enter the quantity to assemble first.");
    // more than the stock: the line is lowered, a negative one refused
    enterheader("qty", QStringLiteral("1"));
    messages.clear();
    // The 20 is accepted but cut to the 8 on hand, while the two bad entries after it are refused
    // outright and leave the 8 in place. The joined messages check the order as well as the texts.
    line("A", "20");
    EXPECT_EQ(lines()->fieldByName(QStringLiteral("qty"))->asFloat(), 8);
    EXPECT_FALSE(cell("qty", QStringLiteral("-1")));
    EXPECT_FALSE(cell("qty", QStringLiteral("six")));
    EXPECT_EQ(lines()->fieldByName(QStringLiteral("qty"))->asFloat(), 8);
    EXPECT_EQ(s(messages.join(u'|')), "The quantity was lowered to the stock on hand.|A quantity may not be below "
                                      "zero.|This is not a number.");
    EXPECT_EQ(value("select count(*) from productassemble"), "0");
}

TEST_F(AssemblyWindow, ASellingPriceIsWrittenOnlyWithTheSave)
{
    setright("008003", "True");
    open();
    start("1");
    line("A", "2");
    line("B", "1");
    lines()->post();
    // The check fills the price boxes: FIN sells at 3000 now, its parts come to 2500, and the
    // difference is 500. The proposed new price is 2500.
    w->btncheck->click();
    EXPECT_EQ(shown(w->wcurrprice), 3000);
    EXPECT_EQ(shown(w->wassmprice), 2500);
    EXPECT_EQ(shown(w->wdeltaprice), 500);
    EXPECT_EQ(shown(w->wpricechange), 2500);
    ASSERT_TRUE(w->btnupdate->isEnabled());
    w->btnupdate->click();
    EXPECT_EQ(value("select salesprice1+0 from product where id='FIN'"), "3000"); // not before the save
    // the lots ran short meanwhile: the save fails and takes the price with it
    raw().exec("update inventory set invin=0.5 where productid='A'");
    messages.clear();
    w->wbuttonsdetail->dosave();
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(header()->editing());
    EXPECT_NE(told().find("Not enough stock"), std::string::npos) << told();
    EXPECT_EQ(value("select salesprice1+0 from product where id='FIN'"), "3000");
    EXPECT_EQ(value("select count(*) from productassemble"), "0");
    // stock back: saved with its price
    raw().exec("update inventory set invin=3 where reference='PUR1'");
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_EQ(value("select salesprice1+0 from product where id='FIN'"), "2500");
}

TEST_F(AssemblyWindow, EditingAndDeletingNeedTheirRight)
{
    setright("020014", "False");
    open();
    start("1");
    line("A", "1");
    lines()->post();
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    // without the right and without an approval nothing happens
    w->wbuttonsdetail->doedit();
    EXPECT_FALSE(header()->editing());
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(value("select count(*) from productassemble"), "1");
    EXPECT_EQ(value("select count(*) from logtransactions"), "0");

    // The window is already open when the right changes, so the right has to be read when the
    // button is used.
    setright("020014", "True");
    w->wbuttonsdetail->doedit();
    ASSERT_TRUE(header()->editing());
    // The log row is there as soon as the edit begins, before anything is changed or saved.
    EXPECT_EQ(value("select concat(fromtransaction,'|',summary) from logtransactions"),
              "17|EDIT TRANSACTION => ID:AS-1GROUP ID => ID:FIN; ITEM:1; QUANTITY:1; VALUE:" + s(w->wsumcogs->text()));
    w->wbuttonsdetail->docancel();
    EXPECT_FALSE(header()->editing());
    // The delete has to clear the assembly's stock rows and journal entry along with its header.
    // The log is counted by its DELETE text because the row from the cancelled edit carries the
    // same number 17.
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(value("select count(*) from productassemble"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transid='AS-1'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='AS-1'"), "0");
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=17 and summary like 'DELETE%'"), "1");
    EXPECT_TRUE(header()->isEmpty());
}

} // namespace
