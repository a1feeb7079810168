// A sales invoice paid by transfer, card and giro, through the program: each
// payment type chosen in the payment grid brings up its reference dialog,
// which opens with the row's due date and accepted mark and takes the
// reference and the amount; the row keeps its type, is saved with it and
// posts to its type's account; a reference dialog cancelled leaves no row.
// The quantity keypad counts the scans Return sends it.
#include "dataentry/paymentref.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "sales/inputqtybarcode.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class SalesPayWalk : public ztest::ProgramWalk {
protected:
    tfrmsalestransfo *invoice()
    {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        return w;
    }
    // F1, the head office, Toko Makmur and one line of P0001.
    void start3(tfrmsalestransfo *w, const char *qty)
    {
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        type(w->wcustomerid, Q("C0002"));
        key(w, Qt::Key_Tab);
        firstline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
        ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q(qty)));
    }
    // What the reference dialog showed when it opened.
    struct tshown {
        bool seen = false;
        QDate due;
        bool accepted = false;
        QString value;
    };
    // The next reference dialog: what it shows noted, the reference and the
    // amount typed, the accepted mark cleared when `clear`, then OK (or
    // Escape when `cancel`).
    static void answerreference(tshown &shown, const char *ref, const char *amount, bool clear = false,
                                bool cancel = false)
    {
        onmodal([&shown, ref, amount, clear, cancel](QWidget &modal) {
            auto *d = qobject_cast<tpaymentreffo *>(&modal);
            if (!d)
                return false;
            activate(d);
            shown.seen = true;
            shown.due = d->wduedate->date();
            shown.accepted = d->waccepted->isChecked();
            shown.value = d->wvalue->text();
            if (cancel) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
                return true;
            }
            type(d->wmemo, Q(ref));
            QTest::keyClick(d->wmemo, Qt::Key_Tab);
            type(d->wvalue, Q(amount));
            QTest::keyClick(d->wvalue, Qt::Key_Tab);
            if (clear) {
                d->waccepted->setFocus();
                QTest::keyClick(d->waccepted, Qt::Key_Space);
            }
            QTest::mouseClick(d->tbutton1, Qt::LeftButton);
            return true;
        });
    }
    static std::string cellshown(kit::DbGrid *g, int row, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return s(g->model()->index(row, c).data(Qt::DisplayRole).toString());
        return {};
    }
};

TEST_F(SalesPayWalk, TransferCardAndGiroKeepTheirTypesThroughTheirReferenceDialogs)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    start3(w, "3");
    const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    const QDate date = w->module().sqlsales->fieldByName(Q("salesdate"))->asDate();
    // Ctrl+6: the payments page, its first row started on its amount
    key(w, Qt::Key_6, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(w->ttabwidget1->currentIndex(), 5);
    kit::DbGrid *g = w->wgridpayments;
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    ASSERT_EQ(g->model()->rowCount(), 1) << s(messages.join(u'\n'));
    EXPECT_EQ(s(g->column(g->currentIndex().column()).field), "debit");

    struct trow {
        const char *type, *name, *ref, *amount;
        bool accepted;
    } rows[] = {
        {"2", "Bank transfer", "TRF-1", "10000", true},
        {"6", "Debit card", "CARD-2", "20000", true},
        {"4", "Giro", "GIRO-3", "30000", false},
    };
    int row = 0;
    for (const trow &r : rows) {
        SCOPED_TRACE(r.name);
        if (row > 0) {
            // Down on the last row posts it and starts the next
            clickcell(g, row - 1, 1);
            QTest::keyClick(g, Qt::Key_Down);
            QApplication::processEvents();
            ASSERT_EQ(g->model()->rowCount(), row + 1) << s(messages.join(u'\n'));
        }
        tshown shown;
        answerreference(shown, r.ref, r.amount, !r.accepted);
        ASSERT_TRUE(typecell(g, row, "paymenttype", Q(r.type)));
        ASSERT_TRUE(shown.seen) << "no reference dialog";
        EXPECT_EQ(shown.due, date);
        EXPECT_TRUE(shown.accepted);
        EXPECT_EQ(g->model()->rowCount(), row + 1);
        EXPECT_EQ(pay->fieldByName(Q("paymenttype"))->asString().toStdString(), r.type);
        EXPECT_EQ(pay->fieldByName(Q("refpayment"))->asString().toStdString(), r.ref);
        EXPECT_EQ(cellshown(g, row, "paymenttype"), r.type); // not cash
        ++row;
    }
    // a cheque whose dialog is cancelled: the row goes, nothing is paid in cash
    clickcell(g, row - 1, 1);
    QTest::keyClick(g, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(g->model()->rowCount(), row + 1);
    tshown cancelled;
    answerreference(cancelled, "", "", false, true);
    ASSERT_TRUE(typecell(g, row, "paymenttype", Q("3")));
    ASSERT_TRUE(cancelled.seen);
    QApplication::processEvents();
    EXPECT_EQ(g->model()->rowCount(), row); // no row left of it
    EXPECT_FALSE(pay->editing());
    shot("walk-salespay-rows");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));

    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',round(debit),':',accepted,':',refpayment) order by "
                    "paymenttype) from salespayments where salesid='" + id + "'"),
              "2:10000:1:TRF-1,4:30000:0:GIRO-3,6:20000:1:CARD-2");
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',round(giroin)) order by transid) from customergiro "
                    "where transid='" + id + "'"),
              "4:30000");
    // the transfer and the card to the bank, the giro still owed; no cash
    EXPECT_EQ(value("select round(sum(debit)) from journaltrans where jtid='" + id + "' and accountid='11.002'"),
              "30000");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "' and accountid='11.001'"), "0");
    const double net = w->module().totals().salesnet;
    EXPECT_NEAR(std::stod(value("select sum(debit-credit) from journaltrans where jtid='" + id +
                                "' and accountid='12.001'")),
                net - 30000, 0.01);
    ztest::RawConnection raw(db.toStdString());
    EXPECT_TRUE(ztest::balancedentry(raw, id));
}

