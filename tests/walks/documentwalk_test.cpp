// The everyday documents, through the program, as a new clerk works them
// by the keyboard: a sale, a stock count, a stock move and an assembly,
// each opened from the main menu, started with F1, its header typed and
// left with Tab, its lines typed into the grid's cells, saved with F3,
// opened again with F2, changed and saved, printed with F6 to a PDF file
// that is read back, and deleted with F5. The stock, the journal and the
// audit rows are looked at after each step.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "inventory/frminventoryadjust.h"
#include "inventory/frminventorymoving.h"
#include "inventory/frmproductassemble.h"
#include "inventory/engine/inventoryadjust.h"
#include "inventory/engine/inventorymoving.h"
#include "inventory/engine/productassemble.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "reporting/engine/kelvoreport.h"
#include "sales/frmsalestrans.h"
#include "sales/salesprint.h"
#include "tests/walks/programwalk.h"

#include <QPushButton>

#include <functional>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class DocumentWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // a gift hamper put together in the store from oil and coffee
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('HMP01','8990009000019','Gift hamper','FOOD',0,'PCS',"
             "'PCS',0,0,90000,1,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    }
    // The division typed into its box and left with Tab.
    void division(QWidget *window, QWidget *box, const char *id)
    {
        type(box, Q(id));
        key(window, Qt::Key_Tab);
    }
    // An entry of a list box picked by typing the start of its text, the
    // box left with Tab.
    void pick(QWidget *window, QWidget *box, const char *text)
    {
        activate(box);
        box->setFocus();
        QTest::keyClicks(box, Q(text));
        QApplication::processEvents();
        key(window, Qt::Key_Tab);
    }
    // What the stock ledger holds of a document, product by product.
    std::string stock(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(departement,':',productid,':',round(invin-invout)) order by "
                     "id separator ' '),'') from inventory where transid='" + id + "'");
    }
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',round(debit),':',round(credit)) order by "
                     "accountid,debit separator ' '),'') from journaltrans where jtid='" + id + "'");
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
    // The audit rows the window wrote for a document: their kind and code.
    std::string audit(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(substring_index(summary,' ',1),'/',fromtransaction) order by "
                     "id separator ' '),'') from logtransactions where summary like '%" + id + "%'");
    }
    // `print` run, each print box answered by a PDF file (name.pdf,
    // name-2.pdf ...); the first file's text, the others' in `alsoprinted`.
    QString printed(const QString &name, const std::function<void()> &print)
    {
        const QStringList texts = printtopdfs(name, print);
        alsoprinted.assign(texts.begin() + (texts.isEmpty() ? 0 : 1), texts.end());
        return texts.value(0);
    }
    std::vector<QString> alsoprinted;
    static void contains(const QString &text, std::initializer_list<const char *> parts)
    {
        for (const char *p : parts)
            EXPECT_TRUE(text.contains(Q(p))) << p << "\n" << s(text);
    }
    // A cell of the current line.
    static bool cell(kit::DbGrid *grid, kit::DataSet *lines, const char *field, const QString &text)
    {
        return typecell(grid, lines->currentDisplayRow(), field, text);
    }
    // A key pressed in the window, the document's lines settled first as
    // leaving the grid settles them.
    void barkey(QWidget *window, Qt::Key k)
    {
        activate(window);
        window->setFocus();
        key(window, k);
    }
};

