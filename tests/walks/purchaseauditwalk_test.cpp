// Purchases looked at again after their goods were sold, by the keys from
// the main menu: a purchase of soap with a discount and its tax, partly
// paid, four bars of it sold; the purchase opened again (the warning that
// its goods were sold answered), saved at another price, then with fewer
// bars than were sold, deleted while the sale stands and once the sale is
// gone. The same in dollars at a rate typed over the day's, then at
// another rate. A clerk without the rights on another user's purchase, and
// without the right to throw away what he typed. After each step the lots,
// the cost of the sale, the journal and the cost price are compared with
// the amounts worked out by hand.
#include "app/langtexts.h"
#include "dataentry/frmreqauhority.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmprepurchase.h"
#include "purchasing/frmpurchase.h"
#include "reporting/engine/kelvoreport.h"
#include "sales/frmsalestrans.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PurchaseAuditWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // soap, kept and sold by the bar, with the value added tax (11%,
        // not included in the price); no stock before the walk
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('SOAP1','8990009000033','Bath soap','FOOD',0,'PCS','PCS',"
             "0,0,9000,1,'V0002',1,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    tfrmpurchasefo *purchasewindow()
    {
        openmenu<tfrmpurchasefo>("purchase|purchase");
        for (tfrmpurchasefo *w : main->findChildren<tfrmpurchasefo *>())
            if (w->objectName() == QLatin1String("frmpurchasefo")) {
                activate(w);
                return w;
            }
        ADD_FAILURE() << "no purchase window: " << s(messages.join(u'\n'));
        return nullptr;
    }
    // A new purchase of `qty` of `product` at 5,000 from the food supplier.
    void begin(tfrmpurchasefo *w, const char *qty, const char *product = "SOAP1")
    {
        kit::SqlQuery *h = w->module().sqlpurchase;
        kit::SqlQuery *l = w->module().sqlpurchasedetail;
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0001");
        if (w->wpurchaserid->text().isEmpty())
            typetab(w, w->wpurchaserid, "E001");
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product)));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q(qty)));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("5000")));
        key(w, Qt::Key_Escape);
    }
    void save(tfrmpurchasefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_FALSE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    }
    // The reward page shown by Ctrl+2.
    void rewardpage(tfrmpurchasefo *w)
    {
        activate(w);
        key(w, Qt::Key_2, Qt::ControlModifier);
        ASSERT_EQ(w->wpages->currentWidget(), w->wgridreward);
    }
    std::string row(kit::DataSet *r)
    {
        QStringList parts;
        for (const char *f : {"productid", "productname", "unit", "purchaseqty", "price", "grossamount", "taxid",
                              "purchasetax", "netamount"})
            parts << r->fieldByName(Q(f))->asString();
        return s(parts.join(u'|'));
    }
    static bool cell(kit::DbGrid *grid, kit::DataSet *lines, const char *field, const QString &text)
    {
        return typecell(grid, lines->currentDisplayRow(), field, text);
    }
    // The document's currency stepped to in its list with the arrow keys.
    void currency(tfrmpurchasefo *w, const char *id)
    {
        kit::Field *f = w->module().sqlpurchase->fieldByName(Q("currtrans"));
        activate(w->wcurrency);
        w->wcurrency->setFocus();
        for (int i = 0; i < w->wcurrency->count(); ++i)
            key(w, Qt::Key_Up);
        for (int i = 0; i < w->wcurrency->count() && f->asString() != Q(id); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(f->asString()), id);
    }
    // F1, the head office, the food supplier, one line of soap (its
    // discount amount typed when given), cash paid when given, F3; the
    // purchase's number.
    std::string buy(tfrmpurchasefo *w, const char *qty, const char *price, const char *discount, const char *cash,
                    const char *currencyid = nullptr, const char *rate = nullptr)
    {
        kit::SqlQuery *h = w->module().sqlpurchase;
        kit::SqlQuery *l = w->module().sqlpurchasedetail;
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0001");
        if (w->wpurchaserid->text().isEmpty()) // a user with no purchaser preset
            typetab(w, w->wpurchaserid, "E001");
        if (currencyid)
            currency(w, currencyid);
        if (rate)
            typetab(w, w->wratedefault, rate);
        newline(w->wgrid);
        EXPECT_TRUE(cell(w->wgrid, l, "productid", Q("SOAP1")));
        EXPECT_TRUE(cell(w->wgrid, l, "purchaseqty", Q(qty)));
        EXPECT_TRUE(cell(w->wgrid, l, "price", Q(price)));
        if (discount)
            EXPECT_TRUE(cell(w->wgrid, l, "valuedisc", Q(discount)));
        key(w, Qt::Key_Escape);
        if (cash) {
            activate(w);
            key(w, Qt::Key_6, Qt::ControlModifier);
            kit::DataSet *pay = w->module().sqlpaymentdetail;
            if (pay->recordCount() == 0)
                firstline(w->wgridpayments);
            EXPECT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1")));
            EXPECT_TRUE(cell(w->wgridpayments, pay, "debit", Q(cash)));
            key(w, Qt::Key_Escape);
        }
        messages.clear();
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        EXPECT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        return s(h->fieldByName(Q("purchaseid"))->asString());
    }
    // F1 in the sales window, the head office, a customer, soap, F3.
    std::string sell(tfrmsalestransfo *w, const char *qty)
    {
        kit::SqlQuery *h = w->module().sqlsales;
        kit::SqlQuery *l = w->module().sqlsalesdetail;
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        const std::string id = s(h->fieldByName(Q("salesid"))->asString());
        typetab(w, w->wcustomerid, "C0002");
        newline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1")));
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q(qty)));
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        EXPECT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        return id;
    }
    // The stock rows of a document: quantity in less out @ unit value :
    // lot, in the order written.
    std::string stock(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(0e0+invin-invout,'@',0e0+round(invvalue,4),':',reference) "
                     "order by id separator ' '),'') from inventory where transid='" + id + "'");
    }
    // The journal of a document, summed per account: account:debit:credit.
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',d,':',c) order by accountid separator ' '),'') "
                     "from (select accountid,0e0+round(sum(debit),4) d,0e0+round(sum(credit),4) c from journaltrans "
                     "where jtid='" + id + "' group by accountid) x");
    }
    std::string lines(const std::string &id)
    {
        return value("select count(*) from journaltrans where jtid='" + id + "'");
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
    std::string cost()
    {
        return value("select concat(0e0+round(costprice,4),'|',0e0+round(purchasedisc,4),'|',0e0+round(purchasetax,4),"
                     "'|',0e0+round(netpurchase,4),'|',supplier) from product where id='SOAP1'");
    }
    // The supplier's open payable, as the ledger holds it.
    std::string payable()
    {
        return value("select 0e0+round(ifnull(sum(credit-debit),0),4) from journaltrans where accountid='21.002'");
    }
    // The shown document moved to `id` by the bar's record buttons.
    void goback(QWidget *w, kit::DataSet *h, const char *column, const std::string &id)
    {
        const auto click = [&](const char *name) {
            auto *button = w->findChild<QToolButton *>(Q(name));
            if (!button || !button->isEnabled())
                return false;
            activate(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            return true;
        };
        click("frefresh");
        for (const char *name : {"fprev", "fnext"})
            for (int i = 0; i < 10 && s(h->fieldByName(Q(column))->asString()) != id; ++i)
                if (!click(name))
                    break;
        ASSERT_EQ(s(h->fieldByName(Q(column))->asString()), id);
    }
    // A request dialog, the next time one shows, closed with Escape (the
    // request refused); whether it showed goes to `requested`.
    void refusenextrequest()
    {
        requested = false;
        onmodal([this](QWidget &modal) {
            auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
            if (!d)
                return false;
            requested = true;
            requestedright = s(d->kind);
            activate(d);
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        }, 100, main.get()); // never past this walk's own windows
    }
    std::string logs()
    {
        return value("select ifnull(group_concat(concat(userid,' ',summary) order by id separator ' | '),'') from "
                     "logtransactions where fromtransaction=4");
    }
    tfrmprepurchasefo *receiptwindow()
    {
        openmenu<tfrmprepurchasefo>("purchase|goodsreceipt");
        for (tfrmprepurchasefo *f : main->findChildren<tfrmprepurchasefo *>())
            if (f->objectName() == QLatin1String("frmgoodsreceiptfo")) {
                activate(f);
                return f;
            }
        ADD_FAILURE() << "no goods receipt window: " << s(messages.join(u'\n'));
        return nullptr;
    }
    // F1, the head office, the food supplier, the first shipment of the
    // list, `qty` bars of soap, F3: the receipt's number.
    std::string receive(tfrmprepurchasefo *gr, const char *qty)
    {
        kit::SqlQuery *gh = gr->module().sqlpurchase;
        kit::SqlQuery *gl = gr->module().sqlpurchasedetail;
        messages.clear();
        barkey(gr, Qt::Key_F1);
        EXPECT_TRUE(gh->editing()) << s(messages.join(u'\n'));
        typetab(gr, gr->wdivision, "HO");
        typetab(gr, gr->wsupplierid, "V0001");
        // a receipt names how the goods came
        activate(gr->wshipment);
        gr->wshipment->setFocus();
        key(gr, Qt::Key_Down);
        key(gr, Qt::Key_Up);
        key(gr, Qt::Key_Tab);
        EXPECT_FALSE(gh->fieldByName(Q("shipment"))->isNull());
        newline(gr->wgrid);
        EXPECT_TRUE(typecell(gr->wgrid, gl->currentDisplayRow(), "productid", Q("SOAP1")));
        EXPECT_TRUE(typecell(gr->wgrid, gl->currentDisplayRow(), "purchaseqty", Q(qty)));
        key(gr, Qt::Key_Escape);
        messages.clear();
        barkey(gr, Qt::Key_F3);
        EXPECT_FALSE(gh->editing()) << s(messages.join(u'\n'));
        return s(gh->fieldByName(Q("purchaseid"))->asString());
    }
    // A purchase made from the receipt by its number, F3: its number.
    std::string invoice(tfrmpurchasefo *w, const std::string &receipt)
    {
        kit::SqlQuery *h = w->module().sqlpurchase;
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        if (w->wpurchaserid->text().isEmpty())
            typetab(w, w->wpurchaserid, "E001");
        typetab(w, w->wriid, receipt.c_str());
        EXPECT_EQ(w->module().sqlpurchasedetail->recordCount(), 1) << s(messages.join(u'\n'));
        messages.clear();
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        return s(h->fieldByName(Q("purchaseid"))->asString());
    }
    // The documents the window's list holds, in its order, after the bar's
    // Refresh.
    std::string listed(QWidget *w, kit::DataSet *h)
    {
        if (auto *button = w->findChild<QToolButton *>(Q("frefresh")); button && button->isEnabled()) {
            activate(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
        }
        QStringList ids;
        for (h->first(); !h->eof(); h->next())
            ids << h->fieldByName(Q("purchaseid"))->asString();
        return s(ids.join(u' '));
    }
    // The line menu's batch serial entry clicked as a person does: a right
    // click on the line being typed (on the grid when none), Up to the
    // item, Return.
    void tickbatch(tfrmpurchasefo *w)
    {
        activate(w->wgrid);
        w->wgrid->setFocus();
        QWidget *top = w->wgrid->window();
        const QModelIndex current = w->wgrid->currentIndex();
        const QPoint at = w->wgrid->viewport()->mapTo(
            top, current.isValid() ? w->wgrid->visualRect(current).center() : QPoint(20, 10));
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, at);
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no line menu";
        for (int i = 0; i < 10 && menu->activeAction() != w->batchsn; ++i) {
            QTest::keyClick(menu, Qt::Key_Up);
            QApplication::processEvents();
        }
        ASSERT_EQ(menu->activeAction(), w->batchsn);
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The field of the grid's current cell.
    static std::string at(kit::DbGrid *grid)
    {
        const QModelIndex i = grid->currentIndex();
        return i.isValid() ? s(grid->column(i.column()).field) : std::string();
    }
    // A serial typed where the cursor stands (F2 opens the cell), ended by Return.
    static void typehere(kit::DbGrid *grid, const char *text)
    {
        activate(grid);
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid && grid->isAncestorOf(editor)) << "no cell editor";
        QTest::keyClicks(editor, Q(text));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    QString clerk;
    bool requested = false;
    std::string requestedright;
};

// Ten bars at 5,000 less 2,000 (the line's discount text becomes 4%), 11%
// tax on 48,000 = 5,280, total 53,280; 20,000 paid in cash, 33,280 owed.
// A lot of 10 at 4,800 (5,000 less 200 a bar). Four sold at 4,800: cost
// 19,200. The purchase opened again (the sale named in the warning) and the
// price typed as 6,000: the 4% now 2,400, tax 6,336 on 57,600, total
// 63,936, owed 43,936; the lot at 5,760, and so the four sold: their cost
// is raised by 4 x 960 = 3,840 under the sale. Three bars are fewer than
// were sold (at 8,000, still more than the cash paid): refused naming the
// sale, nothing changed. The purchase cannot
// be deleted while the sale stands; the sale saved again costs 23,040 in
// one line; once it is deleted the purchase goes with everything it wrote.
TEST_F(PurchaseAuditWalk, APurchaseSoldFromIsCostedAgainCannotShrinkBelowTheSaleAndIsDeletedOnlyAfterIt)
{
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    const std::string before = payable();
    const std::string p = buy(w, "10", "5000", "2000", "20000");
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(s(w->wpurchasenet->text()), "53,280.0");
    EXPECT_EQ(stock(p), "10@4800:" + p);
    EXPECT_EQ(journal(p), "11.001:0:20000 13.001:48000:0 21.002:0:33280 21.004:5280:0");
    EXPECT_TRUE(balanced(p));
    EXPECT_EQ(cost(), "5000|200|528|5328|V0001");
    EXPECT_EQ(value("select concat(percentdisc,'|',0e0+valuedisc,'|',0e0+purchasetax,'|',0e0+netamount) from "
                    "purchasedetail where purchaseid='" + p + "'"),
              "4.0|2000|5280|53280");
    EXPECT_EQ(value("select concat(paidinfull,'|',purchasetype) from purchase where purchaseid='" + p + "'"), "0|2");

    auto *sales = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sales, nullptr);
    sales->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string a = sell(sales, "4");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(stock(a), "-4@4800:" + p);
    EXPECT_EQ(value("select concat(0e0+round(debit),'|',0e0+round(credit)) from journaltrans where jtid='" + a +
                    "' and accountid='51.001'"),
              "19200|0");

    // opened again: the warning says its goods were sold; the price retyped
    w = purchasewindow();
    ASSERT_NE(w, nullptr);
    goback(w, h, "purchaseid", p);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_editpucrhwarn")))) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("6000")));
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->wpurchasenet->text()), "63,936.0");
    EXPECT_EQ(stock(p), "10@5760:" + p);
    EXPECT_EQ(journal(p), "11.001:0:20000 13.001:57600:0 21.002:0:43936 21.004:6336:0");
    EXPECT_TRUE(balanced(p));
    EXPECT_EQ(cost(), "6000|240|633.6|6393.6|V0001");
    EXPECT_EQ(stock(a), "-4@5760:" + p);
    // the sale's cost raised under its own number, dated on the purchase
    EXPECT_EQ(value("select concat(0e0+round(sum(debit)),'|',0e0+round(sum(credit))) from journaltrans where jtid='" +
                    a + "' and accountid='51.001'"),
              "23040|0");
    EXPECT_EQ(value("select 0e0+round(sum(debit-credit)) from journaltrans where jtid='" + a +
                    "' and accountid='13.001'"),
              "-23040");
    EXPECT_TRUE(balanced(a));
    // what the shelf holds is what the inventory account holds of it
    EXPECT_EQ(value("select 0e0+round(sum((invin-invout)*invvalue)) from inventory where productid='SOAP1'"), "34560");
    EXPECT_EQ(value("select 0e0+round(sum(debit-credit)) from journaltrans where accountid='13.001' and jtid in ('" +
                    p + "','" + a + "')"),
              "34560");
    EXPECT_EQ(std::stod(payable()) - std::stod(before), 43936);

    // three bars, fewer than the four sold: refused, naming the sale; the
    // window stays in edit with the three typed, nothing written
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("3")));
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("8000"))); // still over the cash paid
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(a))) << s(messages.join(u'\n'));
    EXPECT_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 3);
    EXPECT_EQ(stock(p), "10@5760:" + p);
    EXPECT_EQ(stock(a), "-4@5760:" + p);
    EXPECT_EQ(journal(p), "11.001:0:20000 13.001:57600:0 21.002:0:43936 21.004:6336:0");
    EXPECT_EQ(value("select 0e0+purchaseqty from purchasedetail where purchaseid='" + p + "'"), "10");
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));

    // deleted while the sale stands: refused, naming it; nothing removed
    goback(w, h, "purchaseid", p);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(a))) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + p + "'"), "1");
    EXPECT_EQ(stock(p), "10@5760:" + p);
    EXPECT_EQ(journal(p), "11.001:0:20000 13.001:57600:0 21.002:0:43936 21.004:6336:0");
    EXPECT_EQ(value("select count(*) from purchasedetail where purchaseid='" + p + "'"), "1");
    EXPECT_EQ(value("select count(*) from purchasepayments where purchaseid='" + p + "'"), "1");

    // the sale saved again: its cost from the lot, one line of 23,040
    sales = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sales, nullptr);
    goback(sales, sales->module().sqlsales, "salesid", a);
    messages.clear();
    barkey(sales, Qt::Key_F2);
    ASSERT_TRUE(sales->module().sqlsales->editing()) << s(messages.join(u'\n'));
    barkey(sales, Qt::Key_F3);
    ASSERT_FALSE(sales->module().sqlsales->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(count(*),'|',0e0+round(sum(debit))) from journaltrans where jtid='" + a +
                    "' and accountid='51.001'"),
              "1|23040");
    EXPECT_TRUE(balanced(a));
    // and deleted: the four bars are back in the lot
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(sales, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from sales where salesid='" + a + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(a), "");
    EXPECT_EQ(journal(a), "");

    // now the purchase goes, with its lines, payment, stock and journal,
    // the log naming it with its total; what is owed is as before it
    w = purchasewindow();
    ASSERT_NE(w, nullptr);
    goback(w, h, "purchaseid", p);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + p + "'"), "0") << s(messages.join(u'\n'));
    for (const char *table : {"purchasedetail", "purchasepayments", "purchasepoint"})
        EXPECT_EQ(value(std::string("select count(*) from ") + table + " where purchaseid='" + p + "'"), "0")
            << table;
    EXPECT_EQ(stock(p), "");
    EXPECT_EQ(journal(p), "");
    EXPECT_EQ(value("select count(*) from inventory where productid='SOAP1'"), "0");
    EXPECT_EQ(payable(), before);
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=4 and summary='DELETE TRANSACTION "
                    "=> ID:" + p + "; SUPPLIER:V0001; TOTAL:63,936.0'"),
              "1")
        << logs();
}