TEST_F(SalesPayWalk, TheKeypadCountsTheScansReturnSendsIt)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    start3(w, "1");
    int qtycolumn = -1;
    for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
        if (w->wgrid->column(c).field == Q("salesqty"))
            qtycolumn = c;
    ASSERT_TRUE(clickcell(w->wgrid, 0, qtycolumn));
    bool shown = false;
    QString counted, worked;
    onmodal([&](QWidget &modal) {
        auto *k = qobject_cast<tinputqtybarcodefo *>(&modal);
        if (!k)
            return false;
        shown = true;
        activate(k);
        for (int i = 0; i < 3; ++i) {
            k->wid->setFocus();
            QTest::keyClicks(k->wid, Q("P0001"));
            QTest::keyClick(k->wid, Qt::Key_Return);
        }
        counted = k->wqty1->text();
        // a calculation typed into the box is worked out by Return too
        QTest::keyClicks(k->wid, Q("12x3+4"));
        QTest::keyClick(k->wid, Qt::Key_Return);
        worked = k->wqty1->text();
        if (k->isVisible())
            QTest::keyClick(k->wid, Qt::Key_F10);
        return true;
    });
    activate(w->wgrid);
    QTest::keyClick(w->wgrid, Qt::Key_F10);
    QApplication::processEvents();
    ASSERT_TRUE(shown) << "no keypad";
    EXPECT_EQ(s(counted), "4");
    EXPECT_EQ(s(worked), "40");
    EXPECT_DOUBLE_EQ(w->module().sqlsalesdetail->fieldByName(Q("salesqty"))->asFloat(), 40);
}

// What was typed into a line stays through Return on a cell whose value
// did not change: a hand price, a discount of "$1000" a piece and one of
// "10+5" percent; a real change of the quantity works them out again.
TEST_F(SalesPayWalk, ALineKeepsWhatWasTypedThroughReturnOnUnchangedCells)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    start3(w, "3");
    kit::DbGrid *g = w->wgrid;
    kit::DataSet *l = w->module().sqlsalesdetail;
    auto num = [l](const char *f) { return l->fieldByName(Q(f))->asFloat(); };
    EXPECT_DOUBLE_EQ(num("price"), 70000); // the customer's level price
    ASSERT_TRUE(typecell(g, 0, "price", Q("65000")));
    EXPECT_NEAR(num("netamount"), 216450, 0.005);
    ASSERT_TRUE(typecell(g, 0, "salesqty", Q("3"))); // unchanged
    EXPECT_DOUBLE_EQ(num("price"), 65000);
    EXPECT_NEAR(num("netamount"), 216450, 0.005);

    // the discount of a quantity at the price the line holds
    struct tcase {
        const char *text;
        double (*disc)(double price, double qty);
    } cases[] = {{"$1000", [](double, double qty) { return 1000 * qty; }},
                 {"10+5", [](double price, double qty) { return 0.145 * price * qty; }}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(typecell(g, 0, "salesqty", Q("3")));
        ASSERT_TRUE(typecell(g, 0, "percentdisc", Q(c.text)));
        EXPECT_NEAR(num("valuedisc"), c.disc(num("price"), 3), 0.005);
        // Return on the discount amount as it stands
        ASSERT_TRUE(typecell(g, 0, "valuedisc", QString::number(num("valuedisc"), 'f', 2)));
        EXPECT_EQ(s(l->fieldByName(Q("percentdisc"))->asString()), c.text);
        EXPECT_NEAR(num("valuedisc"), c.disc(num("price"), 3), 0.005);
        // a real change of the quantity prices the line again, the discount text with it
        ASSERT_TRUE(typecell(g, 0, "salesqty", Q("4")));
        EXPECT_NEAR(num("valuedisc"), c.disc(num("price"), 4), 0.005);
        EXPECT_EQ(s(l->fieldByName(Q("percentdisc"))->asString()), c.text);
    }
}

