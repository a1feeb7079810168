// Journals typed in the journal window and what reads them. Journals that
// wait for a supervisor, as the office keeps them: a clerk
// whose journals need approval types two in the journal window from the
// main menu, both stored waiting with their lines; logged in again without
// that right (the list is not offered with it), the approval list shows
// them with the current one's lines and sums, one is ticked approved with a
// remark and saved from the list's bar, the other deleted from it. Then the
// journal and its lines in the database. And the ratios of the analysis
// centre over journals typed, worked out by hand.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/frmapprovejournal.h"
#include "finance/frmjournal.h"
#include "finance/journalassert.h"
#include "kit/sound.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterframe.h"
#include "reports/finance/frmanalysiscenter.h"
#include "reports/reportframe.h"
#include "reporting/engine/universalprinter.h"
#include "support/keptprinter.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class JournalWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        clerk = QStringLiteral("jnl") + QString::number(::getpid());
        clerk2 = clerk + QStringLiteral("b");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(clerk2);
    }
    QString clerk, clerk2, clerkpw = QStringLiteral("Jnl#2026pw");
    std::string said() { return s(messages.join(u'\n')); }
    static void click(QAbstractButton *b)
    {
        ASSERT_NE(b, nullptr);
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A journal typed in the journal window: F1, the memo, one line debiting
    // `debit` and one crediting `credit` with `amount`, F3 answered Yes. Its
    // number.
    std::string journal(tfrmjournalfo *w, const char *memo, const char *debit, const char *credit,
                        const char *amount, const char *creditamount = nullptr)
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        kit::SqlQuery *h = w->module().sqljournal;
        EXPECT_TRUE(h->editing()) << said();
        typetab(w, w->wmemonew, memo);
        firstline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 0, "accountid", Q(debit)));
        EXPECT_TRUE(typecell(w->wgrid, 0, "debit", Q(amount)));
        newline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 1, "accountid", Q(credit)));
        EXPECT_TRUE(typecell(w->wgrid, 1, "credit", Q(creditamount ? creditamount : amount)));
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        if (h->editing())
            return {};
        return s(h->fieldByName(Q("jtid"))->asString());
    }
    // A line of a printed statement: its words and its amount.
    static bool printedline(const QString &text, const char *words, const QString &amount)
    {
        QStringList parts;
        for (const QString &w : Q(words).split(u' ', Qt::SkipEmptyParts))
            parts << QRegularExpression::escape(w);
        return text.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*") + parts.join(QStringLiteral("\\s+")) +
                                                QStringLiteral("\\s+") + QRegularExpression::escape(amount) +
                                                QStringLiteral("\\s*(\\n|$)")));
    }
    // The net profit a printed statement shows (0 when it shows none).
    static double net(const QString &text)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("NET PROFIT\\s+(-?[0-9,.]+)")).match(text);
        return m.hasMatch() ? QString(m.captured(1)).remove(u',').toDouble() : 0;
    }
    static QString amount(double v) { return QLocale(QLocale::English).toString(v, 'f', 2); }
    static int column(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    // The list's row of journal `jtid` clicked.
    int pick(tfrmapprovejournalfo *a, const std::string &jtid)
    {
        EXPECT_TRUE(clickrow(a->wgrid, QString::fromStdString(jtid))) << s(gridrows(a->wgrid));
        QApplication::processEvents();
        return a->wgrid->currentIndex().row();
    }
};

