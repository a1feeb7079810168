// The purchase window's line tools as a clerk uses them, through the
// program's own login: the line menu's import of lines from a delimited
// text file (the file's columns matched to the line's fields in the import
// box, every row read by F5), the quantity keypad (F10), the purchase price
// history (Ctrl+F10) while a purchase is only looked at, and the Ctrl keys
// of the pages. The lines, the saved purchase, its stock and its journal
// are compared with amounts worked out by hand from the demo company's
// products: rice at a cost of 60,000 with the 11 % value added tax,
// noodles at 2,500 without tax.
#include "app/langtexts.h"
#include "dataentry/pricehistory.h"
#include "dataentry/qvdbexim.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "sales/inputqtybarcode.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PurchaseLineToolsWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
    }
    // A clerk saved as the users window saves a new user, with `rights`
    // over a new user's, logged in by the login window.
    void asclerk(const char *name, const QHash<QString, QString> &rights = {})
    {
        clerk = Q(name) + QString::number(::getpid());
        const QString pw = QStringLiteral("clerk pass 7");
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, rights);
        ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
        ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk));
    }
    // The purchase window of the main menu (`order`: the order window).
    tfrmpurchasefo *window(bool order = false)
    {
        const char *name = order ? "frmpurchaseorderfo" : "frmpurchasefo";
        openmenu<tfrmpurchasefo>(order ? "purchase|purchaseorder" : "purchase|purchase");
        for (tfrmpurchasefo *w : main->findChildren<tfrmpurchasefo *>())
            if (w->objectName() == QLatin1String(name)) {
                activate(w);
                return w;
            }
        ADD_FAILURE() << "no " << name << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    // F1, the head office and the food supplier typed (the purchaser too
    // when nothing put one in).
    void newpurchase(tfrmpurchasefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0001");
        if (w->wpurchaserid->text().isEmpty())
            typetab(w, w->wpurchaserid, "E001");
    }
    void save(tfrmpurchasefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_FALSE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    }
    std::string number(tfrmpurchasefo *w)
    {
        return s(w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
    }
    // The lines as the window holds them: product|name|unit|qty|price|
    // gross|discount text|discount|tax|net, one per line (the empty line
    // the grid starts by itself left out).
    static std::string lines(tfrmpurchasefo *w)
    {
        kit::DataSet *l = w->module().sqlpurchasedetail;
        QStringList out;
        for (int r = 0; r < l->displayRowCount(); ++r) {
            if (l->displayValue(r, l->fieldByName(Q("productid"))->index()).toString().isEmpty())
                continue;
            QStringList cells;
            for (const char *f : {"productid", "productname", "unit", "purchaseqty", "price", "grossamount",
                                  "percentdisc", "valuedisc", "purchasetax", "netamount"}) {
                const QVariant v = l->displayValue(r, l->fieldByName(Q(f))->index());
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString());
            }
            out << cells.join(u'|');
        }
        return s(out.join(u" / "));
    }
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = appdir.filePath(Q(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // The line menu opened by a right click on the lines, `item` reached by
    // Down and Return; `inmodal` runs on the modal window that comes.
    void lineitem(tfrmpurchasefo *w, QAction *item, const std::function<bool(QWidget &)> &inmodal)
    {
        bool shown = false;
        QObject step;
        onmodal([&](QWidget &modal) { return shown = inmodal(modal); }, 100, &step);
        activate(w->wgrid);
        w->wgrid->setFocus();
        QWidget *top = w->wgrid->window();
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, w->wgrid->viewport()->mapTo(top, QPoint(30, 8)));
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no line menu";
        for (int i = 0; i < 12 && menu->activeAction() != item; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), item);
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
        (void)QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 5000);
        ASSERT_TRUE(shown) << "the item brought no window";
    }
    // The import box: the file's name typed, ";" chosen as its delimiter,
    // F2 opens it, each line field (by its caption) given the file column
    // named beside it and every other field none, F5 reads every row;
    // Escape closes the box.
    void importlines(tfrmpurchasefo *w, const QString &path,
                     const std::vector<std::pair<const char *, const char *>> &match)
    {
        kit::DataSet *l = w->module().sqlpurchasedetail;
        lineitem(w, w->exim, [&](QWidget &modal) {
            auto *box = qobject_cast<tqvdbeximfo *>(&modal);
            if (!box)
                return false;
            activate(box);
            auto *tabs = box->findChild<QTabWidget *>(Q("tabs"));
            clicktab(tabs, tabs->indexOf(box->findChild<QWidget *>(Q("tabimport"))));
            auto *name = box->findChild<QLineEdit *>(Q("wfilename"));
            type(name, path);
            auto *delimiter = box->findChild<QComboBox *>(Q("wdelimimp"));
            delimiter->setFocus();
            QTest::keyClick(delimiter, Qt::Key_Home);
            for (int i = 0; i < delimiter->count() && delimiter->currentText() != Q(";"); ++i)
                QTest::keyClick(delimiter, Qt::Key_Down);
            EXPECT_EQ(s(delimiter->currentText()), ";");
            name->setFocus();
            QTest::keyClick(name, Qt::Key_F2);
            QApplication::processEvents();
            // every field the file does not fill left without a column (the
            // box keeps what the last import matched)
            auto *fields = box->findChild<QTableWidget *>(Q("wcolsmatch"));
            int matched = 0;
            for (int r = 0; r < fields->rowCount(); ++r) {
                QString column;
                for (const auto &[field, named] : match)
                    if (fields->item(r, 0)->text() == l->fieldByName(Q(field))->displayLabel()) {
                        column = Q(named);
                        ++matched;
                    }
                auto *choice = qobject_cast<QComboBox *>(fields->cellWidget(r, 2));
                activate(choice);
                choice->setFocus();
                QTest::keyClick(choice, Qt::Key_Home);
                for (int i = 0; i < choice->count() && choice->currentText() != column; ++i)
                    QTest::keyClick(choice, Qt::Key_Down);
                EXPECT_EQ(s(choice->currentText()), s(column));
            }
            EXPECT_EQ(matched, int(match.size()));
            name->setFocus();
            QTest::keyClick(name, Qt::Key_F5);
            QApplication::processEvents();
            modalkey(*box, Qt::Key_Escape);
            return true;
        });
    }
    // The purchase's saved lines: product|unit|qty|price|gross|discount
    // text|discount|tax id|tax|net|departement.
    std::string savedlines(const std::string &id)
    {
        return value("select group_concat(concat_ws('|',productid,unit,0e0+purchaseqty,0e0+price,0e0+grossamount,"
                     "percentdisc,0e0+valuedisc,taxid,0e0+purchasetax,0e0+netamount,departement) order by transid "
                     "separator ' / ') from purchasedetail where purchaseid='" + id + "'");
    }
    std::string journal(const std::string &id)
    {
        return value("select group_concat(concat(accountid,':',d,':',c) order by accountid separator ' ') from (select "
                     "accountid,0e0+round(sum(debit),2) d,0e0+round(sum(credit),2) c from journaltrans where jtid='" +
                     id + "' group by accountid) x");
    }
    std::string stock(const std::string &id)
    {
        return value("select group_concat(concat(productid,' ',0e0+invin,'@',0e0+round(invvalue,2)) order by id "
                     "separator ', ') from inventory where transid='" + id + "'");
    }

    // One line typed: the product, the quantity and the price, each by its
    // cell; the next cell's editor left by Escape.
    void typeline(tfrmpurchasefo *w, const char *product, const char *qty, const char *price)
    {
        kit::DataSet *l = w->module().sqlpurchasedetail;
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product))) << s(messages.join(u'\n'));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q(qty)));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q(price)));
        key(w, Qt::Key_Escape);
    }
    // The history of the current line's price by Ctrl+F10 in the lines: its
    // rows as shown go to `rows`; the row `pick` clicked and OK, or Escape
    // when `pick` is below 0. False when no history came.
    bool history(tfrmpurchasefo *w, int pick, QStringList *rows = nullptr)
    {
        bool shown = false;
        QObject step;
        onmodal([&](QWidget &modal) {
            auto *h = qobject_cast<tfrmpurchasehistorydlgfo *>(&modal);
            if (!h)
                return false;
            shown = true;
            activate(h);
            QAbstractItemModel *m = h->wgrid->model();
            for (int r = 0; rows && r < m->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < m->columnCount(); ++c)
                    if (!h->wgrid->isColumnHidden(c))
                        cells << m->index(r, c).data(Qt::DisplayRole).toString();
                *rows << cells.join(u'|');
            }
            if (pick < 0 || pick >= m->rowCount()) {
                modalkey(*h, Qt::Key_Escape);
                return true;
            }
            const QModelIndex at = m->index(pick, 0);
            QTest::mouseClick(h->wgrid->viewport(), Qt::LeftButton, {}, h->wgrid->visualRect(at).center());
            QTest::mouseClick(h->btnok, Qt::LeftButton);
            return true;
        }, 100, &step);
        activate(w->wgrid);
        w->wgrid->setFocus();
        QTest::keyClick(w->wgrid, Qt::Key_F10, Qt::ControlModifier);
        settle();
        return shown;
    }
    // F10 in the lines: the keypad's keys `keys` clicked, then OK (or
    // Cancel); what it showed at the end goes to `total`. False when no
    // keypad came.
    bool keypad(tfrmpurchasefo *w, const QString &keys, bool ok, QString *total = nullptr)
    {
        bool shown = false;
        QObject step;
        onmodal([&](QWidget &modal) {
            auto *k = qobject_cast<tinputqtybarcodefo *>(&modal);
            if (!k)
                return false;
            shown = true;
            activate(k);
            for (const QChar c : keys)
                QTest::mouseClick(c == u'x' ? k->btnmul : c == u'=' ? k->btnenter : k->btn[c.digitValue()],
                                  Qt::LeftButton);
            if (total)
                *total = k->wqty1->text();
            QTest::mouseClick(ok ? k->btnok : k->btncancel, Qt::LeftButton);
            return true;
        }, 100, &step);
        activate(w->wgrid);
        w->wgrid->setFocus();
        QTest::keyClick(w->wgrid, Qt::Key_F10);
        settle();
        return shown;
    }
    static double field(kit::DataSet *d, const char *name) { return d->fieldByName(Q(name))->asFloat(); }
    // Whether the cell of `field` in the grid's current row takes typing.
    static bool typeable(kit::DbGrid *grid, const char *field)
    {
        const int row = std::max(0, grid->currentIndex().row());
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field))
                return (grid->model()->flags(grid->model()->index(row, c)) & Qt::ItemIsEditable) != 0;
        ADD_FAILURE() << "no column " << field;
        return false;
    }

    // The bar's close button clicked, the modal windows that come answered
    // by `steps`; true when the window is gone.
    bool closewindow(tfrmpurchasefo *w, std::deque<std::function<bool(QWidget &)>> steps)
    {
        QPointer<QWidget> open(w);
        seen.clear();
        script(std::move(steps), 200);
        auto *close = w->wbuttonsdetail->findChild<QAbstractButton *>(Q("fclose"));
        EXPECT_TRUE(close && close->isVisible() && close->isEnabled());
        if (!close)
            return false;
        activate(close);
        QTest::mouseClick(close, Qt::LeftButton);
        settle();
        QApplication::processEvents();
        if (open && open->isVisible())
            return false;
        // a window closed frees itself: gone before the menu opens the next
        (void)QTest::qWaitFor([&open] { return !open; }, 5000);
        return !open;
    }
    // The request dialog: the supervisor picked by the keys, Send clicked,
    // then left by Escape before any answer came. The right asked for goes
    // to `right`.
    std::function<bool(QWidget &)> sentunanswered(QString *right)
    {
        return [this, right](QWidget &modal) {
            auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
            if (!d)
                return false;
            *right = d->kind;
            activate(d);
            d->wtouserid->setFocus();
            QTest::keyClick(d->wtouserid, Qt::Key_Home);
            for (int i = 0; i < d->wtouserid->count() && d->wtouserid->currentText() != supervisor; ++i)
                QTest::keyClick(d->wtouserid, Qt::Key_Down);
            EXPECT_EQ(d->wtouserid->currentText(), supervisor);
            QTest::mouseClick(d->btnsend, Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        };
    }
    // The approval requests: right|document|approved|done, oldest first.
    std::string requests()
    {
        return value("select ifnull(group_concat(concat_ws('|',kind,reference,approved,done) order by id separator "
                     "' / '),'') from authorityrequest");
    }

    QString clerk, supervisor;
    const QString supervisorpw = QStringLiteral("super pass 3");
};

