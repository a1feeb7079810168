// One table test over every master-data window row: its class and menu
// entry, its columns in the schema, its texts in both languages, its rights,
// and the window opening on a company database, listing rows and closing.
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttondialogs.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/financeforms.h"
#include "finance/frmfixedasset.h"
#include "inventory/inventoryforms.h"
#include "kit/apppath.h"
#include "kit/db/sqlquery.h"
#include "kit/dialogs.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterforms.h"
#include "masterdata/parties.h"
#include "masterdata/productmanagement.h"
#include "masterdata/products.h"
#include "masterdata/ruleframe.h"
#include "payroll/payrollforms.h"
#include "rental/rentalforms.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/shortcutkeys.h"
#include "support/templatedb.h"
#include "support/testpaths.h"
#include "urlcatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Converts to UTF-8 text, which gtest prints readably when a comparison fails and which compares
// directly with the std::string values read from the database.
std::string s(const QString &q) { return q.toStdString(); }

// Reads the schema text file into a map from table name to its column names. In a line, the first
// word is the table and the words after it are columns, cut at their colon: "t id:a name:b" gives
// t the columns id and name. A file that can't be opened yields an empty map, so the schema checks
// then fail rather than pass unseen.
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
        // A word without a colon is kept whole, as find then returns npos. A line with a table
        // name alone makes no entry, since the map entry is created by the first column inserted.
        while (ls >> col)
            m[table].insert(col.substr(0, col.find(':')));
    }
    return m;
}

// Collects the keys of a language file, that is, the trimmed text left of the first equals sign.
// An unreadable file gives an empty set, and every key looked up in it is then reported as
// lacking.
std::set<std::string> langkeys(const char *file)
{
    std::set<std::string> keys;
    QFile f(zomreltest::sourcePath((std::string("/app/lang/") + file).c_str()));
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        // The test for eq > 0 drops lines without an equals sign (-1) and lines that begin with
        // one (0). "str_tax=Tax" has its sign at 7 and gives the key str_tax.
        if (eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(s(line.left(eq).trimmed()));
    }
    return keys;
}

