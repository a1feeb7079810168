// What a purchasing clerk is told when a purchase or an order cannot be
// saved or deleted yet, by the keys from the main menu, as his own account
// made by the users window and logged in through the program's login:
// the fields a save needs named one at a time with the keyboard put in the
// box; the supplier's credit limit and payments over the total, both sides
// rounded to whole numbers, with the payments page shown; the paid-in-full
// mark and the terms the save leaves; a purchase whose goods another
// document took refused before any right is asked, then deleted with a
// supervisor's leave and its audit row. Amounts are worked out by hand.
#include "app/langtexts.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/paymentref.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmprepurchase.h"
#include "purchasing/frmpurchase.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QTabWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PurchaseChecksWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // cashew nuts, without tax, so that the totals are the lines'
        foodproduct("NUT5", "8990005000055", "Cashew nuts", 500, 0, 0, "V0008");
        // a supplier given no credit (2% within 10 days, net 30, as he
        // would have it) and one given 100,000 on cash terms
        exec("insert into supplier (id,name,suppliergroup,address,category,country,creditlimit,registerdate,"
             "activeuntil,taxid,isactive,payableacc,downpaymentacc,rewardacc,purchasediscacc,gainlosspayableacc,"
             "termofpayment) values ('V0009','Toko Tunai','GENERAL','Jl. Pasar 1',0,'ID',0,'2026-01-01',"
             "'2099-12-31','',1,'21.002','14.002','42.003','42.002','42.004','2/10 N/30'),"
             "('V0008','CV Kacang','GENERAL','Jl. Pasar 2',0,'ID',100000,'2026-01-01','2099-12-31','',1,'21.002',"
             "'14.002','42.003','42.002','42.004','')");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
    }
    std::string said() const { return s(messages.join(u'\n')); }
    // The program started, the clerk made with `rights` over a new user's
    // (and a supervisor with `supervising`, when given) and logged in.
    void clerkin(const QHash<QString, QString> &rights, const QHash<QString, QString> &supervising = {})
    {
        start();
        clerk = Q("pcw") + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, rights);
        if (!supervising.isEmpty()) {
            supervisor = Q("pcs") + QString::number(::getpid());
            ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw, supervising);
        }
        ASSERT_TRUE(relogin(clerk, pw)) << said();
        ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk));
    }
    tfrmpurchasefo *window(const char *path, const char *name)
    {
        openmenu<tfrmpurchasefo>(path);
        for (tfrmpurchasefo *w : main->findChildren<tfrmpurchasefo *>())
            if (w->objectName() == QLatin1String(name)) {
                activate(w);
                return w;
            }
        ADD_FAILURE() << "no " << name << ": " << said();
        return nullptr;
    }
    // F1 and the head office; the supplier and the purchaser when given.
    void newdocument(tfrmpurchasefo *w, const char *supplier, const char *purchaser = "E001")
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlpurchase->editing()) << said();
        typetab(w, w->wdivision, "HO");
        if (supplier)
            typetab(w, w->wsupplierid, supplier);
        if (purchaser)
            typetab(w, w->wpurchaserid, purchaser);
    }
    // A line of cashew nuts typed into the grid and left.
    void nuts(tfrmpurchasefo *w, const char *qty, const char *price)
    {
        kit::SqlQuery *l = w->module().sqlpurchasedetail;
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("NUT5")));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q(qty)));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q(price)));
        key(w, Qt::Key_Escape);
    }
    // The first line's price typed over, on the lines page (Ctrl+1).
    void reprice(tfrmpurchasefo *w, const char *price)
    {
        activate(w);
        key(w, Qt::Key_1, Qt::ControlModifier);
        ASSERT_EQ(w->wpages->currentIndex(), 0);
        ASSERT_TRUE(typecell(w->wgrid, 0, "price", Q(price)));
        key(w, Qt::Key_Escape);
    }
    // A cash payment typed on the payments page (Ctrl+6).
    void paycash(tfrmpurchasefo *w, const char *amount)
    {
        activate(w);
        key(w, Qt::Key_6, Qt::ControlModifier);
        if (w->module().sqlpaymentdetail->recordCount() == 0)
            firstline(w->wgridpayments);
        ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1")));
        ASSERT_TRUE(typecell(w->wgridpayments, 0, "debit", Q(amount)));
        key(w, Qt::Key_Escape);
    }
    // The giro type typed into the first payment line (a new one when the
    // page has none): its reference dialog, once up, given the number
    // `ref` and `amount` when given and its accepted mark set to
    // `accepted` by Space, closed by OK. True when the dialog came.
    bool giro(tfrmpurchasefo *w, const char *ref, const char *amount, bool accepted)
    {
        bool shown = false;
        QObject step;
        onmodal([&](QWidget &m) {
            auto *d = qobject_cast<tpurchasepaymentreffo *>(&m);
            if (!d)
                return false;
            shown = true;
            activate(d);
            type(d->wmemo, Q(ref));
            if (amount) {
                type(d->wvalue, Q(amount));
                QTest::keyClick(d->wvalue, Qt::Key_Tab);
            }
            if (d->waccepted->isChecked() != accepted) {
                d->waccepted->setFocus();
                QTest::keyClick(d->waccepted, Qt::Key_Space);
            }
            EXPECT_EQ(d->waccepted->isChecked(), accepted);
            QTest::mouseClick(d->tbutton1, Qt::LeftButton);
            QApplication::processEvents();
            return true;
        }, 100, &step);
        activate(w);
        key(w, Qt::Key_6, Qt::ControlModifier);
        if (w->module().sqlpaymentdetail->recordCount() == 0)
            firstline(w->wgridpayments);
        EXPECT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("4")));
        settle();
        activate(w);
        key(w, Qt::Key_Escape);
        return shown;
    }
    // F3 from the lines page: true when it was saved.
    bool save(tfrmpurchasefo *w)
    {
        activate(w);
        key(w, Qt::Key_1, Qt::ControlModifier);
        messages.clear();
        barkey(w, Qt::Key_F3);
        return w->lastsaveok() && !w->module().sqlpurchase->editing();
    }
    // A refused save: after the bar's question whether to save (answered
    // Yes) the one message, beginning with the texts of `keys` (joined by a
    // space); still in entry; nothing stored.
    void refused(tfrmpurchasefo *w, const std::string &table, std::initializer_list<const char *> keys)
    {
        QStringList texts;
        for (const char *k : keys)
            texts << getstr(Q(k));
        EXPECT_FALSE(save(w));
        ASSERT_EQ(messages.size(), 2) << said();
        EXPECT_TRUE(messages.last().startsWith(texts.join(u' '))) << said();
        EXPECT_TRUE(w->module().sqlpurchase->editing());
        EXPECT_EQ(value("select count(*) from " + table), "0");
    }
    static bool focused(QWidget *box)
    {
        QWidget *f = QApplication::focusWidget();
        return f && (f == box || box->isAncestorOf(f));
    }
    static std::string focusname()
    {
        QWidget *f = QApplication::focusWidget();
        return f ? s(f->objectName()) + " " + f->metaObject()->className() : std::string("(none)");
    }
    // What the save left on the header: paid in full|its date is
    // today|its reference|terms type|early discount %|days|due days.
    std::string marks(const char *table, const std::string &id)
    {
        return value(std::string("select concat(paidinfull,'|',ifnull(date(paidinfulldate)=curdate(),'-'),'|',"
                                 "paidinfullref,'|',purchasetype,'|',0e0+earlydiscvalue,'|',earlydiscdays,'|',duedays)"
                                 " from ") + table + " where purchaseid='" + id + "'");
    }
    static std::string number(tfrmpurchasefo *w)
    {
        return s(w->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
    }
    QString clerk, supervisor;
    const QString pw = QStringLiteral("checker 3"), supervisorpw = QStringLiteral("Sup#2027pw");
};