// The salesman box shows the salesman the document is saved with: the
// customer's own in place of the preset one.
TEST_F(SalesPayWalk, TheSalesmanShownIsTheOneSaved)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->wsalesmanid->text()), "S001"); // the user's preset
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    type(w->wcustomerid, Q("C0003")); // Hotel Sejahtera, whose salesman is S002
    key(w, Qt::Key_Tab);
    EXPECT_EQ(s(w->wsalesmanid->text()), "S002");
    EXPECT_EQ(s(w->wsalesmanname->text()), "Rina Lestari");
    key(w, Qt::Key_Tab); // on past the salesman box
    EXPECT_EQ(s(w->wsalesmanid->text()), "S002");
    const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("1")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select salesmanid from sales where salesid='" + id + "'"), "S002");
    EXPECT_EQ(s(w->wsalesmanid->text()), "S002");
}

// A preset customer with a salesman of its own: the box shows that one, the
// one the document is saved with, not the user's preset salesman.
TEST_F(SalesPayWalk, APresetCustomersSalesmanIsShownAndSaved)
{
    exec("update usersconfig set configvalues='C0003' where userconfigrulesid='023002' and userid='" + s(user) + "'");
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    ASSERT_EQ(s(w->wcustomerid->text()), "C0003");
    EXPECT_EQ(s(w->wsalesmanid->text()), "S002");
    EXPECT_EQ(s(w->wsalesmanname->text()), "Rina Lestari");
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("1")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select salesmanid from sales where salesid='" + id + "'"), s(w->wsalesmanid->text()));
}

// Rounding a taxed line: the target is the net the user sees, and the
// line's net is not raised above it.
TEST_F(SalesPayWalk, RoundingATaxedLineDownKeepsItsNetAtTheTarget)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    start3(w, "3");
    kit::DataSet *l = w->module().sqlsalesdetail;
    ASSERT_NEAR(l->fieldByName(Q("netamount"))->asFloat(), 233100, 0.005);
    bool shown = false;
    double opened = 0;
    onmodal([&](QWidget &modal) {
        auto *total = modal.findChild<QDoubleSpinBox *>(Q("wsubtotal"));
        auto *ok = modal.findChild<QPushButton *>(Q("btnok"));
        if (!total || !ok)
            return false;
        shown = true;
        opened = total->value();
        activate(&modal);
        total->setFocus();
        total->selectAll();
        QTest::keyClicks(total, Q("225000"));
        QTest::keyClick(total, Qt::Key_Tab);
        QTest::mouseClick(ok, Qt::LeftButton);
        return true;
    });
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    QTest::keyClick(w->wgrid, Qt::Key_F8, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(shown) << "no rounding dialog";
    EXPECT_NEAR(opened, 233100, 0.005);
    const double net = l->fieldByName(Q("netamount"))->asFloat();
    EXPECT_LE(net, 225000 + 1e-6);
    EXPECT_NEAR(net, 225000, 0.02);
    EXPECT_LT(l->fieldByName(Q("price"))->asFloat(), 70000);
}

// Another currency chosen once the lines are priced is refused with a
// message: the lines' rupiah are never read as dollars.
TEST_F(SalesPayWalk, AnotherCurrencyIsRefusedOnceLinesArePriced)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    start3(w, "3");
    const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    messages.clear();
    activate(w->wcurrency);
    w->wcurrency->setFocus();
    const int usd = w->wcurrency->findText(Q("USD"), Qt::MatchStartsWith);
    ASSERT_GE(usd, 0);
    // down the list towards the dollar (each step another currency chosen)
    for (int i = 0; i < w->wcurrency->count() && messages.isEmpty() && w->wcurrency->currentIndex() != usd; ++i) {
        QTest::keyClick(w->wcurrency, w->wcurrency->currentIndex() < usd ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
    }
    key(w, Qt::Key_Tab);
    EXPECT_EQ(s(w->module().sqlsales->fieldByName(Q("currtrans"))->asString()), "IDR");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.join(u'\n').contains(Q("Remove the lines"))) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->wcurrency->currentText()).substr(0, 3), "IDR");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(currtrans,' ',round(ratedefault),' ',round(rateused)) from sales where salesid='" +
                    id + "'"),
              "IDR 15500 15500");
    EXPECT_EQ(value("select round(sum(debit)) from journaltrans where jtid='" + id + "' and accountid='12.001'"),
              "233100");
}

