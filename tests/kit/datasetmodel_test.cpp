/*
 * Runs a dataset model and field-bound editors against a live MySQL table and checks both
 * directions: what the widgets show of the current record, and what reaches the server after an
 * edit. An edit goes from the model or editor into the query's field, then through post() and
 * applyUpdates(); only after both does a test read the table back through raw(). The tests share
 * the fixture's query, so its cursor and edit state carry over from one step of a test to the
 * next.
 */
#include "dbfixture.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/datasetmodel.h"
#include "kit/widgets/dbeditors.h"

#include <QApplication>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class GridTest : public ztest::ConnectedTest {
protected:
    void SetUp() override
    {
        // Must come first: it opens conn, which the query below needs.
        ConnectedTest::SetUp();
        raw().exec("create table product (id varchar(30) primary key, name varchar(100),"
                   " price double, active tinyint)");
        // P2 goes in before P1, so the row order seen later comes from the query's "order by": row
        // 0 is P1, row 1 is P2.
        raw().exec("insert into product values ('P2','Pencil',1.5,1),('P1','Paper',20,0)");
        q.setSql(QStringLiteral("select id, name, price, active from product order by id"));
        q.open();
        q.fieldByName(QStringLiteral("name"))->setDisplayLabel(QStringLiteral("Product name"));
        model.setDataSet(&q);
    }
    // Members die in reverse order, so the model goes before its query, and both go before the
    // base's conn and wtrans.
    kit::SqlQuery q{QStringLiteral("sqlproduct"), &conn, &wtrans};
    kit::DataSetModel model;
};

// A dataset destroyed while its grid lives on (the window's data module
// going before the window's grids): the grid asks for its headers later and
// finds no columns, not the freed fields.
TEST_F(GridTest, ADatasetDestroyedBeforeItsGridLeavesNoColumns)
{
    // On the heap so it can be deleted while m and grid still live; a local declared here would
    // outlast them.
    auto *temp = new kit::SqlQuery(QStringLiteral("sqltemp"), &conn, &wtrans);
    temp->setSql(QStringLiteral("select id, name from product order by id"));
    temp->open();
    kit::DataSetModel m;
    m.setDataSet(temp);
    QTableView grid;
    grid.setModel(&m);
    grid.show();
    ASSERT_EQ(m.columnCount(), 2);
    delete temp;
    EXPECT_EQ(m.columnCount(), 0);
    // Resizing a shown view and running its events makes it lay out again, after the fields are
    // gone.
    grid.resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(GridTest, GridShowsTheDatasetAndAnEditWritesTheFieldBack)
{
    QTableView grid;
    grid.setModel(&model);
    grid.show();
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Product name"));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("P1"));
    EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("1.5"));

    // an edit in the second row, as the grid's editor delivers it
    int changed = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    // Model rows count from 0 and recNo() from 1, so writing to row 1 has to bring the dataset's
    // cursor to record 2.
    ASSERT_TRUE(model.setData(model.index(1, 1), QStringLiteral("Red pencil")));
    EXPECT_EQ(q.state(), kit::DataSetState::Edit);
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_GE(changed, 1);
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("Red pencil"));
    q.post();
    q.applyUpdates();
    EXPECT_EQ(raw().value("select name from product where id='P2'"), "Red pencil");

    // a value the field cannot take is refused with the field named
    QStringList errors;
    QObject::connect(&model, &kit::DataSetModel::errorOccurred, [&](const QString &m) { errors << m; });
    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("lots")));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0),
              QStringLiteral("sqlproduct: field 'price': \"lots\" is an invalid float"));
    // Drops any edit the refused value left open before the sort.
    q.cancel();

    // sorting by a column goes through a local index
    model.sort(1, Qt::DescendingOrder);
    // Descending by name puts "Red pencil" before "Paper", so P2 moves from row 1 to row 0.
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Red pencil"));
    model.setColumnReadOnly(0, true);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, EditorsFollowTheCurrentRecordAndWriteThrough)
{
    kit::DbLineEdit wname;
    wname.setField(&q, QStringLiteral("name"));
    kit::DbCheckBox wactive;
    wactive.setField(&q, QStringLiteral("active"));
    EXPECT_EQ(wname.text(), QStringLiteral("Paper"));
    EXPECT_FALSE(wactive.isChecked());
    // Only the dataset moves; the editors must follow it unasked.
    q.next();
    EXPECT_EQ(wname.text(), QStringLiteral("Pencil"));
    EXPECT_TRUE(wactive.isChecked());

    int entered = 0;
    q.fieldByName(QStringLiteral("name"))->ondataentered = [&](kit::Field &) { ++entered; };
    wname.setText(QStringLiteral("Blue pencil"));
    // QLineEdit::setText() clears the modified flag and emits no editingFinished, so both are
    // supplied by hand to imitate typing.
    wname.setModified(true);
    emit wname.editingFinished();
    wactive.setChecked(false);
    // The hook sits on the name field alone, so the check box's write is not counted.
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("Blue pencil"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("active"))->asInteger(), 0);
    q.post();
    q.applyUpdates();
    EXPECT_EQ(raw().value("select concat(name,'/',active) from product where id='P2'"), "Blue pencil/0");
}

TEST_F(GridTest, DateEditShowsAMissingDateBlankAndWritesBlankBackAsNone)
{
    raw().exec("create table due (id int primary key, paid date)");
    raw().exec("insert into due values (1,null),(2,'2026-03-04')");
    kit::SqlQuery d{QStringLiteral("sqldue"), &conn, &wtrans};
    d.setSql(QStringLiteral("select id, paid from due order by id"));
    d.open();
    kit::DbDateEdit wpaid;
    wpaid.setPictureFormat(QStringLiteral("dd-mm-yyyy"));
    wpaid.setField(&d, QStringLiteral("paid"));
    EXPECT_EQ(wpaid.text().trimmed(), QString()); // not the edit's lowest date
    d.next();
    // Day and month differ, so swapping them would show.
    EXPECT_EQ(wpaid.text(), QStringLiteral("04-03-2026"));
    // a date typed over a missing one is written; going back to blank clears it
    d.first();
    wpaid.setDate(QDate(2026, 5, 6));
    // Row 1 began as null, so this check proves a date went in before the blank clears it.
    EXPECT_EQ(d.fieldByName(QStringLiteral("paid"))->asDate(), QDate(2026, 5, 6));
    wpaid.setDate(QDate());
    EXPECT_TRUE(d.fieldByName(QStringLiteral("paid"))->isNull());
    d.post();
    d.applyUpdates();
    EXPECT_EQ(raw().value("select ifnull(paid,'none') from due where id=1"), "none");
}

} // namespace
