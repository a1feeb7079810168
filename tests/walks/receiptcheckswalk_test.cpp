// The requisition and the goods receipt saved with F3 by a clerk who
// numbers his documents by hand, each box left empty in turn: every one is
// named by its own message before anything is saved (never as a save rolled
// back), the focus put in its box, nothing written; put right, the
// document saves. A receipt in dollars with a rate below zero is refused
// the same way, since its prices or its stock values would turn negative;
// letters, a number too large or a bare minus sign typed into a rate are
// refused as typed.
#include "app/langtexts.h"
#include "dataentry/frmreqauhority.h"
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

class ReceiptChecksWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // soap, kept by the bar at a cost price of 5,000 rupiah
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('SOAP1','8990009000033','Bath soap','FOOD',0,'PCS','PCS',"
             "5000,5000,9000,1,'V0002',1,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    tfrmprepurchasefo *window(const char *path, const char *name)
    {
        openmenu<tfrmprepurchasefo>(path);
        for (tfrmprepurchasefo *f : main->findChildren<tfrmprepurchasefo *>())
            if (f->objectName() == QLatin1String(name)) {
                f->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
                activate(f);
                return f;
            }
        ADD_FAILURE() << "no " << name << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    // The currency stepped to in its list with the arrow keys.
    void currency(tfrmprepurchasefo *w, const char *id)
    {
        kit::Field *f = w->module().sqlpurchase->fieldByName(Q("currtrans"));
        activate(w->wcurrency);
        w->wcurrency->setFocus();
        for (int i = 0; i < w->wcurrency->count(); ++i)
            key(w, Qt::Key_Up);
        for (int i = 0; i < w->wcurrency->count() && f->asString() != Q(id); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(f->asString()), id);
    }
    // F3 refused with `text`, the focus in `box`, nothing saved.
    void refused(tfrmprepurchasefo *w, const char *table, const QString &text, QWidget *box)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        EXPECT_TRUE(w->module().sqlpurchase->editing());
        // after the bar's question whether to save, the box's message alone
        EXPECT_EQ(s(messages.value(messages.size() - 1)), s(text)) << s(messages.join(u'\n'));
        EXPECT_FALSE(messages.join(u'\n').contains(getstr(Q("str_rollbackmsg")))) << s(messages.join(u'\n'));
        EXPECT_EQ(QApplication::focusWidget(), box)
            << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none");
        EXPECT_EQ(value(std::string("select count(*) from ") + table), "0");
        EXPECT_EQ(value("select count(*) from inventory where productid='SOAP1'"), "0");
    }
    QString blank(const char *key) { return getstr(Q(key)) + u' ' + getstr(Q("str_notblank")); }
    QString clerk;
};

TEST_F(ReceiptChecksWalk, EachEmptyBoxAndARateBelowZeroIsNamedBeforeTheSaveWithTheFocusInIt)
{
    start();
    clerk = QStringLiteral("rcw") + QString::number(::getpid());
    const QString pw = QStringLiteral("boxes 9"), no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("030014"), no}, {QStringLiteral("032014"), no}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    struct tmode {
        const char *path, *name, *header, *detail, *number;
        bool receipt;
    };
    const tmode modes[] = {
        {"purchase|purchaserequisition", "frmprepurchasefo", "purchaserequisition", "purchaserequisitiondetail",
         "RQ-CHK-1", false},
        {"purchase|goodsreceipt", "frmgoodsreceiptfo", "goodsreceipt", "goodsreceiptdetail", "GR-CHK-1", true},
    };
    for (const tmode &m : modes) {
        SCOPED_TRACE(m.path);
        tfrmprepurchasefo *w = window(m.path, m.name);
        ASSERT_NE(w, nullptr);
        kit::SqlQuery *h = w->module().sqlpurchase;
        kit::SqlQuery *l = w->module().sqlpurchasedetail;
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        ASSERT_FALSE(w->wtransid->isReadOnly()); // numbered by hand
        ASSERT_EQ(s(w->wtransid->text()), "");
        refused(w, m.header, blank("str_transid"), w->wtransid);
        typetab(w, w->wtransid, m.number);
        refused(w, m.header, blank("str_supplier"), w->wsupplierid);
        typetab(w, w->wsupplierid, "V0001");
        if (m.receipt) {
            ASSERT_TRUE(h->fieldByName(Q("shipment"))->isNull());
            refused(w, m.header, blank("str_shipment"), w->wshipment);
            activate(w->wshipment);
            w->wshipment->setFocus();
            key(w, Qt::Key_Down);
            key(w, Qt::Key_Up);
            key(w, Qt::Key_Tab);
            ASSERT_FALSE(h->fieldByName(Q("shipment"))->isNull());
        }
        refused(w, m.header, blank("str_product"), w->wgrid);
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1"))) << s(messages.join(u'\n'));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("2")));
        key(w, Qt::Key_Escape);
        if (m.receipt) {
            // in dollars (one dollar at 15,500 rupiah, the day's rate typed
            // over it): a default rate below zero gives stock values below
            // zero, a rate used below zero prices below zero
            currency(w, "USD");
            // letters, a number too large, a bare minus sign: refused with a
            // word, the rate kept; an emptied box shows its rate again
            for (QWidget *box : {static_cast<QWidget *>(w->wratedefault), static_cast<QWidget *>(w->wrateused)})
                for (const char *typed : {"abc", "99999999999999999999", "-", ""}) {
                    SCOPED_TRACE(s(box->objectName()) + " typed [" + typed + "]");
                    messages.clear();
                    // the box's rate as it shows it (focused or not)
                    const double before = boxtext(box).remove(u',').toDouble();
                    typetab(w, box, typed);
                    EXPECT_DOUBLE_EQ(boxtext(box).remove(u',').toDouble(), before) << s(boxtext(box));
                    EXPECT_DOUBLE_EQ(h->fieldByName(Q("ratedefault"))->asFloat(), 15500);
                    EXPECT_DOUBLE_EQ(h->fieldByName(Q("rateused"))->asFloat(), 1);
                    EXPECT_EQ(messages.isEmpty(), !*typed) << s(messages.join(u'|'));
                }
            typetab(w, w->wratedefault, "-16000");
            refused(w, m.header, getstr(Q("str_ratenotpositive")), w->wratedefault);
            typetab(w, w->wratedefault, "16000");
            typetab(w, w->wrateused, "-1");
            refused(w, m.header, getstr(Q("str_ratenotpositive")), w->wrateused);
            typetab(w, w->wrateused, "1");
        }
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(value(std::string("select count(*) from ") + m.header + " where purchaseid='" + m.number + "'"),
                  "1");
        EXPECT_EQ(value(std::string("select concat(productid,':',0e0+purchaseqty) from ") + m.detail +
                        " where purchaseid='" + m.number + "'"),
                  "SOAP1:2");
        if (m.receipt) {
            // 5,000 rupiah at 16,000 to the dollar: 0.3125 dollars a bar;
            // the lot at 0.3125 x 16,000 = 5,000 rupiah
            EXPECT_EQ(value("select 0e0+round(price,6) from goodsreceiptdetail where purchaseid='GR-CHK-1'"),
                      "0.3125");
            EXPECT_EQ(value("select group_concat(concat(0e0+invin,'@',0e0+round(invvalue,4))) from inventory where "
                            "transid='GR-CHK-1'"),
                      "2@5000");
        }
    }
}

} // namespace
