// The grid's picture and drop-down columns over an in-memory dataset.
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbgrid.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QVBoxLayout>
#include <QBuffer>
#include <QTest>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray png(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

TEST(DbGridColumns, ImageCellsShowTheBlobAndDropDownCellsTheTextOfTheirKey)
{
    kit::DataSet kinds(QStringLiteral("kinds"));
    kinds.addField(QStringLiteral("id"), kit::FieldType::Integer);
    kinds.addField(QStringLiteral("name"), kit::FieldType::String, 20);
    kinds.open();
    for (const auto &[id, name] : {std::pair{0, "Cash"}, std::pair{1, "Card"}}) {
        kinds.append();
        kinds.field(0)->setValue(id);
        kinds.field(1)->setValue(QString::fromLatin1(name));
        kinds.post();
    }
    kit::DataSet rows(QStringLiteral("rows"));
    rows.addField(QStringLiteral("kind"), kit::FieldType::Integer);
    rows.addField(QStringLiteral("image"), kit::FieldType::Blob);
    rows.open();
    // A picture, no picture, bytes that are no picture; a listed and an unlisted key.
    const std::vector<std::pair<int, QVariant>> data{{1, png(8, 4)}, {7, QVariant()}, {0, QByteArray("junk")}};
    for (const auto &[kind, image] : data) {
        rows.append();
        rows.field(0)->setValue(kind);
        rows.field(1)->setValue(image);
        rows.post();
    }
    kit::DbGrid grid;
    kit::GridColumn kind;
    kind.field = QStringLiteral("kind");
    kind.kind = kit::GridColumnKind::Lookup;
    kind.lookup = &kinds;
    kind.showlookuptext = true;
    kit::GridColumn image;
    image.field = QStringLiteral("image");
    image.kind = kit::GridColumnKind::Image;
    grid.setDataSet(&rows, {kind, image});

    EXPECT_EQ(grid.lookupText(0, 1).toStdString(), "Card");
    EXPECT_EQ(grid.lookupText(0, 0).toStdString(), "Cash");
    EXPECT_EQ(grid.lookupText(0, 7).toStdString(), "7");
    EXPECT_EQ(grid.cellImage(0, 1).size(), QSize(8, 4));
    EXPECT_TRUE(grid.cellImage(1, 1).isNull());
    EXPECT_TRUE(grid.cellImage(2, 1).isNull());
    EXPECT_TRUE(grid.cellImage(9, 1).isNull());
    // Shown, every cell paints (picture cells included).
    grid.resize(300, 200);
    const QImage shot = grid.viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // A row without a picture shows an empty picture cell, never the text
    // of the cell painted before it.
    const QRect cell = grid.visualRect(grid.model()->index(1, 1)).adjusted(2, 2, -2, -2);
    ASSERT_TRUE(cell.isValid());
    const QRgb background = shot.pixel(cell.topLeft());
    int other = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            other += shot.pixel(x, y) != background;
    EXPECT_EQ(other, 0);
    // The picture column has no text editor: it is never opened for typing.
    EXPECT_EQ(grid.itemDelegate()->createEditor(grid.viewport(), {}, grid.model()->index(0, 1)), nullptr);
}

// Return in an empty picker cell runs the picker when the column asks for
// it; with text in the cell, or without the switch, Return does not.
TEST(DbGridColumns, ReturnInAnEmptyPickerCellOpensThePicker)
{
    kit::DataSet rows(QStringLiteral("rows"));
    rows.addField(QStringLiteral("acc"), kit::FieldType::String, 30);
    rows.open();
    rows.append();
    rows.post();
    struct Case {
        bool returnpicks;
        const char *typed;
        int picks;
    } cases[] = {{true, "", 1}, {true, "41.001", 0}, {false, "", 0}};
    for (const Case &c : cases) {
        int picks = 0;
        kit::GridColumn acc;
        acc.field = QStringLiteral("acc");
        acc.kind = kit::GridColumnKind::Button;
        acc.returnpicks = c.returnpicks;
        acc.onbutton = [&picks](QString &value, bool &accepted) {
            ++picks;
            value = QStringLiteral("41.002");
            accepted = true;
        };
        kit::DbGrid grid;
        grid.setDataSet(&rows, {acc});
        std::unique_ptr<QWidget> editor(
            grid.itemDelegate()->createEditor(grid.viewport(), {}, grid.model()->index(0, 0)));
        ASSERT_NE(editor, nullptr);
        auto *edit = editor->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(picks, c.picks) << c.returnpicks << " '" << c.typed << "'";
        EXPECT_EQ(edit->text().toStdString(), c.picks ? "41.002" : c.typed);
    }
}

} // namespace

