// The record find and filter dialogs: the SQL conditions they build from
// typed text (run on the test server to show that the text stays one
// literal), the search over the pages of a paged list, and the filter
// dialog's inputs.
#include "dataentry/dbtoolstext.h"
#include "dataentry/qvdbfilterform.h"
#include "dataentry/qvdbfindform.h"
#include "kit/db/sqlquery.h"
#include "kit/dbfixture.h"
#include "kit/dialogs.h"
#include "kit/widgets/dateedit.h"
#include "support/screenshot.h"

#include "app/langfile.h"
#include "app/langtexts.h"
#include "kit/sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using kit::FieldType;

// Finds a control by its object name anywhere below o. A missing name, or one of another widget
// type, records a test failure but does not stop the test: null is returned, and a caller that
// uses it at once will crash.
template <class T>
T *child(QObject *o, const char *name)
{
    T *w = o->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The filter dialog's controls by their names.
struct FilterControls {
    // Looks the controls up once by name, so a renamed control shows as a failure that carries the
    // old name. Build it after the dialog and let it go first: the dialog owns the widgets and
    // these are plain pointers to them.
    explicit FilterControls(QObject *d)
        : fieldslist(child<QComboBox>(d, "fieldslist")), fieldlist2(child<QComboBox>(d, "fieldlist2")),
          operand(child<QComboBox>(d, "operand")), value1(child<QLineEdit>(d, "value1")),
          value2(child<QLineEdit>(d, "value2")), dtvalue1(child<kit::DateEdit>(d, "dtvalue1")),
          dtvalue2(child<kit::DateEdit>(d, "dtvalue2")), boolvalue(child<QCheckBox>(d, "boolvalue")),
          wday(child<QCheckBox>(d, "wday")), wmonth(child<QCheckBox>(d, "wmonth")), wyear(child<QCheckBox>(d, "wyear")),
          lblhint(child<QLabel>(d, "lblhint")), unfilterbtn(child<QPushButton>(d, "unfilterbtn"))
    {
    }
    QComboBox *fieldslist, *fieldlist2, *operand;
    QLineEdit *value1, *value2;
    kit::DateEdit *dtvalue1, *dtvalue2;
    QCheckBox *boolvalue, *wday, *wmonth, *wyear;
    QLabel *lblhint;
    QPushButton *unfilterbtn;
};

// Gives each test a fresh table item with five known rows, and a hook that stands in for the
// message boxes. The expected ids in the tests are worked out from these rows, so a changed value
// here can change the result of several tests.
class FindTest : public ztest::ConnectedTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so that the table and the hook are
        // handled while its connection stands.
        ConnectedTest::SetUp();
        kit::SoundPlayer::instance().setenabled(false);
        changelanguage(QStringLiteral("english-standard"));
        raw().exec("create table item (id int not null primary key, name varchar(60), qty int, big bigint,"
                   " price double, flag tinyint(1), made date, other varchar(60))");
        // Rows 1 and 3 hold the same text in name and other, for the comparison of two fields. The
        // values of big go past 32 bits. The last name passes through two levels of escaping, C++
        // and then SQL, and is stored with a single backslash.
        raw().exec("insert into item values"
                   " (1,'abc',12,5000000000,1.5,1,'2014-03-06','abc'),"
                   " (2,'xabcx',3,7000000000,2.25,0,'2014-06-15','zzz'),"
                   " (3,'O''Brien',7,-4,0,1,'2013-12-01','O''Brien'),"
                   " (4,'50%_off',0,9000000000,10,0,'2014-04-10','m'),"
                   " (5,'back\\\\slash',1,1,1,1,'2015-01-01','a')");
        // Notes the text of each box and answers at once: a question gets the current value of
        // answer, other kinds get Ok.
        kit::setdialoghook([this](kit::BoxKind kind, const QString &text, const QString &) {
            boxes << text;
            if (kind == kit::BoxKind::Question)
                return answer;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it has to go before the fixture does.
        kit::setdialoghook({});
        ConnectedTest::TearDown();
    }
    // Ids of the rows the condition selects.
    QString ids(const QString &condition)
    {
        kit::SqlQuery q(QStringLiteral("sqlcheck"), &conn);
        // The condition goes into the statement exactly as built, so the server's own parser
        // decides where a literal ends. The fixed order makes the joined ids comparable as one
        // string, such as "1,2".
        q.setSql(QStringLiteral("select id from item where ") + condition + QStringLiteral(" order by id"));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("id"))->asString();
        return out.join(QLatin1Char(','));
    }

    // Texts of the boxes in the order they came up. Tests clear the list between steps to look at
    // one search alone.
    QStringList boxes;
    // Read when a question comes up, not when the hook is set, so a test can change it from case
    // to case.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

TEST_F(FindTest, FindConditionsKeepTypedTextOneLiteralWithItsWildcards)
{
    // Each case gives the exact condition and the rows it selects, since a condition can look
    // right and still be read otherwise by the server. Example: 5_%o becomes '5_%o%' and finds
    // 50%_off, where _ stands for 0, the first % for the two characters %_ and the last one for
    // ff.
    const struct {
        const char *name;
        const char *field;
        FieldType type;
        QString text;
        // partial adds a % after the text, all adds one before it as well, and casesensitive adds
        // binary to the comparison. In the number cases partial is set too and has no effect: 12
        // gives qty = 12.
        bool casesensitive, partial, all;
        // Empty where no condition can be made: text that is not entirely a number for a number
        // field, or a date field. Blanks around a number are dropped.
        QString condition;
        QString rows; // the ids the condition selects on the server
    } cases[] = {
        {"from the front", "name", FieldType::String, "abc", false, true, false, "name like 'abc%'", "1"},
        {"from all letters", "name", FieldType::String, "abc", false, true, true, "name like '%abc%'", "1,2"},
        {"case-sensitive", "name", FieldType::String, "ABC", true, true, true, "name like binary '%ABC%'", ""},
        {"whole value", "name", FieldType::String, "abc", false, false, false, "name like 'abc'", "1"},
        {"a quote", "name", FieldType::String, "O'Brien", false, false, false, "name like 'O\\'Brien'", "3"},
        {"an injection attempt", "name", FieldType::String, "x' or '1'='1", false, true, true,
         "name like '%x\\' or \\'1\\'=\\'1%'", ""},
        {"typed wildcards keep their meaning", "name", FieldType::String, "5_%o", false, true, false,
         "name like '5_%o%'", "4"},
        {"a memo field", "name", FieldType::Memo, "xab", false, true, false, "name like 'xab%'", "2"},
        {"an integer", "qty", FieldType::Integer, "12", false, true, false, "qty = 12", "1"},
        {"a large integer", "big", FieldType::LargeInt, " 7000000000 ", false, true, false, "big = 7000000000", "2"},
        {"no number", "qty", FieldType::Integer, "x1", false, true, false, "", ""},
        {"a number with SQL after it", "qty", FieldType::Integer, "1 or 1=1", false, true, false, "", ""},
        {"a date field", "made", FieldType::Date, "2014", false, true, false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString cond = buildfindcondition(&conn, QString::fromLatin1(c.field), c.type, c.text, c.casesensitive,
                                                c.partial, c.all);
        EXPECT_EQ(cond, c.condition);
        // An empty condition would leave a where with nothing after it, which the server rejects,
        // so only real conditions are run.
        if (!cond.isEmpty())
            EXPECT_EQ(ids(cond), c.rows);
    }
}

TEST_F(FindTest, FilterConditionsFromValuesOperatorsAndDateParts)
{
    // Sets only the kind and the operator. Values that a case does not assign keep their defaults,
    // which is what the empty real case relies on.
    auto params = [](int kind, const char *oper) {
        findparamsty p;
        p.kind = kind;
        p.oper = QString::fromLatin1(oper);
        return p;
    };
    findparamsty like = params(fk_text, "like");
    // In a filter the star is the wildcard the user types, and it becomes %: *abc* turns into
    // '%abc%'.
    like.textvalue1 = QStringLiteral("*abc*");
    findparamsty between = params(fk_text, "between");
    between.textvalue1 = QStringLiteral("a");
    between.textvalue2 = QStringLiteral("m");
    findparamsty quote = params(fk_text, "=");
    quote.textvalue1 = QStringLiteral("O'Brien");
    findparamsty typedwild = params(fk_text, "like");
    // The typed text is 50%\_o* with one backslash. The builder doubles it inside the literal, so
    // that after the server has read the string, like still sees \_ and takes the underscore as a
    // plain character.
    typedwild.textvalue1 = QStringLiteral("50%\\_o*");
    findparamsty large = params(fk_largeint, "between");
    // Both bounds are too large for 32 bits. Rows 1 and 2 lie between them, while row 4 with
    // 9000000000 lies above.
    large.largevalue1 = 5000000000;
    large.largevalue2 = 8000000000;
    findparamsty integer = params(fk_integer, ">=");
    integer.intvalue1 = 7;
    findparamsty real = params(fk_real, "<");
    real.realvalue1 = 2.25;
    // realvalue1 is left unassigned, and the table expects no condition at all for it rather than
    // a comparison with zero.
    findparamsty noreal = params(fk_real, "=");
    findparamsty flag = params(fk_boolean, "=");
    flag.boolvalue = true;
    // With day and month switched on, each part gets a range of its own: days 1 to 15 and months 3
    // to 6. Rows 1, 2 and 4 fit both. A date such as 20 April would drop out on its day, although
    // it lies between the two dates.
    findparamsty dates = params(fk_date, "between");
    dates.datevalue1 = QDate(2014, 3, 1);
    dates.datevalue2 = QDate(2014, 6, 15);
    findparamsty compared = params(fk_text, "=");
    // A compared field takes the place of the value and is written without quotes, giving name =
    // other. It supplies one operand only, so the same field with between gives an empty
    // condition.
    compared.comparedfield = QStringLiteral("other");
    findparamsty comparedbetween = params(fk_text, "between");
    comparedbetween.comparedfield = QStringLiteral("other");
    // The operator is text as well and would stand outside any quotes. One that does not belong to
    // the kind gives an empty condition, and so does like on a number.
    findparamsty badop = params(fk_integer, "= 1 or 1=1 or qty");
    findparamsty likeonnumber = params(fk_integer, "like");

    // The last member is the year, which is off here, so the expected condition speaks of day and
    // month only.
    const tdateparts dm{true, true, false};
    const tdateparts none{false, false, false};
    const struct {
        const char *name;
        QString prefix;
        const char *field;
        findparamsty p;
        tdateparts parts;
        QString condition;
        QString rows;
    } cases[] = {
        {"like with stars", "", "name", like, {}, "name like '%abc%'", "1,2"},
        {"text between", "", "name", between, {}, "(name between 'a' and 'm')", "1,5"},
        {"a quote in the value", "", "name", quote, {}, "name = 'O\\'Brien'", "3"},
        {"typed wildcards and an escaped underscore", "", "name", typedwild, {}, "name like '50%\\\\_o%'", "4"},
        {"64-bit between", "", "big", large, {}, "(big between 5000000000 and 8000000000)", "1,2"},
        {"integer", "", "qty", integer, {}, "qty >= 7", "1,3"},
        {"real", "", "price", real, {}, "price < 2.25", "1,3,5"},
        {"empty real", "", "price", noreal, {}, "", ""},
        {"boolean", "", "flag", flag, {}, "flag = 1", "1,3,5"},
        {"day and month between", "", "made", dates, dm,
         "((day(made) between 01 and 15) and month(made) between 03 and 06)", "1,2,4"},
        {"no date part", "", "made", dates, none, "", ""},
        {"table alias", "a.", "name", quote, {}, "a.name = 'O\\'Brien'", ""},
        {"compared field", "", "name", compared, {}, "name = other", "1,3"},
        {"compared field with between", "", "name", comparedbetween, {}, "", ""},
        {"an operator the kind does not have", "", "qty", badop, {}, "", ""},
        {"like on a number", "", "qty", likeonnumber, {}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString cond =
            buildfiltercondition(&conn, true, c.prefix, QString::fromLatin1(c.field), c.p, c.parts);
        EXPECT_EQ(cond, c.condition);
        // The alias case is compared as text only, because the query in ids() has no table called
        // a.
        if (!cond.isEmpty() && c.prefix.isEmpty())
            EXPECT_EQ(ids(cond), c.rows);
    }
    // a date condition needs the MySQL connection
    EXPECT_EQ(buildfiltercondition(nullptr, false, QString(), QStringLiteral("made"), dates, dm), QString());
}

// The bar's filter over a list that has parameters of its own: values that
// end a quote early in one SQL mode or the other select only what they say,
// with and without NO_BACKSLASH_ESCAPES.
TEST_F(FindTest, FilterValuesSelectOnlyWhatTheySayInBothQuoteModes)
{
    auto params = [](int kind, const char *oper) {
        findparamsty p;
        p.kind = kind;
        p.oper = QString::fromLatin1(oper);
        return p;
    };
    // By default a backslash escapes the character after it. With NO_BACKSLASH_ESCAPES it is an
    // ordinary character, and only a doubled quote stays inside a literal. The same escaping
    // cannot serve both modes, so each value is tried in both.
    for (const char *mode : {"", "NO_BACKSLASH_ESCAPES"}) {
        SCOPED_TRACE(mode);
        // The mode belongs to the session, so it is set on the same connection that builds the
        // conditions and runs the query.
        conn.executeDirect(QStringLiteral("set session sql_mode='%1'").arg(QLatin1String(mode)));
        // The values work in pairs. If a lone backslash swallowed the closing quote of the first
        // literal, that literal would run on to the next quote and the second text would be read
        // as SQL. The first three pairs match no name, so any row that appears means a value was
        // not kept as text. The last pair shows that real values are still found.
        const struct {
            const char *first, *second;
            const char *rows;
        } cases[] = {
            {"\\", ":pmax) or (1=1", ""},
            {"\\'", ":pmax) or id>0 or (name=", ""},
            {"\\':pmax", ") union select 9 #", ""},
            {"back\\slash", "abc", "1,5"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.first);
            findparamsty a = params(fk_text, "=");
            a.textvalue1 = QString::fromUtf8(c.first);
            findparamsty b = params(fk_text, "=");
            b.textvalue1 = QString::fromUtf8(c.second);
            kit::SqlQuery q(QStringLiteral("sqlitem"), &conn);
            q.setSql(QStringLiteral("select id from item where id<=:pmax order by id"));
            // Some of the typed values contain :pmax too. Only the one in the statement is a
            // parameter; inside a literal it has to stay text.
            q.setParam(QStringLiteral("pmax"), 5);
            // Joined by or, the second literal comes soon after the first, which is what the pairs
            // need to show a quote that closes in the wrong place.
            q.setFilterText(buildfiltercondition(&conn, true, {}, QStringLiteral("name"), a, {}) +
                            QStringLiteral(" or ") +
                            buildfiltercondition(&conn, true, {}, QStringLiteral("name"), b, {}));
            q.setFiltered(true);
            q.open();
            QStringList out;
            for (q.first(); !q.eof(); q.next())
                out << q.fieldByName(QStringLiteral("id"))->asString();
            EXPECT_EQ(out.join(QLatin1Char(',')), QString::fromLatin1(c.rows));
        }
    }
    // Returns the session to the server's global mode, so that later statements on this connection
    // do not run in the last mode tried.
    conn.executeDirect(QStringLiteral("set session sql_mode=default"));
}

// A find dialog over a paged list of item ordered by id, two rows a page.
class PagedFind : public tqvdbfindfo {
public:
    // Keeps a reference only, so the query must outlive the dialog.
    explicit PagedFind(kit::SqlQuery &q) : q_(q) {}
    // Six rows at two a page. The test adds the sixth row, and a different row count needs a
    // different number here.
    int pages = 3;
    // Counted from 1. A test sets it to the page the query was opened on, since the dialog learns
    // its page from here alone.
    int current = 0;
    // Pages the search asked for, in order. The starting page is not in it, because tests set
    // current directly.
    QList<int> visited;
    QList<bool> found;

protected:
    int findpagecount() const override { return pages; }
    int findpage() const override { return current; }
    // Reopens the query on the given page. The offset counts from 0 and the page from 1, so page 3
    // gives (3 - 1) * 2 = 4 and shows the fifth and sixth rows.
    void findsetpage(int page) override
    {
        current = page;
        visited << page;
        q_.close();
        q_.setParam(QStringLiteral("plimitstart"), (page - 1) * 2);
        q_.open();
    }
    void onfind(tfindeventargs &args) override { found << args.isfound; }

private:
    kit::SqlQuery &q_;
};

TEST_F(FindTest, SearchGoesOnThroughTheOtherPages)
{
    raw().exec("insert into item (id, name) values (6, 'last')");
    kit::SqlQuery q(QStringLiteral("sqlitem"), &conn);
    q.setSql(QStringLiteral("select id, name from item order by id limit :plimitstart, 2"));
    // The other pages are tried from page 1 upwards, leaving out the one the search began on: from
    // page 2 that is 1, then 3. A match ends the walk, so O'B begun on page 3 stops at page 2, on
    // row 3. Without a match the list stays on the last page visited.
    const struct {
        const char *name;
        int startpage;
        QString text;
        QMessageBox::StandardButton answer;
        QList<int> visited;
        int endpage;
        QString current; // id of the current record at the end
        bool notfound;   // "Data not found!" shown
    } cases[] = {
        {"nothing anywhere, begun on page 3", 3, "nothing", QMessageBox::Yes, {1, 2}, 2, "", true},
        {"nothing anywhere, begun on page 2", 2, "nothing", QMessageBox::Yes, {1, 3}, 3, "", true},
        {"found on another page", 3, "O'B", QMessageBox::Yes, {1, 2}, 2, "3", false},
        {"the first record of a page counts", 1, "back", QMessageBox::Yes, {2, 3}, 3, "5", false},
        {"No keeps the page", 3, "abc", QMessageBox::No, {}, 3, "", false},
    };
    q.setParam(QStringLiteral("plimitstart"), 0);
    q.open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PagedFind dlg(q);
        dlg.setdatasource(&q);
        // Picks the field by its name in the item data, so the test does not depend on the order
        // of the list.
        dlg.setfieldindex(child<QComboBox>(&dlg, "fieldslist")->findData(QStringLiteral("name")));
        q.close();
        q.setParam(QStringLiteral("plimitstart"), (c.startpage - 1) * 2);
        q.open();
        dlg.current = c.startpage;
        boxes.clear();
        answer = c.answer;
        dlg.findrecord(c.text, 0);
        // The handler runs once for each search and gets false even in the cases that end on a
        // match, so it tells about the starting page and not about the whole search.
        EXPECT_EQ(dlg.found, QList<bool>{false});
        EXPECT_EQ(dlg.visited, c.visited);
        EXPECT_EQ(dlg.current, c.endpage);
        if (!c.current.isEmpty())
            EXPECT_EQ(q.fieldByName(QStringLiteral("id"))->asString(), c.current);
        // Stops the test here if no box came up, because front() on an empty list is not allowed.
        ASSERT_GE(boxes.size(), 1);
        EXPECT_EQ(boxes.front(), dbtoolstext(dbt_findinanotherpage));
        EXPECT_EQ(boxes.contains(dbtoolstext(dbt_datanotfound)), c.notfound);
        // The search must leave the query's controls enabled on every way out, whether it found
        // something, found nothing or was answered with No.
        EXPECT_FALSE(q.controlsDisabled());
    }
    // a handler that keeps the search on its page: no question
    PagedFind dlg(q);
    dlg.setdatasource(&q);
    dlg.skipotherpages = true;
    boxes.clear();
    dlg.findrecord(QStringLiteral("nothing"), 0);
    EXPECT_EQ(boxes, QStringList{dbtoolstext(dbt_datanotfound)});
    EXPECT_TRUE(dlg.visited.isEmpty());
}

TEST_F(FindTest, FindNextAndPreviousOnOnePage)
{
    kit::DataSet ds(QStringLiteral("mem"));
    ds.addField(QStringLiteral("name"), FieldType::String, 20);
    ds.open();
    for (const char *n : {"apple", "banana", "apricot", "cherry", "Avocado"}) {
        ds.append();
        ds.fieldByName(QStringLiteral("name"))->setValue(QString::fromLatin1(n));
        ds.post();
    }
    // The records are 1 apple, 2 banana, 3 apricot, 4 cherry and 5 Avocado. A search for ap from
    // record 4 without a direction passes 5, wraps round and stops at 1. From record 1 it skips
    // the current record and stops at 3.
    const struct {
        const char *name;
        int from; // record number
        // 0 searches both ways, 1 only backward and 2 only forward. The loop turns this into the
        // two flags that each rule out one direction.
        int direction;
        QString text;
        bool partial, all, casesensitive;
        int at; // record number after, 0 not found (unchanged)
    } cases[] = {
        {"find wraps round after the current record", 4, 0, "ap", true, false, false, 1},
        {"find leaves out the current record", 1, 0, "ap", true, false, false, 3},
        {"find next", 1, 2, "a", true, false, false, 3},
        {"find next case-insensitive", 3, 2, "a", true, false, false, 5},
        {"find next case-sensitive", 3, 2, "A", true, false, true, 5},
        {"find previous", 5, 1, "ap", true, false, false, 3},
        {"find previous at the first record", 1, 1, "ap", true, false, false, 0},
        {"anywhere in the value", 1, 2, "err", true, true, false, 4},
        {"from the front only", 1, 2, "err", true, false, false, 0},
        {"whole value", 1, 2, "cherry", false, false, false, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A successful search moves the record, so each case sets its own starting point.
        ds.setRecNo(c.from);
        tfindrecordoptions ro;
        ro.notforward = c.direction == 1;
        ro.notbackward = c.direction == 2;
        // The first option means case-insensitive, hence the negation.
        const bool found = findlocate(ds, QStringLiteral("name"), c.text, {!c.casesensitive, c.partial, c.all}, ro);
        EXPECT_EQ(found, c.at != 0);
        // A search that finds nothing must leave the dataset on the record it started from.
        EXPECT_EQ(ds.recNo(), c.at ? c.at : c.from);
    }
}

TEST_F(FindTest, FilterDialogReopensTheQueryWithTheCondition)
{
    kit::SqlQuery q(QStringLiteral("sqlitem"), &conn);
    // The query has a where of its own, which has to go on working with the filter added and after
    // it is removed.
    q.setSql(QStringLiteral("select id, name, qty, big, price, flag, made, other from item where id < 10"));
    q.open();
    tqvdbfilterfo dlg;
    dlg.setdatasource(&q);
    FilterControls c(&dlg);
    auto *ui = &c;
    // Changes the box through its index, so the dialog reacts as it does to a user's choice.
    // Choose the field before the operator, since the operators offered depend on the field.
    auto choose = [&](QComboBox *box, const QString &data) { box->setCurrentIndex(box->findData(data)); };

    choose(ui->fieldslist, QStringLiteral("name"));
    EXPECT_EQ(ui->operand->count(), 4);
    choose(ui->operand, QStringLiteral("like"));
    // The star becomes % and the quotes stay inside the literal, so no name matches. Read as SQL,
    // the text would let all five rows through.
    ui->value1->setText(QStringLiteral("*' or 'a'='a"));
    dlg.filterbtn_onexecute();
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_TRUE(ui->unfilterbtn->isEnabled());
    ui->value1->setText(QStringLiteral("*abc*"));
    dlg.filterbtn_onexecute(); // a later filter replaces the earlier one
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.filterText(), QStringLiteral("name like '%abc%'"));

    // compared field: the value inputs go, "between" becomes the first operator
    choose(ui->operand, QStringLiteral("between"));
    // isHidden is asked because the dialog has not been shown yet: isVisible would be false for
    // every control in it.
    EXPECT_FALSE(ui->value2->isHidden());
    choose(ui->fieldlist2, QStringLiteral("other"));
    EXPECT_EQ(ui->operand->currentData().toString(), QStringLiteral("="));
    EXPECT_TRUE(ui->value1->isHidden());
    EXPECT_TRUE(ui->value2->isHidden());
    // While a compared field is chosen, between cannot be selected and the operator falls back to
    // =. The filter then reads name = other and finds rows 1 and 3.
    choose(ui->operand, QStringLiteral("between"));
    EXPECT_EQ(ui->operand->currentData().toString(), QStringLiteral("="));
    dlg.filterbtn_onexecute();
    EXPECT_EQ(q.recordCount(), 2);
    // The entry with empty data means no compared field, and choosing it brings the value inputs
    // back.
    choose(ui->fieldlist2, QString());
    EXPECT_FALSE(ui->value1->isHidden());

    choose(ui->fieldslist, QStringLiteral("made"));
    EXPECT_EQ(ui->operand->count(), 7);
    EXPECT_FALSE(ui->dtvalue1->isHidden());
    EXPECT_FALSE(ui->wyear->isHidden());
    EXPECT_TRUE(ui->value1->isHidden());
    choose(ui->operand, QStringLiteral("between"));
    // With day and month off only the year is compared. The range 2014 to 2014 keeps rows 1, 2 and
    // 4 and drops 2013 and 2015.
    ui->wday->setChecked(false);
    ui->wmonth->setChecked(false);
    // the boxes show the year compared; whole dates are typed, day first,
    // and count when the filter runs without leaving the box first
    for (auto [box, digits] : {std::pair{ui->dtvalue1, "01012014"}, std::pair{ui->dtvalue2, "31122014"}}) {
        // Selecting everything first makes the typed digits replace the old date instead of going
        // in between its characters.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(digits));
    }
    dlg.filterbtn_onexecute();
    // The edit keeps the whole date although it shows only the year, so day and month are not lost
    // when their boxes are off.
    EXPECT_EQ(ui->dtvalue1->date(), QDate(2014, 1, 1));
    EXPECT_EQ(ui->dtvalue2->date(), QDate(2014, 12, 31));
    EXPECT_EQ(ui->dtvalue1->displayPicture(), QStringLiteral("yyyy"));
    EXPECT_EQ(ui->dtvalue1->text(), QStringLiteral("2014"));
    EXPECT_EQ(q.recordCount(), 3);
    dlg.show();
    ztest::screenshot(&dlg, QStringLiteral("filter-date-between"));

    dlg.unfilterbtn_onexecute();
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_FALSE(q.filtered());
    EXPECT_FALSE(ui->unfilterbtn->isEnabled());
    choose(ui->fieldslist, QStringLiteral("name"));
    choose(ui->operand, QStringLiteral("like"));
    EXPECT_FALSE(ui->lblhint->isHidden());
    ztest::screenshot(&dlg, QStringLiteral("filter-like"));
}

TEST_F(FindTest, FilterDialogOffersOneOperatorForSwitches)
{
    kit::DataSet mem(QStringLiteral("mem"));
    mem.addField(QStringLiteral("name"), FieldType::String, 20);
    mem.addField(QStringLiteral("active"), FieldType::Boolean);
    mem.addField(QStringLiteral("blob"), FieldType::Blob);
    mem.open();
    tqvdbfilterfo dlg;
    dlg.setdatasource(&mem);
    FilterControls c(&dlg);
    // Three fields exist but two are offered: the blob field is left out, so index 1 below is
    // active.
    EXPECT_EQ(c.fieldslist->count(), 2);
    dlg.setfieldindex(1);
    EXPECT_EQ(c.operand->count(), 1);
    EXPECT_FALSE(c.boolvalue->isHidden());
    EXPECT_TRUE(c.value1->isHidden());
    c.boolvalue->setChecked(true);
    // The dataset is in memory, with no connection behind it, and a switch can still be turned
    // into a condition; true is written as 1.
    EXPECT_EQ(dlg.buildfiltercondition(), QStringLiteral("active = 1"));
    EXPECT_EQ(dlg.params().kind, int(fk_boolean));
    EXPECT_TRUE(dlg.params().boolvalue);
}

TEST_F(FindTest, FindDialogListsTextAndNumberFields)
{
    kit::SqlQuery q(QStringLiteral("sqlitem"), &conn);
    q.setSql(QStringLiteral("select id, name, qty, big, price, flag, made from item"));
    q.open();
    // Set before the dialog gets the query, so that the list shows the label while the item data
    // keeps the field name.
    q.fieldByName(QStringLiteral("name"))->setDisplayLabel(QStringLiteral("Name"));
    tqvdbfindfo dlg;
    dlg.setdatasource(&q);
    auto *fieldslist = child<QComboBox>(&dlg, "fieldslist");
    QStringList listed;
    for (int i = 0; i < fieldslist->count(); ++i)
        listed << fieldslist->itemText(i) + QLatin1Char('=') + fieldslist->itemData(i).toString();
    // The real field price and the date field made are not offered for finding, while the switch
    // flag is.
    EXPECT_EQ(listed, (QStringList{"id=id", "Name=name", "qty=qty", "big=big", "flag=flag"}));
    dlg.setfieldindex(1);
    // Bri stands in the middle of O'Brien, so a search from the front alone would not find it.
    dlg.setall(true);
    dlg.findrecord(QStringLiteral("Bri"), 0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("id"))->asInteger(), 3);
    EXPECT_EQ(child<QComboBox>(&dlg, "wfind")->itemText(0), QStringLiteral("Bri"));
    dlg.show();
    ztest::screenshot(&dlg, QStringLiteral("find"));
}

} // namespace
