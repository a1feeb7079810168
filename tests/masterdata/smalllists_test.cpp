// The simple lists with handlers of their own: units keep the shared
// conversions current and ask before a used unit's quantity changes;
// payment types start as cash; holidays and discount days keep the
// evaluator's day lists in step with what the database holds.
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/calendardays.h"
#include "masterdata/masterforms.h"
#include "masterdata/simplelists.h"
#include "masterdata/units.h"
#include "support/appfixture.h"
#include "reporting/rules/kelvoevaluator.h"
#include "kit/apppath.h"
#include "reporting/engine/kelvoreport.h"
#include "support/testpaths.h"

#include <QDateTime>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// Holds the one list form a test works on. The form goes before the base class tears down, because
// its queries still use the database connection.
class SmallListsTest : public ztest::MasterDbTest {
protected:
    void TearDown() override
    {
        w.reset();
        MasterDbTest::TearDown();
    }
    // Builds the form for a definition and returns its detail query. Opening another list destroys
    // the form held before, so a query pointer from an earlier call must not be used afterwards.
    kit::SqlQuery *open(const tmasterdef &d)
    {
        w.reset(makemasterform(d));
        return w->detailquery();
    }
    std::unique_ptr<tmasterframefo> w;
};

TEST_F(SmallListsTest, UnitChangesReachTheSharedConversionsAndAUsedUnitAsksFirst)
{
    // The company starts with BOX holding 12 PCS.
    kit::SqlQuery *q = open(unitsdef());
    EXPECT_DOUBLE_EQ(options->getunitratio(QStringLiteral("BOX"), QStringLiteral("PCS")), 12);

    // Unused: changed at once, and conversions see it without a new login.
    ASSERT_TRUE(q->locate(QStringLiteral("unit"), QStringLiteral("BOX")));
    // The edit goes through the form's query and not through raw SQL, because it is the form's
    // handlers that carry the new quantity into the shared conversions.
    q->edit();
    q->fieldByName(QStringLiteral("quantity"))->setValue(24.0);
    q->post();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_DOUBLE_EQ(options->getunitratio(QStringLiteral("BOX"), QStringLiteral("PCS")), 24);
    EXPECT_FALSE(w->listquery(QStringLiteral("sqllistunit"))->locate(QStringLiteral("unit"), QStringLiteral("BOX")));

    // Used by a sale line: the question names the unit and the figures.
    raw().exec("set foreign_key_checks=0");
    // Sale S1 and product P1 do not exist, so the key checks are off for this one insert. The
    // setting belongs to the raw connection's session and is put back at once.
    raw().exec("insert into salesdetail (salesid,productid,unit) values ('S1','P1','BOX')");
    raw().exec("set foreign_key_checks=1");
    // No comes first on purpose of the figures: the refused change leaves 24 in place, so the Yes
    // pass starts from the same quantity and its question must name 24 as well.
    for (QMessageBox::StandardButton a : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(a == QMessageBox::Yes ? "Yes" : "No");
        answer = a;
        messages.clear();
        q->edit();
        q->fieldByName(QStringLiteral("quantity"))->setValue(6.0);
        if (a == QMessageBox::No) {
            // A refused post throws and leaves the record in edit with the typed 6, so the user
            // can correct it. The cancel below drops that value before the next pass edits again.
            EXPECT_ANY_THROW(q->post());
            EXPECT_TRUE(q->editing());
            EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("quantity"))->asFloat(), 6.0);
            q->cancel();
        } else
            q->post();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.at(0).contains(QStringLiteral("BOX")));
        EXPECT_TRUE(messages.at(0).contains(QStringLiteral("24")));
        EXPECT_EQ(raw().value("select quantity from units where unit='BOX'"), a == QMessageBox::Yes ? "6" : "24");
        EXPECT_DOUBLE_EQ(options->getunitratio(QStringLiteral("BOX"), QStringLiteral("PCS")),
                         a == QMessageBox::Yes ? 6 : 24);
    }
    // A description change asks nothing; a new unit starts as a base unit.
    messages.clear();
    q->edit();
    q->fieldByName(QStringLiteral("description"))->setAsString(QStringLiteral("Box"));
    q->post();
    EXPECT_TRUE(messages.isEmpty());
    q->append();
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("quantity"))->asFloat(), 1.0);
    q->cancel();
}

