// The shipped lists of amounts end with their totals: each printout run
// from its window to PDF in both languages, read back as text, shows under
// its rows the sums worked out by hand from the small company below; the
// group and brand lists total every group and the whole list.
#include "reports/finance/ledgerrows.h"
#include "reports/finance/repfixedasset.h"
#include "reports/purchaseinventory/stockrows.h"
#include "reports/productanalysis/analysisrows.h"
#include "reports/products/stockmovementrows.h"
#include "reports/purchases/purchasedocumentrows.h"
#include "reports/reportframe.h"
#include "reports/sales/salesreportrows.h"
#include "reports/sales/summaryrows.h"

#include "app/keptbalances.h"
#include "app/langtexts.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "ledgerreportfixture.h"
#include "purchasereportfixture.h"
#include "reporting/engine/kelvoreport.h"
#include "salesreportfixture.h"
#include "support/appfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <memory>
#include <string>
#include <vector>

namespace {

class ReportTotalsTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->frmoptionsfo_onloaded();
        fillsalesreportfixture(raw());
        fillpurchasereportfixture(raw());
        fillledgerreportfixture(raw());
        // a second invoice, of the other customer, paid in part
        salesreportinvoice(raw(), "I2", "HO", "C0002", "2026-03-06", "10:00:00", 0);
        salesreportline(raw(), "I2", 3, "P0006", "PCS", 1, 1000.5, 0.5, 600, 100, "WH");
        raw().exec("insert into salespayments (salesid,salesidref,transdate,debit) values "
                   "('I2','I2','2026-03-06 10:00:00',250)");
        // the payments are in the currency the printouts are asked for
        raw().exec("update salespayments set currtrans='IDR'");
        // a return of each side
        salesreportinvoice(raw(), "R1", "HO", "C0002", "2026-03-07", "10:00:00", 1);
        salesreturnline(raw(), "R1", 4, "P0006", "PCS", 1, 100.25, 0.25, 60, 10, "WH");
        purchasereportdocument(raw(), "PR2", 1, "HO", "V0002", "E001", "2026-03-12", "10:00:00");
        purchasereportline(raw(), "PR2", 7, true, "P0006", "PCS", 1, 20, 0, 2, "WH");
        // a second purchase of the head office
        purchasereportdocument(raw(), "PI3", 0, "HO", "V0002", "E001", "2026-03-11", "10:00:00");
        purchasereportline(raw(), "PI3", 6, false, "P0006", "PCS", 1, 40.25, 0.25, 4, "WH");
        // the balances count quantity times price of the lines of each document and its day
        for (const std::string side : {"sales", "purchase"}) {
            const std::string id = side + "id", qty = side + "qty";
            raw().exec("update " + side + " set " + id + "ref=" + id + ",ratedefault=1,rateused=1");
            raw().exec("update " + side + "detail d join " + side + " a on a." + id + "=d." + id + " set d." + id +
                       "ref=d." + id + ",d.transdate=timestamp(a." + side + "date,a." + side + "time),d.price=" +
                       "d.grossamount/(d." + qty + "+d.returnqty)");
        }
        for (const keptbalances::tside side : {keptbalances::tside::sales, keptbalances::tside::purchase})
            for (const QByteArray &sql : keptbalances::repairsql(side))
                raw().exec(sql.toStdString());
        // a second journal
        ledgerline(raw(), "J2", "2026-03-06 09:00:00", "6201", 1234.5, 0, "HO");
        ledgerline(raw(), "J2", "2026-03-06 09:00:00", "1101", 0, 1234.5, "HO");
        // two open sales orders; the month's purchase orders and requisitions
        salesreportdocument(raw(), "salesorder", "SO1", 0, "P0001", 500);
        salesreportdocument(raw(), "salesorder", "SO2", 0, "P0006", 250.5);
        salesreportdocument(raw(), "salesquote", "Q1", 0, "P0003", 80);
        fillpurchasedocumentfixture(raw());
        // two assets of the head office, the first depreciated once in February
        raw().exec("insert into fixedassetgroup (id,name,depreciationmethod,fixedassetacc,depreciationacc,expenseacc,"
                   "gainlostacc) values ('SL','Straight',1,'1101','1101','6201','6201')");
        raw().exec("insert into fixedasset (id,name,fagroup,division,departement,acquisitiondate,cost,usefullife,"
                   "depreciationrate,salvagevalue,currentvalue,active) values ('FA1','Van','SL','HO','WH','2026-01-15',"
                   "12000,5,20,2000,12000,1),('FA2','Desk','SL','HO','WH','2026-02-10',3000.5,4,25,500,3000.5,1)");
        raw().exec("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid) values "
                   "('FA1','2026-01-15',12000,0,'1101','P-FA1'),('FA2','2026-02-10',3000.5,0,'1101','P-FA2'),"
                   "('FA1','2026-02-15',0,166.67,'1101','D-FA1')");
        // payments and adjustments of both sides in March: the branch's and
        // the dollar's are not the head office's rupiah
        const char *const paycols = " (transid,transdate,transtime,%s,currtrans,paymenttype,amount,division) values ";
        const char *const adjcols = " (transid,transdate,transtime,%s,currtrans,expensestype,debit,credit,division) values ";
        auto cols = [](const char *f, const char *party) { return QString::asprintf(f, party).toStdString(); };
        raw().exec("insert into receivablepayment" + cols(paycols, "customerid") +
                   "('RP1','2026-03-02','10:00:00','C0002','IDR',1,1000,'HO'),"
                   "('RP2','2026-03-03','10:00:00','C0001','IDR',1,999.99,'HO'),"
                   "('RP3','2026-03-03','11:00:00','C0001','IDR',1,10,'BR'),"
                   "('RP4','2026-03-04','10:00:00','C0001','USD',1,70,'HO')");
        raw().exec("insert into payablepayment" + cols(paycols, "supplierid") +
                   "('PP1','2026-03-04','10:00:00','V0001','IDR',1,500.5,'HO'),"
                   "('PP2','2026-03-05','10:00:00','V0002','IDR',1,250,'HO'),"
                   "('PP3','2026-03-05','11:00:00','V0002','IDR',1,5,'BR')");
        raw().exec("insert into payableadjust" + cols(adjcols, "supplierid") +
                   "('PA1','2026-03-05','10:00:00','V0001','IDR',1,600,0,'HO'),"
                   "('PA2','2026-03-06','10:00:00','V0002','IDR',1,1500,0,'HO'),"
                   "('PA3','2026-03-07','10:00:00','V0001','IDR',1,0,80,'HO')");
        raw().exec("insert into receivableadjust" + cols(adjcols, "customerid") +
                   "('RA1','2026-03-05','10:00:00','C0001','IDR',1,300,0,'HO'),"
                   "('RA2','2026-03-06','10:00:00','C0002','IDR',1,0,45.5,'HO'),"
                   "('RA3','2026-03-06','11:00:00','C0002','USD',1,9,0,'HO')");
        // reward goods given with I1 and I2 at their price, one of them
        // brought back; and two reservations of the month with their down
        // payments, one done
        raw().exec("insert into salesrewarddetail (transdate,salesid,productid,unit,salesqty,returnqty,price,"
                   "departement) values ('2026-03-05 08:15:00','I1','P0007','PCS',2,0,12.5,'WH'),"
                   "('2026-03-06 10:00:00','I2','P0003','PCS',3,1,7.25,'WH')");
        raw().exec("insert into rentproduct (id,name) values ('RENT1','Tent'),('RENT2','Stage')");
        raw().exec("insert into productrentreserv (productrentid,customerid,fordate,fortime,todate,totime,downpayment,"
                   "paymenttype,refpayment,done) values ('RENT1','C0001','2026-03-10','10:00:00','2026-03-10',"
                   "'12:00:00',150.5,1,'',0),('RENT2','C0002','2026-03-20','08:00:00','2026-03-21','08:00:00',200,1,"
                   "'',1)");
        // the head office's stock: 10 of P0001 at 20.5 in February, 4 of
        // them sold in March; 5 of P0003 at 8 in March; a stock issue and a
        // posted count of the month with their values
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,datereference,transtype) values "
                   "('S1','2026-02-01 10:00:00','HO','WH','V0001','P0001','',10,0,20.5,'20260201',1),"
                   "('S2','2026-03-05 08:15:00','HO','WH','V0001','P0001','',0,4,20.5,'20260201',2),"
                   "('S3','2026-03-08 10:00:00','HO','WH','V0001','P0003','',5,0,8,'20260308',1)");
        raw().exec("insert into inventoryout (id,transdate,transtime,division,departement) values "
                   "('IO1','2026-03-12','10:00:00','HO','WH')");
        raw().exec("insert into inventoryoutdetail (transid,productid,unit,qty,cogs) values "
                   "('IO1','P0003','PCS',2,16),('IO1','P0001','PCS',1,20.5)");
        raw().exec("insert into inventoryadjust (id,transdate,transtime,division,posted) values "
                   "('IA1','2026-03-15','10:00:00','HO',1)");
        raw().exec("insert into inventoryadjustdetail (transid,division,departement,productid,unit,recorded,physical,"
                   "cogs,inqty,invalue,outqty,outvalue) values ('IA1','HO','WH','P0003','PCS',5,4,8,0,0,1,8),"
                   "('IA1','HO','WH','P0001','PCS',6,7,20.5,1,20.5,0,0)");
        // products in two groups and two brands
        raw().exec("insert into productgroup (id,name,parent,isgroup) values ('G1','Goods','',0),('G2','Spares','',0)");
        raw().exec("insert into productbrand (id,name) values ('B1','Acme'),('B2','Nova')");
        raw().exec("update product set productgroup='G1',brand='B1' where id in ('P0001','P0003')");
        raw().exec("update product set productgroup='G2',brand='B2' where id in ('P0006','P0007')");
    }
    void TearDown() override
    {
        destroyselectmasters();
        destroyselectcommon();
        tlangtexts::instance().settextlanguage(QStringLiteral("en"));
        MasterDbTest::TearDown();
    }
};

