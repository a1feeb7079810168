// The list of goods receipts and of requisitions as a clerk's rights shape
// it, opened from the menu through the program's own login:
// - a clerk who may see neither documents taken over nor other users'
//   documents, kept to the head office, lists the open documents of the
//   head office that he made or last edited, and no other division's; the
//   window opens on the newest of them, its lines and supplier shown;
// - the first user, with every right, lists them all, the taken-over too;
// - each mode names itself and its used mark in its own words;
// - 250 receipts at 100 a page make three pages, and the list opens on the
//   third with the newest fifty.
#include "app/langtexts.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmprepurchase.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

struct Mode {
    const char *menu, *window, *table, *rights, *caption, *used;
    bool receipt;
};

const Mode modes[] = {
    {"purchase|goodsreceipt", "frmgoodsreceiptfo", "goodsreceipt", "032", "cap_goodsreceipt", "lbl_bought", true},
    {"purchase|purchaserequisition", "frmprepurchasefo", "purchaserequisition", "030", "cap_purchaserequisition",
     "lbl_ordered", false},
};

class ReceiptListWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    tfrmprepurchasefo *window(const Mode &m)
    {
        openmenu<tfrmprepurchasefo>(m.menu);
        for (tfrmprepurchasefo *f : main->findChildren<tfrmprepurchasefo *>())
            if (f->objectName() == QLatin1String(m.window)) {
                activate(f);
                return f;
            }
        ADD_FAILURE() << "no " << m.window << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    void document(const Mode &m, const std::string &id, const char *day, int kind, const std::string &made,
                  const std::string &edited, const char *division)
    {
        exec(std::string("insert into ") + m.table +
             " (purchaseid,purchasedate,purchasetime,kind,supplierid,currtrans,ratedefault,rateused,division,"
             "usercreate,useredit) values ('" + id + "','" + day + "','10:00:00'," + std::to_string(kind) +
             ",'V0001','IDR',1,1,'" + division + "','" + made + "','" + edited + "')");
        exec(std::string("insert into ") + m.table +
             "detail (transdate,purchaseid,productid,purchaseqty,unit,departement) values ('" + day + " 10:00:00','" +
             id + "','P0003'," + std::to_string(id.size()) + ",'PCS','WH')");
    }
    static QStringList listed(tfrmprepurchasefo *w)
    {
        kit::SqlQuery *h = w->module().sqlpurchase;
        const QString at = h->fieldByName(Q("purchaseid"))->asString();
        QStringList ids;
        for (h->first(); !h->eof(); h->next())
            ids << h->fieldByName(Q("purchaseid"))->asString();
        h->locate(Q("purchaseid"), at);
        return ids;
    }
    QString clerk;
    const QString clerkpw = QStringLiteral("lists 6");
};

TEST_F(ReceiptListWalk, AClerkListsTheOpenDocumentsOfHisDivisionThatAreHisAndOpensOnTheNewest)
{
    start();
    clerk = QStringLiteral("rlw") + QString::number(::getpid());
    const std::string me = s(clerk), other = s(user);
    for (const Mode &m : modes) {
        const std::string p = m.receipt ? "R" : "Q";
        document(m, p + "-1", "2026-01-02", 0, me, "", "HO");
        document(m, p + "-22", "2026-01-03", 1, me, "", "HO"); // taken over
        document(m, p + "-333", "2026-01-04", 0, other, me, "HO");
        document(m, p + "-4", "2026-01-05", 0, me, "", "BR");
        document(m, p + "-5", "2026-01-06", 0, other, "", "HO");
    }
    // the first user: every document, the newest current
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.window);
        const QString p = Q(m.receipt ? "R" : "Q");
        tfrmprepurchasefo *w = window(m);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(s(listed(w).join(u',')), s(QStringList{p + "-1", p + "-22", p + "-333", p + "-4", p + "-5"}.join(u',')));
        EXPECT_EQ(s(w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString()), s(p + "-5"));
        // each mode in its own words
        EXPECT_EQ(s(w->windowTitle()), s(getcaption(Q(m.caption))));
        EXPECT_EQ(s(w->wbought->text()), s(getlabel(Q(m.used))));
        w->close();
        settle();
    }

    const QString no = Q("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{Q("032013"), no}, {Q("032002"), no}, {Q("030013"), no}, {Q("030002"), no},
                            {Q("003002"), Q("HO")}, {Q("003003"), Q("True")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.window);
        const QString p = Q(m.receipt ? "R" : "Q");
        tfrmprepurchasefo *w = window(m);
        ASSERT_NE(w, nullptr);
        // open, of the head office, made or last edited by him
        EXPECT_EQ(s(listed(w).join(u',')), s(QStringList{p + "-1", p + "-333"}.join(u',')));
        kit::SqlQuery *h = w->module().sqlpurchase;
        EXPECT_EQ(s(h->fieldByName(Q("purchaseid"))->asString()), s(p + "-333"));
        // its lines (three noodles) and its supplier shown
        kit::SqlQuery *l = w->module().sqlpurchasedetail;
        ASSERT_EQ(l->recordCount(), 1);
        EXPECT_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 5);
        EXPECT_FALSE(w->wsuppliername->text().isEmpty());
        // the bar's keys move to the other and back, its lines following
        barkey(w, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(s(h->fieldByName(Q("purchaseid"))->asString()), s(p + "-1"));
        EXPECT_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 3);
        w->close();
        settle();
    }
}

TEST_F(ReceiptListWalk, TwoHundredAndFiftyReceiptsMakeThreePagesAndTheListOpensOnTheNewestFifty)
{
    exec("insert into goodsreceipt (purchaseid,purchasedate,purchasetime,kind,supplierid,currtrans,ratedefault,"
         "rateused,division) select concat('R-',lpad(seq,3,'0')),'2026-01-02',"
         "sec_to_time(seq*60),0,'V0001','IDR',1,1,'HO' from seq_1_to_250");
    start();
    tfrmprepurchasefo *w = window(modes[0]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->wbuttonsdetail->pagecount(), 3);
    EXPECT_EQ(w->wbuttonsdetail->page(), 3);
    const QStringList ids = listed(w);
    ASSERT_EQ(ids.size(), 50);
    EXPECT_EQ(s(ids.first()), "R-201");
    EXPECT_EQ(s(ids.last()), "R-250");
    EXPECT_EQ(s(w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString()), "R-250");
}

} // namespace
