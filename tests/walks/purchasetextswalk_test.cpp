// The purchase and return windows' lists by the bar's page box, and their
// texts in each language.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "kit/widgets/dbeditors.h"
#include "purchasing/frmpurchase.h"
#include "reporting/engine/universalprinter.h"
#include "tests/support/keptprinter.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PurchasePagesWalk : public ztest::ProgramWalk {
protected:
    std::string said() { return s(messages.join(u'\n')); }
    tfrmpurchasefo *purchasewindow(const char *path, const char *name)
    {
        openmenu<tfrmpurchasefo>(path);
        for (tfrmpurchasefo *w : main->findChildren<tfrmpurchasefo *>())
            if (w->objectName() == QLatin1String(name)) {
                w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
                return w;
            }
        ADD_FAILURE() << "no " << name << ": " << said();
        return nullptr;
    }
    // The line grid's rows as "product:quantity".
    static std::string lines(kit::DbGrid *g, const char *qty)
    {
        int p = -1, q = -1;
        for (int c = 0; c < g->columnCountDefined(); ++c) {
            if (g->column(c).field == QLatin1String("productid"))
                p = c;
            if (g->column(c).field == QLatin1String(qty))
                q = c;
        }
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->index(r, p).data().toString() + u':' + g->model()->index(r, q).data().toString();
        return s(out.join(u' '));
    }
};

