// The cashier's money at the till, through the program: a clerk made by the
// users window logs in as itself and rings a sale up from the sales menu.
// A quantity typed over a line takes the product's break price, its tax
// follows; the sale's own discount is typed in the totals panel, as a
// percent and as an amount, each giving the other, and refused with a
// message when it is no number; the sale is paid and saved with F3, and
// the database holds the lines, the discount, the payment and a journal
// that balances. A clerk whose discounts are locked cannot type one. The
// additional menu (F10) takes an expense and an extra tax into the sale
// through their own dialogs, typed by keys; rows a person leaves
// unfinished or negative are dropped. A currency typed into the sale
// brings its rate, shown beside it only for a currency other than the
// company's; the lines are priced and the journal posted at the rates, and
// a sale with lines keeps its currency. The discount rules the product
// and the customer both name price the line as it is scanned, and the
// customer's whole-sale rule gives the sale's own discount. The sale's
// nets are kept per supplier, factory and brand for the rules to read.
// The sale's percent follows its lines, also when the sale is edited
// again, and an amount typed stays; F6 prints the receipt through its
// print dialog, its totals read back from the receipt printer. F7 finds a saved sale by its
// number typed into the finder (an OK with nothing found is refused) and
// shows it.
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "pos/frmproductpos.h"
#include "pos/frmoptionspos.h"
#include "pos/frmposrows.h"
#include "app/frmoptions.h"
#include "dataentry/qvdbbuttons.h"
#include "support/userlogin.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <iostream>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PosCounterWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        cashier = QStringLiteral("kc") + QString::number(::getpid());
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
        // biscuits at 1,000 a piece, 900 from 24 pieces, with a tax of 10%
        // on top for the till's customer; a hundred of them in store
        raw.exec("set foreign_key_checks=0");
        raw.exec("update customer set taxable=1 where id='C0001'");
        raw.exec("replace into taxes (id,name,percent,inclusive) values (77,'LUX',10,0)");
        raw.exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,salesdiscqty1,"
                 "salesdiscprice1,netpurchase,taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values "
                 "('B10','Biscuits','PCS','PCS',1,0,1000,24,900,500,77,'13.001','51.001','41.001','41.003',"
                 "'21.002')");
        raw.exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                 "invout,invvalue,reference,datereference,transtype) values ('PUR5',now()-interval 2 day,'HO','WH',"
                 "'','B10','',100,0,500,'PUR5','2026010100000005',1)");
        raw.exec("set foreign_key_checks=1");
        QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautoprint]\nvalue=0\n"
                  "[frmoptionsposfo.wautonew]\nvalue=0\n[frmoptionsposfo.wdivision]\nvalue=HO\n");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        for (const QString &u : made)
            dropaccount(u);
    }
    // The clerk `id` made with `rights` over a new user's, logged in as
    // itself, the till opened from the sales menu.
    tfrmsalesposfo *till(const QString &id, QHash<QString, QString> rights)
    {
        rights.insert(QStringLiteral("023002"), QStringLiteral("C0001"));
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, id, pw, rights);
        made << id;
        EXPECT_TRUE(relogin(id, pw)) << s(messages.join(u'\n'));
        return openmenu<tfrmsalesposfo>("sales|salespos");
    }
    void poskey(tfrmsalesposfo *pos, Qt::Key k)
    {
        activate(pos);
        if (!pos->isAncestorOf(QApplication::focusWidget()))
            pos->wid->setFocus();
        key(pos, k);
        settle();
        activate(pos);
    }
    // Keys typed where the focus is, then Return.
    void scan(tfrmsalesposfo *pos, const char *keys)
    {
        ztest::scan(*pos, keys);
        settle();
        activate(pos);
    }
    // A box of the totals clicked, its text typed over, Return.
    static void typebox(QLineEdit *box, const QString &text)
    {
        activate(box);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }
    // F10, then the additional menu's entry `entry` (0 expenses, 1 extra
    // tax) by Down and Return; the dialog it opens is worked by `work`.
    void additional(tfrmsalesposfo *pos, int entry, const char *dialog, std::function<void(QWidget &)> work)
    {
        seen.clear();
        script({[dialog, work](QWidget &modal) {
            if (qstrcmp(modal.metaObject()->className(), dialog) != 0)
                return false;
            activate(&modal);
            work(modal);
            // closed by its button
            auto *close = modal.findChild<QPushButton *>(QStringLiteral("btncancel"));
            EXPECT_NE(close, nullptr);
            if (close)
                QTest::mouseClick(close, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_FALSE(modal.isVisible());
            return true;
        }});
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_F10);
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_EQ(menu, pos->mnuadditional);
        for (int i = 0; i <= entry; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        settle();
        activate(pos);
        EXPECT_EQ(seen, QStringList{QLatin1String(dialog)});
    }
    static QLineEdit *box(tfrmsalesposfo *pos, const char *name)
    {
        return pos->findChild<QLineEdit *>(QLatin1String(name));
    }

    QString cashier;
    QStringList made;
    const QString pw = QStringLiteral("till 5");
};

