// The first half year's books closed, through the program, as a new
// bookkeeper does it by the keyboard: the half year holds a sale made in
// the sales window and an approved expense journal; the closing window is
// opened from the accounting menu, started with F1, the division, date and
// retained-earnings account typed, filled with its button, looked at and
// saved with F3. A sale dated in the closed half year is then refused with
// the closing named and stays on screen to be dated again; the first sale
// cannot be deleted any more. Last, the statement of changes in equity of
// the year is printed to a PDF file and read back.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/frmjournal.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "reports/reportframe.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QDateEdit>
#include <QPushButton>

#include <functional>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ClosingWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // an expense of April, entered and approved earlier
        exec("insert into journal (jtid,jtdate,jttime,memo,memoedit,division,printed,approved,usercreate,useredit) "
             "values ('I/JE-W00001','2026-04-10','09:00:00','Shop signboard','','HO',0,1,'" + s(user) + "','')");
        exec("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,approved,"
             "usercreate,useredit) values ('I/JE-W00001','2026-04-10 09:00:00','Shop signboard','52.003',150000,0,"
             "'HO','I/JE-W00001',1,'" + s(user) + "',''),('I/JE-W00001','2026-04-10 09:00:00','Shop signboard',"
             "'11.001',0,150000,'HO','I/JE-W00001',1,'" + s(user) + "','')");
    }
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',round(debit),':',round(credit)) order by "
                     "accountid separator ' '),'') from journaltrans where jtid='" + id + "'");
    }
    // A sale of HO to Toko Makmur on `date`: two bags of rice.
    void sale(tfrmsalestransfo *w, const QDate &date)
    {
        activate(w);
        w->setFocus();
        key(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        typedate(w, w->wdate, date);
        type(w->wcustomerid, Q("C0002"));
        key(w, Qt::Key_Tab);
        firstline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
        ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("2")));
    }
    void save(QWidget *w)
    {
        messages.clear();
        activate(w);
        w->setFocus();
        key(w, Qt::Key_F3);
    }
    // The income and expense balance of HO up to a day.
    std::string result(const char *upto)
    {
        return value(std::string("select round(sum(j.credit-j.debit)) from journaltrans j join account a on "
                                 "a.id=j.accountid where j.division='HO' and a.accountgroup regexp '^(4|5)' and "
                                 "j.jtdate<'") + upto + "' + interval 1 day");
    }
};

