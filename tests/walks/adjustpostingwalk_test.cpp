// Adjustments through their windows, each row worked out by hand: a clerk
// raises an invoice of 350,000 by 150,000 (one line, two journal lines, the
// invoice owed 500,000), prints it (marked printed, the clerk its last
// editor), edits it into a decrease of 350,000 (the audit row holds what it
// was, the journal replaced, the invoice paid in full by it) and deletes it
// (its audit row, line, journal and mark gone, the invoice open again). A
// save the database refuses, then the same save once it takes it, in
// dollars.
#include "app/langtexts.h"
#include "dataentry/frmreqauhority.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "reporting/engine/universalprinter.h"
#include "support/keptprinter.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class AdjustPostingWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    QString clerk;
    std::string said() { return s(messages.join(u'\n')); }
    // An invoice of `party` on the books since yesterday: one line of
    // `amount`, no tax, in `currency` at its rates.
    void invoice(bool receivable, const char *id, const char *party, double amount, const char *currency = "IDR",
                 double ratedefault = 15500, double rateused = 15500)
    {
        const std::string cur = std::string("'") + currency + "'," + std::to_string(ratedefault) + "," +
                                std::to_string(rateused);
        const std::string a = std::to_string(amount);
        if (receivable) {
            exec(std::string("insert into sales (salesid,salesidref,salesdate,salestime,kind,duedays,customerid,"
                             "billto,currtrans,ratedefault,rateused,division,accepted,posted) values ('") +
                 id + "','" + id + "',current_date - interval 1 day,'09:00:00',0,30,'" + party + "','" + party +
                 "'," + cur + ",'HO',1,1)");
            exec(std::string("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,"
                             "grossamount,salestax,netamount,departement) values (current_date - interval 15 hour,'") +
                 id + "','" + id + "','P0001',1,'PCS'," + a + "," + a + ",0," + a + ",'WH')");
        } else {
            exec(std::string("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,duedays,"
                             "supplierid,currtrans,ratedefault,rateused,division,accepted) values ('") +
                 id + "','" + id + "',current_date - interval 1 day,'09:00:00',0,30,'" + party + "'," + cur +
                 ",'HO',1)");
            exec(std::string("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,"
                             "unit,price,purchasetax,departement) values (current_date - interval 15 hour,'") +
                 id + "','" + id + "','P0001',1,'PCS'," + a + ",0,'WH')");
        }
    }
    // The journal of a document: account D debit C credit, by account.
    std::string journal(const std::string &jtid)
    {
        return value("select ifnull(group_concat(concat(accountid,' D',round(debit,2)+0e0,' C',round(credit,2)+0e0) "
                     "order by accountid separator ', '),'') from journaltrans where jtid='" + jtid + "'");
    }
    std::string current(tdocframefo *w) { return s(w->docmodule()->header()->fieldByName(Q("transid"))->asString()); }
    // Text typed into each box of the window, each left with Tab.
    void typeboxes(tdocframefo *w, const std::vector<std::pair<const char *, const char *>> &boxes)
    {
        for (const auto &[box, text] : boxes) {
            auto *e = w->findChild<QWidget *>(Q(box));
            ASSERT_NE(e, nullptr) << box;
            type(e, Q(text));
            if (!*text)
                QTest::keyClick(e, Qt::Key_Delete); // the box emptied
            key(w, Qt::Key_Tab);
        }
    }
    void pick(tdocframefo *w, const char *box, const char *text)
    {
        auto *list = w->findChild<QComboBox *>(Q(box));
        ASSERT_NE(list, nullptr) << box;
        activate(list);
        list->setFocus();
        for (int i = 0; i < list->count() && !list->currentText().contains(Q(text)); ++i)
            key(w, Qt::Key_Down);
        for (int i = 0; i < list->count() && !list->currentText().contains(Q(text)); ++i)
            key(w, Qt::Key_Up);
        key(w, Qt::Key_Tab);
        ASSERT_TRUE(list->currentText().contains(Q(text))) << s(list->currentText());
    }
};