// Ten bars at 4 dollars with the rupiah typed at 16,000 (the day's is
// 15,500): 40 dollars and 4.40 tax, 44.40; 20 dollars paid in cash, 24.40
// owed. In rupiah: inventory 640,000, tax 70,400, cash 320,000, payable
// 390,400; the lot of 10 at 64,000; the cost price 64,000 with 7,040 tax.
// Four sold cost 256,000. The purchase opened again and the rate typed as
// 15,000: inventory 600,000, tax 66,000, cash 300,000, payable 366,000;
// the lot and the four sold at 60,000, their cost lowered by 4 x 4,000 =
// 16,000 under the sale; the payment line takes the new rate.
TEST_F(PurchaseAuditWalk, ADollarPurchaseSoldFromTakesTheRateTypedAgainIntoItsLotAndTheSalesCost)
{
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    const std::string p = buy(w, "10", "4", nullptr, "20", "USD", "16000");
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(value("select concat(currtrans,'|',0e0+ratedefault,'|',0e0+rateused) from purchase where purchaseid='" +
                    p + "'"),
              "USD|16000|1");
    EXPECT_EQ(stock(p), "10@64000:" + p);
    EXPECT_EQ(journal(p), "11.001:0:320000 13.001:640000:0 21.002:0:390400 21.004:70400:0");
    EXPECT_TRUE(balanced(p));
    EXPECT_EQ(cost(), "64000|0|7040|71040|V0001");
    // the document keeps its own currency's amounts
    EXPECT_EQ(value("select concat(0e0+purchaseqty,'|',0e0+price,'|',0e0+round(purchasetax,4),'|',"
                    "0e0+round(netamount,4)) from purchasedetail where purchaseid='" + p + "'"),
              "10|4|4.4|44.4");
    EXPECT_EQ(value("select concat(0e0+debit,'|',currtrans,'|',0e0+ratedefault,'|',0e0+rateused) from "
                    "purchasepayments where purchaseid='" + p + "'"),
              "20|USD|16000|1");

    auto *sales = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sales, nullptr);
    sales->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string a = sell(sales, "4");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(stock(a), "-4@64000:" + p);
    EXPECT_EQ(value("select 0e0+round(sum(debit-credit)) from journaltrans where jtid='" + a +
                    "' and accountid='51.001'"),
              "256000");

    w = purchasewindow();
    ASSERT_NE(w, nullptr);
    goback(w, h, "purchaseid", p);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_TRUE(w->wratedefault->isVisible());
    typetab(w, w->wratedefault, "15000");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(currtrans,'|',0e0+ratedefault,'|',0e0+rateused) from purchase where purchaseid='" +
                    p + "'"),
              "USD|15000|1");
    EXPECT_EQ(stock(p), "10@60000:" + p);
    EXPECT_EQ(journal(p), "11.001:0:300000 13.001:600000:0 21.002:0:366000 21.004:66000:0");
    EXPECT_TRUE(balanced(p));
    EXPECT_EQ(cost(), "60000|0|6600|66600|V0001");
    EXPECT_EQ(value("select concat(0e0+debit,'|',0e0+ratedefault,'|',0e0+rateused) from purchasepayments where "
                    "purchaseid='" + p + "'"),
              "20|15000|1");
    EXPECT_EQ(stock(a), "-4@60000:" + p);
    EXPECT_EQ(value("select 0e0+round(sum(debit-credit)) from journaltrans where jtid='" + a +
                    "' and accountid='51.001'"),
              "240000");
    EXPECT_TRUE(balanced(a));
    EXPECT_EQ(value("select 0e0+round(sum(debit-credit)) from journaltrans where accountid='13.001' and jtid in ('" +
                    p + "','" + a + "')"),
              "360000");
}

