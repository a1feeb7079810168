// The rental master windows on a company database: the fixed states, the
// group's defaults and unit rule, what may not be deleted while rents
// depend on it, the services-only product pick, the command test and the
// find across groups.
#include "rental/rentalforms.h"

#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "kit/widgets/dockform.h"
#include "masterdata/masterforms.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <memory>

namespace {

// Turns Qt text into std::string, so EXPECT_EQ can compare it with plain literals and print it
// readably on failure.
std::string s(const QString &q) { return q.toStdString(); }

// Seeds a small rental stock and reads results back through raw(), so a check sees what reached
// the tables and not merely what a window's query holds.
class RentalFormsDb : public ztest::MasterDbTest {
protected:
    // The base class sets up first, because the inserts below go through its database.
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // In both groups the remaining unit is below the main unit, 0 under 1 and 1 under 2, which
        // is the order the unit rule keeps.
        raw().exec("insert into rentproductgroup (id,name,mainunit,remainingunit) values ('G1','Tables',1,0),"
                   "('G2','Rooms',2,1)");
        // One item for each state from 0 to 3. T1 to T3 share G1, while R9 is alone in G2, so
        // reaching it from the first group means changing groups.
        raw().exec("insert into rentproduct (id,name,groupid,status,productid,execprogram) values "
                   "('T1','Table 1','G1',0,'SVC1','prog %status%.txt'),('T2','Table 2','G1',1,'SVC1',''),"
                   "('T3','Table 3','G1',2,'SVC1',''),('R9','Room 9','G2',3,'SVC2','')");
        // XMIN is derived from XHOUR, so these two form one unit group. XBOX stands by itself and
        // serves as the foreign unit.
        raw().exec("insert into units (unit,quantity,qtyfrom) values ('XHOUR',1,''),('XMIN',0.0166,'XHOUR'),"
                   "('XBOX',1,'')");
        // SVC1 and SVC2 are the services, with category 1. P1 has category 0, so an item may not
        // name it although the product exists.
        raw().exec("insert into product (id,name,category,groupunit,defunit) values "
                   "('SVC1','Hourly table',1,'XHOUR','XHOUR'),('SVC2','Daily room',1,'XHOUR','XHOUR'),"
                   "('P1','Chair',0,'XBOX','XBOX')");
    }
    // The command starter and the clock are static and outlive a test. A starter left behind would
    // still refer to local variables of a test body that has ended, so both are put back here.
    void TearDown() override
    {
        destroyfinders();
        tfrmrentproductfo::commandstarter() = {};
        tfrmrentproductfo::clock() = [] { return QDateTime::currentDateTime(); };
        MasterDbTest::TearDown();
    }
    // The cast checks that the definition yields the expected window class. The caller owns the
    // window, which is therefore destroyed at the end of the test body, before TearDown runs.
    template <class W> std::unique_ptr<W> open(const tmasterdef &d)
    {
        auto *w = dynamic_cast<W *>(makemasterform(d));
        EXPECT_NE(w, nullptr);
        return std::unique_ptr<W>(w);
    }
    // Counts items across the groups, 4 at the start, whereas the window's detail query holds
    // those of the current group.
    std::string itemcount() { return raw().value("select count(*) from rentproduct"); }
};