// Collects the rights the database script creates by searching its text; no SQL is run. An
// unreadable script gives an empty set.
std::set<std::string> rightids()
{
    std::set<std::string> ids;
    QFile f(zomreltest::sourcePath("/data/db/parts/rights.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return ids;
    // Matches six digits in quotes directly after an opening bracket, which is the first value of
    // an inserted tuple. From ('123456','abc') it takes 123456; six digits further along in the
    // tuple are not matched.
    static const QRegularExpression re(QStringLiteral("\\('(\\d{6})'"));
    auto it = re.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext())
        ids.insert(s(it.next().captured(1)));
    return ids;
}

// Gathers the definitions that the test suites below run over, as pointers to the objects the
// families hold, not copies. gtest asks for them while it registers the tests, before any fixture
// is set up, so the definition functions have to work without a database or a window.
std::vector<const tmasterdef *> rows()
{
    std::vector<const tmasterdef *> all = masterdefs();
    for (const tmasterdef *d : partydefs())
        all.push_back(d);
    // A rule definition carries its window definition as a member. The pointer stored here is the
    // address of that member, and openwindow gets from it back to the whole rule through
    // findruledef.
    for (const truledef *r : ruledefs())
        all.push_back(&r->master);
    // The definition left out is recognised by its address, so productmanagementdef() has to
    // return the very object that productdefs() lists.
    for (const tmasterdef *d : productdefs())
        if (d != &productmanagementdef()) // its rows belong to a location: tests of its own
            all.push_back(d);
    for (const tmasterdef *d : inventorymasterdefs())
        all.push_back(d);
    for (const tmasterdef *d : rentaldefs())
        all.push_back(d);
    for (const tmasterdef *d : payrolldefs())
        all.push_back(d);
    all.push_back(&fixedassetdef());
    return all;
}

// Every row whose list prints through a template.
std::vector<const tmasterdef *> printedrows()
{
    // Starts from rows() and puts back the one definition left out there. The suites that use this
    // list open, filter and print the windows but insert no row, so a list that depends on a
    // location can take part.
    std::vector<const tmasterdef *> all = rows();
    all.push_back(&productmanagementdef());
    return all;
}

// A rule row opens as its rule window, the others as the plain frame.
tmasterframefo *openwindow(const tmasterdef &d)
{
    // findruledef returns null for a definition that belongs to no rule, and that decides the kind
    // of window. The caller owns the result: the tests delete it or hold it in a unique_ptr.
    if (const truledef *r = findruledef(d))
        return createrulewindow(*r);
    return makemasterform(d);
}

// Checks the definitions against text files and registrations alone, so it needs no database
// fixture.
class MasterFamily : public ::testing::TestWithParam<const tmasterdef *> {
protected:
    // Runs once before the first test of the suite. The test asks tmainfo for every class in
    // rows(), so a family added there needs its registration here too, or its rows fail the
    // hasform check.
    static void SetUpTestSuite()
    {
        registermasterforms();
        registerruleforms();
        registerproductforms();
        registerpartyforms();
        registerinventoryforms();
        registerrentalforms();
        registerpayrollforms();
        registerfinanceforms();
    }
};

// Walks one definition and checks its fields and list names on the way. The text keys are just
// gathered in that walk and looked up in both languages near the end.
TEST_P(MasterFamily, RowIsCompleteAgainstMenuSchemaTextsAndRights)
{
    const tmasterdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    EXPECT_TRUE(tmainfo::hasform(QString::fromLatin1(d.classname)));
    bool inmenu = false;
    for (const tmenuentry &e : mainmenuentries())
        inmenu = inmenu || e.windowclass == QLatin1String(d.classname);
    EXPECT_TRUE(inmenu) << "no menu entry opens " << d.classname;

    // Static, so the files are read for the first row and shared by the rows after it.
    static const auto schema = schemamap();
    static const auto en = langkeys("english-standard.txt"), id = langkeys("Indonesia.txt");
    std::vector<std::string> keys{d.captionkey};
    // The detail table is there for every window, the group table where the definition has a
    // group. The loops over tables below treat both alike.
    std::vector<const tmastertable *> tables{&d.detail};
    if (d.group)
        tables.push_back(&d.group->table);
    // A column may name either a queried list or a fixed set of choices, so both kinds go into one
    // set. It has to be complete before the columns are checked against it.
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
            // Page columns belong to the detail table and must exist there. The allowance for
            // joined columns made further down does not apply to them.
            EXPECT_TRUE(schema.at(d.detail.table).count(c.field)) << d.detail.table << "." << c.field;
            // The three keys are optional, and a null one is left out because a std::string can't
            // be built from it.
            for (const char *k : {c.titlekey, c.labelkey, c.labelsuffixkey})
                if (k)
                    keys.push_back(k);
            if (c.list)
                EXPECT_TRUE(lists.count(c.list)) << c.field << " drops down an unknown list " << c.list;
        }
    }
    for (const tmastertable *t : tables) {
        // Stops the test for an unknown table, as the at() call that follows would throw.
        ASSERT_TRUE(schema.count(t->table)) << t->table;
        const auto &cols = schema.at(t->table);
        keys.push_back(t->listkey);
        for (const tmastercolumn &c : t->columns) {
            // A column of the table, or one the list query reads from a join.
            const bool joined = std::string(t->sql).find(std::string(" as ") + c.field) != std::string::npos;
            // A field missing from the table still passes when the list query names it: a field
            // custname is accepted if the query holds " as custname".
            EXPECT_TRUE(cols.count(c.field) || joined) << t->table << "." << c.field;
            for (const char *k : {c.titlekey, c.labelkey, c.labelsuffixkey})
                if (k)
                    keys.push_back(k);
            if (c.list)
                EXPECT_TRUE(lists.count(c.list)) << c.field << " drops down an unknown list " << c.list;
        }
    }
    // Upper title rows lie over the grid's own columns, one after the other.
    auto checkbands = [&keys](const std::vector<tmasterband> &bands, size_t columns, const char *grid) {
        // The first column not yet covered by a band. Bands {0,4} and {4,3} over 7 columns move it
        // from 0 to 4 to 7, which passes. Bands {0,4} and {3,2} fail, since 3 lies before 4.
        // Columns between two bands may stay uncovered.
        int next = 0;
        for (const tmasterband &b : bands) {
            // The band headings join the other keys through the captured reference, so checkbands
            // has to run before the keys are looked up.
            keys.push_back(b.key);
            EXPECT_GE(b.first, next) << grid << ": band " << b.key << " overlaps the one before";
            EXPECT_GT(b.count, 0) << grid << ": band " << b.key;
            next = b.first + b.count;
        }
        EXPECT_LE(size_t(next), columns) << grid << ": a band reaches past the last column";
    };
    // The fallback name serves the failure message alone; the checks don't depend on it.
    for (const tmastertable *t : tables)
        checkbands(t->bands, t->columns.size(), t->gridname ? t->gridname : "wgrid");
    for (const tmasterpage &p : d.pages)
        checkbands(p.bands, p.columns.size(), p.gridname);
    // A group and its details are tied by two things: a column of the detail table that holds the
    // group, and a parameter in the detail query that takes the current group. With a param of
    // grp, the query text must contain ":grp".
    if (d.group) {
        EXPECT_TRUE(schema.at(d.detail.table).count(d.group->detailgroupfield));
        if (d.group->headerfield) { // groups without header groups name none
            EXPECT_TRUE(schema.at(d.group->table.table).count(d.group->headerfield));
        }
        EXPECT_NE(std::string(d.detail.sql).find(std::string(":") + d.group->param), std::string::npos);
    }
    // A key used by several columns is in the vector more than once and is simply looked up again.
    // The message names the key and the language that lacks it.
    for (const std::string &k : keys) {
        EXPECT_TRUE(en.count(k)) << "English lacks " << k;
        EXPECT_TRUE(id.count(k)) << "Indonesian lacks " << k;
    }
    static const auto rights = rightids();
    // A window without an edit right of its own has a null here and nothing to look up.
    if (d.editright)
        EXPECT_TRUE(rights.count(d.editright)) << d.editright;
}

// The windows on a company database.
class MasterWindowsDb : public ztest::MasterDbTest {};
// Joins the database fixture with gtest's parameter interface, so each test gets both a company
// database and one definition. The three helpers are the steps of a single test and share its
// database.
class MasterFamilyDb : public ztest::MasterDbTest, public ::testing::WithParamInterface<const tmasterdef *> {
protected:
    void titleclicks(const tmasterdef &d);
    void confirmations(const tmasterdef &d);
    void samepick(const tmasterdef &d);
};

