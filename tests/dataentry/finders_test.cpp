/*
 * Drives the product, customer and account finders through their searches, user rights, modal
 * protocol and saved state. The finders are shared objects fetched through functions such as
 * frmfindproductfo, and they keep their options and allowed groups from one search to the next
 * until destroyfinders frees them. Tests therefore set the options they depend on, call dofind and
 * read the ids back from sqllist. For findmaster, which blocks, a zero timer queued first looks at
 * the open dialog and closes it.
 */
#include "app/menurights.h"
#include "dataentry/frmfindmaster.h"
#include "finderfixture.h"
#include "kit/db/sqlquery.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using rk = tfrmoptionsfo::rightkind;

class Finders : public ztest::FinderTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it makes the database that raw() writes to and the
        // shared module the finders use.
        FinderTest::SetUp();
        raw().exec("insert into productgroup (id,name) values ('G1','Food'),('G2','Tools')");
        // The rows come in near pairs that tell one matching rule from another: P-1, P-10 and XP-1
        // for front and anywhere, A_B and AXB for the underscore. Categories 1 and 2 are service
        // and package, 7 is no known kind, and OLD is inactive. The four backslashes in the source
        // are two in the SQL and one in the stored name.
        raw().exec("insert into product (id,aliasid,name,productgroup,category,isactive,costprice,netpurchase) values "
                   "('P-1','AL1','Rice','G1',0,1,10,9),"
                   "('P-10','AL10','O''Brien soap','G1',0,1,20,18),"
                   "('XP-1','AL3','p-1 copy','G2',0,1,30,27),"
                   "('S-1','','Repair a\\\\b','G2',1,1,0,0),"
                   "('K-1','','100% cotton','G2',2,1,0,0),"
                   "('K-2','','100 cotton','G2',2,1,0,0),"
                   "('A_B','','A_B name','G1',0,1,0,0),"
                   "('AXB','','AXB name','G1',0,1,0,0),"
                   "('Z-7','','odd kind','G1',7,1,0,0),"
                   "('OLD','','Inactive','G1',0,0,0,0)");
    }
    // TearDown calls this before it closes the connection and frees the options module, so the
    // finders go while what they use still exists.
    void cleanup() override { destroyfinders(); }

    tfrmfindmasterfo *product()
    {
        auto *f = frmfindproductfo();
        return f;
    }
    // A list that is not open gives no ids, the same as an open list without rows.
    QStringList ids(tfrmfindmasterfo *f) { return ztest::columnvalues(f->sqllist(), QStringLiteral("id")); }
};

TEST_F(Finders, ProductSearchMatchesAsTheOptionsSay)
{
    struct Case {
        const char *name;
        int column;
        const char *text;
        // partial lets the text be a part of the value, and all then chooses between anywhere and
        // the front. With partial off the whole value has to match, though typed wildcards still
        // count.
        bool partial, all, casesensitive;
        int limit;
        QStringList expected;
    };
    // The limit of 100 is above the nine active products, so it cuts nothing. As a whole value
    // P-1_ finds P-10 but not P-1, because the underscore stands for exactly one character. In
    // 100%cotton the percent sign covers both the "% " of K-1 and the single space of K-2.
    const Case cases[] = {
        {"empty text: every active product by id", 0, "", true, false, false, 100,
         {"AXB", "A_B", "K-1", "K-2", "P-1", "P-10", "S-1", "XP-1", "Z-7"}},
        {"limit keeps the smallest ids", 0, "", true, false, false, 3, {"AXB", "A_B", "K-1"}},
        {"front", 0, "P-1", true, false, false, 100, {"P-1", "P-10"}},
        {"anywhere", 0, "P-1", true, true, false, 100, {"P-1", "P-10", "XP-1"}},
        {"whole value", 0, "P-1", false, false, false, 100, {"P-1"}},
        {"whole value keeps wildcards", 0, "P-1_", false, false, false, 100, {"P-10"}},
        {"case follows the collation", 0, "p-1", false, false, false, 100, {"P-1"}},
        {"case sensitive", 0, "p-1", false, false, true, 100, {}},
        {"a quote is a character", 1, "O'Brien", true, false, false, 100, {"P-10"}},
        {"a backslash is a character", 1, "Repair a\\b", false, false, false, 100, {"S-1"}},
        {"percent typed is a wildcard", 1, "100%cotton", false, false, false, 100, {"K-1", "K-2"}},
        {"underscore typed is a wildcard", 0, "A_B", false, false, false, 100, {"AXB", "A_B"}},
        {"group name column", 2, "Tools", false, false, false, 100, {"K-1", "K-2", "S-1", "XP-1"}},
        {"alias column", 7, "AL1", true, false, false, 100, {"P-1", "P-10"}},
        {"quote and comment cannot change the query", 1, "x' or 1=1 -- ", true, true, false, 100, {}},
    };
    auto *f = product();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The finder is the same object in all cases, so each option is set again; one left out
        // would carry over from the case before.
        f->wcolumns->setCurrentIndex(c.column);
        f->wpartial->setChecked(c.partial);
        (c.all ? f->wall : f->wfront)->setChecked(true);
        f->wcasesensitive->setChecked(c.casesensitive);
        f->wlimitdata->setValue(c.limit);
        f->dofind(QString::fromUtf8(c.text));
        EXPECT_EQ(ids(f), c.expected);
    }
}