namespace {

// A check column over a 0/1 number shows a box, not the digit, and a click
// on the box writes 1 or 0 into the number.
TEST(DbGridColumns, CheckColumnsOverNumbersShowABoxAndStoreOneOrZero)
{
    kit::DataSet rows(QStringLiteral("rows"));
    rows.addField(QStringLiteral("isgroup"), kit::FieldType::Integer);
    rows.addField(QStringLiteral("count"), kit::FieldType::Integer);
    rows.open();
    for (int v : {1, 0}) {
        rows.append();
        rows.field(0)->setValue(v);
        rows.field(1)->setValue(v);
        rows.post();
    }
    kit::DbGrid grid;
    kit::GridColumn box;
    box.field = QStringLiteral("isgroup");
    box.kind = kit::GridColumnKind::Check;
    kit::GridColumn number;
    number.field = QStringLiteral("count");
    number.kind = kit::GridColumnKind::Integer;
    grid.setDataSet(&rows, {box, number});
    QAbstractItemModel *m = grid.model();

    EXPECT_EQ(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m->data(m->index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(m->data(m->index(0, 0), Qt::DisplayRole).toString().isEmpty());
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
    // The plain number column keeps its digit and has no box.
    EXPECT_EQ(m->data(m->index(0, 1), Qt::DisplayRole).toString().toStdString(), "1");
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsUserCheckable);

    ASSERT_TRUE(m->setData(m->index(1, 0), int(Qt::Checked), Qt::CheckStateRole));
    rows.post();
    rows.first();
    rows.next();
    EXPECT_EQ(rows.field(0)->value().toInt(), 1);
    ASSERT_TRUE(m->setData(m->index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    rows.post();
    EXPECT_EQ(rows.field(0)->value().toInt(), 0);
}

} // namespace

namespace {

// An upper title row: headings over runs of columns double the title row,
// and a column's own title leaves its field's display label (which find,
// filter and export show) alone.
TEST(DbGridColumns, BandsGroupColumnsUnderHeadingsAboveTheirOwnTitles)
{
    kit::DataSet rows(QStringLiteral("rows"));
    for (const char *name : {"id", "name", "frmsales", "salesno"})
        rows.addField(QString::fromLatin1(name), kit::FieldType::String, 10);
    rows.open();
    rows.field(2)->setDisplayLabel(QStringLiteral("Sales (Prefix)"));
    kit::DbGrid grid;
    std::vector<kit::GridColumn> cols(4);
    for (int i = 0; i < 4; ++i)
        cols[static_cast<size_t>(i)].field = rows.field(i)->name();
    grid.setDataSet(&rows, cols);
    grid.show();
    const int single = grid.horizontalHeader()->sizeHint().height();

    grid.setColumnHeader(2, QStringLiteral("Format"));
    grid.setColumnBands({{QStringLiteral("General"), 0, 2}, {QStringLiteral("Sales"), 2, 2}});
    EXPECT_GT(grid.horizontalHeader()->sizeHint().height(), single * 3 / 2);
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString().toStdString(), "Format");
    EXPECT_EQ(rows.field(2)->displayLabel().toStdString(), "Sales (Prefix)");
    // A column title set afterwards shows as well as labelling the field.
    grid.setColumnTitle(2, QStringLiteral("Sales Price 1"));
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString().toStdString(), "Sales Price 1");
    EXPECT_EQ(rows.field(2)->displayLabel().toStdString(), "Sales Price 1");
    grid.setColumnHeader(2, QStringLiteral("Format"));
    const struct {
        int column;
        const char *band;
    } cases[] = {{0, "General"}, {1, "General"}, {2, "Sales"}, {3, "Sales"}, {4, nullptr}, {-1, nullptr}};
    for (const auto &c : cases) {
        const kit::GridBand *b = grid.bandOf(c.column);
        if (!c.band)
            EXPECT_EQ(b, nullptr) << c.column;
        else
            EXPECT_EQ(b ? b->title.toStdString() : std::string(), c.band) << c.column;
    }
    // Painting both rows over the columns does not fail.
    EXPECT_FALSE(grid.grab().isNull());

    grid.setColumnBands({});
    EXPECT_EQ(grid.horizontalHeader()->sizeHint().height(), single);
}

} // namespace

namespace {

// A row inserted above the current one is where the keyboard types: the
// code, Tab, the name land in the new row, and the row under it is untouched.
TEST(DbGridTyping, TypingAfterAnInsertAboveTheCurrentRowFillsTheNewRow)
{
    kit::DataSet rows(QStringLiteral("rows"));
    rows.addField(QStringLiteral("id"), kit::FieldType::String, 10);
    rows.addField(QStringLiteral("name"), kit::FieldType::String, 20);
    rows.open();
    for (const char *id : {"BR", "HO"}) {
        rows.append();
        rows.field(0)->setValue(QString::fromLatin1(id));
        rows.field(1)->setValue(QStringLiteral("office ") + QString::fromLatin1(id));
        rows.post();
    }
    kit::DbGrid grid;
    std::vector<kit::GridColumn> cols(2);
    cols[0].field = QStringLiteral("id");
    cols[1].field = QStringLiteral("name");
    grid.setDataSet(&rows, cols);
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    rows.first();
    grid.setCurrentIndex(grid.model()->index(0, 1));

    // Each key goes to whatever has the keyboard then, as typing does.
    auto type = [](const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    };
    rows.insert();
    grid.focusFirstColumn();
    type("SB");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    type("South");
    EXPECT_EQ(rows.state(), kit::DataSetState::Insert);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(rows.field(0)->asString().toStdString(), "SB");
    // Tab past the last column writes the new row and moves to the one below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(rows.state(), kit::DataSetState::Browse);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    std::vector<std::string> shown;
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        shown.push_back(grid.model()->index(r, 0).data().toString().toStdString() + "/" +
                        grid.model()->index(r, 1).data().toString().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"SB/South", "BR/office BR", "HO/office HO"}));
}

} // namespace

