// The lists a report's filter boxes are picked from, through the program:
// the division and departement lists of a clerk who may see one of each,
// the stock reports' list of transaction kinds and their serial-number
// finder. Each list is opened by the box's "..." button, shown for real,
// answered by clicks and keys; what it hands back is read in the box, and
// what is typed into a box by hand is cleaned the same way.
#include "app/langtexts.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "dataentry/frmselecttrans.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterframe.h"
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/reportframe.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }
QString s2(const QStringList &l) { return l.join(u'\n'); }

class PickersWalk : public ztest::ProgramWalk {
protected:
    // A report window of a menu entry.
    template <class W> W *report(const char *path, const char *form)
    {
        QAction *a = main->mainmenu()->find(QLatin1String(path));
        EXPECT_TRUE(a && a->isVisible() && a->isEnabled()) << path;
        if (!a)
            return nullptr;
        a->trigger();
        QApplication::processEvents();
        auto *w = main->findChild<W *>(QLatin1String(form));
        if (w) {
            activate(w);
            w->setFocus();
        }
        return w;
    }
    // The rows of a list as shown, "cell|cell" (a ticked box "x", a clear
    // one "-"), one a line.
    static QString rows(QTableView *grid)
    {
        QStringList out;
        QAbstractItemModel *m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                const QVariant check = m->index(r, c).data(Qt::CheckStateRole);
                cells << (check.isValid() ? (check.toInt() == Qt::Checked ? Q("x") : Q("-"))
                                          : m->index(r, c).data(Qt::DisplayRole).toString());
            }
            out << cells.join(u'|');
        }
        return out.join(u'\n');
    }
    // The box's "..." button clicked; `act` runs in the list it brings up.
    void pick(QLineEdit *box, const std::function<void(QDialog &)> &act)
    {
        ASSERT_NE(box, nullptr);
        auto *button = box->parentWidget()->findChild<QToolButton *>();
        ASSERT_NE(button, nullptr);
        bool came = false;
        QObject looking;
        onmodal(
            [&](QWidget &modal) {
                auto *d = qobject_cast<QDialog *>(&modal);
                if (!d || !d->isVisible())
                    return false;
                came = true;
                activate(d);
                act(*d);
                if (QPointer<QDialog> open(d); open && open->isVisible()) {
                    ADD_FAILURE() << "the list stayed open";
                    open->reject();
                }
                return true;
            },
            100, &looking);
        activate(button);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_TRUE(came) << "no list came up";
    }
    void ok(QDialog &d)
    {
        auto *b = d.findChild<QPushButton *>(Q("btnok"));
        ASSERT_NE(b, nullptr);
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Text typed into a box by hand and left with Tab: what it then shows.
    QString typed(QWidget *window, QLineEdit *box, const QString &text)
    {
        type(box, text);
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        key(window, Qt::Key_Tab);
        return box->text();
    }
};

