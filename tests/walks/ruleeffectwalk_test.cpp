// Rules and master rows typed in their windows and met where they bite: a
// payment discount rule ticked for a customer discounting the payment of
// its invoice, a currency's rate converting an invoice in it; each window opened from the main menu, rows typed cell by
// cell and saved from the keyboard, and the document's rows and journal
// looked at in the database.
#include "app/langtexts.h"
#include "kit/widgets/dbgrid.h"
#include "app/frmoptions.h"
#include "masterdata/company.h"
#include "masterdata/masterframe.h"
#include "masterdata/ruleframe.h"
#include "masterdata/rulesample.h"
#include "masterdata/selectrules.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QLineEdit>
#include <map>
#include <QTableWidget>
#include <QToolButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class RuleEffectWalk : public ztest::ProgramWalk {
protected:
    // A new row of the window's grid (F1), its cells typed in order, F3.
    void saverow(tmasterframefo *w, const std::vector<std::pair<const char *, QString>> &cells)
    {
        barkey(w, Qt::Key_F1);
        kit::DataSet *q = w->wgrid->dataSet();
        ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        const int row = q->currentDisplayRow();
        for (const auto &[field, text] : cells)
            ASSERT_TRUE(typecell(w->wgrid, row, field, text)) << field;
        barkey(w, Qt::Key_F3);
    }
    // The "..." button of a cell of the current row clicked: the rule
    // picker shown ticks the rows of `ids` by a click, Home and Space
    // each, OK.
    void pickrules(kit::DbGrid *g, const char *field, const std::vector<const char *> &ids)
    {
        const int row = g->dataSet()->currentDisplayRow();
        const int column = g->gridmodel().columnOf(Q(field));
        ASSERT_GE(column, 0) << field;
        ASSERT_TRUE(clickcell(g, row, column));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, column)).center());
        QApplication::processEvents();
        QToolButton *button = nullptr;
        for (QToolButton *b : g->viewport()->findChildren<QToolButton *>())
            if (b->isVisible())
                button = b;
        ASSERT_NE(button, nullptr) << field;
        bool seen = false;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<tfrmselectrulesfo *>(&modal);
            if (!d)
                return false;
            seen = true;
            activate(d);
            for (const char *id : ids) {
                EXPECT_TRUE(clickrow(d->wgrid, Q(id))) << id;
                QTest::keyClick(d->wgrid, Qt::Key_Home); // the tick's column
                QTest::keyClick(d->wgrid, Qt::Key_Space);
                QApplication::processEvents();
            }
            QTest::mouseClick(d->btnok, Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(seen) << field;
    }
};

