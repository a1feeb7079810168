// Purchasing, through the program, as a new clerk works it by the keyboard:
// a purchase in US dollars at a rate typed over the day's, its lots, cost
// price, payable and journal looked at in rupiah and its printout read
// back; goods sent back against that invoice, with the refund, the stock
// and the invoice's open amount; the grouped print models. Each window is
// opened from the main menu, started with F1, its boxes typed and left with
// Tab, its lines typed into the grid's cells and saved with F3.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "app/dmsupplierbalance.h"
#include "app/langtexts.h"
#include "purchasing/frmprepurchase.h"
#include "purchasing/frmpurchase.h"
#include "reporting/engine/kelvoreport.h"
#include "tests/walks/programwalk.h"

#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <functional>
#include <iostream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PurchaseWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // bought on credit from the food supplier within the limit the demo
        // company gives it
        ASSERT_EQ(value("select 0e0+creditlimit from supplier where id='V0001'"), "100000000");
    }
    // The purchase window of a menu entry (orders, invoices and returns
    // share one class).
    tfrmpurchasefo *purchasewindow(const char *path, const char *name)
    {
        openmenu<tfrmpurchasefo>(path);
        for (tfrmpurchasefo *w : main->findChildren<tfrmpurchasefo *>())
            if (w->objectName() == QLatin1String(name)) {
                w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
                return w;
            }
        ADD_FAILURE() << "no " << name << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    // A window of a menu entry by its name (several share one class).
    template <class W> W *namedwindow(const char *path, const char *name)
    {
        openmenu<W>(path);
        for (W *w : main->findChildren<W *>())
            if (w->objectName() == QLatin1String(name)) {
                w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
                return w;
            }
        ADD_FAILURE() << "no " << name << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    void barkey(QWidget *window, Qt::Key k)
    {
        activate(window);
        window->setFocus();
        key(window, k);
    }
    void typetab(QWidget *window, QWidget *box, const char *text)
    {
        ASSERT_NE(box, nullptr) << text;
        type(box, Q(text));
        key(window, Qt::Key_Tab);
    }
    static bool cell(kit::DbGrid *grid, kit::DataSet *lines, const char *field, const QString &text)
    {
        return typecell(grid, lines->currentDisplayRow(), field, text);
    }
    std::string stock(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(productid,':',0e0+invin-invout,':',0e0+round(invvalue,2),':',"
                     "reference) order by id separator ' '),'') from inventory where transid='" + id + "'");
    }
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',0e0+round(debit,2),':',0e0+round(credit,2)) "
                     "order by accountid,debit separator ' '),'') from journaltrans where jtid='" + id + "'");
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
    // `print` run, its print box answered by a PDF file; its text.
    QString printed(const QString &name, const std::function<void()> &print) { return printtopdf(name, print); }
    // A switch of the options window clicked: the window opened from the
    // main menu, then the document's window brought back by its entry.
    void option(QWidget *window, QAbstractButton *choice, const char *back = "purchase|purchase")
    {
        QAction *entry = main->mainmenu()->find(QStringLiteral("general|options"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        QApplication::processEvents();
        // the page that holds it shown by a click on its tab
        for (QWidget *page = choice; page && page->parentWidget(); page = page->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
                tabs && tabs->indexOf(page) >= 0 && !choice->isVisible())
                clicktab(tabs, tabs->indexOf(page));
        EXPECT_TRUE(choice->isVisible()) << s(choice->objectName());
        activate(choice);
        // on its round box (a click beside a short text hits nothing)
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
        QApplication::processEvents();
        EXPECT_TRUE(choice->isChecked()) << s(choice->objectName());
        if (QAction *again = main->mainmenu()->find(QString::fromLatin1(back)))
            again->trigger();
        QApplication::processEvents();
        activate(window);
        EXPECT_TRUE(window->isVisible());
    }
        static void contains(const QString &text, std::initializer_list<const char *> parts)
    {
        for (const char *p : parts)
            EXPECT_TRUE(text.contains(Q(p))) << p << "\n" << s(text);
    }
    // An order of two bags of rice at 50,000 and their 11% tax (111,000)
    // with 50,000 paid down in cash, typed in its window and saved; its number.
    std::string orderwithdownpayment()
    {
        std::string order;
        [&] {
            tfrmpurchasefo *po = purchasewindow("purchase|purchaseorder", "frmpurchaseorderfo");
            ASSERT_NE(po, nullptr);
            kit::SqlQuery *oh = po->module().sqlpurchase;
            barkey(po, Qt::Key_F1);
            ASSERT_TRUE(oh->editing()) << s(messages.join(u'\n'));
            typetab(po, po->wsupplierid, "V0001");
            newline(po->wgrid);
            ASSERT_TRUE(cell(po->wgrid, po->module().sqlpurchasedetail, "productid", Q("P0001"))) << s(messages.join(u'\n'));
            ASSERT_TRUE(cell(po->wgrid, po->module().sqlpurchasedetail, "purchaseqty", Q("2")));
            ASSERT_TRUE(cell(po->wgrid, po->module().sqlpurchasedetail, "price", Q("50000")));
            key(po, Qt::Key_Escape);
            kit::DataSet *opay = po->module().sqlpaymentdetail;
            clicktab(po->wpages, po->wpages->indexOf(po->wpaytab));
            if (opay->recordCount() == 0)
                firstline(po->wgridpayments);
            ASSERT_TRUE(typecell(po->wgridpayments, 0, "paymenttype", Q("1")));
            ASSERT_TRUE(cell(po->wgridpayments, opay, "debit", Q("50000")));
            key(po, Qt::Key_Escape);
            // a payment made with an order is its down payment
            EXPECT_EQ(opay->fieldByName(Q("kind"))->asInteger(), 2);
            messages.clear();
            barkey(po, Qt::Key_F3);
            ASSERT_TRUE(po->lastsaveok()) << s(messages.join(u'\n'));
            order = s(oh->fieldByName(Q("purchaseid"))->asString());
            ASSERT_FALSE(order.empty());
            EXPECT_EQ(value("select concat(kind,':',0e0+debit,':',purchaseid) from purchaseorderpayments"),
                      "2:50000:" + order);
            EXPECT_EQ(journal(order), "11.001:0:50000 14.002:50000:0");
        }();
        return order;
    }
    // A purchase of rice and oil from the food supplier, in US dollars at
    // 16,000 rupiah, 20 dollars paid in cash (or all on credit).
    void buyindollars(tfrmpurchasefo *w, bool paid = true)
    {
        kit::SqlQuery *h = w->module().sqlpurchase;
        kit::SqlQuery *l = w->module().sqlpurchasedetail;
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        shot("walk-purchase-new");
        typetab(w, w->wdivision, "HO");
        // the preset division draws its number at the save
        EXPECT_EQ(s(w->wtransid->text()), "");
        typetab(w, w->wsupplierid, "V0001");
        EXPECT_EQ(s(w->wsuppliername->text()), "PT Sumber Pangan");
        // the list shows the currencies' names: stepped down to the dollar
        activate(w);
        w->wcurrency->setFocus();
        for (int i = 0; i < w->wcurrency->count() && h->fieldByName(Q("currtrans"))->asString() != Q("USD"); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), "USD") << s(messages.join(u'\n'));
        // the rates shown for a currency other than the company's
        EXPECT_TRUE(w->wratedefault->isVisible());
        EXPECT_TRUE(w->wrateused->isVisible());
        EXPECT_DOUBLE_EQ(w->module().ratetodefault(), 15500);
        typetab(w, w->wratedefault, "16000"); // the day's rate of the bank
        EXPECT_DOUBLE_EQ(w->module().ratetodefault(), 16000);
        shot("walk-purchase-header");
        newline(w->wgrid);
        EXPECT_TRUE(cell(w->wgrid, l, "productid", Q("P0001")));
        EXPECT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("10")));
        EXPECT_TRUE(cell(w->wgrid, l, "price", Q("4")));
        key(w, Qt::Key_Escape); // the next cell's editor Return opened, left
        shot("walk-purchase-line1");
        newline(w->wgrid);
        EXPECT_TRUE(cell(w->wgrid, l, "productid", Q("P0002")));
        EXPECT_EQ(s(l->fieldByName(Q("productname"))->asString()), "Cooking oil 2 l");
        EXPECT_TRUE(cell(w->wgrid, l, "purchaseqty", Q("5")));
        EXPECT_TRUE(cell(w->wgrid, l, "price", Q("2")));
        key(w, Qt::Key_Escape);
        if (!paid)
            return;
        // 20 dollars in cash on the payments page (Ctrl+6; Ctrl+5 shows the terms)
        activate(w);
        key(w, Qt::Key_5, Qt::ControlModifier);
        EXPECT_EQ(w->wpages->currentWidget(), w->wtop);
        key(w, Qt::Key_6, Qt::ControlModifier);
        EXPECT_EQ(w->wpages->currentWidget(), w->wpaytab);
        kit::DataSet *pay = w->module().sqlpaymentdetail;
        // the empty grid clicked starts its line; the type picked from the
        // cell's list by typing the start of "1 - Cash"
        if (pay->recordCount() == 0)
            firstline(w->wgridpayments);
        EXPECT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1")));
        EXPECT_TRUE(cell(w->wgridpayments, pay, "debit", Q("20")));
        key(w, Qt::Key_Escape);
        EXPECT_EQ(s(pay->fieldByName(Q("paymenttype"))->asString()), "1");
    }
};

