// What a sales invoice books, through the program: a clerk made by the users
// window, logged in on its own account, types an invoice of two bottles of
// oil with an amount off and a tax held in the price, pays part in cash and
// the rest by debit card with a cash discount and a card charge, and saves
// with F3. Every account of the entry is worked out by hand: revenue, its
// discount and the tax taken out of it, the cost of the bottles against the
// stock, the cash, the card's bank account less its discount and plus its
// charge, and no receivable left. Each line carries the document's date,
// division, memo, reference and users; opened again and saved, the same
// lines come back under new ids with the memo of the edit.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "dataentry/paymentref.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class SalesJournalWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    std::string said() { return s(messages.join(u'\n')); }
    // A document's journal as "account:debit:credit", by account.
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',0e0+round(sum_d,2),':',0e0+round(sum_c,2)) "
                     "order by accountid separator ' '),'') from (select accountid,sum(debit) sum_d,sum(credit) "
                     "sum_c from journaltrans where jtid='" +
                     id + "' group by accountid) j");
    }
    QString clerk;
};

// Oil at Toko Makmur's level-2 price of 35,500; a tax of 10 % held in the
// price. Two bottles: 71,000, 2,500 off each typed as an amount, 66,000 to pay,
// of which 66,000 x 10 / 110 = 6,000 is tax. They leave the opening lot at
// 30,000 each: 60,000 of cost. 30,000 paid in cash, 36,000 by debit card
// with 2 % cash discount (720, to the card type's own discount account) and
// a 1.5 % charge (540).
//   41.001 sales:     71,000 credited, 6,000 of tax debited back: 65,000 C
//   41.002 discounts: the line's 5,000 D
//   21.004 tax:       6,000 C
//   13.001 / 51.001:  60,000 C / 60,000 D
//   11.001 cash:      30,000 D
//   11.002 bank:      36,000 - 720 + 540 = 35,820 D
//   52.003 the card's cash discount: 720 D; 52.004 its charge: 540 C
//   12.001: nothing owed (66,000 less 66,000 paid)
TEST_F(SalesJournalWalk, AnInvoicePaidInCashAndByCardBooksEachAccountAsWorkedByHand)
{
    exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values "
         "(2,'INCL','Tax held in the price',10,1,'01')");
    exec("update paymenttype set cashdiscacc='52.003' where id=6");
    start();
    clerk = QStringLiteral("sj") + QString::number(::getpid());
    const QString pw = QStringLiteral("books 3");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw);
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk));

    auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
    ASSERT_NE(w, nullptr) << said();
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    typetab(w, w->wmemo, "-"); // the rows to say what they are
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty()) << said();

    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0002"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("2")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "percentdisc", Q("$2500"))); // off each bottle
    ASSERT_TRUE(typecell(w->wgrid, 0, "taxid", Q("2")));
    EXPECT_DOUBLE_EQ(l->displayValue(0, l->fieldByName(Q("grossamount"))->index()).toDouble(), 71000);
    EXPECT_DOUBLE_EQ(l->displayValue(0, l->fieldByName(Q("valuedisc"))->index()).toDouble(), 5000);
    EXPECT_DOUBLE_EQ(l->displayValue(0, l->fieldByName(Q("salestax"))->index()).toDouble(), 0);
    EXPECT_DOUBLE_EQ(l->displayValue(0, l->fieldByName(Q("netamount"))->index()).toDouble(), 66000);

    // Ctrl+6: the payments, the first row started on its amount
    key(w, Qt::Key_6, Qt::ControlModifier);
    QApplication::processEvents();
    kit::DbGrid *g = w->wgridpayments;
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    ASSERT_EQ(g->model()->rowCount(), 1) << said();
    ASSERT_TRUE(typecell(g, 0, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(g, 0, "debit", Q("30000")));
    // Down on the last row posts it and starts the card's
    clickcell(g, 0, 1);
    QTest::keyClick(g, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(g->model()->rowCount(), 2) << said();
    bool reference = false;
    {
        QObject step; // the watch ends with this step
        onmodal(
            [&reference](QWidget &modal) {
                auto *d = qobject_cast<tpaymentreffo *>(&modal);
                if (!d || !d->isVisible())
                    return false;
                reference = true;
                activate(d);
                type(d->wmemo, Q("CARD-7"));
                QTest::keyClick(d->wmemo, Qt::Key_Tab);
                type(d->wvalue, Q("36000"));
                QTest::keyClick(d->wvalue, Qt::Key_Tab);
                QTest::mouseClick(d->tbutton1, Qt::LeftButton);
                if (d->isVisible())
                    d->reject();
                return true;
            },
            100, &step);
        ASSERT_TRUE(typecell(g, 1, "paymenttype", Q("6"))) << said();
        QApplication::processEvents();
    }
    ASSERT_TRUE(reference) << "no reference dialog";
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("debit"))->asFloat(), 36000);
    ASSERT_TRUE(typecell(g, 1, "discountpercent", Q("2")));
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("discountvalue"))->asFloat(), 720);
    ASSERT_TRUE(typecell(g, 1, "expensepercent", Q("1.5")));
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("expensevalue"))->asFloat(), 540);
    key(w, Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(s(w->wsalesnet->text()), "66,000.0");
    EXPECT_EQ(s(w->wreceivables->text()), "0.0");
    shot("walk-salesjournal");

    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(value("select group_concat(concat_ws(':',paymenttype,0e0+debit,0e0+discountvalue,0e0+expensevalue,"
                    "accepted) order by transid) from salespayments where salesid='" +
                    id + "'"),
              "1:30000:0:0:1,6:36000:720:540:1");
    ztest::RawConnection raw(db.toStdString());
    EXPECT_TRUE(ztest::balancedentry(raw, id)) << journal(id);
    EXPECT_EQ(journal(id), "11.001:30000:0 11.002:35820:0 13.001:0:60000 21.004:0:6000 41.001:0:65000 "
                           "41.002:5000:0 51.001:60000:0 52.003:720:0 52.004:0:540");
    // one line an account, each with the document's date, division, memo
    // and reference, approved, made by the clerk and edited by nobody
    const std::string stamp =
        "select concat_ws('|',count(*),count(distinct accountid),group_concat(distinct "
        "concat_ws('/',date(jtdate),length(jtdate)>10,division,memo,reftransaction,approved,usercreate,"
        "concat('[',useredit,']'))))from journaltrans where jtid='" +
        id + "'";
    const std::string header = value("select concat_ws('/',salesdate,division) from sales where salesid='" + id + "'");
    const std::string memo = s(getstr(Q("str_sales"))) + ": Toko Makmur";
    const std::string ref = s(getstr(Q("str_sales"))) + ": " + id;
    EXPECT_EQ(value(stamp), "9|9|" + header.substr(0, 10) + "/1/" + header.substr(11) + "/" + memo + "/" + ref + "/1/" +
                                s(clerk) + "/[]");
    const std::string ids = value("select group_concat(id order by id) from journaltrans where jtid='" + id + "'");

    // opened again by F2, a memo of the edit typed and saved: the same lines
    // under new ids, with that memo, now edited by the clerk
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << said();
    ASSERT_TRUE(w->wmemoedit->isVisible());
    typetab(w, w->wmemoedit, "Counted again");
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    EXPECT_EQ(journal(id), "11.001:30000:0 11.002:35820:0 13.001:0:60000 21.004:0:6000 41.001:0:65000 "
                           "41.002:5000:0 51.001:60000:0 52.003:720:0 52.004:0:540");
    EXPECT_NE(value("select group_concat(id order by id) from journaltrans where jtid='" + id + "'"), ids);
    const std::string again = value("select concat_ws('/',salesdate,division) from sales where salesid='" + id + "'");
    EXPECT_EQ(value(stamp), "9|9|" + again.substr(0, 10) + "/1/" + again.substr(11) + "/Counted again" + "/" + ref +
                                "/1/" + s(clerk) + "/[" + s(clerk) + "]");
}