// Two payment discount rules typed in their window, two percent and one
// percent of the payment as an amount, ticked for Toko Makmur in the
// customers window. Two bags of rice at its level-2 price of 70000 are
// 140000, with the 11 percent tax 155400. A cash payment of 100000 typed
// (Return leaves the cursor in the percent cell as it stands) is
// discounted 2 percent, 2000, and the amount rule's 100000 / 100 = 1000:
// 3000 in all, kept through F3. The payment settles 100000 of the
// 155400, so 55400 is owed; the till takes 100000 - 3000 = 97000 and the
// cash type's discount account the 3000.
TEST_F(RuleEffectWalk, APaymentDiscountRuleTickedForTheCustomerDiscountsThePaymentOfItsInvoice)
{
    start();
    auto *r = openmenu<tmasterframefo>("general|paymentdiscrules");
    ASSERT_NE(r, nullptr) << s(messages.join(u'\n'));
    messages.clear();
    saverow(r, {{"id", Q("3")}, {"description", Q("Early two")}, {"kind", Q("0")}, {"formula", Q("2")}});
    saverow(r, {{"id", Q("4")}, {"description", Q("One of the payment")}, {"kind", Q("1")},
                {"formula", Q("v.SalesPayment/100")}});
    EXPECT_EQ(value("select group_concat(concat(id,':',kind,':',formula) order by id) from paymentdiscrules"),
              "3:0:2,4:1:v.SalesPayment/100")
        << s(messages.join(u'\n'));
    r->close();
    QApplication::processEvents();

    auto *c = openmenu<tmasterframefo>("sales|customer");
    ASSERT_NE(c, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickrow(c->gridgroup, Q("WHOLESALE")));
    QTest::qWait(700);
    ASSERT_TRUE(clickrow(c->wgrid, Q("C0002"))) << s(gridrows(c->wgrid));
    pickrules(c->wgrid, "paymentdiscrules", {"3", "4"});
    EXPECT_EQ(s(c->wgrid->dataSet()->fieldByName(Q("paymentdiscrules"))->asString()), "3;4");
    answer = QMessageBox::Yes;
    barkey(c, Qt::Key_F3);
    EXPECT_EQ(value("select paymentdiscrules from customer where id='C0002'"), "3;4") << s(messages.join(u'\n'));
    c->close();
    QApplication::processEvents();

    auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    type(w->wcustomerid, Q("C0002"));
    key(w, Qt::Key_Tab);
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("2")));
    const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    key(w, Qt::Key_6, Qt::ControlModifier);
    QApplication::processEvents();
    kit::DbGrid *g = w->wgridpayments;
    ASSERT_EQ(g->model()->rowCount(), 1) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(g, 0, "debit", Q("100000")));
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("discountpercent"))->asFloat(), 2.0) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("discountvalue"))->asFloat(), 3000.0);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('/',paymenttype,round(debit),discountpercent,round(discountvalue)) from "
                    "salespayments where salesid='" + id + "'"),
              "1/100000/2/3000");
    EXPECT_EQ(value("select round(sum(debit-credit)) from journaltrans where jtid='" + id + "' and accountid='12.001'"),
              "55400");
    EXPECT_EQ(value("select round(sum(debit-credit)) from journaltrans where jtid='" + id + "' and accountid='11.001'"),
              "97000");
    EXPECT_EQ(value("select round(sum(debit-credit)) from journaltrans where jtid='" + id + "' and accountid='41.002'"),
              "3000");
}

// The Singapore dollar's rate typed as 1.25 (it was 1.35) in the company
// window's currency list and saved. An invoice to Toko Makmur in Singapore
// dollars takes that rate, over the rupiah's 15500; two bags of rice typed
// at 10 dollars are 20, with the 11 percent tax 22.20. Posted in rupiah at
// 15500 / 1.25 = 12400 a dollar: 22.20 x 12400 = 275280 owed, 20 x 12400
// = 248000 sales and 2.20 x 12400 = 27280 tax.
TEST_F(RuleEffectWalk, ACurrencyRateTypedInTheCompanyWindowConvertsAnInvoiceInThatCurrency)
{
    start();
    auto *co = openmenu<tfrmcompanyfo>("general|company");
    ASSERT_NE(co, nullptr) << s(messages.join(u'\n'));
    clicktab(co->ttabwidget1, 2);
    kit::DbGrid *cg = co->gridcurrency;
    ASSERT_TRUE(clickrow(cg, Q("SGD")));
    ASSERT_TRUE(typecell(cg, cg->currentIndex().row(), "rate", Q("1.25")));
    barkey(cg, Qt::Key_F3, Qt::ControlModifier);
    ASSERT_EQ(value("select rate from currencies where id='SGD'"), "1.25") << s(messages.join(u'\n'));
    co->close();
    QApplication::processEvents();

    auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    type(w->wcustomerid, Q("C0002"));
    key(w, Qt::Key_Tab);
    activate(w->wcurrency);
    w->wcurrency->setFocus();
    const int sgd = w->wcurrency->findText(Q("SGD"), Qt::MatchStartsWith);
    ASSERT_GE(sgd, 0);
    for (int i = 0; i < w->wcurrency->count() && w->wcurrency->currentIndex() != sgd; ++i) {
        QTest::keyClick(w->wcurrency, w->wcurrency->currentIndex() < sgd ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
    }
    key(w, Qt::Key_Tab);
    EXPECT_EQ(s(w->module().sqlsales->fieldByName(Q("currtrans"))->asString()), "SGD") << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(w->module().sqlsales->fieldByName(Q("rateused"))->asFloat(), 1.25);
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("2")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "price", Q("10")));
    const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('/',currtrans,round(ratedefault),rateused) from sales where salesid='" + id + "'"),
              "SGD/15500/1.25");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',round(sum_d),':',round(sum_c)) order by accountid) from "
                    "(select accountid,sum(debit) sum_d,sum(credit) sum_c from journaltrans where jtid='" + id +
                    "' and accountid in ('12.001','41.001','21.004') group by accountid) t"),
              "12.001:275280:0,21.004:0:27280,41.001:0:248000");
}

