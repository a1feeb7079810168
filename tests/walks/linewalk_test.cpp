// The document windows whose lines are typed into a grid, each as a new
// clerk works it: opened from the main menu, a new document with F1, the
// header typed and left with Tab, the empty grid clicked and its first line
// typed cell after cell, the second started by going on past the last cell,
// F3; then the database: the header, its lines, the stock rows and the
// journal. One program start for the whole table.
#include "app/langtexts.h"
#include "dataentry/docframe.h"
#include "dataentry/frmreqauhority.h"
#include "finance/journalassert.h"
#include "kit/widgets/dbgrid.h"
#include "tests/walks/programwalk.h"

#include "kit/db/sqlquery.h"
#include "kit/text/format.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include <functional>
#include <vector>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using tcells = std::vector<std::pair<const char *, const char *>>;

struct tlinekind {
    const char *name;   // the test's name
    const char *menu;   // the main-menu entry
    const char *window; // the window's object name
    tcells header;      // editor, text typed into it (" ": a switch pressed, "#down"/"#up": the next/previous entry of a list)
    std::vector<tcells> lines;
    int stockrows;              // rows in the stock ledger after the save
    bool journal;               // a balanced journal written
    bool mouse = false;         // started and saved by clicks on the bar's buttons
    const char *shot = nullptr; // a picture of the entered document
    size_t shotlines = 0;       // ... taken after so many lines (0: all)
    bool refund = false;        // the first save stops on the refund's payment page, the second saves
    const char *sql = nullptr;  // what the company has besides the demo data (statements ended by ';')
    const char *grid = "wgrid"; // the line grid (nullptr: the one line is typed into editors with the header)
    // a column of the lines (of the header when the family keeps no lines) as saved
    const char *savedcolumn = nullptr, *savedvalue = nullptr;
    // what the save wrote besides (savedsql, its %id% the number, giving
    // savedvalue); an opening-balance window: its own New and Save buttons,
    // the number typed when New asks for one; the header holds the contra
    // account
    bool opening = false;
    const char *asked = nullptr, *savedsql = nullptr;
};

// batik cloth, only ever held on consignment; a gift hamper put together
// in the store from oil and coffee
const char *const consignproduct =
    "insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,salesprice1,"
    "isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,consignrevenueacc,"
    "consignexpenseacc) values ('BTK01','','Batik cloth','FOOD',0,'PCS','PCS',5000,5000,8000,1,'V0001',0,'13.001',"
    "'51.001','21.004','41.001','41.002','41.003','41.004','51.002')";
const char *const hamper =
    "insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,salesprice1,"
    "isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,consignrevenueacc,"
    "consignexpenseacc) values ('HMP01','8990009000019','Gift hamper','FOOD',0,'PCS','PCS',0,0,90000,1,'V0001',0,"
    "'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')";

// two such hampers in stock at the head office, to be taken apart
const std::string hamperstock =
    std::string(hamper) +
    ";\ninsert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
    "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values ('I/IN-W00001',"
    "'2026-01-02 09:00:00','HO','WH','V0001','HMP01','',2,0,55000,'I/IN-W00001','2026010232400000',99,'',0,'','')";

// batik cloth received on consignment and lying in the store, to be sent back in part
const std::string consignreceived =
    std::string(consignproduct) +
    ";\ninsert into purchaseconsign (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,currtrans,"
    "ratedefault,rateused,division) values ('I/CP-W00001','I/CP-W00001','2026-01-02','09:00:00',0,'V0001','IDR',1,1,"
    "'HO');\n"
    "insert into purchaseconsigndetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,unit,price,grossamount,"
    "netamount,departement) values ('2026-01-02 09:00:00','I/CP-W00001','I/CP-W00001','BTK01',10,'PCS',5000,50000,"
    "50000,'WH');\n"
    "insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,invvalue,"
    "reference,datereference,transtype,memo,isempty,usercreate,useredit) values ('I/CP-W00001','2026-01-02 09:00:00',"
    "'HO','WH','V0001','BTK01','',10,0,5000,'I/CP-W00001','2026010232400000',19,'',0,'','')";

// rice and noodles placed with Toko Makmur on consignment three days ago,
// still all there: what the customer sells is entered at the sales
// window, what comes back at the consignment sales return
const char *const consignplaced =
    "insert into salesconsign (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
    "rateused,division,memo,memoedit) values ('SCW-1','SCW-1',current_date - interval 3 day,'09:00:00',0,'C0002',"
    "'IDR',1,1,'HO','','');"
    "insert into salesconsigndetail (transdate,salesid,salesidref,productid,salesconsignqty,unit,price,grossamount,"
    "departement,memo) values (current_date - interval 3 day,'SCW-1','SCW-1','P0001',5,'PCS',72000,360000,'WH',"
    "'-'),(current_date - interval 3 day,'SCW-1','SCW-1','P0003',20,'PCS',3500,70000,'WH','-')";
// what lines of the consignment a document holds, with the consignment
const char *const consignlines =
    "select group_concat(concat(productid,':',0e0+salesqty+returnqty,':',salesidref) order by productid) from "
    "salesconsigndetail where salesid='%id%'";

