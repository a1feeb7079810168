// The finders of one earlier document, through the program: the sale a
// sales return names, the purchase a purchase return names, the purchase
// mass pricing takes its prices from and the consignment purchase a
// consignment payment pays. Each finder is brought up by its box's button
// or by Return in the empty box, shown for real and answered by keys and
// clicks; what it lists, in which order, and what its keys hand back to the
// box are read in the window.
#include "app/langtexts.h"
#include "consignment/frmconsign.h"
#include "dataentry/frmfinddocument.h"
#include "inventory/frmmasspricing.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "purchasing/frmprepurchase.h"
#include "purchasing/frmpurchase.h"
#include "reports/purchases/purchasereports.h"
#include "sales/delivery/frmpresales.h"
#include "sales/frmsalestrans.h"
#include "sales/returns/frmsalesreturn.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// Sales of Toko Makmur (C0002) and one of Hotel Sejahtera; purchases from
// V0001 and one from V0002; consignment purchases from V0001 and V0002.
// The numbers do not follow the dates: F00001 of the 14th, F00003 of the
// 12th, so a list in number order is not in date order.
class DocFinderWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        const std::string u = "'" + s(user) + "'";
        // sale: number, kind, date, customer, division
        struct Sale {
            const char *id;
            int kind;
            const char *date, *customer, *division;
        } const sales[] = {
            {"I/SI-F00001", 3, "2026-03-14", "C0002", "HO"}, // a till sale
            {"I/SI-F00002", 1, "2026-03-13", "C0002", "HO"}, // a return: never listed
            {"I/SI-F00003", 0, "2026-03-12", "C0002", "HO"},
            {"I/SI-F00004", 0, "2026-03-11", "C0002", "BR"}, // another division
            {"I/SI-F00005", 0, "2026-03-10", "C0003", "HO"}, // another customer
        };
        for (const Sale &x : sales) {
            const std::string id = std::string("'") + x.id + "'";
            exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,salesmanid,"
                 "salestype,currtrans,ratedefault,rateused,division,accepted,usercreate) values (" + id + "," + id +
                 ",'" + x.date + "','10:00:00'," + std::to_string(x.kind) + ",'" + x.customer + "','" + x.customer +
                 "','S001',2,'IDR',1,1,'" + x.division + "',1," + u + ")");
            exec("insert into salesdetail (transdate,salesid,salesidref,productid,unit,salesqty,returnqty,price,"
                 "grossamount,percentdisc,valuedisc,netamount,salestax,returntax,cogs,departement) values ('" +
                 std::string(x.date) + " 10:00:00'," + id + "," + id +
                 ",'P0002','PCS',1,0,36500,36500,'',0,36500,3650,0,30000,'WH')");
        }
        // purchase: number, kind, date, supplier, paid in full
        struct Purchase {
            const char *id;
            int kind;
            const char *date, *supplier;
            int paid;
        } const purchases[] = {
            {"I/PI-F00001", 0, "2026-03-14", "V0001", 0},
            {"I/PI-F00002", 1, "2026-03-13", "V0001", 0}, // a return
            {"I/PI-F00003", 0, "2026-03-12", "V0001", 1}, // paid: listed all the same
            {"I/PI-F00004", 0, "2026-03-11", "V0002", 0},
        };
        for (const Purchase &p : purchases) {
            const std::string id = std::string("'") + p.id + "'";
            exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,duedays,supplierid,"
                 "currtrans,ratedefault,rateused,division,paidinfull,usercreate) values (" + id + "," + id + ",'" +
                 p.date + "','09:00:00'," + std::to_string(p.kind) + ",30,'" + p.supplier + "','IDR',1,1,'HO'," +
                 std::to_string(p.paid) + "," + u + ")");
        }
        // consignment purchase: number, kind, date, supplier, paid in full
        struct Consign {
            const char *id;
            int kind;
            const char *date, *supplier;
            int paid;
        } const consigns[] = {
            {"CP-F00001", 0, "2026-03-14", "V0001", 0},
            {"CP-F00002", 0, "2026-03-13", "V0001", 1}, // paid in full
            {"CP-F00003", 1, "2026-03-12", "V0001", 0}, // a return
            {"CP-F00004", 0, "2026-03-11", "V0002", 0}, // another supplier
            {"CP-F00005", 0, "2026-03-10", "V0001", 0},
        };
        for (const Consign &c : consigns) {
            const std::string id = std::string("'") + c.id + "'";
            exec("insert into purchaseconsign (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,"
                 "currtrans,ratedefault,rateused,division,paidinfull,memo,memoedit) values (" + id + "," + id + ",'" +
                 c.date + "','09:00:00'," + std::to_string(c.kind) + ",'" + c.supplier + "','IDR',1,1,'HO'," +
                 std::to_string(c.paid) + ",'','')");
        }
    }
    // What a finder showed: its caption, its column titles, the first cell
    // of each row in list order, its current row's number and its search
    // box, each on its own line.
    struct Seen {
        QString caption, titles, ids, current, find;
        bool autofill = false;
    };
    static Seen seen(tfrmfinddocumentfo &f)
    {
        Seen out;
        out.caption = f.windowTitle();
        QAbstractItemModel *m = f.wgrid->model();
        QStringList titles, ids;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!f.wgrid->isColumnHidden(c))
                titles << m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < m->rowCount(); ++r)
            ids << m->index(r, 0).data().toString();
        out.titles = titles.join(u'|');
        out.ids = ids.join(u' ');
        out.current = f.wgrid->currentIndex().isValid() ? m->index(f.wgrid->currentIndex().row(), 0).data().toString()
                                                        : QString();
        out.find = f.wfind->text();
        out.autofill = f.wautofill && f.wautofill->isVisible();
        return out;
    }
    // `open` (a click or a key in the window) brings up a document finder;
    // `act` runs in it. A finder left open by `act` is a failure (and is
    // closed). False when none came up.
    bool infinder(const std::function<void()> &open, const std::function<void(tfrmfinddocumentfo &)> &act)
    {
        bool came = false;
        QObject looking;
        onmodal(
            [&](QWidget &modal) {
                auto *f = qobject_cast<tfrmfinddocumentfo *>(&modal);
                if (!f || !f->isVisible())
                    return false;
                came = true;
                activate(f);
                act(*f);
                if (QPointer<QDialog> still(f); still && still->isVisible()) {
                    ADD_FAILURE() << "the finder stayed open";
                    still->reject();
                }
                return true;
            },
            100, &looking);
        open();
        settle();
        return came;
    }
    static std::function<void()> click(QAbstractButton *b)
    {
        return [b] {
            activate(b);
            QTest::mouseClick(b, Qt::LeftButton);
            QApplication::processEvents();
        };
    }
    static std::function<void()> enter(QWidget *box)
    {
        return [box] {
            activate(box);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            QApplication::processEvents();
        };
    }
    // Text typed into the finder's search box, key by key.
    static void search(tfrmfinddocumentfo &f, const QString &text)
    {
        activate(f.wfind);
        f.wfind->setFocus();
        f.wfind->selectAll();
        if (text.isEmpty())
            QTest::keyClick(f.wfind, Qt::Key_Delete);
        else
            QTest::keyClicks(f.wfind, text);
        QApplication::processEvents();
    }
    // A double click on the row that shows `id`.
    static void doubleclick(tfrmfinddocumentfo &f, const QString &id)
    {
        QAbstractItemModel *m = f.wgrid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == id) {
                const QRect at = f.wgrid->visualRect(m->index(r, 0));
                QTest::mouseClick(f.wgrid->viewport(), Qt::LeftButton, {}, at.center());
                QTest::mouseDClick(f.wgrid->viewport(), Qt::LeftButton, {}, at.center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << s(id) << " not listed";
    }
    // Open sales orders and purchase orders of two divisions, each with one
    // taken over (kind 1); consignment sales of Toko Makmur, one paid in
    // full, one returned, and one of Hotel Sejahtera. SO-F00010 sorts above
    // SO-F00003 though it is the older.
    void orders()
    {
        const std::string u = "'" + s(user) + "'";
        struct Doc {
            const char *id;
            int kind;
            const char *date, *partner, *division;
        } const salesorders[] = {
            {"SO-F00001", 0, "2026-03-14", "C0002", "HO"},
            {"SO-F00002", 1, "2026-03-13", "C0002", "HO"}, // taken over
            {"SO-F00003", 0, "2026-03-12", "C0003", "BR"},
            {"SO-F00010", 0, "2026-03-10", "C0002", "HO"},
        };
        for (const Doc &x : salesorders) {
            const std::string id = std::string("'") + x.id + "'";
            exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
                 "rateused,division,memo,usercreate) values (" + id + "," + id + ",'" + x.date + "','08:00:00'," +
                 std::to_string(x.kind) + ",'" + x.partner + "','IDR',1,1,'" + x.division + "',''," + u + ")");
            exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
                 "taxid,salestax,percentdisc,valuedisc,netamount,memo,departement) values (now()," + id + "," + id +
                 ",'P0001',5,'PCS',72000,360000,0,0,'',0,360000,'-','WH')");
        }
        const Doc purchaseorders[] = {
            {"I/PO-F00001", 0, "2026-03-14", "V0001", "HO"},
            {"I/PO-F00002", 1, "2026-03-13", "V0001", "HO"}, // taken over
            {"I/PO-F00003", 0, "2026-03-12", "V0002", "BR"},
        };
        for (const Doc &x : purchaseorders) {
            const std::string id = std::string("'") + x.id + "'";
            exec("insert into purchaseorder (purchaseid,purchaseidref,purchasedate,purchasetime,kind,purchasetype,"
                 "supplierid,currtrans,ratedefault,rateused,purchaser,division) values (" + id + "," + id + ",'" +
                 x.date + "','20:00:00'," + std::to_string(x.kind) + ",2,'" + x.partner + "','IDR',1,1,'E001','" +
                 x.division + "')");
        }
        // consignment sale: number, kind, date, customer, paid in full
        struct Consign {
            const char *id;
            int kind;
            const char *date, *customer;
            int paid;
        } const consigns[] = {
            {"SC-F00001", 0, "2026-03-14", "C0002", 0},
            {"SC-F00002", 0, "2026-03-13", "C0002", 1}, // paid in full
            {"SC-F00003", 1, "2026-03-12", "C0002", 0}, // a return
            {"SC-F00004", 0, "2026-03-11", "C0003", 0}, // another customer
            {"SC-F00005", 0, "2026-03-10", "C0002", 0},
        };
        for (const Consign &c : consigns) {
            const std::string id = std::string("'") + c.id + "'";
            exec("insert into salesconsign (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,"
                 "ratedefault,rateused,division,paidinfull,memo,memoedit) values (" + id + "," + id + ",'" + c.date +
                 "','09:00:00'," + std::to_string(c.kind) + ",'" + c.customer + "','IDR',1,1,'HO'," +
                 std::to_string(c.paid) + ",'','')");
        }
    }
    // What a search typed into the finder lists (a quote in it is a
    // character like any other), and whether a message came up.
    std::string searched(tfrmfinddocumentfo &f, const QString &text)
    {
        messages.clear();
        search(f, text);
        return s(seen(f).ids) + (messages.isEmpty() ? "" : " / " + s(messages.join(u'|')));
    }
    static QString titles(std::initializer_list<const char *> keys)
    {
        QStringList out;
        for (const char *k : keys)
            out << getstr(Q(k));
        return out.join(u'|');
    }
};

