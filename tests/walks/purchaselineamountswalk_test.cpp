// The goods lines of a purchase typed column by column by a clerk, from the
// main menu: the product by its id or its alias, the quantity, the discount
// as a text or as an amount, the tax, the price against the cost price, the
// unit, also in dollars; what each column refuses; and what the saved
// purchase and its stock hold, worked out by hand. Then the pages beside
// the lines: the extra taxes following the goods of their product, and the
// reward goods, a serial typed on an empty reward line carrying the reward
// before.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PurchaseLineAmountsWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // soap at a cost of 100 the bar with the value added tax (11 %, on
        // top of the price); a hand soap at 32,000; a service; taxes of 10 %
        // on top, 10 % in the price and of nothing
        foodproduct("SOAP1", "8990009000033", "Bath soap", 100);
        foodproduct("SOAP2", "8990009000040", "Hand soap", 32000);
        foodproduct("SVC1", "SVC1", "Delivery service", 0, 1);
        exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values (5,'TEN','On top',10,0,'01'),"
             "(6,'TEN IN','In the price',10,1,'01'),(7,'ZERO','Nothing',0,0,'01')");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // Logged in again as a clerk made with `rights`, the purchase window
    // opened from the menu. The shop's barcodes are its products' alias
    // ids: the workstation's option that finds products by them is on.
    tfrmpurchasefo *asclerk(const QHash<QString, QString> &rights = {})
    {
        QFile sta(appdir.filePath(QStringLiteral("config/config.sta")));
        EXPECT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[wusealias]\nvalue=1\n");
        sta.close();
        start();
        clerk = QStringLiteral("pla") + QString::number(::getpid());
        const QString pw = QStringLiteral("lines 10");
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, rights);
        EXPECT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
        openmenu<tfrmpurchasefo>("purchase|purchase");
        for (tfrmpurchasefo *w : main->findChildren<tfrmpurchasefo *>())
            if (w->objectName() == QLatin1String("frmpurchasefo")) {
                activate(w);
                return w;
            }
        ADD_FAILURE() << "no purchase window: " << s(messages.join(u'\n'));
        return nullptr;
    }
    // F1, the head office and the food supplier; the first line started.
    void header(tfrmpurchasefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0001");
        if (w->wpurchaserid->text().isEmpty())
            typetab(w, w->wpurchaserid, "E001");
        newline(w->wgrid);
    }
    // `text` typed into `field` of the row being typed in `grid`; an empty
    // text empties the cell as a person does: all of it selected and deleted.
    static bool typein(kit::DbGrid *grid, kit::DataSet *rows, const char *field, const QString &text)
    {
        if (!text.isEmpty())
            return typecell(grid, rows->currentDisplayRow(), field, text);
        int column = -1;
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field))
                column = c;
        if (!clickcell(grid, rows->currentDisplayRow(), column))
            return false;
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        if (!editor || editor == grid)
            return false;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        // Return in an emptied product cell opens the finder: Tab leaves it
        QTest::keyClick(editor, qstrcmp(field, "productid") == 0 ? Qt::Key_Tab : Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }
    static bool line(tfrmpurchasefo *w, const char *field, const QString &text)
    {
        return typein(w->wgrid, w->module().sqlpurchasedetail, field, text);
    }
    // Each bad number typed into its column of the row being typed: what
    // the column holds after it, and what is said.
    struct tbadnumber {
        const char *field, *typed, *holds;
        std::string told;
    };
    void badnumbers(kit::DbGrid *grid, kit::DataSet *rows, std::initializer_list<tbadnumber> cases)
    {
        for (const tbadnumber &b : cases) {
            messages.clear();
            ASSERT_TRUE(typein(grid, rows, b.field, Q(b.typed)));
            EXPECT_EQ(s(rows->fieldByName(Q(b.field))->asString()), b.holds) << b.field << " typed " << b.typed;
            EXPECT_EQ(said(), b.told) << b.field << " typed " << b.typed;
        }
    }
    // The line being typed: product|name|unit|qty|price|discount text|
    // discount|tax id|tax|gross|net, numbers to four places.
    static std::string amounts(tfrmpurchasefo *w)
    {
        kit::DataSet *l = w->module().sqlpurchasedetail;
        QStringList parts;
        for (const char *f : {"productid", "productname", "unit", "purchaseqty", "price", "percentdisc", "valuedisc",
                              "taxid", "purchasetax", "grossamount", "netamount"}) {
            kit::Field *fl = l->fieldByName(Q(f));
            parts << (fl->type() == kit::FieldType::Float ? QString::number(fl->asFloat(), 'f', 4).remove(
                                                                    QRegularExpression(QStringLiteral("\\.?0+$")))
                                                              : fl->asString());
        }
        return s(parts.join(u'|'));
    }
    // The shown text of `field` in the current line of `grid`.
    static std::string shown(kit::DbGrid *grid, kit::DataSet *ds, const char *field)
    {
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field))
                return s(grid->model()->index(ds->currentDisplayRow(), c).data(Qt::DisplayRole).toString());
        return "(no column)";
    }
    void save(tfrmpurchasefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_FALSE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    }
    std::string saved(tfrmpurchasefo *w, const char *table, const char *columns)
    {
        const std::string id = s(w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
        return value(std::string("select ifnull(group_concat(concat_ws('|',") + columns +
                     ") order by transid separator ' '),'') from " + table + " where purchaseid='" + id + "'");
    }
    std::string stock(tfrmpurchasefo *w)
    {
        const std::string id = s(w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
        return value("select ifnull(group_concat(concat(productid,' ',0e0+invin-invout,'@',0e0+round(invvalue,4),':',"
                     "transtype) order by id separator ' '),'') from inventory where transid='" + id + "'");
    }
    std::string journal(tfrmpurchasefo *w)
    {
        const std::string id = s(w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
        return value("select ifnull(group_concat(concat(accountid,':',d,':',c) order by accountid separator ' '),'') "
                     "from (select accountid,0e0+round(sum(debit),4) d,0e0+round(sum(credit),4) c from journaltrans "
                     "where jtid='" + id + "' group by accountid) x");
    }
    std::string said() const { return s(messages.join(u'|')); }
    // A page of the window by its Ctrl+number.
    void page(tfrmpurchasefo *w, Qt::Key number, QWidget *shows)
    {
        activate(w);
        key(w, number, Qt::ControlModifier);
        ASSERT_EQ(w->wpages->currentWidget(), shows);
    }
    // The product of the current extra-tax line picked in its list: the
    // cell opened by F2, the product reached by the arrow keys, Return.
    void pickextra(tfrmpurchasefo *w, const char *product)
    {
        kit::DataSet *x = w->module().sqlextratax;
        if (x->recordCount() == 0 && !x->editing())
            firstline(w->wgridtax);
        int column = -1;
        for (int c = 0; c < w->wgridtax->columnCountDefined(); ++c)
            if (w->wgridtax->column(c).field == QLatin1String("productid"))
                column = c;
        ASSERT_TRUE(clickcell(w->wgridtax, x->currentDisplayRow(), column));
        QTest::keyClick(w->wgridtax, Qt::Key_F2);
        QApplication::processEvents();
        auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
        ASSERT_NE(list, nullptr);
        const int at = list->findData(Q(product));
        ASSERT_GE(at, 0) << product;
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < at; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A row of a grid's dataset as it stands: the fields' texts, numbers
    // to four places, "|" between.
    static std::string row(kit::DataSet *ds, std::initializer_list<const char *> fields)
    {
        QStringList parts;
        for (const char *f : fields) {
            kit::Field *fl = ds->fieldByName(Q(f));
            parts << (fl->type() == kit::FieldType::Float
                          ? QString::number(fl->asFloat(), 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")))
                          : fl->asString());
        }
        return s(parts.join(u'|'));
    }
    QString clerk;
};

// Two bath soaps typed by their barcode: the soap's id, name, unit, the
// product's tax and its cost of 100. Each discount text on 2 x 100 takes
// off what the cascade gives: 10%+5% is 10 then 4.5 a bar, 29; 10%+$5 is
// 10 then 5, 30; $5+10% is 5 then 9.5, 29; nothing for 0, 0%, $0 and an
// emptied box; 11 % tax on what is left. On 10%+5%: 10 % on top of 171 is
// 17.1 (net 188.1), 10 % in the price or a tax of nothing adds nothing.
// A discount of 30 typed makes the text 15.0 (a percent, no "%"). A price of
// 120, above the cost, is asked about and No puts the cost back; 90 is
// taken unasked (15 % of 180 = 27). A box is twelve bars: 1,200, 15 % off
// 2,400 = 360, net 2,040. Saved: the line as typed, 24 bars in stock at
// 2,040 / 24 = 85, the goods against the payable.
TEST_F(PurchaseLineAmountsWalk, EachColumnTypedWorksTheLineAndTheSavedStockHoldsIt)
{
    tfrmpurchasefo *w = asclerk();
    ASSERT_NE(w, nullptr);
    kit::DataSet *l = w->module().sqlpurchasedetail;
    ASSERT_NO_FATAL_FAILURE(header(w));
    ASSERT_TRUE(line(w, "productid", Q("8990009000033"))) << said();
    EXPECT_EQ(amounts(w), "SOAP1|Bath soap|PCS|1|100||0|1|11|100|111");
    ASSERT_TRUE(line(w, "purchaseqty", Q("2")));
    EXPECT_EQ(amounts(w), "SOAP1|Bath soap|PCS|2|100||0|1|22|200|222");

    const struct {
        const char *text;
        const char *line;
    } discounts[] = {
        {"10%+5%", "SOAP1|Bath soap|PCS|2|100|10%+5%|29|1|18.81|200|189.81"},
        {"10%+$5", "SOAP1|Bath soap|PCS|2|100|10%+$5|30|1|18.7|200|188.7"},
        {"$5+10%", "SOAP1|Bath soap|PCS|2|100|$5+10%|29|1|18.81|200|189.81"},
        {"0", "SOAP1|Bath soap|PCS|2|100|0|0|1|22|200|222"},
        {"0%", "SOAP1|Bath soap|PCS|2|100|0%|0|1|22|200|222"},
        {"$0", "SOAP1|Bath soap|PCS|2|100|$0|0|1|22|200|222"},
        {"", "SOAP1|Bath soap|PCS|2|100||0|1|22|200|222"},
    };
    for (const auto &d : discounts) {
        ASSERT_TRUE(line(w, "percentdisc", Q(d.text)));
        EXPECT_EQ(amounts(w), d.line) << d.text;
    }
    ASSERT_TRUE(line(w, "percentdisc", Q("10%+5%")));
    const struct {
        const char *tax;
        const char *line;
    } taxes[] = {
        {"5", "SOAP1|Bath soap|PCS|2|100|10%+5%|29|5|17.1|200|188.1"},
        {"6", "SOAP1|Bath soap|PCS|2|100|10%+5%|29|6|0|200|171"},
        {"7", "SOAP1|Bath soap|PCS|2|100|10%+5%|29|7|0|200|171"},
    };
    for (const auto &t : taxes) {
        ASSERT_TRUE(line(w, "taxid", Q(t.tax)));
        EXPECT_EQ(amounts(w), t.line) << "tax " << t.tax;
    }
    EXPECT_EQ(shown(w->wgrid, l, "netamount"), "171.0");

    // the discount as an amount: the text follows as a plain percent
    ASSERT_TRUE(line(w, "valuedisc", Q("30")));
    EXPECT_EQ(amounts(w), "SOAP1|Bath soap|PCS|2|100|15.0|30|7|0|200|170");

    // a price above the cost asked about: No puts the cost back
    answer = QMessageBox::No;
    messages.clear();
    ASSERT_TRUE(line(w, "price", Q("120")));
    EXPECT_EQ(said(), s(getstr(Q("str_priceup"))));
    EXPECT_EQ(amounts(w), "SOAP1|Bath soap|PCS|2|100|15.0|30|7|0|200|170");
    answer = QMessageBox::Yes;
    messages.clear();
    ASSERT_TRUE(line(w, "price", Q("90")));
    EXPECT_EQ(said(), "") << "a lower price is taken unasked";
    EXPECT_EQ(amounts(w), "SOAP1|Bath soap|PCS|2|90|15.0|27|7|0|180|153");

    // a box of twelve at twelve times the cost
    ASSERT_TRUE(line(w, "unit", Q("BOX"))) << said();
    EXPECT_EQ(amounts(w), "SOAP1|Bath soap|BOX|2|1200|15.0|360|7|0|2400|2040");
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    EXPECT_EQ(saved(w, "purchasedetail",
                    "productid,unit,0e0+purchaseqty,0e0+price,percentdisc,0e0+valuedisc,taxid,0e0+purchasetax,"
                    "0e0+grossamount,0e0+netamount"),
              "SOAP1|BOX|2|1200|15.0|360|7|0|2400|2040");
    EXPECT_EQ(stock(w), "SOAP1 24@85:1");
    EXPECT_EQ(journal(w), "13.001:2040:0 21.002:0:2040");
    EXPECT_EQ(s(w->wpurchasenet->text()), "2,040.0");
}

// In dollars at 16,000 rupiah: the hand soap's cost of 32,000 is 2 dollars
// a bar, a box 24; three boxes less 10 % of 72 (7.2) with 11 % tax on 64.8
// = 7.128, net 71.928. Saved: 36 bars in stock at 64.8 x 16,000 / 36 =
// 28,800 rupiah, the goods 1,036,800 and the tax 114,048 against the
// payable of 1,150,848.
TEST_F(PurchaseLineAmountsWalk, ALineInDollarsIsPricedFromTheRupiahCostForItsUnit)
{
    tfrmpurchasefo *w = asclerk();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    if (w->wpurchaserid->text().isEmpty())
        typetab(w, w->wpurchaserid, "E001");
    kit::Field *currency = h->fieldByName(Q("currtrans"));
    activate(w->wcurrency);
    w->wcurrency->setFocus();
    for (int i = 0; i < w->wcurrency->count() && currency->asString() != Q("USD"); ++i)
        key(w, Qt::Key_Down);
    key(w, Qt::Key_Tab);
    ASSERT_EQ(s(currency->asString()), "USD");
    typetab(w, w->wratedefault, "16000");
    typetab(w, w->wrateused, "1");
    newline(w->wgrid);
    ASSERT_TRUE(line(w, "productid", Q("SOAP2"))) << said();
    EXPECT_EQ(amounts(w), "SOAP2|Hand soap|PCS|1|2||0|1|0.22|2|2.22");
    ASSERT_TRUE(line(w, "unit", Q("BOX")));
    ASSERT_TRUE(line(w, "purchaseqty", Q("3")));
    ASSERT_TRUE(line(w, "percentdisc", Q("10")));
    EXPECT_EQ(amounts(w), "SOAP2|Hand soap|BOX|3|24|10|7.2|1|7.128|72|71.928");
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    EXPECT_EQ(stock(w), "SOAP2 36@28800:1");
    EXPECT_EQ(journal(w), "13.001:1036800:0 21.002:0:1150848 21.004:114048:0");
}

// Without serials, a product typed that another line holds is asked about:
// No empties the cell, Yes takes it. The bath soap's barcode is another
// text: taken unasked, stored as the soap. A service is refused and named,
// so is a code of no product, and an emptied product cell, which leaves
// the line without name, unit, quantity and price. A line without its
// product is dropped as the cursor leaves the grid. The first line taken up again: its own product
// typed again asks nothing, the product of another line does, and No
// leaves the line as it was. Each number column typed with letters, a
// minus, a number too large and nothing.
TEST_F(PurchaseLineAmountsWalk, TheProductCellAsksOnATwinAndRefusesWhatCannotBeBought)
{
    exec("update company set usesnproduct=0");
    tfrmpurchasefo *w = asclerk();
    ASSERT_NE(w, nullptr);
    kit::DataSet *l = w->module().sqlpurchasedetail;
    kit::Field *product = l->fieldByName(Q("productid"));
    ASSERT_NO_FATAL_FAILURE(header(w));
    ASSERT_TRUE(line(w, "productid", Q("SOAP1")));
    ASSERT_TRUE(line(w, "purchaseqty", Q("2")));
    newline(w->wgrid);
    ASSERT_EQ(l->recordCount(), 1) << said();

    answer = QMessageBox::No;
    messages.clear();
    ASSERT_TRUE(line(w, "productid", Q("SOAP1")));
    EXPECT_EQ(said(), s(getstr(Q("str_duplicateid"))));
    EXPECT_EQ(s(product->asString()), "");
    answer = QMessageBox::Yes;
    messages.clear();
    ASSERT_TRUE(line(w, "productid", Q("SOAP1")));
    EXPECT_EQ(said(), s(getstr(Q("str_duplicateid"))));
    EXPECT_EQ(amounts(w), "SOAP1|Bath soap|PCS|1|100||0|1|11|100|111");
    newline(w->wgrid);
    messages.clear();
    ASSERT_TRUE(line(w, "productid", Q("8990009000033")));
    EXPECT_EQ(said(), "") << "the barcode is not the text another line holds";
    EXPECT_EQ(s(product->asString()), "SOAP1");

    // a service and a code of no product: named, the cell stays empty
    newline(w->wgrid);
    ASSERT_EQ(l->recordCount(), 3) << said();
    for (const char *code : {"SVC1", "NOPE1"}) {
        messages.clear();
        ASSERT_TRUE(line(w, "productid", Q(code)));
        EXPECT_EQ(s(product->asString()), "") << code;
        EXPECT_TRUE(messages.join(u'|').contains(Q(code))) << said();
        EXPECT_TRUE(messages.join(u'|').contains(
            getstr(Q(code == std::string("SVC1") ? "str_servicecantpurchased" : "str_productnotfound"))))
            << said();
    }
    // a product typed, then its cell emptied: said, and the line is bare
    ASSERT_TRUE(line(w, "productid", Q("SOAP2")));
    EXPECT_EQ(amounts(w), "SOAP2|Hand soap|PCS|1|32000||0|1|3520|32000|35520");
    messages.clear();
    ASSERT_TRUE(line(w, "productid", QString()));
    EXPECT_EQ(said(), s(getstr(Q("str_productnotfound"))));
    EXPECT_EQ(amounts(w), "|||0|0||0|1|3520|32000|35520");
    // the empty line goes as the cursor leaves the grid
    activate(w);
    w->wsupplierid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(l->recordCount(), 3);
    EXPECT_FALSE(l->editing());

    // the first line taken up again: its own product typed again asks
    // nothing, the other soap on the second line is asked about
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    messages.clear();
    ASSERT_TRUE(line(w, "productid", Q("SOAP1")));
    EXPECT_EQ(said(), "");
    ASSERT_TRUE(line(w, "productid", Q("SOAP2")));
    answer = QMessageBox::No;
    ASSERT_TRUE(line(w, "productid", Q("SOAP1")));
    EXPECT_EQ(said(), s(getstr(Q("str_duplicateid"))));
    EXPECT_EQ(s(product->asString()), "SOAP2") << "No leaves the line's product";
    answer = QMessageBox::Yes;
    ASSERT_TRUE(line(w, "productid", Q("SOAP1")));
    ASSERT_TRUE(line(w, "purchaseqty", Q("2")));
    EXPECT_EQ(s(product->asString()), "SOAP1");

    // bad numbers: what the column holds after each, and what is said
    const std::string nonumber = s(getstr(Q("str_invalidnumber")));
    badnumbers(w->wgrid, l,
               {
                   {"purchaseqty", "abc", "2", ""},
                   {"purchaseqty", "-3", "3", ""}, // the minus is not taken: never below 0
                   {"purchaseqty", "", "", ""},
                   {"purchaseqty", "99999999999999999999", "", nonumber},
                   {"purchaseqty", "2", "2", ""},
                   {"price", "abc", "100", ""},
                   {"price", "", "", ""},
                   {"price", "99999999999999999999", "", nonumber},
                   {"price", "-5", "-5", ""},
                   {"price", "100", "100", ""},
               });
}

// The extra taxes and the reward goods. Two lines of bath soap, 2 at 100
// less 10 % (a base of 180) and 3 at 100 (300), make one base of 5 soaps
// and 480; the extra tax of 10 % on it is 48. A third soap at 100 makes it
// 6, 580 and 58; that line deleted, 5, 480 and 48 again. The reward page: a
// hand soap at its cost of 32,000 with serial RS-1, 11 % tax 3,520; a
// second line started by Down takes serial RS-2 alone and is one more hand
// soap at 32,000. A reward of bath soap: its quantity and price refuse
// letters, a minus, 0 and a number too large; priced 0 it has no value and
// is not posted, and the save says so; priced 0.5 it goes with the save.
// Saved: the extra tax, the three rewards, the goods' lots at 90 (100 less
// 10 %) and 100, the rewards' at 32,000 under their serials and at 0.5;
// the payable is the goods' 480 and 11 % tax, the extra tax and the
// rewards' tax of 7,040.055: 7,620.855.
TEST_F(PurchaseLineAmountsWalk, TheExtraTaxFollowsItsGoodsAndASerialAloneRepeatsTheRewardBefore)
{
    tfrmpurchasefo *w = asclerk();
    ASSERT_NE(w, nullptr);
    kit::DataSet *l = w->module().sqlpurchasedetail;
    kit::DataSet *x = w->module().sqlextratax;
    kit::DataSet *r = w->module().sqlRewardDetail;
    ASSERT_NO_FATAL_FAILURE(header(w));
    ASSERT_TRUE(line(w, "productid", Q("SOAP1")));
    ASSERT_TRUE(line(w, "purchaseqty", Q("2")));
    ASSERT_TRUE(line(w, "percentdisc", Q("10")));
    newline(w->wgrid);
    ASSERT_TRUE(line(w, "productid", Q("SOAP1"))) << said();
    ASSERT_TRUE(line(w, "purchaseqty", Q("3")));
    ASSERT_NO_FATAL_FAILURE(page(w, Qt::Key_4, w->wgridtax));
    EXPECT_EQ(l->recordCount(), 2) << "the line is posted as the cursor leaves the grid";
    ASSERT_NO_FATAL_FAILURE(pickextra(w, "SOAP1"));
    const std::initializer_list<const char *> extra = {"productid", "productname", "purchaseqty", "unit",
                                                        "grossamount", "taxid", "purchasetax"};
    EXPECT_EQ(row(x, extra), "SOAP1|Bath soap|5|PCS|480|0|0");
    ASSERT_TRUE(typecell(w->wgridtax, x->currentDisplayRow(), "taxid", Q("5")));
    EXPECT_EQ(row(x, extra), "SOAP1|Bath soap|5|PCS|480|5|48");

    // one more soap: the extra tax follows
    ASSERT_NO_FATAL_FAILURE(page(w, Qt::Key_1, w->wgrid));
    EXPECT_EQ(x->recordCount(), 1) << "the extra tax is posted as the cursor leaves its grid";
    newline(w->wgrid);
    ASSERT_TRUE(line(w, "productid", Q("SOAP1"))) << said();
    ASSERT_NO_FATAL_FAILURE(page(w, Qt::Key_4, w->wgridtax));
    ASSERT_EQ(l->recordCount(), 3);
    EXPECT_EQ(row(x, extra), "SOAP1|Bath soap|6|PCS|580|5|58");
    // and it deleted: back to five soaps
    ASSERT_NO_FATAL_FAILURE(page(w, Qt::Key_1, w->wgrid));
    ASSERT_TRUE(clickcell(w->wgrid, 2));
    QTest::keyClick(w->wgrid, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(l->recordCount(), 2) << said();
    ASSERT_NO_FATAL_FAILURE(page(w, Qt::Key_4, w->wgridtax));
    EXPECT_EQ(row(x, extra), "SOAP1|Bath soap|5|PCS|480|5|48");

    // the reward goods
    ASSERT_NO_FATAL_FAILURE(page(w, Qt::Key_2, w->wgridreward));
    if (r->recordCount() == 0 && !r->editing())
        firstline(w->wgridreward);
    const std::initializer_list<const char *> reward = {"productid", "productname", "snproduct", "unit", "purchaseqty",
                                                         "price", "grossamount", "taxid", "purchasetax", "netamount"};
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "productid", Q("SOAP2"))) << said();
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "snproduct", Q("RS-1")));
    EXPECT_EQ(row(r, reward), "SOAP2|Hand soap|RS-1|PCS|1|32000|32000|1|3520|35520");
    activate(w->wgridreward);
    QTest::keyClick(w->wgridreward, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(r->recordCount(), 1) << said();
    ASSERT_TRUE(r->editing());
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "snproduct", Q("RS-2")));
    EXPECT_EQ(row(r, reward), "SOAP2|Hand soap|RS-2|PCS|1|32000|32000|1|3520|35520");
    shot("walk-purchase-rewardserials");
    activate(w->wgridreward);
    QTest::keyClick(w->wgridreward, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(r->recordCount(), 2) << said();
    // a bath soap on the third reward line: bad numbers in its quantity
    // and price first
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "productid", Q("SOAP1"))) << said();
    const std::string nonumber = s(getstr(Q("str_invalidnumber")));
    badnumbers(w->wgridreward, r,
               {
                   {"purchaseqty", "abc", "1", ""},
                   {"purchaseqty", "-2", "2", ""}, // the minus is not taken
                   {"purchaseqty", "0", "1", s(getstr(Q("str_notzero")))},
                   {"purchaseqty", "99999999999999999999", "1", nonumber},
                   {"price", "abc", "100", ""},
                   {"price", "99999999999999999999", "100", nonumber},
               });
    // priced 0 it has no value and stays open; the save says why
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "price", Q("0")));
    EXPECT_EQ(row(r, {"productid", "grossamount"}), "SOAP1|0");
    ASSERT_NO_FATAL_FAILURE(page(w, Qt::Key_1, w->wgrid));
    EXPECT_EQ(r->recordCount(), 2);
    EXPECT_TRUE(r->editing());
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(w->module().sqlpurchase->editing());
    EXPECT_EQ(said(), s(getstr(Q("str_gross")) + u' ' + getstr(Q("str_notblank"))));
    // half a rupiah is a value: the line goes with the save
    ASSERT_NO_FATAL_FAILURE(page(w, Qt::Key_2, w->wgridreward));
    ASSERT_TRUE(typecell(w->wgridreward, 2, "price", Q("0.5")));
    ASSERT_NO_FATAL_FAILURE(save(w));
    EXPECT_EQ(saved(w, "purchaseextratax", "productid,0e0+purchaseqty,unit,0e0+grossamount,taxid,0e0+purchasetax"),
              "SOAP1|5|PCS|480|5|48");
    EXPECT_EQ(saved(w, "purchaserewarddetail",
                    "productid,snproduct,unit,0e0+purchaseqty,0e0+price,0e0+grossamount,taxid,0e0+purchasetax,"
                    "0e0+netamount"),
              "SOAP2|RS-1|PCS|1|32000|32000|1|3520|35520 SOAP2|RS-2|PCS|1|32000|32000|1|3520|35520 "
              "SOAP1||PCS|1|0.5|0.5|1|0.055|0.555");
    EXPECT_EQ(stock(w), "SOAP1 2@90:1 SOAP1 3@100:1 SOAP2 1@32000:11 SOAP2 1@32000:11 SOAP1 1@0.5:11");
    const std::string id = s(w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(value("select group_concat(snproduct order by id) from inventory where transtype=11 and transid='" + id +
                    "'"),
              "RS-1,RS-2,");
    // goods 480, their tax 52.8, the extra tax 48, the rewards' tax 7,040.055
    EXPECT_EQ(journal(w), "13.001:64480.5:0 21.002:0:7620.855 21.004:7140.855:0 42.003:0:64000.5");
    EXPECT_EQ(s(w->wpurchasenet->text()), "7,620.9");
}

} // namespace
