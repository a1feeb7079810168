// The sales invoice window as the shop works it, by the keys, from the main
// menu: a sale of two lines with a stepped discount typed as text and one
// typed as an amount, a document discount typed as a percent, a delivery
// charge and a cash payment; every figure of the summary worked by hand,
// seen on screen and in what the save stores, and again once a line was
// opened and changed. A sale in dollars prices and limits the customer in
// dollars at the rates typed. A clerk whose prices, discounts, date and
// division are locked finds those boxes and cells (a reward line's too)
// closed to typing, sees only its own invoices, and prints its invoice a
// second time only after a supervisor's approval.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/universalprinter.h"
#include "dataentry/pricehistory.h"
#include "sales/frmsalestrans.h"
#include "support/keptprinter.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QHeaderView>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QFile>
#include <QDir>
#include <QSplitter>

#include <cmath>
#include <memory>
#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// A shown number without its grouping.
double number(QString shown)
{
    return shown.remove(u',').toDouble();
}

// What a box shows read as a number, its grouping taken out.
double shown(QLineEdit *box)
{
    QString t = box->text();
    t.remove(u',');
    bool ok = false;
    const double v = t.toDouble(&ok);
    EXPECT_TRUE(ok) << box->objectName().toStdString() << " shows " << s(box->text());
    return v;
}

using ztest::KeptPrinter;

class SalesDocWalk : public ztest::ProgramWalk {
protected:
    // A line's value as its grid row holds it.
    static double at(kit::DataSet *lines, int row, const char *field)
    {
        return lines->displayValue(row, lines->fieldByName(Q(field))->index()).toDouble();
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    tfrmsalestransfo *invoicewindow()
    {
        auto *w = openmenu<tfrmsalestransfo>("sales|sales");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        return w;
    }
    // F1, the head office typed (unless locked), the customer typed: the
    // number drawn.
    std::string begin(tfrmsalestransfo *w, const char *customer, bool division = true)
    {
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        if (division)
            typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, customer);
        return s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    }
    bool cell(tfrmsalestransfo *w, const char *field, const char *text)
    {
        return typecell(w->wgrid, w->module().sqlsalesdetail->currentDisplayRow(), field, Q(text));
    }
    void save(tfrmsalestransfo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        EXPECT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    }
    // The grid's first row on a page reached by its Ctrl key (the page
    // appends it while the document is edited).
    kit::DbGrid *page(tfrmsalestransfo *w, Qt::Key k, kit::DbGrid *grid)
    {
        key(w, k, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(w->ttabwidget1->currentWidget()->isAncestorOf(grid) || w->ttabwidget1->currentWidget() == grid,
                  true);
        return grid;
    }
    // The summary page's figures, in the order of `expect` below.
    struct tsummary {
        double items, gross, linedisc, docdisc, alldisc, tax, netto, expenses, salesnet, payment, receivable;
    };
    void expectsummary(tfrmsalestransfo *w, const tsummary &e)
    {
        const std::pair<QLineEdit *, double> boxes[] = {
            {w->wamtitem, e.items},       {w->wamtbrutto, e.gross},      {w->wamtdisc, e.linedisc},
            {w->wvaluedisc2, e.docdisc},  {w->wamtalldisc, e.alldisc},   {w->wamttax, e.tax},
            {w->wamtnetto, e.netto},      {w->wamtexpenses, e.expenses}, {w->wsalesnet, e.salesnet},
            {w->wamtpayment, e.payment}, {w->wreceivables, e.receivable}};
        for (const auto &[box, want] : boxes)
            EXPECT_NEAR(shown(box), want, 0.005) << s(box->objectName());
        // the customer's balance with this document: before it, plus what
        // stays open of it
        EXPECT_NEAR(shown(w->wcurbalance), shown(w->wbalance) + e.receivable, 0.005);
    }
    std::string lines(const std::string &id)
    {
        return value("select group_concat(concat_ws('|',productid," + n("salesqty") + "," + n("price") + "," +
                     n("grossamount") + ",percentdisc," + n("valuedisc") + ",taxid," + n("salestax") + "," +
                     n("netamount") + ") order by transid separator ' / ') from salesdetail where salesid='" + id +
                     "'");
    }
    // An amount as SQL gives it, to four places and without trailing zeros.
    static std::string n(const std::string &expr) { return "cast(round(" + expr + ",4) as double)"; }
    std::string header(const std::string &id, const char *fields)
    {
        return value(std::string("select concat_ws('|',") + fields + ") from sales where salesid='" + id + "'");
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
    // A clerk saved as the users window saves one, with `rights` over a new
    // user's, logged in on its own account.
    bool asclerk(const QHash<QString, QString> &rights)
    {
        clerk = QStringLiteral("sk") + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, rights);
        return relogin(clerk, clerkpw);
    }
    QString clerk;
    const QString clerkpw = QStringLiteral("clerk 7");
};

// Toko Makmur buys at its level-2 prices: rice 70,000 a bag (11 % VAT, not
// in the price), noodles 3,300 a piece (no tax).
TEST_F(SalesDocWalk, TheSummaryAndTheSavedInvoiceHoldTheFiguresWorkedByHand)
{
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    const std::string id = begin(w, "C0002");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));

    // ten bags at 10 % and 5 % more: 70,000 less 7,000 is 63,000, less 5 %
    // of that is 59,850, so 10,150 a bag, 101,500 for ten; the VAT is 11 %
    // of 598,500: 65,835; the line comes to 664,335
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "10"));
    ASSERT_TRUE(cell(w, "percentdisc", "10+5"));
    EXPECT_NEAR(l->fieldByName(Q("valuedisc"))->asFloat(), 101500, 0.005);
    EXPECT_NEAR(l->fieldByName(Q("salestax"))->asFloat(), 65835, 0.005);
    EXPECT_NEAR(l->fieldByName(Q("netamount"))->asFloat(), 664335, 0.005);
    // twenty packs at 3,300 with 6,000 off typed as an amount: 60,000, no tax
    newline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0003"));
    ASSERT_TRUE(cell(w, "salesqty", "20"));
    ASSERT_TRUE(cell(w, "valuedisc", "6000"));
    EXPECT_NEAR(l->fieldByName(Q("grossamount"))->asFloat(), 66000, 0.005);
    EXPECT_NEAR(l->fieldByName(Q("salestax"))->asFloat(), 0, 0.005);
    EXPECT_NEAR(l->fieldByName(Q("netamount"))->asFloat(), 60000, 0.005);
    // the percent the amount is of the line: 6,000 of 66,000
    EXPECT_NEAR(l->fieldByName(Q("percentdisc"))->asString().remove(u',').toDouble(), 6000.0 / 66000 * 100, 0.01)
        << s(l->fieldByName(Q("percentdisc"))->asString());

    // the document's 5 %: of 766,000 less the lines' 107,500, 32,925
    key(w, Qt::Key_1, Qt::ControlModifier);
    typetab(w, w->wpercentdisc2, "5");
    // a delivery charge of 25,000 and 500,000 paid in cash
    kit::DbGrid *x = page(w, Qt::Key_3, w->wgridexpenses);
    ASSERT_EQ(x->model()->rowCount(), 1) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(x, 0, "salesexpid", Q("1")));
    ASSERT_TRUE(typecell(x, 0, "debit", Q("25000")));
    kit::DbGrid *p = page(w, Qt::Key_6, w->wgridpayments);
    ASSERT_EQ(p->model()->rowCount(), 1) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(p, 0, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(p, 0, "debit", Q("500000")));
    key(w, Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    // 724,335 of lines, less 32,925, plus 25,000: 716,410; 216,410 stays open
    shot("walk-salesdoc-summary");
    expectsummary(w, {30, 766000, 107500, 32925, 140425, 65835, 724335, 25000, 716410, 500000, 216410});

    save(w);
    EXPECT_EQ(lines(id), "P0001|10|70000|700000|10+5|101500|1|65835|664335 / "
                         "P0003|20|3300|66000|" +
                             s(l->fieldByName(Q("percentdisc"))->asString()) + "|6000|0|0|60000");
    EXPECT_EQ(header(id, (n("salespercentdisc") + "," + n("salesvaluedisc")).c_str()), "5|32925");
    EXPECT_EQ(value("select " + n("sum(debit)") + " from salesexpensesdetail where salesid='" + id + "'"), "25000");
    EXPECT_EQ(value("select " + n("sum(debit)") + " from salespayments where salesid='" + id + "'"), "500000");
    EXPECT_TRUE(balanced(id));
    // the customer owes what stays open
    EXPECT_EQ(value("select " + n("sum(debit-credit)") + " from journaltrans where jtid='" + id +
                    "' and accountid='12.001'"),
              "216410");

    // opened again, eight bags: 560,000, 81,200 off, VAT 11 % of 478,800 is
    // 52,668, net 531,468; the document's 5 % follows its base, 5 % of
    // 626,000 less 87,200: 26,940; 591,468 less that plus 25,000: 589,528
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w, "salesqty", "8"));
    key(w, Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    expectsummary(w, {28, 626000, 87200, 26940, 114140, 52668, 591468, 25000, 589528, 500000, 89528});
    save(w);
    EXPECT_EQ(lines(id).substr(0, lines(id).find(" / ")), "P0001|8|70000|560000|10+5|81200|1|52668|531468");
    EXPECT_EQ(header(id, (n("salespercentdisc") + "," + n("salesvaluedisc")).c_str()), "5|26940");
    EXPECT_TRUE(balanced(id));
    EXPECT_EQ(value("select " + n("sum(debit-credit)") + " from journaltrans where jtid='" + id +
                    "' and accountid='12.001'"),
              "89528");
}