// An order of Hotel Sejahtera taken by Andi Wijaya (S001, not the hotel's
// own salesman) picked in the invoice's order finder by its highlighted
// row and OK: its line comes in, and the salesman box shows the order's
// salesman, the one the invoice is saved with.
TEST_F(SalesPayWalk, TheOrderFinderTakesTheHighlightedOrderWithItsSalesman)
{
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,salesmanid,memo,usercreate) values ('SO-W1','SO-W1',current_date - interval 1 day,"
         "'08:00:00',0,'C0003','IDR',15500,15500,'HO','S001','','someone')");
    exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "netamount,memo,departement,taxid) values (current_date - interval 1 day,'SO-W1','SO-W1','P0001',2,'PCS',"
         "70000,140000,140000,'-','WH',0)");
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    type(w->wcustomerid, Q("C0003"));
    key(w, Qt::Key_Tab);
    EXPECT_EQ(s(w->wsalesmanid->text()), "S002");
    const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    bool picked = false;
    onmodal([&picked](QWidget &modal) {
        auto *grid = modal.findChild<QTableView *>(Q("wgrid"));
        auto *ok = modal.findChild<QPushButton *>(Q("btnok"));
        if (!grid || !ok || grid->model()->rowCount() == 0)
            return false;
        picked = clickrow(grid, Q("SO-W1"));
        QTest::mouseClick(ok, Qt::LeftButton);
        return true;
    });
    activate(w->worderid);
    w->worderid->setFocus();
    QTest::keyClick(w->worderid, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(picked) << "the order not listed in the finder";
    EXPECT_EQ(s(w->module().sqlsales->fieldByName(Q("orderid"))->asString()), "SO-W1");
    EXPECT_EQ(w->wgrid->model()->rowCount(), 1);
    EXPECT_EQ(s(w->wsalesmanid->text()), s(w->module().sqlsales->fieldByName(Q("salesmanid"))->asString()));
    const std::string shown = s(w->wsalesmanid->text());
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select salesmanid from sales where salesid='" + id + "'"), shown);
    EXPECT_EQ(value("select round(sum(salesqty)) from salesdetail where salesid='" + id + "'"), "2");
}

// An extra tax typed into its page counts at once on the summary page, its
// columns titled in the user's language.
TEST_F(SalesPayWalk, TheSummaryCountsAnExtraTaxRowAtOnce)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    start3(w, "1");
    clicktab(w->ttabwidget1, 3);
    kit::DbGrid *g = w->wgridtax;
    QStringList titles;
    for (int c = 0; c < g->columnCountDefined(); ++c)
        if (!g->isColumnHidden(c))
            titles << g->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(s(titles.join(u',')), "ID,Name,Quantity,Unit,Tax base,Tax (%),Tax");
    ASSERT_EQ(g->model()->rowCount(), 1);
    ASSERT_TRUE(typecell(g, 0, "productid", Q("P0001")));
    // the tax cell's list opened with F2, the entry after "no tax" (VAT) taken
    int taxcolumn = -1;
    for (int c = 0; c < g->columnCountDefined(); ++c)
        if (g->column(c).field == Q("taxid"))
            taxcolumn = c;
    ASSERT_TRUE(clickcell(g, 0, taxcolumn));
    QTest::keyClick(g, Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), g);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    kit::DataSet *x = w->module().sqlextratax;
    EXPECT_EQ(x->fieldByName(Q("taxid"))->asInteger(), 1) << cellshown(g, 0, "taxid");
    EXPECT_NEAR(x->fieldByName(Q("salestax"))->asFloat(), 7700, 0.005); // 11 % of the line's 70,000
    clicktab(w->ttabwidget1, 0);
    // the line's 70,000 and its VAT of 7,700, and the extra tax of 7,700
    EXPECT_NEAR(w->module().totals().extratax2, 7700, 0.005);
    EXPECT_EQ(s(w->wextratax2->text()), "7,700.0");
    EXPECT_NEAR(w->module().totals().salesnet, 85400, 0.005);
    EXPECT_EQ(s(w->wsalesnet->text()), "85,400.0");
}

} // namespace
