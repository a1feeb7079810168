// Documents made from earlier ones, through the program, as a clerk makes
// them: the window opened from the main menu, F1, the header typed, Return
// in the empty take-over box opens its finder, the earlier document's
// number typed into the finder's search box, picked and taken with OK; the
// lines that came over read off the grid, F3, then the database: the saved
// lines and what became of the earlier document. Each chain is one program
// start; a step takes over what an earlier step saved.
#include "app/langtexts.h"
#include "dataentry/docframe.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmreqauhority.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/dialogs.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "pos/frmsalespos.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using tcells = std::vector<std::pair<const char *, const char *>>;

struct tstep {
    const char *name;
    const char *menu;   // the main-menu entry
    const char *window; // the window's object name
    tcells header;      // boxes typed before the take-over, each left with Tab
    const char *box;    // the take-over box
    const char *source; // the earlier document: a number, or "@N", what step N saved
    const char *qty;    // the grid's quantity column
    const char *lines;  // the grid after the take-over, "product:quantity" by product
    const char *saved;  // the saved lines, the same way ({id}: the document)
    const char *after;  // the earlier document after the save ({src})
    const char *expected;
};

// The demo company's documents the chains start from: a quote, two sales
// orders, a delivery order, a purchase requisition and a purchase order,
// all open.
void fixtures(const std::function<void(const std::string &)> &exec, const std::string &user)
{
    exec("insert into salesquote (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,salesmanid,memo,usercreate) values ('I/SQ-W00001','I/SQ-W00001',curdate(),'08:00:00',0,"
         "'C0002','IDR',1,1,'HO','S001','Quoted','" + user + "')");
    exec("insert into salesquotedetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "netamount,memo,departement) values (now(),'I/SQ-W00001','I/SQ-W00001','P0001',2,'PCS',72000,144000,"
         "144000,'-','WH'),(now(),'I/SQ-W00001','I/SQ-W00001','P0003',10,'PCS',3500,35000,35000,'-','WH')");
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,salesmanid,memo,usercreate) values ('I/SO-W00002','I/SO-W00002',curdate(),'08:00:00',0,"
         "'C0002','IDR',1,1,'HO','S001','Ordered','" + user + "'),('I/SO-W00003','I/SO-W00003',curdate(),"
         "'08:00:00',0,'C0002','IDR',1,1,'HO','S001','At the till','" + user + "')");
    exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "netamount,memo,departement) values (now(),'I/SO-W00002','I/SO-W00002','P0002',3,'PCS',36500,109500,"
         "109500,'-','WH'),(now(),'I/SO-W00003','I/SO-W00003','P0003',4,'PCS',3500,14000,14000,'-','WH')");
    exec("insert into deliveryorder (salesid,salesdate,salestime,kind,customerid,salesmanid,currtrans,ratedefault,"
         "rateused,division,memo,usercreate) values ('I/DO-W00001',curdate(),'08:00:00',0,'C0002','S001','IDR',1,1,"
         "'HO','To the till','" + user + "')");
    exec("insert into deliveryorderdetail (transdate,salesid,productid,salesqty,unit,price,memo,departement,reward) "
         "values (now(),'I/DO-W00001','P0002',2,'PCS',36500,'-','WH',0)");
    exec("insert into purchaserequisition (purchaseid,purchasedate,purchasetime,kind,supplierid,currtrans,"
         "ratedefault,rateused,division,memo,usercreate) values ('I/PR-W00001',curdate(),'08:00:00',0,'V0001','IDR',"
         "1,1,'HO','Requested','" + user + "')");
    exec("insert into purchaserequisitiondetail (transdate,purchaseid,productid,purchaseqty,unit,memo,departement) "
         "values (now(),'I/PR-W00001','P0001',10,'PCS','-','WH')");
    exec("insert into purchaseorder (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,currtrans,"
         "ratedefault,rateused,division,purchaser,shipment,memo,usercreate) values ('I/PO-W00001','I/PO-W00001',"
         "curdate(),'08:00:00',0,'V0001','IDR',1,1,'HO','E001',1,'Ordered','" + user + "')");
    exec("insert into purchaseorderdetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,unit,price,"
         "grossamount,netamount,memo,departement) values (now(),'I/PO-W00001','I/PO-W00001','P0002',5,'PCS',30000,"
         "150000,150000,'-','WH'),(now(),'I/PO-W00001','I/PO-W00001','P0003',40,'PCS',2500,100000,100000,'-','WH')");
}

