// Delimited-text export and import: the quoting of entries, the refusal of
// malformed files with their row number, a round trip of tricky values
// through a file and back into the database, and imports that fail part
// way and leave the database and the dataset as they were.
#include "dataentry/csvtext.h"
#include "dataentry/dbtoolstext.h"
#include "dataentry/texim.h"
#include "kit/db/sqlquery.h"
#include "kit/dbfixture.h"
#include "kit/dialogs.h"
#include "support/screenshot.h"

#include "app/langfile.h"
#include "app/langtexts.h"
#include "kit/sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Finds a widget by object name and type anywhere below the given object. A miss is recorded as a
// failure, but the null pointer is still returned, so a caller that goes straight on to use it
// crashes. ASSERT_NE is no choice here, because it needs a function that returns void.
template <class T>
T *child(QObject *o, const char *name)
{
    T *w = o->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Writes the bytes without text mode, so the line ends reach the disk exactly as the test spells
// them. A failed open ends this helper alone; the calling test goes on. The file is closed when f
// goes out of scope.
void writefile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readfile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Turns the outcome of a call into one string: the exception's text, or "(accepted)" when nothing
// was thrown. Tests can then compare success and refusal in the same way. An exception that does
// not derive from std::exception passes through.
QString refusal(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(accepted)");
}

TEST(DelimitedText, EntriesAreQuotedWhenTheyHoldTheDelimiterQuotesOrLineBreaks)
{
    const struct {
        const char *name;
        QString value;
        QChar delimiter;
        QString written;
    } cases[] = {
        {"delimiter", "a;b", ';', "\"a;b\""},
        {"the same text under another delimiter", "a;b", ',', "a;b"},
        {"a double quote", "12\" pipe", ';', "\"12\"\" pipe\""},
        {"a line break", "one\r\ntwo", '\t', "\"one\r\ntwo\""},
        {"a lone LF", "one\ntwo", ',', "\"one\ntwo\""},
        {"a tab under the tab delimiter", "a\tb", '\t', "\"a\tb\""},
        {"a leading blank, which a reader skips", " x", ';', "\" x\""},
        {"empty", "", ';', ""},
        {"plain non-ASCII", "Ünïcödé ✓", ';', "Ünïcödé ✓"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(csventry(c.value, c.delimiter), c.written);
        // Puts the entry under a one-column header, so the reader must give back a single row with
        // a single value, even when that value holds a line break.
        const tcsvtable back = parsecsv(QStringLiteral("h\r\n") + csventry(c.value, c.delimiter) +
                                            QStringLiteral("\r\n"),
                                        c.delimiter);
        // An empty entry in a one-column file leaves a blank line here, because csventry writes
        // nothing for it. Its way back is tested through csvline further down.
        if (!c.value.isEmpty()) {
            ASSERT_EQ(back.rows.size(), 1u);
            EXPECT_EQ(back.rows[0], QStringList{c.value});
        }
    }
    // An empty entry beside others stays bare, so the line ends in the delimiter followed by CR
    // LF.
    EXPECT_EQ(csvline({"a", "b;c", ""}, QLatin1Char(';')), QStringLiteral("a;\"b;c\";\r\n"));
}

// Whatever the export writes reads back equal, through the same checks an
// imported file goes through.
TEST(DelimitedText, EverythingWrittenReadsBackEqual)
{
    // The characters 0 to 0x1F and 0x7F in one value: 33 in all, among them NUL, tab, CR and LF.
    const QString controls = [] {
        QString s;
        for (char16_t c = 0; c < 0x20; ++c)
            s += QChar(c);
        return s + QChar(0x7F);
    }();
    const struct {
        const char *name;
        std::vector<QStringList> rows;
    } cases[] = {
        {"control characters inside values", {{"a\fb", "\x1b[0m"}, {QStringLiteral("\v\a"), controls}}},
        {"a NUL inside a value", {{QString(QChar(0)), "x"}}},
        {"one column holding an empty value", {{""}, {"x"}, {""}}},
        {"one column, all empty", {{""}, {""}}},
        {"empty entries beside others", {{"", ""}, {"a", ""}}},
    };
    for (const QChar delimiter : {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',')}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " delimiter " + std::to_string(delimiter.unicode()));
            // The header is as wide as the first row (c0, c1 and so on), so the rows of a case
            // must all have the same number of entries; otherwise the reader refuses them as
            // ragged.
            const QStringList header = [&] {
                QStringList h;
                for (qsizetype i = 0; i < c.rows.front().size(); ++i)
                    h << QStringLiteral("c%1").arg(i);
                return h;
            }();
            QString text = csvline(header, delimiter);
            for (const QStringList &r : c.rows)
                text += csvline(r, delimiter);
            tcsvtable back;
            // Goes through UTF-8 bytes and decodetextfile instead of handing the string to
            // parsecsv, so the checks on the bytes must accept the written text too.
            const QString msg = refusal([&] { back = parsecsv(decodetextfile(text.toUtf8(), QStringLiteral("UTF-8")), delimiter); });
            // Stops at a refusal, since back would still be empty and the comparisons below would
            // only repeat the failure.
            ASSERT_EQ(msg, QStringLiteral("(accepted)"));
            EXPECT_EQ(back.columns, header);
            EXPECT_EQ(back.rows, c.rows);
        }
    }
    // A lone empty value is written as a pair of quotes. As a bare line end it could not be told
    // from a blank line.
    EXPECT_EQ(csvline({""}, QLatin1Char(';')), QStringLiteral("\"\"\r\n"));
    EXPECT_EQ(csventry(QStringLiteral("a\fb"), QLatin1Char(';')), QStringLiteral("\"a\fb\""));
}

