// The payment window's own document life, typed by the keys as clerks made
// by the users window, approvals at the supervisor's own login:
// - a clerk whose payments are numbered by the division's counter and who
//   may not give up an entry alone: the number is drawn as the division is
//   entered and cannot be typed; F4 asks his supervisor, refused the entry
//   stays, approved it is given up and the number drawn stays used;
// - a clerk who may give up entries: opening the division's list gives the
//   number back while it is the last, entering the division draws it
//   again, and F4 gives it back;
// - a new payment starts due on its own day, accepted, without the edit's
//   memo; one saved without a customer, or paying nothing on any invoice,
//   is told so and stays in entry; an edit shows the edit's memo;
// - the payment type decides whether a reference, a due date and the
//   accepted mark are asked, a due date other than the day clears the mark,
//   a down payment the customer has none of holds the amount to nothing, a
//   foreign currency shows its rates, and the grid keeps a line only with
//   an amount on it.
#include "app/langtexts.h"
#include "dataentry/docframe.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PaymentWindowWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        for (const QString &a : {counted, free, supervisor})
            dropaccount(a);
    }
    std::string said() { return s(messages.join(u'\n')); }
    tdocframefo *open()
    {
        tdocframefo *w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
        if (w)
            activate(w);
        return w;
    }
    QWidget *box(tdocframefo *w, const char *name)
    {
        auto *b = w->findChild<QWidget *>(Q(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // An invoice of Toko Makmur for 30,000, two days old.
    void invoice()
    {
        exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,duedays,customerid,billto,currtrans,"
             "ratedefault,rateused,division,accepted,posted) values ('INV-W1','INV-W1',current_date - interval 2 day,"
             "'09:00:00',0,30,'C0002','C0002','IDR',1,1,'HO',1,1)");
        exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
             "salestax,netamount,departement) values (current_date - interval 2 day + interval 9 hour,'INV-W1',"
             "'INV-W1','P0001',1,'PCS',30000,30000,0,30000,'WH')");
    }
    kit::DbGrid *grid(tdocframefo *w) { return w->findChild<kit::DbGrid *>(Q("wgridpayments")); }
    // The first line of the empty grid started by a click and its invoice
    // typed; its amount too, when given.
    void firstline(tdocframefo *w, const char *invoice, const char *amount = nullptr)
    {
        kit::DbGrid *g = grid(w);
        ASSERT_NE(g, nullptr);
        activate(g);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        settle();
        ASSERT_TRUE(typecell(g, 0, "salesidref", Q(invoice)));
        if (amount) {
            ASSERT_TRUE(typecell(g, 0, "debit", Q(amount)));
        }
    }
    // F1 in the window, the division typed.
    void begin(tdocframefo *w)
    {
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
        typetab(w, box(w, "wdivision"), "HO");
    }
    std::string counter() { return value("select salespaymentidno from division where id='HO'"); }
    std::string number(tdocframefo *w) { return s(w->docmodule()->header()->fieldByName(Q("transid"))->asString()); }
    QString counted, free, supervisor;
    const QString pw = QStringLiteral("Pay#2026pw"), supervisorpw = QStringLiteral("Sup#2026pw");
};