TEST_F(PurchaseWalk, APurchaseInDollarsIsCostedPaidAndPostedInRupiahAndPrinted)
{
    start();
    tfrmpurchasefo *w = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    shot("walk-purchase-list");
    buyindollars(w);
    ASSERT_FALSE(HasFailure()) << s(messages.join(u'\n'));
    std::cout << "totals: gross " << s(w->wamtbrutto->text()) << " tax " << s(w->wamttax->text()) << " total "
              << s(w->wpurchasenet->text()) << " paid " << s(w->wamtpayment->text()) << " payable "
              << s(w->wpayable->text()) << "\n";
    shot("walk-purchase-entered");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    const std::string id = s(w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(id, "I/PI-000001");
    shot("walk-purchase-saved");

    // the lots at the rupiah cost of a unit: 4 and 2 dollars at 16,000
    std::cout << "stock " << id << ": " << stock(id) << "\n";
    EXPECT_EQ(stock(id), "P0001:10:64000:" + id + " P0002:5:32000:" + id);
    EXPECT_EQ(value("select 0e0+round(costprice) from productmanagement where productid='P0001' and "
                    "departementid='WH'"),
              "64000");
    const std::string j = journal(id);
    std::cout << "journal " << id << ": " << j << "\n";
    EXPECT_TRUE(balanced(id)) << j;
    const std::string total = value("select 0e0+round(sum(debit),2) from journaltrans where jtid='" + id + "'");
    // 20 dollars in cash, the rest owed to the supplier, all in rupiah
    EXPECT_EQ(value("select 0e0+round(sum(credit),2) from journaltrans where jtid='" + id + "' and "
                    "accountid='11.001'"),
              "320000");
    EXPECT_EQ(value("select 0e0+round(sum(credit-debit),2) from journaltrans where jtid='" + id + "' and "
                    "accountid='21.002'"),
              std::to_string(std::stoll(total) - 320000));
    EXPECT_EQ(value("select concat(currtrans,'|',0e0+ratedefault,'|',0e0+rateused) from purchase where purchaseid='" +
                    id + "'"),
              "USD|16000|1");

    // printed: the printout in the document's own currency
    messages.clear();
    const QString text = printed(Q("walk-purchase"), [&] { barkey(w, Qt::Key_F6); });
    contains(text, {"PT Sumber Pangan", "Rice 5 kg", "Cooking oil 2 l"});
    EXPECT_TRUE(text.contains(QString::fromStdString(id))) << s(text);
    std::cout << "printed mark: " << value("select printed from purchase where purchaseid='" + id + "'") << "\n";
}

// Two bags of rice of that purchase sent back against its invoice: typed
// by its number, the line typed by hand; the lot it came in with, the
// refund against the invoice's open amount, the journal and the printout.
TEST_F(PurchaseWalk, TwoBagsReturnedAgainstTheInvoiceLeaveItsLotAndLowerWhatIsOwed)
{
    start();
    tfrmpurchasefo *w = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    buyindollars(w, false);
    ASSERT_FALSE(HasFailure()) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    const std::string invoice = s(w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
    const double ricebefore = std::stod(value("select sum(invin-invout) from inventory where productid='P0001'"));

    tfrmpurchasefo *r = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(r, nullptr);
    kit::SqlQuery *h = r->module().sqlpurchase;
    kit::SqlQuery *l = r->module().sqlpurchasedetail;
    messages.clear();
    barkey(r, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_TRUE(r->wperinvoice->isChecked());
    typetab(r, r->wpurchaseidref, invoice.c_str());
    EXPECT_EQ(s(h->fieldByName(Q("supplierid"))->asString()), "V0001") << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), "USD");
    std::cout << "invoice balance shown: " << s(r->winvoicebalance->text()) << "\n";
    EXPECT_EQ(s(r->winvoicebalance->text()), "55.5"); // bought on credit: all of it open
    newline(r->wgrid);
    ASSERT_TRUE(cell(r->wgrid, l, "productid", Q("P0001"))) << s(messages.join(u'\n'));
    ASSERT_TRUE(cell(r->wgrid, l, "returnqty", Q("2")));
    // the unit chosen again keeps the invoice's price of 4 dollars
    ASSERT_TRUE(cell(r->wgrid, l, "unit", Q("PCS")));
    key(r, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("price"))->asFloat(), 4);
    shot("walk-return-entered");
    messages.clear();
    barkey(r, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(r->lastsaveok()) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(s(r->wpurchasenet->text()), "8.9"); // the saved return's total
    shot("walk-return-saved");

    // out of the invoice's own lot, at its cost in rupiah
    std::cout << "return stock " << id << ": " << stock(id) << "\n";
    EXPECT_EQ(stock(id), "P0001:-2:64000:" + invoice);
    EXPECT_DOUBLE_EQ(std::stod(value("select sum(invin-invout) from inventory where productid='P0001'")),
                     ricebefore - 2);
    const std::string j = journal(id);
    std::cout << "return journal " << id << ": " << j << "\n";
    EXPECT_TRUE(balanced(id)) << j;
    // at the invoice's price and rate: 2 x 4 dollars and their 11% tax
    // (8.88 dollars) off the payable, the goods out at their cost, no gain
    // or loss
    EXPECT_EQ(j, "13.001:0:128000 21.002:142080:0 21.004:0:14080");

    // a second return sees what is still open on the invoice
    barkey(r, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(r, r->wpurchaseidref, invoice.c_str());
    std::cout << "invoice balance after the return: " << s(r->winvoicebalance->text()) << "\n";
    EXPECT_EQ(s(r->winvoicebalance->text()), "46.6");
    shot("walk-return-second");
    barkey(r, Qt::Key_F4);
    EXPECT_FALSE(h->editing());

    // printed
    messages.clear();
    const QString text = printed(Q("walk-return"), [&] { barkey(r, Qt::Key_F6); });
    contains(text, {"PT Sumber Pangan", "Rice 5 kg"});
    EXPECT_TRUE(text.contains(QString::fromStdString(id))) << s(text);
}

// A down payment made with an order goes into the purchase that takes the
// order over, numbered at the save from the preset division: the order of
// 111,000 (two bags at 50,000 and their 11% tax) with 50,000 paid down in
// cash; the purchase owes 61,000; the down payment carried over can be
// neither typed over nor deleted; the next purchase starts without it.
TEST_F(PurchaseWalk, AnOrdersDownPaymentStaysWithThePurchaseThatTakesItOver)
{
    start();
    const std::string order = orderwithdownpayment();
    ASSERT_FALSE(HasFailure());

    tfrmpurchasefo *w = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->wtransid->text()), ""); // numbered at the save
    typetab(w, w->worderid, order.c_str());
    ASSERT_EQ(w->module().sqlpurchasedetail->recordCount(), 1) << s(messages.join(u'\n'));
    ASSERT_EQ(pay->recordCount(), 1);
    EXPECT_EQ(pay->fieldByName(Q("kind"))->asInteger(), 2);
    w->getsummary();
    EXPECT_EQ(s(w->wpurchasenet->text()), "111,000.0");
    EXPECT_EQ(s(w->wpayable->text()), "61,000.0");
    // typed over or deleted: refused, the down payment as it came
    clicktab(w->wpages, w->wpages->indexOf(w->wpaytab));
    const QString refused = getstr(Q("str_dontmodifydownpayment"));
    messages.clear();
    typecell(w->wgridpayments, 0, "debit", Q("60000"));
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(messages.contains(refused)) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("debit"))->asFloat(), 50000);
    messages.clear();
    ASSERT_TRUE(clickcell(w->wgridpayments, 0));
    key(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(messages.contains(refused)) << s(messages.join(u'\n'));
    EXPECT_EQ(pay->recordCount(), 1);
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("debit"))->asFloat(), 50000);
    messages.clear();
    barkey(w, Qt::Key_F3); // Yes to the save, and the order kept open
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    const std::string invoice = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(invoice.empty());
    // the down payment is the purchase's: 61,000 owed, 50,000 of the down
    // payment used up
    EXPECT_EQ(value("select concat(kind,':',0e0+debit,':',purchaseid,':',purchaseidref) from purchasepayments where "
                    "purchaseid='" + invoice + "'"),
              "2:50000:" + invoice + ":" + invoice);
    EXPECT_EQ(value("select count(*) from purchasepayments where purchaseid='' or purchaseidref=''"), "0");
    const std::string j = journal(invoice);
    EXPECT_TRUE(balanced(invoice)) << j;
    EXPECT_EQ(j, "13.001:100000:0 14.002:0:50000 21.002:0:61000 21.004:11000:0");
    // open on the invoice: its total less the down payment
    ASSERT_NE(dmsupplierbalancemo, nullptr);
    EXPECT_DOUBLE_EQ(dmsupplierbalancemo->getsupplierbalance(Q("V0001"), QString::fromStdString(invoice), {},
                                                             QDate::currentDate().addDays(1).toString(Q("yyyy/MM/dd")),
                                                             {}, nullptr, false, 1, {}),
                     61000);
    EXPECT_EQ(value("select kind from purchaseorder where purchaseid='" + order + "'"), "0");
    // the next purchase starts with no payment line of it
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(pay->recordCount(), 0);
    barkey(w, Qt::Key_F4);
}