// A clerk without the numbering right and without a default purchaser
// starts a purchase with nothing but the head office. F3 names the number
// alone, the keyboard in its box; with the number typed it names the
// supplier, then the purchaser, each time with the keyboard in that box and
// nothing stored; once all three are there the purchase saves.
TEST_F(PurchaseChecksWalk, TheFieldsASaveNeedsAreNamedOneAtATimeWithTheKeyboardInTheirBox)
{
    clerkin({{Q("033013"), Q("False")}});
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, nullptr, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(s(w->wtransid->text()), "");
    ASSERT_EQ(s(w->wpurchaserid->text()), "");

    refused(w, "purchase", {"str_transid", "str_notblank"});
    EXPECT_TRUE(focused(w->wtransid)) << focusname();
    typetab(w, w->wtransid, "HO-CHK-1");
    refused(w, "purchase", {"str_supplier", "str_notblank"});
    EXPECT_TRUE(focused(w->wsupplierid)) << focusname();
    typetab(w, w->wsupplierid, "V0008");
    refused(w, "purchase", {"str_purchaser", "str_notblank"});
    EXPECT_TRUE(focused(w->wpurchaserid)) << focusname();

    typetab(w, w->wpurchaserid, "E001");
    nuts(w, "2", "500");
    ASSERT_TRUE(save(w)) << said();
    EXPECT_EQ(value("select concat(purchaseid,'|',supplierid,'|',purchaser,'|',usercreate) from purchase"),
              "HO-CHK-1|V0008|E001|" + s(clerk));
}