// Two journals of 250,000 and 40,000, typed by a clerk who needs approval:
// both are stored waiting, lines too. In the approval list the first shows
// its two lines with 250,000 a side, ordered by a click on their debit's
// title, the other way by a second; ticked, remarked "checked" and saved,
// it and both its lines are approved by the user, and it leaves the list.
// The second is deleted from the list with its lines.
TEST_F(JournalWalk, ATypedJournalIsApprovedWithItsLinesAndAnotherDeletedWithThem)
{
    exec("update usersconfig set configvalues='True' where userconfigrulesid='100025' and userid='" + s(user) + "'");
    start();
    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string first = journal(w, "Owner's cash", "11.001", "31.001", "250000");
    const std::string second = journal(w, "Petty cash", "11.002", "11.001", "40000");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    for (const std::string &j : {first, second}) {
        SCOPED_TRACE(j);
        EXPECT_EQ(value("select concat(approved,'|',count(*)) from journaltrans where jtid='" + j + "' group by approved"),
                  "0|2");
        EXPECT_EQ(value("select approved from journal where jtid='" + j + "'"), "0");
    }

    // a user whose journals wait is not offered the list: the right taken
    // off, logged out and in again
    EXPECT_FALSE(main->mainmenu()->find(Q("accounting|mnuapprovejournal"))->isEnabled() &&
                 main->mainmenu()->find(Q("accounting|mnuapprovejournal"))->isVisible());
    exec("update usersconfig set configvalues='False' where userconfigrulesid='100025' and userid='" + s(user) + "'");
    ASSERT_TRUE(relogin(user, password)) << said();
    auto *a = openmenu<tfrmapprovejournalfo>("accounting|mnuapprovejournal");
    ASSERT_NE(a, nullptr) << said();
    const int row = pick(a, first);
    ASSERT_GE(row, 0);
    EXPECT_NE(s(gridrows(a->tdbwidgetgrid2)).find("31.001"), std::string::npos) << s(gridrows(a->tdbwidgetgrid2));
    EXPECT_EQ(a->tdbwidgetgrid2->model()->rowCount(), 2);
    EXPECT_EQ(s(a->wsumdebit->text()), "250,000.0"); // the options' real format
    EXPECT_EQ(s(a->wsumcredit->text()), "250,000.0");
    // a click on the lines' debit title orders the lines by it, a second
    // the other way; the list stays as it was
    const QString listed = gridrows(a->wgrid);
    auto firstaccount = [&] { return s(a->tdbwidgetgrid2->model()->index(0, 0).data().toString()); };
    EXPECT_EQ(firstaccount(), "11.001");
    for (const char *first : {"31.001", "11.001"}) {
        QHeaderView *h = a->tdbwidgetgrid2->horizontalHeader();
        const int c = column(a->tdbwidgetgrid2, "debit");
        activate(h);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(firstaccount(), first) << s(gridrows(a->tdbwidgetgrid2));
    }
    EXPECT_EQ(s(gridrows(a->wgrid)), s(listed));

    messages.clear();
    answer = QMessageBox::Yes;
    click(a->wbuttonsdetail->button(dbb_edit));
    ASSERT_TRUE(clickcell(a->wgrid, row, column(a->wgrid, "approved")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(typecell(a->wgrid, row, "memoedit", Q("checked")));
    click(a->wbuttonsdetail->button(dbb_save));
    EXPECT_EQ(value("select concat(approved,'|',memoedit,'|',useredit) from journal where jtid='" + first + "'"),
              "1|checked|" + s(user))
        << said();
    EXPECT_EQ(value("select group_concat(concat(accountid,':',approved,':',useredit) order by accountid) from "
                    "journaltrans where jtid='" + first + "'"),
              "11.001:1:" + s(user) + ",31.001:1:" + s(user));
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, first));
    }
    EXPECT_FALSE(clickrow(a->wgrid, QString::fromStdString(first))) << "still waiting";

    // the second goes with its lines
    ASSERT_GE(pick(a, second), 0);
    messages.clear();
    click(a->wbuttonsdetail->button(dbb_delete));
    EXPECT_EQ(value("select concat((select count(*) from journal where jtid='" + second + "'),'|',"
                    "(select count(*) from journaltrans where jtid='" + second + "'))"),
              "0|0")
        << said();
    EXPECT_EQ(value("select count(*) from journal where jtid='" + first + "'"), "1");
}

// The ratios of the head office over the demo's opening stock (15,560,000:
// 100 x 60,000 + 100 x 30,000 + 480 x 2,500 + 480 x 2,000 + 50 x 25,000 +
// 120 x 15,000 + 3 x 250,000 + 2 x 300,000, against the owner's capital)
// and the journals typed after two accounts were typed into the chart (a
// long-term bank loan, type 27, and loan interest, type 26): capital paid
// in as cash, 84,440,000 (equity 100,000,000); goods bought on terms,
// 50,000,000 (trade payables); tax collected in cash, 10,000,000 (tax
// payable, which no ratio counts); a long-term loan of 20,000,000 paid out
// in cash; interest of 1,000,000 paid; a cash sale of 5,000,000. So cash
// 84.44 + 10 + 20 - 1 + 5 = 118.44 million, current assets 118.44 + 65.56
// = 184 million, trade payables 50, liabilities 50 + 20 = 70, equity 100:
//   current 184 / 50 = 3.68; cash and quick 118.44 / 50 = 2.3688;
//   debt to equity 70 / 100 = 0.7; debt to assets 70 / 184 = 0.3804;
//   long-term debt to equity 20 / 100 = 0.2; times interest earned: the
//   sale's 5 over the interest's 1 = 5 (the interest is no type of 18-25).
// The branch's opening stock (3,720,000) counts nowhere.
TEST_F(JournalWalk, TheRatiosOfTheHeadOfficeFollowTheJournalsTyped)
{
    start();
    auto *coa = openmenu<tmasterframefo>("accounting|coa");
    ASSERT_NE(coa, nullptr) << said();
    for (auto [group, id, name, category, type] :
         {std::tuple{"21", "21.101", "Long-term bank loan", "1", "27"}, {"59", "59.002", "Loan interest", "4", "26"}}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(clickrow(coa->gridgroup, Q(group))) << s(gridrows(coa->gridgroup));
        QTest::qWait(700);
        messages.clear();
        answer = QMessageBox::Yes;
        click(coa->wbuttonsdetail->button(dbb_new));
        kit::DataSet *q = coa->wgrid->dataSet();
        ASSERT_EQ(q->state(), kit::DataSetState::Insert) << said();
        const int row = q->currentDisplayRow();
        for (auto [field, text] : {std::pair{"id", id}, {"name", name}, {"accountcategory", category},
                                   {"accounttype", type}})
            ASSERT_TRUE(typecell(coa->wgrid, row, field, Q(text))) << field;
        click(coa->wbuttonsdetail->button(dbb_save));
        EXPECT_EQ(value(std::string("select concat_ws('|',accountgroup,accountcategory,accounttype) from account "
                                    "where id='") + id + "'"),
                  std::string(group) + '|' + category + '|' + type)
            << said();
    }

    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    for (auto [memo, debit, credit, amount] :
         {std::tuple{"Capital paid in", "11.001", "31.001", "84440000"},
          {"Goods on terms", "13.001", "21.002", "50000000"}, {"Tax collected", "11.001", "21.004", "10000000"},
          {"Bank loan", "11.001", "21.101", "20000000"}, {"Loan interest", "59.002", "11.001", "1000000"},
          {"Cash sale", "11.001", "41.001", "5000000"}})
        ASSERT_FALSE(journal(w, memo, debit, credit, amount).empty()) << memo << " " << said();
    EXPECT_EQ(value("select round(sum(debit),0) from journaltrans where division='HO' and approved=1"),
              "186000000");

    auto *a = openmenu<tfrmanalysiscenterfo>("accounting|analysiscenter");
    ASSERT_NE(a, nullptr) << said();
    type(a->wdivision, Q("HO"));
    key(a, Qt::Key_Tab);
    clicktab(a->ttabwidget1, 0);
    auto *refresh = a->findChild<QPushButton *>(Q("btnanalysrefresh"));
    ASSERT_NE(refresh, nullptr);
    refresh->setFocus();
    QTest::keyClick(refresh, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_EQ(a->ratiovalues.size(), 7u);
    const double byhand[] = {3.68, 2.3688, 2.3688, 0.7, 0.3804, 0.2, 5};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const QString shown = a->ratiovalues[i]->text();
        // one decimal, the options' real format
        EXPECT_NEAR(QString(shown).remove(u',').toDouble(), byhand[i], 0.05) << s(shown);
        EXPECT_TRUE(a->ratiodescs[i]->text().contains(shown)) << s(a->ratiodescs[i]->text());
    }
    EXPECT_EQ(s(a->ratiovalues[0]->text()), "3.7");
}