// Sales: a quote made an order, the order delivered, the delivery
// invoiced, another order invoiced at once, and the first invoice returned.
const tstep saleschain[] = {
    {"sales order from a quote", "sales|salesorder", "frmsalesorderfo", {{"wdivision", "HO"}}, "worderid",
     "I/SQ-W00001", "salesqty", "P0001:2 P0003:10",
     "select group_concat(concat(productid,':',0e0+salesqty) order by productid separator ' ') from "
     "salesorderdetail where salesid='{id}'",
     "select kind from salesquote where salesid='{src}'", "1"},
    {"delivery order from a sales order", "sales|deliveryorder", "frmpresalesfo",
     {{"wdivision", "HO"}, {"wcustomerid", "C0002"}}, "worderid",
     "@0", "salesqty", "P0001:2 P0003:10",
     "select group_concat(concat(productid,':',0e0+salesqty) order by productid separator ' ') from "
     "deliveryorderdetail where salesid='{id}'",
     "select kind from salesorder where salesid='{src}'", "1"},
    {"invoice from a delivery order", "sales|sales", "frmsalestransfo", {{"wdivision", "HO"}}, "wdoid", "@1",
     "salesqty", "P0001:2 P0003:10",
     "select group_concat(concat(productid,':',0e0+salesqty) order by productid separator ' ') from salesdetail "
     "where salesid='{id}'",
     "select kind from deliveryorder where salesid='{src}'", "1"},
    {"invoice from a sales order", "sales|sales", "frmsalestransfo", {{"wdivision", "HO"}}, "worderid",
     "I/SO-W00002", "salesqty", "P0002:3",
     "select group_concat(concat(productid,':',0e0+salesqty) order by productid separator ' ') from salesdetail "
     "where salesid='{id}'",
     "select kind from salesorder where salesid='{src}'", "1"},
    {"sales return from a sold invoice", "sales|salesreturn", "frmsalesreturnfo",
     {{"wdivision", "HO"}, {"wcustomerid", "C0002"}}, "wsalesidref", "@2", "returnqty", "P0001:2 P0003:10",
     "select group_concat(concat(productid,':',0e0+returnqty) order by productid separator ' ') from salesdetail "
     "where salesid='{id}'",
     // nothing of the invoice is left to return
     "select count(*) from (select 1 from salesdetail where salesidref='{src}' group by productid having "
     "sum(salesqty-returnqty)>0) open", "0"},
};

// Purchasing: a requisition ordered, the order received, another order
// invoiced at once, the receipt invoiced, and the first invoice returned.
const tstep purchasechain[] = {
    {"purchase order from a requisition", "purchase|purchaseorder", "frmpurchaseorderfo", {{"wdivision", "HO"}},
     "worderid", "I/PR-W00001", "purchaseqty", "P0001:10",
     "select group_concat(concat(productid,':',0e0+purchaseqty) order by productid separator ' ') from "
     "purchaseorderdetail where purchaseid='{id}'",
     "select kind from purchaserequisition where purchaseid='{src}'", "1"},
    {"goods receipt from a purchase order", "purchase|goodsreceipt", "frmgoodsreceiptfo", {{"wdivision", "HO"}},
     "worderid", "@0", "purchaseqty", "P0001:10",
     "select group_concat(concat(productid,':',0e0+purchaseqty) order by productid separator ' ') from "
     "goodsreceiptdetail where purchaseid='{id}'",
     "select kind from purchaseorder where purchaseid='{src}'", "1"},
    {"purchase invoice from a purchase order", "purchase|purchase", "frmpurchasefo", {{"wdivision", "HO"}},
     "worderid", "I/PO-W00001", "purchaseqty", "P0002:5 P0003:40",
     "select group_concat(concat(productid,':',0e0+purchaseqty) order by productid separator ' ') from "
     "purchasedetail where purchaseid='{id}'",
     "select kind from purchaseorder where purchaseid='{src}'", "1"},
    {"purchase invoice from a goods receipt", "purchase|purchase", "frmpurchasefo", {{"wdivision", "HO"}}, "wriid",
     "@1", "purchaseqty", "P0001:10",
     "select group_concat(concat(productid,':',0e0+purchaseqty) order by productid separator ' ') from "
     "purchasedetail where purchaseid='{id}'",
     "select kind from goodsreceipt where purchaseid='{src}'", "1"},
    {"purchase return from an invoice", "purchase|purchasereturn", "frmpurchasereturnfo",
     {{"wdivision", "HO"}, {"wsupplierid", "V0001"}}, "wpurchaseidref", "@2", "returnqty", "P0002:5 P0003:40",
     "select group_concat(concat(productid,':',0e0+returnqty) order by productid separator ' ') from "
     "purchasedetail where purchaseid='{id}'",
     "select count(*) from (select 1 from purchasedetail where purchaseidref='{src}' group by productid having "
     "sum(purchaseqty-returnqty)>0) open", "0"},
};