TEST_F(PosCounterWalk, TheSalesOwnDiscountIsTypedInTheTotalsAndSavedWithItsPayment)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QLineEdit *percent = box(pos, "wpercentdisc2"), *amount = box(pos, "wvaluedisc2"),
              *alldisc = box(pos, "wamtalldisc");
    ASSERT_TRUE(percent && amount && alldisc) << "the totals panel offers no discount of the sale";
    EXPECT_TRUE(percent->isVisible() && amount->isVisible() && alldisc->isVisible());
    EXPECT_TRUE(percent->isReadOnly() && amount->isReadOnly()); // no sale open yet

    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    activate(pos);
    pos->wid->setFocus();
    // the biscuits, then "*" and their code: 24 typed over the quantity
    scan(pos, "B10");
    scan(pos, "*");
    scan(pos, "B10");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << s(messages.join(u'\n'));
    pos->wqty1->selectAll();
    scan(pos, "24");
    scan(pos, "P2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:24", "P2:1"})) << s(messages.join(u'\n'));
    // 24 at the break price of 900: 21,600, tax 2,160; the shampoo 2,500
    const tsalestotals &t = pos->module().totals();
    EXPECT_DOUBLE_EQ(t.amtbrutto, 21600 + 2500);
    EXPECT_DOUBLE_EQ(t.amtnetto, 23760 + 2500);
    EXPECT_FALSE(percent->isReadOnly());
    EXPECT_FALSE(amount->isReadOnly());

    // 10% of the sale: 10% of 24,100, the total 26,260 less 2,410
    typebox(percent, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(t.valuedisc2, 2410);
    EXPECT_DOUBLE_EQ(t.salesnet, 23850);
    EXPECT_NE(pos->wsalesnet->text().indexOf(QStringLiteral("23,850")), -1) << s(pos->wsalesnet->text());
    EXPECT_NE(alldisc->text().indexOf(QStringLiteral("2,410")), -1) << s(alldisc->text());
    // 4,820 typed as the amount: 20% of 24,100, the total 21,440
    typebox(amount, QStringLiteral("4820"));
    EXPECT_DOUBLE_EQ(t.valuedisc2, 4820);
    EXPECT_DOUBLE_EQ(t.percentdisc2, 20);
    EXPECT_DOUBLE_EQ(t.salesnet, 21440);
    EXPECT_NE(pos->wsalesnet->text().indexOf(QStringLiteral("21,440")), -1) << s(pos->wsalesnet->text());
    EXPECT_NE(alldisc->text().indexOf(QStringLiteral("4,820")), -1) << s(alldisc->text());
    shot("walk-pos-salediscount");
    // letters and a number too large are refused with a message, the
    // discount typed before stays
    for (const char *bad : {"abc", "1e400"}) {
        messages.clear();
        typebox(amount, QString::fromLatin1(bad));
        EXPECT_FALSE(messages.isEmpty()) << bad;
        EXPECT_DOUBLE_EQ(t.valuedisc2, 4820) << bad;
        EXPECT_DOUBLE_EQ(t.salesnet, 21440) << bad;
        messages.clear();
        typebox(percent, QString::fromLatin1(bad));
        EXPECT_FALSE(messages.isEmpty()) << bad;
        EXPECT_DOUBLE_EQ(t.percentdisc2, 20) << bad;
        EXPECT_DOUBLE_EQ(t.salesnet, 21440) << bad;
    }
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:24", "P2:1"}));

    // paid with 30,000: the change 8,560, the payment the total
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    scan(pos, "30000");
    EXPECT_NE(pos->wsurplus->text().indexOf(QStringLiteral("8,560")), -1) << s(pos->wsurplus->text());
    // the change follows a discount typed after the tender: 4,000 off
    // leaves 22,260 to pay and 7,740 back; 4,820 again, 8,560
    typebox(amount, QStringLiteral("4000"));
    EXPECT_NE(pos->wsurplus->text().indexOf(QStringLiteral("7,740")), -1) << s(pos->wsurplus->text());
    typebox(amount, QStringLiteral("4820"));
    EXPECT_NE(pos->wsurplus->text().indexOf(QStringLiteral("8,560")), -1) << s(pos->wsurplus->text());
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('|',0e0+salespercentdisc,0e0+salesvaluedisc,usercreate) from sales where "
                    "salesid='" + id + "'"),
              "20|4820|" + s(cashier));
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+salesqty,0e0+price,0e0+grossamount,"
                    "0e0+salestax,0e0+netamount) order by productid) from salesdetail where salesid='" + id + "'"),
              "B10:24:900:21600:2160:23760,P2:1:2500:2500:0:2500");
    EXPECT_EQ(value("select group_concat(0e0+debit) from salespayments where salesid='" + id + "'"), "21440");
    // the journal: cash 21,440 and the discount 4,820 against the revenue
    // 24,100 and the tax 2,160
    EXPECT_EQ(value("select concat_ws('|',0e0+round(sum(debit)-sum(credit),6),count(*)>0) from journaltrans where "
                    "jtid='" + id + "'"),
              "0|1");
    for (const auto &[account, net] : {std::pair{"11.001", "21440"}, std::pair{"41.002", "4820"},
                                       std::pair{"41.001", "-24100"}, std::pair{"21.002", "-2160"}})
        EXPECT_EQ(value(std::string("select 0e0+round(sum(debit)-sum(credit),6) from journaltrans where jtid='") +
                        id + "' and accountid='" + account + "'"),
                  net)
            << account;
    // the saved sale shows its discount and no longer takes one
    EXPECT_NE(amount->text().indexOf(QStringLiteral("4,820")), -1) << s(amount->text());
    EXPECT_TRUE(percent->isReadOnly() && amount->isReadOnly());
}

