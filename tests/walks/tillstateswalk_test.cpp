// The life of a sale at the till, through the program: a cashier made as
// the users window saves one, logged in with its own account, opens the
// cashier window from the sales menu and works it by its keys. A sale
// started takes the next number of its division's counter, given back when
// the sale is cancelled; what the buttons offer in each state; the header
// a new sale is saved with; a sale in entry given up when another is
// looked for; a number typed where the cashier numbers his own sales;
// editing a saved sale with or without a supervisor, and the edit written
// to the log; and the boxes a cashier's rights keep fixed.
#include "app/langtexts.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/tillwalk.h"

#include <optional>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class TillStatesWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tst") + QString::number(::getpid());
        tilloptions(headoffice());
    }
    // The program started, the clerk made with `rights` over a new user's
    // and logged in; the till opened from the menu.
    tfrmsalesposfo *clerktill(const QHash<QString, QString> &rights = {})
    {
        start();
        if (HasFatalFailure())
            return nullptr;
        saveclerk(clerk, clerkpw, rights);
        if (HasFatalFailure())
            return nullptr;
        return till();
    }
    // The head office's counter of sales as the database holds it.
    int counter() { return std::stoi(value("select salesidno from division where id='HO'")); }
    // The number the head office gives its sale of counter `n`.
    static std::string numbered(int n) { return "I/SI-" + s(QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'))); }
    // The buttons enabled, by name, in the till's order.
    static std::string buttons(tfrmsalesposfo *pos)
    {
        std::string on;
        for (const auto &[b, name] : {std::pair{pos->btnnew, "new"}, {pos->btnedit, "edit"}, {pos->btnsave, "save"},
                                      {pos->btncancel, "cancel"}, {pos->btndelete, "delete"},
                                      {pos->btnprint, "print"}, {pos->btnclose, "close"}})
            if (b->isEnabled())
                on += (on.empty() ? "" : " ") + std::string(name);
        return on;
    }
    // A shampoo sold for cash with F3; the sale's number.
    std::string sellshampoo(tfrmsalesposfo *pos)
    {
        poskey(pos, Qt::Key_F1);
        EXPECT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        const std::string id = s(pos->wtransid->text());
        ztest::scan(*pos, "P2");
        tender(pos, "2500");
        messages.clear();
        poskey(pos, Qt::Key_F3);
        EXPECT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        return id;
    }
    // The saved sale `id` found with F7 and shown.
    void findsale(tfrmsalesposfo *pos, const std::string &id)
    {
        auto picked = std::make_shared<bool>(false);
        pickfound(QString::fromStdString(id), picked);
        poskey(pos, Qt::Key_F7);
        ASSERT_TRUE(*picked);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        ASSERT_EQ(s(pos->wtransid->text()), id);
    }

    // The number question's box emptied by its keys, then Return.
    static std::function<bool(QWidget &)> emptied()
    {
        return [](QWidget &modal) {
            auto *d = qobject_cast<QInputDialog *>(&modal);
            QLineEdit *edit = d ? d->findChild<QLineEdit *>() : nullptr;
            if (!edit)
                return false;
            activate(d);
            (void)QTest::qWaitFor([edit] { return QApplication::focusWidget() == edit; }, 2000);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Backspace);
            EXPECT_EQ(edit->text(), QString());
            QTest::keyClick(edit, Qt::Key_Return);
            return true;
        };
    }

    QString clerk;
    const QString clerkpw = QStringLiteral("till 47");
};