// Two taxes more: 11 % held in the price, and 1 % on top. Oil at 35,500
// (level 2) under the first adds nothing; coffee at 31,000 with 1,000 off
// under the second adds 1 % of 30,000.
TEST_F(SalesDocWalk, ATaxInThePriceAddsNothingAndTheDocumentDiscountTakesAPercentOrAnAmount)
{
    exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values "
         "(2,'INCL','Tax held in the price',11,1,'01'),(3,'LUX','Luxury tax',1,0,'01')");
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    const std::string id = begin(w, "C0002");
    ASSERT_FALSE(id.empty());
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0002"));
    ASSERT_TRUE(cell(w, "salesqty", "2"));
    EXPECT_NEAR(l->fieldByName(Q("salestax"))->asFloat(), 7810, 0.005); // the product's own 11 % first
    // the tax picked in its cell's list by typing the start of "2 - INCL
    // (11%)"; Return leaves the line's last cell: the line is posted and
    // the next one started
    ASSERT_TRUE(cell(w, "taxid", "2"));
    EXPECT_EQ(at(l, 0, "taxid"), 2);
    EXPECT_NEAR(at(l, 0, "salestax"), 0, 0.005);
    EXPECT_NEAR(at(l, 0, "netamount"), 71000, 0.005);
    ASSERT_EQ(l->currentDisplayRow(), 1);
    ASSERT_TRUE(cell(w, "productid", "P0005"));
    ASSERT_TRUE(cell(w, "salesqty", "1"));
    ASSERT_TRUE(cell(w, "percentdisc", "$1000"));
    ASSERT_TRUE(cell(w, "taxid", "3"));
    EXPECT_EQ(at(l, 1, "taxid"), 3);
    EXPECT_NEAR(at(l, 1, "valuedisc"), 1000, 0.005);
    EXPECT_NEAR(at(l, 1, "salestax"), 300, 0.005);
    EXPECT_NEAR(at(l, 1, "netamount"), 30300, 0.005);
    key(w, Qt::Key_1, Qt::ControlModifier);
    // 1 % of 102,000 less 1,000: 1,010
    typetab(w, w->wpercentdisc2, "1");
    expectsummary(w, {3, 102000, 1000, 1010, 2010, 300, 101300, 0, 100290, 0, 100290});
    // 2,020 typed as the amount: 2 % of the same base
    typetab(w, w->wvaluedisc2, "2020");
    EXPECT_NEAR(h->fieldByName(Q("salespercentdisc"))->asFloat(), 2, 1e-9);
    expectsummary(w, {3, 102000, 1000, 2020, 3020, 300, 101300, 0, 99280, 0, 99280});
    save(w);
    EXPECT_EQ(lines(id), "P0002|2|35500|71000||0|2|0|71000 / P0005|1|31000|31000|$1000|1000|3|300|30300");
    EXPECT_EQ(header(id, (n("salespercentdisc") + "," + n("salesvaluedisc")).c_str()), "2|2020");
    EXPECT_TRUE(balanced(id));

    // opened again, 2,500 typed as the amount and saved: 2,500 of 101,000
    // is a percent without end, 2.4752...
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    key(w, Qt::Key_1, Qt::ControlModifier);
    typetab(w, w->wvaluedisc2, "2500");
    save(w);
    EXPECT_EQ(header(id, (n("salespercentdisc") + "," + n("salesvaluedisc")).c_str()), "2.4752|2500");
    // and once more, a third bottle of oil: 106,500 and 30,300, less 1,000
    // of line discounts a base of 136,500; the saved amount is its percent's
    // share and follows it, 2,500 x 136,500 / 101,000 = 3,378.71; the sale
    // comes to 136,800 less that, 133,421.29
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w, "salesqty", "3"));
    key(w, Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    // (the summary shows them to a tenth)
    expectsummary(w, {4, 137500, 1000, 3378.7, 4378.7, 300, 136800, 0, 133421.3, 0, 133421.3});
    save(w);
    EXPECT_EQ(header(id, (n("salespercentdisc") + "," + n("salesvaluedisc")).c_str()), "2.4752|3378.7129");
    EXPECT_EQ(lines(id).substr(0, lines(id).find(" / ")), "P0002|3|35500|106500||0|2|0|106500");
    EXPECT_TRUE(balanced(id));
    EXPECT_EQ(value("select " + n("round(sum(debit-credit),2)") + " from journaltrans where jtid='" + id +
                    "' and accountid='12.001'"),
              "133421.29");

    // 3,000 typed as the amount and the oil cut back to two before the save:
    // the amount stays as typed, no longer its percent's share of the base;
    // reopened and the oil at four (142,000 and 30,300, a base of 172,000),
    // it still stays 3,000: the sale comes to 172,300 less 3,000, 169,300
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    key(w, Qt::Key_1, Qt::ControlModifier);
    typetab(w, w->wvaluedisc2, "3000");
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w, "salesqty", "2"));
    save(w);
    EXPECT_EQ(header(id, n("salesvaluedisc").c_str()), "3000");
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w, "salesqty", "4"));
    key(w, Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    expectsummary(w, {5, 173000, 1000, 3000, 4000, 300, 172300, 0, 169300, 0, 169300});
    save(w);
    EXPECT_EQ(header(id, n("salesvaluedisc").c_str()), "3000");
    EXPECT_TRUE(balanced(id));
    EXPECT_EQ(value("select " + n("round(sum(debit-credit),2)") + " from journaltrans where jtid='" + id +
                    "' and accountid='12.001'"),
              "169300");
}

// The company keeps rupiah at 15,500 to the dollar's 1: a dollar sale
// prices the customer's 70,000 bag at 70,000 / 15,500 and shows its limit
// of 50,000,000 the same way; a rate typed by hand moves both.
TEST_F(SalesDocWalk, ADollarSalePricesAndLimitsTheCustomerAtTheRatesTyped)
{
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    const std::string id = begin(w, "C0002");
    ASSERT_FALSE(id.empty());
    EXPECT_FALSE(w->wrateused->isVisible()); // the company's own currency
    EXPECT_NEAR(shown(w->wcreditlimit), 50000000, 0.005);
    // the dollar stepped to in its list by the arrow keys
    activate(w->wcurrency);
    w->wcurrency->setFocus();
    for (int i = 0; i < w->wcurrency->count(); ++i)
        key(w, Qt::Key_Up);
    for (int i = 0; i < w->wcurrency->count() && h->fieldByName(Q("currtrans"))->asString() != Q("USD"); ++i)
        key(w, Qt::Key_Down);
    key(w, Qt::Key_Tab);
    ASSERT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), "USD");
    EXPECT_TRUE(w->wrateused->isVisible());
    EXPECT_TRUE(w->wratedefault->isVisible());
    EXPECT_NEAR(shown(w->wrateused), 1, 1e-9);
    EXPECT_NEAR(shown(w->wratedefault), 15500, 1e-9);
    // two dollars to the company's 15,500: the limit 50,000,000 x 2 / 15,500
    typetab(w, w->wrateused, "2");
    EXPECT_NEAR(shown(w->wcreditlimit), 50000000.0 * 2 / 15500, 0.05); // shown to a tenth
    // 31 bags at 70,000 x 2 / 15,500 each: 280 dollars, 30.80 of VAT
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "31"));
    EXPECT_NEAR(l->fieldByName(Q("price"))->asFloat(), 70000.0 * 2 / 15500, 1e-9);
    EXPECT_NEAR(l->fieldByName(Q("grossamount"))->asFloat(), 280, 1e-6);
    EXPECT_NEAR(l->fieldByName(Q("salestax"))->asFloat(), 30.8, 1e-6);
    save(w);
    EXPECT_EQ(header(id, ("currtrans," + n("rateused") + "," + n("ratedefault")).c_str()), "USD|2|15500");
    EXPECT_EQ(value("select round(grossamount,6) from salesdetail where salesid='" + id + "'"), "280.000000");
    // posted in rupiah: 310.80 dollars at 15,500 / 2
    EXPECT_EQ(value("select round(sum(debit-credit),2) from journaltrans where jtid='" + id +
                    "' and accountid='12.001'"),
              "2408700.00");
    EXPECT_TRUE(balanced(id));
}

