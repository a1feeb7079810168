// The discount of an invoice line typed as a text, as a clerk types it: a
// cascade of percentages and an amount is taken off the price in turn and
// times the quantity, and saved so; a text that is no discount is refused
// with the window's message and the line keeps the discount it had; terms
// of nothing or less, and an emptied box, take nothing off.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class DiscountTextWalk : public ztest::ProgramWalk {};

TEST_F(DiscountTextWalk, ACascadeIsTakenOffInTurnAndWhatIsNoDiscountIsRefused)
{
    start();
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    newline(w->wgrid);
    kit::DbGrid *g = w->wgrid;
    ASSERT_TRUE(typecell(g, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(g, 0, "salesqty", Q("3")));
    ASSERT_TRUE(typecell(g, 0, "price", Q("100000"))) << s(messages.join(u'\n'));
    auto num = [l](const char *f) { return l->fieldByName(Q(f))->asFloat(); };
    auto text = [l] { return s(l->fieldByName(Q("percentdisc"))->asString()); };
    const QString refused = getstr(Q("str_invaliddiscount"));
    ASSERT_FALSE(refused.isEmpty());

    // worked by hand on 100,000 a piece: 10% leaves 90,000, 5% of that
    // 85,500, 2,000 off 83,500: 16,500 a piece, 49,500 for three
    struct tcase {
        const char *typed;
        bool taken;
        double discount; // of the three pieces, after the text
    } cases[] = {
        {"10%+5%+$2000", true, 49500},
        {"10%+", false, 49500},   // a trailing "+" leaves an empty term
        {"abc", false, 49500},    // letters
        {"10%++5%", false, 49500},
        {"-5", true, 0},          // a minus sign takes nothing off
        {"$-3+0%", true, 0},
        {"25", true, 75000},      // a bare number is a percentage
        {"$1000", true, 3000},
        {"1e400", false, 3000},   // a number too large to be one
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        const std::string before = text();
        typecell(g, 0, "percentdisc", Q(c.typed));
        if (c.taken) {
            EXPECT_EQ(text(), c.typed);
            EXPECT_FALSE(messages.contains(refused)) << s(messages.join(u'\n'));
        } else {
            EXPECT_TRUE(messages.contains(refused)) << s(messages.join(u'\n'));
            EXPECT_EQ(text(), before);
        }
        EXPECT_NEAR(num("valuedisc"), c.discount, 0.005);
        EXPECT_DOUBLE_EQ(num("salesqty"), 3);
        EXPECT_DOUBLE_EQ(num("price"), 100000);
    }
    // the box emptied (its text selected and deleted, Return): no discount
    {
        int column = -1;
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == Q("percentdisc"))
                column = c;
        ASSERT_GE(column, 0);
        ASSERT_TRUE(typecell(g, 0, "percentdisc", Q("25")));
        ASSERT_NEAR(num("valuedisc"), 75000, 0.005);
        ASSERT_TRUE(clickcell(g, 0, column));
        QTest::keyClick(g, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != g);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(text(), "");
        EXPECT_NEAR(num("valuedisc"), 0, 0.005);
    }
    // the cascade typed again and the invoice saved with it
    ASSERT_TRUE(typecell(g, 0, "percentdisc", Q("10%+5%+$2000")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(percentdisc,' ',0e0+grossamount,' ',0e0+valuedisc) from salesdetail where salesid='" +
                    id + "'"),
              "10%+5%+$2000 300000 49500");
}

} // namespace