// A row that documents or members still name is not deleted: F5 (Ctrl+F5
// on a group) answered Yes says which table uses it, and the row stays in
// the list and the table; a customer no document names goes, and so does a
// tax no product names. The invoice,
// the purchase and the down payment are there before the windows open.
TEST_F(RuleEffectWalk, ARowStillUsedIsRefusedItsDeletionWithTheTableThatUsesIt)
{
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,debit) values "
         "('DP-1','HO','C0003',now(),1,50000)");
    exec("insert into sales (salesid,salesidref,salesdate,customerid,salesmanid,division,currtrans) values "
         "('INV-X','INV-X',now(),'C0002','S002','HO','IDR')");
    exec("insert into purchase (purchaseid,purchaseidref,purchasedate,supplierid,division,currtrans) values "
         "('PI-X','PI-X',now(),'V0002','HO','IDR')");
    exec("insert into salespayments (salesid,salesidref,debit,paymenttype,kind,accepted) values "
         "('INV-X','INV-X',1000,2,0,1)");
    exec("insert into customer (id,name,customergroup,country,activeuntil,isactive,receivableacc,salesdiscacc,"
         "gainlossreceivableacc,rewardacc,downpaymentacc) values "
         "('C0009','Nobody yet','GENERAL','ID','9999-12-31',1,'12.001','41.002','42.004','52.002','21.003')");
    exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values (7,'OLD','Old rate',10,0,'01')");
    start();
    struct tcase {
        const char *menu, *group, *row; // no row: the group itself
        const char *table, *usedin;      // usedin empty: deleted
    } cases[] = {
        {"sales|customer", "WHOLESALE", "C0002", "customer", "sales"},
        {"sales|customer", "GENERAL", "C0003", "customer", "customerdp"},
        {"sales|customer", "WHOLESALE", nullptr, "customergroup", "customer"},
        {"sales|customer", "GENERAL", "C0009", "customer", ""},
        {"purchase|supplier", "GENERAL", "V0002", "supplier", "purchase"},
        {"sales|salesman", "GENERAL", "S002", "salesman", "sales"},
        {"general|payments", nullptr, "Bank transfer", "paymenttype", "salespayments"},
        // the rice and the oil are taxed by VAT; no product names OLD
        {"general|tax", nullptr, "VAT", "taxes", "product"},
        {"general|tax", nullptr, "OLD", "taxes", ""},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + (c.row ? c.row : c.group));
        auto *w = openmenu<tmasterframefo>(c.menu);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (c.group) {
            ASSERT_TRUE(clickrow(w->gridgroup, Q(c.group)));
            QTest::qWait(700);
        }
        kit::DbGrid *g = c.row ? w->wgrid : w->gridgroup;
        const QString id = Q(c.row ? c.row : c.group);
        ASSERT_TRUE(clickrow(g, id)) << s(gridrows(g));
        const QString key = g->dataSet()->fieldByName(Q("id"))->asString();
        const std::string stored = "select count(*) from " + std::string(c.table) + " where id='" + s(key) + "'";
        const int rows = g->model()->rowCount();
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F5, c.row ? Qt::NoModifier : Qt::ControlModifier);
        QApplication::processEvents();
        if (*c.usedin) {
            EXPECT_TRUE(messages.contains(getstr(Q("str_recordinuse")).arg(key, Q(c.usedin))))
                << s(messages.join(u'\n'));
            EXPECT_EQ(value(stored), "1");
            EXPECT_EQ(g->model()->rowCount(), rows);
        } else {
            EXPECT_EQ(value(stored), "0") << s(messages.join(u'\n'));
            EXPECT_EQ(g->model()->rowCount(), rows - 1);
        }
        w->close();
        QApplication::processEvents();
    }
}

