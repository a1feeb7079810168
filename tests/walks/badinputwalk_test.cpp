// Numbers typed wrong, as a new user types them: letters, a minus sign and
// a number too large to hold, typed into every number box and every number
// cell of a new document's lines, page by page, in each document window
// opened from the main menu. Each is refused (with the invalid-number
// message, or the box keeping its keys to what a number holds) or taken as
// the number it is; the header typed first stays, and what the save
// stores holds no amount that was never typed.
#include "app/langtexts.h"
#include "dataentry/docframe.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterframe.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/salesdocframe.h"
#include "tests/walks/programwalk.h"

#include <QAbstractButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <set>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// What a box or cell shows read as a number (its grouping taken out); none
// for an empty or unreadable text.
std::optional<double> number(QString shown)
{
    shown.remove(u',');
    bool ok = false;
    const double v = shown.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

class BadInputWalk : public ztest::ProgramWalk {
protected:
    struct tattempt {
        const char *typed;
        std::vector<double> taken; // the numbers it may be taken as (else refused)
        bool said = false;         // a refusal is told (the keys it took were a number's)
    };
    // Letters and a number too large are never taken; a minus sign is taken
    // as typed, or dropped where no number below zero is typed (the box
    // keeps its keys to what the number may hold), or refused, or the
    // window's rule makes the number 0.
    const std::vector<tattempt> attempts = {
        {"abc", {}},
        {"12x", {12}}, // where the letter is not typed
        {"99999999999999999999", {}, true},
        {"-99999999999999999999", {}, true},
        {"-5", {-5, 5, 0}}, // a quantity not above 0 typed into a sale is none
    };

    std::vector<std::string> tried; // the boxes and cells of the window typed into

    bool told() const
    {
        return std::any_of(messages.begin(), messages.end(), [](const QString &m) {
            return m.contains(getstr(Q("str_invalidnumber"))) || m.contains(Q("is an invalid float")) ||
                   m.contains(Q("is not between")) || m.contains(Q("is not a valid"));
        });
    }
    // One attempt's outcome: the value shown after against the one before.
    void judge(const tattempt &a, const QString &before, const QString &after, const std::string &where,
               std::optional<double> cap = std::nullopt)
    {
        SCOPED_TRACE(where + " typed " + a.typed + ", showing " + s(before) + " before, " + s(after) +
                     " after; told: " + s(messages.join(u'|')));
        if (after == before || (number(after) && number(before) && *number(after) == *number(before))) {
            // refused, or nothing taken
            if (a.said)
                EXPECT_TRUE(told()) << "refused without a word";
            return;
        }
        const std::optional<double> v = number(after);
        ASSERT_TRUE(v.has_value()) << "a text that is no number stays shown";
        EXPECT_LT(std::fabs(*v), 1e15) << "a number too large was taken";
        // another number only by a rule of the window that says so, or a
        // payment cut to what the document comes to
        EXPECT_TRUE(std::find(a.taken.begin(), a.taken.end(), *v) != a.taken.end() || !messages.isEmpty() ||
                    (cap && *v == *cap && std::any_of(a.taken.begin(), a.taken.end(), [&](double t) {
                         return t > *cap;
                     })))
            << "taken as another number";
    }
    // The pages of the window's tab boxes, each clicked in turn; `each` runs
    // on each page shown (once when there are none).
    void pagebypage(QWidget *w, const std::function<void()> &each)
    {
        each();
        for (QTabWidget *tabs : w->findChildren<QTabWidget *>()) {
            if (!tabs->isVisible())
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabEnabled(i) || i == tabs->currentIndex())
                    continue;
                QTabBar *bar = tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                QApplication::processEvents();
                each();
            }
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
            QApplication::processEvents();
        }
    }
    // Every number box shown and open to typing.
    void boxes(QWidget *w, std::set<QWidget *> &done)
    {
        for (kit::DbNumberEdit *e : w->findChildren<kit::DbNumberEdit *>()) {
            if (!e->isVisible() || e->isReadOnly() || !e->isEnabled() || e->focusPolicy() == Qt::NoFocus ||
                done.count(e))
                continue;
            done.insert(e);
            tried.push_back(s(e->objectName()));
            for (const tattempt &a : attempts) {
                const QString before = e->text();
                messages.clear();
                type(e, Q(a.typed));
                key(w, Qt::Key_Tab);
                judge(a, before, e->text(), s(e->objectName()));
                // back to what it held, for the next attempt
                if (e->text() != before && !before.isEmpty()) {
                    type(e, QString(before).remove(u','));
                    key(w, Qt::Key_Tab);
                }
            }
        }
    }
    // Every number cell of the first line of every grid shown.
    void cells(QWidget *w, std::set<QWidget *> &done)
    {
        for (kit::DbGrid *g : w->findChildren<kit::DbGrid *>()) {
            if (!g->isVisible() || done.count(g) || g->gridmodel().rowCount() == 0)
                continue;
            done.insert(g);
            for (int c = 0; c < g->columnCountDefined(); ++c) {
                const kit::GridColumn &col = g->column(c);
                const kit::Field *f = g->gridmodel().columnField(c);
                if ((col.kind != kit::GridColumnKind::Real && col.kind != kit::GridColumnKind::Integer) || !f ||
                    f->readOnly() || g->isColumnHidden(c) || g->dataSet()->readOnly() ||
                    g->editTriggers() == QAbstractItemView::NoEditTriggers ||
                    !(g->gridmodel().flags(g->gridmodel().index(0, c)) & Qt::ItemIsEditable))
                    continue;
                tried.push_back(s(g->objectName()) + "." + s(col.field));
                for (const tattempt &a : attempts) {
                    // what the cell shows once entered and left as it is: a
                    // window may fill a line's cells when the line is settled
                    // (a payment of nothing takes what is left to pay)
                    typecell(g, 0, col.field.toLatin1().constData(), QString());
                    const QString before = g->gridmodel().index(0, c).data().toString();
                    messages.clear();
                    typecell(g, 0, col.field.toLatin1().constData(), Q(a.typed));
                    // a payment is held to what the sales document comes to
                    // (as its rule works it out when the amount is typed)
                    std::optional<double> cap;
                    if (auto *sd = qobject_cast<tsalesdocframefo *>(w); sd && g->objectName() == Q("wgridpayments"))
                        cap = static_cast<tsalesdocmodule *>(sd->docmodule())->totals().salesnet;
                    judge(a, before, g->gridmodel().index(0, c).data().toString(),
                          s(g->objectName()) + "." + s(col.field), cap);
                }
            }
        }
    }
};

