// A month of a small shop typed through the windows, as its clerk works it
// from the main menu by keys and clicks: lamps bought on credit, rice sold
// for cash and lamps on credit, the customer paying part of the invoice and
// the shop part of its bill, a lamp brought back, the owner's money and a
// signboard in a journal, a salary typed into the employee, run and paid,
// a billiard table rented and checked out, and the period closed. After
// each step every journal document balances and the step's own lines are
// the ones worked out by hand; before the closing the month's profit and
// loss is printed and read back, and at the end the accounts moved by what
// the month did, the stock of each product and the head office's balance
// sheet, printed and read back.
#include "dataentry/docframe.h"
#include "dataentry/frmreqauhority.h"
#include "finance/frmjournal.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "payroll/frmpaysalary.h"
#include "purchasing/frmpurchase.h"
#include "reports/reportframe.h"
#include "rental/frmrenttrans.h"
#include "sales/frmsalestrans.h"
#include "sales/returns/frmsalesreturn.h"
#include "tests/walks/programwalk.h"

#include <QPushButton>
#include <QRegularExpression>

#include <iostream>
#include <map>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class MonthWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // the shop's billiard tables, left to be cleaned after a rent (the
        // check-out state a group takes unless told otherwise)
        billiardtables(2);
        exec("delete from employeesalaries where employeeid='E001'");
    }
    std::string said() { return s(messages.join(u'\n')); }
    // A document's journal as "account:debit:credit", by account.
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',0e0+round(sum_d,2),':',0e0+round(sum_c,2)) "
                     "order by accountid separator ' '),'') from (select accountid,sum(debit) sum_d,sum(credit) "
                     "sum_c from journaltrans where jtid='" + id + "' group by accountid) j");
    }
    // The journal documents whose debits and credits differ.
    std::string unbalanced()
    {
        return value("select ifnull(group_concat(concat(jtid,' D ',0e0+round(d,2),' C ',0e0+round(c,2)) separator "
                     "'; '),'') from (select jtid,sum(debit) d,sum(credit) c from journaltrans group by jtid having "
                     "abs(sum(debit)-sum(credit))>0.005) j");
    }
    // Every account's balance (debit less credit).
    std::map<std::string, double> balances()
    {
        std::map<std::string, double> b;
        const std::string rows = value("select ifnull(group_concat(concat(accountid,'=',0e0+round(b,2)) separator "
                                       "' '),'') from (select accountid,sum(debit)-sum(credit) b from journaltrans "
                                       "group by accountid) j");
        for (const QString &row : QString::fromStdString(rows).split(u' ', Qt::SkipEmptyParts))
            b[s(row.section(u'=', 0, 0))] = row.section(u'=', 1).toDouble();
        return b;
    }
    double moved(const char *account) { return balances()[account] - before[account]; }
    // The stock of a product at the head office.
    std::string stock(const char *product)
    {
        return value(std::string("select 0e0+sum(invin-invout) from inventory where division='HO' and productid='") +
                     product + "'");
    }
    // The checks after a step: every journal document balances, the
    // step's document was saved with the lines worked out for it.
    void booked(const std::string &id, const std::string &lines)
    {
        ASSERT_FALSE(id.empty()) << said();
        EXPECT_EQ(unbalanced(), "");
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id)) << journal(id);
        EXPECT_EQ(journal(id), lines) << id;
        std::cout << id << ": " << journal(id) << "\n";
    }
    void save(tdocframefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << said();
        ASSERT_FALSE(w->docmodule()->header()->editing()) << said();
    }
    void begin(tdocframefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    }
    // The header boxes of a payment or return window, by their names.
    void typeboxes(tdocframefo *w, std::initializer_list<std::pair<const char *, const char *>> boxes)
    {
        for (const auto &[name, text] : boxes)
            typetab(w, w->findChild<QWidget *>(Q(name)), text);
    }

    // 1. Twenty LED lamps bought from CV Elektro Jaya on credit at 15,000:
    // 300,000 of stock, 11% input tax 33,000, owed 333,000.
    void purchase(std::string &id)
    {
        SCOPED_TRACE("step 1, the purchase on credit");
        auto *w = qobject_cast<tfrmpurchasefo *>(docwindow("purchase|purchase", "frmpurchasefo"));
        ASSERT_NE(w, nullptr) << said();
        ASSERT_NO_FATAL_FAILURE(begin(w));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0002");
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0006"))) << said();
        ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("20")));
        ASSERT_TRUE(typecell(w->wgrid, 0, "price", Q("15000")));
        key(w, Qt::Key_Escape);
        ASSERT_NO_FATAL_FAILURE(save(w));
        id = s(w->docmodule()->documentid());
        booked(id, "13.001:300000:0 21.002:0:333000 21.004:33000:0");
    }
    // A sale of HO to Hotel Sejahtera (price level 1, taxed) of one line.
    tfrmsalestransfo *sale(const char *product, const char *qty)
    {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalestransfo"));
        EXPECT_NE(w, nullptr) << said();
        if (!w)
            return nullptr;
        begin(w);
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, "C0003");
        firstline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 0, "productid", Q(product))) << said();
        EXPECT_TRUE(typecell(w->wgrid, 0, "salesqty", Q(qty)));
        return w;
    }
    // 2. Two bags of rice sold for cash at 72,000: 144,000 and 11% tax
    // 15,840, 159,840 paid; their cost out of the opening lot at 60,000.
    void cashsale(std::string &id)
    {
        SCOPED_TRACE("step 2, the cash sale");
        tfrmsalestransfo *w = sale("P0001", "2");
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(HasFailure());
        // Ctrl+6: the payments page, its first row started
        key(w, Qt::Key_6, Qt::ControlModifier);
        kit::DbGrid *pay = w->wgridpayments;
        ASSERT_EQ(pay->model()->rowCount(), 1) << said();
        ASSERT_TRUE(typecell(pay, 0, "paymenttype", Q("1")));
        ASSERT_TRUE(typecell(pay, 0, "debit", Q("159840")));
        ASSERT_NO_FATAL_FAILURE(save(w));
        id = s(w->docmodule()->documentid());
        booked(id, "11.001:159840:0 13.001:0:120000 21.004:0:15840 41.001:0:144000 51.001:120000:0");
        EXPECT_EQ(value("select paidinfull from sales where salesid='" + id + "'"), "1");
    }
    // 3. Five lamps sold on credit at 22,000: 110,000 and tax 12,100 owed,
    // 122,100; their cost out of the opening lot at 15,000 (first in).
    void creditsale(std::string &id)
    {
        SCOPED_TRACE("step 3, the sale on credit");
        tfrmsalestransfo *w = sale("P0006", "5");
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(HasFailure());
        ASSERT_NO_FATAL_FAILURE(save(w));
        id = s(w->docmodule()->documentid());
        booked(id, "12.001:122100:0 13.001:0:75000 21.004:0:12100 41.001:0:110000 51.001:75000:0");
    }
    // A payment typed in cash in the window of a menu entry: the party
    // typed into `partybox`, one line against a document with its amount.
    struct tpayment {
        const char *menu, *window, *partybox, *party, *reference, *amount;
    };
    void payment(const tpayment &p, const std::string &document, std::string &id)
    {
        tdocframefo *w = docwindow(p.menu, p.window);
        ASSERT_NE(w, nullptr) << said();
        ASSERT_NO_FATAL_FAILURE(begin(w));
        answer = QMessageBox::No; // nothing filled in by itself
        typeboxes(w, {{"wdivision", "HO"}, {p.partybox, p.party}, {"wpaymentid", "Cash"}});
        answer = QMessageBox::Yes;
        auto *grid = w->findChild<kit::DbGrid *>(Q("wgridpayments"));
        ASSERT_NE(grid, nullptr);
        firstline(grid);
        ASSERT_TRUE(typecell(grid, 0, p.reference, QString::fromStdString(document))) << said();
        ASSERT_TRUE(typecell(grid, 0, "debit", Q(p.amount))) << said();
        ASSERT_NO_FATAL_FAILURE(save(w));
        id = s(w->docmodule()->documentid());
    }
    // 4. The hotel pays 50,000 of the credit invoice in cash.
    void receivablepayment(const std::string &invoice, std::string &id)
    {
        SCOPED_TRACE("step 4, the receivable payment");
        ASSERT_NO_FATAL_FAILURE(payment({"sales|receivablepayment", "frmreceivablepaymentfo", "wcustomerid", "C0003",
                                         "salesidref", "50000"},
                                        invoice, id));
        booked(id, "11.001:50000:0 12.001:0:50000");
    }
    // 5. The shop pays 100,000 of the lamps' bill in cash.
    void payablepayment(const std::string &bill, std::string &id)
    {
        SCOPED_TRACE("step 5, the payable payment");
        ASSERT_NO_FATAL_FAILURE(payment({"purchase|payablepayment", "frmpayablepaymentfo", "wsupplierid", "V0002",
                                         "purchaseidref", "100000"},
                                        bill, id));
        booked(id, "11.001:0:100000 21.002:100000:0");
    }
    // 6. One lamp of the credit invoice brought back: 22,000 and its tax
    // 2,420 off what the hotel owes (24,420, within the 72,100 still
    // open), the lamp back in stock at its cost of 15,000.
    void salesreturn(const std::string &invoice, std::string &id)
    {
        SCOPED_TRACE("step 6, the sales return");
        auto *w = qobject_cast<tfrmsalesreturnfo *>(docwindow("sales|salesreturn", "frmsalesreturnfo"));
        ASSERT_NE(w, nullptr) << said();
        ASSERT_NO_FATAL_FAILURE(begin(w));
        typetab(w, w->wdivision, "HO");
        ASSERT_TRUE(w->wperinvoice->isChecked());
        answer = QMessageBox::No; // the invoice's lines not filled in: the one brought back is typed
        typetab(w, w->wsalesidref, invoice.c_str());
        answer = QMessageBox::Yes;
        EXPECT_EQ(s(w->docmodule()->header()->fieldByName(Q("customerid"))->asString()), "C0003") << said();
        EXPECT_EQ(s(w->winvoicebalance->text()), "72,100.0"); // 122,100 less the 50,000 paid
        auto *grid = w->findChild<kit::DbGrid *>(Q("wgrid"));
        ASSERT_NE(grid, nullptr);
        newline(grid);
        ASSERT_TRUE(typecell(grid, grid->dataSet()->currentDisplayRow(), "productid", Q("P0006"))) << said();
        ASSERT_TRUE(typecell(grid, grid->dataSet()->currentDisplayRow(), "returnqty", Q("1")));
        key(w, Qt::Key_Escape);
        ASSERT_NO_FATAL_FAILURE(save(w));
        id = s(w->docmodule()->documentid());
        booked(id, "12.001:0:24420 13.001:15000:0 21.004:2420:0 41.003:22000:0 51.001:0:15000");
    }
    // 7. A journal: the owner puts 2,000,000 into the till, of which the
    // signboard's 75,000 is paid at once.
    void manualjournal(std::string &id)
    {
        SCOPED_TRACE("step 7, the manual journal");
        auto *w = qobject_cast<tfrmjournalfo *>(docwindow("accounting|journal", "frmjournalfo"));
        ASSERT_NE(w, nullptr) << said();
        ASSERT_NO_FATAL_FAILURE(begin(w));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wmemonew, "Capital paid in, signboard");
        firstline(w->wgrid);
        struct tline {
            const char *account, *side, *amount;
        } lines[] = {{"11.001", "debit", "1925000"}, {"52.003", "debit", "75000"}, {"31.001", "credit", "2000000"}};
        int row = 0;
        for (const tline &l : lines) {
            if (row > 0)
                newline(w->wgrid);
            ASSERT_EQ(w->wgrid->model()->rowCount(), row + 1) << said();
            ASSERT_TRUE(typecell(w->wgrid, row, "accountid", Q(l.account))) << l.account;
            ASSERT_TRUE(typecell(w->wgrid, row, l.side, Q(l.amount))) << l.account;
            ++row;
        }
        key(w, Qt::Key_Escape);
        ASSERT_NO_FATAL_FAILURE(save(w));
        id = s(w->docmodule()->documentid());
        booked(id, "11.001:1925000:0 31.001:0:2000000 52.003:75000:0");
    }
    // 8. Dewi's basic salary of 1,500,000 typed into her components, the
    // month's run over the general group by the components (no formula),
    // saved and posted; then paid in full in cash.
    void salary(std::string &run, std::string &paid)
    {
        SCOPED_TRACE("step 8, the salary");
        ASSERT_NO_FATAL_FAILURE(salarycomponent("GENERAL", "E001", "1", "1500000"));
        ASSERT_EQ(value("select group_concat(concat(salaryid,':',0e0+salaryvalue)) from employeesalaries where "
                        "employeeid='E001'"),
                  "1:1500000")
            << said();
        tprocesssalariesfo *w = newsalaryrun();
        ASSERT_NE(w, nullptr);
        run = s(w->wref->text());
        pickgroup(w, Q("GENERAL"));
        typeformula(w, QString());
        messages.clear();
        processsalaries(w);
        ASSERT_TRUE(messages.isEmpty()) << said();
        EXPECT_EQ(s(gridrows(w->gridsalaries)), "E001:Dewi Purchasing:1,500,000.0");
        activate(w);
        QTest::mouseClick(w->btnsavepayroll, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(value("select posted from salaryperiod where refid='" + run + "'"), "1") << said();
        booked(run, "21.001:0:1500000 514.001:1500000:0");

        auto *pay = openmenu<tfrmpaysalaryfo>("payroll|paysalary");
        ASSERT_NE(pay, nullptr) << said();
        barkey(pay, Qt::Key_F1);
        typetab(pay, pay->wemployeeid, "E001");
        typetab(pay, pay->wpaymentvalue, "1500000");
        messages.clear();
        barkey(pay, Qt::Key_F3);
        paid = value("select refid from salarypayments where employeeid='E001'");
        ASSERT_FALSE(paid.empty()) << said();
        EXPECT_EQ(value("select 0e0+sum(debit-credit) from salariesrecord where employeeid='E001'"), "0");
        booked(paid, "11.001:0:1500000 21.001:1500000:0");
    }
    // 9. Table 1 rented to Toko Makmur for two hours at 60,000 (an untaxed
    // service: 120,000), checked out by the desk's Payment and paid in cash
    // on the invoice it draws.
    void rent(std::string &invoice)
    {
        SCOPED_TRACE("step 9, the rent");
        auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
        ASSERT_NE(w, nullptr) << said();
        ASSERT_TRUE(startrent(w, "T1", "2"));
        const std::string order = value("select salesid from rentproduct where id='T1'");
        ASSERT_EQ(value("select concat(status,'|',customerid) from rentproduct where id='T1'"), "1|C0002") << said();
        EXPECT_EQ(value("select concat(0e0+salesqty,'|',0e0+price,'|',0e0+netamount) from salesorderdetail where "
                        "salesid='" + order + "'"),
                  "2|60000|120000");
        EXPECT_EQ(unbalanced(), "");
        ASSERT_TRUE(clickrow(w->gridproduct, Q("T1")));
        messages.clear();
        activate(w);
        QTest::mouseClick(w->btnpayment, Qt::LeftButton); // "Check out and pay Table 1?" Yes
        QApplication::processEvents();
        EXPECT_TRUE(messages.contains(Q("Check out and pay Table 1?"))) << said();
        ASSERT_EQ(w->ttabwidget1->currentWidget(), w->tabpayment) << said();
        tfrmsalestransfo *pw = w->paymentwindow;
        kit::SqlQuery *h = pw->module().sqlsales;
        ASSERT_TRUE(h->editing()) << said();
        invoice = s(h->fieldByName(Q("salesid"))->asString());
        EXPECT_EQ(value("select status from rentproduct where id='T1'"), "2");
        kit::DbGrid *g = pw->wgridpayments;
        const int row = std::max(0, g->dataSet()->currentDisplayRow());
        ASSERT_TRUE(typecell(g, row, "paymenttype", Q("1")));
        ASSERT_TRUE(typecell(g, row, "debit", Q("120000")));
        messages.clear();
        barkey(pw, Qt::Key_F3);
        ASSERT_FALSE(h->editing()) << said();
        EXPECT_EQ(value("select concat(customerid,'|',paidinfull) from sales where salesid='" + invoice + "'"),
                  "C0002|1");
        booked(invoice, "11.001:120000:0 41.001:0:120000");
    }
    // 10. The period closed through today into retained earnings: the
    // month's result, by hand,
    //   sales 144,000 + 110,000 + 120,000        = 374,000
    //   less the return                            -22,000
    //   less cost 120,000 + 75,000 - 15,000       -180,000
    //   less the signboard                         -75,000
    //   less the salary                         -1,500,000
    //                                          = -1,403,000, a loss.
    void closing(std::string &id)
    {
        SCOPED_TRACE("step 10, the period closing");
        auto *c = openmenu<tfrmjournalclosefo>("accounting|closingbook");
        ASSERT_NE(c, nullptr) << said();
        c->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        kit::SqlQuery *h = c->module().sqljournal;
        barkey(c, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << said();
        typetab(c, c->wdivision, "HO");
        id = s(h->fieldByName(Q("jtid"))->asString());
        typedate(c, c->wdate, QDate::currentDate());
        typetab(c, c->waccount2, "31.002");
        EXPECT_EQ(s(c->wname2->text()), "Retained earnings");
        typetab(c, c->wmemonew, "Month closed");
        activate(c);
        c->btnfill->setFocus();
        QTest::keyClick(c->btnfill, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(c->module().sqljournaldetail->recordCount(), 6) << said();
        messages.clear();
        barkey(c, Qt::Key_F3);
        ASSERT_FALSE(h->editing()) << said();
        booked(id, "31.002:1403000:0 41.001:374000:0 41.003:0:22000 51.001:0:180000 514.001:0:1500000 "
                   "52.003:0:75000");
    }

    // A statement of the accounting menu printed to a PDF file by F7 (its
    // period, when it has one, from the month's first day to today); its
    // text.
    QString statement(const char *menu, const char *name)
    {
        auto *r = openmenu<treportframefo>(menu);
        EXPECT_NE(r, nullptr) << said();
        if (!r)
            return {};
        const QDate today = QDate::currentDate();
        if (r->wdate1 && r->wdate1->isVisible()) {
            typedate(r, r->wdate1, QDate(today.year(), today.month(), 1));
            typedate(r, r->wdate2, today);
        }
        return printtopdf(Q(name), [&] {
            activate(r);
            r->setFocus();
            key(r, Qt::Key_F7);
        });
    }
    // A line of a printed statement: its words (spaced as they may be)
    // and its amount as printed.
    static void printed(const QString &text, const char *words, const char *amount)
    {
        QStringList parts;
        for (const QString &w : Q(words).split(u' ', Qt::SkipEmptyParts))
            parts << QRegularExpression::escape(w);
        const QRegularExpression line(QStringLiteral("(^|\\n)\\s*") + parts.join(QStringLiteral("\\s+")) +
                                      QStringLiteral("\\s+") + QRegularExpression::escape(Q(amount)) +
                                      QStringLiteral("\\s*(\\n|$)"));
        EXPECT_TRUE(text.contains(line)) << words << " " << amount << "\n" << s(text);
    }

    std::map<std::string, double> before;
};

TEST_F(MonthWalk, AMonthOfTheShopTypedThroughTheWindowsBooksWhatTheHandWorksOut)
{
    start();
    before = balances();
    ASSERT_EQ(unbalanced(), "");
    const std::string documents = value("select count(distinct jtid) from journaltrans");
    ASSERT_EQ(stock("P0001"), "100");
    ASSERT_EQ(stock("P0006"), "120");

    std::string bill, cash, invoice, received, paid, returned, journal, run, salarypaid, rented, closed;
    ASSERT_NO_FATAL_FAILURE(purchase(bill));
    ASSERT_NO_FATAL_FAILURE(cashsale(cash));
    ASSERT_NO_FATAL_FAILURE(creditsale(invoice));
    ASSERT_NO_FATAL_FAILURE(receivablepayment(invoice, received));
    ASSERT_NO_FATAL_FAILURE(payablepayment(bill, paid));
    ASSERT_NO_FATAL_FAILURE(salesreturn(invoice, returned));
    ASSERT_NO_FATAL_FAILURE(manualjournal(journal));
    ASSERT_NO_FATAL_FAILURE(salary(run, salarypaid));
    ASSERT_NO_FATAL_FAILURE(rent(rented));

    // before the closing, the profit and loss of the month, by hand (see
    // the closing step): 374,000 of sales, 22,000 back, 180,000 of cost,
    // 75,000 of signboard, 1,500,000 of salary
    EXPECT_DOUBLE_EQ(moved("41.001"), -374000);
    EXPECT_DOUBLE_EQ(moved("41.003"), 22000);
    EXPECT_DOUBLE_EQ(moved("51.001"), 180000);
    EXPECT_DOUBLE_EQ(moved("52.003"), 75000);
    EXPECT_DOUBLE_EQ(moved("514.001"), 1500000);
    {
        SCOPED_TRACE("the profit and loss of the month");
        const QString pl = statement("accounting|profitloss", "walk-month-profitloss");
        // sales 374,000 less 22,000 back and 180,000 of cost; salary and
        // signboard 1,575,000
        printed(pl, "Gross profit", "172,000.00");
        printed(pl, "Total operating expenses", "-1,575,000.00");
        printed(pl, "NET PROFIT", "-1,403,000.00");
    }
    ASSERT_NO_FATAL_FAILURE(closing(closed));

    SCOPED_TRACE("the month's end");
    // eleven documents, each in the journal, all balanced
    EXPECT_EQ(std::stoi(value("select count(distinct jtid) from journaltrans")), std::stoi(documents) + 11);
    EXPECT_EQ(unbalanced(), "");
    // the balance sheet moved by the month, by hand:
    //   cash        159,840 + 50,000 - 100,000 + 1,925,000 - 1,500,000 + 120,000 =   654,840
    //   receivable  122,100 - 50,000 - 24,420                                  =    47,680
    //   stock       300,000 - 120,000 - 75,000 + 15,000                        =   120,000
    //   payable    -333,000 + 100,000                                          =  -233,000
    //   tax          33,000 - 15,840 - 12,100 + 2,420                          =     7,480
    //   salaries payable 1,500,000 - 1,500,000                                 =         0
    //   capital                                                                = -2,000,000
    //   retained earnings, the month's loss                                    = 1,403,000
    // which adds up to nothing
    const struct {
        const char *account;
        double moved;
    } sheet[] = {{"11.001", 654840}, {"12.001", 47680},   {"13.001", 120000},  {"21.002", -233000},
                 {"21.004", 7480},   {"21.001", 0},       {"31.001", -2000000}, {"31.002", 1403000},
                 {"41.001", 0},      {"41.003", 0},       {"51.001", 0},       {"52.003", 0},
                 {"514.001", 0}};
    double total = 0;
    for (const auto &a : sheet) {
        EXPECT_NEAR(moved(a.account), a.moved, 0.005) << a.account;
        total += a.moved;
    }
    EXPECT_NEAR(total, 0, 0.005);
    // no other account moved
    for (const auto &[account, balance] : balances()) {
        bool listed = false;
        for (const auto &a : sheet)
            listed = listed || account == a.account;
        if (!listed)
            EXPECT_NEAR(balance, before[account], 0.005) << account << " moved";
    }
    // the stock: rice 100 - 2 sold; lamps 120 + 20 bought - 5 sold + 1 back
    EXPECT_EQ(stock("P0001"), "98");
    EXPECT_EQ(stock("P0006"), "136");
    EXPECT_EQ(value("select count(distinct productid) from inventory where transid in ('" + bill + "','" + cash +
                    "','" + invoice + "','" + returned + "','" + rented + "')"),
              "2");
    // what is still open: the hotel's invoice 122,100 - 50,000 - 24,420 and
    // the lamps' bill 333,000 - 100,000
    EXPECT_EQ(value("select paidinfull from sales where salesid='" + invoice + "'"), "0");
    EXPECT_EQ(value("select paidinfull from purchase where purchaseid='" + bill + "'"), "0");
    shot("walk-month-closed");

    // the head office's balance sheet after the closing: the demo's
    // opening stock of 15,560,000 there against the owner's capital, and
    // the month's moves above
    //   assets: cash 654,840 + receivable 47,680 + stock 15,680,000  = 16,382,520
    //   liabilities: payable 233,000 - tax paid ahead 7,480          =    225,520
    //   capital: 15,560,000 + 2,000,000 - the loss 1,403,000         = 16,157,000
    const QString balancesheet = statement("accounting|balancesheet", "walk-month-balancesheet");
    for (const auto &[words, amount] : {std::pair{"11.001 Cash", "654,840.00"},
                                        {"12.001 Accounts receivable", "47,680.00"},
                                        {"13.001 Merchandise inventory", "15,680,000.00"},
                                        {"TOTAL ASSETS", "16,382,520.00"},
                                        {"21.001 Salaries payable", "0.00"},
                                        {"21.002 Trade payables", "233,000.00"},
                                        {"21.004 Value added tax out", "-7,480.00"},
                                        {"Total liabilities", "225,520.00"},
                                        {"31.001 Owner's capital", "17,560,000.00"},
                                        {"31.002 Retained earnings", "-1,403,000.00"},
                                        {"Total capital", "16,157,000.00"},
                                        {"TOTAL LIABILITIES AND CAPITAL", "16,382,520.00"}})
        printed(balancesheet, words, amount);
}

} // namespace