TEST_F(PosCounterWalk, AClerkWithLockedDiscountsCannotTypeTheSalesDiscount)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {{QStringLiteral("053014"), QStringLiteral("True")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QLineEdit *percent = box(pos, "wpercentdisc2"), *amount = box(pos, "wvaluedisc2");
    ASSERT_TRUE(percent && amount);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "P2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
    EXPECT_TRUE(percent->isReadOnly() && amount->isReadOnly());
    typebox(amount, QStringLiteral("500"));
    typebox(percent, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(pos->module().totals().valuedisc2, 0);
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 2500);
}

TEST_F(PosCounterWalk, TheAdditionalMenuTakesAnExpenseAndAnExtraTaxIntoTheSale)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "B10");
    scan(pos, "P2");
    // a biscuit 1,000 with its 10% tax, the shampoo 2,500
    ASSERT_DOUBLE_EQ(pos->module().totals().salesnet, 1100 + 2500) << s(messages.join(u'\n'));

    // the expenses: delivery 3,000 kept; a row of -5 dropped as the grid is left
    additional(pos, 0, "tfrmexpensesposfo", [this](QWidget &modal) {
        auto *grid = modal.findChild<kit::DbGrid *>(QStringLiteral("wgridexpenses"));
        ASSERT_NE(grid, nullptr);
        newline(grid);
        ASSERT_TRUE(typecell(grid, 0, "salesexpid", QStringLiteral("1")));
        ASSERT_TRUE(typecell(grid, 0, "debit", QStringLiteral("3000")));
        newline(grid);
        ASSERT_TRUE(typecell(grid, 1, "salesexpid", QStringLiteral("2")));
        ASSERT_TRUE(typecell(grid, 1, "debit", QStringLiteral("-5")));
        shot("walk-pos-expenses");
    });
    EXPECT_DOUBLE_EQ(pos->module().totals().amtexpenses, 3000) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 3600 + 3000);
    // the extra tax: the biscuits' quantity 1 and base 1,000 taken, 10% of it
    additional(pos, 1, "tfrmtaxposfo", [this](QWidget &modal) {
        auto *grid = modal.findChild<kit::DbGrid *>(QStringLiteral("wgridtax"));
        ASSERT_NE(grid, nullptr);
        newline(grid);
        ASSERT_TRUE(typecell(grid, 0, "productid", QStringLiteral("B10")));
        ASSERT_TRUE(typecell(grid, 0, "taxid", QStringLiteral("77")));
        shot("walk-pos-extratax");
    });
    EXPECT_DOUBLE_EQ(pos->module().totals().extratax2, 100) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 6600 + 100);
    EXPECT_NE(pos->wsalesnet->text().indexOf(QStringLiteral("6,700")), -1) << s(pos->wsalesnet->text());

    activate(pos);
    pos->wid->setFocus();
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    scan(pos, "10000");
    EXPECT_NE(pos->wsurplus->text().indexOf(QStringLiteral("3,300")), -1) << s(pos->wsurplus->text());
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws(':',salesexpid,0e0+debit)) from salesexpensesdetail where "
                    "salesid='" + id + "'"),
              "1:3000");
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+salesqty,0e0+grossamount,taxid,0e0+salestax)) "
                    "from salesextratax where salesid='" + id + "'"),
              "B10:1:1000:77:100");
    EXPECT_EQ(value("select group_concat(0e0+debit) from salespayments where salesid='" + id + "'"), "6700");
    EXPECT_EQ(value("select concat_ws('|',0e0+round(sum(debit)-sum(credit),6),count(*)>0) from journaltrans where "
                    "jtid='" + id + "'"),
              "0|1");
    for (const auto &[account, net] : {std::pair{"11.001", "6700"}, std::pair{"42.001", "-3000"}})
        EXPECT_EQ(value(std::string("select 0e0+round(sum(debit)-sum(credit),6) from journaltrans where jtid='") +
                        id + "' and accountid='" + account + "'"),
                  net)
            << account;
}

TEST_F(PosCounterWalk, TheExpenseKindsOfferedAreTheClerksOwn)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {{QStringLiteral("029003"), QStringLiteral("1")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "P2");
    QStringList offered;
    additional(pos, 0, "tfrmexpensesposfo", [this, &offered](QWidget &modal) {
        auto *grid = modal.findChild<kit::DbGrid *>(QStringLiteral("wgridexpenses"));
        ASSERT_NE(grid, nullptr);
        newline(grid);
        ASSERT_TRUE(clickcell(grid, 0, 0));
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        auto *kinds = qobject_cast<QComboBox *>(QApplication::focusWidget());
        ASSERT_NE(kinds, nullptr);
        for (int i = 0; i < kinds->count(); ++i)
            offered << kinds->itemText(i);
        // the kind the clerk may not charge is not there to be typed
        QTest::keyClicks(kinds, QStringLiteral("2"));
        QTest::keyClick(kinds, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(typecell(grid, 0, "debit", QStringLiteral("700")));
    });
    EXPECT_EQ(offered, QStringList{QStringLiteral("1 - Delivery")});
    EXPECT_DOUBLE_EQ(pos->module().totals().amtexpenses, 0);
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 2500);
}

