// The purchase return window prints its shipped template in each print
// model, in both languages: the lines as entered, one row per product
// group, or one row per product with its quantities summed.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/testpaths.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// Fixture that seeds one supplier, two products in two groups and the rights, then drives a real
// purchase window through its datasets and grid. One window is open at a time, held in w, and
// every helper reaches the form through it.
class PurchaseReturnPrint : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        // Purchases and returns get separate number patterns and counters. In printf terms %.5d
        // pads to five digits, so 1 gives PB00001 for a purchase and PR00001 for a return.
        raw().exec("update division set frmpurchaseid='PB%.5d',purchaseidno=0,frmpurchasereturnid='PR%.5d',"
                   "purchasereturnidno=0 where id='HO'");
        // The credit limit is far above the 27 this test buys.
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc,termofpayment,creditlimit) values ('SUP1','Main supplier',"
                   "'GENERAL',1,'21.002','14.002','42.003','42.002','42.004','',1000000)");
        // Key checks are off only on this connection and only for the group and product rows.
        // Turning them on again does not recheck rows already inserted, so a wrong reference here
        // would pass silently.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into productgroup (id,name,parent,isgroup) values ('G1','Bath','',0),('G2','Linen','',0)");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,inventoryacc,"
                   "taxacc,taxtype,productgroup) values ('P1','8991001','Soap','PCS','PCS',1,0,4,'13.001','21.004',0,"
                   "'G1'),('P2','8991002','Towel','PCS','PCS',1,0,3,'13.002','21.004',0,'G2')");
        raw().exec("set foreign_key_checks=1");
        // the tester's default purchaser fills the required purchaser of a document
        raw().exec("insert into employee (id,name,employeegroup,isactive) values ('E0','Default buyer','GENERAL',1)");
        setright("024002", "E0");
        setright("033013", "True");
        setright("031014", "True");
        setright("034013", "True");
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture is taken down, and w is cleared so that
        // no later delete meets a stale pointer.
        delete w;
        w = nullptr;
        MasterDbTest::TearDown();
    }
    // Mode 1 is used below for a purchase and mode 2 for a return. Each call destroys the previous
    // window, so a reference returned earlier is dead afterwards.
    tfrmpurchasefo &open(int mode)
    {
        delete w;
        w = new tfrmpurchasefo(mode);
        // Answers the approval prompt with 0 at once, so that no modal window waits for a user.
        // The hook is set on each new window.
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        return *w;
    }
    // These two read w on each call, so they follow the window opened last.
    kit::SqlQuery *header() { return w->module().sqlpurchase; }
    kit::SqlQuery *lines() { return w->module().sqlpurchasedetail; }
    bool enterheader(const char *field, const QString &value)
    {
        return header()->fieldByName(QString::fromLatin1(field))->enterText(value);
    }
    // Types into the grid's model as a user would, in the dataset's current row. The column is
    // found by field name, so the order of the columns does not matter.
    bool cell(const char *field, const QString &value)
    {
        kit::DbGrid *grid = w->wgrid;
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = grid->gridmodel().index(lines()->currentDisplayRow(), c);
                grid->setCurrentIndex(at);
                return grid->gridmodel().setData(at, value, Qt::EditRole);
            }
        // Records the failure without stopping; the false result lets the caller's ASSERT_TRUE
        // stop.
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    // Soap on two lines (2 and 3) and a towel, as a purchase or a return.
    void enterlines(const char *qtyfield, bool price)
    {
        // Product, quantity, price. The amounts are 2*4 + 3*4 + 1*7 = 27, of which soap makes 20.
        const char *rows[][3] = {{"P1", "2", "4"}, {"P1", "3", "4"}, {"P2", "1", "7"}};
        for (const auto &r : rows) {
            // The row of the previous pass is still being edited and is posted before the next is
            // appended. The last row is posted after the loop.
            if (lines()->editing())
                lines()->post();
            lines()->append();
            ASSERT_TRUE(cell("productid", QString::fromLatin1(r[0]))) << s(messages.join(u'\n'));
            ASSERT_TRUE(cell(qtyfield, QString::fromLatin1(r[1])));
            if (price)
                ASSERT_TRUE(cell("price", QString::fromLatin1(r[2])));
        }
        lines()->post();
    }
    tfrmpurchasefo *w = nullptr;
};

