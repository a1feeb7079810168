// The side pages of a sales return through the program, as a clerk types
// them from the main menu by keys and clicks, each amount worked out by
// hand: the charges and the refunds of a return (their rows' defaults and
// the locks of the user's rights, the refund held to the return, what is
// left to pay out), the points taken back, the extra taxes and the reward
// goods given back; and the lines of a delivery order, held to the stock
// and taken over from a sales order less what was delivered.
#include "app/langtexts.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/paymentref.h"
#include "kit/db/field.h"
#include "kit/widgets/dbgrid.h"
#include "sales/delivery/frmpresales.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/frmsalestrans.h"
#include "sales/returns/frmsalesreturn.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QPushButton>
#include <QToolButton>

#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ReturnSidesWalk : public ztest::ProgramWalk {
protected:
    std::string said() { return s(messages.join(u'\n')); }
    tfrmsalesreturnfo *returnwindow()
    {
        return qobject_cast<tfrmsalesreturnfo *>(docwindow("sales|salesreturn", "frmsalesreturnfo"));
    }
    void save(tdocframefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << said();
        ASSERT_FALSE(w->docmodule()->header()->editing()) << said();
    }
    // A return without an invoice begun by F1: HO, the customer, the
    // per-invoice switch cleared by Space, one piece of oil at `price`
    // typed (11 % tax on top).
    void oilback(tfrmsalesreturnfo *w, const char *price)
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, "C0002");
        activate(w->wperinvoice);
        w->wperinvoice->setFocus();
        QTest::keyClick(w->wperinvoice, Qt::Key_Space);
        QApplication::processEvents();
        ASSERT_FALSE(w->wperinvoice->isChecked());
        newline(w->wgrid);
        kit::DataSet *l = w->module().sqlsalesdetail;
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0002"))) << said();
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("1")));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q(price)));
        key(w, Qt::Key_Escape);
    }
    // A page of the lower tabs by its Ctrl key.
    void page(tfrmsalesreturnfo *w, int n)
    {
        activate(w);
        key(w, static_cast<Qt::Key>(Qt::Key_0 + n), Qt::ControlModifier);
    }
    static int column(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    // Whether F2 on the cell opens an editor in it (then left by Escape).
    static bool opens(kit::DbGrid *g, int row, const char *field)
    {
        if (!clickcell(g, row, column(g, field)))
            return false;
        QTest::keyClick(g, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *f = QApplication::focusWidget();
        const bool open = f && f != g && g->isAncestorOf(f);
        if (open) {
            QTest::keyClick(f, Qt::Key_Escape);
            QApplication::processEvents();
        }
        return open;
    }
    // A sale of HO on credit, its lines typed "product:quantity", saved;
    // its number.
    std::string sale(const char *customer, std::vector<std::pair<const char *, const char *>> lines)
    {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalestransfo"));
        EXPECT_NE(w, nullptr) << said();
        if (!w)
            return {};
        messages.clear();
        barkey(w, Qt::Key_F1);
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, customer);
        firstline(w->wgrid);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                clickcell(w->wgrid, static_cast<int>(i) - 1);
                QTest::keyClick(w->wgrid, Qt::Key_Down);
                QApplication::processEvents();
            }
            const int row = w->module().sqlsalesdetail->currentDisplayRow();
            EXPECT_TRUE(typecell(w->wgrid, row, "productid", Q(lines[i].first))) << said();
            EXPECT_TRUE(typecell(w->wgrid, row, "salesqty", Q(lines[i].second)));
        }
        key(w, Qt::Key_Escape);
        save(w);
        return s(w->docmodule()->documentid());
    }
    // The invoice chosen in the sale finder the invoice field's button
    // shows: its number typed into the search box, its row clicked, the
    // fill-in switch on, OK.
    void pickinvoice(tfrmsalesreturnfo *w, const std::string &invoice)
    {
        bool seen = false, picked = false;
        QObject looking;
        onmodal([&](QWidget &modal) {
            auto *f = qobject_cast<tfrmfinddocumentfo *>(&modal);
            if (!f || !f->isVisible())
                return false;
            seen = true;
            activate(f);
            type(f->wfind, Q(invoice.c_str()));
            auto *list = f->findChild<QTableView *>(Q("gridauthor"));
            picked = list && clickrow(list, Q(invoice.c_str()));
            if (f->wautofill && !f->wautofill->isChecked()) {
                f->wautofill->setFocus();
                QTest::keyClick(f->wautofill, Qt::Key_Space);
            }
            QTest::mouseClick(f->btnok, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }, 100, &looking);
        activate(w);
        QTest::mouseClick(w->btnsalesidref, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(seen) << "no sale finder";
        ASSERT_TRUE(picked) << invoice << " not listed";
        ASSERT_EQ(s(w->wsalesidref->text()), invoice);
    }
    static std::string field(kit::DataSet *ds, const char *name) { return s(ds->fieldByName(Q(name))->asString()); }
    // The four boxes of the refund page, as shown there: the return's net,
    // the refunds, their cash discounts and what is left to pay out.
    static std::string paymentboxes(tfrmsalesreturnfo *w)
    {
        std::string shown;
        for (const char *name : {"wsalesnet2", "wamtpayment2", "wcashdisc", "wsurplus"}) {
            auto *box = w->ttabwidget1->currentWidget()->findChild<QLineEdit *>(Q(name));
            shown += (shown.empty() ? "" : " ") + (box && box->isVisible() ? s(box->text()) : std::string("-"));
        }
        return shown;
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    QString clerk;
};

// A clerk whose charges default to the adjustment (2) and whose refunds to
// the bank transfer (2), both locked to their defaults: a new charge row
// names the adjustment with the cursor on its amount, a new refund row the
// transfer, accepted and due on the return's date, with the cursor on its
// type; neither type takes another, and the return is saved with them.
// 10,000 of oil and 11 % tax: 11,100; a charge of 900: 12,000 to refund.
TEST_F(ReturnSidesWalk, AClerksChargeAndRefundRowsStartAtHisDefaultsAndKeepThemWhenLocked)
{
    start();
    clerk = QStringLiteral("rsc") + QString::number(::getpid());
    const QString pw = QStringLiteral("sides 4"), yes = QStringLiteral("True");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("054001"), yes}, {Q("054002"), yes}, {Q("054003"), yes}, {Q("054004"), yes},
                            {Q("054005"), yes}, {Q("054006"), yes}, {Q("054007"), yes}, {Q("054013"), yes},
                            {Q("029004"), Q("2")}, {Q("029005"), yes}, {Q("009002"), Q("2")},
                            {Q("009003"), yes}, {Q("027002"), Q("S001")}});
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(oilback(w, "10000"));
    const QDate day = w->module().sqlsales->fieldByName(Q("salesdate"))->asDate();

    page(w, 3);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->wgridexpenses);
    kit::DataSet *e = w->module().sqlexpensesdetail;
    if (e->recordCount() == 0 && !e->editing())
        firstline(w->wgridexpenses);
    QApplication::processEvents();
    ASSERT_TRUE(e->editing());
    EXPECT_EQ(field(e, "salesexpid"), "2");
    EXPECT_EQ(e->fieldByName(Q("credit"))->asFloat(), 0);
    EXPECT_EQ(w->wgridexpenses->currentIndex().column(), column(w->wgridexpenses, "credit"))
        << "the cursor not on the amount";
    // the type locked: no editor opens on it
    EXPECT_FALSE(opens(w->wgridexpenses, 0, "salesexpid")) << "a locked charge type opens";
    EXPECT_TRUE(opens(w->wgridexpenses, 0, "credit"));
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "credit", Q("900"))) << said();

    page(w, 5);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->wpaymentpage);
    EXPECT_EQ(e->recordCount(), 1) << said();
    EXPECT_EQ(w->module().totals().salesnet, 12000);
    kit::DataSet *p = w->module().sqlpaymentdetail;
    if (p->recordCount() == 0 && !p->editing())
        firstline(w->wgridpayments);
    QApplication::processEvents();
    ASSERT_TRUE(p->editing());
    EXPECT_EQ(field(p, "paymenttype"), "2");
    EXPECT_EQ(p->fieldByName(Q("accepted"))->asInteger(), 1);
    EXPECT_EQ(p->fieldByName(Q("duedate"))->asDate(), day);
    EXPECT_EQ(w->wgridpayments->currentIndex().column(), column(w->wgridpayments, "paymenttype"))
        << "the cursor not on the type";
    EXPECT_FALSE(opens(w->wgridpayments, 0, "paymenttype")) << "a locked refund type opens";
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "credit", Q("12000"))) << said();
    page(w, 1);
    EXPECT_FALSE(p->editing());
    EXPECT_EQ(s(w->wpayable->text()), "0.0");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select group_concat(concat(salesexpid,':',0e0+credit,':',usercreate)) from salesexpensesdetail "
                    "where salesid='" + id + "'"),
              "2:900:" + s(clerk));
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',0e0+credit,':',accepted,':',duedate)) from "
                    "salespayments where salesid='" + id + "'"),
              "2:12000:1:" + s(day.toString(Q("yyyy-MM-dd"))));
}

} // namespace

