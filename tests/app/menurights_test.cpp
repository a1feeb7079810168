/*
 * Checks how a user's rights decide which menu entries are enabled and shown. Each row of
 * menurights() ties an entry to a rule, and a lookup function answers which rights are on. The
 * fixture repeats the order of a login: disableallmenu() sets the start state, applyuserrights()
 * opens what the rules allow, and cleanmenu() then hides submenus with nothing usable left. Later
 * tests run cleanmenu() on small hand-made menus and drive the same steps through the options form
 * and the main window. Those share global state such as the application path, hooks and form
 * pointers, which each test resets at its end.
 */
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "app/menurights.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "kit/statfile.h"
#include "support/qtprint.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Used as the default for building, so that rights alone decide the outcome. An entry without a
// handler stays disabled even when its rule allows it.
QSet<QString> allHandlers()
{
    QSet<QString> s;
    for (const tmenuentry &e : mainmenuentries())
        if (!e.handler.isEmpty())
            s.insert(e.handler);
    return s;
}

// The set is copied into the lambda, so the lookup stays valid after a temporary argument is gone.
// A right that is not in the set gives an invalid QVariant, not false, as for a user with no value
// stored for it.
trightlookup rightsof(const QSet<QString> &on)
{
    return [on](const QString &id) { return on.contains(id) ? QVariant(true) : QVariant(); };
}

class MenuRightsTest : public ::testing::Test {
protected:
    void build(const QSet<QString> &handlers = allHandlers())
    {
        // The old menu has to go before the bar it was built on is replaced. Tests that build once
        // per loop pass depend on this order.
        menu.reset();
        bar = std::make_unique<QMenuBar>();
        // Neither a text lookup nor a run callback is given, because the tests here read entry
        // states and trigger nothing.
        menu = std::make_unique<MainMenu>(bar.get(), handlers, nullptr, nullptr);
    }
    // What the program does from start-up to the end of a login.
    void login(const QSet<QString> &on, bool winvisibledisabled)
    {
        disableallmenu(*menu);
        // The last argument says that the user's rights are loaded, and the one before it is the
        // hide option. checkmenu() takes the same two flags in the opposite order, so they are
        // easy to swap.
        applyuserrights(*menu, rightsof(on), winvisibledisabled, true);
        // With the option off, disallowed entries are meant to stay visible and grey, so submenus
        // are not cleaned either.
        if (winvisibledisabled)
            cleanmenu(*menu);
    }
    // A wrong path is reported with its name and null is returned, so a caller that goes on to use
    // the pointer needs a path that exists.
    QAction *at(const char *path) const
    {
        QAction *a = menu->find(QString::fromLatin1(path));
        EXPECT_NE(a, nullptr) << path;
        return a;
    }
    // Both flags are required: a greyed entry and a hidden one count as not usable, and so does a
    // missing one.
    bool usable(const char *path) const
    {
        QAction *a = at(path);
        return a && a->isEnabled() && a->isVisible();
    }
    std::unique_ptr<QMenuBar> bar;
    std::unique_ptr<MainMenu> menu;
};

} // namespace