TEST_F(Finders, ProductRestrictionsKindsAndCostPrice)
{
    auto *f = product();
    f->wcolumns->setCurrentIndex(0);
    // A limit of 0 means no limit; the nine active products all come back further down.
    f->wlimitdata->setValue(0);

    f->setallowedgroups(QStringLiteral("G2"));
    f->dofind({});
    EXPECT_EQ(ids(f), (QStringList{"K-1", "K-2", "S-1", "XP-1"}));
    // A group id with a quote stays one literal.
    f->setallowedgroups(QStringLiteral("G2';drop table product;--"));
    // Groups are separated by semicolons, so this text is several ids, none of which exists. The
    // list is empty, and the searches that follow need the product table intact.
    f->dofind({});
    EXPECT_TRUE(ids(f).isEmpty());
    // An empty text lifts the restriction again.
    f->setallowedgroups({});

    f->setshowservice(false);
    f->setshowpackage(false);
    f->dofind({});
    // S-1 (category 1) and K-1 and K-2 (category 2) drop out, which leaves six of nine. Z-7 with
    // its unknown category stays, since the switches leave out their own kind instead of listing
    // the permitted ones.
    EXPECT_EQ(ids(f), (QStringList{"AXB", "A_B", "P-1", "P-10", "XP-1", "Z-7"}));
    f->setshowservice(true);
    f->setshowpackage(true);
    f->dofind({});
    EXPECT_EQ(ids(f).size(), 9);

    // Kind names from the kinds list; an unknown kind shows nothing.
    ASSERT_TRUE(f->sqllist()->locate(QStringLiteral("id"), QStringLiteral("S-1")));
    EXPECT_EQ(f->sqllist()->fieldByName(QStringLiteral("prodcategory"))->asString(), getstr("str_service"));
    ASSERT_TRUE(f->sqllist()->locate(QStringLiteral("id"), QStringLiteral("Z-7")));
    EXPECT_EQ(f->sqllist()->fieldByName(QStringLiteral("prodcategory"))->asString(), QString());

    // Without the right "020002" the cost columns are 0.
    ASSERT_TRUE(f->sqllist()->locate(QStringLiteral("id"), QStringLiteral("XP-1")));
    // The stored cost is 30, so a 0 here can come from the missing right alone.
    EXPECT_EQ(f->sqllist()->fieldByName(QStringLiteral("costprice"))->asFloat(), 0.0);
    setrights({{"020002", {rk::boolean, "True"}}});
    // The search is repeated under the new right, and the row has to be located again in the new
    // list.
    f->dofind({});
    ASSERT_TRUE(f->sqllist()->locate(QStringLiteral("id"), QStringLiteral("XP-1")));
    EXPECT_EQ(f->sqllist()->fieldByName(QStringLiteral("costprice"))->asFloat(), 30.0);
    EXPECT_EQ(f->sqllist()->fieldByName(QStringLiteral("netpurchase"))->asFloat(), 27.0);
}