namespace {

// 10,000 of oil back without an invoice, 11 % tax on top: 11,100, and a
// delivery charge of 900: 12,000 to pay out. Letters, a number too large,
// an empty cell and a minus sign typed into the charge and the refund
// amounts: none taken (the charge below zero dropped as the grid is left,
// the refund below zero refused, saying so). Cash (a type without
// reference data: no dialog) 7,000; a second cash row typed 8,000 is held to
// the 5,000 left (the other row counted, as in a sale), 3,000 is kept, F11
// fills the 5,000 left; 10 % off it is 500. Nothing is left to pay out.
// The charge deleted: 11,100, 900 paid out too much; F11 on the second row
// then gives 4,100 and its 10 % 410. Saved: cash out 7,000 + 4,100 - 410 =
// 10,690, the discount 410, the sales return 10,000 and its tax 1,100, the
// oil back at its cost of 30,000; the receivable is not touched.
TEST_F(ReturnSidesWalk, ChargesAndRefundsTakeOnlyAmountsAndTheRefundsNeverComeToMoreThanTheReturn)
{
    start();
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(oilback(w, "10000"));
    page(w, 3);
    kit::DataSet *e = w->module().sqlexpensesdetail;
    if (e->recordCount() == 0 && !e->editing())
        firstline(w->wgridexpenses);
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "salesexpid", Q("1"))) << said();
    struct tbad {
        const char *typed;
        bool told;
    };
    const tbad bad[] = {{"abc", false}, {"99999999999999999999", true}, {"", false}};
    for (const tbad &b : bad) {
        messages.clear();
        typecell(w->wgridexpenses, 0, "credit", Q(b.typed));
        EXPECT_EQ(e->fieldByName(Q("credit"))->asFloat(), 0) << b.typed;
        EXPECT_EQ(!messages.isEmpty(), b.told) << b.typed << ": " << said();
    }
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "credit", Q("-900")));
    page(w, 5);
    EXPECT_EQ(e->recordCount(), 0) << "a charge below zero kept";
    EXPECT_EQ(w->module().totals().salesnet, 11100);
    page(w, 3);
    if (e->recordCount() == 0 && !e->editing())
        firstline(w->wgridexpenses);
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "salesexpid", Q("1"))) << said();
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "credit", Q("900"))) << said();

    page(w, 5);
    EXPECT_EQ(e->recordCount(), 1) << said();
    EXPECT_EQ(s(w->wamtexpenses->text()), "900.0");
    EXPECT_EQ(s(w->wsalesnet->text()), "12,000.0");
    kit::DataSet *p = w->module().sqlpaymentdetail;
    if (p->recordCount() == 0 && !p->editing())
        firstline(w->wgridpayments);
    bool dialog = false;
    {
        QObject looking;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<tpaymentrefbase *>(&modal);
            if (!d || !d->isVisible())
                return false;
            dialog = true;
            d->reject();
            return true;
        }, 30, &looking);
        ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1"))) << said();
        QTest::qWait(150);
    }
    EXPECT_FALSE(dialog) << "cash asked for reference data";
    const tbad badpay[] = {{"abc", false}, {"99999999999999999999", true}, {"", false}, {"-5000", true}};
    for (const tbad &b : badpay) {
        messages.clear();
        typecell(w->wgridpayments, 0, "credit", Q(b.typed));
        EXPECT_EQ(p->fieldByName(Q("credit"))->asFloat(), 0) << b.typed;
        EXPECT_EQ(!messages.isEmpty(), b.told) << b.typed << ": " << said();
    }
    EXPECT_TRUE(said().find(s(getstr(Q("str_paymentnegative")))) != std::string::npos) << said();
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "credit", Q("7000")));
    const int amount = column(w->wgridpayments, "credit");
    ASSERT_TRUE(clickcell(w->wgridpayments, 0, amount));
    QTest::keyClick(w->wgridpayments, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(w->wgridpayments->model()->rowCount(), 2) << said();
    EXPECT_EQ(field(p, "paymenttype"), "1");
    // the first refund posted: 12,000 - 7,000 left
    EXPECT_EQ(paymentboxes(w), "12,000.0 7,000.0 0.0 5,000.0");
    ASSERT_TRUE(typecell(w->wgridpayments, 1, "credit", Q("8000")));
    EXPECT_EQ(p->fieldByName(Q("credit"))->asFloat(), 5000) << "the refunds above the return";
    ASSERT_TRUE(typecell(w->wgridpayments, 1, "credit", Q("3000")));
    EXPECT_EQ(p->fieldByName(Q("credit"))->asFloat(), 3000);
    ASSERT_TRUE(clickcell(w->wgridpayments, 1, amount));
    QTest::keyClick(w->wgridpayments, Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_EQ(p->fieldByName(Q("credit"))->asFloat(), 5000);
    ASSERT_TRUE(typecell(w->wgridpayments, 1, "discountpercent", Q("10")));
    EXPECT_EQ(p->fieldByName(Q("discountvalue"))->asFloat(), 500);
    page(w, 1);
    EXPECT_FALSE(p->editing());
    EXPECT_EQ(s(w->wamtpayment->text()), "12,000.0");
    EXPECT_EQ(s(w->wpayable->text()), "0.0");
    // on the refund page the cash discount counts as paid out too:
    // 12,000 - 500 - 12,000
    page(w, 5);
    EXPECT_EQ(paymentboxes(w), "12,000.0 12,000.0 500.0 -500.0");

    // the charge deleted by Ctrl+Delete
    page(w, 3);
    ASSERT_TRUE(clickcell(w->wgridexpenses, 0, column(w->wgridexpenses, "credit")));
    answer = QMessageBox::Yes;
    QTest::keyClick(w->wgridexpenses, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(e->recordCount(), 0);
    EXPECT_EQ(s(w->wamtexpenses->text()), "0.0");
    EXPECT_EQ(s(w->wsalesnet->text()), "11,100.0");
    EXPECT_EQ(s(w->wpayable->text()), "-900.0");
    page(w, 5);
    // the net falls by the charge: 11,100 - 500 - 12,000
    EXPECT_EQ(paymentboxes(w), "11,100.0 12,000.0 500.0 -1,400.0");
    ASSERT_TRUE(clickcell(w->wgridpayments, 1, amount));
    QTest::keyClick(w->wgridpayments, Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_EQ(p->fieldByName(Q("credit"))->asFloat(), 4100);
    EXPECT_EQ(p->fieldByName(Q("discountvalue"))->asFloat(), 410);
    page(w, 1);
    EXPECT_EQ(s(w->wpayable->text()), "0.0");
    page(w, 5);
    // 11,100 - 410 - (7,000 + 4,100)
    EXPECT_EQ(paymentboxes(w), "11,100.0 11,100.0 410.0 -410.0");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',0e0+credit,':',0e0+discountvalue) order by transid) "
                    "from salespayments where salesid='" + id + "'"),
              "1:7000:0,1:4100:410");
    EXPECT_EQ(value("select count(*) from salesexpensesdetail where salesid='" + id + "'"), "0");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+round(t,2)) order by accountid separator ' ') from "
                    "(select accountid,sum(debit-credit) t from journaltrans where jtid='" + id +
                    "' group by accountid) j"),
              "11.001:-10690 13.001:30000 21.004:1100 41.002:-410 41.003:10000 51.001:-30000");
}