TEST_F(BadInputWalk, LettersMinusSignsAndHugeNumbersAreRefusedOrTakenAsTypedAndLoseNothingElse)
{
    struct tcase {
        const char *path;
        std::vector<std::pair<const char *, const char *>> header; // typed first, then Tab
        const char *item;    // the line's first cell: product or account
        const char *itemid;
        const char *kept;    // a header box whose text must stay
    };
    const std::vector<tcase> cases = {
        {"sales|sales", {{"wdivision", "HO"}, {"wcustomerid", "C0002"}}, "productid", "P0001", "wcustomerid"},
        {"purchase|purchase", {{"wdivision", "HO"}, {"wsupplierid", "V0001"}}, "productid", "P0001", "wsupplierid"},
        {"accounting|journal", {{"wdivision", "HO"}, {"wmemonew", "Counted"}}, "accountid", "11.001", "wmemonew"},
        {"sales|salesreturn",
         {{"wdivision", "HO"}, {"wcustomerid", "C0002"}, {"wperinvoice", " "}}, // a return without an invoice
         "productid",
         "P0001",
         "wcustomerid"},
        {"sales|deliveryorder", {{"wdivision", "HO"}, {"wcustomerid", "C0002"}}, "productid", "P0001", "wcustomerid"},
        {"sales|receivablepayment", {{"wdivision", "HO"}, {"wcustomerid", "C0002"}}, nullptr, nullptr, "wcustomerid"},
        {"purchase|payablepayment", {{"wdivision", "HO"}, {"wsupplierid", "V0001"}}, nullptr, nullptr, "wsupplierid"},
        {"purchase|purchasereturn",
         {{"wdivision", "HO"}, {"wsupplierid", "V0001"}, {"wperinvoice", " "}}, // a return without an invoice
         "productid",
         "P0001",
         "wsupplierid"},
        {"purchase|purchaserequisition", {{"wdivision", "HO"}, {"wsupplierid", "V0001"}}, "productid", "P0001",
         "wsupplierid"},
        {"purchase|goodsreceipt", {{"wdivision", "HO"}, {"wsupplierid", "V0001"}}, "productid", "P0001",
         "wsupplierid"},
        // the stock documents: a count, a move to the branch, an assembly,
        // a disassembly and an issue
        {"product|inventoryadjust", {{"wdivision", "HO"}, {"wmemonew", "Counted"}}, "productid", "P0002", "wmemonew"},
        {"product|inventorymoving",
         {{"wdivision", "HO"}, {"wdepartement", "WH"}, {"wtodivision", "Branch"}, {"wtodepartement", "Branch"},
          {"wmemonew", "To the branch"}},
         "productid",
         "P0002",
         "wmemonew"},
        {"product|assembly", {{"wdivision", "HO"}, {"wmemonew", "Made"}, {"wgroupid", "P0001"}, {"wgroupqty", "1"}},
         "productid",
         "P0002",
         "wmemonew"},
        {"product|disassembly",
         {{"wdivision", "HO"}, {"wmemonew", "Taken apart"}, {"wgroupid", "P0002"}, {"wgroupqty", "1"}},
         "productid",
         "P0003",
         "wmemonew"},
        {"product|inventoryout", {{"wdivision", "HO"}, {"wmemonew", "Used"}, {"waccountid", "52.003"}}, "productid",
         "P0001", "wmemonew"},
        {"purchase|purchaseconsign|purchaseconsign", {{"wdivision", "HO"}, {"wsupplierid", "V0001"}}, "productid",
         "P0001", "wsupplierid"},
        {"sales|salesconsign|salesconsign", {{"wdivision", "HO"}, {"wtransid", "CS-BAD1"}, {"wcustomerid", "C0002"}},
         "productid", "P0001", "wcustomerid"},
        // the payment of a purchase put in first, so that the amount is open
        {"purchase|purchaseconsign|payablepayment",
         {{"wdivision", "HO"}, {"wsupplierid", "V0001"}, {"wpurchaseidref", "CP-BAD1"}},
         nullptr,
         nullptr,
         "wsupplierid"},
        // payroll and reward points: a salary paid, points redeemed
        {"payroll|paysalary", {{"wdivision", "HO"}, {"wemployeeid", "E001"}}, nullptr, nullptr, "wemployeeid"},
        {"sales|pullcustomerpoint", {{"wdivision", "HO"}, {"wcustomerid", "C0002"}}, nullptr, nullptr, "wcustomerid"},
    };
    // a consignment purchase of ten at 5,000 for the payment to pay
    exec("insert into purchaseconsign (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,currtrans,"
         "ratedefault,rateused,division,memo,memoedit) values ('CP-BAD1','CP-BAD1',current_date,'09:00:00',0,'V0001',"
         "'IDR',1,1,'HO','','')");
    exec("insert into purchaseconsigndetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,unit,price,"
         "grossamount,netamount,departement,memo) values (current_date,'CP-BAD1','CP-BAD1','P0001',10,'PCS',5000,"
         "50000,50000,'WH','')");
    start();
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.path);
        tdocframefo *w = docwindow(c.path);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        messages.clear();
        key(w, Qt::Key_F1);
        ASSERT_FALSE(w->readonly()) << s(messages.join(u'\n'));
        for (const auto &[name, text] : c.header) {
            auto *box = w->findChild<QWidget *>(Q(name));
            ASSERT_NE(box, nullptr) << name;
            typetab(w, box, text);
        }
        auto *kept = w->findChild<QWidget *>(Q(c.kept));
        ASSERT_NE(kept, nullptr) << c.kept;
        const QString keptshown = boxtext(kept);
        if (c.item) {
            auto *grid = w->findChild<kit::DbGrid *>(Q("wgrid"));
            ASSERT_NE(grid, nullptr);
            if (grid->gridmodel().rowCount() == 0)
                newline(grid);
            ASSERT_TRUE(typecell(grid, 0, c.item, Q(c.itemid))) << s(messages.join(u'\n'));
        }
        std::set<QWidget *> done;
        tried.clear();
        pagebypage(w, [&] {
            boxes(w, done);
            cells(w, done);
        });
        std::cout << c.path << ": " << tried.size() << " number boxes and cells:";
        for (const std::string &t : tried)
            std::cout << ' ' << t;
        std::cout << std::endl;
        EXPECT_FALSE(tried.empty()) << "no number box nor cell to type into";
        EXPECT_EQ(s(boxtext(kept)), s(keptshown)) << c.kept;
        // saved or refused, never with a number that was not typed
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        EXPECT_EQ(value("select (select count(*) from salesdetail where greatest(abs(salesqty),abs(price),"
                        "abs(netamount))>=1e15)+(select count(*) from purchasedetail where greatest(abs(purchaseqty),"
                        "abs(returnqty),abs(price),abs(netamount))>=1e15)+(select count(*) from purchaseconsigndetail where "
                        "greatest(abs(purchaseqty),abs(returnqty),abs(price),abs(salesprice))>=1e15)+(select count(*) "
                        "from salesconsigndetail where greatest(abs(salesconsignqty),abs(price))>=1e15)+(select "
                        "count(*) from purchaseconsignpayments where abs(paymentvalue)>=1e15)+(select count(*) from "
                        "purchaseconsignpayments where paymentvalue<0)+(select count(*) from purchaserequisitiondetail "
                        "where abs(purchaseqty)>=1e15)+(select count(*) from goodsreceiptdetail where "
                        "greatest(abs(purchaseqty),abs(price))>=1e15)+(select count(*) from journaltrans where "
                        "greatest(abs(debit),abs(credit))>=1e15)+(select count(*) from inventory where greatest(abs(invin),"
                        "abs(invout),abs(invvalue))>=1e15)+(select count(*) from inventoryadjustdetail where "
                        "greatest(abs(physical),abs(cogs),abs(inqty),abs(outqty))>=1e15)+(select count(*) from "
                        "inventorymovingdetail where abs(qty)>=1e15)+(select count(*) from productassembledetail where "
                        "greatest(abs(qty),abs(cogs))>=1e15)+(select count(*) from productdisassembledetail where "
                        "greatest(abs(qty),abs(cogs))>=1e15)+(select count(*) from inventoryoutdetail where "
                        "abs(qty)>=1e15)+(select count(*) from salarypayments where paymentvalue<0 or paymentvalue>=1e15)+"
                        "(select count(*) from salariesrecord where greatest(abs(debit),abs(credit))>=1e15)+(select "
                        "count(*) from customerpoint where least(pointvalue,paymentvalue,qty)<0 or "
                        "greatest(pointvalue,paymentvalue,qty)>=1e15)+(select count(*) from salesmanrecords where "
                        "abs(salestarget)>=1e15)"),
                  "0");
        messages.clear();
        w->wbuttonsdetail->docancel();
        QApplication::processEvents();
        w->close();
        QApplication::processEvents();
    }
}