// 250 purchases (PL-001 to PL-250, one a minute) and 250 returns (RL-001 to
// RL-250) of the food supplier, the last of each hundred with a line of
// its own: each window opens on page 3 showing its newest document. Page 2
// picked in the bar's page box lists the second hundred and shows its last
// document, PL-200 or RL-200, with its supplier and its line; the first
// entry lists the first hundred, on the 100th; the last entry the newest 50
// again. A document being entered keeps its page, its typed line and its
// edit when a page is picked, and nothing is saved or lost.
TEST_F(PurchasePagesWalk, APagePickedInTheBarsBoxShowsItsDocumentsWithTheirLines)
{
    for (const auto &[prefix, kind] : {std::pair{"PL-", 0}, {"RL-", 1}}) {
        std::string rows, details;
        for (int i = 1; i <= 250; ++i) {
            const std::string id = prefix + s(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
            const std::string ref = kind == 0 ? id : "PL-" + id.substr(3);
            rows += std::string(rows.empty() ? "" : ",") + "('" + id + "','" + ref + "'," + std::to_string(kind) +
                    ",'2026-06-01','" + s(QTime(0, 0).addSecs(i * 60).toString(Qt::ISODate)) + "','HO','" + s(user) +
                    "')";
            if (i % 100 == 0 || i == 250)
                details += std::string(details.empty() ? "" : ",") + "('" + id + "','" + ref + "','P0005','PCS'," +
                           std::to_string(i / 50) + ",25000)";
        }
        exec("insert into purchase (purchaseid,purchaseidref,kind,purchasedate,purchasetime,division,usercreate) "
             "values " + rows);
        exec(std::string("insert into purchasedetail (purchaseid,purchaseidref,productid,unit,") +
             (kind == 0 ? "purchaseqty" : "returnqty") + ",price) values " + details);
    }
    exec("update purchase set supplierid='V0001',currtrans='IDR',ratedefault=1,rateused=1");
    start();
    const std::string stored = value("select concat(count(*),'|',(select count(*) from purchasedetail)) from purchase");
    ASSERT_EQ(stored, "500|6");
    const struct {
        const char *path, *name, *prefix, *qty;
    } windows[] = {{"purchase|purchase", "frmpurchasefo", "PL-", "purchaseqty"},
                   {"purchase|purchasereturn", "frmpurchasereturnfo", "RL-", "returnqty"}};
    for (const auto &win : windows) {
        SCOPED_TRACE(win.name);
        tfrmpurchasefo *w = purchasewindow(win.path, win.name);
        ASSERT_NE(w, nullptr);
        kit::SqlQuery *h = w->module().sqlpurchase;
        tqvdbbutton *bar = w->wbuttonsdetail;
        const std::string p = win.prefix;
        auto listed = [&] {
            kit::Field *id = h->fieldByName(Q("purchaseid"));
            const int n = h->displayRowCount();
            return std::to_string(n) + ":" + (n ? s(h->displayValue(0, id->index()).toString()) : "") + ".." +
                   (n ? s(h->displayValue(n - 1, id->index()).toString()) : "");
        };
        const auto shown = [&] { return s(w->docmodule()->documentid()) + "|" + s(w->wsupplierid->text()) + "|" +
                                        s(w->wsuppliername->text()) + "|" + lines(w->wgrid, win.qty); };
        EXPECT_EQ(bar->pagecount(), 3);
        EXPECT_EQ(bar->page(), 3);
        EXPECT_EQ(listed(), "50:" + p + "201.." + p + "250");
        EXPECT_EQ(shown(), p + "250|V0001|PT Sumber Pangan|P0005:5.0");
        const struct {
            QString entry;
            int page;
            std::string list, doc;
        } picks[] = {{Q("2"), 2, "100:" + p + "101.." + p + "200", p + "200|V0001|PT Sumber Pangan|P0005:4.0"},
                     {dbtoolstext(dbt_first), 1, "100:" + p + "001.." + p + "100", p + "100|V0001|PT Sumber Pangan|P0005:2.0"},
                     {dbtoolstext(dbt_last), 3, "50:" + p + "201.." + p + "250", p + "250|V0001|PT Sumber Pangan|P0005:5.0"}};
        for (const auto &pick : picks) {
            SCOPED_TRACE(s(pick.entry));
            ASSERT_TRUE(pickpage(bar, pick.entry));
            EXPECT_EQ(bar->page(), pick.page);
            EXPECT_EQ(bar->pagecount(), 3);
            EXPECT_EQ(listed(), pick.list);
            EXPECT_EQ(shown(), pick.doc);
        }
        EXPECT_EQ(value("select concat(count(*),'|',(select count(*) from purchasedetail)) from purchase"), stored);

        // a document being entered, its line typed: a page picked leaves
        // it as it is
        ASSERT_TRUE(pickpage(bar, Q("2")));
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << said();
        typetab(w, w->wdivision, "HO");
        if (w->wperinvoice && w->wperinvoice->isChecked()) {
            activate(w);
            QTest::mouseClick(w->wperinvoice, Qt::LeftButton, {}, QPoint(8, w->wperinvoice->height() / 2));
            ASSERT_FALSE(w->wperinvoice->isChecked());
        }
        typetab(w, w->wsupplierid, "V0001");
        newline(w->wgrid);
        kit::DataSet *l = w->module().sqlpurchasedetail;
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0005"))) << said();
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), win.qty, Q("3"))) << said();
        key(w, Qt::Key_Escape);
        // the bar's page and rows boxes take nothing until it is saved or
        // cancelled (the page read again would go over it)
        EXPECT_FALSE(bar->pagebox()->isEnabled());
        EXPECT_FALSE(bar->rowperpagebox()->isEnabled());
        EXPECT_FALSE(pickpage(bar, dbtoolstext(dbt_first)));
        EXPECT_TRUE(h->editing()) << said();
        EXPECT_EQ(bar->page(), 2);
        EXPECT_EQ(listed(), "101:" + p + "101..") << "the page and the new document after it";
        EXPECT_EQ(lines(w->wgrid, win.qty), "P0005:3.0");
        EXPECT_EQ(s(w->wsupplierid->text()), "V0001");
        EXPECT_EQ(value("select concat(count(*),'|',(select count(*) from purchasedetail)) from purchase"), stored);
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        EXPECT_FALSE(h->editing()) << said();
        EXPECT_EQ(value("select concat(count(*),'|',(select count(*) from purchasedetail)) from purchase"), stored);
        // and pick again once it is cancelled
        EXPECT_TRUE(bar->pagebox()->isEnabled());
        ASSERT_TRUE(pickpage(bar, dbtoolstext(dbt_first)));
        EXPECT_EQ(shown(), p + "100|V0001|PT Sumber Pangan|P0005:2.0");
    }
}

