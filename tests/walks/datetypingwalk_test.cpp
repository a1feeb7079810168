// Dates typed as a person types them, in the options' edit format (first
// start: day first, "dd-mm-yy"): a click into a date box or a grid's date
// cell and the digits; the date is stored as typed. A date out of range or
// in another order is refused with the format to type, and nothing is
// stored.
#include "admin/frmlogtransaction.h"
#include "finance/frmcustomernote.h"
#include "finance/frmopening.h"
#include "kit/db/field.h"
#include "kit/widgets/dbeditors.h"
#include "kit/db/sqlquery.h"
#include "tests/walks/programwalk.h"

#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class DateTypingWalk : public ztest::ProgramWalk {
protected:
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    treportframefo *window(const char *unit)
    {
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().unit) == unit)
                return r;
        return nullptr;
    }
    // The text a grid shows in a cell of a field.
    static QString cell(kit::DbGrid *grid, int row, const char *field)
    {
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field))
                return grid->model()->index(row, c).data(Qt::DisplayRole).toString();
        return {};
    }
};

TEST_F(DateTypingWalk, ADueDateTypedIntoTheOpeningReceivablesGridDayFirst)
{
    start();
    ASSERT_EQ(s(frmoptionsfo->wformeditdate->currentText()), "dd-mm-yy");
    auto *ob = openmenu<tfrmcustomerbalancefo>("sales|customerbalance");
    ASSERT_NE(ob, nullptr) << s(messages.join(u'\n'));
    answerprompt(QStringLiteral("OB-D1"));
    click(ob->btncreate);
    ASSERT_FALSE(ob->wtransid->text().isEmpty()) << s(messages.join(u'\n'));
    firstline(ob->wgrid);
    ASSERT_TRUE(typecell(ob->wgrid, 0, "customerid", QStringLiteral("C0002")));
    ASSERT_TRUE(typecell(ob->wgrid, 0, "transid", QStringLiteral("OBD-1")));
    ASSERT_TRUE(typecell(ob->wgrid, 0, "balance", QStringLiteral("2500000")));
    kit::Field *due = ob->wgrid->dataSet()->fieldByName(QStringLiteral("duedate"));
    ASSERT_NE(due, nullptr);
    const QVariant before = due->value(); // the row's own first due date
    // a day February has not, and the year typed first: refused, naming the format
    for (const char *wrong : {"31-02-2027", "20270128", "31022027"}) {
        SCOPED_TRACE(wrong);
        messages.clear();
        ASSERT_TRUE(typecell(ob->wgrid, 0, "duedate", QString::fromLatin1(wrong)));
        EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("type it as dd-mm-yy"))) << s(messages.join(u'|'));
        EXPECT_EQ(due->value(), before) << s(due->asDate().toString(Qt::ISODate));
    }
    // the digits of the day, month and year, and the date written out
    messages.clear();
    ASSERT_TRUE(typecell(ob->wgrid, 0, "duedate", QStringLiteral("280127")));
    EXPECT_EQ(due->asDate(), QDate(2027, 1, 28)) << s(messages.join(u'\n'));
    EXPECT_EQ(s(cell(ob->wgrid, 0, "duedate")), "28-01-2027");
    ASSERT_TRUE(typecell(ob->wgrid, 0, "duedate", QStringLiteral("28-01-2027")));
    EXPECT_EQ(due->asDate(), QDate(2027, 1, 28));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    type(ob->waccountid, QStringLiteral("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    EXPECT_EQ(value("select concat(customerid,':',date(salesdate + interval duedays day)) from sales where "
                    "salesid='OBD-1'"),
              "C0002:2027-01-28")
        << s(messages.join(u'\n'));
}

TEST_F(DateTypingWalk, ADocumentDateAndAReportFilterTypedWithAClickAndDigits)
{
    start();
    // a customer's note dated by typing into its date box
    auto *notes = openmenu<tfrmcustomernotefo>("sales|customernote");
    ASSERT_NE(notes, nullptr) << s(messages.join(u'\n'));
    barkey(notes, Qt::Key_F1);
    ASSERT_TRUE(notes->module().header()->editing()) << s(messages.join(u'\n'));
    type(notes->wcustomerid, QStringLiteral("C0002"));
    key(notes, Qt::Key_Return);
    type(notes->wmemo, QStringLiteral("Visit agreed"));
    const QDate before = notes->wdate->date();
    ASSERT_TRUE(before.isValid());
    for (const char *wrong : {"310227", "20270128"}) {
        SCOPED_TRACE(wrong);
        messages.clear();
        activate(notes->wdate);
        QTest::mouseClick(notes->wdate, Qt::LeftButton, {}, QPoint(notes->wdate->width() / 2, 5));
        QTest::keyClicks(notes->wdate, QString::fromLatin1(wrong));
        key(notes, Qt::Key_Tab);
        EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("type it as dd-mm-yy"))) << s(messages.join(u'|'));
        EXPECT_EQ(notes->wdate->date(), before);
        EXPECT_EQ(notes->module().header()->fieldByName(QStringLiteral("transdate"))->asDate(), before);
    }
    messages.clear();
    typedate(notes, notes->wdate, QDate(2026, 12, 7));
    EXPECT_EQ(s(notes->wdate->text()), "07-12-2026");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    key(notes, Qt::Key_F3);
    EXPECT_FALSE(notes->module().header()->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select transdate from customernote where notes='Visit agreed'"), "2026-12-07");

    // a report's from date
    openmenu<treportframefo>("sales|reports|repsalessummary");
    treportframefo *sales = window("repsalessummary");
    ASSERT_NE(sales, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(s(sales->wdate1->text()), s(kit::formatDateTime(sales->wdate1->date(), QStringLiteral("dd-mm-yyyy"))));
    messages.clear();
    typedate(sales, sales->wdate1, QDate(2026, 11, 30));
    EXPECT_EQ(s(sales->wdate1->text()), "30-11-2026");
    activate(sales->wdate1);
    QTest::mouseClick(sales->wdate1, Qt::LeftButton, {}, QPoint(sales->wdate1->width() / 2, 5));
    QTest::keyClicks(sales->wdate1, QStringLiteral("31-11-26"));
    key(sales, Qt::Key_Tab);
    EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("type it as dd-mm-yy"))) << s(messages.join(u'|'));
    EXPECT_EQ(sales->wdate1->date(), QDate(2026, 11, 30));
}