// A clerk reads a purchase's lines from a file that gives only the product,
// the quantity and the discount text: each row takes the product's name,
// unit, cost price and tax as a typed product does, then its discount and
// gross from its own text, price and quantity. The file's reader refuses a
// file whose quantity is letters, or a number no quantity holds, naming the
// row, and no line of it is taken. A file's price written after the
// product stands; its tax and net are worked out again. Rice 3 at 60,000 with "10" off: 180,000
// gross, 18,000 off, 11 % of 162,000 is 17,820, 179,820 net; noodles 20 at
// 2,500 with "5" off: 50,000, 2,500 off, no tax, 47,500. Saved, the goods
// come in at their net cost (54,000 a bag of rice, 2,375 a box of noodles)
// and the supplier is owed 227,320 for them; coffee 2 at the file's 30,000
// adds 66,600. The menu's import item is there only
// while the purchase is being entered.
TEST_F(PurchaseLineToolsWalk, LinesReadFromAFileTakeTheirProductsAsTypedAndABadFileIsRefusedWhole)
{
    start();
    asclerk("plt");
    tfrmpurchasefo *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->exim->isEnabled()) << "import while looking at purchases";
    newpurchase(w);
    EXPECT_TRUE(w->exim->isEnabled());
    const std::vector<std::pair<const char *, const char *>> match{
        {"productid", "kode"}, {"purchaseqty", "jumlah"}, {"percentdisc", "diskon"}};
    const QByteArray header = "kode;jumlah;diskon\r\n", rice = "P0001;3;10\r\n";
    const QString qty = w->module().sqlpurchasedetail->fieldByName(Q("purchaseqty"))->displayLabel();
    struct Bad {
        const char *name;
        QByteArray rows;
        QString says;
    } bad[] = {
        {"letters.csv", rice + "P0003;dua puluh;5\r\n",
         Q("Row 3 of the file: field ") + qty + Q(": \"dua puluh\" is an invalid float")},
        {"huge.csv", rice + "P0003;1e999;5\r\n",
         Q("Row 3 of the file: field ") + qty + Q(": \"1e999\" is an invalid float")},
        {"ragged.csv", rice + "P0003;20\r\n", Q("Row 3 of the file: the row has 2 entries, the first row has 3.")},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        messages.clear();
        importlines(w, file(b.name, header + b.rows), match);
        EXPECT_NE(messages.join(u'\n').indexOf(b.says), -1) << s(messages.join(u'\n'));
        EXPECT_EQ(lines(w), "");
        EXPECT_TRUE(w->module().sqlpurchase->editing());
    }
    messages.clear();
    importlines(w, file("good.csv", header + rice + "P0003;20;5\r\n"), match);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    const std::string two = "P0001|Rice 5 kg|PCS|3|60000|180000|10|18000|17820|179820 / "
                            "P0003|Instant noodles|PCS|20|2500|50000|5|2500|0|47500";
    EXPECT_EQ(lines(w), two);
    // a file giving the price after the product, and a tax and net of its
    // own: coffee 2 at 30,000 (its cost is 25,000), 60,000 and 11 % 6,600,
    // 66,600 whatever the file said; a code of no product is told and its
    // row keeps no name, unit or cost, only what the file gives after it
    messages.clear();
    importlines(w, file("priced.csv", "kode;jumlah;harga;ppn;neto\r\nP0005;2;30000;7;1\r\nP9999;4;1000;0;0\r\n"),
                {{"productid", "kode"}, {"purchaseqty", "jumlah"}, {"price", "harga"}, {"purchasetax", "ppn"},
                 {"netamount", "neto"}});
    EXPECT_EQ(s(messages.join(u'|')), "P9999" + s(getstr(Q("str_productnotfound"))));
    EXPECT_EQ(lines(w), two + " / P0005|Coffee 200 g|PCS|2|30000|60000||0|6600|66600 / P9999|||4|1000|4000||0|0|4000");
    // the unknown product's line removed by Ctrl+Delete
    ASSERT_TRUE(clickcell(w->wgrid, 3));
    answer = QMessageBox::Yes;
    key(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(lines(w), two + " / P0005|Coffee 200 g|PCS|2|30000|60000||0|6600|66600");
    save(w);
    const std::string id = number(w);
    EXPECT_EQ(savedlines(id), "P0001|PCS|3|60000|180000|10|18000|1|17820|179820|WH / "
                              "P0003|PCS|20|2500|50000|5|2500|0|0|47500|WH / "
                              "P0005|PCS|2|30000|60000||0|1|6600|66600|WH");
    EXPECT_EQ(stock(id), "P0001 3@54000, P0003 20@2375, P0005 2@30000");
    // 162,000 + 47,500 + 60,000 of goods, 17,820 + 6,600 of tax
    EXPECT_EQ(journal(id), "13.001:269500:0 21.002:0:293920 21.004:24420:0");
    EXPECT_FALSE(w->exim->isEnabled());
}