// The time and the account of the stock windows typed wrong: letters, a
// minus sign, a number too large and an empty box. A time is refused with a
// message and the box shows again the time it had; an account not found is
// named with the not-found message, its name cleared, and the posting
// refused (an empty one at the posting, asking for it). The memo typed
// first stays, and nothing is stored.
TEST_F(BadInputWalk, BadTimesAndAccountsInTheStockWindowsAreRefusedWithAMessageAndLoseNothingElse)
{
    const struct twindow {
        const char *path;
        bool account; // the window has a contra account box
    } windows[] = {
        {"product|inventoryadjust", true}, {"product|inventorymoving", false}, {"product|assembly", false},
        {"product|disassembly", false},    {"product|inventoryout", true},
    };
    const char *typed[] = {"abc", "-5", "99999999999999999999", ""};
    const std::string stored = "select concat((select count(*) from inventoryadjust),'/',(select count(*) from "
                               "inventoryout),'/',(select count(*) from inventory),'/',(select count(*) from "
                               "journaltrans))";
    start();
    const std::string before = value(stored);
    for (const twindow &c : windows) {
        SCOPED_TRACE(c.path);
        tdocframefo *w = docwindow(c.path);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        messages.clear();
        key(w, Qt::Key_F1);
        ASSERT_FALSE(w->readonly()) << s(messages.join(u'\n'));
        typetab(w, w->findChild<QWidget *>(Q("wdivision")), "HO");
        auto *memo = w->findChild<QLineEdit *>(Q("wmemonew"));
        ASSERT_NE(memo, nullptr);
        typetab(w, memo, "Counted");
        const auto typeinto = [&](QLineEdit *box, const char *text) {
            messages.clear();
            type(box, Q(text));
            if (!*text)
                QTest::keyClick(box, Qt::Key_Delete);
            key(w, Qt::Key_Tab);
        };
        auto *time = w->findChild<QLineEdit *>(Q("wtime"));
        ASSERT_NE(time, nullptr);
        const QString held = time->text();
        ASSERT_FALSE(held.isEmpty());
        for (const char *text : typed) {
            SCOPED_TRACE(std::string("time typed '") + text + "'");
            typeinto(time, text);
            EXPECT_FALSE(messages.isEmpty()) << "refused without a word, showing " << s(time->text());
            EXPECT_TRUE(messages.join(u'|').contains(text)) << s(messages.join(u'|'));
            EXPECT_EQ(s(time->text()), s(held));
            EXPECT_EQ(s(memo->text()), "Counted");
        }
        // typed right, in full or short, it is taken
        for (const auto &[text, shown] : {std::pair{"09:30:00", "09:30:00"}, std::pair{"9:45", "09:45:00"}}) {
            SCOPED_TRACE(std::string("time typed '") + text + "'");
            typeinto(time, text);
            EXPECT_EQ(s(time->text()), shown);
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        }
        if (c.account) {
            auto *account = w->findChild<QLineEdit *>(Q("waccountid"));
            ASSERT_NE(account, nullptr);
            for (const char *text : typed) {
                SCOPED_TRACE(std::string("account typed '") + text + "'");
                typeinto(account, text);
                if (*text)
                    EXPECT_EQ(s(messages.join(u'|')), std::string(text) + s(getstr(Q("str_notfound"))));
                EXPECT_EQ(s(memo->text()), "Counted");
            }
        }
        // saved (posted, where the window posts) with an account not found
        // or none: refused, nothing stored
        messages.clear();
        answer = QMessageBox::Yes;
        if (auto *post = w->findChild<QAbstractButton *>(Q("btnpost"))) {
            auto *account = w->findChild<QLineEdit *>(Q("waccountid"));
            for (const char *text : {"abc", ""}) {
                typeinto(account, text);
                messages.clear();
                post->setFocus();
                QTest::keyClick(post, Qt::Key_Space);
                QApplication::processEvents();
                EXPECT_TRUE(messages.join(u'|').contains(getstr(Q(*text ? "str_notfound" : "str_acccontranotempty"))))
                    << text << ": " << s(messages.join(u'|'));
                EXPECT_FALSE(w->readonly());
            }
        } else if (c.account) {
            typeinto(w->findChild<QLineEdit *>(Q("waccountid")), "abc");
            messages.clear();
            key(w, Qt::Key_F3);
            EXPECT_FALSE(w->lastsaveok()) << s(messages.join(u'|'));
            EXPECT_FALSE(messages.isEmpty());
        }
        EXPECT_EQ(s(memo->text()), "Counted");
        EXPECT_EQ(value(stored), before);
        messages.clear();
        w->wbuttonsdetail->docancel();
        QApplication::processEvents();
        w->close();
        QApplication::processEvents();
    }
}

