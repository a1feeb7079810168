// The report windows: each row's class, menu entry, texts, templates and
// statement; the frame's presets, pickers and the report run to a PDF.
#include "reports/reportframe.h"
#include "reports/finance/ledgerrows.h"
#include "reports/finance/repfixedasset.h"
#include "reports/products/stockmovementrows.h"
#include "reports/productanalysis/analysisrows.h"
#include "reports/purchases/purchasedocumentrows.h"
#include "reports/rental/rentalreportrows.h"
#include "reports/sales/salesreportrows.h"
#include "reports/sales/summaryrows.h"

#include "app/helpers.h"
#include "app/langfile.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvoreport.h"
#include "ledgerreportfixture.h"
#include "purchasereportfixture.h"
#include "salesreportfixture.h"
#include "support/appfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// A row's window as the main window opens it; the windows that need a
// product or a supplier before they run get one.
std::unique_ptr<treportframefo> makewindow(const treportdef &def)
{
    // A row may bring its own factory for a window with more than the common behaviour; a row
    // without one gets the plain frame. Both ways hand the row to the window, and the caller owns
    // the result.
    auto w = std::unique_ptr<treportframefo>(def.create ? def.create(def) : new treportframefo(def));
    if (QLatin1String(def.classname) == QLatin1String("trepproducthistoriesfo"))
        w->listedit(treportfilter::product)->setText(QStringLiteral("P0001"));
    // The two class names are compared as whole strings, so renaming either class in its row would
    // leave the filter empty here without any failure at this point.
    if (QLatin1String(def.classname) == QLatin1String("treppurchaseanalysfo"))
        w->listedit(treportfilter::supplier)->setText(QStringLiteral("V0001"));
    return w;
}

// Holds one company with a worked month, March 2026, that the tests below share. The first test
// expects at least one record from every registered report, so a new report usually needs a
// matching row added in SetUp. Many tests also check exact row counts, so an extra March document,
// payment or stock row can change results far from where it was added.
class ReportFrameTest : public ztest::MasterDbTest {
protected:
    // The base set-up has to run first, because the raw connection and the options form used below
    // come with it. The shared fixtures follow, then rows that refer to their invoice I1, customer
    // C0001, supplier V0001 and products. The forms are registered last, once the data is
    // complete.
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->frmoptionsfo_onloaded(); // the program's start makes the shared lists
        // The invoice I1 of 5 March comes with this data. Its two lines, products P0001 and P0003,
        // and its payment total of 190 are the numbers that most sales tests below compare with.
        fillsalesreportfixture(raw());
        fillpurchasereportfixture(raw());
        fillpurchasedocumentfixture(raw());
        // A return in the month, for the return reports.
        salesreportinvoice(raw(), "R1", "HO", "C0001", "2026-03-06", "09:00:00", 1);
        salesreturnline(raw(), "R1", 20, "P0001", "PCS", 3, 300, 30, 200, 27, "WH");
        // An open and a taken-over order, an open quote; a payment on the open order.
        salesreportdocument(raw(), "salesorder", "O1", 0, "P0001", 500);
        // The fourth argument is the state the order filters look at. O1 has 0 and is listed by
        // the open box, O2 has 1 and is listed by the taken-over box. O3 below has 3 and is listed
        // by neither box alone, so it shows whether a run really dropped the state filter.
        salesreportdocument(raw(), "salesorder", "O2", 1, "P0003", 300);
        salesreportdocument(raw(), "salesquote", "Q1", 0, "P0001", 200);
        salesreportdocument(raw(), "salesorder", "O3", 3, "P0003", 100);
        // Only O1 gets a payment. The order test reads 75 on O1 and then 0 on O2, which shows that
        // the payment lookup moves on with the line and does not keep the previous order's sum.
        raw().exec("insert into salesorderpayments (salesid,salesidref,debit) values ('O1','O1',75)");
        // points earned on the worked invoice and a reward good given with it
        raw().exec("insert into salespoint (transdate,salesid,salesidref,customer,qtyin) values "
                   "('2026-03-05 08:15:00','I1','I1','C0001',12)");
        // This reward names the invoice in both salesid and salesidref, while the second reward
        // further down leaves salesidref out. Both are dated like the invoice, so they fall inside
        // the reported month.
        raw().exec("insert into salesrewarddetail (transdate,salesid,salesidref,productid,salesqty,unit,price,"
                   "departement) values ('2026-03-05 08:15:00','I1','I1','P0006',1,'PCS',25,'WH')");
        filldeliveryorderfixture(raw());
        fillledgerreportfixture(raw());
        // A shipment on the worked invoice, a group and a brand on its products, its payments in
        // rupiah, and a reservation in the month.
        raw().exec("delete from shipments");
        // The table is emptied first so that exactly these two ids are offered. With the entry for
        // no shipment the list then has three items, which the shipment test counts.
        raw().exec("insert into shipments (id,name,description) values (1,'Courier','Next day'),(2,'Post','Slow')");
        // Only courier 1 gets a document. Choosing shipment 1 therefore finds the two lines of I1,
        // and choosing shipment 2 finds nothing, so the test can tell a working filter from one
        // that is ignored.
        raw().exec("update sales set shipment=1 where salesid='I1'");
        raw().exec("insert into productgroup (id,name,parent,isgroup) values ('G1','Goods','',0)");
        // Two brands are made but only the first is put on products below. The brand report can
        // then show a master row with lines, B1, and a master row without lines, B2.
        raw().exec("insert into productbrand (id,name) values ('B1','Acme'),('B2','Nova')");
        // These are the two products on I1, so the detail of brand B1 has two rows for the month.
        // Moving one of them to B2 would change the counts in the brand test.
        raw().exec("update product set productgroup='G1',brand='B1' where id in ('P0001','P0003')");
        // Payment type 901 has to exist because the payments, down payments, rent items and
        // reservations below refer to it. The type list test later adds 902 and 903 next to it.
        raw().exec("insert into paymenttype (id,name,kind) values (901,'Cash',0)");
        raw().exec("update salespayments set currtrans='IDR',paymenttype=901");
        // a payment and an adjustment on each side, the receivable payment over the worked invoice
        raw().exec("insert into payablepayment (transid,transdate,transtime,supplierid,currtrans,paymenttype,amount,"
                   "division) values ('PP1','2026-03-12','10:00:00','V0001','IDR',901,500,'HO')");
        // RP1 is the one receivable payment in this set-up. The type list test adds a second one,
        // RP2 with another type, and expects RP1 alone once the right leaves out that type.
        raw().exec("insert into receivablepayment (transid,transdate,transtime,customerid,currtrans,paymenttype,amount,"
                   "division) values ('RP1','2026-03-12','10:00:00','C0001','IDR',901,40,'HO')");
        raw().exec("insert into payableadjust (transid,transdate,transtime,supplierid,currtrans,expensestype,debit,"
                   "division) values ('PA1','2026-03-13','10:00:00','V0001','IDR',1,25,'HO')");
        raw().exec("insert into receivableadjust (transid,transdate,transtime,customerid,currtrans,expensestype,credit,"
                   "division) values ('RA1','2026-03-13','10:00:00','C0001','IDR',1,15,'HO')");
        // A single rent group makes the group list of the reservations two entries long, the one
        // for all groups and this one. The rent item report also expects ROOM as its first master
        // row.
        raw().exec("insert into rentproductgroup (id,name) values ('ROOM','Rooms')");
        // The status is left to the column's default here. The test of the rent item states adds
        // an item B with status 1 and expects A to be printed as "Free" and B as "In use".
        raw().exec("insert into rentproduct (id,name,groupid,paymenttype) values ('A','Item A','ROOM',901)");
        raw().exec("insert into rentproducttrans (id,rentid,customerid,starttime,endtime) values "
                   "('T1','A','C0001','2026-03-10 10:00:00','2026-03-10 12:00:00')");
        // Both reservations belong to the same customer on purpose. The reservation test moves
        // from the first to the second and expects the customer lookup to open again although the
        // customer has not changed.
        raw().exec("insert into productrentreserv (productrentid,customerid,fordate,fortime,todate,totime,kind,"
                   "paymenttype,refpayment,accepted,done) values ('A','C0001','2026-03-10','10:00:00','2026-03-12',"
                   "'10:00:00',0,901,'',1,0),('A','C0001','2026-03-14','10:00:00','2026-03-15','10:00:00',0,901,'',1,0)");
        raw().exec("insert into fixedassetgroup (id,name,depreciationmethod,fixedassetacc,depreciationacc,expenseacc,"
                   "gainlostacc) values ('SL','Straight',1,'11.001','11.001','11.001','11.001')");
        raw().exec("insert into departement (id,name,division,isactive) values ('FAD','Office','HO',1)");
        // The asset is acquired on 15 January 2026 and costs 12000. The fixed asset test puts its
        // dates and amounts right around these two values, for example a cost above 11999 and the
        // days 14, 15 and 16 January, so changing them here breaks those limits.
        raw().exec("insert into fixedasset (id,name,fagroup,division,departement,acquisitiondate,cost,usefullife,"
                   "depreciationrate,salvagevalue,currentvalue,active) values ('FA1','Van','SL','HO','FAD','2026-01-15',"
                   "12000,5,20,2000,12000,1)");
        // The record carries the acquisition day. A report as of 1 March includes it, while one as
        // of 14 January lies a day before it and is expected to come out empty.
        raw().exec("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid) values "
                   "('FA1','2026-01-15',12000,0,'11.001','P-FA1')");
        // Stock of the month, a reward given out with the worked invoice, an
        // assembly and a disassembly with a line each.
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,invin,invout,"
                   "invvalue,datereference,transtype) values ('PI1','2026-03-08 10:00:00','HO','WH','V0001','P0001',"
                   "10,0,5,'20260308100000',1),('I1','2026-03-05 08:15:00','HO','WH','V0001','P0001',0,2,5,"
                   "'20260308100000',3)");
        raw().exec("insert into salesrewarddetail (transdate,salesid,productid,salesqty,returnqty,unit,price,"
                   "departement) values ('2026-03-05 08:15:00','I1','P0003',2,0,'PCS',10,'WH')");
        // A stock moving, an inventory out and a posted count of the month;
        // the first product below its reorder level; the purchase's stock
        // row naming it.
        raw().exec("insert into inventorymoving (id,transdate,transtime,fromdivision,fromdepartement,todivision,"
                   "todepartement) values ('M1','2026-03-10','10:00:00','HO','WH','BR','BRS')");
        raw().exec("insert into inventorymovingdetail (transid,productid,unit,qty) values ('M1','P0001','PCS',1)");
        raw().exec("insert into inventoryout (id,transdate,division,departement) values ('OUT1','2026-03-10 10:00:00',"
                   "'HO','WH')");
        raw().exec("insert into inventoryoutdetail (transid,productid,unit,qty,cogs) values ('OUT1','P0001','PCS',1,5)");
        raw().exec("insert into inventoryadjust (id,division,transdate,posted) values ('ADJ1','HO','2026-03-10',1)");
        // The numbers of the count agree with each other: 8 recorded less 7 found is 1 going out,
        // and 1 at a cost of 5 gives the outgoing value 5.
        raw().exec("insert into inventoryadjustdetail (transid,departement,productid,unit,cogs,recorded,physical,"
                   "outqty,outvalue) values ('ADJ1','WH','P0001','PCS',5,8,7,1,5)");
        // The minimum of 10 is above what the two stock rows written earlier leave: 10 received
        // less 2 sold is 8. That puts the product on the reorder list.
        raw().exec("update product set minimumreorder=10,defaultreorder=20 where id='P0001'");
        raw().exec("update inventory set reference='PI1' where transid='PI1'");
        // Assemblies and disassemblies have tables of the same shape, with the lines in a table
        // named after the head plus "detail". One pair of statements serves both, and the id AD1
        // can repeat because the tables are separate.
        for (const char *t : {"productassemble", "productdisassemble"}) {
            raw().exec(std::string("insert into ") + t + " (id,transdate,division,departement,productid,unit,qty) "
                       "values ('AD1','2026-03-09 10:00:00','HO','WH','P0003','PCS',1)");
            raw().exec(std::string("insert into ") + t + "detail (transid,productid,unit,qty) values ('AD1','P0001',"
                       "'PCS',2)");
        }
        // Down payments of a customer and a supplier, and a customer's note, in the month.
        raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,currtrans) "
                   "values ('DP1','HO','C0001','2026-03-05 09:00:00',901,0,100,0,'IDR')");
        // The down payments mirror each other, 100 from the customer and 100 to the supplier. They
        // feed the two down payment reports and lie in the month that the party histories are
        // opened on.
        raw().exec("insert into supplierdp (id,division,supplierid,transdate,paymenttype,kind,debit,credit,currtrans) "
                   "values ('PD1','HO','V0001','2026-03-05 09:00:00',901,0,100,0,'IDR')");
        raw().exec("insert into customernotes (id,name) values ('CALL','Call')");
        raw().exec("insert into customernote (transdate,transtime,division,customerid,customernoteid,notes) values "
                   "('2026-03-05','10:00:00','HO','C0001','CALL','called')");
        // Fills the registry of window classes. The first test looks up each class there, and the
        // customer balance test takes its factory from it.
        registerreportforms();
    }
    void TearDown() override
    {
        // The shared pickers the windows opened go while the program's data module is still there.
        destroyselectmasters();
        // The two destroy calls belong before the base tear-down, because that is what takes away
        // the data the pickers work on. The demo test class keeps the same order.
        destroyselectcommon();
        MasterDbTest::TearDown();
    }
    // The window on the worked invoice's month, in rupiah.
    std::unique_ptr<treportframefo> open(const treportdef &def)
    {
        // Starts from makewindow, so the product or supplier that some windows require is already
        // filled in before the dates and the currency are set.
        auto w = makewindow(def);
        // Controls that a window does not have are null pointers, so each one is tested before
        // use. A new report with fewer controls then needs no special case here.
        if (w->wdate1) { // the rent item states have no range
            w->wdate1->setDate(QDate(2026, 3, 1));
            if (w->wdate2) // the fixed assets are as of one date
                w->wdate2->setDate(QDate(2026, 3, 31));
        }
        // The entry is found by its stored code, not by its text or position, so the choice does
        // not depend on the language or on the order of the currencies.
        if (w->wcurrency)
            w->wcurrency->setCurrentIndex(w->wcurrency->findData(QStringLiteral("IDR")));
        // a history is of one party: the worked invoice's customer, the fixture's supplier
        if (QLatin1String(def.classname).endsWith(QLatin1String("historiesfo"))) {
            // The product history's class name ends the same way, so the ending alone does not
            // prove that a party filter exists. Each edit is used only if the window really has
            // it.
            if (QLineEdit *e = w->listedit(treportfilter::customer))
                e->setText(QStringLiteral("C0001"));
            if (QLineEdit *e = w->listedit(treportfilter::supplier))
                e->setText(QStringLiteral("V0001"));
            if (w->wstatus)
                w->wstatus->setCurrentIndex(1); // with the down payments
        }
        return w;
    }
    // Walks the query from its first to its last line and gives one text per line, such as
    // "I1/P0001". The cursor stands past the last line afterwards, so a caller that wants to read
    // fields has to go back to the first line, as the order test does.
    static QStringList keys(kit::SqlQuery *q)
    {
        QStringList k;
        for (q->first(); !q->eof(); q->next())
            k << q->fieldByName(QStringLiteral("salesid"))->asString() + QLatin1Char('/') +
                     q->fieldByName(QStringLiteral("productid"))->asString();
        return k;
    }
};