std::string replaced(std::string text, const std::string &key, const std::string &by)
{
    for (size_t at; (at = text.find(key)) != std::string::npos;)
        text.replace(at, key.size(), by);
    return text;
}

class TakeoverWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[frmoptionsposfo.wautosave]\nvalue=1\n[frmoptionsposfo.wautoprint]\nvalue=0\n"
                  "[frmoptionsposfo.wdivision]\nvalue=HO\n[frmoptionsposfo.wcustomerid]\nvalue=C0001\n");
        sta.close();
        fixtures([this](const std::string &sql) { exec(sql); }, s(user));
        // the order each take-over used is closed by the save: "keep it
        // open?" answered No (Yes while `keeporder`), every other question Yes
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            if (text == getstr(Q("str_reuseorder")) || text == getstr(Q("str_reusesalesquote")))
                return keeporder ? QMessageBox::Yes : QMessageBox::No;
            return QMessageBox::Yes;
        });
    }
    tdocframefo *window(const char *menu, const char *name)
    {
        openmenu<tdocframefo>(menu);
        for (tdocframefo *w : main->findChildren<tdocframefo *>())
            if (w->objectName() == QLatin1String(name)) {
                w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
                activate(w);
                return w;
            }
        ADD_FAILURE() << "no " << name << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    // Return in the empty box, the document picked in its finder.
    bool takeover(QWidget *w, const char *boxname, const std::string &id)
    {
        auto *box = w->findChild<QLineEdit *>(Q(boxname));
        if (!box) {
            ADD_FAILURE() << "no " << boxname;
            return false;
        }
        EXPECT_TRUE(box->text().isEmpty()) << boxname;
        auto picked = std::make_shared<bool>(false);
        pickfound(QString::fromStdString(id), picked);
        activate(box);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        activate(w);
        EXPECT_TRUE(*picked) << "no finder from " << boxname;
        EXPECT_EQ(s(box->text()), id) << boxname;
        return *picked;
    }
    static int columnof(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    // The grid's lines as the user reads them: "product:quantity", by product.
    static std::string gridlines(kit::DbGrid *g, const char *qty)
    {
        const int p = columnof(g, "productid"), q = columnof(g, qty);
        if (p < 0 || q < 0)
            return "no column " + std::string(p < 0 ? "productid" : qty);
        std::vector<std::string> rows;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            const QString product = g->model()->index(r, p).data().toString();
            if (product.isEmpty())
                continue;
            QString n = g->model()->index(r, q).data().toString();
            n.remove(u',');
            rows.push_back(s(product) + ":" + s(QString::number(n.toDouble())));
        }
        std::sort(rows.begin(), rows.end());
        std::string out;
        for (const std::string &r : rows)
            out += (out.empty() ? "" : " ") + r;
        return out;
    }
    // A shown amount as a number ("155,400" -> 155400).
    static double amount(const QString &shown)
    {
        QString t = shown;
        t.remove(u',');
        return t.toDouble();
    }
    // One step walked: the saved document's number (empty when it failed).
    std::string walk(const tstep &k, const std::vector<std::string> &saved,
                     const std::function<void(tdocframefo *, const std::string &)> &taken = {})
    {
        SCOPED_TRACE(k.name);
        QElapsedTimer clock;
        clock.start();
        messages.clear();
        std::string src = k.source;
        if (src.front() == '@') {
            const size_t at = std::stoul(src.substr(1));
            src = at < saved.size() ? saved[at] : std::string();
            if (src.empty()) {
                ADD_FAILURE() << "the step it takes over saved nothing";
                return {};
            }
        }
        tdocframefo *w = window(k.menu, k.window);
        if (!w)
            return {};
        barkey(w, Qt::Key_F1);
        if (!w->docmodule()->header()->editing()) {
            ADD_FAILURE() << "F1 started nothing: " << s(messages.join(u'\n'));
            return {};
        }
        for (const auto &[editor, text] : k.header) {
            auto *e = w->findChild<QWidget *>(Q(editor));
            if (!e) {
                ADD_FAILURE() << "no " << editor;
                return {};
            }
            type(e, Q(text));
            key(w, Qt::Key_Tab);
        }
        if (!takeover(w, k.box, src))
            return {};
        auto *g = w->findChild<kit::DbGrid *>(QStringLiteral("wgrid"));
        if (!g) {
            ADD_FAILURE() << "no grid";
            return {};
        }
        EXPECT_EQ(gridlines(g, k.qty), k.lines) << s(messages.join(u'\n'));
        if (taken)
            taken(w, src);
        // numbered by hand where the user has no automatic numbers
        if (auto *number = w->findChild<QLineEdit *>(QStringLiteral("wtransid"));
            number && !number->isReadOnly() && number->text().isEmpty()) {
            type(number, QStringLiteral("TW-%1").arg(saved.size() + 1));
            key(w, Qt::Key_Tab);
        }
        barkey(w, Qt::Key_F3);
        if (!w->lastsaveok() || w->docmodule()->header()->editing()) {
            ADD_FAILURE() << "not saved: " << s(messages.join(u'\n'));
            barkey(w, Qt::Key_F4);
            w->close();
            return {};
        }
        const std::string id = s(w->docmodule()->documentid());
        EXPECT_FALSE(id.empty());
        EXPECT_EQ(value(replaced(k.saved, "{id}", id)), k.lines) << id;
        EXPECT_EQ(value(replaced(k.after, "{src}", src)), k.expected) << src;
        std::cout << k.name << ": " << src << " -> " << id << " in " << clock.elapsed() << " ms\n";
        w->close();
        QApplication::processEvents();
        return id;
    }
    // At the till: a sale started with F1, the earlier document picked in
    // the finder its key opens (Ctrl+O orders, Ctrl+D delivery orders), its
    // lines on the sale, paid, saved; the document used.
    void cashiersells()
    {
        struct ttill {
            const char *name;
            Qt::Key key;
            const char *id, *line, *column, *table;
        };
        const ttill tills[] = {
            {"cashier from a sales order", Qt::Key_O, "I/SO-W00003", "P0003:4", "orderid", "salesorder"},
            {"cashier from a delivery order", Qt::Key_D, "I/DO-W00001", "P0002:2", "deliveryorderid", "deliveryorder"},
        };
        // a window that stops the walk is told and closed
        QTimer watchdog;
        watchstuck(watchdog);
        auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        for (const ttill &k : tills) {
            SCOPED_TRACE(k.name);
            QElapsedTimer clock;
            clock.start();
            messages.clear();
            activate(pos);
            pos->wid->setFocus();
            key(pos, Qt::Key_F1);
            ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
            auto picked = std::make_shared<bool>(false);
            pickfound(Q(k.id), picked);
            key(pos, k.key, Qt::ControlModifier);
            activate(pos);
            ASSERT_TRUE(*picked);
            EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{k.line})) << s(messages.join(u'\n'));
            const std::string number = s(pos->wtransid->text());
            type(pos->wpayment, QStringLiteral("1000000"));
            QTest::keyClick(pos->wpayment, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
            EXPECT_EQ(value("select concat(customerid,'|',salesmanid,'|'," + std::string(k.column) +
                            ") from sales where salesid='" + number + "'"),
                      std::string("C0002|S001|") + k.id);
            EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+salesqty)) from salesdetail where "
                            "salesid='" + number + "'"),
                      k.line);
            EXPECT_EQ(value("select kind from " + std::string(k.table) + " where salesid='" + k.id + "'"), "1");
            EXPECT_TRUE(balanced(number)) << number;
            std::cout << k.name << ": " << k.id << " -> " << number << " in " << clock.elapsed() << " ms\n";
        }
    }
    // The amounts of a column of a grid's rows, in row order ("100000 0").
    static std::string gridamounts(kit::DbGrid *g, const char *field)
    {
        const int c = columnof(g, field);
        if (c < 0)
            return std::string("no column ") + field;
        std::string out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out += (out.empty() ? "" : " ") + s(QString::number(amount(g->model()->index(r, c).data().toString()), 'f', 0));
        return out;
    }
    // A document's journal as "account:debit-credit", by account.
    std::string journal(const std::string &id)
    {
        return value("select group_concat(concat(accountid,':',n) order by accountid separator ' ') from (select "
                     "accountid,0e0+round(sum(debit-credit),2) as n from journaltrans where jtid='" + id +
                     "' group by accountid) j");
    }
    bool keeporder = false;
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
};

