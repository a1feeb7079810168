// The divisions window on a company database: saves never move a counter
// back, formats are checked before anything is written, group divisions
// lock their departments and never become their own ancestors, and the
// user's division and department rights shape both lists.
#include "dataentry/engine/divisioncounter.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/sqlquery.h"
#include "masterdata/divisions.h"
#include "masterdata/masterforms.h"
#include "support/appfixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <QElapsedTimer>

namespace {

// Turns a QString into std::string, so that field values compare directly with literals and with
// what raw().value() returns, and print readably when an expectation fails.
std::string s(const QString &q) { return q.toStdString(); }

// SetUp is not overridden: each test first puts its rows, counters or rights in the database and
// then calls open(), so the window starts from them.
class DivisionsTest : public ztest::MasterDbTest {
protected:
    void TearDown() override
    {
        // The window is destroyed while the base fixture is still up; left to the member's
        // destructor, it would outlive the base TearDown.
        w.reset();
        MasterDbTest::TearDown();
    }
    // Can be called repeatedly in one test. The new window is built before reset() deletes the old
    // one, and both query pointers must be taken again because they belonged to the old window.
    void open()
    {
        w.reset(makemasterform(divisiondef()));
        divisions = w->groupquery();
        departments = w->detailquery();
    }
    // The ASSERTs here return from this helper only, not from the calling test, which runs on
    // after recording the failure.
    void gotodivision(const char *id)
    {
        ASSERT_TRUE(divisions->locate(QStringLiteral("id"), QString::fromLatin1(id)));
        QElapsedTimer t;
        t.start();
        // The department list follows the division row after a delay, so events are pumped until
        // the link has nothing pending. The five-second limit turns a link that never settles into
        // a failure instead of a hang.
        while (w->tfieldparamlink1->pending() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(w->tfieldparamlink1->pending());
    }
    // Rows (id, parent, isgroup) with the posting accounts of the head office.
    void insertdivisions(const std::string &values)
    {
        // The values are spliced in as SQL text, so a quote inside an id must be doubled by the
        // caller. The temporary table is dropped at the end so that the helper can run again on
        // the same connection.
        raw().exec("create temporary table newdiv (id char(10), parent char(10), isgroup int)");
        raw().exec("insert into newdiv values " + values);
        // The join repeats the HO row for each new row to supply both accounts; without an HO
        // division nothing would be inserted.
        raw().exec("insert into division (id,parent,isgroup,retainedearningacc,exchangerateacc) select n.id,n.parent,"
                   "n.isgroup,h.retainedearningacc,h.exchangerateacc from newdiv n join division h on h.id='HO'");
        raw().exec("drop temporary table newdiv");
    }
    std::unique_ptr<tmasterframefo> w;
    // Borrowed from the window in w; valid only until w is reset.
    kit::SqlQuery *divisions = nullptr, *departments = nullptr;
};

TEST_F(DivisionsTest, SavingADivisionNeverMovesBackACounterADocumentAdvanced)
{
    raw().exec("update division set frmsalesid='INV-%0:6.6d', salesidno=41, journalentryidno=7 where id='HO'");
    open();
    gotodivision("HO");
    tdivisioncounter counter(options->wmysql);
    // The draw comes after the window has loaded the row with 41, so the database moves to 42
    // behind the window's back. The number 42 padded to six digits gives INV-000042.
    EXPECT_EQ(s(counter.draw(QStringLiteral("HO"), *documentkind(QStringLiteral("salesidno"))).number), "INV-000042");

    divisions->edit();
    // Only the description is edited; writing the whole loaded row back would return salesidno to
    // 41.
    divisions->fieldByName(QStringLiteral("description"))->setAsString(QStringLiteral("Main office"));
    divisions->post();
    EXPECT_EQ(raw().value("select concat(description,'/',salesidno,'/',useredit) from division where id='HO'"),
              std::string("Main office/42/") + ztest::templateUser());
    // A counter the user sets is written as set.
    divisions->edit();
    // Lowering 7 to 0 is accepted because the user changed this field, while the untouched
    // salesidno stays at 42 in the same save.
    divisions->fieldByName(QStringLiteral("journalentryidno"))->setValue(0);
    divisions->post();
    EXPECT_EQ(raw().value("select concat(salesidno,'/',journalentryidno) from division where id='HO'"), "42/0");
}

TEST_F(DivisionsTest, AFormatThatIsNoNumberFormatOrOverflowsItsColumnIsRefused)
{
    open();
    gotodivision("HO");
    const std::string before = raw().value("select concat(frmpayrollid,'|',frmtaxid) from division where id='HO'");
    // Length is judged on the format text, not on the number it produces: 14 letters plus the 7
    // characters of %0:6.6d make 21, although the resulting number would have just 20.
    struct Case {
        const char *column, *format;
        bool refused;
    } cases[] = {
        {"frmpayrollid", "I/PY-%0:6.6d", false},
        {"frmpayrollid", "I/PY-", true},            // no number: every document the same
        {"frmpayrollid", "I/PY-%s", true},          // not an integer specifier
        {"frmpayrollid", "I/PY-%%", true},          // a percent sign, still no number
        {"frmpayrollid", "ABCDEFGHIJKLMN%0:6.6d", true}, // 21 characters in a 20-character column
        {"frmtaxid", "ABCDEFGHIJKLMN%0:6.6d", false},    // the tax column holds 30
        {"frmpayrollid", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.format);
        messages.clear();
        divisions->edit();
        // Set as a composer or a paste would (the grid's own editor stops at the column's length).
        divisions->fieldByName(QString::fromLatin1(c.column))->setValue(QString::fromLatin1(c.format));
        if (c.refused) {
            EXPECT_ANY_THROW(divisions->post());
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(divisions->editing());
            EXPECT_EQ(s(divisions->fieldByName(QString::fromLatin1(c.column))->asString()), c.format);
            // A refused post leaves the row in edit with the rejected text, so it must be
            // cancelled before the next case starts its own edit.
            divisions->cancel();
        } else {
            divisions->post();
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(raw().value(std::string("select ") + c.column + " from division where id='HO'"), c.format);
        }
    }
    EXPECT_NE(before, "");
}

TEST_F(DivisionsTest, GroupDivisionsLockTheirDepartmentsAndNeverBecomeTheirOwnAncestor)
{
    // The chain is G1, then G2 below it, then B1 below that; putting G1 under G2 would close the
    // loop.
    insertdivisions("('G1','',1),('G2','G1',1),('B1','G2',0)");
    open();
    gotodivision("G1");
    EXPECT_TRUE(w->headergroupcurrent());
    EXPECT_TRUE(departments->readOnly());
    divisions->edit();
    divisions->fieldByName(QStringLiteral("parent"))->setAsString(QStringLiteral("G2"));
    EXPECT_ANY_THROW(divisions->post());
    // value(0) yields an empty string when no message was shown, so that case fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(messages.value(0), getstr(QStringLiteral("str_parentcycle")));
    divisions->cancel();
    EXPECT_EQ(raw().value("select parent from division where id='G1'"), "");

    // A new department of a division belongs to it and is active.
    gotodivision("B1");
    EXPECT_FALSE(departments->readOnly());
    // Only the id is filled in; the division and the active flag have to come from the window.
    departments->append();
    departments->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("D1"));
    departments->post();
    EXPECT_EQ(raw().value("select concat(division,'/',isactive) from departement where id='D1'"), "B1/1");
}

TEST_F(DivisionsTest, DivisionAndDepartmentRightsShapeTheLists)
{
    // The id O'K carries a quote to check that the rights filter copes with one.
    insertdivisions("('G1','',1),('G2','G1',1),('B1','G2',0),('B2','G2',0),('O''K','',0)");
    raw().exec("insert into departement (id,division) values ('D1','B1'),('D2','B1'),('D''3','B1')");
    // An empty right sets no limit, and several ids are separated by semicolons. A right to B1
    // alone also lists its ancestors G2 and G1, but not its sibling B2 or HO. Without the view
    // right the department list is empty even though no department is excluded by id.
    struct Case {
        const char *divisions, *departments, *view, *edit;
        std::vector<std::string> listed, depts;
        bool deptreadonly;
    } cases[] = {
        {"", "", "True", "True", {"B1", "B2", "G1", "G2", "HO", "O'K"}, {"D'3", "D1", "D2"}, false},
        {"B1", "D1;D'3", "True", "False", {"B1", "G1", "G2"}, {"D'3", "D1"}, true},
        {"O'K;B1", "", "False", "True", {"B1", "G1", "G2", "O'K"}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("divisions '") + c.divisions + "', departments '" + c.departments + "'");
        setright("003001", c.divisions);
        setright("004001", c.departments);
        setright("004004", c.view);
        setright("004005", c.edit);
        open();
        std::vector<std::string> listed;
        for (divisions->first(); !divisions->eof(); divisions->next())
            listed.push_back(s(divisions->fieldByName(QStringLiteral("id"))->asString()));
        EXPECT_EQ(listed, c.listed);
        // B1 is listed in every case and is no group division, so a read-only department list here
        // comes from the edit right alone.
        gotodivision("B1");
        std::vector<std::string> depts;
        for (departments->first(); !departments->eof(); departments->next())
            depts.push_back(s(departments->fieldByName(QStringLiteral("id"))->asString()));
        EXPECT_EQ(depts, c.depts);
        EXPECT_EQ(departments->readOnly(), c.deptreadonly);
    }
}

} // namespace