// two invoices open for the payments: of Toko Makmur and to PT Sumber Pangan
const char *const openinvoices =
    "insert into sales (salesid,salesidref,kind,customerid,billto,division,salesdate,salestime,currtrans,ratedefault,"
    "rateused,duedays) values ('PW-1','PW-1',0,'C0002','C0002','HO',current_date - interval 2 day,'09:00:00','IDR',1,"
    "1,30),('PW-2','PW-2',0,'C0002','C0002','HO',current_date - interval 1 day,'09:00:00','IDR',1,1,30);"
    "insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,grossamount,valuedisc,salestax,"
    "returntax) values ('PW-1','PW-1',current_date - interval 2 day,1,0,150000,150000,0,0,0),"
    "('PW-2','PW-2',current_date - interval 1 day,1,0,80000,80000,0,0,0);"
    "insert into purchase (purchaseid,purchaseidref,kind,supplierid,division,purchasedate,purchasetime,currtrans,"
    "ratedefault,rateused,duedays) values ('PV-1','PV-1',0,'V0001','HO',current_date - interval 2 day,'09:00:00',"
    "'IDR',1,1,30),('PV-2','PV-2',0,'V0001','HO',current_date - interval 1 day,'09:00:00','IDR',1,1,30);"
    "insert into purchasedetail (purchaseid,purchaseidref,transdate,purchaseqty,returnqty,price,grossamount,valuedisc,"
    "purchasetax,returntax) values ('PV-1','PV-1',current_date - interval 2 day,1,0,150000,150000,0,0,0),"
    "('PV-2','PV-2',current_date - interval 1 day,1,0,80000,80000,0,0,0)";

const tcells salesheader{{"wdivision", "HO"}, {"wcustomerid", "C0002"}};
const tcells purchaseheader{{"wdivision", "HO"}, {"wsupplierid", "V0001"}};