// A clerk with the shop's rights as a new user gets them: his own
// purchases he edits and deletes, another user's not; and here he may not
// throw away what he typed either. The owner's purchase asks a supervisor
// for the edit (033004) and for the delete (033006); refused, it stays as
// it was and nothing is logged. His own purchase opens at once; leaving it
// unsaved asks for 033007, refused it stays in edit with what he typed,
// and F3 saves it, logged under his name; once printed, printing it again
// asks for 033012; F5 deletes it without asking.
TEST_F(PurchaseAuditWalk, AClerkAsksBeforeTouchingAnotherUsersPurchaseOrThrowingAwayHisOwnEdit)
{
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    const std::string p = buy(w, "10", "5000", nullptr, nullptr);
    ASSERT_FALSE(p.empty());
    const std::string j = journal(p);
    ASSERT_EQ(j, "13.001:50000:0 21.002:0:55500 21.004:5500:0");

    clerk = QStringLiteral("pac") + QString::number(::getpid());
    const QString pw = QStringLiteral("buyer 5"), yes = QStringLiteral("True"), no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("033003"), yes}, {QStringLiteral("033004"), no},
                            {QStringLiteral("033005"), yes}, {QStringLiteral("033006"), no},
                            {QStringLiteral("033007"), no}, {QStringLiteral("033012"), no}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk));

    w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    goback(w, h, "purchaseid", p);
    refusenextrequest();
    messages.clear();
    barkey(w, Qt::Key_F2);
    EXPECT_TRUE(requested) << "no request for another user's purchase";
    EXPECT_EQ(requestedright, "033004");
    EXPECT_FALSE(h->editing());
    refusenextrequest();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_TRUE(requested) << "no request for deleting another user's purchase";
    EXPECT_EQ(requestedright, "033006");
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + p + "'"), "1");
    EXPECT_EQ(value("select count(*) from purchasedetail where purchaseid='" + p + "'"), "1");
    EXPECT_EQ(stock(p), "10@5000:" + p);
    EXPECT_EQ(journal(p), j);
    EXPECT_EQ(logs(), "");

    // his own
    const std::string mine = buy(w, "2", "5000", nullptr, nullptr);
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(value("select usercreate from purchase where purchaseid='" + mine + "'"), s(clerk));
    refusenextrequest();
    messages.clear();
    barkey(w, Qt::Key_F2);
    EXPECT_FALSE(requested) << "asked for the clerk's own purchase";
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("3")));
    key(w, Qt::Key_Escape);
    refusenextrequest();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    EXPECT_TRUE(requested) << "no request for throwing the edit away";
    EXPECT_EQ(requestedright, "033007");
    ASSERT_TRUE(h->editing());
    EXPECT_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 3);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    // 3 x 5,000 and 11%: 16,650 owed
    EXPECT_EQ(stock(mine), "3@5000:" + mine);
    EXPECT_EQ(journal(mine), "13.001:15000:0 21.002:0:16650 21.004:1650:0");
    EXPECT_EQ(value("select concat(usercreate,'|',useredit) from purchase where purchaseid='" + mine + "'"),
              s(clerk) + "|" + s(clerk));
    // saved to a file it is not printed yet (only a printer run marks it);
    // once printed (marked here as the counter's printer leaves it), printing
    // it again needs the reprint right (033012), which he lacks: refused,
    // no print dialog comes
    const QString printout = printtopdf(Q("walk-purchaseaudit-clerk"), [&] { barkey(w, Qt::Key_F6); });
    EXPECT_TRUE(printout.contains(QString::fromStdString(mine))) << s(printout);
    EXPECT_EQ(value("select printed from purchase where purchaseid='" + mine + "'"), "0");
    exec("update purchase set printed=1 where purchaseid='" + mine + "'");
    goback(w, h, "purchaseid", mine);
    refusenextrequest();
    seen.clear();
    barkey(w, Qt::Key_F6);
    settle();
    EXPECT_TRUE(requested) << "no request for printing again";
    EXPECT_EQ(requestedright, "033012");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    refusenextrequest();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_FALSE(requested) << "asked for deleting the clerk's own purchase";
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + mine + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(mine), "");
    EXPECT_EQ(journal(mine), "");
    EXPECT_EQ(logs(), s(clerk) + " EDIT TRANSACTION => ID:" + mine + "; SUPPLIER:V0001; TOTAL:11,100.0 | " + s(clerk) +
                          " DELETE TRANSACTION => ID:" + mine + "; SUPPLIER:V0001; TOTAL:16,650.0");
    // the owner's purchase as it was
    EXPECT_EQ(stock(p), "10@5000:" + p);
    EXPECT_EQ(journal(p), j);
}

