// The packing check: an invoice taken only while unpacked; a scan counts on
// the first line of its product (or serial number) with a whole unit left;
// an over-scan is refused; less than one unit left completes a line; the
// invoice is marked packed once, also when two stations finish it.
#include "inventory/frmpacking.h"
#include "inventory/packingcheck.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqltransaction.h"
#include "support/appfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using S = tpackingsound;

class PackingDb : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("set @mode=@@sql_mode");
        raw().exec("set sql_mode=''");
        raw().exec("insert into sales (salesid,salesdate,customerid,packed) values ('INV1',curdate(),'',0),"
                   "('INV2',curdate(),'',0),('DONE',curdate(),'',1)");
        raw().exec("insert into salesdetail (salesid,productid,snproduct,salesqty,unit) values "
                   "('INV1','P1','',2,'PCS'),('INV1','P1','',1,'PCS'),('INV1','P2','SN-7',1,'PCS'),"
                   "('INV1','P3','',0,'PCS'),('INV2','P1','',1.5,'KG')");
        raw().exec("set sql_mode=@mode");
        raw().exec("set foreign_key_checks=1");
    }
    std::string packed(const char *id)
    {
        return raw().value(std::string("select packed from sales where salesid='") + id + "'");
    }
};

TEST_F(PackingDb, ScansFillTheFirstOpenLineAndFinishOnce)
{
    tpackingcheck c(frmoptionsfo->wmysql, *frmoptionsfo->wtrans);
    EXPECT_EQ(c.scan(QStringLiteral("DONE")), S::refused); // packed already
    EXPECT_EQ(c.scan(QStringLiteral("NOPE")), S::refused);
    EXPECT_EQ(c.mode(), tpackingcheck::tmode::invoice);
    EXPECT_EQ(c.scan(QStringLiteral("INV1")), S::invoiceaccepted);
    ASSERT_EQ(c.lines().size(), 4u);
    EXPECT_EQ(c.currentline(), 0); // the window's grid starts on the first line
    const struct {
        const char *scan;
        S sound;
        std::vector<double> packed; // per line afterwards
    } steps[] = {
        {"INV1", S::refused, {0, 0, 0, 0}},    // an invoice number is no product
        {"p1", S::unitcounted, {1, 0, 0, 0}},  // any case
        {"P1", S::unitcounted, {2, 0, 0, 0}},
        {"P1", S::unitcounted, {2, 1, 0, 0}},  // the first line is full: the next one of P1
        {"P1", S::refused, {2, 1, 0, 0}},      // over-scan
        {"sn-7", S::unitcounted, {2, 1, 1, 0}}, // by serial number; the last open unit
    };
    for (size_t i = 0; i + 1 < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].scan);
        EXPECT_EQ(c.scan(QString::fromLatin1(steps[i].scan)), steps[i].sound);
        std::vector<double> got;
        for (const tpackingline &l : c.lines())
            got.push_back(l.packed);
        EXPECT_EQ(got, steps[i].packed);
        EXPECT_EQ(packed("INV1"), "0");
    }
    // The last unit completes the invoice (the line of quantity 0 is complete from the start).
    EXPECT_EQ(c.scan(QStringLiteral("sn-7")), S::finished);
    EXPECT_EQ(packed("INV1"), "1");
    EXPECT_EQ(c.mode(), tpackingcheck::tmode::invoice);
    EXPECT_EQ(c.scan(QStringLiteral("INV1")), S::refused);
}

TEST_F(PackingDb, LessThanAUnitLeftCompletesAndTwoStationsFinishOnce)
{
    tpackingcheck one(frmoptionsfo->wmysql, *frmoptionsfo->wtrans);
    tpackingcheck two(frmoptionsfo->wmysql, *frmoptionsfo->wtrans);
    ASSERT_EQ(one.scan(QStringLiteral("INV2")), S::invoiceaccepted);
    ASSERT_EQ(two.scan(QStringLiteral("INV2")), S::invoiceaccepted);
    // 1.5 KG: one scan leaves half a unit, which completes the line.
    EXPECT_EQ(one.scan(QStringLiteral("P1")), S::finished);
    EXPECT_EQ(packed("INV2"), "1");
    // The other station finishing the same invoice marks nothing again.
    EXPECT_EQ(two.scan(QStringLiteral("P1")), S::refused);
    EXPECT_EQ(packed("INV2"), "1");
    EXPECT_EQ(tpackingcheck::countinvoices(frmoptionsfo->wmysql, frmoptionsfo->wtrans, true), 2);
    EXPECT_EQ(tpackingcheck::countinvoices(frmoptionsfo->wmysql, frmoptionsfo->wtrans, false), 1);
}

// A database that refuses the mark: the failure goes up to the one who
// scanned (the program shows it), the invoice stays unpacked and the check
// stays on its lines.
TEST_F(PackingDb, AMarkTheDatabaseRefusesIsRaisedAndLeavesTheInvoiceOpen)
{
    raw().exec("create trigger znopack before update on sales for each row signal sqlstate '45000' "
               "set message_text='no packing today'");
    tpackingcheck c(frmoptionsfo->wmysql, *frmoptionsfo->wtrans);
    ASSERT_EQ(c.scan(QStringLiteral("INV2")), S::invoiceaccepted);
    try {
        c.scan(QStringLiteral("P1"));
        ADD_FAILURE() << "no failure raised";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("no packing today"), std::string::npos) << e.what();
    }
    raw().exec("drop trigger znopack");
    EXPECT_EQ(packed("INV2"), "0");
    EXPECT_EQ(c.mode(), tpackingcheck::tmode::product);
    EXPECT_EQ(c.salesid().toStdString(), "INV2");
}

TEST_F(PackingDb, TheWindowAnswersEachScanWithItsSoundAndCounts)
{
    std::unique_ptr<tfrmpackingfo> w(new tfrmpackingfo);
    EXPECT_EQ(w->wunpacked->text().toStdString(), "2");
    EXPECT_EQ(w->wpacked->text().toStdString(), "1");
    auto scan = [&](const char *text) {
        w->wbarcode->setText(QString::fromLatin1(text));
        QTest::keyClick(w->wbarcode, Qt::Key_Return);
    };
    scan("INV2");
    EXPECT_EQ(w->locDetails->recordCount(), 1);
    scan("X");
    scan("P1");
    EXPECT_EQ(w->played, (QStringList{QStringLiteral("audio/success2.wav"), QStringLiteral("audio/fail.wav"),
                                      QStringLiteral("audio/finish.wav")}));
    EXPECT_TRUE(w->wbarcode->text().isEmpty());
    EXPECT_EQ(w->wunpacked->text().toStdString(), "1");
    EXPECT_EQ(w->wpacked->text().toStdString(), "2");
    EXPECT_EQ(w->locDetails->recordCount(), 0);
    // The four sounds are shipped.
    for (const char *f : {"success.wav", "success2.wav", "fail.wav", "finish.wav"})
        EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/audio/") + QString::fromLatin1(f))) << f;
}

} // namespace