namespace {

// Return in an empty picker cell runs the picker and stores its choice; in a
// filled cell Return just ends the typing.
TEST(DbGridTyping, ReturnInAnEmptyPickerCellRunsThePicker)
{
    kit::DataSet rows(QStringLiteral("rows"));
    rows.addField(QStringLiteral("account"), kit::FieldType::String, 30);
    rows.open();
    for (const char *v : {"", "41.002"}) {
        rows.append();
        rows.field(0)->setValue(QString::fromLatin1(v));
        rows.post();
    }
    int picks = 0;
    kit::DbGrid grid;
    std::vector<kit::GridColumn> cols(1);
    cols[0].field = QStringLiteral("account");
    cols[0].kind = kit::GridColumnKind::Button;
    cols[0].returnpicks = true;
    cols[0].onbutton = [&](QString &value, bool &accepted) {
        ++picks;
        EXPECT_TRUE(value.isEmpty());
        value = QStringLiteral("11.002");
        accepted = true;
    };
    grid.setDataSet(&rows, cols);
    grid.resize(300, 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    for (int row : {0, 1}) {
        grid.setCurrentIndex(grid.model()->index(row, 0));
        grid.setFocus();
        grid.edit(grid.currentIndex());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (rows.editing())
            rows.post();
    }
    EXPECT_EQ(picks, 1);
    rows.first();
    EXPECT_EQ(rows.field(0)->asString().toStdString(), "11.002");
    rows.next();
    EXPECT_EQ(rows.field(0)->asString().toStdString(), "41.002");
}

} // namespace

namespace {

// A code the row refuses, typed into a picker cell and ended by Return, is
// offered to the row once: its refusal is told once, with Return going on
// to the next cell or not.
TEST(DbGridTyping, ACodeTheRowRefusesIsOfferedOnceByReturn)
{
    for (const bool returnnext : {false, true}) {
        SCOPED_TRACE(returnnext ? "Return goes on" : "Return ends the typing");
        kit::DataSet rows(QStringLiteral("rows"));
        rows.addField(QStringLiteral("code"), kit::FieldType::String, 30);
        rows.addField(QStringLiteral("qty"), kit::FieldType::String, 30);
        rows.open();
        rows.append();
        rows.post();
        int offered = 0;
        rows.field(0)->onsetvalue = [&offered](kit::Field &, QVariant &v, bool &accept) {
            ++offered;
            accept = v.toString() != QLatin1String("NOPE");
        };
        kit::DbGrid grid;
        std::vector<kit::GridColumn> cols(2);
        cols[0].field = QStringLiteral("code");
        cols[0].kind = kit::GridColumnKind::Button;
        cols[1].field = QStringLiteral("qty");
        grid.setDataSet(&rows, cols);
        grid.setReturnMovesNext(returnnext);
        grid.resize(300, 150);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.model()->index(0, 0));
        grid.setFocus();
        grid.edit(grid.currentIndex());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("NOPE"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(rows.field(0)->asString().toStdString(), "");
        // a code it takes is stored, offered once too
        offered = 0;
        grid.setCurrentIndex(grid.model()->index(0, 0));
        grid.setFocus();
        grid.edit(grid.currentIndex());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(rows.field(0)->asString().toStdString(), "A1");
        // and a cell emptied is offered its empty text
        offered = 0;
        grid.setCurrentIndex(grid.model()->index(0, 0));
        grid.setFocus();
        grid.edit(grid.currentIndex());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(rows.field(0)->asString().toStdString(), "");
    }
}

} // namespace

namespace {

// For data entry, Return in a cell goes on to the next cell that takes
// typing, past read-only and hidden columns, and on to the next row when
// columns wrap; without the switch Return only takes the value.
TEST(DbGridEntry, ReturnGoesOnToTheNextCellThatTakesTyping)
{
    kit::DataSet rows(QStringLiteral("rows"));
    for (const char *f : {"code", "name", "qty", "hidden", "price"})
        rows.addField(QString::fromLatin1(f), kit::FieldType::String, 20);
    rows.open();
    for (int i = 0; i < 2; ++i) {
        rows.append();
        rows.post();
    }
    rows.fieldByName(QStringLiteral("name"))->setReadOnly(true);
    struct Case {
        bool on, wrap;
        int fromrow, fromcol, torow, tocol;
        bool editing;
    } cases[] = {
        {true, false, 0, 0, 0, 2, true},   // past the read-only name
        {true, false, 0, 2, 0, 4, true},   // past the hidden column
        {true, false, 0, 4, 0, 4, false},  // the last cell: the value is taken, no further
        {true, true, 0, 4, 1, 0, true},    // wrapping: the next row's first cell
        {false, false, 0, 0, 0, 0, false}, // the switch off: Return only takes the value
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << c.wrap << " from " << c.fromcol);
        kit::DbGrid grid;
        grid.setDataSet(&rows, {});
        grid.setColumnHidden(3, true);
        grid.setReturnMovesNext(c.on);
        grid.setWrapColumns(c.wrap);
        grid.resize(600, 150);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        const QModelIndex from = grid.model()->index(c.fromrow, c.fromcol);
        grid.setCurrentIndex(from);
        grid.setFocus();
        grid.edit(from);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("x%1").arg(c.fromcol));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents(); // the grid's own Return closes the editor a moment later
        EXPECT_EQ(grid.currentIndex().row(), c.torow);
        EXPECT_EQ(grid.currentIndex().column(), c.tocol);
        EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr, c.editing);
        if (rows.editing())
            rows.post();
        rows.first();
        if (c.fromrow == 0)
            EXPECT_EQ(rows.field(c.fromcol)->asString(), QStringLiteral("x%1").arg(c.fromcol)); // the value was taken
    }
}