// A clerk whose prices, discounts, date and division are locked: after F1
// the division stands preset and the boxes and the line's price and
// discount cells take no typing; the sale is saved at the customer's
// price. The clerk sees its own invoices only, and printing one a second
// time sends it to a supervisor; refused, nothing is printed.
TEST_F(SalesDocWalk, AClerkWithLockedPricesDiscountsDateAndDivisionTypesNoneOfThem)
{
    start();
    // an invoice of the first user's, which the clerk is not to see
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    const std::string others = begin(w, "C0001");
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0002"));
    ASSERT_TRUE(cell(w, "salesqty", "1"));
    save(w);
    ASSERT_FALSE(others.empty());

    const QString yes = QStringLiteral("True"), no = QStringLiteral("False");
    ASSERT_TRUE(asclerk({{QStringLiteral("053013"), yes},
                         {QStringLiteral("053014"), yes},
                         {QStringLiteral("004003"), yes},
                         {QStringLiteral("001001"), yes},
                         {QStringLiteral("003002"), QStringLiteral("HO")},
                         {QStringLiteral("003003"), yes},
                         {QStringLiteral("053002"), no},
                         {QStringLiteral("053012"), no},
                         {QStringLiteral("053018"), yes}}))
        << s(messages.join(u'\n'));
    w = invoicewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    EXPECT_EQ(h->recordCount(), 0) << "another user's invoice listed";

    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("division"))->asString()), "HO");
    const QDate date = h->fieldByName(Q("salesdate"))->asDate();
    for (QWidget *box : std::initializer_list<QWidget *>{w->wdivision, w->wdate, w->wtime, w->wpercentdisc2,
                                                         w->wvaluedisc2}) {
        SCOPED_TRACE(s(box->objectName()));
        EXPECT_TRUE(box->focusPolicy() == Qt::NoFocus || !box->isEnabled() ||
                    (qobject_cast<QLineEdit *>(box) && qobject_cast<QLineEdit *>(box)->isReadOnly()) ||
                    box->property("readOnly").toBool())
            << "open to typing";
    }
    // the date and the document discount typed over all the same
    type(w->wvaluedisc2, Q("1000"));
    key(w, Qt::Key_Tab);
    EXPECT_NEAR(h->fieldByName(Q("salesvaluedisc"))->asFloat(), 0, 1e-9);
    EXPECT_EQ(h->fieldByName(Q("salesdate"))->asDate(), date);

    typetab(w, w->wcustomerid, "C0002");
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "2"));
    // the price and the discount cells: not editable, and typing into them
    // as a person would (a click, F2, the text, Return) changes nothing
    for (const char *field : {"price", "percentdisc", "valuedisc"}) {
        SCOPED_TRACE(field);
        int column = -1;
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String(field))
                column = c;
        ASSERT_GE(column, 0);
        EXPECT_FALSE(w->wgrid->gridmodel().flags(w->wgrid->gridmodel().index(0, column)) & Qt::ItemIsEditable);
        clickcell(w->wgrid, 0, column);
        QTest::keyClick(w->wgrid, Qt::Key_F2);
        QApplication::processEvents();
        if (QWidget *at = QApplication::focusWidget()) {
            QTest::keyClicks(at, Q("1"));
            QTest::keyClick(at, Qt::Key_Return);
        }
        QApplication::processEvents();
    }
    EXPECT_NEAR(l->fieldByName(Q("price"))->asFloat(), 70000, 1e-9);
    EXPECT_NEAR(l->fieldByName(Q("valuedisc"))->asFloat(), 0, 1e-9);
    // a bag of coffee given with it on the rewards page: its price, whose
    // tax the customer is charged, is as locked as a line's
    key(w, Qt::Key_2, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(w->ttabwidget1->currentIndex(), 1);
    kit::SqlQuery *r = w->module().sqlRewardDetail;
    firstline(w->wgridreward);
    ASSERT_TRUE(typecell(w->wgridreward, 0, "productid", Q("P0005")));
    ASSERT_TRUE(typecell(w->wgridreward, 0, "salesqty", Q("1")));
    const double rewardprice = at(r, 0, "price");
    {
        int column = -1;
        for (int c = 0; c < w->wgridreward->columnCountDefined(); ++c)
            if (w->wgridreward->column(c).field == QLatin1String("price"))
                column = c;
        ASSERT_GE(column, 0);
        EXPECT_FALSE(w->wgridreward->gridmodel().flags(w->wgridreward->gridmodel().index(0, column)) &
                     Qt::ItemIsEditable);
        clickcell(w->wgridreward, 0, column);
        QTest::keyClick(w->wgridreward, Qt::Key_F2);
        QApplication::processEvents();
        if (QWidget *at = QApplication::focusWidget(); at && at != w->wgridreward) {
            QTest::keyClick(at, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(at, Q("5000"));
            QTest::keyClick(at, Qt::Key_Return);
        }
        QApplication::processEvents();
    }
    EXPECT_NEAR(at(r, 0, "price"), rewardprice, 1e-9);
    // the place of a line and of a reward line is locked too
    for (kit::DbGrid *g : {w->wgrid, w->wgridreward})
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String("departement"))
                EXPECT_FALSE(g->gridmodel().flags(g->gridmodel().index(0, c)) & Qt::ItemIsEditable)
                    << s(g->objectName());
    // the customer's level-2 31,000, its 11 % charged: 3,410
    EXPECT_NEAR(rewardprice, 31000, 1e-9);
    EXPECT_NEAR(at(r, 0, "salestax"), 3410, 0.005);
    // the locked division's number is drawn by the save
    save(w);
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    EXPECT_EQ(lines(id), "P0001|2|70000|140000||0|1|15400|155400");
    EXPECT_EQ(value("select concat_ws('|',productid," + n("price") + "," + n("salestax") +
                    ") from salesrewarddetail where salesid='" + id + "'"),
              "P0005|31000|3410");

    // printed once on the shop's printer (the print box's "Printer" and
    // OK): marked printed, no approval asked; what the printer was sent
    // is the invoice
    auto printer = std::make_shared<KeptPrinter>();
    struct Restore {
        std::shared_ptr<PrintSystem> before;
        ~Restore() { tuniversalprinter::setprintsystem(before); }
    } restore{tuniversalprinter::setprintsystem(printer)};
    answer = QMessageBox::No; // no tax invoice
    seen.clear();
    script({[](QWidget &modal) {
        if (qobject_cast<tfrmreqauhorityfo *>(&modal)) { // not to be asked: left, the walk fails
            activate(&modal);
            modalkey(modal, Qt::Key_Escape);
            return true;
        }
        if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
            return false;
        bool chosen = false;
        EXPECT_TRUE(chooseaction(modal, "Printer", &chosen) && chosen);
        QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
        return true;
    }}, 200);
    barkey(w, Qt::Key_F6);
    settle();
    activate(w);
    EXPECT_EQ(seen, QStringList{Q("kelvo::TKelvoDialog")});
    ASSERT_EQ(printer->jobs.size(), 1u) << s(messages.join(u'\n'));
    const QString sheet = appdir.filePath(Q("walk-clerk-printer.pdf"));
    {
        QFile f(sheet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(printer->jobs[0]);
    }
    const QString printedtext = pdftext(sheet);
    EXPECT_TRUE(printedtext.contains(QString::fromStdString(id))) << s(printedtext);
    EXPECT_TRUE(printedtext.contains(Q("155,400.00"))) << s(printedtext);
    EXPECT_EQ(header(id, "printed"), "1");
    EXPECT_EQ(value("select count(*) from authorityrequest where userid='" + s(clerk) + "'"), "0");
    // a second time: the approval dialog, for the reprint right and the
    // invoice, left by Escape; no print box follows
    seen.clear();
    QString kind, reference;
    // each box that comes is left by Escape (a print box too, so that a
    // print that asks nothing fails here instead of waiting)
    const auto leave = [&](QWidget &modal) {
        if (auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal)) {
            kind = d->kind;
            reference = d->reference;
        } else if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0) {
            return false;
        }
        activate(&modal);
        modalkey(modal, Qt::Key_Escape);
        return true;
    };
    script({leave, leave}, 60);
    barkey(w, Qt::Key_F6);
    settle();
    QTest::qWait(2000); // the print box, had it come, would be taken by now
    settle();
    EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")});
    EXPECT_EQ(s(kind), "053012");
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(header(id, "printed"), "1");
    EXPECT_EQ(printer->jobs.size(), 1u);
}

} // namespace

namespace {

// A clerk who may not print an invoice again sends a new one to the
// preview: its Print there (Ctrl+P, the printer dialog taken by Return) is
// the first copy and marks the invoice printed; a second Ctrl+P in the
// preview left open is a reprint and brings the supervisor's dialog for
// the reprint right and the invoice first; left by Escape, nothing is
// sent and no printer dialog comes.
TEST_F(SalesDocWalk, APreviewLeftOpenSendsNoSecondCopyWithoutTheReprintRight)
{
    start();
    const QString yes = QStringLiteral("True"), no = QStringLiteral("False");
    ASSERT_TRUE(asclerk({{QStringLiteral("053012"), no}, {QStringLiteral("053018"), yes}})) << s(messages.join(u'\n'));
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    const std::string id = begin(w, "C0001");
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0002"));
    ASSERT_TRUE(cell(w, "salesqty", "1"));
    save(w);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(header(id, "printed"), "0");

    auto printer = std::make_shared<KeptPrinter>();
    struct Restore {
        std::shared_ptr<PrintSystem> before;
        ~Restore() { tuniversalprinter::setprintsystem(before); }
    } restore{tuniversalprinter::setprintsystem(printer)};
    answer = QMessageBox::No; // no tax invoice
    seen.clear();
    script({printaction("Preview")}, 200);
    barkey(w, Qt::Key_F6);
    settle();
    EXPECT_EQ(seen, QStringList{Q("kelvo::TKelvoDialog")});
    kelvo::TPreviewForm *preview = shownpreview();
    ASSERT_NE(preview, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(printer->jobs.size(), 0u);
    EXPECT_EQ(header(id, "printed"), "0");

    QString kind, reference;
    const auto approval = [&](QWidget &modal) {
        auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
        if (!d)
            return false;
        kind = d->kind;
        reference = d->reference;
        activate(d);
        modalkey(*d, Qt::Key_Escape);
        return true;
    };
    printfrompreview(preview, {printerdialog()});
    EXPECT_EQ(seen, QStringList{Q("tpagesetupdlgfo")});
    ASSERT_EQ(printer->jobs.size(), 1u) << s(messages.join(u'\n'));
    EXPECT_EQ(header(id, "printed"), "1");
    printfrompreview(preview, {approval});
    EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")});
    EXPECT_EQ(s(kind), "053012");
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(header(id, "printed"), "1");
}

// A clerk whose customer and salesman are locked to the preset ones: their
// finder buttons stay closed while browsing and while entering (a click
// opens no finder and changes nothing), and the sale is saved to them. The
// bill-to, which no right locks, opens its finder once the sale is on
// credit and takes the customer picked there.
TEST_F(SalesDocWalk, ALockedCustomerOrSalesmanKeepsItsFinderClosedAndTheBillToTakesAPick)
{
    const QString yes = QStringLiteral("True");
    start();
    ASSERT_TRUE(asclerk({{QStringLiteral("023002"), Q("C0002")},
                         {QStringLiteral("023003"), yes},
                         {QStringLiteral("027002"), Q("S001")},
                         {QStringLiteral("027003"), yes},
                         {QStringLiteral("053018"), yes}}))
        << s(messages.join(u'\n'));
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlsales;
    struct tbutton {
        QToolButton *button;
        const char *field, *picked; // the header column, and what the finder would pick
    };
    const tbutton buttons[] = {
        {w->btncustomer, "customerid", "C0001"}, {w->btnsalesman, "salesmanid", "S002"}, {w->btnbillto, "billto", "C0001"}};
    // a click on a closed button: no finder comes, nothing is taken
    auto clickclosed = [&](const tbutton &b) {
        SCOPED_TRACE(s(b.button->objectName()));
        const QString before = h->active() && h->recordCount() ? h->fieldByName(Q(b.field))->asString() : QString();
        // the bill-to is on the terms page
        activate(w);
        key(w, b.button == w->btnbillto ? Qt::Key_5 : Qt::Key_1, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(b.button->isVisible());
        EXPECT_FALSE(b.button->isEnabled());
        auto picked = std::make_shared<bool>(false);
        pickfound(Q(b.picked), picked, 10);
        QTest::mouseClick(b.button, Qt::LeftButton);
        QTest::qWait(300);
        settle();
        EXPECT_FALSE(*picked) << "a finder was opened";
        if (h->active() && h->recordCount())
            EXPECT_EQ(s(h->fieldByName(Q(b.field))->asString()), s(before));
    };
    for (const tbutton &b : buttons)
        clickclosed(b);

    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("customerid"))->asString()), "C0002");
    EXPECT_EQ(s(h->fieldByName(Q("salesmanid"))->asString()), "S001");
    EXPECT_TRUE(w->wcustomerid->isReadOnly());
    EXPECT_TRUE(w->wsalesmanid->isReadOnly());
    for (const tbutton &b : {buttons[0], buttons[1]})
        clickclosed(b);
    // on credit (the terms' third choice, by the arrow keys): the bill-to's
    // button opens, and the customer picked in its finder is taken
    key(w, Qt::Key_5, Qt::ControlModifier);
    QApplication::processEvents();
    activate(w->wterms);
    w->wterms->setFocus();
    for (int i = 0; i < 3; ++i)
        key(w, Qt::Key_Down);
    key(w, Qt::Key_Tab);
    ASSERT_EQ(h->fieldByName(Q("salestype"))->asInteger(), 2);
    ASSERT_TRUE(w->btnbillto->isEnabled());
    {
        auto picked = std::make_shared<bool>(false);
        pickfound(Q("C0001"), picked);
        activate(w);
        QTest::mouseClick(w->btnbillto, Qt::LeftButton);
        settle();
        EXPECT_TRUE(*picked) << "no customer finder";
        EXPECT_EQ(s(h->fieldByName(Q("billto"))->asString()), "C0001");
    }
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0002"));
    ASSERT_TRUE(cell(w, "salesqty", "1"));
    save(w);
    EXPECT_EQ(header(id, "customerid,salesmanid,billto"), "C0002|S001|C0001");
    // browsing the saved sale: all three closed again
    for (const tbutton &b : buttons)
        clickclosed(b);
}

} // namespace

