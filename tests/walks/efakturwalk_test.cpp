// June's output tax invoices exported for the tax office, through the
// program: the export window opened from the accounting menu, the month
// and the VAT picked by the keyboard, the run started with its button, the
// export dialog given a file name by typing and run by its keys; the file
// is read back and compared, line by line, with the rows worked by hand
// from the sales. Then again with the numbers counted by the window.
#include "dataentry/qvdbexim.h"
#include "kit/db/dataset.h"
#include "kit/widgets/dateedit.h"
#include "reports/finance/repefaktur.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class EfakturWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        exec("update customer set taxid='01.234.567.8-901.000' where id='C0002'");
        exec("update customer set taxid='000000000000000' where id='C0003'");
        sale("I/SI-E00001", "2026-06-05 10:00:00", "C0002", "010.000-26.00000001");
        line("I/SI-E00001", "P0002", 36500, 2, 1000);
        line("I/SI-E00001", "P0001", 70000, 1, 0);
        line("I/SI-E00001", "P0003", 3300, 10, 0); // without tax: another tax type
        sale("I/SI-E00002", "2026-06-20 23:59:00", "C0003", "");
        line("I/SI-E00002", "P0001", 50, 3, 0);
        line("I/SI-E00002", "P0002", 36500, 0, 0); // nothing sold: never exported
        sale("I/SI-E00003", "2026-07-01 00:00:00", "C0002", "010.000-26.00000003");
        line("I/SI-E00003", "P0001", 70000, 1, 0); // July's
    }
    void sale(const char *id, const char *when, const char *customer, const char *taxprintid)
    {
        const std::string q = std::string("'") + id + "'", w = std::string("'") + when + "'";
        exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,currtrans,ratedefault,"
             "rateused,division,paidinfull,accepted,taxprintid,usercreate) values (" + q + "," + q + ",date(" + w +
             "),time(" + w + "),0,'" + customer + "','" + customer + "','IDR',1,1,'HO',1,1,'" + taxprintid + "','" +
             s(user) + "')");
    }
    void line(const char *id, const char *product, double price, double qty, double disc)
    {
        exec(std::string("insert into salesdetail (salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                         "grossamount,taxid,salestax,returntax,valuedisc,netamount,cogs,departement) values ('") +
             id + "','" + id + "','" + product + "'," + std::to_string(qty) + ",0,'PCS'," + std::to_string(price) +
             "," + std::to_string(price * qty) + ",1,0,0," + std::to_string(disc) + "," +
             std::to_string(price * qty - disc) + ",0,'WH')");
    }
    // The export dialog over the rows, the file name typed, F2 and F5 on
    // its export tab, Escape; the file read back.
    QByteArray exported(trepefakturfo *w, const QString &name)
    {
        const QString file = QDir(appdir.path()).filePath(name);
        bool done = false;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<tqvdbeximfo *>(&modal);
            if (!d)
                return false;
            activate(d);
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("wfilename2"));
            if (!name)
                return false;
            type(name, file);
            modalkey(*d, Qt::Key_F2);
            modalkey(*d, Qt::Key_F5);
            if (QApplication::activeModalWidget() == d)
                modalkey(*d, Qt::Key_Escape);
            done = true;
            return true;
        });
        activate(w->btnexport);
        w->btnexport->setFocus();
        QTest::keyClick(w->btnexport, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_TRUE(done);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return "(no file)";
        return f.readAll();
    }
    // The tax types by id: none, then VAT.
    static void vat(trepefakturfo *w)
    {
        activate(w->wtaxtype);
        w->wtaxtype->setFocus();
        while (w->wtaxtype->currentData().toInt() != 1 && w->wtaxtype->currentIndex() + 1 < w->wtaxtype->count())
            QTest::keyClick(w->wtaxtype, Qt::Key_Down);
        ASSERT_EQ(w->wtaxtype->currentData().toInt(), 1);
    }
    // The rows the run left in the grid, one text a row.
    static QString rows(trepefakturfo *w) { return gridrows(w->tdbstringgrid1); }
    void run(trepefakturfo *w)
    {
        messages.clear();
        activate(w->btnprocess);
        w->btnprocess->setFocus();
        QTest::keyClick(w->btnprocess, Qt::Key_Space);
        QApplication::processEvents();
    }
};

