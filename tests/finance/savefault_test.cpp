// The saves of the payment, adjustment, down-payment, journal and opening
// stock windows, pressed with the connection lost before each statement of
// the save in turn, and with the commit's answer lost: after a failed save
// the entry is on the screen as it was before it and the next press stores
// it once; a save whose commit went through is told so and stores it once.
#include "finance/financeforms.h"
#include "finance/frmdownpayment.h"
#include "finance/frmjournal.h"
#include "finance/frmopening.h"
#include "finance/frmpayment.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "dataentry/qvdbbuttons.h"
#include "journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "support/appfixture.h"
#include "support/savefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <sstream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

// Fixture that runs the same fault rounds over several windows. SetUp seeds one customer, one
// product and one open invoice, and the helpers type into the window held in win. Each tkind
// supplies the steps that differ between windows, and the test drives them through faults, so a
// new window needs only another entry in kinds(). Table counts are read through raw(), not through
// the connection whose loss is being tested.
class FinanceSaveFaults : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        // The base comes first: the lines below already use options and raw().
        MasterDbTest::SetUp();
        // With the confirmation options off, a save, delete or cancel does not stop to ask a
        // question nobody would answer here.
        for (QCheckBox *b : {options->wconfirmsave, options->wconfirmdelete, options->wconfirmcancel})
            if (b)
                b->setChecked(false);
        // The seed rows name accounts and groups that are not inserted here, so the key checks
        // stay off until the last insert. The setting belongs to the session, so it has to be
        // switched back on the same connection.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,customergroup,address,taxid,isactive,receivableacc,downpaymentacc) "
                   "values ('C1','Toko Maju','GENERAL','Jl. Merdeka 1','01.234',1,'12.001','21.003')");
        raw().exec("insert into paymenttype (id,name,description,kind,paymentacc) values (9,'Cash down payment','',4,"
                   "'11.001')");
        raw().exec("update division set frmcustomerdpid='I/SD-%0:6.6d',frminventoryid='OS-%0:4.4d' where id='HO'");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,supplier,"
                   "inventoryacc,cogsacc) values ('P1','','Tea','PCS','PCS',1,0,4,'','13.001','51.001')");
        // Dated five days back with 30 days to pay. Together with the detail row below, the
        // invoice amounts to 1 x 1,000,000 with no discount, tax or return, which leaves room for
        // the small payments and adjustments entered round after round.
        raw().exec("insert into sales (salesid,salesidref,kind,billto,salesdate,salestime,currtrans,ratedefault,"
                   "rateused,earlydiscdays,earlydiscvalue,duedays) values ('INV1','INV1',0,'C1',curdate()-interval "
                   "5 day,'08:00:00','IDR',1,1,0,0,30)");
        raw().exec("insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,valuedisc,"
                   "salestax,returntax) values ('INV1','INV1',curdate()-interval 5 day,1,0,1000000,0,0,0)");
        raw().exec("set foreign_key_checks=1");
        registerfinanceforms();
        // Right numbers are a window prefix plus an item: "055" and "003" give "055003".
        for (const char *p : {"055", "056"})
            for (const char *item : {"003", "005", "007", "012", "013"})
                setright((std::string(p) + item).c_str(), "True");
        for (const char *item : {"003", "005", "007", "013"})
            setright((std::string("048") + item).c_str(), "True");
        for (const char *right : {"100002", "100007", "100013", "020010"})
            setright(right, "True");
        // These two rights carry a value instead of "True"; HO is the division whose number
        // formats were set above.
        setright("003002", "HO");
        setright("009002", "9");
    }
    // Also reached when an ASSERT leaves the test early, with a window still open and faults
    // perhaps still armed. The faults go first, then the window, and the base last, since both
    // were built on what it set up.
    void TearDown() override
    {
        faults.reset();
        win.reset();
        MasterDbTest::TearDown();
    }
    void show(tdockform *w)
    {
        // win takes ownership, so the window shown before is destroyed here.
        win.reset(w);
        w->resize(1200, 720);
        w->show();
        w->activateWindow();
        QApplication::processEvents();
    }
    // T must be the type of the window last given to show(): the result of the cast is used
    // without a check.
    template <class T>
    T &window()
    {
        return *dynamic_cast<T *>(win.get());
    }
    void type(QWidget *editor, const QString &text)
    {
        editor->setFocus();
        QApplication::processEvents();
        // Selecting the old text makes the keys replace it: over a "0", typing "10" gives "10" and
        // not a mix of both.
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->selectAll();
        QTest::keyClicks(editor, text);
        // Tab moves the focus on, so the editor takes the text as a finished entry before the next
        // step reads it.
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Writes through the grid's model with the edit role, into the dataset's current row, so the
    // caller must have appended or chosen the row first. An unknown column records a failure and
    // returns false, which the callers' ASSERT_TRUE turns into a stop.
    bool cell(kit::DbGrid *grid, const char *field, const QVariant &value)
    {
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = grid->gridmodel().index(grid->dataSet()->currentDisplayRow(), c);
                grid->setCurrentIndex(at);
                return grid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    // Counts and amounts of what the saves write, to compare before and after.
    std::vector<double> counts(const std::string &sql)
    {
        // "2/4/500" becomes {2, 4, 500}. An empty part counts as 0, but a wholly empty answer
        // gives an empty vector.
        std::vector<double> v;
        std::stringstream in(raw().value(sql));
        std::string part;
        while (std::getline(in, part, '/'))
            v.push_back(std::stod(part.empty() ? "0" : part));
        return v;
    }
    // Takes b from a position by position; the result has the size of a, and positions b lacks
    // stay 0.
    static std::vector<double> minus(const std::vector<double> &a, const std::vector<double> &b)
    {
        std::vector<double> d(a.size());
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            d[i] = a[i] - b[i];
        return d;
    }
    // Vectors are compared as text so that a failure prints readable numbers. The stream's default
    // of six significant digits also absorbs the rounding left by subtracting sums.
    static std::string text(const std::vector<double> &v)
    {
        std::ostringstream o;
        for (double x : v)
            o << x << ' ';
        return o.str();
    }
    // Looks the key up in the loaded language and accepts it anywhere within a message, so text
    // around it does not matter.
    bool told(const char *key) const
    {
        const QString t = getstr(L(key));
        return std::any_of(messages.begin(), messages.end(), [&](const QString &m) { return m.contains(t); });
    }

    // One kind of entry: its window, how an entry is typed, saved and shown,
    // and what its saves write.
    struct tkind {
        const char *name;
        std::function<void(FinanceSaveFaults &)> open;
        // The ASSERTs inside these functions leave only the function itself, so the test has to
        // ask HasFatalFailure() after calling it.
        std::function<void(FinanceSaveFaults &)> enter;
        std::function<void(FinanceSaveFaults &)> save;
        std::function<bool(FinanceSaveFaults &)> saved; // browsing the stored entry
        std::function<std::string(FinanceSaveFaults &)> screen;
        // The first number must be one that grows with a save, as the test demands of the clean
        // save. Sums need their coalesce: concat_ws skips NULL, and a sum over an empty table
        // would drop out and shift the numbers after it.
        std::string counts; // "a/b/c" of the tables the save writes
    };
    // Joins document id, edit state, stored state, line count and amounts into one string, so a
    // single comparison before and after a failed save catches a change in any of them. Windows
    // without lines pass nullptr and show 0.
    static std::string framescreen(tdocframefo &w, kit::DataSet *lines, const std::string &amount)
    {
        tdocmodule &m = *w.docmodule();
        return s(m.documentid()) + "|" + (m.header()->editing() ? "editing" : "browsing") + "|" +
               (m.editingsaved() ? "saved" : "new") + "|" + std::to_string(lines ? lines->recordCount() : 0) + "|" +
               amount;
    }
    static void framesave(FinanceSaveFaults &t) { dynamic_cast<tdocframefo &>(*t.win).wbuttonsdetail->dosave(); }
    // Both conditions count: the save reported success and the header has left editing.
    static bool framesaved(FinanceSaveFaults &t)
    {
        auto &w = dynamic_cast<tdocframefo &>(*t.win);
        return w.lastsaveok() && !w.docmodule()->header()->editing();
    }
    // The entries are filled by position, in the order of tkind's fields. Each enter function
    // begins a new entry itself, because the same window is used again for every round.
    static std::vector<tkind> kinds()
    {
        return {
            {"receivable payment",
             [](FinanceSaveFaults &t) { t.show(tmainfo::formfactory(L("tfrmreceivablepaymentfo"))()); },
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrmpaymentfo>();
                 w.wbuttonsdetail->donew();
                 t.type(w.wpartyid, L("C1"));
                 ASSERT_TRUE(w.module().sqlheader->fieldByName(L("paymenttype"))->enterValue(1));
                 t.type(w.wpayment, L("10"));
                 QTest::mouseClick(w.btnalocate, Qt::LeftButton);
                 QApplication::processEvents();
                 // One line is expected because C1 has the single seeded invoice to allocate to.
                 ASSERT_EQ(w.module().sqldetail->recordCount(), 1);
             },
             framesave, framesaved,
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrmpaymentfo>();
                 return framescreen(w, w.module().sqldetail, s(w.wsumpayment->text()) + "|" + s(w.wpartyid->text()));
             },
             "select concat_ws('/',(select count(*) from receivablepayment),(select count(*) from salespayments),"
             "(select count(*) from journaltrans),(select coalesce(sum(debit),0) from journaltrans),"
             "(select coalesce(sum(amount),0) from receivablepayment))"},
            {"receivable adjustment",
             [](FinanceSaveFaults &t) { t.show(tmainfo::formfactory(L("tfrmreceivableadjustfo"))()); },
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrmadjustfo>();
                 w.wbuttonsdetail->donew();
                 t.type(w.wpartyid, L("C1"));
                 ASSERT_GE(w.winvoice->count(), 1);
                 w.winvoice->setCurrentIndex(0);
                 // Setting the index from code is not a user's choice, so the handler for an
                 // entered value is called directly.
                 w.winvoice_ondataentered();
                 ASSERT_TRUE(w.module().sqlheader->fieldByName(L("expensestype"))->enterValue(2));
                 t.type(w.wdebit, L("15"));
             },
             framesave, framesaved,
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrmadjustfo>();
                 return framescreen(w, w.module().sqldetail, s(w.wdebit->text()) + "|" + s(w.module().invoice()));
             },
             "select concat_ws('/',(select count(*) from receivableadjust),(select count(*) from "
             "salesexpensesdetail),(select count(*) from journaltrans),(select coalesce(sum(debit),0) from "
             "journaltrans),(select coalesce(sum(debit),0) from receivableadjust))"},
            {"customer down payment",
             [](FinanceSaveFaults &t) { t.show(tmainfo::formfactory(L("tfrmcustomerdpfo"))()); },
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrmdownpaymentfo>();
                 w.wbuttonsdetail->donew();
                 t.type(w.wpartyid, L("C1"));
                 t.type(w.wdebit, L("500"));
             },
             framesave, framesaved,
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrmdownpaymentfo>();
                 return framescreen(w, nullptr, s(w.wdebit->text()) + "|" + s(w.wpartyid->text()));
             },
             "select concat_ws('/',(select count(*) from customerdp),(select count(*) from journaltrans),"
             "(select coalesce(sum(debit),0) from journaltrans),(select coalesce(sum(debit),0) from customerdp))"},
            {"journal",
             [](FinanceSaveFaults &t) { t.show(new tfrmjournalfo()); },
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrmjournalfo>();
                 kit::DataSet *lines = w.module().sqljournaldetail;
                 w.wbuttonsdetail->donew();
                 ASSERT_TRUE(w.module().sqljournal->fieldByName(L("division"))->enterText(L("HO")));
                 // Two balanced lines: 250 debit on 11.001 and 250 credit on 31.001. The empty
                 // string marks the side a line does not use, and *debit tests for it.
                 for (const auto &[account, debit, credit] :
                      {std::tuple{"11.001", "250", ""}, std::tuple{"31.001", "", "250"}}) {
                     // The previous line is posted before the next is appended; the last one is
                     // still open after the loop and is posted there.
                     if (lines->editing())
                         lines->post();
                     lines->append();
                     ASSERT_TRUE(t.cell(w.wgrid, "accountid", L(account)));
                     ASSERT_TRUE(t.cell(w.wgrid, *debit ? "debit" : "credit", L(*debit ? debit : credit)));
                 }
                 lines->post();
             },
             framesave, framesaved,
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrmjournalfo>();
                 return framescreen(w, w.module().sqljournaldetail, s(w.wtransid->text()));
             },
             "select concat_ws('/',(select count(*) from journal),(select count(*) from journaltrans),"
             "(select coalesce(sum(debit),0) from journaltrans))"},
            {"opening stock",
             [](FinanceSaveFaults &t) { t.show(new tfrminventorybalancefo()); },
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrminventorybalancefo>();
                 w.btncreate->click();
                 ASSERT_TRUE(w.module().addrow(L("P1"), 10, 5, L("S1")));
                 // This window is saved by its own button, not through framesave, and its state is
                 // read from which buttons are enabled.
                 w.waccountid->setText(L("31.001"));
             },
             [](FinanceSaveFaults &t) { t.window<tfrminventorybalancefo>().btnsave->click(); },
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrminventorybalancefo>();
                 return !w.btnsave->isEnabled() && w.btndelete->isEnabled();
             },
             [](FinanceSaveFaults &t) {
                 auto &w = t.window<tfrminventorybalancefo>();
                 return s(w.wtransid->text()) + "|" + (w.btnsave->isEnabled() ? "entering" : "browsing") + "|" +
                        (w.module().opened() ? "saved" : "new") + "|" +
                        std::to_string(w.module().sqlinventorybalance->recordCount()) + "|" + s(w.wtotal->text());
             },
             "select concat_ws('/',(select count(*) from inventory),(select coalesce(sum(invin),0) from inventory),"
             "(select count(*) from journaltrans),(select coalesce(sum(debit),0) from journaltrans))"},
        };
    }

    std::unique_ptr<tdockform> win;
    std::unique_ptr<ztest::tsavefaults> faults;
};