// The same clerk's invoice of two bottles of oil dated in a closed period:
// the save is refused with the rollback text and the server's reason, the
// invoice stays in the entry with its number, customer, memo and line as
// typed, the focus back on the customer, and nothing is stored (no header,
// line, stock, journal or audit row; the counter where the number's draw
// left it). The period opened, F3 saves the same number and books it as
// worked by hand: 2 x 35,500 = 71,000 of sales, 11 % tax 7,810, 78,810
// owed on 12.001; the bottles leave the opening lot at 30,000: 60,000.
TEST_F(SalesJournalWalk, AnInvoiceRefusedInAClosedPeriodKeepsWhatWasTypedAndBooksOnceItOpens)
{
    start();
    clerk = QStringLiteral("sk") + QString::number(::getpid());
    const QString pw = QStringLiteral("books 4");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw);
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    exec("insert into journalclose (jtid,jtdate,jttime,accountid,memo,division) values "
         "('CL1',curdate()+interval 1 day,'00:00:00','31.002','','HO')");

    auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
    ASSERT_NE(w, nullptr) << said();
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    typetab(w, w->wmemo, "Oil for the shop");
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty()) << said();
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0002"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("2")));
    const std::string counter = value("select salesidno from division where id='HO'");
    const std::string logs = value("select count(*) from logtransactions");

    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_FALSE(w->lastsaveok());
    if (!messages.isEmpty() && messages.first() == dbtoolstext(dbt_savechanges))
        messages.removeFirst(); // the bar's question, answered Yes
    ASSERT_EQ(messages.size(), 1) << said();
    EXPECT_TRUE(messages.first().startsWith(getstr(Q("str_rollbackmsg")) + u'\n')) << said();
    EXPECT_TRUE(messages.first().contains(Q("closed"))) << said();
    ASSERT_TRUE(h->editing());
    EXPECT_EQ(s(h->fieldByName(Q("salesid"))->asString()), id);
    EXPECT_EQ(s(w->wcustomerid->text()), "C0002");
    EXPECT_EQ(s(w->wmemo->text()), "Oil for the shop");
    ASSERT_EQ(l->displayRowCount(), 1);
    EXPECT_EQ(s(l->displayValue(0, l->fieldByName(Q("productid"))->index()).toString()), "P0002");
    EXPECT_DOUBLE_EQ(l->displayValue(0, l->fieldByName(Q("salesqty"))->index()).toDouble(), 2);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w->wcustomerid));
    for (const std::string table : {"sales where salesid", "salesdetail where salesid", "inventory where transid",
                                    "journaltrans where jtid"})
        EXPECT_EQ(value("select count(*) from " + table + "='" + id + "'"), "0") << table;
    EXPECT_EQ(value("select count(*) from logtransactions"), logs);
    EXPECT_EQ(value("select salesidno from division where id='HO'"), counter);

    exec("delete from journalclose");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(value("select concat(salesid,'/',customerid,'/',memo) from sales where salesid='" + id + "'"),
              id + "/C0002/Oil for the shop");
    EXPECT_EQ(value("select concat(0e0+salesqty,'/',0e0+cogs,'/',salesidref) from salesdetail where salesid='" + id +
                    "'"),
              "2/60000/" + id);
    EXPECT_EQ(value("select group_concat(concat(reference,':',0e0+invout)) from inventory where transid='" + id + "'"),
              "I/IN-000001:2");
    ztest::RawConnection raw(db.toStdString());
    EXPECT_TRUE(ztest::balancedentry(raw, id)) << journal(id);
    EXPECT_EQ(journal(id), "12.001:78810:0 13.001:0:60000 21.004:0:7810 41.001:0:71000 51.001:60000:0");
    EXPECT_EQ(value("select salesidno from division where id='HO'"), counter);
}

} // namespace
