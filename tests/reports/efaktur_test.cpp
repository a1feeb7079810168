// The tax-invoice export: the amounts of a line, the rows of the layout,
// the selection on a small company and the file the export writes.
#include "reports/engine/efaktur.h"
#include "reports/finance/repefaktur.h"

#include "app/menurights.h"
#include "dataentry/eximdata.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "dataentry/texim.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "support/appfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QApplication>

namespace {

using reports::tefakturline;
using reports::tefakturtax;

TEST(EfakturAmountsTest, LineTaxBaseAndPricesFollowTheRateAndWhetherPricesHoldTheTax)
{
    // A line and what the layout must show for it. The whole amounts are qint64 since a line can
    // pass 32 bits; the prices and the quantity are compared as text, because rounding them is
    // left to efakturwholetext. In the 12% case 70 holds a tax of 7.5, written as 8, and the base
    // is the remaining 62, so the two still add up to 70.
    struct Case {
        const char *name;
        double percent;
        int inclusive;
        double price, qty, disc;
        qint64 ppn, dpp;
        const char *unit, *total, *qtytext;
    } cases[] = {
        {"inclusive 10%", 10, 1, 110, 1, 0, 10, 100, "100", "100", "1"},
        {"exclusive 10% with a discount", 10, 0, 50, 3, 10, 14, 140, "50", "150", "3"},
        {"exclusive 10%, the half away from zero", 10, 0, 45, 3, 0, 14, 135, "45", "135", "3"},
        {"rate 0", 0, 1, 45, 3, 5, 0, 130, "45", "135", "3"},
        // 70 / 1.12 * 0.12 is 7.4999... in binary arithmetic; the layout's 7.5 rounds up.
        {"inclusive 12%, exactly a half", 12, 1, 70, 1, 0, 8, 62, "62", "62", "1"},
        {"a fractional quantity", 10, 0, 10, 2.4, 0, 2, 24, "10", "24", "2"},
        // rates of one percent and less count as rates too
        {"inclusive 1%", 1, 1, 101, 1, 0, 1, 100, "100", "100", "1"},
        {"exclusive 1%, the half away from zero", 1, 0, 150, 1, 0, 2, 150, "150", "150", "1"},
        // Beyond 32 bits: the line is written, not refused.
        {"a line of 3,000,000,000", 10, 0, 3000000000.0, 1, 0, 300000000, 3000000000LL, "3000000000",
         "3000000000", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tefakturtax tax;
        tax.percent = c.percent;
        tax.inclusive = c.inclusive;
        const reports::tefakturamounts a = reports::efakturlineamounts(tax, c.price, c.qty, c.disc);
        EXPECT_EQ(a.ppn, c.ppn);
        EXPECT_EQ(a.dpp, c.dpp);
        EXPECT_EQ(reports::efakturwholetext(a.unitprice), QString::fromLatin1(c.unit));
        // The total is taken before the discount: 50 x 3 gives 150 in the second case, while the
        // base is 140.
        EXPECT_EQ(reports::efakturwholetext(a.totalprice), QString::fromLatin1(c.total));
        EXPECT_EQ(reports::efakturwholetext(c.qty), QString::fromLatin1(c.qtytext));
    }
    // Negative halves also go away from zero, and a small negative amount comes out without a
    // minus sign. Large numbers carry no thousands separator.
    EXPECT_EQ(reports::efakturwholetext(-2.5), QStringLiteral("-3"));
    EXPECT_EQ(reports::efakturwholetext(-0.4), QStringLiteral("0"));
    EXPECT_EQ(reports::efakturwholetext(1234567.5), QStringLiteral("1234568"));
}

// A line of one fixed buyer and date, so a test names only what it varies. The number 1.2-3 and
// the tax number 01.234 hold punctuation on purpose: the rows must show 123 and 01234.
tefakturline line(const char *salesid, const char *product, double price, double qty, double disc = 0)
{
    tefakturline l;
    l.salesid = QString::fromLatin1(salesid);
    l.salesdate = QStringLiteral("2026/03/05");
    l.taxprintid = QStringLiteral("1.2-3");
    l.customerid = QStringLiteral("C1");
    l.customername = QStringLiteral("Toko A");
    l.npwp = QStringLiteral("01.234");
    l.productid = QString::fromLatin1(product);
    l.productname = QStringLiteral("Name");
    l.price = price;
    l.salesqty = qty;
    l.valuedisc = disc;
    return l;
}

TEST(EfakturRowsTest, InvoicesHeadTheirLinesAndNumbersComeFromTheSaleOrTheCounter)
{
    tefakturtax tax;
    tax.percent = 10;
    // The lines of S1 stand next to each other, as the order of the selection statement delivers
    // them. With tax at 10 percent on top they give 140 and 135 for S1 and 110 for S2.
    const std::vector<tefakturline> lines{line("S1", "P1", 50, 3, 10), line("S1", "P2", 45, 3),
                                          line("S2", "P1", 110, 1)};
    // The start value is the last number already used: 100 makes A00101 the first number, and
    // after two invoices the counter stands at 102. The digits are a minimum width, so 123 with a
    // width of 2 is not cut.
    struct Case {
        const char *name;
        bool manual;
        const char *prefix;
        qint64 start;
        int digits;
        QStringList numbers;
        qint64 last;
    } cases[] = {
        {"from the sales", false, "A", 100, 5, {"123", "123"}, 100},
        {"manual, five digits", true, "A", 100, 5, {"A00101", "A00102"}, 102},
        {"manual, a longer number kept whole", true, "A", 122, 2, {"A123", "A124"}, 124},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reports::tefakturnumbering n;
        n.manual = c.manual;
        n.prefix = QString::fromLatin1(c.prefix);
        n.start = c.start;
        n.digits = c.digits;
        const reports::tefakturrows r = reports::efakturrows(lines, tax, n);
        // Two title rows, then an invoice row with two lines and an invoice row with one: 2 + 3 +
        // 2. The FK titles are not among them; in the file they come from the field names.
        ASSERT_EQ(r.rows.size(), 7u);
        // The shorter LT and OF rows are filled up with empty fields to the width of an invoice
        // row.
        for (const QStringList &row : r.rows)
            EXPECT_EQ(row.size(), 20);
        EXPECT_EQ(r.rows[0].first(), QStringLiteral("LT"));
        EXPECT_EQ(r.rows[1].first(), QStringLiteral("OF"));
        EXPECT_EQ(r.rows[2].mid(0, 4), (QStringList{"FK", "01", "0", c.numbers.at(0)}));
        EXPECT_EQ(r.rows[2].mid(10, 2), (QStringList{"275", "28"})); // 140 + 135, 14 + 14
        EXPECT_EQ(r.rows[3].mid(0, 2), (QStringList{"OF", "P1"}));
        EXPECT_EQ(r.rows[4].mid(0, 2), (QStringList{"OF", "P2"}));
        EXPECT_EQ(r.rows[5].at(3), c.numbers.at(1));
        EXPECT_EQ(r.rows[5].mid(10, 2), (QStringList{"110", "11"}));
        // Without manual numbering the counter is handed back as it came, here 100.
        EXPECT_EQ(r.counter, c.last);
        EXPECT_EQ(r.invoices, 2);
    }
    // No line: the two title rows, the counter where it started.
    reports::tefakturnumbering manual;
    // The titles do not depend on there being lines, and an empty run uses up no number.
    manual.manual = true;
    manual.start = 41;
    const reports::tefakturrows none = reports::efakturrows({}, tax, manual);
    EXPECT_EQ(none.rows.size(), 2u);
    EXPECT_EQ(none.counter, 41);
    EXPECT_EQ(none.invoices, 0);
}

TEST(EfakturRowsTest, BuyerNameReferenceAndDateFields)
{
    // The tax number as stored and the code of the tax, then the three fields they must lead to.
    // Fifteen zeros, with or without punctuation, put the customer id and the NIK and NAMA marks
    // before the name. An empty tax number does not do that.
    struct Case {
        const char *npwp, *code, *written, *name, *reference;
    } cases[] = {
        // the import takes the digits alone; fifteen zeros stand for no tax number
        {"000000000000000", "01", "000000000000000", "C1#NIK#NAMA#Toko A", ""},
        {"00.000.000.0-000.000", "01", "000000000000000", "C1#NIK#NAMA#Toko A", ""},
        {"01.234.567.8-901.000", "01", "012345678901000", "Toko A", ""},
        {"", "08", "", "Toko A", "S1"},
        {"01.234", "07", "01234", "Toko A", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.npwp) + " " + c.code);
        tefakturline l = line("S1", "P1", 10, 1);
        l.npwp = QString::fromLatin1(c.npwp);
        tefakturtax tax;
        tax.code = QString::fromLatin1(c.code);
        // Row 2 is the first invoice row, after the two titles. The default numbering takes the
        // number from the sale.
        const QStringList fk = reports::efakturrows({l}, tax, {}).rows.at(2);
        EXPECT_EQ(fk.at(1), QString::fromLatin1(c.code));
        EXPECT_EQ(fk.at(7), QString::fromLatin1(c.written));
        EXPECT_EQ(fk.at(8), QString::fromLatin1(c.name));
        EXPECT_EQ(fk.at(18), QString::fromLatin1(c.reference));
        // The stored text 2026/03/05 is split into month and year and written again with the day
        // first.
        EXPECT_EQ(fk.mid(4, 3), (QStringList{"03", "2026", "05/03/2026"}));
    }
}

TEST(EfakturSelectionTest, EveryIdIsABoundParameterAndTheTaxTypeAlwaysApplies)
{
    reports::treportrequest r;
    r.date1 = QDate(2026, 3, 1);
    r.date2 = QDate(2026, 3, 31);
    // The list is split at the semicolon into HO and a piece that would close a quoted text and
    // add a condition of its own. That piece must arrive whole as a value and leave no trace in
    // the statement.
    r.division = QStringLiteral("HO;x') or 1=1 -- ");
    r.product = QStringLiteral("group=G1;G2");
    r.currency = QStringLiteral("IDR");
    r.conditions[reports::ck_qty] = {QStringLiteral(">="), 2};
    // An operator outside the list drops its condition altogether, value included.
    r.conditions[reports::ck_disc] = {QStringLiteral("; delete"), 1};
    r.alloweddepartements = QStringLiteral("WH");
    const reports::tsqlandparams s = reports::efakturselectionsql(r, 3);
    EXPECT_FALSE(s.sql.contains(QStringLiteral("1=1")));
    // This condition is there without being asked for: lines with no quantity are not exported.
    // The user's own condition on the quantity comes in addition.
    EXPECT_TRUE(s.sql.contains(QStringLiteral("salesdetail.salesqty>0")));
    EXPECT_TRUE(s.sql.contains(QStringLiteral("salesdetail.salesqty>=:rp")));
    EXPECT_FALSE(s.sql.contains(QStringLiteral("delete")));
    // Looks only for valuedisc right after where or and, since the column may well stand in the
    // select list.
    EXPECT_FALSE(s.sql.contains(QStringLiteral("where salesdetail.valuedisc")) ||
                 s.sql.contains(QStringLiteral("and salesdetail.valuedisc")));
    EXPECT_TRUE(s.sql.contains(QStringLiteral("select id from product where taxtype=:rp")));
    // The row builder needs the lines of an invoice side by side, so the sale has to come first in
    // the order. The product then fixes the order of the lines in the file.
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral(" order by sales.salesid,salesdetail.productid")));
    QStringList values;
    for (const auto &p : s.params)
        values << p.second.toString();
    EXPECT_TRUE(values.contains(QStringLiteral("x') or 1=1 -- ")));
    EXPECT_TRUE(values.contains(QStringLiteral("G2")));
    EXPECT_TRUE(values.contains(QStringLiteral("WH")));
    // One parameter for each colon, so no placeholder is left unbound and no value is left over. A
    // literal time such as 10:00 in the statement would upset this count.
    EXPECT_EQ(s.sql.count(QLatin1Char(':')), s.params.size());
}