TEST_F(MenuRightsTest, EveryRowNamesAnEntryOfTheMenuAndAValidRule)
{
    build();
    QSet<QString> withright;
    for (const tmenuright &r : menurights()) {
        SCOPED_TRACE(r.path);
        EXPECT_NE(menu->find(QString::fromLatin1(r.path)), nullptr);
        // Only the parsing matters here, as the result is ignored. A malformed rule makes
        // menuruleallows() throw, even when no right is on.
        EXPECT_NO_THROW(menuruleallows(QString::fromLatin1(r.rule), rightsof({})));
        if (qstrcmp(r.rule, "always") != 0)
            withright.insert(QString::fromLatin1(r.path));
    }
    // Only rows with a rule other than "always" were collected, so listing an "always" entry as
    // left alone fails. Such an entry is already untouched by disableallmenu().
    for (const QString &p : menurightsleftalone())
        EXPECT_TRUE(withright.contains(p)) << p.toStdString();
    EXPECT_EQ(menurightsleftalone().size(), 14);

    // Order matters where one entry is set twice (accounting) and where the
    // purchase menu's employees entry follows the payroll one.
    const auto &t = menurights();
    EXPECT_STREQ(t.front().path, "rent");
    EXPECT_STREQ(t.back().path, "payroll|masspayroll");
    // Stopping one row before the end keeps the look at the following row inside the table.
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (qstrcmp(t[i].path, "payroll|employees") == 0) {
            EXPECT_STREQ(t[i + 1].path, "purchase|employees");
            EXPECT_STREQ(t[i + 1].rule, "024004");
        }

    // Each text breaks the grammar in one way: no rule, five digits, an unknown operator, "not"
    // without a right, "or" without a left side, and a letter among the digits.
    for (const char *bad : {"", "12345", "001001 and 001002", "not", "or 001001", "00100a"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(menuruleallows(QString::fromLatin1(bad), rightsof({})), std::invalid_argument);
    }
}

TEST(MenuRules, OneRightTwoRightsAndNot)
{
    struct tcase {
        const char *rule;
        QSet<QString> on;
        bool allowed;
    } cases[] = {
        {"always", {}, true},
        {"053025", {"053025"}, true},
        {"053025", {"053026"}, false},
        {"053002 or 053001", {"053002"}, true},
        {"053002 or 053001", {"053001"}, true},
        {"053002 or 053001", {"053002", "053001"}, true},
        {"053002 or 053001", {}, false},
        {"not 100025", {}, true},
        {"not 100025", {"100025"}, false},
    };
    // A rule is "always", one right, two rights joined by "or", or "not" and a right. Since a
    // missing right counts as off, "not 100025" allows a user who has no rights at all.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(menuruleallows(QString::fromLatin1(c.rule), rightsof(c.on)), c.allowed);
    }
    // Values read as switches: a text or number right counts by its value.
    EXPECT_TRUE(menuruleallows("001001", [](const QString &) { return QVariant(1); }));
    EXPECT_FALSE(menuruleallows("001001", [](const QString &) { return QVariant(0); }));
    EXPECT_FALSE(menuruleallows("001001", [](const QString &) { return QVariant(false); }));
}

TEST(MenuRights, CheckmenuHidesUnlessTheRightsAreLoadedAndTheOptionIsOff)
{
    // An allowed entry becomes enabled and visible whatever the other flags say. A disallowed one
    // is disabled, and it keeps its visibility only when the rights are loaded and the hide option
    // is off; otherwise it is hidden. Greying therefore never brings back an entry that was hidden
    // before.
    struct tcase {
        bool allowed, rightsloaded, winvisibledisabled, visiblebefore;
        bool enabled, visible;
    } cases[] = {
        {true, true, true, false, true, true}, // also shows an entry hidden before
        {true, false, false, false, true, true},
        {false, true, true, true, false, false},
        {false, true, false, true, false, true}, // greyed
        {false, true, false, false, false, false},
        {false, false, false, true, false, false},
        {false, false, true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.allowed << c.rightsloaded << c.winvisibledisabled << c.visiblebefore);
        QAction a(nullptr);
        a.setVisible(c.visiblebefore);
        // Starts from the opposite of the expected state, so the test passes only if checkmenu()
        // really sets the enabled flag.
        a.setEnabled(!c.allowed);
        checkmenu(c.allowed, &a, c.rightsloaded, c.winvisibledisabled);
        EXPECT_EQ(a.isEnabled(), c.enabled);
        EXPECT_EQ(a.isVisible(), c.visible);
    }
    checkmenu(true, nullptr, true, true); // an entry that is not there
}

