// The grid's picture and drop-down columns over an in-memory dataset.
#include "kit/widgets/dbgrid.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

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

} // namespace