TEST_F(TakeoverWalk, QuoteOrderDeliveryInvoiceAndReturnEachMadeFromTheOneBeforeAndOrdersSoldAtTheTill)
{
    start();
    std::vector<std::string> saved;
    for (const tstep &k : saleschain) {
        // the invoice returned: its open amount shown as the invoice's
        // balance, its lines at what is left to return
        auto invoicebalance = [&](tdocframefo *w, const std::string &invoice) {
            auto *balance = w->findChild<QLineEdit *>(QStringLiteral("winvoicebalance"));
            ASSERT_NE(balance, nullptr);
            const double open = std::stod(value("select 0e0+sum(netamount+salestax) from salesdetail where salesid='" +
                                                invoice + "'"));
            EXPECT_GT(open, 0);
            EXPECT_DOUBLE_EQ(amount(balance->text()), open) << s(balance->text());
            EXPECT_FALSE(messages.join(u' ').contains(QStringLiteral("read-only"))) << s(messages.join(u'\n'));
            ztest::screenshot(w, QStringLiteral("87-return-takeover"));
        };
        const bool isreturn = std::string(k.window) == "frmsalesreturnfo";
        saved.push_back(walk(k, saved, isreturn ? invoicebalance : std::function<void(tdocframefo *, const std::string &)>{}));
    }
    ASSERT_EQ(saved.size(), std::size(saleschain));
    // goods out once for the delivered order (the invoice took the delivery's
    // stock rows over), back in with the return
    for (size_t i : {2u, 3u, 4u})
        if (!saved[i].empty())
            EXPECT_TRUE(balanced(saved[i])) << saved[i];
    if (!saved[2].empty() && !saved[4].empty())
        EXPECT_EQ(value("select 0e0+sum(invin-invout) from inventory where transid in ('" + saved[1] + "','" +
                        saved[2] + "','" + saved[4] + "') and productid='P0001'"),
                  "0");
    // the delivered goods out of stock once, under the invoice: 2 rice at
    // 60,000 and 10 noodles at 2,500 cost 145,000; sold at 2 x 72,000 and
    // 10 x 3,500, 179,000, all owed
    if (!saved[1].empty() && !saved[2].empty()) {
        EXPECT_EQ(value("select group_concat(concat(transid='" + saved[2] + "',':',productid,':',0e0+n) order by "
                        "productid separator ' ') from (select transid,productid,sum(invout-invin) as n from "
                        "inventory where transid in ('" + saved[1] + "','" + saved[2] + "') and invout+invin>0 "
                        "group by transid,productid) o"),
                  "1:P0001:2 1:P0003:10");
        EXPECT_EQ(journal(saved[2]), "12.001:179000 13.001:-145000 41.001:-179000 51.001:145000") << saved[2];
    }
    // and an order and a delivery order sold at the till
    cashiersells();
}