// The sales return's invoice: the customer's sales and till sales of every
// division (the user has no division right), highest number first; Escape
// leaves the box empty; a number typed into the search and Return takes the
// one found; with another number typed into the box, the finder shows that
// one in its search box with the whole list, on its row; another row
// clicked and Return takes that one.
TEST_F(DocFinderWalk, TheSalesReturnsInvoiceIsFoundAmongTheCustomersSales)
{
    start();
    auto *w = qobject_cast<tfrmsalesreturnfo *>(docwindow("sales|salesreturn", "frmsalesreturnfo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    ASSERT_TRUE(w->wperinvoice->isChecked());
    Seen first;
    ASSERT_TRUE(infinder(click(w->btnsalesidref), [&](tfrmfinddocumentfo &f) {
        first = seen(f);
        modalkey(f, Qt::Key_Escape);
    }));
    EXPECT_EQ(s(first.caption), s(getcaption(Q("cap_findsalesid"))));
    EXPECT_EQ(s(first.titles), s(titles({"str_transid", "str_date", "str_paidinfull"})));
    EXPECT_EQ(s(first.ids), "I/SI-F00004 I/SI-F00003 I/SI-F00001");
    EXPECT_TRUE(first.autofill);
    EXPECT_EQ(s(w->wsalesidref->text()), "");
    ASSERT_TRUE(w->docmodule()->header()->editing());

    Seen typed;
    ASSERT_TRUE(infinder(click(w->btnsalesidref), [&](tfrmfinddocumentfo &f) {
        search(f, Q("I/SI-F00003"));
        typed = seen(f);
        QTest::keyClick(f.wfind, Qt::Key_Return);
        QApplication::processEvents();
    }));
    EXPECT_EQ(s(typed.ids), "I/SI-F00003");
    EXPECT_EQ(s(w->wsalesidref->text()), "I/SI-F00003") << s(messages.join(u'\n'));

    // another invoice typed into the box by hand, then the finder: the
    // typed one in its search box, the whole list, on its row
    typetab(w, w->wsalesidref, "I/SI-F00001");
    answer = QMessageBox::Yes; // the invoice's lines in place of those there
    Seen again;
    QString picked;
    ASSERT_TRUE(infinder(click(w->btnsalesidref), [&](tfrmfinddocumentfo &f) {
        again = seen(f);
        const bool clicked = clickrow(f.wgrid, Q("I/SI-F00003"));
        picked = seen(f).current + (clicked ? " clicked" : " not clicked");
        QTest::keyClick(f.wgrid, Qt::Key_Return);
        QApplication::processEvents();
    }));
    EXPECT_EQ(s(again.find), "I/SI-F00001");
    EXPECT_EQ(s(again.ids), "I/SI-F00004 I/SI-F00003 I/SI-F00001");
    EXPECT_EQ(s(again.current), "I/SI-F00001");
    EXPECT_EQ(s(picked), "I/SI-F00003 clicked");
    EXPECT_EQ(s(w->wsalesidref->text()), "I/SI-F00003") << s(messages.join(u'\n'));
}

// The purchase return's invoice: the supplier's purchases (paid or not, no
// returns), highest number first, brought up by Return in the empty box;
// Escape changes nothing, Return on a row the search found takes it.
// Mass pricing's purchase: every purchase of every supplier and kind.
TEST_F(DocFinderWalk, APurchaseIsFoundAmongTheSuppliersForAReturnAndAmongAllForPricing)
{
    start();
    auto *w = qobject_cast<tfrmpurchasefo *>(docwindow("purchase|purchasereturn"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    Seen first, typed;
    ASSERT_TRUE(infinder(enter(w->wpurchaseidref), [&](tfrmfinddocumentfo &f) {
        first = seen(f);
        modalkey(f, Qt::Key_Escape);
    }));
    EXPECT_EQ(s(first.caption), s(getcaption(Q("cap_findpurchaseid"))));
    EXPECT_EQ(s(first.titles), s(titles({"str_transid", "str_date", "str_paidinfull"})));
    EXPECT_EQ(s(first.ids), "I/PI-F00003 I/PI-F00001");
    EXPECT_EQ(s(w->wpurchaseidref->text()), "");
    ASSERT_TRUE(infinder(enter(w->wpurchaseidref), [&](tfrmfinddocumentfo &f) {
        search(f, Q("I/PI-F00001"));
        typed = seen(f);
        QTest::keyClick(f.wfind, Qt::Key_Return);
        QApplication::processEvents();
    }));
    EXPECT_EQ(s(typed.ids), "I/PI-F00001");
    EXPECT_EQ(s(w->wpurchaseidref->text()), "I/PI-F00001") << s(messages.join(u'\n'));

    auto *m = openmenu<tfrmmasspricingfo>("product|masspricing");
    ASSERT_NE(m, nullptr) << s(messages.join(u'\n'));
    Seen all;
    ASSERT_TRUE(infinder(enter(m->wpurchaseid), [&](tfrmfinddocumentfo &f) {
        all = seen(f);
        doubleclick(f, Q("I/PI-F00004"));
    }));
    EXPECT_EQ(s(all.ids), "I/PI-F00004 I/PI-F00003 I/PI-F00002 I/PI-F00001");
    EXPECT_FALSE(all.autofill);
    EXPECT_EQ(s(m->wpurchaseid->text()), "I/PI-F00004");
}

// The consignment payment's purchase: the supplier's consignment purchases
// not paid in full and not returned, highest number first, with no fill-in
// switch; OK on the row clicked takes it.
TEST_F(DocFinderWalk, AConsignmentPaymentFindsTheSuppliersUnpaidConsignments)
{
    start();
    auto *w = qobject_cast<tfrmconsignfo *>(docwindow("purchase|purchaseconsign|payablepayment"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    typetab(w, w->editor("wdivision"), "HO");
    typetab(w, w->editor("wsupplierid"), "V0001");
    auto *box = qobject_cast<QLineEdit *>(w->editor("wpurchaseidref"));
    ASSERT_NE(box, nullptr);
    Seen first;
    ASSERT_TRUE(infinder(enter(box), [&](tfrmfinddocumentfo &f) {
        first = seen(f);
        ASSERT_TRUE(clickrow(f.wgrid, Q("CP-F00001")));
        QTest::mouseClick(f.btnok, Qt::LeftButton);
        QApplication::processEvents();
    }));
    EXPECT_EQ(s(first.titles), s(titles({"str_transid", "str_date"})));
    EXPECT_EQ(s(first.ids), "CP-F00005 CP-F00001");
    EXPECT_FALSE(first.autofill);
    EXPECT_EQ(s(box->text()), "CP-F00001") << s(messages.join(u'\n'));
}

// The order a delivery order delivers and the one a goods receipt receives:
// every open order of every division, highest number first; Escape leaves
// the box empty, a quote typed finds nothing and says nothing; a double
// click does not confirm, Return takes the row clicked.
TEST_F(DocFinderWalk, TheSecondOrderFindersListEveryOpenOrder)
{
    orders();
    start();
    struct Case {
        const char *menu, *window, *caption;
        std::initializer_list<const char *> titles;
        const char *partnerbox, *partner, *all, *pick;
    } const cases[] = {
        {"sales|deliveryorder", "frmpresalesfo", "cap_findsalesorderid",
         {"str_transid", "str_date", "str_customer", "str_name", "str_memo"}, "wcustomerid", "C0002",
         "SO-F00010 SO-F00003 SO-F00001", "SO-F00003"},
        {"purchase|goodsreceipt", "frmgoodsreceiptfo", "cap_findpurchaseorderid",
         {"str_transid", "str_date", "str_supplier", "str_name", "str_memo"}, "wsupplierid", "V0001",
         "I/PO-F00003 I/PO-F00001", "I/PO-F00001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        tdocframefo *w = docwindow(c.menu, c.window);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        barkey(w, Qt::Key_F1);
        typetab(w, w->findChild<QWidget *>(Q("wdivision")), "HO");
        typetab(w, w->findChild<QWidget *>(Q(c.partnerbox)), c.partner);
        auto *box = w->findChild<QLineEdit *>(Q("worderid"));
        ASSERT_NE(box, nullptr);
        Seen first;
        std::string quoted, cleared;
        bool selection = true;
        ASSERT_TRUE(infinder(enter(box), [&](tfrmfinddocumentfo &f) {
            first = seen(f);
            // one order is taken: no box collecting several
            auto *collected = f.findChild<QLineEdit *>(Q("wselected"));
            selection = collected && collected->isVisible();
            quoted = searched(f, Q("F0000'"));
            cleared = searched(f, QString());
            modalkey(f, Qt::Key_Escape);
        }));
        EXPECT_EQ(s(first.caption), s(getcaption(Q(c.caption))));
        EXPECT_EQ(s(first.titles), s(titles(c.titles)));
        EXPECT_EQ(s(first.ids), c.all);
        EXPECT_FALSE(first.autofill);
        EXPECT_FALSE(selection);
        EXPECT_EQ(quoted, "");
        EXPECT_EQ(cleared, c.all);
        EXPECT_EQ(s(box->text()), "");

        bool stayed = false;
        answer = QMessageBox::Yes;
        ASSERT_TRUE(infinder(enter(box), [&](tfrmfinddocumentfo &f) {
            doubleclick(f, Q(c.pick));
            stayed = f.isVisible();
            QTest::keyClick(f.wgrid, Qt::Key_Return);
            QApplication::processEvents();
        }));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(s(box->text()), c.pick) << s(messages.join(u'\n'));
    }
}

// The consignment sale the sales window enters as sold: the customer's
// consignment sales not paid in full and not returned, highest number
// first, with the fill-in switch; a double click takes the row.
TEST_F(DocFinderWalk, TheSoldConsignmentIsFoundAmongTheCustomersOpenConsignments)
{
    orders();
    start();
    auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|salesconsign|inpsoldconsign", "frmconsignsoldfo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    Seen first;
    std::string quoted;
    ASSERT_TRUE(infinder(enter(w->worderid), [&](tfrmfinddocumentfo &f) {
        first = seen(f);
        quoted = searched(f, Q("SC-F00001'"));
        modalkey(f, Qt::Key_Escape);
    }));
    EXPECT_EQ(s(first.caption), s(getcaption(Q("cap_findsalesconsignid"))));
    EXPECT_EQ(s(first.titles), s(titles({"str_transid", "str_date"})));
    EXPECT_EQ(s(first.ids), "SC-F00005 SC-F00001");
    EXPECT_TRUE(first.autofill);
    EXPECT_EQ(quoted, "");
    EXPECT_EQ(s(w->worderid->text()), "");

    answer = QMessageBox::Yes;
    ASSERT_TRUE(infinder(enter(w->worderid), [&](tfrmfinddocumentfo &f) { doubleclick(f, Q("SC-F00001")); }));
    EXPECT_EQ(s(w->worderid->text()), "SC-F00001") << s(messages.join(u'\n'));
}

// The purchase analysis's invoice: refused without a supplier; with one,
// the supplier's purchases of every division (no division right), highest
// number first, no fill-in switch; Return on the row clicked takes it.
TEST_F(DocFinderWalk, ThePurchaseAnalysisFindsTheSuppliersPurchases)
{
    start();
    auto *an = openmenu<treppurchanalysbyproductfo>("purchase|reports|reppurchaseanalysis");
    ASSERT_NE(an, nullptr) << s(messages.join(u'\n'));
    QLineEdit *supplier = an->listedit(treportfilter::supplier);
    ASSERT_NE(supplier, nullptr);
    messages.clear();
    EXPECT_FALSE(infinder(enter(an->wtransid), [](tfrmfinddocumentfo &) {}));
    EXPECT_FALSE(messages.isEmpty());
    typetab(an, supplier, "V0001");
    Seen first;
    std::string quoted;
    ASSERT_TRUE(infinder(enter(an->wtransid), [&](tfrmfinddocumentfo &f) {
        first = seen(f);
        quoted = searched(f, Q("I/PI-F00001'"));
        search(f, QString());
        ASSERT_TRUE(clickrow(f.wgrid, Q("I/PI-F00003")));
        QTest::keyClick(f.wgrid, Qt::Key_Return);
        QApplication::processEvents();
    }));
    EXPECT_EQ(s(first.caption), s(getcaption(Q("cap_findpurchaseid"))));
    EXPECT_EQ(s(first.titles), s(titles({"str_transid", "str_date", "str_paidinfull"})));
    EXPECT_EQ(s(first.ids), "I/PI-F00003 I/PI-F00001");
    EXPECT_FALSE(first.autofill);
    EXPECT_EQ(quoted, "");
    EXPECT_EQ(s(an->wtransid->text()), "I/PI-F00003");
}

} // namespace