namespace {

// Opening the window and clicking New on the division bar at once gives a
// new row the keyboard types into; the first division is left untouched.
TEST_F(DivisionsTest, NewOnTheDivisionBarRightAfterOpeningTypesIntoANewRow)
{
    open();
    w->resize(1000, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::qWait(50);
    const int before = divisions->recordCount();
    const std::string first = s(divisions->fieldByName(QStringLiteral("id"))->asString());
    QTest::mouseClick(w->wbuttonsgroup->button(dbb_new), Qt::LeftButton);
    // A delayed reload of the departments that ended the insert would show up in the state check
    // below.
    QTest::qWait(800); // past the department list's delay
    EXPECT_EQ(divisions->state(), kit::DataSetState::Insert);
    EXPECT_EQ(w->gridgroup->model()->rowCount(), before + 1);
    // Keys go to whatever has the focus, asked again for each key since typing can move it into a
    // cell editor; the test thus fails if New leaves the focus elsewhere.
    for (const char *c = "SB"; *c; ++c)
        QTest::keyClick(QApplication::focusWidget(), *c);
    // Tab leaves the cell, which brings the typed text into the field while the row itself stays
    // unposted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(divisions->state(), kit::DataSetState::Insert);
    EXPECT_EQ(s(divisions->fieldByName(QStringLiteral("id"))->asString()), "SB");
    // A new division's start values.
    for (const auto &[field, value] : {std::pair{"isgroup", 0}, std::pair{"acumsalesdisc", 0},
                                       std::pair{"updlastsalesmanidtocust", 1}, std::pair{"salesidno", 0}}) {
        // The null check comes first so that an expected 0 must be a value really set, not an
        // empty field read as a number.
        const kit::Field *f = divisions->fieldByName(QString::fromLatin1(field));
        EXPECT_FALSE(f->isNull()) << field;
        EXPECT_EQ(f->asInteger(), value) << field;
    }
    // Drops the unposted row, after which the division that was current at the start must still be
    // there and not in edit.
    divisions->cancel();
    ASSERT_TRUE(divisions->locate(QStringLiteral("id"), QString::fromStdString(first)));
    EXPECT_FALSE(divisions->editing());
}

} // namespace