// A purchase on every page: ten bars at 5,000 and their 11% tax (55,500),
// 2,500 off the whole, two bars given free valued at 5,000 each with their
// tax (1,100) paid, 3,000 of freight, 5 points, 10,000 paid in cash with
// 500 of it taken as discount. Total 55,500 - 2,500 + 3,000 + 1,100 =
// 57,100; owed 47,100. Journal: inventory 50,000 + 10,000 = 60,000, tax
// 5,500 + 1,100 = 6,600, freight 3,000 against the supplier's reward
// 10,000, cash 9,500, cash discount 500, purchase discount 2,500 and the
// payable 47,100. Lots: 10 at 5,000 bought, 2 at 5,000 given.
TEST_F(PurchaseAuditWalk, APurchaseOnEveryPagePostsEachAmountWhereItBelongs)
{
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("SOAP1")));
    ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("10")));
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("5000")));
    key(w, Qt::Key_Escape);
    typetab(w, w->wvaluedisc2, "2500");

    // Ctrl+2: the goods given and the points
    activate(w);
    key(w, Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(w->wpages->currentWidget(), w->wgridreward);
    kit::DataSet *reward = w->module().sqlRewardDetail;
    if (reward->recordCount() == 0)
        firstline(w->wgridreward);
    ASSERT_TRUE(cell(w->wgridreward, reward, "productid", Q("SOAP1")));
    ASSERT_TRUE(cell(w->wgridreward, reward, "purchaseqty", Q("2")));
    ASSERT_TRUE(cell(w->wgridreward, reward, "price", Q("5000")));
    key(w, Qt::Key_Escape);
    EXPECT_EQ(reward->fieldByName(Q("purchasetax"))->asFloat(), 1100);
    // Return takes the points and keeps the focus in the window (Tab
    // leaves it for the main window's tabs)
    type(w->wpurchasepoint, Q("5"));
    key(w, Qt::Key_Return);

    // Ctrl+3: the freight
    activate(w);
    key(w, Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(w->wpages->currentWidget(), w->wgridexpenses);
    kit::DataSet *expense = w->module().sqlexpensesdetail;
    if (expense->recordCount() == 0)
        firstline(w->wgridexpenses);
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "purchaseexpid", Q("1")));
    ASSERT_TRUE(cell(w->wgridexpenses, expense, "debit", Q("3000")));
    key(w, Qt::Key_Escape);

    // Ctrl+6: the cash and its discount
    activate(w);
    key(w, Qt::Key_6, Qt::ControlModifier);
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    if (pay->recordCount() == 0)
        firstline(w->wgridpayments);
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1")));
    ASSERT_TRUE(cell(w->wgridpayments, pay, "debit", Q("10000")));
    ASSERT_TRUE(cell(w->wgridpayments, pay, "discountvalue", Q("500")));
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->wpurchasenet->text()), "57,100.0");
    EXPECT_EQ(s(w->wpayable->text()), "47,100.0");
    const std::string p = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(p.empty());

    EXPECT_EQ(journal(p), "11.001:0:9500 13.001:60000:0 21.002:0:47100 21.004:6600:0 41.002:0:500 42.002:0:2500 "
                          "42.003:0:10000 53.002:3000:0");
    EXPECT_TRUE(balanced(p));
    EXPECT_EQ(value("select ifnull(group_concat(concat(0e0+invin,'@',0e0+round(invvalue,4),':',transtype) order by "
                    "transtype separator ' '),'') from inventory where transid='" + p + "'"),
              "10@5000:1 2@5000:11");
    EXPECT_EQ(cost(), "5000|0|550|5550|V0001");
    EXPECT_EQ(value("select concat(0e0+purchasevaluedisc,'|',paidinfull,'|',purchasetype) from purchase where "
                    "purchaseid='" + p + "'"),
              "2500|0|2");
    EXPECT_EQ(value("select concat(0e0+qtyin,'|',supplier,'|',purchaseidref) from purchasepoint where purchaseid='" +
                    p + "'"),
              "5|V0001|" + p);
    EXPECT_EQ(value("select concat(purchaseexpid,'|',0e0+debit) from purchaseexpensesdetail where purchaseid='" + p +
                    "'"),
              "1|3000");
    EXPECT_EQ(value("select concat(0e0+debit,'|',0e0+discountvalue,'|',accepted,'|',kind) from purchasepayments "
                    "where purchaseid='" + p + "'"),
              "10000|500|1|0");
    EXPECT_EQ(value("select count(*) from suppliergiro where transid='" + p + "'"), "0");
}