namespace {

// A dollar sale's rate boxes and the document discount boxes, typed into
// with letters, a number too large and nothing: refused with a message (an
// empty box keeps what it held); a rate below zero, which would turn the
// prices and the customer's limit negative, is refused with its own
// message. The sale goes on at the rates it had.
TEST_F(SalesDocWalk, TheRateAndDiscountBoxesRefuseWhatIsNoRateOrDiscountAndKeepTheSale)
{
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    const std::string id = begin(w, "C0002");
    ASSERT_FALSE(id.empty());
    activate(w->wcurrency);
    w->wcurrency->setFocus();
    for (int i = 0; i < w->wcurrency->count(); ++i)
        key(w, Qt::Key_Up);
    for (int i = 0; i < w->wcurrency->count() && h->fieldByName(Q("currtrans"))->asString() != Q("USD"); ++i)
        key(w, Qt::Key_Down);
    key(w, Qt::Key_Tab);
    ASSERT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), "USD");
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "31"));
    // the dollar's own rate typed again (the line settles as the grid is left)
    typetab(w, w->wrateused, "1");
    const QString limit = w->wcreditlimit->text(), net = w->wsalesnet->text();
    EXPECT_EQ(s(net), "155.4"); // 140 and its 11 %
    struct ttry {
        QLineEdit *box;
        const char *typed;
        const char *said; // what the refusal says; empty: nothing
    };
    const QString negative = getstr(Q("str_ratenegative"));
    EXPECT_FALSE(negative.isEmpty() || negative == Q("str_ratenegative"));
    const ttry tries[] = {
        {w->wrateused, "abc", "invalid"},
        {w->wrateused, "99999999999999999999", "invalid"},
        {w->wrateused, "-2", "negative"},
        {w->wrateused, "", ""},
        {w->wratedefault, "abc", "invalid"},
        {w->wratedefault, "99999999999999999999", "invalid"},
        {w->wratedefault, "-15500", "negative"},
        {w->wratedefault, "", ""},
        {w->wpercentdisc2, "abc", "invalid"},
        {w->wpercentdisc2, "99999999999999999999", "invalid"},
        {w->wpercentdisc2, "", ""},
        {w->wvaluedisc2, "abc", "invalid"},
        {w->wvaluedisc2, "99999999999999999999", "invalid"},
        {w->wvaluedisc2, "", ""},
    };
    for (const ttry &t : tries) {
        SCOPED_TRACE(s(t.box->objectName()) + " typed '" + t.typed + "', told: " + s(messages.join(u'|')));
        const QString before = t.box->text();
        messages.clear();
        type(t.box, Q(t.typed));
        key(w, Qt::Key_Tab);
        EXPECT_EQ(number(t.box->text()), number(before));
        if (qstrcmp(t.said, "negative") == 0)
            EXPECT_EQ(messages, QStringList{negative});
        else if (qstrcmp(t.said, "invalid") == 0) // what is no number is told so in words
            EXPECT_EQ(messages, QStringList{getstr(Q("str_invalidnumber"))});
        else if (*t.said)
            EXPECT_TRUE(messages.size() == 1 && messages[0].contains(Q(t.said))) << s(messages.join(u'|'));
        else
            EXPECT_TRUE(messages.isEmpty());
        // nothing else moved
        EXPECT_EQ(h->fieldByName(Q("rateused"))->asFloat(), 1);
        EXPECT_EQ(h->fieldByName(Q("ratedefault"))->asFloat(), 15500);
        EXPECT_EQ(s(w->wcreditlimit->text()), s(limit));
        EXPECT_EQ(s(w->wsalesnet->text()), s(net));
        EXPECT_EQ(s(h->fieldByName(Q("customerid"))->asString()), "C0002");
    }
    // a rate of half a unit is a rate: the limit 50,000,000 x 0.5 / 15,500;
    // a default rate of 0 keeps the amounts as they stand (the limit in
    // full); both typed back
    typetab(w, w->wrateused, "0.5");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_NEAR(number(w->wcreditlimit->text()), 50000000.0 * 0.5 / 15500, 0.05);
    typetab(w, w->wrateused, "1");
    typetab(w, w->wratedefault, "0");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_NEAR(number(w->wcreditlimit->text()), 50000000, 0.05);
    typetab(w, w->wratedefault, "15500");
    // the next line still priced at the dollar's rates: 70,000 / 15,500
    newline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    EXPECT_NEAR(l->fieldByName(Q("price"))->asFloat(), 70000.0 / 15500, 1e-9);
    ASSERT_TRUE(cell(w, "salesqty", "31"));
    save(w);
    EXPECT_EQ(header(id, ("currtrans," + n("rateused") + "," + n("ratedefault") + "," + n("salesvaluedisc")).c_str()),
              "USD|1|15500|0");
    EXPECT_EQ(value("select " + n("sum(grossamount)") + " from salesdetail where salesid='" + id + "'"), "280");
}

// The company's rupiah kept at a rate of 1 and the Singapore dollar at
// 1.35: two bags of rice at the customer's 70,000 and its 11 % VAT are
// 155,400 rupiah whatever the sale's currency and rates; a rate typed as 0
// converts nothing (the amounts as they stand), in the prices and in what
// is posted alike.
TEST_F(SalesDocWalk, ASaleAtACompanyRateOfOneOrLessOrARateOfZeroPostsWhatItIsWorth)
{
    exec("update currencies set rate=1 where id='IDR'");
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    struct tcase {
        const char *box;   // the rate box typed into, none when null
        const char *typed;
        const char *rates; // ratedefault|rateused as saved
        double price;      // a bag, in Singapore dollars
        const char *posted; // what the customer owes, in rupiah
    };
    const tcase cases[] = {
        {nullptr, nullptr, "1|1.35", 70000 * 1.35, "155400"},
        {"wratedefault", "0.5", "0.5|1.35", 70000 * 1.35 / 0.5, "155400"},
        {"wratedefault", "0", "0|1.35", 70000, "155400"},
        {"wrateused", "0", "1|0", 70000, "155400"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.box ? c.box : "as preset") + " " + (c.typed ? c.typed : ""));
        const std::string id = begin(w, "C0002");
        ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
        activate(w->wcurrency);
        w->wcurrency->setFocus();
        for (int i = 0; i < w->wcurrency->count(); ++i)
            key(w, Qt::Key_Up);
        for (int i = 0; i < w->wcurrency->count() && h->fieldByName(Q("currtrans"))->asString() != Q("SGD"); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        ASSERT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), "SGD");
        if (c.box) {
            auto *box = w->findChild<QLineEdit *>(Q(c.box));
            ASSERT_NE(box, nullptr);
            messages.clear();
            typetab(w, box, c.typed);
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        }
        firstline(w->wgrid);
        ASSERT_TRUE(cell(w, "productid", "P0001"));
        ASSERT_TRUE(cell(w, "salesqty", "2"));
        EXPECT_NEAR(l->fieldByName(Q("price"))->asFloat(), c.price, 1e-6);
        EXPECT_NEAR(l->fieldByName(Q("netamount"))->asFloat(), c.price * 2 * 1.11, 1e-6);
        save(w);
        EXPECT_EQ(header(id, (n("ratedefault") + "," + n("rateused")).c_str()), c.rates);
        EXPECT_EQ(value("select " + n("round(sum(debit-credit),2)") + " from journaltrans where jtid='" + id +
                        "' and accountid='12.001'"),
                  c.posted);
        EXPECT_TRUE(balanced(id));
    }
}

} // namespace

namespace {

// The tax-invoice box of a new invoice follows the customer: ticked for
// one who takes tax invoices, and then open to a click, which shows the
// division's next tax number without drawing it; closed and clear for a
// customer who takes none.
TEST_F(SalesDocWalk, TheTaxInvoiceBoxFollowsTheCustomerAndShowsTheNextNumberWithoutDrawingIt)
{
    exec("update division set frmtaxid='TX-%0:4.4d',taxidno=41 where id='HO'");
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlsales;
    const auto click = [&] {
        activate(w->wtaxprint);
        QTest::mouseClick(w->wtaxprint, Qt::LeftButton, {}, QPoint(6, w->wtaxprint->height() / 2));
        QApplication::processEvents();
    };
    begin(w, "C0002");
    EXPECT_EQ(h->fieldByName(Q("taxprint"))->asInteger(), 1);
    EXPECT_TRUE(w->wtaxprint->isChecked());
    EXPECT_TRUE(w->wtaxprint->isEnabled());
    for (int expect : {0, 1}) {
        SCOPED_TRACE(expect);
        click();
        EXPECT_EQ(h->fieldByName(Q("taxprint"))->asInteger(), expect);
        EXPECT_EQ(s(h->fieldByName(Q("taxprintid"))->asString()), "TX-0042");
        EXPECT_EQ(value("select taxidno from division where id='HO'"), "41");
    }
    // another customer, who takes no tax invoices: cleared and closed
    typetab(w, w->wcustomerid, "C0001");
    EXPECT_EQ(h->fieldByName(Q("taxprint"))->asInteger(), 0);
    click();
    EXPECT_EQ(h->fieldByName(Q("taxprint"))->asInteger(), 0);
    EXPECT_FALSE(w->wtaxprint->isChecked());
    // and open again for the one who takes them
    typetab(w, w->wcustomerid, "C0002");
    EXPECT_EQ(h->fieldByName(Q("taxprint"))->asInteger(), 1);
    click();
    EXPECT_EQ(h->fieldByName(Q("taxprint"))->asInteger(), 0);
    barkey(w, Qt::Key_F4);
    EXPECT_EQ(value("select taxidno from division where id='HO'"), "41");
}

} // namespace

