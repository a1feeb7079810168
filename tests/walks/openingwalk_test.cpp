// A company going live, through the program: the opening stock of the
// food group synchronised, quantities and costs typed into the grid, the
// capital account typed, saved, and the stock, cost prices and journal
// looked at; two opening invoices entered and seen as the customer's
// balance in the sales invoice window; a note written for the customer and
// seen in its history.
#include "finance/frmcustomernote.h"
#include "finance/frmopening.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "sales/frmsalestrans.h"
#include "dataentry/qvdbbuttons.h"
#include "tests/walks/programwalk.h"

#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class OpeningWalk : public ztest::ProgramWalk {
protected:
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(OpeningWalk, OpeningStockInvoicesAndANoteEnteredAsANewUserWould)
{
    start();

    // opening stock of the food group
    auto *os = openmenu<tfrminventorybalancefo>("product|inventorybalance");
    ASSERT_NE(os, nullptr) << s(messages.join(u'\n'));
    click(os->btncreate);
    const std::string id = s(os->wtransid->text());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    choose(os->wdivision, "HO");
    choose(os->wdepartement, "WH");
    choose(os->wproductgroup, "FOOD");
    click(os->btnsynchron);
    kit::DataSet *rows = os->module().sqlinventorybalance;
    ASSERT_EQ(rows->recordCount(), 5) << s(messages.join(u'\n'));
    const char *costs[] = {"61000", "30500", "2600", "2100", "26000"};
    for (int r = 0; r < 5; ++r) {
        ASSERT_TRUE(typecell(os->wgrid, r, "invin", QStringLiteral("%1").arg(10 * (r + 1))));
        ASSERT_TRUE(typecell(os->wgrid, r, "invvalue", QString::fromLatin1(costs[r])));
    }
    type(os->waccountid, QStringLiteral("31.001"));
    key(os, Qt::Key_Return);
    EXPECT_FALSE(os->waccountname->text().isEmpty());
    // each row's value, quantity x cost, in the last column, read only and
    // in the money format of the other amounts; the totals in it too
    {
        QAbstractItemModel *m = os->wgrid->model();
        const int last = m->columnCount() - 1;
        EXPECT_EQ(s(m->headerData(last, Qt::Horizontal).toString()), "Value");
        QStringList values;
        for (int r = 0; r < 5; ++r)
            values << m->index(r, last).data(Qt::DisplayRole).toString();
        EXPECT_EQ(s(values.join(u' ')), "610,000.0 610,000.0 78,000.0 84,000.0 1,300,000.0");
        EXPECT_FALSE(m->flags(m->index(0, last)) & Qt::ItemIsEditable);
        EXPECT_EQ(s(m->index(0, 5).data(Qt::DisplayRole).toString()), "61,000.0"); // the cost beside it
    }
    shot("walk-openingstock-entered");
    messages.clear();
    click(os->btnsave);
    EXPECT_EQ(value("select concat(count(*),':',sum(invin),':',min(transtype)) from inventory where transid='" + id +
                    "'"),
              "5:150:99")
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select round(costprice) from product where id='P0001'"), "61000");
    EXPECT_EQ(value("select round(sum(debit)) from journaltrans where jtid='" + id + "' and accountid='13.001'"),
              "2682000");
    EXPECT_EQ(value("select round(sum(credit)) from journaltrans where jtid='" + id + "' and accountid='31.001'"),
              "2682000");
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id));
    }
    EXPECT_EQ(s(os->wamtqty->text()), "150.0");
    EXPECT_EQ(s(os->wtotal->text()), "2,682,000.0");
    shot("walk-openingstock-saved");
    std::cout << "opening stock " << id << ": "
              << value("select group_concat(concat(productid,' ',round(invin),' @ ',round(invvalue)) order by "
                       "productid separator ', ') from inventory where transid='" + id + "'")
              << "; journal "
              << value("select group_concat(concat(accountid,' D',round(debit),' C',round(credit)) order by id "
                       "separator ', ') from journaltrans where jtid='" + id + "'")
              << "\n";

    // two opening invoices of customers
    auto *ob = openmenu<tfrmcustomerbalancefo>("sales|customerbalance");
    ASSERT_NE(ob, nullptr) << s(messages.join(u'\n'));
    answerprompt(QStringLiteral("OB-W1"));
    click(ob->btncreate);
    const std::string obid = s(ob->wtransid->text());
    ASSERT_FALSE(obid.empty()) << s(messages.join(u'\n'));
    const std::pair<const char *, const char *> invoices[] = {{"C0002", "1500000"}, {"C0003", "750000"}};
    int r = 0;
    for (const auto &[customer, amount] : invoices) {
        if (r == 0)
            firstline(ob->wgrid); // the empty grid clicked
        else
            newline(ob->wgrid);
        shot("walk-openingreceivables-newrow");
        ASSERT_TRUE(typecell(ob->wgrid, r, "customerid", QString::fromLatin1(customer)));
        ASSERT_TRUE(typecell(ob->wgrid, r, "transid", QStringLiteral("OBW-%1").arg(r + 1)));
        ASSERT_TRUE(typecell(ob->wgrid, r, "balance", QString::fromLatin1(amount)));
        ++r;
    }
    type(ob->waccountid, QStringLiteral("31.001"));
    key(ob, Qt::Key_Return);
    shot("walk-openingreceivables-entered");
    messages.clear();
    click(ob->btnsave);
    EXPECT_EQ(value("select group_concat(concat(salesid,':',customerid,':',kind) order by salesid) from sales where "
                    "salesid like 'OBW-%'"),
              "OBW-1:C0002:2,OBW-2:C0003:2")
        << s(messages.join(u'\n'));
    shot("walk-openingreceivables-saved");

    // the balance the sales invoice window shows for the customer
    auto *sales = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sales, nullptr) << s(messages.join(u'\n'));
    barkey(sales, Qt::Key_F1);
    ASSERT_TRUE(sales->module().sqlsales->editing()) << s(messages.join(u'\n'));
    typetab(sales, sales->wdivision, "HO");
    typetab(sales, sales->wcustomerid, "C0002");
    EXPECT_TRUE(sales->wbalance->text().startsWith(QStringLiteral("1,500,000"))) << s(sales->wbalance->text());
    shot("walk-sales-balance");
    barkey(sales, Qt::Key_F4);

    // a note for the customer, and its history
    auto *notes = openmenu<tfrmcustomernotefo>("sales|customernote");
    ASSERT_NE(notes, nullptr) << s(messages.join(u'\n'));
    barkey(notes, Qt::Key_F1);
    ASSERT_TRUE(notes->module().header()->editing()) << s(messages.join(u'\n'));
    messages.clear();
    type(notes->wcustomerid, QStringLiteral("C0002"));
    key(notes, Qt::Key_Return);
    EXPECT_EQ(s(notes->wcustomername->text()), "Toko Makmur");
    type(notes->wmemo, QStringLiteral("Opening balance agreed with the owner"));
    key(notes, Qt::Key_F3); // its key, the focus still in the note
    EXPECT_EQ(s(messages.join(u'|')), "Save changes?");
    EXPECT_FALSE(notes->module().header()->editing());
    EXPECT_EQ(value("select count(*) from customernote where customerid='C0002' and notes like 'Opening balance%'"),
              "1");
    EXPECT_GE(notes->module().notes().sqlhistory->recordCount(), 1);
    shot("walk-customernote-saved");
}

} // namespace
