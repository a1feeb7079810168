// The financial statements through the program, as the bookkeeper of a new
// shop reads its first quarter: the shop is a division of its own with a
// retained-earnings account of its own, its documents posted by the ledger
// (capital and a sale of last year, then March's sale, expense, collection,
// a supplier's credit, a deposit paid and returned, and a sale still
// waiting for approval); the head office earns an other revenue the same
// March. The balance sheet, the profit and loss, the cash account's ledger
// and the cash flow are opened from the accounting menu, their dates and
// divisions typed, each run printed to a PDF file and read back; every
// figure below is worked by hand from the documents.
#include "ledger/journal/journallines.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QRegularExpression>
#include <QTimeEdit>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using F = treportfilter;

class StatementWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // the shop and its own retained earnings (master rows)
        exec("insert into account (id,name,accountgroup,accountcategory,accounttype) values "
             "('31.003','Retained earnings shop','31',2,17)");
        exec("insert into division (id,description,parent,isgroup,retainedearningacc,exchangerateacc) values "
             "('SH','Corner shop','',0,'31.003','42.004')");
        post({
            {"SH/JE-A", "2025-11-10 10:00:00", "SH", "11.001", "31.001", 1000000}, // capital put in
            {"SH/JE-B", "2025-12-15 11:00:00", "SH", "11.001", "41.001", 300000},  // last year's sale
            {"SH/JE-C", "2026-03-05 09:00:00", "SH", "12.001", "41.001", 500000},  // a sale on terms
            {"SH/JE-D", "2026-03-05 16:00:00", "SH", "59.001", "11.001", 120000},  // an expense paid
            {"SH/JE-E", "2026-03-06 10:00:00", "SH", "11.001", "12.001", 250000},  // half collected
            {"SH/JE-F", "2026-03-06 11:00:00", "SH", "11.001", "41.001", 999},     // not approved
            {"SH/JE-G", "2026-03-07 10:00:00", "SH", "11.001", "21.002", 400000},  // a supplier's credit
            {"SH/JE-H", "2026-03-08 10:00:00", "SH", "12.002", "11.001", 70000},   // a deposit paid
            {"SH/JE-I", "2026-03-09 10:00:00", "SH", "11.001", "12.002", 70000},   // and returned
            {"I/JE-K", "2026-03-05 10:00:00", "HO", "11.001", "42.001", 80000},    // the head office's
        });
        approve("SH/JE-F", false);
    }
    struct Doc {
        const char *id, *when, *division, *debit, *credit;
        double amount;
    };
    // Journal documents of one debit and one credit, posted by the ledger.
    void post(const std::vector<Doc> &docs)
    {
        kit::tmysqlconnection c;
        ztest::connectserveradministrator(c, db.toStdString());
        ASSERT_TRUE(c.connected());
        for (const Doc &d : docs) {
            tjournalheader h;
            h.jtid = Q(d.id);
            h.jtdate = QDateTime::fromString(Q(d.when), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            h.division = Q(d.division);
            h.reftransaction = Q(d.id);
            h.memo = Q(d.id);
            h.usercreate = user;
            tjournalbuilder j;
            j.debit(Q(d.debit), d.amount);
            j.credit(Q(d.credit), d.amount);
            writejournal(c, h, j.lines());
        }
        c.executeDirect(QStringLiteral("COMMIT"));
    }
    void approve(const char *id, bool approved)
    {
        kit::tmysqlconnection c;
        ztest::connectserveradministrator(c, db.toStdString());
        approvejournal(c, Q(id), approved, user);
        c.executeDirect(QStringLiteral("COMMIT"));
    }
    // The report window of `unit` among those open.
    treportframefo *window(const char *unit)
    {
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().unit) == unit)
                return r;
        return nullptr;
    }
    treportframefo *open(const char *path, const char *unit)
    {
        openmenu<treportframefo>(path);
        treportframefo *w = window(unit);
        EXPECT_NE(w, nullptr) << unit << "\n" << s(messages.join(u'\n'));
        return w;
    }
    QString print(treportframefo *w, const char *name)
    {
        return printtopdf(Q(name), [&] {
            activate(w);
            w->setFocus();
            key(w, Qt::Key_F7);
        });
    }
    // The division box emptied and `text` typed into it.
    void division(treportframefo *w, const char *text)
    {
        QLineEdit *box = w->listedit(F::division);
        ASSERT_NE(box, nullptr);
        activate(box);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        if (*text)
            QTest::keyClicks(box, Q(text));
        key(w, Qt::Key_Tab);
    }
    // A day typed alone into a box of a moment (a click selects what it
    // shows, the date's digits, Tab): it stands for the day's end.
    void typeday(treportframefo *w, kit::DateEdit *box, const QDate &day)
    {
        activate(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 4, box->height() / 2));
        QTest::keyClicks(box, datedigits(box->editPicture().section(u' ', 0, 0), day));
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(box->text()), s(day.toString(QStringLiteral("dd-MM-yyyy"))) + " 23:59:59");
    }
    // A time of day typed into its box section by section, Tab.
    void typetime(treportframefo *w, QTimeEdit *box, const QTime &when)
    {
        activate(box);
        box->setFocus();
        const std::pair<QDateTimeEdit::Section, const char *> sections[] = {
            {QDateTimeEdit::HourSection, "HH"}, {QDateTimeEdit::MinuteSection, "mm"},
            {QDateTimeEdit::SecondSection, "ss"}};
        for (const auto &[section, format] : sections)
            if (box->displayedSections() & section) {
                box->setSelectedSection(section);
                QTest::keyClicks(box, when.toString(Q(format)));
            }
        key(w, Qt::Key_Tab);
        EXPECT_EQ(box->time(), when);
    }
    // A line of a printout: its words (spaced as they may be) and then its
    // amount as printed; or, with `present` false, no line of those words.
    static void printed(const QString &text, const char *words, const char *amount, bool present = true)
    {
        QStringList parts;
        for (const QString &w : Q(words).split(u' ', Qt::SkipEmptyParts))
            parts << QRegularExpression::escape(w);
        const QString head = QStringLiteral("(^|\\n)\\s*") + parts.join(QStringLiteral("\\s+"));
        if (!present) {
            EXPECT_FALSE(QRegularExpression(head + QStringLiteral("\\s")).match(text).hasMatch())
                << words << "\n" << s(text);
            return;
        }
        const QRegularExpression line(head + QStringLiteral("\\s+") + QRegularExpression::escape(Q(amount)) +
                                      QStringLiteral("\\s*(\\n|$)"));
        EXPECT_TRUE(line.match(text).hasMatch()) << words << " " << amount << "\n" << s(text);
    }
};