TEST_F(RentalFormsDb, TheFixedStatesAreNeitherDeletedNorRenumbered)
{
    // Inserted before the window opens so that its query loads the row. The count of 4 below is
    // this state plus the fixed states 0, 1 and 2.
    raw().exec("insert into rentproductstatus (id,name) values (3,'Cleaning')");
    auto w = open<tfrmrentproductstatusfo>(rentproductstatusdef());
    kit::SqlQuery *q = w->detailquery();
    ASSERT_EQ(q->recordCount(), 4);
    EXPECT_TRUE(w->wnote->text().startsWith(QStringLiteral("Standar ID :\n0 : available")));
    w->resize(900, 500);
    w->show();
    // Lets the window lay itself out and paint before the picture is taken.
    QApplication::processEvents();
    ztest::screenshot(w.get(), QStringLiteral("rentproductstatus"));
    for (int id : {0, 1, 2}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(q->locate(QStringLiteral("id"), id));
        // Emptied before each attempt, so the message found below belongs to this deletion.
        messages.clear();
        w->wbuttonsdetail->dodelete();
        EXPECT_EQ(raw().value("select count(*) from rentproductstatus where id=" + std::to_string(id)), "1");
        EXPECT_TRUE(messages.contains(getstr(QStringLiteral("str_rentstatusfixed"))));
        q->edit();
        q->fieldByName(QStringLiteral("id"))->setValue(9);
        EXPECT_ANY_THROW(q->post());
        // The refused post leaves the row in edit with id 9; cancel drops that value before the
        // next edit begins.
        q->cancel();
        EXPECT_EQ(raw().value("select count(*) from rentproductstatus where id=9"), "0");
        // Its name and description may change.
        q->edit();
        q->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("Renamed"));
        q->post();
        EXPECT_EQ(raw().value("select name from rentproductstatus where id=" + std::to_string(id)), "Renamed");
    }
    // A state of the user's own may be renumbered and deleted.
    ASSERT_TRUE(q->locate(QStringLiteral("id"), 3));
    // The counterpart to the loop: id 3 lies outside the fixed range, so the same two actions must
    // succeed. The row stays current after its renumbering, and dodelete needs no new locate.
    q->edit();
    q->fieldByName(QStringLiteral("id"))->setValue(4);
    q->post();
    EXPECT_EQ(raw().value("select name from rentproductstatus where id=4"), "Cleaning");
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(raw().value("select count(*) from rentproductstatus where id in (3,4)"), "0");
    EXPECT_TRUE(static_cast<kit::DockForm *>(w.get())->closeform(kit::ModalResult::Closed));
}

TEST_F(RentalFormsDb, ANewGroupTakesItsDefaultsAndTheRemainingUnitStaysFiner)
{
    auto w = open<tfrmrentproductfo>(rentproductdef());
    kit::SqlQuery *g = w->groupquery();
    g->append();
    // Reads through asFloat so that one helper serves whole and fractional columns.
    auto num = [g](const char *f) { return g->fieldByName(QString::fromLatin1(f))->asFloat(); };
    EXPECT_EQ(num("mainunit"), 0);
    EXPECT_EQ(num("remainingunit"), 0);
    EXPECT_EQ(num("roundmethod"), 0);
    EXPECT_EQ(num("roundlimit"), 0);
    EXPECT_EQ(num("multiplier"), 1);
    EXPECT_EQ(num("defcheckoutstatus"), 2);
    EXPECT_EQ(g->fieldByName(QStringLiteral("limitstart"))->asTime(), QTime(0, 0));
    EXPECT_EQ(g->fieldByName(QStringLiteral("limitend"))->asTime(), QTime(23, 59));
    g->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("G3"));
    // A remaining unit not below the main unit becomes main minus one, but no less than 0: main 4
    // with remaining 4 gives 3, and main 0 with remaining 1 gives 0. A pair already in order, such
    // as 2 and 1, is kept.
    struct Case {
        int main, remaining, want;
    } cases[] = {{1, 1, 0}, {1, 2, 0}, {2, 1, 1}, {2, 0, 0}, {0, 1, 0}, {4, 4, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.main * 10 + c.remaining);
        // The remaining unit goes in first, and the correction is expected once the main unit
        // changes. In the last case main is still 0 when remaining becomes 4; it must survive
        // until main becomes 4, and then turn into 3.
        g->fieldByName(QStringLiteral("remainingunit"))->setValue(c.remaining);
        g->fieldByName(QStringLiteral("mainunit"))->setValue(c.main);
        EXPECT_EQ(num("remainingunit"), c.want);
    }
    g->post();
    // The last case is what gets stored, hence 4/3, followed by the untouched defaults 2 and
    // 23:59.
    EXPECT_EQ(raw().value("select concat(mainunit,'/',remainingunit,'/',defcheckoutstatus,'/',limitend) from "
                          "rentproductgroup where id='G3'"),
              "4/3/2/23:59:00");
    // An item placed in the current group takes it and state 0.
    ASSERT_TRUE(g->locate(QStringLiteral("id"), QStringLiteral("G2")));
    // Passes the new group to the item query at once. Without it the item list could still belong
    // to the former group when the row is appended.
    w->tfieldparamlink1->flush();
    kit::SqlQuery *d = w->detailquery();
    d->append();
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("groupid"))->asString()), "G2");
    EXPECT_EQ(d->fieldByName(QStringLiteral("status"))->asInteger(), 0);
    // An empty code is refused without a message; the row stays.
    messages.clear();
    EXPECT_ANY_THROW(d->post());
    EXPECT_TRUE(messages.isEmpty());
    // The same unsaved row is completed and posted again, which shows that the refusal did not
    // discard it.
    d->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("R1"));
    d->post();
    EXPECT_EQ(raw().value("select concat(groupid,'/',status) from rentproduct where id='R1'"), "G2/0");
    // The new row is written whole when it is changed: its empty cells are
    // empty texts, not nulls the table refuses.
    d->edit();
    d->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("Room 1"));
    d->post();
    EXPECT_EQ(raw().value("select concat(name,'/',defcustomerid,'/',productid) from rentproduct where id='R1'"),
              "Room 1//");
    // So is a group's cleared number.
    ASSERT_TRUE(g->locate(QStringLiteral("id"), QStringLiteral("G3")));
    g->edit();
    // The two columns fall back to different values: the limit to 0, the multiplier to 1.
    g->fieldByName(QStringLiteral("roundlimit"))->clear();
    g->fieldByName(QStringLiteral("multiplier"))->clear();
    g->post();
    EXPECT_EQ(raw().value("select concat(roundlimit,'/',multiplier) from rentproductgroup where id='G3'"), "0/1");
    EXPECT_TRUE(static_cast<kit::DockForm *>(w.get())->closeform(kit::ModalResult::Closed));
}