// Debits of 250,000 against credits of 200,000: the save is refused as out
// of balance and nothing is stored; the credit typed again as 250,000, the
// same journal saves with its two lines.
TEST_F(JournalWalk, AJournalOutOfBalanceIsRefusedUntilItBalances)
{
    start();
    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string before = value("select concat((select count(*) from journal),'|',"
                                     "(select count(*) from journaltrans))");
    EXPECT_EQ(journal(w, "Owner's cash", "11.001", "31.001", "250000", "200000"), "");
    EXPECT_TRUE(messages.contains(getstr(Q("str_notbalance")))) << said();
    EXPECT_EQ(value("select concat((select count(*) from journal),'|',(select count(*) from journaltrans))"), before);
    kit::SqlQuery *h = w->module().sqljournal;
    ASSERT_TRUE(h->editing());
    ASSERT_TRUE(typecell(w->wgrid, 1, "credit", Q("250000")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << said();
    const std::string id = s(h->fieldByName(Q("jtid"))->asString());
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid) from "
                    "journaltrans where jtid='" + id + "'"),
              "11.001:250000:0,31.001:0:250000");
}

// A clerk who types his journals' numbers ("100013" off), made in the
// users window, types a journal box by box as he would get it wrong. Saved
// at once it wants its number; a number another posting holds is refused
// as used; letters in the date are refused and the date stays; an account
// not in the chart is named as not found, its name and amounts cleared;
// letters, a minus and a number too large leave the debit no amount below
// 0 nor above what it may hold. Then 250,000 debited against 250,000.0001
// and against 249,999.9999 (a balance of -0.0001 and 0.0001) is refused as
// out of balance with nothing stored; against 250,000.00009 (-0.00009) it
// balances, but the number typed is longer than the thirty characters a
// number keeps and the memo longer than its hundred: the save is rolled
// back with the database's words and the journal stays to be put right,
// its number too (it was never stored). Put right, it is stored: the
// header with its memo, the date and the clerk; two lines under the
// number, at the header's date and time, of the division, approved, the
// first with the memo the header had when the line began (a line's memo
// kept to its hundred characters) and the second its own.
TEST_F(JournalWalk, AClerkTypesAJournalBoxByBoxAndOnlyABalancedOneWithItsNumberIsStored)
{
    start();
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{QStringLiteral("100013"), Q("False")}, {QStringLiteral("100025"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    kit::SqlQuery *h = w->module().sqljournal;
    auto stored = [&] {
        return value("select concat((select count(*) from journal),'|',(select count(*) from journaltrans))");
    };
    const std::string before = stored();
    const std::string taken = value("select jtid from journaltrans order by id limit 1");
    ASSERT_FALSE(taken.empty());
    auto number = [&] { return s(h->fieldByName(Q("jtid"))->asString()); };

    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    EXPECT_FALSE(w->wtransid->isReadOnly());
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(messages.contains(getstr(Q("str_transid")) + u' ' + getstr(Q("str_notblank")))) << said();
    EXPECT_EQ(QApplication::focusWidget(), w->wtransid) << "the number is not where the focus went";

    messages.clear();
    typetab(w, w->wtransid, taken.c_str());
    EXPECT_EQ(number(), "");
    EXPECT_TRUE(messages.contains(getstr(Q("str_transidexists")))) << said();
    const std::string toolong(31, 'J');
    typetab(w, w->wtransid, toolong.c_str());
    EXPECT_EQ(number(), toolong);

    const QDate date = h->fieldByName(Q("jtdate"))->asDate();
    ASSERT_TRUE(date.isValid());
    messages.clear();
    typetab(w, w->wdate, "ab");
    EXPECT_EQ(h->fieldByName(Q("jtdate"))->asDate(), date);
    EXPECT_FALSE(messages.isEmpty()) << "letters in the date taken without a word";
    typetab(w, w->wmemonew, std::string(101, 'm').c_str());

    firstline(w->wgrid);
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 0, "accountid", Q("zz.999")));
    EXPECT_TRUE(messages.contains(Q("zz.999") + getstr(Q("str_notfound")))) << said();
    EXPECT_EQ(s(gridrows(w->wgrid)).substr(0, 16), "zz.999::0.0:0.0:");
    ASSERT_TRUE(typecell(w->wgrid, 0, "accountid", Q("11.001")));
    for (const char *wrong : {"abc", "-5", "99999999999999999999"}) {
        SCOPED_TRACE(wrong);
        messages.clear();
        ASSERT_TRUE(typecell(w->wgrid, 0, "debit", Q(wrong)));
        const double debit = w->module().sqljournaldetail->fieldByName(Q("debit"))->asFloat();
        EXPECT_GE(debit, 0);
        EXPECT_LT(debit, 1e15);
    }
    EXPECT_TRUE(messages.contains(getstr(Q("str_invalidnumber")))) << "a number too large taken without a word";
    ASSERT_TRUE(typecell(w->wgrid, 0, "debit", Q("250000")));
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 1, "accountid", Q("31.001")));
    ASSERT_TRUE(typecell(w->wgrid, 1, "credit", Q("1")));
    ASSERT_TRUE(typecell(w->wgrid, 1, "memo", Q("paid in")));
    // Return on the memo went on to a new line: Escape leaves its account
    // cell, and again drops the line
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    ASSERT_EQ(w->wgrid->model()->rowCount(), 2) << s(gridrows(w->wgrid));

    for (const char *credit : {"250000.0001", "249999.9999"}) {
        SCOPED_TRACE(credit);
        ASSERT_TRUE(typecell(w->wgrid, 1, "credit", Q(credit)));
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        EXPECT_TRUE(h->editing());
        EXPECT_TRUE(messages.contains(getstr(Q("str_notbalance")))) << said();
        EXPECT_EQ(stored(), before);
    }
    ASSERT_TRUE(typecell(w->wgrid, 1, "credit", Q("250000.00009")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(said().find(s(getstr(Q("str_rollbackmsg")))) != std::string::npos) << said();
    EXPECT_EQ(stored(), before);

    // put right: the number first, then the memo
    messages.clear();
    typetab(w, w->wtransid, "JV-0101");
    EXPECT_EQ(number(), "JV-0101") << said();
    typetab(w, w->wmemonew, "Owner's cash");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(value("select concat_ws('|',jtid,jtdate,memo,memoedit,division,printed,approved,usercreate) from "
                    "journal where jtid='JV-0101'"),
              "JV-0101|" + s(date.toString(Qt::ISODate)) + "|Owner's cash||HO|0|1|" + s(clerk));
    const std::string moment = s(date.toString(Qt::ISODate)) + ' ' +
                               value("select jttime from journal where jtid='JV-0101'");
    EXPECT_EQ(value("select group_concat(concat_ws('|',accountid,0e0+debit,0e0+credit,memo,division,reftransaction,"
                    "approved,usercreate,jtdate) order by accountid separator ' / ') from journaltrans where "
                    "jtid='JV-0101'"),
              "11.001|250000|0|" + std::string(100, 'm') + "|HO|JV-0101|1|" + s(clerk) + '|' + moment + " / 31.001|0|250000.00009|paid "
              "in|HO|JV-0101|1|" + s(clerk) + '|' + moment);
    EXPECT_EQ(value("select count(*) from journal where jtid like 'JJJ%'"), "0");

    // edited, the saved journal keeps its number: typed again it is taken
    // without a word, another is refused
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << said();
    messages.clear();
    typetab(w, w->wtransid, "JV-0101");
    EXPECT_EQ(messages, QStringList{});
    typetab(w, w->wtransid, "JV-0102");
    EXPECT_EQ(number(), "JV-0101");
    EXPECT_TRUE(messages.contains(getstr(Q("str_transidexists")))) << said();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    EXPECT_FALSE(h->editing()) << said();
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='JV-0101'"), "2");
}

// The rights of the journal window, as two clerks made in the users window
// hold them. The first journal is the office's own. A clerk who may edit
// and delete only his own journals ("100004" and "100006" off) gets the
// supervisor's dialog on F2 and on F5 for it: closed with Escape, nothing
// is edited or deleted and no audit row is written. His own journal he
// edits at once: the audit row names it with its sums as stored, a line
// added while editing with its memo emptied takes the edit note, and the
// save keeps the number and both old lines. Edited again and
// cancelled, it stays the current journal and no number goes back. F5
// deletes it with its lines and an audit row. A second clerk who may not see others' journals
// ("100002" off) finds only his own in the list.
TEST_F(JournalWalk, OthersJournalsWantASupervisorAClerksOwnAreEditedAndDeletedWithAuditRows)
{
    start();
    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    const std::string office = journal(w, "Owner's cash", "11.001", "31.001", "250000");
    ASSERT_FALSE(office.empty()) << said();
    const QString no = Q("False"), yes = Q("True");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{QStringLiteral("100002"), yes}, {QStringLiteral("100003"), yes},
                            {QStringLiteral("100004"), no}, {QStringLiteral("100005"), yes},
                            {QStringLiteral("100006"), no}, {QStringLiteral("100025"), no}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk2, clerkpw,
                           {{QStringLiteral("100002"), no}, {QStringLiteral("100025"), no}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    kit::SqlQuery *h = w->module().sqljournal;
    auto logs = [&] {
        return value("select count(*) from logtransactions where userid='" + s(clerk) + "'");
    };
    auto pickjournal = [&](const std::string &id) {
        return h->locate(Q("jtid"), QString::fromStdString(id));
    };

    // the office's journal: a supervisor is asked, and Escape refuses
    ASSERT_TRUE(pickjournal(office));
    QStringList asked;
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_F5}) {
        SCOPED_TRACE(k);
        QObject step;
        whenup(step, [&] {
            auto *d = qobject_cast<tfrmreqauhorityfo *>(QApplication::activeModalWidget());
            asked << (d ? d->kind : QStringLiteral("another window"));
            modalkey(*QApplication::activeModalWidget(), Qt::Key_Escape);
        });
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, k);
        EXPECT_FALSE(h->editing()) << said();
    }
    EXPECT_EQ(s(asked.join(u',')), "100004,100006");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + office + "'"), "2");
    EXPECT_EQ(logs(), "0");

    // his own
    const std::string own = journal(w, "Petty cash", "11.002", "11.001", "40000");
    ASSERT_FALSE(own.empty()) << said();
    ASSERT_TRUE(pickjournal(own));
    asked.clear();
    onmodal([&](QWidget &d) {
        asked << d.metaObject()->className();
        modalkey(d, Qt::Key_Escape);
        return true;
    }, 20, w);
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << said();
    EXPECT_TRUE(asked.isEmpty()) << s(asked.join(u','));
    EXPECT_EQ(value("select summary from logtransactions where userid='" + s(clerk) + "'"),
              "EDIT TRANSACTION => ID:" + own + "; DEBET:40000.00; CREDIT:40000.00; BALANCE:0.00");
    EXPECT_TRUE(w->wmemoedit->isVisible());
    typetab(w, w->wmemoedit, "float topped up");
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 2, "accountid", Q("11.002")));
    ASSERT_TRUE(typecell(w->wgrid, 2, "debit", Q("1500")));
    {
        // the memo emptied: Backspace over what it held
        ASSERT_TRUE(clickcell(w->wgrid, 2, 4));
        QTest::keyClick(w->wgrid, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        for (int i = 0; i < 2 && w->wgrid->model()->rowCount() > 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 3, "accountid", Q("11.001")));
    ASSERT_TRUE(typecell(w->wgrid, 3, "credit", Q("1500")));
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(s(h->fieldByName(Q("jtid"))->asString()), own);
    EXPECT_EQ(value("select group_concat(concat_ws(':',accountid,0e0+debit,0e0+credit,memo) order by id) from "
                    "journaltrans where jtid='" + own + "'"),
              "11.002:40000:0:Petty cash,11.001:0:40000:Petty cash,11.002:1500:0:float topped up,"
              "11.001:0:1500:Petty cash");
    EXPECT_EQ(value("select concat_ws('|',memo,memoedit,usercreate,useredit) from journal where jtid='" + own + "'"),
              "Petty cash|float topped up|" + s(clerk) + "|" + s(clerk));

    // an edit cancelled gives no number back and stays on its journal
    // (one more of his after it)
    ASSERT_FALSE(journal(w, "Stamps", "52.001", "11.001", "12000").empty()) << said();
    const std::string counter = value("select journalentryidno from division where id='HO'");
    ASSERT_TRUE(pickjournal(own));
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << said();
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(value("select journalentryidno from division where id='HO'"), counter);
    EXPECT_EQ(s(h->fieldByName(Q("jtid"))->asString()), own);

    ASSERT_TRUE(pickjournal(own));
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select concat((select count(*) from journal where jtid='" + own + "'),'|',"
                    "(select count(*) from journaltrans where jtid='" + own + "'))"),
              "0|0")
        << said();
    EXPECT_EQ(value("select summary from logtransactions where userid='" + s(clerk) + "' and summary like 'DELETE%'"),
              "DELETE TRANSACTION => ID:" + own + "; DEBET:41500.00; CREDIT:41500.00; BALANCE:0.00");
    EXPECT_EQ(value("select count(*) from journal where jtid='" + office + "'"), "1");

    // one who sees his own alone
    ASSERT_TRUE(relogin(clerk2, clerkpw)) << said();
    w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    h = w->module().sqljournal;
    EXPECT_FALSE(pickjournal(office));
    const std::string his = journal(w, "Stamps", "52.001", "11.001", "12000");
    ASSERT_FALSE(his.empty()) << said();
    EXPECT_EQ(h->recordCount(), 1);
}

