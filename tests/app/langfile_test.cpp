#include "app/langfile.h"
#include "kit/apppath.h"
#include "kit/db/sqlite.h"
#include "support/qtprint.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "support/testpaths.h"

namespace {

tlangsource source(const char *text)
{
    return parselangsource(QString::fromUtf8(text));
}

class LangFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("lang"));
        kit::setapppath(dir.path());
        tlangtexts::instance().clearall();
        tlangtexts::instance().settextlanguage({}); // as a run starts
    }
    void TearDown() override
    {
        kit::setapppath({});
        tlangtexts::instance().clearall();
        tlangtexts::instance().settextlanguage({});
    }
    void write(const char *name, const char *text)
    {
        writelanguagefile(dir.path() + "/lang/" + name + ".lang", source(text));
    }
    QTemporaryDir dir;
};

TEST_F(LangFileTest, ChangingLanguageLoadsTablesAndFollowsTheLanguageId)
{
    write("english-standard", "[common]\nlangid=EN\n[strings]\nstr_a=Yes\n[captions]\ncap_a=Cap\n");
    write("Indonesia", "[common]\nlangid=id\n[strings]\nstr_a=Ya\n");
    write("french", "[common]\nlangid=fr\n[strings]\nstr_a=Oui\n");
    EXPECT_EQ(languagefiles(), (QStringList{"Indonesia", "english-standard", "french"}));

    EXPECT_EQ(changelanguage("english-standard"), "en");
    EXPECT_EQ(getstr("str_a"), "Yes");
    EXPECT_EQ(getcaption("cap_a"), "Cap");
    EXPECT_EQ(getreportfile("transaction/Sales"), "transaction/Sales-EN.kvo");

    changelanguage("Indonesia");
    EXPECT_EQ(getstr("str_a"), "Ya");
    EXPECT_EQ(getcaption("cap_a"), ""); // every table is replaced
    EXPECT_EQ(getreportfile("transaction/Sales"), "transaction/Sales-ID.kvo");

    // An id the kit does not know keeps the previous text language.
    changelanguage("french");
    EXPECT_EQ(getstr("str_a"), "Oui");
    EXPECT_EQ(tlangtexts::instance().textlanguage(), "id");
}

// The first change of a run to an id the kit does not know gives "en"; a
// change that failed before it (no such file) does not count as the first.
TEST_F(LangFileTest, TheFirstChangeToAnUnknownIdGivesEnglish)
{
    write("Indonesia", "[common]\nlangid=id\n[strings]\nstr_a=Ya\n");
    write("french", "[common]\nlangid=fr\n[strings]\nstr_a=Oui\n");
    ASSERT_EQ(tlangtexts::instance().textlanguage(), "");
    EXPECT_EQ(getreportfile("transaction/Sales"), "");
    EXPECT_ANY_THROW(changelanguage("missing"));
    EXPECT_EQ(tlangtexts::instance().textlanguage(), "");
    EXPECT_EQ(changelanguage("french"), "fr");
    EXPECT_EQ(getstr("str_a"), "Oui");
    EXPECT_EQ(getreportfile("transaction/Sales"), "transaction/Sales-EN.kvo");
    changelanguage("Indonesia");
    changelanguage("french");
    EXPECT_EQ(getreportfile("transaction/Sales"), "transaction/Sales-ID.kvo");
}

TEST_F(LangFileTest, AMissingOrBrokenFileRaisesAndKeepsTheLoadedTexts)
{
    write("english-standard", "[common]\nlangid=en\n[strings]\nstr_a=Yes\n");
    changelanguage("english-standard");
    EXPECT_THROW(changelanguage("nosuch"), kit::SqliteError);
    EXPECT_EQ(getstr("str_a"), "Yes");

    {
        QFile f(dir.path() + "/lang/broken.lang");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a database at all, only text of some length to be sure .....");
    }
    EXPECT_THROW(changelanguage("broken"), kit::SqliteError);
    EXPECT_EQ(getstr("str_a"), "Yes");

    // The built-in texts serve when no file can be opened.
    loadbuiltinlanguage();
    EXPECT_EQ(getcaption("cap_error"), "Error");
    EXPECT_EQ(tlangtexts::instance().textlanguage(), "en");
}