// Coffee sold to the hotel, whose invoice gave 40 points (an earlier sale
// gave 60): 100 before the return. The return takes over the invoice's 40;
// 50 typed is held to the 40 the invoice holds, 30 typed leaves 70.
// Letters, a minus sign, a number too large and an empty box take nothing
// and keep the 30; saved, the return's point row takes 30 out.
TEST_F(ReturnSidesWalk, PointsTakenBackAreHeldToWhatTheInvoiceGaveAndRefuseWhatIsNoNumber)
{
    start();
    const std::string invoice = sale("C0003", {{"P0005", "2"}});
    ASSERT_FALSE(invoice.empty()) << said();
    exec("insert into salespoint (transdate,salesid,salesidref,customer,qtyin,qtyout) values (now(),'" + invoice +
         "','" + invoice + "','C0003',40,0),(now() - interval 1 day,'OLD-PT1','OLD-PT1','C0003',60,0)");
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    messages.clear();
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice));
    ASSERT_EQ(w->module().sqlsalesdetail->recordCount(), 1) << said();
    // no reward goods came over: the summary stays in front
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 0);
    page(w, 2);
    ASSERT_EQ(w->ttabwidget1->currentIndex(), 1);
    EXPECT_EQ(s(w->wamtpointbefore->text()), "100.0");
    EXPECT_EQ(s(w->wsalespoint->text()), "40.0") << said();
    EXPECT_EQ(s(w->wamtallpoint->text()), "60.0");
    typetab(w, w->wsalespoint, "50");
    EXPECT_EQ(s(w->wsalespoint->text()), "40.0");
    EXPECT_EQ(s(w->wamtallpoint->text()), "60.0");
    typetab(w, w->wsalespoint, "30");
    EXPECT_EQ(s(w->wsalespoint->text()), "30.0");
    EXPECT_EQ(s(w->wamtallpoint->text()), "70.0");
    for (const char *bad : {"abc", "-5", "99999999999999999999", ""}) {
        messages.clear();
        typetab(w, w->wsalespoint, bad);
        EXPECT_EQ(s(w->wsalespoint->text()), "30.0") << bad;
        EXPECT_EQ(w->module().points(), 30) << bad;
        if (*bad)
            EXPECT_FALSE(messages.isEmpty()) << bad << " refused without a word";
        if (*bad == '-')
            EXPECT_NE(said().find(s(getstr(Q("str_pointnegative")))), std::string::npos) << said();
    }
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select group_concat(concat(salesidref,':',customer,':',0e0+qtyin,':',0e0+qtyout)) from "
                    "salespoint where salesid='" + id + "'"),
              invoice + ":C0003:0:30");
}