// The fields each window's rows offer its template. In order: the query
// yields exactly these, in this order; otherwise each of them, in any order.
struct twindowfields {
    const char *classname;
    bool inorder;
    QStringList fields;
};

// The columns of the sales sums per product, where only the second one differs between the
// reports. Reports without these two leading columns cut them off with mid(2), so a column added
// in front would shift those lists too.
QStringList sums(const char *key)
{
    return {"division", key, "productid", "unit", "sumqty", "sumgross", "sumdisc", "sumnet", "sumcogs", "sumprofit",
            "sumtax", "sumextratax", "sumtotal"};
}

// Assembling and taking apart report the same columns, so both windows share this list and its
// order.
QStringList assemblylines()
{
    return {"id",          "transid",     "transdate",   "productid",   "snproduct",   "expireddate", "unit",
            "qty",         "cogs",        "subtotal",    "memo",        "usercreate",  "useredit",    "name",
            "costprice",   "salesprice1", "salesprice2", "salesprice3", "salesprice4", "salesprice5", "salesprice6",
            "salesprice7", "defunit"};
}

// The table is built on the first call and kept for the whole run. Every registered report needs
// an entry here: the check below fails for a class it cannot find and prints the field names it
// got, which can be used to write the new entry.
const std::vector<twindowfields> &windowfields()
{
    // The head, the terms and the lines of an order are kept apart because the requisition report
    // joins only head and lines. That is why the quote window later has no salesmanid.
    static const QStringList orderhead{"division", "salesid", "salesdate", "salestime", "customerid"};
    static const QStringList orderterms{"salesmanid", "duedays", "earlydiscdays", "earlydiscvalue", "billto", "shipto"};
    static const QStringList orderlines{"memo",       "memoedit", "productid",   "unit",      "salesqty",
                                        "grossamount", "valuedisc", "netvalue",   "memodetail", "cogs",
                                        "profitvalue", "salestax", "extratax",    "totalvalue"};
    // These columns are used only in entries that do not fix the order, so their sequence in this
    // list does not matter. A missing name still counts as a failure.
    static const QStringList salesheader{
        "salesid",      "salesidref",     "orderid",      "salesdate",        "salestime",       "kind",
        "salestype",    "earlydiscdays",  "earlydiscvalue", "duedays",        "customerid",      "currtrans",
        "ratedefault",  "rateused",       "salesmanid",   "billto",           "shipto",          "salespercentdisc",
        "returnpercentdisc", "salesvaluedisc", "returnvaluedisc", "memo",     "memoedit",        "division",
        "printed",      "shipment",       "accepted",     "paidinfull",       "taxprint",        "dateaccepted",
        "paidinfulldate", "paidinfullref", "taxprintid",  "usercreate",       "useredit",        "updatetimestamp"};
    static const QStringList salesfigures{"netvalue", "cogs",       "profitvalue", "salestax",
                                          "extratax", "totalvalue", "productmemo"};
    static const QStringList linebase{"productid", "servicedoerid", "unit",       "snproduct", "expireddate",
                                      "salesqty",  "grossamount",   "price",      "percentdisc", "valuedisc"};
    // Stops after purchasepercentdisc because the two users continue differently. Purchases go on
    // with purchasevaluedisc, while returns put returnpercentdisc before it and returnvaluedisc
    // after it. Both then join the same tail, and both compare the exact order.
    static const QStringList purchaseheader{
        "purchaseid",   "purchaseidref", "orderid",   "goodreceiptid", "purchasedate", "purchasetime",
        "kind",         "purchasetype",  "earlydiscdays", "earlydiscvalue", "duedays",  "supplierid",
        "currtrans",    "ratedefault",   "rateused",  "purchaser",     "purchasepercentdisc"};
    static const QStringList purchasetail{"memo",       "memoedit",      "division",      "printed",
                                          "shipment",   "dateaccepted",  "accepted",      "paidinfull",
                                          "paidinfulldate", "paidinfullref", "usercreate", "useredit"};
    // Purchase sums differ from the sales sums above: they have no cost, profit or total column,
    // and the net amount comes after the two taxes. The two helpers can therefore not replace each
    // other.
    auto psums = [](const char *key) {
        return QStringList{"division", key, "productid", "unit", "sumqty", "sumgross", "sumdisc", "sumtax",
                           "sumextratax", "sumnet"};
    };
    static const std::vector<twindowfields> v{
        {"trepsalesproductsdivdeptfo", true, sums("departement")},
        {"trepsalesproductsdivcustfo", true, sums("customerid")},
        {"trepsalesproductsdivsalesmanfo", true, sums("salesmanid")},
        {"trepsalesproductsdivservicedoerfo", true, sums("servicedoerid")},
        {"trepsalesproductsdivtransactionfo", false,
         salesheader + QStringList{"deliveryorderid", "taxprinted", "posted", "departement", "memodetail"} + linebase +
             salesfigures},
        {"trepsalesorderproductsdivtransactionfo", false, salesheader + linebase + salesfigures},
        {"treppurchproductsdivdeptfo", true, psums("departement")},
        {"treppurchproductsdivsupfo", true, psums("supplierid")},
        {"treppurchproductsdivpurchaserfo", true, psums("purchaser")},
        {"treppurchreturnproductsdivdeptfo", true, psums("departement")},
        {"treppurchreturnproductsdivsupfo", true, psums("supplierid")},
        {"treppurchreturnproductsdivpurchaserfo", true, psums("purchaser")},
        {"treppurchproductsdivtransactionfo", true,
         purchaseheader + QStringList{"purchasevaluedisc"} + purchasetail +
             QStringList{"productid", "departement", "unit", "snproduct", "expireddate", "purchaseqty", "price",
                         "percentdisc", "memodetail", "grossamount", "valuedisc", "purchasetax", "extratax",
                         "netvalue"}},
        {"treppurchreturnproductsdivtransfo", true,
         purchaseheader + QStringList{"returnpercentdisc", "purchasevaluedisc", "returnvaluedisc"} + purchasetail +
             QStringList{"productid", "departement", "unit", "snproduct", "expireddate", "returnqty", "grossamount",
                         "valuedisc", "memodetail", "returntax", "extratax", "netvalue"}},
        {"treppurchaseorderfo", true,
         {"division", "purchaseid", "supplierid", "memo", "memoedit", "productid", "unit", "snproduct", "expireddate",
          "purchaseqty", "grossamount", "valuedisc", "netvalue", "purchasetax", "extratax", "totalvalue",
          "memodetail"}},
        {"trepgoodsreceiptfo", true,
         {"division", "purchaseid", "supplierid", "memo", "memoedit", "productid", "unit", "purchaseqty", "snproduct",
          "expireddate", "reward", "memodetail"}},
        {"treppurchaserequisitionfo", true,
         {"division", "purchaseid", "supplierid", "memo", "memoedit", "productid", "unit", "purchaseqty", "snproduct",
          "expireddate", "memodetail"}},
        {"trepgoodsreceiptsummaryfo", true, {"division", "supplierid", "orderid", "productid", "unit", "sumqty"}},
        {"treppurchasetransactiondivshipmentfo", true,
         {"purchaseid", "division", "shipment", "supplierid", "purchaser", "purchasedate", "purchasetime", "memo",
          "memoedit"}},
        {"treprentalproductfo", true,
         {"id", "name", "description", "customerid", "salesmanid", "salesid", "status", "starttime", "endtime",
          "productmainunit", "productremainingunit", "delaytime", "remainingtime", "downpayment", "paymenttype",
          "unlimited", "person", "image"}},
        {"treprentaltransactionfo", true,
         {"id", "rentid", "name", "description", "customerid", "salesmanid", "starttime", "endtime", "mainunit",
          "remainingunit", "delaytime", "remainingtime", "downpayment", "paymenttype", "person"}},
        {"trepsalesproductscusttransactionfo",
         true,
         {"division",      "customerid",     "salesid",        "orderid",       "productid",   "unit",
          "salesqty",      "price",          "grossamount",    "percentdisc",   "valuedisc",   "netvalue",
          "cogs",          "profitvalue",    "salestax",       "extratax",      "totalvalue",  "salesdate",
          "salestime",     "memo",           "memoedit",       "deliveryorderid", "kind",      "salestype",
          "earlydiscdays", "earlydiscvalue", "duedays",        "currtrans",     "ratedefault", "rateused",
          "salesmanid",    "billto",         "shipto",         "salespercentdisc", "salesvaluedisc", "printed",
          "taxprinted",    "shipment",       "dateaccepted",   "accepted",      "paidinfull",  "paidinfulldate",
          "paidinfullref", "taxprint",       "taxprintid",     "usercreate",    "useredit",    "posted",
          "snproduct",     "expireddate",    "productmemo",    "servicedoerid", "memodetail",  "departement"}},
        {"trepsalesreturnproductsdivtransactionfo",
         false,
         {"division",       "customerid",       "salesid",        "productid",       "unit",
          "returnqty",      "grossamount",      "valuedisc",      "netvalue",        "cogs",
          "profitvalue",    "salestax",         "extratax",       "totalvalue",      "salesidref",
          "orderid",        "deliveryorderid",  "shipto",         "memo",            "memoedit",
          "salesdate",      "salestime",        "kind",           "salestype",       "earlydiscdays",
          "duedays",        "printed",          "taxprinted",     "shipment",        "accepted",
          "paidinfull",     "taxprint",         "posted",         "earlydiscvalue",  "ratedefault",
          "rateused",       "salespercentdisc", "returnpercentdisc", "salesvaluedisc", "returnvaluedisc",
          "currtrans",      "salesmanid",       "billto",         "paidinfullref",   "taxprintid",
          "dateaccepted",   "paidinfulldate",   "usercreate",     "useredit",        "snproduct",
          "expireddate",    "productmemo",      "memodetail",     "departement"}},
        {"trepsalesreturnproductsdivcustfo", true, sums("customerid")},
        {"trepsalesreturnproductsdivdeptfo", true, sums("departement")},
        {"trepsalesreturnproductsdivsalesmanfo", true, sums("salesmanid")},
        {"trepsalesreturnproductsdivservicedoerfo", true, sums("servicedoerid")},
        {"trepsalesorderfo", true, orderhead + orderterms + orderlines},
        {"trepsalesrequisitionfo", true, orderhead + orderlines},
        {"trepsalesorderproductsdivsalesmanfo", true, sums("salesmanid")},
        {"trepdeliveryorderfo",
         true,
         {"division", "salesid", "customerid", "salesdate", "salestime", "memo", "memoedit", "productid", "unit",
          "salesqty", "memoproduct"}},
        {"trepdeliveryordersummaryfo", true, {"division", "customerid", "orderid", "productid", "unit", "sumqty"}},
        {"trepsalesproductsdivshipmentfo", true, QStringList{"division", "shipment"} + sums("x").mid(2)},
        // the field list and the select list name these in two orders
        {"trepsalestransactiondivshipmentfo",
         false,
         {"division", "salesid", "shipment", "customerid", "salesmanid", "salesdate", "salestime", "shipto", "billto",
          "memo", "memoedit"}},
        {"trepsalesbyproductgroupfo", true, sums("x").mid(2)},
        {"trepsalesbyproductbrandfo", true, sums("x").mid(2)},
        {"trepcustomerpointfo", true, {"customer", "balance"}},
        {"trepcustomerdpfo", true, {"division", "divisionname", "customerid", "paymenttype", "paymentname", "balance"}},
        {"trepsupplierdpfo", true, {"division", "divisionname", "supplierid", "paymenttype", "paymentname", "balance"}},
        {"trepcustomerbalancesummaryfo", false,
         {"customerid", "customername", "customeraddrress", "customercreditlimit", "sales", "salesreturn", "others",
          "payment", "balance"}},
        {"trepsupplierbalancesummaryfo", true,
         {"supplierid", "suppliername", "supplieraddrress", "suppliercreditlimit", "purchase", "purchasereturn",
          "others", "payment", "balance"}},
        {"trepcustomerhistoriesfo", true,
         {"transtype", "division", "divisionname", "transid", "transdate", "transtime", "memo", "usercreate",
          "useredit", "debit", "credit"}},
        {"trepsupplierhistoriesfo", true,
         {"transtype", "division", "divisionname", "transid", "transdate", "transtime", "memo", "usercreate",
          "useredit", "debit", "credit"}},
        {"trepcustomernotesfo", true, {"division", "divisionname", "customernoteid", "customernotename", "sumcustomernote"}},
        {"treprewardoutdetailfo",
         true,
         {"productid", "productname", "unit", "customerid", "customername", "salesidref", "salesdate", "qty",
          "rewardvalue"}},
        {"trepsalespaymentfo",
         true,
         {"groupid", "groupname", "paymenttype", "paymentname", "paymentkind", "sumdebet", "sumcredit", "sumdiscount",
          "sumexpense"}},
        {"trepjournalreportfo",
         true,
         {"division", "divisionname", "jtid", "jtdate", "reftransaction", "accountid", "accountname", "debit",
          "credit", "memo"}},
        {"trepgeneralledgerfo",
         true,
         {"division", "divisionname", "jtid", "jtdate", "reftransaction", "debit", "credit", "memo", "movement"}},
        {"trepbalancesheetfo", true, {"id", "name", "parent", "accountcategory", "accounttype"}},
        {"trepincomestatfo", true, {"id", "name", "parent", "accountcategory", "accounttype"}},
        {"trepcashflowfo", true, {"id", "cfcomponent", "value"}},
        {"trepchangeequityfo", true, {"balance"}},
        {"trepfixedassetfo",
         true,
         {"groupid", "groupname", "depreciationname", "division", "divisionname", "departement", "departmentname", "id",
          "name", "description", "acquisitiondate", "cost", "usefullife", "depreciationrate", "salvagevalue",
          "currentvalue", "currassetvalue"}},
        {"trepinventoryfo", true,
         {"division", "divisionname", "departement", "departementname", "productid", "defunit", "snproduct",
          "expireddate", "age", "invvalue2", "inventorybalance", "inventoryvalue"}},
        {"trepinventory1fo", true,
         {"division", "divisionname", "departement", "departementname", "productid", "defunit", "age", "invvalue2",
          "inventorybalance", "inventoryvalue"}},
        {"trepinventory2fo", true,
         {"division", "divisionname", "departement", "departementname", "productid", "defunit", "snproduct",
          "expireddate", "age", "inventorybalance"}},
        {"trepproducthistoriesfo", true,
         {"transid", "transdate", "departement", "division", "supplier", "productid", "snproduct", "expireddate",
          "invin", "invout", "invvalue", "reference", "datereference", "transtype", "memo", "isempty", "usercreate",
          "useredit", "runqty", "runvalue"}},
        {"treppurchaseanalysfo", true,
         {"productid", "unit", "sales", "salesavg", "currbalance", "salesrequirement", "purchaseqty",
          "purchaseqtyround"}},
        {"trepproductassemblefo", true, assemblylines()},
        {"trepproductdisassemblefo", true, assemblylines()},
        {"treprewardoutfo", true, {"productid", "snproduct", "expireddate", "sumqty", "unit", "rewardvalue"}},
        {"trepcustomerbalancefo", true, {"salesid", "salesdate", "customerid", "customername", "customeraddrress", "customercreditlimit", "shipto", "telephone", "faximile", "mobilephone", "category", "contactperson", "religion", "birthdate", "sex", "email", "website", "country", "registerdate", "activeuntil", "taxid", "taxiddate", "taxable", "termofpayment", "point", "pricelevel", "salesman", "salesmanname", "salesmanaddress", "salesmancreditlimit", "division", "divisionname", "billto", "billtoname", "billtoaddress", "duedays", "duedate", "currtrans", "ratedefault", "rateused", "sales", "salesreturn", "others", "payment", "balance", "usercreate", "useredit", "memo", "memoedit"}},
        {"trepsupplierbalancefo", true, {"purchaseid", "purchasedate", "supplierid", "suppliername", "supplieraddrress", "suppliercreditlimit", "purchaser", "purchasername", "purchaseraddress", "purchasercreditlimit", "division", "divisionname", "duedays", "duedate", "currtrans", "ratedefault", "rateused", "purchase", "purchasereturn", "others", "payment", "balance", "usercreate", "useredit", "memo", "memoedit"}},
        {"treppayablepaymentfo", true, {"transid", "transdate", "transtime", "supplierid", "currtrans", "ratedefault", "rateused", "paymenttype", "paymentname", "paymentdescription", "amount", "refpayment", "memo", "memoedit", "division", "divisionname", "printed", "usercreate", "useredit"}},
        {"trepreceivablepaymentfo", true, {"transid", "transdate", "transtime", "customerid", "currtrans", "ratedefault", "rateused", "paymenttype", "paymentname", "paymentdescription", "amount", "refpayment", "memo", "memoedit", "division", "divisionname", "printed", "usercreate", "useredit"}},
        {"treppayableadjustfo", true, {"transid", "transdate", "transtime", "supplierid", "currtrans", "ratedefault", "rateused", "expensestype", "adjustname", "adjustdescription", "debit", "credit", "memo", "memoedit", "division", "purchaseidref", "printed", "usercreate", "useredit"}},
        {"trepreceivableadjustfo", true, {"transid", "transdate", "transtime", "customerid", "currtrans", "ratedefault", "rateused", "expensestype", "adjustname", "adjustdescription", "debit", "credit", "memo", "memoedit", "division", "salesidref", "printed", "usercreate", "useredit"}},
        {"trepsalessummaryfo", true,
         {"salesid", "orderid", "salesdate", "salestime", "customerid", "customername", "customergroup",
          "customeraddrress", "customercreditlimit", "salesman", "salesmanname", "salesmanaddress",
          "salesmancreditlimit", "division", "divisionname", "duedays", "duedate", "currtrans", "ratedefault",
          "rateused", "gross", "discount", "tax", "reward", "rewardtax", "expenses", "net", "payment", "top", "paidinfull", "usercreate", "useredit", "memo", "memoedit", "shipment",
          "shipmentname", "shipmentdescription"}},
        {"trepsalesreturnsummaryfo", true,
         {"salesid", "salesdate", "salestime", "customerid", "customername", "customeraddrress",
          "customercreditlimit", "salesman", "salesmanname", "salesmanaddress", "salesmancreditlimit", "division",
          "divisionname", "duedays", "duedate", "currtrans", "ratedefault", "rateused", "gross", "discount", "tax", "reward", "rewardtax", "expenses", "net", "payment", "usercreate",
          "useredit", "memo", "memoedit"}},
        {"treppurchasesummaryfo", true,
         {"purchaseid", "purchasedate", "purchasetime", "orderid", "supplierid", "suppliername", "supplieraddrress",
          "suppliercreditlimit", "purchaser", "purchasername", "purchaseraddress", "purchasercreditlimit", "division",
          "divisionname", "duedays", "duedate", "currtrans", "ratedefault", "rateused", "gross", "discount", "tax", "reward", "rewardtax", "expenses", "net", "payment", "top", "paidinfull",
          "usercreate", "useredit", "memo", "memoedit", "shipment", "shipmentname", "shipmentdescription"}},
        {"treppurchasereturnsummaryfo", true,
         {"purchaseid", "purchasedate", "purchasetime", "purchaseidref", "supplierid", "suppliername",
          "supplieraddrress", "suppliercreditlimit", "purchaser", "purchasername", "purchaseraddress",
          "purchasercreditlimit", "division", "divisionname", "duedays", "duedate", "currtrans", "ratedefault",
          "rateused", "gross", "discount", "tax", "reward", "rewardtax", "expenses", "net", "payment", "usercreate", "useredit", "memo", "memoedit"}},
        {"trepinventory3fo", true,
         {"division", "divisionname", "departement", "departementname", "productid", "defunit", "age",
          "inventorybalance"}},
        {"trepinventorylocationfo", true,
         {"productid", "division", "divisionname", "departement", "departementname", "defunit", "snproduct",
          "expireddate", "age", "invvalue2", "inventorybalance", "inventoryvalue"}},
        {"trepglobalinventoryfo", true,
         {"productid", "defunit", "snproduct", "expireddate", "age", "invvalue2", "inventorybalance",
          "inventoryvalue"}},
        {"trepinventorydetailfo", true,
         {"division", "departement", "productid", "beginbalance", "vbeginbalance", "totalin", "vtotalin", "totalout",
          "vtotalout", "endbalance", "vendbalance"}},
        {"trepinventorymovingfo", true, {"productid", "snproduct", "expireddate", "unit", "sumqty"}},
        {"trepinventoryoutfo", true, {"productid", "snproduct", "expireddate", "unit", "sumqty", "sumcogs"}},
        {"trepinventorymovingpertransfo", true,
         {"productid", "productname", "snproduct", "expireddate", "unit", "qty", "memo"}},
        {"trepinventoryadjustfo", true,
         {"division", "departement", "productid", "snproduct", "expireddate", "unit", "avgcogs", "sumrecorder",
          "sumphysical", "sumin", "suminvalue", "sumout", "sumoutvalue", "adjustqty", "adjustvalue"}},
        {"trepminreorderfo", true,
         {"division", "divisionname", "departement", "departementname", "productid", "defunit", "minimumreorder",
          "defaultreorder", "maximum", "inventorybalance"}},
        {"treppurchasebyproductbrandfo", true,
         {"productid", "unit", "sumqty", "sumgross", "sumdisc", "sumnet", "sumtax", "sumextratax", "sumtotal"}},
        {"treppurchasebyproductgroupfo", true,
         {"productid", "unit", "sumqty", "sumgross", "sumdisc", "sumnet", "sumtax", "sumextratax", "sumtotal"}},
        {"treppurchanalysbyproductfo", true,
         {"productid", "invvalue", "purchase", "purchasereturn", "sales", "salesreturn", "others"}},
        {"trepreservationfo",
         true,
         {"id", "productrentid", "name", "description", "customerid", "customername", "fordate", "fortime", "todate",
          "totime", "memo", "downpayment", "paymenttype", "paymentname", "refpayment", "usercreate", "useredit",
          "done"}},
    };
    return v;
}