// For each kind, one clean save records the statements sent and the growth in counts. Then one
// round runs per statement plus one for the commit's answer: 12 recorded statements give 13
// rounds, the last being the lost answer.
TEST_F(FinanceSaveFaults, EachSaveLostAtAnyStatementOrAtItsCommitsAnswerKeepsTheEntryAndStoresItOnce)
{
    for (const tkind &k : kinds()) {
        SCOPED_TRACE(k.name);
        k.open(*this);
        faults = std::make_unique<ztest::tsavefaults>(options->wmysql, raw());
        // one clean save: its statements and what it writes
        std::vector<QByteArray> sent;
        k.enter(*this);
        if (HasFatalFailure())
            return;
        std::vector<double> before = counts(k.counts);
        messages.clear();
        // Recording starts only after the entry is typed, so the list holds the save's statements
        // alone and nth counts from the save's start.
        faults->record(sent);
        k.save(*this);
        faults->off();
        ASSERT_TRUE(k.saved(*this)) << s(messages.join(u'|'));
        const std::vector<double> once = minus(counts(k.counts), before);
        ASSERT_GT(once.at(0), 0);
        const int commit = ztest::tsavefaults::indexof(sent, "COMMIT");
        // Guards the rounds below: a save with hardly anything before its COMMIT would leave no
        // half-written state to test.
        ASSERT_GT(commit, 2);

        // the connection lost before each statement in turn, then the
        // commit's answer lost
        for (int nth = 1; nth <= static_cast<int>(sent.size()) + 1; ++nth) {
            const bool lostanswer = nth > static_cast<int>(sent.size());
            // The statement is looked up only in the kill rounds; in the last round nth - 1 is
            // already past the end of sent.
            SCOPED_TRACE(lostanswer ? std::string("the commit's answer lost")
                                    : "killed before " + std::to_string(nth) + ": " +
                                          sent[static_cast<size_t>(nth - 1)].left(90).toStdString());
            k.enter(*this);
            if (HasFatalFailure())
                return;
            const std::string entered = k.screen(*this);
            // Taken after typing, so whatever the entry itself may write is not counted as the
            // save's.
            before = counts(k.counts);
            messages.clear();
            if (lostanswer)
                faults->loseanswerofcommit();
            else
                faults->killbefore(nth);
            EXPECT_NO_THROW(k.save(*this));
            // Switched off before anything is checked, so the second press below runs undisturbed.
            faults->off();
            // The window decides which branch applies, not nth. In the last round nth is larger
            // than the number of statements, so an unsaved entry there fails the check against
            // commit.
            if (!k.saved(*this)) {
                // nothing stored, the entry as it was typed, told as rolled back
                EXPECT_LE(nth, commit);
                EXPECT_EQ(text(counts(k.counts)), text(before));
                EXPECT_EQ(k.screen(*this), entered);
                EXPECT_TRUE(told("str_rollbackmsg")) << s(messages.join(u'|'));
                messages.clear();
                // Pressed again without typing anything, which shows that the entry kept on the
                // screen is still complete enough to store.
                k.save(*this);
                ASSERT_TRUE(k.saved(*this)) << s(messages.join(u'|'));
            } else if (lostanswer) {
                EXPECT_TRUE(told("str_savedconnectionlost")) << s(messages.join(u'|'));
                EXPECT_FALSE(told("str_rollbackmsg")) << s(messages.join(u'|'));
            }
            // Holds for every round, whether the first or the second press stored the entry. If
            // both had stored it, the growth would be double that of the clean save.
            EXPECT_EQ(text(minus(counts(k.counts), before)), text(once));
        }
        faults.reset();
        win.reset();
    }
}

} // namespace
