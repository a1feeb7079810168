/*
 * Runs a column chooser against a real table view: a checked row stands for a visible grid column,
 * an unchecked one for a hidden column. The tests change the choice by calls and by a click
 * signal, then read the visibility back from the view. The last test stores the choice in a file
 * and lets a second chooser apply it to a fresh grid.
 */
#include "dataentry/qvgridtools.h"
#include "kit/db/dataset.h"
#include "kit/statfile.h"
#include "kit/widgets/datasetmodel.h"

#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

namespace {

struct Grid {
    // Declared before the model and the view that use it, so it is destroyed after them.
    kit::DataSet ds{QStringLiteral("sqlitems")};
    kit::DataSetModel model;
    QTableView wgrid;
    Grid()
    {
        ds.addField("id", kit::FieldType::Integer);
        ds.addField("code", kit::FieldType::String, 20);
        ds.addField("name", kit::FieldType::String, 40);
        model.setDataSet(&ds);
        wgrid.setModel(&model);
    }
    std::vector<bool> hidden()
    {
        std::vector<bool> out;
        for (int c = 0; c < model.columnCount(); ++c)
            out.push_back(wgrid.isColumnHidden(c));
        return out;
    }
};

TEST(GridTools, ListsTheColumnsAndShowsOrHidesThem)
{
    Grid g;
    // Set before setgrid, so the chooser has to pick up the existing state: row 2 must start
    // unchecked.
    g.wgrid.setColumnHidden(2, true); // hidden by the window itself
    tqvgridtools tools;
    tools.setgrid(&g.wgrid);
    // An assertion that ends the test, because the next line dereferences the item in row 1.
    ASSERT_EQ(tools.rowCount(), 3);
    EXPECT_EQ(tools.item(1, 1)->text().toStdString(), "code");
    EXPECT_TRUE(tools.checked(0));
    EXPECT_FALSE(tools.checked(2));

    tools.setchecked(0, false);
    EXPECT_EQ(g.hidden(), (std::vector<bool>{true, false, true}));
    // A click on the caption toggles the row.
    emit tools.cellClicked(0, 1);
    EXPECT_EQ(g.hidden(), (std::vector<bool>{false, false, true}));
    tools.checkall();
    EXPECT_EQ(g.hidden(), (std::vector<bool>{false, false, false}));
    tools.uncheckall();
    EXPECT_EQ(g.hidden(), (std::vector<bool>{true, true, true}));
    // The choice survives a reload of the grid's data.
    tools.setchecked(1, true);
    // First opening of this data set; the hidden columns must come through it unchanged.
    g.ds.open();
    EXPECT_EQ(g.hidden(), (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(tools.checked(0));
    EXPECT_TRUE(tools.checked(1));
}

TEST(GridTools, AGridWithoutColumnsLeavesTheChooserAsItIs)
{
    QStandardItemModel empty;
    QTableView grid;
    grid.setModel(&empty);
    tqvgridtools tools;
    tools.setgrid(&grid);
    EXPECT_EQ(tools.rowCount(), 0);
    tools.checkall(); // nothing to do, nothing breaks
    EXPECT_EQ(tools.rowCount(), 0);
}

TEST(GridTools, TheChoiceIsKeptInTheStateFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("frmitems.sta");
    {
        Grid g;
        tqvgridtools tools;
        // Grid first, then state file, then readStat: the stored choice needs columns to act on.
        tools.setgrid(&g.wgrid);
        kit::StatFile stat(nullptr, file);
        tools.setstatfile(&stat, "wgridtools");
        // The temporary directory is new, so this reads a file that does not exist yet.
        stat.readStat();
        tools.setchecked(1, false);
        stat.writeStat();
    }
    // The window opened again: the column is hidden again, and stays
    // hidden when the grid's data is loaded afterwards.
    Grid g;
    tqvgridtools tools;
    tools.setgrid(&g.wgrid);
    kit::StatFile stat(nullptr, file);
    tools.setstatfile(&stat, "wgridtools");
    stat.readStat();
    EXPECT_EQ(g.hidden(), (std::vector<bool>{false, true, false}));
    g.ds.open();
    EXPECT_EQ(g.hidden(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(tools.checked(1));
    EXPECT_TRUE(tools.checked(2));
}

} // namespace