// Today typed into the discount days and a sales discount rule of ten
// percent on a discount day ticked for Toko Makmur (the rice lists it):
// two bags at its level-2 price of 70000 are 140000, less ten percent
// 126000, with the 11 percent tax 139860. The day deleted from its list,
// the next invoice's line takes no discount: 140000, with tax 155400.
TEST_F(RuleEffectWalk, ADiscountDayTypedInItsListDiscountsTheInvoiceOfThatDayUntilItIsDeleted)
{
    exec("update product set salesdiscrules='5' where id='P0001'");
    start();
    auto *r = openmenu<tmasterframefo>("general|salesdiscrules");
    ASSERT_NE(r, nullptr) << s(messages.join(u'\n'));
    messages.clear();
    saverow(r, {{"id", Q("5")}, {"description", Q("Sale day ten")}, {"category", Q("0")}, {"kind", Q("1")},
                {"formula", Q("iif(IsDiscountday(Today, False), 10, 0)")}});
    EXPECT_EQ(value("select concat(category,kind) from salesdiscrules where id=5"), "01") << s(messages.join(u'\n'));
    r->close();
    QApplication::processEvents();

    auto *c = openmenu<tmasterframefo>("sales|customer");
    ASSERT_NE(c, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickrow(c->gridgroup, Q("WHOLESALE")));
    QTest::qWait(700);
    ASSERT_TRUE(clickrow(c->wgrid, Q("C0002"))) << s(gridrows(c->wgrid));
    pickrules(c->wgrid, "salesdiscrules", {"5"});
    answer = QMessageBox::Yes;
    barkey(c, Qt::Key_F3);
    EXPECT_EQ(value("select salesdiscrules from customer where id='C0002'"), "5") << s(messages.join(u'\n'));
    c->close();
    QApplication::processEvents();

    auto *d = openmenu<tmasterframefo>("general|discountdays");
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    saverow(d, {{"adate", datedigits(frmoptionsfo->wformeditdate->currentText(), QDate::currentDate())},
                {"description", Q("Sale day")}});
    EXPECT_EQ(value("select count(*) from discountdays where adate=curdate()"), "1") << s(messages.join(u'\n'));

    struct tsale {
        const char *percent, *net;
    } sales[] = {{"10", "139860"}, {"0", "155400"}};
    for (const tsale &t : sales) {
        SCOPED_TRACE(t.percent);
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        type(w->wcustomerid, Q("C0002"));
        key(w, Qt::Key_Tab);
        firstline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
        ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("2")));
        const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select concat(round(price),' ',percentdisc,' ',round(netamount)) from salesdetail where "
                        "salesid='" + id + "'"),
                  std::string("70000 ") + t.percent + " " + t.net);
        w->close();
        QApplication::processEvents();
        // the day deleted from its list (F5, Yes) before the next invoice
        d = openmenu<tmasterframefo>("general|discountdays");
        ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
        if (d->wgrid->model()->rowCount() == 0)
            continue;
        ASSERT_TRUE(clickcell(d->wgrid, 0));
        answer = QMessageBox::Yes;
        barkey(d, Qt::Key_F5);
        EXPECT_EQ(value("select count(*) from discountdays"), "0") << s(messages.join(u'\n'));
    }
}