TEST_F(PaymentWindowWalk, ADrawnNumberStaysUsedWhenTheSupervisorLetsTheEntryGoAndGoesBackOtherwise)
{
    start();
    const QString pid = QString::number(::getpid()), yes = Q("True"), no = Q("False");
    counted = Q("pwc") + pid;
    free = Q("pwf") + pid;
    supervisor = Q("pws") + pid;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, counted, pw,
                           {{Q("055013"), yes}, {Q("055007"), no}, {Q("055002"), yes}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, free, pw,
                           {{Q("055013"), yes}, {Q("055007"), yes}, {Q("055002"), yes}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{Q("055007"), yes}, {Q("002003"), yes}});
    exec("update division set salespaymentidno=40 where id='HO'");

    ASSERT_TRUE(relogin(counted, pw)) << said();
    tdocframefo *w = open();
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *h = w->docmodule()->header();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    EXPECT_EQ(counter(), "41");
    EXPECT_TRUE(number(w).find("41") != std::string::npos) << number(w);
    EXPECT_TRUE(static_cast<QLineEdit *>(box(w, "wtransid"))->isReadOnly());
    const std::string drawn = number(w);
    // F4: the supervisor asked; refused, the entry stays as it was
    QString right, reference;
    script({ztest::requestrefused(&right)});
    barkey(w, Qt::Key_F4);
    EXPECT_EQ(s(right), "055007");
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(number(w), drawn);
    // approved at his own login: given up, the number stays used
    activate(w);
    answer = QMessageBox::Yes;
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(w, Qt::Key_F4);
    settle();
    EXPECT_FALSE(h->editing()) << said();
    EXPECT_EQ(s(reference), drawn);
    EXPECT_EQ(counter(), "41");
    w->close();
    settle();

    ASSERT_TRUE(relogin(free, pw)) << said();
    w = open();
    ASSERT_NE(w, nullptr) << said();
    h = w->docmodule()->header();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    EXPECT_EQ(counter(), "42");
    // the division's list opened: the number goes back while it is the last
    auto *divisions = static_cast<QComboBox *>(box(w, "wdivision"));
    activate(divisions);
    divisions->setFocus();
    QTest::keyClick(divisions, Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_EQ(counter(), "41");
    // the same division picked in the list: drawn again; F4 (no question
    // asked of anyone) gives it back
    QAbstractItemView *list = divisions->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    EXPECT_EQ(s(divisions->currentText()), s(divisions->itemText(divisions->currentIndex())));
    EXPECT_EQ(counter(), "42");
    EXPECT_TRUE(number(w).find("42") != std::string::npos) << number(w);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    settle();
    EXPECT_FALSE(h->editing()) << said();
    EXPECT_EQ(counter(), "41");
}

TEST_F(PaymentWindowWalk, ANewPaymentIsDueOnItsDayAcceptedAndIsKeptOnlyWithACustomerAndAnAmount)
{
    invoice();
    start();
    tdocframefo *w = open();
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *h = w->docmodule()->header();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    EXPECT_EQ(h->fieldByName(Q("duedate"))->asDate(), h->fieldByName(Q("transdate"))->asDate());
    EXPECT_TRUE(static_cast<QCheckBox *>(box(w, "waccepted"))->isChecked());
    EXPECT_FALSE(box(w, "wmemoedit")->isVisible());
    typetab(w, box(w, "wdivision"), "HO");
    const std::string id = number(w); // the division's number
    ASSERT_FALSE(id.empty());
    // no customer: told, still in entry
    type(box(w, "wcustomerid"), QString());
    QTest::keyClick(box(w, "wcustomerid"), Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_customer")) + u' ' + getstr(Q("str_notblank")))) << said();
    EXPECT_TRUE(h->editing());
    // a customer, nothing paid on any invoice: told, not kept, still in entry
    typetab(w, box(w, "wcustomerid"), "C0002");
    messages.clear();
    barkey(w, Qt::Key_F3);
    settle();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_amount")) + u' ' + getstr(Q("str_notblank")))) << said();
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(value("select count(*) from receivablepayment where transid='" + id + "'"), "0");
    // 25,000 paid on the invoice: kept; edited, the edit's memo is there
    ASSERT_NO_FATAL_FAILURE(firstline(w, "INV-W1", "25000"));
    key(w, Qt::Key_Escape);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    settle();
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(value("select concat(customerid,'|',round(amount),'|',accepted,'|',duedate=transdate) from "
                    "receivablepayment where transid='" + id + "'"),
              "C0002|25000|1|1");
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << said();
    EXPECT_TRUE(box(w, "wmemoedit")->isVisible());
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    EXPECT_FALSE(h->editing());
}

TEST_F(PaymentWindowWalk, TheTypeAsksForAReferenceAndDueDateAndTheGridKeepsOnlyLinesThatPay)
{
    invoice();
    start();
    tdocframefo *w = open();
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *h = w->docmodule()->header();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, box(w, "wcustomerid"), "C0002");
    auto *accepted = static_cast<QCheckBox *>(box(w, "waccepted"));
    auto *due = static_cast<kit::DbDateEdit *>(box(w, "wduedate"));
    auto *reference = static_cast<QLineEdit *>(box(w, "wrefpayment"));
    const QDate day = h->fieldByName(Q("transdate"))->asDate();

    // a cheque: its reference, due date and mark are the user's
    ASSERT_NO_FATAL_FAILURE(pickentry(w, "wpaymentid", "Cheque"));
    EXPECT_FALSE(reference->isReadOnly());
    EXPECT_FALSE(due->isReadOnly());
    EXPECT_TRUE(accepted->isEnabled());
    typetab(w, reference, "CHQ-77");
    typedate(w, due, day.addDays(7));
    EXPECT_FALSE(accepted->isChecked());
    EXPECT_EQ(h->fieldByName(Q("accepted"))->asInteger(), 0);
    typedate(w, due, day);
    EXPECT_TRUE(accepted->isChecked());
    // cash: none of them, the reference emptied, due on the day, accepted
    typedate(w, due, day.addDays(3));
    ASSERT_NO_FATAL_FAILURE(pickentry(w, "wpaymentid", "Cash"));
    EXPECT_TRUE(reference->isReadOnly());
    EXPECT_TRUE(due->isReadOnly());
    EXPECT_FALSE(accepted->isEnabled());
    EXPECT_EQ(s(h->fieldByName(Q("refpayment"))->asString()), "");
    EXPECT_EQ(h->fieldByName(Q("duedate"))->asDate(), day);
    EXPECT_TRUE(accepted->isChecked());

    // dollars: the rates shown, the dollar's own taken; rupiah hides them
    ASSERT_NO_FATAL_FAILURE(pickentry(w, "wcurrency", "US Dollar"));
    EXPECT_TRUE(box(w, "wrateused")->isVisible());
    EXPECT_TRUE(box(w, "wratedefault")->isVisible());
    EXPECT_EQ(h->fieldByName(Q("rateused"))->asFloat(), 1);
    ASSERT_NO_FATAL_FAILURE(pickentry(w, "wcurrency", "Rupiah"));
    EXPECT_FALSE(box(w, "wrateused")->isVisible());
    EXPECT_FALSE(box(w, "wratedefault")->isVisible());

    // a line naming the invoice with nothing on it goes when the grid is
    // left; one with 10,000 stays
    ASSERT_NO_FATAL_FAILURE(firstline(w, "INV-W1"));
    QTest::mouseClick(box(w, "wmemocreate"), Qt::LeftButton);
    settle();
    kit::DbGrid *g = grid(w);
    EXPECT_EQ(g->model()->rowCount(), 0);
    ASSERT_NO_FATAL_FAILURE(firstline(w, "INV-W1", "10000"));
    QTest::mouseClick(box(w, "wmemocreate"), Qt::LeftButton);
    settle();
    EXPECT_EQ(g->model()->rowCount(), 1);
    EXPECT_FALSE(w->docmodule()->details().front()->editing());
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    settle();
    ASSERT_FALSE(h->editing()) << said();
    const std::string id = number(w);
    EXPECT_EQ(value("select concat(paymenttype,'|',refpayment,'|',accepted,'|',round(amount)) from receivablepayment "
                    "where transid='" + id + "'"),
              "1||1|10000");

    // a down payment Toko Makmur has none of: the amount is held to none
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, box(w, "wcustomerid"), "C0002");
    ASSERT_NO_FATAL_FAILURE(pickentry(w, "wpaymentid", "Down payment"));
    auto *amount = box(w, "wpayment");
    activate(amount);
    amount->setFocus();
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(amount, Q("5000"));
    key(w, Qt::Key_Tab);
    EXPECT_EQ(h->fieldByName(Q("amount"))->asFloat(), 0) << said();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    EXPECT_FALSE(h->editing());
}

} // namespace