TEST_F(SmallListsTest, PaymentTypesStartAsCashWithNoChargeAndListTheKindsInOrder)
{
    const tmasterdef *def = nullptr;
    for (const tmasterdef *d : simplelistdefs())
        if (std::string(d->unit) == "frmpaymenttype")
            def = d;
    ASSERT_NE(def, nullptr);
    raw().exec("insert into paymenttype (id,name,kind,paymentacc,defexpense) values (55,'Card',2,'11.002',3)");
    kit::SqlQuery *q = open(*def);
    // Standing on the card row, with kind 2, an account and a charge of 3, shows that the appended
    // record takes its own defaults and copies nothing from the current row.
    ASSERT_TRUE(q->locate(QStringLiteral("id"), 55));
    q->append();
    EXPECT_EQ(q->fieldByName(QStringLiteral("kind"))->asInteger(), 0);
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("defexpense"))->asFloat(), 0);
    EXPECT_EQ(s(q->fieldByName(QStringLiteral("paymentacc"))->asString()), "");
    q->fieldByName(QStringLiteral("id"))->setValue(56);
    q->fieldByName(QStringLiteral("kind"))->setValue(3);
    q->fieldByName(QStringLiteral("paymentacc"))->setAsString(QStringLiteral("11.001"));
    q->post();
    EXPECT_EQ(raw().value("select concat(kind,'/',paymentacc,'/',defexpense) from paymenttype where id=56"),
              "3/11.001/0");
    kit::DataSet *kinds = w->choicelist(QStringLiteral("wkind"));
    std::vector<std::string> names;
    for (kinds->first(); !kinds->eof(); kinds->next())
        names.push_back(s(kinds->fieldByName(QStringLiteral("name"))->asString()));
    // The position in this list is the stored kind: 0 is cash, 3 is giro, 4 is down payment.
    // Changing the order would give existing rows another meaning.
    EXPECT_EQ(names, (std::vector<std::string>{s(getstr(QStringLiteral("str_cash"))), s(getstr(QStringLiteral("str_cheque"))),
                                               s(getstr(QStringLiteral("str_bank"))), s(getstr(QStringLiteral("str_giro"))),
                                               s(getstr(QStringLiteral("str_downpayment")))}));
    EXPECT_EQ(s(w->wgrid->lookupText(3, 3)), s(getstr(QStringLiteral("str_giro"))));
}

// The refusal needs both halves: kind 4 and an account that parties use for down payments. Kind 4
// on 11.001 is saved, and so is kind 0 on 21.003.
TEST_F(SmallListsTest, ADownPaymentTypeOnAPartysDownPaymentAccountIsRefusedSaying)
{
    const tmasterdef *def = nullptr;
    for (const tmasterdef *d : simplelistdefs())
        if (std::string(d->unit) == "frmpaymenttype")
            def = d;
    ASSERT_NE(def, nullptr);
    kit::SqlQuery *q = open(*def);
    struct Case {
        const char *name;
        int id, kind;
        const char *account;
        bool saved;
    } cases[] = {
        {"down payment on the customers' down-payment account", 60, 4, "21.003", false},
        {"down payment on the suppliers' down-payment account", 61, 4, "14.002", false},
        {"down payment on cash", 62, 4, "11.001", true},
        {"cash on any account", 63, 0, "21.003", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        q->append();
        q->fieldByName(QStringLiteral("id"))->setValue(c.id);
        q->fieldByName(QStringLiteral("name"))->setAsString(QString::fromLatin1(c.name));
        q->fieldByName(QStringLiteral("kind"))->setValue(c.kind);
        q->fieldByName(QStringLiteral("paymentacc"))->setAsString(QString::fromLatin1(c.account));
        if (c.saved) {
            q->post();
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
        } else {
            // Exactly one message is expected, the fixed text with the refused account number
            // appended. The cancel afterwards ends the insert, so the next case can append from a
            // settled state.
            EXPECT_ANY_THROW(q->post());
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(s(messages.first()), s(getstr(QStringLiteral("str_dpaccountisparty")) + QString::fromLatin1(c.account)));
            q->cancel();
        }
        EXPECT_EQ(raw().value("select count(*) from paymenttype where id=" + std::to_string(c.id)), c.saved ? "1" : "0");
    }
}

// The evaluator's day number for a day of July 2031 at midnight, the form in which the day lists
// hold their entries.
double day(int d) { return kit::dayNumberFromDateTime(QDateTime(QDate(2031, 7, d), QTime(0, 0))); }

TEST_F(SmallListsTest, DayListsFollowWhatTheDatabaseHolds)
{
    // The lists are references to the evaluator's shared lists, not copies. They are therefore
    // cleared before a kind is tested and again after it, so no day leaks into another test.
    struct Kind {
        const tmasterdef &def;
        const char *table;
        std::vector<double> &list;
        bool (*is)(double);
    } kinds[] = {{holidaysdef(), "holidays", rules::holidaylist(), rules::isholidaydate},
                 {discountdaysdef(), "discountdays", rules::discountdaylist(), rules::isdiscountdaydate}};
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.table);
        k.list.clear();
        raw().exec(std::string("insert into ") + k.table + " (adate,description) values ('2031-07-02','b')");
        // The row above was inserted past the form, so its day is entered by hand to start with
        // list and table in step.
        k.list.push_back(day(2));
        kit::SqlQuery *q = open(k.def);
        q->append();
        q->fieldByName(QStringLiteral("adate"))->setValue(QDate(2031, 7, 1));
        q->post();
        EXPECT_TRUE(k.is(day(1)));
        // 0.75 of a day is 18:00 on 1 July, which must still find the entry stored for midnight.
        EXPECT_TRUE(k.is(day(1) + 0.75)); // a time of day counts as its whole day

        // Moved onto a day the table has: refused, the lists stay as they were.
        ASSERT_TRUE(q->locate(QStringLiteral("adate"), QDate(2031, 7, 1)));
        q->edit();
        q->fieldByName(QStringLiteral("adate"))->setValue(QDate(2031, 7, 2));
        EXPECT_ANY_THROW(q->post());
        // The refused post can leave an open edit, a pending update or both. Each is dropped if
        // present, so the list is compared with the table and not with a leftover change.
        if (q->editing())
            q->cancel();
        if (q->updatesPending())
            q->cancelUpdates();
        EXPECT_TRUE(k.is(day(1)));
        // Still 1 and 2 July: the old day was not taken out and 2 July was not entered a second
        // time.
        EXPECT_EQ(k.list.size(), 2u);

        // Moved to a free day: the old day leaves, the new one enters, once.
        q->refresh();
        ASSERT_TRUE(q->locate(QStringLiteral("adate"), QDate(2031, 7, 1)));
        q->edit();
        q->fieldByName(QStringLiteral("adate"))->setValue(QDate(2031, 7, 3));
        q->post();
        EXPECT_FALSE(k.is(day(1)));
        EXPECT_TRUE(k.is(day(3)));
        EXPECT_EQ(k.list.size(), 2u);
        // Only the description: nothing changes.
        q->edit();
        q->fieldByName(QStringLiteral("description"))->setAsString(QStringLiteral("c"));
        q->post();
        EXPECT_EQ(k.list.size(), 2u);
        // Deleted: gone from the list.
        q->remove();
        EXPECT_FALSE(k.is(day(3)));
        // The remaining row is 2 July, the one inserted at the start.
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + k.table), "1");
        k.list.clear();
    }
}

} // namespace