// What approval changes. A clerk whose journals need approval books
// 70,000 of sales commissions paid in cash: the profit and loss of the
// month, printed to a file and read back, leaves it out while it waits.
// Approved in the list by a clerk made in the users window, the journal
// and both lines are approved by him, and the statement printed again
// shows the commissions and a net profit 70,000 lower.
TEST_F(JournalWalk, AJournalWaitingIsLeftOutOfTheStatementsUntilItIsApproved)
{
    start();
    const QString no = Q("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("100025"), Q("True")}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk2, clerkpw, {{QStringLiteral("100025"), no}});
    auto statement = [&](const char *name) {
        auto *r = openmenu<treportframefo>("accounting|profitloss");
        EXPECT_NE(r, nullptr) << said();
        if (!r)
            return QString();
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
    };
    const QString before = statement("walk-journal-pl-before");

    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    const std::string id = journal(w, "Commissions", "52.001", "11.001", "70000");
    ASSERT_FALSE(id.empty()) << said();
    EXPECT_EQ(value("select concat((select approved from journal where jtid='" + id + "'),'|',"
                    "(select group_concat(approved) from journaltrans where jtid='" + id + "'))"),
              "0|0,0");
    ASSERT_TRUE(relogin(clerk2, clerkpw)) << said();
    const QString waiting = statement("walk-journal-pl-waiting");
    EXPECT_FALSE(waiting.contains(Q("Sales commissions"))) << s(waiting);
    EXPECT_EQ(net(waiting), net(before)) << s(waiting);

    auto *a = openmenu<tfrmapprovejournalfo>("accounting|mnuapprovejournal");
    ASSERT_NE(a, nullptr) << said();
    {
        const char *state = "1";
        const int row = pick(a, id);
        ASSERT_GE(row, 0);
        messages.clear();
        answer = QMessageBox::Yes;
        click(a->wbuttonsdetail->button(dbb_edit));
        ASSERT_TRUE(clickcell(a->wgrid, row, column(a->wgrid, "approved")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QApplication::processEvents();
        click(a->wbuttonsdetail->button(dbb_save));
        EXPECT_EQ(value("select concat((select concat(approved,':',useredit) from journal where jtid='" + id +
                        "'),'|',(select group_concat(concat(approved,':',useredit)) from journaltrans where jtid='" +
                        id + "'))"),
                  std::string(state) + ':' + s(clerk2) + '|' + state + ':' + s(clerk2) + ',' + state + ':' +
                      s(clerk2))
            << said();
    }
    const QString approved = statement("walk-journal-pl-approved");
    EXPECT_TRUE(printedline(approved, "52.001 Sales commissions", "-70,000.00")) << s(approved);
    EXPECT_TRUE(printedline(approved, "NET PROFIT", amount(net(before) - 70000))) << s(approved);
}

// A journal printed by a clerk who may not print one again ("100012"
// off): F6, "Printer" chosen in the print box and OK; the shop's printer
// gets the journal (its number, both accounts and 40,000 a side) and the
// journal is marked printed, nothing asked. F6 again brings the
// supervisor's dialog for the reprint right and the journal; Escape
// refuses it, no print box follows and nothing more is printed.
TEST_F(JournalWalk, AJournalPrintedOnceIsMarkedAndPrintedAgainOnlyWithASupervisor)
{
    start();
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{QStringLiteral("100012"), Q("False")}, {QStringLiteral("100010"), Q("True")},
                            {QStringLiteral("100025"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    const std::string id = journal(w, "Petty cash", "11.002", "11.001", "40000");
    ASSERT_FALSE(id.empty()) << said();
    ASSERT_EQ(value("select printed from journal where jtid='" + id + "'"), "0");

    auto printer = std::make_shared<ztest::KeptPrinter>();
    struct Restore {
        std::shared_ptr<PrintSystem> before;
        ~Restore() { tuniversalprinter::setprintsystem(before); }
    } restore{tuniversalprinter::setprintsystem(printer)};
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
    ASSERT_EQ(printer->jobs.size(), 1u) << said();
    const QString sheet = appdir.filePath(Q("walk-journal-printer.pdf"));
    {
        QFile f(sheet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(printer->jobs[0]);
    }
    const QString text = pdftext(sheet);
    for (const QString &part : {QString::fromStdString(id), Q("11.002"), Q("11.001"), Q("40,000.00")})
        EXPECT_TRUE(text.contains(part)) << s(part) << "\n" << s(text);
    EXPECT_EQ(value("select printed from journal where jtid='" + id + "'"), "1");

    seen.clear();
    QString kind, reference;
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
    EXPECT_EQ(s(kind), "100012");
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(printer->jobs.size(), 1u);
}

// A journal of one line that debits and credits its account 75,000 each
// balances and is stored, header and line; the next journal, saved with
// no line, is refused and stores nothing.
TEST_F(JournalWalk, AJournalOfOneLineHoldingADebitAndACreditIsStoredAndOneOfNoLineIsNot)
{
    start();
    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    kit::SqlQuery *h = w->module().sqljournal;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    typetab(w, w->wmemonew, "Both sides");
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "accountid", Q("11.001")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "debit", Q("75000")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "credit", Q("75000")));
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << said();
    const std::string id = s(h->fieldByName(Q("jtid"))->asString());
    EXPECT_EQ(value("select count(*) from journal where jtid='" + id + "'"), "1");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit)) from journaltrans where "
                    "jtid='" + id + "'"),
              "11.001:75000:75000");

    const std::string before = value("select concat((select count(*) from journal),'|',"
                                     "(select count(*) from journaltrans))");
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    typetab(w, w->wmemonew, "Nothing");
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(messages.contains(getstr(Q("str_product")) + u' ' + getstr(Q("str_notblank")))) << said();
    EXPECT_EQ(value("select concat((select count(*) from journal),'|',(select count(*) from journaltrans))"), before);
}