// The owner moves the cursor to a column by its field, on the current row;
// the field under the cursor is told only while the keyboard is in the grid.
TEST(DbGridEntry, TheCursorGoesToAColumnByItsFieldOnTheCurrentRow)
{
    kit::DataSet rows(QStringLiteral("rows"));
    for (const char *f : {"code", "serial", "qty"})
        rows.addField(QString::fromLatin1(f), kit::FieldType::String, 20);
    rows.open();
    for (int i = 0; i < 3; ++i) {
        rows.append();
        rows.post();
    }
    kit::DbGrid grid;
    std::vector<kit::GridColumn> columns(3);
    columns[0].field = QStringLiteral("code");
    columns[1].field = QStringLiteral("serial");
    columns[2].field = QStringLiteral("qty");
    grid.setDataSet(&rows, columns);
    grid.resize(600, 150);
    QLineEdit outside;
    outside.show();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.activateWindow();
    grid.setFocus();
    QApplication::processEvents();
    grid.setCurrentIndex(QModelIndex());
    EXPECT_EQ(grid.focusedField(), QString()) << "no current cell";
    rows.first();
    ASSERT_TRUE(grid.focusField(QStringLiteral("qty")));
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.currentIndex().column(), 2);
    rows.next();
    ASSERT_TRUE(grid.focusField(QStringLiteral("serial")));
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(grid.currentIndex().column(), 1);
    EXPECT_FALSE(grid.focusField(QStringLiteral("nothing")));
    EXPECT_EQ(grid.currentIndex().column(), 1);
    outside.activateWindow();
    outside.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(grid.focusedField(), QString()) << "the keyboard is elsewhere";
    grid.activateWindow();
    grid.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(grid.focusedField(), QStringLiteral("serial"));
    // a grid without columns of its own, or over a closed dataset
    kit::DbGrid plain;
    plain.setDataSet(&rows, {});
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    plain.activateWindow();
    plain.setFocus();
    plain.setCurrentIndex(plain.model()->index(0, 1));
    QApplication::processEvents();
    EXPECT_EQ(plain.focusedField(), QString());
    ASSERT_TRUE(grid.focusField(QStringLiteral("code")));
    EXPECT_EQ(grid.currentIndex().column(), 0);
    rows.close();
    EXPECT_FALSE(grid.focusField(QStringLiteral("serial")));
    kit::DbGrid none;
    EXPECT_FALSE(none.focusField(QStringLiteral("serial")));
}

} // namespace

namespace {

// The picker may outlive its cell's editor: while it is open the grid moves
// to another row (the keys and clicks of a user, the picker taking the
// focus) and destroys the editor. The picked value still reaches the cell
// the picker was opened from, and the destroyed editor is never touched.
TEST(DbGridTyping, APickedValueReachesItsCellWhenTheGridClosedTheEditorMeanwhile)
{
    kit::DataSet rows(QStringLiteral("rows"));
    rows.addField(QStringLiteral("account"), kit::FieldType::String, 30);
    rows.open();
    for (const char *v : {"11.001", ""}) {
        rows.append();
        rows.field(0)->setValue(QString::fromLatin1(v));
        rows.post();
    }
    kit::DbGrid grid;
    std::vector<kit::GridColumn> cols(1);
    cols[0].field = QStringLiteral("account");
    cols[0].kind = kit::GridColumnKind::Button;
    QPointer<QWidget> editor;
    cols[0].onbutton = [&](QString &value, bool &accepted) {
        grid.setCurrentIndex(grid.model()->index(0, 0)); // the grid ends the edit
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull()) << "the editor outlived the edit";
        value = QStringLiteral("41.002");
        accepted = true;
    };
    grid.setDataSet(&rows, cols);
    grid.resize(300, 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QModelIndex cell = grid.model()->index(1, 0);
    grid.setCurrentIndex(cell);
    grid.setFocus();
    grid.edit(cell);
    auto *button = grid.viewport()->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    editor = button->parentWidget();
    QTest::mouseClick(button, Qt::LeftButton);
    if (rows.editing())
        rows.post();
    rows.first();
    EXPECT_EQ(rows.field(0)->asString().toStdString(), "11.001");
    rows.next();
    EXPECT_EQ(rows.field(0)->asString().toStdString(), "41.002");
}

} // namespace