// Puts one row into the table with plain SQL before the window opens, so the first run of the list
// query must find it. What the window stores is then read back from the table itself and not from
// the window's own data.
TEST_P(MasterFamilyDb, OpensListsItsRowsStampsAPostAndCloses)
{
    const tmasterdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    // Counts the whole table, which the duplicate check at the end needs. The count of listed rows
    // below may be smaller, as a list with fixed values shows part of its table.
    const std::string before = raw().value(std::string("select count(*) from ") + d.detail.table);
    // The rows the list shows: those holding the list's values.
    std::string onlist = " where 1=1";
    // Each condition can start with "and" because the text opens with a condition that is true for
    // every row. A fixed value of 1 for kind gives " where 1=1 and kind='1'".
    for (const auto &[field, value] : d.detail.fixedvalues)
        onlist += std::string(" and ") + field + "='" + value + "'";
    const int beforelisted = std::stoi(raw().value(std::string("select count(*) from ") + d.detail.table + onlist));
    // The key column and a value of its kind that no shipped row has.
    const tmastercolumn &keycol = d.detail.columns.at(0);
    const std::string key = keycol.field;
    const std::string keyvalue = keycol.kind == tcolkind::date ? "2031-07-09" : "97";
    const QString keytext = QString::fromStdString(keyvalue);
    // Finds the test's own row again. For a grouped window the insert below fills id with 97, so
    // such a window needs id as its first detail column for this condition to match.
    const std::string where = " where " + key + "='" + keyvalue + "'";
    // The first text column after the key: the one the test edits.
    const tmastercolumn *textcol = nullptr;
    // The null test keeps the first match although the loop runs on. The key column is told apart
    // by address, as it may be a text column itself.
    for (const tmastercolumn &c : d.detail.columns)
        if (!textcol && &c != &keycol && c.kind == tcolkind::text)
            textcol = &c;
    ASSERT_NE(textcol, nullptr);
    static const auto schema = schemamap();
    // Not every table records its last editor, so the stamp is checked where the schema has the
    // column.
    const bool stamped = schema.at(d.detail.table).count("useredit") > 0;
    if (d.group) {
        // A group that sorts first and holds detail rows: the list opens on it.
        // (Its posting accounts are left empty: no foreign key is checked here.)
        // (Columns without a default, such as a supplier's reward account, take the empty text.)
        raw().exec("set foreign_key_checks=0");
        // Keeps the mode in a session variable so that it can be put back after the inserts. Mode,
        // variable and foreign key switch all belong to the session, so they must go through the
        // same connection as the inserts.
        raw().exec("set @mode=@@sql_mode");
        raw().exec("set sql_mode=''");
        // Any value but the one that marks a header group, so that the new group counts as an
        // ordinary one. A headervalue of 0 gives 1, and any other gives 0.
        const std::string other = d.group->headervalue == 0 ? "1" : "0";
        if (d.group->headerfield)
            raw().exec(std::string("insert into ") + d.group->table.table + " (id," + d.group->headerfield +
                       ") values ('!97'," + other + ")");
        else
            raw().exec(std::string("insert into ") + d.group->table.table + " (id) values ('!97')");
        // The detail row points to the group "!97", whose exclamation mark puts it ahead of ids
        // that start with a digit or a letter.
        raw().exec(std::string("insert into ") + d.detail.table + " (id," + d.group->detailgroupfield +
                   ") values ('97','!97')");
        raw().exec("set sql_mode=@mode");
        raw().exec("set foreign_key_checks=1");
    } else {
        // With the values that put a row on the list (an account column
        // left at its empty default: no foreign key is checked here).
        std::string cols = key, vals = "'" + keyvalue + "'";
        // Columns and values grow side by side and must stay in the same order. With key id and a
        // fixed kind of 1 they end as "id,kind" and "'97','1'".
        for (const auto &[field, value] : d.detail.fixedvalues) {
            cols += std::string(",") + field;
            vals += std::string(",'") + value + "'";
        }
        raw().exec("set foreign_key_checks=0");
        raw().exec(std::string("insert into ") + d.detail.table + " (" + cols + ") values (" + vals + ")");
        raw().exec("set foreign_key_checks=1");
    }
    // A grouped window lists the details of the current group, and the new group holds just one
    // row. Without a group the new row adds to those already listed, so 5 before gives 6.
    const int listed = d.group ? 1 : beforelisted + 1;
    tmasterframefo *w = openwindow(d);
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(q->active());
    EXPECT_EQ(q->recordCount(), listed);
    if (d.group) {
        ASSERT_TRUE(w->groupquery()->active());
        EXPECT_EQ(s(w->groupquery()->fieldByName(QStringLiteral("id"))->asString()), "!97");
        // Follows from the header field having been filled with a value other than headervalue.
        EXPECT_FALSE(w->headergroupcurrent());
    }
    // The grid must show what the query returned and exactly the columns of the definition, with
    // no row or column added or dropped on the way.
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
    // Reads the table itself, so it fails if the change is held in the window and not yet written.
    EXPECT_EQ(raw().value(std::string("select ") + textcol->field + " from " + d.detail.table + where), "Z");
    if (stamped)
        EXPECT_EQ(raw().value(std::string("select useredit from ") + d.detail.table + where), ztest::templateUser());
    // With nothing pending, the single post did the whole work and no separate apply step is
    // needed.
    EXPECT_FALSE(q->updatesPending());

    // A duplicate key is refused by the database; nothing more is stored.
    q->append();
    q->fieldByName(QString::fromStdString(key))->setAsString(keytext);
    EXPECT_ANY_THROW(q->post());
    // One more than at the start: the row inserted by the test counts, the refused duplicate does
    // not. With 12 rows before, 13 are expected.
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + d.detail.table), std::to_string(std::stoi(before) + 1));
    // A refused post can leave the row in edit, or kept as a pending update. Both are dropped so
    // that the window closes without unfinished changes.
    if (q->editing())
        q->cancel();
    if (q->updatesPending())
        q->cancelUpdates();

    EXPECT_TRUE(static_cast<kit::DockForm *>(w)->closeform(kit::ModalResult::Closed));
    // The window still exists after closeform, so the test has to delete it.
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
    // Qt sends shortcuts to the active window, so the keys can't be judged until the window has
    // really become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const std::vector<QWidget *> lists = ztest::visiblelists(w);
    // The group list and the detail list must both be visible, otherwise the key check would cover
    // fewer lists than the window has.
    EXPECT_GE(lists.size(), d.group ? 2u : 1u);
    // Compared with an empty vector, not by size, so that a failure prints the faults themselves.
    EXPECT_EQ(ztest::keyfaults(w, lists), std::vector<std::string>{});
    if (d.group) {
        ASSERT_NE(w->wbuttonsgroup, nullptr);
        // Shows the twin keys on one pair: the same "new" button answers to Ctrl+F1 in the group
        // bar and to F1 in the detail bar.
        EXPECT_EQ(w->wbuttonsgroup->button(dbb_new)->defaultAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+F1")));
        EXPECT_EQ(w->wbuttonsdetail->button(dbb_new)->defaultAction()->shortcut(), QKeySequence(Qt::Key_F1));
    }
    EXPECT_TRUE(static_cast<kit::DockForm *>(w)->closeform(kit::ModalResult::Closed));
    delete w;
}