// The supplier who gives no credit: two bags at 500.30 (1,000.60) owing
// everything round to 1,001 against a limit of 0: refused with the credit
// limit's message, the payments page shown. Paid 1,000.60 in cash and the
// price lowered to 500.20: payments of 1,001 against a total of 1,000
// (1,000.40), refused as over the total, the payments page shown again.
// The payment typed as 1,000.40 and the price lowered to 500.10
// (1,000.20): both round to 1,000, saved, 0.20 more paid than owed, so
// paid in full today under its own number, the journal stock 1,000.20 and
// the 0.20 owed back on the payable against the cash 1,000.40; the supplier's 2/10 net 30
// that his code brought in goes, the purchase a cash one. A bag at 1,000.40
// paid 1,000 owes 0.40, nothing in whole numbers: saved, owing it on his
// terms. An order to the
// same supplier, nothing paid, is no credit and saves open.
TEST_F(PurchaseChecksWalk, TheCreditLimitAndThePaymentsAreComparedInWholeNumbers)
{
    clerkin({});
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, "V0009");
    ASSERT_FALSE(HasFatalFailure());
    // his terms, as the code brought them in
    EXPECT_EQ(s(w->wearlydiscvalue->text()) + "|" + s(w->wearlydiscdays->text()) + "|" + s(w->wduedays->text()),
              "2.0|10|30");
    nuts(w, "2", "500.30");
    ASSERT_FALSE(HasFatalFailure());
    refused(w, "purchase", {"str_overcreditlimit"});
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_overcreditlimit")) + Q(" V0009 Toko Tunai: ") +
                                    getstr(Q("str_creditlimit")) + Q(" 0.0. ") + getstr(Q("str_creditlimitwhere"))));
    EXPECT_EQ(w->wpages->currentIndex(), 5);

    paycash(w, "1000.60");
    ASSERT_FALSE(HasFatalFailure());
    reprice(w, "500.20");
    refused(w, "purchase", {"str_overpayment"});
    EXPECT_EQ(w->wpages->currentIndex(), 5);

    paycash(w, "1000.40");
    ASSERT_FALSE(HasFatalFailure());
    reprice(w, "500.10");
    ASSERT_TRUE(save(w)) << said();
    const std::string id = number(w);
    EXPECT_EQ(value("select concat(0e0+round(sum(debit),2)) from purchasepayments where purchaseid='" + id + "'"),
              "1000.4");
    EXPECT_EQ(marks("purchase", id), "1|1|" + id + "|0|0|0|0");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+round(debit,2),':',0e0+round(credit,2)) order by "
                    "accountid) from journaltrans where jtid='" + id + "'"),
              "11.001:0:1000.4,13.001:1000.2:0,21.002:0.2:0");

    // owing 0.40, which rounds to nothing: within the limit of 0, and owed
    newdocument(w, "V0009");
    ASSERT_FALSE(HasFatalFailure());
    nuts(w, "1", "1000.40");
    ASSERT_FALSE(HasFatalFailure());
    paycash(w, "1000");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save(w)) << said();
    const std::string owing = number(w);
    EXPECT_EQ(marks("purchase", owing), "0|-||2|2|10|30");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+round(debit,2),':',0e0+round(credit,2)) order by "
                    "accountid) from journaltrans where jtid='" + owing + "'"),
              "11.001:0:1000,13.001:1000.4:0,21.002:0:0.4");

    tfrmpurchasefo *o = window("purchase|purchaseorder", "frmpurchaseorderfo");
    ASSERT_NE(o, nullptr);
    newdocument(o, "V0009");
    ASSERT_FALSE(HasFatalFailure());
    nuts(o, "2", "500");
    ASSERT_TRUE(save(o)) << said();
    const std::string order = number(o);
    EXPECT_EQ(value("select concat(kind,'|',paidinfull,'|',purchasetype,'|',duedays) from purchaseorder where "
                    "purchaseid='" + order + "'"),
              "0|0|2|30");
}