// The keys of the line tools and the pages, by a clerk. Rice bought twice
// from the food supplier, 3 bags at 58,000 and then at 61,000. The second
// purchase only looked at: its history (Ctrl+F10) lists the 61,000 first,
// then the 58,000; the 58,000 chosen and OK changes nothing, on screen or
// saved, and F10 brings no keypad. Opened again by F2: the 58,000 chosen
// is the line's price (3 x 58,000 = 174,000, 11 % 19,140, 193,140); the
// keypad's 4 x 5, Enter, cancelled leaves the 3 bags; taken, the line holds
// what the keypad showed, its gross that many bags at 58,000. Ctrl+1 to
// Ctrl+6 show the six pages in their order, Ctrl+7 and Ctrl+8 leave the
// page shown. In the order window the clerk, without its price history
// right, has no price history.
TEST_F(PurchaseLineToolsWalk, TheLineKeysTakeAPastPriceOrAKeypadQuantityOnlyWhileThePurchaseIsEntered)
{
    start();
    asclerk("plk", {{Q("033015"), Q("True")}, {Q("031015"), Q("False")}});
    tfrmpurchasefo *w = window();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    EXPECT_TRUE(w->purchaseprice->isEnabled());
    newpurchase(w);
    typeline(w, "P0001", "3", "58000");
    save(w);
    QTest::qWait(1100); // the second bought a second later: the history orders by the moment
    newpurchase(w);
    typeline(w, "P0001", "3", "61000");
    save(w);
    const std::string id = number(w);
    const std::string saved = "P0001|PCS|3|61000|183000||0|1|20130|203130|WH";
    ASSERT_EQ(savedlines(id), saved);

    ASSERT_TRUE(clickcell(w->wgrid, 0));
    QStringList rows;
    ASSERT_TRUE(history(w, 1, &rows));
    ASSERT_EQ(rows.size(), 2) << s(rows.join(u'\n'));
    EXPECT_TRUE(rows[0].contains(Q("61,000"))) << s(rows[0]);
    EXPECT_TRUE(rows[1].contains(Q("58,000"))) << s(rows[1]);
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(field(l, "price"), 61000);
    EXPECT_EQ(savedlines(id), saved);
    EXPECT_FALSE(keypad(w, Q("5"), true)) << "a keypad on a purchase looked at";
    EXPECT_EQ(field(l, "purchaseqty"), 3);

    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(history(w, 1));
    EXPECT_EQ(field(l, "price"), 58000);
    EXPECT_EQ(field(l, "grossamount"), 174000);
    EXPECT_EQ(field(l, "purchasetax"), 19140);
    EXPECT_EQ(field(l, "netamount"), 193140);
    ASSERT_TRUE(keypad(w, Q("4x5="), false));
    EXPECT_EQ(field(l, "purchaseqty"), 3);
    QString shown;
    ASSERT_TRUE(keypad(w, Q("4x5="), true, &shown));
    const double bags = shown.toDouble();
    EXPECT_GT(bags, 3) << s(shown);
    EXPECT_EQ(field(l, "purchaseqty"), bags);
    EXPECT_EQ(field(l, "grossamount"), bags * 58000);

    // the pages by their Ctrl keys
    // (each page, and where the typing on it starts: the points of the
    // reward page, the discount of the terms)
    const std::vector<std::pair<QWidget *, QWidget *>> pages{
        {w->wgrid, w->wgrid},           {w->wgridreward, w->wpurchasepoint}, {w->wgridexpenses, w->wgridexpenses},
        {w->wgridtax, w->wgridtax},     {w->wtop, w->wearlydiscvalue},       {w->wpaytab, w->wgridpayments}};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        const int before = w->wpages->currentIndex();
        activate(w);
        key(w, static_cast<Qt::Key>(Qt::Key_0 + n), Qt::ControlModifier);
        if (n <= 6) {
            const auto &[page, typing] = pages[size_t(n - 1)];
            EXPECT_EQ(w->wpages->currentWidget(), page);
            QWidget *f = QApplication::focusWidget();
            EXPECT_TRUE(f && (f == typing || typing->isAncestorOf(f))) << (f ? s(f->objectName()) : "none");
        } else
            EXPECT_EQ(w->wpages->currentIndex(), before);
    }
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    EXPECT_EQ(savedlines(id), saved);

    tfrmpurchasefo *o = window(true);
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->purchaseprice->isEnabled());
    newpurchase(o);
    typeline(o, "P0001", "3", "58000");
    EXPECT_FALSE(history(o, 0)) << "the order window's history without its right";
    EXPECT_EQ(field(o->module().sqlpurchasedetail, "price"), 58000);
    answer = QMessageBox::Yes;
    barkey(o, Qt::Key_F4);
}

