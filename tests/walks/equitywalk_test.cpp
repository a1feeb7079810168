// The statement of changes in equity read by a clerk kept to a workshop's
// two divisions, printed to a PDF file and worked by hand:
// - the dates start at the company's working date, the division box at
//   his own division; Return in the empty box shows the divisions he may
//   see, and a typed list keeps those that exist and are his, in the order
//   typed;
// - the opening equity is the equity accounts' balance before the period
//   and the year's result up to its first day; the period's movements of
//   each equity account but the retained earnings, then one line per
//   retained-earnings account with its divisions' result; a line not
//   approved, another division's, last year's or after the period counts
//   nowhere;
// - from the first of January the year's result is nought; a period that
//   ends before it starts lists the retained earnings alone, with nothing;
// - closing asks first.
#include "app/langtexts.h"
#include "dataentry/frmselectcommon.h"
#include "reports/reportframe.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class EquityWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // a workshop of two divisions sharing one retained-earnings
        // account, and a third division of another owner
        exec("insert into account (id,name,accountgroup,accountcategory,accounttype) values "
             "('31.004','Workshop earnings','31',2,17)");
        exec("insert into division (id,description,parent,isgroup,exchangerateacc,retainedearningacc) values "
             "('WK','Workshop','',0,'42.004','31.004'),('WS','Workshop store','',0,'42.004','31.004'),"
             "('XX','Elsewhere','',0,'42.004','31.002')");
        struct Line {
            const char *division, *date, *account;
            int debit, credit, approved;
        } const lines[] = {
            {"WK", "2026-01-10", "31.001", 0, 500000, 1}, // capital before the period
            {"WK", "2026-02-05", "41.001", 0, 80000, 1},  // the year's result before it: 80,000
            {"WS", "2026-02-06", "52.003", 30000, 0, 1},  // less 30,000
            {"WK", "2025-12-31", "41.001", 0, 9999, 1},   // last year's
            {"XX", "2026-01-10", "31.001", 0, 777000, 1}, // another division's
            {"WK", "2026-02-01", "31.001", 0, 5555, 0},   // not approved
            {"WK", "2026-03-03", "31.001", 0, 100000, 1}, // March: more capital
            {"WS", "2026-03-04", "31.004", 0, 1234, 1},   // on the retained earnings itself
            {"WK", "2026-03-10", "41.001", 0, 60000, 1},  // March's result: 60,000
            {"WS", "2026-03-11", "52.003", 15000, 0, 1},  // less 15,000
            {"WK", "2026-04-01", "31.001", 0, 3333, 1},   // after the period
        };
        int n = 0;
        for (const Line &l : lines)
            exec(std::string("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,"
                             "reftransaction,approved,usercreate,useredit) values ('W/EQ-") +
                 std::to_string(++n) + "','" + l.date + " 12:00:00','','" + l.account + "'," +
                 std::to_string(l.debit) + "," + std::to_string(l.credit) + ",'" + l.division + "',''," +
                 std::to_string(l.approved) + ",'x','')");
        exec("update company set currentdate='2026-03-20'");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    treportframefo *open()
    {
        auto *e = openmenu<treportframefo>("accounting|repchangeequity");
        EXPECT_NE(e, nullptr) << s(messages.join(u'\n'));
        return e;
    }
    // The statement of the dates typed, printed to a PDF file: its text
    // on one line.
    QString printed(treportframefo *e, const QDate &from, const QDate &to, const char *name)
    {
        typedate(e, e->wdate1, from);
        typedate(e, e->wdate2, to);
        return printtopdf(Q(name), [&] {
                   activate(e);
                   e->setFocus();
                   key(e, Qt::Key_F7);
               })
            .simplified();
    }
    static void expectrows(const QString &text, std::initializer_list<const char *> rows)
    {
        for (const char *row : rows)
            EXPECT_TRUE(text.contains(Q(row))) << row << "\n" << s(text);
    }
    QString clerk;
};