TEST_F(MenuRightsTest, UsersRightsDecideWhatIsEnabledAndShown)
{
    struct texpect {
        const char *path;
        bool enabled, visible;
    };
    // The two expected flags tell four outcomes apart: usable, greyed (disabled but visible),
    // hidden (neither), and a submenu that its rule keeps enabled but cleaning has hidden. In the
    // greyed case salesorder stays hidden because disableallmenu() hid it first, while
    // changeshortcut was left alone there and so is still visible to be greyed.
    struct tuser {
        const char *name;
        QSet<QString> on;
        bool winvisibledisabled;
        std::vector<texpect> expect;
    } users[] = {
        {"sales clerk, hidden",
         {"053002", "050001"},
         true,
         {
             {"sales|sales", true, true},
             {"sales|salesquote", true, true},
             {"sales|salesorder", false, false},
             {"general|changepassword", true, true},
             {"general|changeshortcut", false, false},
             {"general|salescommisionrules", false, false},
             // Sub-menus with nothing usable disappear, "always" or not.
             {"general|synchronize", true, false},
             {"sales|salesconsign", true, false},
             {"product|reports", true, false},
             {"product", true, false},
             {"rent", true, false},
             {"payroll", true, false},
             {"sales", true, true},
             {"general", true, true},
             {"sales|packing", true, true}, // its entries are not rights-controlled
             {"accounting|mnuapprovejournal", true, true},
             {"manufacture", true, false},
         }},
        {"sales clerk, greyed",
         {"053002", "050001"},
         false,
         {
             {"sales|sales", true, true},
             {"sales|salesorder", false, false},       // hidden since start-up
             {"general|changeshortcut", false, true},  // left alone at start-up: greyed
             {"help|checkupdate", false, true},
             {"general|synchronize", true, true},
             {"product", true, true},
             {"rent", true, true},
         }},
        {"manager",
         {"012001", "100025", "037001", "030002", "024004", "001006", "102019"},
         true,
         {
             {"general|salescommisionrules", true, true}, // hidden in the definition
             {"general|servicedoercommisionrules", false, false},
             {"general|changeshortcut", true, true},
             {"general|options", true, true},
             {"accounting|mnuapprovejournal", false, false},
             {"purchase|supplierdp", true, true},
             {"purchase|purchaserequisition", true, true},
             {"purchase|purchaseorder", false, false},
             {"purchase|employees", true, true},
             {"payroll|employees", true, true},
             {"payroll", true, true},
             {"purchase|reports|reppurcanalys", true, true},
             {"purchase|reports", true, true},
             {"sales", true, true}, // the packing entries keep it
         }},
    };
    for (const tuser &u : users) {
        SCOPED_TRACE(u.name);
        // A fresh menu for each user keeps the hidden entries of one case from affecting the next.
        build();
        login(u.on, u.winvisibledisabled);
        for (const texpect &e : u.expect) {
            SCOPED_TRACE(e.path);
            QAction *a = at(e.path);
            ASSERT_NE(a, nullptr);
            // Read through menuentryenabled(), because the table expects a submenu such as "rent"
            // to be enabled while it is hidden, which has to stay distinct from a disabled one.
            EXPECT_EQ(menuentryenabled(a), e.enabled);
            EXPECT_EQ(a->isVisible(), e.visible);
        }
    }
}

TEST_F(MenuRightsTest, ASubMenuHiddenForOneUserComesBackForTheNext)
{
    build();
    // This user has no right to anything under product, so cleaning hides the reports submenu and
    // then product itself.
    login({"053002"}, true);
    EXPECT_FALSE(at("product|reports")->isVisible());
    EXPECT_FALSE(at("product")->isVisible());
    disableallmenu(*menu); // logout
    // The steps before cleaning make the submenus visible again, and right 101001 opens one
    // report. Cleaning then finds something usable in reports, and through it in product, and
    // leaves both shown.
    login({"101001"}, true);
    EXPECT_TRUE(usable("product|reports|repinventorybalance"));
    EXPECT_TRUE(usable("product|reports"));
    EXPECT_TRUE(usable("product"));
    EXPECT_FALSE(at("sales|sales")->isVisible());

    // Cleaning again over the same rights changes nothing.
    cleanmenu(*menu);
    EXPECT_TRUE(usable("product"));
    EXPECT_FALSE(at("rent")->isVisible());

    // The next user works with greyed entries: nothing hidden by cleaning stays hidden.
    disableallmenu(*menu);
    login({"053002"}, false);
    EXPECT_TRUE(at("rent")->isVisible());
    EXPECT_TRUE(at("product|reports")->isVisible());
    // The report itself stays hidden: disableallmenu() hid it, and working with greyed entries
    // only keeps the visibility an entry has.
    EXPECT_FALSE(at("product|reports|repinventorybalance")->isVisible());
}