// A title click sorts a column only where the window sorts by its titles
// and the column is one it sorts; any other click leaves the list's order
// and its indexes as they were.
void MasterFamilyDb::titleclicks(const tmasterdef &d)
{
    std::unique_ptr<tmasterframefo> w(openwindow(d));
    // Pairs each grid with the column definitions it shows, so that one index names the same
    // column in both. Pages and group are added where the definition has them.
    std::vector<std::pair<kit::DbGrid *, const std::vector<tmastercolumn> *>> grids{{w->wgrid, &d.detail.columns}};
    for (size_t i = 0; i < d.pages.size(); ++i)
        grids.push_back({w->pagegrids.at(i), &d.pages[i].columns});
    if (d.group)
        grids.push_back({w->gridgroup, &d.group->table.columns});
    for (const auto &[grid, columns] : grids) {
        kit::DataSet *ds = grid->dataSet();
        ASSERT_TRUE(ds && ds->active()) << s(grid->objectName());
        for (int i = 0; i < grid->columnCountDefined() && i < static_cast<int>(columns->size()); ++i) {
            const tmastercolumn &c = columns->at(static_cast<size_t>(i));
            SCOPED_TRACE(s(grid->objectName()) + "." + c.field);
            // Clears the sort left by the previous column, so that an index active after the click
            // can come from this click alone. The number of indexes is noted for the case where
            // nothing may change.
            ds->setActiveIndex(-1);
            const int indexes = ds->indexCount();
            // Emits the header's own signal, which reaches the same handlers as a mouse click,
            // without needing the window to be shown.
            emit grid->horizontalHeader()->sectionClicked(i);
            // Both conditions are needed: the window allows sorting by titles, and this column
            // takes part. The active index must then consist of exactly this one field.
            if (d.headersort && c.sortable) {
                ASSERT_GE(ds->activeIndex(), 0);
                EXPECT_EQ(ds->indexFields(ds->activeIndex()), QStringList{QString::fromLatin1(c.field)});
            } else {
                EXPECT_EQ(ds->activeIndex(), -1);
                // Also catches an index that was created but not made active.
                EXPECT_EQ(ds->indexCount(), indexes);
            }
        }
    }
    EXPECT_TRUE(static_cast<kit::DockForm *>(w.get())->closeform(kit::ModalResult::Closed));
}

// Each bar's confirmations come from their own options: the delete
// question from "confirm delete", the save question from "confirm save".
void MasterFamilyDb::confirmations(const tmasterdef &d)
{
    ASSERT_TRUE(options->wconfirmdelete && options->wconfirmsave);
    // The two options are set to opposite values in both rounds. With equal values, a bar that
    // read the wrong option would still pass.
    for (const bool del : {true, false}) {
        SCOPED_TRACE(del ? "delete asks, save does not" : "save asks, delete does not");
        options->wconfirmdelete->setChecked(del);
        options->wconfirmsave->setChecked(!del);
        // A new window is opened in each round after the options are set, so its bars are built
        // with the values under test.
        std::unique_ptr<tmasterframefo> w(openwindow(d));
        // A window without a group has no group bar, and its null pointer is skipped.
        for (tqvdbbutton *bar : {w->wbuttonsdetail, w->wbuttonsgroup}) {
            if (!bar)
                continue;
            SCOPED_TRACE(s(bar->objectName()));
            EXPECT_EQ(bool(bar->dbbuttonoptions() & dbo(dbo_confirmdelete)), del);
            EXPECT_EQ(bool(bar->dbbuttonoptions() & dbo(dbo_confirmupdate)), !del);
        }
        EXPECT_TRUE(static_cast<kit::DockForm *>(w.get())->closeform(kit::ModalResult::Closed));
    }
}