// A small company in which each line that must stay out of the export fails for one reason of its
// own. With the request of open(), S1 with two lines and S2 with one line remain.
class EfakturWindowTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->frmoptionsfo_onloaded();
        auto &c = raw();
        // The tables below are emptied and refilled without regard to the rows that refer to them,
        // which the foreign keys would otherwise refuse.
        c.exec("set foreign_key_checks=0");
        c.exec("delete from division");
        c.exec("delete from departement");
        c.exec("delete from taxes");
        c.exec("insert into division (id,isgroup) values ('HO',0),('BR',0)");
        // BRS belongs to the other division and OLD is not active, so WH is the only departement
        // whose lines are exported here.
        c.exec("insert into departement (id,division,isactive) values ('WH','HO',1),('BRS','BR',1),('OLD','HO',0)");
        // Type 1 puts the tax on top of the price, type 2 has it inside, and type 3 belongs to no
        // product, which gives a test an empty selection.
        c.exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values "
               "(1,'PPN','Exclusive',10,0,'01'),(2,'PPNI','Inclusive',10,1,'08'),(3,'NONE','Unused',0,0,'01')");
        // The address of C1 holds a comma, so the file must quote it. C2 has the fifteen zeros
        // that stand for no tax number.
        c.exec("insert into customer (id,name,address,taxid) values "
               "('C1','Toko A','Jl. Merdeka 1, Bandung','01.234.567.8-901.000'),"
               "('C2','Budi','Jl. B','000000000000000')");
        c.exec("insert into product (id,name,taxtype) values ('P1','Pen',1),('P2','Book',1),('P3','Ink',1),"
               "('P9','Other',2)");
        // The digits of this number are 0100002600000001. The invoice row shows the last thirteen,
        // 0002600000001, without the leading 010.
        sale("S1", "2026-03-05", "C1", "010.000-26.00000001");
        sale("S2", "2026-03-20", "C2", "010.000-26.00000002");
        sale("S3", "2026-04-01", "C1", "");
        // P2 is written before P1 on purpose: only the order in the statement can bring P1 first.
        detail("S1", "P2", 50, 3, 10, "WH");
        detail("S1", "P1", 45, 3, 0, "WH");
        detail("S2", "P3", 1000, 2, 0, "WH");
        detail("S2", "P1", 1000, 0, 0, "WH");  // no quantity: never exported
        detail("S2", "P2", 7, 1, 0, "OLD");    // an inactive departement
        detail("S2", "P9", 5, 1, 0, "WH");     // another tax type
        detail("S3", "P1", 1, 1, 0, "WH");     // after the period
        registerreportforms();
    }
    void TearDown() override
    {
        destroyselectmasters();
        destroyselectcommon();
        MasterDbTest::TearDown();
    }
    void sale(const char *id, const char *date, const char *customer, const char *taxprintid)
    {
        raw().exec(std::string("insert into sales (salesid,division,customerid,salesdate,salestime,kind,currtrans,"
                               "taxprintid) values ('") +
                   id + "','HO','" + customer + "','" + date + "','10:00:00',0,'IDR','" + taxprintid + "')");
    }
    // price is for one unit and disc for the whole line. No tax amount is stored, so the taxes in
    // the expected results come from the percentage of the tax type.
    void detail(const char *id, const char *product, double price, double qty, double disc, const char *dept)
    {
        raw().exec(std::string("insert into salesdetail (salesid,productid,unit,price,salesqty,valuedisc,departement)"
                               " values ('") +
                   id + "','" + product + "','PCS'," + std::to_string(price) + "," + std::to_string(qty) + "," +
                   std::to_string(disc) + ",'" + dept + "')");
    }
    // A window set to March 2026, IDR and tax type 1, but not yet processed, so a test can still
    // change a control. Rights have to be set before this call where a test depends on them.
    std::unique_ptr<trepefakturfo> open()
    {
        auto w = std::make_unique<trepefakturfo>();
        w->wdate1->setDate(QDate(2026, 3, 1));
        w->wdate2->setDate(QDate(2026, 3, 31));
        // Chosen by the stored value and not by position, so a new entry in the list does not move
        // the choice. A value that is missing gives -1 and clears the box, and the run would then
        // be empty.
        w->wcurrency->setCurrentIndex(w->wcurrency->findData(QStringLiteral("IDR")));
        w->wtaxtype->setCurrentIndex(w->wtaxtype->findData(1));
        return w;
    }
    // One field of all rows from top to bottom. It moves the cursor of the data set and leaves it
    // at the end.
    static QStringList column(kit::DataSet *ds, int field)
    {
        QStringList v;
        for (ds->first(); !ds->eof(); ds->next())
            v << ds->field(field)->asString();
        return v;
    }
};