// The window's rows offer the fields of its table.
void expectwindowfields(const treportdef &d, kit::DataSet *q)
{
    // A plain search by class name. With two entries for the same class the later one would be
    // used, so each class should be listed once.
    const twindowfields *want = nullptr;
    for (const twindowfields &w : windowfields())
        if (QLatin1String(w.classname) == QLatin1String(d.classname))
            want = &w;
    // The names come from the opened data set, in the order the statement delivers them. The data
    // set has to be open before this check is called.
    QStringList got;
    for (int i = 0; i < q->fieldCount(); ++i)
        got << q->field(i)->name();
    // A fatal check leaves only this function; the calling test goes on with its next step or next
    // report. The message contains the received names joined by commas.
    ASSERT_NE(want, nullptr) << "no fields listed for " << d.classname << ": " << got.join(QLatin1Char(',')).toStdString();
    if (want->inorder) {
        // Comparing the whole lists also catches an additional column, a missing one or two that
        // changed places, not just a wrong name.
        EXPECT_EQ(got, want->fields);
        return;
    }
    // In this mode only absence is reported. Extra columns in the query pass unnoticed, which
    // suits reports whose statement brings more than the template reads.
    for (const QString &f : want->fields)
        EXPECT_TRUE(got.contains(f)) << f.toStdString();
}