TEST_F(PosCounterWalk, ACurrencyTypedIntoTheSaleShowsItsRatesAndPricesAndPostsAtThem)
{
    {
        // the kettle is priced by a rule at 31,000 rupiah for the customer
        ztest::RawConnection raw(db.toStdString());
        raw.exec("delete from salesdiscrules");
        raw.exec("insert into salesdiscrules (id,description,category,kind,formula) values (7,'price',0,0,'31000')");
        raw.exec("update product set salesdiscrules='7' where id='P40'");
        raw.exec("update customer set salesdiscrules='7' where id='C0001'");
    }
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QLineEdit *used = box(pos, "wrateused"), *standard = box(pos, "wratedefault");
    ASSERT_TRUE(used && standard) << "the header shows no rates";
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    // the company's rupiah: no rates shown; dollars (1, the rupiah 15,500):
    // shown; rupiah again: hidden
    EXPECT_FALSE(used->isVisible() || standard->isVisible());
    typebox(pos->wcurrency, QStringLiteral("USD"));
    EXPECT_TRUE(used->isVisible() && standard->isVisible()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(used->text()), "1.0");
    EXPECT_NE(standard->text().indexOf(QStringLiteral("15,500")), -1) << s(standard->text());
    typebox(pos->wcurrency, QStringLiteral("IDR"));
    EXPECT_FALSE(used->isVisible() || standard->isVisible());
    typebox(pos->wcurrency, QStringLiteral("USD"));
    // one line keeps the currency; taken out ("-", Yes), the sale takes
    // another again
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "P2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"})) << s(messages.join(u'\n'));
    messages.clear();
    typebox(pos->wcurrency, QStringLiteral("SGD"));
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "The document has lines priced in its currency. Remove the lines before choosing another "
                            "currency.")});
    EXPECT_EQ(s(pos->module().sqlsales->fieldByName(QStringLiteral("currtrans"))->asString()), "USD");
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "-");
    scan(pos, "P2");
    ASSERT_TRUE(ztest::salelines(*pos).empty()) << s(messages.join(u'\n'));
    messages.clear();
    typebox(pos->wcurrency, QStringLiteral("SGD"));
    EXPECT_EQ(s(pos->module().sqlsales->fieldByName(QStringLiteral("currtrans"))->asString()), "SGD")
        << s(messages.join(u'\n'));
    typebox(pos->wcurrency, QStringLiteral("USD"));
    // 2 typed as the rate of use: the shampoo of 2,500 rupiah at 2 / 15,500
    typebox(used, QStringLiteral("2"));
    // letters are refused, the rate stays
    messages.clear();
    typebox(used, QStringLiteral("abc"));
    EXPECT_FALSE(messages.isEmpty());
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "P2");
    scan(pos, "P40");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1", "P40:1"})) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 2500.0 * 2 / 15500 + 31000.0 * 2 / 15500);
    // with lines the currency stays as it is, and the cashier is told
    messages.clear();
    typebox(pos->wcurrency, QStringLiteral("SGD"));
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(pos->module().sqlsales->fieldByName(QStringLiteral("currtrans"))->asString()), "USD");
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 2500.0 * 2 / 15500 + 31000.0 * 2 / 15500);
    shot("walk-pos-currency");

    activate(pos);
    pos->wid->setFocus();
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    scan(pos, "10");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('|',currtrans,0e0+rateused,0e0+ratedefault) from sales where salesid='" + id +
                    "'"),
              "USD|2|15500");
    // the saved sale shows its rates; the next one, in rupiah, none
    EXPECT_TRUE(used->isVisible() && standard->isVisible());
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_FALSE(used->isVisible() || standard->isVisible());
    // posted in rupiah at 15,500 / 2: the sale's 4.32 dollars are 33,500
    EXPECT_EQ(value("select concat_ws('|',0e0+round(sum(debit)-sum(credit),6),count(*)>0) from journaltrans where "
                    "jtid='" + id + "'"),
              "0|1");
    for (const auto &[account, net] : {std::pair{"11.001", "33500"}, std::pair{"41.001", "-33500"}})
        EXPECT_EQ(value(std::string("select 0e0+round(sum(debit)-sum(credit),2) from journaltrans where jtid='") +
                        id + "' and accountid='" + account + "'"),
                  net)
            << account;
}

TEST_F(PosCounterWalk, F7FindsASavedSaleByItsNumberAndShowsIt)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "P2");
    answer = QMessageBox::No; // asked again: a line of its own
    scan(pos, "P2");
    answer = QMessageBox::Yes;
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    scan(pos, "5000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1); // the next customer's sale, left for the finder
    ASSERT_EQ(pos->state(), tposstate::newsale);

    QStringList refused;
    seen.clear();
    script({[this, &id, &refused](QWidget &modal) {
        if (qstrcmp(modal.metaObject()->className(), "tfrmfindsalesid2fo") != 0)
            return false;
        activate(&modal);
        auto *find = modal.findChild<QLineEdit *>(QStringLiteral("wfind"));
        auto *ok = modal.findChild<QPushButton *>(QStringLiteral("btnok"));
        EXPECT_TRUE(find && ok);
        if (!find || !ok)
            return true;
        // a number no sale has: OK is refused and the finder stays
        find->setFocus();
        QTest::keyClicks(find, QStringLiteral("NOSUCH"));
        messages.clear();
        QTest::mouseClick(ok, Qt::LeftButton);
        QApplication::processEvents();
        refused = messages;
        EXPECT_TRUE(modal.isVisible());
        // the sale's number typed over it, Return
        QTest::keyClick(find, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(find, QString::fromStdString(id));
        QTest::keyClick(find, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }});
    messages.clear();
    answer = QMessageBox::Yes; // the sale in entry given up
    poskey(pos, Qt::Key_F7);
    EXPECT_EQ(seen, QStringList{QStringLiteral("tfrmfindsalesid2fo")});
    EXPECT_EQ(refused, QStringList{QStringLiteral("No record is selected.")});
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(s(pos->wtransid->text()), id);
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1", "P2:1"}));
    EXPECT_NE(pos->wsalesnet->text().indexOf(QStringLiteral("5,000")), -1) << s(pos->wsalesnet->text());
}

TEST_F(PosCounterWalk, TheRulesTheProductAndTheCustomerNameDiscountTheLineAndTheSale)
{
    {
        ztest::RawConnection raw(db.toStdString());
        // rule 5: 50 off a piece; rule 15 (named by the product only): 400
        // off; rule 6: 300 off the sale
        raw.exec("delete from salesdiscrules");
        raw.exec("insert into salesdiscrules (id,description,category,kind,formula) values (5,'piece',0,2,'50'),"
                 "(15,'not the customer''s',0,2,'400'),(6,'sale',1,2,'300')");
        raw.exec("update product set salesdiscrules='15;5' where id='B10'");
        raw.exec("update customer set salesdiscrules='5;6' where id='C0001'");
    }
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "B10");
    scan(pos, "*");
    scan(pos, "B10");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << s(messages.join(u'\n'));
    pos->wqty1->selectAll();
    scan(pos, "2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:2"})) << s(messages.join(u'\n'));
    // 2 at 1,000 less 2 x 50, tax 10% of 1,900; the sale 300 off
    const tsalestotals &t = pos->module().totals();
    EXPECT_DOUBLE_EQ(t.amtdisc, 100);
    EXPECT_DOUBLE_EQ(t.amtnetto, 1900 + 190);
    EXPECT_DOUBLE_EQ(t.valuedisc2, 300);
    EXPECT_DOUBLE_EQ(t.salesnet, 2090 - 300);
    EXPECT_NE(box(pos, "wamtalldisc")->text().indexOf(QStringLiteral("400")), -1) << s(box(pos, "wamtalldisc")->text());
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    scan(pos, "2000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws(':',0e0+price,0e0+valuedisc,0e0+salestax,0e0+netamount) from salesdetail "
                    "where salesid='" + id + "'"),
              "1000:100:190:2090");
    EXPECT_EQ(value("select concat_ws('|',0e0+salesvaluedisc,(select 0e0+sum(debit) from salespayments p where "
                    "p.salesid=sales.salesid)) from sales where salesid='" + id + "'"),
              "300|1790");
}