TEST(DelimitedText, MalformedFilesAreRefusedWithTheirRow)
{
    // The expected texts begin with the English word "Row", so the language has to be set before
    // anything is refused.
    changelanguage(QStringLiteral("english-standard"));
    const struct {
        const char *name;
        // A value that holds a NUL is built with an explicit length, because a plain literal would
        // end at the NUL. The 14 of the NUL case is 5 + 5 bytes for the two good lines and 4 for
        // the bad one.
        QByteArray bytes;
        const char *codepage;
        // The header counts as row 1, so the second data row is "Row 3". Rows are records, not
        // lines: after a quoted value that spans two lines, the next record is still row 3. A
        // quote left open is reported at the row where it opens.
        QString row; // "Row n" in the message, or empty when accepted
        int rows;
    } cases[] = {
        {"well-formed with a quoted line break", "a;b\r\n1;\"x\r\ny\"\r\n2;z\r\n", "UTF-8", "", 2},
        {"a ragged row", "a;b\r\n1;2\r\n3\r\n", "UTF-8", "Row 3", 0},
        {"too many entries", "a;b\r\n1;2;3\r\n", "UTF-8", "Row 2", 0},
        {"a ragged row after a quoted line break", "a;b\r\n\"1\n1\";2\r\n3;4;5\r\n", "UTF-8", "Row 3", 0},
        {"a quote not closed", "a;b\r\n1;\"open\r\n2;3\r\n", "UTF-8", "Row 2", 0},
        {"a NUL byte", QByteArray("a;b\r\n1;2\r\n\x01\x02\x00\x03", 14), "UTF-8", "Row 3", 0},
        {"bytes that are not UTF-8", "a;b\r\nCaf\xe9;1\r\n", "UTF-8", "Row 2", 0},
        {"the same bytes in CP1252", "a;b\r\nCaf\xe9;1\r\n", "CP1252", "", 1},
        {"a control character", "a;b\r\n1;2\r\n3;\x1b[0m\r\n", "UTF-8", "Row 3", 0},
        // A quote inside an unquoted value is a plain character: it opens
        // nothing for the rows after it.
        {"a control character in a quoted value after a quote inside a plain one",
         "a;b\r\nx\"y;c\r\n\"x\ay\";z\r\n", "UTF-8", "", 2},
        {"a control character in a plain value after a quote inside a plain one",
         "a;b\r\nx\"y;c\r\nx\ay;z\r\n", "UTF-8", "Row 3", 0},
        {"a control character on the row after a quoted line break", "a;b\r\n\"1\n1\";2\r\n3;\x07\r\n", "UTF-8",
         "Row 3", 0},
        {"a byte-order mark", "\xEF\xBB\xBF" "a;b\r\n1;2\r\n", "UTF-8", "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tcsvtable t;
        const QString msg =
            refusal([&] { t = parsecsv(decodetextfile(c.bytes, QString::fromLatin1(c.codepage)), QLatin1Char(';')); });
        if (c.row.isEmpty()) {
            EXPECT_EQ(msg, QStringLiteral("(accepted)"));
            EXPECT_EQ(static_cast<int>(t.rows.size()), c.rows);
            // For the file with a byte-order mark this also shows that the mark did not become
            // part of the first column's name.
            EXPECT_EQ(t.columns, (QStringList{"a", "b"}));
        } else {
            // The blank after the number keeps "Row 3" from matching "Row 30".
            EXPECT_TRUE(msg.startsWith(c.row + QLatin1Char(' '))) << msg.toStdString();
        }
    }
    // The row count above cannot tell how the byte was decoded; in CP1252 0xE9 must become é.
    EXPECT_EQ(parsecsv(decodetextfile("a;b\r\nCaf\xe9;1\r\n", QStringLiteral("CP1252")), QLatin1Char(';')).rows[0][0],
              QStringLiteral("Café"));
}

// Gives each test two tables of the same structure, src to export from and dst to import into, and
// answers message boxes in code so that no test waits for a user.
class EximTest : public ztest::ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        kit::SoundPlayer::instance().setenabled(false);
        changelanguage(QStringLiteral("english-standard"));
        ASSERT_TRUE(dir.isValid());
        // Apart from id the columns accept NULL, which the round trip needs for its missing
        // values.
        const char *columns = " (id int not null primary key, name varchar(200), note text, qty int, big bigint,"
                              " price double, amount decimal(18,4), made date, stamp datetime) default charset=utf8";
        raw().exec(std::string("create table src") + columns);
        raw().exec(std::string("create table dst") + columns);
        // Questions get the button held in answer and other boxes get Ok; the texts are kept in
        // the order shown. The hook reads answer when a box comes up, so a test can change it
        // between two steps.
        kit::setdialoghook([this](kit::BoxKind kind, const QString &text, const QString &) {
            boxes << text;
            return kind == kit::BoxKind::Question ? answer : QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The hook captures this, so it must be gone before the fixture is destroyed; otherwise a
        // box in a later test would reach a dead object.
        kit::setdialoghook({});
        ConnectedTest::TearDown();
    }
    // Every row of a table as exact text (bytes of the texts in hex).
    std::vector<std::string> rows(const char *table)
    {
        // concat_ws skips NULL arguments, which would shift the later values to the left, so
        // ifnull puts N in their place: a NULL qty beside a big of 5 reads "N|5". The hex form
        // compares texts byte by byte, so a changed line end or blank shows up.
        return raw().column(std::string("select concat_ws('|', id, hex(name), hex(note), ifnull(qty,'N'),"
                                        " ifnull(big,'N'), ifnull(price,'N'), ifnull(amount,'N'), ifnull(made,'N'),"
                                        " ifnull(stamp,'N')) from ") +
                            table + " order by id");
    }
    // The target query over table dst, each posted row written at once.
    std::unique_ptr<kit::SqlQuery> dstquery(bool autoapply = true)
    {
        auto q = std::make_unique<kit::SqlQuery>(QStringLiteral("sqldst"), &conn);
        // Sorted by id, so that first() lands on the lowest key, which the tests of failed imports
        // rely on.
        q->setSql(QStringLiteral("select * from dst order by id"));
        q->setAutoApply(autoapply);
        q->open();
        return q;
    }
    // The import dialog of a component over the dataset, the file opened
    // and the file's columns matched to the fields of the same position.
    teximform2 *openimport(texim &im, const QString &file, int delimiter)
    {
        teximform2 *dlg = im.dialog();
        child<QLineEdit>(dlg, "wfilename")->setText(file);
        child<QComboBox>(dlg, "wdelimimp")->setCurrentIndex(delimiter);
        // Takes no arguments and works from the dialog's state, so the file name and the delimiter
        // must be set before it.
        dlg->btnopen_onexecute();
        // Stops at the shorter of the two lists: a file of two columns leaves the fields from the
        // third on as they were. The first argument of setmatch is the field's row, the second the
        // file's column.
        for (int r = 0; r < dlg->matchcount() && r < dlg->dbimp().columns.size(); ++r)
            dlg->setmatch(r, r);
        return dlg;
    }

    QTemporaryDir dir;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

TEST_F(EximTest, RoundTripOfTrickyFieldsReturnsTheSameRows)
{
    // Between them the values hold each of the four delimiters used below, so quoting is put to
    // work in every pass.
    const QStringList names = {QStringLiteral("a;b"),
                               QStringLiteral("12\" pipe"),
                               QStringLiteral("line1\r\nline2"),
                               QStringLiteral("only LF\nhere"),
                               QStringLiteral("tab\there"),
                               QStringLiteral(" leading blank"),
                               QStringLiteral("Ünïcödé ✓ 中文"),
                               QStringLiteral("\"quoted\""),
                               QStringLiteral("comma, dash - and | bar"),
                               QStringLiteral("O'Brien \\ back")};
    kit::SqlQuery ins(QStringLiteral("sqlins"), &conn);
    ins.setSql(QStringLiteral("insert into src values (:id, :name, :note, :qty, :big, :price, :amount, :made, :stamp)"));
    for (int i = 0; i < names.size(); ++i) {
        ins.setParam(QStringLiteral("id"), i + 1);
        ins.setParam(QStringLiteral("name"), names[i]);
        // Shifting by three pairs a name with another row's text: row 1 gets the name "a;b" and a
        // note that starts with "only LF". The tail adds a line break, three delimiters and a
        // quote to each note.
        ins.setParam(QStringLiteral("note"), names[(i + 3) % names.size()] + QStringLiteral("\r\n;,\t\""));
        // Row 3 has no qty, row 5 no price and row 6 no date. They must come back as NULL and not
        // as 0 or an empty date, which rows() shows as N.
        ins.setParam(QStringLiteral("qty"), i == 2 ? QVariant() : QVariant(-i * 7));
        // Starts at 9000000000, which is already past 32 bits.
        ins.setParam(QStringLiteral("big"), QVariant(qlonglong(9000000000LL) * (i + 1)));
        // The added 1e-7 would be lost if the export rounded to a few decimals, and for the first
        // row it is the whole value.
        ins.setParam(QStringLiteral("price"), i == 4 ? QVariant() : QVariant(0.1 * i + 1e-7));
        ins.setParam(QStringLiteral("amount"), QVariant(1234.5678 * i));
        ins.setParam(QStringLiteral("made"), i == 5 ? QVariant() : QVariant(QDate(2014, 3, 6).addDays(i * 40)));
        ins.setParam(QStringLiteral("stamp"), QVariant(QDateTime(QDate(2020, 2, 29), QTime(23, 59, 1 + i))));
        ins.execSql();
    }
    kit::SqlQuery src(QStringLiteral("sqlsrc"), &conn);
    src.setSql(QStringLiteral("select * from src order by id"));
    src.open();
    // Makes the label differ from the field name, so the header shows which of the two an export
    // has used.
    src.fieldByName(QStringLiteral("name"))->setDisplayLabel(QStringLiteral("Product name"));

    const char *delimiters[] = {"tab", ";", ",", "-"};
    // The index d stands for the same delimiter in the export box, in the import box and in
    // delimiterofindex.
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(delimiters[d]);
        const QString file = dir.filePath(QStringLiteral("round%1.csv").arg(d));
        texim out;
        out.datasource = &src;
        teximform2 *exp = out.dialog();
        child<QLineEdit>(exp, "wfilename2")->setText(file);
        child<QComboBox>(exp, "wdelimexp")->setCurrentIndex(d);
        exp->btnexport_onexecute();
        ASSERT_TRUE(child<QPushButton>(exp, "btnexpall")->isEnabled());
        exp->exportallrow();
        // all rows: the header holds the display names
        const QByteArray written = readfile(file);
        EXPECT_TRUE(written.startsWith(QStringLiteral("id%1Product name").arg(delimiterofindex(d)).toUtf8()));
        EXPECT_TRUE(written.endsWith("\r\n"));

        // Declared before the component that points to it, so the query is destroyed after it.
        auto dstq = dstquery();
        kit::SqlQuery &dst = *dstq;
        texim in;
        in.datasource = &dst;
        teximform2 *imp = openimport(in, file, d);
        // Ten records are expected although the file has many more lines, since line breaks inside
        // quotes do not end a row.
        ASSERT_EQ(imp->dbimp().rows.size(), static_cast<size_t>(names.size()));
        // The ids 1 to 10 come again with each delimiter, so without clearing the second pass
        // would run into the primary key.
        child<QCheckBox>(imp, "wclear")->setChecked(true); // the rows of the delimiter before go
        answer = QMessageBox::Yes;
        imp->importallrow();
        EXPECT_EQ(imp->importedrows(), names.size());
        // Compares what the tables hold, so a value altered on the way out or in shows up even if
        // the dataset looks right.
        EXPECT_EQ(rows("dst"), rows("src"));
        EXPECT_EQ(dst.recordCount(), names.size());
        EXPECT_EQ(imp->csvcurrentrow(), names.size()); // past the end
    }

    // the current row only, with the field names in the header
    src.setRecNo(7);
    texim one;
    one.datasource = &src;
    teximform2 *exp = one.dialog();
    const QString file = dir.filePath(QStringLiteral("one.csv"));
    child<QLineEdit>(exp, "wfilename2")->setText(file);
    child<QComboBox>(exp, "wdelimexp")->setCurrentIndex(1);
    // Rows 0 and 1, id and name, stay chosen; the other fields are switched off.
    for (int r = 2; r < exp->exportcount(); ++r)
        exp->setexportfield(r, false);
    exp->exportcurrentrow();
    EXPECT_EQ(QString::fromUtf8(readfile(file)), QStringLiteral("id;name\r\n7;Ünïcödé ✓ 中文\r\n"));
}

TEST_F(EximTest, AnImportThatFailsLeavesTheDatabaseAndTheDatasetAsTheyWere)
{
    // These two rows are the state that must survive each case. Key 100 also serves as the
    // duplicate for one of the files.
    raw().exec("insert into dst (id, name, qty) values (100, 'kept', 1), (101, 'kept too', 2)");
    const auto before = rows("dst");
    const struct {
        const char *name;
        QByteArray file;
        // With clearing, the kept rows are to be replaced by the file's, so a failure has to bring
        // them back as well as take out the new ones.
        bool clear;
        const char *refusal; // the start of the message
        // Counted from 0 in the order of the table: 3 is qty and 6 is amount. The amount column is
        // decimal(18,4), which leaves 14 digits before the point, so 1e15 does not fit.
        int third = 3;       // the field the file's third column goes to (qty)
    } cases[] = {
        {"a value of the wrong type", "id;name;qty\r\n1;a;1\r\n2;b;2\r\n3;c;12x\r\n4;d;4\r\n", false,
         "Row 4 of the file: field qty: \"12x\" is an invalid integer"},
        {"the same with clearing", "id;name;qty\r\n1;a;1\r\n2;b;2\r\n3;c;12x\r\n", true, "Row 4 of the file"},
        {"a key the table has already", "id;name;qty\r\n1;a;1\r\n2;b;2\r\n100;dup;3\r\n", false, "Duplicate entry"},
        {"a key twice in the file, with clearing", "id;name;qty\r\n1;a;1\r\n2;b;2\r\n1;again;3\r\n", true,
         "Duplicate entry"},
        {"a ragged row", "id;name;qty\r\n1;a;1\r\n2;b\r\n", true, "Row 3 of the file"},
        {"an amount past what a fixed-point field holds", "id;name;amount\r\n1;a;1.5\r\n2;b;1e15\r\n", true,
         "Row 3 of the file: field amount: \"1e15\" is an invalid", 6},
        {"a huge amount", "id;name;amount\r\n1;a;1e300\r\n", false, "Row 2 of the file: field amount", 6},
        {"a huge negative amount", "id;name;amount\r\n1;a;2\r\n2;b;3\r\n3;c;-1e20\r\n", true,
         "Row 4 of the file: field amount", 6},
        {"a binary file", QByteArray("id;name;qty\r\n1;a;1\r\n") + QByteArray("\x7f" "ELF\x02\x01\x00\x00", 8), true,
         "Row 3 of the file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("bad.csv"));
        writefile(file, c.file);
        // Posted rows are written at once, so in the case of the wrong type rows 1 and 2 have been
        // posted before "12x" is met, and the import has to undo them.
        auto dstq = dstquery();
        kit::SqlQuery &dst = *dstq;
        texim in;
        in.datasource = &dst;
        teximform2 *dlg = in.dialog();
        child<QLineEdit>(dlg, "wfilename")->setText(file);
        child<QComboBox>(dlg, "wdelimimp")->setCurrentIndex(1);
        child<QCheckBox>(dlg, "wclear")->setChecked(c.clear);
        answer = QMessageBox::Yes;
        // Opening and matching lie inside the call too, so a file refused while it is read and one
        // refused while its rows are imported end in the same check of the message.
        const QString msg = refusal([&] {
            dlg->btnopen_onexecute();
            dlg->setmatch(0, 0); // id
            dlg->setmatch(1, 1); // name
            dlg->setmatch(c.third, 2); // qty or amount
            dlg->importallrow();
        });
        // Looks for the text anywhere in the message, so a server text such as "Duplicate entry"
        // may have a row number in front of it.
        EXPECT_TRUE(msg.contains(QString::fromLatin1(c.refusal))) << msg.toStdString();
        EXPECT_EQ(rows("dst"), before);
        EXPECT_EQ(dst.recordCount(), 2);
        // A change left pending would be written by a later apply, long after the import was
        // reported as failed.
        EXPECT_FALSE(dst.updatesPending());
        dst.first();
        EXPECT_EQ(dst.fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("kept"));
        // An import that throws must still switch the controls back on, or the grids on this
        // dataset would stop following it.
        EXPECT_FALSE(dst.controlsDisabled());
        // the connection is usable and not left inside the import's work
        EXPECT_EQ(raw().value("select count(*) from dst"), "2");
    }
}

TEST_F(EximTest, AnInMemoryDatasetGetsItsClearedRecordsBack)
{
    // A dataset without a query behind it: no rollback can restore it, so the import itself has to
    // put the cleared records back.
    kit::DataSet mem(QStringLiteral("mem"));
    mem.addField(QStringLiteral("code"), kit::FieldType::String, 10);
    mem.addField(QStringLiteral("qty"), kit::FieldType::Integer);
    mem.open();
    for (int i = 1; i <= 3; ++i) {
        mem.append();
        mem.fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("k%1").arg(i));
        mem.fieldByName(QStringLiteral("qty"))->setValue(i);
        mem.post();
    }
    int posts = 0;
    mem.BeforePost = [&](kit::DataSet &ds) {
        // Counts the posts and refuses the second one, which is "bad". The count equals 2 just
        // once, so posts made while the old records are put back are not refused.
        if (++posts == 2 && ds.fieldByName(QStringLiteral("code"))->asString() == QStringLiteral("bad"))
            throw kit::DataSetError(QStringLiteral("refused by the window"));
    };
    const tcsvtable file = parsecsv(QStringLiteral("code,qty\r\nn1,1\r\nbad,2\r\nn3,3\r\n"), QLatin1Char(','));
    // The second data row is row 3 of the file, since the header is row 1. The hook's own text
    // follows the row number.
    EXPECT_EQ(refusal([&] { importdelimited(mem, file, 0, 3, {{0, 0}, {1, 1}}, true); }),
              QStringLiteral("Row 3 of the file: refused by the window"));
    mem.BeforePost = nullptr;
    QStringList codes;
    for (mem.first(); !mem.eof(); mem.next())
        codes << mem.fieldByName(QStringLiteral("code"))->asString() + QLatin1Char('=') +
                     mem.fieldByName(QStringLiteral("qty"))->asString();
    // The order is compared along with the values, so records put back in another order would
    // fail.
    EXPECT_EQ(codes, (QStringList{"k1=1", "k2=2", "k3=3"}));
    // and a good import from the second file row to the end
    EXPECT_EQ(importdelimited(mem, file, 2, 3, {{0, 0}, {1, 1}}, false), 1);
    EXPECT_EQ(mem.recordCount(), 4);
}

TEST_F(EximTest, ClearingBeforeAnImportNeedsTheDeleteRight)
{
    raw().exec("insert into dst (id, name) values (100, 'kept')");
    const QString file = dir.filePath(QStringLiteral("new.csv"));
    writefile(file, "id,name\r\n1,new\r\n");
    auto dstq = dstquery();
    kit::SqlQuery &dst = *dstq;
    texim in;
    in.datasource = &dst;
    in.deleteright = QStringLiteral("099006"); // not granted: nobody is logged in
    teximform2 *dlg = openimport(in, file, 2);
    child<QCheckBox>(dlg, "wclear")->setChecked(true);
    answer = QMessageBox::Yes;
    // The missing right arrives as an exception and not as a box, which is why the list of boxes
    // below holds the question alone.
    EXPECT_EQ(refusal([&] { dlg->importallrow(); }), getstr(QStringLiteral("str_texim_norightclear")));
    EXPECT_EQ(rows("dst").size(), 1u);
    // The question was shown although the right is missing, so it comes before the check of the
    // right.
    EXPECT_EQ(boxes, QStringList{dbtoolstext(dbt_confirmclearimport)});
    // No to the question: the rows are added to those there
    answer = QMessageBox::No;
    // No does not cancel the import. The box for clearing is still ticked, but nothing is deleted,
    // so the missing right does not matter and the new row joins the kept one.
    dlg->importallrow();
    EXPECT_EQ(rows("dst").size(), 2u);
}

TEST_F(EximTest, TheDialogShowsTheFileAndTheMatching)
{
    const QString file = dir.filePath(QStringLiteral("show.csv"));
    // Quotes inside a plain value and a semicolon in a tab-delimited file are ordinary characters,
    // so neither value is quoted.
    writefile(file, "kode\tnama\tjumlah\r\nP1\tPensil \"2B\"\t12\r\nP2\tKertas; A4\t500\r\n");
    auto dstq = dstquery(false);
    kit::SqlQuery &dst = *dstq;
    texim in;
    in.datasource = &dst;
    teximform2 *dlg = openimport(in, file, 0);
    EXPECT_TRUE(child<QPushButton>(dlg, "btnimpall")->isEnabled());
    // Minus one takes the match away: the third column moves from note, where openimport put it by
    // position, to qty.
    dlg->setmatch(2, -1);
    dlg->setmatch(3, 2);
    dlg->resize(760, 560);
    dlg->show();
    ztest::screenshot(dlg, QStringLiteral("exim-import"));
    child<QTabWidget>(dlg, "tabs")->setCurrentWidget(child<QWidget>(dlg, "tabexport"));
    ztest::screenshot(dlg, QStringLiteral("exim-export"));
    dlg->hide();

    // export only: the import tab stays hidden for later openings
    texim out;
    out.datasource = &dst;
    // Queued before the call, because the dialog holds the test until it is closed; the timer
    // fires in the dialog's own event loop and rejects it.
    QTimer::singleShot(0, [&] { out.dialog()->reject(); });
    out.executeexport();
    QTimer::singleShot(0, [&] { out.dialog()->reject(); });
    out.execute();
    // The second opening used the plain execute, so the hidden import tab is the one left by
    // executeexport.
    EXPECT_TRUE(out.dialog()->importtabhidden());
    EXPECT_EQ(child<QTabWidget>(out.dialog(), "tabs")->count(), 1);
}

} // namespace