// Allowed groups and find texts that would end a quote early in one SQL
// mode or the other list only the allowed rows, with and without
// NO_BACKSLASH_ESCAPES.
TEST_F(Finders, HostileGroupsAndFindTextsListOnlyTheAllowedRowsInBothQuoteModes)
{
    raw().exec("insert into customergroup (id,description,isgroup) values ('CG1','Retail',0),('CG2','Wholesale',0)");
    raw().exec("insert into customer (id,name,customergroup,address,isactive) values ('C1','Ann','CG1','Main St',1),"
               "('C2','Bob','CG2','High St',1)");
    // MySQL normally reads a backslash in a string as an escape, and under NO_BACKSLASH_ESCAPES as
    // an ordinary character. Quoting that suits one mode can end a string in the wrong place in
    // the other, so the same cases run in both.
    for (const char *mode : {"", "NO_BACKSLASH_ESCAPES"}) {
        SCOPED_TRACE(mode);
        // The mode belongs to the session, so it is set on the connection of the shared module.
        options->wmysql.executeDirect(QStringLiteral("set session sql_mode='%1'").arg(QLatin1String(mode)));
        // The finder is fetched anew in each round because destroyfinders at the end of the round
        // frees the previous one.
        auto *f = product();
        f->wcolumns->setCurrentIndex(0);
        f->wlimitdata->setValue(0);
        f->wpartial->setChecked(true);
        f->wfront->setChecked(true);
        // "\;:pfindtext" is two group ids, a backslash and a text that looks like the search
        // parameter. It must stay text and not be filled with what is searched. Valid ids beside
        // such entries keep working, so G2 still lists its four products, while "G2\" is a
        // different id and lists nothing.
        const struct {
            const char *groups, *text;
            QStringList expected;
        } cases[] = {
            {"\\;:pfindtext", ") or 1=1 #", {}},
            {"\\;:pfindtext", "", {}},
            {"G2;\\;:pfindtext", "", {"K-1", "K-2", "S-1", "XP-1"}},
            {"G1;\\", "P-1", {"P-1", "P-10"}},
            {"\\'", ":pfindtext) or (1=1", {}},
            {"G2\\", "", {}},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.groups) + " / " + c.text);
            f->setallowedgroups(QString::fromUtf8(c.groups));
            f->dofind(QString::fromUtf8(c.text));
            EXPECT_EQ(ids(f), c.expected);
        }
        f->setallowedgroups({});

        // the customer finder's chosen group is a parameter beside the list
        auto *cf = frmfindcustomerfo();
        cf->setallowedgroups(QStringLiteral("\\':pgroup"));
        // The item's data, not its label x, is the group id the search gets. Adding the item by
        // hand passes an id that no group in the table has.
        cf->wgroup->addItem(QStringLiteral("x"), QStringLiteral(") union select id,name,address from supplier #"));
        cf->wgroup->setCurrentIndex(cf->wgroup->count() - 1);
        cf->dofind({});
        EXPECT_EQ(ids(cf), QStringList{});
        cf->setallowedgroups(QStringLiteral("CG2;\\"));
        // The first item stands for all groups, so the allowed groups alone decide here: CG2 lists
        // C2 and the lone backslash matches nothing.
        cf->wgroup->setCurrentIndex(0);
        cf->dofind({});
        EXPECT_EQ(ids(cf), QStringList{"C2"});
        cf->setallowedgroups({});
        destroyfinders();
    }
    // Default gives the session the server's global mode back.
    options->wmysql.executeDirect(QStringLiteral("set session sql_mode=default"));
}

// The program creates its finders at start-up, before anyone logs in: the
// kind names are literals of the session, so they wait for the first search.
TEST_F(Finders, CreatedBeforeTheLoginTheyListKindNamesOnceASessionIsOpen)
{
    // The fixture has already connected, so closing the connection brings back the state before a
    // login.
    options->wmysql.close();
    ASSERT_NO_THROW(createfinders());
    auto *f = product();
    f->dofind({});
    // Searching without a connection must not throw; the list just has no rows.
    EXPECT_TRUE(ids(f).isEmpty());
    options->wmysql.open();
    f->wlimitdata->setValue(0);
    // This is the same finder that was created without a connection, so the kind names must be
    // fetched by the search and not by its creation.
    f->dofind({});
    ASSERT_TRUE(f->sqllist()->locate(QStringLiteral("id"), QStringLiteral("S-1")));
    EXPECT_EQ(f->sqllist()->fieldByName(QStringLiteral("prodcategory"))->asString(), getstr("str_service"));
}