// Letters, a minus sign, a number too large and an emptied cell typed into
// the amount and level cells of a customer, a tax's percent, a payment
// type's charge and a payment discount rule's key, each saved with F3:
// refused with a message or not taken, the rest of the row (its delivery
// address too) as it was; a good amount and level typed between are taken. An
// emptied credit limit or tax percent is nought, an emptied price level
// keeps the level, an emptied charge is none (the one cell that may be),
// an emptied rule key is refused by the database with its reason.
TEST_F(RuleEffectWalk, BadAmountsLevelsAndKeysAreRefusedAndLoseNothingElse)
{
    exec("insert into paymentdiscrules (id,description,kind,formula) values (1,'Early',0,'2')");
    start();
    const std::map<std::string, std::string> rowof{
        {"customer", "select concat_ws('/',0e0+creditlimit,pricelevel,name,termofpayment,shipto) from customer where id='C0002'"},
        {"tax", "select concat_ws('/',0e0+percent,inclusive,name) from taxes where id=1"},
        {"pay", "select concat_ws('/',coalesce(0e0+defexpense,'nil'),kind,name) from paymenttype where id=1"},
        {"rule", "select group_concat(concat(id,':',kind,':',formula)) from paymentdiscrules"},
    };
    struct tbad {
        const char *menu, *group, *row, *field, *typed;
        const char *sql;    // which row is looked at afterwards
        const char *stored; // what it holds then
        bool told;          // refused with a message
    } cases[] = {
        {"sales|customer", "WHOLESALE", "C0002", "creditlimit", "12345", "customer", "12345/2/Toko Makmur/2/10 N/30/Jl. Pasar Baru 7, Jakarta", false},
        {"sales|customer", "WHOLESALE", "C0002", "creditlimit", "abc", "customer", "12345/2/Toko Makmur/2/10 N/30/Jl. Pasar Baru 7, Jakarta", false},
        {"sales|customer", "WHOLESALE", "C0002", "creditlimit", "-", "customer", "12345/2/Toko Makmur/2/10 N/30/Jl. Pasar Baru 7, Jakarta", true},
        {"sales|customer", "WHOLESALE", "C0002", "creditlimit", "99999999999999999999999", "customer", "12345/2/Toko Makmur/2/10 N/30/Jl. Pasar Baru 7, Jakarta", true},
        {"sales|customer", "WHOLESALE", "C0002", "creditlimit", "", "customer", "0/2/Toko Makmur/2/10 N/30/Jl. Pasar Baru 7, Jakarta", false},
        {"sales|customer", "WHOLESALE", "C0002", "pricelevel", "3", "customer", "0/3/Toko Makmur/2/10 N/30/Jl. Pasar Baru 7, Jakarta", false},
        {"sales|customer", "WHOLESALE", "C0002", "pricelevel", "9", "customer", "0/3/Toko Makmur/2/10 N/30/Jl. Pasar Baru 7, Jakarta", true},
        {"sales|customer", "WHOLESALE", "C0002", "pricelevel", "0", "customer", "0/3/Toko Makmur/2/10 N/30/Jl. Pasar Baru 7, Jakarta", true},
        {"sales|customer", "WHOLESALE", "C0002", "pricelevel", "", "customer", "0/3/Toko Makmur/2/10 N/30/Jl. Pasar Baru 7, Jakarta", false},
        {"sales|customer", "WHOLESALE", "C0002", "pricelevel", "abc", "customer", "0/3/Toko Makmur/2/10 N/30/Jl. Pasar Baru 7, Jakarta", false},
        {"general|tax", nullptr, "VAT", "percent", "101", "tax", "11/0/VAT", true},
        {"general|tax", nullptr, "VAT", "percent", "-101", "tax", "11/0/VAT", true},
        {"general|tax", nullptr, "VAT", "percent", "abc", "tax", "11/0/VAT", false},
        {"general|tax", nullptr, "VAT", "percent", "99999999999999999999999", "tax", "11/0/VAT", true},
        {"general|tax", nullptr, "VAT", "percent", "", "tax", "0/0/VAT", false},
        {"general|payments", nullptr, "Cash", "defexpense", "abc", "pay", "0/0/Cash", false},
        {"general|payments", nullptr, "Cash", "defexpense", "-", "pay", "0/0/Cash", true},
        {"general|payments", nullptr, "Cash", "defexpense", "99999999999999999999999", "pay", "0/0/Cash", true},
        {"general|payments", nullptr, "Cash", "defexpense", "", "pay", "nil/0/Cash", false},
        {"general|paymentdiscrules", nullptr, "Early", "id", "abc", "rule", "1:0:2", false},
        {"general|paymentdiscrules", nullptr, "Early", "id", "-", "rule", "1:0:2", true},
        {"general|paymentdiscrules", nullptr, "Early", "id", "99999999999999999999999", "rule", "1:0:2", true},
        {"general|paymentdiscrules", nullptr, "Early", "id", "", "rule", "1:0:2", true},
    };
    for (const tbad &b : cases) {
        SCOPED_TRACE(std::string(b.menu) + " " + b.field + " <- '" + b.typed + "'");
        auto *w = openmenu<tmasterframefo>(b.menu);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (b.group) {
            ASSERT_TRUE(clickrow(w->gridgroup, Q(b.group)));
            QTest::qWait(700);
        }
        kit::DbGrid *g = w->wgrid;
        kit::DataSet *q = g->dataSet();
        ASSERT_TRUE(clickrow(g, Q(b.row))) << s(gridrows(g));
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F2);
        typecell(g, q->currentDisplayRow(), b.field, b.typed[0] ? Q(b.typed) : QString(QLatin1Char('\b')));
        try {
            barkey(w, Qt::Key_F3);
        } catch (const std::exception &e) {
            messages << QString::fromUtf8(e.what()); // the program shows what the database says
        }
        if (q->state() != kit::DataSetState::Browse)
            q->cancel();
        if (q->updatesPending())
            q->cancelUpdates();
        EXPECT_EQ(value(rowof.at(b.sql)), b.stored) << s(messages.join(u'\n'));
        bool told = false; // a word other than the save question
        for (const QString &m : std::as_const(messages))
            told = told || !m.trimmed().endsWith(u'?');
        EXPECT_EQ(told, b.told) << s(messages.join(u'\n'));
        w->close();
        QApplication::processEvents();
    }
}