// Picking in the account finder the account a cell holds already changes
// nothing: the row stays unedited and unstamped.
void MasterFamilyDb::samepick(const tmasterdef &d)
{
    // The detail grid or page holding the first account picker.
    int page = -1, column = -1;
    // Notes the first account picker in the given columns, with p as the page number and -1 for
    // the detail grid. Since column stays negative until one is found, it also ends the search
    // over the pages. A picker in the third column of the second page gives page 1 and column 2.
    auto find = [&](const std::vector<tmastercolumn> &cols, int p) {
        for (size_t i = 0; i < cols.size() && column < 0; ++i)
            if (cols[i].kind == tcolkind::accountpicker) {
                page = p;
                column = static_cast<int>(i);
            }
    };
    find(d.detail.columns, -1);
    for (size_t p = 0; p < d.pages.size() && column < 0; ++p)
        find(d.pages[p].columns, static_cast<int>(p));
    if (column < 0)
        return; // no account picker
    const std::vector<tmastercolumn> &cols = page < 0 ? d.detail.columns : d.pages[static_cast<size_t>(page)].columns;
    const std::string acc = cols[static_cast<size_t>(column)].field;
    // An account that really exists, because the finder has to locate it in its list further down.
    const std::string held = raw().value("select id from account order by id limit 1");
    const std::string key = d.detail.columns.at(0).field;
    raw().exec("set foreign_key_checks=0");
    raw().exec("set @mode=@@sql_mode");
    // As in the opening test, columns without a default take the empty value while the mode is
    // cleared, and the mode is restored before the window opens.
    raw().exec("set sql_mode=''");
    if (d.group) {
        const std::string other = d.group->headervalue == 0 ? "1" : "0";
        raw().exec(std::string("insert into ") + d.group->table.table + " (id," + d.group->headerfield +
                   ") values ('!97'," + other + ")");
        raw().exec(std::string("insert into ") + d.detail.table + " (id," + d.group->detailgroupfield + "," + acc +
                   ") values ('97','!97','" + held + "')");
    } else
        raw().exec(std::string("insert into ") + d.detail.table + " (" + key + "," + acc + ") values ('97','" + held +
                   "')");
    raw().exec("set sql_mode=@mode");
    raw().exec("set foreign_key_checks=1");
    const std::string where = " where " + key + "='97'";
    std::unique_ptr<tmasterframefo> w(openwindow(d));
    w->resize(900, 500);
    w->show();
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(q->locate(QString::fromStdString(key), QStringLiteral("97")));
    kit::DbGrid *grid = page < 0 ? w->wgrid : w->pagegrids.at(static_cast<size_t>(page));
    // The page must be in front before a cell on it can be edited. Windows without pages have no
    // tab widget.
    if (w->wpages)
        w->wpages->setCurrentWidget(grid);
    // The grid's model counts rows as they are displayed, so the row is asked from the query after
    // locate and not assumed to be the first.
    const QModelIndex cell = grid->model()->index(q->currentDisplayRow(), column);
    grid->setCurrentIndex(cell);
    grid->setFocus();
    // Opens the cell editor, whose button is looked for next. Qt makes item editors children of
    // the viewport, and handling the waiting events lets the editor finish appearing.
    grid->edit(cell);
    QApplication::processEvents();
    auto *button = grid->viewport()->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    bool picked = false;
    // Has to be set up before the button is clicked: the finder runs modally, so click() returns
    // after it closes. The timer fires inside the finder's event loop, chooses the account already
    // held and accepts. If no finder opens, picked stays false and the check below fails.
    QTimer::singleShot(0, [&] {
        if (auto *f = qobject_cast<tfrmfindmasterfo *>(QApplication::activeModalWidget())) {
            picked = f->sqllist()->locate(QStringLiteral("id"), QString::fromStdString(held));
            f->btnok->click();
        }
    });
    button->click();
    QApplication::processEvents();
    EXPECT_TRUE(picked);
    // Three views of "nothing changed": the query has not gone into edit, the field holds the same
    // account, and the table carries no user stamp.
    EXPECT_EQ(q->state(), kit::DataSetState::Browse);
    EXPECT_EQ(s(q->fieldByName(QString::fromStdString(acc))->asString()), held);
    // The insert gave no user, so null and the empty text both count as unstamped.
    EXPECT_EQ(raw().value("select coalesce(useredit,'') from " + std::string(d.detail.table) + where), "");
    if (q->editing())
        q->cancel();
    EXPECT_TRUE(static_cast<kit::DockForm *>(w.get())->closeform(kit::ModalResult::Closed));
    w.reset();
    destroyfinders(); // they hold the connection of this test
}