TEST_F(TakeoverWalk, RequisitionOrderReceiptInvoiceAndReturnEachMadeFromTheOneBefore)
{
    start();
    exec("update supplier set creditlimit=100000000 where id='V0001'");
    std::vector<std::string> saved;
    for (const tstep &k : purchasechain)
        saved.push_back(walk(k, saved));
    ASSERT_EQ(saved.size(), std::size(purchasechain));
    for (size_t i : {2u, 3u, 4u})
        if (!saved[i].empty())
            EXPECT_TRUE(balanced(saved[i])) << saved[i];
    // what the invoice from the order bought went back with the return
    if (!saved[2].empty() && !saved[4].empty())
        EXPECT_EQ(value("select 0e0+sum(invin-invout) from inventory where transid in ('" + saved[2] + "','" +
                        saved[4] + "') and productid='P0002'"),
                  "0");
}

// An order of five bottles of oil at 36,500 (cost 30,000 each, no tax)
// with 100,000 paid down by bank transfer, invoiced in two parts. The
// first invoice takes the order over, three typed on its line (a typed
// quantity prices the line anew, at the customer's level 2, 35,500), the
// down payment follows whole; the order kept open: 106,500 sold, 100,000
// of it from the down payment, 6,500 owed, three out of stock at 90,000. The
// second takes the order again and brings only what is left, two, and no
// down payment (all used); the order closed: 73,000 sold and owed, two out
// at 60,000.
TEST_F(TakeoverWalk, AnOrderInvoicedInTwoPartsKeptOpenThenClosedItsDownPaymentFollowingOnce)
{
    const std::string order = "I/SO-W00004";
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,salesmanid,memo,usercreate) values ('" + order + "','" + order + "',curdate(),'08:00:00',0,"
         "'C0002','IDR',1,1,'HO','S001','In two parts','" + s(user) + "')");
    exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "netamount,taxid,memo,departement) values (now(),'" + order + "','" + order + "','P0002',5,'PCS',36500,"
         "182500,182500,0,'-','WH')");
    exec("insert into salesorderpayments (salesid,salesidref,transdate,debit,accepted,paymenttype,refpayment,"
         "currtrans,ratedefault,rateused,kind) values ('" + order + "','" + order + "',now(),100000,1,2,'TR-1','IDR',"
         "1,1,0)");
    start();
    struct tpart {
        bool keep;
        const char *taken;    // the grid after the take-over
        const char *payments; // the payments grid's amounts after it
        const char *typed;    // the quantity typed on the line, or nothing
        const char *out;      // out of stock
        const char *journal;
        const char *kind;     // the order's afterwards
    };
    const tpart parts[] = {
        {true, "P0002:5", "100000", "3", "3", "12.001:6500 13.001:-90000 21.003:100000 41.001:-106500 51.001:90000",
         "0"},
        {false, "P0002:2", "", nullptr, "2", "12.001:73000 13.001:-60000 41.001:-73000 51.001:60000", "1"},
    };
    for (const tpart &k : parts) {
        SCOPED_TRACE(k.taken);
        messages.clear();
        keeporder = k.keep;
        tdocframefo *w = window("sales|sales", "frmsalestransfo");
        ASSERT_NE(w, nullptr);
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        typetab(w, w->findChild<QWidget *>(Q("wdivision")), "HO");
        ASSERT_TRUE(takeover(w, "worderid", order));
        auto *g = w->findChild<kit::DbGrid *>(Q("wgrid"));
        auto *pays = w->findChild<kit::DbGrid *>(Q("wgridpayments"));
        ASSERT_TRUE(g && pays);
        EXPECT_EQ(gridlines(g, "salesqty"), k.taken) << s(messages.join(u'\n'));
        EXPECT_EQ(gridamounts(pays, "debit"), k.payments);
        if (k.typed) {
            ASSERT_TRUE(typecell(g, 0, "salesqty", Q(k.typed)));
            EXPECT_EQ(gridlines(g, "salesqty"), std::string("P0002:") + k.typed);
        }
        if (auto *number = w->findChild<QLineEdit *>(Q("wtransid")); number && !number->isReadOnly() &&
                                                                       number->text().isEmpty()) {
            type(number, QString::fromStdString("TW-" + std::string(k.keep ? "A" : "B")));
            key(w, Qt::Key_Tab);
        }
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok() && !w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(messages.count(getstr(Q("str_reuseorder"))), 1) << s(messages.join(u'\n'));
        EXPECT_EQ(messages.count(getstr(Q("str_reusesalesquote"))), 0) << s(messages.join(u'\n'));
        const std::string id = s(w->docmodule()->documentid());
        // saved again (F2, F3): the order was dealt with, nothing is asked
        messages.clear();
        barkey(w, Qt::Key_F2);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok() && !w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(messages.count(getstr(Q("str_reuseorder"))), 0) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select orderid from sales where salesid='" + id + "'"), order);
        EXPECT_EQ(value("select 0e0+sum(invout-invin) from inventory where transid='" + id + "' and productid='P0002'"),
                  k.out);
        EXPECT_EQ(journal(id), k.journal) << id;
        // (an order closed too early is not offered to the next invoice's finder: stop here)
        ASSERT_EQ(value("select kind from salesorder where salesid='" + order + "'"), k.kind);
        w->close();
        QApplication::processEvents();
    }
    // what both invoices took of the down payment: the 100,000 once
    EXPECT_EQ(value("select 0e0+sum(b.debit) from sales a join salespayments b on b.salesid=a.salesid where "
                    "a.orderid='" + order + "' and b.kind=2"),
              "100000");
}