TEST_F(RentalFormsDb, BusyItemsAndGroupsHoldingItemsAreNotDeleted)
{
    auto w = open<tfrmrentproductfo>(rentproductdef());
    kit::SqlQuery *d = w->detailquery();
    // The window opens on G1, so R9 is not among these rows.
    ASSERT_EQ(d->recordCount(), 3);
    // T2 is in state 1 and T3 in state 2; both must survive.
    for (const char *busy : {"T2", "T3"}) {
        SCOPED_TRACE(busy);
        ASSERT_TRUE(d->locate(QStringLiteral("id"), QString::fromLatin1(busy)));
        messages.clear();
        w->wbuttonsdetail->dodelete();
        EXPECT_EQ(itemcount(), "4");
        EXPECT_TRUE(messages.contains(getstr(QStringLiteral("str_rentproductbusy"))));
    }
    messages.clear();
    // The current group is still G1, which holds its three items.
    w->wbuttonsgroup->dodelete();
    EXPECT_EQ(raw().value("select count(*) from rentproductgroup where id='G1'"), "1");
    EXPECT_TRUE(messages.contains(getstr(QStringLiteral("str_rentgroupnotempty"))));
    // A free item goes; an empty group too.
    ASSERT_TRUE(d->locate(QStringLiteral("id"), QStringLiteral("T1")));
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(itemcount(), "3");
    raw().exec("insert into rentproductgroup (id) values ('G0')");
    // The row was inserted behind the window's back, so its query must be read again before locate
    // can find it.
    w->groupquery()->refresh();
    ASSERT_TRUE(w->groupquery()->locate(QStringLiteral("id"), QStringLiteral("G0")));
    w->wbuttonsgroup->dodelete();
    EXPECT_EQ(raw().value("select count(*) from rentproductgroup where id='G0'"), "0");
    EXPECT_TRUE(static_cast<kit::DockForm *>(w.get())->closeform(kit::ModalResult::Closed));
}

