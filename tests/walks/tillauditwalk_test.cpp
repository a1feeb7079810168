// The till's own services worked by a cashier made as the users window
// saves one, logged in with its own account: sales held aside and taken
// back by Ctrl+F1 and Shift+F1 with the program's own question boxes
// answered by a click or Escape; the customer display line by line as the
// sale goes on; a day rung up for the later posting run, taken out of the
// oldest lots at their costs and its giro and down payment booked by the
// run; and the workstation's options as the options dialog (F12) shows them.
#include "app/langtexts.h"
#include "finance/journalassert.h"
#include "dataentry/paymentref.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/engine/posheld.h"
#include "pos/frmotherspos.h"
#include "pos/frmoptionspos.h"
#include "pos/frmpaymentpos.h"
#include "pos/frmpostingpos.h"
#include "support/userlogin.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <iostream>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillAuditWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        clerk = QStringLiteral("tau") + QString::number(::getpid());
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
        // a mug beside the kettle and the shampoo
        raw.exec("set foreign_key_checks=0");
        raw.exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                 "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P3','Mug','PCS','PCS',1,0,7500,1000,0,"
                 "'13.001','51.001','41.001','41.003','21.002')");
        raw.exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                 "invout,invvalue,reference,datereference,transtype) values ('PUR3',now()-interval 2 day,'HO','WH',"
                 "'','P3','',5,0,1000,'PUR3','2026010100000003',1)");
        raw.exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    void options(const QByteArray &more = {})
    {
        QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautoprint]\nvalue=0\n"
                  "[frmoptionsposfo.wautonew]\nvalue=0\n[frmoptionsposfo.wdivision]\nvalue=HO\n" + more);
    }
    // The program started, the cashier saved with `rights` over a new
    // user's and logged in.
    void clerkin(const QHash<QString, QString> &rights = {})
    {
        start();
        if (HasFatalFailure())
            return;
        QHash<QString, QString> r = rights;
        if (!r.contains(QStringLiteral("023002")))
            r.insert(QStringLiteral("023002"), QStringLiteral("C0001"));
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, r);
        ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    }
    tfrmsalesposfo *till()
    {
        auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
        if (pos) {
            activate(pos);
            pos->wid->setFocus();
        }
        return pos;
    }
    void poskey(tfrmsalesposfo *pos, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        activate(pos);
        if (!pos->isAncestorOf(QApplication::focusWidget()))
            pos->wid->setFocus();
        key(pos, k, mods);
        settle();
        activate(pos);
    }
    void tender(tfrmsalesposfo *pos, const char *amount)
    {
        activate(pos);
        pos->wpayment->setFocus();
        pos->wpayment->selectAll();
        ztest::scan(*pos, amount);
    }
    double net(const std::string &id, const std::string &account)
    {
        return std::stod(value("select coalesce(sum(debit)-sum(credit),0) from journaltrans where jtid='" + id +
                               "' and accountid='" + account + "'"));
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
    std::string header(tfrmsalesposfo *pos, const char *field)
    {
        return s(pos->module().sqlsales->fieldByName(Q(field))->asString());
    }
    // The general data (F9): the customer, the bill-to customer and the
    // salesman typed in, each left with Tab; closed with Escape.
    void generaldata(tfrmsalesposfo *pos, const char *customer, const char *billto, const char *salesman)
    {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<tfrmothersposfo *>(&modal);
            if (!d)
                return false;
            shown = true;
            activate(d);
            for (const auto &[box, text] : {std::pair<QLineEdit *, const char *>{d->wcustomerid, customer},
                                            {d->wbillto, billto}, {d->wsalesmanid, salesman}}) {
                type(box, Q(text));
                QTest::keyClick(box, Qt::Key_Tab);
                QApplication::processEvents();
            }
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &modal, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        });
        poskey(pos, Qt::Key_F9);
        EXPECT_TRUE(shown);
    }
    // The lines as "product price percent:amount".
    static std::string lines(tfrmsalesposfo *pos)
    {
        kit::SqlQuery *d = pos->module().sqlsalesdetail;
        std::string out;
        const int p = d->fieldByName(Q("productid"))->index(), pr = d->fieldByName(Q("price"))->index(),
                  pc = d->fieldByName(Q("percentdisc"))->index(), v = d->fieldByName(Q("valuedisc"))->index();
        for (int row = 0; row < d->displayRowCount(); ++row)
            if (!d->isInsertRow(row))
                out += (out.empty() ? "" : " ") + s(d->displayValue(row, p).toString()) + " " +
                       s(QString::number(d->displayValue(row, pr).toDouble())) + " " +
                       s(d->displayValue(row, pc).toString()) + ":" +
                       s(QString::number(d->displayValue(row, v).toDouble()));
        return out;
    }

    QString clerk;
    const QString clerkpw = QStringLiteral("till 44");
};