// Collects the names in front of the first equals sign and leaves out lines that start with "#" or
// have no equals sign. If the file cannot be opened, a failure is recorded and the list stays
// empty, so the key checks that follow fail as well. A fatal check is not possible here because
// the function returns a value.
QStringList languagekeys(const char *file)
{
    QFile f(zomreltest::sourcePath("/app/lang/") + QString::fromLatin1(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys << line.section(QLatin1Char('='), 0, 0);
    return keys;
}

// Takes every report through its whole life: registration, menu entry, translated texts, template,
// query and printed PDF, once in English and once in Indonesian. Most checks do not stop the test,
// so one run can show the problems of several reports; the class name and language in the trace
// tell them apart.
TEST_F(ReportFrameTest, EveryRowIsRegisteredOnTheMenuWithItsTextsAndTemplatesAndPrintsInBothLanguages)
{
    // Both language files are read once, before the loop, since the same keys are looked up again
    // for each report.
    const QStringList english = languagekeys("english-standard.txt"), indonesian = languagekeys("Indonesia.txt");
    for (const treportdef *d : reportdefs()) {
        SCOPED_TRACE(d->classname);
        // The window's templates beside the test's own state files.
        QDir(appdir.path()).mkpath(QStringLiteral("report"));
        // QFile::copy does not overwrite an existing file and returns false instead. The check
        // therefore fails for a template missing from the source tree and also when two reports
        // name the same template.
        for (const char *suffix : {"-EN.kvo", "-ID.kvo"}) {
            const QString name = QString::fromLatin1(d->reporttemplate) + QString::fromLatin1(suffix);
            EXPECT_TRUE(QFile::copy(zomreltest::sourcePath("/data/") + name, appdir.path() + QLatin1Char('/') + name))
                << name.toStdString();
        }
        EXPECT_TRUE(tmainfo::hasform(QString::fromLatin1(d->classname)));
        bool onmenu = false;
        // One entry is enough, because several menu entries may open the same window class.
        for (const tmenuentry &e : mainmenuentries())
            onmenu = onmenu || e.windowclass == QLatin1String(d->classname);
        EXPECT_TRUE(onmenu);
        // Starts with the caption and adds the condition labels this report really has; unused
        // places in the condition array are null and are skipped. The fixed labels further down
        // are added for every report, whether its window shows them or not.
        std::vector<const char *> textkeys{d->captionkey};
        for (const char *k : d->conditions)
            if (k)
                textkeys.push_back(k);
        for (const char *k : {"lbl_shipment", "lbl_brand", "lbl_group", "lbl_groupby", "str_status", "str_reserved",
                              "str_done", "str_available", "str_salespayment", "str_salesorderpayment",
                              "str_pointcash", "str_receivablepayment", "str_downpayment", "str_user",
                              "str_division", "str_customer", "str_salesman", "lbl_purchaser"})
            textkeys.push_back(k);
        for (const char *k : {"lbl_fromdate", "lbl_todate", "lbl_fromtime", "lbl_totime", "lbl_useredit",
                              "str_equal", "str_greater", "str_greaterequal", "str_less", "str_lessequal",
                              "str_notequal", "str_cashondelivery"})
            textkeys.push_back(k);
        // Each key has to be present in both files, so a text added to only one language is
        // reported here by its key.
        for (const char *k : textkeys) {
            EXPECT_TRUE(english.contains(QString::fromLatin1(k))) << k;
            EXPECT_TRUE(indonesian.contains(QString::fromLatin1(k))) << k;
        }
        for (const char *lang : {"en", "id"}) {
            SCOPED_TRACE(lang);
            // The language has to be set before the window is opened, because the window has
            // chosen its template by the time the file name is checked below.
            tlangtexts::instance().settextlanguage(QString::fromLatin1(lang));
            // The state file keeps the template last used: each language starts without it.
            QFile::remove(appdir.path() + QStringLiteral("/config/") + QString::fromLatin1(d->unit) +
                          QStringLiteral(".sta"));
            auto w = open(*d);
            // Only the ending is compared, since the folder differs from run to run. The first
            // letter of the language code is enough to tell "en" from "id".
            EXPECT_TRUE(w->TKelvo1->FileName().endsWith(lang[0] == 'e' ? QStringLiteral("-EN.kvo")
                                                                      : QStringLiteral("-ID.kvo")))
                << w->TKelvo1->FileName().toStdString();
            // Runs the report's query without printing. The fields are checked on the rows of this
            // run, before the PDF is made from the same window.
            w->btnprocess_onexecute(false);
            EXPECT_GT(w->maindataset()->recordCount(), 0);
            expectwindowfields(*d, w->maindataset());
            // The file name contains only the language, so each report writes over the PDF of the
            // one before it. Copies that are to be kept get the report's unit name as well.
            const QString pdf = appdir.path() + QStringLiteral("/report-") + QString::fromLatin1(lang) +
                                QStringLiteral(".pdf");
            w->TKelvo1->PrintDestination = kelvo::pd_PDF;
            w->TKelvo1->OutputFileName = pdf;
            EXPECT_TRUE(w->TKelvo1->executereport(false));
            QProcess info;
            // Needs the command line tool pdfinfo on the search path. If it cannot be started, the
            // wait below returns false and the test ends there.
            info.start(QStringLiteral("pdfinfo"), {pdf});
            ASSERT_TRUE(info.waitForFinished(30000));
            static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
            // The page count is read from the tool's output, for example "Pages: 2" gives 2. A
            // missing or unreadable PDF has no such line, which the next check reports as no PDF
            // written.
            const auto m = pages.match(QString::fromUtf8(info.readAllStandardOutput()));
            ASSERT_TRUE(m.hasMatch()) << "no PDF written";
            EXPECT_GE(m.captured(1).toInt(), 1);
            // kept beside the screenshots when they are asked for, to be looked at
            if (const char *dir = std::getenv("ZOMREL_SCREENSHOTS"); dir && *dir) {
                QDir().mkpath(QString::fromLocal8Bit(dir));
                const QString kept = QString::fromLocal8Bit(dir) + u'/' + QString::fromLatin1(d->unit) + u'-' +
                                     QString::fromLatin1(lang) + QStringLiteral(".pdf");
                // An older copy has to go first, because QFile::copy would refuse to replace it
                // and the folder would keep the PDF of an earlier run.
                QFile::remove(kept);
                QFile::copy(pdf, kept);
            }
        }
    }
    // The language belongs to an object shared by the whole program and outlives this test. Others
    // below expect English names, such as a template ending in "-EN.kvo" or the printed state
    // "Free".
    tlangtexts::instance().settextlanguage(QStringLiteral("en"));
}

// Opens the same report twice with a closed window in between. The first window leaves a different
// division and a condition behind; the second shows which of them come back and which are
// overruled by the user's rights.
TEST_F(ReportFrameTest, PresetsComeFromTheRightsAndWinOverTheStateFile)
{
    // The first right gives the division the filter starts with, and the second one locks it:
    // below, the edit shows HO and is read-only.
    setright("003002", "HO");
    setright("003003", "True");
    {
        auto w = open(repsalesproductscusttransactiondef());
        QLineEdit *division = w->listedit(treportfilter::division);
        EXPECT_EQ(division->text(), QStringLiteral("HO"));
        EXPECT_TRUE(division->isReadOnly());
        // Every operator starts at "all" with its value edit hidden.
        for (int k = 0; k < reports::ck_count; ++k) {
            // The condition array has a place for every kind, but only those with a label get
            // controls. Asking for the others would give no list to look at.
            if (!repsalesproductscusttransactiondef().conditions[k])
                continue;
            EXPECT_EQ(w->operatorlist(reports::tconditionkind(k))->currentIndex(), 0);
            EXPECT_TRUE(w->valueedit(reports::tconditionkind(k))->isHidden());
        }
        // The times start as the whole day, from midnight to one second before the next one, so
        // without a change no document of the last day is cut off.
        EXPECT_EQ(w->wtime1->time(), QTime(0, 0, 0));
        EXPECT_EQ(w->wtime2->time(), QTime(23, 59, 59));
        // The lock is lifted by hand so that another division, BR, is in the edit when the window
        // closes. Only then does the second opening prove that the right wins over the kept value.
        division->setReadOnly(false);
        division->setText(QStringLiteral("BR"));
        w->operatorlist(reports::ck_net)->setCurrentIndex(4); // "<"
        // Setting the operator makes the value edit appear, and both parts are kept on closing.
        // The reopened window has to show the edit at once, without another change of the
        // operator.
        w->valueedit(reports::ck_net)->setValue(100);
        EXPECT_FALSE(w->valueedit(reports::ck_net)->isHidden());
        w->close();
    }
    // Reopened: the operator and its value are back, the division is the preset again.
    auto w = open(repsalesproductscusttransactiondef());
    EXPECT_EQ(w->listedit(treportfilter::division)->text(), QStringLiteral("HO"));
    EXPECT_EQ(w->operatorlist(reports::ck_net)->currentData().toString(), QStringLiteral("<"));
    EXPECT_EQ(w->valueedit(reports::ck_net)->value(), 100.0);
    EXPECT_FALSE(w->valueedit(reports::ck_net)->isHidden());
    // The restored condition, net below 100, is really applied: neither line of I1 passes. With
    // the operator back at "all", both lines appear, although the 100 is still in the hidden edit.
    w->btnprocess_onexecute(false);
    EXPECT_EQ(keys(w->mainquery()), QStringList{});
    w->operatorlist(reports::ck_net)->setCurrentIndex(0);
    EXPECT_TRUE(w->valueedit(reports::ck_net)->isHidden());
    w->btnprocess_onexecute(false);
    EXPECT_EQ(keys(w->mainquery()), (QStringList{"I1/P0001", "I1/P0003"}));
}

// A row handing "BigUnit" and "SmallUnit": each read gives the current
// line's quantity through the units, the product's default unit first or
// the line's first as the row says.
TEST_F(ReportFrameTest, TheUnitVariablesFollowTheCurrentLineInTheRowsOrder)
{
    // The products get BOX as their default unit while the lines stay in their own unit. Without
    // this difference, swapping the two units would give the same texts and the test would prove
    // nothing.
    raw().exec("update product set defunit='BOX' where id in ('P0001','P0003')");
    for (const bool rowfirst : {false, true}) {
        SCOPED_TRACE(rowfirst);
        // Works on a copy, so the shared report row stays unchanged for other tests. The copy is
        // declared before the window and therefore lives longer than it.
        treportdef def = repsalesproductscusttransactiondef();
        // Names the quantity and unit fields of the line, then the lookup and its field for the
        // default unit. The last value decides which unit comes first.
        def.units = {"salesqty", "unit", "sqlProduct", "defunit", rowfirst};
        auto w = open(def);
        w->btnprocess_onexecute(false);
        kit::DataSet *q = w->maindataset();
        ASSERT_GE(q->recordCount(), 2);
        const UnitList &units = options->units();
        // Asks the report's evaluator as a template would, by the variable's name behind "v.".
        // Nothing is refreshed between two lines, so a value kept from the previous line would
        // show up as a mismatch.
        auto read = [&w](const char *name) {
            return w->TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.") + QString::fromLatin1(name)).toText();
        };
        for (q->first(); !q->eof(); q->next()) {
            const QString unit = q->fieldByName(QStringLiteral("unit"))->asString();
            const double qty = q->fieldByName(QStringLiteral("salesqty"))->asFloat();
            // With the flag off, the pair is BOX and then the line's unit; with the flag on, it is
            // the line's unit and then BOX. The expected texts below are built from the same pair.
            const QString a = rowfirst ? unit : QStringLiteral("BOX"), b = rowfirst ? QStringLiteral("BOX") : unit;
            SCOPED_TRACE(unit.toStdString() + " " + std::to_string(qty));
            // The two helpers differ by a single letter: BigUnit is compared with qtytounitstext
            // and SmallUnit with qtytounittext. They are easy to mix up when this part is changed.
            EXPECT_EQ(read("BigUnit"), qtytounitstext(units, a, b, qty));
            EXPECT_EQ(read("SmallUnit"), qtytounittext(units, a, b, qty));
            EXPECT_FALSE(read("SmallUnit").isEmpty()); // "0.1666... Box of 12 pieces" for 2 PCS
        }
    }
}

// Runs the same report with and without the right to see costs. Without it, the cost column is
// still delivered but holds 0 in place of 120, so templates that read the field keep working.
TEST_F(ReportFrameTest, CostsFollowTheRightAndLookupsFollowTheCurrentLine)
{
    for (const char *costs : {"True", "False"}) {
        SCOPED_TRACE(costs);
        // The right is set before the window is opened, and a new window is made for each value,
        // so nothing from the first run can carry over into the second.
        setright("020002", costs);
        auto w = open(repsalesproductscusttransactiondef());
        w->btnprocess_onexecute(false);
        kit::SqlQuery *q = w->mainquery();
        ASSERT_EQ(q->recordCount(), 2);
        q->first();
        EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("cogs"))->asFloat(), costs[0] == 'T' ? 120.0 : 0.0);
        EXPECT_EQ(w->lookup(QStringLiteral("sqlProduct"))->fieldByName(QStringLiteral("id"))->asString(),
                  QStringLiteral("P0001"));
        EXPECT_EQ(w->lookup(QStringLiteral("sqlCustomer"))->fieldByName(QStringLiteral("name"))->asString(),
                  QStringLiteral("Retail"));
        EXPECT_DOUBLE_EQ(w->lookup(QStringLiteral("sqlpayment"))->fieldByName(QStringLiteral("totalpayment"))->asFloat(),
                         190.0);
        // Only the cursor of the main query moves here. The product lookup is expected to follow
        // by itself, from P0001 to P0003, because the printed report relies on that for each line.
        q->next();
        EXPECT_EQ(w->lookup(QStringLiteral("sqlProduct"))->fieldByName(QStringLiteral("id"))->asString(),
                  QStringLiteral("P0003"));
    }
}

