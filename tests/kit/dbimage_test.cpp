// The data-bound picture as painted: kept in proportion or stretched over
// the widget, greyed when asked, following the record and the option.
#include "kit/widgets/dbeditors.h"

#include <QBuffer>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// A wide picture: red on its left half, blue on its right; one corner
// pixel see-through.
QByteArray picture()
{
    QImage img(40, 20, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, x < 20 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    img.setPixel(0, 0, qRgba(255, 0, 0, 0));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

class DbImagePaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        rows.addField(QStringLiteral("image"), kit::FieldType::Blob);
        rows.open();
        rows.append();
        rows.field(0)->setValue(picture());
        rows.post();
        rows.append(); // a product without picture
        rows.post();
        rows.first();
        QPalette p = image.palette();
        p.setColor(QPalette::Window, Qt::green); // the background, told apart from grey
        image.setPalette(p);
        image.setAutoFillBackground(true);
        image.resize(100, 100);
        image.setField(&rows, QStringLiteral("image"));
    }
    QRgb at(int x, int y) { return image.grab().toImage().pixel(x, y); }

    kit::DataSet rows{QStringLiteral("rows")};
    kit::DbImage image;
};

const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 255, 0);
const QRgb greyred = qRgb(qGray(red), qGray(red), qGray(red)), greyblue = qRgb(qGray(blue), qGray(blue), qGray(blue));

TEST_F(DbImagePaint, DrawsInProportionOrStretchedInColourOrGrey)
{
    // Kept in proportion the 40x20 picture fills 100x50 in the middle; the
    // band above it stays background. Stretched it covers the widget.
    struct Case {
        bool stretched, grayed;
        QRgb left, right, top; // at (25,50), (75,50), (25,10)
    } cases[] = {
        {false, false, red, blue, green},
        {false, true, greyred, greyblue, green},
        {true, false, red, blue, red},
        {true, true, greyred, greyblue, greyred},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "stretched " << c.stretched << " grayed " << c.grayed);
        image.setStretched(c.stretched);
        image.setGrayed(c.grayed);
        EXPECT_EQ(image.property("stretched").toBool(), c.stretched);
        EXPECT_EQ(image.property("grayed").toBool(), c.grayed);
        const QImage shot = image.grab().toImage();
        EXPECT_EQ(shot.pixel(25, 50), c.left);
        EXPECT_EQ(shot.pixel(75, 50), c.right);
        EXPECT_EQ(shot.pixel(25, 10), c.top);
    }
}

TEST_F(DbImagePaint, GreyFollowsTheRecordAndKeepsTransparency)
{
    image.setGrayed(true);
    EXPECT_EQ(at(25, 50), greyred);
    EXPECT_EQ(qAlpha(image.shownImage().pixel(0, 0)), 0); // see-through stays see-through
    EXPECT_EQ(image.shownImage().pixel(1, 1), qRgba(qGray(red), qGray(red), qGray(red), 255));

    rows.next(); // no picture: nothing drawn
    EXPECT_TRUE(image.shownImage().isNull());
    EXPECT_EQ(at(25, 50), green);
    rows.first(); // back at the picture, still grey
    EXPECT_EQ(at(25, 50), greyred);

    image.setGrayed(false); // the option off again shows the colours
    EXPECT_EQ(at(25, 50), red);

    image.setField(nullptr, QString()); // unbound: nothing drawn
    EXPECT_EQ(at(25, 50), green);
}

} // namespace