TEST_F(PurchaseReturnPrint, TheShippedTemplatesPrintEachPrintModel)
{
    // bought on credit, then all of it sent back against the invoice
    tfrmpurchasefo &buy = open(1);
    buy.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    enterlines("purchaseqty", true);
    buy.wbuttonsdetail->dosave();
    ASSERT_TRUE(buy.lastsaveok()) << s(messages.join(u'\n'));
    // Copied out now, because opening the return window deletes this one.
    const QString invoice = header()->fieldByName(QStringLiteral("purchaseid"))->asString();

    tfrmpurchasefo &f = open(2);
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(header()->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    ASSERT_TRUE(enterheader("purchaseidref", invoice)) << s(messages.join(u'\n'));
    if (!lines()->isEmpty()) { // the invoice's lines taken over: typed again below
        while (!lines()->isEmpty()) {
            lines()->first();
            lines()->remove();
        }
    }
    // No price is typed here, so the 27.00 expected in print depends on prices the form supplies
    // itself.
    enterlines("returnqty", false);
    // The two soap lines must stay separate, or the lines model could not print Soap twice.
    ASSERT_EQ(lines()->recordCount(), 3);
    f.wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));

    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    // Both callbacks report success without showing a dialog or reaching a printer, so run() can
    // finish and the pages can be read from the report.
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [](kelvo::TKelvo &, kelvo::printdestinationty, bool) { return true; };
    kelvo::setkelvooutputs(outputs);
    struct Case {
        QRadioButton *model;
        const char *what;
        // a cell's text and how often it prints (the soap group's gross and net are 20)
        std::vector<std::pair<const char *, int>> counts;
    };
    // Counts are of whole cells, so "5" (2 + 3 soaps) does not match inside a longer text. The
    // zero counts show that rows of another model did not print.
    const Case cases[] = {
        {options->wstandard, "lines", {{"Soap", 2}, {"Towel", 1}, {"Bath", 0}, {"Linen", 0}}},
        {options->wgroupdetail, "groups", {{"Bath", 1}, {"Linen", 1}, {"G1", 1}, {"20", 2}, {"Soap", 0}, {"Towel", 0}}},
        {options->wgroupsn, "products", {{"Soap", 1}, {"Towel", 1}, {"5", 1}, {"Bath", 0}}},
    };
    for (const char *lang : {"-EN.kvo", "-ID.kvo"})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(lang) + " " + c.what);
            // The print model is read from the shared options, so it is chosen before the report
            // runs.
            c.model->setChecked(true);
            kelvo::TKelvo *r = f.report();
            ASSERT_NE(r, nullptr);
            r->setreportfilename(zomreltest::sourcePath("/data/transaction/PurchaseReturn") + QLatin1String(lang));
            r->PrintDestination = kelvo::pd_Printer;
            EXPECT_TRUE(f.run(tdocaction::print)) << s(messages.join(u'\n'));
            QStringList texts; // the cells of every printed row
            // Each printed row is one string with tabs between its cells.
            for (const kelvo::tmetapage &p : r->metapages())
                for (const QString &row : p.texts())
                    texts << row.split(u'\t');
            // One page also shows that pages of earlier passes did not pile up.
            EXPECT_EQ(r->metapages().size(), 1u) << s(texts.join(u'|'));
            for (const auto &[text, count] : c.counts)
                EXPECT_EQ(texts.count(QString::fromLatin1(text)), count) << text << ": " << s(texts.join(u'|'));
            // the return's total stands under every model
            EXPECT_TRUE(texts.contains(QStringLiteral("27.00"))) << s(texts.join(u'|'));
        }
    // The choice lives in options, not in the window, so it is set back to the lines model.
    options->wstandard->setChecked(true);
    kelvo::setkelvooutputs(saved);
}

} // namespace