// A cashier numbering from the counter (his right as a new user has it).
// Idle, the till offers a new sale and closing only, and the code box
// takes nothing. F1 draws the head office's next number, formatted by its
// pattern, and the counter in the database moves on by one; the number
// box is fixed and out of the focus's way; only save, cancel and close are
// offered. F4 gives the number back (the counter as it was) and the till is
// idle again; F1 draws the same number once more. Saved, the sale is shown
// with new, edit, delete, print and close; its header holds the defaults of
// a new sale. F1 then draws the next number, and F7 with that sale in entry
// gives it up first, its number back, before the saved one is shown.
TEST_F(TillStatesWalk, ASaleIsNumberedFromItsCounterWhichACancelledSaleGivesBack)
{
    tfrmsalesposfo *pos = clerktill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(pos->state(), tposstate::idle);
    EXPECT_EQ(buttons(pos), "new close");
    EXPECT_TRUE(pos->wid->isReadOnly());
    const int before = counter();

    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_EQ(s(pos->wtransid->text()), numbered(before + 1));
    EXPECT_EQ(counter(), before + 1);
    EXPECT_TRUE(pos->wtransid->isReadOnly());
    EXPECT_EQ(pos->wtransid->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(pos->wid->isReadOnly());
    EXPECT_EQ(buttons(pos), "save cancel close");
    // F1 again starts nothing while a sale is in entry
    poskey(pos, Qt::Key_F1);
    EXPECT_EQ(counter(), before + 1);

    poskey(pos, Qt::Key_F4);
    EXPECT_EQ(pos->state(), tposstate::idle) << s(messages.join(u'\n'));
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(buttons(pos), "new close");
    EXPECT_TRUE(pos->wid->isReadOnly());
    EXPECT_EQ(s(pos->wtransid->text()), "");

    const std::string id = sellshampoo(pos);
    EXPECT_EQ(id, numbered(before + 1));
    EXPECT_EQ(counter(), before + 1);
    EXPECT_EQ(buttons(pos), "new edit delete print close");
    EXPECT_TRUE(pos->wid->isReadOnly());
    const std::string today = s(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(value("select concat_ws('|',kind,division,customerid,billto,salesidref,memo,memoedit,orderid,"
                    "accepted,dateaccepted=salesdate,date(salesdate),printed,posted,shipto,"
                    "round(salespercentdisc),round(salesvaluedisc),usercreate) from sales where salesid='" + id + "'"),
              "0|HO|C0001|C0001|" + id + "|-|-||1|1|" + today + "|0|1||0|0|" + s(clerk));

    // the next sale in entry is given up by F7, its number back
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_EQ(s(pos->wtransid->text()), numbered(before + 2));
    EXPECT_EQ(counter(), before + 2);
    findsale(pos, id);
    EXPECT_EQ(counter(), before + 1);
    EXPECT_EQ(value("select count(*) from sales where salesid='" + numbered(before + 2) + "'"), "0");
    EXPECT_EQ(buttons(pos), "new edit delete print close");
    EXPECT_TRUE(pos->wid->isReadOnly());
    EXPECT_EQ(s(pos->wsalesnet->text()), "2,500.0");
}

// A cashier who numbers his own sales ("053018" off). F1 asks for the
// number; the number box is his to type in and the counter is left alone.
// A number a saved sale has is told and asked again until a free one is
// typed; so are an empty one and one too long for a sale's number.
// Cancelling the question starts no sale.
TEST_F(TillStatesWalk, ACashierWithoutTheCounterTypesANumberNoSaleHas)
{
    tfrmsalesposfo *pos = clerktill({{QStringLiteral("053018"), QStringLiteral("False")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const int before = counter();
    script({typein(QStringLiteral("T-1"))});
    const std::string first = sellshampoo(pos);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    EXPECT_EQ(first, "T-1");
    EXPECT_EQ(value("select concat(salesid,'|',salesidref) from sales where salesid='T-1'"), "T-1|T-1");
    EXPECT_EQ(counter(), before);

    seen.clear();
    messages.clear();
    // a number longer than a sale's number holds (30) is told at once, not
    // when the whole sale is saved
    const QString toolong = QStringLiteral("T-") + QString(29, u'7');
    const QString full = QStringLiteral("T-") + QString(28, u'2'); // as long as a number holds
    script({typein(QStringLiteral("T-1")), emptied(), typein(toolong), typein(full)});
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_EQ(seen.size(), 4);
    EXPECT_EQ(pos->wtransid->text(), full);
    EXPECT_EQ(messages.size(), 3) << s(messages.join(u'|'));
    EXPECT_TRUE(messages.value(0).startsWith(getstr(QStringLiteral("str_transidexists")))) << s(messages.join(u'|'));
    EXPECT_TRUE(messages.value(1).startsWith(getstr(QStringLiteral("str_transidempty")))) << s(messages.join(u'|'));
    EXPECT_TRUE(messages.value(2).startsWith(getstr(QStringLiteral("str_formattoolong")))) << s(messages.join(u'|'));
    EXPECT_FALSE(pos->wtransid->isReadOnly());
    EXPECT_EQ(counter(), before);
    poskey(pos, Qt::Key_F4);
    EXPECT_EQ(pos->state(), tposstate::idle);
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(value("select count(*) from sales where salesid like 'T-2%'"), "0");

    seen.clear();
    script({press("QInputDialog", Qt::Key_Escape)});
    poskey(pos, Qt::Key_F1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    EXPECT_EQ(pos->state(), tposstate::idle);
    EXPECT_EQ(buttons(pos), "new close");
    EXPECT_EQ(value("select count(*) from sales"), "1");
}

// A cashier who may edit other users' sales but not his own without a
// supervisor, nor print a printed sale again. F2 first asks whether to
// edit; No leaves the sale as shown. His own sale: F2 asks for
// the supervisor with "053003" and the sale's number; refused, the sale is
// shown as it was and nothing is logged. Approved at the supervisor's own
// login, the sale is in entry (save, cancel and close offered) and the edit
// is logged with the sale's customer and total; a kettle added and saved,
// the sale holds two lines of 42,500 and the request is done. Another user's sale
// goes into entry with no question; F4 leaves it as saved, the till idle.
// That sale, printed, offers no print to him; his own unprinted one does.
TEST_F(TillStatesWalk, AnOwnSaleIsEditedOnlyWithTheSupervisorAndTheEditIsLogged)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const QString supervisor = QStringLiteral("tsv") + QString::number(::getpid());
    const QString supervisorpw = QStringLiteral("boss 12");
    clerks << supervisor;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{QStringLiteral("053003"), QStringLiteral("True")},
                            {QStringLiteral("002003"), QStringLiteral("True")}});
    // the first user's sale
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string others = sellshampoo(pos);
    ASSERT_FALSE(HasFailure());

    saveclerk(clerk, clerkpw,
              {{QStringLiteral("053003"), QStringLiteral("False")}, {QStringLiteral("053004"), QStringLiteral("True")},
               {QStringLiteral("053012"), QStringLiteral("False")}});
    ASSERT_FALSE(HasFatalFailure());
    pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = sellshampoo(pos);
    ASSERT_FALSE(HasFailure());
    const std::string edits = "select count(*) from logtransactions where summary like 'EDIT%'";

    // the edit asked and answered No: no supervisor asked, nothing logged
    messages.clear();
    answer = QMessageBox::No;
    bool supervisorasked = false;
    {
        QObject during;
        onmodal([&supervisorasked](QWidget &modal) {
            if (!qobject_cast<tfrmreqauhorityfo *>(&modal))
                return false;
            supervisorasked = true;
            return ztest::requestrefused()(modal);
        }, 100, &during);
        poskey(pos, Qt::Key_F2);
    }
    EXPECT_EQ(s(messages.join(u'|')), "Edit record?");
    EXPECT_FALSE(supervisorasked);
    EXPECT_EQ(pos->state(), tposstate::saved);
    EXPECT_EQ(value(edits), "0");
    answer = QMessageBox::Yes;

    QString right, reference;
    script({ztest::requestrefused(&right)});
    poskey(pos, Qt::Key_F2);
    EXPECT_EQ(seen, QStringList{QStringLiteral("tfrmreqauhorityfo")});
    EXPECT_EQ(s(right), "053003");
    EXPECT_EQ(pos->state(), tposstate::saved);
    EXPECT_EQ(buttons(pos), "new edit delete print close");
    EXPECT_TRUE(pos->wid->isReadOnly());
    EXPECT_EQ(value(edits), "0");

    activate(pos);
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    poskey(pos, Qt::Key_F2);
    ASSERT_EQ(pos->state(), tposstate::editing) << s(messages.join(u'\n'));
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(buttons(pos), "save cancel close");
    EXPECT_FALSE(pos->wid->isReadOnly());
    EXPECT_EQ(value("select concat_ws('|',userid,summary,fromtransaction) from logtransactions where summary like "
                    "'EDIT%'"),
              s(clerk) + "|EDIT TRANSACTION => ID:" + id + "; CUSTOMER:C0001; TOTAL:2,500.0|10");
    EXPECT_EQ(value("select done from authorityrequest where reference='" + id + "'"), "0");
    ztest::scan(*pos, "P40");
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1", "P40:1"})) << s(messages.join(u'|'));
    tender(pos, "42500");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(count(*),'|',round(sum(netamount))) from salesdetail where salesid='" + id + "'"),
              "2|42500");
    EXPECT_EQ(value("select concat_ws('|',kind,approved,done) from authorityrequest where reference='" + id + "'"),
              "053003|1|1");
    EXPECT_EQ(buttons(pos), "new edit delete print close");

    // another user's sale: no question, and cancelled as it was
    findsale(pos, others);
    seen.clear();
    messages.clear();
    poskey(pos, Qt::Key_F2);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(s(messages.join(u'|')), "Edit record?");
    ASSERT_EQ(pos->state(), tposstate::editing) << s(messages.join(u'\n'));
    ztest::scan(*pos, "P40");
    poskey(pos, Qt::Key_F4);
    EXPECT_EQ(pos->state(), tposstate::idle) << s(messages.join(u'\n'));
    EXPECT_EQ(buttons(pos), "new close");
    EXPECT_EQ(value("select group_concat(productid) from salesdetail where salesid='" + others + "'"), "P2");
    EXPECT_EQ(value(edits), "2");

    // a printed sale is printed again only with the right
    exec("update sales set printed=1 where salesid='" + others + "'");
    findsale(pos, others);
    EXPECT_EQ(buttons(pos), "new edit delete close");
    findsale(pos, id);
    EXPECT_EQ(buttons(pos), "new edit delete print close");
}

// The boxes a cashier's rights fix, in a new sale: the division, the date
// and time, the currency and its rates in the header, the customer and the
// salesman of the general data (F9), the kind of an expense (F10) and the
// type of a payment (F11) each stay as the defaults give them, out of the
// focus's way, while a cashier without those rights has each of them to
// type in. In the general data the fixed cashier's keys change neither the
// sale's customer nor its salesman; the other's take C0002 and S002.
TEST_F(TillStatesWalk, TheBoxesACashiersRightsFixStayAsTheDefaultsGiveThem)
{
    const QString on = QStringLiteral("True");
    struct Cashier {
        const char *name;
        QHash<QString, QString> rights;
        bool fixed;
    };
    const Cashier cashiers[] = {
        {"locked",
         {{QStringLiteral("003003"), on}, {QStringLiteral("001001"), on}, {QStringLiteral("005002"), on},
          {QStringLiteral("023003"), on}, {QStringLiteral("027003"), on}, {QStringLiteral("029005"), on},
          {QStringLiteral("009003"), on}},
         true},
        {"free", {}, false}};
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (const Cashier &c : cashiers) {
        SCOPED_TRACE(c.name);
        if (&c != cashiers) // the next cashier is saved by the first user
            ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
        saveclerk(clerk + QLatin1String(c.name).left(1), clerkpw, c.rights);
        ASSERT_FALSE(HasFatalFailure());
        tfrmsalesposfo *pos = till();
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        // a box is fixed when nothing can be typed into it and the focus passes it by
        auto fixed = [](QWidget *w) {
            auto *line = qobject_cast<QLineEdit *>(w);
            return (line ? line->isReadOnly() : !w->isEnabled()) && w->focusPolicy() == Qt::NoFocus;
        };
        for (const auto &[box, name] : {std::pair<QWidget *, const char *>{pos->wdivision, "division"},
                                        {pos->wdate, "date"}, {pos->wtime, "time"},
                                        {pos->wcurrency, "currency"}, {pos->wrateused, "rate of use"}}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(fixed(box), c.fixed);
        }
        // the customer and the salesman typed into the general data
        ASSERT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
            EXPECT_EQ(fixed(d->wcustomerid), c.fixed);
            EXPECT_EQ(fixed(d->wsalesmanid), c.fixed);
            for (QLineEdit *box : {static_cast<QLineEdit *>(d->wcustomerid), static_cast<QLineEdit *>(d->wsalesmanid)}) {
                type(box, box == d->wcustomerid ? QStringLiteral("C0002") : QStringLiteral("S002"));
                QTest::keyClick(box, Qt::Key_Tab);
                QApplication::processEvents();
            }
            activate(d);
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
        }));
        EXPECT_EQ(header(pos, "customerid"), c.fixed ? "C0001" : "C0002") << s(messages.join(u'|'));
        EXPECT_EQ(header(pos, "salesmanid") == "S002", !c.fixed) << s(messages.join(u'|'));
        // a cell takes keys when the grid is editable and the cell's column is
        auto cellfixed = [](kit::DbGrid *grid, const char *field) {
            for (int col = 0; col < grid->columnCountDefined(); ++col)
                if (grid->column(col).field == QLatin1String(field))
                    return !grid->editable() ||
                           !(grid->gridmodel().flags(grid->gridmodel().index(0, col)) & Qt::ItemIsEditable);
            ADD_FAILURE() << "no column " << field;
            return false;
        };
        std::optional<bool> expensefixed, paymentfixed;
        seen.clear();
        script({[&](QWidget &modal) {
            auto *grid = modal.findChild<kit::DbGrid *>(QStringLiteral("wgridexpenses"));
            if (!grid)
                return false;
            activate(&modal);
            newline(grid);
            expensefixed = cellfixed(grid, "salesexpid");
            QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btncancel")), Qt::LeftButton);
            return true;
        }});
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_F10);
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_EQ(menu, pos->mnuadditional);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        settle();
        ASSERT_TRUE(expensefixed.has_value());
        EXPECT_EQ(*expensefixed, c.fixed);
        ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
            if (grid->model()->rowCount() == 0)
                firstline(grid);
            paymentfixed = cellfixed(grid, "paymenttype");
            activate(dialog);
            QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
            QApplication::processEvents();
        }));
        ASSERT_TRUE(paymentfixed.has_value());
        EXPECT_EQ(*paymentfixed, c.fixed);
        answer = QMessageBox::Yes;
        poskey(pos, Qt::Key_F4);
        EXPECT_EQ(pos->state(), tposstate::idle) << s(messages.join(u'\n'));
    }
}