// Oil back without an invoice in two lines at 100 a piece, 2 and 3 pieces,
// and a piece of rice at 100, 11 % tax on each line: the extra-tax page
// offers the oil with 5 pieces on a base of 500, with no tax until one is
// chosen; a luxury tax of 10 % on top gives 50; the rice's row 10 on 100.
// A row given a tax but no product is not kept. 600 + 66 + 60 = 726. The first
// oil line cut to one piece: the oil's row 4 pieces on 400, its tax 40,
// the rice's row as it was; 605 in all. An inclusive tax and the tax of
// none give 0; the luxury tax again 40. Letters and a number too large in
// the tax amount take nothing. Saved (refunded in cash, 605): the luxury
// taxes go back on the products' tax account with the line taxes,
// 55 + 50 = 105; the sales return 500; the oil and the rice back at their
// costs, 4 x 30,000 + 60,000.
TEST_F(ReturnSidesWalk, AnExtraTaxFollowsTheLinesOfItsProductAndGoesBackWithTheReturn)
{
    exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values (2,'LUX','Luxury tax',10,0,'01'),"
         "(3,'INC','Tax in the price',10,1,'01')");
    start();
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(oilback(w, "100"));
    kit::DataSet *l = w->module().sqlsalesdetail;
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("2")));
    key(w, Qt::Key_Escape);
    for (const auto &[product, qty] : {std::pair{"P0002", "3"}, std::pair{"P0001", "1"}}) {
        ASSERT_TRUE(clickcell(w->wgrid, w->wgrid->model()->rowCount() - 1)) << l->recordCount();
        QTest::keyClick(w->wgrid, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product))) << said();
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q(qty)));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("100")));
        key(w, Qt::Key_Escape);
    }
    page(w, 4);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->wgridtax);
    EXPECT_EQ(l->recordCount(), 3);
    kit::DataSet *x = w->module().sqlextratax;
    // a row's figures as held, "product:quantity:base:tax id:tax"
    auto row = [x](int r) {
        std::string out;
        for (const char *f : {"productid", "returnqty", "grossamount", "taxid", "returntax"})
            out += (out.empty() ? "" : ":") + s(x->displayValue(r, x->fieldByName(Q(f))->index()).toString());
        return out;
    };
    if (x->recordCount() == 0 && !x->editing())
        firstline(w->wgridtax);
    ASSERT_TRUE(typecell(w->wgridtax, 0, "productid", Q("P0002"))) << said();
    EXPECT_EQ(row(0), "P0002:5:500:0:0");
    EXPECT_EQ(field(x, "unit"), "PCS");
    ASSERT_TRUE(typecell(w->wgridtax, 0, "taxid", Q("2"))) << said();
    EXPECT_EQ(row(0), "P0002:5:500:2:50");
    // its quantity, unit and base are the oil lines' own, not typed into;
    // its tax amount is
    const struct {
        const char *field;
        bool typed;
    } cells[] = {{"returnqty", false}, {"unit", false}, {"grossamount", false}, {"returntax", true}};
    for (const auto &c : cells)
        EXPECT_EQ(opens(w->wgridtax, 0, c.field), c.typed) << c.field;
    EXPECT_EQ(row(0), "P0002:5:500:2:50");
    for (int n = 0; n < 3 && x->state() == kit::DataSetState::Insert && x->recordCount() == 0; ++n)
        QApplication::processEvents();
    // the rice's row: Down from the oil's starts it
    ASSERT_TRUE(clickcell(w->wgridtax, 0));
    QTest::keyClick(w->wgridtax, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(x->recordCount(), 1) << said();
    ASSERT_TRUE(typecell(w->wgridtax, 1, "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(w->wgridtax, 1, "taxid", Q("2"))) << said();
    EXPECT_EQ(row(1), "P0001:1:100:2:10");
    // Down past it starts a row; given a tax but no product, Down keeps
    // none of it, Escape drops it
    ASSERT_TRUE(clickcell(w->wgridtax, 1));
    QTest::keyClick(w->wgridtax, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(x->state(), kit::DataSetState::Insert);
    ASSERT_TRUE(typecell(w->wgridtax, 2, "taxid", Q("2"))) << said();
    if (x->state() == kit::DataSetState::Insert && clickcell(w->wgridtax, 2)) {
        QTest::keyClick(w->wgridtax, Qt::Key_Down);
        QApplication::processEvents();
    }
    EXPECT_EQ(x->recordCount(), 2) << "a row without a product kept";
    for (int n = 0; n < 3 && x->state() == kit::DataSetState::Insert; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    page(w, 1);
    EXPECT_FALSE(x->editing());
    EXPECT_EQ(x->recordCount(), 2);
    EXPECT_EQ(s(w->wsalesnet->text()), "726.0");

    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("1")));
    key(w, Qt::Key_Escape);
    page(w, 4);
    EXPECT_EQ(row(0), "P0002:4:400:2:40");
    EXPECT_EQ(row(1), "P0001:1:100:2:10");
    EXPECT_EQ(s(w->wsalesnet->text()), "605.0");
    for (const char *tax : {"3", "0"}) {
        ASSERT_TRUE(typecell(w->wgridtax, 0, "taxid", Q(tax))) << said();
        EXPECT_EQ(x->fieldByName(Q("returntax"))->asFloat(), 0) << tax;
    }
    ASSERT_TRUE(typecell(w->wgridtax, 0, "taxid", Q("2"))) << said();
    EXPECT_EQ(row(0), "P0002:4:400:2:40");
    // (Return in the last cell goes on to the next row)
    for (const char *bad : {"abc", "99999999999999999999"}) {
        typecell(w->wgridtax, 0, "returntax", Q(bad));
        for (int n = 0; n < 3 && x->state() == kit::DataSetState::Insert; ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
        EXPECT_EQ(row(0), "P0002:4:400:2:40") << bad;
    }
    page(w, 1);
    EXPECT_EQ(x->recordCount(), 2);
    EXPECT_EQ(s(w->wsalesnet->text()), "605.0");
    // the first F3 puts the refund on the payment page, the second saves
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+returnqty,':',0e0+grossamount,':',taxid,':',"
                    "0e0+returntax) order by transid) from salesextratax where salesid='" + id + "'"),
              "P0002:4:400:2:40,P0001:1:100:2:10");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+round(t,2)) order by accountid separator ' ') from "
                    "(select accountid,sum(debit-credit) t from journaltrans where jtid='" + id +
                    "' group by accountid) j"),
              "11.001:-605 13.001:180000 21.004:105 41.003:500 51.001:-180000");
}