TEST_F(MenuRightsTest, ApproveJournalIsOnlyForUsersWithoutTheRight)
{
    // The entry's rule is "not 100025", so the expectation is reversed: a user without the right
    // can use it and a user with the right cannot.
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        build();
        login(right ? QSet<QString>{"100025"} : QSet<QString>{}, true);
        EXPECT_EQ(usable("accounting|mnuapprovejournal"), !right);
    }
}

TEST_F(MenuRightsTest, AnAllowedEntryWithoutItsWindowStaysDisabled)
{
    // Only two commands have a handler here. The rights then decide whether an entry is visible,
    // and the handler set still decides whether it can be enabled.
    build({"showsales", "showlogout"});
    login({"053002", "050002", "001006"}, true);
    EXPECT_TRUE(usable("sales|sales"));
    QAction *quote = at("sales|salesquote");
    EXPECT_FALSE(quote->isEnabled());
    EXPECT_TRUE(quote->isVisible()); // the right shows it
    // changepassword is switched on by every login, but its dialog is missing here.
    EXPECT_FALSE(at("general|changepassword")->isEnabled());
    EXPECT_TRUE(at("general|changepassword")->isVisible());
    // Sub-menus are not commands: "always" enables them (cleaning then
    // hides this one, whose entries all lack their windows).
    EXPECT_TRUE(menuentryenabled(at("sales|salesconsign")));
    EXPECT_FALSE(at("sales|salesconsign")->isVisible());
}

TEST_F(MenuRightsTest, DisableallmenuLeavesItsListAndTheAlwaysEntriesAlone)
{
    build();
    QSet<QString> all;
    for (const tmenuright &r : menurights()) {
        const QString rule = QString::fromLatin1(r.rule);
        // Splitting at spaces and keeping words of six characters yields the rights: "053002 or
        // 053001" gives two ids, and "or" and "not" are too short. The word "always" has six
        // characters as well and gets into the set, where it does no harm because it is not looked
        // up as a right.
        for (const QString &w : rule.split(' '))
            if (w.size() == 6)
                all.insert(w);
    }
    // This right is used in reverse by the journal approval entry, so leaving it on would make
    // that one row fail the check below.
    all.remove("100025");
    login(all, true);
    // With every needed right on, all rows have to be usable even after cleaning. This gives a
    // known state, so whatever is off later was switched off by disableallmenu().
    for (const tmenuright &r : menurights())
        EXPECT_TRUE(usable(r.path)) << r.path;

    // Logout.
    disableallmenu(*menu);
    EXPECT_FALSE(at("general|changepassword")->isEnabled());
    EXPECT_FALSE(at("general|changepassword")->isVisible());
    for (const tmenuright &r : menurights()) {
        SCOPED_TRACE(r.path);
        // Two kinds of row survive a logout: those with the rule "always" and those on the
        // left-alone list. For all others both flags must be off.
        const bool alone = qstrcmp(r.rule, "always") == 0 || menurightsleftalone().contains(r.path);
        QAction *a = at(r.path);
        EXPECT_EQ(a->isEnabled(), alone);
        EXPECT_EQ(a->isVisible(), alone);
    }
    // Entries outside the table are not touched.
    EXPECT_TRUE(usable("general|logout"));
    EXPECT_TRUE(usable("help|tutorial"));
}

