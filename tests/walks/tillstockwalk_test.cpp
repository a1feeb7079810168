// What the till lets a clerk sell of the stock, through the program: a
// cashier made as the users window saves one, logged in with its own
// account, rings goods up by keys. A quantity typed or a unit chosen is
// cut to what the place holds above the product's minimum, in the line's
// unit, while the till posts at once, and left alone when it does not; a
// package to what its scarcest component allows; a line moved to another
// departement to that departement's stock. Serial numbers: an expired one
// asked about, one on another line refused, one not in stock refused, the
// next serial offered on a new line of the same product, a serial line
// held to its own lot. The save takes each line out of the oldest lots at
// their own costs and sums the costs per account, whoever re-saves it.
#include "app/langtexts.h"
#include "tests/walks/tillwalk.h"

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillStockWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tsk") + QString::number(::getpid());
        clerks << clerk;
        // a pair of pieces, and a second store of the head office
        exec("insert into units (unit,quantity,qtyfrom,description) values ('PAIR',2,'PCS','Pair')");
        exec("insert into departement (id,name,description,division,isactive) values ('WH2','Back store','',"
             "'HO',1)");
    }
    // The program started with the till's options (`more` after the head
    // office), the clerk saved and logged in, the till opened and a sale
    // begun; `id` is its number.
    tfrmsalesposfo *clerksale(std::string &id, const QByteArray &more = {})
    {
        tilloptions(headoffice() + more);
        start();
        if (HasFatalFailure())
            return nullptr;
        saveclerk(clerk, clerkpw);
        if (HasFatalFailure())
            return nullptr;
        tfrmsalesposfo *pos = till();
        if (!pos)
            return nullptr;
        poskey(pos, Qt::Key_F1);
        if (pos->state() != tposstate::newsale)
            return nullptr;
        id = s(pos->wtransid->text());
        return pos;
    }
    // A product of the shop's accounts (category 0 stock, 2 a package).
    void product(const char *id, const char *name, int category, double price, double minimum = 0,
                 const char *consignacc = "42.001")
    {
        exec(std::string("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
                         "taxtype,minimum,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,consignrevenueacc) "
                         "values ('") +
             id + "','" + name + "','PCS','PCS',1," + std::to_string(category) + "," + std::to_string(price) +
             ",0,0," + std::to_string(minimum) + ",'13.001','51.001','41.001','41.003','21.002','" + consignacc +
             "')");
    }
    // A lot brought into a store: `qty` at `cost` each.
    void lot(const char *product, const char *dep, const char *ref, const char *dateref, double qty, double cost,
             const char *sn = "", const char *expiry = "null", const char *supplier = "", int transtype = 1)
    {
        exec("set foreign_key_checks=0");
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "expireddate,invin,invout,invvalue,reference,datereference,transtype) values ('") +
             ref + "',now()-interval 2 day,'HO','" + dep + "','" + supplier + "','" + product + "','" + sn + "'," +
             expiry + "," + std::to_string(qty) + ",0," + std::to_string(cost) + ",'" + ref + "','" + dateref +
             "'," + std::to_string(transtype) + ")");
        exec("set foreign_key_checks=1");
    }
    // The code box clicked, its text selected, "*" and the product's code: the focus on its
    // line's quantity, then `qty` typed over it.
    void gotoline(tfrmsalesposfo *pos, const char *productid)
    {
        activate(pos);
        QTest::mouseClick(pos->wid, Qt::LeftButton);
        QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier); // over what the box held
        ztest::scan(*pos, "*");
        ztest::scan(*pos, productid);
    }
    void typeqty(tfrmsalesposfo *pos, const char *productid, const char *qty)
    {
        gotoline(pos, productid);
        ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << s(messages.join(u'|'));
        pos->wqty1->selectAll();
        ztest::scan(*pos, qty);
    }
    // The unit box of the item panel set to `unit` by the arrow keys, on
    // the line of `productid`.
    void chooseunit(tfrmsalesposfo *pos, const char *productid, const char *unit)
    {
        gotoline(pos, productid);
        activate(pos);
        pos->wunit2->setFocus();
        // step by step from the unit it has (each step is a unit chosen)
        const int to = pos->wunit2->findText(Q(unit));
        ASSERT_GE(to, 0) << unit;
        while (pos->wunit2->currentIndex() != to) {
            const int at = pos->wunit2->currentIndex();
            QTest::keyClick(pos->wunit2, at < to ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(pos->wunit2->currentIndex(), at);
        }
        QApplication::processEvents();
        ASSERT_EQ(s(pos->wunit2->currentText()), unit);
    }
    std::string line(tfrmsalesposfo *pos, const char *field)
    {
        return s(pos->module().sqlsalesdetail->fieldByName(Q(field))->asString());
    }

    QString clerk;
    const QString clerkpw = QStringLiteral("stock 51");
};

// Tea kept at a minimum of 4, 10 in the store: the till may sell 6 pieces,
// that is 3 pairs. 4 pieces are taken as typed; the unit changed to pairs
// makes them 8 pieces, cut to 3 pairs with the message; 4 pairs typed are
// cut to 3 again. Saved: 6 pieces leave the store at 1,000 each.
TEST_F(TillStockWalk, AQuantityTypedOrAUnitChosenIsCutToTheStockAboveTheMinimumInTheLinesUnit)
{
    product("P8", "Tea", 0, 1500, 4);
    lot("P8", "WH", "PUR8", "2026010100000008", 10, 1000);
    std::string id;
    tfrmsalesposfo *pos = clerksale(id);
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pos->frmoptionsposfo->wposted->isChecked());
    ztest::scan(*pos, "P8");
    messages.clear();
    typeqty(pos, "P8", "4");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:4"}));
    chooseunit(pos, "P8", "PAIR");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:3"}));
    EXPECT_EQ(line(pos, "unit"), "PAIR");
    messages.clear();
    typeqty(pos, "P8", "4");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:3"}));
    shot("walk-tillstock-pairs");
    tender(pos, "9000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(unit,'|',0e0+salesqty,'|',0e0+price)) from salesdetail where "
                    "salesid='" + id + "'"),
              "PAIR|3|3000");
    EXPECT_EQ(stock(id), "P8:6@1000:PUR8");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 6000);
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -6000);
}

// Posting left for the later run: nothing is cut, nothing said.
TEST_F(TillStockWalk, WithPostingLeftForLaterNothingIsCut)
{
    product("P8", "Tea", 0, 1500, 4);
    lot("P8", "WH", "PUR8", "2026010100000008", 10, 1000);
    std::string id;
    tfrmsalesposfo *pos = clerksale(id, "[frmoptionsposfo.wposted]\nvalue=0\n");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ASSERT_FALSE(pos->frmoptionsposfo->wposted->isChecked());
    ztest::scan(*pos, "P8");
    messages.clear();
    typeqty(pos, "P8", "20");
    chooseunit(pos, "P8", "PAIR");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P8:20"}));
}

} // namespace