TEST_F(PosCounterWalk, TheSalesSummaryPerSupplierFactoryAndBrandFollowsTheLines)
{
    {
        // the biscuits and the kettle from one supplier, the shampoo from another
        ztest::RawConnection raw(db.toStdString());
        raw.exec("set foreign_key_checks=0");
        raw.exec("update product set supplier='SUP1',factory='FAC1',brand='BR1' where id in ('B10','P40')");
        raw.exec("update product set supplier='SUP2',factory='FAC2',brand='BR2' where id='P2'");
        raw.exec("set foreign_key_checks=1");
    }
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    activate(pos);
    pos->wid->setFocus();
    for (const char *code : {"B10", "P2", "P40"})
        scan(pos, code);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:1", "P2:1", "P40:1"})) << s(messages.join(u'\n'));
    // the lines' nets: biscuits 1,100 with their tax, shampoo 2,500, kettle 40,000
    auto sums = [](kit::DataSet *d, const char *key) {
        QStringList out;
        if (!d || !d->active())
            return out;
        for (int r = 0; r < d->displayRowCount(); ++r)
            out << d->displayValue(r, d->fieldByName(QLatin1String(key))->index()).toString() + u':' +
                       QString::number(d->displayValue(r, d->fieldByName(QStringLiteral("SalesTotal"))->index()).toDouble());
        out.sort();
        return out;
    };
    EXPECT_EQ(sums(frmoptionsfo->sqlsuppliersummary, "SupplierID"), (QStringList{"SUP1:41100", "SUP2:2500"}));
    EXPECT_EQ(sums(frmoptionsfo->sqlFactorySummary, "FactoryID"), (QStringList{"FAC1:41100", "FAC2:2500"}));
    EXPECT_EQ(sums(frmoptionsfo->sqlBrandSummary, "BrandID"), (QStringList{"BR1:41100", "BR2:2500"}));
    // the next sale starts with none
    key(pos, Qt::Key_F4);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_TRUE(sums(frmoptionsfo->sqlsuppliersummary, "SupplierID").isEmpty());
}

TEST_F(PosCounterWalk, TheSalesPercentFollowsTheLinesAlsoWhenTheSaleIsEditedAndATypedAmountStays)
{
    {
        // the shampoo carries 10% off of its own
        ztest::RawConnection raw(db.toStdString());
        raw.exec("update product set salesdisc='10' where id='P2'");
    }
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QLineEdit *percent = box(pos, "wpercentdisc2"), *amount = box(pos, "wvaluedisc2");
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    const tsalestotals &t = pos->module().totals();
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "P2");
    ASSERT_DOUBLE_EQ(t.amtdisc, 250) << s(messages.join(u'\n'));
    // 10% of 2,500 less 250; the biscuits then widen the base to 3,250
    typebox(percent, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(t.valuedisc2, 225);
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "B10");
    EXPECT_DOUBLE_EQ(t.valuedisc2, 325);
    EXPECT_DOUBLE_EQ(t.salesnet, 2250 + 1100 - 325);
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    scan(pos, "5000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('|',0e0+salespercentdisc,0e0+salesvaluedisc) from sales where salesid='" +
                    id + "'"),
              "10|325");

    // edited again (F2): another box of biscuits, the percent's amount
    // follows (10% of 4,250)
    poskey(pos, Qt::Key_F2);
    ASSERT_EQ(pos->state(), tposstate::editing) << s(messages.join(u'\n'));
    activate(pos);
    pos->wid->setFocus();
    answer = QMessageBox::No; // the biscuits on a line of their own
    scan(pos, "B10");
    answer = QMessageBox::Yes;
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1", "B10:1", "B10:1"}))
        << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(t.valuedisc2, 425);
    EXPECT_NE(amount->text().indexOf(QStringLiteral("425")), -1) << s(amount->text());
    // an amount typed stays as typed when the lines change: 500, then a
    // shampoo more
    typebox(amount, QStringLiteral("500"));
    EXPECT_DOUBLE_EQ(t.percentdisc2, 500.0 / 4250 * 100);
    activate(pos);
    pos->wid->setFocus();
    answer = QMessageBox::No;
    scan(pos, "P2");
    answer = QMessageBox::Yes;
    EXPECT_EQ(ztest::salelines(*pos).size(), 4u);
    EXPECT_DOUBLE_EQ(t.valuedisc2, 500);
    EXPECT_DOUBLE_EQ(t.salesnet, 2 * 2250 + 2 * 1100 - 500);
    // paid in full and saved; edited once more, the typed amount still
    // stays as another box comes
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    pos->wpayment->selectAll();
    scan(pos, "7000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select 0e0+salesvaluedisc from sales where salesid='" + id + "'"), "500");
    poskey(pos, Qt::Key_F2);
    ASSERT_EQ(pos->state(), tposstate::editing) << s(messages.join(u'\n'));
    activate(pos);
    pos->wid->setFocus();
    answer = QMessageBox::No;
    scan(pos, "B10");
    answer = QMessageBox::Yes;
    EXPECT_EQ(ztest::salelines(*pos).size(), 5u);
    EXPECT_DOUBLE_EQ(t.valuedisc2, 500);
    poskey(pos, Qt::Key_F4); // given up: the saved sale as it was
    EXPECT_EQ(value("select concat_ws('|',0e0+salesvaluedisc,count(*)) from sales join salesdetail using (salesid) "
                    "where salesid='" + id + "'"),
              "500|4");
}