// The ids a lookup of the window offers, in its order.
std::string offered(kit::DataSet *lookup)
{
    QStringList ids;
    for (int r = 0; r < lookup->displayRowCount(); ++r)
        ids << lookup->displayValue(r, lookup->fieldByName(Q("id"))->index()).toString();
    return s(ids.join(u','));
}

// A new purchase by a clerk whose rights preset and hold the head office,
// the food supplier, the purchaser and the shipment by delivery, hold the
// date and leave him the cash, the bank transfer and the down payment to
// pay with. The owner's new purchase takes the company's working date; the
// clerk, without that right, gets today. His purchase holds what the rights
// gave, the boxes read-only and the keyboard in the lines; saved (coffee 2
// at 25,000, 11 %: 55,500 owed) it is accepted on its own date, its own
// reference, his, at the company's rate. Opened again by F2 the edit note
// shows and the edit is logged with the total shown; 3 bags saved make it
// 83,250, last edited by him. His order of the same takes no payment by
// down payment, is not accepted, and has no goods receipt box.
TEST_F(PurchaseLineToolsWalk, ANewPurchaseTakesTheClerksPresetsHeldAndIsAcceptedOnItsDate)
{
    exec("update company set currentdate='2026-12-15'");
    start();
    tfrmpurchasefo *w = window();
    ASSERT_NE(w, nullptr);
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(w->wdate->date(), QDate(2026, 12, 15));
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(w->module().sqlpurchase->editing());

    asclerk("plw", {{Q("001003"), Q("False")}, {Q("001001"), Q("True")}, {Q("003002"), Q("HO")},
                    {Q("003003"), Q("True")}, {Q("022002"), Q("V0001")}, {Q("022003"), Q("True")},
                    {Q("024002"), Q("E001")}, {Q("024003"), Q("True")}, {Q("010001"), Q("1")},
                    {Q("009001"), Q("1;2;5")}});
    w = window();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    EXPECT_EQ(offered(w->module().sqlpayments), "1,2,5");
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(w->wdate->date(), today);
    EXPECT_EQ(s(h->fieldByName(Q("division"))->asString()), "HO");
    EXPECT_EQ(s(w->wsupplierid->text()), "V0001");
    EXPECT_EQ(s(w->wpurchaserid->text()), "E001");
    EXPECT_EQ(s(w->wshipment->currentText()), "Delivery");
    EXPECT_FALSE(w->wdivision->isEnabled());
    EXPECT_FALSE(w->wdate->isEnabled() && !w->wdate->isReadOnly());
    EXPECT_TRUE(w->wsupplierid->isReadOnly());
    EXPECT_TRUE(w->wpurchaserid->isReadOnly());
    QWidget *f = QApplication::focusWidget();
    EXPECT_TRUE(f && (f == w->wgrid || w->wgrid->isAncestorOf(f))) << (f ? s(f->objectName()) : "none");
    EXPECT_FALSE(w->wmemoedit->isEnabled());
    typeline(w, "P0005", "2", "25000");
    save(w);
    const std::string id = number(w);
    EXPECT_EQ(value("select concat_ws('|',division,supplierid,purchaser,shipment,kind,accepted,dateaccepted,"
                    "purchasedate,printed,paidinfull,purchaseidref,usercreate,useredit,currtrans,"
                    "0e0+ratedefault,0e0+rateused) from purchase where purchaseid='" + id + "'"),
              "HO|V0001|E001|1|0|1|" + s(today.toString(Q("yyyy-MM-dd"))) + " 00:00:00|" +
                  s(today.toString(Q("yyyy-MM-dd"))) + "|0|0|" + id + "|" + s(clerk) + "||IDR|15500|15500");
    EXPECT_EQ(journal(id), "13.001:50000:0 21.002:0:55500 21.004:5500:0");

    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_TRUE(w->wmemoedit->isVisible() && w->wmemoedit->isEnabled());
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("3")));
    key(w, Qt::Key_Escape);
    save(w);
    EXPECT_EQ(value("select group_concat(concat_ws('|',userid,summary,fromtransaction)) from logtransactions where "
                    "summary like '%" + id + "%'"),
              s(clerk) + "|EDIT TRANSACTION => ID:" + id + "; SUPPLIER:V0001; TOTAL:55,500.0|4");
    EXPECT_EQ(savedlines(id), "P0005|PCS|3|25000|75000||0|1|8250|83250|WH");
    EXPECT_EQ(journal(id), "13.001:75000:0 21.002:0:83250 21.004:8250:0");
    EXPECT_EQ(value("select concat_ws('|',usercreate,useredit) from purchase where purchaseid='" + id + "'"),
              s(clerk) + "|" + s(clerk));

    tfrmpurchasefo *o = window(true);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(offered(o->module().sqlpayments), "1,2");
    EXPECT_FALSE(o->wriid->isVisible());
    newpurchase(o);
    typeline(o, "P0005", "2", "25000");
    save(o);
    const std::string order = number(o);
    EXPECT_EQ(value("select concat_ws('|',accepted,ifnull(dateaccepted,'none'),shipment,purchaseidref) from "
                    "purchaseorder where purchaseid='" + order + "'"),
              "0|none|1|" + order);
}