// The supplier with 100,000 of credit on cash terms: 120 bags at 500
// (60,000) owed is within it, and the cash purchase saved owing becomes a
// credit one, not paid in full. The next, 100 bags (50,000), would bring
// what is owed to 110,000: refused, the payments page shown; at 80 bags
// (40,000) it comes to the limit itself and saves. His credit withdrawn
// (the limit made 0), the 100,000 he is owed no longer counts: a bag paid
// in full saves, one owed is refused.
TEST_F(PurchaseChecksWalk, WhatIsOwedAlreadyCountsAgainstTheLimitAndAnUnpaidCashPurchaseBecomesCredit)
{
    clerkin({});
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(w, "120", "500");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save(w)) << said();
    const std::string first = number(w);
    EXPECT_EQ(marks("purchase", first), "0|-||2|0|0|0");

    newdocument(w, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(w, "100", "500");
    ASSERT_FALSE(HasFatalFailure());
    refused(w, "purchase where purchaseid<>'" + first + "'", {"str_overcreditlimit"});
    EXPECT_EQ(s(w->wcurbalance->text()), "110,000.0");
    EXPECT_EQ(w->wpages->currentIndex(), 5);
    activate(w);
    key(w, Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("80")));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(save(w)) << said();
    const std::string second = number(w);
    EXPECT_EQ(value("select 0e0+sum(invin) from inventory where transid='" + second + "'"), "80");

    exec("update supplier set creditlimit=0 where id='V0008'");
    newdocument(w, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(w, "1", "500");
    ASSERT_FALSE(HasFatalFailure());
    refused(w, "purchase where purchaseid not in ('" + first + "','" + second + "')", {"str_overcreditlimit"});
    paycash(w, "500");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save(w)) << said();
    EXPECT_EQ(marks("purchase", number(w)).substr(0, 4), "1|1|");
}

// Two bags (1,000) from the supplier on cash terms, paid by the giro GW-7
// not cleared yet: saved owing the giro, so not paid in full and a credit
// purchase, the giro waiting (1,000 out) and the payable credited 1,000.
// Opened again (F2) and the giro marked cleared in its dialog: the save
// marks it paid in full today under its number, a cash purchase again; the
// bank pays the 1,000 and no giro waits.
TEST_F(PurchaseChecksWalk, AGiroNotClearedKeepsAPurchaseOpenUntilItIsMarkedCleared)
{
    clerkin({});
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(w, "2", "500");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(giro(w, "GW-7", "1000", false));
    ASSERT_TRUE(save(w)) << said();
    const std::string id = number(w);
    const auto journal = [&] {
        return value("select group_concat(concat(accountid,':',0e0+round(debit,2),':',0e0+round(credit,2)) order "
                     "by accountid) from journaltrans where jtid='" + id + "'");
    };
    const auto waiting = [&] {
        return value("select ifnull(group_concat(concat(paymentref,':',0e0+giroout,':',accepted)),'') from "
                     "suppliergiro where transid='" + id + "' and accepted=0");
    };
    EXPECT_EQ(marks("purchase", id), "0|-||2|0|0|0");
    EXPECT_EQ(journal(), "13.001:1000:0,21.002:0:1000");
    EXPECT_EQ(waiting(), "GW-7:1000:0");

    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->module().sqlpurchase->editing()) << said();
    ASSERT_TRUE(giro(w, "GW-7", nullptr, true));
    ASSERT_TRUE(save(w)) << said();
    EXPECT_EQ(marks("purchase", id), "1|1|" + id + "|0|0|0|0");
    EXPECT_EQ(journal(), "11.002:0:1000,13.001:1000:0");
    EXPECT_EQ(waiting(), "");
}