// Rules give six pieces of oil and ten packs of noodles with each coffee:
// two coffees sold to the hotel gave twelve and twenty. Their return takes
// them over at their costs: the oil 30,000 (360,000 and 11 % tax 39,600),
// the noodles 2,500 (no tax). One coffee kept: the rules give six and ten.
// On the reward page, the oil's line (its product loaded as it is
// clicked, the noodles entered last): 20 typed is held to the 12 the invoice
// gave; 0 is refused and 1 offered (30,000 and 3,300); five at a price of
// 1,000 typed are 5,000 and 550; the box is one box of twelve (all the
// invoice gave) at 360,000 and 39,600; the tax of none gives 0, and 1,000
// typed as the tax 361,000. A product the invoice did not give is refused
// saying so. Saved, the rules' six and ten come back (the rules run at the
// save): the coffee 32,000 and its tax 3,520 off the receivable with the
// oil's tax 19,800: 55,320; the coffee, the oil and the noodles back at
// their costs, 25,000 out of the cost of sales and 180,000 + 25,000 out of
// the customer's reward account.
TEST_F(ReturnSidesWalk, RewardGoodsComeBackWithinWhatTheInvoiceGaveByTheKeysAndByTheRules)
{
    exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) values "
         "(7,'Oil with coffee',0,'v.ProductQuantity*6','P0002','PCS','WH'),"
         "(8,'Noodles with coffee',0,'v.ProductQuantity*10','P0003','PCS','WH')");
    exec("update product set salesproductrewardrules='7;8' where id='P0005'");
    exec("update customer set salesproductrewardrules='7;8' where id='C0003'");
    start();
    const std::string invoice = sale("C0003", {{"P0005", "2"}});
    ASSERT_FALSE(invoice.empty()) << said();
    ASSERT_EQ(value("select group_concat(concat(productid,':',0e0+salesqty,':',unit) order by productid) from "
                    "salesrewarddetail where salesid='" + invoice + "'"),
              "P0002:12:PCS,P0003:20:PCS");
    const double oil = std::stod(value("select 0e0+sum(invin-invout) from inventory where productid='P0002'"));
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    messages.clear();
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice));
    kit::DataSet *r = w->module().sqlRewardDetail;
    // a line's amounts as held, "product:quantity:unit:price:gross:tax:net"
    auto amounts = [r](int row) {
        std::string out;
        for (const char *f : {"productid", "returnqty", "unit", "price", "grossamount", "returntax", "netamount"})
            out += (out.empty() ? "" : ":") + s(r->displayValue(row, r->fieldByName(Q(f))->index()).toString());
        return out;
    };
    ASSERT_EQ(r->recordCount(), 2);
    EXPECT_EQ(amounts(0), "P0002:12:PCS:30000:360000:39600:399600");
    EXPECT_EQ(amounts(1), "P0003:20:PCS:2500:50000:0:50000");
    // the reward goods taken over are put in front
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 1) << "the reward page not shown after the take-over";
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("1")));
    key(w, Qt::Key_Escape);
    page(w, 2);
    ASSERT_EQ(w->ttabwidget1->currentIndex(), 1);
    ASSERT_EQ(r->recordCount(), 2);
    EXPECT_EQ(amounts(0), "P0002:6:PCS:30000:180000:19800:199800");
    EXPECT_EQ(amounts(1), "P0003:10:PCS:2500:25000:0:25000");
    struct tstep {
        const char *field, *typed, *after;
        bool told;
    };
    const tstep steps[] = {
        {"returnqty", "20", "P0002:12:PCS:30000:360000:39600:399600", false},
        {"returnqty", "0", "P0002:1:PCS:30000:30000:3300:33300", true},
        {"returnqty", "5", "P0002:5:PCS:30000:150000:16500:166500", false},
        {"price", "1000", "P0002:5:PCS:1000:5000:550:5550", false},
        {"unit", "BOX", "P0002:1:BOX:360000:360000:39600:399600", false},
        {"taxid", "0", "P0002:1:BOX:360000:360000:0:360000", false},
        {"returntax", "1000", "P0002:1:BOX:360000:360000:1000:361000", false},
    };
    for (const tstep &st : steps) {
        messages.clear();
        ASSERT_TRUE(typecell(w->wgridreward, 0, st.field, Q(st.typed))) << st.field;
        for (int n = 0; n < 3 && r->state() == kit::DataSetState::Insert; ++n) { // Return in the last cell
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
        EXPECT_EQ(amounts(0), st.after) << st.field << " " << st.typed;
        EXPECT_EQ(!messages.isEmpty(), st.told) << st.field << " " << st.typed << ": " << said();
    }
    newline(w->wgridreward);
    messages.clear();
    typecell(w->wgridreward, r->currentDisplayRow(), "productid", Q("P0001"));
    EXPECT_NE(said().find(s(getstr(Q("str_productnotmatch")))), std::string::npos) << said();
    for (int n = 0; n < 3 && r->state() == kit::DataSetState::Insert; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+returnqty,':',unit,':',0e0+price,':',"
                    "0e0+grossamount,':',0e0+returntax) order by productid) from salesrewarddetail where salesid='" +
                    id + "'"),
              "P0002:6:PCS:30000:180000:19800,P0003:10:PCS:2500:25000:0");
    EXPECT_EQ(std::stod(value("select 0e0+sum(invin-invout) from inventory where productid='P0002'")), oil + 6);
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+round(t,2)) order by accountid separator ' ') from "
                    "(select accountid,sum(debit-credit) t from journaltrans where jtid='" + id +
                    "' group by accountid) j"),
              "12.001:-55320 13.001:230000 21.004:23320 41.003:32000 51.001:-25000 52.002:-205000");
}

class RewardPageWalk : public ReturnSidesWalk {
protected:
    // Oil and noodles given with two coffees (the rules' store WH, the
    // noodles' alias NDL-9), the company keeping serial numbers or not:
    // the return window with the invoice taken over, on its reward page.
    tfrmsalesreturnfo *rewardreturn(bool serials)
    {
        exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) "
             "values (7,'Oil with coffee',0,'v.ProductQuantity*6','P0002','PCS','WH'),"
             "(8,'Noodles with coffee',0,'v.ProductQuantity*10','P0003','PCS','WH')");
        exec("update product set salesproductrewardrules='7;8' where id='P0005'");
        exec("update customer set salesproductrewardrules='7;8' where id='C0003'");
        exec("update product set aliasid='NDL-9' where id='P0003'");
        exec(std::string("update company set usesnproduct=") + (serials ? "1" : "0"));
        start();
        const std::string invoice = sale("C0003", {{"P0005", "2"}});
        EXPECT_FALSE(invoice.empty()) << said();
        tfrmsalesreturnfo *w = returnwindow();
        EXPECT_NE(w, nullptr) << said();
        if (!w || invoice.empty())
            return nullptr;
        barkey(w, Qt::Key_F1);
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, "C0003");
        pickinvoice(w, invoice);
        page(w, 2);
        return w;
    }
    static bool editable(kit::DbGrid *g, int row, const char *field)
    {
        return g->model()->flags(g->model()->index(row, column(g, field))) & Qt::ItemIsEditable;
    }
    // The reward page shows where each line goes back to (WH, under its
    // title), and the serial and expiry, the expiry not typed into; the
    // serial only where the company keeps serial numbers.
    void departementandserial(bool serials)
    {
        tfrmsalesreturnfo *w = rewardreturn(serials);
        ASSERT_NE(w, nullptr);
        kit::DbGrid *g = w->wgridreward;
        ASSERT_EQ(w->module().sqlRewardDetail->recordCount(), 2);
        for (const char *f : {"departement", "snproduct", "expireddate"}) {
            ASSERT_GE(column(g, f), 0) << f;
            EXPECT_FALSE(g->isColumnHidden(column(g, f))) << f;
        }
        const int dep = column(g, "departement");
        EXPECT_EQ(s(g->model()->headerData(dep, Qt::Horizontal).toString()), s(getstr(Q("str_departement"))));
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(s(g->model()->index(row, dep).data().toString()), "WH") << row;
        EXPECT_TRUE(editable(g, 0, "departement"));
        EXPECT_EQ(editable(g, 0, "snproduct"), serials);
        EXPECT_FALSE(editable(g, 0, "expireddate"));
    }
};

TEST_F(RewardPageWalk, TheDepartementAndTheSerialOfEachLineAreShown) { departementandserial(true); }
TEST_F(RewardPageWalk, WithoutSerialNumbersTheSerialIsNotTypedInto) { departementandserial(false); }