TEST_F(Finders, AllowedGroupsArriveFromTheRightsAfterALogin)
{
    // Right 008001 holds the groups of the product finder and 023001 those of the customer finder.
    // They are set before the finders are first fetched.
    setrights({{"008001", {rk::text, "G1"}}, {"023001", {rk::text, "CG1"}}});
    auto *f = product();
    auto *customers = frmfindcustomerfo();
    EXPECT_EQ(f->allowedgroups(), QStringLiteral("G1")); // read when created
    EXPECT_EQ(customers->allowedgroups(), QStringLiteral("CG1"));
    // The function passed in is asked for the value of a right by its id. It answers G2 for the
    // products and an empty text for the customers.
    applyallowedgroups([](const QString &id) { return QVariant(id == "008001" ? QString("G2") : QString()); });
    EXPECT_EQ(f->allowedgroups(), QStringLiteral("G2"));
    // An empty answer clears the earlier CG1; it does not mean keep what was there.
    EXPECT_EQ(frmfindcustomerfo()->allowedgroups(), QString());
}

TEST_F(Finders, AccountRightIsReadAtEachSearch)
{
    raw().exec("insert into accountgroup (id,name,accounttype) values ('ZA1','One',1),('ZA2','Two',1),('ZA3','Three',1)");
    raw().exec("insert into account (id,name,accountgroup) values ('Z1.1','Cash one','ZA1'),('Z2.1','Cash two','ZA2'),"
               "('Z3.1','Bank three','ZA3')");
    // Counted from the table and not written as 3, so accounts already present do not upset the
    // cases without a restriction.
    const int all = std::stoi(raw().value("select count(*) from account"));
    auto *f = frmfindaccountfo();
    f->wlimitdata->setValue(0);
    struct Case {
        const char *name;
        const char *right;
        const char *text;
        bool partial;
        int expected;
    };
    // Both False and an empty text mean no restriction. Otherwise the groups and the search text
    // must hold together: Z matches all three new accounts, but Z3.1 is of ZA3, so 2 remain.
    const Case cases[] = {
        {"False lists every account", "False", "", true, all},
        {"empty lists every account", "", "", true, all},
        {"two groups", "ZA1;ZA2", "", true, 2},
        {"two groups, partial search", "ZA1;ZA2", "Z", true, 2},
        {"two groups, whole search", "ZA1;ZA2", "Z2.1", false, 1},
        {"whole search outside the groups", "ZA1;ZA2", "Z3.1", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The right changes between searches of one and the same finder, so the counts come out
        // right only if dofind reads it each time.
        setrights({{"100023", {rk::text, c.right}}});
        f->wcolumns->setCurrentIndex(0);
        f->wpartial->setChecked(c.partial);
        f->dofind(QString::fromUtf8(c.text));
        EXPECT_EQ(f->sqllist()->recordCount(), c.expected);
    }
}

// The list a finder shows was found for the groups of the user who
// searched; once another user's groups apply, the next showing searches
// again instead of showing it.
TEST_F(Finders, TheNextUsersGroupsAreSearchedAgainBeforeTheListShows)
{
    raw().exec("insert into accountgroup (id,name,accounttype) values ('ZA1','One',1),('ZA3','Three',1)");
    raw().exec("insert into account (id,name,accountgroup) values ('Z1.1','Cash one','ZA1'),('Z3.1','Bank three','ZA3')");
    auto *f = frmfindaccountfo();
    f->wlimitdata->setValue(0);
    f->wcolumns->setCurrentIndex(0);
    // a finder never searched searches as it first shows
    f->wpartial->setChecked(false);
    setrights({{"100023", {rk::text, ""}}});
    QStringList shown;
    QString text = QStringLiteral("Z3.1");
    // Queued before findmaster, this runs once the dialog is open. It notes the list as the user
    // would first see it, and reject ends the blocking call.
    QTimer::singleShot(0, f, [f, &shown] {
        shown = ztest::columnvalues(f->sqllist(), "id");
        f->reject();
    });
    f->findmaster(text);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Z3.1")});

    f->wpartial->setChecked(true);
    setrights({{"100023", {rk::text, "ZA1"}}});
    f->dofind(QStringLiteral("Z"));
    EXPECT_EQ(ztest::columnvalues(f->sqllist(), "id"), QStringList{QStringLiteral("Z1.1")});
    // The rights change without a search, so the finder still holds the list found for ZA1.
    setrights({{"100023", {rk::text, "ZA3"}}}); // the next user
    // The text is the one last searched, so it gives no reason for a new search; the changed group
    // does. Z matches both accounts, and the group decides which one shows.
    text = QStringLiteral("Z");
    QTimer::singleShot(0, f, [f, &shown] {
        shown = ztest::columnvalues(f->sqllist(), "id");
        f->reject();
    });
    f->findmaster(text);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Z3.1")});

    // the customers' groups handed over at a login
    raw().exec("insert into customergroup (id,description,isgroup) values ('CZ1','One',0),('CZ2','Two',0)");
    raw().exec("insert into customer (id,name,customergroup,isactive) values ('CZ-1','One','CZ1',1),('CZ-2','Two','CZ2',1)");
    auto *c = frmfindcustomerfo();
    c->wlimitdata->setValue(0);
    c->wcolumns->setCurrentIndex(0);
    c->wpartial->setChecked(true);
    applyallowedgroups([](const QString &id) { return QVariant(id == "023001" ? QString("CZ1") : QString()); });
    c->dofind(QStringLiteral("CZ"));
    EXPECT_EQ(ztest::columnvalues(c->sqllist(), "id"), QStringList{QStringLiteral("CZ-1")});
    // Customer groups are handed over and not read from the right at each search, so this path has
    // to make the old list stale as well.
    applyallowedgroups([](const QString &id) { return QVariant(id == "023001" ? QString("CZ2") : QString()); });
    text = QStringLiteral("CZ");
    QTimer::singleShot(0, c, [c, &shown] {
        shown = ztest::columnvalues(c->sqllist(), "id");
        c->reject();
    });
    c->findmaster(text);
    EXPECT_EQ(shown, QStringList{QStringLiteral("CZ-2")});

    // the cost prices the previous user might see are not shown to the next
    auto *p = product();
    p->wlimitdata->setValue(0);
    p->wcolumns->setCurrentIndex(0);
    setrights({{"020002", {rk::boolean, "True"}}});
    p->dofind({});
    ASSERT_TRUE(p->sqllist()->locate(QStringLiteral("id"), QStringLiteral("XP-1")));
    EXPECT_EQ(p->sqllist()->fieldByName(QStringLiteral("costprice"))->asFloat(), 30.0);
    setrights({{"020002", {rk::boolean, "False"}}});
    // -1 is neither the hidden 0 nor the stored 30, so it stays visible if the row is not found or
    // the timer never runs.
    double cost = -1;
    text = QStringLiteral("XP-1");
    QTimer::singleShot(0, p, [p, &cost] {
        if (p->sqllist()->locate(QStringLiteral("id"), QStringLiteral("XP-1")))
            cost = p->sqllist()->fieldByName(QStringLiteral("costprice"))->asFloat();
        p->reject();
    });
    p->findmaster(text);
    EXPECT_EQ(cost, 0.0);
}

TEST_F(Finders, CustomerGroupFilterGuidesAndSelectedId)
{
    // The groups are cleared first so that the filter's entries can be compared exactly.
    raw().exec("delete from customergroup");
    // CGH has isgroup 1, a heading, and must not be offered as a filter.
    raw().exec("insert into customergroup (id,description,isgroup) values ('CG1','Retail',0),('CG2','Wholesale',0),"
               "('CGH','Heading',1)");
    raw().exec("insert into customer (id,name,customergroup,address,isactive) values ('C1','Ann','CG1','Main St',1),"
               "('C2','Bob','CG2','High St',1),('C3','Cid','CG1','',0)");
    raw().exec("insert into customerguide (id,name,description,customerid) values ('GD1','Guide one','','C2'),"
               "('GD2','Guide two','','C1'),('GD3','Nobody','','')");
    auto *f = frmfindcustomerfo();
    f->opengrouplist();
    QStringList groups;
    for (int i = 0; i < f->wgroup->count(); ++i)
        groups << f->wgroup->itemData(i).toString();
    // The ids are kept as item data; the first entry has an empty id and stands for all groups.
    EXPECT_EQ(groups, (QStringList{"", "CG1", "CG2"}));
    EXPECT_EQ(f->wgroup->itemText(0), getstr("str_all"));

    f->dofind({});
    EXPECT_EQ(ids(f), (QStringList{"C1", "C2"}));
    // The entry is chosen by its id, so its place in the list does not matter.
    f->wgroup->setCurrentIndex(f->wgroup->findData(QStringLiteral("CG2")));
    f->dofind({});
    EXPECT_EQ(ids(f), (QStringList{"C2"}));

    // Allowed groups restrict the list and the group filter alike.
    f->wgroup->setCurrentIndex(0);
    f->setallowedgroups(QStringLiteral("CG1"));
    // The filter is refilled by setallowedgroups itself: the entry for all and CG1.
    EXPECT_EQ(f->wgroup->count(), 2);
    f->dofind({});
    EXPECT_EQ(ids(f), (QStringList{"C1"}));
    f->dofind2({});
    // Guides follow their customer's group. GD1 belongs to C2 in CG2 and GD3 has no customer, so
    // GD2 of C1 is left.
    EXPECT_EQ(ztest::columnvalues(f->sqlguide, "id"), (QStringList{"GD2"}));
    f->setallowedgroups({});

    // OK on the guide tab hands back the guide's customer.
    f->dofind2({});
    // OK works on the tab that is in front, so the tab is set before accept.
    f->ttabwidget1->setCurrentWidget(f->tabguide);
    ASSERT_TRUE(f->sqlguide->locate(QStringLiteral("id"), QStringLiteral("GD1")));
    f->accept();
    EXPECT_EQ(f->selectedid(), QStringLiteral("C2"));
    f->ttabwidget1->setCurrentWidget(f->tabcustomer);
    f->accept();
    // Back on the customer tab the id comes from the customer list, and the C2 taken from the
    // guide does not linger.
    EXPECT_EQ(f->selectedid(), QStringLiteral("C1"));
}

TEST_F(Finders, OkOnAnEmptyListIsRefusedAndTheCallerProtocolPositions)
{
    auto *f = product();
    f->wcolumns->setCurrentIndex(0);
    f->dofind(QStringLiteral("nothing-like-this"));
    // The result is reset so that the check below speaks of this accept alone.
    f->setResult(0);
    f->accept();
    EXPECT_EQ(messages, QStringList{getstr("str_recordnotselected")});
    EXPECT_NE(f->result(), QDialog::Accepted);

    // A caller's text: the open list is kept and positioned on the typed id.
    f->dofind({});
    // Typed in lower case on purpose: the row is found regardless of case, and the caller gets the
    // id back as stored, P-10.
    QString text = QStringLiteral("p-10");
    QTimer::singleShot(0, f, [f] {
        EXPECT_EQ(f->wfind->text(), QStringLiteral("p-10"));
        EXPECT_EQ(f->currentid(), QStringLiteral("P-10"));
        f->accept();
    });
    ASSERT_TRUE(f->findmaster(text));
    EXPECT_EQ(text, QStringLiteral("P-10"));

    // A kind switch that changes makes the caller search again.
    f->setshowinventory(false);
    text = QStringLiteral("K-2");
    QTimer::singleShot(0, f, [f] {
        EXPECT_FALSE(ztest::columnvalues(f->sqllist(), "id").contains("P-1"));
        f->reject();
    });
    EXPECT_FALSE(f->findmaster(text));
    // After a cancel the caller's text is untouched.
    EXPECT_EQ(text, QStringLiteral("K-2"));
}

TEST_F(Finders, StateFileKeepsOptionsAndTheShownFinderLooksRight)
{
    {
        // The block keeps this pointer from being used after destroyfinders has freed the finder.
        auto *f = product();
        f->wcolumns->setCurrentIndex(1);
        f->wall->setChecked(true);
        f->wsearchenter->setChecked(true);
        f->wlimitdata->setValue(42);
        f->dofind(QStringLiteral("o"));
        // show does not block as findmaster does, so the picture can be taken straight away.
        f->show();
        ztest::screenshot(f, QStringLiteral("frmfindproduct"));
        f->hide();
        destroyfinders();
    }
    // The application path is the test's temporary folder, so the state file lands there.
    EXPECT_TRUE(QFile::exists(dir.path() + "/config/frmfindproduct.sta"));
    // This is a new finder, so the values below can only come from the state file.
    auto *f = product();
    EXPECT_EQ(f->wcolumns->currentIndex(), 1);
    EXPECT_TRUE(f->wall->isChecked());
    EXPECT_TRUE(f->wsearchenter->isChecked());
    EXPECT_EQ(f->wlimitdata->value(), 42);
}

} // namespace
