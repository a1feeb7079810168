/*
 * Checks the menu table from mainmenuentries() by itself, then the MainMenu object that turns its
 * rows into QActions on a QMenuBar. The table tests walk the rows or look one up with
 * findmenuentry(). The fixture tests hand MainMenu a set of handler names, a text lookup over a
 * hash and a callback that records the path of a command, so a triggered entry leaves a path in a
 * list and opens no window. Commands and tool failures arrive through the event loop, so a test
 * has to call processEvents() before it looks for them. The last tests cover the free functions
 * that build tool rows and open the manual.
 */
#include "app/mainmenu.h"
#include "app/langfile.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Object names are compared instead of captions, because captions change with the language while
// the names stay those of the table.
QStringList topNames(const QMenuBar &bar)
{
    QStringList names;
    for (QAction *a : bar.actions())
        names << a->objectName();
    return names;
}

// Building with this set means that no command is disabled for lack of a handler. Submenu and
// separator rows without a handler add nothing.
QSet<QString> allHandlers()
{
    QSet<QString> s;
    for (const tmenuentry &e : mainmenuentries())
        if (!e.handler.isEmpty())
            s.insert(e.handler);
    return s;
}

// The order counts, since lists are compared element by element. The tools test also derives its
// expected bar from this list by inserting one name before "help".
const QStringList kTops = {"general", "product", "purchase", "sales",  "rent",
                           "accounting", "manufacture", "payroll", "window", "help"};

} // namespace

TEST(MainMenuTable, TopEntriesInOrder)
{
    QStringList tops;
    // A row with an empty parent path sits on the bar itself, and each such row has to be a
    // submenu.
    for (const tmenuentry &e : mainmenuentries())
        if (e.parentpath.isEmpty()) {
            tops << e.name;
            EXPECT_TRUE(e.submenu) << e.name.toStdString();
        }
    EXPECT_EQ(tops, kTops);
}

TEST(MainMenuTable, NamesUniqueWithinParentAndParentsComeFirst)
{
    // Holds only the submenus met so far in the single pass over the table, so a child row placed
    // ahead of its parent fails even if the parent follows later.
    QSet<QString> submenus;
    QSet<QString> paths;
    for (const tmenuentry &e : mainmenuentries()) {
        SCOPED_TRACE(e.path().toStdString());
        if (!e.parentpath.isEmpty()) {
            EXPECT_TRUE(submenus.contains(e.parentpath)) << "parent not declared before";
        }
        if (e.name.isEmpty()) {
            // Only separators and the entries of the packing submenu may lack a name. They are
            // skipped after this check, because a path ending in an empty name cannot tell them
            // apart.
            EXPECT_TRUE(e.separator || e.parentpath == "sales|packing");
            continue;
        }
        // Uniqueness is tested on the whole path, so "payroll|employees" and "purchase|employees"
        // may both exist, while a second "payroll|employees" would fail.
        EXPECT_FALSE(paths.contains(e.path())) << "duplicate name in its parent";
        paths.insert(e.path());
        if (e.submenu)
            submenus.insert(e.path());
        // Command entries have a handler; window entries have a variable.
        if (!e.separator && !e.submenu) {
            EXPECT_FALSE(e.handler.isEmpty());
        }
        if (e.opensWindow()) {
            EXPECT_FALSE(e.variable.isEmpty());
        }
        // Every entry has either a language key or a fixed caption.
        if (!e.separator) {
            // Comparing the two flags for inequality works as an exclusive or: a row with both a
            // key and a caption fails, and so does a row with neither.
            EXPECT_NE(e.labelkey.isEmpty(), e.caption.isEmpty());
        }
    }
}