// The noodles' alias typed over their id is put back as the id, at their
// cost of 2,500: 20 x 2,500 = 50,000.
TEST_F(RewardPageWalk, AnAliasTypedIsPutBackAsTheProductsId)
{
    tfrmsalesreturnfo *w = rewardreturn(true);
    ASSERT_NE(w, nullptr);
    kit::DbGrid *g = w->wgridreward;
    kit::DataSet *r = w->module().sqlRewardDetail;
    ASSERT_EQ(r->recordCount(), 2);
    auto amounts = [r](int row) {
        std::string out;
        for (const char *f : {"productid", "returnqty", "unit", "price", "grossamount", "netamount"})
            out += (out.empty() ? "" : ":") + s(r->displayValue(row, r->fieldByName(Q(f))->index()).toString());
        return out;
    };
    EXPECT_EQ(amounts(1), "P0003:20:PCS:2500:50000:50000");
    messages.clear();
    ASSERT_TRUE(typecell(g, 1, "productid", Q("NDL-9"))) << said();
    for (int n = 0; n < 3 && r->state() == kit::DataSetState::Insert; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    EXPECT_EQ(amounts(1), "P0003:20:PCS:2500:50000:50000") << said();
}

// Two coffees and a rice sold to the hotel, the rules giving six oil and
// ten noodles a coffee; the invoice taken over, its 12 and 20 shown on the
// reward page. The reward goods follow the lines as the rules give them:
// the coffee typed down to one and the lines left for the discount box,
// 6 and 10, the reward page put in front; back on the lines (the summary
// page shown), the coffee typed up to two and, still in the lines, the
// rice's line taken out with Ctrl+Delete: 12 and 20 again, the reward
// page in front. Saved from the summary page, the reward page is shown
// once more with what was saved.
TEST_F(ReturnSidesWalk, TheRewardGoodsFollowTheLinesWhenALineGoesAndWhenTheLinesAreLeft)
{
    exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) values "
         "(7,'Oil with coffee',0,'v.ProductQuantity*6','P0002','PCS','WH'),"
         "(8,'Noodles with coffee',0,'v.ProductQuantity*10','P0003','PCS','WH')");
    exec("update product set salesproductrewardrules='7;8' where id='P0005'");
    exec("update customer set salesproductrewardrules='7;8' where id='C0003'");
    start();
    const std::string invoice = sale("C0003", {{"P0005", "2"}, {"P0001", "1"}});
    ASSERT_FALSE(invoice.empty()) << said();
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    messages.clear();
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice));
    kit::DataSet *l = w->module().sqlsalesdetail, *r = w->module().sqlRewardDetail;
    const auto rewards = [r] {
        std::string out;
        for (int row = 0; row < r->displayRowCount(); ++row)
            out += (out.empty() ? "" : ",") +
                   s(r->displayValue(row, r->fieldByName(Q("productid"))->index()).toString()) + ":" +
                   s(r->displayValue(row, r->fieldByName(Q("returnqty"))->index()).toString());
        return out;
    };
    const auto row = [l](const char *product) {
        for (int i = 0; i < l->displayRowCount(); ++i)
            if (l->displayValue(i, l->fieldByName(Q("productid"))->index()).toString() == Q(product))
                return i;
        return -1;
    };
    ASSERT_EQ(l->recordCount(), 2);
    EXPECT_EQ(rewards(), "P0002:12,P0003:20");
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 1);

    page(w, 1);
    ASSERT_EQ(w->ttabwidget1->currentIndex(), 0);
    ASSERT_TRUE(typecell(w->wgrid, row("P0005"), "returnqty", Q("1")));
    EXPECT_EQ(rewards(), "P0002:12,P0003:20"); // still in the lines
    messages.clear();
    activate(w->wpercentdisc2);
    QTest::mouseClick(w->wpercentdisc2, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(rewards(), "P0002:6,P0003:10") << said();
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 1) << "the reward page not put in front when the lines were left";
    EXPECT_TRUE(messages.isEmpty()) << said();

    page(w, 1);
    ASSERT_EQ(w->ttabwidget1->currentIndex(), 0);
    ASSERT_TRUE(typecell(w->wgrid, row("P0005"), "returnqty", Q("2")));
    ASSERT_TRUE(clickcell(w->wgrid, row("P0001")));
    answer = QMessageBox::Yes;
    QTest::keyClick(w->wgrid, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(l->recordCount(), 1) << said();
    EXPECT_TRUE(w->wgrid->hasFocus() || w->wgrid->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(rewards(), "P0002:12,P0003:20") << said();
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 1) << "the reward page not put in front when a line went";

    page(w, 1);
    ASSERT_EQ(w->ttabwidget1->currentIndex(), 0);
    ASSERT_NO_FATAL_FAILURE(save(w));
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 1) << "the reward page not put in front by the save";
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+returnqty) order by productid) from "
                    "salesrewarddetail where salesid='" + id + "'"),
              "P0002:12,P0003:20");
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+returnqty) order by productid) from salesdetail "
                    "where salesid='" + id + "'"),
              "P0005:2");
    // saved, it is only shown: the lines looked at and left move no page
    page(w, 1);
    ASSERT_EQ(w->ttabwidget1->currentIndex(), 0);
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    activate(w->wpercentdisc2);
    QTest::mouseClick(w->wpercentdisc2, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 0);
    EXPECT_EQ(rewards(), "P0002:12,P0003:20");
    // a second return of the invoice: the rice alone is still open, with
    // no reward goods: the page stays where it is
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlsales->editing()) << said();
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice));
    EXPECT_EQ(l->recordCount(), 1);
    EXPECT_EQ(rewards(), "");
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 0);
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    activate(w->wpercentdisc2);
    QTest::mouseClick(w->wpercentdisc2, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 0);
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    EXPECT_FALSE(w->module().sqlsales->editing()) << said();
}