// A quote kept open by its first order is taken into a second one, which
// closes it; each order brings the quote's lines. An order with a payment
// not yet accepted is refused with a warning: nothing of it comes into the
// invoice, not even its customer.
TEST_F(TakeoverWalk, AQuoteKeptOpenServesASecondOrderAndAnOrderWithAPaymentNotAcceptedCopiesNothing)
{
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,salesmanid,memo,usercreate) values ('I/SO-W00005','I/SO-W00005',curdate(),'08:00:00',0,"
         "'C0003','IDR',1,1,'HO','S002','Not paid yet','" + s(user) + "')");
    exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "netamount,memo,departement) values (now(),'I/SO-W00005','I/SO-W00005','P0002',1,'PCS',36500,36500,36500,"
         "'-','WH')");
    exec("insert into salesorderpayments (salesid,salesidref,transdate,debit,accepted,paymenttype,refpayment,"
         "currtrans,ratedefault,rateused,kind) values ('I/SO-W00005','I/SO-W00005',now(),20000,0,4,'G-1','IDR',1,1,"
         "0)");
    start();
    struct torder {
        bool keep;
        const char *kind; // the quote's afterwards
    };
    for (const torder &k : {torder{true, "0"}, torder{false, "1"}}) {
        SCOPED_TRACE(k.kind);
        keeporder = k.keep;
        messages.clear();
        tdocframefo *w = window("sales|salesorder", "frmsalesorderfo");
        ASSERT_NE(w, nullptr);
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        typetab(w, w->findChild<QWidget *>(Q("wdivision")), "HO");
        ASSERT_TRUE(takeover(w, "worderid", "I/SQ-W00001"));
        auto *g = w->findChild<kit::DbGrid *>(Q("wgrid"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(gridlines(g, "salesqty"), "P0001:2 P0003:10");
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok() && !w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(messages.count(getstr(Q("str_reusesalesquote"))), 1) << s(messages.join(u'\n'));
        EXPECT_EQ(messages.count(getstr(Q("str_reuseorder"))), 0) << s(messages.join(u'\n'));
        const std::string id = s(w->docmodule()->documentid());
        EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+salesqty) order by productid separator ' ') "
                        "from salesorderdetail where salesid='" + id + "'"),
                  "P0001:2 P0003:10");
        ASSERT_EQ(value("select kind from salesquote where salesid='I/SQ-W00001'"), k.kind);
        w->close();
        QApplication::processEvents();
    }

    messages.clear();
    tdocframefo *w = window("sales|sales", "frmsalestransfo");
    ASSERT_NE(w, nullptr);
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    typetab(w, w->findChild<QWidget *>(Q("wdivision")), "HO");
    ASSERT_TRUE(takeover(w, "worderid", "I/SO-W00005"));
    EXPECT_TRUE(messages.contains(getstr(Q("str_dpnotaccepted")))) << s(messages.join(u'\n'));
    auto *g = w->findChild<kit::DbGrid *>(Q("wgrid"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(gridlines(g, "salesqty"), "");
    auto *customer = w->findChild<QLineEdit *>(Q("wcustomerid"));
    ASSERT_NE(customer, nullptr);
    EXPECT_NE(s(customer->text()), "C0003");
    barkey(w, Qt::Key_F4);
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from sales where orderid='I/SO-W00005'"), "0");
}

// The order finder of a sales invoice lists the open orders of the
// invoice's division alone, the earliest first and then by number: the
// head office's order of yesterday before today's two, neither the
// branch's order nor one an invoice already took. A quote typed into its
// search is looked for as a character (nothing found, nothing asked); one
// order added, then "select all" puts all three in list order, and OK
// takes their lines into the invoice.
TEST_F(TakeoverWalk, TheOrderFinderListsTheDivisionsOpenOrdersInDateOrderAndSelectAllTakesThemAll)
{
    const std::string u = s(user);
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,salesmanid,memo,usercreate) values "
         "('I/SO-W00008','I/SO-W00008',curdate()-interval 1 day,'08:00:00',0,'C0002','IDR',1,1,'HO','S001',"
         "'Yesterday','" + u + "'),"
         "('B/SO-W00006','B/SO-W00006',curdate()-interval 2 day,'08:00:00',0,'C0002','IDR',1,1,'BR','S001',"
         "'Branch','" + u + "'),"
         "('I/SO-W00007','I/SO-W00007',curdate()-interval 2 day,'08:00:00',1,'C0002','IDR',1,1,'HO','S001',"
         "'Taken','" + u + "')");
    exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "netamount,memo,departement) values (now(),'I/SO-W00008','I/SO-W00008','P0001',1,'PCS',72000,72000,72000,"
         "'-','WH'),(now(),'B/SO-W00006','B/SO-W00006','P0001',9,'PCS',72000,648000,648000,'-','BRS'),"
         "(now(),'I/SO-W00007','I/SO-W00007','P0001',7,'PCS',72000,504000,504000,'-','WH')");
    start();
    tdocframefo *w = window("sales|sales", "frmsalestransfo");
    ASSERT_NE(w, nullptr);
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    typetab(w, w->findChild<QWidget *>(Q("wdivision")), "HO");
    auto *box = w->findChild<QLineEdit *>(Q("worderid"));
    ASSERT_NE(box, nullptr);
    std::string listed, quoted, one, all;
    bool came = false;
    QObject looking;
    onmodal(
        [&](QWidget &modal) {
            auto *f = qobject_cast<tfrmfinddocumentfo *>(&modal);
            if (!f)
                return false;
            came = f->isVisible();
            activate(f);
            auto ids = [f] {
                QStringList out;
                QAbstractItemModel *m = f->wgrid->model();
                for (int r = 0; r < m->rowCount(); ++r)
                    out << m->index(r, 0).data().toString();
                return s(out.join(u','));
            };
            listed = ids();
            auto *find = f->findChild<QLineEdit *>(Q("wfind"));
            find->setFocus();
            messages.clear();
            QTest::keyClicks(find, Q("'"));
            QApplication::processEvents();
            quoted = ids() + s(messages.join(u'\n'));
            QTest::keyClick(find, Qt::Key_Backspace);
            QApplication::processEvents();
            if (clickrow(f->wgrid, Q("I/SO-W00003")))
                QTest::mouseClick(f->btnselect, Qt::LeftButton);
            one = s(f->wselected->text());
            QTest::mouseClick(f->btnselectall, Qt::LeftButton);
            all = s(f->wselected->text());
            QTest::mouseClick(f->btnok, Qt::LeftButton);
            return true;
        },
        100, &looking);
    activate(box);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    activate(w);
    ASSERT_TRUE(came) << "no order finder";
    EXPECT_EQ(listed, "I/SO-W00008,I/SO-W00002,I/SO-W00003");
    EXPECT_EQ(quoted, "");
    EXPECT_EQ(one, "I/SO-W00003");
    EXPECT_EQ(all, "I/SO-W00008;I/SO-W00002;I/SO-W00003");
    EXPECT_EQ(s(box->text()), all);
    EXPECT_EQ(gridlines(w->findChild<kit::DbGrid *>(Q("wgrid")), "salesqty"), "P0001:1 P0002:3 P0003:4")
        << s(messages.join(u'\n'));
    // saved: 72,000 + 3 x 36,500 + 4 x 3,500 = 195,500 of goods, and the
    // three orders taken
    if (auto *number = w->findChild<QLineEdit *>(Q("wtransid")); number && !number->isReadOnly() &&
                                                                   number->text().isEmpty()) {
        type(number, Q("TW-ALL"));
        key(w, Qt::Key_Tab);
    }
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select 0e0+sum(grossamount) from salesdetail where salesid='" + id + "'"), "195500");
    EXPECT_EQ(value("select group_concat(concat(salesid,':',kind) order by salesid) from salesorder where salesid in "
                    "('I/SO-W00002','I/SO-W00003','I/SO-W00008','B/SO-W00006')"),
              "B/SO-W00006:0,I/SO-W00002:1,I/SO-W00003:1,I/SO-W00008:1");
}

} // namespace