// The shop's balance sheet as of 5 March, the day typed alone: its end
// counts (the expense of 16:00 in), the cash 1,000,000 + 300,000 - 120,000
// and the receivable 500,000; the shop's retained earnings, which no line
// names, carry March's 500,000 - 120,000 and not last year's 300,000 (the
// sheet is 300,000 short of balancing until the year is closed). At 15:00
// the expense is not yet in. At the end of March, without the accounts of
// no balance: the deposit paid and returned goes, the supplier's 400,000
// is owed. Every division: each retained-earnings account its own
// divisions' profit (the head office's 80,000 on 31.002).
TEST_F(StatementWalk, TheBalanceSheetAsOfADayOrAMomentWithEachDivisionsOwnProfit)
{
    start();
    treportframefo *sheet = open("accounting|balancesheet", "repbalancesheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->wdate, nullptr);
    ASSERT_NE(sheet->wfilter, nullptr);
    division(sheet, "SH");
    typeday(sheet, sheet->wdate, QDate(2026, 3, 5));
    const QString day = print(sheet, "walk-sheet-day");
    printed(day, "11.001 Cash", "1,180,000.00");
    printed(day, "12.001 Accounts receivable", "500,000.00");
    printed(day, "TOTAL ASSETS", "1,680,000.00");
    printed(day, "21.002 Trade payables", "", false);
    printed(day, "31.001 Owner's capital", "1,000,000.00");
    printed(day, "31.003 Retained earnings shop", "380,000.00");
    printed(day, "31.002 Retained earnings", "", false);
    printed(day, "Total capital", "1,380,000.00");
    printed(day, "TOTAL LIABILITIES AND CAPITAL", "1,380,000.00");

    typedatetime(sheet, sheet->wdate, QDateTime(QDate(2026, 3, 5), QTime(15, 0)));
    EXPECT_EQ(sheet->wdate->dateTime(), QDateTime(QDate(2026, 3, 5), QTime(15, 0)));
    const QString moment = print(sheet, "walk-sheet-moment");
    printed(moment, "11.001 Cash", "1,300,000.00");
    printed(moment, "31.003 Retained earnings shop", "500,000.00");
    printed(moment, "TOTAL ASSETS", "1,800,000.00");

    typeday(sheet, sheet->wdate, QDate(2026, 3, 31));
    const QString month = print(sheet, "walk-sheet-month");
    // 1,300,000 - 120,000 + 250,000 + 400,000 - 70,000 + 70,000
    printed(month, "11.001 Cash", "1,830,000.00");
    printed(month, "12.001 Accounts receivable", "250,000.00");
    printed(month, "12.002 Other receivables", "0.00");
    printed(month, "TOTAL ASSETS", "2,080,000.00");
    printed(month, "21.002 Trade payables", "400,000.00");
    printed(month, "31.003 Retained earnings shop", "380,000.00");
    printed(month, "TOTAL LIABILITIES AND CAPITAL", "1,780,000.00");
    // without the accounts of no balance, chosen by the keys
    activate(sheet->wfilter);
    sheet->wfilter->setFocus();
    QTest::keyClick(sheet->wfilter, Qt::Key_Down);
    ASSERT_EQ(sheet->wfilter->currentIndex(), 1);
    const QString nonzero = print(sheet, "walk-sheet-nonzero");
    printed(nonzero, "12.002 Other receivables", "", false);
    printed(nonzero, "11.001 Cash", "1,830,000.00");
    printed(nonzero, "TOTAL ASSETS", "2,080,000.00");
    printed(nonzero, "31.003 Retained earnings shop", "380,000.00");

    // every division: the demo's opening stock against the owner's capital
    // besides, read from the stock it opened
    const std::string opening = value("select sum(invin*invvalue) from inventory where transtype=99");
    ASSERT_FALSE(opening.empty());
    const double stock = std::stod(opening);
    division(sheet, "");
    const QString all = print(sheet, "walk-sheet-all");
    auto money = [](double v) { return QLocale(QLocale::English).toString(v, 'f', 2); };
    printed(all, "11.001 Cash", "1,910,000.00");
    printed(all, "13.001 Merchandise inventory", s(money(stock)).c_str());
    printed(all, "31.001 Owner's capital", s(money(1000000 + stock)).c_str());
    printed(all, "31.002 Retained earnings", "80,000.00");
    printed(all, "31.003 Retained earnings shop", "380,000.00");

    // what is no moment is refused naming the format, and the moment stays
    const QDateTime asof = sheet->wdate->dateTime();
    for (const char *wrong : {"ab", "-1", "99999999", "311399 1000", ""}) {
        SCOPED_TRACE(wrong);
        messages.clear();
        activate(sheet->wdate);
        QTest::mouseClick(sheet->wdate, Qt::LeftButton, {}, QPoint(sheet->wdate->width() / 4, sheet->wdate->height() / 2));
        QTest::keyClick(sheet->wdate, Qt::Key_Delete);
        QTest::keyClicks(sheet->wdate, Q(wrong));
        key(sheet, Qt::Key_Tab);
        // an emptied box shows its moment again, without a word
        EXPECT_EQ(messages.join(u'|').contains(QStringLiteral("type it as dd-mm-yy hh:nn:ss")), *wrong != 0)
            << s(messages.join(u'|'));
        EXPECT_EQ(sheet->wdate->dateTime(), asof);
        EXPECT_EQ(s(sheet->wdate->text()), "31-03-2026 23:59:59");
    }
    messages.clear();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// The shop's profit and loss: March's sale of 500,000 against the expense
// of 120,000 (the sale waiting for approval not in); from December on last
// year's 300,000 sale too; 5 March from midnight to 15:00, typed to the
// second, only the morning's sale. The head office's revenue never.
TEST_F(StatementWalk, TheProfitAndLossOfAPeriodOrAShiftCountsOnlyItsApprovedLines)
{
    start();
    treportframefo *pl = open("accounting|profitloss", "repincomestat");
    ASSERT_NE(pl, nullptr);
    ASSERT_NE(pl->wdate1, nullptr);
    ASSERT_NE(pl->wtime2, nullptr);
    division(pl, "SH");
    struct Period {
        const char *name;
        QDate from, to;
        QTime fromtime, totime;
        const char *sales, *expense, *profit;
    } const periods[] = {
        {"March", {2026, 3, 1}, {2026, 3, 31}, {0, 0}, {0, 0}, "500,000.00", "-120,000.00", "380,000.00"},
        {"since December", {2025, 12, 1}, {2026, 3, 31}, {0, 0}, {0, 0}, "800,000.00", "-120,000.00", "680,000.00"},
        {"the morning of 5 March", {2026, 3, 5}, {2026, 3, 5}, {0, 0}, {15, 0}, "500,000.00", nullptr, "500,000.00"},
    };
    for (const Period &p : periods) {
        SCOPED_TRACE(p.name);
        typedate(pl, pl->wdate1, p.from);
        typedate(pl, pl->wdate2, p.to);
        if (pl->wtime1)
            typetime(pl, pl->wtime1, p.fromtime);
        typetime(pl, pl->wtime2, p.totime);
        const QString text = print(pl, "walk-profitloss");
        printed(text, "41.001 Sales", p.sales);
        if (p.expense)
            printed(text, "59.001 Other expenses", p.expense);
        else
            printed(text, "59.001 Other expenses", "", false);
        printed(text, "42.001 Other revenues", "", false);
        printed(text, "NET PROFIT", p.profit);
    }
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// The shop's cash in its ledger over March, the account typed: 1,300,000
// before the month (last year's capital and sale), then each approved line
// with the balance after it, to 1,830,000; from 6 March on, the 5th's
// expense is in the opening. An account the list lacks, or letters, are
// refused and run nothing.
TEST_F(StatementWalk, TheCashLedgerOpensWithWhatCameBeforeAndRunsLineByLine)
{
    start();
    treportframefo *gl = open("accounting|generalledger", "repgeneralledger");
    ASSERT_NE(gl, nullptr);
    ASSERT_NE(gl->waccount, nullptr);
    division(gl, "SH");
    typedate(gl, gl->wdate1, QDate(2026, 3, 1));
    typedate(gl, gl->wdate2, QDate(2026, 3, 31));
    activate(gl->waccount);
    gl->waccount->setFocus();
    gl->waccount->lineEdit()->selectAll();
    QTest::keyClicks(gl->waccount, Q("11.001"));
    key(gl, Qt::Key_Tab);
    const QString march = print(gl, "walk-ledger-march");
    for (const char *line : {"Account 11.001 1,300,000.00", "SH/JE-D SH/JE-D 0.00 120,000.00 1,180,000.00",
                             "SH/JE-E SH/JE-E 250,000.00 0.00 1,430,000.00",
                             "SH/JE-G SH/JE-G 400,000.00 0.00 1,830,000.00",
                             "SH/JE-H SH/JE-H 0.00 70,000.00 1,760,000.00",
                             "SH/JE-I SH/JE-I 70,000.00 0.00 1,830,000.00", "Closing balance 1,830,000.00"}) {
        QStringList parts;
        for (const QString &w : Q(line).split(u' '))
            parts << QRegularExpression::escape(w);
        EXPECT_TRUE(QRegularExpression(parts.join(QStringLiteral("\\s+"))).match(march).hasMatch()) << line;
    }
    EXPECT_FALSE(march.contains(QStringLiteral("SH/JE-F"))) << "the line not approved";
    EXPECT_FALSE(march.contains(QStringLiteral("I/JE-K"))) << "the head office's";
    typedate(gl, gl->wdate1, QDate(2026, 3, 6));
    const QString later = print(gl, "walk-ledger-later");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Account 11.001\\s+1,180,000\\.00")).match(later).hasMatch())
        << s(later);
    EXPECT_FALSE(later.contains(QStringLiteral("SH/JE-D")));

    for (const char *wrong : {"99.999", "abc", "-1", ""}) {
        SCOPED_TRACE(wrong);
        messages.clear();
        activate(gl->waccount);
        gl->waccount->setFocus();
        gl->waccount->lineEdit()->selectAll();
        QTest::keyClick(gl->waccount, Qt::Key_Delete);
        QTest::keyClicks(gl->waccount, Q(wrong));
        int reports = 0;
        onmodal([&reports](QWidget &m) {
            if (!m.findChild<QComboBox *>(QStringLiteral("cactions")))
                return false;
            ++reports;
            m.close();
            return true;
        }, 20, gl);
        activate(gl);
        gl->setFocus();
        key(gl, Qt::Key_F7);
        QApplication::processEvents();
        EXPECT_EQ(reports, 0);
        EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("Choose an account of the list first.")))
            << s(messages.join(u'|'));
    }
}

// The shop's cash flow over March: the period's profit 380,000, the
// receivables grown by 250,000 (-250,000), the supplier's credit of
// 400,000; the deposit paid and returned and the capital of last year
// give no row. 1,300,000 of cash before the month and 1,830,000 at its
// end, as the ledger has it.
TEST_F(StatementWalk, TheCashFlowOfTheMonthEndsWithTheCashOfTheLedger)
{
    start();
    treportframefo *cf = open("accounting|cashflow", "repcashflow");
    ASSERT_NE(cf, nullptr);
    division(cf, "SH");
    typedate(cf, cf->wdate1, QDate(2026, 3, 1));
    typedate(cf, cf->wdate2, QDate(2026, 3, 31));
    const QString text = print(cf, "walk-cashflow");
    printed(text, "Cash at the beginning", "1,300,000.00");
    printed(text, "Cash flow from operating activities Profit or loss of the period", "380,000.00");
    printed(text, "Cash flow from operating activities Increase in trade receivables", "-250,000.00");
    printed(text, "Cash flow from operating activities Increase in trade payables", "400,000.00");
    for (const char *none : {"receivables", "capital", "inventory"})
        EXPECT_EQ(text.count(Q(none)), none == std::string("receivables") ? 1 : 0) << none;
    printed(text, "Net change in cash", "530,000.00");

    // what is no date is refused naming the format, and the dates stay
    for (kit::DateEdit *box : {cf->wdate1, cf->wdate2})
        for (const char *wrong : {"ab", "-1", "999999", "31139999", ""}) {
            SCOPED_TRACE(s(box->objectName()) + " " + wrong);
            const QDate before = box->date();
            messages.clear();
            activate(box);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 4, box->height() / 2));
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, Q(wrong));
            key(cf, Qt::Key_Tab);
            // an emptied box shows its date again, without a word
            EXPECT_EQ(messages.join(u'|').contains(QStringLiteral("type it as dd-mm-yy")), *wrong != 0)
                << s(messages.join(u'|'));
            EXPECT_EQ(box->date(), before);
            EXPECT_EQ(s(box->text()), s(before.toString(QStringLiteral("dd-MM-yyyy"))));
        }
    const QString again = print(cf, "walk-cashflow-again");
    printed(again, "Cash at the end", "1,830,000.00");
    printed(text, "Cash at the end", "1,830,000.00");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// A clerk of the shop alone (divisions "SH") who may see the cash and