// The branch's counter as the user moves it: the branch typed into a new
// purchase draws B/PI-000001 (the counter 0 becomes 1), F4 gives it back
// (0 again); drawn again and another workstation drawing the next one
// meanwhile, F4 leaves the counter at 2, the number being no longer the
// last drawn.
TEST_F(PurchaseAuditWalk, ANumberDrawnForTheBranchIsGivenBackUnlessAnotherWasDrawnSince)
{
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    const auto counter = [this] { return value("select purchaseidno from division where id='BR'"); };
    ASSERT_EQ(counter(), "0");
    EXPECT_TRUE(w->wtransid->isReadOnly());
    for (bool drawnelsewhere : {false, true}) {
        SCOPED_TRACE(drawnelsewhere ? "another drew since" : "the last drawn");
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        // the branch stepped to in the division list with the arrow keys
        kit::Field *division = h->fieldByName(Q("division"));
        activate(w->wdivision);
        w->wdivision->setFocus();
        for (int i = 0; i < w->wdivision->count() && division->asString() != Q("BR"); ++i)
            key(w, Qt::Key_Up);
        key(w, Qt::Key_Tab);
        ASSERT_EQ(s(division->asString()), "BR");
        EXPECT_EQ(s(w->wtransid->text()), "B/PI-000001");
        EXPECT_EQ(counter(), "1");
        if (drawnelsewhere)
            exec("update division set purchaseidno=purchaseidno+1 where id='BR'");
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(counter(), drawnelsewhere ? "2" : "0");
    }
    EXPECT_EQ(value("select count(*) from purchase"), "0");
}

// A clerk without the numbering right types the number: one already used
// is refused with its message and the box keeps nothing of it; his own
// number is saved as typed, and no counter moves.
TEST_F(PurchaseAuditWalk, AClerkWithoutTheNumberingRightTypesTheNumberAndAUsedOneIsRefused)
{
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    const std::string p = buy(w, "1", "5000", nullptr, nullptr);
    ASSERT_FALSE(p.empty());
    const std::string counters = value("select group_concat(purchaseidno order by id) from division");

    clerk = QStringLiteral("pan") + QString::number(::getpid());
    const QString pw = QStringLiteral("typer 6");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, {{QStringLiteral("033013"), QStringLiteral("False")}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    EXPECT_FALSE(w->wtransid->isReadOnly());
    EXPECT_EQ(s(w->wtransid->text()), "");
    messages.clear();
    typetab(w, w->wtransid, p.c_str());
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_transidexists")))) << s(messages.join(u'\n'));
    EXPECT_NE(s(h->fieldByName(Q("purchaseid"))->asString()), p);
    typetab(w, w->wtransid, "HO-OWN-7");
    EXPECT_EQ(s(h->fieldByName(Q("purchaseid"))->asString()), "HO-OWN-7");
    typetab(w, w->wsupplierid, "V0001");
    typetab(w, w->wpurchaserid, "E001");
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("SOAP1")));
    ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("2")));
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("5000")));
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock("HO-OWN-7"), "2@5000:HO-OWN-7");
    EXPECT_EQ(journal("HO-OWN-7"), "13.001:10000:0 21.002:0:11100 21.004:1100:0");
    EXPECT_EQ(value("select group_concat(purchaseidno order by id) from division"), counters);
    EXPECT_EQ(stock(p), "1@5000:" + p);
}

// Goods received ahead of their invoice and sold before it came (the
// company lets such goods be sold): ten bars received at their cost of
// 4,000, four sold from the receipt's lot at 4,000 (16,000). The invoice
// made from the receipt at 5,000 a bar (tax 5,500, 55,500 owed) takes the
// receipt's lot: its ten at 5,000, the four sold now from the invoice's
// lot at 5,000, their cost raised by 4 x 1,000 under the sale; the receipt
// used (three invoiced, fewer than were sold, are refused first). The
// invoice cannot be deleted while the sale stands; once the sale is gone
// it is, and the receipt holds its ten at 4,000 again.
TEST_F(PurchaseAuditWalk, GoodsSoldBeforeTheirInvoiceTakeItsCostAndHoldItUntilTheSaleIsGone)
{
    exec("update company set protectbeforepurchase=0");
    exec("update product set costprice=4000 where id='SOAP1'");
    start();
    tfrmprepurchasefo *gr = receiptwindow();
    ASSERT_NE(gr, nullptr);
    const std::string receipt = receive(gr, "10");
    ASSERT_FALSE(receipt.empty());
    EXPECT_EQ(stock(receipt), "10@4000:" + receipt);

    auto *sales = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sales, nullptr);
    sales->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string a = sell(sales, "4");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(stock(a), "-4@4000:" + receipt);

    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wriid, receipt.c_str());
    ASSERT_EQ(l->recordCount(), 1) << s(messages.join(u'\n'));
    EXPECT_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 10);
    // three invoiced are fewer than the four sold from the receipt: refused,
    // naming the sale; the receipt keeps its lot
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("3")));
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(a))) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from purchase"), "0");
    EXPECT_EQ(stock(receipt), "10@4000:" + receipt);
    EXPECT_EQ(stock(a), "-4@4000:" + receipt);
    EXPECT_EQ(value("select kind from goodsreceipt where purchaseid='" + receipt + "'"), "0");
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("10")));
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("5000")));
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    const std::string p = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(stock(receipt), "");
    EXPECT_EQ(stock(p), "10@5000:" + p);
    EXPECT_EQ(stock(a), "-4@5000:" + p);
    EXPECT_EQ(journal(p), "13.001:50000:0 21.002:0:55500 21.004:5500:0");
    EXPECT_EQ(value("select 0e0+round(sum(debit-credit)) from journaltrans where jtid='" + a +
                    "' and accountid='51.001'"),
              "20000");
    EXPECT_TRUE(balanced(a));
    EXPECT_EQ(value("select 0e0+round(sum(debit-credit)) from journaltrans where accountid='13.001' and jtid in ('" +
                    p + "','" + a + "')"),
              "30000");
    EXPECT_EQ(value("select kind from goodsreceipt where purchaseid='" + receipt + "'"), "1");

    // not deleted while the sale stands
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(a))) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + p + "'"), "1");
    EXPECT_EQ(stock(p), "10@5000:" + p);
    EXPECT_EQ(stock(receipt), "");

    // the sale deleted, then the invoice: the receipt holds its goods again
    sales = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sales, nullptr);
    goback(sales, sales->module().sqlsales, "salesid", a);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(sales, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from sales where salesid='" + a + "'"), "0") << s(messages.join(u'\n'));
    w = purchasewindow();
    ASSERT_NE(w, nullptr);
    goback(w, h, "purchaseid", p);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + p + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(p), "");
    EXPECT_EQ(journal(p), "");
    EXPECT_EQ(stock(receipt), "10@4000:" + receipt);
    EXPECT_EQ(value("select 0e0+sum(invin-invout) from inventory where productid='SOAP1'"), "10");
}