// Both sides: a clerk's increase, its print, its edit into a decrease that
// settles the invoice and its delete, each seen in the rows it leaves.
TEST_F(AdjustPostingWalk, AClerksAdjustmentPostsTwoLinesAndItsPrintEditAndDeleteAreItsOwnAndTakenBack)
{
    start();
    if (HasFatalFailure())
        return;
    clerk = QStringLiteral("adj") + QString::number(::getpid());
    const QString pw = QStringLiteral("Adj#2026pw"), yes = QStringLiteral("True"), no = QStringLiteral("False");
    QHash<QString, QString> rights;
    for (const char *side : {"056", "036"})
        for (const auto &[item, value] : std::vector<std::pair<const char *, QString>>{
                 {"002", yes}, {"003", yes}, {"004", no}, {"005", yes}, {"006", no}, {"010", yes}, {"012", no},
                 {"013", yes}})
            rights.insert(Q(side) + Q(item), value);
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, rights);
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    const std::string today = s(QDate::currentDate().toString(Qt::ISODate));
    const std::string who = s(clerk);

    struct tcase {
        bool receivable;
        const char *party, *partyname, *invoice, *table, *key, *lines, *lineid, *lineref, *linetype;
        const char *menu, *window, *partybox, *invoicebox, *openbox, *textkey;
        int log;
        const char *raised, *lowered;
    } cases[] = {
        {true, "C0003", "Hotel Sejahtera", "INV-A", "sales", "salesid", "salesexpensesdetail", "salesid", "salesidref",
         "salesexpid", "sales|receivableadjust", "frmreceivableadjustfo", "wcustomerid", "wsalesidref",
         "wcustomerbalance", "str_receivableadjust", 13,
         // the receivable up by 150,000 against the type's account, then
         // down by 350,000
         "12.001 D150000 C0, 59.001 D0 C150000", "12.001 D0 C350000, 59.001 D350000 C0"},
        {false, "V0002", "CV Elektro Jaya", "PUR-A", "purchase", "purchaseid", "purchaseexpensesdetail",
         "purchaseid", "purchaseidref", "purchaseexpid", "purchase|payableadjust", "frmpayableadjustfo",
         "wsupplierid", "wpurchaseidref", "wsupplierbalance", "str_payableadjust", 7,
         "21.002 D0 C150000, 59.001 D150000 C0", "21.002 D350000 C0, 59.001 D0 C350000"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.invoice);
        invoice(c.receivable, c.invoice, c.party, 350000);
        const auto mark = [&] {
            return value(std::string("select concat(paidinfull,'|',ifnull(date(paidinfulldate),''),'|',paidinfullref) "
                                     "from ") + c.table + " where " + c.key + "='" + c.invoice + "'");
        };
        const auto line = [&](const std::string &id) {
            return value(std::string("select ifnull(group_concat(concat_ws('|',kind,") + c.lineref + "," +
                         c.linetype + ",round(debit),round(credit),memo,currtrans,round(ratedefault),round(rateused)," +
                         "date(transdate),usercreate,useredit)),'') from " + c.lines + " where " + c.lineid + "='" +
                         id + "'");
        };
        const auto journaltexts = [&](const std::string &id) {
            return value("select group_concat(distinct concat_ws('|',reftransaction,memo,division,date(jtdate),"
                         "usercreate,useredit)) from journaltrans where jtid='" + id + "'");
        };
        const auto header = [&](const std::string &id) {
            return value(std::string("select concat_ws('|',printed,usercreate,useredit) from ") +
                         (c.receivable ? "receivableadjust" : "payableadjust") + " where transid='" + id + "'");
        };
        const auto audit = [&](const char *verb) {
            return value(std::string("select ifnull(group_concat(summary),'') from logtransactions where "
                                     "fromtransaction=") + std::to_string(c.log) + " and userid='" + who +
                         "' and summary like '" + verb + "%'");
        };
        const std::string head = s(getstr(Q(c.textkey)));

        // raised by 150,000 with a memo typed
        tdocframefo *w = docwindow(c.menu, c.window);
        ASSERT_NE(w, nullptr) << said();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
        typeboxes(w, {{"wdivision", "HO"}, {c.partybox, c.party}, {c.invoicebox, c.invoice},
                      {"wexpenseid", "Adjustment"}, {"wdebit", "150000"}, {"wmemocreate", "first memo"}});
        if (HasFatalFailure())
            return;
        EXPECT_EQ(s(boxtext(w->findChild<QWidget *>(Q(c.openbox)))), "350,000.0");
        EXPECT_EQ(s(boxtext(w->findChild<QWidget *>(Q("wcurbalance")))), "500,000.0");
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << said();
        const std::string a = current(w);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(header(a), "0|" + who + "|");
        EXPECT_EQ(line(a), std::string("1|") + c.invoice + "|2|150000|0|first memo|IDR|15500|15500|" + today + "|" +
                               who + "|");
        EXPECT_EQ(journal(a), c.raised);
        // the receivable's journal names the customer, the payable's
        // takes the memo typed
        EXPECT_EQ(journaltexts(a), head + ": " + c.invoice + "|" +
                                       (c.receivable ? head + ": " + c.partyname : std::string("first memo")) +
                                       "|HO|" + today + "|" + who + "|");
        EXPECT_EQ(mark(), "0||");

        // a new document sees the invoice owed 500,000; cancelled
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
        typeboxes(w, {{"wdivision", "HO"}, {c.partybox, c.party}, {c.invoicebox, c.invoice}});
        if (HasFatalFailure())
            return;
        EXPECT_EQ(s(boxtext(w->findChild<QWidget *>(Q(c.openbox)))), "500,000.0");
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        ASSERT_FALSE(w->docmodule()->header()->editing()) << said();
        ASSERT_TRUE(w->opendocument(QString::fromStdString(a)));

        // printed on the shop's printer: marked, the clerk its last editor
        auto printer = std::make_shared<ztest::KeptPrinter>();
        struct Restore {
            std::shared_ptr<PrintSystem> before;
            ~Restore() { tuniversalprinter::setprintsystem(before); }
        } restore{tuniversalprinter::setprintsystem(printer)};
        script({[](QWidget &modal) {
                   if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
                       return false;
                   bool chosen = false;
                   EXPECT_TRUE(chooseaction(modal, "Printer", &chosen) && chosen);
                   QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
                   return true;
               }},
               200);
        barkey(w, Qt::Key_F6);
        settle();
        activate(w);
        ASSERT_EQ(printer->jobs.size(), 1u) << said();
        const QString sheet = appdir.filePath(QString::fromStdString(std::string("walk-adjust-") + c.invoice + ".pdf"));
        {
            QFile f(sheet);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(printer->jobs[0]);
        }
        const QString text = pdftext(sheet);
        for (const std::string &part : {a, std::string(c.invoice), std::string(c.partyname), std::string("150,000")})
            EXPECT_TRUE(text.contains(QString::fromStdString(part))) << part << "\n" << s(text);
        EXPECT_EQ(header(a), "1|" + who + "|" + who);

        // edited into a decrease of all 350,000: the audit row holds the
        // document as it was, the journal is replaced, the invoice paid
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F2);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
        EXPECT_EQ(audit("EDIT"), "EDIT TRANSACTION => ID:" + a + "; ADJUSTED:" + c.invoice +
                                     "; TYPE:Adjustment; DEBET:150,000.0; CREDIT:0.0");
        typeboxes(w, {{"wdebit", "0"}, {"wcredit", "350000"}, {"wmemoedit", "second memo"}});
        if (HasFatalFailure())
            return;
        EXPECT_EQ(s(boxtext(w->findChild<QWidget *>(Q("wcurbalance")))), "0.0");
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << said();
        EXPECT_EQ(line(a), std::string("1|") + c.invoice + "|2|0|350000|second memo|IDR|15500|15500|" + today + "|" +
                               who + "|" + who);
        EXPECT_EQ(journal(a), c.lowered);
        EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + a + "'"), "2");
        EXPECT_EQ(journaltexts(a), head + ": " + c.invoice + "|" +
                                       (c.receivable ? head + ": " + c.partyname : std::string("second memo")) +
                                       "|HO|" + today + "|" + who + "|" + who);
        EXPECT_EQ(mark(), "1|" + today + "|" + a);

        // deleted: its audit row, its line, journal and mark gone; a new
        // document finds the invoice open for 350,000 again
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F5);
        QApplication::processEvents();
        EXPECT_EQ(value(std::string("select count(*) from ") + (c.receivable ? "receivableadjust" : "payableadjust") +
                        " where transid='" + a + "'"),
                  "0")
            << said();
        EXPECT_EQ(audit("DELETE"), "DELETE TRANSACTION => ID:" + a + "; ADJUSTED:" + c.invoice +
                                       "; TYPE:Adjustment; DEBET:0.0; CREDIT:350,000.0");
        EXPECT_EQ(line(a), "");
        EXPECT_EQ(journal(a), "");
        EXPECT_EQ(mark(), "0||");
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
        typeboxes(w, {{"wdivision", "HO"}, {c.partybox, c.party}});
        if (HasFatalFailure())
            return;
        auto *invoices = w->findChild<QComboBox *>(Q(c.invoicebox));
        ASSERT_NE(invoices, nullptr);
        EXPECT_GE(invoices->findText(Q(c.invoice)), 0);
        typeboxes(w, {{c.invoicebox, c.invoice}});
        EXPECT_EQ(s(boxtext(w->findChild<QWidget *>(Q(c.openbox)))), "350,000.0");
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
    }
}