namespace {

// A number column with a range holds it: a value outside is refused with a
// message and the cell keeps what it held; inside, and an empty cell, go in.
TEST(DbGridEntry, NumberColumnsHoldTheirRange)
{
    kit::DataSet rows(QStringLiteral("rows"));
    rows.addField(QStringLiteral("pricelevel"), kit::FieldType::Integer);
    rows.addField(QStringLiteral("percent"), kit::FieldType::Float);
    rows.addField(QStringLiteral("free"), kit::FieldType::Integer);
    rows.open();
    rows.append();
    rows.field(0)->setValue(3);
    rows.field(1)->setValue(10.0);
    rows.field(2)->setValue(5);
    rows.post();
    std::vector<kit::GridColumn> cols(3);
    cols[0].field = QStringLiteral("pricelevel");
    cols[0].kind = kit::GridColumnKind::Integer;
    cols[0].minvalue = 1;
    cols[0].maxvalue = 7;
    cols[1].field = QStringLiteral("percent");
    cols[1].kind = kit::GridColumnKind::Real;
    cols[1].minvalue = -100;
    cols[1].maxvalue = 100;
    cols[2].field = QStringLiteral("free");
    cols[2].kind = kit::GridColumnKind::Integer;
    kit::DbGrid grid;
    grid.setDataSet(&rows, cols);
    const struct {
        int column;
        const char *typed;
        bool taken;
        const char *stored;
    } cases[] = {
        {0, "0", false, "3"},       {0, "9", false, "3"},       {0, "1", true, "1"},     {0, "7", true, "7"},
        {1, "1000", false, "10"},   {1, "100.5", false, "10"},  {1, "-100", true, "-100"}, {1, "99.5", true, "99.5"},
        {1, "-101", false, "99.5"}, {2, "1000", true, "1000"},
        {2, "99999999999999999999", false, "1000"}, // too large for the field: refused, not cut
        {1, "99999999999999999999", false, "99.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " '" << c.typed << "'");
        const QModelIndex cell = grid.model()->index(0, c.column);
        std::unique_ptr<QWidget> editor(grid.itemDelegate()->createEditor(grid.viewport(), {}, cell));
        auto *edit = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(edit, nullptr);
        grid.itemDelegate()->setEditorData(edit, cell);
        edit->setText(QString::fromLatin1(c.typed));
        int refused = 0;
        const auto conn = QObject::connect(&grid, &kit::DbGrid::entryRefused, [&](const QString &) { ++refused; });
        grid.itemDelegate()->setModelData(edit, grid.model(), cell);
        QObject::disconnect(conn);
        if (rows.editing())
            rows.post();
        EXPECT_EQ(refused, c.taken ? 0 : 1);
        EXPECT_EQ(rows.field(c.column)->value().toDouble(), QString::fromLatin1(c.stored).toDouble());
    }
    // Typed key by key: an integer cell keeps every digit (the number is
    // judged when the cell is left) and takes no letter, nor a sign where
    // no number below zero is taken.
    const struct {
        int column;
        const char *keys, *shown;
    } typed[] = {
        {2, "99999999999999999999", "99999999999999999999"}, {2, "-12x", "-12"}, {0, "-5", "5"}, {0, "4a", "4"}};
    for (const auto &t : typed) {
        SCOPED_TRACE(t.keys);
        std::unique_ptr<QWidget> editor(
            grid.itemDelegate()->createEditor(grid.viewport(), {}, grid.model()->index(0, t.column)));
        auto *edit = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QString::fromLatin1(t.keys));
        EXPECT_EQ(edit->text().toStdString(), t.shown);
    }
}

} // namespace

