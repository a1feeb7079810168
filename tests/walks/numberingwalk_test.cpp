// A division's invoice numbers set up as a shop does it, through the
// program: General > Divisions opened from the main menu, the head
// office's sales format cell opened and its "..." button clicked; the
// composer shows the stored format taken apart, a new prefix and digit
// count are typed, the sample tried with Test and the format taken with
// OK, then saved from the division bar. Asked again, the composer shows
// the saved format taken apart; a sample longer than the cell may hold
// is warned about and Escape leaves the format as it was. The next sales
// invoice of the head office carries the number the format gives its
// counter.
#include "app/langtexts.h"
#include "dataentry/frmformatstring.h"
#include "kit/db/field.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/divisions.h"
#include "sales/frmsalestrans.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class NumberingWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
    }
    // The column of `field` in the grid.
    static int columnof(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    // The cell of `field` in the current row clicked and its editor opened
    // (F2); its "..." button clicked: `act` runs on the composer once it
    // shows. Whether it came up is kept.
    void compose(kit::DbGrid *g, const char *field, std::function<void(tfrmformatstringfo &)> act)
    {
        shown = false;
        const int column = columnof(g, field);
        ASSERT_GE(column, 0) << field;
        ASSERT_TRUE(clickcell(g, g->currentIndex().row(), column));
        QToolButton *dots = nullptr;
        auto findbutton = [&] {
            for (QToolButton *b : g->viewport()->findChildren<QToolButton *>())
                if (b->isVisible() && b->text() == QLatin1String("..."))
                    dots = b;
        };
        QTest::keyClick(g, Qt::Key_F2);
        QApplication::processEvents();
        findbutton();
        if (!dots) { // a double click opens it
            const QModelIndex at = g->currentIndex();
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
            QApplication::processEvents();
            findbutton();
        }
        if (!dots)
            ADD_FAILURE() << "focus: " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
                          << " editing " << g->dataSet()->editing();
        ASSERT_NE(dots, nullptr) << "no button in the format cell";
        onmodal([this, act = std::move(act)](QWidget &modal) {
            auto *d = qobject_cast<tfrmformatstringfo *>(&modal);
            if (!d)
                return false;
            shown = true;
            activate(d);
            act(*d);
            return true;
        });
        QTest::mouseClick(dots, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Text typed into the dialog's box that has the focus, left with Tab.
    static void typehere(tfrmformatstringfo &d, QWidget *box, const QString &text)
    {
        EXPECT_EQ(QApplication::focusWidget(), box->focusProxy() ? box->focusProxy() : box);
        QWidget *at = QApplication::focusWidget();
        if (!at || !d.isAncestorOf(at))
            at = box;
        QTest::keyClick(at, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(at, text);
        QTest::keyClick(at, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static QWidget *spinedit(QSpinBox *box) { return box->findChild<QLineEdit *>(); }

    bool shown = false;
};

TEST_F(NumberingWalk, AFormatComposedForADivisionNumbersItsNextInvoice)
{
    start();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmdivisionfo>("general|division");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = w->gridgroup;
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(clickrow(g, Q("HO")));
    const std::string stored = value("select frmsalesid from division where id='HO'");
    ASSERT_EQ(stored, "I/SI-%0:6.6d"); // the demo company's head office

    // The stored format taken apart: prefix I/SI- and six digits; a new
    // prefix (with a full stop of its own) and five digits typed, the
    // sample 42 tried: FA.27/ and 42 padded to five digits.
    QString prefix, sample, format, focus;
    int digits = -1;
    compose(g, "frmsalesid", [&](tfrmformatstringfo &d) {
        prefix = d.wprefix->text();
        digits = d.wdigitcount->value();
        focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        typehere(d, d.wprefix, Q("FA.27/"));
        typehere(d, d.wdigitcount, Q("5"));
        format = d.wresult->text();
        d.worder->setFocus();
        QTest::keyClick(spinedit(d.worder), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spinedit(d.worder), Q("42"));
        QTest::mouseClick(d.btntest, Qt::LeftButton);
        sample = d.wresulttest->text();
        ztest::screenshot(&d, QStringLiteral("walk-numbering-composer"));
        QTest::mouseClick(d.btnok, Qt::LeftButton);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(s(prefix), "I/SI-");
    EXPECT_EQ(digits, 6);
    EXPECT_EQ(s(focus), "wprefix");
    EXPECT_EQ(s(format), "FA.27/%0:5.5d");
    EXPECT_EQ(s(sample), "FA.27/00042");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    barkey(g, Qt::Key_F3, Qt::ControlModifier); // the division bar's save
    EXPECT_EQ(value("select frmsalesid from division where id='HO'"), "FA.27/%0:5.5d") << s(messages.join(u'\n'));
    EXPECT_FALSE(w->groupquery()->editing()) << s(messages.join(u'\n'));

    // Asked again: the saved format taken apart at its last full stop; a
    // prefix of 26 letters makes a 31-character sample, one more than the
    // 30 the composer is told: warned. Escape keeps the format.
    QString warned;
    compose(g, "frmsalesid", [&](tfrmformatstringfo &d) {
        prefix = d.wprefix->text();
        digits = d.wdigitcount->value();
        typehere(d, d.wprefix, Q("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        format = d.wresult->text();
        messages.clear();
        QTest::mouseClick(d.btntest, Qt::LeftButton);
        sample = d.wresulttest->text();
        warned = messages.join(u'\n');
        modalkey(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(s(prefix), "FA.27/");
    EXPECT_EQ(digits, 5);
    EXPECT_EQ(s(format), "ABCDEFGHIJKLMNOPQRSTUVWXYZ%0:5.5d");
    EXPECT_EQ(sample.size(), 31) << s(sample);
    EXPECT_EQ(s(warned), s(getstr(Q("str_formattoolong"))));
    EXPECT_FALSE(warned.isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(s(g->currentIndex().data().toString()), "FA.27/%0:5.5d");
    activate(g);
    if (QWidget *f = QApplication::focusWidget(); f && g->isAncestorOf(f))
        QTest::keyClick(f, Qt::Key_Escape);
    if (w->groupquery()->editing())
        barkey(g, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(value("select frmsalesid from division where id='HO'"), "FA.27/%0:5.5d");
    w->close();
    QApplication::processEvents();

    // The next invoice of the head office: its counter plus one, in five
    // digits after the prefix.
    const int counter = std::stoi(value("select salesidno from division where id='HO'"));
    auto *sales = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sales, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = sales->module().sqlsales;
    kit::SqlQuery *l = sales->module().sqlsalesdetail;
    barkey(sales, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    type(sales->wdivision, Q("HO"));
    key(sales, Qt::Key_Tab);
    type(sales->wcustomerid, Q("C0002"));
    key(sales, Qt::Key_Tab);
    newline(sales->wgrid);
    EXPECT_TRUE(typecell(sales->wgrid, l->currentDisplayRow(), "productid", Q("P0001")));
    EXPECT_TRUE(typecell(sales->wgrid, l->currentDisplayRow(), "salesqty", Q("1")));
    messages.clear();
    barkey(sales, Qt::Key_F3);
    EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
    const std::string expected = "FA.27/" + s(QString::number(counter + 1).rightJustified(5, u'0'));
    EXPECT_EQ(value("select count(*) from sales where salesid='" + expected + "'"), "1")
        << value("select group_concat(salesid) from sales") << " " << s(messages.join(u'\n'));
    EXPECT_EQ(value("select salesidno from division where id='HO'"), std::to_string(counter + 1));
}

} // namespace