// A save the database refuses (a journal line it will not take) writes
// nothing, says the database's own text and leaves the document in entry
// with the party's box focused; once the database takes it, the same save
// writes the header, the one line and both journal lines. In dollars the
// journal is the amounts times 15,500 / 1, the line the dollars at both
// rates, an increase and a decrease typed together. The next one refused
// and cancelled gives its number back.
TEST_F(AdjustPostingWalk, ASaveTheDatabaseRefusesWritesNothingAndTheSameSaveLaterWritesItAllInDollars)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-U", "C0003", 1000, "USD", 15500, 1);
    tdocframefo *w = docwindow("sales|receivableadjust", "frmreceivableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    typeboxes(w, {{"wdivision", "HO"}, {"wcustomerid", "C0003"}});
    if (HasFatalFailure())
        return;
    pick(w, "wcurrency", "US Dollar");
    if (HasFatalFailure())
        return;
    typeboxes(w, {{"wsalesidref", "INV-U"}, {"wexpenseid", "Adjustment"}, {"wdebit", "50"}, {"wcredit", "80"}});
    if (HasFatalFailure())
        return;
    EXPECT_EQ(s(boxtext(w->findChild<QWidget *>(Q("wcustomerbalance")))), "1,000.0");
    EXPECT_EQ(s(boxtext(w->findChild<QWidget *>(Q("wcurbalance")))), "970.0");
    const std::string a = current(w);
    ASSERT_FALSE(a.empty());
    {
        ztest::RawConnection raw(db.toStdString());
        raw.exec("create trigger walkrefuse before insert on journaltrans for each row begin if new.jtid='" + a +
                 "' then signal sqlstate '45000' set message_text='journal closed for the walk'; end if; end");
    }
    const auto written = [&] {
        return value("select concat((select count(*) from receivableadjust where transid='" + a +
                     "'),'|',(select count(*) from salesexpensesdetail where salesid='" + a +
                     "'),'|',(select count(*) from journaltrans where jtid='" + a + "'))");
    };
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(messages.join(u'\n').contains(Q("journal closed for the walk"))) << said();
    EXPECT_TRUE(w->docmodule()->header()->editing());
    EXPECT_EQ(written(), "0|0|0");
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QWidget *>(Q("wcustomerid")))
        << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : std::string("none"));

    exec("drop trigger walkrefuse");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    EXPECT_EQ(current(w), a);
    EXPECT_EQ(written(), "1|1|2");
    EXPECT_EQ(value("select concat_ws('|',salesidref,round(debit),round(credit),currtrans,round(ratedefault),"
                    "round(rateused)) from salesexpensesdetail where salesid='" + a + "'"),
              "INV-U|50|80|USD|15500|1");
    // 50 up and 80 down, each at 15,500 a dollar: one line per account
    // with its net of 30 dollars
    EXPECT_EQ(journal(a), "12.001 D0 C465000, 59.001 D465000 C0");
    EXPECT_EQ(value("select paidinfull from sales where salesid='INV-U'"), "0");

    // the next one refused the same way, then cancelled: its number is
    // given back (it is still the division's last) and the list shows the
    // one saved
    const std::string counter = "select receivableadjustidno from division where id='HO'";
    const std::string before = value(counter);
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    typeboxes(w, {{"wdivision", "HO"}, {"wcustomerid", "C0003"}});
    if (HasFatalFailure())
        return;
    pick(w, "wcurrency", "US Dollar");
    if (HasFatalFailure())
        return;
    typeboxes(w, {{"wsalesidref", "INV-U"}});
    // the type taken by its name typed, as in the first document: a person
    // comes to it later than the box's keyboard interval after the first
    // name typed (within it the letters would go on that search)
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    typeboxes(w, {{"wexpenseid", "Adjustment"}});
    EXPECT_EQ(s(w->findChild<QComboBox *>(Q("wexpenseid"))->currentText()), "Adjustment");
    typeboxes(w, {{"wcredit", "10"}});
    if (HasFatalFailure())
        return;
    const std::string next = current(w);
    ASSERT_NE(next, a);
    EXPECT_EQ(std::stoll(value(counter)), std::stoll(before) + 1);
    {
        ztest::RawConnection raw(db.toStdString());
        raw.exec("create trigger walkrefuse before insert on journaltrans for each row begin if new.jtid='" + next +
                 "' then signal sqlstate '45000' set message_text='journal closed for the walk'; end if; end");
    }
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(messages.join(u'\n').contains(Q("journal closed for the walk"))) << said();
    ASSERT_TRUE(w->docmodule()->header()->editing());
    exec("drop trigger walkrefuse");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(w->docmodule()->header()->editing()) << said();
    EXPECT_EQ(value(counter), before);
    EXPECT_EQ(value("select count(*) from receivableadjust where transid='" + next + "'"), "0");
    EXPECT_EQ(current(w), a);
}

