// The adjustment windows before the save, walked by a clerk: the types his
// rights offer him and the one a new adjustment takes by itself, the party's
// balance and open invoices as of the document's moment and in its
// currency, the invoice's balance after the amounts typed, a party that is
// not there, and the guarded actions (edit, cancel) that go to the
// supervisor. Every amount is worked out by hand from the invoices below.
#include "app/langtexts.h"
#include "tests/support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QMessageBox>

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
    // The entry of a drop-down whose text is `text`, chosen by the keys,
    // the box left with Tab.
    void pickentry(tdocframefo *w, const char *name, const char *text)
    {
        auto *list = w->findChild<QComboBox *>(Q(name));
        ASSERT_NE(list, nullptr) << name;
        const int at = list->findText(Q(text));
        ASSERT_GE(at, 0) << text << " not in " << name;
        pickrow(list, at);
        key(w, Qt::Key_Tab);
    }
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
// save posts against that type's account with no type chosen by hand.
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
    typetab(w, box(w, "wdivision"), "HO");
    typetab(w, box(w, "wcustomerid"), "C0003");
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

} // namespace