// bank group only: with the division box empty every statement is the
// shop's (the head office's 80,000 and the demo's stock nowhere); the head
// office typed is dropped from the box; in the ledger an account outside
// the cash group is refused.
TEST_F(StatementWalk, AShopClerkSeesTheShopsFiguresAndOnlyTheAccountsOfTheGroupsAllowed)
{
    start();
    const QString clerk = QStringLiteral("stc") + QString::number(::getpid()), pw = QStringLiteral("Shop-4711");
    struct Drop {
        std::string who;
        ~Drop()
        {
            ztest::RawConnection raw;
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + who + "'@'" + h + "'");
        }
    } drop{s(clerk)};
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("003001"), Q("SH")}, {QStringLiteral("100023"), Q("11")}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));

    treportframefo *sheet = open("accounting|balancesheet", "repbalancesheet");
    ASSERT_NE(sheet, nullptr);
    division(sheet, "HO;SH");
    EXPECT_EQ(s(sheet->listedit(F::division)->text()), "SH");
    division(sheet, "");
    typeday(sheet, sheet->wdate, QDate(2026, 3, 31));
    const QString month = print(sheet, "walk-clerk-sheet");
    printed(month, "11.001 Cash", "1,830,000.00");
    printed(month, "13.001 Merchandise inventory", "", false);
    printed(month, "31.001 Owner's capital", "1,000,000.00");
    printed(month, "31.002 Retained earnings", "", false);
    printed(month, "31.003 Retained earnings shop", "380,000.00");

    treportframefo *pl = open("accounting|profitloss", "repincomestat");
    ASSERT_NE(pl, nullptr);
    division(pl, "");
    typedate(pl, pl->wdate1, QDate(2026, 3, 1));
    typedate(pl, pl->wdate2, QDate(2026, 3, 31));
    const QString profit = print(pl, "walk-clerk-profitloss");
    printed(profit, "42.001 Other revenues", "", false);
    printed(profit, "NET PROFIT", "380,000.00");

    treportframefo *cf = open("accounting|cashflow", "repcashflow");
    ASSERT_NE(cf, nullptr);
    division(cf, "HO");
    EXPECT_EQ(s(cf->listedit(F::division)->text()), "");
    typedate(cf, cf->wdate1, QDate(2026, 3, 1));
    typedate(cf, cf->wdate2, QDate(2026, 3, 31));
    const QString flow = print(cf, "walk-clerk-cashflow");
    printed(flow, "Cash at the beginning", "1,300,000.00");
    printed(flow, "Cash at the end", "1,830,000.00");

    treportframefo *gl = open("accounting|generalledger", "repgeneralledger");
    ASSERT_NE(gl, nullptr);
    division(gl, "");
    typedate(gl, gl->wdate1, QDate(2026, 3, 1));
    typedate(gl, gl->wdate2, QDate(2026, 3, 31));
    for (const auto &[account, allowed] : {std::pair{"12.001", false}, std::pair{"11.001", true}}) {
        SCOPED_TRACE(account);
        messages.clear();
        activate(gl->waccount);
        gl->waccount->setFocus();
        gl->waccount->lineEdit()->selectAll();
        QTest::keyClicks(gl->waccount, Q(account));
        key(gl, Qt::Key_Tab);
        if (!allowed) {
            activate(gl);
            gl->setFocus();
            key(gl, Qt::Key_F7);
            QApplication::processEvents();
            EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("Choose an account of the list first.")))
                << s(messages.join(u'|'));
            continue;
        }
        const QString ledger = print(gl, "walk-clerk-ledger");
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Account 11.001\\s+1,300,000\\.00")).match(ledger).hasMatch())
            << s(ledger);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Closing balance\\s+1,830,000\\.00")).match(ledger).hasMatch())
            << s(ledger);
        EXPECT_FALSE(ledger.contains(QStringLiteral("I/JE-K")));
    }
}