namespace {

// A date cell is typed as text: opened and left as it was, it writes no
// date; a date typed is written; a text that is no date (a day February
// has not) is refused with a message and the cell keeps its date.
TEST(DbGridEntry, ADateCellWritesWhatIsTypedAndRefusesADateThatIsNone)
{
    kit::DataSet rows(QStringLiteral("rows"));
    rows.addField(QStringLiteral("made"), kit::FieldType::Date);
    rows.open();
    rows.append();
    rows.post();
    std::vector<kit::GridColumn> cols(1);
    cols[0].field = QStringLiteral("made");
    cols[0].kind = kit::GridColumnKind::Date;
    kit::DbGrid grid;
    grid.setDataSet(&rows, cols);
    grid.resize(300, 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QStringList refused;
    QObject::connect(&grid, &kit::DbGrid::entryRefused, [&](const QString &m) { refused << m; });
    const QModelIndex cell = grid.model()->index(0, 0);
    auto returnin = [&](const char *typed) {
        grid.setCurrentIndex(cell);
        grid.setFocus();
        grid.edit(cell);
        auto *date = grid.viewport()->findChild<kit::DateEdit *>();
        ASSERT_NE(date, nullptr);
        if (typed) {
            date->selectAll();
            QTest::keyClicks(date, QString::fromLatin1(typed));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (rows.editing())
            rows.post();
    };
    returnin(nullptr);
    EXPECT_TRUE(rows.field(0)->isNull());
    returnin("2031-07-09");
    EXPECT_EQ(rows.field(0)->value().toDate(), QDate(2031, 7, 9));
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u'|').toStdString();
    returnin(nullptr);
    EXPECT_EQ(rows.field(0)->value().toDate(), QDate(2031, 7, 9));
    returnin("2031-02-31");
    EXPECT_EQ(rows.field(0)->value().toDate(), QDate(2031, 7, 9));
    EXPECT_EQ(refused.size(), 1);
}

// Return and Enter in a cell's editor end the edit (the value is taken);
// they never reach the OK shortcut of the window holding the grid.
TEST(DbGridTyping, ReturnAndEnterInACellEditorEndTheEditNotTheWindowsOk)
{
    kit::DataSet rows(QStringLiteral("rows"));
    rows.addField(QStringLiteral("name"), kit::FieldType::String, 20);
    rows.open();
    rows.append();
    rows.post();
    QWidget window;
    auto *grid = new kit::DbGrid(&window);
    grid->setDataSet(&rows, {});
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    int ok = 0;
    auto *action = new QAction(&window);
    action->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window.addAction(action);
    QObject::connect(action, &QAction::triggered, [&ok] { ++ok; });
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *typed;
    } cases[] = {{Qt::Key_Enter, Qt::KeypadModifier, "keypad"}, {Qt::Key_Return, Qt::NoModifier, "main"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QModelIndex cell = grid->model()->index(0, 0);
        grid->setCurrentIndex(cell);
        grid->setFocus();
        grid->edit(cell);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(edit, c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(ok, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(grid->viewport()->findChild<QLineEdit *>(), nullptr) << "the editor is still open";
        if (rows.editing())
            rows.post();
        EXPECT_EQ(rows.field(0)->asString().toStdString(), c.typed);
    }
    // Outside an editor Return is the window's.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(ok, 1);
}

} // namespace

namespace {

// The rows a user adds and removes by the grid's keys and focus: a first row
// when the empty grid takes the focus, the next by going past the last cell
// or by Down on the last row, Ctrl+Insert, Ctrl+Shift+Insert (and Insert),
// Ctrl+Delete; a row started and left untouched goes, a row typed into
// stays; nothing of it while the grid is read-only.
struct RowGrid {
    kit::DataSet rows{QStringLiteral("rows")};
    kit::DbGrid grid;
    int inserted = 0;
    RowGrid(bool rowoptions = true)
    {
        rows.addField(QStringLiteral("code"), kit::FieldType::String, 20);
        rows.addField(QStringLiteral("qty"), kit::FieldType::String, 20);
        rows.open();
        rows.AfterInsert = [this](kit::DataSet &ds) {
            ++inserted;
            ds.fieldByName(QStringLiteral("qty"))->setValue(QStringLiteral("1")); // a default, not the user's
        };
        grid.setDataSet(&rows, {});
        grid.setReturnMovesNext(true);
        if (rowoptions)
            grid.setRowOptions({.inserting = true, .deleting = true, .autofirstrow = true, .autoappend = true});
        grid.resize(400, 200);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    QString codes()
    {
        QStringList out;
        for (int r = 0; r < rows.displayRowCount(); ++r)
            out << rows.displayValue(r, 0).toString();
        return out.join(u',');
    }
    static void keys(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    }
    // A code typed into the current cell, Return, Return past the quantity.
    void line(const char *code)
    {
        keys(QString::fromLatin1(code));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
    }
};

TEST(DbGridRows, TheKeysAndTheFocusStartAndEndRowsAsTheOptionsSay)
{
    RowGrid g;
    // the empty grid takes the focus: its first row, current on its first cell
    g.grid.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(g.rows.displayRowCount(), 1);
    EXPECT_EQ(g.rows.state(), kit::DataSetState::Insert);
    EXPECT_EQ(g.grid.currentIndex().column(), 0);
    // typed, then Return past the last cell: the second row, its editor open
    g.line("A");
    ASSERT_EQ(g.rows.displayRowCount(), 2) << g.codes().toStdString();
    EXPECT_NE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
    g.line("B");
    EXPECT_EQ(g.codes(), QStringLiteral("A,B,"));
    // an untouched row is not followed by another: Down stays on it
    g.press(Qt::Key_Escape); // the editor Return opened
    g.press(Qt::Key_Down);
    EXPECT_EQ(g.rows.displayRowCount(), 3);
    // left for the row above: it goes
    RowGrid::press(Qt::Key_Up);
    EXPECT_EQ(g.codes(), QStringLiteral("A,B"));
    EXPECT_FALSE(g.rows.editing());
    // Down on the last row appends one; typed into, it stays
    RowGrid::press(Qt::Key_Down);
    ASSERT_EQ(g.rows.displayRowCount(), 3);
    g.line("C");
    RowGrid::press(Qt::Key_Escape);
    EXPECT_EQ(g.codes(), QStringLiteral("A,B,C,"));
    // the fresh fourth row dropped by the owner's step (a save)
    EXPECT_TRUE(g.grid.dropUntouched());
    EXPECT_EQ(g.codes(), QStringLiteral("A,B,C"));
    // Ctrl+Shift+Insert and Insert insert above the current row, Ctrl+Insert appends
    g.rows.first();
    QApplication::processEvents();
    RowGrid::press(Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    g.line("X"); // not the last row: Return past its last cell starts none
    EXPECT_EQ(g.codes(), QStringLiteral("X,A,B,C"));
    EXPECT_FALSE(g.grid.dropUntouched()); // typed into: it stays
    RowGrid::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(g.rows.currentDisplayRow(), g.rows.displayRowCount() - 1);
    RowGrid::keys(QStringLiteral("Z"));
    RowGrid::press(Qt::Key_Return);
    RowGrid::press(Qt::Key_Escape);
    EXPECT_EQ(g.codes(), QStringLiteral("X,A,B,C,Z"));
    // Ctrl+Delete removes the current row, also the one being typed
    RowGrid::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.codes(), QStringLiteral("X,A,B,C"));
    g.rows.first();
    QApplication::processEvents();
    RowGrid::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.codes(), QStringLiteral("A,B,C"));
    // Esc on a row being typed (no editor open) takes it back
    RowGrid::press(Qt::Key_Insert, Qt::ControlModifier);
    RowGrid::keys(QStringLiteral("Q"));
    RowGrid::press(Qt::Key_Return);
    RowGrid::press(Qt::Key_Escape); // the next cell's editor
    RowGrid::press(Qt::Key_Escape); // the row
    EXPECT_EQ(g.codes(), QStringLiteral("A,B,C"));
    // read-only: no key adds or removes a row
    g.grid.setEditable(false);
    for (Qt::Key k : {Qt::Key_Insert, Qt::Key_Delete})
        RowGrid::press(k, Qt::ControlModifier);
    RowGrid::press(Qt::Key_Down);
    EXPECT_EQ(g.codes(), QStringLiteral("A,B,C"));
    EXPECT_FALSE(g.rows.editing());
}

// A row started and left untouched goes when another row's cell is
// clicked, and the cell clicked is the one the keyboard is in, on the row
// it showed, above the dropped row or below it.
TEST(DbGridRows, AClickOnAnotherRowsCellDropsTheUntouchedRowAndLandsOnThatCell)
{
    for (const bool above : {true, false}) {
        SCOPED_TRACE(above ? "the fresh row last" : "the fresh row first");
        RowGrid g;
        g.grid.setFocus();
        QApplication::processEvents();
        g.line("A");
        g.line("B");
        g.press(Qt::Key_Escape); // the third row's editor; the row stays fresh
        if (!above) {
            g.grid.dropUntouched();
            g.rows.first();
            QApplication::processEvents();
            RowGrid::press(Qt::Key_Insert); // fresh, above A
        }
        ASSERT_EQ(g.rows.displayRowCount(), 3) << g.codes().toStdString();
        // A's quantity (the fresh row below it), or B's (the fresh row above)
        const QModelIndex at = g.grid.model()->index(above ? 0 : 2, 1);
        QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, g.grid.visualRect(at).center());
        QApplication::processEvents();
        EXPECT_EQ(g.codes(), QStringLiteral("A,B"));
        EXPECT_EQ(g.rows.displayValue(g.grid.currentIndex().row(), 0).toString().toStdString(), above ? "A" : "B");
        EXPECT_EQ(g.grid.currentIndex().column(), 1);
        EXPECT_EQ(g.rows.currentDisplayRow(), above ? 0 : 1);
    }
}

TEST(DbGridRows, TypingIntoTheEmptyGridStartsItsFirstRowWithTheKey)
{
    RowGrid g(false);
    g.grid.setRowOptions({.inserting = true, .deleting = true, .autofirstrow = false, .autoappend = true});
    g.grid.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(g.rows.displayRowCount(), 0); // no row by the focus alone
    g.grid.setRowOptions({.inserting = true, .deleting = true, .autofirstrow = true, .autoappend = true});
    RowGrid::keys(QStringLiteral("K7"));
    RowGrid::press(Qt::Key_Return);
    EXPECT_EQ(g.codes(), QStringLiteral("K7"));
    // without row options the grid adds nothing
    RowGrid none(false);
    none.grid.setFocus();
    QApplication::processEvents();
    RowGrid::keys(QStringLiteral("K"));
    RowGrid::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(none.rows.displayRowCount(), 0);
}

// The owner's step for the row being typed refuses it: no new row starts,
// the user stays on it.
TEST(DbGridRows, ARowTheOwnerRefusesKeepsTheUserOnIt)
{
    RowGrid g;
    bool refuse = true;
    g.grid.postrow = [&] {
        if (refuse)
            return false;
        g.rows.post();
        return true;
    };
    g.grid.setFocus();
    QApplication::processEvents();
    g.line("A");
    EXPECT_EQ(g.rows.displayRowCount(), 1);
    EXPECT_TRUE(g.rows.editing());
    refuse = false;
    RowGrid::press(Qt::Key_Down);
    EXPECT_EQ(g.rows.displayRowCount(), 2);
    EXPECT_EQ(g.codes(), QStringLiteral("A,"));
}

// A row appended by code (a window's own step) while the user has a cell
// of another row open: the editor closes, the new row stays the current one.
TEST(DbGridRows, ARowAppendedByCodeWhileACellIsOpenStaysCurrent)
{
    for (const bool defaults : {false, true}) {
        SCOPED_TRACE(defaults ? "with defaults" : "empty");
        RowGrid g;
        if (!defaults)
            g.rows.AfterInsert = {};
        g.grid.setFocus();
        QApplication::processEvents();
        RowGrid::keys(QStringLiteral("A"));
        RowGrid::press(Qt::Key_Return); // on to the quantity, its editor open
        ASSERT_NE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
        g.rows.post();
        g.rows.append();
        QApplication::processEvents();
        EXPECT_EQ(g.rows.displayRowCount(), 2) << g.codes().toStdString();
        EXPECT_EQ(g.rows.state(), kit::DataSetState::Insert);
        EXPECT_EQ(g.rows.currentDisplayRow(), 1);
        EXPECT_EQ(g.grid.currentIndex().row(), 1);
        EXPECT_EQ(g.rows.displayValue(0, 0).toString(), QStringLiteral("A"));
    }
}

// The window's own Esc (closing it) waits while a row is being typed: Esc
// takes the row back first; with no row being typed it is the window's.
TEST(DbGridRows, EscOnARowBeingTypedIsTheGridsBeforeTheWindows)
{
    RowGrid g;
    int closed = 0;
    auto *close = new QAction(&g.grid);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    g.grid.addAction(close);
    QObject::connect(close, &QAction::triggered, [&] { ++closed; });
    g.grid.setFocus();
    QApplication::processEvents();
    g.line("A");
    RowGrid::press(Qt::Key_Escape); // the editor Return opened
    RowGrid::press(Qt::Key_Escape); // the row started by Return
    EXPECT_EQ(g.codes(), QStringLiteral("A"));
    EXPECT_EQ(closed, 0);
    RowGrid::press(Qt::Key_Escape); // nothing being typed: the window's
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(g.codes(), QStringLiteral("A"));
}

} // namespace

namespace {

// Tab in a picker cell's line ends the cell as in a plain one: the value
// reaches its row and the next cell opens, so the key typed at once after
// Tab lands there (the picker's button is never in the way).
TEST(DbGridTyping, TabFromAPickerCellOpensTheNextCellForTheNextKey)
{
    for (const bool returnnext : {false, true}) {
        SCOPED_TRACE(returnnext ? "return moves next" : "plain");
        kit::DataSet rows(QStringLiteral("rows"));
        rows.addField(QStringLiteral("account"), kit::FieldType::String, 30);
        rows.addField(QStringLiteral("qty"), kit::FieldType::Float);
        rows.open();
        rows.append();
        rows.field(1)->setValue(1.0);
        rows.post();
        kit::DbGrid grid;
        std::vector<kit::GridColumn> cols(2);
        cols[0].field = QStringLiteral("account");
        cols[0].kind = kit::GridColumnKind::Button;
        cols[0].returnpicks = true;
        cols[0].onbutton = [](QString &, bool &accepted) { accepted = false; };
        cols[1].field = QStringLiteral("qty");
        cols[1].kind = kit::GridColumnKind::Real;
        grid.setDataSet(&rows, cols);
        grid.setReturnMovesNext(returnnext);
        grid.resize(300, 150);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setCurrentIndex(grid.model()->index(0, 0));
        grid.setFocus();
        for (const QChar c : QStringLiteral("41.002"))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        // Tab and the digit with nothing run in between
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(qobject_cast<QToolButton *>(next), next);
        QTest::keyClick(next, Qt::Key_Backspace);
        QTest::keyClicks(next, QStringLiteral("3"));
        QTest::keyClick(next, Qt::Key_Return);
        QApplication::processEvents(); // the cell's value goes in once the key is done
        if (rows.editing())
            rows.post();
        EXPECT_EQ(rows.field(0)->asString().toStdString(), "41.002");
        EXPECT_DOUBLE_EQ(rows.field(1)->asFloat(), 3.0);
    }
}

} // namespace

namespace {

// A text longer than its field is refused when the cell ends, with a
// message naming the field's length: nothing is stored, and the editor
// keeps the text to be put right (it is never cut while typed). A column's
// own maximum counts before the field's size.
TEST(DbGridEntry, ATextLongerThanItsFieldIsRefusedAndKeptInTheEditor)
{
    kit::DataSet rows(QStringLiteral("rows"));
    rows.addField(QStringLiteral("code"), kit::FieldType::String, 5);
    rows.addField(QStringLiteral("name"), kit::FieldType::String, 20);
    rows.open();
    rows.append();
    rows.post();
    rows.fieldByName(QStringLiteral("code"))->setDisplayLabel(QStringLiteral("Code"));
    std::vector<kit::GridColumn> cols(2);
    cols[0].field = QStringLiteral("code");
    cols[1].field = QStringLiteral("name");
    cols[1].maxlength = 3;
    kit::DbGrid grid;
    grid.setDataSet(&rows, cols);
    grid.setReturnMovesNext(true);
    QStringList told;
    QObject::connect(&grid, &kit::DbGrid::entryRefused, [&](const QString &m) { told << m; });
    grid.resize(400, 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.textLimit(0), 5);
    EXPECT_EQ(grid.textLimit(1), 3);

    const QModelIndex code = grid.model()->index(0, 0);
    grid.setCurrentIndex(code);
    grid.setFocus();
    grid.edit(code);
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("ABCDEF"));
    EXPECT_EQ(edit->text().toStdString(), "ABCDEF");
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Tab}) {
        QTest::keyClick(edit, k);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), edit); // still open, the text in it
        EXPECT_EQ(edit->text().toStdString(), "ABCDEF");
    }
    ASSERT_EQ(told.size(), 1); // told once
    EXPECT_EQ(told.first().toStdString(), "Code: \"ABCDEF\" is longer than the 5 characters the field holds");
    EXPECT_EQ(rows.fieldByName(QStringLiteral("code"))->asString().toStdString(), "");
    // put right: taken, and on to the next cell
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("code"))->asString().toStdString(), "ABCDE");
    EXPECT_EQ(grid.currentIndex().column(), 1);

    // the column's own maximum, when the cell's value is taken another way
    const QModelIndex name = grid.model()->index(0, 1);
    std::unique_ptr<QWidget> editor(grid.itemDelegate()->createEditor(grid.viewport(), {}, name));
    auto *line = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_NE(line, nullptr);
    told.clear();
    for (const char *typed : {"ABCD", "ABC"}) {
        line->setText(QString::fromLatin1(typed));
        grid.itemDelegate()->setModelData(line, grid.model(), name);
    }
    if (rows.editing())
        rows.post();
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("name"))->asString().toStdString(), "ABC");
}