// An invoice of today that gave the shop two fans with a coffee, FAN-0001
// and FAN-0002 at 240,000 each (the fan's cost is 250,000), FAN-0002 to
// be checked by the end of May 2027. Taken over, FAN-0002's line is taken
// out again; a new reward line left without a product, FAN-0002 typed as
// its serial: the fan comes back as the line posted last gave it, at
// 240,000, with FAN-0002's date, and one of it.
TEST_F(RewardPageWalk, ASerialTypedIntoALineWithoutAProductBringsTheRewardPostedLast)
{
    exec("update company set usesnproduct=1");
    exec("insert into sales (salesid,salesidref,kind,customerid,billto,division,salesdate,salestime,currtrans,"
         "ratedefault,rateused,duedays) values ('I/SI-W00077','I/SI-W00077',0,'C0002','C0002','HO',current_date,"
         "'08:00:00','IDR',1,1,30)");
    exec("insert into salesdetail (salesid,salesidref,transdate,departement,productid,salesqty,returnqty,unit,price,"
         "grossamount,valuedisc,salestax,returntax,netamount) values ('I/SI-W00077','I/SI-W00077',current_date,'WH',"
         "'P0005',1,0,'PCS',32000,32000,0,0,0,32000)");
    exec("insert into salesrewarddetail (transdate,salesid,salesidref,productid,snproduct,expireddate,salesqty,"
         "returnqty,unit,price,taxid,memo,departement) values "
         "(current_date,'I/SI-W00077','I/SI-W00077','P0007','FAN-0001',null,1,0,'PCS',240000,0,'-','WH'),"
         "(current_date,'I/SI-W00077','I/SI-W00077','P0007','FAN-0002','2027-05-31',1,0,'PCS',240000,0,'-','WH')");
    start();
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    messages.clear();
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, "I/SI-W00077"));
    page(w, 2);
    kit::DbGrid *g = w->wgridreward;
    kit::DataSet *r = w->module().sqlRewardDetail;
    const auto line = [r](int row) {
        std::string out;
        for (const char *f : {"productid", "snproduct", "expireddate", "returnqty", "price", "grossamount"})
            out += (out.empty() ? "" : ":") + s(r->displayValue(row, r->fieldByName(Q(f))->index()).toString());
        return out;
    };
    ASSERT_EQ(r->recordCount(), 2) << said();
    int second = line(0).find("FAN-0002") != std::string::npos ? 0 : 1;
    ASSERT_NE(line(second).find("FAN-0002"), std::string::npos) << line(second);
    ASSERT_TRUE(clickcell(g, second));
    answer = QMessageBox::Yes;
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(r->recordCount(), 1) << said();
    EXPECT_EQ(line(0).rfind("P0007:FAN-0001:", 0), 0u) << line(0);

    newline(g);
    ASSERT_EQ(r->state(), kit::DataSetState::Insert);
    const int row = r->currentDisplayRow();
    messages.clear();
    ASSERT_TRUE(typecell(g, row, "snproduct", Q("FAN-0002"))) << said();
    EXPECT_EQ(line(row), "P0007:FAN-0002:2027-05-31:1:240000:240000") << said();
    // FAN-0001's line priced 230,000 and posted last; FAN-0002 typed again
    // into its own line, which has its product: the line stays as it is
    const auto at = [r, &line](const char *sn) {
        for (int i = 0; i < r->displayRowCount(); ++i)
            if (line(i).find(sn) != std::string::npos)
                return i;
        return -1;
    };
    ASSERT_TRUE(clickcell(g, at("FAN-0001")));
    ASSERT_EQ(r->recordCount(), 2) << said();
    ASSERT_TRUE(typecell(g, at("FAN-0001"), "price", Q("230000")));
    ASSERT_TRUE(clickcell(g, at("FAN-0002")));
    ASSERT_EQ(line(at("FAN-0001")), "P0007:FAN-0001::1:230000:230000") << said();
    ASSERT_TRUE(typecell(g, at("FAN-0002"), "snproduct", Q("FAN-0002"))) << said();
    EXPECT_EQ(line(at("FAN-0002")), "P0007:FAN-0002:2027-05-31:1:240000:240000") << said();
    for (int n = 0; n < 3 && r->editing(); ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
}

// A clerk whose own store is the back store: a reward line he adds goes
// back there; once his store is one the head office does not have, the
// line takes the store the list stands on.
TEST_F(RewardPageWalk, ANewRewardLineGoesBackToTheClerksOwnStoreWhenTheDivisionHasIt)
{
    exec("insert into departement (id,name,description,division,isactive) values ('WH2','Back store','','HO',1)");
    exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) "
         "values (7,'Oil with coffee',0,'v.ProductQuantity*6','P0002','PCS','WH'),"
         "(8,'Noodles with coffee',0,'v.ProductQuantity*10','P0003','PCS','WH')");
    exec("update product set salesproductrewardrules='7;8' where id='P0005'");
    exec("update customer set salesproductrewardrules='7;8' where id='C0003'");
    start();
    const std::string invoice = sale("C0003", {{"P0005", "2"}});
    ASSERT_FALSE(invoice.empty()) << said();
    const QString pw = QStringLiteral("store 3"), yes = QStringLiteral("True");
    struct tcase {
        const char *store, *expected;
        QString clerk;
    } cases[] = {{"WH2", "WH2", {}}, {"XX9", nullptr, {}}};
    int n = 0;
    for (tcase &c : cases) {
        c.clerk = QStringLiteral("rrc%1x%2").arg(::getpid()).arg(++n);
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, c.clerk, pw,
                               {{Q("054001"), yes}, {Q("054002"), yes}, {Q("054007"), yes}, {Q("054013"), yes},
                                {Q("004002"), Q(c.store)}});
    }
    const std::shared_ptr<void> drop(nullptr, [&](void *) {
        for (const tcase &c : cases)
            dropaccount(c.clerk);
    });
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.store);
        ASSERT_TRUE(relogin(c.clerk, pw)) << said();
        tfrmsalesreturnfo *w = returnwindow();
        ASSERT_NE(w, nullptr) << said();
        messages.clear();
        barkey(w, Qt::Key_F1);
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, "C0003");
        ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice));
        page(w, 2);
        kit::DataSet *r = w->module().sqlRewardDetail;
        // the oil and noodles taken over go back to WH: moving from one to
        // the other puts the store list there
        ASSERT_EQ(r->recordCount(), 2);
        ASSERT_TRUE(clickcell(w->wgridreward, 1));
        ASSERT_TRUE(clickcell(w->wgridreward, 0));
        newline(w->wgridreward);
        ASSERT_EQ(r->state(), kit::DataSetState::Insert);
        const QString dep = r->fieldByName(Q("departement"))->asString();
        if (c.expected)
            EXPECT_EQ(s(dep), c.expected);
        else
            EXPECT_TRUE(dep == Q("WH") || dep == Q("WH2")) << s(dep);
        // the departement column is shown: the cursor starts there
        EXPECT_EQ(w->wgridreward->currentIndex().column(), column(w->wgridreward, "departement"));
        for (int n = 0; n < 3 && r->state() == kit::DataSetState::Insert; ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        ASSERT_FALSE(w->module().sqlsales->editing()) << said();
    }
}

class DeliveryLinesWalk : public ReturnSidesWalk {
protected:
    tfrmpresalesfo *deliverywindow()
    {
        return qobject_cast<tfrmpresalesfo *>(docwindow("sales|deliveryorder", "frmpresalesfo"));
    }
    // The lines as the grid shows them: "product:quantity[:R]", R for a reward.
    static std::string lines(kit::DbGrid *g)
    {
        const int p = column(g, "productid"), q = column(g, "salesqty"), r = column(g, "reward");
        std::string out;
        for (int row = 0; row < g->model()->rowCount(); ++row) {
            QString n = g->model()->index(row, q).data().toString();
            n.remove(u',');
            const QVariant rew = g->model()->index(row, r).data(Qt::CheckStateRole);
            out += (out.empty() ? "" : ",") + s(g->model()->index(row, p).data().toString()) + ":" +
                   s(QString::number(n.toDouble())) + (rew.toInt() == Qt::Checked ? ":R" : "");
        }
        return out;
    }
};

