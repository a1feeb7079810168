// The adjustment windows before the save, walked by a clerk: the types his
// rights offer him and the one a new adjustment takes by itself, the party's
// balance and open invoices as of the document's moment and in its
// currency, the invoice's balance after the amounts typed, a party that is
// not there, and the guarded actions (edit, cancel) that go to the
// supervisor. Every amount is worked out by hand from the invoices below.
#include "app/langtexts.h"
#include "reporting/engine/universalprinter.h"
#include "support/keptprinter.h"
#include "tests/support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMessageBox>
#include <QToolButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class AdjustWindowWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
    }
    std::string said() { return s(messages.join(u'\n')); }
    // An invoice of `party` of one line of `amount` in rupiah, no tax,
    // dated `days` days back (a negative count: ahead).
    void invoice(bool receivable, const char *id, const char *party, double amount, int days)
    {
        const std::string a = std::to_string(amount), d = std::to_string(days);
        if (receivable) {
            exec(std::string("insert into sales (salesid,salesidref,salesdate,salestime,kind,duedays,customerid,"
                             "billto,currtrans,ratedefault,rateused,division,accepted,posted) values ('") +
                 id + "','" + id + "',current_date - interval " + d + " day,'09:00:00',0,30,'" + party + "','" +
                 party + "','IDR',15500,15500,'HO',1,1)");
            exec(std::string("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,"
                             "grossamount,salestax,netamount,departement) values (current_date - interval " +
                             d + " day + interval 9 hour,'") +
                 id + "','" + id + "','P0001',1,'PCS'," + a + "," + a + ",0," + a + ",'WH')");
        } else {
            exec(std::string("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,duedays,"
                             "supplierid,currtrans,ratedefault,rateused,division,accepted) values ('") +
                 id + "','" + id + "',current_date - interval " + d + " day,'09:00:00',0,30,'" + party +
                 "','IDR',15500,15500,'HO',1)");
            exec(std::string("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,"
                             "unit,price,purchasetax,departement) values (current_date - interval " +
                 d + " day + interval 9 hour,'") +
                 id + "','" + id + "','P0001',1,'PCS'," + a + ",0,'WH')");
        }
    }
    QWidget *box(tdocframefo *w, const char *name)
    {
        auto *b = w->findChild<QWidget *>(Q(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    std::string shown(tdocframefo *w, const char *name) { return s(boxtext(box(w, name))); }
    static QStringList entries(QComboBox *list)
    {
        QStringList l;
        for (int i = 0; i < list->count(); ++i)
            l << list->itemText(i);
        return l;
    }
    void makeclerk(const char *prefix, const QHash<QString, QString> &rights)
    {
        clerk = Q(prefix) + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, rights);
    }
    QString clerk, supervisor;
    const QString clerkpw = QStringLiteral("Adw#2026pw"), supervisorpw = QStringLiteral("Sup#2026pw");
};

// The types a clerk's rights offer: only those listed, the one named his
// default already chosen on a new adjustment and, locked, kept there; the
// save posts against that type's account with no type chosen by hand. The
// supplier is no longer active: the payable side takes him all the same.
TEST_F(AdjustWindowWalk, AClerkIsOfferedOnlyHisTypesAndANewAdjustmentTakesHisDefaultTypeToItsPosting)
{
    start();
    if (HasFatalFailure())
        return;
    exec("insert into salesexpenses (id,name,description,salesexpacc) values (3,'Write-off','Written off','42.004')");
    exec("insert into purchaseexpenses (id,name,description,purchaseexpacc) values "
         "(3,'Write-off','Written off','42.004')");
    invoice(true, "INV-T", "C0003", 100000, 2);
    invoice(false, "PUR-T", "V0002", 100000, 2);
    // a supplier no longer active is still one a payable adjustment takes
    exec("update supplier set isactive=0 where id='V0002'");
    const QString yes = Q("True");
    QHash<QString, QString> rights;
    for (const char *side : {"056", "036"})
        for (const char *item : {"002", "003", "005", "010", "013"})
            rights.insert(Q(side) + Q(item), yes);
    for (const char *types : {"029", "028"}) {
        rights.insert(Q(types) + Q("003"), Q("2;3"));
        rights.insert(Q(types) + Q("004"), Q("3"));
        rights.insert(Q(types) + Q("005"), yes);
    }
    makeclerk("adt", rights);
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();

    struct tcase {
        const char *menu, *window, *partybox, *invoicebox, *party, *invoice, *header, *lines, *lineid, *linetype;
        const char *journal;
    } cases[] = {
        // 1,000 more owed by the customer, the other side on the write-off
        // type's account
        {"sales|receivableadjust", "frmreceivableadjustfo", "wcustomerid", "wsalesidref", "C0003", "INV-T",
         "receivableadjust", "salesexpensesdetail", "salesid", "salesexpid", "12.001 D1000 C0, 42.004 D0 C1000"},
        {"purchase|payableadjust", "frmpayableadjustfo", "wsupplierid", "wpurchaseidref", "V0002", "PUR-T",
         "payableadjust", "purchaseexpensesdetail", "purchaseid", "purchaseexpid", "21.002 D0 C1000, 42.004 D1000 C0"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.window);
        tdocframefo *w = docwindow(c.menu, c.window);
        ASSERT_NE(w, nullptr) << said();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
        auto *types = w->findChild<QComboBox *>(Q("wexpenseid"));
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(s(entries(types).join(u'|')), "Adjustment|Write-off");
        EXPECT_EQ(s(types->currentText()), "Write-off");
        EXPECT_FALSE(types->isEnabled());
        typetab(w, box(w, "wdivision"), "HO");
        typetab(w, box(w, c.partybox), c.party);
        typetab(w, box(w, "wdebit"), "1000");
        EXPECT_EQ(shown(w, c.invoicebox), c.invoice);
        EXPECT_EQ(s(types->currentText()), "Write-off");
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << said();
        const std::string id = s(w->docmodule()->header()->fieldByName(Q("transid"))->asString());
        EXPECT_EQ(value(std::string("select expensestype from ") + c.header + " where transid='" + id + "'"), "3");
        EXPECT_EQ(value(std::string("select concat(") + c.linetype + ",'|',round(debit)) from " + c.lines +
                        " where " + c.lineid + "='" + id + "'"),
                  "3|1000");
        EXPECT_EQ(value("select group_concat(concat(accountid,' D',round(debit),' C',round(credit)) order by "
                        "accountid separator ', ') from journaltrans where jtid='" + id + "'"),
                  c.journal);
    }
}

// The customer's balance and open invoices as of the document's moment:
// the total of what is open of his invoices dated up to then (an invoice
// dated tomorrow not among them, an earlier adjustment counted), the oldest
// named first, each invoice's balance beside it and after the amounts typed;
// in dollars at the currency's rate and again at a rate typed, the rates
// shown only for another currency than the company's. A customer with no
// open invoice has none to name; one who is not there is said so.
TEST_F(AdjustWindowWalk, TheCustomersBalanceAndInvoicesAreWhatIsOpenAtTheDocumentsMomentInItsCurrency)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-1", "C0003", 155000, 3);
    invoice(true, "INV-2", "C0003", 310000, 1);
    invoice(true, "INV-3", "C0003", 77500, -1);
    tdocframefo *w = docwindow("sales|receivableadjust", "frmreceivableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *h = w->docmodule()->header();
    auto *invoices = w->findChild<QComboBox *>(Q("wsalesidref"));
    ASSERT_NE(invoices, nullptr);

    // INV-1 lowered by 15,500 first: 139,500 of it is left open
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    typetab(w, box(w, "wdivision"), "HO");
    typetab(w, box(w, "wcustomerid"), "C0003");
    // 155,000 + 310,000; tomorrow's 77,500 is not owed yet
    EXPECT_EQ(shown(w, "wbalance"), "465,000.0");
    EXPECT_EQ(s(entries(invoices).join(u'|')), "INV-1|INV-2");
    EXPECT_EQ(shown(w, "wsalesidref"), "INV-1");
    EXPECT_EQ(shown(w, "wcustomerbalance"), "155,000.0");
    EXPECT_EQ(shown(w, "wcustomername"), "Hotel Sejahtera");
    pickentry(w, "wexpenseid", "Adjustment");
    typetab(w, box(w, "wcredit"), "15500");
    EXPECT_EQ(shown(w, "wcurbalance"), "139,500.0");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    // shown saved, it leaves itself out of what was open before it, and
    // the invoice it names, still open, is offered once
    EXPECT_EQ(shown(w, "wbalance"), "465,000.0");
    EXPECT_EQ(s(entries(invoices).join(u'|')), "INV-1|INV-2");
    EXPECT_EQ(shown(w, "wsalesidref"), "INV-1");
    EXPECT_EQ(shown(w, "wcustomerbalance"), "155,000.0");
    EXPECT_EQ(shown(w, "wcurbalance"), "139,500.0");

    // the next one sees it; the second invoice chosen shows its own
    // balance, after each amount typed
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    for (QWidget *rate : {box(w, "wrateused"), box(w, "wratedefault")})
        EXPECT_FALSE(rate->isVisible()) << s(rate->objectName());
    typetab(w, box(w, "wdivision"), "HO");
    typetab(w, box(w, "wcustomerid"), "C0003");
    EXPECT_EQ(shown(w, "wbalance"), "449,500.0");
    EXPECT_EQ(shown(w, "wsalesidref"), "INV-1");
    EXPECT_EQ(shown(w, "wcustomerbalance"), "139,500.0");
    pickentry(w, "wsalesidref", "INV-2");
    EXPECT_EQ(shown(w, "wcustomerbalance"), "310,000.0");
    // tomorrow's invoice typed: not one it may name; said, the box back on
    // the invoice named
    messages.clear();
    typetab(w, invoices, "INV-3");
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_invoicenotopen")))) << said();
    EXPECT_EQ(shown(w, "wsalesidref"), "INV-2");
    EXPECT_EQ(shown(w, "wcustomerbalance"), "310,000.0");
    typetab(w, box(w, "wdebit"), "1000");
    EXPECT_EQ(shown(w, "wcurbalance"), "311,000.0");
    typetab(w, box(w, "wcredit"), "500");
    EXPECT_EQ(shown(w, "wcurbalance"), "310,500.0");

    // in dollars at the dollar's rate (1 against 15,500 rupiah): the
    // rates shown, the balances divided by 15,500, the oldest invoice named
    // again
    pickentry(w, "wcurrency", "US Dollar");
    for (QWidget *rate : {box(w, "wrateused"), box(w, "wratedefault")})
        EXPECT_TRUE(rate->isVisible()) << s(rate->objectName());
    EXPECT_EQ(h->fieldByName(Q("rateused"))->asFloat(), 1);
    EXPECT_EQ(h->fieldByName(Q("ratedefault"))->asFloat(), 15500);
    EXPECT_EQ(shown(w, "wbalance"), "29.0");
    EXPECT_EQ(shown(w, "wsalesidref"), "INV-1");
    EXPECT_EQ(shown(w, "wcustomerbalance"), "9.0");
    // a rate of 2 typed: twice as many dollars
    pickentry(w, "wsalesidref", "INV-2");
    typetab(w, box(w, "wrateused"), "2");
    EXPECT_EQ(shown(w, "wbalance"), "58.0");
    EXPECT_EQ(shown(w, "wsalesidref"), "INV-1");
    EXPECT_EQ(shown(w, "wcustomerbalance"), "18.0");
    // back to rupiah: the rates hidden again
    pickentry(w, "wcurrency", "Rupiah");
    for (QWidget *rate : {box(w, "wrateused"), box(w, "wratedefault")})
        EXPECT_FALSE(rate->isVisible()) << s(rate->objectName());

    // a customer with nothing open: no invoice to name, nothing owed
    typetab(w, box(w, "wcustomerid"), "C0002");
    EXPECT_EQ(shown(w, "wcustomername"), "Toko Makmur");
    EXPECT_EQ(shown(w, "wbalance"), "0.0");
    EXPECT_EQ(invoices->count(), 0);
    EXPECT_EQ(shown(w, "wsalesidref"), "");
    EXPECT_EQ(shown(w, "wcustomerbalance"), "0.0");

    // one who is not there, and one no longer active: said, the focus
    // kept in the box, nothing shown of anyone
    exec("update customer set isactive=0 where id='C0003'");
    for (const char *nobody : {"C9999", "C0003"}) {
        SCOPED_TRACE(nobody);
        messages.clear();
        typetab(w, box(w, "wcustomerid"), nobody);
        EXPECT_EQ(said(), std::string(nobody) + s(getstr(Q("str_notfound"))));
        EXPECT_EQ(QApplication::focusWidget(), box(w, "wcustomerid"));
        EXPECT_EQ(shown(w, "wcustomername"), "");
        EXPECT_EQ(shown(w, "wbalance"), "0.0");
        EXPECT_EQ(invoices->count(), 0);
    }
    // the box emptied and left: no customer to look for, nothing said
    messages.clear();
    type(box(w, "wcustomerid"), QString());
    QTest::keyClick(box(w, "wcustomerid"), Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    EXPECT_EQ(said(), "");
    EXPECT_NE(QApplication::focusWidget(), box(w, "wcustomerid"));
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    EXPECT_FALSE(h->editing()) << said();
}

// A clerk who may not edit his own adjustment nor cancel an entry without
// asking: the edit goes to the supervisor (refused: nothing happens;
// approved at the supervisor's own login: in entry, its audit row
// written); a cancel too, and one approved keeps the number drawn. His list
// holds only his own adjustments.
TEST_F(AdjustWindowWalk, EditAndCancelWithoutTheClerksRightsGoToTheSupervisorAndHisListHoldsOnlyHisOwn)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-R0", "C0003", 100000, 3);
    invoice(true, "INV-R", "C0003", 200000, 2);
    // someone else's adjustment, saved first by the walk's own user
    tdocframefo *w = docwindow("sales|receivableadjust", "frmreceivableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    typetab(w, box(w, "wdivision"), "HO");
    typetab(w, box(w, "wcustomerid"), "C0003");
    pickentry(w, "wexpenseid", "Adjustment");
    typetab(w, box(w, "wdebit"), "700");
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    const std::string theirs = s(w->docmodule()->header()->fieldByName(Q("transid"))->asString());

    const QString yes = Q("True"), no = Q("False");
    makeclerk("adr", {{Q("056002"), no}, {Q("056003"), no}, {Q("056005"), yes}, {Q("056007"), no},
                      {Q("056013"), yes}});
    supervisor = Q("ads") + QString::number(::getpid());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{Q("056003"), yes}, {Q("056007"), yes}, {Q("002003"), yes}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    w = docwindow("sales|receivableadjust", "frmreceivableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *h = w->docmodule()->header();
    EXPECT_EQ(h->recordCount(), 0);

    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    // a new one has no memo of an edit yet
    EXPECT_FALSE(box(w, "wmemoedit")->isVisible());
    typetab(w, box(w, "wdivision"), "HO");
    typetab(w, box(w, "wcustomerid"), "C0003");
    // the later of the hotel's two invoices
    pickentry(w, "wsalesidref", "INV-R");
    pickentry(w, "wexpenseid", "Adjustment");
    typetab(w, box(w, "wcredit"), "300");
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    const std::string mine = s(h->fieldByName(Q("transid"))->asString());
    ASSERT_NE(mine, theirs);
    // only his own in his list
    EXPECT_EQ(h->recordCount(), 1);
    const auto edits = [&] {
        return value("select count(*) from logtransactions where summary like 'EDIT TRANSACTION => ID:" + mine +
                     ";%'");
    };

    // the edit of his own: refused by Escape, nothing; approved, in entry
    QString right, reference;
    script({ztest::requestrefused(&right)});
    barkey(w, Qt::Key_F2);
    EXPECT_EQ(s(right), "056003");
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(edits(), "0");
    activate(w);
    right.clear();
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << said();
    EXPECT_EQ(s(right), "056003");
    EXPECT_EQ(s(reference), mine);
    EXPECT_EQ(edits(), "1");
    EXPECT_TRUE(box(w, "wmemoedit")->isVisible());
    // in entry it still names its own invoice, not the first open one
    EXPECT_EQ(shown(w, "wsalesidref"), "INV-R");

    // the cancel: refused, still in entry; approved, back to the list
    activate(w);
    right.clear();
    answer = QMessageBox::Yes;
    script({ztest::requestrefused(&right)});
    barkey(w, Qt::Key_F4);
    EXPECT_EQ(s(right), "056007");
    EXPECT_TRUE(h->editing());
    activate(w);
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(w, Qt::Key_F4);
    EXPECT_FALSE(h->editing()) << said();
    EXPECT_EQ(value("select credit from receivableadjust where transid='" + mine + "'"), "300");

    // a new entry cancelled with the supervisor's leave keeps its number
    const std::string counter = "select receivableadjustidno from division where id='HO'";
    activate(w);
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    typetab(w, box(w, "wdivision"), "HO");
    const std::string drawn = value(counter);
    ASSERT_FALSE(s(h->fieldByName(Q("transid"))->asString()).empty());
    right.clear();
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(w, Qt::Key_F4);
    EXPECT_EQ(s(right), "056007");
    EXPECT_FALSE(h->editing()) << said();
    EXPECT_EQ(value(counter), drawn);
}

// Numbers: drawn from the division's counter when the division is entered,
// given back when its list is opened while still the counter's last and
// drawn again when it is chosen; a number another user drew in between
// stays, and a cancel gives none back then. A clerk without automatic
// numbering types his own, and one already used is refused.
TEST_F(AdjustWindowWalk, ANumberDrawnGoesBackOnlyWhileItIsTheLastAndATypedNumberInUseIsRefused)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-N", "C0003", 50000, 2);
    const std::string counter = "select receivableadjustidno from division where id='HO'";
    tdocframefo *w = docwindow("sales|receivableadjust", "frmreceivableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *h = w->docmodule()->header();
    const auto number = [&h] { return s(h->fieldByName(Q("transid"))->asString()); };
    auto *transid = qobject_cast<QLineEdit *>(box(w, "wtransid"));
    auto *divisions = w->findChild<QComboBox *>(Q("wdivision"));
    ASSERT_TRUE(transid && divisions);
    const long long before = std::stoll(value(counter));

    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    EXPECT_TRUE(transid->isReadOnly());
    typetab(w, divisions, "HO");
    const std::string first = number();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(std::stoll(value(counter)), before + 1);
    // the list opened: the number goes back; the division chosen in it
    // by a click: drawn again
    const auto openlist = [&] {
        activate(w);
        divisions->setFocus();
        QTest::keyClick(divisions, Qt::Key_Down, Qt::AltModifier);
        QApplication::processEvents();
        ASSERT_TRUE(divisions->view()->isVisible());
    };
    const auto clickdivision = [&](const char *id) {
        // the list shows the divisions by their descriptions
        QAbstractItemView *list = divisions->view();
        const int row = divisions->findText(QString::fromStdString(
            value(std::string("select description from division where id='") + id + "'")));
        ASSERT_GE(row, 0) << id;
        const QRect at = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
        QApplication::processEvents();
        key(w, Qt::Key_Tab);
    };
    openlist();
    EXPECT_EQ(std::stoll(value(counter)), before);
    clickdivision("HO");
    EXPECT_EQ(number(), first);
    EXPECT_EQ(std::stoll(value(counter)), before + 1);
    // another user draws the next: this one is not given back, and the
    // division chosen again draws a fresh one after his
    exec("update division set receivableadjustidno=receivableadjustidno+1 where id='HO'");
    openlist();
    EXPECT_EQ(std::stoll(value(counter)), before + 2);
    clickdivision("HO");
    EXPECT_EQ(std::stoll(value(counter)), before + 3);
    EXPECT_NE(number(), first);
    EXPECT_FALSE(number().empty());
    // and once he has drawn again, the cancel gives none back either
    exec("update division set receivableadjustidno=receivableadjustidno+1 where id='HO'");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(std::stoll(value(counter)), before + 4);

    // one saved under its drawn number, for the clerk to run into
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    typetab(w, divisions, "HO");
    typetab(w, box(w, "wcustomerid"), "C0003");
    pickentry(w, "wexpenseid", "Adjustment");
    typetab(w, box(w, "wdebit"), "100");
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    const std::string used = number();

    const QString yes = Q("True");
    makeclerk("adn", {{Q("056002"), yes}, {Q("056003"), yes}, {Q("056007"), yes}, {Q("056013"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    w = docwindow("sales|receivableadjust", "frmreceivableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    h = w->docmodule()->header();
    transid = qobject_cast<QLineEdit *>(box(w, "wtransid"));
    ASSERT_NE(transid, nullptr);
    const std::string drawn = value(counter);
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    EXPECT_FALSE(transid->isReadOnly());
    typetab(w, box(w, "wdivision"), "HO");
    EXPECT_EQ(value(counter), drawn);
    EXPECT_EQ(number(), "");
    messages.clear();
    typetab(w, transid, used.c_str());
    EXPECT_EQ(said(), s(getstr(Q("str_transidexists"))));
    EXPECT_EQ(number(), "");
    typetab(w, transid, "RA-BYHAND-1");
    typetab(w, box(w, "wcustomerid"), "C0003");
    pickentry(w, "wexpenseid", "Adjustment");
    typetab(w, box(w, "wcredit"), "100");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    EXPECT_EQ(value("select concat(customerid,'|',round(credit),'|',usercreate) from receivableadjust where "
                    "transid='RA-BYHAND-1'"),
              "C0003|100|" + s(clerk));
    EXPECT_EQ(value(counter), drawn);
}

// Printing an adjustment already printed, without the right to print again,
// asks the supervisor each time: refused, nothing is printed; approved at
// his own login, it prints and the request is marked done, serving once.
TEST_F(AdjustWindowWalk, PrintingAPrintedAdjustmentAgainAsksTheSupervisorEachTimeAndAnApprovalServesOnce)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(false, "PUR-P", "V0002", 80000, 2);
    const QString yes = Q("True");
    makeclerk("adp", {{Q("036002"), yes}, {Q("036003"), yes}, {Q("036007"), yes}, {Q("036010"), yes},
                      {Q("036012"), Q("False")}, {Q("036013"), yes}});
    supervisor = Q("adq") + QString::number(::getpid());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{Q("036012"), yes}, {Q("002003"), yes}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    tdocframefo *w = docwindow("purchase|payableadjust", "frmpayableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *h = w->docmodule()->header();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    typetab(w, box(w, "wdivision"), "HO");
    typetab(w, box(w, "wsupplierid"), "V0002");
    pickentry(w, "wexpenseid", "Adjustment");
    typetab(w, box(w, "wcredit"), "5000");
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    const std::string id = s(h->fieldByName(Q("transid"))->asString());

    auto printer = std::make_shared<ztest::KeptPrinter>();
    struct Restore {
        std::shared_ptr<PrintSystem> before;
        ~Restore() { tuniversalprinter::setprintsystem(before); }
    } restore{tuniversalprinter::setprintsystem(printer)};
    const auto print = [&](std::deque<std::function<bool(QWidget &)>> steps) {
        activate(w);
        script(std::move(steps), 200);
        barkey(w, Qt::Key_F6);
        settle();
        activate(w);
    };
    const auto printed = [&] { return value("select printed from payableadjust where transid='" + id + "'"); };
    const auto requests = [&] {
        return value("select ifnull(group_concat(concat_ws('|',kind,reference,approved,done) order by id),'') "
                     "from authorityrequest");
    };
    // the first print asks nobody and marks it printed
    print({printaction("Printer")});
    ASSERT_EQ(printer->jobs.size(), 1u) << said();
    EXPECT_EQ(printed(), "1");
    EXPECT_EQ(requests(), "");
    // again: refused, nothing printed
    QString right, reference;
    print({ztest::requestrefused(&right)});
    EXPECT_EQ(s(right), "036012");
    EXPECT_EQ(printer->jobs.size(), 1u);
    // approved: printed, the request done
    right.clear();
    print({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference), printaction("Printer")});
    EXPECT_EQ(s(right), "036012");
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(printer->jobs.size(), 2u) << said();
    EXPECT_EQ(requests(), "036012|" + id + "|1|1");
    // and the next time asked again
    right.clear();
    print({ztest::requestrefused(&right)});
    EXPECT_EQ(s(right), "036012");
    EXPECT_EQ(printer->jobs.size(), 2u);
}

// A clerk kept to his division: his list holds only its adjustments, the
// division box is locked on it, and a new one is numbered from its counter.
// A customer outside his groups is not found; the finder opened by Return
// in the empty box gives the one picked there.
TEST_F(AdjustWindowWalk, AClerkKeptToHisDivisionSeesOnlyItsAdjustmentsAndNumbersFromItsCounter)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-D", "C0003", 90000, 2);
    invoice(true, "INV-D2", "C0002", 120000, 2);
    tdocframefo *w = docwindow("sales|receivableadjust", "frmreceivableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    std::map<std::string, std::string> saved; // division: number
    for (const auto &[division, customer] : {std::pair{"HO", "C0003"}, std::pair{"BR", "C0002"}}) {
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
        // picked by the keys on its description (typed letters would go on
        // the box's search of the first ones within its interval)
        const std::string name = value(std::string("select description from division where id='") + division + "'");
        pickentry(w, "wdivision", name.c_str());
        // the first at the day's start, so that the list holds it first
        if (std::string(division) == "HO")
            typetab(w, box(w, "wtime"), "00:00:01");
        typetab(w, box(w, "wcustomerid"), customer);
        pickentry(w, "wexpenseid", "Adjustment");
        typetab(w, box(w, "wdebit"), "250");
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << said();
        saved[division] = s(w->docmodule()->header()->fieldByName(Q("transid"))->asString());
    }
    EXPECT_EQ(saved["BR"].rfind("B/RA-", 0), 0u) << saved["BR"];
    // the list walked back and forth by the bar's arrows: each shows its
    // own customer, invoice and balances
    struct tshown {
        const char *button, *number, *name, *invoice, *before, *after;
    } const steps[] = {
        {"fprev", "HO", "Hotel Sejahtera", "INV-D", "90,000.0", "90,250.0"},
        {"fnext", "BR", "Toko Makmur", "INV-D2", "120,000.0", "120,250.0"},
    };
    for (const tshown &step : steps) {
        SCOPED_TRACE(step.button);
        auto *arrow = w->findChild<QToolButton *>(Q(step.button));
        ASSERT_NE(arrow, nullptr);
        activate(w);
        QTest::mouseClick(arrow, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(s(w->docmodule()->header()->fieldByName(Q("transid"))->asString()), saved[step.number]);
        EXPECT_EQ(shown(w, "wcustomername"), step.name);
        EXPECT_EQ(shown(w, "wsalesidref"), step.invoice);
        EXPECT_EQ(shown(w, "wcustomerbalance"), step.before);
        EXPECT_EQ(shown(w, "wcurbalance"), step.after);
    }

    const QString yes = Q("True");
    makeclerk("adv", {{Q("056002"), yes}, {Q("056007"), yes}, {Q("056013"), yes}, {Q("003002"), Q("BR")},
                      {Q("003003"), yes}, {Q("023001"), Q("WHOLESALE")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    w = docwindow("sales|receivableadjust", "frmreceivableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *h = w->docmodule()->header();
    ASSERT_EQ(h->recordCount(), 1);
    EXPECT_EQ(s(h->fieldByName(Q("transid"))->asString()), saved["BR"]);
    const std::string counter = "select receivableadjustidno from division where id='BR'";
    const long long before = std::stoll(value(counter));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << said();
    EXPECT_FALSE(box(w, "wdivision")->isEnabled());
    EXPECT_EQ(s(h->fieldByName(Q("division"))->asString()), "BR");
    EXPECT_EQ(std::stoll(value(counter)), before + 1);
    EXPECT_EQ(s(h->fieldByName(Q("transid"))->asString()).rfind("B/RA-", 0), 0u);
    // his customers are the wholesale ones: the hotel is not there for him
    messages.clear();
    typetab(w, box(w, "wcustomerid"), "C0003");
    EXPECT_EQ(said(), "C0003" + s(getstr(Q("str_notfound"))));
    EXPECT_EQ(shown(w, "wbalance"), "0.0");
    // Return in the emptied box opens the finder; the shop picked there
    type(box(w, "wcustomerid"), QString());
    QTest::keyClick(box(w, "wcustomerid"), Qt::Key_Delete);
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("C0002"), picked);
    messages.clear();
    key(w, Qt::Key_Return);
    settle();
    EXPECT_TRUE(*picked) << said();
    EXPECT_EQ(s(h->fieldByName(Q("customerid"))->asString()), "C0002");
    EXPECT_EQ(shown(w, "wcustomername"), "Toko Makmur");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    EXPECT_FALSE(h->editing()) << said();
    EXPECT_EQ(std::stoll(value(counter)), before);
}

} // namespace