// A brand code longer than its field (five characters) typed into the
// brand list: refused with a message naming the length, nothing stored and
// the text left in the cell to be put right; put right, it is stored.
TEST_F(BadInputWalk, ABrandCodeLongerThanItsFieldIsRefusedNamingTheLengthAndKeptToPutRight)
{
    start();
    auto *w = openmenu<tmasterframefo>("product|brands");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = w->wgrid;
    const std::string brands = value("select group_concat(id order by id) from productbrand");
    messages.clear();
    barkey(w, Qt::Key_F1);
    kit::DataSet *q = g->dataSet();
    ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    const int row = q->currentDisplayRow();
    ASSERT_TRUE(typecell(g, row, "id", Q("KAPAL1")));
    ASSERT_EQ(messages.size(), 1) << s(messages.join(u'\n'));
    EXPECT_NE(messages.first().indexOf(Q("\"KAPAL1\"")), -1) << s(messages.first());
    EXPECT_NE(messages.first().indexOf(Q("5 characters")), -1) << s(messages.first());
    // the editor holds the text as typed, the row holds nothing of it
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(s(editor->text()), "KAPAL1");
    EXPECT_EQ(s(q->fieldByName(Q("id"))->asString()), "");
    shot("walk-brand-too-long");
    // put right where it stands: the last character taken off, on to the name
    messages.clear();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(q->fieldByName(Q("id"))->asString()), "KAPAL");
    ASSERT_TRUE(typecell(g, row, "name", Q("Kapal Api")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select name from productbrand where id='KAPAL'"), "Kapal Api") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from productbrand where id like 'KAPAL%'"), "1");
    EXPECT_EQ(value("select group_concat(id order by id) from productbrand where id<>'KAPAL'"), brands);
}

} // namespace