TEST_F(EfakturWindowTest, TheExportedFileIsTheLayoutByteForByte)
{
    auto w = open();
    w->btnprocess_onexecute();
    const QString file = appdir.path() + QStringLiteral("/efaktur.csv");
    std::vector<int> fields;
    // The layout goes by position, so all fields are exported in their own order.
    for (int i = 0; i < w->locEfaktur->fieldCount(); ++i)
        fields.push_back(i);
    exportdelimited(*w->locEfaktur, file, QLatin1Char(','), fields, eximrange::allrows);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every line ends in CR and LF, the last one too, and only the address with the comma is
    // quoted. The 275 and 28 of S1 are the sums of its two lines, 135 + 140 and 14 + 14.
    const QByteArray expected =
        // The twenty FK titles.
        "FK,KD_JENIS_TRANSAKSI,FG_PENGGANTI,NOMOR_FAKTUR,MASA_PAJAK,TAHUN_PAJAK,TANGGAL_FAKTUR,NPWP,NAMA,"
        "ALAMAT_LENGKAP,JUMLAH_DPP,JUMLAH_PPN,JUMLAH_PPNBM,ID_KETERANGAN_TAMBAHAN,FG_UANG_MUKA,UANG_MUKA_DPP,"
        "UANG_MUKA_PPN,UANG_MUKA_PPNBM,REFERENSI,KODE_DOKUMEN_PENDUKUNG\r\n"
        // LT titles in the first fourteen fields, six empty.
        "LT,NPWP,NAMA,JALAN,BLOK,NOMOR,RT,RW,KECAMATAN,KELURAHAN,KABUPATEN,PROPINSI,KODE_POS,NOMOR_TELEPON,,,,,,\r\n"
        // OF titles in the first eleven fields, nine empty.
        "OF,KODE_OBJEK,NAMA,HARGA_SATUAN,JUMLAH_BARANG,HARGA_TOTAL,DISKON,DPP,PPN,TARIF_PPNBM,PPNBM,,,,,,,,,\r\n"
        // S1: P1 45 x 3 (135 / 14), P2 50 x 3 less 10 (140 / 14); the address holds the delimiter.
        "FK,01,0,0002600000001,03,2026,05/03/2026,012345678901000,Toko A,\"Jl. Merdeka 1, Bandung\","
        "275,28,0,,0,0,0,0,,\r\n"
        "OF,P1,Pen,45,3,135,0,135,14,0,0,,,,,,,,,\r\n"
        "OF,P2,Book,50,3,150,10,140,14,0,0,,,,,,,,,\r\n"
        // S2: a buyer without a tax number; only its one line of the tax type, quantity and departement.
        "FK,01,0,0002600000002,03,2026,20/03/2026,000000000000000,C2#NIK#NAMA#Budi,Jl. B,2000,200,0,,0,0,0,0,,\r\n"
        "OF,P3,Ink,1000,2,2000,0,2000,200,0,0,,,,,,,,,\r\n";
    EXPECT_EQ(f.readAll(), expected);
    EXPECT_EQ(w->jumfaktur->value(), 2);
}

