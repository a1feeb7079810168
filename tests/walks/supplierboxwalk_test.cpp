// The supplier box of a new purchase, purchase order and goods receipt, as
// a clerk types into it: a supplier whose time has run out is refused with
// its message, the code cleared and the supplier finder opened, the one
// picked there taken (the finder cancelled leaves the box empty); Return in
// the empty box opens the finder too; a code nobody has is named with
// "not found" as the box is left, the focus kept in it. A saved document
// keeps its supplier after the supplier's time ran out; a return takes him
// new. The purchase window's purchaser box opens its finder on Return too.
#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "purchasing/frmprepurchase.h"
#include "purchasing/frmpurchase.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class SupplierBoxWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    template <class W> W *window(const char *path, const char *name)
    {
        openmenu<W>(path);
        for (W *w : main->findChildren<W *>())
            if (w->objectName() == QLatin1String(name)) {
                activate(w);
                return w;
            }
        ADD_FAILURE() << "no " << name << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    // The finder the next step opens: what it showed kept, then `id` typed
    // into its search box and OK clicked, or (empty `id`) Escape.
    void infinder(const QString &id, const std::function<void()> &step)
    {
        found = false;
        finders = 0;
        if (id.isEmpty()) {
            onmodal([this](QWidget &modal) {
                if (!qobject_cast<tfrmfindmasterfo *>(&modal))
                    return false;
                ++finders;
                modalkey(modal, Qt::Key_Escape);
                return true;
            });
        } else {
            auto picked = std::make_shared<bool>(false);
            pickfound(id, picked);
            step();
            settle();
            found = *picked;
            return;
        }
        step();
        settle();
    }
    QString clerk;
    bool found = false;
    int finders = 0;
};

TEST_F(SupplierBoxWalk, AnExpiredSupplierOpensTheFinderAndAnUnknownCodeKeepsTheFocus)
{
    // a finder that opens again and again, or is left up, fails the walk
    // instead of holding it
    QTimer watchdog;
    watchstuck(watchdog, true, 6000);
    start();
    // the general supplier's time ran out yesterday
    exec("update supplier set activeuntil=now()-interval 1 day where id='V0002'");
    clerk = QStringLiteral("sbw") + QString::number(::getpid());
    const QString pw = QStringLiteral("boxes 9"), no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("030014"), no}, {Q("032014"), no}, {Q("033013"), no}, {Q("031013"), no}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));

    struct twindow {
        const char *path, *name;
        bool pre; // the requisition and goods receipt class
    };
    const twindow windows[] = {
        {"purchase|goodsreceipt", "frmgoodsreceiptfo", true},
        {"purchase|purchaserequisition", "frmprepurchasefo", true},
        {"purchase|purchase", "frmpurchasefo", false},
        {"purchase|purchaseorder", "frmpurchaseorderfo", false},
    };
    for (const twindow &t : windows) {
        SCOPED_TRACE(t.path);
        tdocframefo *w = t.pre ? static_cast<tdocframefo *>(window<tfrmprepurchasefo>(t.path, t.name))
                                   : static_cast<tdocframefo *>(window<tfrmpurchasefo>(t.path, t.name));
        ASSERT_NE(w, nullptr);
        kit::DbLineEdit *box = w->findChild<kit::DbLineEdit *>(Q("wsupplierid"));
        ASSERT_NE(box, nullptr);
        kit::DataSet *h = w->docmodule()->header();
        kit::Field *f = h->fieldByName(Q("supplierid"));
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));

        // expired: named, cleared, the finder opened; the supplier picked
        // there is the document's
        messages.clear();
        infinder(Q("V0001"), [&] { typetab(w, box, "V0002"); });
        EXPECT_TRUE(found);
        EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_supplierexpired"))));
        EXPECT_EQ(s(f->asString()), "V0001");
        activate(w);

        // expired again, the finder left by Escape: the box stays empty
        messages.clear();
        infinder(QString(), [&] { typetab(w, box, "V0002"); });
        EXPECT_EQ(finders, 1);
        EXPECT_EQ(s(f->asString()), "");
        EXPECT_EQ(s(box->text()), "");
        activate(w);

        // Return in the empty box opens the finder
        box->setFocus();
        infinder(Q("V0001"), [&] { key(w, Qt::Key_Return); });
        EXPECT_TRUE(found);
        EXPECT_EQ(s(f->asString()), "V0001");
        activate(w);

        // a code nobody has: named as the box is left, the focus kept
        messages.clear();
        typetab(w, box, "NOBODY");
        EXPECT_EQ(s(messages.join(u'|')), s(Q("NOBODY") + getstr(Q("str_notfound"))));
        EXPECT_EQ(QApplication::focusWidget(), box)
            << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none");

        if (auto *pw = qobject_cast<tfrmpurchasefo *>(w)) {
            // the purchaser's box the same: Return in it empty opens the
            // employees' finder
            kit::Field *p = h->fieldByName(Q("purchaser"));
            typetab(w, pw->wpurchaserid, "");
            pw->wpurchaserid->setFocus();
            infinder(Q("E001"), [&] { key(w, Qt::Key_Return); });
            EXPECT_TRUE(found);
            EXPECT_EQ(s(p->asString()), "E001");
            activate(w);
        }

        messages.clear();
        barkey(w, Qt::Key_F4);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
    }

    // Goods go back to a supplier whatever his time: a new return takes
    // the supplier no longer active without a word or a finder.
    auto *r = window<tfrmpurchasefo>("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(r, nullptr);
    kit::DataSet *h = r->docmodule()->header();
    barkey(r, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    messages.clear();
    infinder(QString(), [&] { typetab(r, r->wsupplierid, "V0002"); });
    EXPECT_EQ(finders, 0);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("supplierid"))->asString()), "V0002");
    EXPECT_EQ(s(r->wsuppliername->text()), s(QString::fromStdString(value("select name from supplier where id='V0002'"))));
    barkey(r, Qt::Key_F4);
    EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
}

} // namespace