// Ten bars at 5 dollars: a discount off the whole below zero would raise
// the total with no discount line to carry it, and a rate below zero would
// put the goods in stock at a cost below zero; each is refused at F3 with
// its message, the focus on its box, and nothing is saved; put right, the
// purchase saves: 50 dollars less 2 off the whole, 5.50 tax, 53.50 owed at
// 16,000: inventory 800,000, tax 88,000, discount 32,000, payable 856,000.
TEST_F(PurchaseAuditWalk, ADiscountOffTheWholeOrARateBelowZeroIsRefusedBeforeAnythingIsSaved)
{
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wsupplierid, "V0001");
    currency(w, "USD");
    typetab(w, w->wratedefault, "16000");
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("SOAP1")));
    ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("10")));
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("5")));
    key(w, Qt::Key_Escape);
    struct tcase {
        QWidget *box;
        const char *typed, *key, *rightvalue;
    };
    const tcase cases[] = {
        {w->wvaluedisc2, "-2", "str_discountnegative", "2"},
        {w->wratedefault, "-16000", "str_ratenotpositive", "16000"},
        {w->wratedefault, "0", "str_ratenotpositive", "16000"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        typetab(w, c.box, c.typed);
        messages.clear();
        barkey(w, Qt::Key_F3);
        EXPECT_TRUE(h->editing());
        EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q(c.key)))) << s(messages.join(u'\n'));
        EXPECT_EQ(QApplication::focusWidget(), c.box);
        EXPECT_EQ(value("select count(*) from purchase"), "0");
        EXPECT_EQ(value("select count(*) from inventory where productid='SOAP1'"), "0");
        typetab(w, c.box, c.rightvalue);
    }
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    const std::string p = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(stock(p), "10@80000:" + p);
    EXPECT_EQ(journal(p), "13.001:800000:0 21.002:0:856000 21.004:88000:0 42.002:0:32000");
    EXPECT_TRUE(balanced(p));
}

// Soap is kept at most 100 bars in the main store, which holds 80 (a lot
// marked empty and one dated tomorrow hold more, and count for nothing).
// Typed by the box of 12: 3 boxes (36) become 20 / 12 of a box without a
// word, 1 box passes; 30 bars become 20, and the unit then turned to boxes
// cuts the 20 to 20 / 12 of a box. Saved at 20 bars, opened again, the
// purchase's own 20 do not count against it: 20 typed stay 20. With 100
// held by another purchase, a new line takes nothing.
TEST_F(PurchaseAuditWalk, ALineIsCutToWhatTheStoresMaximumStillTakesInTheLinesUnit)
{
    exec("update product set maximum=100 where id='SOAP1'");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,isempty) values "
         "('OPEN1',now()-interval 2 day,'HO','WH','V0001','SOAP1','',80,0,4000,'OPEN1','2026010100000001',1,0),"
         "('GONE1',now()-interval 2 day,'HO','WH','V0001','SOAP1','',500,0,4000,'GONE1','2026010100000002',1,1),"
         "('LATE1',now()+interval 1 day,'HO','WH','V0001','SOAP1','',500,0,4000,'LATE1','2026010100000003',1,0)");
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    kit::Field *qty = l->fieldByName(Q("purchaseqty"));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("SOAP1")));
    ASSERT_EQ(s(l->fieldByName(Q("departement"))->asString()), "WH");
    ASSERT_TRUE(cell(w->wgrid, l, "unit", Q("BOX")));
    messages.clear();
    const struct {
        const char *unit, *typed;
        double kept;
    } cases[] = {{"BOX", "3", 20.0 / 12}, {"BOX", "1", 1}, {"PCS", "30", 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.typed);
        if (s(l->fieldByName(Q("unit"))->asString()) != c.unit)
            ASSERT_TRUE(cell(w->wgrid, l, "unit", Q(c.unit)));
        ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q(c.typed)));
        EXPECT_NEAR(qty->asFloat(), c.kept, 1e-9);
    }
    ASSERT_TRUE(cell(w->wgrid, l, "unit", Q("BOX")));
    EXPECT_NEAR(qty->asFloat(), 20.0 / 12, 1e-9);
    ASSERT_TRUE(cell(w->wgrid, l, "unit", Q("PCS")));
    ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("20")));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("5000")));
    key(w, Qt::Key_Escape);
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok() && !h->editing()) << s(messages.join(u'\n'));
    const std::string p = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(stock(p), "20@5000:" + p);

    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("20")));
    EXPECT_DOUBLE_EQ(qty->asFloat(), 20);
    key(w, Qt::Key_Escape);
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok() && !h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(p), "20@5000:" + p);

    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("SOAP1")));
    messages.clear();
    ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("5")));
    EXPECT_DOUBLE_EQ(qty->asFloat(), 0);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    key(w, Qt::Key_Escape);
}

// The goods-receipt list as the rights make it: the owner, who may see
// used receipts and every user's, sees both of his, the one a purchase took
// over too. A clerk without those two rights sees neither; his own open
// receipt he sees, until a purchase takes it over.
TEST_F(PurchaseAuditWalk, TheReceiptListHoldsWhatTheRightsLetTheUserSee)
{
    start();
    tfrmprepurchasefo *gr = receiptwindow();
    ASSERT_NE(gr, nullptr);
    const std::string open = receive(gr, "3"), used = receive(gr, "4");
    ASSERT_FALSE(open.empty());
    ASSERT_FALSE(used.empty());
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(invoice(w, used).empty());
    ASSERT_EQ(value("select kind from goodsreceipt where purchaseid='" + used + "'"), "1");
    gr = receiptwindow();
    ASSERT_NE(gr, nullptr);
    EXPECT_EQ(listed(gr, gr->module().sqlpurchase), open + " " + used);

    clerk = QStringLiteral("prl") + QString::number(::getpid());
    const QString pw = QStringLiteral("lists 7"), no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("032002"), no}, {QStringLiteral("032013"), no}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    gr = receiptwindow();
    ASSERT_NE(gr, nullptr);
    kit::SqlQuery *gh = gr->module().sqlpurchase;
    EXPECT_EQ(listed(gr, gh), "");
    const std::string mine = receive(gr, "2");
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(listed(gr, gh), mine);
    w = purchasewindow();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(invoice(w, mine).empty());
    gr = receiptwindow();
    ASSERT_NE(gr, nullptr);
    EXPECT_EQ(listed(gr, gh), "");
}