namespace {

// A list's report follows the user's four report rights: "021002" saves to a
// file, "021004" previews, "021001" designs, "021003" prints.
TEST_F(SmallListsTest, TheListReportFollowsTheUsersReportRights)
{
    kit::setapppath(zomreltest::stagedPath("/"));
    QTemporaryDir dir;
    const QString pdf = dir.path() + QStringLiteral("/units.pdf");
    setright("021001", "False");
    setright("021002", "True");
    setright("021003", "False");
    setright("021004", "False");
    open(unitsdef());
    EXPECT_TRUE(w->printlist(kelvo::pd_PDF, pdf));
    EXPECT_TRUE(QFile::exists(pdf));
    // The action carries the bit of the one granted right. The dialog bit is set in both halves of
    // this test, whichever right is given.
    EXPECT_EQ(w->TKelvo1->ReportAction, uint(kelvo::ra_save | kelvo::ra_showdialog));

    setright("021002", "False");
    setright("021004", "True");
    // The file of the first run has to go, or the check below would find it and could not tell
    // that the second call wrote nothing.
    QFile::remove(pdf);
    EXPECT_FALSE(w->printlist(kelvo::pd_PDF, pdf));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(w->TKelvo1->ReportAction, uint(kelvo::ra_preview | kelvo::ra_showdialog));
}

} // namespace

// A double click on a cell edits that cell: what is typed next lands in the
// clicked column, not in the row's first one.
TEST_F(SmallListsTest, ADoubleClickEditsTheClickedCell)
{
    kit::SqlQuery *q = open(unitsdef());
    w->resize(900, 500);
    w->show();
    w->activateWindow();
    // Without an active window Qt reports no focus widget, and the in-place editor could not be
    // fetched further down.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(q->locate(QStringLiteral("unit"), QStringLiteral("BOX")));
    kit::DbGrid *grid = w->wgrid;
    const int column = 3; // description
    // The row comes from the query's current display row after the locate, so the test does not
    // depend on where BOX is sorted.
    const QModelIndex cell = grid->model()->index(q->currentDisplayRow(), column);
    // visualRect is in viewport coordinates, so the click has to be sent to the viewport and not
    // to the grid itself.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QApplication::processEvents();
    EXPECT_EQ(q->state(), kit::DataSetState::Edit);
    EXPECT_EQ(grid->currentIndex().column(), column);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Selecting the old text makes the typed word replace it instead of being added to it.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Crate"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Return may already have stored the record; a second post is sent only while the edit is
    // still open.
    if (q->editing())
        q->post();
    EXPECT_EQ(raw().value("select description from units where unit='BOX'"), "Crate");
    // BOX still exists once, so the typed text went neither into the key column nor into a new
    // row.
    EXPECT_EQ(raw().value("select count(*) from units where unit='BOX'"), "1");
}