namespace {

// A sales return (kind 1) and a consignment-sold input (kind 3) of the
// same user, both in table sales: the invoice window lists neither, the
// consignment-sold window only the second, whatever the user's rights.
TEST_F(SalesDocWalk, TheInvoiceListLeavesOutReturnsAndTheConsignmentSoldInputListsOnlyItsOwn)
{
    start();
    for (const char *row : {"'WALK-RET','WALK-RET',1", "'WALK-CSI','WALK-CSI',3"})
        exec(std::string("insert into sales (salesid,salesidref,kind,salesdate,salestime,customerid,currtrans,"
                         "ratedefault,rateused,division,usercreate,useredit) values (") +
             row + ",'2026-12-01','10:00:00','C0002','IDR',15500,15500,'HO','" + s(user) + "','')");
    const auto listed = [](tfrmsalestransfo *w) {
        QStringList ids;
        kit::SqlQuery *h = w->module().sqlsales;
        for (int r = 0; r < h->displayRowCount(); ++r)
            ids << h->displayValue(r, h->fieldByName(Q("salesid"))->index()).toString();
        return ids;
    };
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(listed(w).contains(Q("WALK-RET")));
    EXPECT_FALSE(listed(w).contains(Q("WALK-CSI")));
    auto *c = qobject_cast<tfrmsalestransfo *>(docwindow("sales|salesconsign|inpsoldconsign", "frmconsignsoldfo"));
    ASSERT_NE(c, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(listed(c), QStringList{Q("WALK-CSI")});
}

// The sales orders' list by pages of 100, over 150 open orders of the
// supervisor's, 3 used ones and 100 of a clerk's: the supervisor, who sees
// every user's orders, used ones too, opens it on page 3 of 3 holding the
// newest 53; an order he types and saves makes it 54 once the window is
// opened again. The clerk, who sees only his own, opens it on
// one page of his 100; his new order makes two pages (the newest alone on
// page 2); deleted with F5, one page again. Back as the supervisor: 3
// pages, 54 on the last (his order kept, the clerk's gone).
TEST_F(SalesDocWalk, TheOrdersListPagesEveryUsersOrdersAndAClerksOwnAfterSavesAndADelete)
{
    const QString who = QStringLiteral("sk") + QString::number(::getpid()); // the clerk asclerk() makes
    start();
    if (HasFatalFailure())
        return;
    std::string rows;
    const auto order = [&rows](int i, int kind, const QString &by) {
        char one[256];
        std::snprintf(one, sizeof one,
                      "%s('WALK-SO-%03d','WALK-SO-%03d','2026-06-01',sec_to_time(%d),%d,'C0002','IDR',1,1,'HO','%s')",
                      rows.empty() ? "" : ",", i, i, 28800 + i * 60, kind, by.toStdString().c_str());
        rows += one;
    };
    for (int i = 1; i <= 253; ++i)
        order(i, i > 150 && i <= 153 ? 1 : 0, i <= 153 ? user : who);
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,usercreate) values " +
         rows);
    const auto orderswindow = [&] {
        auto *w = openmenu<tfrmsalestransfo>("sales|salesorder");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        return w;
    };
    // "page/pages: rows on the page, the page box's entries"
    const auto paging = [&](tfrmsalestransfo *w) {
        tqvdbbutton *bar = w->wbuttonsdetail;
        QStringList entries;
        QComboBox *box = bar->pagebox();
        if (box) {
            activate(box);
            QTest::mouseClick(box, Qt::LeftButton);
            QApplication::processEvents();
            for (int i = 0; i < box->count(); ++i)
                entries << box->itemText(i);
            // the page shown picked again: the list closes, nothing read
            QAbstractItemView *list = box->view();
            const int at = box->findText(QString::number(bar->page()));
            EXPECT_TRUE(list && list->isVisible() && at >= 0);
            if (list && list->isVisible()) {
                const int from = std::max(0, list->currentIndex().row());
                for (int i = from; i != at && at >= 0; i += at > from ? 1 : -1)
                    QTest::keyClick(list, at > from ? Qt::Key_Down : Qt::Key_Up);
                QTest::keyClick(list, Qt::Key_Return);
                QApplication::processEvents();
            }
        }
        return std::to_string(bar->page()) + "/" + std::to_string(bar->pagecount()) + ": " +
               std::to_string(w->module().sqlsales->recordCount()) + ", " + s(entries.join(u' '));
    };
    const auto neworder = [&](tfrmsalestransfo *w) {
        kit::SqlQuery *h = w->module().sqlsales;
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        const std::string id = s(h->fieldByName(Q("salesid"))->asString());
        typetab(w, w->wcustomerid, "C0002");
        newline(w->wgrid);
        EXPECT_TRUE(cell(w, "productid", "P0003"));
        EXPECT_TRUE(cell(w, "salesqty", "1"));
        save(w);
        EXPECT_EQ(value("select usercreate from salesorder where salesid='" + id + "'"),
                  s(frmoptionsfo->wmysql.UserName));
        return id;
    };
    // closed and opened again from the menu: counted anew
    const auto reopen = [&](tfrmsalestransfo *open) {
        open->close();
        QApplication::processEvents();
        return orderswindow();
    };
    const std::string last = s(dbtoolstext(dbt_last)), first = s(dbtoolstext(dbt_first));
    const std::string pages3 = first + " 1 2 3 " + last;

    // the supervisor: every user's orders, the used ones too
    tfrmsalestransfo *w = orderswindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(paging(w), "3/3: 53, " + pages3);
    const std::string his = neworder(w);
    ASSERT_FALSE(his.empty());
    w = reopen(w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(paging(w), "3/3: 54, " + pages3);
    w->close();
    QApplication::processEvents();

    // the clerk: his own orders only
    ASSERT_TRUE(asclerk({{QStringLiteral("051002"), QStringLiteral("False")}})) << s(messages.join(u'\n'));
    ASSERT_EQ(clerk, who);
    w = orderswindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(paging(w), "1/1: 100, " + first + " 1 " + last);
    const std::string mine = neworder(w);
    ASSERT_FALSE(mine.empty());
    w = reopen(w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(paging(w), "2/2: 1, " + first + " 1 2 " + last);
    EXPECT_EQ(s(w->module().sqlsales->fieldByName(Q("salesid"))->asString()), mine);
    answer = QMessageBox::Yes;
    messages.clear();
    activate(w);
    w->setFocus();
    key(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from salesorder where salesid='" + mine + "'"), "0") << s(messages.join(u'\n'));
    w = reopen(w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(paging(w), "1/1: 100, " + first + " 1 " + last);
    w->close();
    QApplication::processEvents();

    // the supervisor again
    ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
    w = orderswindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(paging(w), "3/3: 54, " + pages3);
    EXPECT_EQ(value("select count(*) from salesorder"), "254");
}

// Closing the invoice window while an invoice is being entered runs the
// bar's cancel first: with the cancel confirmation on, No keeps the window
// open with the invoice still being entered, Yes drops the invoice and the
// window closes; nothing was stored. A click on the title of one of the
// first eight line columns sorts the lines by it, a second click the other
// way round; the columns after the price keep the order.
TEST_F(SalesDocWalk, ClosingWhileEnteringAsksForTheCancelAndTheLinesSortByTheirFirstColumns)
{
    start();
    // the option as a new company has it
    ASSERT_TRUE(frmoptionsfo->wconfirmcancel && frmoptionsfo->wconfirmcancel->isChecked());
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    const std::string id = begin(w, "C0002");
    ASSERT_FALSE(id.empty());
    kit::DataSet *lines = w->module().sqlsalesdetail;
    const char *products[] = {"P0003", "P0001", "P0002"};
    for (int i = 0; i < 3; ++i) {
        if (i == 0)
            firstline(w->wgrid);
        else
            newline(w->wgrid);
        ASSERT_TRUE(cell(w, "productid", products[i]));
        ASSERT_TRUE(cell(w, "salesqty", "1"));
    }
    key(w, Qt::Key_Down);
    const auto order = [&] {
        QStringList ids;
        QAbstractItemModel *m = w->wgrid->model();
        int column = -1;
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String("productid"))
                column = c;
        for (int r = 0; r < m->rowCount(); ++r)
            if (!m->index(r, column).data().toString().isEmpty())
                ids << m->index(r, column).data().toString();
        return s(ids.join(u','));
    };
    ASSERT_EQ(order(), "P0003,P0001,P0002");
    const auto title = [&](const char *field) {
        int column = -1;
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String(field))
                column = c;
        QHeaderView *h = w->wgrid->horizontalHeader();
        const int at = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
        activate(h);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(at, h->height() / 2));
        QApplication::processEvents();
    };
    title("productid");
    EXPECT_EQ(order(), "P0001,P0002,P0003");
    title("productid");
    EXPECT_EQ(order(), "P0003,P0002,P0001");
    title("productname"); // Cooking oil, Instant noodles, Rice
    EXPECT_EQ(order(), "P0002,P0003,P0001");
    title("grossamount"); // 36,500, 3,500 and 72,000 would sort it
    EXPECT_EQ(order(), "P0002,P0003,P0001");
    title("netamount");
    EXPECT_EQ(order(), "P0002,P0003,P0001");
    EXPECT_EQ(lines->recordCount(), 3);

    QPointer<tfrmsalestransfo> open(w);
    messages.clear();
    answer = QMessageBox::No;
    w->close();
    QApplication::processEvents();
    ASSERT_TRUE(open && open->isVisible()) << s(messages.join(u'|'));
    EXPECT_EQ(messages.size(), 1) << s(messages.join(u'|'));
    EXPECT_TRUE(w->module().sqlsales->editing());
    EXPECT_EQ(lines->recordCount(), 3);
    answer = QMessageBox::Yes;
    messages.clear();
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(!open || !open->isVisible());
    EXPECT_EQ(messages.size(), 1) << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0");
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + id + "'"), "0");
}

