// The transaction-log viewer: the date range holds both days whole, the
// user and kind filters are bound values, and the kind shows its name.
#include "admin/frmlogtransaction.h"
#include "app/logtransactions.h"
#include "kit/db/sqlquery.h"
#include "support/appfixture.h"
#include "masterdata/masterforms.h"

#include <QComboBox>
#include "kit/widgets/dateedit.h"
#include <QLineEdit>

namespace {

// Six log rows placed around the edges of three days, and a viewer window opened over them.
class LogViewerTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // Rows 1 and 2 are the first and last second of 1 March, row 5 the second before it, row 4
        // the first second of 3 March. By time they run 5, 1, 2, 6, 3, 4, so sorting by id would
        // show.
        raw().exec("insert into logtransactions (id,userid,summary,transtimestamp,fromtransaction) values "
                   "(1,'anna','LOGIN','2026-03-01 00:00:00',31),"
                   "(2,'anna','LOGOUT','2026-03-01 23:59:59',32),"
                   "(3,'o''brien','DELETE TRANSACTION => ID:S1','2026-03-02 12:00:00',10),"
                   "(4,'bob','BACKUP => FILENAME:x','2026-03-03 00:00:00',99),"
                   "(5,'bob','LOGIN','2026-02-28 23:59:59',31),"
                   "(6,'bob','EDIT TRANSACTION => ID:J1','2026-03-02 08:00:00',1)");
        // The factory's result is cast down to the viewer's class, which holds only because this
        // definition is the viewer's. The fixture owns the window from here.
        w.reset(static_cast<tfrmlogtransactionfo *>(makemasterform(logtransactiondef())));
    }
    void TearDown() override
    {
        // The window goes before the base class's tear-down, the reverse of the order in SetUp.
        w.reset();
        MasterDbTest::TearDown();
    }
    std::unique_ptr<tfrmlogtransactionfo> w;
};

TEST_F(LogViewerTest, TheFiltersSelectTheirRowsInTimeOrder)
{
    EXPECT_EQ(w->detailquery()->recordCount(), 0); // empty until the query runs
    // One run of the filter: users are parted by ";", an empty text means everyone, kind 0 means
    // no kind chosen, and ids holds the expected rows in their order.
    struct {
        const char *from, *to, *users;
        int kind;
        const char *ids;
    } const cases[] = {
        {"2026-03-01", "2026-03-01", "", 0, "1,2"},         // both ends of one day
        {"2026-03-01", "2026-03-02", "", 0, "1,2,6,3"},
        {"2026-02-28", "2026-03-03", "", 31, "5,1"},        // one kind
        {"2026-02-28", "2026-03-03", "", 1, "6"},           // the first kind
        {"2026-02-28", "2026-03-03", "o'brien", 0, "3"},    // a quote in an id is a value
        {"2026-02-28", "2026-03-03", "anna; bob", 0, "5,1,2,6,4"},
        {"2026-02-28", "2026-03-03", "x') or ('1'='1", 0, ""},
        {"2026-03-04", "2026-03-05", "", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to + " " + c.users + " " + std::to_string(c.kind));
        // The window is shared by the cases, so each sets all four filters, empty ones too;
        // otherwise a filter would carry over into the next.
        w->wdate1->setDate(QDate::fromString(c.from, Qt::ISODate));
        w->wdate2->setDate(QDate::fromString(c.to, Qt::ISODate));
        w->wusercreate->setText(QString::fromUtf8(c.users));
        // Chosen by the kind's number stored with the entry, not by its place in the list.
        w->wfromtransaction->setCurrentIndex(w->wfromtransaction->findData(c.kind));
        w->btnprocess_onexecute();
        kit::SqlQuery *q = w->detailquery();
        QStringList ids;
        for (q->first(); !q->eof(); q->next())
            ids << q->fieldByName("id")->asString();
        EXPECT_EQ(ids.join(',').toStdString(), c.ids);
    }
}

TEST_F(LogViewerTest, TheKindColumnShowsTheKindsName)
{
    // Row 4, at midnight with kind 99, is the one row on this day.
    w->wdate1->setDate({2026, 3, 3});
    w->wdate2->setDate({2026, 3, 3});
    w->btnprocess_onexecute();
    ASSERT_EQ(w->detailquery()->recordCount(), 1);
    int kindcolumn = -1;
    // Found by field name, so the grid's columns may change places.
    for (int i = 0; i < w->wgrid->columnCountDefined(); ++i)
        if (w->wgrid->column(i).field == "fromtransaction")
            kindcolumn = i;
    ASSERT_GE(kindcolumn, 0);
    // Asks for the text the cell displays; the field itself holds the number 99.
    EXPECT_EQ(w->wgrid->cellText(w->wgrid->model()->index(0, kindcolumn)), getstr("str_others"));
    // The kinds offered: none chosen, then the 36 kinds.
    EXPECT_EQ(w->wfromtransaction->count(), 37);
    EXPECT_TRUE(w->detailquery()->readOnly());
}

} // namespace