// The person of a commission rule window typed by its id and Return: his
// name, group, country and register date fill the person page and the
// sample variables; an id no one has empties them and sets the type to 0.
// For a salesman (Rina Lestari) and a service doer (Joko Santoso), both of
// the group GENERAL in Indonesia, registered on 1 January 2026.
TEST_F(RuleEffectWalk, TheCommissionWindowsFillThePersonPageFromTheTypedId)
{
    start();
    struct tcase {
        const char *menu, *idfield, *id, *name, *groupfield, *prefix;
    } cases[] = {
        {"general|salescommisionrules", "wsalesmanid", "S002", "Rina Lestari", "wsalesmangroup", "Salesman"},
        {"general|servicedoercommisionrules", "wservicedoerid", "T001", "Joko Santoso", "wservicedoergroup",
         "Servicedoer"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.menu);
        auto *w = openmenu<trulewindowfo>(c.menu);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        auto *id = qobject_cast<QLineEdit *>(w->samplefield(Q(c.idfield)));
        auto *name = qobject_cast<QLineEdit *>(w->samplefield(Q(c.idfield).replace(Q("id"), Q("name"))));
        auto *group = qobject_cast<QLineEdit *>(w->samplefield(Q(c.groupfield)));
        ASSERT_TRUE(id && name && group);
        auto var = [&](const char *v) { return w->sampler()->variable(Q(c.prefix) + Q(v)); };
        type(id, Q(c.id));
        QTest::keyClick(id, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(s(name->text()), c.name);
        EXPECT_EQ(s(group->text()), "GENERAL");
        EXPECT_EQ(s(var("Group").toText()), "GENERAL");
        EXPECT_EQ(s(var("Country").toText()), "ID");
        // days from 30 December 1899 to 1 January 2026
        EXPECT_EQ(var("RegisterDate").toDouble(), 46023);
        type(id, Q("NOSUCH"));
        QTest::keyClick(id, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(s(name->text()), "");
        EXPECT_EQ(s(group->text()), "");
        EXPECT_EQ(s(var("Group").toText()), "");
        EXPECT_EQ(var("Type").toDouble(), 0);
        EXPECT_EQ(var("RegisterDate").toDouble(), 0);
        w->close();
        QApplication::processEvents();
    }
}

} // namespace