const QByteArray titles =
    "FK,KD_JENIS_TRANSAKSI,FG_PENGGANTI,NOMOR_FAKTUR,MASA_PAJAK,TAHUN_PAJAK,TANGGAL_FAKTUR,NPWP,NAMA,"
    "ALAMAT_LENGKAP,JUMLAH_DPP,JUMLAH_PPN,JUMLAH_PPNBM,ID_KETERANGAN_TAMBAHAN,FG_UANG_MUKA,UANG_MUKA_DPP,"
    "UANG_MUKA_PPN,UANG_MUKA_PPNBM,REFERENSI,KODE_DOKUMEN_PENDUKUNG\r\n"
    "LT,NPWP,NAMA,JALAN,BLOK,NOMOR,RT,RW,KECAMATAN,KELURAHAN,KABUPATEN,PROPINSI,KODE_POS,NOMOR_TELEPON,,,,,,\r\n"
    "OF,KODE_OBJEK,NAMA,HARGA_SATUAN,JUMLAH_BARANG,HARGA_TOTAL,DISKON,DPP,PPN,TARIF_PPNBM,PPNBM,,,,,,,,,\r\n";

// VAT of 11% on top of the price. The first invoice: rice 1 at 70,000
// (tax base 70,000, tax 7,700) before oil 2 at 36,500 less 1,000 (base
// 72,000, tax 7,920): 142,000 and 15,620. The second: rice 3 at 50, base
// 150, tax 16.5 written 17 (a half goes up); its buyer without a tax number
// is named by id and name.
TEST_F(EfakturWalk, JunesInvoicesWrittenToTheFileAsWorkedByHand)
{
    start();
    auto *w = openmenu<trepefakturfo>("accounting|mnuefaktur");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    typedate(w, w->wdate1, QDate(2026, 6, 1));
    typedate(w, w->wdate2, QDate(2026, 6, 30));
    ASSERT_NO_FATAL_FAILURE(vat(w));
    EXPECT_EQ(s(w->wcurrency->currentData().toString()), "IDR");
    run(w);
    EXPECT_EQ(w->jumfaktur->value(), 2) << s(messages.join(u'\n'));
    shot("walk-efaktur-rows");
    const QByteArray worked =
        titles +
        "FK,01,0,0002600000001,06,2026,05/06/2026,012345678901000,Toko Makmur,\"Jl. Pasar Baru 7, Jakarta\","
        "142000,15620,0,,0,0,0,0,,\r\n"
        "OF,P0001,Rice 5 kg,70000,1,70000,0,70000,7700,0,0,,,,,,,,,\r\n"
        "OF,P0002,Cooking oil 2 l,36500,2,73000,1000,72000,7920,0,0,,,,,,,,,\r\n"
        "FK,01,0,,06,2026,20/06/2026,000000000000000,C0003#NIK#NAMA#Hotel Sejahtera,"
        "\"Jl. Sudirman 20, Jakarta\",150,17,0,,0,0,0,0,,\r\n"
        "OF,P0001,Rice 5 kg,50,3,150,0,150,17,0,0,,,,,,,,,\r\n";
    EXPECT_EQ(exported(w, Q("june.csv")).toStdString(), worked.toStdString());

    // counted by the window: prefix A, from 100, five digits
    activate(w->fakturmanual);
    w->fakturmanual->setFocus();
    QTest::keyClick(w->fakturmanual, Qt::Key_Space);
    ASSERT_TRUE(w->fakturmanual->isChecked());
    type(w->prefixfaktur, Q("A"));
    key(w, Qt::Key_Tab);
    type(w->awalfaktur, Q("100"));
    key(w, Qt::Key_Tab);
    run(w);
    EXPECT_EQ(w->akhirfaktur->value(), 102);
    EXPECT_EQ(w->jumfaktur->value(), 2);
    QByteArray counted = worked;
    counted.replace("FK,01,0,0002600000001,", "FK,01,0,A00101,");
    counted.replace("FK,01,0,,06,2026,20/06/2026", "FK,01,0,A00102,06,2026,20/06/2026");
    EXPECT_EQ(exported(w, Q("june-counted.csv")).toStdString(), counted.toStdString());
    // the next run goes on from the last number when it is typed as the start
    type(w->awalfaktur, QString::number(w->akhirfaktur->value()));
    key(w, Qt::Key_Tab);
    run(w);
    EXPECT_EQ(w->akhirfaktur->value(), 104);
    // the start box takes no letters and no minus (the digits after it stand)
    for (const auto &[typed, kept] : {std::pair{"ab", 102}, std::pair{"-5", 5}}) {
        SCOPED_TRACE(typed);
        type(w->awalfaktur, Q(typed));
        key(w, Qt::Key_Tab);
        EXPECT_EQ(w->awalfaktur->value(), kept);
        EXPECT_EQ(s(w->awalfaktur->text()), std::to_string(kept));
    }
}