TEST_F(MenuRightsTest, AUserWithoutRightsRowsKeepsTheStartUpState)
{
    build();
    disableallmenu(*menu);
    // The last argument is false, so the rights count as not loaded. The lookup would grant
    // 053002, yet "sales|sales" stays as disableallmenu() left it.
    applyuserrights(*menu, rightsof({"053002"}), true, false);
    EXPECT_FALSE(at("general|changepassword")->isVisible());
    EXPECT_FALSE(at("general|changepassword")->isEnabled());
    EXPECT_FALSE(at("sales|sales")->isVisible());
    EXPECT_FALSE(at("sales|sales")->isEnabled());
    // The left-alone and "always" entries keep their definition's state.
    EXPECT_TRUE(usable("general|changeshortcut"));
    EXPECT_TRUE(usable("rent"));
    EXPECT_FALSE(at("general|salescommisionrules")->isVisible());
}

namespace {

// A hand-made menu for the counting rule: "-" a separator, "x" a disabled
// entry, "h" a hidden entry, "o" a usable entry, "[...]" a sub-menu
// (prefixed by "H" when hidden, "X" when disabled).
struct tnode {
    // The constructor is not explicit and has defaults, so {"a"} inside a list is a usable entry
    // and {"b", 'x'} a disabled one, which keeps the trees in the tests short.
    tnode(const char *n, char k = 'o', std::vector<tnode> s = {}) : name(QString::fromLatin1(n)), kind(k), subs(std::move(s)) {}
    QString name;
    char kind;
    std::vector<tnode> subs;
};

void addto(QMenu *parent, const tnode &n)
{
    // A separator returns early and gets no enabled or visible state of its own, as its kind alone
    // decides how it is counted.
    if (n.kind == '-') {
        parent->addSeparator()->setObjectName(n.name);
        return;
    }
    QAction *a = nullptr;
    if (n.kind == '[' || n.kind == 'H' || n.kind == 'X') {
        QMenu *m = parent->addMenu(n.name);
        for (const tnode &s : n.subs)
            addto(m, s);
        // A submenu is represented in its parent by its menu action, so the name and both flags
        // have to be set there and not on the QMenu.
        a = m->menuAction();
    } else {
        a = parent->addAction(n.name);
    }
    a->setObjectName(n.name);
    // Each kind switches off one flag only: a hidden entry stays enabled and a disabled one stays
    // visible, so the tests can show that either is enough to make an entry unusable.
    a->setEnabled(n.kind != 'x' && n.kind != 'X');
    a->setVisible(n.kind != 'h' && n.kind != 'H');
}

// Looks at the direct entries only and needs an item that has a submenu, since its menu is used
// without a check.
QAction *child(QAction *item, const QString &name)
{
    for (QAction *a : item->menu()->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

} // namespace

TEST(CleanMenu, CountsUnusableEntriesAndHidesEmptySubMenus)
{
    // cleanmenu() starts from the number of entries and takes off the unusable ones. The first
    // case gives 3 - 2 = 1, so it returns false and stays visible; the second gives 3 - 3 = 0, so
    // it returns true and is hidden. The return value and the visibility are separate results: a
    // disabled root is hidden although it has a usable entry and returns false.
    struct tcase {
        const char *name;
        tnode root;
        bool empty;
        bool rootvisible;
    } cases[] = {
        {"one usable entry", {"r", '[', {{"a"}, {"s", '-'}, {"b", 'x'}}}, false, true},
        {"only separators, disabled and hidden", {"r", '[', {{"s", '-'}, {"b", 'x'}, {"c", 'h'}}}, true, false},
        {"a disabled menu with usable entries", {"r", 'X', {{"a"}}}, false, false},
        {"an empty sub-menu is unusable", {"r", '[', {{"a"}, {"m", '[', {{"b", 'x'}}}}}, false, true},
        {"only an empty sub-menu", {"r", '[', {{"m", '[', {{"b", 'x'}}}}}, true, false},
        // A hidden sub-menu holding nothing lowers n twice: -1 is not
        // "nothing usable", so the walk returns false.
        {"below zero", {"r", '[', {{"m", 'H', {{"b", 'x'}}}}}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMenu top;
        addto(&top, c.root);
        QAction *root = top.actions().first();
        EXPECT_EQ(cleanmenu(root), c.empty);
        EXPECT_EQ(root->isVisible(), c.rootvisible);
    }

    // The sub-menu's own walk hides it; its parent judged it by its state
    // before that walk.
    QMenu top;
    // From the inside out: m has one disabled entry, 1 - 1 = 0, and is empty. r loses two for m,
    // being both hidden and empty, so 1 - 2 = -1, which hides r but returns false. g saw r visible
    // and enabled before that walk and got false back, so its count stays 1 and it remains shown.
    addto(&top, {"g", '[', {{"r", '[', {{"m", 'H', {{"b", 'x'}}}}}}});
    QAction *g = top.actions().first();
    EXPECT_FALSE(cleanmenu(g));
    EXPECT_FALSE(child(g, "r")->isVisible());
    EXPECT_TRUE(g->isVisible()); // r counted as usable: its walk ended below zero

    // An entry without sub-entries is left as it is and holds nothing.
    QAction plain(nullptr);
    plain.setVisible(true);
    EXPECT_TRUE(cleanmenu(&plain));
    EXPECT_TRUE(plain.isVisible());
    QMenu emptymenu;
    emptymenu.menuAction()->setVisible(true);
    EXPECT_TRUE(cleanmenu(emptymenu.menuAction()));
    EXPECT_TRUE(emptymenu.menuAction()->isVisible());
}

TEST(AllowedGroups, SixRightsGoToTheirFindDialogs)
{
    QStringList got;
    setallowedgroupshook([&got](const QString &dialog, const QString &groups) { got << dialog + "=" + groups; });
    // Only right 008001 has a value here. The other five lookups return an invalid QVariant, and
    // their dialogs are still called, with an empty group text, so groups set for an earlier user
    // would be replaced.
    applyallowedgroups([](const QString &id) {
        return id == "008001" ? QVariant(QStringLiteral("G1;G2")) : QVariant();
    });
    // The hook is global and refers to the local list, so it has to be removed before that list
    // goes out of scope.
    setallowedgroupshook({});
    EXPECT_EQ(got, (QStringList{"tfrmfindcustomerfo=", "tfrmfindemployeefo=", "tfrmfindproductfo=G1;G2",
                                "tfrmfindsupplierfo=", "tfrmfindsalesmanfo=", "tfrmfindservicedoerfo="}));
    applyallowedgroups(rightsof({})); // no hook: nothing to do
}

TEST(MenuRightsOptions, HideOptionDefaultsOnAndIsKept)
{
    QTemporaryDir dir;
    // The application path points to a temporary folder, so the options are read from and written
    // to files there, and the first read finds no saved value.
    kit::setapppath(dir.path());
    {
        tfrmoptionsfo o;
        o.tstatfile1->readStat();
        EXPECT_TRUE(o.winvisibledisabled());
        o.setwinvisibledisabled(false);
        o.tstatfile1->writeStat();
    }
    {
        // A second form is created after the first is destroyed, so the value read here can only
        // come from the saved file.
        tfrmoptionsfo o;
        o.tstatfile1->readStat();
        EXPECT_FALSE(o.winvisibledisabled());
    }
    // The path is global and the folder is deleted at the end of the test, so it is reset while
    // the folder still exists.
    kit::setapppath({});
}

TEST(MenuRightsOptions, TheOptionsRightsAndOptionDriveTheMenu)
{
    QTemporaryDir dir;
    kit::setapppath(dir.path());
    tfrmoptionsfo o;
    using k = tfrmoptionsfo::rightkind;
    // Only "True" switches a right on.
    o.setuserrights({{"053002", {k::boolean, "True"}}, {"051002", {k::boolean, "true"}}});
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        QMenuBar bar;
        MainMenu menu(&bar, allHandlers(), nullptr, nullptr);
        disableallmenu(menu);
        // applyoptionsrights() gets only the menu and the form, so the option has to be set on the
        // form before the call.
        o.setwinvisibledisabled(hide);
        applyoptionsrights(menu, o);
        EXPECT_TRUE(menu.find("sales|sales")->isEnabled());
        // The second right was stored as "true" in small letters, which does not count as on, so
        // this entry stays disabled in both passes.
        EXPECT_FALSE(menu.find("sales|salesorder")->isEnabled());
        // Cleaning runs only with the option on.
        EXPECT_EQ(menu.find("product")->isVisible(), !hide);
        // No right was given for this entry, and disableallmenu() leaves it alone. The option
        // alone therefore decides whether it is hidden or only greyed.
        EXPECT_EQ(menu.find("general|changeshortcut")->isVisible(), !hide);
    }
    kit::setapppath({});
}

TEST(MenuRightsMainWindow, OffAtLoadAndAgainAfterLogout)
{
    QTemporaryDir dir;
    kit::setapppath(dir.path());
    kit::SoundPlayer::instance().setenabled(false);
    // Answers Yes in place of the message boxes that go through this hook, so the test does not
    // wait for a click.
    kit::setdialoghook([](kit::BoxKind, const QString &, const QString &) { return QMessageBox::Yes; });
    auto *options = new tfrmoptionsfo;
    // Both global pointers are set to the same form before the window is created and loaded, and
    // both are cleared again at the end.
    frmoptionsfo = options;
    frmoptionsvar = options;
    auto *w = new tmainfo;
    // Called by hand because the window is not shown here. It brings the menu into the start state
    // that the next three checks read.
    w->mainfo_onloaded();
    MainMenu &menu = *w->mainmenu();
    EXPECT_FALSE(menu.find("general|changepassword")->isVisible());
    EXPECT_FALSE(menu.find("sales|sales")->isVisible());
    EXPECT_TRUE(menu.find("general|changeshortcut")->isVisible());

    using k = tfrmoptionsfo::rightkind;
    // The rights go in through the form as they would after a login. The hide option has its
    // default, on, so the right stored as "False" hides changeshortcut instead of greying it.
    options->setuserrights({{"053002", {k::boolean, "True"}}, {"001006", {k::boolean, "False"}}});
    applyoptionsrights(menu, *options);
    EXPECT_TRUE(menu.find("sales|sales")->isVisible());
    EXPECT_FALSE(menu.find("sales|sales")->isEnabled()); // no sales window in this program
    EXPECT_FALSE(menu.find("general|changeshortcut")->isVisible());

    // Puts the window into the logged-in state, so that showlogout() has a user to log out.
    // Afterwards the form no longer holds any rights and the menu is switched off again.
    w->notloggedin = false;
    w->showlogout();
    EXPECT_FALSE(options->hasuserrights());
    EXPECT_FALSE(menu.find("sales|sales")->isVisible());
    EXPECT_FALSE(menu.find("general|changepassword")->isVisible());
    // Left as the last user's rights left it.
    EXPECT_FALSE(menu.find("general|changeshortcut")->isVisible());

    kit::setdialoghook({});
    // The window goes first, while the options form and its global pointers are still valid. The
    // pointers are then cleared before the form is deleted, so they never refer to a freed object.
    delete w;
    frmoptionsfo = nullptr;
    frmoptionsvar = nullptr;
    delete options;
    QApplication::processEvents();
    // processEvents() does not carry out deleteLater() requests by itself when no event loop is
    // running, so they are delivered here, before the application path is reset and the temporary
    // folder is removed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kit::setapppath({});
}