TEST_F(PosCounterWalk, TheReceiptPrintedByF6ShowsTheSalesDiscountTaxExpensesAndChange)
{
    ztest::tprinterdouble printer;
    ASSERT_TRUE(printer.ready());
    {
        QFile sta(appdir.filePath(QStringLiteral("config/frmsalespos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write(QByteArray("[TKelvo1]\nOSPrinter_PrinterName=") + printer.device().toLocal8Bit() + "\n");
    }
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "B10");
    scan(pos, "P2");
    additional(pos, 0, "tfrmexpensesposfo", [this](QWidget &modal) {
        auto *grid = modal.findChild<kit::DbGrid *>(QStringLiteral("wgridexpenses"));
        ASSERT_NE(grid, nullptr);
        newline(grid);
        ASSERT_TRUE(typecell(grid, 0, "salesexpid", QStringLiteral("1")));
        ASSERT_TRUE(typecell(grid, 0, "debit", QStringLiteral("3000")));
    });
    // 10% of 3,500: 350 off; 3,600 - 350 + 3,000 to pay
    typebox(box(pos, "wpercentdisc2"), QStringLiteral("10"));
    ASSERT_DOUBLE_EQ(pos->module().totals().salesnet, 6250) << s(messages.join(u'\n'));
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    scan(pos, "10000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));

    // F6: the print dialog confirmed by Return; the tax invoice it then
    // offers is declined
    seen.clear();
    script({press("kelvo::TKelvoDialog", Qt::Key_Return)});
    answer = QMessageBox::No;
    messages.clear();
    poskey(pos, Qt::Key_F6);
    answer = QMessageBox::Yes;
    EXPECT_EQ(seen, QStringList{QStringLiteral("kelvo::TKelvoDialog")});
    EXPECT_EQ(messages.size(), 1) << s(messages.join(u'\n')); // the tax invoice offered
    const std::vector<std::string> rows = ztest::receiptrows(printer.received());
    std::string receipt;
    for (const std::string &r : rows)
        receipt += "[" + r + "]\n";
    std::cout << "receipt:\n" << receipt;
    // each total on its row: the label first, the amount last
    for (const auto &[label, amount] : {std::pair{"Discount", "350"}, std::pair{"Tax", "100"},
                                        std::pair{"Expenses", "3,000"}, std::pair{"TOTAL", "6,250"},
                                        std::pair{"Payment", "10,000"}, std::pair{"Change", "3,750"}}) {
        const auto row = std::find_if(rows.begin(), rows.end(), [label = std::string(label)](const std::string &r) {
            return r.compare(0, label.size(), label) == 0;
        });
        ASSERT_NE(row, rows.end()) << label << "\n" << receipt;
        const std::string a(amount);
        EXPECT_TRUE(row->size() >= a.size() && row->compare(row->size() - a.size(), a.size(), a) == 0)
            << label << ": [" << *row << "]";
    }
    EXPECT_EQ(value("select concat_ws('|',printed,taxprinted) from sales where salesid='" + id + "'"), "1|0");
}

TEST_F(PosCounterWalk, BadNumbersInTheTillsBoxesAreRefusedWithAMessageAndNothingIsLost)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const tsalestotals &t = pos->module().totals();
    kit::SqlQuery *h = pos->module().sqlsales;
    const QString nonumber = QStringLiteral("This is not a number.");
    // what each box says to each text ("" for nothing said)
    struct tcase {
        const char *typed;
        QString said;
    };
    // the rates of a sale in dollars: the rate of use stays 2 (emptied: 0,
    // a factor of 1)
    typebox(pos->wcurrency, QStringLiteral("USD"));
    typebox(box(pos, "wrateused"), QStringLiteral("2"));
    for (const tcase &c : {tcase{"abc", nonumber}, tcase{"-3", QStringLiteral("A rate may not be below zero.")},
                           tcase{"1e400", nonumber}}) {
        SCOPED_TRACE(std::string("rate [") + c.typed + "]");
        messages.clear();
        typebox(box(pos, "wrateused"), QLatin1String(c.typed));
        EXPECT_EQ(messages, QStringList{c.said});
        EXPECT_DOUBLE_EQ(h->fieldByName(QStringLiteral("rateused"))->asFloat(), 2);
    }
    messages.clear();
    typebox(box(pos, "wrateused"), QString());
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_FALSE(h->fieldByName(QStringLiteral("rateused"))->isNull());
    EXPECT_DOUBLE_EQ(h->fieldByName(QStringLiteral("rateused"))->asFloat(), 0);
    typebox(pos->wcurrency, QStringLiteral("IDR"));
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "P2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"})) << s(messages.join(u'\n'));
    ASSERT_DOUBLE_EQ(t.salesnet, 2500);

    // the quantity of the shampoo's line ("*", its code): letters, too
    // large and nothing told; below zero is not posted (the line waits)
    for (const tcase &c : {tcase{"abc", nonumber}, tcase{"1e400", nonumber}, tcase{"", nonumber},
                           tcase{"-3", QString()}}) {
        SCOPED_TRACE(std::string("quantity [") + c.typed + "]");
        activate(pos);
        pos->wid->setFocus();
        scan(pos, "*");
        scan(pos, "P2");
        ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
        messages.clear();
        pos->wqty1->selectAll();
        if (*c.typed)
            QTest::keyClicks(pos->wqty1, QLatin1String(c.typed));
        else
            QTest::keyClick(pos->wqty1, Qt::Key_Backspace);
        QTest::keyClick(pos->wqty1, Qt::Key_Return);
        settle();
        EXPECT_EQ(messages, c.said.isEmpty() ? QStringList{} : QStringList{c.said});
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
        EXPECT_DOUBLE_EQ(t.salesnet, 2500);
    }
    // the amount tendered
    for (const tcase &c : {tcase{"abc", nonumber}, tcase{"-3", QStringLiteral("An amount paid may not be below zero.")},
                           tcase{"1e400", nonumber}, tcase{"", QString()}}) {
        SCOPED_TRACE(std::string("tendered [") + c.typed + "]");
        activate(pos);
        pos->wid->setFocus();
        scan(pos, "");
        ASSERT_EQ(QApplication::focusWidget(), pos->wpayment);
        messages.clear();
        pos->wpayment->selectAll();
        if (*c.typed)
            QTest::keyClicks(pos->wpayment, QLatin1String(c.typed));
        else
            QTest::keyClick(pos->wpayment, Qt::Key_Backspace);
        QTest::keyClick(pos->wpayment, Qt::Key_Return);
        settle();
        EXPECT_EQ(messages, c.said.isEmpty() ? QStringList{} : QStringList{c.said});
        EXPECT_DOUBLE_EQ(t.amtpayment, 0);
    }
    // the sale's discount: 100 stays through letters and too large;
    // emptied, none
    for (const char *name : {"wpercentdisc2", "wvaluedisc2"}) {
        typebox(box(pos, "wvaluedisc2"), QStringLiteral("100"));
        for (const char *typed : {"abc", "1e400"}) {
            SCOPED_TRACE(std::string(name) + " [" + typed + "]");
            messages.clear();
            typebox(box(pos, name), QLatin1String(typed));
            EXPECT_EQ(messages, QStringList{nonumber});
            EXPECT_DOUBLE_EQ(t.valuedisc2, 100);
            EXPECT_DOUBLE_EQ(t.salesnet, 2400);
        }
        typebox(box(pos, name), QString());
        EXPECT_DOUBLE_EQ(t.valuedisc2, 0) << name;
        EXPECT_DOUBLE_EQ(t.salesnet, 2500) << name;
    }
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
}