TEST_F(EfakturWindowTest, TypedDepartementsAreCleanedAndAnEmptyRunKeepsTheCounters)
{
    // The user may see WH only, and this must be set before the window is opened.
    setright("004001", "WH");
    auto w = open();
    QLineEdit *dept = w->listedit(treportfilter::departement);
    dept->setText(QStringLiteral("WH;BRS"));
    // Called by hand, since setting the text from code does not count on the box to run it. BRS is
    // taken out because the right does not cover it.
    w->wdepartement_onsettext();
    EXPECT_EQ(dept->text(), QStringLiteral("WH"));
    // A departement the user may not see selects nothing even when typed past the box.
    dept->setText(QStringLiteral("BRS"));
    w->fakturmanual->setChecked(true);
    w->prefixfaktur->setText(QStringLiteral("A"));
    w->awalfaktur->setValue(100);
    // Values that no run would give here, so it shows if the empty run below writes to either
    // counter.
    w->akhirfaktur->setValue(7);
    w->jumfaktur->setValue(9);
    w->btnprocess_onexecute();
    // BRS was left in the box without the cleaning, so the statement itself has to apply the
    // right. Only the titles come back.
    EXPECT_EQ(column(w->locEfaktur, 0), (QStringList{"LT", "OF"}));
    EXPECT_EQ(w->akhirfaktur->value(), 7);
    EXPECT_EQ(w->jumfaktur->value(), 9);
    // An empty box means all departements the user may see, which brings the lines in WH back.
    dept->clear();
    w->btnprocess_onexecute();
    EXPECT_EQ(column(w->locEfaktur, 0), (QStringList{"LT", "OF", "FK", "OF", "OF", "FK", "OF"}));
    // mid(2) skips the two title rows. Field 3 holds the invoice number in an FK row but the unit
    // price in an OF row, hence the mixture.
    EXPECT_EQ(column(w->locEfaktur, 3).mid(2), (QStringList{"A00101", "45", "50", "A00102", "1000"}));
    EXPECT_EQ(w->akhirfaktur->value(), 102);
    EXPECT_EQ(w->jumfaktur->value(), 2);
}