TEST(MainMenuTable, SamplePaths)
{
    struct Case {
        QString path;
        QString handler;
        QString windowclass;
        QString variable;
        QString modename;
        int modevalue;
        bool consignsold;
        bool modal;
        QString shortcut;
    };
    // Several entries open the same window class and are told apart by variable, mode and flag.
    // For example tfrmsalestransfo serves salesorder with mode 0, sales with mode 1 and salesquote
    // with mode 2; inpsoldconsign also uses mode 1 and differs from sales by its variable and the
    // consignment flag.
    const Case cases[] = {
        // the mode entries
        {"sales|sales", "showsales", "tfrmsalestransfo", "frmsalestransfo", "salestransmode", 1, false, false, ""},
        {"sales|salesorder", "showsalesorder", "tfrmsalestransfo", "frmsalesorderfo", "salestransmode", 0, false, false, ""},
        {"sales|salesquote", "showsalesquote", "tfrmsalestransfo", "frmsalesquotefo", "salestransmode", 2, false, false, ""},
        {"sales|salesconsign|inpsoldconsign", "showinpsalesconsign", "tfrmsalestransfo", "frmconsignsoldfo", "salestransmode", 1, true, false, ""},
        {"purchase|purchase", "showpurchase", "tfrmpurchasefo", "frmpurchasefo", "purchasemode", 1, false, false, ""},
        {"purchase|purchaseorder", "showpurchaseorder", "tfrmpurchasefo", "frmpurchaseorderfo", "purchasemode", 0, false, false, ""},
        {"purchase|purchaserequisition", "showpurchaserequisition", "tfrmprepurchasefo", "frmprepurchasefo", "prepurchasemode", 0, false, false, ""},
        {"purchase|goodsreceipt", "showgoodsreceipt", "tfrmprepurchasefo", "frmgoodsreceiptfo", "prepurchasemode", 1, false, false, ""},
        {"sales|deliveryorder", "showdeliveryorder", "tfrmpresalesfo", "frmpresalesfo", "presalesmode", 1, false, false, ""},
        {"sales|reports|repcustomerbalance", "showrepcustomerbalance", "trepcustomerbalancefo", "repcustomerbalancefo", "customerbalancemode", 0, false, false, ""},
        {"sales|reports|repbilltolist", "showrepbilltolist", "trepcustomerbalancefo", "repbilltolistfo", "customerbalancemode", 1, false, false, ""},
        {"product|inventorymoving", "showinventorymoving", "tfrminventorymovingfo", "frminventorymovingfo", "inventorymovingmode", 0, false, false, ""},
        {"general|synchronize|sendproduct", "showsendproduct", "tfrminventorymovingfo", "frmsendproductfo", "inventorymovingmode", 1, false, false, ""},
        // the modal windows
        {"general|changedate", "showchangedate", "tfrmchangedatefo", "frmchangedatefo", "", 0, false, true, ""},
        {"general|changepassword", "showchangepassword", "tfrmchangepasswordfo", "frmchangepasswordfo", "", 0, false, true, ""},
        {"help|checkupdate", "showcheckupdate", "tfrmupdatefo", "frmupdatefo", "", 0, false, true, ""},
        {"help|about", "showabout", "tfrmaboutzomrelfo", "frmaboutzomrelfo", "", 0, false, true, ""},
        // shortcuts
        {"general|login", "showlogin", "tfrmloginfo", "frmloginfo", "", 0, false, false, "Ctrl+L"},
        {"general|exit", "formexit", "", "", "", 0, false, false, "Ctrl+Q"},
        {"window|closewindow", "closeactivewindow", "", "", "", 0, false, false, "Ctrl+F4"},
        {"window|windowcloseall", "closeallwindow", "", "", "", 0, false, false, "Shift+Ctrl+F4"},
        // plain windows, the variable named after the class
        {"accounting|coa", "showcoa", "tfrmaccountfo", "frmaccountfo", "", 0, false, false, ""},
        {"payroll|masspayroll", "showmasspayroll", "tmasspayrollfo", "masspayrollfo", "", 0, false, false, ""},
        {"general|options", "showoptions", "tfrmoptionsfo", "frmoptionsfo", "", 0, false, false, ""},
        {"sales|reports|repsalesreturnproductsdivsalesman", "SHOWrepsalesreturnproductsdivsalesman", "trepsalesreturnproductsdivsalesmanfo", "repsalesreturnproductsdivsalesmanfo", "", 0, false, false, ""},
        {"purchase|reports|reppurcanalys|reppurcanalysbyproduct", "showpurchaseanalysis", "treppurchaseanalysfo", "reppurchaseanalysfo", "", 0, false, false, ""},
        {"purchase|purchaseconsign|purchaseconsign", "showpurchaseconsign", "tfrmconsignpurchasefo", "frmconsignpurchasefo", "", 0, false, false, ""},
        {"product|reports|repglobalinventory", "repglobalinventory_onexecute", "trepglobalinventoryfo", "repglobalinventoryfo", "", 0, false, false, ""},
        {"general|changeshortcut", "changeshortcuts", "", "", "", 0, false, false, ""},
        {"help|help", "showhelp", "", "", "", 0, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const tmenuentry *e = findmenuentry(c.path);
        // A wrong path ends the test here, since the lines below read through the pointer.
        ASSERT_NE(e, nullptr);
        // This comparison is case-sensitive, so the expected handler has to be spelled as in the
        // table, including the capitals in "SHOWrepsalesreturnproductsdivsalesman".
        EXPECT_EQ(e->handler, c.handler);
        EXPECT_EQ(e->windowclass, c.windowclass);
        EXPECT_EQ(e->variable, c.variable);
        EXPECT_EQ(e->modename, c.modename);
        // The mode value has meaning only together with a mode name. For rows without one the 0 in
        // the case list is a filler and is not compared.
        if (!c.modename.isEmpty()) {
            EXPECT_EQ(e->modevalue, c.modevalue);
        }
        EXPECT_EQ(e->setsconsignsold, c.consignsold);
        EXPECT_EQ(e->modal, c.modal);
        EXPECT_EQ(e->shortcut, c.shortcut);
    }
}

TEST(MainMenuTable, OnlyTheConsignmentSoldInputSetsTheFlagAndOnlyFourAreModal)
{
    // Collecting the paths over the whole table also catches an extra row that sets a flag, which
    // a check of the known rows would miss.
    QStringList consign, modal;
    for (const tmenuentry &e : mainmenuentries()) {
        if (e.setsconsignsold)
            consign << e.path();
        if (e.modal)
            modal << e.path();
    }
    EXPECT_EQ(consign, QStringList{"sales|salesconsign|inpsoldconsign"});
    // The paths appear in table order, so changepassword comes before changedate; moving these
    // rows in the table changes this list.
    EXPECT_EQ(modal, (QStringList{"general|changepassword", "general|changedate", "help|checkupdate", "help|about"}));
}

// The bar is declared before the menu, so the menu is destroyed first, while the bar it was built
// on still exists. Both callbacks capture the fixture and use its members at the time of the call,
// so a test may change the texts after building.
class MainMenuTest : public ::testing::Test {
protected:
    void build(const QSet<QString> &handlers)
    {
        bar = std::make_unique<QMenuBar>();
        menu = std::make_unique<MainMenu>(
            bar.get(), handlers, [this](const QString &key) { return texts.value(key); },
            [this](const tmenuentry &e) { ran << e.path(); });
    }
    // A key that is not in this hash gives an empty string from value(), which is how the tests
    // stand for a language without that text.
    QHash<QString, QString> texts;
    QStringList ran;
    std::unique_ptr<QMenuBar> bar;
    std::unique_ptr<MainMenu> menu;
};

TEST_F(MainMenuTest, BuildsTheTreeWithNamesAndFindsByPath)
{
    build(allHandlers());
    EXPECT_EQ(topNames(*bar), kTops);
    struct Case {
        QString path;
        bool found;
    };
    // The paths that must not be found show that find() needs every level: a skipped level, an
    // extra level, an empty segment, an empty path and a different letter case all fail. "tools"
    // is absent until updatetools() has been given rows.
    const Case cases[] = {
        {"sales", true},
        {"sales|salesconsign", true},
        {"sales|salesconsign|inpsoldconsign", true},
        {"general|synchronize|sendproduct", true},
        {"purchase|employees", true},
        {"payroll|employees", true},
        {"purchase|reports|reppurcanalys|reppurcanalysbyreorder", true},
        {"window|windowlist", true},
        {"general|mnulinesynchrone", true},
        {"sales|inpsoldconsign", false},
        {"sales|salesconsign|inpsoldconsign|more", false},
        {"sales||salesconsign", false},
        {"", false},
        {"SALES", false},
        {"tools", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QAction *a = menu->find(c.path);
        EXPECT_EQ(a != nullptr, c.found);
        if (!a)
            continue;
        // The object name is only the last segment, for example "inpsoldconsign" for
        // "sales|salesconsign|inpsoldconsign", so it is not unique over the whole menu.
        EXPECT_EQ(a->objectName(), c.path.section('|', -1));
        const tmenuentry *e = menu->entryOf(a);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->path(), c.path);
        EXPECT_EQ(a->isSeparator(), e->separator);
        EXPECT_EQ(a->menu() != nullptr, e->submenu);
    }
    // Every named entry of the table is found at its path.
    for (const tmenuentry &e : mainmenuentries()) {
        if (!e.name.isEmpty()) {
            // Addresses are compared, not contents: entryOf() has to return a pointer into the
            // very table that mainmenuentries() gives out, so the table must stay in place between
            // calls.
            EXPECT_EQ(menu->entryOf(menu->find(e.path())), &e) << e.path().toStdString();
        }
    }
    // Window-menu entries go after the windowlist separator: it is the last entry.
    QMenu *window = menu->find("window")->menu();
    EXPECT_EQ(window->actions().last()->objectName(), "windowlist");
    // Packing holds three unnamed entries.
    EXPECT_EQ(menu->find("sales|packing")->menu()->actions().size(), 3);
}

TEST_F(MainMenuTest, HiddenEntriesShortcutsAndCaptions)
{
    // The texts are set before the build on purpose: "sales|sales" still shows its key afterwards,
    // which proves that building does not look up texts and that only updatelang() applies them.
    texts = {{"lbl_sales", "Penjualan"}, {"lbl_login", "Masuk"}, {"lbl_general", "Umum"}};
    build(allHandlers());
    // Being hidden is part of the table's own definition here, as no rights have been applied to
    // this menu.
    EXPECT_FALSE(menu->find("manufacture")->isVisible());
    EXPECT_FALSE(menu->find("general|salescommisionrules")->isVisible());
    EXPECT_FALSE(menu->find("general|servicedoercommisionrules")->isVisible());
    EXPECT_TRUE(menu->find("general|salesdiscrules")->isVisible());

    EXPECT_EQ(menu->find("general|login")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(menu->find("general|exit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(menu->find("window|closewindow")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    EXPECT_EQ(menu->find("window|windowcloseall")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F4));
    EXPECT_TRUE(menu->find("general|logout")->shortcut().isEmpty());

    // Before the language is applied: the fixed caption, or the key.
    EXPECT_EQ(menu->find("general|groupid")->text(), "Grup ID");
    EXPECT_EQ(menu->find("help|checkupdate")->text(), "&Check Updates");
    EXPECT_EQ(menu->find("sales|sales")->text(), "lbl_sales");
    menu->updatelang();
    EXPECT_EQ(menu->find("sales|sales")->text(), "Penjualan");
    EXPECT_EQ(menu->find("sales|salesconsign|salesconsign")->text(), "Penjualan"); // same key
    EXPECT_EQ(menu->find("general")->text(), "Umum");
    EXPECT_EQ(menu->find("general|login")->text(), "Masuk");
    EXPECT_EQ(menu->find("general|groupid")->text(), "Grup ID");
    // A key without a text keeps the caption it had; a changed language re-texts.
    EXPECT_EQ(menu->find("general|logout")->text(), "lbl_logout");
    texts["lbl_sales"] = "Sales";
    menu->updatelang();
    EXPECT_EQ(menu->find("sales|sales")->text(), "Sales");
    // This key has no text in either language pass, so two calls of updatelang() leave the caption
    // as it was built.
    EXPECT_EQ(menu->find("sales|salesconsign|inpsoldconsign")->text(), "lbl_inpsoldconsign");
}

TEST_F(MainMenuTest, CommandsRunOnlyAfterTheEventLoopTurns)
{
    build(allHandlers());
    // Triggering only queues the command. Both paths are missing from the list until the event
    // loop runs, and then appear in the order in which they were triggered.
    menu->find("sales|salesconsign|inpsoldconsign")->trigger();
    menu->find("sales|sales")->trigger();
    EXPECT_TRUE(ran.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{"sales|salesconsign|inpsoldconsign", "sales|sales"}));
}

TEST_F(MainMenuTest, EntriesWithoutAHandlerStayDisabled)
{
    // Handler names are matched without regard to case.
    build({"showsales", "showrepsalesreturnproductsdivsalesman", "SHOWLOGIN"});
    struct Case {
        QString path;
        bool enabled;
    };
    const Case cases[] = {
        {"sales|sales", true},
        {"sales|reports|repsalesreturnproductsdivsalesman", true},
        {"general|login", true},
        {"sales|salesorder", false},
        {"general|exit", false},
        {"help|about", false},
        {"sales", true},              // top entries and submenus stay usable
        {"sales|salesconsign", true},
        {"purchase|reports|reppurcanalys", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QAction *a = menu->find(c.path);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isEnabled(), c.enabled);
        // hasHandler() speaks of commands only. "sales" is enabled but has a submenu, so false is
        // expected, while "general|login" is enabled without one and gives true.
        EXPECT_EQ(menu->hasHandler(a), c.enabled && !a->menu());
    }
    // QAction ignores trigger() while it is disabled. The events are still processed, so that a
    // command queued by mistake would show up in the list.
    menu->find("sales|salesorder")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty());

    // The new set replaces the old one and is not added to it: salesorder becomes enabled, and
    // sales, which was enabled before, is switched off.
    menu->sethandlers({"showsalesorder"});
    EXPECT_TRUE(menu->find("sales|salesorder")->isEnabled());
    EXPECT_FALSE(menu->find("sales|sales")->isEnabled());
}

TEST_F(MainMenuTest, ToolsMenuFollowsTheRows)
{
    texts = {{"lbl_tools", "Alat"}};
    build(allHandlers());
    QStringList failures;
    menu->setToolFailed([&](const QString &m) { failures << m; });

    menu->updatetools({{"Calc", "/nonexistent/zomrel-calc", "-x", true, true},
                       {"Notes", "/nonexistent/zomrel-notes", "", true, false}});
    QStringList withTools = kTops;
    // Tools belongs directly before Help, so the expected bar ends with window, tools, help.
    withTools.insert(kTops.indexOf("help"), "tools");
    EXPECT_EQ(topNames(*bar), withTools);
    ASSERT_NE(menu->toolsmenu(), nullptr);
    EXPECT_EQ(menu->find("tools")->text(), "Alat");
    // The size has to be certain before the entry at index 1 is read and triggered below.
    ASSERT_EQ(menu->toolsmenu()->actions().size(), 2);
    EXPECT_EQ(menu->toolsmenu()->actions().at(1)->text(), "Notes");

    // A tool that cannot start is reported through the callback, after the menu closed.
    menu->toolsmenu()->actions().at(1)->trigger();
    // The program file does not exist, so starting it must fail, yet nothing is reported inside
    // trigger() itself. The single message arrives when the events are processed and names the
    // file.
    EXPECT_TRUE(failures.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("/nonexistent/zomrel-notes")) << failures[0].toStdString();

    // Rebuilding keeps one Tools menu with the new rows; no rows removes it.
    menu->updatetools({{"Only", "/bin/true", "", true, false}});
    EXPECT_EQ(topNames(*bar), withTools);
    EXPECT_EQ(menu->toolsmenu()->actions().size(), 1);
    EXPECT_EQ(menu->toolsmenu()->actions().at(0)->text(), "Only");
    // With no rows toolsmenu() returns null, so a caller has to test the pointer after each
    // update.
    menu->updatetools({});
    EXPECT_EQ(menu->toolsmenu(), nullptr);
    EXPECT_EQ(topNames(*bar), kTops);
}

TEST(MainMenuTools, RowsFromTheGridColumns)
{
    // Three captions but two program files: two rows.
    const auto rows = toolrowsfromcolumns({"A", "B", "C"}, {"/bin/a", "/bin/b"}, {"-1", "-2", "-3"}, {true}, {});
    // The third caption and third parameter have no program file and are dropped, which leaves two
    // rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].toolmenu, "B");
    EXPECT_EQ(rows[1].toolfile, "/bin/b");
    EXPECT_EQ(rows[1].toolparam, "-2");
    // The flag columns do not limit the number of rows. The first has one value for two rows and
    // the second has none, and a missing flag reads as false.
    EXPECT_TRUE(rows[0].toolhide);
    EXPECT_FALSE(rows[1].toolhide);
    EXPECT_FALSE(rows[0].toolstd);
    // A missing parameter column does limit the rows: one caption and one file without a parameter
    // give no row at all.
    EXPECT_TRUE(toolrowsfromcolumns({"A"}, {"/bin/a"}, {}, {}, {}).empty());
}

TEST(MainMenuHelp, ManualAddress)
{
    // The folder may end with a slash or not, as the last address check shows, and the result has
    // exactly one slash before the file name. The space is escaped in the encoded URL and comes
    // back as a space in the local path.
    const QUrl url = manualurl("/opt/my zomrel files/", "en");
    EXPECT_EQ(url.toEncoded(), QByteArray("file:///opt/my%20zomrel%20files/zomrel_v4_en.pdf"));
    EXPECT_EQ(url.toLocalFile(), "/opt/my zomrel files/zomrel_v4_en.pdf");
    EXPECT_EQ(manualurl("/opt/z", "id").toLocalFile(), "/opt/z/zomrel_v4_id.pdf");

    loadbuiltinlanguage();
    const QString missing = opendocument(manualurl("/nonexistent/zomrel dir", "en"));
    // opendocument() reports failure through its return value, a message with the readable path
    // and not the escaped one. An empty URL also has to give a message.
    EXPECT_TRUE(missing.contains("/nonexistent/zomrel dir/zomrel_v4_en.pdf")) << missing.toStdString();
    EXPECT_FALSE(opendocument(QUrl()).isEmpty());
}