const tlinekind kinds[] = {
    {"SalesQuote", "sales|salesquote", "frmsalesquotefo", salesheader,
     {{{"productid", "P0001"}, {"salesqty", "2"}}, {{"productid", "P0003"}, {"salesqty", "10"}}}, 0, false},
    {"SalesOrder", "sales|salesorder", "frmsalesorderfo", salesheader,
     {{{"productid", "P0001"}, {"salesqty", "2"}}, {{"productid", "P0003"}, {"salesqty", "10"}}}, 2, false, true}, // the stock held for it
    {"SalesInvoice", "sales|sales", "frmsalestransfo", salesheader,
     {{{"productid", "P0001"}, {"salesqty", "2"}}, {{"productid", "P0003"}, {"salesqty", "10"}}}, 2, true},
    {"PurchaseOrder", "purchase|purchaseorder", "frmpurchaseorderfo", purchaseheader,
     {{{"productid", "P0001"}, {"purchaseqty", "4"}, {"price", "50000"}},
      {{"productid", "P0003"}, {"purchaseqty", "20"}, {"price", "2500"}}},
     0, false},
    {"PurchaseInvoice", "purchase|purchase", "frmpurchasefo", purchaseheader,
     {{{"productid", "P0001"}, {"purchaseqty", "10"}, {"price", "50000"}},
      {{"productid", "P0002"}, {"purchaseqty", "5"}, {"price", "30000"}},
      {{"productid", "P0003"}, {"purchaseqty", "40"}, {"price", "2500"}}},
     3, true, true, "87-purchase-invoice"},
    {"PurchaseReturn", "purchase|purchasereturn", "frmpurchasereturnfo",
     {{"wdivision", "HO"}, {"wsupplierid", "V0001"}, {"wperinvoice", " "}},
     {{{"productid", "P0001"}, {"returnqty", "1"}, {"price", "50000"}},
      {{"productid", "P0003"}, {"returnqty", "2"}, {"price", "2500"}}},
     2, true, false, nullptr, 0, true},
    {"PurchaseRequisition", "purchase|purchaserequisition", "frmprepurchasefo", {{"wdivision", "HO"}},
     {{{"productid", "P0001"}, {"purchaseqty", "4"}}, {{"productid", "P0003"}, {"purchaseqty", "20"}}}, 0, false},
    {"GoodsReceipt", "purchase|goodsreceipt", "frmgoodsreceiptfo",
     {{"wdivision", "HO"}, {"wsupplierid", "V0001"}, {"wshipment", "#down"}},
     {{{"productid", "P0001"}, {"purchaseqty", "4"}}, {{"productid", "P0003"}, {"purchaseqty", "20"}}}, 2, false},
    {"SalesReturn", "sales|salesreturn", "frmsalesreturnfo",
     {{"wdivision", "HO"}, {"wcustomerid", "C0002"}, {"wperinvoice", " "}},
     {{{"productid", "P0001"}, {"returnqty", "1"}}, {{"productid", "P0003"}, {"returnqty", "2"}}}, 2, true, false,
     "87-sales-return", 1, true},
    {"DeliveryOrder", "sales|deliveryorder", "frmpresalesfo", salesheader,
     {{{"productid", "P0001"}, {"salesqty", "1"}}, {{"productid", "P0002"}, {"salesqty", "2"}}}, 2, false, true,
     "87-delivery-order"},
    {.name = "ReceivablePayment", .menu = "sales|receivablepayment", .window = "frmreceivablepaymentfo",
     .header = {{"wdivision", "HO"}, {"wcustomerid", "C0002"}, {"wpaymentid", "Cash"}},
     .lines = {{{"salesidref", "PW-1"}, {"debit", "100000"}}, {{"salesidref", "PW-2"}, {"debit", "50000"}}},
     .stockrows = 0, .journal = true, .mouse = true, .sql = openinvoices, .grid = "wgridpayments"},
    {.name = "PayablePayment", .menu = "purchase|payablepayment", .window = "frmpayablepaymentfo",
     .header = {{"wdivision", "HO"}, {"wsupplierid", "V0001"}, {"wpaymentid", "Cash"}},
     .lines = {{{"purchaseidref", "PV-1"}, {"debit", "100000"}}, {{"purchaseidref", "PV-2"}, {"debit", "50000"}}},
     .stockrows = 0, .journal = true, .sql = openinvoices, .grid = "wgridpayments"},
    {.name = "ReceivableAdjustment", .menu = "sales|receivableadjust", .window = "frmreceivableadjustfo",
     .header = {{"wdivision", "HO"}, {"wcustomerid", "C0002"}, {"wsalesidref", "PW-1"}, {"wexpenseid", "Adjustment"},
                {"wdebit", "25000"}},
     .lines = {}, .stockrows = 0, .journal = true, .sql = openinvoices, .grid = nullptr,
     .savedcolumn = "salesidref", .savedvalue = "PW-1"},
    {.name = "PayableAdjustment", .menu = "purchase|payableadjust", .window = "frmpayableadjustfo",
     .header = {{"wdivision", "HO"}, {"wsupplierid", "V0001"}, {"wpurchaseidref", "PV-1"},
                {"wexpenseid", "Adjustment"}, {"wdebit", "25000"}},
     .lines = {}, .stockrows = 0, .journal = true, .sql = openinvoices, .grid = nullptr,
     .savedcolumn = "purchaseidref", .savedvalue = "PV-1"},
    {.name = "CustomerDownPayment", .menu = "sales|customerdp", .window = "frmcustomerdpfo",
     .header = {{"wdivision", "HO"}, {"wcustomerid", "C0002"}, {"wpaymenttype", "Down"}, {"wdebit", "500000"}},
     .lines = {}, .stockrows = 0, .journal = true, .grid = nullptr, .savedcolumn = "debit", .savedvalue = "500000"},
    {.name = "SupplierDownPayment", .menu = "purchase|supplierdp", .window = "frmsupplierdpfo",
     .header = {{"wdivision", "HO"}, {"wsupplierid", "V0001"}, {"wpaymenttype", "Down"}, {"wdebit", "400000"}},
     .lines = {}, .stockrows = 0, .journal = true, .grid = nullptr, .savedcolumn = "debit", .savedvalue = "400000"},
    {.name = "OpeningStock", .menu = "product|inventorybalance", .window = "frminventorybalancefo",
     .header = {{"waccountid", "31.001"}},
     .lines = {{{"productid", "P0001"}, {"invvalue", "61000"}, {"invin", "10"}},
               {{"productid", "P0003"}, {"invvalue", "2600"}, {"invin", "30"}}},
     .stockrows = 2, .journal = true, .savedvalue = "P0001 P0003", .opening = true,
     .savedsql = "select group_concat(productid order by productid separator ' ') from inventory where "
                 "transid='%id%' and transtype=99"},
    {.name = "OpeningReceivables", .menu = "sales|customerbalance", .window = "frmcustomerbalancefo",
     .header = {{"waccountid", "31.001"}},
     .lines = {{{"customerid", "C0002"}, {"transid", "OBW-1"}, {"balance", "1500000"}},
               {{"customerid", "C0003"}, {"transid", "OBW-2"}, {"balance", "750000"}}},
     .stockrows = 0, .journal = true, .savedvalue = "OBW-1:C0002:2,OBW-2:C0003:2", .opening = true,
     .asked = "OB-W1",
     .savedsql = "select group_concat(concat(salesid,':',customerid,':',kind) order by salesid) from sales where "
                 "salesid like 'OBW-%'"},
    {.name = "OpeningPayables", .menu = "purchase|supplierbalance", .window = "frmsupplierbalancefo",
     .header = {{"waccountid", "31.001"}},
     .lines = {{{"supplierid", "V0001"}, {"transid", "OBV-1"}, {"balance", "900000"}},
               {{"supplierid", "V0002"}, {"transid", "OBV-2"}, {"balance", "350000"}}},
     .stockrows = 0, .journal = true, .savedvalue = "OBV-1:V0001:2,OBV-2:V0002:2", .opening = true,
     .asked = "OB-W2",
     .savedsql = "select group_concat(concat(purchaseid,':',supplierid,':',kind) order by purchaseid) from purchase "
                 "where purchaseid like 'OBV-%'"},
    {"StockCount", "product|inventoryadjust", "frminventoryadjustfo", {{"wdivision", "HO"}},
     {{{"productid", "P0001"}, {"physical", "98"}}, {{"productid", "P0003"}, {"physical", "482"}}}, 0, false},
    {"InventoryOut", "product|inventoryout", "frminventoryoutfo", {{"wdivision", "HO"}, {"waccountid", "52.003"}},
     {{{"productid", "P0003"}, {"qty", "2"}}, {{"productid", "P0001"}, {"qty", "1"}}}, 2, true},
    {"ConsignPurchase", "purchase|purchaseconsign|purchaseconsign", "frmconsignpurchasefo", purchaseheader,
     {{{"productid", "BTK01"}, {"purchaseqty", "10"}, {"price", "5000"}},
      {{"productid", "BTK01"}, {"purchaseqty", "5"}, {"price", "5000"}}},
     2, false, false, nullptr, 0, false, consignproduct},
    {"StockMove", "product|inventorymoving", "frminventorymovingfo",
     {{"wdivision", "HO"}, {"wtodivision", "#up"}, {"waccountid", "12.002"}}, // to the branch store
     {{{"productid", "P0001"}, {"qty", "5"}}, {{"productid", "P0003"}, {"qty", "24"}}}, 4, true, false,
     "87-stock-move"},
    {"ConsignSales", "sales|salesconsign|salesconsign", "frmconsignsalesfo", salesheader,
     {{{"productid", "P0001"}, {"salesconsignqty", "2"}}, {{"productid", "P0005"}, {"salesconsignqty", "3"}}}, 0,
     false, true},
    {"ConsignPurchaseReturn", "purchase|purchaseconsign|purchasereturn", "frmconsignpurchasereturnfo",
     {{"wdivision", "HO"}, {"wsupplierid", "V0001"}, {"btnpurchaseidref", "#pick I/CP-W00001"}},
     {{{"productid", "BTK01"}, {"returnqty", "3"}}, {{"productid", "BTK01"}, {"returnqty", "1"}}}, 2, false, false,
     nullptr, 0, false, consignreceived.c_str()},
    // two of the rice and five packs of noodles sold by the customer, typed
    // by hand after the consignment was named
    {.name = "ConsignSold", .menu = "sales|salesconsign|inpsoldconsign", .window = "frmconsignsoldfo",
     .header = {{"wdivision", "HO"}, {"wcustomerid", "C0002"}, {"worderid", "SCW-1"}},
     .lines = {{{"productid", "P0001"}, {"salesqty", "2"}}, {{"productid", "P0003"}, {"salesqty", "5"}}},
     .stockrows = 2, .journal = true, .sql = consignplaced, .savedvalue = "P0001:2:SCW-1,P0003:5:SCW-1",
     .savedsql = consignlines},
    // as many given back, the consignment found with its fill-in off
    {.name = "ConsignSalesReturn", .menu = "sales|salesconsign|salesreturn", .window = "frmconsignsalesreturnfo",
     .header = {{"wdivision", "HO"}, {"wcustomerid", "C0002"}, {"btnsalesidref", "#pick SCW-1"}},
     .lines = {{{"productid", "P0001"}, {"returnqty", "2"}}, {{"productid", "P0003"}, {"returnqty", "5"}}},
     .stockrows = 0, .journal = false, .shot = "87-consign-sales-return", .sql = consignplaced,
     .savedvalue = "P0001:2:SCW-1,P0003:5:SCW-1", .savedsql = consignlines},
    {"Disassembly", "product|disassembly", "frmproductdisassemblefo",
     {{"wdivision", "HO"}, {"wgroupid", "HMP01"}, {"wgroupqty", "1"}},
     {{{"productid", "P0002"}, {"qty", "1"}, {"cogs", "30000"}}, {{"productid", "P0005"}, {"qty", "1"}, {"cogs", "25000"}}},
     3, false, true, nullptr, 0, false, hamperstock.c_str()},
    {"Assembly", "product|assembly", "frmproductassemblefo",
     {{"wdivision", "HO"}, {"wgroupid", "HMP01"}, {"wgroupqty", "4"}},
     {{{"productid", "P0002"}, {"qty", "4"}}, {{"productid", "P0005"}, {"qty", "4"}}}, 3, false, true, nullptr, 0,
     false, hamper},
    {"Journal", "accounting|journal", "frmjournalfo", {{"wdivision", "HO"}},
     {{{"accountid", "11.001"}, {"debit", "150000"}},
      {{"accountid", "11.002"}, {"debit", "50000"}},
      {{"accountid", "41.001"}, {"credit", "120000"}},
      {{"accountid", "41.002"}, {"credit", "80000"}}},
     0, true, true, "87-journal"},
};