TEST_F(EfakturWindowTest, BadInputGivesAnEmptyResultAndLargeLinesAreExported)
{
    // Each case changes one control of a freshly opened window. The row counts include the two
    // titles, so 2 means that nothing was selected; 4 is one invoice with one line, the product P9
    // of S2.
    struct Case {
        const char *name;
        std::function<void(trepefakturfo &)> set;
        int rows;
    } cases[] = {
        {"an empty currency", [](trepefakturfo &w) { w.wcurrency->setCurrentIndex(-1); }, 2},
        {"a tax type no product has", [](trepefakturfo &w) { w.wtaxtype->setCurrentIndex(w.wtaxtype->findData(3)); },
         2},
        {"a division that does not exist",
         [](trepefakturfo &w) { w.listedit(treportfilter::division)->setText(QStringLiteral("XX")); }, 2},
        {"the inclusive tax type with code 08",
         [](trepefakturfo &w) { w.wtaxtype->setCurrentIndex(w.wtaxtype->findData(2)); }, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = open();
        c.set(*w);
        w->btnprocess_onexecute();
        EXPECT_EQ(w->locEfaktur->recordCount(), c.rows);
    }
    {
        // A division the user may not see, typed past the box.
        setright("003001", "BR");
        auto hidden = open();
        hidden->listedit(treportfilter::division)->setText(QStringLiteral("HO"));
        hidden->btnprocess_onexecute();
        EXPECT_EQ(hidden->locEfaktur->recordCount(), 2);
        // Lifts the limit again, or the window opened below would not find the sales of division
        // HO.
        setright("003001", "");
    }
    // Two pieces at 3,000,000,000 make a line of 6,000,000,000, which does not fit in 32 bits.
    raw().exec("update salesdetail set price=3000000000 where salesid='S2' and productid='P3'");
    auto w = open();
    w->btnprocess_onexecute();
    // Row 6 is the line of S2 and row 5 its invoice row: two titles, then S1 with its two lines,
    // come before them.
    EXPECT_EQ(column(w->locEfaktur, 7).at(6), QStringLiteral("6000000000"));  // DPP of the line
    EXPECT_EQ(column(w->locEfaktur, 10).at(5), QStringLiteral("6000000000")); // JUMLAH_DPP
    EXPECT_EQ(column(w->locEfaktur, 11).at(5), QStringLiteral("600000000"));
}

TEST_F(EfakturWindowTest, WindowAndMenuAskForTheExportRight)
{
    bool listed = false;
    // The path and the right must match in the same entry; finding each in a different entry is
    // not enough.
    for (const tmenuright &r : menurights())
        listed = listed || (r.path == QLatin1String("accounting|mnuefaktur") && qstrcmp(r.rule, "100026") == 0);
    EXPECT_TRUE(listed);
    setright("100026", "False");
    auto w = open();
    EXPECT_FALSE(w->btnprocess->isEnabled());
    EXPECT_FALSE(w->btnexport->isEnabled());
    // Run directly, past the disabled button: the handler has to check the right too. It leaves no
    // rows at all, not even the titles that an empty selection gives.
    w->btnprocess_onexecute();
    EXPECT_EQ(w->locEfaktur->recordCount(), 0);
    setright("100026", "True");
    // A second window, because the buttons of the first were set while the right was still
    // refused.
    auto allowed = open();
    EXPECT_TRUE(allowed->btnprocess->isEnabled());
    allowed->btnprocess_onexecute();
    EXPECT_EQ(allowed->locEfaktur->recordCount(), 7);
}

TEST_F(EfakturWindowTest, TheExportDialogStartsOnTheCommaTheImportReads)
{
    auto w = open();
    w->btnprocess_onexecute();
    QChar offered;
    // Queued before btn_export, which does not return while the dialog is open, so this runs
    // inside the dialog and closes it. If no such dialog is up, offered stays null and the check
    // after it fails.
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<teximform2 *>(QApplication::activeModalWidget())) {
            offered = d->exportdelimiter();
            d->setexportdelimiter(QLatin1Char(';')); // the user's choice for this export only
            d->reject();
        }
    });
    w->btn_export();
    EXPECT_EQ(offered, QLatin1Char(','));
    // Cleared so that the comma from the first dialog cannot make the second check pass.
    offered = QChar();
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<teximform2 *>(QApplication::activeModalWidget())) {
            offered = d->exportdelimiter();
            d->reject();
        }
    });
    w->btn_export();
    // The semicolon chosen in the first dialog was not kept: each export starts on the comma
    // again.
    EXPECT_EQ(offered, QLatin1Char(','));
}

} // namespace
