#include "admin/frmupdate.h"
#include "admin/updatecheck.h"
#include "app/frmoptions.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/httpclient.h"
#include "kit/sound.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &t)
{
    return t.toStdString();
}

// Answers from a list, one per request; an entry "!reason" fails.
class FakeHttp : public kit::HttpClient {
public:
    explicit FakeHttp(QStringList answers) : answers(std::move(answers)) { ++alive; }
    ~FakeHttp() override { --alive; }
    QByteArray get(const QString &url) override
    {
        asked << url;
        const QString a = answers.isEmpty() ? QString() : answers.takeFirst();
        if (a.startsWith('!'))
            throw kit::HttpError(a.mid(1).toStdString());
        return a.toLocal8Bit();
    }
    QStringList answers, asked;
    static inline int alive = 0;
};

TEST(UpdateAnswers, RecordsAndFields)
{
    struct Case {
        const char *answer;
        QList<QStringList> records;
    } cases[] = {
        {"4.5.24\t2026-12-01\r\n", {{"4.5.24", "2026-12-01"}}},
        {"  4.5.24  \t  fixes\n", {{"4.5.24", "fixes"}}},
        {"4.5.24", {{"4.5.24"}}},
        {"4.5.24\tA~4.5.23\tB~", {{"4.5.24", "A"}, {"4.5.23", "B"}}},
        {" 4.5.24\tA\r\n~\r\n~ 4.5.23\tB\n~ ", {{"4.5.24", "A"}, {"4.5.23", "B"}}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(updaterecords(QString::fromLatin1(c.answer)), c.records);
    }
    // A field the record lacks reads as empty.
    EXPECT_EQ(updatefields("4.5.24").value(1), QString());
}

// The version goes between double quotes; the value is percent-encoded,
// so the service reads back exactly the version with its quotes.
TEST(UpdateAnswers, AddressesCarryTheVersionEncoded)
{
    const QString base = "http://updates.example/svc/";
    EXPECT_EQ(s(newversionaddress(base)), "http://updates.example/svc/version/newversion2");
    EXPECT_EQ(s(allhistoriesaddress(base)), "http://updates.example/svc/version/list2?page=1&count=10000");
    for (const QString version : {QString("4.5.24"), QString("4.5 beta \"x\"&page=9#y")}) {
        const QUrl url(versionhistoryaddress(base, version));
        ASSERT_TRUE(url.isValid());
        const QUrlQuery q(url);
        EXPECT_EQ(q.queryItemValue("version", QUrl::FullyDecoded), "\"" + version + "\"");
        EXPECT_EQ(s(q.queryItemValue("page")), "1");
        EXPECT_EQ(s(q.queryItemValue("count")), "1");
    }
}

TEST(UpdateCheck, ThreeAttemptsEachFailureTold)
{
    struct Case {
        const char *name;
        QStringList answers;
        bool found;
        int told;
    } cases[] = {
        {"at once", {"4.5.24\t2026-12-01"}, true, 0},
        {"after two failures", {"!no route", "!time-out", "4.5.24\t2026-12-01"}, true, 2},
        {"after an empty answer", {"", "4.5.24\t2026-12-01"}, true, 0},
        {"never", {"!a", "!b", "!c", "4.5.24\tlate"}, false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttp http(c.answers);
        QStringList told;
        tupdatecheck check(http, "http://u/", [&](const QString &r) { told << r; });
        const auto v = check.newestversion();
        EXPECT_EQ(v.has_value(), c.found);
        if (v) {
            EXPECT_EQ(s(v->version), "4.5.24");
            EXPECT_EQ(s(v->date), "2026-12-01");
        }
        EXPECT_EQ(told.size(), c.told);
        EXPECT_LE(http.asked.size(), 3);
        for (const QString &r : told)
            EXPECT_FALSE(r.isEmpty());
    }
}

// The libcurl client: a file it can read, and an address nobody answers.
TEST(HttpClient, ReadsAnAddressAndRaisesWithTheReason)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("newversion2"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("4.5.24\t2026-12-01\n");
    f.close();
    kit::HttpClient http;
    EXPECT_EQ(http.get(QUrl::fromLocalFile(f.fileName()).toString()).toStdString(), "4.5.24\t2026-12-01\n");
    http.timeoutseconds = 5;
    try {
        http.get("http://127.0.0.1:1/version/newversion2");
        FAIL() << "no error raised";
    } catch (const kit::HttpError &e) {
        EXPECT_STRNE(e.what(), "");
    }
}

class UpdateWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::setapppath(dir.path());
        QDir().mkpath(dir.path() + "/config");
        kit::SoundPlayer::instance().setenabled(false);
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return QMessageBox::Ok;
        });
        tfrmupdatefo::httpclientfactory() = [this] {
            auto http = std::make_unique<FakeHttp>(answers);
            last = http.get();
            return http;
        };
    }
    void TearDown() override
    {
        tfrmupdatefo::httpclientfactory() = [] { return std::make_unique<kit::HttpClient>(); };
        kit::setdialoghook({});
        kit::setapppath({});
    }
    void setbase(const char *base)
    {
        QFile f(dir.path() + "/config/frmupdate.sta");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[service]\nbaseaddress=") + base + "\n");
    }
    QTemporaryDir dir;
    QStringList messages, answers;
    FakeHttp *last = nullptr;
};

TEST_F(UpdateWindow, ShowsTheVersionsAndHistoriesAndFreesItsClientOnClose)
{
    setbase("http://updates.example/");
    answers = {"4.5.24\t2026-12-01", "4.5.24\tFaster reports\nFewer clicks",
               "4.5.24\tFaster reports~4.5.23\tFirst~"};
    for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown);
        auto *w = new tfrmupdatefo;
        w->frmupdatefo_onloaded();
        EXPECT_EQ(FakeHttp::alive, 1);
        EXPECT_EQ(s(w->wversion1->text()), "4.5.23");
        EXPECT_EQ(s(w->wversion2->text()), "4.5.24");
        EXPECT_EQ(s(w->wdate->text()), "2026-12-01");
        w->tbutton1->click();
        ASSERT_EQ(w->twidgetgrid1->rowCount(), 1);
        EXPECT_EQ(s(w->twidgetgrid1->item(0, 1)->text()), "Faster reports\nFewer clicks");
        EXPECT_TRUE(last->asked.value(1).contains("version=%224.5.24%22"));
        w->tbutton2->click();
        EXPECT_EQ(w->twidgetgrid1->rowCount(), 2);
        EXPECT_EQ(s(w->twidgetgrid1->item(1, 0)->text()), "4.5.23");
        w->btncancel->click();
        EXPECT_EQ(FakeHttp::alive, 0);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join("|"));
}

TEST_F(UpdateWindow, WithoutANetworkOrAnAddressItSaysSo)
{
    {
        tfrmupdatefo w;
        w.frmupdatefo_onloaded();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("baseaddress"));
        EXPECT_EQ(FakeHttp::alive, 0);
    }
    messages.clear();
    setbase("http://updates.example/");
    answers = {"!Could not resolve host", "!Could not resolve host", "!Could not resolve host"};
    tfrmupdatefo w;
    w.frmupdatefo_onloaded();
    EXPECT_EQ(messages, (QStringList{"Could not resolve host", "Could not resolve host", "Could not resolve host",
                                     "You need internet connection to check updates!"}));
    EXPECT_TRUE(w.wversion2->text().isEmpty());
}

} // namespace