// An invoice of two bags (1,000) paid 800 in cash: 200 still owed on it.
// A return against it typed by its number, no line yet: F3 names the
// product, the keyboard in the lines. Both bags typed: the return's 1,000
// is more than the 200 the invoice owes, so the save is refused once with
// the refund of 800 entered on the payments page, the keyboard in the
// payments; the next F3 saves, and the return settles the invoice (paid in
// full). Deleted, the invoice owes its 200 again: no longer paid in full,
// and the delete is logged with the invoice returned against.
TEST_F(PurchaseChecksWalk, AReturnOverWhatTheInvoiceOwesIsRefusedOnceWithItsRefund)
{
    clerkin({});
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(w, "2", "500");
    ASSERT_FALSE(HasFatalFailure());
    paycash(w, "800");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save(w)) << said();
    const std::string invoice = number(w);
    EXPECT_EQ(marks("purchase", invoice), "0|-||2|0|0|0");

    tfrmpurchasefo *r = window("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(r, nullptr);
    kit::SqlQuery *h = r->module().sqlpurchase;
    newdocument(r, "V0008", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(r->wperinvoice->isChecked());
    typetab(r, r->wpurchaseidref, invoice.c_str());
    EXPECT_EQ(s(r->winvoicebalance->text()), "200.0") << said();
    const std::string returns = "purchase where kind=1";
    refused(r, returns, {"str_product", "str_notblank"});
    EXPECT_TRUE(focused(r->wgrid)) << focusname();

    kit::SqlQuery *l = r->module().sqlpurchasedetail;
    newline(r->wgrid);
    ASSERT_TRUE(typecell(r->wgrid, l->currentDisplayRow(), "productid", Q("NUT5")));
    ASSERT_TRUE(typecell(r->wgrid, l->currentDisplayRow(), "returnqty", Q("2")));
    key(r, Qt::Key_Escape);
    refused(r, returns, {"str_paidreturn"});
    EXPECT_EQ(r->wpages->currentIndex(), 4);
    EXPECT_TRUE(focused(r->wgridpayments)) << focusname();
    kit::DataSet *pay = r->module().sqlpaymentdetail;
    ASSERT_EQ(pay->recordCount(), 1);
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("credit"))->asFloat(), 800);

    ASSERT_TRUE(save(r)) << said();
    const std::string back = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(value("select concat(purchaseidref,'|',kind,'|',(select 0e0+sum(credit) from purchasepayments where "
                    "purchaseid=p.purchaseid)) from purchase p where purchaseid='" + back + "'"),
              invoice + "|1|800");
    EXPECT_EQ(marks("purchase", invoice).substr(0, 4), "1|1|");

    answer = QMessageBox::Yes;
    messages.clear();
    barkey(r, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + back + "'"), "0") << said();
    EXPECT_EQ(value("select concat(paidinfull,'|',ifnull(paidinfulldate,'-'),'|',paidinfullref) from purchase where "
                    "purchaseid='" + invoice + "'"),
              "0|-|");
    EXPECT_EQ(value("select concat(fromtransaction,'|',summary) from logtransactions where summary like 'DELETE%'"),
              "5|DELETE TRANSACTION => ID:" + back + "; SUPPLIER:V0008; RETURNED ID:" + invoice + "; TOTAL:1,000.0");
}

// An order of two bags saved and taken over by a purchase (its number
// typed into the order box, the question whether to keep it open answered
// No): the order is used. Deleted from the order window all the same, as
// an open one would be, logged as an order's delete; the purchase stands
// with its line and stock.
TEST_F(PurchaseChecksWalk, AnOrderTakenOverIsDeletedLikeAnOpenOne)
{
    clerkin({});
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *o = window("purchase|purchaseorder", "frmpurchaseorderfo");
    ASSERT_NE(o, nullptr);
    newdocument(o, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(o, "2", "500");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save(o)) << said();
    const std::string order = number(o);

    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    typetab(w, w->worderid, order.c_str());
    ASSERT_EQ(w->module().sqlpurchasedetail->recordCount(), 1) << said();
    const QString keepopen = getstr(Q("str_reuseorder"));
    kit::setdialoghook([this, keepopen](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text == keepopen ? QMessageBox::No : QMessageBox::Yes;
    });
    ASSERT_TRUE(save(w)) << said();
    EXPECT_TRUE(messages.contains(keepopen)) << said();
    const std::string id = number(w);
    EXPECT_EQ(value("select kind from purchaseorder where purchaseid='" + order + "'"), "1");

    o = window("purchase|purchaseorder", "frmpurchaseorderfo");
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(number(o), order);
    messages.clear();
    barkey(o, Qt::Key_F5);
    EXPECT_EQ(value("select concat((select count(*) from purchaseorder where purchaseid='" + order +
                    "'),'|',(select count(*) from purchaseorderdetail where purchaseid='" + order + "'))"),
              "0|0")
        << said();
    EXPECT_EQ(value("select concat(fromtransaction,'|',summary) from logtransactions where summary like 'DELETE%'"),
              "2|DELETE TRANSACTION => ID:" + order + "; SUPPLIER:V0008; TOTAL:1,000.0");
    EXPECT_EQ(value("select concat(orderid,'|',(select 0e0+sum(invin) from inventory where transid=p.purchaseid)) "
                    "from purchase p where purchaseid='" + id + "'"),
              order + "|2");
}