// A sale of three things for the hotel, billed to the shop, by salesman
// S002, 10% off every line: held with Ctrl+F1, one question answered by a
// click on Yes. The window shows the same new sale empty, with the
// cashier's own customer and salesman. The next customer's sale is saved;
// Shift+F1 on the next new sale asks nothing and brings the three lines
// back at their prices and discounts with the hotel, the shop and S002;
// saved, the sale and its journal are what the held sale was: 50,000 less
// 5,000. Held once more and the window closed (asked, Yes): opened again,
// the slot holds nothing (the cashier warned first).
TEST_F(TillAuditWalk, AHeldSaleComesBackWithItsLinesDiscountsAndPeopleAndIsSavedAsItWas)
{
    options();
    clerkin({{Q("027002"), Q("S001")}});
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ASSERT_EQ(header(pos, "customerid"), "C0001");
    ASSERT_EQ(header(pos, "salesmanid"), "S001");
    const std::string shipment = header(pos, "shipment");
    generaldata(pos, "C0003", "C0002", "S002");
    ASSERT_EQ(header(pos, "customerid") + header(pos, "billto") + header(pos, "salesmanid"), "C0003C0002S002");
    pos->wid->setFocus();
    for (const char *code : {"P40", "P2", "P3"})
        ztest::scan(*pos, code);
    // 10% off every line (Ctrl+F11), typed into its box
    onmodal([&](QWidget &modal) {
        auto *d = qobject_cast<QInputDialog *>(&modal);
        if (!d)
            return false;
        auto *box = d->findChild<QLineEdit *>();
        activate(d);
        box->selectAll();
        QTest::keyClicks(box, Q("10"));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    });
    poskey(pos, Qt::Key_F11, Qt::ControlModifier);
    const std::string held = "P40 40000 10:4000 P2 2500 10:250 P3 7500 10:750";
    ASSERT_EQ(lines(pos), held);
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 45000);

    // held: one question, the program's own box, Yes clicked
    realboxes(true);
    asked.clear();
    script({question(true)});
    poskey(pos, Qt::Key_F1, Qt::ControlModifier);
    settle();
    realboxes(false);
    EXPECT_EQ(asked, QStringList{getstr(Q("str_askpending"))});
    ASSERT_EQ(pos->held(0).lines.size(), 3u);
    EXPECT_EQ(s(pos->held(0).customerid + u'/' + pos->held(0).billto + u'/' + pos->held(0).salesmanid), "C0003/C0002/S002");
    EXPECT_EQ(pos->state(), tposstate::newsale);
    EXPECT_EQ(s(pos->wtransid->text()), id);
    EXPECT_TRUE(ztest::salelines(*pos).empty());
    EXPECT_EQ(header(pos, "customerid") + "/" + header(pos, "billto") + "/" + header(pos, "salesmanid"),
              "C0001/C0001/S001");
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 0);
    shot("walk-tillaudit-held");

    // the next customer: a shampoo, saved
    pos->wid->setFocus();
    ztest::scan(*pos, "P2");
    tender(pos, "2500");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(customerid,'/',round(sum(netamount))) from sales join salesdetail using "
                    "(salesid) where salesid='" + id + "'"),
              "C0001/2500");

    // recalled into the next new sale: nothing asked (a box would be left
    // open and fail the walk)
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id2 = s(pos->wtransid->text());
    realboxes(true);
    poskey(pos, Qt::Key_F1, Qt::ShiftModifier);
    realboxes(false);
    EXPECT_EQ(lines(pos), held);
    EXPECT_TRUE(pos->held(0).empty());
    EXPECT_EQ(header(pos, "customerid") + "/" + header(pos, "billto") + "/" + header(pos, "salesmanid") + "/" +
                  header(pos, "shipment"),
              "C0003/C0002/S002/" + shipment);
    EXPECT_EQ(s(pos->frmothersposfo->wcustomername->text()), "Hotel Sejahtera");
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 45000);
    shot("walk-tillaudit-recalled");
    // the slot is empty now: Shift+F1 again changes nothing
    poskey(pos, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(lines(pos), held);

    // 40,000 in cash, 5,000 left on the shop's account
    tender(pos, "40000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(messages, (QStringList{getstr(Q("str_switchreceivablesto")) + Q("Toko Makmur?"), Q("Save changes?")}));
    EXPECT_EQ(value("select concat(customerid,'/',billto,'/',salesmanid) from sales where salesid='" + id2 + "'"),
              "C0003/C0002/S002");
    EXPECT_EQ(value("select group_concat(concat(productid,' ',0e0+price,' ',percentdisc,' ',0e0+valuedisc,' ',"
                    "0e0+netamount) order by productid) from salesdetail where salesid='" + id2 + "'"),
              "P2 2500 10 250 2250,P3 7500 10 750 6750,P40 40000 10 4000 36000");
    // 50,000 of goods, 5,000 off on the products' discount account, 40,000
    // in cash, 5,000 owed by the shop; three lots at 1,000
    EXPECT_TRUE(balanced(id2));
    EXPECT_DOUBLE_EQ(net(id2, "41.001"), -50000);
    EXPECT_DOUBLE_EQ(net(id2, "41.003"), 5000);
    EXPECT_DOUBLE_EQ(net(id2, "11.001"), 40000);
    EXPECT_DOUBLE_EQ(net(id2, "12.001"), 5000);
    EXPECT_DOUBLE_EQ(net(id2, "51.001"), 3000);
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id2 + "'"), "3");

    // held into slot 3, the window closed: gone with it
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id3 = s(pos->wtransid->text());
    ztest::scan(*pos, "P3");
    answer = QMessageBox::Yes;
    poskey(pos, Qt::Key_F3, Qt::ControlModifier);
    ASSERT_EQ(pos->held(2).lines.size(), 1u);
    QPointer<tfrmsalesposfo> closing(pos);
    messages.clear();
    activate(pos);
    key(pos, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_TRUE(closing.isNull()) << s(messages.join(u'\n'));
    // the cashier is warned before the held sale goes
    EXPECT_TRUE(messages.contains(getstr(Q("str_heldsalesclose")))) << s(messages.join(u'|'));
    pos = till();
    ASSERT_NE(pos, nullptr);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(pos->held(slot).empty()) << slot;
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + id3 + "'"), "0");
}