// What the windows build for their cells besides the plain editors: the
// web-site button, Return in an empty picker cell, display labels that tell
// like-named columns apart (find, filter and export list the fields by
// them) while the titles stay, and upper title rows.
TEST_F(MasterWindowsDb, CellsLabelsAndTitleRowsAreBuiltAsGiven)
{
    // Registered here as well, because the suite set-up above belongs to MasterFamily alone.
    registermasterforms();
    registerruleforms();
    registerproductforms();
    registerpartyforms();
    auto open = [](const tmasterdef &d) { return std::unique_ptr<tmasterframefo>(openwindow(d)); };
    // The grid of a window showing a field: the detail grid, a page, the group grid.
    auto gridof = [](tmasterframefo &w, const char *gridname) -> kit::DbGrid * {
        // Gives null for an unknown name, and the callers assert on it before they use the grid.
        return w.findChild<kit::DbGrid *>(QString::fromLatin1(gridname));
    };
    auto columnof = [](kit::DbGrid *g, const char *field) {
        // Gives the position of the field among the defined columns, or -1 when the grid doesn't
        // show it.
        for (int i = 0; i < g->columnCountDefined(); ++i)
            if (g->column(i).field == QLatin1String(field))
                return i;
        return -1;
    };

    // The web-site cell opens its address; the text stays as it is.
    {
        // Gathers the addresses opened while this block runs. The list is cleared for each window,
        // so the counts below belong to one window.
        turlcatcher catcher({QStringLiteral("http"), QStringLiteral("https")});
        for (const tmasterdef *d : partydefs()) {
            auto w = open(*d);
            SCOPED_TRACE(d->classname);
            const int c = columnof(w->wgrid, "website");
            // Not every party window has a web-site column, and those without are passed over.
            if (c < 0)
                continue;
            const kit::GridColumn &col = w->wgrid->column(c);
            ASSERT_EQ(col.kind, kit::GridColumnKind::Button);
            ASSERT_TRUE(bool(col.onbutton));
            catcher.opened.clear();
            QString value = QStringLiteral("https://example.com/shop");
            bool accepted = true;
            // Runs the button's handler directly. It takes the text by reference and reports
            // through accepted whether the cell should take the text over; opening a site must
            // answer no and leave the text alone.
            col.onbutton(value, accepted);
            EXPECT_FALSE(accepted);
            EXPECT_EQ(s(value), "https://example.com/shop");
            EXPECT_EQ(catcher.opened, QStringList{QStringLiteral("https://example.com/shop")});
            value.clear();
            col.onbutton(value, accepted);
            EXPECT_FALSE(accepted);
            EXPECT_EQ(catcher.opened.size(), 1); // an empty cell opens nothing
        }
    }

    // Return in the empty cell runs the picker.
    const struct {
        // Definitions are given as functions, so each is fetched when its window is opened. The
        // termofpayment row is the counter-example: its cell must not run a picker on Return.
        const tmasterdef &(*def)();
        const char *grid, *field;
        bool picks;
    } pickers[] = {
        {customerdef, "griddetail", "salesdiscrules", true},
        {customerdef, "griddetail", "paymentdiscrules", true},
        {customerdef, "gridgroup", "salespointrewardrules", true},
        {customerdef, "griddetail", "defsalesmanid", true},
        {customerdef, "griddetail", "termofpayment", false},
        {customerdef, "griddetail", "receivableacc", true},
    };
    for (const auto &p : pickers) {
        auto w = open(p.def());
        SCOPED_TRACE(std::string(p.grid) + "." + p.field);
        kit::DbGrid *g = gridof(*w, p.grid);
        ASSERT_NE(g, nullptr);
        const int c = columnof(g, p.field);
        ASSERT_GE(c, 0);
        EXPECT_EQ(g->column(c).returnpicks, p.picks);
    }
    // The rule windows: the formula cell where the window has the key, and
    // the id cells of the summary pages.
    std::map<std::string, bool> formulareturn{{"frmsalesdiscrules", false},       {"frmpaymentdiscrules", true},
                                              {"frmsalesmancommrules", true},     {"frmservicedoercommrules", true},
                                              {"frmsalesproductrewardrules", true}, {"frmsalespointrewardrules", false}};
    for (const truledef *r : ruledefs()) {
        SCOPED_TRACE(r->master.unit);
        // Every rule window needs an entry in the table above. A new one stops here with its unit
        // name in the trace until its expected behaviour is entered.
        ASSERT_TRUE(formulareturn.count(r->master.unit));
        // Created as a rule window and not through openwindow, because summarygrid is asked for
        // below.
        std::unique_ptr<trulewindowfo> w(createrulewindow(*r));
        const int c = columnof(w->wgrid, "formula");
        ASSERT_GE(c, 0);
        EXPECT_EQ(w->wgrid->column(c).kind, kit::GridColumnKind::Button);
        EXPECT_EQ(w->wgrid->column(c).returnpicks, formulareturn.at(r->master.unit));
        // The loop head carries the condition, so windows without summary pages skip the loop. The
        // others must have three summary grids, 0 to 2, each with the id in its first column.
        for (int i = 0; r->withsummary && i < 3; ++i) {
            ASSERT_NE(w->summarygrid(i), nullptr);
            EXPECT_TRUE(w->summarygrid(i)->column(0).returnpicks) << i;
        }
    }

    // Display labels, and the titles the grids show.
    auto t = [](const char *key) { return getstr(QString::fromLatin1(key)); };
    // Builds a label of the form "A (B)" from two language texts. The tax column of purchases, for
    // instance, is labelled with the tax text followed by the purchase text in brackets, while its
    // title is the tax text alone.
    auto suffixed = [&t](const char *key, const char *suffix) { return t(key) + " (" + t(suffix) + ")"; };
    // The label belongs to the data field and the title to the grid header. The expected texts are
    // built here in the current language, so the language must not change before the windows are
    // opened.
    const struct {
        const tmasterdef &(*def)();
        const char *grid, *field;
        QString label, title;
    } labels[] = {
        {productdef, "gridrules", "salesdiscrules", suffixed("str_salesdisc", "str_rule"), t("str_salesdisc")},
        {productdef, "gridacc", "salesdiscacc", suffixed("str_salesdisc", "str_account"), t("str_salesdisc")},
        {productdef, "gridgroup", "salesdiscacc", suffixed("str_salesdisc", "str_account"), t("str_salesdisc")},
        {productdef, "griddetail", "costprice", t("str_costprice"), t("str_purchaseprice")},
        {productdef, "griddetail", "purchasedisc", t("str_purchasedisc"), t("str_discount")},
        {productdef, "griddetail", "purchasetax", suffixed("str_tax", "str_purchase"), t("str_tax")},
        {productdef, "griddetail", "salesprice1", t("str_salesprice"), t("str_salesprice") + " 1"},
        {productdef, "griddetail", "salesprice2", t("str_salesprice") + " 2", t("str_salesprice") + " 2"},
        {productdef, "gridothers", "minimumreorder", t("str_minreorder"), t("str_minimumreorder")},
        {customerdef, "griddetail", "salesdiscrules", suffixed("str_salesdisc", "str_rule"), t("str_salesdisc")},
        {customerdef, "griddetail", "salesdiscacc", suffixed("str_salesdisc", "str_account"), t("str_salesdisc")},
        {customerdef, "gridgroup", "receivableacc", suffixed("str_receivable", "str_account"), t("str_receivable")},
        {customerdef, "griddetail", "termofpayment", t("str_termofpayment"), t("str_topstring")},
        {supplierdef, "griddetail", "payableacc", suffixed("str_payable", "str_account"), t("str_payable")},
        {supplierdef, "gridgroup", "payableacc", t("str_payable"), t("str_payable")},
    };
    for (const auto &l : labels) {
        auto w = open(l.def());
        SCOPED_TRACE(std::string(w->def().unit) + " " + l.grid + "." + l.field);
        kit::DbGrid *g = gridof(*w, l.grid);
        ASSERT_NE(g, nullptr);
        const int c = columnof(g, l.field);
        ASSERT_GE(c, 0);
        // The field behind a grid column. Its label and the header text are checked side by side,
        // so a label that spills over into the title shows up as well.
        const kit::Field *f = g->gridmodel().columnField(c);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(s(f->displayLabel()), s(l.label));
        EXPECT_EQ(s(g->model()->headerData(c, Qt::Horizontal).toString()), s(l.title));
    }
    // No two fields of the product list share a label (but for the prices
    // of the quantity breaks, titled as the price levels).
    {
        auto w = open(productdef());
        // Maps each label met so far to the field that has it.
        std::map<std::string, std::string> seen;
        for (const kit::Field *f : w->detailquery()->fields()) {
            if (!f->visible() || f->name().startsWith(QStringLiteral("salesdiscprice")))
                continue;
            // emplace leaves an existing entry as it is. For a repeated label, fresh is false and
            // at points to the earlier field, so the message can name both.
            const auto [at, fresh] = seen.emplace(s(f->displayLabel()), s(f->name()));
            EXPECT_TRUE(fresh) << s(f->name()) << " and " << at->second << " are both " << at->first;
        }
    }

    // Upper title rows.
    const struct {
        // The definition is a plain function pointer. A lambda that captures nothing converts to
        // one, which lets the payment types be searched by unit name in the same table.
        const tmasterdef &(*def)();
        std::vector<std::pair<const char *, int>> bands; // heading, columns under it
    } rows[] = {
        {[]() -> const tmasterdef & {
             for (const tmasterdef *d : masterdefs())
                 if (std::string(d->unit) == "frmpaymenttype")
                     return *d;
             throw std::runtime_error("no payment types");
         },
         {{"str_general", 4}, {"str_postingaccount", 3}}},
        {productmanagementdef,
         {{"str_general", 6}, {"str_lastpurchase", 4}, {"str_pricelevel2", 7}, {"str_pricebyqty", 6}, {"str_others", 5}}},
    };
    for (const auto &r : rows) {
        auto w = open(r.def());
        SCOPED_TRACE(w->def().unit);
        const std::vector<kit::GridBand> &bands = w->wgrid->columnBands();
        ASSERT_EQ(bands.size(), r.bands.size());
        // Expects each band to start where the one before ended, which is stricter than the check
        // on the definitions, where gaps are allowed. For the payment types the bands start at 0
        // and 4 and the sum ends at 7.
        int first = 0;
        for (size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(s(bands[i].title), s(t(r.bands[i].first)));
            EXPECT_EQ(bands[i].first, first);
            EXPECT_EQ(bands[i].count, r.bands[i].second);
            first += bands[i].count;
        }
    }
    // As in samepick, finders are not left over for a test with another connection.
    destroyfinders();
}

