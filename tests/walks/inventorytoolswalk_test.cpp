// The product tools a shop uses beside its documents, driven from the main
// menu by keys and clicks: mass pricing, selling packages, the packing
// check, product management, brands and group ids. What each stores is
// looked at in the database, the amounts worked out from the products'
// own figures.
#include "app/langtexts.h"
#include "inventory/frmmasspricing.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class InventoryToolsWalk : public ztest::ProgramWalk {
protected:
    // An entry of a list box picked by typing the start of the text it
    // shows, as the user does.
    static void choose(QComboBox *box, const char *id)
    {
        const int at = box->findData(QString::fromLatin1(id));
        ASSERT_GE(at, 0) << id;
        activate(box);
        box->setFocus();
        QTest::keyClicks(box, box->itemText(at));
        QApplication::processEvents();
        EXPECT_EQ(box->currentData().toString().toStdString(), id);
    }
    // The formula box emptied by the keys and `text` typed into it.
    static void typeformula(QPlainTextEdit *box, const QString &text)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QApplication::processEvents();
    }
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    std::string prices(const char *column, const char *group)
    {
        return value(std::string("select group_concat(concat(id,'=',") + column +
                     ") order by id separator ' ') from product where productgroup='" + group + "'");
    }
};

// The default formula into the third price of the electronics: open, apply,
// save answered Yes. Each listed product with a cost gets 1.1 times it, the
// others keep theirs; the food is not touched.
TEST_F(InventoryToolsWalk, MassPricingWritesTheFormulasValueIntoTheChosenPriceOnlyOnSave)
{
    start();
    auto *w = openmenu<tfrmmasspricingfo>("product|masspricing");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->wproduct->isChecked());
    choose(w->wproductgroup, "ELEC");
    activate(w->wtarget);
    w->wtarget->setFocus();
    QTest::keyClick(w->wtarget, Qt::Key_Home);
    QTest::keyClick(w->wtarget, Qt::Key_Down);
    QTest::keyClick(w->wtarget, Qt::Key_Down);
    EXPECT_EQ(w->wtarget->currentIndex(), 2);
    EXPECT_EQ(s(w->wexpression->toPlainText()), "IIF(costprice>0,costprice*1.1,salesprice1)");
    const std::string food = prices("salesprice3", "FOOD");
    click(w->btnrefresh);
    EXPECT_EQ(w->wgrid->model()->rowCount(), 3);
    click(w->btnapply);
    // applied: on screen only
    EXPECT_EQ(prices("salesprice3", "ELEC"), "P0006=20000 P0007=305000 P0008=369000");
    EXPECT_TRUE(w->btncommit->isEnabled());
    answer = QMessageBox::Yes;
    click(w->btncommit);
    // 15,000, 250,000 and 300,000 times 1.1
    EXPECT_EQ(prices("salesprice3", "ELEC"), "P0006=16500 P0007=275000 P0008=330000");
    EXPECT_EQ(prices("salesprice1", "ELEC"), "P0006=22000 P0007=325000 P0008=389000");
    EXPECT_EQ(prices("salesprice3", "FOOD"), food);
    EXPECT_EQ(value("select count(*) from product where productgroup='ELEC' and useredit='" + s(user) + "'"), "3");
    EXPECT_FALSE(w->btncommit->isEnabled());
}

// A formula whose value no price can take is refused on the row it fails,
// named in the message, and no row changes, on screen or stored: a text
// that reads as no number, a value past what a number holds, and an empty
// formula (whose value would be the evaluator's true, -1). A formula that
// works afterwards still applies and saves.
TEST_F(InventoryToolsWalk, AFormulaWhoseValueIsNoPriceChangesNoRow)
{
    start();
    auto *w = openmenu<tfrmmasspricingfo>("product|masspricing");
    ASSERT_TRUE(w);
    choose(w->wproductgroup, "ELEC");
    answer = QMessageBox::Yes;
    click(w->btnrefresh);
    const std::string before = prices("salesprice1", "ELEC");
    EXPECT_EQ(before, "P0006=22000 P0007=325000 P0008=389000");
    struct {
        const char *formula;
        const char *says;
    } const cases[] = {
        {"'abc'", "The formula cannot be evaluated on product P0006: Type conversion error"},
        {"IIF(costprice>100000,'x',costprice)", "The formula cannot be evaluated on product P0007: Type conversion error"},
        {"costprice*1e300*1e300", "The formula cannot be evaluated on product P0006: Type conversion error"},
        {"", "Type the formula to apply first."},
        {"   ", "Type the formula to apply first."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        typeformula(w->wexpression, Q(c.formula));
        messages.clear();
        click(w->btnapply);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.at(0).startsWith(Q(c.says))) << s(messages.at(0));
        EXPECT_FALSE(w->btncommit->isEnabled());
        EXPECT_FALSE(w->sqlproduct->updatesPending());
        EXPECT_FALSE(w->sqlproduct->editing());
        EXPECT_EQ(s(w->wgrid->model()->index(0, 6).data().toString()), "22,000.0");
    }
    EXPECT_EQ(prices("salesprice1", "ELEC"), before);
    typeformula(w->wexpression, Q("salesprice2-500"));
    click(w->btnapply);
    ASSERT_TRUE(w->btncommit->isEnabled());
    click(w->btncommit);
    // 21,000, 315,000 and 379,000 less 500
    EXPECT_EQ(prices("salesprice1", "ELEC"), "P0006=20500 P0007=314500 P0008=378500");
}

} // namespace