// A clerk who may see the head office and its main store: the division
// list holds the head office alone (not the branch), the departement list
// the main store alone (not the branch store); each ticked by Space and
// handed back by OK. A departement typed by hand beside one he may not see
// keeps only his; letters, a minus, a long number, a quote and an empty
// box leave nothing he may not see, and nothing is written.
TEST_F(PickersWalk, AClerksDivisionAndDepartementListsHoldOnlyHisOwnAndTypedOnesAreCleaned)
{
    start();
    const QString clerk = QStringLiteral("pck") + QString::number(::getpid());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, Q("Clerk-pw1"),
                           {{Q("003001"), Q("HO")}, {Q("004001"), Q("WH")}});
    ASSERT_TRUE(relogin(clerk, Q("Clerk-pw1"))) << s(messages.join(u'\n'));
    struct Drop {
        QString clerk;
        ~Drop()
        {
            ztest::RawConnection raw;
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + clerk.toStdString() + "'@'" + h + "'");
        }
    } drop{clerk};
    auto *w = report<treportframefo>("sales|reports|repsalesproductscustdivtransaction",
                                     "repsalesproductscusttransactionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    QLineEdit *division = w->listedit(treportfilter::division);
    QLineEdit *departement = w->listedit(treportfilter::departement);
    ASSERT_TRUE(division && departement);
    const QString head = Q(value("select description from division where id='HO'").c_str());
    const QString store = Q(value("select name from departement where id='WH'").c_str());

    for (const auto &[box, id, name] :
         {std::tuple{division, Q("HO"), head}, std::tuple{departement, Q("WH"), store}}) {
        SCOPED_TRACE(s(id));
        QString listed, ticked;
        type(box, QString());
        QTest::keyClick(box, Qt::Key_Delete);
        pick(box, [&](QDialog &d) {
            auto *c = qobject_cast<tfrmselectcommonfo *>(&d);
            ASSERT_NE(c, nullptr);
            listed = rows(c->wgrid);
            ASSERT_TRUE(clickrow(c->wgrid, id));
            QTest::keyClick(c->wgrid, Qt::Key_Space);
            QApplication::processEvents();
            ticked = rows(c->wgrid) + u' ' + c->wselected->text();
            ok(d);
        });
        EXPECT_EQ(s(listed), s(Q("-|") + id + u'|' + name));
        EXPECT_EQ(s(ticked), s(Q("x|") + id + u'|' + name + u' ' + id));
        EXPECT_EQ(s(box->text()), s(id));
    }

    const std::string places = value("select concat((select count(*) from division),'/',(select count(*) from "
                                     "departement))");
    struct Typed {
        const char *text, *division, *departement;
    } const cases[] = {
        {"BR;HO", "HO", ""},       {"BRS;WH", "", "WH"},     {"WH ; BRS ; WH", "", "WH;WH"},
        {"BRS", "", ""},           {"abc", "", ""},          {"-1", "", ""},
        {"99999999999999999999999999999999999999", "", ""}, {"HO' or '1'='1", "", ""},
        {"wh", "", ""},            {";", "", ""},
    };
    for (const Typed &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(s(typed(w, division, Q(c.text))), c.division);
        EXPECT_EQ(s(typed(w, departement, Q(c.text))), c.departement);
    }
    // an emptied box stays empty (the report then covers what he may see)
    EXPECT_EQ(s(typed(w, departement, QString())), "");
    EXPECT_EQ(value("select concat((select count(*) from division),'/',(select count(*) from departement))"), places);
}