// The road of a purchase on credit, typed in its windows: the order with its
// down payment, the goods received against it, the invoice made from the
// receipt (the down payment coming with it, numbered at the save), part of
// it paid by a giro and the giro cleared, a bag sent back against the
// invoice, and the invoice adjusted. Every
// journal balances, and what the payables list owes moves with the
// payable account.
TEST_F(PurchaseWalk, TheRoadFromAnOrderWithADownPaymentToAnAdjustmentKeepsThePayablesOnTheAccount)
{
    start();
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Q("yyyy/MM/dd"));
    auto account = [&] {
        return std::stod(value("select 0e0+ifnull(round(sum(credit-debit),2),0) from journaltrans where "
                               "accountid='21.002'"));
    };
    auto owed = [&] {
        return dmsupplierbalancemo->getsupplierbalance({}, {}, {}, tomorrow, {}, nullptr, false, 1, {});
    };
    ASSERT_NE(dmsupplierbalancemo, nullptr);
    const double account0 = account(), owed0 = owed();
    const std::string order = orderwithdownpayment();
    ASSERT_FALSE(HasFailure());

    // received against the order
    auto *gr = namedwindow<tfrmprepurchasefo>("purchase|goodsreceipt", "frmgoodsreceiptfo");
    ASSERT_NE(gr, nullptr);
    kit::SqlQuery *gh = gr->module().sqlpurchase;
    barkey(gr, Qt::Key_F1);
    ASSERT_TRUE(gh->editing()) << s(messages.join(u'\n'));
    typetab(gr, gr->worderid, order.c_str());
    if (!gr->wtransid->isReadOnly() && gr->wtransid->text().isEmpty())
        typetab(gr, gr->wtransid, "GR-ROAD-1");
    ASSERT_EQ(gr->module().sqlpurchasedetail->recordCount(), 1) << s(messages.join(u'\n'));
    messages.clear();
    barkey(gr, Qt::Key_F3);
    ASSERT_TRUE(gr->lastsaveok()) << s(messages.join(u'\n'));
    const std::string receipt = s(gh->fieldByName(Q("purchaseid"))->asString());

    // invoiced from the receipt, the order's down payment with it
    tfrmpurchasefo *pi = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(pi, nullptr);
    kit::SqlQuery *ph = pi->module().sqlpurchase;
    barkey(pi, Qt::Key_F1);
    ASSERT_TRUE(ph->editing()) << s(messages.join(u'\n'));
    typetab(pi, pi->wriid, receipt.c_str());
    ASSERT_EQ(pi->module().sqlpurchasedetail->recordCount(), 1) << s(messages.join(u'\n'));
    ASSERT_EQ(pi->module().sqlpaymentdetail->recordCount(), 1);
    pi->getsummary();
    EXPECT_EQ(s(pi->wpayable->text()), "61,000.0");
    messages.clear();
    barkey(pi, Qt::Key_F3);
    ASSERT_TRUE(pi->lastsaveok()) << s(messages.join(u'\n'));
    const std::string invoice = s(ph->fieldByName(Q("purchaseid"))->asString());
    EXPECT_TRUE(balanced(invoice)) << journal(invoice);
    EXPECT_EQ(value("select concat(kind,':',0e0+debit,':',purchaseidref) from purchasepayments where purchaseid='" +
                    invoice + "'"),
              "2:50000:" + invoice);
    EXPECT_DOUBLE_EQ(account() - account0, 61000);
    EXPECT_DOUBLE_EQ(owed() - owed0, 61000);

    // 5,000 of it paid by a giro due another day
    tdocframefo *pw = docwindow("purchase|payablepayment", "frmpayablepaymentfo");
    ASSERT_NE(pw, nullptr);
    barkey(pw, Qt::Key_F1);
    ASSERT_TRUE(pw->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    for (const auto &[box, text] : std::vector<std::pair<const char *, const char *>>{
             {"wdivision", "HO"}, {"wsupplierid", "V0001"}}) {
        auto *e = pw->findChild<QWidget *>(Q(box));
        ASSERT_NE(e, nullptr) << box;
        type(e, Q(text));
        key(pw, Qt::Key_Tab);
    }
    // the giro stepped down to in the type's list
    auto *types = pw->findChild<QComboBox *>(Q("wpaymentid"));
    ASSERT_NE(types, nullptr);
    activate(types);
    types->setFocus();
    for (int i = 0; i < types->count() && types->currentText() != Q("Giro"); ++i)
        key(pw, Qt::Key_Down);
    key(pw, Qt::Key_Tab);
    EXPECT_EQ(s(pw->docmodule()->header()->fieldByName(Q("paymenttype"))->asString()), "4");
    typetab(pw, pw->findChild<QWidget *>(Q("wrefpayment")), "GR-0007");
    auto *due = pw->findChild<kit::DateEdit *>(Q("wduedate"));
    ASSERT_NE(due, nullptr);
    // due another day of this year (a date box of two-digit years)
    const QDate today = QDate::currentDate();
    const QDate duedate = today.addDays(today.addDays(1).year() == today.year() ? 1 : -1);
    typedatetime(pw, due, QDateTime(duedate, QTime(0, 0)));
    auto *pg = pw->findChild<kit::DbGrid *>(Q("wgridpayments"));
    ASSERT_NE(pg, nullptr);
    activate(pg);
    QTest::mouseClick(pg->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    ASSERT_TRUE(typecell(pg, 0, "purchaseidref", QString::fromStdString(invoice)));
    ASSERT_TRUE(typecell(pg, 0, "debit", Q("5000")));
    key(pw, Qt::Key_Escape);
    messages.clear();
    barkey(pw, Qt::Key_F3);
    ASSERT_TRUE(pw->lastsaveok()) << s(messages.join(u'\n'));
    const std::string payment = value("select max(transid) from suppliergiro where paymentref='GR-0007'");
    ASSERT_FALSE(payment.empty());
    EXPECT_EQ(value("select concat(accepted,':',0e0+giroout) from suppliergiro where paymentref='GR-0007'"),
              "0:5000");
    // paid when the giro clears: owed less as soon as it is given, the
    // account moves at the clearing
    EXPECT_EQ(journal(payment), "");
    EXPECT_DOUBLE_EQ(account() - account0, 61000);
    EXPECT_DOUBLE_EQ(owed() - owed0, 61000 - 5000);

    // the giro cleared in the supplier giro list
    openmenu<QWidget>("accounting|repgirosupplier");
    QWidget *girolist = nullptr;
    for (QWidget *c : main->findChildren<QWidget *>(Q("trepsuppliergirofo")))
        girolist = c;
    if (!girolist)
        for (QWidget *c : main->findChildren<QWidget *>())
            if (c->findChild<QPushButton *>(Q("btnexecute")) && c->findChild<QPushButton *>(Q("btnprocess")))
                girolist = c;
    ASSERT_NE(girolist, nullptr);
    auto *from = girolist->findChild<kit::DateEdit *>(Q("wdate1"));
    auto *to = girolist->findChild<kit::DateEdit *>(Q("wdate2"));
    ASSERT_TRUE(from && to);
    typedate(girolist, from, QDate(today.year(), 1, 1));
    typedate(girolist, to, QDate(today.year(), 12, 31));
    auto *process = girolist->findChild<QPushButton *>(Q("btnprocess"));
    activate(process);
    QTest::mouseClick(process, Qt::LeftButton);
    QApplication::processEvents();
    auto *gg = girolist->findChild<kit::DbGrid *>();
    ASSERT_NE(gg, nullptr);
    ASSERT_TRUE(clickrow(gg, Q("GR-0007"))) << s(messages.join(u'\n'));
    onmodal([](QWidget &modal) {
        auto *ok = modal.findChild<QPushButton *>(Q("btnok"));
        if (!ok)
            return false;
        QTest::mouseClick(ok, Qt::LeftButton);
        return true;
    });
    messages.clear();
    auto *execute = girolist->findChild<QPushButton *>(Q("btnexecute"));
    activate(execute);
    QTest::mouseClick(execute, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(value("select accepted from suppliergiro where paymentref='GR-0007'"), "1") << s(messages.join(u'\n'));
    const std::string cleared = value("select jtid from suppliergiro where paymentref='GR-0007'");
    EXPECT_FALSE(cleared.empty());
    if (!cleared.empty())
        EXPECT_TRUE(balanced(cleared)) << journal(cleared);
    EXPECT_DOUBLE_EQ(account() - account0, 61000 - 5000);
    EXPECT_DOUBLE_EQ(owed() - owed0, 61000 - 5000);

    // one bag sent back against the invoice, at its price
    tfrmpurchasefo *r = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(r, nullptr);
    kit::SqlQuery *rh = r->module().sqlpurchase;
    kit::SqlQuery *rl = r->module().sqlpurchasedetail;
    barkey(r, Qt::Key_F1);
    ASSERT_TRUE(rh->editing()) << s(messages.join(u'\n'));
    typetab(r, r->wpurchaseidref, invoice.c_str());
    EXPECT_EQ(s(r->winvoicebalance->text()), "56,000.0");
    newline(r->wgrid);
    ASSERT_TRUE(cell(r->wgrid, rl, "productid", Q("P0001"))) << s(messages.join(u'\n'));
    ASSERT_TRUE(cell(r->wgrid, rl, "returnqty", Q("1")));
    key(r, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(rl->fieldByName(Q("price"))->asFloat(), 50000);
    messages.clear();
    barkey(r, Qt::Key_F3);
    ASSERT_TRUE(r->lastsaveok()) << s(messages.join(u'\n'));
    const std::string ret = s(rh->fieldByName(Q("purchaseid"))->asString());
    EXPECT_TRUE(balanced(ret)) << journal(ret);
    EXPECT_DOUBLE_EQ(account() - account0, 61000 - 5000 - 55500);
    EXPECT_DOUBLE_EQ(owed() - owed0, 61000 - 5000 - 55500);

    // the invoice adjusted by 1,000 more owed
    tdocframefo *adj = docwindow("purchase|payableadjust", "frmpayableadjustfo");
    ASSERT_NE(adj, nullptr);
    barkey(adj, Qt::Key_F1);
    for (const auto &[box, text] : std::vector<std::pair<const char *, std::string>>{
             {"wdivision", "HO"}, {"wsupplierid", "V0001"}, {"wpurchaseidref", invoice},
             {"wexpenseid", "Adjustment"}, {"wdebit", "1000"}}) {
        auto *e = adj->findChild<QWidget *>(Q(box));
        ASSERT_NE(e, nullptr) << box;
        type(e, QString::fromStdString(text));
        key(adj, Qt::Key_Tab);
    }
    messages.clear();
    barkey(adj, Qt::Key_F3);
    ASSERT_TRUE(adj->lastsaveok()) << s(messages.join(u'\n'));
    const std::string adjustment = value("select max(transid) from payableadjust");
    EXPECT_TRUE(balanced(adjustment)) << journal(adjustment);
    EXPECT_EQ(value("select purchaseidref from purchaseexpensesdetail where purchaseid='" + adjustment + "'"), invoice);
    EXPECT_DOUBLE_EQ(account() - account0, 61000 - 5000 - 55500 + 1000);
    EXPECT_DOUBLE_EQ(owed() - owed0, 61000 - 5000 - 55500 + 1000);
    EXPECT_DOUBLE_EQ(account(), owed() + (account0 - owed0));
}

// The grouped print models of the options: the printout's line band over
// the product groups (one row per group with its sums) or over the
// products gathered with their serial numbers (one row per product, unit,
// tax and departement). The shipped printout prints the lines as entered,
// so the company's own template is put in its place: the lines band of the
// shipped one turned to the grouped datasets.
TEST_F(PurchaseWalk, TheGroupedPrintModelsPrintOneRowPerGroupAndPerProduct)
{
    // the transaction templates as the company keeps them, the purchase's its own
    const QString staged = zomreltest::stagedPath("/transaction");
    const QString dir = appdir.filePath(QStringLiteral("transaction"));
    QFile::remove(dir);
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const QString &f : QDir(staged).entryList(QDir::Files))
        if (f != QLatin1String("Purchase-EN.kvo"))
            QFile::link(staged + QLatin1Char('/') + f, dir + QLatin1Char('/') + f);
    QFile shipped(staged + QStringLiteral("/Purchase-EN.kvo"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // the company's template is one page: the shipped one's first, its lines
    QString original = QString::fromUtf8(shipped.readAll());
    original.truncate(original.indexOf(QStringLiteral("\nobject "), 1) + 1);
    const int band = original.indexOf(QStringLiteral("Report_Content.Data_Tabulators.DataSource"));
    ASSERT_GT(band, 0);
    auto model = [&](const char *source, std::initializer_list<std::pair<const char *, const char *>> fields) {
        QString lines = original.mid(band);
        lines.replace(QStringLiteral("'dspurchasedetail'"), QLatin1Char('\'') + Q(source) + QLatin1Char('\''));
        lines.replace(QStringLiteral("'dspurchasedetail.netamount'"),
                      QLatin1Char('\'') + Q(source) + QStringLiteral(".sumnet'"));
        for (const auto &[from, to] : fields)
            lines.replace(QStringLiteral("DataField = '%1'").arg(Q(from)), QStringLiteral("DataField = '%1'").arg(Q(to)));
        QFile f(dir + QStringLiteral("/Purchase-EN.kvo"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((original.left(band) + lines).toUtf8());
    };
    model("dspurchasegroup", {{"productid", "id"}, {"snproduct", ""}, {"purchaseqty", "sumgross"}, {"unit", ""}});

    start();
    tfrmpurchasefo *w = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wsupplierid, "V0001");
    // rice on two lines, 4 and 6 bags, and oil
    const char *lines[][3] = {{"P0001", "4", "60000"}, {"P0001", "6", "60000"}, {"P0002", "5", "30000"}};
    for (const auto &line : lines) {
        // a line of its own by Ctrl+Insert (the one going on past the last
        // cell started, untouched, is that line)
        activate(w->wgrid);
        w->wgrid->setFocus();
        key(w, Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_TRUE(cell(w->wgrid, l, "productid", Q(line[0]))) << s(messages.join(u'\n'));
        ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", Q(line[1])));
        ASSERT_TRUE(cell(w->wgrid, l, "price", Q(line[2])));
        key(w, Qt::Key_Escape);
    }
    // the empty line the last Return started goes at the save
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_EQ(value("select count(*) from purchasedetail where purchaseid='" + id + "'"), "3");

    // product groups only: one row of food, its gross and net summed
    option(w, options->wgroupdetail);
    const QString groups = printed(Q("walk-purchase-groups"), [&] { barkey(w, Qt::Key_F6); });
    contains(groups, {"FOOD", "Food and beverages", "750,000", "832500"});
    EXPECT_FALSE(groups.contains(Q("Rice 5 kg"))) << s(groups);
    EXPECT_EQ(value("select count(*) from purchasedetail where purchaseid='" + id + "'"), "3");

    // the products gathered: rice once with its 10 bags, oil with its 5
    model("dspurchasegroupsn", {{"snproduct", "serialnumber"}, {"purchaseqty", "sumqty"}});
    option(w, options->wgroupsn);
    const QString gathered = printed(Q("walk-purchase-gathered"), [&] { barkey(w, Qt::Key_F6); });
    contains(gathered, {"Rice 5 kg", "Cooking oil 2 l"});
    EXPECT_EQ(gathered.count(Q("Rice 5 kg")), 1) << s(gathered);
    EXPECT_FALSE(gathered.contains(QRegularExpression(QStringLiteral("Rice 5 kg\\s+,")))) << s(gathered);
    EXPECT_TRUE(gathered.contains(QRegularExpression(QStringLiteral("Rice 5 kg\\s+10 PCS\\s+666000")))) << s(gathered);
    EXPECT_TRUE(gathered.contains(QRegularExpression(QStringLiteral("Cooking oil 2 l\\s+5 PCS")))) << s(gathered);
    option(w, options->wstandard);
}

// The road of a larger shop: ten bags of rice requested, ordered from the
// request, six received against the order, and the invoice made from the
// receipt: the stock counted once (six), four still open on the order.
TEST_F(PurchaseWalk, RequestedOrderedPartlyReceivedAndInvoicedFromTheReceipt)
{
    start();
    const double before = std::stod(value("select sum(invin-invout) from inventory where productid='P0001'"));
    auto header = [](kit::SqlQuery *h, const char *f) { return s(h->fieldByName(Q(f))->asString()); };
    auto oneline = [&](QWidget *w, kit::DbGrid *grid, kit::DataSet *l, const char *qtyfield, const char *qty,
                       const char *price) {
        newline(grid);
        ASSERT_TRUE(cell(grid, l, "productid", Q("P0001"))) << s(messages.join(u'\n'));
        ASSERT_TRUE(cell(grid, l, qtyfield, Q(qty)));
        if (price)
            ASSERT_TRUE(cell(grid, l, "price", Q(price)));
        key(w, Qt::Key_Escape);
    };

    // requested
    auto *rq = namedwindow<tfrmprepurchasefo>("purchase|purchaserequisition", "frmprepurchasefo");
    ASSERT_NE(rq, nullptr);
    kit::SqlQuery *rh = rq->module().sqlpurchase;
    barkey(rq, Qt::Key_F1);
    ASSERT_TRUE(rh->editing()) << s(messages.join(u'\n'));
    typetab(rq, rq->wsupplierid, "V0001");
    // numbered by hand where the user has no automatic numbering
    if (!rq->wtransid->isReadOnly())
        typetab(rq, rq->wtransid, "RQ-WALK-1");
    oneline(rq, rq->wgrid, rq->module().sqlpurchasedetail, "purchaseqty", "10", nullptr);
    barkey(rq, Qt::Key_F3);
    ASSERT_TRUE(rq->lastsaveok()) << s(messages.join(u'\n'));
    const std::string requisition = header(rh, "purchaseid");
    ASSERT_FALSE(requisition.empty());
    shot("walk-road-requested");

    // ordered from the request
    tfrmpurchasefo *po = namedwindow<tfrmpurchasefo>("purchase|purchaseorder", "frmpurchaseorderfo");
    ASSERT_NE(po, nullptr);
    kit::SqlQuery *oh = po->module().sqlpurchase;
    kit::SqlQuery *ol = po->module().sqlpurchasedetail;
    barkey(po, Qt::Key_F1);
    ASSERT_TRUE(oh->editing()) << s(messages.join(u'\n'));
    typetab(po, po->worderid, requisition.c_str());
    ASSERT_EQ(ol->recordCount(), 1) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(ol->fieldByName(Q("purchaseqty"))->asFloat(), 10);
    ASSERT_TRUE(clickcell(po->wgrid, 0));
    ASSERT_TRUE(cell(po->wgrid, ol, "price", Q("60000")));
    key(po, Qt::Key_Escape);
    shot("walk-road-order-entered");
    messages.clear();
    barkey(po, Qt::Key_F3);
    ASSERT_TRUE(po->lastsaveok()) << s(messages.join(u'\n'));
    const std::string order = header(oh, "purchaseid");
    ASSERT_FALSE(order.empty());
    // the question whether to keep the requisition open answered Yes: open
    EXPECT_EQ(value("select kind from purchaserequisition where purchaseid='" + requisition + "'"), "0");

    // six received against the order
    auto *gr = namedwindow<tfrmprepurchasefo>("purchase|goodsreceipt", "frmgoodsreceiptfo");
    ASSERT_NE(gr, nullptr);
    kit::SqlQuery *gh = gr->module().sqlpurchase;
    kit::SqlQuery *gl = gr->module().sqlpurchasedetail;
    barkey(gr, Qt::Key_F1);
    ASSERT_TRUE(gh->editing()) << s(messages.join(u'\n'));
    typetab(gr, gr->worderid, order.c_str());
    if (!gr->wtransid->isReadOnly() && gr->wtransid->text().isEmpty())
        typetab(gr, gr->wtransid, "GR-WALK-1");
    ASSERT_EQ(gl->recordCount(), 1) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(gl->fieldByName(Q("purchaseqty"))->asFloat(), 10);
    ASSERT_TRUE(clickcell(gr->wgrid, 0));
    ASSERT_TRUE(cell(gr->wgrid, gl, "purchaseqty", Q("6")));
    key(gr, Qt::Key_Escape);
    shot("walk-road-receipt-entered");
    messages.clear();
    barkey(gr, Qt::Key_F3);
    ASSERT_TRUE(gr->lastsaveok()) << s(messages.join(u'\n'));
    const std::string receipt = header(gh, "purchaseid");
    ASSERT_FALSE(receipt.empty());
    EXPECT_DOUBLE_EQ(std::stod(value("select sum(invin-invout) from inventory where productid='P0001'")), before + 6);

    // invoiced from the receipt
    tfrmpurchasefo *pi = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(pi, nullptr);
    kit::SqlQuery *ph = pi->module().sqlpurchase;
    kit::SqlQuery *pl = pi->module().sqlpurchasedetail;
    barkey(pi, Qt::Key_F1);
    ASSERT_TRUE(ph->editing()) << s(messages.join(u'\n'));
    typetab(pi, pi->wriid, receipt.c_str());
    ASSERT_EQ(pl->recordCount(), 1) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pl->fieldByName(Q("purchaseqty"))->asFloat(), 6);
    shot("walk-road-invoice-entered");
    messages.clear();
    barkey(pi, Qt::Key_F3);
    ASSERT_TRUE(pi->lastsaveok()) << s(messages.join(u'\n'));
    const std::string invoice = header(ph, "purchaseid");
    shot("walk-road-invoiced");

    // six in stock once, the receipt's rows replaced by the invoice's
    EXPECT_DOUBLE_EQ(std::stod(value("select sum(invin-invout) from inventory where productid='P0001'")), before + 6);
    std::cout << "receipt rows: " << stock(receipt) << " invoice rows: " << stock(invoice) << "\n";
    EXPECT_TRUE(balanced(invoice)) << journal(invoice);
    EXPECT_EQ(value("select kind from goodsreceipt where purchaseid='" + receipt + "'"), "1");
    // four still open on the order: a second receipt offers them
    gr = namedwindow<tfrmprepurchasefo>("purchase|goodsreceipt", "frmgoodsreceiptfo");
    ASSERT_NE(gr, nullptr);
    barkey(gr, Qt::Key_F1);
    ASSERT_TRUE(gh->editing()) << s(messages.join(u'\n'));
    typetab(gr, gr->worderid, order.c_str());
    ASSERT_EQ(gl->recordCount(), 1) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(gl->fieldByName(Q("purchaseqty"))->asFloat(), 4);
    shot("walk-road-still-open");
    barkey(gr, Qt::Key_F4);
}

// Each page of a purchase being entered, and of a return, chosen by its
// Ctrl key and by a click on its tab, puts the cursor where the page is
// worked: the grid of its rows, the reward page on the points, the terms on
// their first box.
TEST_F(PurchaseWalk, EachPageChosenByKeyOrMousePutsTheCursorOnWhatItHolds)
{
    start();
    const struct {
        const char *path, *name;
    } windows[] = {{"purchase|purchase", "frmpurchasefo"}, {"purchase|purchasereturn", "frmpurchasereturnfo"}};
    for (const auto &win : windows) {
        SCOPED_TRACE(win.name);
        tfrmpurchasefo *w = purchasewindow(win.path, win.name);
        ASSERT_NE(w, nullptr);
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0001");
        const auto expected = [w](QWidget *page) -> QWidget * {
            if (page == w->wgridreward)
                return w->wpurchasepoint;
            if (page == w->wtop)
                return w->wearlydiscvalue;
            return page;
        };
        const auto focused = [](QWidget *on) {
            QWidget *f = QApplication::focusWidget();
            return f && (f == on || on->isAncestorOf(f));
        };
        const int n = w->wpages->count();
        ASSERT_EQ(n, w->wtop ? 6 : 5);
        // by the keys: Ctrl+2 .. Ctrl+n, then back to Ctrl+1
        for (int k = 1; k <= n; ++k) {
            const int page = k % n;
            SCOPED_TRACE("Ctrl+" + std::to_string(page + 1));
            activate(w);
            key(w, Qt::Key(Qt::Key_1 + page), Qt::ControlModifier);
            ASSERT_EQ(w->wpages->currentIndex(), page);
            QWidget *want = expected(w->wpages->widget(page));
            EXPECT_TRUE(focused(want)) << s(want->objectName()) << " wanted, on "
                                       << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none");
        }
        // by the mouse, from the last tab back to the first
        for (int page = n - 1; page >= 0; --page) {
            SCOPED_TRACE("tab " + std::to_string(page));
            clicktab(w->wpages, page);
            QWidget *want = expected(w->wpages->widget(page));
            EXPECT_TRUE(focused(want)) << s(want->objectName()) << " wanted, on "
                                       << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none");
        }
        EXPECT_TRUE(w->module().sqlpurchase->editing());
        messages.clear();
        barkey(w, Qt::Key_F4);
    }
}

// The totals under the pages are labelled by what they sum, a return's
// balance marked as taken off.
TEST_F(PurchaseWalk, TheTotalsAreLabelledByWhatTheySum)
{
    start();
    const struct {
        const char *path, *name;
        bool isreturn;
    } windows[] = {{"purchase|purchase", "frmpurchasefo", false},
                   {"purchase|purchasereturn", "frmpurchasereturnfo", true}};
    for (const auto &win : windows) {
        SCOPED_TRACE(win.name);
        tfrmpurchasefo *w = purchasewindow(win.path, win.name);
        ASSERT_NE(w, nullptr);
        const struct {
            const char *label;
            QString text;
        } labels[] = {
            {"lblamtbrutto", getlabel(Q("lbl_gross"))},
            {"lblamtdisc", getlabel(Q("lbl_discount"))},
            {"lblamttax", getlabel(Q("lbl_tax"))},
            {"lblamtnetto", getlabel(Q("lbl_net"))},
            {"lblvaluedisc2", getlabel(Q("lbl_discount"))},
            {"lblamtexpenses", getlabel(Q("lbl_others"))},
            {"lblpurchasenet", getlabel(Q("lbl_grandtotal"))},
            {"lblamtpayment", getlabel(Q("lbl_payment"))},
            {"lblpayable", getlabel(Q("lbl_balance")) + (win.isreturn ? Q(" (-)") : QString())},
            {"lblpurchasepoint", getlabel(Q("lbl_point"))},
            {"lblamtpointbefore", getlabel(Q("lbl_pointbalance"))},
            {"lblamtallpoint", getlabel(Q("lbl_totalpoint"))},
        };
        for (const auto &l : labels) {
            auto *shown = w->findChild<QLabel *>(Q(l.label));
            ASSERT_NE(shown, nullptr) << l.label;
            EXPECT_FALSE(l.text.isEmpty()) << l.label;
            EXPECT_EQ(s(shown->text()), s(l.text)) << l.label;
        }
    }
}

} // namespace