// The goods a supplier adds free to a purchase, typed into its reward
// page (Ctrl+2) by a clerk, and the points the purchase earns:
// - a service is refused as a reward with its message, the cell kept
//   empty;
// - the soap taken: its name, its unit, the tax of the product and the
//   price of the soap's cost at the shop's store (4,800, not the 5,000 the
//   product row says); a box of twelve is priced 57,600;
// - a quantity of 0 is named ("must not be zero") and becomes 1;
// - the gross is the price times the quantity, the tax 11 % of it, or
//   nothing under a tax included in the price;
// - five points on top of the eight an earlier purchase earned show 13
//   after the document; a purchase without points writes no point row.
// Saved: the reward rows as typed and worked by hand, the box's twelve
// pieces in stock at 4,800 each.
TEST_F(PurchaseAuditWalk, TheRewardGoodsTakeTheStoresCostTheirUnitAndTaxAndThePointsAddUp)
{
    // the soap at 5,000, another soap, a service; the soap's cost at the
    // head office's store; a tax included in the price
    exec("update product set costprice=5000,netpurchase=5000,supplier='V0001' where id='SOAP1'");
    foodproduct("SOAP2", "8990009000040", "Hand soap", 5000);
    foodproduct("SVC1", "SVC1", "Delivery service", 0, 1);
    exec("insert into productmanagement (productid,divisionid,departementid,costprice) values "
         "('SOAP1','HO','WH',4800)");
    exec("insert into taxes (id,name,percent,inclusive) values (2,'VAT IN',11,1)");
    start();
    clerk = QStringLiteral("prw") + QString::number(::getpid());
    const QString pw = QStringLiteral("rewards 5");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, {{Q("004002"), Q("WH")}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;

    // an earlier purchase (of another soap) earning eight points
    ASSERT_NO_FATAL_FAILURE(begin(w, "1", "SOAP2"));
    ASSERT_NO_FATAL_FAILURE(rewardpage(w));
    type(w->wpurchasepoint, Q("8"));
    key(w, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string first = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(value("select concat(0e0+qtyin,'|',supplier) from purchasepoint where purchaseid='" + first + "'"),
              "8|V0001");

    ASSERT_NO_FATAL_FAILURE(begin(w, "10"));
    ASSERT_NO_FATAL_FAILURE(rewardpage(w));
    EXPECT_EQ(s(w->wamtpointbefore->text()), "8.0");
    kit::DataSet *r = w->module().sqlRewardDetail;
    if (r->recordCount() == 0)
        firstline(w->wgridreward);
    ASSERT_TRUE(r->editing());
    EXPECT_EQ(s(r->fieldByName(Q("departement"))->asString()), "WH");
    EXPECT_EQ(r->fieldByName(Q("purchaseqty"))->asFloat(), 1);

    // a service is no reward: named, the cell stays empty
    messages.clear();
    typecell(w->wgridreward, r->currentDisplayRow(), "productid", Q("SVC1"));
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_servicecantpurchased")))) << s(messages.join(u'|'));
    EXPECT_EQ(s(r->fieldByName(Q("productid"))->asString()), "");

    // the soap at the store's cost, its unit and tax; a box of twelve
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "productid", Q("SOAP1")))
        << s(messages.join(u'\n'));
    EXPECT_EQ(row(r), "SOAP1|Bath soap|PCS|1|4800|4800|1|528|5328");
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "unit", Q("BOX")));
    EXPECT_EQ(row(r), "SOAP1|Bath soap|BOX|1|57600|57600|1|6336|63936");
    // no quantity: named, one box
    messages.clear();
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "purchaseqty", Q("0")));
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_notzero"))));
    EXPECT_EQ(r->fieldByName(Q("purchaseqty"))->asFloat(), 1);
    // the tax included in the price: nothing on top
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "taxid", Q("2")));
    EXPECT_EQ(row(r), "SOAP1|Bath soap|BOX|1|57600|57600|2|0|57600");
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "taxid", Q("1")));
    EXPECT_EQ(row(r), "SOAP1|Bath soap|BOX|1|57600|57600|1|6336|63936");
    key(w, Qt::Key_Escape);

    // five points: thirteen after the document
    type(w->wpurchasepoint, Q("5"));
    key(w, Qt::Key_Return);
    EXPECT_EQ(s(w->wamtallpoint->text()), "13.0");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string p = s(h->fieldByName(Q("purchaseid"))->asString());
    // ten soaps at 5,000 with 11 %: 55,500, and the free box's tax 6,336
    EXPECT_EQ(s(w->wpurchasenet->text()), "61,836.0");
    EXPECT_EQ(value("select concat_ws('|',productid,unit,0e0+purchaseqty,0e0+price,0e0+grossamount,taxid,"
                    "0e0+purchasetax,0e0+netamount,departement) from purchaserewarddetail where purchaseid='" + p + "'"),
              "SOAP1|BOX|1|57600|57600|1|6336|63936|WH");
    EXPECT_EQ(value("select group_concat(concat(0e0+invin,'@',0e0+round(invvalue,4),':',transtype) order by transtype "
                    "separator ' ') from inventory where transid='" + p + "'"),
              "10@5000:1 12@4800:11");
    EXPECT_EQ(value("select 0e0+qtyin from purchasepoint where purchaseid='" + p + "'"), "5");

    // a purchase without points writes no point row
    ASSERT_NO_FATAL_FAILURE(begin(w, "1", "SOAP2"));
    ASSERT_NO_FATAL_FAILURE(rewardpage(w));
    type(w->wpurchasepoint, Q("0"));
    key(w, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string none = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(value("select count(*) from purchasepoint where purchaseid='" + none + "'"), "0");
}

// The purchase's own discount typed as a percent or as an amount, and what
// its printout is given. 1,000 off typed before any line stays as the
// first comes. Ten bath soaps at 5,000 (50,000, 11 % tax): 10 % off the
// whole is 5,000. Two hand soaps at 5,000 with 10 % off the
// line (1,000; their tax 990): the percent leads, 10 % of the 59,000 left
// after the line discounts is 5,900. An amount of 2,950 typed makes it 5 %;
// a percent of 0 takes the discount away, the amount typed again brings
// the 5 % back. A bath soap given free at its cost of 5,000 pays its 550 of
// tax; 10,000 paid in cash with 500 taken as discount; five points.
// Total 65,490 - 2,950 + 550 = 63,090. The saved document keeps 5 % and
// 2,950; its printout shows the discounts, 1,000 + 2,950, and its template
// is given every figure of the window: the goods', the reward goods', the
// document's discount as percent and amount, the real payment and the
// points before, on and after the document.
TEST_F(PurchaseAuditWalk, ThePercentLeadsTheAmountAndThePrintoutIsGivenEveryFigureOfTheWindow)
{
    exec("update product set costprice=5000,netpurchase=5000,supplier='V0001' where id='SOAP1'");
    foodproduct("SOAP2", "8990009000040", "Hand soap", 5000);
    start();
    clerk = QStringLiteral("pdw") + QString::number(::getpid());
    const QString pw = QStringLiteral("discount 3");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, {});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    kit::Field *percent = h->fieldByName(Q("purchasepercentdisc"));
    kit::Field *amount = h->fieldByName(Q("purchasevaluedisc"));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    if (w->wpurchaserid->text().isEmpty())
        typetab(w, w->wpurchaserid, "E001");
    // an amount typed before any line has no percent: the lines leave it
    typetab(w, w->wvaluedisc2, "1000");
    EXPECT_EQ(percent->asFloat(), 0);
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("10")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("5000")));
    key(w, Qt::Key_Escape);
    key(w, Qt::Key_Up); // the line posted as the cursor leaves it
    EXPECT_EQ(amount->asFloat(), 1000);

    typetab(w, w->wpercentdisc2, "10");
    EXPECT_EQ(amount->asFloat(), 5000);
    EXPECT_EQ(s(w->wvaluedisc2->text()), "5,000.0");

    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP2")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("2")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("5000")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "percentdisc", Q("10")));
    key(w, Qt::Key_Escape);
    key(w, Qt::Key_Up); // the line posted as the cursor leaves it
    EXPECT_EQ(l->state(), kit::DataSetState::Browse);
    EXPECT_EQ(amount->asFloat(), 5900) << "10 % of 60,000 less the line's 1,000";

    typetab(w, w->wvaluedisc2, "2950");
    EXPECT_DOUBLE_EQ(percent->asFloat(), 5);
    typetab(w, w->wpercentdisc2, "0");
    EXPECT_EQ(amount->asFloat(), 0);
    typetab(w, w->wvaluedisc2, "2950");
    EXPECT_DOUBLE_EQ(percent->asFloat(), 5);

    // the reward page: a bath soap given, five points
    activate(w);
    key(w, Qt::Key_2, Qt::ControlModifier);
    kit::DataSet *r = w->module().sqlRewardDetail;
    if (r->recordCount() == 0)
        firstline(w->wgridreward);
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "productid", Q("SOAP1")));
    key(w, Qt::Key_Escape);
    type(w->wpurchasepoint, Q("5"));
    key(w, Qt::Key_Return);
    // the payment page: 10,000 in cash, 500 of it discount
    activate(w);
    key(w, Qt::Key_6, Qt::ControlModifier);
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    if (pay->recordCount() == 0)
        firstline(w->wgridpayments);
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(w->wgridpayments, pay->currentDisplayRow(), "debit", Q("10000")));
    ASSERT_TRUE(typecell(w->wgridpayments, pay->currentDisplayRow(), "discountvalue", Q("500")));
    key(w, Qt::Key_Escape);

    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->wpurchasenet->text()), "63,090.0");
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(value("select concat(0e0+purchasepercentdisc,'|',0e0+purchasevaluedisc) from purchase where "
                    "purchaseid='" + id + "'"),
              "5|2950");

    const QString text = printtopdf(Q("walk-purchase-discount"), [&] { barkey(w, Qt::Key_F6); });
    EXPECT_TRUE(text.contains(QStringLiteral("3,950"))) << s(text); // 1,000 + 2,950
    kelvo::TKelvo *report = w->report();
    ASSERT_NE(report, nullptr);
    const std::pair<const char *, double> figures[] = {
        {"ProductCount", 12},         {"ProductBrutto", 60000},
        {"ProductDiscount", 1000},    {"ProductTax", 6490},
        {"ProductNetto", 65490},      {"RewardCount", 1},
        {"RewardBrutto", 5000},       {"RewardTax", 550},
        {"RewardNetto", 5550},        {"TransactionDiscountPercent", 5},
        {"TransactionDiscountValue", 2950}, {"TransactionNetto", 63090},
        {"ExpenseTotal", 0},          {"Payment", 10000},
        {"RealPayment", 9500},        {"PointBefore", 0},
        {"CurrentPoint", 5},          {"PointAfter", 5},
    };
    for (const auto &[name, figure] : figures) {
        const rules::EvalValue v = report->evaluator()->evaluateexpression(QStringLiteral("v.") + Q(name));
        EXPECT_NEAR(v.toDouble(), figure, 1e-6) << name;
    }
}

} // namespace

