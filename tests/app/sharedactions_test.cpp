/*
 * Checks the actions that several windows share: their default shortcuts, their texts and hints
 * from the language store, and local actions that follow a shared one. The last test takes a
 * changed shortcut through the options module's state file, written by one instance and read by
 * the next.
 */
#include "app/langtexts.h"
#include "app/sharedactions.h"
#include "support/qtprint.h"

#include <gtest/gtest.h>

TEST(SharedActions, DefaultShortcutsAndTextsFollowTheLanguage)
{
    auto &t = tlangtexts::instance();
    t.clearall();
    t.loadsource("[labels]\nlbl_new=New\nlbl_exim=Export\n[hints]\nhint_new=Make a record\nhint_first=First\n");
    tsharedactions acts;
    acts.updatelang();

    const std::pair<const char *, const char *> shortcuts[] = {
        {"actnew", "F1"},           {"actnew2", "Ctrl+F1"}, {"actfind", "F7"},       {"actprocess", "F7"},
        {"actexim", "F10"},         {"acttaxprint", "F10"}, {"actclearimage", "F10"}, {"actfirst", "Ctrl+Home"},
        {"actprevious", "Ctrl+PgUp"}, {"actclose", "Esc"},  {"actok", "Return"},      {"actloadimage", "F11"}};
    for (auto [name, key] : shortcuts) {
        SCOPED_TRACE(name);
        ASSERT_NE(acts.action(name), nullptr);
        // The portable form spells keys the same on each platform and in each language, so the
        // table can hold plain names.
        EXPECT_EQ(acts.action(name)->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(key));
    }
    EXPECT_EQ(acts.actions().size(), 30u);
    EXPECT_EQ(acts.action("actnew")->text(), "New");
    EXPECT_EQ(acts.action("actnew")->toolTip(), "Make a record");
    // actexim2 is never re-texted.
    EXPECT_EQ(acts.action("actexim2")->text(), "Exp/Imp");
    EXPECT_EQ(acts.action("actexim")->text(), "Export");
    // This hint carries the shortcut in brackets, while the hint of actnew above is the bare text.
    // It therefore has to be rebuilt when the shortcut changes, not only when the language does.
    EXPECT_EQ(acts.action("actfirst")->toolTip(), "First (Ctrl+Home)");

    // A new shortcut shows at once in the hint; sharing actions keep theirs.
    acts.setshortcut("actfirst", QKeySequence("Alt+Home"));
    EXPECT_EQ(acts.action("actfirst")->toolTip(), "First (Alt+Home)");
    // actexim, acttaxprint and actclearimage all start with F10; changing one must not carry over
    // to the other two.
    acts.setshortcut("actexim", QKeySequence("Ctrl+E"));
    EXPECT_EQ(acts.action("acttaxprint")->shortcut().toString(), "F10");
    EXPECT_EQ(acts.action("actclearimage")->shortcut().toString(), "F10");
    t.clearall();
}

TEST(SharedActions, ABoundLocalActionFollowsTheSharedOne)
{
    tsharedactions acts;
    QAction local;
    bindsharedaction(&local, acts.action("actsave"));
    // Binding takes over the present state at once; the lines below show that later changes of
    // shortcut and text follow too.
    EXPECT_EQ(local.shortcut().toString(), "F3");
    acts.setshortcut("actsave", QKeySequence("Ctrl+S"));
    EXPECT_EQ(local.shortcut().toString(), "Ctrl+S");
    acts.action("actsave")->setText("Store");
    EXPECT_EQ(local.text(), "Store");
}

#include "app/frmoptions.h"
#include "kit/apppath.h"
#include "kit/statfile.h"

#include <QTemporaryDir>

TEST(SharedActions, ChangedShortcutsSurviveARestartOfTheOptionsModule)
{
    QTemporaryDir dir;
    kit::setapppath(dir.path());
    {
        // Each block stands for one run of the program. The first module is destroyed before the
        // second is made, so Ctrl+G can reach the second only through the file.
        tfrmoptionsfo options;
        options.tstatfile1->readStat();
        options.actions()->setshortcut("actfind", QKeySequence("Ctrl+G"));
        options.tstatfile1->writeStat();
    }
    {
        tfrmoptionsfo options;
        options.tstatfile1->readStat();
        // The default of actfind is F7, so Ctrl+G cannot come from a freshly made set.
        EXPECT_EQ(options.actions()->action("actfind")->shortcut().toString(), "Ctrl+G");
        // An action that is not listed keeps its default.
        EXPECT_EQ(options.actions()->action("actprocess")->shortcut().toString(), "F7");
    }
    kit::setapppath({});
}