// Two bags (1,000) and 50 of freight: 1,050 to pay. The freight's line at
// 0 is not kept and nothing is said; at 50 it raises the total. On the
// payments page 1,500 in cash is held to the 1,050; typed down to 400, a
// second cash line takes the 650 left by F11; the first raised to 900 is
// held to 400, its 400 and the 0 still left. 10 percent off the second
// payment is 65: 985 really paid. Saved paid in full; the journal: stock
// 1,000 and freight 50 against cash 985 and the discount 65.
TEST_F(PurchaseChecksWalk, PaymentsAreHeldToWhatIsToBePaidAndF11PaysTheRest)
{
    clerkin({});
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(w, "2", "500");
    ASSERT_FALSE(HasFatalFailure());

    kit::DataSet *e = w->module().sqlexpensesdetail;
    activate(w);
    key(w, Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(w->wpages->currentWidget(), w->wgridexpenses);
    if (e->recordCount() == 0)
        firstline(w->wgridexpenses);
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "purchaseexpid", Q("1")));
    messages.clear();
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "debit", Q("0")));
    EXPECT_TRUE(messages.isEmpty()) << said();
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "debit", Q("50")));
    key(w, Qt::Key_Escape);
    w->getsummary();
    EXPECT_EQ(s(w->wamtexpenses->text()) + "|" + s(w->wpurchasenet->text()), "50.0|1,050.0");

    kit::DataSet *pay = w->module().sqlpaymentdetail;
    const auto amount = [pay] { return pay->fieldByName(Q("debit"))->asFloat(); };
    paycash(w, "1500");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(clickcell(w->wgridpayments, 0));
    EXPECT_DOUBLE_EQ(amount(), 1050);
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "debit", Q("400")));
    EXPECT_DOUBLE_EQ(amount(), 400);
    newline(w->wgridpayments);
    const int second = pay->currentDisplayRow();
    ASSERT_EQ(second, 1);
    ASSERT_TRUE(typecell(w->wgridpayments, second, "paymenttype", Q("1")));
    activate(w->wgridpayments);
    QTest::keyClick(w->wgridpayments, Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(amount(), 650);
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "debit", Q("900")));
    EXPECT_DOUBLE_EQ(amount(), 400);
    ASSERT_TRUE(typecell(w->wgridpayments, second, "discountpercent", Q("10")));
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("discountvalue"))->asFloat(), 65);
    key(w, Qt::Key_Escape);
    w->getsummary();
    EXPECT_EQ(s(w->wamtpayment2->text() + u'|' + w->wcashdisc->text() + u'|' + w->wsurplus->text()),
              "1,050.0|65.0|985.0");

    ASSERT_TRUE(save(w)) << said();
    const std::string id = number(w);
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',0e0+debit,':',0e0+discountpercent,':',"
                    "0e0+discountvalue) order by debit) from purchasepayments where purchaseid='" + id + "'"),
              "1:400:0:0,1:650:10:65");
    EXPECT_EQ(value("select group_concat(concat(purchaseexpid,':',0e0+debit)) from purchaseexpensesdetail where "
                    "purchaseid='" + id + "'"),
              "1:50");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+round(debit,2),':',0e0+round(credit,2)) order by "
                    "accountid) from journaltrans where jtid='" + id + "'"),
              "11.001:0:985,13.001:1000:0,41.002:0:65,53.002:50:0");
    EXPECT_EQ(marks("purchase", id).substr(0, 4), "1|1|");
}

// A payment's discount percent takes 0 to 100: 120 and a minus are refused
// with their message and the line keeps what it had; letters cannot be
// typed into the cell.
TEST_F(PurchaseChecksWalk, APaymentsDiscountPercentTakesOnlyZeroToAHundred)
{
    clerkin({});
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(w, "2", "500");
    ASSERT_FALSE(HasFatalFailure());
    paycash(w, "1000");
    ASSERT_FALSE(HasFatalFailure());
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "discountpercent", Q("5")));
    const auto line = [pay] {
        return s(QString::number(pay->fieldByName(Q("discountpercent"))->asFloat()) + u'|' +
                 QString::number(pay->fieldByName(Q("discountvalue"))->asFloat()));
    };
    EXPECT_EQ(line(), "5|50");
    // what is typed, and what is said (letters do not reach the cell)
    const struct {
        const char *typed;
        QStringList said;
    } cases[] = {
        {"120", {getstr(Q("str_percentrange"))}},
        {"-5", {getstr(Q("str_percentrange"))}},
        {"abc", {}},
    };
    for (const auto &c : cases) {
        messages.clear();
        ASSERT_TRUE(typecell(w->wgridpayments, 0, "discountpercent", Q(c.typed))) << c.typed;
        EXPECT_EQ(line(), "5|50") << c.typed;
        EXPECT_EQ(messages, c.said) << c.typed << ": " << said();
    }
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(save(w)) << said();
    EXPECT_EQ(value("select concat(0e0+discountpercent,':',0e0+discountvalue) from purchasepayments where "
                    "purchaseid='" + number(w) + "'"),
              "5:50");
}

