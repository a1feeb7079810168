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
#include "kit/db/sqlquery.h"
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

} // namespace