// A clerk who may neither edit his own purchases nor throw away what he
// typed: F2 on his purchase asks his supervisor for the edit (033003); the
// request approved at the supervisor's own login, the purchase opens and
// the request stays open until the purchase is saved. Opened again, 5 bags
// typed over the 2, the window's close button: the closing question and the
// cancel's answered Yes, the cancel asks for 033007, refused: the window
// stays open with the 5 typed; approved, it closes and the purchase stays
// as saved (3 bags at 25,000, 83,250 owed). Opened once more, 7 typed, F4's
// request sent and left unanswered: F3 saves the 7 and that request stays
// open. Each approval is done once used: the edit's when the header is
// saved, or when the cancel asks for its own, so that none stays open to be
// taken again; one nobody answered is left for its answer.
TEST_F(PurchaseLineToolsWalk, ClosingWhileEditingRunsTheCancelAndTheApprovalIsDoneOnceTheHeaderMoves)
{
    start();
    const QString pid = QString::number(::getpid());
    supervisor = Q("pls") + pid;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{Q("033003"), Q("True")}, {Q("033007"), Q("True")}, {Q("002003"), Q("True")}});
    asclerk("plc", {{Q("033003"), Q("False")}, {Q("033007"), Q("False")}});
    tfrmpurchasefo *w = window();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    newpurchase(w);
    typeline(w, "P0005", "2", "25000");
    save(w);
    const std::string id = number(w);

    QString right, reference;
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    messages.clear();
    barkey(w, Qt::Key_F2);
    settle();
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(right), "033003");
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(requests(), "033003|" + id + "|1|0");
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("3")));
    key(w, Qt::Key_Escape);
    save(w);
    EXPECT_EQ(requests(), "033003|" + id + "|1|1");
    const std::string saved = "P0005|PCS|3|25000|75000||0|1|8250|83250|WH";
    EXPECT_EQ(savedlines(id), saved);

    script({ztest::approvedby(db, supervisor, supervisorpw, nullptr, nullptr)}, 200);
    barkey(w, Qt::Key_F2);
    settle();
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("5")));
    key(w, Qt::Key_Escape);
    answer = QMessageBox::Yes;
    messages.clear();
    QString asked;
    EXPECT_FALSE(closewindow(w, {ztest::requestrefused(&asked)}));
    EXPECT_EQ(s(asked), "033007");
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(field(l, "purchaseqty"), 5);
    EXPECT_FALSE(messages.isEmpty()) << "no closing question";
    // the edit's approval used up once another is asked for
    const std::string edits = "033003|" + id + "|1|1 / 033003|" + id + "|1|1";
    EXPECT_EQ(requests(), edits);
    EXPECT_TRUE(closewindow(w, {ztest::approvedby(db, supervisor, supervisorpw, &asked, nullptr)}));
    EXPECT_EQ(s(asked), "033007");
    EXPECT_EQ(savedlines(id), saved);
    EXPECT_EQ(journal(id), "13.001:75000:0 21.002:0:83250 21.004:8250:0");
    EXPECT_EQ(requests(), edits + " / 033007|" + id + "|1|1");

    // opened again, 7 typed; F4's request for 033007 sent and left
    // unanswered: still in edit, F3 saves the 7 (7 x 25,000, 11 %: 194,250)
    // and the request nobody answered stays open
    w = window();
    ASSERT_NE(w, nullptr);
    h = w->module().sqlpurchase;
    script({ztest::approvedby(db, supervisor, supervisorpw, nullptr, nullptr)}, 200);
    barkey(w, Qt::Key_F2);
    settle();
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("7")));
    key(w, Qt::Key_Escape);
    script({sentunanswered(&asked)}, 200);
    barkey(w, Qt::Key_F4);
    settle();
    EXPECT_EQ(s(asked), "033007");
    ASSERT_TRUE(h->editing());
    save(w);
    EXPECT_EQ(savedlines(id), "P0005|PCS|7|25000|175000||0|1|19250|194250|WH");
    EXPECT_EQ(requests(), edits + " / 033007|" + id + "|1|1 / 033003|" + id + "|1|1 / 033007|" + id + "|0|0");
}

