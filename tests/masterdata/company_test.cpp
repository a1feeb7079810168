// The company window: the rate history keeps one row per currency and day,
// OK stores the company row, and Cancel (or closing) undoes everything not
// stored, the logo and the statement logging included.
#include "app/langtexts.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "masterdata/company.h"
#include "masterdata/exchangerates.h"
#include "dataentry/qvdbbuttons.h"
#include "support/appfixture.h"
#include "support/shortcutkeys.h"

#include <QBuffer>
#include <QImage>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

class CompanyTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        raw().exec("delete from excratehistories");
        raw().exec("replace into currencies (id,name,symbol,rate,isactive) values ('USD','Dollar','$',15000,1),"
                   "('EUR','Euro','E',17000,1)");
    }
    std::string history(const char *currency)
    {
        return raw().value(std::string("select group_concat(concat(date_format(updatetimestamp,'%Y-%m-%d'),'=',rate,"
                                       "'/',user) order by transid separator ' ') from excratehistories where id='") +
                           currency + "'");
    }
    void record(const char *currency, double rate)
    {
        recordexchangerate(options->wmysql, options->wtrans, QString::fromLatin1(currency), rate,
                           QString::fromLatin1(ztest::templateUser()), QDate::currentDate());
    }
    std::string today() { return raw().value("select date_format(now(),'%Y-%m-%d')"); }
};

TEST_F(CompanyTest, RateHistoryKeepsOneRowPerCurrencyAndDayWithTheLastRate)
{
    const std::string t = today(), u = ztest::templateUser();
    record("USD", 15100);
    record("USD", 15200);
    EXPECT_EQ(history("USD"), t + "=15200/" + u);
    record("EUR", 17100);
    EXPECT_EQ(history("USD"), t + "=15200/" + u);
    EXPECT_EQ(history("EUR"), t + "=17100/" + u);
    // Yesterday's row stays; today gets its own.
    raw().exec("update excratehistories set updatetimestamp=now() - interval 1 day where id='USD'");
    const std::string y = raw().value("select date_format(now() - interval 1 day,'%Y-%m-%d')");
    record("USD", 15300);
    EXPECT_EQ(history("USD"), y + "=15200/" + u + " " + t + "=15300/" + u);

    // Through the window: every saved currency records its rate, and the
    // history list shows the current currency's rows, newest first.
    auto *w = new tfrmcompanyfo;
    w->frmcompanyfo_onloaded();
    ASSERT_TRUE(w->sqllistcurrency->locate(QStringLiteral("id"), QStringLiteral("USD")));
    w->sqllistcurrency->edit();
    w->sqllistcurrency->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("US Dollar"));
    w->sqllistcurrency->post(); // only the name changed: today's rate is recorded all the same
    EXPECT_EQ(history("USD"), y + "=15200/" + u + " " + t + "=15000/" + u);
    w->tfieldparamlink1->flush();
    ASSERT_EQ(w->sqlhistory->recordCount(), 2);
    EXPECT_DOUBLE_EQ(w->sqlhistory->fieldByName(QStringLiteral("rate"))->asFloat(), 15000);
    w->wlast->setValue(1);
    w->wlast_ondataentered();
    EXPECT_EQ(w->sqlhistory->recordCount(), 1);
    delete w;
}

QString pngfile(const QString &dir)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString name = dir + QStringLiteral("/logo.png");
    img.save(name, "PNG");
    return name;
}

TEST_F(CompanyTest, OkStoresTheCompanyRowAndCancelOrCloseUndoesLogoAndLogging)
{
    const std::string name = raw().value("select name from company");
    const QString logo = pngfile(appdir.path());
    struct Case {
        const char *how;
        bool stored;
    } cases[] = {{"cancel", false}, {"close", false}, {"ok", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        auto *w = new tfrmcompanyfo;
        w->frmcompanyfo_onloaded();
        kit::SqlQuery *company = options->sqlcompany;
        company->edit();
        company->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("Renamed"));
        w->btnopen_onexecute(logo);
        ASSERT_NE(w->wlog, nullptr);
        w->wlog->click(); // the box writes the column and switches the logging at once
        EXPECT_TRUE(options->wmysql.changeLog());
        if (std::string(c.how) == "ok") {
            answer = QMessageBox::Ok;
            EXPECT_TRUE(w->btnok_onexecute());
        } else if (std::string(c.how) == "cancel") {
            answer = QMessageBox::Yes;
            EXPECT_TRUE(w->btncancel_onexecute());
        } else
            EXPECT_TRUE(static_cast<kit::DockForm *>(w)->closeform(kit::ModalResult::Closed));
        delete w;
        EXPECT_FALSE(company->editing());
        EXPECT_EQ(raw().value("select name from company"), c.stored ? "Renamed" : name);
        EXPECT_EQ(raw().value("select length(logo) is not null from company"), c.stored ? "1" : "0");
        EXPECT_EQ(raw().value("select general_log from company"), c.stored ? "1" : "0");
        EXPECT_EQ(options->wmysql.changeLog(), c.stored);
        options->wmysql.setChangeLog(false);
    }
}

} // namespace

namespace {

// The country and currency drop-downs read their active lists again before
// they open; with none active they stay shut, say so and bring the list's page.
TEST_F(CompanyTest, AnEmptyCountryOrCurrencyListSendsTheUserToItsPage)
{
    struct Case {
        const char *combo, *table, *message;
        int page;
    } cases[] = {{"wcountry", "countries", "str_countryisempty", 1},
                 {"wdefcurrency", "currencies", "str_currencyisempty", 2}};
    auto *w = new tfrmcompanyfo;
    w->frmcompanyfo_onloaded();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.combo);
        auto *combo = w->findChild<kit::DbLookupCombo *>(QString::fromLatin1(c.combo));
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->onbeforedropdown);
        raw().exec(std::string("update ") + c.table + " set isactive=1");
        messages.clear();
        EXPECT_TRUE(combo->onbeforedropdown());
        EXPECT_TRUE(messages.isEmpty());
        raw().exec(std::string("update ") + c.table + " set isactive=0");
        w->ttabwidget1->setCurrentIndex(0);
        EXPECT_FALSE(combo->onbeforedropdown());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.at(0), getstr(QString::fromLatin1(c.message)));
        EXPECT_EQ(w->ttabwidget1->currentIndex(), c.page);
        raw().exec(std::string("update ") + c.table + " set isactive=1");
    }
    delete w;
}

} // namespace

namespace {

// The country and currency bars share the window: the currencies' bar takes
// the twin keys (Ctrl+F1 ...), so each key reaches one action from either list.
TEST_F(CompanyTest, EachKeyReachesOneActionFromEitherList)
{
    auto *w = new tfrmcompanyfo;
    w->frmcompanyfo_onloaded();
    w->resize(900, 600);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        w->ttabwidget1->setCurrentIndex(page);
        const std::vector<QWidget *> lists = ztest::visiblelists(w);
        EXPECT_FALSE(lists.empty());
        EXPECT_EQ(ztest::keyfaults(w, lists), std::vector<std::string>{});
    }
    EXPECT_EQ(w->wbuttonscountry->button(dbb_new)->defaultAction()->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(w->wbuttonscurrency->button(dbb_new)->defaultAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+F1")));
    delete w;
}

} // namespace