// Guards the speed of long reports. Lookups that depend on the document are counted over 10002
// lines and may open again only when the document changes, not on every line.
TEST_F(ReportFrameTest, ALookupOfTheDocumentOpensOncePerDocumentOverManyLines)
{
    // 100 invoices of 100 lines each, of three customers and two shipments.
    raw().exec("insert into sales (salesid,division,customerid,salesdate,salestime,kind,currtrans,shipment) select "
               "concat('M',lpad(seq,3,'0')),'HO',concat('C000',1+seq%3),'2026-03-20','10:00:00',0,'IDR',seq%2 from "
               "seq_1_to_100");
    raw().exec("insert into salesdetail (transid,salesid,productid,unit,salesqty,grossamount,cogs,departement) "
               "select 10000+seq,concat('M',lpad(1+(seq-1) div 100,3,'0')),if(seq%2,'P0001','P0003'),'PCS',1,10,5,"
               "'WH' from seq_1_to_10000");
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit) select concat('M',lpad(seq,3,'0')),"
               "concat('M',lpad(seq,3,'0')),'2026-03-20 10:00:00',5 from seq_1_to_100");
    auto w = open(repsalesproductscusttransactiondef());
    // The filter takes several customers separated by semicolons. All three are needed because the
    // invoices are dealt out to C0001, C0002 and C0003 in turn.
    w->listedit(treportfilter::customer)->setText(QStringLiteral("C0001;C0002;C0003"));
    w->btnprocess_onexecute(false);
    kit::SqlQuery *q = w->mainquery();
    // The worked invoice's two lines besides.
    ASSERT_EQ(q->recordCount(), 10002);
    // The counters are attached after the run, so the opening for the first document is not
    // counted. Of 101 documents, 100 changes remain, which is the upper limit checked below.
    std::map<QString, int> opened;
    for (const char *name : {"sqlDivision", "sqlCustomer", "sqlshipment", "sqlpayment", "sqlProduct"})
        w->lookup(QString::fromLatin1(name))->AfterOpen = [&opened, name](kit::DataSet &) {
            ++opened[QString::fromLatin1(name)];
        };
    int rows = 0;
    for (q->first(); !q->eof(); q->next())
        ++rows;
    EXPECT_EQ(rows, 10002);
    // Rows come per customer, then document: each document's lookup opens
    // once for it at most (101 documents, the first already open).
    for (const char *name : {"sqlDivision", "sqlCustomer", "sqlshipment", "sqlpayment"}) {
        SCOPED_TRACE(name);
        // If a lookup opened on every move, the count would be near 10000. Lookups that share a
        // value over several documents may stay well below the limit, so no lower bound is set for
        // them here.
        EXPECT_LE(opened[QString::fromLatin1(name)], 100);
    }
    // The payments differ per document and must really be read again. This lower bound keeps the
    // test from passing with a lookup that never opens at all.
    EXPECT_GE(opened[QStringLiteral("sqlpayment")], 99);
    // The walk has ended, and the lookup still stands on the last document. Lines are ordered by
    // customer, so that is an invoice of C0003 with a payment of 5, not I1 with its 190.
    EXPECT_DOUBLE_EQ(w->lookup(QStringLiteral("sqlpayment"))->fieldByName(QStringLiteral("totalpayment"))->asFloat(),
                     5.0);
}

// Covers two ways a filter reacts to typing: divisions outside the user's right are dropped from
// the list, and the Return key opens the picker only when the edit is empty.
TEST_F(ReportFrameTest, TypedDivisionsKeepOnlyTheAllowedOnesAndReturnInAnEmptyFilterOpensItsPicker)
{
    setright("003001", "HO");
    auto w = open(repsalesproductscusttransactiondef());
    QLineEdit *division = w->listedit(treportfilter::division);
    division->setText(QStringLiteral("HO;X;BR"));
    // The handler is called directly after the text is set. The right names HO only, so of
    // "HO;X;BR" just the first part is left.
    w->wdivision_onsettext();
    EXPECT_EQ(division->text(), QStringLiteral("HO"));

    // Return in a filled customer filter is the edit's own; in an empty one it opens the picker,
    // which the test closes at once (cancelled: the filter stays empty).
    QLineEdit *customer = w->listedit(treportfilter::customer);
    customer->setText(QStringLiteral("C0001"));
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            opened = true;
            m->close();
        }
    });
    QTest::keyClick(customer, Qt::Key_Return);
    EXPECT_FALSE(opened);
    customer->clear();
    // The timer has to be started before the key is sent. The picker is modal, so the key call
    // does not return until it is closed, and only the timer running inside the picker's event
    // loop can close it.
    QTimer::singleShot(200, [&opened] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            opened = true;
            m->close();
        }
    });
    QTest::keyClick(customer, Qt::Key_Return);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(customer->text().isEmpty());
}

// Checks the two state boxes of the order report in their four combinations, then the payment
// lookup and the state at the next opening. The quote report is opened last to show that it reads
// other documents with fewer columns.
TEST_F(ReportFrameTest, OrdersStartWithTheOpenOnesAndCarryTheirPayments)
{
    const treportdef &orders = repsalesorderdefs().at(0);
    auto w = open(orders);
    EXPECT_TRUE(w->wunsold->isChecked());
    EXPECT_FALSE(w->wsold->isChecked());
    struct Case {
        bool open, takenover;
        QStringList want;
    } cases[] = {{true, false, {"O1/P0001"}},
                 {false, true, {"O2/P0003"}},
                 {true, true, {"O1/P0001", "O2/P0003", "O3/P0003"}},
                 {false, false, {"O1/P0001", "O2/P0003", "O3/P0003"}}};
    // Both boxes ticked and no box ticked give the same result: the state is not filtered at all,
    // so O3 appears too. A single tick narrows the list to exactly one state.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + std::to_string(c.takenover));
        w->wunsold->setChecked(c.open);
        w->wsold->setChecked(c.takenover);
        w->btnprocess_onexecute(false);
        EXPECT_EQ(keys(w->mainquery()), c.want);
    }
    kit::SqlQuery *payments = w->lookup(QStringLiteral("sqlpayments"));
    kit::SqlQuery *q = w->mainquery();
    // The last combination listed all three orders, and collecting the keys left the cursor at the
    // end. Going back to the first line puts the lookup on O1 with its payment of 75; the next
    // line, O2, has none and reads as 0.
    q->first();
    EXPECT_DOUBLE_EQ(payments->fieldByName(QStringLiteral("payments"))->asFloat(), 75.0);
    q->next();
    EXPECT_DOUBLE_EQ(payments->fieldByName(QStringLiteral("payments"))->asFloat(), 0.0);
    w->close();

    // The boxes are not kept: the next opening reports the open orders again.
    auto again = open(orders);
    EXPECT_TRUE(again->wunsold->isChecked());
    EXPECT_FALSE(again->wsold->isChecked());
    // The quote report reads the quotes and shows no order columns.
    auto quotes = open(repsalesorderdefs().at(1));
    quotes->btnprocess_onexecute(false);
    EXPECT_EQ(keys(quotes->mainquery()), QStringList{"Q1/P0001"});
    EXPECT_EQ(quotes->mainquery()->findField(QStringLiteral("salesmanid")), nullptr);
}

// The demo company as it is shipped: every window's statement runs on it
// and offers its fields, with and without the cost right.
class ReportDemoTest : public ztest::MasterDbTest {
protected:
    // Loads the demo rows on top of the base database in place of the worked month. What the tests
    // find here depends on the shipped script, so a change in the demo data can change the
    // expected reorder list below.
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->frmoptionsfo_onloaded();
        std::ifstream in(zomreltest::sourceDir() + "/data/db/parts/demo.sql");
        // A fatal failure during set-up makes GoogleTest skip the test body, so a missing script
        // is reported once and not as a row of failed queries.
        ASSERT_TRUE(in) << "demo rows not found";
        std::stringstream text;
        text << in.rdbuf();
        // The script contains a parameter for the user, which is replaced by a quoted literal
        // before the text is split. Splitting gives single statements that are then run in their
        // order in the script.
        const std::string script =
            ztest::bindScriptParams(text.str(), {{"puser", ztest::sqlLiteral(raw(), ztest::templateUser())}});
        for (const std::string &statement : ztest::splitSqlScript(script))
            raw().exec(statement);
        registerreportforms();
    }
    void TearDown() override
    {
        destroyselectmasters();
        destroyselectcommon();
        MasterDbTest::TearDown();
    }
};

// Uses makewindow and not the dated opening, because the demo data has no fixed month to look at.
// A report may therefore be empty; what counts is that its statement runs and its fields are
// there, with the cost right and without it.
TEST_F(ReportDemoTest, EveryStatementRunsOnTheDemoCompanyAndOffersItsFields)
{
    for (const char *costs : {"True", "False"}) {
        setright("020002", costs);
        for (const treportdef *d : reportdefs()) {
            SCOPED_TRACE(std::string(d->classname) + " costs " + costs);
            auto w = makewindow(*d);
            // a history runs for one party only
            for (treportfilter f : {treportfilter::customer, treportfilter::supplier})
                if (QLatin1String(d->classname).endsWith(QLatin1String("historiesfo")) && w->listedit(f))
                    w->listedit(f)->setText(QStringLiteral("X"));
            w->btnprocess_onexecute(false);
            // Without an open data set the field check has nothing to compare, so the test stops
            // here. The trace names the report and the state of the cost right.
            ASSERT_TRUE(w->maindataset()->active());
            expectwindowfields(*d, w->maindataset());
        }
    }
}