// Another division chosen for a new sale in the general data (F9): the
// head office's number goes back to its counter and the sale takes the
// branch's next, formatted by the branch's pattern. Saved, it is the
// branch's; the next sale starts in the branch, and F4 gives its number
// back to the branch's counter.
TEST_F(TillStatesWalk, AnotherDivisionGivesTheNumberBackAndDrawsOneOfItsOwnCounter)
{
    // shampoo in the branch's store too
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PURB',now()-interval 2 day,'BR','BRS','','P2','',5,0,"
         "1000,'PURB','2026010100000003',1)");
    tfrmsalesposfo *pos = clerktill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const int ho = counter();
    const auto branch = [this] { return std::stoi(value("select salesidno from division where id='BR'")); };
    const int br = branch();
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_EQ(counter(), ho + 1);
    ASSERT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
        choose(d->wdivision, "BR");
        activate(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
    }));
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    EXPECT_EQ(id, "B/SI-" + s(QStringLiteral("%1").arg(br + 1, 6, 10, QLatin1Char('0'))));
    EXPECT_EQ(counter(), ho);
    EXPECT_EQ(branch(), br + 1);
    EXPECT_EQ(header(pos, "division"), "BR");
    ztest::scan(*pos, "P2");
    tender(pos, "2500");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(division,'|',salesidref) from sales where salesid='" + id + "'"), "BR|" + id);
    EXPECT_EQ(stock(id), "P2:1@1000:PURB");

    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_EQ(header(pos, "division"), "BR");
    EXPECT_EQ(branch(), br + 2);
    EXPECT_EQ(counter(), ho);
    poskey(pos, Qt::Key_F4);
    EXPECT_EQ(pos->state(), tposstate::idle);
    EXPECT_EQ(branch(), br + 1);
}

