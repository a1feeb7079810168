// One table test over every master-data window row: its class and menu
// entry, its columns in the schema, its texts in both languages, its rights,
// and the window opening on a company database, listing rows and closing.
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/sqlquery.h"
#include "kit/dialogs.h"
#include "masterdata/masterforms.h"
#include "masterdata/ruleframe.h"
#include "support/templatedb.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

std::map<std::string, std::set<std::string>> schemamap()
{
    std::map<std::string, std::set<std::string>> m;
    std::ifstream in(s(zomreltest::sourcePath("/tests/data/schema_map.txt")));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string table, col;
        ls >> table;
        while (ls >> col)
            m[table].insert(col.substr(0, col.find(':')));
    }
    return m;
}

std::set<std::string> langkeys(const char *file)
{
    std::set<std::string> keys;
    QFile f(zomreltest::sourcePath((std::string("/app/lang/") + file).c_str()));
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(s(line.left(eq).trimmed()));
    }
    return keys;
}

std::set<std::string> rightids()
{
    std::set<std::string> ids;
    QFile f(zomreltest::sourcePath("/data/db/parts/rights.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return ids;
    static const QRegularExpression re(QStringLiteral("\\('(\\d{6})'"));
    auto it = re.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext())
        ids.insert(s(it.next().captured(1)));
    return ids;
}

std::vector<const tmasterdef *> rows()
{
    std::vector<const tmasterdef *> all = masterdefs();
    for (const truledef *r : ruledefs())
        all.push_back(&r->master);
    return all;
}

// A rule row opens as its rule window, the others as the plain frame.
tmasterframefo *openwindow(const tmasterdef &d)
{
    if (const truledef *r = findruledef(d))
        return createrulewindow(*r);
    auto *w = new tmasterframefo(d);
    w->create();
    return w;
}

class MasterFamily : public ::testing::TestWithParam<const tmasterdef *> {
protected:
    static void SetUpTestSuite()
    {
        registermasterforms();
        registerruleforms();
    }
};

TEST_P(MasterFamily, RowIsCompleteAgainstMenuSchemaTextsAndRights)
{
    const tmasterdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    EXPECT_TRUE(tmainfo::hasform(QString::fromLatin1(d.classname)));
    bool inmenu = false;
    for (const tmenuentry &e : mainmenuentries())
        inmenu = inmenu || e.windowclass == QLatin1String(d.classname);
    EXPECT_TRUE(inmenu) << "no menu entry opens " << d.classname;

    static const auto schema = schemamap();
    ASSERT_TRUE(schema.count(d.detail.table)) << d.detail.table;
    const auto &cols = schema.at(d.detail.table);
    for (const tmastercolumn &c : d.detail.columns)
        EXPECT_TRUE(cols.count(c.field)) << d.detail.table << "." << c.field;

    static const auto en = langkeys("english-standard.txt"), id = langkeys("Indonesia.txt");
    std::vector<std::string> keys{d.captionkey, d.detail.listkey};
    for (const tmastercolumn &c : d.detail.columns)
        if (c.titlekey)
            keys.push_back(c.titlekey);
    for (const std::string &k : keys) {
        EXPECT_TRUE(en.count(k)) << "English lacks " << k;
        EXPECT_TRUE(id.count(k)) << "Indonesian lacks " << k;
    }
    static const auto rights = rightids();
    if (d.editright)
        EXPECT_TRUE(rights.count(d.editright)) << d.editright;
}

// The windows on a company database.
class MasterFamilyDb : public ztest::CompanyDbTest, public ::testing::WithParamInterface<const tmasterdef *> {
protected:
    void SetUp() override
    {
        ztest::CompanyDbTest::SetUp();
        QFile english(zomreltest::sourcePath("/app/lang/english-standard.txt"));
        ASSERT_TRUE(english.open(QIODevice::ReadOnly));
        tlangtexts::instance().loadsource(QString::fromUtf8(english.readAll()));
        tlangtexts::instance().settextlanguage(QStringLiteral("en"));
        kit::setapppath(appdir.path() + QStringLiteral("/"));
        kit::setdialoghook([](kit::BoxKind, const QString &, const QString &) { return QMessageBox::Yes; });
        options = std::make_unique<tfrmoptionsfo>();
        frmoptionsfo = options.get();
        const auto &sp = ztest::serverParams();
        options->wmysql.HostName = QString::fromStdString(sp.host);
        options->wmysql.port = sp.port;
        options->wmysql.UserName = QString::fromStdString(sp.user);
        options->wmysql.Password = QString::fromStdString(sp.password);
        options->wmysql.DatabaseName = QString::fromStdString(dbname());
        options->wmysql.open();
        options->opensessiondatasets(QString::fromLatin1(ztest::templateUser()));
        options->setcurrentuserid(QString::fromLatin1(ztest::templateUser()));
    }
    void TearDown() override
    {
        options.reset();
        frmoptionsfo = nullptr;
        kit::setdialoghook({});
        kit::setapppath({});
        ztest::CompanyDbTest::TearDown();
    }
    QTemporaryDir appdir;
    std::unique_ptr<tfrmoptionsfo> options;
};

TEST_P(MasterFamilyDb, OpensListsItsRowsStampsAPostAndCloses)
{
    const tmasterdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    const std::string before = raw().value(std::string("select count(*) from ") + d.detail.table);
    raw().exec(std::string("insert into ") + d.detail.table + " (id) values ('97')");
    tmasterframefo *w = openwindow(d);
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(q->active());
    EXPECT_EQ(q->recordCount(), std::stoi(before) + 1);
    EXPECT_EQ(w->wgrid->model()->rowCount(), q->recordCount());
    EXPECT_EQ(w->wgrid->model()->columnCount(), static_cast<int>(d.detail.columns.size()));
    // Column titles are the language's texts.
    EXPECT_EQ(s(w->wgrid->model()->headerData(0, Qt::Horizontal).toString()), s(getstr(QStringLiteral("str_id"))));

    // Without the window's edit right the list is read-only.
    if (!w->editallowed()) {
        EXPECT_TRUE(d.editright != nullptr);
        EXPECT_ANY_THROW(q->edit());
        EXPECT_TRUE(static_cast<kit::DockForm *>(w)->closeform(kit::ModalResult::Closed));
        delete w;
        return;
    }
    // An edit is applied and committed at once, stamped with the user.
    ASSERT_TRUE(q->locate(QStringLiteral("id"), QStringLiteral("97")));
    q->edit();
    q->fieldByName(QString::fromLatin1(d.detail.columns.at(1).field))->setAsString(QStringLiteral("Z"));
    q->post();
    EXPECT_EQ(raw().value(std::string("select useredit from ") + d.detail.table + " where id='97'"),
              ztest::templateUser());
    EXPECT_FALSE(q->updatesPending());

    // A duplicate key is refused by the database; nothing more is stored.
    q->append();
    q->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("97"));
    EXPECT_ANY_THROW(q->post());
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + d.detail.table), std::to_string(std::stoi(before) + 1));
    if (q->editing())
        q->cancel();
    if (q->updatesPending())
        q->cancelUpdates();

    EXPECT_TRUE(static_cast<kit::DockForm *>(w)->closeform(kit::ModalResult::Closed));
    delete w;
}

INSTANTIATE_TEST_SUITE_P(Rows, MasterFamily, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param->unit); });
INSTANTIATE_TEST_SUITE_P(Rows, MasterFamilyDb, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param->unit); });

} // namespace