// The shop's journal of 5 and 6 March: the sale, the expense and the
// collection, each debit before its credit, the sale waiting for approval
// and the head office's revenue not; one document typed; the lines of
// another user none.
TEST_F(StatementWalk, TheJournalOfTwoDaysListsTheApprovedLinesDebitFirstAndOneDocumentTyped)
{
    start();
    treportframefo *j = open("accounting|journalreport", "repjournalreport");
    ASSERT_NE(j, nullptr);
    division(j, "SH");
    typedate(j, j->wdate1, QDate(2026, 3, 5));
    typedate(j, j->wdate2, QDate(2026, 3, 6));
    const auto lines = [](const QString &text) {
        QStringList out;
        const QRegularExpression line(QStringLiteral("(SH/JE-\\w|I/JE-\\w)\\s.*?(\\d\\d\\.\\d\\d\\d)\\s.*?([0-9,]+\\.\\d\\d)\\s+([0-9,]+\\.\\d\\d)"));
        for (const QString &l : text.split(u'\n'))
            if (const auto m = line.match(l); m.hasMatch())
                out << m.captured(1) + u' ' + m.captured(2) + u' ' + m.captured(3) + u' ' + m.captured(4);
        return s(out.join(u'|'));
    };
    const QString both = print(j, "walk-journal-days");
    EXPECT_EQ(lines(both), "SH/JE-C 12.001 500,000.00 0.00|SH/JE-C 41.001 0.00 500,000.00|"
                           "SH/JE-D 59.001 120,000.00 0.00|SH/JE-D 11.001 0.00 120,000.00|"
                           "SH/JE-E 11.001 250,000.00 0.00|SH/JE-E 12.001 0.00 250,000.00")
        << s(both);
    ASSERT_NE(j->wid, nullptr);
    type(j->wid, Q("SH/JE-D"));
    key(j, Qt::Key_Tab);
    const QString one = print(j, "walk-journal-one");
    EXPECT_EQ(lines(one), "SH/JE-D 59.001 120,000.00 0.00|SH/JE-D 11.001 0.00 120,000.00") << s(one);
    type(j->wid, QString());
    QTest::keyClick(j->wid, Qt::Key_Delete);
    type(j->listedit(F::usercreate), Q("nobody"));
    key(j, Qt::Key_Tab);
    const QString nobody = print(j, "walk-journal-nobody");
    EXPECT_EQ(lines(nobody), "") << s(nobody);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// A stall of the shop, a division of its own sharing the shop's
// retained-earnings account: 7,000 earned at the last second of last year,
// 3,000 at the first second of this one, stock of 20,000 bought from the
// bank in March. The shared account carries the year's profit of both
// (380,000 + 3,000), and of the stall alone 3,000; the stall's cash flow
// of March shows the stock grown among the operating activities.
TEST_F(StatementWalk, TwoDivisionsSharingARetainedAccountCarryTheYearsProfitOfBothFromItsFirstSecond)
{
    exec("insert into division (id,description,parent,isgroup,retainedearningacc,exchangerateacc) values "
         "('S2','Shop stall','',0,'31.003','42.004')");
    post({{"S2/JE-A", "2025-12-31 23:59:59", "S2", "11.002", "42.001", 7000},
          {"S2/JE-B", "2026-01-01 00:00:00", "S2", "11.002", "42.001", 3000},
          {"S2/JE-C", "2026-03-10 10:00:00", "S2", "13.001", "11.002", 20000}});
    start();
    treportframefo *sheet = open("accounting|balancesheet", "repbalancesheet");
    ASSERT_NE(sheet, nullptr);
    typeday(sheet, sheet->wdate, QDate(2026, 3, 31));
    division(sheet, "SH;S2");
    const QString both = print(sheet, "walk-sheet-shared");
    printed(both, "11.001 Cash", "1,830,000.00");
    printed(both, "11.002 Bank", "-10,000.00");
    printed(both, "13.001 Merchandise inventory", "20,000.00");
    printed(both, "TOTAL ASSETS", "2,090,000.00");
    printed(both, "31.003 Retained earnings shop", "383,000.00");
    division(sheet, "S2");
    const QString stall = print(sheet, "walk-sheet-stall");
    printed(stall, "31.003 Retained earnings shop", "3,000.00");
    printed(stall, "31.001 Owner's capital", "", false);

    treportframefo *cf = open("accounting|cashflow", "repcashflow");
    ASSERT_NE(cf, nullptr);
    division(cf, "S2");
    typedate(cf, cf->wdate1, QDate(2026, 3, 1));
    typedate(cf, cf->wdate2, QDate(2026, 3, 31));
    const QString flow = print(cf, "walk-cashflow-stall");
    printed(flow, "Cash at the beginning", "10,000.00");
    printed(flow, "Cash flow from operating activities Increase in inventory", "-20,000.00");
    printed(flow, "Cash flow from operating activities Profit or loss of the period", "", false);
    printed(flow, "Cash at the end", "-10,000.00");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

} // namespace