// A newcomer on the demo company: the suppliers and the customers buying on
// credit have room on their credit limits, the barcodes on the labels find
// their products once the station finds by alias (as the run command sets
// it; off it finds by id only), and the reorder list proposes the products
// running low.
TEST_F(ReportDemoTest, TheDemoCompanyBuysOnCreditScansItsBarcodesAndProposesReorders)
{
    EXPECT_EQ(raw().value("select count(*) from supplier where isactive=1 and creditlimit<10000000"), "0");
    // C0001 is left out of the check, so its limit may be lower. The other active customers need
    // at least 10000000, the same limit as the suppliers above.
    EXPECT_EQ(raw().value("select count(*) from customer where isactive=1 and id<>'C0001' and creditlimit<10000000"),
              "0");
    for (const bool alias : {false, true}) {
        SCOPED_TRACE(alias);
        // The box is set before the statement is fetched, and both rounds search for the same
        // barcode. Off, the search finds no product; on, it finds P0001. An empty result is
        // compared as an empty text.
        options->wusealias->setChecked(alias);
        kit::SqlQuery q(QStringLiteral("sqlscan"), &options->wmysql);
        q.setSql(options->documentproductsql(false));
        q.setParam(QStringLiteral("pid"), QStringLiteral("8990001000011"));
        q.open();
        EXPECT_EQ(q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("id"))->asString(),
                  alias ? QStringLiteral("P0001") : QString());
    }
    // Sets the options back before the reorder part, so that the report runs with the search by
    // alias switched off.
    options->wusealias->setChecked(false);
    auto w = makewindow(repminreorderdef());
    w->btnprocess_onexecute(false);
    QStringList low;
    kit::DataSet *rows = w->maindataset();
    for (rows->first(); !rows->eof(); rows->next())
        low << rows->fieldByName(QStringLiteral("productid"))->asString();
    // The comparison covers the order as well as the products, so the report has to deliver them
    // sorted as listed here.
    EXPECT_EQ(low, (QStringList{"P0005", "P0007", "P0008"}));
}

// The chosen shipment is used in two places, the statement and the variable the template reads.
// Both are checked after each run, and the reopened window shows that the choice is not kept.
TEST_F(ReportFrameTest, TheShipmentStartsAtNoneAtEveryOpeningAndReachesTheStatementAndItsVariable)
{
    const treportdef &def = repsalesproductsdivshipmentdef();
    {
        auto w = open(def);
        ASSERT_NE(w->wshipment, nullptr);
        // The value -1 stands for no chosen shipment. It is also what the variable hands to the
        // template, as the last check shows, so templates have to expect it.
        EXPECT_EQ(w->wshipment->currentData().toInt(), -1);
        EXPECT_EQ(w->wshipment->count(), 3);
        w->wshipment->setCurrentIndex(w->wshipment->findData(2));
        w->btnprocess_onexecute(false);
        EXPECT_EQ(w->mainquery()->recordCount(), 0);
        EXPECT_EQ(w->TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.Shipment")).toInt64(), 2);
        // The same window is run again with another choice. The two lines of I1 appear, so the
        // statement takes the new value and does not keep the one from the first run.
        w->wshipment->setCurrentIndex(w->wshipment->findData(1));
        w->btnprocess_onexecute(false);
        EXPECT_EQ(w->mainquery()->recordCount(), 2);
        EXPECT_EQ(w->TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.Shipment")).toInt64(), 1);
        w->close();
    }
    auto w = open(def);
    EXPECT_EQ(w->wshipment->currentData().toInt(), -1);
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.Shipment")).toInt64(), -1);
}

// With I2 and I3 there are three documents for shipment 1, two in a row for C0001 and one for
// C0002. Opening the customer per document would give three openings, and two are expected.
TEST_F(ReportFrameTest, TheDocumentsByShipmentReopenTheCustomerOnlyOnANewCustomer)
{
    salesreportinvoice(raw(), "I2", "HO", "C0001", "2026-03-06", "08:00:00", 0);
    salesreportinvoice(raw(), "I3", "HO", "C0002", "2026-03-07", "08:00:00", 0);
    raw().exec("update sales set shipment=1 where salesid in ('I2','I3')");
    auto w = open(repsalestransactiondivshipmentdef());
    int opens = 0;
    // The counter is attached before the run, unlike in the test with many lines, so the opening
    // for the first row is counted as well.
    w->lookup(QStringLiteral("sqlCustomer"))->AfterOpen = [&opens](kit::DataSet &) { ++opens; };
    w->btnprocess_onexecute(false);
    kit::SqlQuery *q = w->mainquery();
    ASSERT_EQ(q->recordCount(), 3);
    // The loop body is empty on purpose: moving the cursor is the action under test, since that is
    // what may open the lookup again.
    for (q->first(); !q->eof(); q->next()) {
    }
    EXPECT_EQ(opens, 2); // C0001 twice in a row, then C0002
}

// Covers reports with a master list above their lines. The brand report shows how the detail is
// tied to the current master row, the group report shows that the master list is read once and
// then reused.
TEST_F(ReportFrameTest, MasterListsBindTheirDetailAndTheBrandListHeadsWithAll)
{
    auto w = open(repsalesbyproductbranddef());
    ASSERT_NE(w->wbrand, nullptr);
    ASSERT_EQ(w->wbrand->count(), 3);
    EXPECT_EQ(w->wbrand->itemText(0), getstr(QStringLiteral("str_all")));
    // The entry for all brands carries an empty value. The filter goes by this value, while the
    // visible text depends on the language.
    EXPECT_EQ(w->wbrand->itemData(0).toString(), QString());
    w->btnprocess_onexecute(false);
    ASSERT_NE(w->masterquery(), nullptr);
    EXPECT_EQ(w->masterquery()->recordCount(), 2);
    // The detail query gets the id of the current master row as its parameter. After the run the
    // first brand, B1, is current, so the two detail rows are its products P0001 and P0003.
    EXPECT_EQ(w->mainquery()->paramValue(QStringLiteral("pid")).toString(), QStringLiteral("B1"));
    EXPECT_EQ(w->mainquery()->recordCount(), 2);
    // Position 2 is the second brand, B2, because position 0 is the entry for all. The master
    // shrinks to one row, and as no product has this brand, its detail is empty.
    w->wbrand->setCurrentIndex(2);
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->masterquery()->recordCount(), 1);
    EXPECT_EQ(w->mainquery()->recordCount(), 0);

    // The group list is read on the first run and kept.
    auto g = open(repsalesbyproductgroupdef());
    g->btnprocess_onexecute(false);
    const int groups = g->masterquery()->recordCount();
    EXPECT_GT(groups, 0);
    // The new group is added while the window stays open. The second run still shows the old
    // number, so a group created in the meantime appears only after the window is opened again.
    raw().exec("insert into productgroup (id,name,parent,isgroup) values ('G2','Later','',0)");
    g->btnprocess_onexecute(false);
    EXPECT_EQ(g->masterquery()->recordCount(), groups);
}

// Closing this window asks for confirmation both through the base class and through the window's
// own close. The messages collected by the test base show how often the question came up.
TEST_F(ReportFrameTest, ThePaymentsAskOnEveryCloseAndStartGroupedByUser)
{
    auto w = std::make_unique<treportframefo>(repsalespaymentdef());
    // The pointer above owns the window. Without this setting, a confirmed close could free it as
    // well, and the checks after the close would read a deleted object.
    w->setfreeonclose(false);
    w->show();
    ASSERT_NE(w->wgroupby, nullptr);
    EXPECT_EQ(w->wgroupby->count(), 4);
    EXPECT_EQ(w->wgroupby->currentIndex(), 0);
    EXPECT_EQ(w->wgroupby->itemText(3), getstr(QStringLiteral("str_salesman")));
    const QString question = getstr(QStringLiteral("str_closeform"));
    // The stored answer is given to the message box in place of a user. It has to be set before
    // the close that asks the question.
    answer = QMessageBox::No;
    // The qualified name calls the base class version directly, as code would that knows the
    // window only as a dockable form. The answer "No" returns false and the window stays open.
    EXPECT_FALSE(w->kit::DockForm::closeform()); // a close from elsewhere asks too
    EXPECT_EQ(messages, QStringList{question});
    EXPECT_FALSE(w->isHidden());
    answer = QMessageBox::Yes;
    w->closeform(); // the close button asks once
    EXPECT_EQ(messages, (QStringList{question, question}));
    EXPECT_TRUE(w->isHidden());
}

// Unlike the shipment report, this one opens the customer again on each move, even for the same
// customer. The chosen status is kept for the next opening, which differs from the shipment choice
// above.
TEST_F(ReportFrameTest, TheReservationsReopenTheCustomerOnEveryMoveAndKeepTheirStatus)
{
    {
        auto w = open(represervationdef());
        ASSERT_NE(w->wstatus, nullptr);
        ASSERT_EQ(w->wgroup->count(), 2);
        EXPECT_EQ(w->wgroup->itemData(0).toString(), QString());
        w->wstatus->setCurrentIndex(1);
        w->btnprocess_onexecute(false);
        kit::SqlQuery *q = w->mainquery();
        ASSERT_EQ(q->recordCount(), 2);
        // Two reservations of one customer: the move to the second opens the customer again.
        int opens = 0;
        w->lookup(QStringLiteral("sqlcustomer"))->AfterOpen = [&opens](kit::DataSet &) { ++opens; };
        q->next();
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(w->TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.Status")).toInt64(), 1);
        w->close();
    }
    auto w = open(represervationdef());
    EXPECT_EQ(w->wstatus->currentIndex(), 1);
}

// Follows the payment and product lookups over an invoice with payments, I1, and one without, I2.
// The part with controls switched off matters because reports are built in that state.
TEST_F(ReportFrameTest, TheSalesLinesFollowTheirInvoicesPaymentsAndTheProductLookupHidesCostsWithoutTheRight)
{
    // Gives the product a cost of 40 and a net purchase price of 44, so that the zeros seen
    // without the right come from hiding and not from empty data.
    raw().exec("update product set costprice=40,netpurchase=44 where id='P0001'");
    salesreportinvoice(raw(), "I2", "HO", "C0002", "2026-03-06", "10:00:00", 0);
    salesreportline(raw(), "I2", 3, "P0003", "PCS", 6, 60, 0, 30, 6, "WH");
    for (const char *costs : {"True", "False"}) {
        SCOPED_TRACE(costs);
        setright("020002", costs);
        auto w = open(repsalesproductsdivtransactiondef());
        w->btnprocess_onexecute(false);
        kit::SqlQuery *q = w->mainquery();
        ASSERT_EQ(q->recordCount(), 3);
        kit::SqlQuery *pay = w->lookup(QStringLiteral("sqlpayment"));
        kit::SqlQuery *product = w->lookup(QStringLiteral("sqlProduct"));
        q->first();
        EXPECT_DOUBLE_EQ(pay->fieldByName(QStringLiteral("totalpayment"))->asFloat(), 190.0);
        EXPECT_DOUBLE_EQ(product->fieldByName(QStringLiteral("costprice"))->asFloat(), costs[0] == 'T' ? 40.0 : 0.0);
        EXPECT_DOUBLE_EQ(product->fieldByName(QStringLiteral("netpurchase"))->asFloat(), costs[0] == 'T' ? 44.0 : 0.0);
        q->next();
        // The second line belongs to I1 too, so the total of 190 has to stay. Only the third line
        // changes the document.
        EXPECT_DOUBLE_EQ(pay->fieldByName(QStringLiteral("totalpayment"))->asFloat(), 190.0);
        q->next();
        EXPECT_EQ(q->fieldByName(QStringLiteral("salesid"))->asString(), QStringLiteral("I2"));
        // I2 has no payments, and the total over no rows is null, not 0. A template that adds it
        // to other amounts has to be ready for that.
        EXPECT_TRUE(pay->fieldByName(QStringLiteral("totalpayment"))->isNull());
        // the report builds its pages and exports with the controls off:
        // the payments follow each line's document all the same
        q->disableControls();
        q->first();
        EXPECT_DOUBLE_EQ(pay->fieldByName(QStringLiteral("totalpayment"))->asFloat(), 190.0);
        // Jumping to the last line and back skips the lines between. The lookup must go by the
        // line the cursor lands on, not by counting single steps.
        q->last();
        EXPECT_TRUE(pay->fieldByName(QStringLiteral("totalpayment"))->isNull());
        q->first();
        EXPECT_DOUBLE_EQ(pay->fieldByName(QStringLiteral("totalpayment"))->asFloat(), 190.0);
        q->enableControls();
    }
}

TEST_F(ReportFrameTest, TheSalesmanMemberPicksSeveralAndTheReceiptsReadTheirSuppliersProductsFirst)
{
    // Only the salesman member switches the salesman picker to several at once.
    EXPECT_TRUE(repsalesproductsdivsalesmandef().multisalesman);
    // The other sales reports of this family are checked for the opposite, so that a setting meant
    // for one report does not spread to the rest unnoticed.
    for (const treportdef *d : {&repsalesproductsdivdeptdef(), &repsalesproductsdivcustdef(),
                                &repsalesproductsdivservicedoerdef()})
        EXPECT_FALSE(d->multisalesman) << d->classname;

    auto r = open(repgoodsreceiptsummarydef());
    r->listedit(treportfilter::product)->setText(QStringLiteral("P0003"));
    r->btnprocess_onexecute(false);
    EXPECT_EQ(r->mainquery()->recordCount(), 1);
    // The supplier filter also takes a group in place of single ids. The product P0003 is still
    // typed in, but the result grows from one row to three: once suppliers are given, their
    // products decide and the product filter no longer narrows the list.
    r->listedit(treportfilter::supplier)->setText(QStringLiteral("GROUP=GENERAL"));
    r->btnprocess_onexecute(false);
    EXPECT_EQ(r->mainquery()->recordCount(), 3);
    // The variable hands the template the text exactly as typed, including the "GROUP=" part, not
    // the suppliers it was resolved to.
    EXPECT_EQ(r->TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.Supplier")).toText(),
              QStringLiteral("GROUP=GENERAL"));
}

// The right limits the departments even where the window has no department filter. The first
// report shows this without any input, the second with a typed list that goes beyond the right.
TEST_F(ReportFrameTest, ThePurchaseWindowsTakeAPurchaserAndKeepToTheAllowedDepartments)
{
    setright("004001", "WH");
    auto w = open(reppurchproductsdivsupdef());
    ASSERT_NE(w->listedit(treportfilter::purchaser), nullptr);
    EXPECT_EQ(w->listedit(treportfilter::departement), nullptr);
    EXPECT_EQ(w->wtime1, nullptr);
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->mainquery()->recordCount(), 3); // the other division's department is left out
    // E002 has no purchases that fit, so the list becomes empty. This shows that the purchaser
    // filter reaches the statement, and the check after it shows that the template's variable does
    // too.
    w->listedit(treportfilter::purchaser)->setText(QStringLiteral("E002"));
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->mainquery()->recordCount(), 0);
    EXPECT_EQ(w->TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.Purchaser")).toText(),
              QStringLiteral("E002"));

    auto d = open(reppurchproductsdivdeptdef());
    // Two departments are typed but the right covers only WH. The quantity and net conditions are
    // added on top, so a row has to meet all of them to be listed.
    d->listedit(treportfilter::departement)->setText(QStringLiteral("WH;BRS"));
    d->operatorlist(reports::ck_qty)->setCurrentIndex(3); // ">="
    d->valueedit(reports::ck_qty)->setValue(10);
    d->operatorlist(reports::ck_net)->setCurrentIndex(4); // "<"
    d->valueedit(reports::ck_net)->setValue(1000);
    d->btnprocess_onexecute(false);
    QStringList rows;
    // No jump to the first row is needed, because the query stands there right after the run. Code
    // placed before this loop must not move the cursor.
    for (kit::SqlQuery *q = d->mainquery(); !q->eof(); q->next())
        rows << q->fieldByName(QStringLiteral("productid"))->asString() + QLatin1Char('/') +
                    q->fieldByName(QStringLiteral("unit"))->asString();
    EXPECT_EQ(rows, (QStringList{"P0001/PCS", "P0003/PCS"}));
    EXPECT_EQ(d->TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.NetOperand")).toText(), QStringLiteral("<"));
}

// The purchase document windows: the order's purchaser, terms and amounts
// and its variables; a user held to one supplier or purchaser gets it
// locked in each member, one without the lock keeps what was typed.
TEST_F(ReportFrameTest, ThePurchaseDocumentWindowsLockTheirPartiesAndTheOrderHandsItsAmounts)
{
    using F = treportfilter;
    {
        // The window is closed at the end of this block with supplier V0001 and the extra tax
        // condition still set. The following blocks depend on that kept state.
        auto w = open(reppurchaseorderdef());
        ASSERT_NE(w->wtop, nullptr);
        EXPECT_EQ(w->wtop->currentText(), getstr(QStringLiteral("str_all")));
        w->wtop->setCurrentIndex(3); // credit
        w->operatorlist(reports::ck_extratax)->setCurrentIndex(1); // "="
        w->valueedit(reports::ck_extratax)->setValue(8);
        w->valueedit(reports::ck_total)->setValue(5); // hidden, still handed over
        w->listedit(F::supplier)->setText(QStringLiteral("V0001"));
        w->btnprocess_onexecute(false);
        kit::SqlQuery *q = w->mainquery();
        ASSERT_EQ(q->recordCount(), 1);
        EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("totalvalue"))->asFloat(), 206.0);
        EXPECT_EQ(w->lookup(QStringLiteral("sqlsupplier"))->fieldByName(QStringLiteral("name"))->asString(),
                  QStringLiteral("First"));
        EXPECT_EQ(w->lookup(QStringLiteral("sqlProduct"))->fieldByName(QStringLiteral("id"))->asString(),
                  QStringLiteral("P0001"));
        // Returns the evaluator's own value and leaves the conversion to the caller, since
        // operators and terms are texts and the amounts are numbers.
        auto var = [&w](const char *name) {
            return w->TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.") + QString::fromLatin1(name));
        };
        EXPECT_EQ(var("ExtraTaxOperand").toText(), QStringLiteral("="));
        EXPECT_DOUBLE_EQ(var("ExtraTaxValue").toDouble(), 8.0);
        // At "all" the operator is handed over as an empty text while the number 5 still arrives.
        // A template therefore has to look at the operator to know whether a condition applies.
        EXPECT_EQ(var("TotalOperand").toText(), QString());
        EXPECT_DOUBLE_EQ(var("TotalValue").toDouble(), 5.0);
        EXPECT_EQ(var("TermOfPayment").toText(), getstr(QStringLiteral("str_credit")));
        EXPECT_EQ(var("Supplier").toText(), QStringLiteral("V0001"));
        EXPECT_EQ(var("Purchaser").toText(), QString());
        w->close();
    }
    // Receipts and requisitions have neither a purchaser nor terms nor a total, only quantities.
    // The missing controls are null, which is why the loop further down tests them before use.
    for (const treportdef *d : {&repgoodsreceiptdef(), &reppurchaserequisitiondef()}) {
        SCOPED_TRACE(d->classname);
        auto w = open(*d);
        EXPECT_EQ(w->listedit(F::purchaser), nullptr);
        EXPECT_EQ(w->wtop, nullptr);
        EXPECT_NE(w->operatorlist(reports::ck_qty), nullptr);
        EXPECT_EQ(w->operatorlist(reports::ck_total), nullptr);
        ASSERT_NE(w->wsold, nullptr);
    }
    // Without the lock the state file's supplier stays, and may be changed.
    setright("022002", "V0002");
    {
        // The user's preset is V0002, but without the lock the supplier kept from the last
        // closing, V0001, wins. With the lock set below, the same window shows V0002.
        auto w = open(reppurchaseorderdef());
        EXPECT_EQ(w->listedit(F::supplier)->text(), QStringLiteral("V0001"));
        EXPECT_FALSE(w->listedit(F::supplier)->isReadOnly());
    }
    setright("022003", "True");
    setright("024002", "E002");
    setright("024003", "True");
    for (const treportdef *d : purchasedocumentreportdefs()) {
        SCOPED_TRACE(d->classname);
        auto w = open(*d);
        EXPECT_EQ(w->listedit(F::supplier)->text(), QStringLiteral("V0002"));
        EXPECT_TRUE(w->listedit(F::supplier)->isReadOnly());
        // Only some of the windows have a purchaser edit. Where there is one, it is locked in the
        // same way as the supplier, by its own pair of rights.
        if (QLineEdit *p = w->listedit(F::purchaser)) {
            EXPECT_EQ(p->text(), QStringLiteral("E002"));
            EXPECT_TRUE(p->isReadOnly());
        }
        // On a locked filter the picker reports false, so the locked supplier cannot be replaced
        // by picking another one.
        EXPECT_FALSE(w->pick(F::supplier));
        // every document of that supplier, whatever the state file kept
        w->wsold->setChecked(true);
        if (w->wtop)
            w->wtop->setCurrentIndex(0);
        // The order window was closed with "extra tax = 8" set, and that condition comes back on
        // opening. Setting all operators to "all" keeps it from hiding the documents of V0002.
        for (int k = 0; k < reports::ck_count; ++k)
            if (QComboBox *op = w->operatorlist(reports::tconditionkind(k)))
                op->setCurrentIndex(0);
        w->btnprocess_onexecute(false);
        EXPECT_GT(w->mainquery()->recordCount(), 0);
        // The check above makes sure there are rows at all. Without it, this loop would also pass
        // on an empty result.
        for (kit::SqlQuery *q = w->mainquery(); !q->eof(); q->next())
            EXPECT_EQ(q->fieldByName(QStringLiteral("supplierid"))->asString(), QStringLiteral("V0002"));
    }
}