// With the quantity of 1 switched off in the product dialog (F8, Ctrl+1,
// Escape) the biscuits' code puts the till's quantity box in front of their
// new line. A minus sign or 0 typed there is no quantity: the line keeps
// the biscuits at 0 and the box waits for one; nothing is posted. 30 typed
// then takes the line at the break price of 900 (from 24): 27,000 with
// its 10 % tax, 29,700; a shampoo given 1 is taken at once, 2,500; saved,
// the sale holds the two lines, 32,200.
TEST_F(PosCounterWalk, AMinusOrNoughtInTheQuantityBoxKeepsTheLinesProductWaitingForItsQuantity)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    kit::SqlQuery *d = pos->module().sqlsalesdetail;
    bool shown = false;
    QObject step;
    onmodal(
        [&](QWidget &modal) {
            auto *dlg = qobject_cast<tfrmproductposfo *>(&modal);
            if (!dlg)
                return false;
            shown = true;
            activate(dlg);
            QTest::keyClick(dlg, Qt::Key_1, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_FALSE(dlg->wauto1->isChecked());
            QTest::keyClick(dlg, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        },
        100, &step);
    poskey(pos, Qt::Key_F8);
    ASSERT_TRUE(shown);
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "B10");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << s(messages.join(u'\n'));
    for (const char *typed : {"-3", "0", "-0.5"}) {
        SCOPED_TRACE(typed);
        messages.clear();
        pos->wqty1->selectAll();
        scan(pos, typed);
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
        EXPECT_EQ(QApplication::focusWidget(), pos->wqty1);
        EXPECT_TRUE(ztest::salelines(*pos).empty());
        EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "B10");
        EXPECT_EQ(d->fieldByName(QStringLiteral("salesqty"))->asFloat(), 0);
    }
    pos->wqty1->selectAll();
    scan(pos, "30");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:30"})) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 29700);
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    scan(pos, "P2");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << s(messages.join(u'\n'));
    pos->wqty1->selectAll();
    scan(pos, "1");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:30", "P2:1"})) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 32200);
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    scan(pos, "32200");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+salesqty,0e0+price,0e0+netamount) order by "
                    "transid) from salesdetail where salesid='" + id + "'"),
              "B10:30:900:29700,P2:1:2500:2500");
}