const tlinekind &kind(const char *name)
{
    for (const tlinekind &k : kinds)
        if (std::string(k.name) == name)
            return k;
    throw std::logic_error(name);
}

void PrintTo(const tlinekind &k, std::ostream *os) { *os << k.name; }

class LineWalk : public ztest::ProgramWalk, public ::testing::WithParamInterface<tlinekind> {
protected:
    tdocframefo *window(const tlinekind &k)
    {
        openmenu<tdocframefo>(k.menu);
        for (tdocframefo *w : main->findChildren<tdocframefo *>())
            if (w->objectName() == QLatin1String(k.window)) {
                w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
                activate(w);
                return w;
            }
        ADD_FAILURE() << "no " << k.window << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    void barkey(QWidget *w, Qt::Key k)
    {
        activate(w);
        w->setFocus();
        key(w, k);
    }
    // Keys typed where the focus is, one at a time (the first opens a cell's
    // editor, the others go into it).
    static void typekeys(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *at = QApplication::focusWidget();
            if (!at)
                return;
            QTest::keyClick(at, c.toLatin1());
        }
        QApplication::processEvents();
    }
    static void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        if (QWidget *at = QApplication::focusWidget())
            QTest::keyClick(at, k, mods);
        QApplication::processEvents();
    }
    static int columnof(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    // A click on a cell of the grid (scrolled to it first, as the user does).
    static bool click(kit::DbGrid *g, int row, const char *field)
    {
        const int c = columnof(g, field);
        if (c < 0 || row >= g->model()->rowCount())
            return false;
        const QModelIndex at = g->model()->index(row, c);
        // a cell editor the grid opened is left first (Esc), as the user does
        if (QWidget *f = QApplication::focusWidget(); f && f != g && g->isAncestorOf(f))
            press(Qt::Key_Escape);
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
        QApplication::processEvents();
        return g->currentIndex() == at;
    }
    // The cells of a line: each clicked, typed into, Return.
    static void typeline(kit::DbGrid *g, int row, const tcells &cells)
    {
        for (const auto &[field, text] : cells) {
            ASSERT_TRUE(click(g, row, field)) << field << " of row " << row;
            typekeys(Q(text));
            press(Qt::Key_Return);
        }
    }
    // Return pressed on until the grid has another row (past the last cell).
    static bool pastlastcell(kit::DbGrid *g)
    {
        const int rows = g->model()->rowCount();
        for (int i = 0; i < 40 && g->model()->rowCount() == rows; ++i)
            press(Qt::Key_Return);
        return g->model()->rowCount() == rows + 1;
    }
    // What the grid shows in a row's cell.
    static std::string shown(kit::DbGrid *g, int row, const char *field)
    {
        return s(g->model()->index(row, columnof(g, field)).data(Qt::DisplayRole).toString());
    }
    // The row keys on a grid of `rows` typed lines: Ctrl+Insert appends an
    // empty row that Ctrl+Delete takes away, Ctrl+Shift+Insert puts one
    // before the current line; the typed lines stay as they were.
    static void rowkeys(kit::DbGrid *g, const char *first, int rows)
    {
        const std::string top = shown(g, 0, first);
        ASSERT_TRUE(click(g, rows - 1, first));
        press(Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(g->model()->rowCount(), rows + 1);
        EXPECT_EQ(g->currentIndex().row(), rows);
        press(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(g->model()->rowCount(), rows);
        ASSERT_TRUE(click(g, 0, first));
        press(Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(g->model()->rowCount(), rows + 1);
        EXPECT_EQ(g->currentIndex().row(), 0);
        EXPECT_EQ(shown(g, 1, first), top);
        press(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(g->model()->rowCount(), rows);
        EXPECT_EQ(shown(g, 0, first), top);
    }
    // A document finder opened by a click on `button`: the number searched
    // for, its fill-in switch turned off unless `fill`, OK. False when no
    // finder showed.
    static bool pickdocument(QWidget *button, const QString &number, bool fill)
    {
        bool picked = false;
        onmodal([&](QWidget &modal) {
            auto *find = modal.findChild<QLineEdit *>(QStringLiteral("wfind"));
            auto *ok = modal.findChild<QPushButton *>(QStringLiteral("btnok"));
            if (!find || !ok)
                return false;
            QTest::keyClicks(find, number);
            if (auto *switch_ = modal.findChild<QCheckBox *>(QStringLiteral("wautofill"));
                switch_ && switch_->isChecked() != fill)
                QTest::mouseClick(switch_, Qt::LeftButton, {}, QPoint(5, switch_->height() / 2));
            QApplication::processEvents();
            picked = true;
            QTest::mouseClick(ok, Qt::LeftButton);
            return true;
        });
        activate(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        return picked;
    }
    // The header typed into its editors.
    void typeheader(tdocframefo *w, const tcells &header)
    {
        for (const auto &[editor, text] : header) {
            auto *e = w->findChild<QWidget *>(Q(editor));
            ASSERT_NE(e, nullptr) << editor;
            if (Q(text) == QLatin1String(" ")) {
                activate(e);
                e->setFocus();
                QTest::keyClick(e, Qt::Key_Space);
                QApplication::processEvents();
                continue;
            }
            if (Q(text).startsWith(QLatin1String("#pick "))) {
                // the document finder of the button, its lines left to be typed
                ASSERT_TRUE(pickdocument(e, Q(text).mid(6), false)) << editor;
                continue;
            }
            if (Q(text) == QLatin1String("#down") || Q(text) == QLatin1String("#up")) {
                activate(e);
                e->setFocus();
                QTest::keyClick(e, Q(text) == QLatin1String("#up") ? Qt::Key_Up : Qt::Key_Down);
                QApplication::processEvents();
                continue;
            }
            type(e, Q(text));
            key(w, Qt::Key_Tab);
        }
    }
    // A new document of the kind with its header typed, the empty grid
    // clicked: its first row started.
    kit::DbGrid *begin(tdocframefo *w, const tlinekind &k)
    {
        if (k.mouse)
            clickbar(w, "fnew");
        else
            barkey(w, Qt::Key_F1);
        if (!w->docmodule()->header()->editing()) {
            ADD_FAILURE() << "no new document: " << s(messages.join(u'\n'));
            return nullptr;
        }
        answer = QMessageBox::No; // nothing filled in from an earlier document
        typeheader(w, k.header);
        answer = QMessageBox::Yes;
        if (!k.grid) // the line typed with the header
            return nullptr;
        auto *g = w->findChild<kit::DbGrid *>(Q(k.grid));
        if (!g) {
            ADD_FAILURE() << "no grid";
            return nullptr;
        }
        // the grid, empty or with the first line Tab into it started, clicked
        EXPECT_LE(g->model()->rowCount(), 1);
        activate(g);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QApplication::processEvents();
        EXPECT_EQ(g->model()->rowCount(), 1) << s(messages.join(u'\n'));
        return g;
    }
    // One kind walked: its document id once saved.
    std::string walk(const tlinekind &k, bool withrowkeys = false)
    {
        std::string id;
        walkinto(k, withrowkeys, id);
        return id;
    }
    void walkinto(const tlinekind &k, bool withrowkeys, std::string &saved)
    {
        SCOPED_TRACE(k.name);
        messages.clear();
        tdocframefo *w = window(k);
        if (!w)
            return;
        kit::DbGrid *g = begin(w, k);
        ASSERT_TRUE(g || !k.grid);
        ASSERT_TRUE(w->docmodule()->header()->editing());
        if (g) {
            ASSERT_EQ(g->model()->rowCount(), 1);
        }
        for (size_t i = 0; g && i < k.lines.size(); ++i) {
            const int row = static_cast<int>(i);
            typeline(g, row, k.lines[i]);
            if (k.shot && i + 1 == (k.shotlines ? k.shotlines : k.lines.size()))
                ztest::screenshot(w, Q(k.shot));
            if (i + 1 < k.lines.size())
                ASSERT_TRUE(pastlastcell(g)) << "line " << i + 1 << ": " << s(messages.join(u'\n'));
        }
        const int rows = static_cast<int>(k.lines.size());
        if (g) {
            ASSERT_EQ(g->model()->rowCount(), rows) << s(messages.join(u'\n'));
        }
        if (g && withrowkeys)
            rowkeys(g, k.lines[0][0].first, rows);
        const auto save = [&] {
            if (k.mouse)
                clickbar(w, "fsave");
            else
                barkey(w, Qt::Key_F3);
        };
        save();
        if (k.refund) {
            // the refund shown on the payment page, looked at, saved again
            EXPECT_FALSE(w->lastsaveok());
            EXPECT_TRUE(messages.contains(getstr(QStringLiteral("str_paidreturn")))) << s(messages.join(u'\n'));
            save();
        }
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        ASSERT_FALSE(w->docmodule()->header()->editing());
        const std::string id = s(w->docmodule()->documentid());
        ASSERT_FALSE(id.empty());
        saved = id;
        const tdocfamily &f = w->docmodule()->family();
        const char *lineid = f.detailidcolumn ? f.detailidcolumn : f.idcolumn;
        EXPECT_EQ(count(f.headertable, f.idcolumn, id), "1");
        if (k.savedcolumn) {
            // the one line, typed with the header
            const std::string table = f.detailtable ? f.detailtable : f.headertable;
            if (f.detailtable)
                EXPECT_EQ(count(table, lineid, id), "1");
            EXPECT_EQ(value("select group_concat(" + std::string(k.savedcolumn) + ") from " + table + " where " +
                            (f.detailtable ? lineid : f.idcolumn) + "='" + id + "'"),
                      k.savedvalue);
        }
        if (k.journal) {
            EXPECT_NE(count("journaltrans", "jtid", id), "0");
            ztest::RawConnection raw(db.toStdString());
            EXPECT_TRUE(ztest::balancedentry(raw, id));
        }
        // the saved document's print dialog closed with Escape, on the
        // kinds printed from their own window once saved
        static const std::set<std::string> printed = {"PurchaseOrder", "PurchaseInvoice", "PurchaseReturn",
                                                      "SalesReturn",   "DeliveryOrder",   "ReceivablePayment",
                                                      "PayablePayment"};
        if (printed.count(k.name))
            printescaped(w, w->docmodule()->header());
        if (!g) {
            w->close();
            QApplication::processEvents();
            return;
        }
        EXPECT_EQ(count(f.detailtable, lineid, id), std::to_string(k.lines.size()));
        // the lines as typed (their first cells, sorted)
        std::vector<std::string> firsts;
        for (const tcells &l : k.lines)
            firsts.emplace_back(l[0].second);
        std::sort(firsts.begin(), firsts.end());
        std::string typed;
        for (const std::string &t : firsts)
            typed += (typed.empty() ? "" : " ") + t;
        const std::string field = k.lines[0][0].first;
        const std::string stored = value("select group_concat(" + field + " order by " + field +
                                         " separator ' ') from " + f.detailtable + " where " + lineid + "='" + id +
                                         "'");
        EXPECT_EQ(stored, typed);
        EXPECT_EQ(count("inventory", "transid", id), std::to_string(k.stockrows));
        if (k.savedsql)
            EXPECT_EQ(value(std::regex_replace(k.savedsql, std::regex("%id%"), id)), k.savedvalue);
        w->close();
        QApplication::processEvents();
    }

    // An opening-balance window worked as a new clerk does: New clicked (the
    // number it asks for typed), the empty grid clicked, the lines typed,
    // the second started past the last cell, the row keys, the contra
    // account typed, Save clicked.
    void openingwalk(const tlinekind &k)
    {
        SCOPED_TRACE(k.name);
        messages.clear();
        QAction *entry = main->mainmenu()->find(Q(k.menu));
        ASSERT_NE(entry, nullptr) << k.menu;
        entry->trigger();
        QApplication::processEvents();
        QWidget *w = main->findChild<QWidget *>(Q(k.window));
        ASSERT_NE(w, nullptr) << k.window;
        activate(w);
        if (k.asked)
            answerprompt(Q(k.asked));
        clickbar(w, "btncreate");
        auto *number = w->findChild<QLineEdit *>(QStringLiteral("wtransid"));
        ASSERT_NE(number, nullptr);
        const std::string id = s(number->text());
        ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
        auto *g = w->findChild<kit::DbGrid *>(Q(k.grid));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->model()->rowCount(), 0);
        activate(g);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QApplication::processEvents();
        ASSERT_EQ(g->model()->rowCount(), 1) << s(messages.join(u'\n'));
        for (size_t i = 0; i < k.lines.size(); ++i) {
            typeline(g, static_cast<int>(i), k.lines[i]);
            if (i + 1 < k.lines.size())
                ASSERT_TRUE(pastlastcell(g)) << "line " << i + 1 << ": " << s(messages.join(u'\n'));
        }
        const int rows = static_cast<int>(k.lines.size());
        ASSERT_EQ(g->model()->rowCount(), rows) << s(messages.join(u'\n'));
        rowkeys(g, k.lines[0][0].first, rows);
        for (const auto &[editor, text] : k.header) {
            auto *e = w->findChild<QWidget *>(Q(editor));
            ASSERT_NE(e, nullptr) << editor;
            type(e, Q(text));
            QTest::keyClick(e, Qt::Key_Return);
            key(w, Qt::Key_Tab);
        }
        messages.clear();
        clickbar(w, "btnsave");
        EXPECT_EQ(value(std::regex_replace(k.savedsql, std::regex("%id%"), id)), k.savedvalue)
            << s(messages.join(u'\n'));
        EXPECT_EQ(count("inventory", "transid", id), std::to_string(k.stockrows));
        EXPECT_NE(count("journaltrans", "jtid", id), "0");
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id));
    }

    std::string count(const std::string &table, const std::string &column, const std::string &id)
    {
        return value("select count(*) from " + table + " where " + column + "='" + id + "'");
    }
};

// Each kind from an empty document to a saved one, the row keys tried on
// its typed lines before the save.
TEST_P(LineWalk, TypedFromAnEmptyDocumentToASavedOne)
{
    start();
    exec("update supplier set creditlimit=100000000 where id='V0001'");
    if (GetParam().sql)
        for (const QString &q : Q(GetParam().sql).split(u';', Qt::SkipEmptyParts))
            exec(q.toStdString());
    if (GetParam().opening)
        openingwalk(GetParam());
    else
        walk(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineWalk, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<tlinekind> &i) { return std::string(i.param.name); });

// Lines gone wrong on the way, in a document of one good line: an unknown
// code typed into a new line (the window says so), a line left in the
// middle with Esc, a line deleted while its cell is being typed into, and
// an empty line left at the end. Only the good line is saved.
TEST_F(LineWalk, LinesGoneWrongLeaveTheGoodLineAndTheHeaderAsTyped)
{
    start();
    exec("update supplier set creditlimit=100000000 where id='V0001'");
    // a product no longer sold: its code finds nothing
    exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
         "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
         "consignrevenueacc,consignexpenseacc) values ('P0099','8990009000996','Old rice','FOOD',0,'PCS',"
         "'PCS',50000,50000,65000,0,'V0001',1,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    struct tbad {
        const tlinekind *kind;
        const char *unknown; // a code nobody has, or one of a product no longer active
    };
    std::set<const char *> seeded;
    for (const tbad &b : {tbad{&kind("PurchaseInvoice"), "ZZ999"}, tbad{&kind("SalesInvoice"), "ZZ999"},
                              tbad{&kind("DeliveryOrder"), "ZZ999"}, tbad{&kind("ConsignSold"), "ZZ999"},
                              tbad{&kind("ConsignSalesReturn"), "ZZ999"}, tbad{&kind("SalesInvoice"), "P0099"},
                              tbad{&kind("PurchaseInvoice"), "P0099"}}) {
        const tlinekind &k = *b.kind;
        SCOPED_TRACE(k.name);
        if (k.sql && seeded.insert(k.sql).second)
            for (const QString &q : Q(k.sql).split(u';', Qt::SkipEmptyParts))
                exec(q.toStdString());
        messages.clear();
        tdocframefo *w = window(k);
        ASSERT_NE(w, nullptr);
        kit::DbGrid *g = begin(w, k);
        ASSERT_NE(g, nullptr);
        const tcells &good = k.lines[0], &other = k.lines[1];
        const char *first = good[0].first;
        typeline(g, 0, good);

        // an unknown code in a new line: told, and the line taken back by Esc
        ASSERT_TRUE(pastlastcell(g)) << s(messages.join(u'\n'));
        messages.clear();
        ASSERT_TRUE(click(g, 1, first));
        typekeys(Q(b.unknown));
        press(Qt::Key_Return);
        EXPECT_FALSE(messages.isEmpty() && g->lastError().isEmpty()) << "nothing said of " << b.unknown;
        answer = QMessageBox::Yes;
        QPointer<kit::DbGrid> alive(g);
        for (int i = 0; i < 3 && alive && g->model()->rowCount() > 1; ++i)
            press(Qt::Key_Escape);
        ASSERT_TRUE(alive); // Esc took the line back, it did not close the window
        EXPECT_EQ(g->model()->rowCount(), 1);
        EXPECT_EQ(shown(g, 0, first), good[0].second);

        // a line left in the middle: Esc closes the cell, Esc again takes the line back
        ASSERT_TRUE(click(g, 0, first));
        press(Qt::Key_Down);
        ASSERT_EQ(g->model()->rowCount(), 2);
        ASSERT_TRUE(click(g, 1, first));
        typekeys(Q(other[0].second));
        press(Qt::Key_Return);
        press(Qt::Key_Escape);
        if (g->model()->rowCount() > 1)
            press(Qt::Key_Escape);
        EXPECT_EQ(g->model()->rowCount(), 1);
        EXPECT_EQ(shown(g, 0, first), good[0].second);

        // a line deleted while a cell of it is being typed into
        ASSERT_TRUE(click(g, 0, first));
        press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(g->model()->rowCount(), 2);
        typeline(g, 1, other);
        ASSERT_TRUE(click(g, 1, other.back().first));
        typekeys(QStringLiteral("7"));
        press(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(g->model()->rowCount(), 1);
        EXPECT_EQ(shown(g, 0, first), good[0].second);

        // an empty line left at the end goes at the save
        ASSERT_TRUE(click(g, 0, first));
        press(Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(g->model()->rowCount(), 2);
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        const std::string id = s(w->docmodule()->documentid());
        const tdocfamily &f = w->docmodule()->family();
        const char *lineid = f.detailidcolumn ? f.detailidcolumn : f.idcolumn;
        EXPECT_EQ(count(f.headertable, f.idcolumn, id), "1");
        EXPECT_EQ(value(std::string("select group_concat(") + first + ") from " + f.detailtable + " where " + lineid +
                        "='" + id + "'"),
                  good[0].second);
        if (k.journal) {
            ztest::RawConnection raw(db.toStdString());
            EXPECT_TRUE(ztest::balancedentry(raw, id));
        }
        w->close();
        QApplication::processEvents();
    }
}

TEST_F(LineWalk, AReturnTakesOverASoldInvoiceWithItsLinesAndOpenAmount)
{
    start();

    // The sales invoice saved above taken over by a return through the
    // invoice finder (its fill-in switch on): its lines come over, the
    // invoice's open amount is shown.
    {
        SCOPED_TRACE("return taking over the invoice");
        const std::string invoice = walk(kind("SalesInvoice"));
        ASSERT_FALSE(invoice.empty());
        messages.clear();
        const tlinekind salesreturn{"SalesReturn", "sales|salesreturn", "frmsalesreturnfo", {}, {}, 2, true};
        tdocframefo *r = window(salesreturn);
        ASSERT_NE(r, nullptr);
        barkey(r, Qt::Key_F1);
        for (const auto &[editor, text] : tcells{{"wdivision", "HO"}, {"wcustomerid", "C0002"}}) {
            type(r->findChild<QWidget *>(Q(editor)), Q(text));
            key(r, Qt::Key_Tab);
        }
        auto *button = r->findChild<QToolButton *>(QStringLiteral("btnsalesidref"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(pickdocument(button, QString::fromStdString(invoice), true));
        activate(r);
        EXPECT_FALSE(messages.join(u' ').contains(QStringLiteral("read-only"))) << s(messages.join(u'\n'));
        auto *g = r->findChild<kit::DbGrid *>(QStringLiteral("wgrid"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->model()->rowCount(), 2) << s(messages.join(u'\n'));
        auto *balance = r->findChild<QLineEdit *>(QStringLiteral("winvoicebalance"));
        ASSERT_NE(balance, nullptr);
        // sold on credit, nothing paid: the invoice is open
        EXPECT_FALSE(balance->text().isEmpty());
        EXPECT_NE(s(balance->text()), s(kit::formatFloat(0, options->wformdispreal->currentText())));
        ztest::screenshot(r, QStringLiteral("h3-sales-return-takeover"));
        barkey(r, Qt::Key_F3);
        ASSERT_TRUE(r->lastsaveok()) << s(messages.join(u'\n'));
        const std::string id = s(r->docmodule()->documentid());
        EXPECT_EQ(count("salesdetail", "salesid", id), "2");
        EXPECT_EQ(count("inventory", "transid", id), "2");
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id));
        r->close();
        QApplication::processEvents();
    }

}

} // namespace