TEST_F(RentalFormsDb, TheCommandTestFillsTheRowsValuesInsideEachArgument)
{
    auto w = open<tfrmrentproductfo>(rentproductdef());
    QString program;
    QStringList arguments;
    int runs = 0;
    // Stands in for the real process start and records what would have been run. It captures
    // locals by reference, so it may be called only while this test body runs.
    tfrmrentproductfo::commandstarter() = [&](const QString &p, const QStringList &a) {
        ++runs;
        program = p;
        arguments = a;
        return kit::ProcessRunner::Result{true, 1, {}};
    };
    // A fixed clock makes the date argument predictable: 14:30 on 5 March 2026 yields 14060326,
    // that is hour 14, then day 06, month 03 and year 26, one day after the clock.
    tfrmrentproductfo::clock() = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 30)); };
    kit::SqlQuery *g = w->groupquery();
    ASSERT_TRUE(g->locate(QStringLiteral("id"), QStringLiteral("G2")));
    // R9 can be located only after the item list has followed the group to G2.
    w->tfieldparamlink1->flush();
    ASSERT_TRUE(w->detailquery()->locate(QStringLiteral("id"), QStringLiteral("R9")));
    bool accepted = true;
    QString command = QStringLiteral("prog %status%.txt %id% %name% %expireddate%");
    tfrmrentproductfo::testcommand(*w, command, accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(program, QStringLiteral("prog"));
    // The state is filled in within a longer argument, so %status%.txt becomes 3.txt. %id% gives
    // the item's product, SVC2, and not its own code R9.
    EXPECT_EQ(arguments, (QStringList{"3.txt", "SVC2", "TEST", "14060326"}));
    // An empty command starts nothing; one that cannot start is left alone.
    QString empty = QStringLiteral("  ");
    tfrmrentproductfo::testcommand(*w, empty, accepted);
    // Still 1 from the first call: a command of blanks counts as empty and never reaches the
    // starter.
    EXPECT_EQ(runs, 1);
    tfrmrentproductfo::commandstarter() = {};
    QString missing = QStringLiteral("/nonexistent/zomrel-no-program %name%");
    messages.clear();
    tfrmrentproductfo::testcommand(*w, missing, accepted);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(static_cast<kit::DockForm *>(w.get())->closeform(kit::ModalResult::Closed));
}

TEST_F(RentalFormsDb, TheProductPickOffersServicesOnlyAndTheFindCrossesGroups)
{
    auto w = open<tfrmrentproductfo>(rentproductdef());
    tfrmfindmasterfo *f = frmfindproductfo();
    ASSERT_NE(f, nullptr);
    // Each flag starts as the opposite of what is expected, so the test also fails if the dialog
    // never appears.
    bool inventory = true, package = true, service = false;
    // The pick blocks in a modal dialog. This call is queued beforehand, runs inside the dialog's
    // own event loop, reads the offered kinds and rejects the dialog; otherwise the test would
    // wait forever.
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<tfrmfindmasterfo *>(QApplication::activeModalWidget())) {
            inventory = d->showinventory();
            package = d->showpackage();
            service = d->showservice();
            d->reject();
        }
    });
    QString value = QStringLiteral("SVC1");
    bool accepted = true;
    tfrmrentproductfo::pickservice(*w, value, accepted);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(inventory);
    EXPECT_FALSE(package);
    EXPECT_TRUE(service);
    // The finder outlives the pick, so the limit to services must be lifted again afterwards.
    EXPECT_TRUE(f->showinventory() && f->showpackage() && f->showservice());

    // An item only another group holds: the lists move to it.
    kit::SqlQuery *g = w->groupquery();
    ASSERT_EQ(s(g->fieldByName(QStringLiteral("id"))->asString()), "G1");
    tfindeventargs a;
    a.afieldname = QStringLiteral("id");
    a.avalue = QStringLiteral("R9");
    a.findstring = QStringLiteral("id='R9'");
    // No flush follows: the find itself has to move the group to G2 and bring the item list along
    // before it stops on R9.
    w->recordfind(*w->wbuttonsdetail, a);
    EXPECT_EQ(s(g->fieldByName(QStringLiteral("id"))->asString()), "G2");
    EXPECT_EQ(s(w->detailquery()->fieldByName(QStringLiteral("id"))->asString()), "R9");
    EXPECT_FALSE(a.shownotfound);
    w->resize(1200, 700);
    w->show();
    QApplication::processEvents();
    ztest::screenshot(w.get(), QStringLiteral("rentproduct"));
    EXPECT_TRUE(static_cast<kit::DockForm *>(w.get())->closeform(kit::ModalResult::Closed));
}

