// Opening balances and down payments taken through their life by keys and
// mouse, the amounts worked out by hand: an opening stock typed row by row,
// saved, opened again, changed, saved and deleted; opening receivables in
// dollars at a typed rate the same, and opening payables on the other side;
// a collective payment over opening invoices of two customers, one amount
// lowered, one customer left out; a dollar down payment taken, edited and
// given partly back.
#include "app/langtexts.h"
#include "finance/frmdownpayment.h"
#include "finance/frmmassreceivable.h"
#include "finance/frmopening.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reports/reportframe.h"
#include "sales/frmsalestrans.h"
#include "dataentry/qvdbbuttons.h"
#include "tests/walks/programwalk.h"

#include <QDoubleSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class OpeningAuditWalk : public ztest::ProgramWalk {
protected:
    // An entry of a list box that shows names only, picked with the arrow
    // keys from the top of the list.
    static void chooseshown(QComboBox *box, const char *shown)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != Q(shown); ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(s(box->currentText()), shown);
    }
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A window closed by its Close button (its question answered Yes),
    // gone before the menu opens it again.
    static void closewindow(QWidget *w, QAbstractButton *close)
    {
        QPointer<QWidget> gone(w);
        click(close);
        for (int i = 0; i < 100 && gone; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(20);
        }
        ASSERT_TRUE(gone.isNull());
    }
    // The journal of a document as "account D debit C credit" in account
    // order, the amounts rounded to whole units.
    std::string journal(const std::string &id)
    {
        return value("select group_concat(concat(accountid,' D',round(debit),' C',round(credit)) order by accountid "
                     "separator ', ') from journaltrans where jtid='" + id + "'");
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
    // An opening balance started in the receivables (payables) window with
    // the number typed into New's question.
    template <class W> W *newbalance(const char *path, const char *number)
    {
        auto *w = openmenu<W>(path);
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return nullptr;
        answerprompt(Q(number));
        click(w->btncreate);
        EXPECT_EQ(s(w->wtransid->text()), number) << s(messages.join(u'\n'));
        return w;
    }
    // One opening invoice typed as a new row: party, number, the dates
    // when given (day, month and year digits), the balance.
    void invoicerow(kit::DbGrid *grid, int row, const char *party, const char *number, const char *date,
                    const char *due, const char *balance)
    {
        if (row == 0)
            firstline(grid);
        else
            newline(grid);
        ASSERT_TRUE(typecell(grid, row, grid->dataSet()->findField(Q("customerid")) ? "customerid" : "supplierid",
                             Q(party)));
        ASSERT_TRUE(typecell(grid, row, "transid", Q(number)));
        if (date)
            ASSERT_TRUE(typecell(grid, row, "transdate", Q(date)));
        if (due)
            ASSERT_TRUE(typecell(grid, row, "duedate", Q(due)));
        ASSERT_TRUE(typecell(grid, row, "balance", Q(balance)));
    }
    // The row of a grid whose `field` shows `text`.
    static int rowof(kit::DbGrid *grid, const char *field, const char *text)
    {
        kit::DataSet *d = grid->dataSet();
        int at = -1;
        const kit::Bookmark back = d->bookmark();
        int r = 0;
        for (d->first(); !d->eof(); d->next(), ++r)
            if (d->fieldByName(Q(field))->asString() == Q(text))
                at = r;
        d->gotoBookmark(back);
        return at;
    }
    // A cell of the collective payment's list typed over, as the user does:
    // clicked, the amount typed, Return.
    static void typeamount(QTableWidget *grid, int row, const QString &text)
    {
        activate(grid);
        grid->setFocus();
        const QRect cell = grid->visualItemRect(grid->item(row, 4));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A row of that list ticked or unticked with the space bar.
    static void toggletick(QTableWidget *grid, int row)
    {
        activate(grid);
        grid->setFocus();
        const QRect cell = grid->visualItemRect(grid->item(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Space);
        QApplication::processEvents();
    }
};

TEST_F(OpeningAuditWalk, OpeningStockTypedSavedOpenedChangedSavedAgainAndDeleted)
{
    start();
    auto *os = openmenu<tfrminventorybalancefo>("product|inventorybalance");
    ASSERT_NE(os, nullptr) << s(messages.join(u'\n'));
    click(os->btncreate);
    const std::string id = s(os->wtransid->text());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    choose(os->wdivision, "HO");
    choose(os->wdepartement, "WH");
    // two rows typed: 12 lamps at 15,500 and 4 coffees at 25,250
    firstline(os->wgrid);
    ASSERT_TRUE(typecell(os->wgrid, 0, "productid", Q("P0006")));
    ASSERT_TRUE(typecell(os->wgrid, 0, "invin", Q("12")));
    ASSERT_TRUE(typecell(os->wgrid, 0, "invvalue", Q("15500")));
    newline(os->wgrid);
    ASSERT_TRUE(typecell(os->wgrid, 1, "productid", Q("P0005")));
    ASSERT_TRUE(typecell(os->wgrid, 1, "invin", Q("4")));
    ASSERT_TRUE(typecell(os->wgrid, 1, "invvalue", Q("25250")));
    type(os->waccountid, Q("31.001"));
    key(os, Qt::Key_Return);
    messages.clear();
    click(os->btnsave);
    ASSERT_FALSE(os->btnsave->isEnabled()) << s(messages.join(u'\n'));
    EXPECT_TRUE(os->btndelete->isEnabled());
    // 12 x 15,500 + 4 x 25,250 = 186,000 + 101,000 = 287,000 on the stock
    // account, against the capital account
    EXPECT_EQ(journal(id), "13.001 D287000 C0, 31.001 D0 C287000");
    EXPECT_TRUE(balanced(id));
    EXPECT_EQ(value("select group_concat(concat(productid,':',round(invin),':',round(invvalue),':',transtype,':',"
                    "reference,':',division,':',departement) order by productid) from inventory where transid='" +
                    id + "'"),
              "P0005:4:25250:99:" + id + ":HO:WH,P0006:12:15500:99:" + id + ":HO:WH");
    // one batch stamp for both rows: the day, then eight digits of the
    // milliseconds of that day
    const std::string stamp = value("select min(datereference) from inventory where transid='" + id + "'");
    EXPECT_EQ(value("select count(distinct datereference) from inventory where transid='" + id + "'"), "1");
    ASSERT_EQ(stamp.size(), 16u) << stamp;
    EXPECT_EQ(stamp.substr(0, 8), value("select date_format(min(transdate),'%Y%m%d') from inventory where transid='" +
                                        id + "'"));
    // each product takes its row's cost as cost and net purchase price
    EXPECT_EQ(value("select group_concat(concat(id,':',round(costprice),':',round(netpurchase)) order by id) from "
                    "product where id in ('P0005','P0006')"),
              "P0005:25250:25250,P0006:15500:15500");
    EXPECT_EQ(value("select reftransaction from journaltrans where jtid='" + id + "' limit 1"),
              s(getstr(Q("str_beginningbalance"))) + ": " + id);

    // after a save the window shows the document read only, and an Open
    // in it keeps that; the window closed and opened again, the document
    // opened by its number, the lamps raised to 20 and saved with the
    // capital account typed again (Open does not bring it back)
    EXPECT_FALSE(os->wgrid->editable());
    ASSERT_NO_FATAL_FAILURE(closewindow(os, os->btnclose));
    os = openmenu<tfrminventorybalancefo>("product|inventorybalance");
    ASSERT_NE(os, nullptr) << s(messages.join(u'\n'));
    answerprompt(QString::fromStdString(id));
    click(os->btnrefresh);
    ASSERT_EQ(os->module().sqlinventorybalance->recordCount(), 2) << s(messages.join(u'\n'));
    EXPECT_TRUE(os->btnsave->isEnabled());
    int lamps = -1;
    for (int r = 0; r < 2; ++r)
        if (os->wgrid->model()->index(r, 0).data().toString() == Q("P0006"))
            lamps = r;
    ASSERT_GE(lamps, 0) << s(ztest::ProgramWalk::gridrows(os->wgrid));
    ASSERT_TRUE(typecell(os->wgrid, lamps, "invin", Q("20")));
    messages.clear();
    click(os->btnsave);
    // asked first, then told
    ASSERT_EQ(messages.size(), 2) << s(messages.join(u'|'));
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_acccontranotempty"))));
    EXPECT_TRUE(os->btnsave->isEnabled());
    type(os->waccountid, Q("31.001"));
    key(os, Qt::Key_Return);
    messages.clear();
    click(os->btnsave);
    ASSERT_FALSE(os->btnsave->isEnabled()) << s(messages.join(u'\n'));
    // 20 x 15,500 + 101,000 = 411,000; the first entry replaced, not added to
    EXPECT_EQ(journal(id), "13.001 D411000 C0, 31.001 D0 C411000");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "2");
    EXPECT_EQ(value("select concat(count(*),':',round(sum(invin)),':',round(sum(invin*invvalue))) from inventory "
                    "where transid='" + id + "'"),
              "2:24:411000");
    // the batch keeps the stamp its lots were saved with
    EXPECT_EQ(value("select group_concat(distinct datereference) from inventory where transid='" + id + "'"), stamp);
    EXPECT_EQ(s(os->wamtqty->text()), "24.0");
    EXPECT_EQ(s(os->wtotal->text()), "411,000.0");

    // deleted: its rows and journal go, the products keep their costs, the
    // log tells what the totals showed
    messages.clear();
    click(os->btndelete);
    EXPECT_EQ(value("select count(*) from inventory where transid='" + id + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
    EXPECT_TRUE(os->wtransid->text().isEmpty());
    EXPECT_FALSE(os->btndelete->isEnabled());
    EXPECT_EQ(value("select round(costprice) from product where id='P0006'"), "15500");
    EXPECT_EQ(value("select summary from logtransactions where fromtransaction=28 and summary like 'DELETE%'"),
              "DELETE TRANSACTION => ID:" + id + "; ITEM COUNT:2; QTY:24.0; VALUE:411,000.0");
}

// Opening receivables in dollars at a rate typed by the user: invoices and
// their expense rows keep the typed amounts, the journal carries them in
// rupiah at the ratio of the two rates. Opened again, one amount raised
// and saved, the entry is replaced; deleted, everything of it goes.
TEST_F(OpeningAuditWalk, OpeningReceivablesInDollarsOpenedRaisedSavedAgainAndDeleted)
{
    start();
    auto *ob = newbalance<tfrmcustomerbalancefo>("sales|customerbalance", "OB-A1");
    ASSERT_NE(ob, nullptr);
    choose(ob->wdivision, "HO");
    choose(ob->wcurrency, "USD");
    // a dollar is 15,500 rupiah; the user books it at 1.25 dollars to the
    // common unit: 15,500 / 1.25 = 12,400 rupiah a dollar
    EXPECT_TRUE(ob->wrateused->isVisible());
    EXPECT_EQ(s(ob->wratedefault->text()), "15500");
    EXPECT_EQ(s(ob->wrateused->text()), "1");
    type(ob->wrateused, Q("1.25"));
    // 1 March to 31 March: 30 days; a second customer's invoice of today;
    // a credit balance, which opens nothing
    invoicerow(ob->wgrid, 0, "C0002", "OBA-1", "010326", "310326", "100");
    invoicerow(ob->wgrid, 1, "C0003", "OBA-2", nullptr, nullptr, "60");
    invoicerow(ob->wgrid, 2, "C0002", "OBA-3", nullptr, nullptr, "-5");
    type(ob->waccountid, Q("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    ASSERT_FALSE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));
    EXPECT_TRUE(ob->btndelete->isEnabled());
    const std::string me = s(user);
    EXPECT_EQ(value("select concat_ws('|',salesids,currtrans,0e0+ratedefault,0e0+rateused,division,usercreate,"
                    "useredit) from beginbalsales where transid='OB-A1'"),
              "OBA-1;OBA-2|USD|15500|1.25|HO|" + me + "|");
    EXPECT_EQ(value("select group_concat(concat_ws('|',salesid,salesidref,kind,salestype,customerid,billto,duedays,"
                    "currtrans,0e0+ratedefault,0e0+rateused,division,accepted,paidinfull,printed,usercreate,useredit,"
                    "memoedit) order by salesid separator ', ') from sales where salesid like 'OBA-%'"),
              "OBA-1|OBA-1|2|2|C0002|C0002|30|USD|15500|1.25|HO|1|0|1|" + me + "||, "
              "OBA-2|OBA-2|2|2|C0003|C0003|0|USD|15500|1.25|HO|1|0|1|" + me + "||");
    EXPECT_EQ(value("select date(salesdate) from sales where salesid='OBA-1'"), "2026-03-01");
    EXPECT_EQ(value("select group_concat(concat_ws('|',salesid,kind,0e0+debit,currtrans,0e0+rateused) order by "
                    "salesid separator ', ') from salesexpensesdetail where salesid like 'OBA-%'"),
              "OBA-1|2|100|USD|1.25, OBA-2|2|60|USD|1.25");
    // (100 + 60) x 12,400 = 1,984,000 on the customers' one receivable
    // account, against the capital account; the credit balance nowhere
    EXPECT_EQ(journal("OB-A1"), "12.001 D1984000 C0, 31.001 D0 C1984000");
    EXPECT_TRUE(balanced("OB-A1"));
    EXPECT_EQ(value("select concat_ws('|',reftransaction,memo,usercreate,useredit) from journaltrans where "
                    "jtid='OB-A1' limit 1"),
              s(getstr(Q("str_beginningbalance"))) + ": OB-A1||" + me + "|");
    EXPECT_EQ(s(ob->wamtitem->text()), "3");

    // the window closed, opened again and the balance opened by its id:
    // the due date comes back, the contra account does not
    ASSERT_NO_FATAL_FAILURE(closewindow(ob, ob->btnclose));
    ob = openmenu<tfrmcustomerbalancefo>("sales|customerbalance");
    ASSERT_NE(ob, nullptr) << s(messages.join(u'\n'));
    answerprompt(Q("OB-A1"));
    click(ob->btnrefresh);
    ASSERT_TRUE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));
    ASSERT_EQ(ob->wgrid->dataSet()->recordCount(), 2);
    EXPECT_EQ(s(ob->wrateused->text()), "1.25");
    const int first = rowof(ob->wgrid, "transid", "OBA-1"), second = rowof(ob->wgrid, "transid", "OBA-2");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(value("select summary from logtransactions where fromtransaction=27 and summary like 'EDIT%'"),
              "EDIT TRANSACTION => ID:OB-A1; ITEM COUNT:2; TOTAL:160.0");
    {
        kit::DataSet *d = ob->wgrid->dataSet();
        const kit::Bookmark back = d->bookmark();
        for (d->first(); !d->eof(); d->next())
            if (d->fieldByName(Q("transid"))->asString() == Q("OBA-1"))
                EXPECT_EQ(d->fieldByName(Q("duedate"))->asDate(), QDate(2026, 3, 31));
        d->gotoBookmark(back);
    }
    ASSERT_TRUE(typecell(ob->wgrid, second, "balance", Q("80")));
    ASSERT_TRUE(typecell(ob->wgrid, first, "memo", Q("agreed")));
    type(ob->waccountid, Q("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    ASSERT_FALSE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));
    // (100 + 80) x 12,400 = 2,232,000: the first entry replaced
    EXPECT_EQ(journal("OB-A1"), "12.001 D2232000 C0, 31.001 D0 C2232000");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='OB-A1'"), "2");
    EXPECT_EQ(value("select group_concat(distinct concat(usercreate,'|',useredit)) from journaltrans where "
                    "jtid='OB-A1'"),
              me + "|" + me);
    EXPECT_EQ(value("select concat_ws('|',salesids,usercreate,useredit) from beginbalsales where transid='OB-A1'"),
              "OBA-1;OBA-2|" + me + "|" + me);
    EXPECT_EQ(value("select group_concat(concat_ws('|',salesid,memo,memoedit,usercreate,useredit) order by salesid "
                    "separator ', ') from sales where salesid like 'OBA-%'"),
              "OBA-1|agreed|agreed|" + me + "|" + me + ", OBA-2|||" + me + "|" + me);
    EXPECT_EQ(value("select group_concat(0e0+debit order by salesid) from salesexpensesdetail where salesid like "
                    "'OBA-%'"),
              "100,80");
    EXPECT_EQ(s(ob->wtotal->text()), "180.0");

    // deleted: the log tells what the totals showed
    messages.clear();
    click(ob->btndelete);
    EXPECT_EQ(value("select count(*) from beginbalsales where transid='OB-A1'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from sales where salesid like 'OBA-%'"), "0");
    EXPECT_EQ(value("select count(*) from salesexpensesdetail where salesid like 'OBA-%'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='OB-A1'"), "0");
    EXPECT_EQ(value("select summary from logtransactions where fromtransaction=27 and summary like 'DELETE%'"),
              "DELETE TRANSACTION => ID:OB-A1; ITEM COUNT:2; TOTAL:180.0");
    EXPECT_TRUE(ob->wtransid->text().isEmpty());
    EXPECT_FALSE(ob->btndelete->isEnabled());
}

// Opening payables: the suppliers' payable account credited, the contra
// debited; two suppliers of one account give one line; without a rate of
// use the amounts are not converted.
TEST_F(OpeningAuditWalk, OpeningPayablesCreditTheSuppliersAccount)
{
    start();
    auto *ob = newbalance<tfrmsupplierbalancefo>("purchase|supplierbalance", "OP-A1");
    ASSERT_NE(ob, nullptr);
    choose(ob->wdivision, "HO");
    // in dollars with no rate of use: the journal takes the amounts as
    // they stand
    choose(ob->wcurrency, "USD");
    type(ob->wrateused, Q("0"));
    invoicerow(ob->wgrid, 0, "V0001", "OPA-1", nullptr, nullptr, "1250000");
    invoicerow(ob->wgrid, 1, "V0002", "OPA-2", nullptr, nullptr, "750000");
    type(ob->waccountid, Q("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    ASSERT_FALSE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));
    EXPECT_EQ(journal("OP-A1"), "21.002 D0 C2000000, 31.001 D2000000 C0");
    EXPECT_EQ(value("select group_concat(concat_ws('|',purchaseid,kind,purchasetype,supplierid) order by purchaseid "
                    "separator ', ') from purchase where purchaseid like 'OPA-%'"),
              "OPA-1|2|2|V0001, OPA-2|2|2|V0002");
    EXPECT_EQ(value("select group_concat(distinct concat_ws('|',currtrans,0e0+ratedefault,0e0+rateused)) from "
                    "purchase where purchaseid like 'OPA-%'"),
              "USD|15500|0");
    EXPECT_EQ(value("select group_concat(0e0+debit order by purchaseid) from purchaseexpensesdetail where "
                    "purchaseid like 'OPA-%'"),
              "1250000,750000");
    messages.clear();
    click(ob->btndelete);
    EXPECT_EQ(value("select count(*) from purchase where purchaseid like 'OPA-%'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='OP-A1'"), "0");
    // the payables window writes no log row
    EXPECT_EQ(value("select count(*) from logtransactions where summary like '%OP-A1%'"), "0");
}

// A collective payment over opening invoices: the dollar invoice counts in
// rupiah at its own rates, one amount is lowered (and cannot be raised
// over what is owed), the other customer unticked; only the ticked one is
// paid, and the opening balance it paid cannot be deleted any more.
TEST_F(OpeningAuditWalk, ACollectivePaymentOverOpeningInvoicesPaysWhatIsTickedAtTheAmountTyped)
{
    start();
    auto *ob = newbalance<tfrmcustomerbalancefo>("sales|customerbalance", "OB-M1");
    ASSERT_NE(ob, nullptr);
    choose(ob->wdivision, "HO");
    choose(ob->wcurrency, "USD");
    type(ob->wrateused, Q("1.25"));
    invoicerow(ob->wgrid, 0, "C0002", "OBM-1", "010326", "310326", "100");
    invoicerow(ob->wgrid, 1, "C0003", "OBM-2", "020326", nullptr, "60");
    type(ob->waccountid, Q("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    ASSERT_FALSE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));

    auto *mass = openmenu<tmassreceivablefo>("sales|massreceivable");
    ASSERT_NE(mass, nullptr) << s(messages.join(u'\n'));
    choose(mass->wdivision, "HO");
    click(mass->btnprocess);
    ASSERT_EQ(mass->wgrid->rowCount(), 2) << s(messages.join(u'\n'));
    // 100 x 15,500 / 1.25 = 1,240,000 and 60 x 12,400 = 744,000
    EXPECT_EQ(s(mass->wgrid->item(0, 1)->text()), "C0002");
    EXPECT_EQ(s(mass->wgrid->item(0, 4)->text()), "1,240,000.0");
    EXPECT_EQ(s(mass->wgrid->item(1, 4)->text()), "744,000.0");
    EXPECT_EQ(s(mass->wsumbalance->text()), "1,984,000.0");
    EXPECT_EQ(s(mass->wpayment->text()), "1,984,000.0");
    // more than is owed comes back to what is owed; then lowered
    typeamount(mass->wgrid, 0, Q("2000000"));
    EXPECT_EQ(s(mass->wgrid->item(0, 4)->text()), "1,240,000.0");
    typeamount(mass->wgrid, 0, Q("1000000"));
    EXPECT_EQ(s(mass->wgrid->item(0, 4)->text()), "1,000,000.0");
    EXPECT_EQ(s(mass->wsumbalance->text()), "1,744,000.0");
    EXPECT_EQ(s(mass->wpayment->text()), "1,744,000.0");
    toggletick(mass->wgrid, 1);
    EXPECT_EQ(mass->wgrid->item(1, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(s(mass->wpayment->text()), "1,000,000.0");
    typeamount(mass->wgrid, 0, Q("1240000"));
    EXPECT_EQ(s(mass->wpayment->text()), "1,240,000.0");
    typeamount(mass->wgrid, 0, Q("1000000"));
    messages.clear();
    activate(mass);
    click(mass->btnsave);
    EXPECT_EQ(value("select group_concat(concat(customerid,' ',round(amount)) order by customerid) from "
                    "receivablepayment"),
              "C0002 1000000")
        << s(messages.join(u'\n'));
    EXPECT_EQ(mass->wgrid->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(value("select count(*) from sales where salesid like 'OBM-%' and paidinfull=1"), "0");
    {
        const std::string pay = value("select transid from receivablepayment limit 1");
        EXPECT_TRUE(balanced(pay));
    }

    // the opening balance now has a payment on it: its delete is refused
    ob = openmenu<tfrmcustomerbalancefo>("sales|customerbalance");
    ASSERT_NE(ob, nullptr);
    answerprompt(Q("OB-M1"));
    click(ob->btnrefresh);
    ASSERT_TRUE(ob->btndelete->isEnabled()) << s(messages.join(u'\n'));
    messages.clear();
    click(ob->btndelete);
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_confirmlinkedtrans2")))) << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from sales where salesid like 'OBM-%'"), "2");
    EXPECT_EQ(journal("OB-M1"), "12.001 D1984000 C0, 31.001 D0 C1984000");
}

// A down payment in dollars: the row keeps the dollars, the journal the
// rupiah at the ratio of the rates; edited to a larger amount its two
// lines are replaced; part of it given back in a second document.
TEST_F(OpeningAuditWalk, ADollarDownPaymentPostsInRupiahItsEditReplacesTheLinesAndAPartGoesBack)
{
    start();
    auto *dp = openmenu<tfrmdownpaymentfo>("sales|customerdp");
    ASSERT_NE(dp, nullptr) << s(messages.join(u'\n'));
    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    const std::string id = s(dp->module().documentid());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    type(dp->wpartyid, Q("C0002"));
    key(dp, Qt::Key_Tab);
    chooseshown(dp->wcurrency, "US Dollar");
    key(dp, Qt::Key_Tab);
    EXPECT_TRUE(dp->wrateused->isVisible());
    type(dp->wdebit, Q("100"));
    key(dp, Qt::Key_Tab);
    messages.clear();
    barkey(dp, Qt::Key_F3);
    const std::string me = s(user);
    EXPECT_EQ(value("select concat_ws('|',0e0+debit,0e0+credit,currtrans,0e0+ratedefault,0e0+rateused,memo,"
                    "usercreate) from customerdp where id='" + id + "'"),
              "100|0|USD|15500|1|" + s(getstr(Q("str_customerdp"))) + ": Toko Makmur|" + me)
        << s(messages.join(u'\n'));
    // 100 x 15,500 / 1 = 1,550,000 on cash, owed to the customer
    EXPECT_EQ(journal(id), "11.001 D1550000 C0, 21.003 D0 C1550000");
    EXPECT_EQ(value("select group_concat(distinct concat_ws('|',reftransaction,memo,usercreate,useredit)) from "
                    "journaltrans where jtid='" + id + "'"),
              s(getstr(Q("str_customerdp"))) + ": " + id + "|" + s(getstr(Q("str_customerdp"))) + ": Toko Makmur|" +
                  me + "|");

    // edited: 120 dollars; the two lines replaced
    barkey(dp, Qt::Key_F2);
    ASSERT_TRUE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
    type(dp->wdebit, Q("120"));
    key(dp, Qt::Key_Tab);
    messages.clear();
    barkey(dp, Qt::Key_F3);
    EXPECT_FALSE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(journal(id), "11.001 D1860000 C0, 21.003 D0 C1860000");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "2");
    EXPECT_EQ(value("select group_concat(distinct concat_ws('|',usercreate,useredit)) from journaltrans where jtid='" +
                    id + "'"),
              me + "|" + me);

    // 40 of it given back, in rupiah: the amounts as stored, 120 held
    // before; more than that would be lowered to it
    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    const std::string back = s(dp->module().documentid());
    type(dp->wpartyid, Q("C0002"));
    key(dp, Qt::Key_Tab);
    EXPECT_TRUE(dp->wbalance->text().startsWith(Q("120"))) << s(dp->wbalance->text());
    // an amount in, then one out: the in goes back to 0
    type(dp->wdebit, Q("50"));
    key(dp, Qt::Key_Tab);
    type(dp->wcredit, Q("20"));
    key(dp, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(dp->module().sqlheader->fieldByName(Q("debit"))->asFloat(), 0);
    EXPECT_DOUBLE_EQ(dp->module().sqlheader->fieldByName(Q("credit"))->asFloat(), 20);
    // nothing in leaves the out; one unit in takes it away
    type(dp->wdebit, Q("0"));
    key(dp, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(dp->module().sqlheader->fieldByName(Q("credit"))->asFloat(), 20);
    type(dp->wdebit, Q("1"));
    key(dp, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(dp->module().sqlheader->fieldByName(Q("debit"))->asFloat(), 1);
    EXPECT_DOUBLE_EQ(dp->module().sqlheader->fieldByName(Q("credit"))->asFloat(), 0);
    type(dp->wcredit, Q("500"));
    key(dp, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(dp->module().sqlheader->fieldByName(Q("credit"))->asFloat(), 120);
    type(dp->wcredit, Q("40"));
    key(dp, Qt::Key_Tab);
    EXPECT_TRUE(dp->wcurbalance->text().startsWith(Q("80"))) << s(dp->wcurbalance->text());
    messages.clear();
    barkey(dp, Qt::Key_F3);
    EXPECT_EQ(journal(back), "11.001 D0 C40, 21.003 D40 C0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select round(sum(debit-credit)) from customerdp where customerid='C0002'"), "80");

    // the hotel's 100 dollars with no rate of use: 100 on both lines
    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    const std::string norate = s(dp->module().documentid());
    type(dp->wpartyid, Q("C0003"));
    key(dp, Qt::Key_Tab);
    chooseshown(dp->wcurrency, "US Dollar");
    key(dp, Qt::Key_Tab);
    type(dp->wrateused, Q("0"));
    key(dp, Qt::Key_Tab);
    type(dp->wdebit, Q("100"));
    key(dp, Qt::Key_Tab);
    messages.clear();
    barkey(dp, Qt::Key_F3);
    EXPECT_EQ(value("select concat_ws('|',0e0+debit,currtrans,0e0+rateused) from customerdp where id='" + norate +
                    "'"),
              "100|USD|0")
        << s(messages.join(u'\n'));
    EXPECT_EQ(journal(norate), "11.001 D100 C0, 21.003 D0 C100");
}

// Two inventory accounts give a debit line each, in account order, before
// the contra; a half unit counts; a product in two rows keeps the cost and
// supplier of the last; one whose cost stays takes its new supplier, one
// whose net purchase price differs takes the cost as that too.
TEST_F(OpeningAuditWalk, OpeningStockOnTwoAccountsAHalfUnitAndAProductTwice)
{
    exec("update product set inventoryacc='13.002' where id='P0005'");
    exec("update product set netpurchase=16000 where id='P0006'");
    exec("update product set netpurchase=58000 where id='P0001'");
    start();
    auto *os = openmenu<tfrminventorybalancefo>("product|inventorybalance");
    ASSERT_NE(os, nullptr) << s(messages.join(u'\n'));
    click(os->btncreate);
    const std::string id = s(os->wtransid->text());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    choose(os->wdivision, "HO");
    choose(os->wdepartement, "WH");
    struct trow {
        const char *product, *qty, *cost, *supplier;
    };
    const trow rows[] = {{"P0006", "2", "15000", "V0001"},
                         {"P0005", "0.5", "25000", "V0002"},
                         {"P0006", "1", "16000", "V0002"},
                         {"P0001", "1", "60000", nullptr}};
    int r = 0;
    for (const trow &t : rows) {
        if (r == 0)
            firstline(os->wgrid);
        else
            newline(os->wgrid);
        ASSERT_TRUE(typecell(os->wgrid, r, "productid", Q(t.product)));
        ASSERT_TRUE(typecell(os->wgrid, r, "invin", Q(t.qty)));
        ASSERT_TRUE(typecell(os->wgrid, r, "invvalue", Q(t.cost)));
        if (t.supplier)
            ASSERT_TRUE(typecell(os->wgrid, r, "supplier", Q(t.supplier)));
        ++r;
    }
    type(os->waccountid, Q("31.001"));
    key(os, Qt::Key_Return);
    messages.clear();
    click(os->btnsave);
    ASSERT_FALSE(os->btnsave->isEnabled()) << s(messages.join(u'\n'));
    // 13.001: 2 x 15,000 + 1 x 16,000 + 1 x 60,000 = 106,000; 13.002:
    // 0.5 x 25,000 = 12,500; the contra 118,500, written last
    EXPECT_EQ(value("select group_concat(concat(accountid,' D',round(debit),' C',round(credit)) order by id "
                    "separator ', ') from journaltrans where jtid='" + id + "'"),
              "13.001 D106000 C0, 13.002 D12500 C0, 31.001 D0 C118500");
    EXPECT_TRUE(balanced(id));
    EXPECT_EQ(value("select group_concat(concat(id,':',round(costprice),':',round(netpurchase),':',supplier) order by "
                    "id) from product where id in ('P0001','P0005','P0006')"),
              "P0001:60000:60000:V0001,P0005:25000:25000:V0002,P0006:16000:16000:V0002");
    EXPECT_EQ(value("select concat(count(*),':',0e0+sum(invin)) from inventory where transid='" + id + "'"), "4:4.5");
    EXPECT_EQ(s(os->wtotal->text()), "118,500.0");
}

// Synchron of a group gives a row per active stock product of it at one
// unit and no cost; saved so, the stock comes in and no journal is written.
TEST_F(OpeningAuditWalk, OpeningStockOfASynchronisedGroupAtNoCostWritesNoJournal)
{
    exec("update product set isactive=0 where id='P0008'");
    start();
    auto *os = openmenu<tfrminventorybalancefo>("product|inventorybalance");
    ASSERT_NE(os, nullptr) << s(messages.join(u'\n'));
    click(os->btncreate);
    const std::string id = s(os->wtransid->text());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    choose(os->wdivision, "HO");
    choose(os->wdepartement, "WH");
    choose(os->wproductgroup, "ELEC");
    click(os->btnsynchron);
    EXPECT_EQ(os->wgrid->dataSet()->recordCount(), 2) << s(messages.join(u'\n'));
    type(os->waccountid, Q("31.001"));
    key(os, Qt::Key_Return);
    messages.clear();
    click(os->btnsave);
    ASSERT_FALSE(os->btnsave->isEnabled()) << s(messages.join(u'\n'));
    // the lamp and the fan; the rice cooker is no longer carried
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+invin,':',0e0+invvalue) order by productid) from "
                    "inventory where transid='" + id + "'"),
              "P0006:1:0,P0007:1:0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
}

// The down-payment balances as of a date, through the report window: with
// the operator left at "all" only what is still held is listed, a use dated
// after the as-of date not counted; with "<=" 0 the used-up one instead.
TEST_F(OpeningAuditWalk, TheDownPaymentReportListsWhatIsHeldAsOfTheDate)
{
    registerreportforms();
    start();
    auto *dp = openmenu<tfrmdownpaymentfo>("sales|customerdp");
    ASSERT_NE(dp, nullptr) << s(messages.join(u'\n'));
    for (const auto &[party, amount] : {std::pair{"C0002", "500"}, std::pair{"C0003", "300"}}) {
        barkey(dp, Qt::Key_F1);
        ASSERT_TRUE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
        if (s(dp->module().documentid()).empty())
            choose(dp->wdivision, "HO");
        type(dp->wpartyid, Q(party));
        key(dp, Qt::Key_Tab);
        type(dp->wdebit, Q(amount));
        key(dp, Qt::Key_Tab);
        messages.clear();
        barkey(dp, Qt::Key_F3);
        ASSERT_FALSE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
    }
    // sales used all of the hotel's 300 today and 200 of the shop's tomorrow
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,printed,currtrans) "
         "select 'I/SJ-W1',division,customerid,transdate,paymenttype,1,0,300,1,currtrans from "
         "customerdp where kind=0 and customerid='C0003'");
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,printed,currtrans) "
         "select 'I/SJ-W2',division,customerid,transdate + interval 1 day,paymenttype,1,0,200,1,currtrans from "
         "customerdp where kind=0 and customerid='C0002'");
    QAction *entry = main->mainmenu()->find(Q("sales|reports|repcustomerdp"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QApplication::processEvents();
    treportframefo *rep = nullptr;
    for (treportframefo *w : main->findChildren<treportframefo *>())
        if (QLatin1String(w->def().classname) == QLatin1String("trepcustomerdpfo"))
            rep = w;
    ASSERT_NE(rep, nullptr) << s(messages.join(u'\n'));
    const QString held = printtopdf(rep->btnprocess, Q("walk-opening-dpheld"));
    EXPECT_TRUE(held.contains(Q("C0002"))) << s(held);
    EXPECT_TRUE(held.contains(Q("500.00"))) << s(held);
    EXPECT_FALSE(held.contains(Q("C0003"))) << s(held);
    QComboBox *op = rep->operatorlist(reports::ck_total);
    ASSERT_NE(op, nullptr);
    activate(op);
    op->setFocus();
    QTest::keyClicks(op, Q("<="));
    QApplication::processEvents();
    ASSERT_EQ(s(op->currentData().toString()), "<=");
    const QString usedup = printtopdf(rep->btnprocess, Q("walk-opening-dpusedup"));
    EXPECT_TRUE(usedup.contains(Q("C0003"))) << s(usedup);
    EXPECT_FALSE(usedup.contains(Q("C0002"))) << s(usedup);
}

// The receivable summary over opening invoices: the dollar invoice's
// amount counts in rupiah at its own rates, the rupiah one as it stands;
// with "> 800,000" only the first customer stays.
TEST_F(OpeningAuditWalk, TheReceivableSummaryCountsOpeningInvoicesAtTheirOwnRates)
{
    registerreportforms();
    start();
    auto *ob = newbalance<tfrmcustomerbalancefo>("sales|customerbalance", "OB-S1");
    ASSERT_NE(ob, nullptr);
    choose(ob->wdivision, "HO");
    choose(ob->wcurrency, "USD"); // at the dollar's own rate, 1
    invoicerow(ob->wgrid, 0, "C0002", "OBS-1", "010326", nullptr, "100");
    type(ob->waccountid, Q("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    ASSERT_FALSE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));
    answerprompt(Q("OB-S2"));
    click(ob->btncreate);
    ASSERT_EQ(s(ob->wtransid->text()), "OB-S2") << s(messages.join(u'\n'));
    choose(ob->wdivision, "HO");
    invoicerow(ob->wgrid, 0, "C0003", "OBS-2", "020326", nullptr, "750000");
    type(ob->waccountid, Q("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    ASSERT_FALSE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));
    EXPECT_EQ(journal("OB-S1"), "12.001 D1550000 C0, 31.001 D0 C1550000");
    EXPECT_EQ(journal("OB-S2"), "12.001 D750000 C0, 31.001 D0 C750000");

    QAction *entry = main->mainmenu()->find(Q("sales|reports|repaccountreceivablesummary"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QApplication::processEvents();
    treportframefo *rep = nullptr;
    for (treportframefo *w : main->findChildren<treportframefo *>())
        if (QLatin1String(w->def().classname) == QLatin1String("trepcustomerbalancesummaryfo"))
            rep = w;
    ASSERT_NE(rep, nullptr) << s(messages.join(u'\n'));
    // 100 x 15,500 / 1 = 1,550,000
    const QString all = printtopdf(rep->btnprocess, Q("walk-opening-summary"));
    EXPECT_TRUE(all.contains(Q("1,550,000.00"))) << s(all);
    EXPECT_TRUE(all.contains(Q("750,000.00"))) << s(all);
    QComboBox *op = rep->operatorlist(reports::ck_total);
    ASSERT_NE(op, nullptr);
    activate(op);
    op->setFocus();
    QTest::keyClicks(op, Q(">"));
    QApplication::processEvents();
    ASSERT_EQ(s(op->currentData().toString()), ">");
    QDoubleSpinBox *limit = rep->valueedit(reports::ck_total);
    ASSERT_NE(limit, nullptr);
    type(limit, Q("800000"));
    key(rep, Qt::Key_Tab);
    const QString over = printtopdf(rep->btnprocess, Q("walk-opening-summary-over"));
    EXPECT_TRUE(over.contains(Q("1,550,000.00"))) << s(over);
    EXPECT_FALSE(over.contains(Q("750,000.00"))) << s(over);
}

// The customer's history from the first of this month: an opening invoice
// of March stands in the balance it starts from.
TEST_F(OpeningAuditWalk, TheCustomersHistoryStartsFromTheOpeningInvoicesBeforeIt)
{
    registerreportforms();
    start();
    auto *ob = newbalance<tfrmcustomerbalancefo>("sales|customerbalance", "OB-H1");
    ASSERT_NE(ob, nullptr);
    choose(ob->wdivision, "HO");
    invoicerow(ob->wgrid, 0, "C0002", "OBH-1", "010326", nullptr, "1234567");
    type(ob->waccountid, Q("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    ASSERT_FALSE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));
    QAction *entry = main->mainmenu()->find(Q("sales|reports|repcustomerhistories"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QApplication::processEvents();
    treportframefo *rep = nullptr;
    for (treportframefo *w : main->findChildren<treportframefo *>())
        if (QLatin1String(w->def().classname) == QLatin1String("trepcustomerhistoriesfo"))
            rep = w;
    ASSERT_NE(rep, nullptr) << s(messages.join(u'\n'));
    type(rep->listedit(treportfilter::customer), Q("C0002"));
    if (rep->wcurrency)
        choose(rep->wcurrency, "IDR");
    const QString text = printtopdf(rep->btnprocess, Q("walk-opening-history"));
    EXPECT_TRUE(text.contains(Q("1,234,567.00"))) << s(text);
}


// Opening stock numbered by the division's counter: a New cancelled gives
// its number back; a product typed takes the store's cost where the store
// has one, else its own, and neither an unknown id nor a service is taken.
// Once a sale drew from it the document is opened again: it cannot be
// deleted nor cut below what was sold, and a new cost reaches the sale.
TEST_F(OpeningAuditWalk, OpeningStockFromTheCounterOnceSoldIsNeitherDeletedNorCutAndItsNewCostReachesTheSale)
{
    const char *product = "insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,"
                          "netpurchase,salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,"
                          "salesdiscacc,salesreturnacc,consignrevenueacc,consignexpenseacc) values ";
    exec(std::string(product) +
         "('OPN01','','Opening kettle','ELEC',0,'PCS','PCS',25000,25000,40000,1,'V0001',0,'13.001','51.001',"
         "'21.004','41.001','41.002','41.003','41.004','51.002'),"
         "('OPN02','','Opening iron','ELEC',0,'PCS','PCS',20000,20000,30000,1,'V0002',0,'13.001','51.001',"
         "'21.004','41.001','41.002','41.003','41.004','51.002'),"
         "('OPN09','','Opening repair','ELEC',1,'PCS','PCS',0,0,5000,1,'V0001',0,'13.001','51.001',"
         "'21.004','41.001','41.002','41.003','41.004','51.002')");
    // the head office's warehouse keeps its own cost of the iron
    exec("insert into productmanagement (id,divisionid,departementid,productid,costprice) values "
         "('HO-WH-OPN02','HO','WH','OPN02',14000)");
    const auto counter = [this] { return value("select inventoryidno from division where id='HO'"); };
    start();
    auto *os = openmenu<tfrminventorybalancefo>("product|inventorybalance");
    ASSERT_NE(os, nullptr) << s(messages.join(u'\n'));
    choose(os->wdivision, "HO");
    const int before = std::stoi(counter());
    click(os->btncreate);
    const std::string drawn = s(os->wtransid->text());
    ASSERT_FALSE(drawn.empty()) << s(messages.join(u'\n'));
    EXPECT_EQ(std::stoi(counter()), before + 1);
    // cancelled while it holds the last number drawn: the number goes back
    answer = QMessageBox::Yes;
    click(os->btncancel);
    EXPECT_EQ(std::stoi(counter()), before) << s(messages.join(u'\n'));
    EXPECT_TRUE(os->btncreate->isEnabled());
    EXPECT_FALSE(os->btnsave->isEnabled());
    // the number the counter gives next is used by a stock row of another
    // kind: refused, the counter stays moved on; the next New draws again
    exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
         "transtype) values ('" + drawn + "',now(),'HO','WH','OPN02',1,20000,'" + drawn + "',1)");
    messages.clear();
    click(os->btncreate);
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_transidexists")))) << s(messages.join(u'|'));
    EXPECT_EQ(std::stoi(counter()), before + 1);
    EXPECT_TRUE(os->btncreate->isEnabled());
    EXPECT_FALSE(os->btnsave->isEnabled());
    exec("delete from inventory where transid='" + drawn + "'");
    click(os->btncreate);
    const std::string id = s(os->wtransid->text());
    EXPECT_NE(id, drawn);
    EXPECT_EQ(std::stoi(counter()), before + 2);
    choose(os->wdepartement, "WH");

    // an unknown id and a service are refused, each with its message; a
    // product's id emptied again is taken
    firstline(os->wgrid);
    ASSERT_TRUE(typecell(os->wgrid, 0, "productid", Q("OPN01")));
    ASSERT_FALSE(os->wgrid->dataSet()->fieldByName(Q("productname"))->asString().isEmpty());
    messages.clear();
    ASSERT_TRUE(typecell(os->wgrid, 0, "productid", Q(" ")));
    EXPECT_TRUE(os->wgrid->dataSet()->fieldByName(Q("productname"))->asString().isEmpty());
    EXPECT_FALSE(messages.join(u'|').contains(getstr(Q("str_productnotfound")))) << s(messages.join(u'|'));
    messages.clear();
    typecell(os->wgrid, 0, "productid", Q("NOSUCH1"));
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_productnotfound")))) << s(messages.join(u'|'));
    EXPECT_TRUE(os->wgrid->dataSet()->fieldByName(Q("productid"))->asString().trimmed().isEmpty());
    messages.clear();
    typecell(os->wgrid, 0, "productid", Q("OPN09"));
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_servicecantcounted")))) << s(messages.join(u'|'));
    EXPECT_TRUE(os->wgrid->dataSet()->fieldByName(Q("productid"))->asString().trimmed().isEmpty());
    // the kettle at its own cost, 25,000, and its supplier; the iron at
    // the warehouse's 14,000, not its own 20,000
    ASSERT_TRUE(typecell(os->wgrid, 0, "productid", Q("OPN01")));
    kit::DataSet *rows = os->wgrid->dataSet();
    EXPECT_EQ(rows->fieldByName(Q("invvalue"))->asFloat(), 25000);
    EXPECT_EQ(s(rows->fieldByName(Q("supplier"))->asString()), "V0001");
    ASSERT_TRUE(typecell(os->wgrid, 0, "invin", Q("5")));
    newline(os->wgrid);
    ASSERT_TRUE(typecell(os->wgrid, 1, "productid", Q("OPN02")));
    EXPECT_EQ(rows->fieldByName(Q("invvalue"))->asFloat(), 14000);
    EXPECT_EQ(s(rows->fieldByName(Q("supplier"))->asString()), "V0002");
    ASSERT_TRUE(typecell(os->wgrid, 1, "invin", Q("2")));
    type(os->waccountid, Q("31.001"));
    key(os, Qt::Key_Return);
    // a quantity below zero would bring stock in out of nothing: the save
    // is refused naming the product, nothing written
    ASSERT_TRUE(typecell(os->wgrid, 0, "invin", Q("-1")));
    newline(os->wgrid);
    messages.clear();
    click(os->btnsave);
    EXPECT_TRUE(os->btnsave->isEnabled());
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_qtynegative")))) << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from inventory where transid='" + id + "'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
    ASSERT_TRUE(typecell(os->wgrid, 0, "invin", Q("5")));
    messages.clear();
    click(os->btnsave);
    ASSERT_FALSE(os->btnsave->isEnabled()) << s(messages.join(u'\n'));
    EXPECT_EQ(rows->recordCount(), 2);
    // 5 x 25,000 + 2 x 14,000 = 125,000 + 28,000 = 153,000
    EXPECT_EQ(journal(id), "13.001 D153000 C0, 31.001 D0 C153000");
    EXPECT_EQ(value("select group_concat(concat(id,':',round(costprice),':',round(netpurchase),':',supplier) order by "
                    "id) from product where id in ('OPN01','OPN02')"),
              "OPN01:25000:25000:V0001,OPN02:14000:14000:V0002");

    // three kettles sold at the head office by keys: they come from the
    // opening lot, at its 25,000
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlsales;
    activate(w);
    w->setFocus();
    key(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("division"))->asString()), "HO");
    type(w->wcustomerid, Q("C0002"));
    key(w, Qt::Key_Tab);
    newline(w->wgrid);
    kit::DataSet *lines = w->module().sqlsalesdetail;
    ASSERT_TRUE(typecell(w->wgrid, lines->currentDisplayRow(), "productid", Q("OPN01")));
    ASSERT_TRUE(typecell(w->wgrid, lines->currentDisplayRow(), "salesqty", Q("3")));
    activate(w);
    w->setFocus();
    key(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    const std::string sale = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(sale.empty());
    EXPECT_EQ(value("select concat(0e0+sum(invout),'@',0e0+min(invvalue),':',min(reference)) from inventory where "
                    "transid='" + sale + "'"),
              "3@25000:" + id);

    // the opening stock opened again by its number, in the window opened
    // anew (one that saved a document shows the next one read only): the
    // opening is logged
    ASSERT_NO_FATAL_FAILURE(closewindow(os, os->btnclose));
    os = openmenu<tfrminventorybalancefo>("product|inventorybalance");
    ASSERT_NE(os, nullptr) << s(messages.join(u'\n'));
    rows = os->wgrid->dataSet();
    answerprompt(QString::fromStdString(id));
    click(os->btnrefresh);
    ASSERT_EQ(rows->recordCount(), 2) << s(messages.join(u'\n'));
    // with the totals of the document opened (2 rows, 7 pieces, 153,000)
    EXPECT_EQ(value("select group_concat(summary) from logtransactions where fromtransaction=28 and summary like "
                    "'EDIT TRANSACTION => ID:" + id + ";%'"),
              "EDIT TRANSACTION => ID:" + id + "; ITEM COUNT:2; QTY:7.0; VALUE:153,000.0");
    // deleting it is refused, naming the sale; nothing goes
    messages.clear();
    answer = QMessageBox::Yes;
    click(os->btndelete);
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_confirmlinkedtrans2")))) << s(messages.join(u'|'));
    EXPECT_TRUE(messages.join(u'|').contains(QString::fromStdString(sale))) << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from inventory where transid='" + id + "'"), "2");
    EXPECT_EQ(journal(id), "13.001 D153000 C0, 31.001 D0 C153000");
    // cut to two kettles, fewer than the three sold: refused, naming the sale
    int kettles = -1;
    for (int r = 0; r < 2; ++r)
        if (os->wgrid->model()->index(r, 0).data().toString() == Q("OPN01"))
            kettles = r;
    ASSERT_GE(kettles, 0) << s(ztest::ProgramWalk::gridrows(os->wgrid));
    ASSERT_TRUE(typecell(os->wgrid, kettles, "invin", Q("2")));
    type(os->waccountid, Q("31.001"));
    key(os, Qt::Key_Return);
    messages.clear();
    click(os->btnsave);
    EXPECT_TRUE(os->btnsave->isEnabled());
    EXPECT_TRUE(messages.join(u'|').contains(QString::fromStdString(sale))) << s(messages.join(u'|'));
    EXPECT_EQ(value("select 0e0+sum(invin) from inventory where transid='" + id + "' and productid='OPN01'"), "5");
    // back to five at a cost of 26,000: saved; the lot is worth 5 x 26,000
    // = 130,000, the iron 28,000, and the three sold cost 3 x 1,000 = 3,000
    // more, taken off the stock account into the cost of sales
    ASSERT_TRUE(typecell(os->wgrid, kettles, "invin", Q("5")));
    ASSERT_TRUE(typecell(os->wgrid, kettles, "invvalue", Q("26000")));
    messages.clear();
    click(os->btnsave);
    ASSERT_FALSE(os->btnsave->isEnabled()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(0e0+sum(invout),'@',0e0+min(invvalue)) from inventory where transid='" + sale + "'"),
              "3@26000");
    EXPECT_EQ(value("select concat(round(sum(debit)),':',round(sum(credit))) from journaltrans where "
                    "jtid='" + id + "' and accountid='31.001'"),
              "0:158000");
    EXPECT_EQ(value("select round(sum(debit)-sum(credit)) from journaltrans where accountid='51.001' and "
                    "(jtid='" + id + "' or jtid='" + sale + "')"),
              "78000");
    EXPECT_EQ(value("select round(sum(debit)-sum(credit)) from journaltrans where accountid='13.001' and "
                    "(jtid='" + id + "' or jtid='" + sale + "')"),
              "80000");
    EXPECT_EQ(value("select round(costprice) from product where id='OPN01'"), "26000");
}


// An opening balance whose invoice a collective payment paid in full: an
// id or an invoice number already used is refused at once; opened again,
// the paid invoice cannot take another amount, and saved with the other
// invoice raised it keeps the mark its payment gave it (marking it open
// again would have the customer owe what he paid).
TEST_F(OpeningAuditWalk, AnOpeningInvoicePaidInFullKeepsItsAmountAndItsMarkWhenTheBalanceIsSavedAgain)
{
    start();
    auto *ob = newbalance<tfrmcustomerbalancefo>("sales|customerbalance", "OB-P1");
    ASSERT_NE(ob, nullptr);
    choose(ob->wdivision, "HO");
    invoicerow(ob->wgrid, 0, "C0002", "OBP-1", nullptr, nullptr, "500000");
    invoicerow(ob->wgrid, 1, "C0003", "OBP-2", nullptr, nullptr, "300000");
    type(ob->waccountid, Q("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    ASSERT_FALSE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));
    EXPECT_EQ(journal("OB-P1"), "12.001 D800000 C0, 31.001 D0 C800000");

    // New with the id of that balance: refused, nothing made
    messages.clear();
    answerprompt(Q("OB-P1"));
    click(ob->btncreate);
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_transidexists")))) << s(messages.join(u'|'));
    EXPECT_FALSE(ob->btnsave->isEnabled());
    EXPECT_EQ(value("select count(*) from beginbalsales where transid='OB-P1'"), "1");
    // a new balance cannot take an invoice number already used
    answerprompt(Q("OB-P2"));
    click(ob->btncreate);
    ASSERT_TRUE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));
    firstline(ob->wgrid);
    ASSERT_TRUE(typecell(ob->wgrid, 0, "customerid", Q("C0002")));
    messages.clear();
    typecell(ob->wgrid, 0, "transid", Q("OBP-1"));
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_transidexists")))) << s(messages.join(u'|'));
    EXPECT_TRUE(ob->wgrid->dataSet()->fieldByName(Q("transid"))->asString().isEmpty());
    answer = QMessageBox::Yes;
    click(ob->btncancel);
    EXPECT_EQ(value("select count(*) from beginbalsales where transid='OB-P2'"), "0");

    // the first customer pays his 500,000 in full in a collective run, the
    // second is left out
    auto *mass = openmenu<tmassreceivablefo>("sales|massreceivable");
    ASSERT_NE(mass, nullptr) << s(messages.join(u'\n'));
    choose(mass->wdivision, "HO");
    click(mass->btnprocess);
    ASSERT_EQ(mass->wgrid->rowCount(), 2) << s(messages.join(u'\n'));
    ASSERT_EQ(s(mass->wgrid->item(0, 1)->text()), "C0002");
    EXPECT_EQ(s(mass->wgrid->item(0, 4)->text()), "500,000.0");
    toggletick(mass->wgrid, 1);
    EXPECT_EQ(s(mass->wpayment->text()), "500,000.0");
    messages.clear();
    activate(mass);
    click(mass->btnsave);
    const std::string pay = value("select transid from receivablepayment where customerid='C0002'");
    ASSERT_FALSE(pay.empty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(salesid,':',paidinfull) order by salesid) from sales where salesid "
                    "like 'OBP-%'"),
              "OBP-1:1,OBP-2:0");

    // opened again in a fresh window: the paid invoice raised to 600,000 is
    // refused naming the payment, nothing changes
    ASSERT_NO_FATAL_FAILURE(closewindow(ob, ob->btnclose));
    ob = openmenu<tfrmcustomerbalancefo>("sales|customerbalance");
    ASSERT_NE(ob, nullptr) << s(messages.join(u'\n'));
    answerprompt(Q("OB-P1"));
    click(ob->btnrefresh);
    ASSERT_EQ(ob->wgrid->dataSet()->recordCount(), 2) << s(messages.join(u'\n'));
    const int paid = rowof(ob->wgrid, "transid", "OBP-1"), open = rowof(ob->wgrid, "transid", "OBP-2");
    ASSERT_GE(paid, 0);
    ASSERT_GE(open, 0);
    // a row's own number typed over it again is no other invoice's
    messages.clear();
    ASSERT_TRUE(typecell(ob->wgrid, open, "transid", Q("OBP-2")));
    EXPECT_FALSE(messages.join(u'|').contains(getstr(Q("str_transidexists")))) << s(messages.join(u'|'));
    ASSERT_TRUE(typecell(ob->wgrid, paid, "balance", Q("600000")));
    type(ob->waccountid, Q("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    EXPECT_TRUE(ob->btnsave->isEnabled());
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_confirmlinkedtrans2")))) << s(messages.join(u'|'));
    EXPECT_TRUE(messages.join(u'|').contains(QString::fromStdString(pay))) << s(messages.join(u'|'));
    EXPECT_EQ(value("select group_concat(0e0+debit order by salesid) from salesexpensesdetail where salesid like "
                    "'OBP-%'"),
              "500000,300000");
    EXPECT_EQ(journal("OB-P1"), "12.001 D800000 C0, 31.001 D0 C800000");
    // the paid one back at 500,000, the open one raised to 350,000: saved;
    // 500,000 + 350,000 = 850,000; the paid one stays paid, the other open
    ASSERT_TRUE(typecell(ob->wgrid, paid, "balance", Q("500000")));
    ASSERT_TRUE(typecell(ob->wgrid, open, "balance", Q("350000")));
    messages.clear();
    click(ob->btnsave);
    ASSERT_FALSE(ob->btnsave->isEnabled()) << s(messages.join(u'\n'));
    EXPECT_EQ(journal("OB-P1"), "12.001 D850000 C0, 31.001 D0 C850000");
    EXPECT_TRUE(balanced("OB-P1"));
    EXPECT_EQ(value("select group_concat(concat(salesid,':',paidinfull,':',0e0+(select sum(debit) from "
                    "salesexpensesdetail e where e.salesid=sales.salesid)) order by salesid) from sales where salesid "
                    "like 'OBP-%'"),
              "OBP-1:1:500000,OBP-2:0:350000");
}


// A collective run groups the invoices by their bill-to customer while the
// customer box picks them by their own customer; it counts what was sold,
// returned and paid up to the as-of day, each invoice at its own rates, and
// pays only the ticked rows above nothing.
TEST_F(OpeningAuditWalk, ACollectiveRunGroupsByTheBillToAndPaysOnlyWhatIsOwedAsOfTheDay)
{
    exec("insert into customer (id,name,customergroup,country,activeuntil,isactive,receivableacc,salesdiscacc,"
         "gainlossreceivableacc,rewardacc,downpaymentacc) values "
         "('C0009','Settled shop','GENERAL','ID','9999-12-31',1,'12.001','41.002','42.004','52.002','21.003')");
    struct tinvoice {
        const char *id, *customer, *billto, *currency;
        int daysago;
        double rate, qty, returned, price, tax;
    };
    const tinvoice invoices[] = {
        {"MR-1", "C0002", "C0003", "IDR", 5, 1, 1, 0, 100000, 10000}, // 110,000, 30,000 of it paid
        {"MR-2", "C0003", "C0003", "IDR", 3, 1, 1, 0, 50000, 0},      // 50,000
        {"MR-3", "C0002", "C0002", "USD", 2, 15500, 1, 0, 10, 0},     // 10 dollars: 155,000
        {"MR-4", "C0002", "C0002", "IDR", -1, 1, 1, 0, 70000, 0},     // tomorrow: after the day
        {"MR-5", "C0009", "C0009", "IDR", 4, 1, 1, 1, 20000, 0},      // sold and brought back: 0
    };
    for (const tinvoice &i : invoices) {
        const std::string day = "current_date - interval " + std::to_string(i.daysago) + " day";
        exec(std::string("insert into sales (salesid,salesidref,kind,customerid,billto,division,salesdate,salestime,"
                         "currtrans,ratedefault,rateused,duedays) values ('") + i.id + "','" + i.id + "',0,'" +
             i.customer + "','" + i.billto + "','HO'," + day + ",'00:00:00','" + i.currency + "'," +
             std::to_string(i.rate) + ",1,30)");
        exec(std::string("insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,grossamount,"
                         "valuedisc,salestax,returntax) values ('") + i.id + "','" + i.id + "'," + day + "," +
             std::to_string(i.qty) + "," + std::to_string(i.returned) + "," + std::to_string(i.price) + "," +
             std::to_string(i.price) + ",0," + std::to_string(i.tax) + ",0)");
    }
    // an extra tax of 5,000 on MR-2
    exec("insert into salesextratax (transdate,salesid,salesidref,productid,salesqty,grossamount,taxid,salestax) "
         "values (current_date - interval 3 day,'MR-2','MR-2','P0001',1,50000,1,5000)");
    // 30,000 accepted on MR-1; a giro of 20,000 not yet cleared counts nothing
    exec("insert into salespayments (salesid,salesidref,transdate,debit,paymenttype,kind,accepted,currtrans,ratedefault,"
         "rateused) values ('MR-1','MR-1',current_date - interval 4 day,30000,1,0,1,'IDR',1,1),"
         "('MR-1','MR-1',current_date - interval 4 day,20000,1,0,0,'IDR',1,1)");
    start();
    auto *mass = openmenu<tmassreceivablefo>("sales|massreceivable");
    ASSERT_NE(mass, nullptr) << s(messages.join(u'\n'));
    choose(mass->wdivision, "HO");
    const auto listed = [mass] {
        std::string out;
        for (int r = 0; r < mass->wgrid->rowCount(); ++r)
            out += (r ? ", " : "") + s(mass->wgrid->item(r, 1)->text()) + " " + s(mass->wgrid->item(r, 4)->text());
        return out;
    };
    click(mass->btnprocess);
    // MR-1 is the hotel's to pay (its bill-to), 110,000 - 30,000 = 80,000,
    // with its own 50,000 and 5,000 of extra tax: 135,000; the shop's dollars 10 x 15,500 =
    // 155,000, tomorrow's 70,000 not yet; the settled shop 0
    EXPECT_EQ(listed(), "C0003 135,000.0, C0002 155,000.0, C0009 0.0");
    EXPECT_EQ(s(mass->wsumbalance->text()), "290,000.0");
    // the customer box picks by the invoice's own customer: the shop's two
    // invoices, one of them the hotel's to pay
    type(mass->wCustomer, Q("C0002"));
    click(mass->btnprocess);
    EXPECT_EQ(listed(), "C0003 80,000.0, C0002 155,000.0");
    mass->wCustomer->clear();
    // as of three days ago, owing more than nothing: the hotel's two
    // invoices (the second of that very day); the dollars came later, the
    // settled shop owes nothing
    typedate(mass, mass->wdate, QDate::currentDate().addDays(-3));
    choose(mass->wamtdebt, ">");
    EXPECT_TRUE(mass->wdebtvalue->isVisible());
    type(mass->wdebtvalue, Q("0"));
    click(mass->btnprocess);
    EXPECT_EQ(listed(), "C0003 135,000.0");
    pickrow(mass->wamtdebt, 0);
    typedate(mass, mass->wdate, QDate::currentDate());
    click(mass->btnprocess);
    ASSERT_EQ(mass->wgrid->rowCount(), 3);
    // the shop left out; the hotel and the settled shop ticked: only the
    // hotel is paid, 135,000 over its two invoices
    toggletick(mass->wgrid, 1);
    EXPECT_EQ(s(mass->wpayment->text()), "135,000.0");
    messages.clear();
    activate(mass);
    click(mass->btnsave);
    EXPECT_EQ(value("select group_concat(concat(customerid,' ',round(amount)) order by customerid) from "
                    "receivablepayment"),
              "C0003 135000")
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(salesid,':',paidinfull) order by salesid) from sales where salesid "
                    "like 'MR-%'"),
              "MR-1:1,MR-2:1,MR-3:0,MR-4:0,MR-5:0");
    EXPECT_EQ(mass->wgrid->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(mass->wgrid->item(2, 0)->checkState(), Qt::Checked);
    const std::string pay = value("select transid from receivablepayment limit 1");
    EXPECT_TRUE(balanced(pay));
    // listed again: the hotel's invoices, paid in full today, owe nothing;
    // as of three days ago they are left out, being paid in full after it
    click(mass->btnprocess);
    EXPECT_EQ(listed(), "C0003 0.0, C0002 155,000.0, C0009 0.0");
    typedate(mass, mass->wdate, QDate::currentDate().addDays(-3));
    click(mass->btnprocess);
    EXPECT_EQ(listed(), "C0009 0.0");
}


// A down payment needs its customer and an amount before it is saved; once
// a sale used part of it, its delete is refused naming the sale and nothing
// goes; with the use gone it is deleted with its journal.
TEST_F(OpeningAuditWalk, ADownPaymentASaleUsedIsNotDeletedAndOneWithoutCustomerOrAmountIsNotSaved)
{
    start();
    auto *dp = openmenu<tfrmdownpaymentfo>("sales|customerdp");
    ASSERT_NE(dp, nullptr) << s(messages.join(u'\n'));
    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    const std::string id = s(dp->module().documentid());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    // the user's default customer taken out of its box
    activate(dp->wpartyid);
    dp->wpartyid->setFocus();
    QTest::keyClick(dp->wpartyid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dp->wpartyid, Qt::Key_Delete);
    key(dp, Qt::Key_Tab);
    type(dp->wdebit, Q("500"));
    key(dp, Qt::Key_Tab);
    messages.clear();
    barkey(dp, Qt::Key_F3);
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_notblank")))) << s(messages.join(u'|'));
    EXPECT_TRUE(dp->module().sqlheader->editing());
    type(dp->wpartyid, Q("C0002"));
    key(dp, Qt::Key_Tab);
    type(dp->wdebit, Q("0"));
    key(dp, Qt::Key_Tab);
    messages.clear();
    barkey(dp, Qt::Key_F3);
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_dpnotblank")))) << s(messages.join(u'|'));
    EXPECT_TRUE(dp->module().sqlheader->editing());
    EXPECT_EQ(value("select count(*) from customerdp where id='" + id + "'"), "0");
    type(dp->wdebit, Q("500"));
    key(dp, Qt::Key_Tab);
    messages.clear();
    barkey(dp, Qt::Key_F3);
    ASSERT_FALSE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(journal(id), "11.001 D500 C0, 21.003 D0 C500");

    // a sale takes 120 of it
    exec("update customerdp set transdate=transdate - interval 1 hour where id='" + id + "'");
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,printed,currtrans) "
         "select 'I/SJ-W9',division,customerid,transdate + interval 1 minute,paymenttype,1,0,120,1,currtrans from "
         "customerdp where id='" + id + "'");
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(dp, Qt::Key_F5);
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_confirmlinkedtrans2")))) << s(messages.join(u'|'));
    EXPECT_TRUE(messages.join(u'|').contains(Q("I/SJ-W9"))) << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from customerdp where id='" + id + "' and kind=0"), "1");
    EXPECT_EQ(journal(id), "11.001 D500 C0, 21.003 D0 C500");
    // the sale's use gone: deleted, with both lines
    exec("delete from customerdp where id='I/SJ-W9'");
    messages.clear();
    barkey(dp, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from customerdp where id='" + id + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
}

} // namespace