// A row's sorting, confirmations and account pickers, on one database.
TEST_P(MasterFamilyDb, SortsConfirmsAndPicksAsTheRowGives)
{
    // A fatal assertion leaves only the helper it stands in, so the later steps still run and
    // report. samepick comes last, being the one that inserts rows.
    const tmasterdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    {
        SCOPED_TRACE("title clicks");
        titleclicks(d);
    }
    {
        SCOPED_TRACE("confirmations");
        confirmations(d);
    }
    {
        SCOPED_TRACE("the same account picked");
        samepick(d);
    }
}

// The detail bar's filter on each of the list's own columns reopens the
// list, also where the list query joins tables with columns of the same
// names.
class MasterFilterDb : public ztest::MasterDbTest, public ::testing::WithParamInterface<const tmasterdef *> {};

// Sets one filter after another through the real dialog and applies it. Whether a row matches is
// of no interest; the query must run again. A column name that also occurs in a joined table makes
// the SQL fail if the filter doesn't say which table it means.
TEST_P(MasterFilterDb, TheFilterOnEachOwnColumnReopensTheList)
{
    const tmasterdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    static const auto schema = schemamap();
    std::unique_ptr<tmasterframefo> w(openwindow(d));
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(q->active());
    tfilterform dialog(*w->wbuttonsdetail);
    dialog.setdatasource(q);
    auto *fields = dialog.findChild<QComboBox *>(QStringLiteral("fieldslist"));
    auto *op = dialog.findChild<QComboBox *>(QStringLiteral("operand"));
    auto *value = dialog.findChild<QLineEdit *>(QStringLiteral("value1"));
    ASSERT_TRUE(fields && op && value);
    int tried = 0;
    for (const tmastercolumn &c : d.detail.columns) {
        // Columns read from a join are left out, since they are not the table's own. Dates, checks
        // and images are left out too, so that the one value 97 will do for all the rest.
        if (!schema.at(d.detail.table).count(c.field) || c.kind == tcolkind::date || c.kind == tcolkind::check ||
            c.kind == tcolkind::image)
            continue;
        // The combo box keeps the field name as item data behind the label shown. A field it
        // doesn't offer can't be filtered and is skipped.
        const int at = fields->findData(QString::fromLatin1(c.field));
        if (at < 0)
            continue;
        SCOPED_TRACE(c.field);
        fields->setCurrentIndex(at);
        op->setCurrentIndex(op->findData(QStringLiteral("=")));
        value->setText(QStringLiteral("97"));
        // Calls the button's handler directly, so an exception from the query reaches the test.
        EXPECT_NO_THROW(dialog.filterbtn_onexecute());
        EXPECT_TRUE(q->active());
        ++tried;
    }
    // Without this, a window whose columns were all skipped would pass with nothing tested.
    EXPECT_GT(tried, 0);
    EXPECT_NO_THROW(dialog.unfilterbtn_onexecute());
    EXPECT_TRUE(static_cast<kit::DockForm *>(w.get())->closeform(kit::ModalResult::Closed));
}