// The journal list by pages of 100, over 250 journals (J-001 to J-250,
// one a day from 1 January 2026 on): it opens on page 3, the newest 50
// (J-201 to J-250); page 2 picked in the bar's page box holds J-101 to
// J-200, its first entry J-001 to J-100, and its last the 50 again. 0
// rows per page typed into the bar lists all 250 on one page, 1 makes
// 250 pages of one; 100 again gives the three pages, on page 1, where the
// bar was left. With the newest 50 deleted elsewhere, page 2 picked counts
// again: two pages, J-101 to J-200.
TEST_F(JournalWalk, TheListOpensOnItsLastPageAndThePageBoxPicksTheOthers)
{
    exec("delete from journal");
    std::string rows;
    for (int i = 1; i <= 250; ++i) {
        char one[160];
        std::snprintf(one, sizeof one, "%s('J-%03d','2026-01-01'+interval %d day,'09:00:00','Journal %d','HO','%s')",
                      i == 1 ? "" : ",", i, i - 1, i, s(user).c_str());
        rows += one;
    }
    exec("insert into journal (jtid,jtdate,jttime,memo,division,usercreate) values " + rows);
    start();
    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << said();
    kit::SqlQuery *h = w->module().sqljournal;
    tqvdbbutton *bar = w->wbuttonsdetail;
    auto shown = [&] {
        h->first();
        const std::string first = s(h->fieldByName(Q("jtid"))->asString());
        h->last();
        return std::to_string(h->recordCount()) + ":" + first + ".." + s(h->fieldByName(Q("jtid"))->asString());
    };
    EXPECT_EQ(bar->pagecount(), 3);
    EXPECT_EQ(bar->page(), 3);
    EXPECT_EQ(s(bar->pagebox()->currentText()), "3");
    EXPECT_EQ(shown(), "50:J-201..J-250");
    struct Pick {
        QString entry;
        int page;
        const char *rows;
    } picks[] = {{Q("2"), 2, "100:J-101..J-200"},
                 {dbtoolstext(dbt_first), 1, "100:J-001..J-100"},
                 {dbtoolstext(dbt_last), 3, "50:J-201..J-250"}};
    for (const Pick &p : picks) {
        SCOPED_TRACE(s(p.entry));
        ASSERT_TRUE(pickpage(bar, p.entry));
        EXPECT_EQ(bar->page(), p.page);
        EXPECT_EQ(bar->pagecount(), 3);
        EXPECT_EQ(shown(), p.rows);
    }
    // rows per page typed into the bar: 0 lists every journal on one page,
    // 100 again gives the three pages
    struct Rows {
        const char *typed;
        int pages;
        const char *rows;
    } sizes[] = {{"0", 1, "250:J-001..J-250"}, {"1", 250, "1:J-001..J-001"}, {"100", 3, "100:J-001..J-100"}};
    for (const Rows &r : sizes) {
        SCOPED_TRACE(r.typed);
        typetab(w, bar->rowperpagebox(), r.typed);
        EXPECT_EQ(bar->rowperpage(), std::atoi(r.typed));
        EXPECT_EQ(bar->pagecount(), r.pages);
        EXPECT_EQ(bar->page(), 1);
        EXPECT_EQ(shown(), r.rows);
    }
    // 200 journals left (the newest 50 deleted elsewhere): page 2 picked
    // counts again, two pages, J-101 to J-200
    exec("delete from journal where jtid>'J-200'");
    ASSERT_TRUE(pickpage(bar, Q("2")));
    EXPECT_EQ(bar->pagecount(), 2);
    EXPECT_EQ(shown(), "100:J-101..J-200");
}

