// Units, payment types and the sales discount rules as a shop keeps them:
// each window opened from the main menu, rows typed cell by cell and saved
// from the keyboard, and what they bring about seen where it counts (a
// conversion, a sales invoice priced by a rule).
#include "app/langtexts.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/company.h"
#include "masterdata/masterframe.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class MasterAuditWalk : public ztest::ProgramWalk {
protected:
    // A new row of the window's grid (F1), its cells typed in order, F3.
    void newrow(tmasterframefo *w, const std::vector<std::pair<const char *, QString>> &cells)
    {
        barkey(w, Qt::Key_F1);
        kit::DataSet *q = w->wgrid->dataSet();
        ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        const int row = q->currentDisplayRow();
        for (const auto &[field, text] : cells)
            ASSERT_TRUE(typecell(w->wgrid, row, field, text)) << field;
    }
};

// A new unit starts as a base unit of quantity 1; typed as twelve of PCS
// and saved, one of it converts to 12 PCS at once. A new unit left at 1 is
// a base unit, offered at once in the base-unit drop-down, which takes no
// code outside it. A quantity of letters, below zero, too large or nil
// is refused with a message and nothing of it is stored.
TEST_F(MasterAuditWalk, UnitsAreTypedAsAMultipleOfABaseUnitAndConvertAtOnce)
{
    start();
    auto *w = openmenu<tmasterframefo>("product|units");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    messages.clear();
    barkey(w, Qt::Key_F1);
    kit::DataSet *q = w->wgrid->dataSet();
    ASSERT_EQ(q->state(), kit::DataSetState::Insert);
    EXPECT_EQ(q->fieldByName(Q("quantity"))->asFloat(), 1.0);
    const int row = q->currentDisplayRow();
    ASSERT_TRUE(typecell(w->wgrid, row, "unit", Q("DUS")));
    ASSERT_TRUE(typecell(w->wgrid, row, "quantity", Q("12")));
    ASSERT_TRUE(typecell(w->wgrid, row, "qtyfrom", Q("PCS")));
    ASSERT_TRUE(typecell(w->wgrid, row, "description", Q("Dus isi 12")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat(quantity,' ',qtyfrom) from units where unit='DUS'"), "12 PCS")
        << s(messages.join(u'\n'));
    // the conversion every window uses: 3 DUS are 36 PCS
    EXPECT_DOUBLE_EQ(3 * frmoptionsfo->getunitratio(Q("DUS"), Q("PCS")), 36.0);
    EXPECT_DOUBLE_EQ(frmoptionsfo->getunitratio(Q("PCS"), Q("DUS")), 1.0 / 12);
    EXPECT_DOUBLE_EQ(frmoptionsfo->getunitratio(Q("NOPE1"), Q("NOPE2")), 0.0);

    // bad quantities on the saved row: refused, the stored 12 kept
    struct tbad {
        const char *typed;
        bool message; // refused with a message (else the keys are not taken)
    } bad[] = {{"abc", false}, {"-", false}, {"99999999999", true}, {"0", true}, {"\b", true}};
    for (const tbad &b : bad) {
        SCOPED_TRACE(b.typed[0] == '\b' ? "emptied" : b.typed);
        messages.clear();
        ASSERT_TRUE(q->locate(Q("unit"), Q("DUS")));
        const int at = q->currentDisplayRow();
        typecell(w->wgrid, at, "quantity", Q(b.typed));
        barkey(w, Qt::Key_F3);
        if (b.message)
            EXPECT_TRUE(messages.join(u'\n').contains(Q("is not between")) ||
                        messages.contains(getstr(Q("str_unitquantitypositive"))))
                << s(messages.join(u'\n'));
        if (q->state() != kit::DataSetState::Browse)
            w->wgrid->dataSet()->cancel();
        EXPECT_EQ(value("select quantity from units where unit='DUS'"), "12") << s(messages.join(u'\n'));
        EXPECT_DOUBLE_EQ(frmoptionsfo->getunitratio(Q("DUS"), Q("PCS")), 12.0);
    }

    // a new unit saved at its quantity of 1 is a base unit: the next
    // drop-down offers it, a code not in the list is not taken
    messages.clear();
    newrow(w, {{"unit", Q("KRG")}, {"description", Q("Karung")}});
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat(quantity,'/',coalesce(qtyfrom,'')) from units where unit='KRG'"), "1/")
        << s(messages.join(u'\n'));
    ASSERT_TRUE(q->locate(Q("unit"), Q("DUS")));
    typecell(w->wgrid, q->currentDisplayRow(), "qtyfrom", Q("ZZZ"));
    EXPECT_EQ(s(q->fieldByName(Q("qtyfrom"))->asString()), "PCS");
    ASSERT_TRUE(typecell(w->wgrid, q->currentDisplayRow(), "qtyfrom", Q("KRG")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select qtyfrom from units where unit='DUS'"), "KRG") << s(messages.join(u'\n'));
}

// A payment type added after a giro row starts as cash with no charge and
// empty accounts; giro picked by its name in the kind list is stored as 3.
TEST_F(MasterAuditWalk, PaymentTypesStartAsCashAndStoreTheKindPickedByName)
{
    start();
    auto *w = openmenu<tmasterframefo>("general|payments");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    messages.clear();
    newrow(w, {{"id", Q("41")}, {"kind", Q("3")}, {"name", Q("Giro BCA")}});
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select kind from paymenttype where id=41"), "3") << s(messages.join(u'\n'));
    kit::DataSet *q = w->wgrid->dataSet();
    ASSERT_TRUE(q->locate(Q("id"), 41));
    barkey(w, Qt::Key_F1);
    ASSERT_EQ(q->state(), kit::DataSetState::Insert);
    EXPECT_EQ(q->fieldByName(Q("kind"))->asInteger(), 0);
    EXPECT_EQ(q->fieldByName(Q("defexpense"))->asFloat(), 0.0);
    for (const char *f : {"paymentacc", "cashdiscacc", "expenseacc"})
        EXPECT_EQ(s(q->fieldByName(Q(f))->asString()), "") << f;
    const int row = q->currentDisplayRow();
    ASSERT_TRUE(typecell(w->wgrid, row, "id", Q("42")));
    ASSERT_TRUE(typecell(w->wgrid, row, "name", Q("Tunai 2")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat(kind,' ',defexpense) from paymenttype where id=42"), "0 0")
        << s(messages.join(u'\n'));
}

// Sales discount rules typed in their window price a sales invoice: a
// price rule of 65000 and a ten percent rule on rice, both listed by the
// product and the customer. Three bags sold: 3 x 65000 = 195000, less ten
// percent, 175500, with the 11 percent tax of the product's tax type
// 194805. A transaction rule given kind "sales price" is kept as
// a percent discount.
TEST_F(MasterAuditWalk, DiscountRulesTypedInTheirWindowPriceTheInvoiceLine)
{
    start();
    auto *w = openmenu<tmasterframefo>("general|salesdiscrules");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    messages.clear();
    newrow(w, {{"id", Q("7")}, {"description", Q("Rice price")}, {"category", Q("0")},
               {"kind", Q("0")}, {"formula", Q("65000")}});
    barkey(w, Qt::Key_F3);
    newrow(w, {{"id", Q("8")}, {"description", Q("Rice ten")}, {"category", Q("0")},
               {"kind", Q("1")}, {"formula", Q("10")}});
    barkey(w, Qt::Key_F3);
    newrow(w, {{"id", Q("9")}, {"description", Q("Whole sale")}, {"category", Q("1")},
               {"kind", Q("0")}, {"formula", Q("0")}});
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select group_concat(concat(id,':',category,kind,':',formula) order by id) from salesdiscrules "
                    "where id in (7,8,9)"),
              "7:00:65000,8:01:10,9:11:0")
        << s(messages.join(u'\n'));
    w->close();
    QApplication::processEvents();
    // the lists the rule pickers keep (their own window)
    exec("update product set salesdiscrules='7;8' where id='P0001'");
    exec("update customer set salesdiscrules='7;8' where id='C0002'");

    tdocframefo *sale = docwindow("sales|sales");
    ASSERT_NE(sale, nullptr);
    barkey(sale, Qt::Key_F1);
    ASSERT_TRUE(sale->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    answer = QMessageBox::No;
    for (const auto &[editor, text] : {std::pair{"wdivision", "HO"}, std::pair{"wcustomerid", "C0002"}}) {
        auto *e = sale->findChild<QWidget *>(Q(editor));
        ASSERT_NE(e, nullptr) << editor;
        type(e, Q(text));
        key(sale, Qt::Key_Tab);
    }
    answer = QMessageBox::Yes;
    auto *g = sale->findChild<kit::DbGrid *>(Q("wgrid"));
    ASSERT_NE(g, nullptr);
    firstline(g);
    ASSERT_TRUE(typecell(g, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(g, 0, "salesqty", Q("3")));
    messages.clear();
    barkey(sale, Qt::Key_F3);
    EXPECT_EQ(value("select concat(round(price),' ',percentdisc,' ',round(netamount)) from salesdetail d join sales s "
                    "on s.salesid=d.salesid where s.customerid='C0002' and d.productid='P0001' order by s.salesid "
                    "desc limit 1"),
              "65000 10 194805")
        << s(messages.join(u'\n'));
}

// The lamp's cost price typed as 20000 (it was 15000): its net purchase
// price follows at once (20000 - 0 discount + 0 tax). A level-5 price of
// 18000 under it is warned about and kept; 20000 is not warned about. Saved, the row holds what was
// typed.
TEST_F(MasterAuditWalk, ACostPriceGivesTheNetPurchaseAndAPriceUnderItIsWarnedAboutAndKept)
{
    start();
    auto *w = openmenu<tmasterframefo>("product|productlist");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    // the general page's grid, the one with the prices
    kit::DbGrid *g = nullptr;
    for (kit::DbGrid *c : w->findChildren<kit::DbGrid *>())
        for (int i = 0; i < c->columnCountDefined(); ++i)
            if (c->column(i).field == QLatin1String("costprice"))
                g = c;
    ASSERT_NE(g, nullptr);
    kit::DataSet *q = g->dataSet();
    ASSERT_TRUE(clickrow(g, Q("P0006"))) << s(gridrows(g));
    const int row = q->currentDisplayRow();
    messages.clear();
    ASSERT_TRUE(typecell(g, row, "costprice", Q("20000")));
    EXPECT_DOUBLE_EQ(q->fieldByName(Q("netpurchase"))->asFloat(), 20000.0);
    ASSERT_TRUE(typecell(g, row, "salesprice5", Q("18000")));
    QTest::qWait(50);
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_belownetpurchase"))));
    EXPECT_DOUBLE_EQ(q->fieldByName(Q("salesprice5"))->asFloat(), 18000.0);
    messages.clear();
    ASSERT_TRUE(typecell(g, row, "salesprice6", Q("20000")));
    QTest::qWait(50);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    // the level-5 cell opened and left as it stands: nothing typed, no word
    ASSERT_TRUE(typecell(g, row, "salesprice5", QString()));
    QTest::qWait(50);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    // the first level is watched as the others
    ASSERT_TRUE(typecell(g, row, "salesprice1", Q("19999")));
    QTest::qWait(50);
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_belownetpurchase"))));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select round(salesprice1) from product where id='P0006'"), "19999");
    EXPECT_EQ(value("select concat(round(costprice),' ',round(netpurchase),' ',round(salesprice5),' ',"
                    "round(salesprice6)) from product where id='P0006'"),
              "20000 20000 18000 20000")
        << s(messages.join(u'\n'));
}

} // namespace


namespace {

// The Singapore dollar's rate typed twice on one day in the company
// window's currency list, each saved from its bar: the history keeps one
// row of today with the rate saved last; the dollar's history is left.
// The currency bar takes the keys with Ctrl (the country bar's are plain).
TEST_F(MasterAuditWalk, ACurrencyRateSavedTwiceADayKeepsOneHistoryRowWithTheLastRate)
{
    start();
    auto *w = openmenu<tfrmcompanyfo>("general|company");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    clicktab(w->ttabwidget1, 2);
    const std::string usd = value("select count(*) from excratehistories where id='USD'");
    kit::DbGrid *g = w->gridcurrency;
    for (const char *rate : {"1.36", "1.37"}) {
        SCOPED_TRACE(rate);
        messages.clear();
        ASSERT_TRUE(clickrow(g, Q("SGD")));
        ASSERT_TRUE(typecell(g, g->currentIndex().row(), "rate", Q(rate)));
        barkey(g, Qt::Key_F3, Qt::ControlModifier); // the currency bar's save (the countries' is F3)
        EXPECT_EQ(value("select rate from currencies where id='SGD'"), rate) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select concat(count(*),' ',max(rate)) from excratehistories where id='SGD' and "
                        "date(updatetimestamp)=current_date"),
                  std::string("1 ") + rate);
        // the row's time is the last save's (set back to midnight between the two)
        EXPECT_EQ(value("select count(*) from excratehistories where id='SGD' and updatetimestamp=timestamp(current_date)"),
                  "0");
        exec("update excratehistories set updatetimestamp=timestamp(current_date) where id='SGD' and "
             "date(updatetimestamp)=current_date");
    }
    EXPECT_EQ(value("select count(*) from excratehistories where id='USD'"), usd);
}

} // namespace

namespace {

// The head office store's own prices of the cooking oil (PCS), typed in the
// product management window: breaks of 12 at 34000 and 36 at 33000 and a
// level-4 price of 35000 over the level prices 36500 / 35500 it came with.
// Sold by the box of 12 from that store, each line's price is the box's
// twelve pieces at the piece price that the quantity in pieces and the
// customer's level give, the stock going out in pieces:
//   Hotel Sejahtera (level 1), 2 BOX = 24 PCS, over the 12 break:
//     12 x 34000 = 408000 a box, 816000, with 11 % tax 905760;
//   Hotel Sejahtera, 3 BOX = 36 PCS, the 36 break: 12 x 33000 = 396000,
//     1188000, with tax 1318680;
//   Toko Makmur (level 2), 2 BOX: its level price, breaks not looked at:
//     12 x 35500 = 426000, 852000, with tax 945720.
TEST_F(MasterAuditWalk, AStoresPriceRowPricesASaleByTheBoxAtTheLevelAndBreakOfItsPieces)
{
    start();
    auto *pm = openmenu<tmasterframefo>("product|productmanagement");
    ASSERT_NE(pm, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = pm->wgrid;
    kit::DataSet *q = g->dataSet();
    int row = -1;
    for (int r = 0; r < g->model()->rowCount() && row < 0; ++r) {
        bool oil = false, ho = false;
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const QString t = g->model()->index(r, c).data(Qt::DisplayRole).toString();
            oil = oil || t == Q("P0002");
            ho = ho || t == Q("WH");
        }
        if (oil && ho)
            row = r;
    }
    ASSERT_GE(row, 0) << s(gridrows(g));
    ASSERT_TRUE(clickcell(g, row));
    messages.clear();
    barkey(pm, Qt::Key_F2);
    ASSERT_EQ(q->state(), kit::DataSetState::Edit) << s(messages.join(u'\n'));
    for (const auto &[field, text] : {std::pair{"salesdiscqty1", "12"}, std::pair{"salesdiscprice1", "34000"},
                                      std::pair{"salesdiscqty2", "36"}, std::pair{"salesdiscprice2", "33000"},
                                      std::pair{"salesprice4", "35000"}})
        ASSERT_TRUE(typecell(g, q->currentDisplayRow(), field, Q(text))) << field;
    barkey(pm, Qt::Key_F3);
    ASSERT_EQ(value("select concat_ws('/',0e0+salesprice1,0e0+salesprice2,0e0+salesprice4,0e0+salesdiscqty1,"
                    "0e0+salesdiscprice1,0e0+salesdiscqty2,0e0+salesdiscprice2) from productmanagement where "
                    "productid='P0002' and divisionid='HO' and departementid='WH'"),
              "36500/35500/35000/12/34000/36/33000")
        << s(messages.join(u'\n'));
    // a level price emptied is stored as nought
    messages.clear();
    barkey(pm, Qt::Key_F2);
    ASSERT_EQ(q->state(), kit::DataSetState::Edit) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(g, q->currentDisplayRow(), "salesprice3", QString(QLatin1Char('\b'))));
    barkey(pm, Qt::Key_F3);
    EXPECT_EQ(value("select 0e0+salesprice3 from productmanagement where productid='P0002' and divisionid='HO' and "
                    "departementid='WH'"),
              "0")
        << s(messages.join(u'\n'));
    if (q->state() != kit::DataSetState::Browse)
        q->cancel();
    pm->close();
    QApplication::processEvents();

    struct tsale {
        const char *customer, *boxes;
        const char *line; // price a box, net with tax, pieces out of the store
    } sales[] = {{"C0003", "2", "408000 905760 24"},
                 {"C0003", "3", "396000 1318680 36"},
                 {"C0002", "2", "426000 945720 24"}};
    tdocframefo *sale = docwindow("sales|sales");
    ASSERT_NE(sale, nullptr);
    for (const tsale &t : sales) {
        SCOPED_TRACE(std::string(t.customer) + " " + t.boxes);
        messages.clear();
        barkey(sale, Qt::Key_F1);
        ASSERT_TRUE(sale->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        answer = QMessageBox::No;
        for (const auto &[editor, text] : {std::pair{"wdivision", "HO"}, std::pair{"wcustomerid", t.customer}}) {
            auto *e = sale->findChild<QWidget *>(Q(editor));
            ASSERT_NE(e, nullptr) << editor;
            type(e, Q(text));
            key(sale, Qt::Key_Tab);
        }
        answer = QMessageBox::Yes;
        auto *lines = sale->findChild<kit::DbGrid *>(Q("wgrid"));
        ASSERT_NE(lines, nullptr);
        firstline(lines);
        ASSERT_TRUE(typecell(lines, 0, "productid", Q("P0002")));
        ASSERT_TRUE(typecell(lines, 0, "unit", Q("BOX")));
        ASSERT_TRUE(typecell(lines, 0, "salesqty", Q(t.boxes)));
        barkey(sale, Qt::Key_F3);
        const std::string id = s(sale->docmodule()->documentid());
        EXPECT_EQ(value("select concat(d.unit,' ',0e0+d.salesqty) from salesdetail d where d.salesid='" + id + "'"),
                  std::string("BOX ") + t.boxes)
            << s(messages.join(u'\n'));
        EXPECT_EQ(value("select concat(round(d.price),' ',round(d.netamount),' ',(select 0e0+sum(invout) from "
                        "inventory i where i.transid=d.salesid and i.productid='P0002')) from salesdetail d where "
                        "d.salesid='" + id + "'"),
                  t.line)
            << s(messages.join(u'\n'));
    }
}

} // namespace

namespace {

// The lamp's cost, level and break cells given what no price is: letters
// and a lone minus sign are not taken, a number past any price is refused
// by its cell, and an emptied cell is stored as nought (the columns hold
// no empty value). Each is saved from the bar; nothing else of the row
// changes and the row can be saved again.
TEST_F(MasterAuditWalk, APriceCellGivenLettersAMinusSignAHugeNumberOrNothingLosesNothing)
{
    start();
    auto *w = openmenu<tmasterframefo>("product|productlist");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = nullptr;
    for (kit::DbGrid *c : w->findChildren<kit::DbGrid *>())
        for (int i = 0; i < c->columnCountDefined(); ++i)
            if (c->column(i).field == QLatin1String("costprice"))
                g = c;
    ASSERT_NE(g, nullptr);
    kit::DataSet *q = g->dataSet();
    const std::string row = "select concat_ws('/',0e0+costprice,0e0+netpurchase,0e0+salesprice1,0e0+salesprice3,"
                            "0e0+salesdiscqty2,0e0+salesdiscprice2) from product where id='P0006'";
    // as the demo company has it: cost 15000, levels 22000 / 20000
    ASSERT_EQ(value(row), "15000/15000/22000/20000/0/0");
    struct tbad {
        const char *field, *typed;
        const char *stored; // the row afterwards
    } cases[] = {
        {"costprice", "abc", "15000/15000/22000/20000/0/0"},
        {"salesprice3", "-", "15000/15000/22000/20000/0/0"},
        {"salesdiscqty2", "abc", "15000/15000/22000/20000/0/0"},
        {"salesprice1", "99999999999999999999999", "15000/15000/22000/20000/0/0"},
        {"salesdiscprice2", "", "15000/15000/22000/20000/0/0"},
        {"salesprice3", "", "15000/15000/22000/0/0/0"},
        // an emptied cost is no cost entered: the net price stays
        {"costprice", "", "0/15000/22000/0/0/0"},
    };
    for (const tbad &b : cases) {
        SCOPED_TRACE(std::string(b.field) + " <- '" + b.typed + "'");
        messages.clear();
        ASSERT_TRUE(clickrow(g, Q("P0006"))) << s(gridrows(g));
        barkey(w, Qt::Key_F2);
        ASSERT_EQ(q->state(), kit::DataSetState::Edit) << s(messages.join(u'\n'));
        typecell(g, q->currentDisplayRow(), b.field, b.typed[0] ? Q(b.typed) : QString(QLatin1Char('\b')));
        barkey(w, Qt::Key_F3);
        if (q->state() != kit::DataSetState::Browse)
            q->cancel();
        EXPECT_EQ(value(row), b.stored) << s(messages.join(u'\n'));
    }
}

} // namespace