// Protects conditions from being changed by accident while scrolling. A wheel turn is sent to an
// operator list and to a value edit without focus; neither may change, and the panel around them
// has to scroll.
TEST_F(ReportFrameTest, TheWheelOverAnUnclickedConditionScrollsThePanelAndLeavesTheConditionAlone)
{
    auto w = open(reppurchproductsdivsupdef());
    // The height is kept small so that the conditions do not fit and the panel gets a scroll
    // range, which is checked before the wheel is used. A layout with fewer conditions may need a
    // smaller height.
    w->resize(900, 400);
    w->show();
    // Lets the window finish its layout. Before that, the scroll bar may still have no range.
    QApplication::processEvents();
    QComboBox *op = w->operatorlist(reports::ck_disc);
    QDoubleSpinBox *value = w->valueedit(reports::ck_disc);
    ASSERT_NE(op, nullptr);
    auto *area = w->findChild<QScrollArea *>(QStringLiteral("tscrollbox1"));
    ASSERT_NE(area, nullptr);
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    const int top = area->verticalScrollBar()->value();
    for (QWidget *target : {static_cast<QWidget *>(op), static_cast<QWidget *>(value)}) {
        // Focus is what separates the two cases: a control that was clicked may use the wheel
        // itself. The test is only valid while neither control has the focus.
        ASSERT_FALSE(target->hasFocus());
        // One notch of a usual mouse wheel, 120 units, with the negative sign for turning it down.
        // The position is given both inside the control and on the screen, as Qt expects.
        QWheelEvent down(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &down);
    }
    EXPECT_EQ(op->currentIndex(), 0);
    EXPECT_EQ(value->value(), 0.0);
    EXPECT_GT(area->verticalScrollBar()->value(), top);
}