// Serials entered one after another by a clerk: the line menu's batch
// serial entry ticked, soap typed at 5,000 less 10 %, then SN-1, SN-2 and
// SN-3 each ended by Return. Each serial posts its line and the next line
// waits in the serial column, one more bar of soap at the same price,
// discount and tax: three lines of 5,000 less 500, 11 % tax on 4,500 =
// 495, net 4,995; total 14,985 owed. Three lots of one bar at 4,500 with
// their serials; journal: goods 13,500, tax 1,485 against 14,985 payable.
// With unique serials on, SN-2 typed again is refused.
// The window opened again keeps the tick. There, Return on an empty serial
// posts nothing; a line priced below 0 is refused with its reason and
// stays; a serial in stock already is taken (only the document's own
// lines are compared, also with unique serials on); unticked, a serial on a line without a product
// still makes it soap, and Return goes on to the next column.
TEST_F(PurchaseAuditWalk, SerialsTypedOneAfterAnotherEachMakeALineOfTheProductBefore)
{
    exec("update company set usesnproduct=1,duplicatesn=1");
    start();
    clerk = QStringLiteral("pbs") + QString::number(::getpid());
    const QString pw = QStringLiteral("buyer 7");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, {{QStringLiteral("033003"), QStringLiteral("True")}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk));
    QTimer watchdog;
    watchstuck(watchdog);
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->batchsn, nullptr);
    EXPECT_FALSE(w->batchsn->isChecked()); // off until ticked
    EXPECT_EQ(s(w->batchsn->text()), s(getlabel(Q("lbl_inputbatchsn"))));
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    if (w->wpurchaserid->text().isEmpty())
        typetab(w, w->wpurchaserid, "E001");
    tickbatch(w);
    ASSERT_TRUE(w->batchsn->isChecked());
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("SOAP1")));
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("5000")));
    ASSERT_TRUE(cell(w->wgrid, l, "percentdisc", Q("10")));
    ASSERT_TRUE(cell(w->wgrid, l, "snproduct", Q("SN-1")));
    for (const char *sn : std::initializer_list<const char *>{"SN-2", "SN-3", nullptr}) {
        settle();
        // the serial's line posted, a new one waiting in the serial column
        EXPECT_EQ(at(w->wgrid), "snproduct") << (sn ? sn : "end");
        EXPECT_TRUE(l->state() == kit::DataSetState::Insert);
        EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "");
        if (sn)
            typehere(w->wgrid, sn);
    }
    EXPECT_EQ(l->recordCount(), 3);
    shot("walk-purchase-batchserials");
    // SN-2 again: a line of the document holds it, refused; the new line stays empty
    messages.clear();
    typehere(w->wgrid, "SN-2");
    settle();
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_duplicatesn")))) << s(messages.join(u'\n'));
    EXPECT_EQ(l->recordCount(), 3);
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString() + u'|' + l->fieldByName(Q("snproduct"))->asString()), "|");
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    const std::string p = s(h->fieldByName(Q("purchaseid"))->asString()); // drawn by the save
    EXPECT_EQ(value("select group_concat(concat_ws('|',snproduct,productid,departement,unit,0e0+purchaseqty,0e0+price,"
                    "percentdisc,0e0+valuedisc,taxid,0e0+purchasetax,0e0+grossamount,0e0+netamount) order by transid "
                    "separator ' ') from purchasedetail where purchaseid='" + p + "'"),
              "SN-1|SOAP1|WH|PCS|1|5000|10|500|1|495|5000|4995 SN-2|SOAP1|WH|PCS|1|5000|10|500|1|495|5000|4995 "
              "SN-3|SOAP1|WH|PCS|1|5000|10|500|1|495|5000|4995");
    EXPECT_EQ(value("select group_concat(concat(snproduct,' ',0e0+invin,'@',0e0+round(invvalue,4)) order by snproduct) "
                    "from inventory where transid='" + p + "'"),
              "SN-1 1@4500,SN-2 1@4500,SN-3 1@4500");
    EXPECT_EQ(journal(p), "13.001:13500:0 21.002:0:14985 21.004:1485:0");
    EXPECT_TRUE(balanced(p));
    w->close();
    settle();

    w = purchasewindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->batchsn->isChecked()) << "the tick is not kept";
    h = w->module().sqlpurchase;
    l = w->module().sqlpurchasedetail;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    if (w->wpurchaserid->text().isEmpty())
        typetab(w, w->wpurchaserid, "E001");
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("SOAP1")));
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("-5000")));
    // an empty serial: nothing posted, the line stays in the serial column
    ASSERT_TRUE(cell(w->wgrid, l, "snproduct", QString()));
    settle();
    EXPECT_EQ(at(w->wgrid), "snproduct");
    EXPECT_EQ(l->recordCount(), 0);
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "SOAP1");
    // a price below 0: the line is refused, said, and stays
    messages.clear();
    typehere(w->wgrid, "SN-1");
    settle();
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_pricenegative")))) << s(messages.join(u'\n'));
    EXPECT_EQ(l->recordCount(), 0);
    EXPECT_TRUE(l->state() == kit::DataSetState::Insert);
    // SN-1 is in stock from the first purchase: taken all the same
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("5000")));
    ASSERT_TRUE(cell(w->wgrid, l, "snproduct", Q("SN-1")));
    settle();
    EXPECT_EQ(l->recordCount(), 1);
    EXPECT_EQ(at(w->wgrid), "snproduct");
    tickbatch(w);
    ASSERT_FALSE(w->batchsn->isChecked());
    ASSERT_TRUE(cell(w->wgrid, l, "snproduct", Q("SN-9")));
    settle();
    EXPECT_NE(at(w->wgrid), "snproduct") << "Return stays in the serial column unticked";
    EXPECT_EQ(l->recordCount(), 1);
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "SOAP1");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    const std::string p2 = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(value("select group_concat(concat_ws('|',snproduct,productid,0e0+price,0e0+purchasetax,0e0+netamount) "
                    "order by transid separator ' ') from purchasedetail where purchaseid='" + p2 + "'"),
              "SN-1|SOAP1|5000|550|5550 SN-9|SOAP1|5000|550|5550");
    EXPECT_EQ(value("select group_concat(concat(snproduct,' ',0e0+invin) order by snproduct) from inventory where "
                    "transid='" + p2 + "'"),
              "SN-1 1,SN-9 1");
    EXPECT_EQ(journal(p2), "13.001:10000:0 21.002:0:11100 21.004:1100:0");
}