// Two orders to the supplier on cash terms: one of two bags at 500 with a
// giro of 500 paid down and not cleared yet, one of three bags at 400 with
// nothing paid. A purchase started with 30 of freight typed first (the
// line kept as the keyboard leaves the expenses for the order box): the
// first order's number is refused as its down payment is not cleared,
// nothing of it comes in (no supplier, no line) and the box is empty
// again; the second's brings its supplier and its line and leaves the
// freight, which it has none of, and the purchase's date as they were.
// Saved: 1,230 owed, stock 1,200 and freight 30.
TEST_F(PurchaseChecksWalk, AnOrderWhoseDownPaymentIsNotClearedIsNotTakenOverAndOneWithoutExpensesLeavesThem)
{
    clerkin({});
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *o = window("purchase|purchaseorder", "frmpurchaseorderfo");
    ASSERT_NE(o, nullptr);
    newdocument(o, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(o, "2", "500");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(giro(o, "GW-9", "500", false));
    ASSERT_TRUE(save(o)) << said();
    const std::string waiting = number(o);
    EXPECT_EQ(value("select concat(kind,':',accepted,':',0e0+debit) from purchaseorderpayments where purchaseid='" +
                    waiting + "'"),
              "2:0:500");
    newdocument(o, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(o, "3", "400");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save(o)) << said();
    const std::string open = number(o);

    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    const QDate today = w->wdate->date();
    activate(w);
    key(w, Qt::Key_3, Qt::ControlModifier);
    if (w->module().sqlexpensesdetail->recordCount() == 0)
        firstline(w->wgridexpenses);
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "purchaseexpid", Q("1")));
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "debit", Q("30")));
    key(w, Qt::Key_Escape);

    messages.clear();
    typetab(w, w->worderid, waiting.c_str());
    ASSERT_EQ(messages.size(), 1) << said();
    EXPECT_TRUE(messages.first().startsWith(getstr(Q("str_dpnotaccepted")))) << said();
    EXPECT_EQ(s(w->wsupplierid->text()), "");
    EXPECT_EQ(w->module().sqlpurchasedetail->recordCount(), 0);
    EXPECT_EQ(s(w->worderid->text()), "");

    typetab(w, w->worderid, open.c_str());
    EXPECT_EQ(s(w->wsupplierid->text()), "V0008") << said();
    kit::DataSet *l = w->module().sqlpurchasedetail;
    ASSERT_EQ(l->recordCount(), 1);
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 3);
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("price"))->asFloat(), 400);
    EXPECT_EQ(w->module().sqlexpensesdetail->recordCount(), 1);
    EXPECT_EQ(w->wdate->date(), today);
    ASSERT_TRUE(save(w)) << said();
    const std::string id = number(w);
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+round(debit,2),':',0e0+round(credit,2)) order by "
                    "accountid) from journaltrans where jtid='" + id + "'"),
              "13.001:1200:0,21.002:0:1230,53.002:30:0");
    EXPECT_EQ(value("select concat(orderid,'|',date(purchasedate)=curdate()) from purchase where purchaseid='" + id +
                    "'"),
              open + "|1");
}

