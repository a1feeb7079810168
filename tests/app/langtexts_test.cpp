/*
 * Checks the text tables behind the translated program: sources are given as strings, loaded into
 * the shared tlangtexts instance and read back through the getstr, getcaption, getlabel and
 * gethint lookups. That instance outlives a test, so the tests that use it clear it or reset its
 * language when they finish.
 */
#include "app/langtexts.h"
#include "support/qtprint.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(LangTexts, LookupsSearchOnlyTheirOwnTableAndAreCaseSensitive)
{
    auto &t = tlangtexts::instance();
    t.clearall();
    // The \n in str_hello reaches the loader as a backslash and an n and becomes a line break; the
    // CR after Error is dropped. A line splits at its first equals sign: the key lbl_x loses its
    // trailing blank, while the value keeps its leading one.
    const QString lang = t.loadsource("# a comment\n[common]\nlangid=en\n[strings]\nstr_hello=Hello\\nworld\n"
                                      "[captions]\ncap_error=Error\r\n[labels]\nlbl_x = X = Y\n[hints]\nhint_a=\n");
    EXPECT_EQ(lang, "en");
    EXPECT_EQ(getstr("str_hello"), "Hello\nworld");
    EXPECT_EQ(getstr("STR_HELLO"), "");
    EXPECT_EQ(getcaption("str_hello"), "");
    EXPECT_EQ(getcaption("cap_error"), "Error");
    EXPECT_EQ(getlabel("lbl_x"), " X = Y");
    EXPECT_EQ(gethint("hint_a"), "");
    EXPECT_EQ(getstr("str_missing"), "");
    t.clearall();
}

TEST(LangTexts, MalformedSourceLinesAreRefusedWithTheirNumber)
{
    auto &t = tlangtexts::instance();
    const char *bad[] = {"[strings]\nno equals sign\n", "[nosuch]\nk=v\n", "str_a=before any section\n",
                         "[strings]\nstr_a=one\n[hints]\nstr_a=other section is fine\n[strings]\nstr_a=twice\n",
                         // found by the language-source fuzz target: a key of blanks only
                         "[strings]\n =text\n", "[common]\nlangid=en\n[strings]\n\t =]y\n"};
    for (const char *src : bad) {
        SCOPED_TRACE(src);
        EXPECT_THROW(t.loadsource(QString::fromLatin1(src)), std::runtime_error);
    }
    t.clearall();
}

TEST(LangTexts, ADuplicateKeyNamesBothLines)
{
    try {
        parselangsource("[strings]\nstr_a=one\n[hints]\nstr_a=fine\n[strings]\nstr_a=twice\n");
        FAIL() << "duplicate key accepted";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "text source line 6: key str_a already given on line 2");
    }
}

TEST(LangTexts, ReportFileFollowsTheTextLanguage)
{
    auto &t = tlangtexts::instance();
    const std::pair<const char *, const char *> cases[] = {
        {"", ""}, {"en", "transaction/Sales-EN.kvo"}, {"id", "transaction/Sales-ID.kvo"}};
    for (auto [lang, file] : cases) {
        SCOPED_TRACE(lang);
        t.settextlanguage(QString::fromLatin1(lang));
        EXPECT_EQ(getreportfile("transaction/Sales"), QString::fromLatin1(file));
    }
    t.settextlanguage({});
}