// With serial numbers kept, a fan line after the first proposes the first
// serial of the store that no line holds yet (the first line, with no
// serial held, proposes none: FAN-0001 is typed), a serial another line
// holds is refused when typed, one past its expiry is asked about and No
// leaves the cell empty; with the option that finds products by their
// alias on, the fan's barcode typed as its code puts the fan's code in the
// cell. Saved, each line took its own lot.
TEST_F(SalesDocWalk, EachLineProposesTheFirstSerialNoLineHoldsAndRefusesOneHeld)
{
    {
        QFile sta(appdir.filePath(QStringLiteral("config/config.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[wusealias]\nvalue=1\n");
    }
    exec("update company set usesnproduct=1,duplicatesn=1");
    exec("update inventory set expireddate='2026-01-31' where snproduct='RC-0001'");
    exec("update stocklot set expireddate='2026-01-31' where snproduct='RC-0001'");
    // (a serial that expires on the invoice's day has not expired yet)
    exec("update inventory set expireddate=current_date where snproduct='RC-0002'");
    exec("update stocklot set expireddate=current_date where snproduct='RC-0002'");
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    const std::string id = begin(w, "C0002");
    kit::DataSet *d = w->module().sqlsalesdetail;
    // the serial column shown, as the user shows it
    for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
        if (w->wgrid->column(c).field == QLatin1String("snproduct"))
            w->wgrid->setColumnHidden(c, false);
    const auto sn = [d] { return s(d->fieldByName(Q("snproduct"))->asString()); };
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "8990002000027"));
    EXPECT_EQ(s(d->fieldByName(Q("productid"))->asString()), "P0007");
    EXPECT_EQ(s(d->fieldByName(Q("productname"))->asString()), "Electric fan");
    EXPECT_EQ(sn(), "");
    ASSERT_TRUE(cell(w, "snproduct", "FAN-0001"));
    ASSERT_TRUE(cell(w, "salesqty", "1"));
    newline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0007"));
    EXPECT_EQ(sn(), "FAN-0002");
    ASSERT_TRUE(cell(w, "salesqty", "1"));
    newline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0007"));
    EXPECT_EQ(sn(), "FAN-0003");
    // the serial cleared by hand is taken empty; the line's product changed
    // to one the store keeps no serials of empties it too
    messages.clear();
    ASSERT_TRUE(cell(w, "snproduct", "\b"));
    EXPECT_EQ(sn(), "");
    EXPECT_FALSE(messages.contains(getstr(Q("str_notfound")))) << s(messages.join(u'|'));
    ASSERT_TRUE(cell(w, "snproduct", "FAN-0003"));
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    EXPECT_EQ(sn(), "");
    ASSERT_TRUE(cell(w, "productid", "P0007"));
    EXPECT_EQ(sn(), "FAN-0003");
    messages.clear();
    ASSERT_TRUE(cell(w, "snproduct", "FAN-0001"));
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_duplicatesn"))));
    EXPECT_EQ(sn(), "FAN-0003");
    ASSERT_TRUE(cell(w, "salesqty", "1"));
    newline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0008"));
    // the oldest first: RC-0001 proposed (a proposal asks nothing)
    EXPECT_EQ(sn(), "RC-0001");
    const auto expiry = [d] { return d->fieldByName(Q("expireddate"))->asDate(); };
    messages.clear();
    ASSERT_TRUE(cell(w, "snproduct", "RC-0002"));
    EXPECT_EQ(sn(), "RC-0002");
    EXPECT_EQ(expiry(), QDate::currentDate());
    EXPECT_FALSE(messages.contains(getstr(Q("str_warningexpired")))) << s(messages.join(u'|'));
    messages.clear();
    answer = QMessageBox::No;
    ASSERT_TRUE(cell(w, "snproduct", "RC-0001"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.first()), s(getstr(Q("str_warningexpired"))));
    EXPECT_EQ(sn(), "");
    EXPECT_EQ(expiry(), QDate::currentDate()); // not the refused serial's
    ASSERT_TRUE(cell(w, "snproduct", "RC-0002"));
    EXPECT_EQ(sn(), "RC-0002");
    messages.clear();
    ASSERT_TRUE(cell(w, "salesqty", "1"));
    EXPECT_FALSE(messages.contains(getstr(Q("str_warningexpired")))) << s(messages.join(u'|'));
    answer = QMessageBox::Yes;
    save(w);
    EXPECT_EQ(value("select group_concat(concat(productid,' ',snproduct) order by transid) from salesdetail where "
                    "salesid='" + id + "'"),
              "P0007 FAN-0001,P0007 FAN-0002,P0007 FAN-0003,P0008 RC-0002");
    EXPECT_EQ(value("select group_concat(concat(snproduct,' ',0e0+invout) order by snproduct) from inventory where "
                    "transid='" + id + "'"),
              "FAN-0001 1,FAN-0002 1,FAN-0003 1,RC-0002 1");
}

// The sales-price history of a line (Ctrl+F10) lists what the customer
// paid for the product before; OK takes that price into the line (two at
// 75,000 gross 150,000), Escape leaves the line's own price (the customer's
// level-2 price, 70,000).
TEST_F(SalesDocWalk, TheSalesPriceHistoryGivesTheLineThePriceChosenInIt)
{
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    kit::DataSet *d = w->module().sqlsalesdetail;
    const std::string first = begin(w, "C0002");
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "1"));
    ASSERT_TRUE(cell(w, "price", "75000"));
    save(w);
    ASSERT_EQ(value("select 0e0+price from salesdetail where salesid='" + first + "'"), "75000");
    begin(w, "C0002");
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "2"));
    const auto price = [d] { return d->fieldByName(Q("price"))->asFloat(); };
    EXPECT_EQ(price(), 70000);
    for (const bool take : {false, true}) {
        SCOPED_TRACE(take);
        int listed = -1;
        onmodal([&](QWidget &box) {
            auto *h = qobject_cast<tfrmsaleshistorydlgfo *>(&box);
            if (!h)
                return false;
            listed = h->wgrid->model()->rowCount();
            if (take) {
                activate(h->btnok);
                QTest::mouseClick(h->btnok, Qt::LeftButton);
            } else
                modalkey(box, Qt::Key_Escape);
            return true;
        });
        activate(w->wgrid);
        w->wgrid->setFocus();
        QTest::keyClick(w->wgrid, Qt::Key_F10, Qt::ControlModifier);
        settle();
        EXPECT_EQ(listed, 1);
        EXPECT_EQ(price(), take ? 75000 : 70000);
    }
    EXPECT_EQ(d->fieldByName(Q("grossamount"))->asFloat(), 150000);
}

// The window's state file is read as found: sizes no screen holds (a pane
// or a column two thousand million pixels wide, a pane below zero) and
// damaged lines are not taken; the window opens with its own layout, its
// panes and columns within the window, and works.
TEST_F(SalesDocWalk, AStateFileOfSizesNoScreenHoldsLeavesTheWindowItsOwnLayout)
{
    {
        QDir().mkpath(appdir.filePath(Q("config")));
        QFile sta(appdir.filePath(Q("config/frmsales.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        QByteArray widths = "widths=17\n";
        for (int i = 0; i < 17; ++i)
            widths += " 2147483647\n";
        sta.write("[tsplitter3]\nsizes=3\n 2147483647\n 2147483647\n -5\n[tsplitter2]\nsizes=2\n 2147483647\n "
                  "2147483647\n[wgrid]\n" + widths + "order=17\n 0\n 0\n 0\ngarbage without a section\n"
                  "[frmsalestransfo]\ngeometry=ZZ\n[batchsn]\nbatchsn=maybe\n");
    }
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    settle();
    for (const char *name : {"tsplitter3", "tsplitter2"}) {
        auto *sp = w->findChild<QSplitter *>(Q(name));
        ASSERT_NE(sp, nullptr) << name;
        for (int size : sp->sizes()) {
            EXPECT_GE(size, 0) << name;
            EXPECT_LE(size, w->height() + w->width()) << name;
        }
    }
    QHeaderView *h = w->wgrid->horizontalHeader();
    for (int i = 0; i < h->count(); ++i)
        EXPECT_LE(h->sectionSize(i), 10000) << i;
    EXPECT_GT(w->wgrid->height(), 0);
    EXPECT_FALSE(w->batchsn->isChecked());
    // and the window works: an invoice typed and saved
    const std::string id = begin(w, "C0002");
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "1"));
    save(w);
    EXPECT_EQ(value("select group_concat(productid) from salesdetail where salesid='" + id + "'"), "P0001");
}

// Serials entered one after another: the line menu's batch entry ticked by
// mouse and keys (a right click, then its item), a fan line at 5 % off given FAN-0001
// posts at once and the next line waits in the serial column; FAN-0002
// and FAN-0003 typed there each make a fan line at the first one's price
// and discount. Saved: three fans, each its own lot. The tick is kept in
// the window's state file and read back in a window opened again.
TEST_F(SalesDocWalk, BatchSerialEntryMakesALineOfTheLastProductForEachSerialTyped)
{
    exec("update company set usesnproduct=1,duplicatesn=1");
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string id = begin(w, "C0002");
    kit::DataSet *d = w->module().sqlsalesdetail;
    for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
        if (w->wgrid->column(c).field == QLatin1String("snproduct"))
            w->wgrid->setColumnHidden(c, false);
    // a right click on the lines, Up to the batch entry (the item before
    // the import and the keypad), Return
    auto tick = [&] {
        activate(w->wgrid);
        w->wgrid->setFocus();
        QWidget *top = w->wgrid->window();
        const QPoint at = w->wgrid->viewport()->mapTo(top, QPoint(20, 10));
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, at);
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no line menu";
            return;
        }
        for (int i = 0; i < 10 && menu->activeAction() != w->batchsn; ++i) {
            QTest::keyClick(menu, Qt::Key_Up);
            QApplication::processEvents();
        }
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
    };
    tick();
    ASSERT_TRUE(w->batchsn->isChecked());
    newline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0007"));
    ASSERT_TRUE(cell(w, "percentdisc", "5"));
    const double price = d->fieldByName(Q("price"))->asFloat();
    ASSERT_GT(price, 0);
    for (const char *sn : {"FAN-0001", "FAN-0002", "FAN-0003"}) {
        ASSERT_TRUE(cell(w, "snproduct", sn)) << sn;
        settle();
        EXPECT_EQ(w->wgrid->column(w->wgrid->currentIndex().column()).field, Q("snproduct")) << sn;
        EXPECT_TRUE(d->state() == kit::DataSetState::Insert) << sn;
        EXPECT_EQ(s(d->fieldByName(Q("productid"))->asString()), "") << sn;
    }
    save(w);
    const std::string p = std::to_string(static_cast<long long>(price));
    const std::string off = std::to_string(static_cast<long long>(price * 0.05));
    EXPECT_EQ(value("select group_concat(concat_ws('|',productid,snproduct,0e0+salesqty,0e0+price,percentdisc,"
                    "0e0+valuedisc) order by transid separator ' ') from salesdetail where salesid='" + id + "'"),
              "P0007|FAN-0001|1|" + p + "|5|" + off + " P0007|FAN-0002|1|" + p + "|5|" + off + " P0007|FAN-0003|1|" +
                  p + "|5|" + off);
    EXPECT_EQ(value("select group_concat(concat(snproduct,' ',0e0+invout) order by snproduct) from inventory where "
                    "transid='" + id + "'"),
              "FAN-0001 1,FAN-0002 1,FAN-0003 1");
    w->close();
    settle();
    tfrmsalestransfo *again = invoicewindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->batchsn->isChecked());
}

