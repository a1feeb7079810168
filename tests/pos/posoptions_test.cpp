// The point-of-sale options as their state file keeps them: the defaults
// without a file, a file in the dialog's layout (one section per widget,
// the value under "value") read back, and the shortcuts kept per action.
#include "kit/statdata.h"
#include "pos/engine/posoptions.h"

#include <gtest/gtest.h>

namespace {

// gtest can then compare against plain literals and print both texts when a check fails.
std::string s(const QString &q) { return q.toStdString(); }

TEST(PosOptions, WithoutAFileTheDefaultsHold)
{
    tposoptions o;
    // An empty StatData stands in for the absent file: no section is found, so the read must leave
    // each field at its default.
    o.read(kit::StatData());
    EXPECT_TRUE(o.autosave && o.autoprint && o.autonew && o.posted && o.showstock);
    EXPECT_FALSE(o.printreport || o.gridreadonly || o.taxprint);
    EXPECT_EQ(o.rows, 2);
    EXPECT_EQ(o.cols, 20);
    EXPECT_EQ(s(o.barcodefrm), "DDIIIIISPPPPC");
    EXPECT_EQ(o.pdtype, 0);
    EXPECT_EQ(o.shipment, -1);
    EXPECT_EQ(s(o.shortcut(QStringLiteral("actnew"))), "F1");
    EXPECT_EQ(s(o.shortcut(QStringLiteral("actsave"))), "F3");
    EXPECT_EQ(s(o.shortcut(QStringLiteral("actclose"))), "Esc");
}

TEST(PosOptions, AFileInTheDialogsLayoutReadsBack)
{
    kit::StatData data;
    // The values differ from the defaults (rows 4 against 2, cols 40 against 20, posted 0 against
    // true), so a read that skipped one of these keys would show up below.
    data.parse("[frmoptionsposfo.wautosave]\nvalue=0\n"
               "[frmoptionsposfo.wposted]\nvalue=0\n"
               "[frmoptionsposfo.wgridreadonly]\nvalue=1\n"
               "[frmoptionsposfo.wdivision]\nvalue=BR\n"
               "[frmoptionsposfo.wbarcodefrm]\nvalue=DDIIIIIIPPPPC\n"
               "[frmoptionsposfo.wpdtype]\nvalue=1\n"
               "[frmoptionsposfo.wcommport]\nvalue=2\n"
               "[frmoptionsposfo.wrow]\nvalue=4\n"
               "[frmoptionsposfo.wcol]\nvalue=40\n"
               "[frmoptionsposfo.wshipment]\nvalue=3\n");
    tposoptions o;
    o.read(data);
    EXPECT_FALSE(o.autosave);
    EXPECT_FALSE(o.posted);
    EXPECT_TRUE(o.gridreadonly);
    EXPECT_TRUE(o.autoprint); // not in the file
    EXPECT_EQ(s(o.division), "BR");
    EXPECT_EQ(s(o.barcodefrm), "DDIIIIIIPPPPC");
    EXPECT_EQ(o.pdtype, 1);
    EXPECT_EQ(o.commport, 2);
    EXPECT_EQ(o.rows, 4);
    EXPECT_EQ(o.cols, 40);
    EXPECT_EQ(o.shipment, 3);

    // written as it was read
    kit::StatData out;
    // Starting from an empty StatData, the values checked next can only come from write().
    o.write(out);
    // A switch that is off is stored as "0", the same form the parsed text uses.
    EXPECT_EQ(s(out.section(QStringLiteral("frmoptionsposfo.wposted")).readText(QStringLiteral("value"))), "0");
    EXPECT_EQ(s(out.section(QStringLiteral("frmoptionsposfo.wcol")).readText(QStringLiteral("value"))), "40");
}

TEST(PosOptions, AnEditedShortcutSurvivesARestart)
{
    tposoptions o;
    o.shortcuts[QStringLiteral("actnew")] = QStringLiteral("Ctrl+N");
    kit::StatData data;
    o.write(data);
    tposoptions again;
    kit::StatData reread;
    // Passing through text, not handing over data itself, makes the shortcut survive both
    // formatting and parsing, as between two runs of the program.
    reread.parse(data.toText());
    again.read(reread);
    EXPECT_EQ(s(again.shortcut(QStringLiteral("actnew"))), "Ctrl+N");
    // Only actnew was edited; another action must still give its default after the round trip.
    EXPECT_EQ(s(again.shortcut(QStringLiteral("actedit"))), "F2");
}

} // namespace