// Ticks the rent item states in different ways and compares the items found. Nothing ticked counts
// as no filter, so the same two items come as with everything ticked, and the ticks are not kept
// for the next opening.
TEST_F(ReportFrameTest, TheRentItemStatesStartAllTickedAtEveryOpeningAndNoneTickedIsEveryState)
{
    // Gives the report a second item with another state. Ticking state 1 alone must then leave
    // exactly this one.
    raw().exec("insert into rentproduct (id,name,groupid,paymenttype,status) values ('B','Item B','ROOM',901,1)");
    auto w = open(reprentalproductdef());
    ASSERT_NE(w->wticklist, nullptr);
    ASSERT_GT(w->wticklist->count(), 1);
    for (int i = 0; i < w->wticklist->count(); ++i)
        EXPECT_EQ(w->wticklist->item(i)->checkState(), Qt::Checked);
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->masterquery()->fieldByName(QStringLiteral("id"))->asString(), QStringLiteral("ROOM"));
    EXPECT_EQ(w->mainquery()->recordCount(), 2);
    // Printed, each item shows its state by name.
    {
        QDir(appdir.path()).mkpath(QStringLiteral("report"));
        for (const char *suffix : {"-EN.kvo", "-ID.kvo"}) {
            const QString name = QStringLiteral("report/RentalProductStatus") + QString::fromLatin1(suffix);
            // The target is removed first, because QFile::copy does not replace an existing file
            // and the assertion below would fail.
            QFile::remove(appdir.path() + QLatin1Char('/') + name);
            ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data/") + name, appdir.path() + QLatin1Char('/') + name));
        }
        // The window is opened again after the templates are in place, because a window chooses
        // its template when it is opened.
        w->close();
        w = open(reprentalproductdef());
        w->btnprocess_onexecute(false);
        const QString pdf = appdir.path() + QStringLiteral("/states.pdf");
        w->TKelvo1->PrintDestination = kelvo::pd_PDF;
        w->TKelvo1->OutputFileName = pdf;
        ASSERT_TRUE(w->TKelvo1->executereport(false));
        QProcess text;
        // Needs the command line tool pdftotext. The layout option keeps id, name and state
        // together as on the page, and the final dash sends the text to the standard output, where
        // it is read below.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // The patterns want id, name and state one after the other, so a correct state next to the
        // wrong item does not pass. The state names are the English texts.
        static const QRegularExpression a(QStringLiteral("\\bA\\s+Item A\\s+Free\\b")),
            b(QStringLiteral("\\bB\\s+Item B\\s+In use\\b"));
        EXPECT_TRUE(a.match(printed).hasMatch()) << printed.toStdString();
        EXPECT_TRUE(b.match(printed).hasMatch()) << printed.toStdString();
    }
    // State 1 alone, then none ticked: every state again.
    for (int i = 0; i < w->wticklist->count(); ++i)
        w->wticklist->item(i)->setCheckState(w->wticklist->item(i)->data(Qt::UserRole).toString() == QLatin1String("1")
                                                 ? Qt::Checked
                                                 : Qt::Unchecked);
    w->btnprocess_onexecute(false);
    ASSERT_EQ(w->mainquery()->recordCount(), 1);
    EXPECT_EQ(w->mainquery()->fieldByName(QStringLiteral("id"))->asString(), QStringLiteral("B"));
    for (int i = 0; i < w->wticklist->count(); ++i)
        w->wticklist->item(i)->setCheckState(Qt::Unchecked);
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->mainquery()->recordCount(), 2);
    w->close();
    // The window was closed with nothing ticked. All entries ticked again proves that the choice
    // was not written to the kept state.
    auto again = open(reprentalproductdef());
    for (int i = 0; i < again->wticklist->count(); ++i)
        EXPECT_EQ(again->wticklist->item(i)->checkState(), Qt::Checked);
}

} // namespace

namespace {

// The type list of the payment reports: "all" first, then only the types
// the user's right allows; "all" then lists the payments of those types
// only, and the lookups follow the current payment.
TEST_F(ReportFrameTest, TheTypeListOffersTheAllowedTypesAndAllMeansThoseOnly)
{
    raw().exec("insert into paymenttype (id,name,kind) values (902,'Card',0),(903,'Giro',0)");
    // RP2 is paid with type 902 by another customer. The right set later allows 901 and 903, so
    // this payment has to disappear even though "all" is chosen.
    raw().exec("insert into receivablepayment (transid,transdate,transtime,customerid,currtrans,paymenttype,amount,"
               "division) values ('RP2','2026-03-14','10:00:00','C0002','IDR',902,60,'HO')");
    const treportdef &def = reppartyreportdefs()[1];
    // The report is taken by its position in the list. This check stops the test with a clear
    // message if the order of the list is changed.
    ASSERT_EQ(QLatin1String(def.classname), QLatin1String("trepreceivablepaymentfo"));
    auto ids = [](const treportframefo &w) {
        QStringList v;
        for (int i = 0; i < w.wtype->count(); ++i)
            v << w.wtype->itemData(i).toString();
        return v;
    };
    // Reads the customer's name through the lookup while moving over the payments, so a lookup
    // that does not follow would give a wrong name. It starts at the current row, which is why the
    // callers go to the first row before.
    auto payments = [](treportframefo &w) {
        QStringList v;
        for (kit::SqlQuery *q = w.mainquery(); !q->eof(); q->next())
            v << q->fieldByName(QStringLiteral("transid"))->asString() + QLatin1Char('/') +
                     w.lookup(QStringLiteral("sqlcustomer"))->fieldByName(QStringLiteral("name"))->asString();
        return v;
    };
    {
        auto w = open(def);
        const QStringList all = ids(*w);
        EXPECT_EQ(all.first(), QString());
        // Type 903 is offered although no payment added here uses it. The list comes from the
        // payment types, not from the payments found.
        for (const char *id : {"901", "902", "903"})
            EXPECT_TRUE(all.contains(QLatin1String(id))) << id;
        w->btnprocess_onexecute(false);
        w->mainquery()->first();
        EXPECT_EQ(payments(*w), (QStringList{"RP1/Retail", "RP2/Wholesale"}));
        w->close();
    }
    setright("009001", "901;903");
    auto w = open(def);
    // The entry for all stays first with its empty value, and type 902 is gone. The exact
    // comparison would also show an allowed type that is missing.
    EXPECT_EQ(ids(*w), (QStringList{"", "901", "903"}));
    w->wtype->setCurrentIndex(0);
    w->btnprocess_onexecute(false);
    w->mainquery()->first();
    EXPECT_EQ(payments(*w), QStringList{"RP1/Retail"});
}

// The fixed assets by their acquisition date: the operator's date shows
// while an operator is chosen, the statement keeps to it, the operator is
// kept to the next opening and the date starts at today; the template reads
// the filters under its own names.
TEST_F(ReportFrameTest, TheFixedAssetsKeepToTheAcquisitionDateCondition)
{
    const treportdef &def = repfixedassetdef();
    {
        auto w = open(def);
        // The window has to be shown, because isVisible is false for the children of a hidden
        // window, whatever their own setting is.
        w->show();
        ASSERT_NE(w->wdateop, nullptr);
        EXPECT_EQ(w->wdateop->currentIndex(), 0);
        EXPECT_FALSE(w->wdatevalue->isVisible());
        EXPECT_EQ(w->wdatevalue->date(), QDate::currentDate());
        // FA1 was acquired on 15 Jan 2026
        struct Case {
            const char *op;
            QDate date;
            int rows;
        } cases[] = {
            {"", QDate(2030, 1, 1), 1},         {"=", QDate(2026, 1, 15), 1}, {"=", QDate(2026, 1, 16), 0},
            {">", QDate(2026, 1, 15), 0},       {">=", QDate(2026, 1, 15), 1}, {"<", QDate(2026, 1, 15), 0},
            {"<=", QDate(2026, 1, 15), 1},      {"<>", QDate(2026, 1, 15), 0}, {"<>", QDate(2026, 2, 1), 1},
        };
        // The rows walk around the acquisition day. With "=" the 15th finds FA1 and the 16th does
        // not, ">" on the same day finds nothing and ">=" does. The first case has no operator, so
        // even a date in 2030 must not filter anything.
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.op) + " " + c.date.toString(Qt::ISODate).toStdString());
            w->wdateop->setCurrentIndex(w->wdateop->findData(QLatin1String(c.op)));
            EXPECT_EQ(w->wdatevalue->isVisible(), *c.op != 0);
            w->wdatevalue->setDate(c.date);
            w->btnprocess_onexecute(false);
            EXPECT_EQ(w->mainquery()->recordCount(), c.rows);
            auto *ev = w->TKelvo1->evaluator();
            // The variable AcquisitionDate holds the operator, and the day itself is in
            // AcquisitionDateValue. The day is handed over even when no operator is chosen, as the
            // first case shows.
            EXPECT_EQ(ev->evaluateexpression(QStringLiteral("v.AcquisitionDate")).toText(), QLatin1String(c.op));
            EXPECT_EQ(ev->evaluateexpression(QStringLiteral("DateTimeToString('yyyymmdd', v.AcquisitionDateValue)"))
                          .toText(),
                      c.date.toString(QStringLiteral("yyyyMMdd")));
        }
        auto *ev = w->TKelvo1->evaluator();
        // This window has one date only, and the opening helper sets it to the first day of March.
        // The template reads it under the name AsOfDate.
        EXPECT_EQ(ev->evaluateexpression(QStringLiteral("DateTimeToString('yyyymmdd', v.AsOfDate)")).toText(),
                  QStringLiteral("20260301"));
        EXPECT_EQ(ev->evaluateexpression(QStringLiteral("v.Cost")).toText(), QString());
        w->operatorlist(reports::ck_total)->setCurrentIndex(2); // ">"
        // FA1 costs 12000, so "greater than 11999" just includes it. The condition is the common
        // total one, but the template gets it as Cost and CostValue.
        w->valueedit(reports::ck_total)->setValue(11999);
        w->btnprocess_onexecute(false);
        EXPECT_EQ(w->mainquery()->recordCount(), 1);
        EXPECT_EQ(ev->evaluateexpression(QStringLiteral("v.Cost")).toText(), QStringLiteral(">"));
        EXPECT_DOUBLE_EQ(ev->evaluateexpression(QStringLiteral("v.CostValue")).toDouble(), 11999);
        // an asset acquired after the as-of date has no record up to it
        w->wdate1->setDate(QDate(2026, 1, 14));
        // The other conditions still let FA1 through: the date is "not 1 February" and the cost is
        // above 11999. The empty result therefore comes from the as-of date alone.
        w->btnprocess_onexecute(false);
        EXPECT_EQ(w->mainquery()->recordCount(), 0);
        w->wdateop->setCurrentIndex(w->wdateop->findData(QStringLiteral(">=")));
        w->close();
    }
    auto w = open(def);
    w->show();
    // The operator is kept from the last closing, and with it the date edit is visible from the
    // start. The day is not kept and starts again at today.
    EXPECT_EQ(w->wdateop->currentData().toString(), QStringLiteral(">="));
    EXPECT_TRUE(w->wdatevalue->isVisible());
    EXPECT_EQ(w->wdatevalue->date(), QDate::currentDate());
}

} // namespace

namespace {

// One class for the customer balance and the bill-to summary: the menu's
// mode picks the row, both open side by side, the grouping picks the
// template and the due-date condition shows its day only with an operator.
TEST_F(ReportFrameTest, TheCustomerBalanceAndTheBillToSummaryOpenSideBySide)
{
    const auto factory = tmainfo::formfactory(QStringLiteral("trepcustomerbalancefo"));
    ASSERT_TRUE(factory);
    // The mode has to be set before the factory is called, because the new window takes its report
    // row from it. The first window keeps its row when the mode changes for the second one, which
    // the checks below confirm.
    setwindowmode(QStringLiteral("customerbalancemode"), 0);
    std::unique_ptr<treportframefo> balance(qobject_cast<treportframefo *>(factory()));
    setwindowmode(QStringLiteral("customerbalancemode"), 1);
    std::unique_ptr<treportframefo> billto(qobject_cast<treportframefo *>(factory()));
    ASSERT_TRUE(balance && billto);
    // Compares addresses, not contents: the window has to refer to the very row of the report
    // table, so a copy would fail.
    EXPECT_EQ(&balance->def(), &repcustomerbalancedef());
    EXPECT_EQ(&billto->def(), &repbilltosummarydef());
    ASSERT_TRUE(balance->wgroupby);
    EXPECT_EQ(billto->wgroupby, nullptr);
    // Starts with the second grouping and then goes back to the first. That shows the template is
    // chosen anew on each run, in both directions.
    for (int row : {1, 0}) {
        balance->wgroupby->setCurrentIndex(row);
        balance->btnprocess_onexecute(false);
        EXPECT_TRUE(balance->TKelvo1->FileName().endsWith(row ? QStringLiteral("CustomerBalance2-EN.kvo")
                                                              : QStringLiteral("CustomerBalance-EN.kvo")))
            << balance->TKelvo1->FileName().toStdString();
    }
    ASSERT_TRUE(balance->wdateop && balance->wdatevalue);
    EXPECT_TRUE(balance->wdatevalue->isHidden());
    balance->wdateop->setCurrentIndex(4); // "<"
    EXPECT_FALSE(balance->wdatevalue->isHidden());
    // The request gathers what the window will ask for. It already contains the chosen operator
    // and today's date, without another run of the report.
    EXPECT_EQ(balance->request().dateop, QStringLiteral("<"));
    EXPECT_EQ(balance->request().datevalue, QDate::currentDate());
}

} // namespace
