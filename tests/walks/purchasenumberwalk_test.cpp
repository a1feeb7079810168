// The division's counters as the purchasing windows move them, by the keys
// and the mouse from the main menu:
// - each of the five documents draws from its own counter the moment the
//   branch is chosen, shows the number read-only and touches no other
//   counter; the division list opened again gives the number back, the
//   same branch picked in it draws the same number again, and F4 gives it
//   back once more;
// - a save the server refuses leaves the number drawn, and the cancel then
//   gives it back;
// - a clerk who may not throw away what he typed gets his cancel from his
//   supervisor, and a cancel allowed so keeps the number used.
#include "dataentry/docframe.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmprepurchase.h"
#include "purchasing/frmpurchase.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QAbstractItemView>
#include <QApplication>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

const char *const counters = "concat_ws('/',purchaserequisitionidno,purchaseorderidno,goodsreceiptidno,purchaseidno,"
                             "purchasereturnidno)";

class PurchaseNumberWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
    }
    tpurchaseframefo *window(const char *path, const char *name)
    {
        if (std::string(path).find("requisition") != std::string::npos ||
            std::string(path).find("goodsreceipt") != std::string::npos)
            openmenu<tfrmprepurchasefo>(path);
        else
            openmenu<tfrmpurchasefo>(path);
        for (tpurchaseframefo *f : main->findChildren<tpurchaseframefo *>())
            if (f->objectName() == QLatin1String(name)) {
                activate(f);
                return f;
            }
        ADD_FAILURE() << "no " << name << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    std::string branch() { return value(std::string("select ") + counters + " from division where id='BR'"); }
    std::string head() { return value(std::string("select ") + counters + " from division where id='HO'"); }
    // The division list opened by a click and the row of `id` stepped to in
    // it with the arrow keys, taken by Return.
    void pickdivision(tpurchaseframefo *w, const char *id)
    {
        activate(w);
        QTest::mouseClick(w->wdivision, Qt::LeftButton);
        QAbstractItemView *list = w->wdivision->view();
        ASSERT_TRUE(list->isVisible()) << "the division list did not open";
        whileopen = branch();
        numberwhileopen = w->wtransid->text();
        kit::Field *division = w->docmodule()->header()->fieldByName(Q("division"));
        for (int i = 0; i < w->wdivision->count(); ++i)
            QTest::keyClick(list, Qt::Key_Up);
        for (int i = 0; i < w->wdivision->count() && list->currentIndex().data().toString() !=
                                                         w->wdivision->itemText(indexof(w, id));
             ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        back(w);
        EXPECT_EQ(s(division->asString()), id);
        key(w, Qt::Key_Tab); // on from the list, as F4 there would open it
    }
    // The window active again once the list closed, the focus on the list's box.
    void back(tpurchaseframefo *w)
    {
        (void)QTest::qWaitFor([w] { return !w->wdivision->view()->isVisible(); }, 5000);
        settle();
        w->window()->activateWindow();
        (void)QTest::qWaitForWindowActive(w->window(), 5000);
        w->wdivision->setFocus();
        settle();
    }
    int indexof(tpurchaseframefo *w, const char *id)
    {
        // the list shows the descriptions: the demo's two divisions
        const QString description = Q(std::string(id) == "BR" ? "Branch store" : "Head office");
        for (int i = 0; i < w->wdivision->count(); ++i)
            if (w->wdivision->itemText(i).startsWith(description))
                return i;
        return -1;
    }
    std::string whileopen; // the branch's counters while the list was open
    QString numberwhileopen;
    QString clerk, supervisor;
    const QString clerkpw = QStringLiteral("numbers 3"), supervisorpw = QStringLiteral("boss 9");
};

TEST_F(PurchaseNumberWalk, EachDocumentDrawsItsOwnCounterAndTheDivisionListGivesItBackAndDrawsItAgain)
{
    start();
    struct Case {
        const char *path, *name, *number;
        const char *drawn; // the branch's five counters once drawn
    } cases[] = {
        {"purchase|purchaserequisition", "frmprepurchasefo", "B/RQ-000001", "1/0/0/0/0"},
        {"purchase|purchaseorder", "frmpurchaseorderfo", "B/PO-000001", "0/1/0/0/0"},
        {"purchase|goodsreceipt", "frmgoodsreceiptfo", "B/GR-000001", "0/0/1/0/0"},
        {"purchase|purchase", "frmpurchasefo", "B/PI-000001", "0/0/0/1/0"},
        {"purchase|purchasereturn", "frmpurchasereturnfo", "B/PR-000001", "0/0/0/0/1"},
    };
    const std::string ho = head();
    ASSERT_EQ(branch(), "0/0/0/0/0");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tpurchaseframefo *w = window(c.path, c.name);
        ASSERT_NE(w, nullptr);
        kit::DataSet *h = w->docmodule()->header();
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        ASSERT_NO_FATAL_FAILURE(pickdivision(w, "BR"));
        EXPECT_EQ(s(w->wtransid->text()), c.number);
        EXPECT_TRUE(w->wtransid->isReadOnly());
        EXPECT_EQ(branch(), c.drawn);
        // the list opened again: the number goes back before anything is
        // picked; the same branch picked: the same number again
        ASSERT_NO_FATAL_FAILURE(pickdivision(w, "BR"));
        EXPECT_EQ(whileopen, "0/0/0/0/0");
        EXPECT_EQ(s(numberwhileopen), "");
        EXPECT_EQ(s(w->wtransid->text()), c.number);
        EXPECT_EQ(branch(), c.drawn);
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(branch(), "0/0/0/0/0");
        EXPECT_EQ(head(), ho);
        w->close();
        settle();
    }
}