// A clerk limited to the head office, its warehouse and the freight
// expense, buying in dollars only, with the line's departement, the
// payment's type and the expense's kind held: the window offers only those,
// the new purchase is in dollars at the day's rates (15,500 rupiah a
// dollar), the currency and rate boxes and the held columns take no typing
// (the quantity still does). Coffee 2 at 2 dollars, 11 %: 4.44 dollars,
// booked 62,000 of goods, 6,820 of tax, 68,820 owed.
TEST_F(PurchaseLineToolsWalk, AClerksHeldColumnsAndListsLeaveHimWhatHisRightsGive)
{
    start();
    asclerk("plh", {{Q("003001"), Q("HO")}, {Q("004001"), Q("WH")}, {Q("028003"), Q("1")}, {Q("005001"), Q("USD")},
                    {Q("005002"), Q("True")}, {Q("004003"), Q("True")}, {Q("009003"), Q("True")},
                    {Q("028005"), Q("True")}});
    tfrmpurchasefo *w = window();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    EXPECT_EQ(offered(w->module().sqldivision), "HO");
    EXPECT_EQ(offered(w->module().sqlexpenses), "1");
    newpurchase(w);
    EXPECT_EQ(offered(w->module().sqldepartement), "WH");
    EXPECT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), "USD");
    EXPECT_EQ(field(h, "ratedefault"), 15500);
    EXPECT_EQ(field(h, "rateused"), 1);
    EXPECT_FALSE(w->wcurrency->isEnabled());
    EXPECT_TRUE(w->wratedefault->isReadOnly());
    EXPECT_TRUE(w->wrateused->isReadOnly());
    typeline(w, "P0005", "2", "2");
    EXPECT_EQ(s(l->fieldByName(Q("departement"))->asString()), "WH");
    EXPECT_FALSE(typeable(w->wgrid, "departement"));
    EXPECT_TRUE(typeable(w->wgrid, "purchaseqty"));
    activate(w);
    key(w, Qt::Key_3, Qt::ControlModifier);
    EXPECT_FALSE(typeable(w->wgridexpenses, "purchaseexpid"));
    EXPECT_TRUE(typeable(w->wgridexpenses, "debit"));
    key(w, Qt::Key_6, Qt::ControlModifier);
    EXPECT_FALSE(typeable(w->wgridpayments, "paymenttype"));
    EXPECT_TRUE(typeable(w->wgridpayments, "debit"));
    key(w, Qt::Key_2, Qt::ControlModifier);
    newline(w->wgridreward);
    ASSERT_EQ(w->wgridreward->model()->rowCount(), 1);
    EXPECT_FALSE(typeable(w->wgridreward, "departement"));
    EXPECT_TRUE(typeable(w->wgridreward, "productid"));
    key(w, Qt::Key_Escape);
    key(w, Qt::Key_1, Qt::ControlModifier);
    save(w);
    const std::string id = number(w);
    EXPECT_EQ(savedlines(id), "P0005|PCS|2|2|4||0|1|0.44|4.44|WH");
    EXPECT_EQ(journal(id), "13.001:62000:0 21.002:0:68820 21.004:6820:0");
    EXPECT_EQ(value("select concat_ws('|',currtrans,0e0+ratedefault,0e0+rateused) from purchase where purchaseid='" +
                    id + "'"),
              "USD|15500|1");
}