// An invoice of two bags of rice at the customer's 70,000 (11 % VAT,
// 15,400) and ten packs of noodles at 3,300 (no tax): 188,400, saved. Its
// purchase-price history (Ctrl+F11) lists the rice bought at 58,000 less
// 1,000 a bag, 57,000; OK takes nothing into the line. Opened again (F2),
// the noodles' line taken out (Ctrl+Delete, Yes): the summary falls to
// the rice alone, 140,000 with 15,400 tax, 155,400 owed. Saved: the
// invoice holds the rice only, the stock lets go of the noodles and keeps
// the two bags at 60,000, the journal is the rice's (155,400 owed, cost
// 120,000) and the line's removal is in the audit rows.
TEST_F(SalesDocWalk, ALineTakenOutOfASavedInvoiceLeavesItsTotalsStockAndJournal)
{
    exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,duedays,supplierid,currtrans,"
         "ratedefault,rateused,division,paidinfull,usercreate) values ('I/PI-H67','I/PI-H67',curdate()-interval 9 day,"
         "'09:00:00',0,30,'V0001','IDR',1,1,'HO',0,'" + s(user) + "')");
    exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,returnqty,unit,price,"
         "grossamount,taxid,purchasetax,returntax,valuedisc,netamount,departement) values (curdate()-interval 9 day,"
         "'I/PI-H67','I/PI-H67','P0001',10,0,'PCS',58000,580000,0,0,0,10000,570000,'WH')");
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    QTimer watchdog;
    watchstuck(watchdog);
    kit::DataSet *d = w->module().sqlsalesdetail;
    const std::string id = begin(w, "C0002");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "2"));
    // the rice's purchase prices: one purchase, nothing taken back
    QStringList listed;
    onmodal([&](QWidget &box) {
        auto *h = qobject_cast<tfrmpurchasehistorydlgfo *>(&box);
        if (!h)
            return false;
        QAbstractItemModel *m = h->wgrid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c)
                row << m->index(r, c).data().toString();
            listed << row.join(u'|');
        }
        EXPECT_FALSE(h->btnok->isVisible()); // nothing to take over
        modalkey(box, Qt::Key_Escape);
        return true;
    });
    activate(w->wgrid);
    w->wgrid->setFocus();
    QTest::keyClick(w->wgrid, Qt::Key_F11, Qt::ControlModifier);
    settle();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].contains(Q("58,000")) && listed[0].contains(Q("57,000")) && listed[0].contains(Q("1,000")))
        << s(listed[0]);
    EXPECT_EQ(d->fieldByName(Q("price"))->asFloat(), 70000);
    newline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0003"));
    ASSERT_TRUE(cell(w, "salesqty", "10"));
    key(w, Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    expectsummary(w, {12, 173000, 0, 0, 0, 15400, 188400, 0, 188400, 0, 188400});
    save(w);
    EXPECT_EQ(value("select group_concat(productid order by transid) from salesdetail where salesid='" + id + "'"),
              "P0001,P0003");

    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 1));
    ASSERT_EQ(s(d->fieldByName(Q("productid"))->asString()), "P0003");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(d->recordCount(), 1) << s(messages.join(u'\n'));
    key(w, Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    expectsummary(w, {2, 140000, 0, 0, 0, 15400, 155400, 0, 155400, 0, 155400});
    save(w);
    EXPECT_EQ(lines(id), "P0001|2|70000|140000||0|1|15400|155400");
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+invout,'@',0e0+invvalue)) from inventory where "
                    "transid='" + id + "'"),
              "P0001:2@60000");
    EXPECT_EQ(value("select " + n("sum(debit-credit)") + " from journaltrans where jtid='" + id +
                    "' and accountid='12.001'"),
              "155400");
    EXPECT_EQ(value("select concat(" + n("sum(debit)") + ",'|'," + n("sum(credit)") + ") from journaltrans where "
                    "jtid='" + id + "'"),
              "275400|275400");
    EXPECT_TRUE(balanced(id));
    // the quantity and the total as the grid shows them
    EXPECT_EQ(value("select group_concat(summary) from logtransactions where fromtransaction=33"),
              "DELETE PRODUCT => ID:" + id + "; PRODUCT-ID:P0003; QTY:10.0; UNIT:PCS; TOTAL:33,000.0");
}

} // namespace

namespace {

// The sales window's payment and charge rows, begun and typed into by keys.
class SalesRowsWalk : public SalesDocWalk {
protected:
    // The payments page by Ctrl+6 (the charges page by Ctrl+3): its grid
    // gets the focus, and an empty grid its first row.
    void page(tfrmsalestransfo *w, Qt::Key key)
    {
        barkey(w, key, Qt::ControlModifier);
        QApplication::processEvents();
    }
    // A row begun by Down on the grid's last row.
    static void nextrow(kit::DbGrid *g)
    {
        clickcell(g, g->dataSet()->displayRowCount() - 1, 0);
        QTest::keyClick(g, Qt::Key_Down);
        QApplication::processEvents();
    }
    static int gridcolumn(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    // `text` typed over a cell as a person tries it (a click, F2, the text,
    // Return); false when no editor opened on it.
    static bool typeover(kit::DbGrid *g, int row, const char *field, const char *text)
    {
        if (!clickcell(g, row, gridcolumn(g, field)))
            return false;
        QTest::keyClick(g, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *at = QApplication::focusWidget();
        if (!at || at == g || !g->isAncestorOf(at))
            return false;
        if (!qobject_cast<QComboBox *>(at)) // a list is searched by what is typed
            QTest::keyClick(at, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(at, Q(text));
        QTest::keyClick(at, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }
};

// A clerk whose charges default to the adjustment (2) and whose payments to
// cash (1), both locked to them: a new charge row and a new payment row
// name them with the cursor on the amount; neither type cell opens to the
// delivery (1) or the down payment (5) typed over it, and the invoice is
// saved with them. Two bags of rice at 70,000 and 11 % VAT: 155,400; a
// charge of 4,600: 160,000, paid in cash in full.
TEST_F(SalesRowsWalk, AClerksChargeAndPaymentTypesLockedToHisDefaultsTakeNoOther)
{
    start();
    const QString yes = QStringLiteral("True");
    ASSERT_TRUE(asclerk({{Q("029004"), Q("2")}, {Q("029005"), yes}, {Q("009002"), Q("1")}, {Q("009003"), yes}}))
        << s(messages.join(u'\n'));
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    const std::string id = begin(w, "C0002");
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "2"));

    kit::DbGrid *eg = w->wgridexpenses;
    kit::DataSet *e = w->module().sqlexpensesdetail;
    page(w, Qt::Key_3);
    ASSERT_TRUE(e->editing());
    EXPECT_EQ(s(e->fieldByName(Q("salesexpid"))->asString()), "2");
    EXPECT_EQ(eg->currentIndex().column(), gridcolumn(eg, "debit")) << "the cursor not on the amount";
    EXPECT_FALSE(typeover(eg, 0, "salesexpid", "1")) << "a locked charge type opens";
    EXPECT_EQ(s(e->fieldByName(Q("salesexpid"))->asString()), "2");
    ASSERT_TRUE(typecell(eg, 0, "debit", Q("4600")));

    kit::DbGrid *pg = w->wgridpayments;
    kit::DataSet *p = w->module().sqlpaymentdetail;
    page(w, Qt::Key_6);
    ASSERT_TRUE(p->editing());
    EXPECT_EQ(e->recordCount(), 1);
    EXPECT_NEAR(w->module().totals().salesnet, 160000, 1e-6);
    EXPECT_EQ(s(p->fieldByName(Q("paymenttype"))->asString()), "1");
    EXPECT_EQ(pg->currentIndex().column(), gridcolumn(pg, "debit")) << "the cursor not on the amount";
    EXPECT_FALSE(typeover(pg, 0, "paymenttype", "5")) << "a locked payment type opens";
    EXPECT_EQ(s(p->fieldByName(Q("paymenttype"))->asString()), "1");
    ASSERT_TRUE(typecell(pg, 0, "debit", Q("160000")));
    key(w, Qt::Key_1, Qt::ControlModifier);
    save(w);
    EXPECT_EQ(value("select group_concat(concat(salesexpid,':',0e0+debit,':',usercreate)) from "
                    "salesexpensesdetail where salesid='" + id + "'"),
              "2:4600:" + s(clerk));
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',0e0+debit)) from salespayments where salesid='" +
                    id + "'"),
              "1:160000");
    EXPECT_EQ(value("select paidinfull from sales where salesid='" + id + "'"), "1");
}

// A payment is taken in, never paid out: an amount typed below zero into
// the payment grid is refused saying so, on a row that held 100,000 and on
// a new one, and the row keeps what it held; the other rows and the sale
// lose nothing; nothing paid (0) is taken without a word. Two bags of rice
// at 70,000 and 11 % VAT: 155,400, of which 100,000 is paid in cash and
// 55,400 owed.
TEST_F(SalesRowsWalk, APaymentTypedBelowZeroIsRefusedAndTheRowKeepsWhatItHeld)
{
    start();
    ASSERT_TRUE(asclerk({})) << s(messages.join(u'\n'));
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    const std::string id = begin(w, "C0002");
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "2"));

    kit::DbGrid *pg = w->wgridpayments;
    kit::DataSet *p = w->module().sqlpaymentdetail;
    page(w, Qt::Key_6);
    ASSERT_TRUE(p->editing());
    ASSERT_TRUE(typecell(pg, 0, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(pg, 0, "debit", Q("100000")));
    messages.clear();
    ASSERT_TRUE(typecell(pg, 0, "debit", Q("-5000")));
    EXPECT_EQ(messages, QStringList{getstr(Q("str_paymentnegative"))});
    EXPECT_NEAR(p->fieldByName(Q("debit"))->asFloat(), 100000, 1e-6);

    nextrow(pg);
    ASSERT_EQ(p->currentDisplayRow(), 1);
    ASSERT_TRUE(typecell(pg, 1, "paymenttype", Q("1")));
    messages.clear();
    ASSERT_TRUE(typecell(pg, 1, "debit", Q("-1")));
    EXPECT_EQ(messages, QStringList{getstr(Q("str_paymentnegative"))});
    EXPECT_NEAR(p->fieldByName(Q("debit"))->asFloat(), 0, 1e-6);
    // 500, then nothing paid over it: no amount below zero, taken without a
    // word (the row then goes as the page is left)
    ASSERT_TRUE(typecell(pg, 1, "debit", Q("500")));
    messages.clear();
    ASSERT_TRUE(typecell(pg, 1, "debit", Q("0")));
    EXPECT_EQ(messages, QStringList{});
    EXPECT_NEAR(p->fieldByName(Q("debit"))->asFloat(), 0, 1e-6);
    key(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_NEAR(w->module().totals().amtpayment, 100000, 1e-6);
    save(w);
    EXPECT_EQ(lines(id), "P0001|2|70000|140000||0|1|15400|155400");
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',0e0+debit)) from salespayments where salesid='" +
                    id + "'"),
              "1:100000");
    EXPECT_EQ(value("select paidinfull from sales where salesid='" + id + "'"), "0");
}