// The server refuses the purchase's header (a rule of its own): the save
// fails and the window stays in edit with the number; the cancel gives the
// number back, and the next purchase draws it again.
TEST_F(PurchaseNumberWalk, ASaveTheServerRefusedGivesItsNumberBackAtTheCancel)
{
    foodproduct("SOAP1", "8990009000033", "Bath soap", 5000, 0, 1, "V0002");
    start();
    exec("create trigger walknumber before insert on purchase for each row begin if new.division='BR' then "
         "signal sqlstate '45000' set message_text='walk: refused'; end if; end");
    tpurchaseframefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    auto *p = static_cast<tfrmpurchasefo *>(w);
    kit::SqlQuery *h = p->module().sqlpurchase;
    kit::SqlQuery *l = p->module().sqlpurchasedetail;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(pickdivision(w, "BR"));
    ASSERT_EQ(s(w->wtransid->text()), "B/PI-000001");
    typetab(w, w->wsupplierid, "V0001");
    if (p->wpurchaserid->text().isEmpty())
        typetab(w, p->wpurchaserid, "E001");
    newline(p->wgrid);
    ASSERT_TRUE(typecell(p->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1")));
    ASSERT_TRUE(typecell(p->wgrid, l->currentDisplayRow(), "purchaseqty", Q("2")));
    ASSERT_TRUE(typecell(p->wgrid, l->currentDisplayRow(), "price", Q("5000")));
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(messages.join(u'\n').contains(Q("walk: refused"))) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from purchase"), "0");
    EXPECT_EQ(branch(), "0/0/0/1/0");
    EXPECT_EQ(s(w->wtransid->text()), "B/PI-000001");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(branch(), "0/0/0/0/0");
    exec("drop trigger walknumber");
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(pickdivision(w, "BR"));
    EXPECT_EQ(s(w->wtransid->text()), "B/PI-000001");
    barkey(w, Qt::Key_F4);
    EXPECT_EQ(branch(), "0/0/0/0/0");
}

// A clerk who numbers by the division but may not throw away what he typed:
// F4 asks his supervisor; refused by Escape the purchase stays in edit with
// its number; approved at the supervisor's own login it is cancelled and
// the number stays used (the counter is not moved back).
TEST_F(PurchaseNumberWalk, ACancelTheSupervisorAllowedKeepsTheNumberUsed)
{
    start();
    const QString pid = QString::number(::getpid());
    clerk = QStringLiteral("pnc") + pid;
    supervisor = QStringLiteral("pns") + pid;
    const QString yes = Q("True"), no = Q("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{Q("033013"), yes}, {Q("033007"), no}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{Q("033007"), yes}, {Q("002003"), yes}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    tpurchaseframefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    kit::DataSet *h = w->docmodule()->header();
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(pickdivision(w, "BR"));
    ASSERT_EQ(s(w->wtransid->text()), "B/PI-000001");
    ASSERT_EQ(branch(), "0/0/0/1/0");

    script({ztest::requestrefused(nullptr)}, 200);
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    settle();
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(s(w->wtransid->text()), "B/PI-000001");
    EXPECT_EQ(branch(), "0/0/0/1/0");

    QString right, reference;
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(w, Qt::Key_F4);
    settle();
    EXPECT_EQ(s(right), "033007");
    EXPECT_EQ(s(reference), "B/PI-000001");
    EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(branch(), "0/0/0/1/0");
    EXPECT_EQ(value("select count(*) from purchase"), "0");
    // the next purchase takes the next number
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(pickdivision(w, "BR"));
    EXPECT_EQ(s(w->wtransid->text()), "B/PI-000002");
}

} // namespace

namespace {

// A saved purchase edited and moved to the branch keeps its number and
// draws none; a purchase whose order box already holds an order when the
// branch is chosen again gives its number back and draws none, and takes
// the branch's next number at the save.
TEST_F(PurchaseNumberWalk, AnEditedPurchaseOrOneHoldingItsOrderDrawsNoNumberWhenTheBranchIsChosen)
{
    foodproduct("SOAP1", "8990009000033", "Bath soap", 5000, 0, 1, "V0002");
    start();
    auto line = [this](tfrmpurchasefo *p) {
        kit::SqlQuery *l = p->module().sqlpurchasedetail;
        newline(p->wgrid);
        ASSERT_TRUE(typecell(p->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1")));
        ASSERT_TRUE(typecell(p->wgrid, l->currentDisplayRow(), "purchaseqty", Q("2")));
        ASSERT_TRUE(typecell(p->wgrid, l->currentDisplayRow(), "price", Q("5000")));
        key(p, Qt::Key_Escape);
    };
    // the order, in the branch
    auto *o = static_cast<tfrmpurchasefo *>(window("purchase|purchaseorder", "frmpurchaseorderfo"));
    ASSERT_NE(o, nullptr);
    barkey(o, Qt::Key_F1);
    ASSERT_NO_FATAL_FAILURE(pickdivision(o, "BR"));
    typetab(o, o->wsupplierid, "V0001");
    if (o->wpurchaserid->text().isEmpty())
        typetab(o, o->wpurchaserid, "E001");
    ASSERT_NO_FATAL_FAILURE(line(o));
    messages.clear();
    barkey(o, Qt::Key_F3);
    ASSERT_FALSE(o->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    ASSERT_EQ(branch(), "0/1/0/0/0");
    o->close();
    settle();

    auto *p = static_cast<tfrmpurchasefo *>(window("purchase|purchase", "frmpurchasefo"));
    ASSERT_NE(p, nullptr);
    kit::SqlQuery *h = p->module().sqlpurchase;
    // a purchase of the head office, saved, edited and moved to the branch
    barkey(p, Qt::Key_F1);
    ASSERT_NO_FATAL_FAILURE(pickdivision(p, "HO"));
    const std::string ho = head(), number = s(p->wtransid->text());
    ASSERT_FALSE(number.empty());
    typetab(p, p->wsupplierid, "V0001");
    if (p->wpurchaserid->text().isEmpty())
        typetab(p, p->wpurchaserid, "E001");
    ASSERT_NO_FATAL_FAILURE(line(p));
    messages.clear();
    barkey(p, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    messages.clear();
    barkey(p, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(pickdivision(p, "BR"));
    EXPECT_EQ(s(p->wtransid->text()), number);
    EXPECT_EQ(branch(), "0/1/0/0/0");
    EXPECT_EQ(head(), ho);
    answer = QMessageBox::Yes;
    barkey(p, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(head(), ho);

    // the branch chosen, the order taken over, the branch chosen again from
    // the list: the number goes back and none is drawn while the order is
    // held; the save draws it
    barkey(p, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(pickdivision(p, "BR"));
    ASSERT_EQ(s(p->wtransid->text()), "B/PI-000001");
    typetab(p, p->wsupplierid, "V0001");
    messages.clear();
    typetab(p, p->worderid, "B/PO-000001");
    ASSERT_EQ(p->module().sqlpurchasedetail->recordCount(), 1) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(pickdivision(p, "BR"));
    EXPECT_EQ(s(p->wtransid->text()), "");
    EXPECT_EQ(branch(), "0/1/0/0/0");
    messages.clear();
    barkey(p, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("purchaseid"))->asString()), "B/PI-000001");
    EXPECT_EQ(branch(), "0/1/0/1/0");
}

} // namespace