// A clerk without automatic numbering types the purchase's number: a number
// already used is refused saying so and the box keeps what it held; one
// longer than the 30 characters a number holds takes no more than 30 as it
// is typed (the database refused it at the save before), and his purchase
// is saved under it.
TEST_F(PurchaseLineToolsWalk, ANumberTypedByHandIsRefusedWhenUsedAndHeldToItsLength)
{
    start();
    tfrmpurchasefo *w = window();
    ASSERT_NE(w, nullptr);
    newpurchase(w);
    typeline(w, "P0005", "1", "25000");
    save(w);
    const std::string used = number(w);
    ASSERT_FALSE(used.empty());

    asclerk("pln", {{Q("033013"), Q("False")}});
    w = window();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    newpurchase(w);
    EXPECT_FALSE(w->wtransid->isReadOnly());
    messages.clear();
    typetab(w, w->wtransid, used.c_str());
    EXPECT_EQ(s(messages.join(u'|')), "This number is already used.");
    EXPECT_NE(s(h->fieldByName(Q("purchaseid"))->asString()), used);
    const std::string mine = "HAND-" + std::string(30, '7');
    messages.clear();
    typetab(w, w->wtransid, mine.c_str());
    EXPECT_EQ(s(w->wtransid->text()), mine.substr(0, 30));
    typeline(w, "P0005", "2", "25000");
    save(w);
    EXPECT_EQ(number(w), mine.substr(0, 30));
    EXPECT_EQ(savedlines(mine.substr(0, 30)), "P0005|PCS|2|25000|50000||0|1|5500|55500|WH");
    EXPECT_EQ(value("select purchaseidref from purchase where purchaseid='" + mine.substr(0, 30) + "'"),
              mine.substr(0, 30));
}

} // namespace
