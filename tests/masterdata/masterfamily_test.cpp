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
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterforms.h"
#include "masterdata/parties.h"
#include "masterdata/productmanagement.h"
#include "masterdata/products.h"
#include "masterdata/ruleframe.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/shortcutkeys.h"
#include "support/templatedb.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QToolButton>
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
    for (const tmasterdef *d : partydefs())
        all.push_back(d);
    for (const truledef *r : ruledefs())
        all.push_back(&r->master);
    for (const tmasterdef *d : productdefs())
        if (d != &productmanagementdef()) // its rows belong to a location: tests of its own
            all.push_back(d);
    return all;
}

// Every row whose list prints through a template.
std::vector<const tmasterdef *> printedrows()
{
    std::vector<const tmasterdef *> all = rows();
    all.push_back(&productmanagementdef());
    return all;
}

// A rule row opens as its rule window, the others as the plain frame.
tmasterframefo *openwindow(const tmasterdef &d)
{
    if (const truledef *r = findruledef(d))
        return createrulewindow(*r);
    return makemasterform(d);
}

class MasterFamily : public ::testing::TestWithParam<const tmasterdef *> {
protected:
    static void SetUpTestSuite()
    {
        registermasterforms();
        registerruleforms();
        registerproductforms();
        registerpartyforms();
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
    static const auto en = langkeys("english-standard.txt"), id = langkeys("Indonesia.txt");
    std::vector<std::string> keys{d.captionkey};
    std::vector<const tmastertable *> tables{&d.detail};
    if (d.group)
        tables.push_back(&d.group->table);
    std::set<std::string> lists;
    for (const tmasterlist &l : d.lists)
        lists.insert(l.name);
    for (const tmasterchoices &c : d.choices) {
        lists.insert(c.name);
        for (const tmasterchoice &item : c.items)
            keys.push_back(item.key);
    }
    for (const tmasterpage &p : d.pages) {
        keys.push_back(p.labelkey);
        for (const tmastercolumn &c : p.columns) {
            EXPECT_TRUE(schema.at(d.detail.table).count(c.field)) << d.detail.table << "." << c.field;
            if (c.titlekey)
                keys.push_back(c.titlekey);
            if (c.list)
                EXPECT_TRUE(lists.count(c.list)) << c.field << " drops down an unknown list " << c.list;
        }
    }
    for (const tmastertable *t : tables) {
        ASSERT_TRUE(schema.count(t->table)) << t->table;
        const auto &cols = schema.at(t->table);
        keys.push_back(t->listkey);
        for (const tmastercolumn &c : t->columns) {
            // A column of the table, or one the list query reads from a join.
            const bool joined = std::string(t->sql).find(std::string(" as ") + c.field) != std::string::npos;
            EXPECT_TRUE(cols.count(c.field) || joined) << t->table << "." << c.field;
            if (c.titlekey)
                keys.push_back(c.titlekey);
            if (c.list)
                EXPECT_TRUE(lists.count(c.list)) << c.field << " drops down an unknown list " << c.list;
        }
    }
    // Upper title rows lie over the grid's own columns, one after the other.
    auto checkbands = [&keys](const std::vector<tmasterband> &bands, size_t columns, const char *grid) {
        int next = 0;
        for (const tmasterband &b : bands) {
            keys.push_back(b.key);
            EXPECT_GE(b.first, next) << grid << ": band " << b.key << " overlaps the one before";
            EXPECT_GT(b.count, 0) << grid << ": band " << b.key;
            next = b.first + b.count;
        }
        EXPECT_LE(size_t(next), columns) << grid << ": a band reaches past the last column";
    };
    for (const tmastertable *t : tables)
        checkbands(t->bands, t->columns.size(), t->gridname ? t->gridname : "wgrid");
    for (const tmasterpage &p : d.pages)
        checkbands(p.bands, p.columns.size(), p.gridname);
    if (d.group) {
        EXPECT_TRUE(schema.at(d.detail.table).count(d.group->detailgroupfield));
        EXPECT_TRUE(schema.at(d.group->table.table).count(d.group->headerfield));
        EXPECT_NE(std::string(d.detail.sql).find(std::string(":") + d.group->param), std::string::npos);
    }
    for (const std::string &k : keys) {
        EXPECT_TRUE(en.count(k)) << "English lacks " << k;
        EXPECT_TRUE(id.count(k)) << "Indonesian lacks " << k;
    }
    static const auto rights = rightids();
    if (d.editright)
        EXPECT_TRUE(rights.count(d.editright)) << d.editright;
}

// The windows on a company database.
class MasterFamilyDb : public ztest::MasterDbTest, public ::testing::WithParamInterface<const tmasterdef *> {};

TEST_P(MasterFamilyDb, OpensListsItsRowsStampsAPostAndCloses)
{
    const tmasterdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    const std::string before = raw().value(std::string("select count(*) from ") + d.detail.table);
    // The key column and a value of its kind that no shipped row has.
    const tmastercolumn &keycol = d.detail.columns.at(0);
    const std::string key = keycol.field;
    const std::string keyvalue = keycol.kind == tcolkind::date ? "2031-07-09" : "97";
    const QString keytext = QString::fromStdString(keyvalue);
    const std::string where = " where " + key + "='" + keyvalue + "'";
    // The first text column after the key: the one the test edits.
    const tmastercolumn *textcol = nullptr;
    for (const tmastercolumn &c : d.detail.columns)
        if (!textcol && &c != &keycol && c.kind == tcolkind::text)
            textcol = &c;
    ASSERT_NE(textcol, nullptr);
    static const auto schema = schemamap();
    const bool stamped = schema.at(d.detail.table).count("useredit") > 0;
    if (d.group) {
        // A group that sorts first and holds detail rows: the list opens on it.
        // (Its posting accounts are left empty: no foreign key is checked here.)
        // (Columns without a default, such as a supplier's reward account, take the empty text.)
        raw().exec("set foreign_key_checks=0");
        raw().exec("set @mode=@@sql_mode");
        raw().exec("set sql_mode=''");
        const std::string other = d.group->headervalue == 0 ? "1" : "0";
        raw().exec(std::string("insert into ") + d.group->table.table + " (id," + d.group->headerfield +
                   ") values ('!97'," + other + ")");
        raw().exec(std::string("insert into ") + d.detail.table + " (id," + d.group->detailgroupfield +
                   ") values ('97','!97')");
        raw().exec("set sql_mode=@mode");
        raw().exec("set foreign_key_checks=1");
    } else
        raw().exec(std::string("insert into ") + d.detail.table + " (" + key + ") values ('" + keyvalue + "')");
    const int listed = d.group ? 1 : std::stoi(before) + 1;
    tmasterframefo *w = openwindow(d);
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(q->active());
    EXPECT_EQ(q->recordCount(), listed);
    if (d.group) {
        ASSERT_TRUE(w->groupquery()->active());
        EXPECT_EQ(s(w->groupquery()->fieldByName(QStringLiteral("id"))->asString()), "!97");
        EXPECT_FALSE(w->headergroupcurrent());
    }
    EXPECT_EQ(w->wgrid->model()->rowCount(), q->recordCount());
    EXPECT_EQ(w->wgrid->model()->columnCount(), static_cast<int>(d.detail.columns.size()));
    // Column titles are the language's texts.
    EXPECT_EQ(s(w->wgrid->model()->headerData(0, Qt::Horizontal).toString()), s(getstr(QString::fromLatin1(d.detail.columns.at(0).titlekey))));

    // Without the window's edit right the list is read-only.
    if (!w->editallowed()) {
        EXPECT_TRUE(d.editright != nullptr);
        EXPECT_ANY_THROW(q->edit());
        EXPECT_TRUE(static_cast<kit::DockForm *>(w)->closeform(kit::ModalResult::Closed));
        delete w;
        return;
    }
    // An edit is applied and committed at once, stamped with the user.
    ASSERT_TRUE(q->locate(QString::fromStdString(key), keytext));
    q->edit();
    q->fieldByName(QString::fromLatin1(textcol->field))->setAsString(QStringLiteral("Z"));
    q->post();
    EXPECT_EQ(raw().value(std::string("select ") + textcol->field + " from " + d.detail.table + where), "Z");
    if (stamped)
        EXPECT_EQ(raw().value(std::string("select useredit from ") + d.detail.table + where), ztest::templateUser());
    EXPECT_FALSE(q->updatesPending());

    // A duplicate key is refused by the database; nothing more is stored.
    q->append();
    q->fieldByName(QString::fromStdString(key))->setAsString(keytext);
    EXPECT_ANY_THROW(q->post());
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + d.detail.table), std::to_string(std::stoi(before) + 1));
    if (q->editing())
        q->cancel();
    if (q->updatesPending())
        q->cancelUpdates();

    EXPECT_TRUE(static_cast<kit::DockForm *>(w)->closeform(kit::ModalResult::Closed));
    delete w;
}