TEST_F(EquityWalk, AClerkKeptToTheWorkshopReadsItsEquityAsWorkedByHand)
{
    start();
    clerk = QStringLiteral("eqw") + QString::number(::getpid());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, QStringLiteral("equity 3"),
                           {{Q("003001"), Q("WK;WS")}, {Q("003002"), Q("WK")}, {Q("001003"), Q("True")}});
    ASSERT_TRUE(relogin(clerk, QStringLiteral("equity 3"))) << s(messages.join(u'\n'));
    treportframefo *e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->wdate1->date(), QDate(2026, 3, 20));
    EXPECT_EQ(e->wdate2->date(), QDate(2026, 3, 20));
    auto *division = e->findChild<QLineEdit *>(Q("wdivision"));
    ASSERT_NE(division, nullptr);
    EXPECT_EQ(s(division->text()), "WK");
    EXPECT_FALSE(division->isReadOnly());

    // Return in the emptied box: his two divisions to pick from; Escape
    activate(division);
    division->setFocus();
    QTest::keyClick(division, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(division, Qt::Key_Backspace);
    ASSERT_EQ(s(division->text()), "");
    QStringList offered;
    bool shown = false;
    onmodal([&](QWidget &modal) {
        auto *d = qobject_cast<tfrmselectcommonfo *>(&modal);
        if (!d)
            return false;
        shown = true;
        for (int r = 0; r < d->wgrid->rowCount(); ++r)
            for (int c = 0; c < d->wgrid->columnCount(); ++c)
                if (d->wgrid->item(r, c) && !d->wgrid->item(r, c)->text().isEmpty()) {
                    offered << d->wgrid->item(r, c)->text();
                    break;
                }
        modalkey(modal, Qt::Key_Escape);
        return true;
    });
    activate(division);
    division->setFocus();
    QTest::keyClick(division, Qt::Key_Return);
    settle();
    ASSERT_TRUE(shown) << "no division picker";
    offered.sort();
    EXPECT_EQ(s(offered.join(u' ')), "WK WS");
    // typed: another's, his store, one that is none, his workshop
    type(division, Q("XX;WS;ZZ;WK"));
    key(e, Qt::Key_Tab);
    EXPECT_EQ(s(division->text()), "WS;WK");

    // March: 500,000 of capital and 50,000 of the year's result open it;
    // 100,000 more capital; the workshop's 45,000 to its earnings account,
    // the 1,234 booked on that account itself not listed
    const QString march = printed(e, QDate(2026, 3, 1), QDate(2026, 3, 31), "walk-equity-clerk-march");
    expectrows(march, {"Equity at the beginning of the period 550,000.00", "1 Owner's capital 100,000.00",
                       "2 Workshop earnings 45,000.00", "Equity at the end of the period 695,000.00"});
    EXPECT_FALSE(march.contains(Q(" 3 "))) << s(march);
    EXPECT_FALSE(march.contains(Q("Retained earnings"))) << s(march);

    // from the first of January: nothing before it, the year's result nought
    const QString quarter = printed(e, QDate(2026, 1, 1), QDate(2026, 3, 31), "walk-equity-clerk-quarter");
    expectrows(quarter, {"Equity at the beginning of the period 0.00", "1 Owner's capital 600,000.00",
                         "2 Workshop earnings 95,000.00", "Equity at the end of the period 695,000.00"});

    // a period ending before it starts: the earnings account alone, empty;
    // it opens with all but the last day: 601,234 on the equity accounts
    // (the 1,234 on the earnings account too) and 95,000 of result
    const QString backwards = printed(e, QDate(2026, 3, 31), QDate(2026, 3, 1), "walk-equity-clerk-backwards");
    expectrows(backwards, {"Equity at the beginning of the period 696,234.00", "1 Workshop earnings"});
    EXPECT_FALSE(backwards.contains(Q("Owner's capital"))) << s(backwards);
    EXPECT_FALSE(backwards.contains(Q("1 Workshop earnings 0"))) << s(backwards);

    // closing asks; No keeps the window
    answer = QMessageBox::No;
    messages.clear();
    activate(e);
    e->setFocus();
    key(e, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(messages.contains(getstr(Q("str_closeform")))) << s(messages.join(u'|'));
    EXPECT_TRUE(e->isVisible());
    answer = QMessageBox::Yes;
}

// A clerk whose division is locked sees his own in the box and cannot
// type another.
TEST_F(EquityWalk, ALockedDivisionStaysTheClerksOwn)
{
    start();
    clerk = QStringLiteral("eql") + QString::number(::getpid());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, QStringLiteral("equity 4"),
                           {{Q("003001"), Q("WK;WS")}, {Q("003002"), Q("WS")}, {Q("003003"), Q("True")}});
    ASSERT_TRUE(relogin(clerk, QStringLiteral("equity 4"))) << s(messages.join(u'\n'));
    treportframefo *e = open();
    ASSERT_NE(e, nullptr);
    auto *division = e->findChild<QLineEdit *>(Q("wdivision"));
    ASSERT_NE(division, nullptr);
    EXPECT_EQ(s(division->text()), "WS");
    EXPECT_TRUE(division->isReadOnly() || !division->isEnabled());
    activate(division);
    division->setFocus();
    QTest::keyClicks(division, Q(";WK"));
    key(e, Qt::Key_Tab);
    EXPECT_EQ(s(division->text()), "WS");
    // the store's March: no capital there; its 15,000 of costs against the
    // workshop's earnings account, the 30,000 of February opening it lower
    // (the 1,234 on the earnings account is March's, not listed)
    const QString march = printed(e, QDate(2026, 3, 1), QDate(2026, 3, 31), "walk-equity-locked");
    expectrows(march, {"Equity at the beginning of the period -30,000.00", "1 Workshop earnings -15,000.00", "Equity at the end of the period -45,000.00"});
}

} // namespace