// The windows' texts in the language the program starts in: each label,
// box title, check box, menu entry and field name of the purchase, order
// and return windows shows the text of its key (and its suffix) in that
// language, and the bar's find box lists the header's fields by those
// names, the order and goods-receipt fields in the purchase window only.
class PurchaseTextsWalk : public PurchasePagesWalk, public ::testing::WithParamInterface<const char *> {};

TEST_P(PurchaseTextsWalk, EachLabelBoxMenuEntryAndFieldNameShowsItsKeysText)
{
    {
        QFile config(appdir.filePath(Q("config/config.sta")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QByteArray("[language]\nvalue=") + GetParam() + "\n");
    }
    // a document in each list, for the find box to search
    const std::string columns = " (purchaseid,purchaseidref,kind,purchasedate,purchasetime,division,supplierid,"
                                "currtrans,usercreate) values ";
    exec("insert into purchase" + columns + "('PL-1','PL-1',0,'2026-06-01','09:00:00','HO','V0001','IDR','" +
         s(user) + "'),('RL-1','RL-1',1,'2026-06-01','10:00:00','HO','V0001','IDR','" + s(user) + "')");
    // with a line discounted by 5,000 (1,000 on the return) and 2,000 (500)
    // off the whole document
    exec("update purchase set purchasevaluedisc=2000 where purchaseid='PL-1'");
    exec("update purchase set returnvaluedisc=500 where purchaseid='RL-1'");
    exec("insert into purchasedetail (purchaseid,purchaseidref,productid,unit,purchaseqty,returnqty,price,grossamount,"
         "valuedisc,netamount) values ('PL-1','PL-1','P0005','PCS',2,0,25000,50000,5000,45000),"
         "('RL-1','RL-1','P0005','PCS',0,1,25000,25000,1000,24000)");
    // 20,000 paid on the purchase, 1,000 of it as discount; 10,000 paid
    // back on the return, 500 as discount
    exec("insert into purchasepayments (purchaseid,purchaseidref,transdate,debit,credit,discountvalue,paymenttype,"
         "accepted,kind) values ('PL-1','PL-1','2026-06-01',20000,0,1000,1,1,0),"
         "('RL-1','RL-1','2026-06-01',0,10000,500,1,1,0)");
    exec("insert into purchaseorder" + columns + "('OL-1','OL-1',0,'2026-06-01','09:00:00','HO','V0001','IDR','" +
         s(user) + "')");
    start();
    ASSERT_FALSE(HasFatalFailure());
    // the language is the one chosen
    EXPECT_EQ(s(getcaption(Q("cap_purchasereturn"))),
              std::string(GetParam()) == "Indonesia" ? "Retur Pembelian" : "Purchase Return");
    enum { P = 1, O = 2, R = 4, PO = P | O, ALL = P | O | R };
    enum what { title, label, box, check, menu, header, line, hidden, hint };
    const struct trow {
        int windows;
        what kind;
        const char *name, *key, *suffix;
    } rows[] = {
        {P, title, "", "cap_purchase", ""},
        {O, title, "", "cap_purchaseorder", ""},
        {R, title, "", "cap_purchasereturn", ""},
        {P, label, "lblorderid", "lbl_purchaseorder", ""},
        {O, label, "lblorderid", "lbl_purchaserequisition", ""},
        {P, label, "lblgoodsreceipt", "lbl_goodsreceipt", ""},
        {ALL, label, "lbldivision", "lbl_division", ""},
        {ALL, label, "lbltransid", "lbl_transid", ""},
        {ALL, label, "lbldate", "lbl_date", ""},
        {ALL, label, "lbltime", "lbl_time", ""},
        {ALL, label, "lblcurrency", "lbl_currency", ""},
        {ALL, label, "lblshipment", "lbl_shipment", ""},
        {PO, label, "lblsupplier", "str_supplier", ""},
        {R, label, "lblsupplier", "lbl_supplier", ""},
        {PO, label, "lblpurchaser", "str_purchaser", ""},
        {R, label, "lblpurchaser", "lbl_purchaser", ""},
        {ALL, label, "lblcreditlimit", "lbl_creditlimit", ""},
        {ALL, label, "lblcurbalance", "lbl_currentbalance", ""},
        {ALL, label, "lblmemo", "lbl_memo", ""},
        {ALL, label, "lblamtitem", "lbl_amountitem", ""},
        {ALL, label, "lblamtdisc", "lbl_discount", ""},
        {ALL, label, "lblamtalldisc", "lbl_discounttotal", ""},
        {ALL, label, "lblmemoedit", "lbl_memoedit", ""},
        // the marks, the supplier's and purchaser's details
        {PO, check, "wbought", "lbl_bought", ""},
        {R, check, "waccepted", "lbl_productaccepted", ""},
        {ALL, check, "wprinted", "lbl_printed", ""},
        {ALL, check, "wpaidinfull", "lbl_paidinfull", ""},
        {ALL, label, "lbldateaccepted", "lbl_dateaccepted", ""},
        {ALL, label, "lblsntaxid", "lbl_taxid", ""},
        {ALL, label, "lblsupplieraddress", "lbl_address", ""},
        {ALL, label, "lblbalance", "lbl_balance", ""},
        {PO, label, "lblpurchaseraddress", "lbl_address", ""},
        // the reward goods' totals and the payment page
        {ALL, label, "lblamtrewarditem", "lbl_amountitem", ""},
        {ALL, label, "lblamtrewardbrutto", "lbl_gross", ""},
        {ALL, label, "lblamtrewardtax", "lbl_tax", ""},
        {ALL, label, "lblamtrewardnetto", "lbl_net", ""},
        {PO, label, "lblpurchasenet2", "lbl_paymenttotal", ""},
        {R, label, "lblpurchasenet2", "lbl_returntotal", ""},
        {ALL, label, "lblamtpayment2", "lbl_payment", ""},
        {ALL, hint, "wamtpayment2", "str_autopay", ""},
        {PO, label, "lblsurplus", "lbl_realpayment", ""},
        {R, label, "lblsurplus", "lbl_paymentchange", ""},
        {ALL, label, "lblcashdisc", "lbl_paymentdisc", ""},
        {PO, box, "wframetop", "lbl_termofpayment", ""},
        {PO, label, "lblearlydiscvalue", "lbl_discount", " (%)"},
        {PO, label, "lblearlydiscdays", "lbl_limitdiscdays", ""},
        {PO, label, "lblduedays", "lbl_duedays", ""},
        {R, check, "wperinvoice", "lbl_perinvoice", ""},
        {R, box, "wreturndetail", "str_detailreturned", ""},
        {R, label, "lblpurchaseidref", "lbl_returnedid", ""},
        {R, label, "lblinvoicebalance", "str_invoicebalance", ""},
        {R, label, "lbltopstring", "str_topstring", ""},
        {R, label, "lbltaxprintid", "lbl_taxprintid", ""},
        {PO, menu, "purchaseprice", "lbl_purchasepricehistory", ""},
        {PO, menu, "inventorybalance", "lbl_inventorybalance", ""},
        {PO, menu, "printlabel", "lbl_printlabel", ""},
        {PO, menu, "batchsn", "lbl_inputbatchsn", ""},
        {PO, menu, "exim", "lbl_exim2", ""},
        {ALL, menu, "menuinputqty", "lbl_inputqty", ""},
        {ALL, header, "purchaseid", "str_transid", ""},
        {ALL, header, "purchasedate", "str_transdate", ""},
        {ALL, header, "earlydiscdays", "str_limitdiscdays", ""},
        {ALL, header, "earlydiscvalue", "str_discount", ""},
        {ALL, header, "duedays", "str_duedays", ""},
        {PO, header, "supplierid", "str_supplier", ""},
        {R, header, "supplierid", "str_supplierid", ""},
        {ALL, header, "currtrans", "str_currency", ""},
        {ALL, header, "purchaser", "str_purchaserid", ""},
        {ALL, header, "memo", "str_memo", ""},
        {ALL, header, "memoedit", "str_memoedit", ""},
        {ALL, header, "division", "str_division", ""},
        {ALL, header, "printed", "str_printed", ""},
        {ALL, header, "shipment", "str_shipmentid", ""},
        {ALL, header, "accepted", "str_productaccepted", ""},
        {ALL, header, "paidinfull", "str_paidinfull", ""},
        {ALL, header, "usercreate", "str_usercreate", ""},
        {ALL, header, "useredit", "str_useredit", ""},
        {P, header, "orderid", "str_orderid", ""},
        {P, header, "goodreceiptid", "str_goodsreceiptid", ""},
        {O | R, hidden, "orderid", "", ""},
        {R, hidden, "goodreceiptid", "", ""},
        {ALL, line, "productid", "str_id", ""},
        {ALL, line, "snproduct", "str_serialnumber", ""},
        {ALL, line, "expireddate", "str_expireddate", ""},
        {PO, line, "purchaseqty", "str_quantity", ""},
        {R, line, "returnqty", "str_quantity", ""},
        {ALL, line, "unit", "str_unit", ""},
        {ALL, line, "price", "str_price", ""},
        {ALL, line, "percentdisc", "str_discount", " (%)"},
        {ALL, line, "taxid", "str_tax", " (%)"},
        {ALL, line, "memo", "str_memo", ""},
        {ALL, line, "departement", "str_departement", ""},
    };
    const struct {
        int window;
        const char *path, *name;
    } windows[] = {{P, "purchase|purchase", "frmpurchasefo"},
                   {O, "purchase|purchaseorder", "frmpurchaseorderfo"},
                   {R, "purchase|purchasereturn", "frmpurchasereturnfo"}};
    for (const auto &win : windows) {
        SCOPED_TRACE(win.name);
        tfrmpurchasefo *w = purchasewindow(win.path, win.name);
        ASSERT_NE(w, nullptr);
        // the header's fields as the bar's find box lists them (its button
        // clicked)
        QMap<QString, QString> listed;
        onmodal([&](QWidget &modal) {
            if (modal.objectName() != QLatin1String("qvdbfindfo"))
                return false;
            auto *fields = modal.findChild<QComboBox *>(Q("fieldslist"));
            for (int i = 0; fields && i < fields->count(); ++i)
                listed.insert(fields->itemData(i).toString(), fields->itemText(i));
            modalkey(modal, Qt::Key_Escape);
            return true;
        });
        auto *find = w->wbuttonsdetail->findChild<QToolButton *>(Q("ffind"));
        ASSERT_TRUE(find && find->isVisible() && find->isEnabled());
        activate(w);
        QTest::mouseClick(find, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_FALSE(listed.isEmpty()) << "no find box";
        for (const char *searched : {"purchaseid", "supplierid", "memo"})
            EXPECT_TRUE(listed.contains(Q(searched))) << searched;
        if (w->wtop)
            clicktab(w->wpages, w->wpages->indexOf(w->wtop)); // the terms in their box
        shot((std::string("walk-texts-") + win.name + "-" + GetParam()).c_str());
        for (const trow &r : rows) {
            if (!(r.windows & win.window))
                continue;
            SCOPED_TRACE(std::string(r.name) + " " + r.key);
            const QString key = Q(r.key);
            const QString text = key.startsWith(Q("cap_"))   ? getcaption(key)
                                 : key.startsWith(Q("lbl_")) ? getlabel(key)
                                                             : getstr(key);
            if (r.kind != hidden)
                EXPECT_FALSE(text.isEmpty()) << "no text for the key";
            const std::string want = s(text + Q(r.suffix));
            switch (r.kind) {
            case title:
                EXPECT_EQ(s(w->windowTitle()), want);
                break;
            case label: {
                auto *l = w->findChild<QLabel *>(Q(r.name));
                if (!l) {
                    ADD_FAILURE() << "not in the window";
                    break;
                }
                EXPECT_EQ(s(l->text()), want);
                break;
            }
            case box: {
                auto *b = w->findChild<QGroupBox *>(Q(r.name));
                if (!b) {
                    ADD_FAILURE() << "not in the window";
                    break;
                }
                EXPECT_EQ(s(b->title()), want);
                break;
            }
            case check: {
                auto *c = w->findChild<QCheckBox *>(Q(r.name));
                if (!c) {
                    ADD_FAILURE() << "not in the window";
                    break;
                }
                EXPECT_EQ(s(c->text()), want);
                break;
            }
            case menu: {
                QAction *a = nullptr;
                for (QAction *m : w->tpopupmenu1->actions())
                    if (m->objectName() == Q(r.name))
                        a = m;
                if (!a) {
                    ADD_FAILURE() << "not in the window";
                    break;
                }
                EXPECT_EQ(s(a->text()), want);
                break;
            }
            case header: {
                // the box offers the fields it can search (no dates nor
                // amounts); each is named the same wherever it is listed
                kit::Field *f = w->module().sqlpurchase->findField(Q(r.name));
                if (!f) {
                    ADD_FAILURE() << "not in the window";
                    break;
                }
                EXPECT_EQ(s(f->displayLabel()), want);
                EXPECT_TRUE(f->visible());
                if (listed.contains(Q(r.name)))
                    EXPECT_EQ(s(listed.value(Q(r.name))), want);
                break;
            }
            case hint: {
                auto *e = w->findChild<QLineEdit *>(Q(r.name));
                if (!e) {
                    ADD_FAILURE() << "not in the window";
                    break;
                }
                EXPECT_EQ(s(e->toolTip()), want);
                break;
            }
            case hidden:
                EXPECT_FALSE(listed.contains(Q(r.name))) << s(listed.value(Q(r.name)));
                break;
            case line: {
                kit::Field *f = w->module().sqlpurchasedetail->findField(Q(r.name));
                if (!f) {
                    ADD_FAILURE() << "not in the window";
                    break;
                }
                EXPECT_EQ(s(f->displayLabel()), want);
                break;
            }
            }
        }
        // the goods' quantity, their lines' discounts, and those with the
        // document's own
        if (win.window != O) {
            const bool r = win.window == R;
            auto *items = w->findChild<QLineEdit *>(Q("wamtitem"));
            auto *all = w->findChild<QLineEdit *>(Q("wamtalldisc"));
            ASSERT_TRUE(items && all);
            EXPECT_EQ(s(w->docmodule()->documentid()), r ? "RL-1" : "PL-1");
            EXPECT_EQ(s(items->text()), r ? "1.0" : "2.0");
            EXPECT_EQ(s(w->wamtdisc->text()), r ? "1,000.0" : "5,000.0");
            EXPECT_EQ(s(all->text()), r ? "1,500.0" : "7,000.0");
            // the payment page: the total, the payments, their discounts and
            // the real payment (45,000 - 2,000; 20,000 - 1,000), a return's
            // part still to be paid back (24,000 - 500; 23,500 - 500 - 10,000)
            EXPECT_EQ(s(w->wpurchasenet2->text() + u'|' + w->wamtpayment2->text() + u'|' + w->wcashdisc->text() +
                        u'|' + w->wsurplus->text()),
                      r ? "23,500.0|10,000.0|500.0|13,000.0" : "43,000.0|20,000.0|1,000.0|19,000.0");
        }
        // a return's tax invoice number: no column holds one, the box is
        // shown empty and takes no typing; its menu has the keypad only
        if (win.window == R) {
            auto *taxprint = w->findChild<QLineEdit *>(Q("wtaxprintid"));
            ASSERT_NE(taxprint, nullptr);
            EXPECT_TRUE(taxprint->isReadOnly());
            EXPECT_EQ(s(taxprint->text()), "");
            QStringList items;
            for (QAction *m : w->tpopupmenu1->actions())
                items << m->objectName();
            EXPECT_EQ(s(items.join(u' ')), "menuinputqty");
        }
        // the line grid's titles, left to right
        QStringList titles, want;
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            titles << w->wgrid->model()->headerData(c, Qt::Horizontal).toString();
        for (const char *key : {"str_departement", "str_id", "str_name", "str_serialnumber", "str_expireddate",
                                "str_quantity", "str_unit", "str_price", "str_gross", "str_discount (%)",
                                "str_discount", "str_tax (%)", "str_tax", "str_net", "str_memo"}) {
            const QString k = Q(key);
            want << (k.endsWith(Q(" (%)")) ? getstr(k.chopped(4)) + Q(" (%)") : getstr(k));
        }
        EXPECT_EQ(s(titles.join(u'|')), s(want.join(u'|')));
    }
}

// The boxes' values against purchases worked by hand. Soap at 5,000 with
// its 11% tax; the food supplier (tax id 01.234.567.8-901.000) and the
// purchaser (Jl. Melati 3) typed. Two bars paid in cash (11,100: paid in
// full), two more on credit (11,100 owed), then ten bars (55,500 with
// their tax), two given free (gross 10,000, tax 1,100 paid, net 11,100)
// and 10,000 paid with 500 of it taken as discount: total 56,600, 46,600
// owed. The supplier's balance before it is the 11,100 still owed; after
// it 57,700. The payment page: 56,600 to pay, 10,000 paid, 500 discount,
// 9,500 the real payment. Printed on the shop's printer it is marked
// printed; the first purchase shows paid in full, and as its balance what
// the other two leave owed.
class PurchaseBoxesWalk : public PurchasePagesWalk {
protected:
    void SetUp() override
    {
        PurchasePagesWalk::SetUp();
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('SOAP1','8990009000033','Bath soap','FOOD',0,'PCS','PCS',"
             "0,0,9000,1,'V0002',1,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
        exec("update supplier set taxid='01.234.567.8-901.000' where id='V0001'");
        exec("update employee set address='Jl. Melati 3, Jakarta' where id='E001'");
    }
    void TearDown() override
    {
        if (kept)
            tuniversalprinter::setprintsystem(before);
        PurchasePagesWalk::TearDown();
    }
    std::shared_ptr<ztest::KeptPrinter> kept;
    std::shared_ptr<PrintSystem> before;
};

TEST_F(PurchaseBoxesWalk, TheMarksPartiesRewardAndPaymentBoxesShowTheDocumentsValues)
{
    start();
    tfrmpurchasefo *w = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    activate(w);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    auto cell = [](kit::DbGrid *g, kit::DataSet *ds, const char *field, const char *text) {
        return typecell(g, ds->currentDisplayRow(), field, Q(text));
    };
    // F1, the head office, the supplier and purchaser, soap; the payment
    // and its discount on the payment page (Ctrl+6) when given
    auto begin = [&](const char *qty) {
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << said();
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0001");
        typetab(w, w->wpurchaserid, "E001");
        newline(w->wgrid);
        ASSERT_TRUE(cell(w->wgrid, l, "productid", "SOAP1"));
        ASSERT_TRUE(cell(w->wgrid, l, "purchaseqty", qty));
        ASSERT_TRUE(cell(w->wgrid, l, "price", "5000"));
        key(w, Qt::Key_Escape);
    };
    auto pay = [&](const char *cash, const char *discount) {
        activate(w);
        key(w, Qt::Key_6, Qt::ControlModifier);
        ASSERT_EQ(w->wpages->currentWidget(), w->wpaytab);
        kit::DataSet *p = w->module().sqlpaymentdetail;
        if (p->recordCount() == 0)
            firstline(w->wgridpayments);
        ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1")));
        ASSERT_TRUE(cell(w->wgridpayments, p, "debit", cash));
        if (discount)
            ASSERT_TRUE(cell(w->wgridpayments, p, "discountvalue", discount));
        key(w, Qt::Key_Escape);
    };
    auto save = [&] {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_FALSE(h->editing()) << said();
        ASSERT_TRUE(w->lastsaveok()) << said();
    };
    begin("2");
    pay("11100", nullptr);
    save();
    const std::string paid = s(w->docmodule()->documentid());
    begin("2");
    save();
    ASSERT_FALSE(HasFatalFailure());

    begin("10");
    // Ctrl+2: two bars given
    activate(w);
    key(w, Qt::Key_2, Qt::ControlModifier);
    kit::DataSet *reward = w->module().sqlRewardDetail;
    if (reward->recordCount() == 0)
        firstline(w->wgridreward);
    ASSERT_TRUE(cell(w->wgridreward, reward, "productid", "SOAP1"));
    ASSERT_TRUE(cell(w->wgridreward, reward, "purchaseqty", "2"));
    ASSERT_TRUE(cell(w->wgridreward, reward, "price", "5000"));
    key(w, Qt::Key_Escape);
    pay("10000", "500");
    ASSERT_FALSE(HasFatalFailure());
    save();
    ASSERT_FALSE(HasFatalFailure());
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select concat(0e0+sum(debit),'|',0e0+sum(discountvalue)) from purchasepayments where "
                    "purchaseid='" + id + "'"),
              "10000|500");
    EXPECT_EQ(s(w->wpurchasenet->text()), "56,600.0");
    EXPECT_EQ(s(w->wpayable->text()), "46,600.0");
    EXPECT_EQ(s(w->wpurchasenet2->text() + u'|' + w->wamtpayment2->text() + u'|' + w->wcashdisc->text() + u'|' +
                w->wsurplus->text()),
              "56,600.0|10,000.0|500.0|9,500.0");
    EXPECT_EQ(s(w->wamtrewarditem->text() + u'|' + w->wamtrewardbrutto->text() + u'|' + w->wamtrewardtax->text() +
                u'|' + w->wamtrewardnetto->text()),
              "2.0|10,000.0|1,100.0|11,100.0");
    EXPECT_EQ(s(w->wsntaxid->text() + u'|' + w->wsupplieraddress->text() + u'|' + w->wpurchaseraddress->text()),
              "01.234.567.8-901.000|Jl. Industri 5, Bekasi|Jl. Melati 3, Jakarta");
    EXPECT_EQ(s(w->wbalance->text() + u'|' + w->wcurbalance->text()), "11,100.0|57,700.0");
    // the marks: neither bought by a later document, printed nor paid in
    // full; accepted on the day it was bought
    auto marks = [&] {
        return std::to_string(w->wbought->isChecked()) + std::to_string(w->wprinted->isChecked()) +
               std::to_string(w->wpaidinfull->isChecked());
    };
    EXPECT_EQ(marks(), "000");
    EXPECT_EQ(value("select concat(kind,printed,paidinfull) from purchase where purchaseid='" + id + "'"), "000");
    EXPECT_FALSE(w->wdateaccepted->text().isEmpty());
    EXPECT_EQ(s(w->wdateaccepted->text()), s(w->wdate->text()));
    for (QWidget *box : std::initializer_list<QWidget *>{w->wbought, w->wprinted, w->wpaidinfull, w->wdateaccepted})
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus) << s(box->objectName());
    // F2: the marks stay as the program keeps them
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << said();
    activate(w);
    QTest::mouseClick(w->wprinted, Qt::LeftButton, {}, QPoint(8, w->wprinted->height() / 2));
    QTest::mouseClick(w->wpaidinfull, Qt::LeftButton, {}, QPoint(8, w->wpaidinfull->height() / 2));
    EXPECT_EQ(marks(), "000");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << said();

    // F6 on the shop's printer
    kept = std::make_shared<ztest::KeptPrinter>();
    before = tuniversalprinter::setprintsystem(kept);
    seen.clear();
    {
        QTimer watchdog;
        watchstuck(watchdog, true, 8000);
        script({[](QWidget &modal) {
                    if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
                        return false;
                    bool chosen = false;
                    EXPECT_TRUE(chooseaction(modal, "Printer", &chosen) && chosen);
                    QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
                    return true;
                }},
               200);
        barkey(w, Qt::Key_F6);
        settle();
    }
    activate(w);
    EXPECT_EQ(kept->jobs.size(), 1u) << said();
    EXPECT_EQ(value("select printed from purchase where purchaseid='" + id + "'"), "1");
    EXPECT_EQ(marks(), "010");
    // the first purchase: paid in full; the balance beside it is what the
    // supplier's other documents leave owed (11,100 + 46,600)
    barkey(w, Qt::Key_PageUp, Qt::ControlModifier);
    barkey(w, Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_EQ(s(w->docmodule()->documentid()), paid);
    EXPECT_EQ(marks(), "001");
    EXPECT_EQ(value("select paidinfull from purchase where purchaseid='" + paid + "'"), "1");
    EXPECT_EQ(s(w->wbalance->text() + u'|' + w->wcurbalance->text()), "57,700.0|57,700.0");
}

INSTANTIATE_TEST_SUITE_P(Languages, PurchaseTextsWalk, ::testing::Values("english-standard", "Indonesia"));

} // namespace