TEST_F(RentalFormsDb, AnItemNamesAServiceAndUnitsOfItsUnitGroup)
{
    auto w = open<tfrmrentproductfo>(rentproductdef());
    kit::SqlQuery *d = w->detailquery();
    ASSERT_TRUE(d->locate(QStringLiteral("id"), QStringLiteral("T1")));
    // SVC2 is saved with its two units in either order. Refused are an unknown product, the
    // non-service P1, XBOX from another unit group and PCS9, which the fixture does not define.
    // Leaving all three fields empty is allowed.
    struct Case {
        const char *product, *mainunit, *remainingunit;
        bool saved;
    } cases[] = {
        {"SVC2", "XHOUR", "XMIN", true}, {"SVC2", "XMIN", "XHOUR", true}, {"NOPE", "", "", false},
        {"P1", "", "", false},
        {"SVC1", "XBOX", "", false},     {"SVC1", "", "PCS9", false}, {"", "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.product);
        messages.clear();
        d->edit();
        d->fieldByName(QStringLiteral("productid"))->setAsString(QString::fromLatin1(c.product));
        d->fieldByName(QStringLiteral("productmainunit"))->setAsString(QString::fromLatin1(c.mainunit));
        d->fieldByName(QStringLiteral("productremainingunit"))->setAsString(QString::fromLatin1(c.remainingunit));
        if (c.saved) {
            d->post();
            EXPECT_EQ(raw().value("select productid from rentproduct where id='T1'"), c.product);
        } else {
            EXPECT_ANY_THROW(d->post());
            // Exactly one message per refusal, unlike the empty code, which is refused silently.
            EXPECT_EQ(messages.size(), 1);
            d->cancel();
        }
    }
    // The unit drop-down lists the units of the current item's product.
    d->edit();
    // The loop last saved an empty product, so the list must follow this unposted value. It holds
    // XHOUR and XMIN, but not XBOX.
    d->fieldByName(QStringLiteral("productid"))->setAsString(QStringLiteral("SVC1"));
    EXPECT_EQ(w->listquery(QStringLiteral("sqlunits"))->recordCount(), 2);
    d->cancel();
    // So does the first item of an empty group while it is entered, and its
    // command test reads the new row.
    raw().exec("insert into rentproductgroup (id) values ('G5')");
    w->groupquery()->refresh();
    ASSERT_TRUE(w->groupquery()->locate(QStringLiteral("id"), QStringLiteral("G5")));
    w->tfieldparamlink1->flush();
    // With no stored item in the group, the values checked below can come only from the row being
    // entered.
    ASSERT_TRUE(d->isEmpty());
    d->append();
    d->fieldByName(QStringLiteral("productid"))->setAsString(QStringLiteral("SVC1"));
    EXPECT_EQ(w->listquery(QStringLiteral("sqlunits"))->recordCount(), 2);
    QStringList arguments;
    tfrmrentproductfo::commandstarter() = [&](const QString &, const QStringList &a) {
        arguments = a;
        return kit::ProcessRunner::Result{true, 1, {}};
    };
    QString command = QStringLiteral("prog %status% %id%");
    bool accepted = true;
    tfrmrentproductfo::testcommand(*w, command, accepted);
    // 0 is the state a new item starts with, and SVC1 the product just typed; neither has been
    // posted.
    EXPECT_EQ(arguments, (QStringList{"0", "SVC1"}));
    // Drops the unfinished item, which has no code and could not be posted, before the window is
    // asked to close.
    d->cancel();
    EXPECT_TRUE(static_cast<kit::DockForm *>(w.get())->closeform(kit::ModalResult::Closed));
}

} // namespace