// Every key of a window reaches one action from each of its lists: in a
// window with two bars the group bar takes the twin keys (Ctrl+F1 ...), so
// the detail bar's plain keys are its own; navigation and close keys, which
// have no twins, stay with the detail bar.
TEST_P(MasterFamilyDb, EachKeyReachesOneActionFromEveryList)
{
    const tmasterdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    tmasterframefo *w = openwindow(d);
    w->resize(900, 600);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const std::vector<QWidget *> lists = ztest::visiblelists(w);
    EXPECT_GE(lists.size(), d.group ? 2u : 1u);
    EXPECT_EQ(ztest::keyfaults(w, lists), std::vector<std::string>{});
    if (d.group) {
        ASSERT_NE(w->wbuttonsgroup, nullptr);
        EXPECT_EQ(w->wbuttonsgroup->button(dbb_new)->defaultAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+F1")));
        EXPECT_EQ(w->wbuttonsdetail->button(dbb_new)->defaultAction()->shortcut(), QKeySequence(Qt::Key_F1));
    }
    EXPECT_TRUE(static_cast<kit::DockForm *>(w)->closeform(kit::ModalResult::Closed));
    delete w;
}

// The list template exists in both languages and prints the window's list
// to a PDF of at least one page.
class MasterTemplateDb : public ztest::MasterDbTest, public ::testing::WithParamInterface<const tmasterdef *> {};

TEST_P(MasterTemplateDb, ListTemplatePrintsToPdfInBothLanguages)
{
    const tmasterdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    kit::setapppath(zomreltest::stagedPath("/"));
    for (const char *suffix : {"-EN.kvo", "-ID.kvo"})
        EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/") + QString::fromLatin1(d.reporttemplate) +
                                  QString::fromLatin1(suffix)))
            << d.reporttemplate << suffix;
    for (const char *lang : {"en", "id"}) {
        SCOPED_TRACE(lang);
        tlangtexts::instance().settextlanguage(QString::fromLatin1(lang));
        tmasterframefo *w = makemasterform(d);
        const QString pdf = appdir.path() + QStringLiteral("/list-") + QString::fromLatin1(lang) + QStringLiteral(".pdf");
        EXPECT_TRUE(w->printlist(kelvo::pd_PDF, pdf));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
        const auto m = pages.match(QString::fromUtf8(info.readAllStandardOutput()));
        ASSERT_TRUE(m.hasMatch()) << "no PDF written";
        EXPECT_GE(m.captured(1).toInt(), 1);
        delete w;
    }
    tlangtexts::instance().settextlanguage(QStringLiteral("en"));
}

INSTANTIATE_TEST_SUITE_P(Rows, MasterFamily, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param->unit); });
INSTANTIATE_TEST_SUITE_P(Rows, MasterFamilyDb, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param->unit); });
INSTANTIATE_TEST_SUITE_P(Rows, MasterTemplateDb, ::testing::ValuesIn(printedrows()),
                         [](const auto &info) { return std::string(info.param->unit); });

} // namespace