// Every text key the program's code names must have a text in both
// shipped languages, in the table its prefix belongs to.
TEST(LangSources, EveryKeyUsedInCodeHasATextInBothLanguages)
{
    auto read = [](const QString &path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return parselangsource(QString::fromUtf8(f.readAll()));
    };
    const QString root = QString::fromStdString(zomreltest::sourceDir());
    const tlangsource langs[] = {read(root + "/app/lang/english-standard.txt"),
                                 read(root + "/app/lang/Indonesia.txt")};
    const char *names[] = {"english-standard", "Indonesia"};

    const QRegularExpression keyre(QStringLiteral("\"((cap|lbl|str|hint)_[A-Za-z0-9_]+)\""));
    const QStringList dirs = {"app",     "dataentry", "reporting", "admin",      "masterdata", "sales",
                              "inventory", "pos",     "purchasing", "finance",   "consignment", "payroll",
                              "rental",  "reports"};
    QSet<QString> used;
    for (const QString &d : dirs) {
        QDirIterator it(root + "/" + d, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = keyre.globalMatch(text); m.hasNext();)
                used.insert(m.next().captured(1));
        }
    }
    ASSERT_FALSE(used.isEmpty());
    const QStringList prefixes = {"cap_", "lbl_", "str_", "hint_"};
    for (int l = 0; l < 2; ++l) {
        QSet<QString> have[4];
        for (int t = 0; t < 4; ++t)
            for (const auto &row : langs[l].tables[t])
                have[t].insert(row.first);
        QStringList missing;
        for (const QString &key : used) {
            int t = 0;
            while (!key.startsWith(prefixes[t]))
                ++t;
            if (!have[t].contains(key))
                missing << key;
        }
        missing.sort();
        EXPECT_TRUE(missing.isEmpty()) << names[l] << " lacks: " << missing.join(", ").toStdString();
        // A key stands once in its table: a second line would silently
        // replace the first.
        QStringList twice;
        for (int t = 0; t < 4; ++t) {
            QSet<QString> seen;
            for (const auto &row : langs[l].tables[t])
                if (seen.contains(row.first))
                    twice << row.first;
                else
                    seen.insert(row.first);
        }
        EXPECT_TRUE(twice.isEmpty()) << names[l] << " has twice: " << twice.join(", ").toStdString();
    }
}

// A message that the program follows with a name (the database, the account)
// ends in a separator in both shipped languages, so the name is not glued to
// its last word; the database-name refusal also covers the names the server
// reserves, which are made of letters only.
TEST(LangSources, MessagesFollowedByANameEndInASeparator)
{
    const QString root = QString::fromStdString(zomreltest::sourceDir());
    struct tlang {
        const char *file;
        const char *reserved; // a word of the name refusal about reserved names
    } langs[] = {{"english-standard", "reserves"}, {"Indonesia", "dicadangkan"}};
    const char *keys[] = {"str_dbexists", "str_userexists", "str_dbnameinvalid", "str_usernametoolong"};
    for (const tlang &l : langs) {
        QFile f(root + "/app/lang/" + l.file + ".txt");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << l.file;
        const tlangsource src = parselangsource(QString::fromUtf8(f.readAll()));
        QHash<QString, QString> strings;
        for (const auto &row : src.tables[2])
            strings.insert(row.first, row.second);
        for (const char *key : keys) {
            SCOPED_TRACE(std::string(l.file) + " " + key);
            ASSERT_TRUE(strings.contains(key));
            EXPECT_TRUE(strings.value(key).endsWith(": ")) << strings.value(key).toStdString();
        }
        EXPECT_TRUE(strings.value("str_dbnameinvalid").contains(QString::fromLatin1(l.reserved)));
    }
}

} // namespace
