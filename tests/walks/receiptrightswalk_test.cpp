// A clerk's goods receipts and requisitions as their rights and his
// supervisor govern them, through the program's own login and windows:
// - a new goods receipt starts in the division, supplier, currency and
//   shipment his rights preset; the rates stay hidden for the company's
//   own currency;
// - F2 on his own receipt edits it and writes one "EDIT TRANSACTION => ID:"
//   row (kind 3) naming the supplier and the total quantity the window
//   shows; F2 on his own requisition writes none;
// - F2 on a receipt of another user without the right to edit others'
//   asks his supervisor; the request refused by Escape leaves it shown and
//   logs nothing; approved at the supervisor's own login, it is edited and
//   saved under the clerk's name, the request used;
// - a number typed that another receipt has is refused as it is typed.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmprepurchase.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ReceiptRightsWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
    }
    tfrmprepurchasefo *window(const char *path, const char *name)
    {
        openmenu<tfrmprepurchasefo>(path);
        for (tfrmprepurchasefo *f : main->findChildren<tfrmprepurchasefo *>())
            if (f->objectName() == QLatin1String(name)) {
                activate(f);
                return f;
            }
        ADD_FAILURE() << "no " << name << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    // A new document typed and saved: F1, the number (when typed by hand),
    // the supplier, the shipment (a receipt), a line of `qty` soaps, F3.
    void enter(tfrmprepurchasefo *w, const char *number, const char *qty)
    {
        kit::SqlQuery *h = w->module().sqlpurchase;
        kit::SqlQuery *l = w->module().sqlpurchasedetail;
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        if (number) {
            typetab(w, w->wtransid, number);
        }
        if (h->fieldByName(Q("supplierid"))->asString().isEmpty())
            typetab(w, w->wsupplierid, "V0001");
        if (w->module().isreceipt() && h->fieldByName(Q("shipment"))->isNull()) {
            activate(w->wshipment);
            w->wshipment->setFocus();
            key(w, Qt::Key_Down);
            key(w, Qt::Key_Up);
            key(w, Qt::Key_Tab);
        }
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1"))) << s(messages.join(u'\n'));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q(qty)));
        key(w, Qt::Key_Escape);
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    }
    // The list moved to the document `id` by the arrow keys on the bar.
    void moveto(tfrmprepurchasefo *w, const QString &id)
    {
        kit::SqlQuery *h = w->module().sqlpurchase;
        barkey(w, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 20 && h->fieldByName(Q("purchaseid"))->asString() != id; ++i)
            barkey(w, Qt::Key_Down);
        ASSERT_EQ(s(h->fieldByName(Q("purchaseid"))->asString()), s(id));
    }
    std::string logged(const QString &id)
    {
        return value("select group_concat(concat(fromtransaction,'|',userid,'|',summary) separator '\\n') from "
                     "logtransactions where summary like '%ID:" + s(id) + ";%'");
    }
    QString clerk, supervisor;
    const QString clerkpw = QStringLiteral("receipts 4"), supervisorpw = QStringLiteral("boss 8");
};

TEST_F(ReceiptRightsWalk, AClerkEditsHisOwnReceiptsAndAnothersOnlyWithHisSupervisorsApproval)
{
    foodproduct("SOAP1", "8990009000033", "Bath soap", 5000, 0, 1, "V0002");
    start();
    // the first user's own receipt, numbered by the division
    tfrmprepurchasefo *w = window("purchase|goodsreceipt", "frmgoodsreceiptfo");
    ASSERT_NE(w, nullptr);
    typetab(w, w->wdivision, "HO"); // nothing typed outside a document
    ASSERT_NO_FATAL_FAILURE(enter(w, "GR-BOSS-1", "4"));
    const QString theirs = w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString();
    w->close();

    const QString pid = QString::number(::getpid());
    clerk = QStringLiteral("rrw") + pid;
    supervisor = QStringLiteral("rrs") + pid;
    const QString yes = Q("True"), no = Q("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{Q("032002"), yes}, {Q("032003"), yes}, {Q("032004"), no}, {Q("032007"), yes},
                            {Q("032014"), no}, {Q("030002"), yes}, {Q("030003"), yes}, {Q("030014"), no},
                            {Q("003002"), Q("HO")}, {Q("022002"), Q("V0001")}, {Q("005001"), Q("IDR")},
                            {Q("010001"), Q("1")}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{Q("032004"), yes}, {Q("002003"), yes}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));

    w = window("purchase|goodsreceipt", "frmgoodsreceiptfo");
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    // the presets of his rights, the rates hidden for rupiah
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("division"))->asString()), "HO");
    EXPECT_EQ(s(h->fieldByName(Q("supplierid"))->asString()), "V0001");
    EXPECT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), "IDR");
    EXPECT_EQ(h->fieldByName(Q("shipment"))->asInteger(), 1);
    EXPECT_FALSE(w->wrateused->isVisible());
    EXPECT_FALSE(w->wratedefault->isVisible());
    // a number another receipt has: refused as typed
    messages.clear();
    typetab(w, w->wtransid, s(theirs).c_str());
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_transidexists"))));
    EXPECT_EQ(s(h->fieldByName(Q("purchaseid"))->asString()), "");
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing());

    ASSERT_NO_FATAL_FAILURE(enter(w, "GR-CLK-1", "3"));
    // his own receipt edited: one log row, the total as the window shows it
    const QString total = w->wamtqty->text();
    EXPECT_EQ(s(total), "3.0");
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing());
    EXPECT_EQ(logged(Q("GR-CLK-1")), "3|" + s(clerk) + "|EDIT TRANSACTION => ID:GR-CLK-1; SUPPLIER:V0001; TOTAL:" +
                                         s(total));

    // another's receipt: the supervisor asked; refused, nothing happens
    ASSERT_NO_FATAL_FAILURE(moveto(w, theirs));
    QString right, reference;
    script({ztest::requestrefused(&right)});
    barkey(w, Qt::Key_F2);
    EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")});
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(s(right), "032004");
    EXPECT_EQ(logged(theirs), "");
    // approved at his own login: edited to five, saved under the clerk
    activate(w);
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(right), "032004");
    EXPECT_EQ(s(reference), s(theirs));
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("5")));
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('|',0e0+d.purchaseqty,h.usercreate,h.useredit) from goodsreceipt h join "
                    "goodsreceiptdetail d on d.purchaseid=h.purchaseid where h.purchaseid='" + s(theirs) + "'"),
              "5|" + s(user) + "|" + s(clerk));
    EXPECT_EQ(value("select concat(0e0+sum(invin)) from inventory where transid='" + s(theirs) + "'"), "5");
    EXPECT_EQ(value("select concat_ws('|',kind,reference,touserid,approved,done) from authorityrequest"),
              "032004|" + s(theirs) + "|" + s(supervisor) + "|1|1");
    EXPECT_EQ(logged(theirs), "3|" + s(clerk) + "|EDIT TRANSACTION => ID:" + s(theirs) + "; SUPPLIER:V0001; TOTAL:4.0");
    (void)l;

    // his own requisition edited: no log row
    tfrmprepurchasefo *r = window("purchase|purchaserequisition", "frmprepurchasefo");
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(enter(r, "RQ-CLK-1", "2"));
    barkey(r, Qt::Key_F2);
    ASSERT_TRUE(r->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    barkey(r, Qt::Key_F4);
    EXPECT_FALSE(r->module().sqlpurchase->editing());
    EXPECT_EQ(logged(Q("RQ-CLK-1")), "");
}

} // namespace