// The stock report's transaction kinds: "1; 3" typed in the box ticks
// purchases and sales in its list of 22 kinds (the other codes after 21
// being 99 alone); a click on the moving row ticks it, Space on the
// purchase row clears it, and OK hands back "3;5". Every tick cleared
// hands back an empty box; Escape leaves the box as it was.
TEST_F(PickersWalk, TheStockReportsKindListTicksTheTypedKindsAndHandsBackTheTickedOnes)
{
    start();
    auto *w = report<trepinventoryfo>("product|reports|repinventorybalance", "trepinventoryfo");
    if (!w)
        w = main->findChild<trepinventoryfo *>();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_NE(w->wfilter, nullptr);
    type(w->wfilter, Q("1; 3"));
    key(w, Qt::Key_Tab);
    QString first, clicked, spaced;
    bool checkshown = false;
    pick(w->wfilter, [&](QDialog &d) {
        auto *k = qobject_cast<tfrmselecttransfo *>(&d);
        ASSERT_NE(k, nullptr);
        checkshown = !k->wgrid->isColumnHidden(0);
        first = rows(k->wgrid);
        ASSERT_TRUE(clickrow(k->wgrid, Q("5")));
        clicked = k->wselected->text();
        ASSERT_TRUE(clickrow(k->wgrid, Q("1")));
        spaced = k->wselected->text(); // the click ticked it back
        QTest::keyClick(k->wgrid, Qt::Key_Space);
        QApplication::processEvents();
        spaced += u' ' + k->wselected->text();
        ok(d);
    });
    EXPECT_TRUE(checkshown);
    const QStringList listed = first.split(u'\n');
    ASSERT_EQ(listed.size(), 22) << s(first);
    QStringList codes, ticks;
    for (const QString &r : listed) {
        codes << r.section(u'|', 1, 1);
        if (r.startsWith(u'x'))
            ticks << r.section(u'|', 1, 1);
    }
    EXPECT_EQ(s(codes.join(u',')), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,99");
    EXPECT_EQ(s(ticks.join(u',')), "1,3");
    EXPECT_EQ(s(listed[2].section(u'|', 2)), s(getstr(Q("str_sales"))));
    EXPECT_EQ(s(listed[21].section(u'|', 2)), s(getstr(Q("str_others"))));
    EXPECT_EQ(s(clicked), "1;3;5");
    EXPECT_EQ(s(spaced), "3;5 1;3;5");
    EXPECT_EQ(s(w->wfilter->text()), "1;3;5");

    // all cleared: an empty box
    pick(w->wfilter, [&](QDialog &d) {
        auto *k = qobject_cast<tfrmselecttransfo *>(&d);
        ASSERT_NE(k, nullptr);
        for (const char *c : {"1", "3", "5"}) {
            ASSERT_TRUE(clickrow(k->wgrid, Q(c)));
        }
        ok(d);
    });
    EXPECT_EQ(s(w->wfilter->text()), "");
    // Escape: the box as it was
    type(w->wfilter, Q("7;99"));
    key(w, Qt::Key_Tab);
    pick(w->wfilter, [&](QDialog &d) {
        auto *k = qobject_cast<tfrmselecttransfo *>(&d);
        ASSERT_NE(k, nullptr);
        ASSERT_TRUE(clickrow(k->wgrid, Q("1")));
        modalkey(d, Qt::Key_Escape);
        QApplication::processEvents();
    });
    EXPECT_EQ(s(w->wfilter->text()), "7;99");
}

// The stock report's serial-number finder lists the serials in stock:
// the three fans and the two rice cookers of the opening stock besides the
// lots without a serial, or the fans alone with the fan named as the
// report's product. A quote typed
// into its search is looked for as a character (no serial holds one: an
// empty list, no error); part of a serial finds it; added twice it is in
// the selection once, and OK hands the selection back to the box.
TEST_F(PickersWalk, TheSerialFinderListsTheSerialsInStockAndLooksForATypedQuoteAsACharacter)
{
    start();
    auto *w = report<trepinventoryfo>("product|reports|repinventorybalance", "trepinventoryfo");
    if (!w)
        w = main->findChild<trepinventoryfo *>();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(w->wsn && w->wsn->isEnabled());
    const std::string journal = value("select count(*) from inventory");
    QString all, quoted, part, chosen;
    pick(w->wsn, [&](QDialog &d) {
        auto *f = qobject_cast<tfrmfinddocumentfo *>(&d);
        ASSERT_NE(f, nullptr);
        all = rows(f->wgrid);
        auto *find = f->findChild<QLineEdit *>(Q("wfind"));
        ASSERT_NE(find, nullptr);
        find->setFocus();
        messages.clear();
        QTest::keyClicks(find, Q("'"));
        QApplication::processEvents();
        quoted = rows(f->wgrid) + s2(messages);
        QTest::keyClick(find, Qt::Key_Backspace);
        QTest::keyClicks(find, Q("FAN-000"));
        QApplication::processEvents();
        part = rows(f->wgrid);
        ASSERT_TRUE(clickrow(f->wgrid, Q("FAN-0002")));
        QTest::mouseClick(f->btnselect, Qt::LeftButton);
        QTest::mouseClick(f->btnselect, Qt::LeftButton);
        chosen = f->wselected->text();
        ok(d);
    });
    auto serials = [](const QString &r) {
        QStringList out;
        for (const QString &line : r.split(u'\n', Qt::SkipEmptyParts))
            out << line.section(u'|', 0, 0) + u':' + line.section(u'|', 2, 2);
        return s(out.join(u','));
    };
    // the lots without a serial grouped by their expiry too: rice 100 and
    // 40, oil 100, lamps 120 and 48 (408) without one; the coffee's 50 to
    // 31-03-2027, the noodles' 480 and 240 (720) to 30-06-2027, the
    // water's 480 to 31-12-2027
    EXPECT_EQ(serials(all), ":408.0,:50.0,:720.0,:480.0,FAN-0001:1.0,FAN-0002:1.0,FAN-0003:1.0,RC-0001:1.0,"
                            "RC-0002:1.0")
        << s(all);
    EXPECT_EQ(s(quoted), "");
    // from the front, as the finder starts
    EXPECT_EQ(serials(part), "FAN-0001:1.0,FAN-0002:1.0,FAN-0003:1.0") << s(part);
    EXPECT_EQ(s(chosen), "FAN-0002");
    EXPECT_EQ(s(w->wsn->text()), "FAN-0002");

    // the fan as the report's product: its serials alone
    type(w->listedit(treportfilter::product), Q("P0007"));
    key(w, Qt::Key_Tab);
    QString fans;
    pick(w->wsn, [&](QDialog &d) {
        auto *f = qobject_cast<tfrmfinddocumentfo *>(&d);
        ASSERT_NE(f, nullptr);
        auto *find = f->findChild<QLineEdit *>(Q("wfind"));
        find->setFocus();
        QTest::keyClick(find, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(find, Qt::Key_Delete);
        QApplication::processEvents();
        fans = rows(f->wgrid);
        modalkey(d, Qt::Key_Escape);
    });
    EXPECT_EQ(serials(fans), "FAN-0001:1.0,FAN-0002:1.0,FAN-0003:1.0") << s(fans);
    EXPECT_EQ(s(w->wsn->text()), "FAN-0002");
    EXPECT_EQ(value("select count(*) from inventory"), journal);
}

// The customer list of a sales report's customer box: the search "C000"
// lists the three active customers; the wholesale customer added by Space
// and the hotel by the add button, the hotel added again kept once
// ("C0002;C0003"). The groups' tab starts a selection of groups
// ("GROUP="), both groups added, the second twice ("GROUP=GENERAL;
// WHOLESALE"); back on the customers' tab the selection is empty again.
// OK hands back what the list holds; Cancel leaves the box as it was.
TEST_F(PickersWalk, TheCustomerListCollectsCustomersOrWholeGroupsAndHandsThemBack)
{
    start();
    auto *w = report<treportframefo>("sales|reports|repsalesproductscustdivtransaction",
                                     "repsalesproductscusttransactionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    QLineEdit *customer = w->listedit(treportfilter::customer);
    ASSERT_NE(customer, nullptr);
    QString listed, items, groups, back;
    pick(customer, [&](QDialog &d) {
        auto *m = qobject_cast<tfrmselectmasterfo *>(&d);
        ASSERT_NE(m, nullptr);
        auto *find = m->findChild<QLineEdit *>(Q("wfind"));
        ASSERT_NE(find, nullptr);
        find->setFocus();
        QTest::keyClicks(find, Q("C000"));
        QApplication::processEvents();
        listed = rows(m->wgrid);
        ASSERT_TRUE(clickrow(m->wgrid, Q("C0002")));
        QTest::keyClick(m->wgrid, Qt::Key_Space);
        ASSERT_TRUE(clickrow(m->wgrid, Q("C0003")));
        QTest::mouseClick(m->btnselect, Qt::LeftButton);
        QTest::mouseClick(m->btnselect, Qt::LeftButton);
        items = m->wselected->text();
        clicktab(m->ttabwidget1, m->ttabwidget1->indexOf(m->ttabpage2));
        groups = m->wselected->text();
        ASSERT_TRUE(clickrow(m->wgrid2, Q("GENERAL")));
        QTest::keyClick(m->wgrid2, Qt::Key_Space);
        ASSERT_TRUE(clickrow(m->wgrid2, Q("WHOLESALE")));
        QTest::mouseClick(m->btnselect2, Qt::LeftButton);
        QTest::mouseClick(m->btnselect2, Qt::LeftButton);
        groups += u' ' + m->wselected->text();
        clicktab(m->ttabwidget1, m->ttabwidget1->indexOf(m->ttabpage1));
        back = m->wselected->text();
        clicktab(m->ttabwidget1, m->ttabwidget1->indexOf(m->ttabpage2));
        ASSERT_TRUE(clickrow(m->wgrid2, Q("WHOLESALE")));
        QTest::keyClick(m->wgrid2, Qt::Key_Space);
        ok(d);
    });
    QStringList ids;
    for (const QString &r : listed.split(u'\n'))
        ids << r.section(u'|', 0, 0);
    EXPECT_EQ(s(ids.join(u',')), "C0001,C0002,C0003") << s(listed);
    EXPECT_EQ(s(items), "C0002;C0003");
    EXPECT_EQ(s(groups), "GROUP= GROUP=GENERAL;WHOLESALE");
    EXPECT_EQ(s(back), "");
    EXPECT_EQ(s(customer->text()), "GROUP=WHOLESALE");
    // Cancel: the box as it was
    pick(customer, [&](QDialog &d) {
        auto *m = qobject_cast<tfrmselectmasterfo *>(&d);
        ASSERT_NE(m, nullptr);
        clicktab(m->ttabwidget1, m->ttabwidget1->indexOf(m->ttabpage1));
        ASSERT_TRUE(clickrow(m->wgrid, Q("C0001")));
        QTest::keyClick(m->wgrid, Qt::Key_Space);
        auto *cancel = m->findChild<QPushButton *>(Q("btncancel"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_EQ(s(customer->text()), "GROUP=WHOLESALE");
}

// Two invoices of the 10th and 11th of March: 2 rice to Toko Makmur (of
// WHOLESALE) by Andi, 1 LED lamp (supplied by V0002) to Hotel Sejahtera
// by Rina; and a supplier group LOCAL of two suppliers, V0009 made before
// V0008.
class PickedListsWalk : public PickersWalk {
protected:
    void SetUp() override
    {
        PickersWalk::SetUp();
        exec("insert into suppliergroup (id,description,parent,isgroup,payableacc,downpaymentacc,rewardacc,"
             "purchasediscacc,gainlosspayableacc) values ('LOCAL','Local suppliers','',0,'21.002','14.002','42.003',"
             "'42.002','42.004')");
        for (const char *v : {"('V0009','UD Tani Lokal'", "('V0008','UD Sayur Lokal'"})
            exec(std::string("insert into supplier (id,name,suppliergroup,address,country,registerdate,activeuntil,"
                             "isactive,payableacc,downpaymentacc,rewardacc,purchasediscacc,gainlosspayableacc) "
                             "values ") + v + ",'LOCAL','','ID','2026-01-01 00:00:00','2099-12-31 00:00:00',1,"
                             "'21.002','14.002','42.003','42.002','42.004')");
        const std::string u = "'" + s(user) + "'";
        struct Sale {
            const char *id, *date, *time, *customer, *salesman, *product;
            int qty;
            double price, cogs;
        } const sales[] = {
            {"I/SI-P00001", "2026-03-10", "10:00:00", "C0002", "S001", "P0001", 2, 72000, 120000},
            {"I/SI-P00002", "2026-03-11", "09:00:00", "C0003", "S002", "P0006", 1, 20000, 15000},
        };
        for (const Sale &x : sales) {
            const std::string id = std::string("'") + x.id + "'", gross = std::to_string(x.qty * x.price);
            exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,salesmanid,"
                 "salestype,currtrans,ratedefault,rateused,division,accepted,usercreate) values (" + id + "," + id +
                 ",'" + x.date + "','" + x.time + "',0,'" + x.customer + "','" + x.customer + "','" + x.salesman +
                 "',2,'IDR',1,1,'HO',1," + u + ")");
            exec("insert into salesdetail (transdate,salesid,salesidref,productid,unit,salesqty,returnqty,price,"
                 "grossamount,percentdisc,valuedisc,netamount,salestax,returntax,cogs,departement) values ('" +
                 std::string(x.date) + " " + x.time + "'," + id + "," + id + ",'" + x.product + "','PCS'," +
                 std::to_string(x.qty) + ",0," + std::to_string(x.price) + "," + gross + ",'',0," + gross + "," +
                 std::to_string(x.qty * x.price / 10) + ",0," + std::to_string(x.cogs) + ",'WH')");
        }
    }
    // The customer list opened from the menu.
    tmasterframefo *customers() { return openmenu<tmasterframefo>("sales|customer"); }
    // The default-salesman cell of the customer's row opened and its
    // button clicked; `act` runs in the list it brings up.
    void picksalesman(tmasterframefo *w, const char *customer, const std::function<void(tfrmselectmasterfo &)> &act)
    {
        kit::DbGrid *g = w->wgrid;
        int column = -1;
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String("defsalesmanid"))
                column = c;
        ASSERT_GE(column, 0);
        ASSERT_TRUE(clickrow(g, Q(customer))) << s(gridrows(g));
        ASSERT_TRUE(clickcell(g, g->currentIndex().row(), column));
        QToolButton *button = nullptr;
        auto findbutton = [&] {
            for (QToolButton *b : g->viewport()->findChildren<QToolButton *>())
                if (b->isVisible() && b->text() == QLatin1String("..."))
                    button = b;
        };
        // a double click opens it (F2 is the bar's key here)
        const QModelIndex cell = g->currentIndex();
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
        QApplication::processEvents();
        findbutton();
        ASSERT_NE(button, nullptr) << "no button in the cell";
        bool came = false;
        QObject looking;
        onmodal(
            [&](QWidget &modal) {
                auto *d = qobject_cast<tfrmselectmasterfo *>(&modal);
                if (!d || !d->isVisible())
                    return false;
                came = true;
                activate(d);
                act(*d);
                if (QPointer<QDialog> open(d); open && open->isVisible()) {
                    ADD_FAILURE() << "the list stayed open";
                    open->reject();
                }
                return true;
            },
            100, &looking);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_TRUE(came) << "no salesman list came up";
    }
    // The invoices of the report's last run, in its order, joined by " ".
    static QString invoices(treportframefo *w)
    {
        QStringList out;
        kit::SqlQuery *m = w->mainquery();
        for (m->first(); m->active() && !m->eof(); m->next())
            out << m->fieldByName(Q("salesid"))->asString();
        return out.join(u' ');
    }
    // The ids the item list of a selection dialog shows, joined by ",".
    static QString listed(QTableView *grid)
    {
        QStringList ids;
        for (const QString &r : rows(grid).split(u'\n', Qt::SkipEmptyParts))
            ids << r.section(u'|', 0, 0);
        return ids.join(u',');
    }
    // Text typed over a dialog's search box (an empty text by Delete).
    static void search(QLineEdit *find, const QString &text)
    {
        activate(find);
        find->setFocus();
        find->selectAll();
        if (text.isEmpty())
            QTest::keyClick(find, Qt::Key_Delete);
        else
            QTest::keyClicks(find, text);
        QApplication::processEvents();
    }
};

// The customer list's default salesman: the cell's "..." button brings up
// the salesman list for one id (no selection box, no add button), searched
// by what the cell holds (the list opens on the general customers); another salesman searched, clicked and OK puts
// his id into the cell and F3 stores it; Escape in the list leaves the cell
// as it was.
TEST_F(PickedListsWalk, TheCustomersSalesmanIsPickedAloneFromTheSalesmanList)
{
    start();
    QString first, second, boxes;
    tmasterframefo *w = customers();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    picksalesman(w, "C0003", [&](tfrmselectmasterfo &d) {
        ASSERT_EQ(d.kind().kind, tselectkind::salesman);
        boxes = Q(d.wselected->isVisible() ? "box" : "no box") + u'/' +
                Q(d.btnselect->isVisible() ? "button" : "no button") + u'/' + d.wfind->text();
        first = listed(d.wgrid);
        search(d.wfind, Q("S001"));
        second = listed(d.wgrid);
        ASSERT_TRUE(clickrow(d.wgrid, Q("S001")));
        ok(d);
    });
    EXPECT_EQ(s(boxes), "no box/no button/S002");
    EXPECT_EQ(s(first), "S002");
    EXPECT_EQ(s(second), "S001");
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select group_concat(concat(id,':',defsalesmanid) order by id) from customer"),
              "C0001:S001,C0002:S001,C0003:S001")
        << s(messages.join(u'\n'));
    // Escape in the list: the cell keeps its salesman
    picksalesman(w, "C0001", [&](tfrmselectmasterfo &d) {
        search(d.wfind, QString());
        ASSERT_TRUE(clickrow(d.wgrid, Q("S002")));
        modalkey(d, Qt::Key_Escape);
    });
    EXPECT_EQ(s(w->wgrid->dataSet()->fieldByName(Q("defsalesmanid"))->asString()), "S001");
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select group_concat(concat(id,':',defsalesmanid) order by id) from customer"),
              "C0001:S001,C0002:S001,C0003:S001");
}

// The sales report's salesman, supplier and customer boxes filled from
// their lists: the salesman list collects several; the supplier list's group tab adds each supplier of the group not yet
// chosen, in id order, and keeps plain ids on both tabs; the customer's
// WHOLESALE group comes back as "GROUP=WHOLESALE" and the printout holds
// its customer's invoice alone. What is typed or picked is taken as a value:
// a quote in a box or in a list's search finds nothing and changes nothing.
TEST_F(PickedListsWalk, TheIdsPickedForASalesReportReachItsRowsAsValues)
{
    start();
    auto *w = report<treportframefo>("sales|reports|repsalesproductscustdivtransaction",
                                     "repsalesproductscusttransactionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    typedate(w, w->wdate1, QDate(2026, 3, 10));
    typedate(w, w->wdate2, QDate(2026, 3, 15));
    const std::string tables = value("select concat((select count(*) from sales),'/',(select count(*) from "
                                     "salesdetail),'/',(select count(*) from customer),'/',(select count(*) from "
                                     "supplier))");
    EXPECT_EQ(tables, "2/2/3/4");
    auto print = [&](const char *name) { return printtopdf(w->btnprocess, Q(name)); };
    print("walk-pickedlists-all");
    EXPECT_EQ(s(invoices(w)), "I/SI-P00001 I/SI-P00002");

    // salesmen: the list collects several; a quote searched lists nothing
    QLineEdit *salesman = w->listedit(treportfilter::salesman);
    QString shown, quoted;
    pick(salesman, [&](QDialog &d) {
        auto *m = qobject_cast<tfrmselectmasterfo *>(&d);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->kind().kind, tselectkind::salesman);
        shown = Q(m->wselected->isVisible() ? "box" : "no box") + u'/' +
                Q(m->btnselect->isVisible() ? "button" : "no button");
        search(m->wfind, Q("S0'"));
        quoted = listed(m->wgrid);
        search(m->wfind, QString());
        ASSERT_TRUE(clickrow(m->wgrid, Q("S002")));
        QTest::keyClick(m->wgrid, Qt::Key_Space);
        ok(d);
    });
    EXPECT_EQ(s(shown), "box/button");
    EXPECT_EQ(s(quoted), "");
    EXPECT_EQ(s(salesman->text()), "S002");
    print("walk-pickedlists-salesman");
    EXPECT_EQ(s(invoices(w)), "I/SI-P00002");
    EXPECT_EQ(s(typed(w, salesman, QString())), "");

    // suppliers: V0008 typed first, then the groups LOCAL and GENERAL added
    QLineEdit *supplier = w->listedit(treportfilter::supplier);
    ASSERT_NE(supplier, nullptr);
    typed(w, supplier, Q("V0008"));
    QString before, local, general, back;
    pick(supplier, [&](QDialog &d) {
        auto *m = qobject_cast<tfrmselectmasterfo *>(&d);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->kind().kind, tselectkind::supplier);
        before = m->wselected->text();
        clicktab(m->ttabwidget1, m->ttabwidget1->indexOf(m->ttabpage2));
        ASSERT_TRUE(clickrow(m->wgrid2, Q("LOCAL"))) << s(rows(m->wgrid2));
        QTest::mouseClick(m->btnselect2, Qt::LeftButton);
        local = m->wselected->text();
        ASSERT_TRUE(clickrow(m->wgrid2, Q("GENERAL")));
        QTest::keyClick(m->wgrid2, Qt::Key_Space);
        QTest::keyClick(m->wgrid2, Qt::Key_Space);
        general = m->wselected->text();
        clicktab(m->ttabwidget1, m->ttabwidget1->indexOf(m->ttabpage1));
        back = m->wselected->text();
        ok(d);
    });
    EXPECT_EQ(s(before), "V0008");
    EXPECT_EQ(s(local), "V0008;V0009");
    EXPECT_EQ(s(general), "V0008;V0009;V0001;V0002");
    EXPECT_EQ(s(back), "V0008;V0009;V0001;V0002");
    EXPECT_EQ(s(supplier->text()), "V0008;V0009;V0001;V0002");
    print("walk-pickedlists-suppliers");
    EXPECT_EQ(s(invoices(w)), "I/SI-P00001 I/SI-P00002");
    // the local suppliers alone supplied nothing sold
    typed(w, supplier, QString());
    pick(supplier, [&](QDialog &d) {
        auto *m = qobject_cast<tfrmselectmasterfo *>(&d);
        ASSERT_NE(m, nullptr);
        clicktab(m->ttabwidget1, m->ttabwidget1->indexOf(m->ttabpage2));
        ASSERT_TRUE(clickrow(m->wgrid2, Q("LOCAL")));
        QTest::keyClick(m->wgrid2, Qt::Key_Space);
        ok(d);
    });
    EXPECT_EQ(s(supplier->text()), "V0008;V0009");
    print("walk-pickedlists-local");
    EXPECT_EQ(s(invoices(w)), "");
    EXPECT_EQ(s(typed(w, supplier, QString())), "");

    // customers of the group WHOLESALE, printed
    QLineEdit *customer = w->listedit(treportfilter::customer);
    pick(customer, [&](QDialog &d) {
        auto *m = qobject_cast<tfrmselectmasterfo *>(&d);
        ASSERT_NE(m, nullptr);
        clicktab(m->ttabwidget1, m->ttabwidget1->indexOf(m->ttabpage2));
        ASSERT_TRUE(clickrow(m->wgrid2, Q("WHOLESALE")));
        QTest::keyClick(m->wgrid2, Qt::Key_Space);
        ok(d);
    });
    ASSERT_EQ(s(customer->text()), "GROUP=WHOLESALE");
    const QString printed = print("walk-pickedlists-wholesale");
    EXPECT_EQ(s(invoices(w)), value("select group_concat(a.salesid order by a.salesid separator ' ') from sales a "
                                    "where a.customerid in (select id from customer where "
                                    "customergroup='WHOLESALE')"));
    EXPECT_TRUE(printed.contains(Q("C0002"))) << s(printed);
    EXPECT_FALSE(printed.contains(Q("C0003"))) << s(printed);
    // 2 x 72,000 = 144,000 gross and net, 120,000 cost, 24,000 profit,
    // 14,400 tax, 158,400 in all
    QString total;
    for (const QString &line : printed.split(u'\n'))
        if (line.trimmed().startsWith(Q("Total")))
            total = line.simplified();
    EXPECT_EQ(s(total), "Total 144,000.00 0.00 144,000.00 120,000.00 24,000.00 14,400.00 0.00 158,400.00")
        << s(printed);

    // quotes typed into the boxes are values: nothing found, nothing said,
    // nothing changed
    struct Quoted {
        treportfilter box;
        const char *text;
    } const cases[] = {
        {treportfilter::customer, "C0002' or '1'='1"},
        {treportfilter::customer, "GROUP=WHOLESALE' or '1'='1"},
        {treportfilter::customer, "GROUP=WHOLESALE');delete from sales;--"},
        {treportfilter::supplier, "V0001') or ('1'='1"},
        {treportfilter::salesman, "S001\\' or 1=1 --"},
    };
    typed(w, customer, QString());
    for (const Quoted &c : cases) {
        SCOPED_TRACE(c.text);
        QLineEdit *box = w->listedit(c.box);
        EXPECT_EQ(s(typed(w, box, Q(c.text))), c.text);
        messages.clear();
        print("walk-pickedlists-quoted");
        EXPECT_EQ(s(invoices(w)), "");
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
        typed(w, box, QString());
    }
    EXPECT_EQ(value("select concat((select count(*) from sales),'/',(select count(*) from salesdetail),'/',"
                    "(select count(*) from customer),'/',(select count(*) from supplier))"),
              tables);
}

} // namespace