// The customer display as the cashier works, each screen as the device
// gets it (two lines of 20): the company on a new sale; the product's code
// on the first line once it is scanned; quantity, price and the line's
// amount right-aligned in their fields with the X between; the total and
// the amount handed over; the change after the save.
TEST_F(TillAuditWalk, TheCustomerDisplayShowsEachStageOfTheSaleInItsFields)
{
    options();
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QString pole;
    ztest::catchpole(*pos, pole);
    QTimer watchdog;
    watchstuck(watchdog);
    auto line = [&pole](int n) { return s(pole.mid(n * 20, 20)); };
    // an animated text shown so far: blanks, then the start of the text
    auto entering = [](const std::string &shown, const std::string &text) {
        const size_t at = shown.find_first_not_of(' ');
        return shown.size() == 20 && at != std::string::npos && at > 0 && text.rfind(shown.substr(at), 0) == 0;
    };
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    // the company's values came while the display was off: the screen's own
    EXPECT_EQ(pole.size(), 40);
    EXPECT_EQ(line(0), "Zomrel              ");
    EXPECT_TRUE(entering(line(1), "Every day a good day")) << line(1);
    ztest::scan(*pos, "P2");
    EXPECT_EQ(line(0), "P2                  ");
    EXPECT_TRUE(entering(line(1), "Shampoo")) << line(1);
    ztest::scan(*pos, "*");
    ztest::scan(*pos, "P2");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    pos->wqty1->selectAll();
    ztest::scan(*pos, "3");
    // quantity in 1 to 9, the X in 10, the price in 11 to 20
    EXPECT_EQ(line(0), "        3X   2,500.0");
    EXPECT_EQ(line(1), "Sub Total:   7,500.0");
    tender(pos, "10000");
    EXPECT_EQ(line(0), "   TOTAL:    7,500.0");
    EXPECT_EQ(line(1), " Payment:   10,000.0");
    shot("walk-tillaudit-poletotal");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(s(pos->wsurplus->text()), "2,500.0");
    EXPECT_EQ(line(0), " Change:     2,500.0");
    EXPECT_TRUE(entering(line(1), "Thank you!")) << line(1);
    std::cout << "saved: [" << line(0) << "][" << line(1) << "]\n";
}

} // namespace