// An invoice that a later return and a later payment name, deleted by F5.
// Two bags of rice to Toko Makmur at the level-2 70,000 and 11 % tax:
// 155,400 owed, two bags out of the head office's stock. A return of one
// bag and a payment of 50,000 stand on it, with their stock row and
// journals (their rows as their own windows write them). F5 asks, naming
// the return and the payment under their headings; No keeps everything.
// F5 and Yes: the invoice's lines, stock and journal go, and so do the
// return's lines, stock and journal and the payment's rows and journal; one
// audit row gives the total as the window shows it; the rice the invoice and
// the return moved is as it was before either.
TEST_F(SalesDocWalk, AnInvoiceDeletedTakesTheReturnAndThePaymentThatNameItOnceTheQuestionIsAnsweredYes)
{
    start();
    tfrmsalestransfo *w = invoicewindow();
    ASSERT_NE(w, nullptr);
    auto stock = [&] {
        return value("select " + n("sum(invin-invout)") + " from inventory where productid='P0001' and division='HO'");
    };
    const std::string before = stock();
    const std::string id = begin(w, "C0002");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w, "productid", "P0001"));
    ASSERT_TRUE(cell(w, "salesqty", "2"));
    save(w);
    ASSERT_EQ(lines(id), "P0001|2|70000|140000||0|1|15400|155400");
    ASSERT_EQ(stock(), std::to_string(std::stoi(before) - 2));
    ASSERT_TRUE(balanced(id));

    exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,division,usercreate) values "
         "('RT-W1','" + id + "',curdate(),'11:00:00',1,'C0002','HO','" + s(user) + "')");
    exec("insert into salesdetail (salesid,salesidref,transdate,productid,salesqty,unit,price,grossamount,netamount,"
         "departement) values ('RT-W1','" + id + "',now(),'P0001',1,'PCS',70000,70000,77700,'WH')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,invin,invout,invvalue,"
         "reference,datereference,transtype) select 'RT-W1',now(),division,departement,supplier,productid,1,0,"
         "invvalue,reference,datereference,4 from inventory where transid='" + id + "' limit 1");
    exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,paymenttype,kind) values "
         "('PAY-W1','" + id + "',now(),50000,1,1,0)");
    exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values "
         "('RT-W1',now(),'41.003',70000,0,'HO'),('RT-W1',now(),'21.004',7700,0,'HO'),"
         "('RT-W1',now(),'12.001',0,77700,'HO'),('PAY-W1',now(),'11.001',50000,0,'HO'),"
         "('PAY-W1',now(),'12.001',0,50000,'HO')");
    ASSERT_EQ(stock(), std::to_string(std::stoi(before) - 1));

    const std::string rows = "select concat((select count(*) from sales where salesid in ('" + id + "','RT-W1')),'|',"
                             "(select count(*) from salesdetail where salesid in ('" + id + "','RT-W1')),'|',"
                             "(select count(*) from salespayments where salesid in ('" + id + "','PAY-W1')),'|',"
                             "(select count(*) from inventory where transid in ('" + id + "','RT-W1')),'|',"
                             "(select count(*) from journaltrans where jtid in ('" + id + "','RT-W1','PAY-W1')))";
    const std::string kept = value(rows);
    // the bar's own question answered Yes, the one naming the later
    // transactions as the step says
    QMessageBox::StandardButton linked = QMessageBox::No;
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text.startsWith(getstr(Q("str_confirmlinkedtrans"))) ? linked : QMessageBox::Yes;
    });
    for (const QMessageBox::StandardButton a : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(a == QMessageBox::Yes ? "yes" : "no");
        messages.clear();
        linked = a;
        barkey(w, Qt::Key_F5);
        QApplication::processEvents();
        QString question;
        for (const QString &m : messages)
            if (m.startsWith(getstr(Q("str_confirmlinkedtrans"))))
                question = m;
        EXPECT_FALSE(question.isEmpty()) << s(messages.join(u'\n'));
        for (const QString &part : {getstr(Q("str_salesreturn")) + u':', Q("RT-W1, "),
                                    getstr(Q("str_receivablepayment")) + u':', Q("PAY-W1, ")})
            EXPECT_TRUE(question.contains(part)) << s(part) << "\n" << s(question);
        if (a == QMessageBox::No) {
            EXPECT_EQ(value(rows), kept);
            EXPECT_EQ(stock(), std::to_string(std::stoi(before) - 1));
            EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=10 and summary like "
                            "'DELETE TRANSACTION%'"),
                      "0");
        }
    }
    EXPECT_EQ(value(rows), "0|0|0|0|0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(value("select group_concat(summary) from logtransactions where fromtransaction=10 and summary like "
                    "'DELETE TRANSACTION%'"),
              "DELETE TRANSACTION => ID:" + id + "; CUSTOMER:C0002; TOTAL:155,400.0");
}

// The delete of a saved invoice, sales order and quote by a clerk made in
// the users window who may delete his own documents of the kind but not
// another's. The head office's own document of each kind (one bag of rice
// to Toko Makmur): F5 and the bar's Yes bring the supervisor's dialog for
// the right on others' documents; Escape refuses it, and the document, its
// lines, stock, journal and the audit log stay as they were. His own
// document of the kind goes at F5 and Yes without the dialog, with its
// lines, its stock and journal rows (an invoice's alone have any), and one
// audit row for an invoice (code 10) and an order (code 8), none for a
// quote.
TEST_F(SalesDocWalk, AClerkDeletesHisOwnInvoicesOrdersAndQuotesButAnothersOnlyWithASupervisor)
{
    start();
    struct tkind {
        const char *path, *name, *header, *lines, *own, *others, *logcode;
    } kinds[] = {
        {"sales|sales", "frmsalestransfo", "sales", "salesdetail", "053005", "053006", "10"},
        {"sales|salesorder", "frmsalesorderfo", "salesorder", "salesorderdetail", "051005", "051006", "8"},
        {"sales|salesquote", "frmsalesquotefo", "salesquote", "salesquotedetail", "050005", "050006", nullptr},
    };
    auto window = [&](const tkind &k) {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow(k.path, k.name));
        EXPECT_NE(w, nullptr) << k.path << " " << s(messages.join(u'\n'));
        return w;
    };
    auto document = [&](const tkind &k) {
        tfrmsalestransfo *w = window(k);
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return std::string();
        messages.clear();
        const std::string id = begin(w, "C0002");
        firstline(w->wgrid);
        EXPECT_TRUE(cell(w, "productid", "P0001"));
        EXPECT_TRUE(cell(w, "salesqty", "1"));
        answer = QMessageBox::Yes;
        save(w);
        return id;
    };
    auto rows = [&](const tkind &k, const std::string &id) {
        return value(std::string("select concat((select count(*) from ") + k.header + " where salesid='" + id +
                     "'),'|',(select count(*) from " + k.lines + " where salesid='" + id +
                     "'),'|',(select count(*) from inventory where transid='" + id +
                     "'),'|',(select count(*) from journaltrans where jtid='" + id + "'))");
    };
    std::vector<std::string> office;
    for (const tkind &k : kinds) {
        office.push_back(document(k));
        ASSERT_FALSE(office.back().empty()) << k.path;
    }
    QHash<QString, QString> rights;
    for (const tkind &k : kinds) {
        rights.insert(Q(k.own), Q("True"));
        rights.insert(Q(k.others), Q("False"));
    }
    ASSERT_TRUE(asclerk(rights)) << s(messages.join(u'\n'));
    auto logs = [&] { return value("select count(*) from logtransactions where userid='" + s(clerk) + "'"); };

    for (size_t i = 0; i < std::size(kinds); ++i) {
        const tkind &k = kinds[i];
        SCOPED_TRACE(k.path);
        const std::string kept = rows(k, office[i]);
        ASSERT_EQ(kept.substr(0, 4), "1|1|") << kept;
        tfrmsalestransfo *w = window(k);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->module().sqlsales->locate(Q("salesid"), QString::fromStdString(office[i])));
        QApplication::processEvents();
        QStringList asked;
        {
            QObject step;
            whenup(step, [&] {
                auto *d = qobject_cast<tfrmreqauhorityfo *>(QApplication::activeModalWidget());
                asked << (d ? d->kind : QStringLiteral("another window"));
                modalkey(*QApplication::activeModalWidget(), Qt::Key_Escape);
            });
            messages.clear();
            answer = QMessageBox::Yes;
            barkey(w, Qt::Key_F5);
            QApplication::processEvents();
        }
        EXPECT_EQ(s(asked.join(u',')), k.others);
        EXPECT_EQ(rows(k, office[i]), kept) << s(messages.join(u'\n'));
        EXPECT_EQ(logs(), "0");

        const std::string own = document(k);
        ASSERT_FALSE(own.empty());
        const std::string saved = rows(k, own);
        EXPECT_EQ(saved.substr(0, 4), "1|1|") << saved;
        asked.clear();
        {
            QObject step;
            whenup(step, [&] {
                asked << QApplication::activeModalWidget()->metaObject()->className();
                modalkey(*QApplication::activeModalWidget(), Qt::Key_Escape);
            });
            messages.clear();
            answer = QMessageBox::Yes;
            barkey(w, Qt::Key_F5);
            QApplication::processEvents();
        }
        EXPECT_TRUE(asked.isEmpty()) << s(asked.join(u','));
        EXPECT_EQ(rows(k, own), "0|0|0|0") << s(messages.join(u'\n'));
        EXPECT_EQ(value("select ifnull(group_concat(concat(fromtransaction,':',summary)),'none') from "
                        "logtransactions where userid='" + s(clerk) + "' and summary like 'DELETE TRANSACTION%' and "
                        "summary like '%" + own + ";%'"),
                  k.logcode ? std::string(k.logcode) + ":DELETE TRANSACTION => ID:" + own +
                                  "; CUSTOMER:C0002; TOTAL:77,700.0"
                            : std::string("none"));
        exec("delete from logtransactions where userid='" + s(clerk) + "'");
        EXPECT_EQ(rows(k, office[i]), kept);
    }
}

} // namespace