// The owner's own next cell: Return from a cell goes to the column the
// owner names once the value was taken; -1, or a column hidden or read-only,
// leaves the grid's own order.
TEST(DbGridEntry, ReturnGoesToTheColumnTheOwnerNames)
{
    kit::DataSet rows(QStringLiteral("rows"));
    for (const char *f : {"code", "serial", "expiry", "qty", "hidden"})
        rows.addField(QString::fromLatin1(f), kit::FieldType::String, 20);
    rows.open();
    rows.append();
    rows.post();
    rows.fieldByName(QStringLiteral("expiry"))->setReadOnly(true);
    const struct {
        const char *typed;
        int to; // what the owner names
        int lands;
    } cases[] = {
        {"Q", 3, 3},  // straight to the quantity
        {"S", -1, 1}, // the grid's own order: the serial
        {"H", 4, 1},  // a hidden column: the grid's own order
        {"R", 2, 1},  // a read-only one: the same
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        kit::DbGrid grid;
        grid.setDataSet(&rows, {});
        grid.setColumnHidden(4, true);
        grid.setReturnMovesNext(true);
        QString seen;
        grid.nextcolumn = [&](int row, int column) {
            EXPECT_EQ(row, 0);
            EXPECT_EQ(column, 0);
            seen = rows.fieldByName(QStringLiteral("code"))->asString(); // the value is taken first
            return c.to;
        };
        grid.resize(600, 150);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        const QModelIndex from = grid.model()->index(0, 0);
        grid.setCurrentIndex(from);
        grid.setFocus();
        grid.edit(from);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(seen.toStdString(), c.typed);
        EXPECT_EQ(grid.currentIndex().column(), c.lands);
        EXPECT_NE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr); // typing goes on there
        if (rows.editing())
            rows.post();
    }
}

} // namespace