// The product dialog's own bar works the till's current line by the
// cashier's keys. With its own saving switched off (Ctrl+S) the biscuits
// typed wait on their line; F3 saves it (1,000 and 10 % tax: 1,100). F1
// starts the next line in the ID box; the shampoo typed there and F4
// (asked, Yes) drops that line only. F1 again, the shampoo, the bar's save
// clicked: 3,600. F5 (asked, Yes) takes the shampoo out again, its audit
// row written, 1,100 left; Escape closes the dialog with the biscuits
// kept. Paid and saved with F3, the sale holds the biscuits alone.
TEST_F(PosCounterWalk, TheProductDialogsBarSavesStartsCancelsAndTakesOutTheLineByItsKeys)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {{QStringLiteral("053007"), QStringLiteral("True")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    kit::SqlQuery *d = pos->module().sqlsalesdetail;
    bool shown = false, closed = false;
    QObject step;
    onmodal(
        [&](QWidget &modal) {
            auto *dlg = qobject_cast<tfrmproductposfo *>(&modal);
            if (!dlg)
                return false;
            shown = true;
            auto press = [dlg](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
                activate(dlg);
                QWidget *f = QApplication::focusWidget();
                QTest::keyClick(f && dlg->isAncestorOf(f) ? f : dlg, k, m);
                QApplication::processEvents();
            };
            auto type = [&](const char *code) {
                EXPECT_EQ(QApplication::focusWidget(), dlg->wid);
                QTest::keyClicks(dlg->wid, QLatin1String(code));
                press(Qt::Key_Return);
            };
            auto *bar = dlg->findChild<tqvdbbutton *>(QStringLiteral("wbuttonsdetail"));
            if (!bar) {
                ADD_FAILURE() << "no bar";
                press(Qt::Key_Escape);
                return true;
            }
            EXPECT_EQ(s(dbbuttonsettext(bar->existingbuttons())),
                      s(dbbuttonsettext({dbb_new, dbb_edit, dbb_save, dbb_cancel, dbb_delete, dbb_close})));
            press(Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(dlg->wautosave->isChecked());
            type("B10");
            EXPECT_TRUE(ztest::salelines(*pos).empty());
            EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "B10");
            press(Qt::Key_F3);
            EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:1"})) << s(messages.join(u'\n'));
            EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 1100);
            press(Qt::Key_F1);
            EXPECT_EQ(d->state(), kit::DataSetState::Insert);
            EXPECT_EQ(s(d->fieldByName(QStringLiteral("salesid"))->asString()), id);
            type("P2");
            EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "P2");
            messages.clear();
            press(Qt::Key_F4);
            EXPECT_EQ(messages.size(), 1);
            EXPECT_FALSE(d->editing());
            EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:1"}));
            EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 1100);
            press(Qt::Key_F1);
            type("P2");
            QTest::mouseClick(bar->button(dbb_save), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:1", "P2:1"})) << s(messages.join(u'\n'));
            EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 3600);
            messages.clear();
            press(Qt::Key_F5);
            EXPECT_EQ(messages.size(), 1);
            EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:1"}));
            EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 1100);
            press(Qt::Key_Escape);
            closed = !dlg->isVisible();
            return true;
        },
        100, &step);
    poskey(pos, Qt::Key_F8);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(closed);
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=33 and summary like "
                    "'DELETE PRODUCT => ID:" + id + "; PRODUCT-ID:P2;%'"),
              "1");
    activate(pos);
    pos->wid->setFocus();
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    scan(pos, "1100");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+salesqty,0e0+price,0e0+netamount) order by "
                    "transid) from salesdetail where salesid='" + id + "'"),
              "B10:1:1000:1100");
}

// A clerk without the right to take lines out: F1 in the product dialog
// starts a line, and F3 on it without a product is refused without a word;
// the biscuits typed are saved by themselves and the next line started; F4
// (asked, Yes) drops that empty line, F5 (asked, Yes) brings the
// supervisor's approval, and that closed unapproved keeps the biscuits,
// with no audit row of a removal.
TEST_F(PosCounterWalk, TheProductDialogsBarTakesNoLineOutWithoutTheRightOrAnApproval)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier, {{QStringLiteral("053007"), QStringLiteral("False")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    kit::SqlQuery *d = pos->module().sqlsalesdetail;
    bool shown = false, approval = false;
    QObject step;
    onmodal(
        [&](QWidget &modal) {
            auto *dlg = qobject_cast<tfrmproductposfo *>(&modal);
            if (!dlg)
                return false;
            shown = true;
            auto press = [dlg](Qt::Key k) {
                activate(dlg);
                QWidget *f = QApplication::focusWidget();
                QTest::keyClick(f && dlg->isAncestorOf(f) ? f : dlg, k);
                QApplication::processEvents();
            };
            EXPECT_TRUE(dlg->wautosave->isChecked());
            // a line started by F1, F3 on it still without a product: refused
            // without a word, the line waits for its product
            press(Qt::Key_F1);
            EXPECT_EQ(d->state(), kit::DataSetState::Insert);
            messages.clear();
            press(Qt::Key_F3);
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
            EXPECT_EQ(d->state(), kit::DataSetState::Insert);
            QTest::keyClicks(dlg->wid, QStringLiteral("B10"));
            press(Qt::Key_Return);
            EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:1"})) << s(messages.join(u'\n'));
            EXPECT_EQ(d->state(), kit::DataSetState::Insert);
            press(Qt::Key_F4);
            EXPECT_FALSE(d->editing());
            EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "B10");
            onmodal(
                [&](QWidget &m) {
                    if (qstrcmp(m.metaObject()->className(), "tfrmreqauhorityfo") != 0)
                        return false;
                    approval = true;
                    activate(&m);
                    QTest::keyClick(&m, Qt::Key_Escape);
                    QApplication::processEvents();
                    return true;
                },
                100, &step);
            messages.clear();
            press(Qt::Key_F5);
            EXPECT_EQ(messages.size(), 1) << s(messages.join(u'\n'));
            EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:1"}));
            press(Qt::Key_Escape);
            return true;
        },
        100, &step);
    poskey(pos, Qt::Key_F8);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(approval);
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 1100);
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=33 and summary like "
                    "'DELETE PRODUCT => ID:" + id + ";%'"),
              "0");
}

} // namespace