TEST_F(ClosingWalk, TheHalfYearClosedASaleInItRefusedAndTheEquityStatementPrinted)
{
    start();

    // a sale of May, through the sales window
    auto *sales = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sales, nullptr) << s(messages.join(u'\n'));
    sales->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    sale(sales, QDate(2026, 5, 20));
    const std::string may = s(sales->module().sqlsales->fieldByName(Q("salesid"))->asString());
    save(sales);
    ASSERT_FALSE(sales->module().sqlsales->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select date(salesdate) from sales where salesid='" + may + "'"), "2026-05-20");
    std::cout << "May sale " << may << ": " << journal(may) << "\n";
    shot("walk-closing-maysale");
    const std::string halfyear = result("2026-06-30");
    std::cout << "result of the half year before the closing: " << halfyear << "\n";
    // 140,000 of sales (the customer's price level 2) less 120,000 of cost
    // and the 150,000 signboard
    EXPECT_EQ(halfyear, "-130000");

    // the closing, by the keyboard
    auto *c = openmenu<tfrmjournalclosefo>("accounting|closingbook");
    ASSERT_NE(c, nullptr) << s(messages.join(u'\n'));
    c->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = c->module().sqljournal;
    kit::SqlQuery *l = c->module().sqljournaldetail;
    EXPECT_FALSE(c->btnfill->isEnabled());
    shot("walk-closing-list");
    activate(c);
    c->setFocus();
    key(c, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_TRUE(c->btnfill->isEnabled());
    type(c->wdivision, Q("HO"));
    key(c, Qt::Key_Tab);
    const std::string id = s(h->fieldByName(Q("jtid"))->asString());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    typedate(c, c->wdate, QDate(2026, 6, 30));
    type(c->waccount2, Q("31.002"));
    key(c, Qt::Key_Tab);
    EXPECT_EQ(s(c->wname2->text()), "Retained earnings");
    type(c->wmemonew, Q("Half year closed"));
    key(c, Qt::Key_Tab);
    c->btnfill->setFocus();
    QTest::keyClick(c->btnfill, Qt::Key_Space);
    QApplication::processEvents();
    std::cout << "filled: ";
    for (l->first(); !l->eof(); l->next())
        std::cout << s(l->fieldByName(Q("accountid"))->asString()) << " D"
                  << l->fieldByName(Q("debit"))->asFloat() << " C" << l->fieldByName(Q("credit"))->asFloat() << "; ";
    std::cout << "\n";
    // sales back out, cost and the signboard back in, the loss to retained earnings
    EXPECT_EQ(l->recordCount(), 4) << s(messages.join(u'\n'));
    EXPECT_EQ(c->wbalance->text().remove(u',').toDouble(), 0);
    shot("walk-closing-filled");
    // filled again: asked, the same lines
    messages.clear();
    QTest::keyClick(c->btnfill, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(l->recordCount(), 4);
    EXPECT_EQ(messages.size(), 1) << s(messages.join(u'\n'));
    save(c);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(accountid,'|',jtdate) from journalclose where jtid='" + id + "'"),
              "31.002|2026-06-30");
    EXPECT_EQ(result("2026-06-30"), "0");
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id));
    }
    std::cout << "closing " << id << ": " << journal(id) << "\n";
    shot("walk-closing-saved");

    // a sale of 15 June: refused, naming the closing, kept on screen
    auto *again = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_EQ(again, sales);
    const std::string salesbefore = value("select count(*) from sales");
    const std::string counter = value("select salesidno from division where id='HO'");
    sale(sales, QDate(2026, 6, 15));
    save(sales);
    EXPECT_TRUE(sales->module().sqlsales->editing());
    EXPECT_EQ(value("select count(*) from sales"), salesbefore);
    const QString told = messages.join(u'\n');
    std::cout << "told: " << s(told) << "\n";
    EXPECT_TRUE(told.contains(Q("closed through 2026-06-30"))) << s(told);
    EXPECT_TRUE(told.contains(QString::fromStdString(id))) << s(told);
    // the sale's own date named as the document's, from the language file
    EXPECT_TRUE(told.contains(Q("the document is dated 2026-06-15"))) << s(told);
    shot("walk-closing-salerefused");
    // dated today instead: saved
    typedate(sales, sales->wdate, QDate::currentDate());
    save(sales);
    ASSERT_FALSE(sales->module().sqlsales->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(std::stoi(value("select count(*) from sales")), std::stoi(salesbefore) + 1);
    const std::string later = s(sales->module().sqlsales->fieldByName(Q("salesid"))->asString());
    EXPECT_EQ(std::stoi(value("select salesidno from division where id='HO'")), std::stoi(counter) + 1) << later;
    shot("walk-closing-latersale");

    // the May sale cannot go any more
    // gone back to it with the bar's previous-record key
    kit::SqlQuery *shown = sales->module().sqlsales;
    for (int i = 0; i < 20 && s(shown->fieldByName(Q("salesid"))->asString()) != may; ++i) {
        activate(sales);
        sales->setFocus();
        key(sales, Qt::Key_PageUp, Qt::ControlModifier);
    }
    ASSERT_EQ(s(shown->fieldByName(Q("salesid"))->asString()), may);
    messages.clear();
    answer = QMessageBox::Yes;
    activate(sales);
    sales->setFocus();
    key(sales, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from sales where salesid='" + may + "'"), "1");
    std::cout << "delete told: " << s(messages.join(u'\n')) << "\n";
    EXPECT_TRUE(messages.join(u'\n').contains(Q("closed through 2026-06-30"))) << s(messages.join(u'\n'));
    EXPECT_EQ(result("2026-06-30"), "0");

    // the statement of changes in equity of the year, to a PDF file
    auto *e = openmenu<treportframefo>("accounting|repchangeequity");
    ASSERT_NE(e, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(std::string(e->def().classname), "trepchangeequityfo");
    typedate(e, e->wdate1, QDate(2026, 1, 1));
    typedate(e, e->wdate2, QDate(2026, 12, 31));
    shot("walk-equity-filters");
    const QString printed = printtopdf(Q("walk-equity"), [&] {
        activate(e);
        e->setFocus();
        key(e, Qt::Key_F7);
    });
    shot("walk-equity-printed");
    EXPECT_TRUE(printed.contains(Q("Retained earnings"))) << s(printed);
}

// The closing of 15 March as the worked example has it, by the keyboard:
// Sales carries credits of 1,000 and a debit of 200, the cost of goods
// sold 300 of debits; a sale of the year before, one of 16 March and one
// of the branch count for nothing, and neither does an unapproved line of
// the branch. The fill is refused without an account and with an unknown
// one; with Retained earnings it writes Sales debit 800, the cost credit
// 300 and the profit of 500 as a credit last, and F3 stores just that.
// An unapproved line of the head office then refuses the next fill.
TEST_F(ClosingWalk, TheWorkedExampleFilledByKeysAndItsRefusals)
{
    struct Line {
        const char *jtid, *division, *date, *account;
        int debit, credit, approved;
    } const lines[] = {
        {"W/A1", "HO", "2026-02-01 10:00:00", "41.001", 0, 1000, 1}, {"W/A1", "HO", "2026-02-01 10:00:00", "11.001", 1000, 0, 1},
        {"W/A2", "HO", "2026-03-15 18:00:00", "41.001", 200, 0, 1},  {"W/A2", "HO", "2026-03-15 18:00:00", "11.001", 0, 200, 1},
        {"W/A3", "HO", "2026-01-01 00:00:00", "51.001", 300, 0, 1},  {"W/A3", "HO", "2026-01-01 00:00:00", "13.001", 0, 300, 1},
        {"W/B1", "HO", "2025-12-31 23:00:00", "41.001", 0, 5000, 1}, {"W/B1", "HO", "2025-12-31 23:00:00", "11.001", 5000, 0, 1},
        {"W/B2", "HO", "2026-03-16 00:00:00", "41.001", 0, 70, 1},   {"W/B2", "HO", "2026-03-16 00:00:00", "11.001", 70, 0, 1},
        {"W/B3", "BR", "2026-02-01 10:00:00", "41.001", 0, 999, 1},  {"W/B3", "BR", "2026-02-01 10:00:00", "11.001", 999, 0, 1},
        {"W/B4", "BR", "2026-01-02 10:00:00", "52.003", 40, 0, 0},   {"W/B4", "BR", "2026-01-02 10:00:00", "11.001", 0, 40, 0},
    };
    for (const Line &l : lines)
        exec(std::string("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,"
                         "approved,usercreate,useredit) values ('") + l.jtid + "','" + l.date + "','','" + l.account +
             "'," + std::to_string(l.debit) + "," + std::to_string(l.credit) + ",'" + l.division + "','" + l.jtid +
             "'," + std::to_string(l.approved) + ",'" + s(user) + "','')");
    start();
    auto *c = openmenu<tfrmjournalclosefo>("accounting|closingbook");
    ASSERT_NE(c, nullptr) << s(messages.join(u'\n'));
    c->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = c->module().sqljournal;
    kit::SqlQuery *l = c->module().sqljournaldetail;
    activate(c);
    c->setFocus();
    key(c, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    type(c->wdivision, Q("HO"));
    key(c, Qt::Key_Tab);
    const std::string id = s(h->fieldByName(Q("jtid"))->asString());
    typedate(c, c->wdate, QDate(2026, 3, 15));
    auto fill = [&] {
        messages.clear();
        activate(c);
        c->btnfill->setFocus();
        QTest::keyClick(c->btnfill, Qt::Key_Space);
        QApplication::processEvents();
    };
    // no account yet: told, the focus on the account box, nothing added
    fill();
    EXPECT_EQ(s(messages.join(u'\n')), "Enter the retained earnings account first.");
    EXPECT_EQ(QApplication::focusWidget(), c->waccount2);
    EXPECT_EQ(l->recordCount(), 0);
    // letters, a minus, a number too large: no such account, the name emptied
    for (const char *typed : {"abc", "-31.002", "31002310023100231002"}) {
        SCOPED_TRACE(typed);
        messages.clear();
        type(c->waccount2, Q(typed));
        key(c, Qt::Key_Tab);
        EXPECT_EQ(s(messages.join(u'\n')), std::string(typed) + " : not found.");
        EXPECT_TRUE(c->wname2->text().isEmpty()) << s(c->wname2->text());
    }
    type(c->waccount2, Q("31.002"));
    key(c, Qt::Key_Tab);
    EXPECT_EQ(s(c->wname2->text()), "Retained earnings");
    fill();
    QStringList filled;
    for (l->first(); !l->eof(); l->next())
        filled << l->fieldByName(Q("accountid"))->asString() + u':' +
                      QString::number(l->fieldByName(Q("debit"))->asFloat()) + u':' +
                      QString::number(l->fieldByName(Q("credit"))->asFloat());
    EXPECT_EQ(s(filled.join(u' ')), "41.001:800:0 51.001:0:300 31.002:0:500") << s(messages.join(u'\n'));
    EXPECT_EQ(c->wbalance->text().remove(u',').toDouble(), 0);
    shot("walk-closing-workedexample");
    save(c);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(journal(id), "31.002:0:500 41.001:800:0 51.001:0:300");
    EXPECT_EQ(value("select concat(accountid,'|',division,'|',jtdate) from journalclose where jtid='" + id + "'"),
              "31.002|HO|2026-03-15");

    // an unapproved line of the head office in the next closing's year
    exec("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,approved,"
         "usercreate,useredit) values ('W/C1','2026-05-02 10:00:00','','52.003',10,0,'HO','W/C1',0,'" + s(user) +
         "','')");
    activate(c);
    c->setFocus();
    key(c, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    type(c->wdivision, Q("HO"));
    key(c, Qt::Key_Tab);
    typedate(c, c->wdate, QDate(2026, 6, 30));
    type(c->waccount2, Q("31.002"));
    key(c, Qt::Key_Tab);
    fill();
    EXPECT_EQ(s(messages.join(u'\n')),
              "The division has journals in the period that are not approved yet; approve them first.");
    EXPECT_EQ(l->recordCount(), 0);
    answer = QMessageBox::Yes;
    activate(c);
    c->setFocus();
    key(c, Qt::Key_F4);
}

// The statement of changes in equity of March for a shop of its own, as
// worked by hand: capital of 1,000,000 paid in January and the 200,000
// earned in February (300,000 of sales on 100,000 of cost) open it at
// 1,200,000; March brings 250,000 more capital and 40,000 of drawings;
// its 120,000 of sales less 20,000 of selling costs go to Retained
// earnings as 100,000, where the 10,000 booked on that account itself is
// not listed. December's sales, April's capital and an unapproved line
// count nowhere.
TEST_F(ClosingWalk, TheEquityStatementOfAMonthAsWorkedByHand)
{
    exec("insert into division (id,description,parent,isgroup,exchangerateacc,retainedearningacc) values "
         "('WK','Workshop','',0,'42.004','31.002')");
    exec("insert into account (id,name,accountgroup,accountcategory,accounttype) values "
         "('31.003','Drawings','31',2,29)");
    struct Line {
        const char *date, *account;
        int debit, credit, approved;
    } const lines[] = {
        {"2026-01-15", "31.001", 0, 1000000, 1}, {"2026-02-10", "41.001", 0, 300000, 1},
        {"2026-02-10", "51.001", 100000, 0, 1},  {"2025-12-20", "41.001", 0, 500000, 1},
        {"2026-03-05", "31.001", 0, 250000, 1},  {"2026-03-20", "31.003", 40000, 0, 1},
        {"2026-03-10", "31.002", 0, 10000, 1},   {"2026-03-15", "41.001", 0, 120000, 1},
        {"2026-03-15", "52.003", 20000, 0, 1},   {"2026-03-25", "31.001", 0, 999, 0},
        {"2026-04-01", "31.001", 0, 7777, 1},
    };
    int n = 0;
    for (const Line &l : lines)
        exec(std::string("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,"
                         "approved,usercreate,useredit) values ('W/EQ-") + std::to_string(++n) + "','" + l.date +
             " 12:00:00','','" + l.account + "'," + std::to_string(l.debit) + "," + std::to_string(l.credit) +
             ",'WK',''," + std::to_string(l.approved) + ",'" + s(user) + "','')");
    start();
    auto *e = openmenu<treportframefo>("accounting|repchangeequity");
    ASSERT_NE(e, nullptr) << s(messages.join(u'\n'));
    typedate(e, e->wdate1, QDate(2026, 3, 1));
    typedate(e, e->wdate2, QDate(2026, 3, 31));
    QLineEdit *division = e->findChild<QLineEdit *>(Q("wdivision"));
    ASSERT_NE(division, nullptr);
    type(division, Q("WK"));
    key(e, Qt::Key_Tab);
    const QString printed = printtopdf(Q("walk-equity-march"), [&] {
        activate(e);
        e->setFocus();
        key(e, Qt::Key_F7);
    });
    const QString text = printed.simplified();
    for (const char *row : {"Equity at the beginning of the period 1,200,000.00", "1 Owner's capital 250,000.00",
                            "2 Drawings -40,000.00", "3 Retained earnings 100,000.00",
                            "Equity at the end of the period 1,510,000.00"})
        EXPECT_TRUE(text.contains(Q(row))) << row << "\n" << s(printed);
    EXPECT_FALSE(text.contains(Q(" 4 "))) << s(printed);
}

} // namespace