// The list template exists in both languages and prints the window's list
// to a PDF of at least one page.
class MasterTemplateDb : public ztest::MasterDbTest, public ::testing::WithParamInterface<const tmasterdef *> {};

TEST_P(MasterTemplateDb, ListTemplatePrintsToPdfInBothLanguages)
{
    const tmasterdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    // Printing uses the staged folder as the program's path, while the check for the template
    // files looks in the source tree.
    kit::setapppath(zomreltest::stagedPath("/"));
    for (const char *suffix : {"-EN.kvo", "-ID.kvo"})
        EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/") + QString::fromLatin1(d.reporttemplate) +
                                  QString::fromLatin1(suffix)))
            << d.reporttemplate << suffix;
    for (const char *lang : {"en", "id"}) {
        SCOPED_TRACE(lang);
        // The language is set before the window is created, so window and template both belong to
        // it.
        tlangtexts::instance().settextlanguage(QString::fromLatin1(lang));
        tmasterframefo *w = makemasterform(d);
        // One file name per language, so the page count of the second round can't come from the
        // first round's file.
        const QString pdf = appdir.path() + QStringLiteral("/list-") + QString::fromLatin1(lang) + QStringLiteral(".pdf");
        EXPECT_TRUE(w->printlist(kelvo::pd_PDF, pdf));
        QProcess info;
        // Needs the pdfinfo tool on the search path. If it can't be started or takes longer than
        // 30 seconds, waitForFinished returns false and the test stops there.
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
        // Takes the number from the line "Pages:  2", for example, as 2. Without a readable PDF
        // there is no such line, which is what the next assertion reports.
        const auto m = pages.match(QString::fromUtf8(info.readAllStandardOutput()));
        ASSERT_TRUE(m.hasMatch()) << "no PDF written";
        EXPECT_GE(m.captured(1).toInt(), 1);
        delete w;
    }
    // The language is kept in a shared instance, so it is set back to English for the tests that
    // follow.
    tlangtexts::instance().settextlanguage(QStringLiteral("en"));
}

// The unit names the test of each row. gtest requires these names to be unique within a suite and
// made of letters, digits and underscores, so this holds for the unit of every definition.
INSTANTIATE_TEST_SUITE_P(Rows, MasterFamily, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param->unit); });
INSTANTIATE_TEST_SUITE_P(Rows, MasterFamilyDb, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param->unit); });
// The filter and print suites take the longer list, which includes the product management window.
INSTANTIATE_TEST_SUITE_P(Rows, MasterFilterDb, ::testing::ValuesIn(printedrows()),
                         [](const auto &info) { return std::string(info.param->unit); });
INSTANTIATE_TEST_SUITE_P(Rows, MasterTemplateDb, ::testing::ValuesIn(printedrows()),
                         [](const auto &info) { return std::string(info.param->unit); });

} // namespace