TEST_F(DocumentWalk, ASaleEnteredSavedEditedPrintedAndDeleted)
{
    start();
    const double ricebefore = std::stod(value("select sum(invin-invout) from inventory where productid='P0001' and "
                                              "division='HO'"));
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    shot("walk-sale-list");

    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    division(w, w->wdivision, "HO");
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    type(w->wcustomerid, Q("C0002"));
    key(w, Qt::Key_Tab);
    EXPECT_EQ(s(w->wcustomername->text()), "Toko Makmur");
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("P0001")));
    ASSERT_TRUE(cell(w->wgrid, l, "salesqty", Q("2")));
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("P0003")));
    EXPECT_EQ(s(l->fieldByName(Q("productname"))->asString()), "Instant noodles");
    ASSERT_TRUE(cell(w->wgrid, l, "salesqty", Q("10")));
    shot("walk-sale-entered");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "WH:P0001:-2 WH:P0003:-10");
    EXPECT_TRUE(balanced(id)) << journal(id);
    std::cout << "sale " << id << ": " << journal(id) << "\n";
    shot("walk-sale-saved");

    // opened again: three bags of rice instead of two
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "salesqty", Q("3")));
    shot("walk-sale-edited");
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "WH:P0001:-3 WH:P0003:-10");
    EXPECT_TRUE(balanced(id)) << journal(id);
    EXPECT_EQ(std::stod(value("select sum(invin-invout) from inventory where productid='P0001' and division='HO'")),
              ricebefore - 3);

    // printed
    messages.clear();
    const QString text = printed(QStringLiteral("walk-sale"), [&] { barkey(w, Qt::Key_F6); });
    contains(text, {"Toko Makmur", "Rice 5 kg", "Instant noodles", "243,000"});
    EXPECT_TRUE(text.contains(QString::fromStdString(id))) << s(text);
    // the tax invoice asked for after it: the taxed rice only, with a number
    ASSERT_EQ(alsoprinted.size(), 1u) << s(messages.join(u'\n'));
    contains(alsoprinted[0], {"TAX INVOICE", "Rice 5 kg", "010.000-0000000"});
    EXPECT_FALSE(alsoprinted[0].contains(Q("Instant noodles"))) << s(alsoprinted[0]);

    // deleted: its stock and journal go, an audit row stays
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "");
    EXPECT_EQ(journal(id), "");
    EXPECT_EQ(std::stod(value("select sum(invin-invout) from inventory where productid='P0001' and division='HO'")),
              ricebefore);
    std::cout << "sale audit: " << audit(id) << "\n";
    EXPECT_NE(audit(id).find("DELETE"), std::string::npos) << audit(id);
    shot("walk-sale-deleted");
}

TEST_F(DocumentWalk, AStockCountEnteredSavedPostedPrintedAndDeleted)
{
    start();
    auto *w = openmenu<tfrminventoryadjustfo>("product|inventoryadjust");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlinventoryadjust;
    kit::SqlQuery *l = w->module().sqlinventoryadjustdetail;
    shot("walk-adjust-list");

    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    division(w, w->wdivision, "HO");
    shot("walk-adjust-new");
    const std::string id = s(h->fieldByName(Q("id"))->asString()); // the division left: its number drawn
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    // 100 bags of rice on record, 98 counted; 480 packs of noodles, 482
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("P0001")));
    ASSERT_TRUE(cell(w->wgrid, l, "physical", Q("98")));
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("P0003")));
    ASSERT_TRUE(cell(w->wgrid, l, "physical", Q("482")));
    shot("walk-adjust-entered");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->wamtitem->text()), "2"); // the saved count's items
    EXPECT_EQ(value("select count(*) from inventoryadjustdetail where transid='" + id + "'"), "2");
    EXPECT_EQ(stock(id), ""); // counted, not posted yet
    shot("walk-adjust-saved");

    // opened again (printing and posting are done while editing): the
    // count sheet printed, the rice recounted at 97, then posted with its
    // contra account
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_FALSE(w->btnprintresult->isEnabled() && !h->editing());
    const QString sheet = printed(QStringLiteral("walk-adjust-sheet"), [&] { QTest::mouseClick(w->btnprintform, Qt::LeftButton); });
    contains(sheet, {"Rice 5 kg", "Instant noodles"});
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "physical", Q("97")));
    type(w->waccountid, Q("53.003"));
    key(w, Qt::Key_Tab);
    EXPECT_FALSE(w->waccountname->text().isEmpty());
    shot("walk-adjust-edited");
    w->btnpost->setFocus();
    QTest::keyClick(w->btnpost, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select posted from inventoryadjust where id='" + id + "'"), "1") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "WH:P0001:-3 WH:P0003:2");
    EXPECT_TRUE(balanced(id)) << journal(id);
    std::cout << "count " << id << ": " << journal(id) << "\n";
    shot("walk-adjust-posted");

    EXPECT_FALSE(w->btnprintresult->isEnabled()); // browsing: printed from the edit state
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    const QString result = printed(QStringLiteral("walk-adjust-result"), [&] { QTest::mouseClick(w->btnprintresult, Qt::LeftButton); });
    contains(result, {"Rice 5 kg", "Instant noodles"});
    EXPECT_TRUE(result.contains(QString::fromStdString(id))) << s(result);
    barkey(w, Qt::Key_F4);
    EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));

    messages.clear();
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from inventoryadjust where id='" + id + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "");
    EXPECT_EQ(journal(id), "");
    std::cout << "count audit: " << audit(id) << "\n";
    shot("walk-adjust-deleted");
}