// The day typed into an opening header is the document's at once: the rows
// started next are dated on it (before, they took the day the header showed
// when the document was made), and the header and its invoices are saved
// on it. The log window then lists the day the document was opened again.
TEST_F(DateTypingWalk, TheDayTypedIntoAnOpeningHeaderDatesItsRowsAndTheLogListsTheDayTyped)
{
    start();
    auto *ob = openmenu<tfrmcustomerbalancefo>("sales|customerbalance");
    ASSERT_NE(ob, nullptr) << s(messages.join(u'\n'));
    answerprompt(QStringLiteral("OB-H1"));
    click(ob->btncreate);
    ASSERT_FALSE(ob->wtransid->text().isEmpty()) << s(messages.join(u'\n'));
    const QDate day(2026, 11, 3);
    ASSERT_NE(ob->wdate->date(), day);
    typedate(ob, ob->wdate, day);
    EXPECT_EQ(s(ob->wdate->text()), "03-11-2026");
    firstline(ob->wgrid);
    EXPECT_EQ(s(cell(ob->wgrid, 0, "transdate")), "03-11-2026");
    EXPECT_EQ(s(cell(ob->wgrid, 0, "duedate")), "03-11-2026");
    ASSERT_TRUE(typecell(ob->wgrid, 0, "customerid", QStringLiteral("C0002")));
    ASSERT_TRUE(typecell(ob->wgrid, 0, "transid", QStringLiteral("OBH-1")));
    ASSERT_TRUE(typecell(ob->wgrid, 0, "balance", QStringLiteral("1200000")));
    type(ob->waccountid, QStringLiteral("31.001"));
    key(ob, Qt::Key_Return);
    messages.clear();
    click(ob->btnsave);
    EXPECT_EQ(value("select salesdate from beginbalsales where transid='OB-H1'"), "2026-11-03")
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(customerid,':',salesdate) from sales where salesid='OBH-1'"), "C0002:2026-11-03");
    // opened again: the day read back; the opening is logged today
    answerprompt(QStringLiteral("OB-H1"));
    click(ob->btnrefresh);
    EXPECT_EQ(s(ob->wdate->text()), "03-11-2026") << s(messages.join(u'\n'));

    // The log's range typed by a click and digits, day first: today's rows
    // hold the opening, tomorrow's none; a day that is none is refused with
    // the format to type, and the list stays as it was.
    const QDate today = QDate::currentDate();
    auto *log = openmenu<tfrmlogtransactionfo>("general|logtransaction");
    ASSERT_NE(log, nullptr) << s(messages.join(u'\n'));
    auto listed = [log] {
        QStringList texts;
        QAbstractItemModel *m = log->wgrid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                texts << m->index(r, c).data(Qt::DisplayRole).toString();
        return texts.join(u'|');
    };
    auto run = [&](const QDate &from, const QDate &to) {
        typedate(log, log->wdate1, from);
        typedate(log, log->wdate2, to);
        click(log->btnprocess);
        return log->wgrid->model()->rowCount();
    };
    EXPECT_EQ(run(today.addDays(1), today.addDays(2)), 0);
    EXPECT_GT(run(today, today), 0);
    EXPECT_TRUE(listed().contains(QStringLiteral("OB-H1"))) << s(listed());
    const int rows = log->wgrid->model()->rowCount();
    messages.clear();
    activate(log->wdate1);
    QTest::mouseClick(log->wdate1, Qt::LeftButton, {}, QPoint(log->wdate1->width() / 4, log->wdate1->height() / 2));
    QTest::keyClicks(log->wdate1, QStringLiteral("310227"));
    click(log->btnprocess);
    EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("type it as dd-mm-yy"))) << s(messages.join(u'|'));
    EXPECT_EQ(log->wdate1->date(), today);
    EXPECT_EQ(log->wgrid->model()->rowCount(), rows);
}

} // namespace