// A sales order for the shop of 5 rice (5 % off) and 8 oil with 2 noodles
// given free. Its number typed into the order box of a new delivery order:
// the customer, the memo and the shipment come over, the rice and the oil
// in full at the order's price, tax and discount, the noodles as a reward
// line. The rice cut to 3 and saved (the order kept open): 3 rice, 8 oil
// and 2 noodles out of stock. A second delivery order takes over what is
// left: 2 rice (the oil is all delivered) and the 2 noodles again (reward
// goods are not reduced); an unknown number changes nothing. The first one
// opened again and its order taken over anew: its own lines do not count
// as delivered (only the other delivery orders' do), so all 5 rice and 8
// oil come back.
TEST_F(DeliveryLinesWalk, ASalesOrderTakenOverLessWhatOtherDeliveryOrdersDeliveredWithItsRewardGoodsInFull)
{
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,shipment,memo,usercreate) values ('I/SO-W00002','I/SO-W00002',curdate(),'08:00:00',0,"
         "'C0002','IDR',1,1,'HO',1,'Before noon','" + s(user) + "')");
    exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "taxid,salestax,percentdisc,valuedisc,netamount,memo,departement) values "
         "(now(),'I/SO-W00002','I/SO-W00002','P0001',5,'PCS',72000,360000,1,0,'5',18000,342000,'-','WH'),"
         "(now(),'I/SO-W00002','I/SO-W00002','P0002',8,'PCS',36500,292000,0,0,'',0,292000,'-','WH')");
    exec("insert into salesorderrewarddetail (transdate,salesid,salesidref,productid,salesqty,unit,price,taxid,memo,"
         "departement) values (now(),'I/SO-W00002','I/SO-W00002','P0003',2,'PCS',0,0,'-','WH')");
    start();
    auto stock = [this](const char *p) {
        return std::stod(value(std::string("select 0e0+sum(invin-invout) from inventory where productid='") + p + "'"));
    };
    const double rice = stock("P0001"), oil = stock("P0002"), noodles = stock("P0003");
    tfrmpresalesfo *w = deliverywindow();
    ASSERT_NE(w, nullptr) << said();
    messages.clear();
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->worderid, "I/SO-W00002");
    kit::DataSet *h = w->module().sqlsales, *l = w->module().sqlsalesdetail;
    EXPECT_EQ(field(h, "customerid"), "C0002");
    EXPECT_EQ(field(h, "memo"), "Before noon");
    EXPECT_EQ(field(h, "shipment"), "1");
    EXPECT_EQ(lines(w->wgrid), "P0001:5,P0002:8,P0003:2:R");
    l->first();
    EXPECT_EQ(field(l, "price") + ":" + field(l, "taxid") + ":" + field(l, "percentdisc"), "72000:1:5");
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("3")));
    key(w, Qt::Key_Escape);
    answer = QMessageBox::Yes; // saved, the order kept open
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string first = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+salesqty,':',reward) order by transid) from "
                    "deliveryorderdetail where salesid='" + first + "'"),
              "P0001:3:0,P0002:8:0,P0003:2:1");
    EXPECT_EQ(stock("P0001"), rice - 3);
    EXPECT_EQ(stock("P0002"), oil - 8);
    EXPECT_EQ(stock("P0003"), noodles - 2);
    EXPECT_EQ(value("select kind from salesorder where salesid='I/SO-W00002'"), "0");

    messages.clear();
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->worderid, "I/SO-W00002");
    EXPECT_EQ(lines(w->wgrid), "P0001:2,P0003:2:R") << said();
    typetab(w, w->worderid, "I/SO-NONE");
    EXPECT_EQ(lines(w->wgrid), "P0001:2,P0003:2:R") << said();
    EXPECT_EQ(field(h, "customerid"), "C0002");
    messages.clear();
    w->wbuttonsdetail->docancel();
    QApplication::processEvents();
    EXPECT_FALSE(h->editing());

    ASSERT_TRUE(clickrow(w->findChild<QTableView *>(), Q(first.c_str())) || s(w->docmodule()->documentid()) == first)
        << s(w->docmodule()->documentid());
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << said();
    typetab(w, w->worderid, "I/SO-W00002");
    EXPECT_EQ(lines(w->wgrid), "P0001:5,P0002:8,P0003:2:R") << said();
    w->wbuttonsdetail->docancel();
    QApplication::processEvents();
}

// Ten boxes of twelve rice asked for: with 100 pieces in stock the shop
// keeps its minimum of 4, so 96 pieces go, 8 boxes; with a minimum of 97,
// 3 pieces, a quarter of a box; with a minimum above the stock, none. Each
// cut is told. Letters, a number too large and an empty cell take nothing;
// a minus sign makes it none. Saved, 96 pieces leave.
TEST_F(DeliveryLinesWalk, ADeliveryLineIsHeldToTheStockAboveTheMinimumInTheUnitTyped)
{
    start();
    ASSERT_EQ(value("select 0e0+sum(invin-invout) from inventory where productid='P0001' and division='HO' and "
                    "departement='WH'"),
              "100");
    tfrmpresalesfo *w = deliverywindow();
    ASSERT_NE(w, nullptr) << said();
    messages.clear();
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    firstline(w->wgrid);
    kit::DataSet *l = w->module().sqlsalesdetail;
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "unit", Q("BOX"))) << said();
    struct tcase {
        int minimum;
        double boxes;
    };
    for (const tcase &c : {tcase{97, 0.25}, tcase{101, 0}, tcase{4, 8}}) {
        exec("update product set minimum=" + std::to_string(c.minimum) + " where id='P0001'");
        messages.clear();
        ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("10")));
        EXPECT_DOUBLE_EQ(l->fieldByName(Q("salesqty"))->asFloat(), c.boxes) << c.minimum;
        EXPECT_NE(said().find(s(getstr(Q("str_qtyadjusted")))), std::string::npos) << c.minimum << ": " << said();
    }
    for (const char *bad : {"abc", "99999999999999999999", ""}) {
        typecell(w->wgrid, 0, "salesqty", Q(bad));
        EXPECT_DOUBLE_EQ(l->fieldByName(Q("salesqty"))->asFloat(), 8) << bad;
    }
    // a quantity below zero is none, as the stock check makes it
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("-5")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("salesqty"))->asFloat(), 0);
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("10")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("salesqty"))->asFloat(), 8);
    key(w, Qt::Key_Escape);
    EXPECT_EQ(lines(w->wgrid), "P0001:8");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+invout,':',transtype)) from inventory where "
                    "transid='" + id + "'"),
              "P0001:96:17");
}

} // namespace