// The filters narrow June's lines as typed and picked: customers of a
// group named in small letters, the terms, a quantity compared; a run that
// finds nothing leaves the counters. The numbering typed is the window's
// next time, the dates are not; with the tax type's code 08 each invoice
// names its sale.
TEST_F(EfakturWalk, TheFiltersNarrowTheLinesAndTheNumberingIsKeptForTheNextWindow)
{
    exec("update taxes set tax_code='08' where id=1");
    start();
    auto *w = openmenu<trepefakturfo>("accounting|mnuefaktur");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    typedate(w, w->wdate1, QDate(2026, 6, 1));
    typedate(w, w->wdate2, QDate(2026, 6, 30));
    ASSERT_NO_FATAL_FAILURE(vat(w));
    QLineEdit *customers = w->listedit(treportfilter::customer);
    ASSERT_NE(customers, nullptr);

    // the wholesale customers only: the first invoice
    type(customers, Q("group=wholesale"));
    key(w, Qt::Key_Tab);
    run(w);
    EXPECT_EQ(w->jumfaktur->value(), 1) << s(rows(w));
    EXPECT_TRUE(rows(w).contains(Q("Toko Makmur")));
    EXPECT_FALSE(rows(w).contains(Q("Hotel Sejahtera")));
    type(customers, QString());
    QTest::keyClick(customers, Qt::Key_Delete);
    key(w, Qt::Key_Tab);

    // credit terms: none of June's cash sales; the rows are the titles
    // alone and the counters stay
    pickrow(w->wtop, 3);
    run(w);
    EXPECT_EQ(w->locEfaktur->recordCount(), 2) << s(rows(w));
    EXPECT_EQ(w->jumfaktur->value(), 1);
    pickrow(w->wtop, 1); // cash: both
    run(w);
    EXPECT_EQ(w->jumfaktur->value(), 2);
    pickrow(w->wtop, 0);

    // more than two of a line: the second invoice's three of rice; the box
    // of the number shown only while an operator is chosen
    QComboBox *qty = w->operatorlist(reports::ck_qty);
    QDoubleSpinBox *qtyvalue = w->valueedit(reports::ck_qty);
    ASSERT_NE(qty, nullptr);
    EXPECT_FALSE(qtyvalue->isVisible());
    pickrow(qty, qty->findData(Q(">")));
    EXPECT_TRUE(qtyvalue->isVisible());
    type(qtyvalue, Q("2"));
    key(w, Qt::Key_Tab);
    run(w);
    EXPECT_EQ(w->jumfaktur->value(), 1) << s(rows(w));
    EXPECT_TRUE(rows(w).contains(Q("Hotel Sejahtera")));
    pickrow(qty, 0);
    EXPECT_FALSE(qtyvalue->isVisible());
    run(w);
    EXPECT_EQ(w->jumfaktur->value(), 2); // the hidden box adds nothing

    // numbered B001.. from 7 with three digits, then the window closed
    activate(w->fakturmanual);
    w->fakturmanual->setFocus();
    QTest::keyClick(w->fakturmanual, Qt::Key_Space);
    type(w->prefixfaktur, Q("B"));
    key(w, Qt::Key_Tab);
    type(w->awalfaktur, Q("7"));
    key(w, Qt::Key_Tab);
    type(w->digitfaktur, Q("3"));
    key(w, Qt::Key_Tab);
    answer = QMessageBox::Yes;
    activate(w->btncancel);
    w->btncancel->setFocus();
    QPointer<trepefakturfo> closed(w);
    QTest::keyClick(w->btncancel, Qt::Key_Space);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull()) << s(messages.join(u'\n'));

    // the window again
    w = openmenu<trepefakturfo>("accounting|mnuefaktur");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    EXPECT_TRUE(w->fakturmanual->isChecked());
    EXPECT_EQ(s(w->prefixfaktur->text()), "B");
    EXPECT_EQ(w->awalfaktur->value(), 7);
    EXPECT_EQ(w->digitfaktur->value(), 3);
    // the dates start again from the working day
    EXPECT_NE(w->wdate2->date(), QDate(2026, 6, 30));
    EXPECT_EQ(w->wdate1->date(), w->wdate2->date());
    typedate(w, w->wdate1, QDate(2026, 6, 1));
    typedate(w, w->wdate2, QDate(2026, 6, 30));
    ASSERT_NO_FATAL_FAILURE(vat(w));
    run(w);
    EXPECT_EQ(w->akhirfaktur->value(), 9);
    const QString shown = rows(w);
    EXPECT_TRUE(shown.contains(Q("FK:08:0:B008:06:2026:05/06/2026:"))) << s(shown);
    EXPECT_TRUE(shown.contains(Q("FK:08:0:B009:06:2026:20/06/2026:"))) << s(shown);
    EXPECT_TRUE(shown.contains(Q(":I/SI-E00001:"))) << s(shown);
    EXPECT_TRUE(shown.contains(Q(":I/SI-E00002:"))) << s(shown);
}

} // namespace