// The printout's text, laid out as on the page.
QString printedtext(treportframefo &w, const QString &pdf)
{
    w.TKelvo1->PrintDestination = kelvo::pd_PDF;
    w.TKelvo1->OutputFileName = pdf;
    EXPECT_TRUE(w.TKelvo1->executereport(false));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(30000));
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The total lines of a printout: each its label, a grand total's
// ("Total keseluruhan" in Indonesian) as "Grand total", then its amounts.
std::vector<QStringList> totallines(const QString &text)
{
    static const QRegularExpression label(QStringLiteral("^(Total|Grand total|Total keseluruhan)\\s+([-\\d.,].*)$"));
    std::vector<QStringList> out;
    for (const QString &line : text.split(u'\n'))
        if (const auto m = label.match(line.trimmed()); m.hasMatch())
            out.push_back(QStringList{m.captured(1) == QLatin1String("Total") ? m.captured(1)
                                                                              : QStringLiteral("Grand total")} +
                          m.captured(2).split(u' ', Qt::SkipEmptyParts));
    return out;
}

std::string s(const QString &q) { return q.toStdString(); }

TEST_F(ReportTotalsTest, EveryListOfAmountsEndsWithItsTotalsInBothLanguages)
{
    const QStringList salesbyproduct{"Total", "1,300.50", "20.50", "1,280.00", "780.00",
                                     "500.00", "128.00",  "8.00",  "1,416.00"};
    const QStringList returnbyproduct{"Total", "100.25", "0.25", "100.00", "60.00", "40.00", "10.00", "0.00", "110.00"};
    const QStringList purchasebyproduct{"Total", "650.25", "56.25", "59.40", "10.00", "663.40"};
    const QStringList purchasereturnbyproduct{"Total", "70.00", "0.00", "6.50", "0.00", "76.50"};
    struct tcase {
        const treportdef &(*def)();
        // the total lines in the order printed: "Total" under the rows (of
        // each group), "Grand total" under the whole list; then the amounts
        std::vector<QStringList> totals;
        int groupby = -1; // the grouping that picks another template
    } cases[] = {
        // gross, discount, tax, expenses, reward, net, payment: I1 300 - 20
        // + 28 tax + 8 extra tax, paid 150 and 40 in March (not the 50 of
        // April); I2 1,000.5 - 0.5 + 100, paid 250
        {repsalessummarydef, {{"Total", "1,300.5", "20.5", "136", "0", "0", "1,416", "440"}}},
        // PI1 610 - 56 + 55.4 tax + 10 extra tax; PI3 40.25 - 0.25 + 4 (the
        // return and the branch's purchase are not the head office's purchases)
        {reppurchasesummarydef, {{"Total", "650.25", "56.25", "69.4", "0", "0", "663.4", "0"}}},
        // debit, credit: J1 100 + 50 against 150; J2 1,234.5 against 1,234.5
        {repjournalreportdef, {{"Total", "1,384.50", "1,384.50"}}},
        // sold, returned, others, paid, balance: I1 308 paid 190, I2 1,100 paid 250
        {repcustomerbalancedef, {{"Total", "1,408", "0", "0", "440", "968"}}},
        // PI1 609.4, PI3 44, nothing paid
        {repsupplierbalancedef, {{"Total", "653.4", "0", "0", "0", "653.4"}}},
        // the bill-to summary and the balance by customer of the same documents
        {repbilltosummarydef, {{"Total", "1,408", "0", "0", "440", "968"}}},
        {repcustomerbalancedef, {{"Total", "1,408", "0", "0", "440", "968"}}, 1},
        // R1 100.25 - 0.25 + 10; PR1 50 + 4.5 and PR2 20 + 2
        {repsalesreturnsummarydef, {{"Total", "100.25", "0.25", "10", "0", "0", "110", "0"}}},
        {reppurchasereturnsummarydef, {{"Total", "70", "0", "6.5", "0", "0", "76.5", "0"}}},
        // gross, discount, net, tax, extra tax, total: the group (brand) of
        // I1's two products, then the other of I2's
        {repsalesbyproductgroupdef,
         {{"Total", "300.00", "20.00", "280.00", "28.00", "8.00", "316.00"},
          {"Total", "1,000.50", "0.50", "1,000.00", "100.00", "0.00", "1,100.00"},
          {"Grand total", "1,300.50", "20.50", "1,280.00", "128.00", "8.00", "1,416.00"}}},
        {repsalesbyproductbranddef,
         {{"Total", "300.00", "20.00", "280.00", "28.00", "8.00", "316.00"},
          {"Total", "1,000.50", "0.50", "1,000.00", "100.00", "0.00", "1,100.00"},
          {"Grand total", "1,300.50", "20.50", "1,280.00", "128.00", "8.00", "1,416.00"}}},
        // PI1's three lines, then PI3's one
        {reppurchasebyproductgroupdef,
         {{"Total", "610", "56", "554", "55.4", "10", "619.4"},
          {"Total", "40.25", "0.25", "40", "4", "0", "44"},
          {"Grand total", "650.25", "56.25", "594", "59.4", "10", "663.4"}}},
        {reppurchasebyproductbranddef,
         {{"Total", "610", "56", "554", "55.4", "10", "619.4"},
          {"Total", "40.25", "0.25", "40", "4", "0", "44"},
          {"Grand total", "650.25", "56.25", "594", "59.4", "10", "663.4"}}},
        // received, paid out, discount, expenses: I1's 150 and 40 of March
        // (not the 50 of April) and I2's 250
        {repsalespaymentdef, {{"Total", "440.00", "0.00", "0.00", "0.00"}}},
        // gross, discount, net, cost, profit, tax, extra tax, total of the
        // open orders SO1 500 and SO2 250.5 (no cost taken yet)
        {[]() -> const treportdef & { return repsalesorderdefs()[0]; },
         {{"Total", "750.50", "0.00", "750.50", "0.00", "750.50", "0.00", "0.00", "750.50"}}},
        // gross, discount, tax, extra tax, total of the open PO1's three lines:
        // 200 - 20 + 18 + 8 extra tax, 100 + 10, 50 + 5 (not the taken-over PO2)
        {reppurchaseorderdef, {{"Total", "350", "20", "33", "8", "371"}}},
        // cost, salvage value and value as of the 1st of March: FA1 12,000
        // less February's 166.67, FA2 3,000.5
        {repfixedassetdef, {{"Total", "15,000.50", "2,500.00", "14,833.83"}}},
        // debit, credit of the first account, the cash: J1's 50 against J2's 1,234.5
        {repgeneralledgerdef, {{"Total", "50.00", "1,234.50"}}},
        // The lists per division and party, product and unit. Sales: I1's
        // 200 - 20 and 100 at cost 120 and 60, tax 18 and 10, extra tax 8;
        // I2's 1,000.5 - 0.5 at cost 600, tax 100 (not the return R1):
        // gross, discount, net, cost, profit, tax, extra tax, total
        {repsalesproductsdivcustdef, {salesbyproduct}},
        {repsalesproductsdivdeptdef, {salesbyproduct}},
        {repsalesproductsdivsalesmandef, {salesbyproduct}},
        {repsalesproductsdivservicedoerdef, {salesbyproduct}},
        {repsalesproductsdivshipmentdef, {salesbyproduct}},
        {repsalesproductscusttransactiondef, {salesbyproduct}},
        // the same lines one by one, without the profit column
        {repsalesproductsdivtransactiondef, {{"Total", "1,300.50", "20.50", "1,280.00", "780.00", "128.00", "8.00",
                                               "1,416.00"}}},
        // R1: 100.25 - 0.25 at cost 60, tax 10; the sums' profit is net less
        // cost, the lines' (the return's own view) cost less net
        {[]() -> const treportdef & { return repsalesreturnproductsdefs()[1]; }, {returnbyproduct}},
        {[]() -> const treportdef & { return repsalesreturnproductsdefs()[2]; }, {returnbyproduct}},
        {[]() -> const treportdef & { return repsalesreturnproductsdefs()[3]; }, {returnbyproduct}},
        {[]() -> const treportdef & { return repsalesreturnproductsdefs()[4]; }, {returnbyproduct}},
        {[]() -> const treportdef & { return repsalesreturnproductsdefs()[0]; },
         {{"Total", "100.25", "0.25", "100.00", "60.00", "-40.00", "10.00", "0.00", "110.00"}}},
        // the open orders SO1 500 and SO2 250.5, no cost yet; the quote Q1 80
        {repsalesorderproductsdivsalesmandef,
         {{"Total", "750.50", "0.00", "750.50", "0.00", "750.50", "0.00", "0.00", "750.50"}}},
        {repsalesorderproductsdivtransactiondef,
         {{"Total", "750.50", "0.00", "750.50", "0.00", "0.00", "0.00", "750.50"}}},
        {[]() -> const treportdef & { return repsalesorderdefs()[1]; },
         {{"Total", "80.00", "0.00", "80.00", "0.00", "80.00", "0.00", "0.00", "80.00"}}},
        // The head office's purchases (the window's division): PI1 610 - 56,
        // tax 55.4, extra tax 10; PI3 40.25 - 0.25, tax 4 (not the branch's
        // PI2): gross, discount, tax, extra tax, net (after the taxes)
        {reppurchproductsdivdeptdef, {purchasebyproduct}},
        {reppurchproductsdivpurchaserdef, {purchasebyproduct}},
        {reppurchproductsdivsupdef, {purchasebyproduct}},
        {reppurchproductsdivtransactiondef, {purchasebyproduct}},
        // PR1 50, tax 4.5; PR2 20, tax 2
        {reppurchreturnproductsdivdeptdef, {purchasereturnbyproduct}},
        {reppurchreturnproductsdivpurchaserdef, {purchasereturnbyproduct}},
        {reppurchreturnproductsdivsupdef, {purchasereturnbyproduct}},
        {reppurchreturnproductsdivtransdef, {purchasereturnbyproduct}},
        // the stock's value at the end of March: 6 at 20.5 and 5 at 8
        {repinventorydef, {{"Total", "163"}}},
        {repinventory1def, {{"Total", "163"}}},
        {repinventorylocationdef, {{"Total", "163"}}},
        {repglobalinventorydef, {{"Total", "163"}}},
        {repinventorydetaildef, {{"Total", "163"}}},
        // the cost, 16 and 20.5; the count's value, 20.5 in less 8 out
        {repinventoryoutdef, {{"Total", "36.5"}}},
        {repinventoryadjustdef, {{"Total", "12.5"}}},
        // reward goods: 2 at 12.5 and 3 less 1 at 7.25
        {reprewardoutdef, {{"Total", "39.5"}}},
        {reprewardoutdetaildef, {{"Total", "39.50"}}},
        // the down payments of both reservations
        {represervationdef, {{"Total", "350.50"}}},
        // payments: PP1 500.5 and PP2 250; RP1 1,000 and RP2 999.99
        {[]() -> const treportdef & { return reppartyreportdefs()[0]; }, {{"Total", "750.5"}}},
        {[]() -> const treportdef & { return reppartyreportdefs()[1]; }, {{"Total", "1,999.99"}}},
        // adjustments, debit and credit: PA1 600 and PA2 1,500 against PA3
        // 80; RA1 300 against RA2 45.5
        {[]() -> const treportdef & { return reppartyreportdefs()[2]; }, {{"Total", "2,100", "80"}}},
        {[]() -> const treportdef & { return reppartyreportdefs()[3]; }, {{"Total", "300", "45.5"}}},
    };
    QDir(appdir.path()).mkpath(QStringLiteral("report"));
    for (const tcase &c : cases) {
        const treportdef &def = c.def();
        SCOPED_TRACE(def.classname);
        std::vector<const char *> templates{def.reporttemplate};
        for (const auto &choice : def.templatechoices)
            templates.push_back(choice.second);
        for (const char *file : templates)
            for (const char *suffix : {"-EN.kvo", "-ID.kvo"}) {
                const QString name = QString::fromLatin1(file) + QString::fromLatin1(suffix);
                QFile::remove(appdir.path() + u'/' + name);
                ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data/") + name, appdir.path() + u'/' + name));
            }
        for (const char *lang : {"en", "id"}) {
            SCOPED_TRACE(lang);
            tlangtexts::instance().settextlanguage(QString::fromLatin1(lang));
            QFile::remove(appdir.path() + QStringLiteral("/config/") + QString::fromLatin1(def.unit) +
                          QStringLiteral(".sta"));
            std::unique_ptr<treportframefo> frame(def.create ? def.create(def) : new treportframefo(def));
            treportframefo &w = *frame;
            w.setfreeonclose(false);
            if (w.wdate1)
                w.wdate1->setDate(QDate(2026, 3, 1));
            if (w.wdate2)
                w.wdate2->setDate(QDate(2026, 3, 31));
            if (w.wdate)
                w.wdate->setDateTime(QDateTime(QDate(2026, 3, 31), QTime(23, 59)));
            if (w.wcurrency)
                w.wcurrency->setCurrentIndex(w.wcurrency->findData(QStringLiteral("IDR")));
            if (c.groupby >= 0)
                w.wgroupby->setCurrentIndex(c.groupby);
            w.btnprocess_onexecute(false);
            const QString text = printedtext(w, appdir.path() + QStringLiteral("/totals.pdf"));
            const std::vector<QStringList> got = totallines(text);
            ASSERT_EQ(got.size(), c.totals.size()) << s(text);
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i].join(u'|'), c.totals[i].join(u'|')) << s(text);
        }
    }
}