// The sale's date and time boxes given what they cannot hold: letters, a
// minus, a number too large are told and the box keeps the day's date and
// the time it had; emptied, the box says nothing, but the save tells that
// the sale needs its date (or its time) and writes nothing. Typed again,
// the sale is saved with them.
TEST_F(TillStatesWalk, TheDateAndTimeBoxesTakeOnlyADateAndATimeAndTheSaleNeedsBoth)
{
    tfrmsalesposfo *pos = clerktill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    const std::string today = s(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const std::string time = header(pos, "salestime");
    activate(pos);
    pos->wid->setFocus();
    ztest::scan(*pos, "P2");
    tender(pos, "2500");
    auto typebox = [this, pos](QWidget *box, const char *text) {
        activate(pos);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (*text)
            QTest::keyClicks(box, QLatin1String(text));
        else
            QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    };
    for (QWidget *box : {static_cast<QWidget *>(pos->wtime), static_cast<QWidget *>(pos->wdate)})
        for (const char *typed : {"ab", "-3", "99999999999999"}) {
            SCOPED_TRACE(s(box->objectName()) + " [" + typed + "]");
            messages.clear();
            typebox(box, typed);
            EXPECT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.value(0).contains(QLatin1String("is not a valid"))) << s(messages.join(u'|'));
            EXPECT_EQ(header(pos, "salesdate"), today);
            EXPECT_EQ(header(pos, "salestime"), time);
        }
    const std::string saved = "select count(*) from sales where salesid='" + id + "'";
    for (const auto &[box, needs] : {std::pair<QWidget *, const char *>{pos->wdate, "str_date"}, {pos->wtime, "str_time"}}) {
        SCOPED_TRACE(needs);
        messages.clear();
        typebox(box, "");
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        poskey(pos, Qt::Key_F3);
        EXPECT_EQ(pos->state(), tposstate::newsale);
        EXPECT_EQ(s(messages.join(u'|')), s(getstr(QLatin1String(needs)) + u' ' + getstr(QStringLiteral("str_notblank"))));
        EXPECT_EQ(value(saved), "0");
        if (box == pos->wdate)
            typedate(pos, pos->wdate, QDate::currentDate());
        else
            typebox(pos->wtime, "10:30:00");
    }
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(salesdate,' ',salestime) from sales where salesid='" + id + "'"),
              today + " 10:30:00");
}

} // namespace