TEST_F(DocumentWalk, AStockMoveEnteredSavedEditedPrintedAndDeleted)
{
    start();
    auto *w = openmenu<tfrminventorymovingfo>("product|inventorymoving");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlinventorymoving;
    kit::SqlQuery *l = w->module().sqlinventorymovingdetail;
    shot("walk-move-list");

    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    division(w, w->wdivision, "HO");
    const std::string id = s(h->fieldByName(Q("id"))->asString()); // the division left: its number drawn
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    division(w, w->wdepartement, "WH");
    // to the branch store, over the cross-entry account (picked from the
    // lists by typing the start of their names)
    pick(w, w->wtodivision, "Branch store");
    EXPECT_EQ(s(h->fieldByName(Q("todivision"))->asString()), "BR");
    pick(w, w->wtodepartement, "Branch store");
    EXPECT_EQ(s(h->fieldByName(Q("todepartement"))->asString()), "BRS");
    type(w->waccountid, Q("11.001"));
    key(w, Qt::Key_Tab);
    type(w->wmemonew, Q("Stock for the branch"));
    key(w, Qt::Key_Tab);
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("P0002")));
    ASSERT_TRUE(cell(w->wgrid, l, "qty", Q("12")));
    shot("walk-move-entered");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "WH:P0002:-12 BRS:P0002:12");
    std::cout << "move " << id << ": " << journal(id) << "\n";
    if (!journal(id).empty())
        EXPECT_TRUE(balanced(id)) << journal(id);
    shot("walk-move-saved");

    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "qty", Q("10")));
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "WH:P0002:-10 BRS:P0002:10");
    shot("walk-move-edited");

    const QString text = printed(QStringLiteral("walk-move"), [&] { barkey(w, Qt::Key_F6); });
    contains(text, {"Cooking oil 2 l"});
    EXPECT_TRUE(text.contains(QString::fromStdString(id))) << s(text);

    messages.clear();
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from inventorymoving where id='" + id + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "");
    EXPECT_EQ(journal(id), "");
    std::cout << "move audit: " << audit(id) << "\n";
    shot("walk-move-deleted");
}

TEST_F(DocumentWalk, AnAssemblyEnteredSavedEditedPrintedAndDeleted)
{
    start();
    auto *w = openmenu<tfrmproductassemblefo>("product|assembly");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    w->askquantity = [](double &) { return false; };
    kit::SqlQuery *h = w->module().sqlproductassemble;
    kit::SqlQuery *l = w->module().sqlassembledetail;
    shot("walk-assembly-list");

    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    division(w, w->wdivision, "HO");
    const std::string id = s(h->fieldByName(Q("id"))->asString()); // the division left: its number drawn
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    answer = QMessageBox::No; // no lines from the last assembly
    type(w->wgroupid, Q("HMP01"));
    key(w, Qt::Key_Tab);
    answer = QMessageBox::Yes;
    EXPECT_EQ(s(w->wgroupname->text()), "Gift hamper");
    type(w->wgroupqty, Q("4"));
    key(w, Qt::Key_Tab);
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("P0002")));
    ASSERT_TRUE(cell(w->wgrid, l, "qty", Q("4")));
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("P0005")));
    ASSERT_TRUE(cell(w->wgrid, l, "qty", Q("4")));
    shot("walk-assembly-entered");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "WH:P0002:-4 WH:P0005:-4 WH:HMP01:4");
    // oil 30,000 and coffee 25,000 a hamper
    EXPECT_EQ(value("select round(invvalue) from inventory where transid='" + id + "' and productid='HMP01'"),
              "55000");
    std::cout << "assembly " << id << ": " << journal(id) << "\n";
    if (!journal(id).empty())
        EXPECT_TRUE(balanced(id)) << journal(id);
    shot("walk-assembly-saved");

    // opened again: five hampers, the components with them
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    type(w->wgroupqty, Q("5"));
    key(w, Qt::Key_Tab);
    for (int r = 0; r < w->wgrid->model()->rowCount(); ++r) {
        ASSERT_TRUE(clickcell(w->wgrid, r));
        ASSERT_TRUE(cell(w->wgrid, l, "qty", Q("5")));
    }
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "WH:P0002:-5 WH:P0005:-5 WH:HMP01:5");
    shot("walk-assembly-edited");

    const QString text = printed(QStringLiteral("walk-assembly"), [&] { barkey(w, Qt::Key_F6); });
    contains(text, {"Gift hamper", "Cooking oil 2 l", "Coffee 200 g"});
    EXPECT_TRUE(text.contains(QString::fromStdString(id))) << s(text);

    messages.clear();
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from productassemble where id='" + id + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "");
    EXPECT_EQ(journal(id), "");
    std::cout << "assembly audit: " << audit(id) << "\n";
    shot("walk-assembly-deleted");
}

} // namespace