// Three bags received yesterday on a goods receipt (its date typed). The
// invoice made from the receipt today takes the receipt's day and
// time as its own, and its goods.
TEST_F(PurchaseChecksWalk, AGoodsReceiptGivesThePurchaseItsOwnDayAndTime)
{
    clerkin({});
    ASSERT_FALSE(HasFatalFailure());
    openmenu<tfrmprepurchasefo>("purchase|goodsreceipt");
    tfrmprepurchasefo *gr = nullptr;
    for (tfrmprepurchasefo *f : main->findChildren<tfrmprepurchasefo *>())
        if (f->objectName() == QLatin1String("frmgoodsreceiptfo"))
            gr = f;
    ASSERT_NE(gr, nullptr) << said();
    activate(gr);
    kit::SqlQuery *gh = gr->module().sqlpurchase;
    messages.clear();
    barkey(gr, Qt::Key_F1);
    ASSERT_TRUE(gh->editing()) << said();
    typetab(gr, gr->wdivision, "HO");
    typetab(gr, gr->wsupplierid, "V0008");
    pickentry(gr, "wshipment", "Pick-up");
    const QDate yesterday = QDate::currentDate().addDays(-1);
    typedate(gr, gr->wdate, yesterday);
    kit::SqlQuery *gl = gr->module().sqlpurchasedetail;
    newline(gr->wgrid);
    ASSERT_TRUE(typecell(gr->wgrid, gl->currentDisplayRow(), "productid", Q("NUT5")));
    ASSERT_TRUE(typecell(gr->wgrid, gl->currentDisplayRow(), "purchaseqty", Q("3")));
    key(gr, Qt::Key_Escape);
    messages.clear();
    barkey(gr, Qt::Key_F3);
    ASSERT_TRUE(gr->lastsaveok() && !gh->editing()) << said();
    const std::string receipt = s(gh->fieldByName(Q("purchaseid"))->asString());
    const std::string moment =
        value("select concat(date(purchasedate),' ',purchasetime) from goodsreceipt where purchaseid='" + receipt + "'");
    ASSERT_EQ(moment.substr(0, 10), s(yesterday.toString(Qt::ISODate)));

    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    typetab(w, w->wriid, receipt.c_str());
    EXPECT_EQ(w->wdate->date(), yesterday) << said();
    EXPECT_EQ(s(w->wsupplierid->text()), "V0008");
    ASSERT_TRUE(save(w)) << said();
    EXPECT_EQ(value("select concat(date(purchasedate),' ',purchasetime,'|',goodreceiptid) from purchase where "
                    "purchaseid='" + number(w) + "'"),
              moment + "|" + receipt);
    EXPECT_EQ(value("select 0e0+sum(invin) from inventory where transid='" + number(w) + "'"), "3");
}

// The clerk may not delete even his own purchases (033005) without a
// supervisor. Two bags bought; a sale took one of them out of its lot (its
// stock row stands for the sale here). F5 is refused naming the sale, and
// no supervisor is asked: no leave could let it go. The sale gone, F5 asks
// for 033005 on the purchase's number: refused, everything stays and
// nothing is logged; approved at the supervisor's own login, the purchase
// goes with its lines, stock and journal, logged under the clerk.
TEST_F(PurchaseChecksWalk, APurchaseWhoseGoodsWereTakenIsRefusedBeforeAnyRightIsAsked)
{
    clerkin({{Q("033005"), Q("False")}}, {{Q("033005"), Q("True")}, {Q("002003"), Q("True")}});
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = window("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr);
    newdocument(w, "V0008");
    ASSERT_FALSE(HasFatalFailure());
    nuts(w, "2", "500");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save(w)) << said();
    const std::string id = number(w);
    const auto rows = [&] {
        return value("select concat((select count(*) from purchase where purchaseid='" + id +
                     "'),'|',(select count(*) from purchasedetail where purchaseid='" + id +
                     "'),'|',(select count(*) from inventory where transid='" + id +
                     "'),'|',(select count(*) from journaltrans where jtid='" + id + "'))");
    };
    const std::string kept = rows();
    ASSERT_EQ(kept.substr(0, 6), "1|1|1|");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) select 'SALE-W1',now(),"
         "division,departement,supplier,productid,snproduct,0,1,invvalue,reference,datereference,3,'',0,'x','' "
         "from inventory where transid='" + id + "'");
    const auto logged = [&] {
        return value("select ifnull(group_concat(concat(userid,'|',fromtransaction,'|',summary)),'') from "
                     "logtransactions where summary like 'DELETE%'");
    };

    QString right, reference;
    {
        QObject step; // no more looking once the step is over
        onmodal([&right](QWidget &modal) { return ztest::requestrefused(&right)(modal); }, 100, &step);
        answer = QMessageBox::Yes;
        messages.clear();
        barkey(w, Qt::Key_F5);
        settle();
        QTest::qWait(300);
    }
    EXPECT_EQ(s(right), "") << "a supervisor was asked for a purchase no leave can delete";
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_usedlater"))) &&
                messages.join(u'\n').contains(Q("SALE-W1")))
        << said();
    EXPECT_EQ(rows(), kept);

    exec("delete from inventory where transid='SALE-W1'");
    script({ztest::requestrefused(&right)});
    messages.clear();
    barkey(w, Qt::Key_F5);
    settle();
    EXPECT_EQ(s(right), "033005");
    EXPECT_EQ(rows(), kept);
    EXPECT_EQ(logged(), "");

    activate(w);
    right.clear();
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    messages.clear();
    barkey(w, Qt::Key_F5);
    settle();
    EXPECT_EQ(s(right), "033005");
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(rows(), "0|0|0|0") << said();
    EXPECT_EQ(logged(), s(clerk) + "|4|DELETE TRANSACTION => ID:" + id + "; SUPPLIER:V0008; TOTAL:1,000.0");
}

} // namespace