// The approval list left open by the supervisor keeps itself up to date.
// Opened with no journal waiting, it is empty on page 1, plays no sound
// and re-reads itself every 5 minutes. A refresh time of 0 typed stops
// that: a journal stored waiting by another station does not come. 2
// typed: every two minutes (the walk does not wait them: the window's
// timer is made to run at once); the journal comes, with the exclamation
// sound once; further rounds with the same journals play nothing; a
// second journal waiting, of the day before, comes with the sound again,
// before the first, which stays the current one. The journal picked
// stays picked round after round, and one ticked while the list is edited
// keeps its tick until the edit is cancelled. 1 typed: every minute.
// Closed and opened again from the menu, the window keeps the refresh
// time of 1 and, finding journals at its first reading, sounds once more.
TEST_F(JournalWalk, TheApprovalListRereadsItselfByItsRefreshTimeAndSoundsWhenItsCountChanges)
{
    exec("delete from journal where approved=0");
    // the sounds played, by a player that writes the name of each file
    QTemporaryDir sounds;
    ASSERT_TRUE(sounds.isValid());
    for (const char *name : {"dialog-warning.oga"}) {
        QFile f(sounds.filePath(Q(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString log = sounds.filePath(Q("played.log"));
    kit::SoundPlayer &player = kit::SoundPlayer::instance();
    player.setplayer(Q("/bin/sh"), {Q("-c"), Q("echo \"$1\" >> '") + log + u'\'', Q("sh")});
    player.setthemedirs({sounds.path()});
    struct tquiet {
        ~tquiet()
        {
            kit::SoundPlayer::instance().setenabled(false);
            kit::SoundPlayer::instance().setplayer({});
            kit::SoundPlayer::instance().setthemedirs({});
        }
    } quiet;
    auto warnings = [&] {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(QString::fromUtf8(f.readAll()).count(Q("dialog-warning")));
    };
    // each write waited for (the player runs on its own)
    auto played = [&](int n) {
        (void)QTest::qWaitFor([&] { return warnings() >= n; }, 3000);
        QTest::qWait(100);
        return warnings();
    };
    // a journal stored waiting by another station, `daysago` before today
    auto waiting = [&](const char *jtid, int daysago) {
        exec(std::string("insert into journal (jtid,jtdate,jttime,memo,division,approved,usercreate) values ('") +
             jtid + "',curdate()-interval " + std::to_string(daysago) + " day,'10:00:00','From the branch','HO',0,'" +
             s(user) + "')");
    };
    start();
    player.setenabled(true);
    auto *a = openmenu<tfrmapprovejournalfo>("accounting|mnuapprovejournal");
    ASSERT_NE(a, nullptr) << said();
    EXPECT_EQ(a->wgrid->model()->rowCount(), 0);
    EXPECT_EQ(a->wbuttonsdetail->page(), 1);
    EXPECT_EQ(a->wbuttonsdetail->pagecount(), 1);
    EXPECT_EQ(s(a->wrefreshtime->text()), "5");
    EXPECT_TRUE(a->ttimer1->isActive());
    EXPECT_EQ(a->ttimer1->interval(), 5 * 60000);
    EXPECT_EQ(played(1), 0);

    typetab(a, a->wrefreshtime, "0");
    EXPECT_FALSE(a->ttimer1->isActive());
    waiting("JB-001", 0);
    QTest::qWait(1000);
    EXPECT_EQ(a->wgrid->model()->rowCount(), 0);

    typetab(a, a->wrefreshtime, "2");
    ASSERT_TRUE(a->ttimer1->isActive());
    EXPECT_EQ(a->ttimer1->interval(), 2 * 60000);
    a->ttimer1->setInterval(200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return a->wgrid->model()->rowCount() == 1; }, 5000)) << s(gridrows(a->wgrid));
    EXPECT_EQ(played(1), 1);
    QTest::qWait(1000); // rounds with the same journal
    EXPECT_EQ(a->wgrid->model()->rowCount(), 1);
    EXPECT_EQ(played(2), 1);
    // the second, of yesterday, comes before the first, which stays the
    // current one
    kit::SqlQuery *list = a->detailquery();
    EXPECT_EQ(s(list->fieldByName(Q("jtid"))->asString()), "JB-001");
    waiting("JB-002", 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return a->wgrid->model()->rowCount() == 2; }, 5000)) << s(gridrows(a->wgrid));
    EXPECT_EQ(played(2), 2);
    EXPECT_EQ(s(list->fieldByName(Q("jtid"))->asString()), "JB-001");
    EXPECT_EQ(list->currentDisplayRow(), 1);

    // the journal picked stays the current one round after round, and one
    // being ticked is not read away under the supervisor's hand
    ASSERT_TRUE(clickcell(a->wgrid, 0, 0));
    const QString picked = list->fieldByName(Q("jtid"))->asString();
    EXPECT_EQ(s(picked), "JB-002");
    QTest::qWait(700);
    EXPECT_EQ(s(list->fieldByName(Q("jtid"))->asString()), s(picked));
    answer = QMessageBox::Yes;
    click(a->wbuttonsdetail->button(dbb_edit));
    ASSERT_TRUE(clickcell(a->wgrid, list->currentDisplayRow(), column(a->wgrid, "approved")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QApplication::processEvents();
    QTest::qWait(700);
    EXPECT_TRUE(list->editing());
    EXPECT_EQ(s(list->fieldByName(Q("jtid"))->asString()), s(picked));
    EXPECT_EQ(list->fieldByName(Q("approved"))->asInteger(), 1);
    click(a->wbuttonsdetail->button(dbb_cancel));
    EXPECT_FALSE(list->editing());
    EXPECT_EQ(value("select group_concat(approved) from journal where jtid like 'JB-%'"), "0,0");
    EXPECT_EQ(played(3), 2);

    typetab(a, a->wrefreshtime, "1");
    EXPECT_TRUE(a->ttimer1->isActive());
    EXPECT_EQ(a->ttimer1->interval(), 60000);
    QPointer<tfrmapprovejournalfo> open(a);
    answer = QMessageBox::Yes;
    click(a->wbuttonsdetail->button(dbb_close));
    (void)QTest::qWaitFor([&] { return !open || open->isclosed(); }, 3000);
    ASSERT_TRUE(!open || open->isclosed());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(open.isNull()) << "the closed window is still there";
    a = openmenu<tfrmapprovejournalfo>("accounting|mnuapprovejournal");
    ASSERT_NE(a, nullptr) << said();
    EXPECT_EQ(s(a->wrefreshtime->text()), "1");
    EXPECT_TRUE(a->ttimer1->isActive());
    EXPECT_EQ(a->ttimer1->interval(), 60000);
    EXPECT_EQ(a->wgrid->model()->rowCount(), 2);
    EXPECT_EQ(played(3), 3);
}

} // namespace

