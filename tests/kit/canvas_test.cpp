/*
 * Tests how kit::Canvas cuts text to a width and places it, with no real paint device. A small
 * canvas gives every character the same width and records the strings that reach drawString, so
 * the expected cuts can be counted by hand. One test calls elideLine directly; the other goes
 * through drawText and reads back the recorded texts and positions.
 */
#include "kit/canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A canvas whose every character is 10 units wide; it keeps what it draws.
class MeasureCanvas : public kit::Canvas {
public:
    struct Drawn {
        QPointF at;
        QString text;
    };
    std::vector<Drawn> drawn;

    bool isActive() const override { return true; }
    void save() override {}
    void restore() override {}
    void setColor(kit::colorty) override {}
    void setLineWidth(double) override {}
    void setCapStyle(kit::capstylety) override {}
    void setJoinStyle(kit::joinstylety) override {}
    void setDashes(const QVector<double> &) override {}
    void setFont(const kit::FontInfo &) override {}
    void setBrush(const QImage &) override {}
    void setClipRect(const QRectF &) override {}
    void clearClip() override {}
    void translate(double, double) override {}
    void drawLine(const QPointF &, const QPointF &) override {}
    void drawPolyline(const QVector<QPointF> &, bool) override {}
    void drawLineSegments(const QVector<QPointF> &) override {}
    void drawRect(const QRectF &) override {}
    void drawEllipse(const QPointF &, double, double) override {}
    void drawArc(const QPointF &, double, double, double, double) override {}
    void fillRect(const QRectF &) override {}
    void fillPolygon(const QVector<QPointF> &) override {}
    void fillEllipse(const QPointF &, double, double) override {}
    void fillArc(const QPointF &, double, double, double, double, bool) override {}
    void drawString(const QPointF &baseline, const QString &text) override
    {
        drawn.push_back({baseline, text});
    }
    kit::TextExtents textExtents(const QString &text) override
    {
        kit::TextExtents e;
        // The width follows QString::size(), so the ellipsis counts as one character of 10. A
        // width of 50 holds four letters and the ellipsis, which turns "Invoice 0042" into "Invo"
        // and the ellipsis.
        e.width = e.advance = 10.0 * text.size();
        e.ascent = 8;
        e.descent = 2;
        return e;
    }
    void drawImage(const QRectF &, const QImage &, unsigned, const QImage &) override {}
};

const QString ell(QChar(0x2026));

} // namespace

TEST(CanvasText, EllipsisCutsLinesThatDoNotFit)
{
    // "Invoice" is exactly 70 wide, so an equal width still fits. A width of 15 has room for the
    // ellipsis alone, and 5 not even for that, which gives an empty text.
    struct Case {
        const char *name;
        QString text;
        double width;
        unsigned flags;
        QString expected;
    } cases[] = {
        {"fits", "Invoice", 70, kit::tf_ellipsisright, "Invoice"},
        {"no flag keeps the text", "Invoice 0042", 50, 0, "Invoice 0042"},
        {"right", "Invoice 0042", 50, kit::tf_ellipsisright, "Invo" + ell},
        {"left", "Invoice 0042", 50, kit::tf_ellipsisleft, ell + "0042"},
        {"only the ellipsis fits", "Invoice", 15, kit::tf_ellipsisright, ell},
        {"nothing fits", "Invoice", 5, kit::tf_ellipsisleft, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MeasureCanvas canvas;
        EXPECT_EQ(canvas.elideLine(c.text, c.width, c.flags), c.expected);
    }
}

TEST(CanvasText, DrawTextElidesEachLineAndAlignsWhatIsLeft)
{
    MeasureCanvas canvas;
    // Right-aligned in a 60 wide box at x 100: the cut text ends at 160.
    canvas.drawText(QRectF(100, 0, 60, 20), QStringLiteral("Customer name that is long"),
                    kit::tf_right | kit::tf_ellipsisright | kit::tf_singleline);
    ASSERT_EQ(canvas.drawn.size(), 1u);
    EXPECT_EQ(canvas.drawn[0].text, "Custo" + ell);
    // Five letters and the ellipsis fill all 60 units, so the right-aligned text starts at the
    // box's left edge.
    EXPECT_DOUBLE_EQ(canvas.drawn[0].at.x(), 100);

    // With word breaks, a single word wider than the box is cut on its line.
    canvas.drawn.clear();
    canvas.drawText(QRectF(0, 0, 50, 100), QStringLiteral("ab Supercalifragilistic cd"),
                    kit::tf_wordbreak | kit::tf_ellipsisright);
    // Each word gets a line of its own; only the middle one is wider than 50 and is cut.
    ASSERT_EQ(canvas.drawn.size(), 3u);
    EXPECT_EQ(canvas.drawn[0].text, "ab");
    EXPECT_EQ(canvas.drawn[1].text, "Supe" + ell);
    EXPECT_EQ(canvas.drawn[2].text, "cd");
}