// A list over several pages carries its sums from page to page and totals
// once, on the last page: forty journals of 1.25 more after J1 and J2.
TEST_F(ReportTotalsTest, AListOverSeveralPagesTotalsEveryPageOnceAtItsEnd)
{
    for (int i = 0; i < 40; ++i) {
        const std::string id = "K" + std::to_string(100 + i);
        ledgerline(raw(), id, "2026-03-20 09:00:00", "6201", 1.25, 0, "HO");
        ledgerline(raw(), id, "2026-03-20 09:00:00", "1101", 0, 1.25, "HO");
    }
    QDir(appdir.path()).mkpath(QStringLiteral("report"));
    for (const char *suffix : {"-EN.kvo", "-ID.kvo"}) {
        const QString name = QStringLiteral("report/JournalReport") + QString::fromLatin1(suffix);
        ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data/") + name, appdir.path() + u'/' + name));
    }
    for (const char *lang : {"en", "id"}) {
        SCOPED_TRACE(lang);
        tlangtexts::instance().settextlanguage(QString::fromLatin1(lang));
        treportframefo w(repjournalreportdef());
        w.setfreeonclose(false);
        w.wdate1->setDate(QDate(2026, 3, 1));
        w.wdate2->setDate(QDate(2026, 3, 31));
        w.btnprocess_onexecute(false);
        const QString text = printedtext(w, appdir.path() + QStringLiteral("/journal.pdf"));
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), 2);
        for (qsizetype i = 0; i + 1 < pages.size(); ++i)
            EXPECT_TRUE(totallines(pages[i]).empty()) << "page " << i + 1;
        const std::vector<QStringList> got = totallines(pages.last());
        ASSERT_EQ(got.size(), 1u) << s(text);
        EXPECT_EQ(got[0].join(u'|'), QStringLiteral("Total|1,434.50|1,434.50")) << s(text);
    }
}

} // namespace