// What cannot be saved is refused with its message, nothing is written and
// the window does not count it a save after the earlier one that went through:
// an amount box given letters, a minus sign or more digits than a number
// holds; no customer; a customer with no open invoice; both amounts 0; no
// adjustment type. Another user's adjustment is deleted only with the
// supervisor's approval: the dialog closed by Escape leaves it whole.
TEST_F(AdjustPostingWalk, WhatCannotBeSavedIsRefusedAndAnotherUsersAdjustmentIsDeletedOnlyWithTheSupervisor)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-B", "C0003", 200000);
    tdocframefo *w = docwindow("sales|receivableadjust", "frmreceivableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    typeboxes(w, {{"wdivision", "HO"}, {"wcustomerid", "C0003"}, {"wsalesidref", "INV-B"},
                  {"wexpenseid", "Adjustment"}, {"wdebit", "1000"}});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(w->docmodule()->header()->fieldByName(Q("debit"))->asFloat() == 1000);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << said();
    const std::string theirs = current(w);
    const auto count = [this] { return value("select count(*) from receivableadjust"); };
    const auto journals = [this] { return value("select count(*) from journaltrans"); };
    ASSERT_EQ(count(), "1");
    const std::string lines = journals();

    // the amount boxes of a new one: what is no number is refused and
    // said, the amount stays
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    kit::DataSet *h = w->docmodule()->header();
    typeboxes(w, {{"wdivision", "HO"}, {"wcustomerid", "C0003"}, {"wdebit", "500"}});
    if (HasFatalFailure())
        return;
    for (const char *box : {"wdebit", "wcredit"}) {
        const char *field = std::string(box) == "wdebit" ? "debit" : "credit";
        const std::string before = s(h->fieldByName(Q(field))->asString());
        for (const char *bad : {"abc", "-5", "99999999999999999999"}) {
            SCOPED_TRACE(std::string(box) + " typed " + bad);
            messages.clear();
            typeboxes(w, {{box, bad}});
            EXPECT_FALSE(messages.isEmpty());
            EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_invalidnumber")))) << said();
            EXPECT_EQ(s(h->fieldByName(Q(field))->asString()), before);
        }
        typeboxes(w, {{box, std::string(box) == "wdebit" ? "500" : "0"}});
    }
    barkey(w, Qt::Key_F4);

    // refused at the save, each with its message; nothing written
    struct tcase {
        const char *name, *party, *type, *debit, *credit;
        QStringList said;
    } cases[] = {
        {"no customer", "", "Adjustment", "500", "0", {getstr(Q("str_customer")), getstr(Q("str_notblank"))}},
        {"no open invoice", "C0001", "Adjustment", "500", "0", {getstr(Q("str_salesid")), getstr(Q("str_notblank"))}},
        {"both amounts 0", "C0003", "Adjustment", "0", "0", {getstr(Q("str_invalidnumber"))}},
        {"no type", "C0003", "", "500", "0", {Q("Adjustment Type may not be blank.")}},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << said();
        std::vector<std::pair<const char *, const char *>> boxes{{"wdivision", "HO"}, {"wcustomerid", c.party}};
        boxes.push_back({"wdebit", c.debit});
        boxes.push_back({"wcredit", c.credit});
        if (*c.type)
            boxes.push_back({"wexpenseid", c.type});
        typeboxes(w, boxes);
        if (HasFatalFailure())
            return;
        messages.clear();
        barkey(w, Qt::Key_F3);
        for (const QString &part : c.said)
            EXPECT_TRUE(messages.join(u'|').contains(part)) << s(part) << " in " << said();
        // refused: not the earlier save's success
        EXPECT_FALSE(w->lastsaveok());
        EXPECT_TRUE(h->editing());
        EXPECT_EQ(count(), "1");
        EXPECT_EQ(journals(), lines);
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        ASSERT_FALSE(h->editing()) << said();
    }

    // a clerk who deletes only his own: the supervisor is asked, Escape
    clerk = QStringLiteral("adk") + QString::number(::getpid());
    const QString pw = QStringLiteral("Adk#2026pw");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("056002"), Q("True")}, {Q("056005"), Q("True")}, {Q("056006"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    w = docwindow("sales|receivableadjust", "frmreceivableadjustfo");
    ASSERT_NE(w, nullptr) << said();
    w->approval().runmodal = [](tfrmreqauhorityfo &d) { return d.exec(); };
    ASSERT_EQ(current(w), theirs);
    QString kind;
    onmodal([&kind](QWidget &modal) {
        auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
        if (!d)
            return false;
        kind = d->kind;
        activate(d);
        modalkey(*d, Qt::Key_Escape);
        return true;
    });
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(s(kind), "056006") << said();
    EXPECT_EQ(count(), "1");
    EXPECT_EQ(journals(), lines);
    EXPECT_EQ(value("select count(*) from salesexpensesdetail where salesid='" + theirs + "'"), "1");
    EXPECT_EQ(value("select count(*) from logtransactions where summary like 'DELETE%'"), "0");
}

} // namespace
