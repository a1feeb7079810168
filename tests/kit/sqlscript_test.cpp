/*
 * Checks how a SQL script is cut into statements and how a template file's first line becomes its
 * description. Most tests walk a table of cases and name the current one through SCOPED_TRACE, so
 * a failed expectation tells which row it came from. The splitter is checked for the text, index,
 * line and byte offset of statements, for the unfinished text left at the end, and for the error
 * it throws when a quote or comment stays open. The last test needs a database: it runs the split
 * statements in order and reads the stored strings back, so splitter and server have to agree on
 * quoting and comments.
 */
#include "kit/db/sqlscript.h"
#include "support/testdb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// One row of the split table. The fields are filled by position, so their order matters to the
// rows below; lines comes last and has a default, which lets a row leave it out.
struct SplitCase {
    const char *name;
    std::string script;
    std::vector<std::string> statements;
    // Code after the last semicolon, with comments already taken out. It is handed back apart from
    // the statements, so a caller that runs only those never runs it.
    std::string rest;
    std::vector<int> lines = {}; // first line of each statement; empty: not checked
};

TEST(SqlScript, SplitsAtSemicolonsOutsideQuotesAndComments)
{
    const SplitCase cases[] = {
        {"plain", "select 1; select 2;", {"select 1", "select 2"}, "", {1, 1}},
        {"trailing statement without semicolon is not run",
         "insert into t values (1);\ninsert into t values (2)",
         {"insert into t values (1)"},
         "insert into t values (2)",
         {1}},
        {"single quotes", "insert into t values ('a;b');", {"insert into t values ('a;b')"}, ""},
        {"double quotes", "insert into t values (\"a;b\");", {"insert into t values (\"a;b\")"}, ""},
        {"backslash-escaped quotes",
         R"(insert into t values ('it\'s;', "say \"hi;\"");select 2;)",
         {R"(insert into t values ('it\'s;', "say \"hi;\""))", "select 2"},
         ""},
        {"doubled quote", "insert into t values ('it''s;');", {"insert into t values ('it''s;')"}, ""},
        {"escaped backslash before the closing quote",
         R"(select 'a\\';select 2;)",
         {R"(select 'a\\')", "select 2"},
         ""},
        {"other quote kind inside quotes", R"(select 'a"b;', "c'd;";)", {R"(select 'a"b;', "c'd;")"}, ""},
        {"backslash outside quotes escapes nothing", R"(select 1\;select 2;)", {R"(select 1\)", "select 2"}, ""},
        {"semicolon in a line comment", "select 1; -- a;b\nselect 2;", {"select 1", "select 2"}, "", {1, 2}},
        {"semicolon in a block comment", "select /* a; b */ 1;", {"select  1"}, ""},
        {"block comment between words keeps them apart", "select/**/1;", {"select 1"}, ""},
        {"multi-line block comment",
         "/* line one;\nline two; */ select 1;\nselect 2;",
         {"select 1", "select 2"},
         "",
         {2, 3}},
        {"quotes inside comments do not open text",
         "-- don't\nselect 1; /* it's */ select 2;",
         {"select 1", "select 2"},
         ""},
        {"comment markers inside quotes are text",
         "insert into t values ('-- no comment;', \"/* nor; this */\");",
         {"insert into t values ('-- no comment;', \"/* nor; this */\")"},
         ""},
        {"backtick identifiers", "create table `a;b` (`c``;` int);", {"create table `a;b` (`c``;` int)"}, ""},
        {"no backslash escape in backticks", "select `a\\`;select 2;", {"select `a\\`", "select 2"}, ""},
        {"empty statements are skipped", ";; select 1;;\n ; /* only a comment */ ;", {"select 1"}, ""},
        {"conditional comments are comments too", "/*!40101 SET NAMES utf8 */;select 1;", {"select 1"}, ""},
        {"line comment at the end without a line end", "select 1; -- the end", {"select 1"}, ""},
        {"trailing comment only", "select 1;\n/* done */\n", {"select 1"}, ""},
        {"CRLF line ends",
         "select 1;\r\nselect\r\n 2; -- c\r\n;\r\nselect 3;\r\n",
         {"select 1", "select\r\n 2", "select 3"},
         "",
         {1, 2, 5}},
        {"lone CR line ends", "select 1;\rselect 2;", {"select 1", "select 2"}, "", {1, 2}},
        {"line end inside quotes",
         "insert into t values ('a;\nb');\nselect 2;",
         {"insert into t values ('a;\nb')", "select 2"},
         "",
         {1, 3}},
        {"UTF-8 text",
         "insert into t values ('Caf\xC3\xA9; na\xC3\xAFve \xE2\x80\x94 "
         "\xE6\x97\xA5\xE6\x9C\xAC');",
         {"insert into t values ('Caf\xC3\xA9; na\xC3\xAFve \xE2\x80\x94 "
          "\xE6\x97\xA5\xE6\x9C\xAC')"},
         ""},
        {"byte-order mark skipped", "\xEF\xBB\xBFselect 1;", {"select 1"}, ""},
        {"empty script", "", {}, ""},
        {"comment in trailing text", "select 1; select /* x */ 2 -- y", {"select 1"}, "select  2"},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        const kit::SqlScript s = kit::splitSqlScript(c.script);
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < s.statements.size(); ++i) {
            // Indexes run from 0 without gaps over the statements kept; skipped empty ones use up
            // no number. In ";; select 1;;" the single statement has index 0.
            EXPECT_EQ(s.statements[i].index, static_cast<int>(i));
            texts.push_back(s.statements[i].text);
        }
        EXPECT_EQ(texts, c.statements);
        EXPECT_EQ(s.rest, c.rest);
        // An empty list means the row makes no claim about lines, so comparing it would fail
        // wherever a statement was found.
        if (!c.lines.empty()) {
            std::vector<int> lines;
            for (const kit::SqlStatement &st : s.statements)
                lines.push_back(st.line);
            EXPECT_EQ(lines, c.lines);
        }
    }
}

TEST(SqlScript, UnterminatedQuoteOrCommentIsAnErrorNamingItsLine)
{
    const struct {
        const char *name;
        std::string script;
        int line;
        std::string message;
    } cases[] = {
        {"single quote swallowing later statements",
         "select 1;\ninsert into t values ('abc);\ninsert into t values (2);", 2,
         "The SQL script ends inside quoted text that begins on line 2."},
        {"double quote", "select \"abc", 1, "The SQL script ends inside quoted text that begins on line 1."},
        {"escaped closing quote", R"(select 'it\'s;)", 1,
         "The SQL script ends inside quoted text that begins on line 1."},
        {"backslash at the very end", "select 'a\\", 1,
         "The SQL script ends inside quoted text that begins on line 1."},
        {"backtick after CRLF lines", "select 1;\r\n\r\nselect `abc;", 3,
         "The SQL script ends inside quoted text that begins on line 3."},
        {"block comment", "select 1;\n/* open\n comment; select 2;", 2,
         "The SQL script ends inside a comment that begins on line 2."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            kit::splitSqlScript(c.script);
            // Reached only when nothing was thrown. Without it a splitter that accepts the open
            // quote would pass unnoticed, since the checks sit in the catch block.
            ADD_FAILURE() << "expected SqlScriptError";
        } catch (const kit::SqlScriptError &e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Offsets count bytes of the script as given (a byte-order mark included),
// up to the statement's first character of code.
TEST(SqlScript, StatementsAndUnfinishedStatementsTellTheirOffset)
{
    // The mark takes bytes 0 to 2 and two blanks follow, so "select 1" is at 5. "select 2" is at
    // 23, past the comment before it, "select 'x;'" at 32 and the unfinished statement at 46.
    const std::string script = "\xEF\xBB\xBF  select 1;\n/* c */ select 2;select 'x;' ; select 'open";
    try {
        kit::splitSqlScript(script);
        ADD_FAILURE() << "expected SqlScriptError";
    } catch (const kit::SqlScriptError &e) {
        // The offset is that of the statement (46), not of the quote that was left open inside it
        // (53).
        EXPECT_EQ(e.statementOffset(), script.find("select 'open"));
    }
    // Cuts just before the blank at byte 45, right after the last semicolon, so the same text now
    // splits without an error and the offsets found in the full script still apply.
    const std::string done = script.substr(0, script.find(" select 'open"));
    const kit::SqlScript s = kit::splitSqlScript(done);
    // Asserted, not just expected, because the lines below index the vector.
    ASSERT_EQ(s.statements.size(), 3u);
    EXPECT_EQ(s.statements[0].offset, script.find("select 1"));
    EXPECT_EQ(s.statements[1].offset, script.find("select 2"));
    EXPECT_EQ(s.statements[2].offset, script.find("select 'x"));
    try {
        kit::splitSqlScript("select 1; /* open");
        ADD_FAILURE() << "expected SqlScriptError";
    } catch (const kit::SqlScriptError &e) {
        EXPECT_EQ(e.statementOffset(), 10u);
    }
}

TEST(SqlScript, TemplateDescriptionIsTheFirstLineWithoutCommentMarkers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the markers go and the blanks around them stay, so the description is not trimmed. An
    // empty first line gives an empty description, whereas an empty or missing file gives "-".
    const struct {
        const char *name;
        std::string content; // "\x01": no file is written
        std::string description;
    } cases[] = {
        {"title between comment markers keeps its blanks", "/* Standard company */\nCREATE TABLE a (id int);\n",
         " Standard company "},
        {"CRLF line end", "/*Retail*/\r\nselect 1;\r\n", "Retail"},
        {"every marker removed", "/* a */ x /* b */*/", " a  x  b "},
        {"line comment is kept as it is", "-- Services\nselect 1;", "-- Services"},
        {"single line without line end", "Plain title", "Plain title"},
        {"empty first line", "\n/* Title */\n", ""},
        {"byte-order mark", "\xEF\xBB\xBF/* Toko */\n", " Toko "},
        {"UTF-8 title", "/* Caf\xC3\xA9 \xE2\x80\x94 Toko */\n", " Caf\xC3\xA9 \xE2\x80\x94 Toko "},
        {"empty file", "", "-"},
        {"missing file", "\x01", "-"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter moves on for each row, so no row sees a file written by another, and the
        // path of the missing-file row does not exist.
        const std::string path = dir.filePath(QString("t%1.sql").arg(n++)).toStdString();
        if (c.content != "\x01") {
            // Binary mode keeps \r\n and \n as given on Windows too. The stream is a temporary,
            // closed at the end of this statement, so the content is on file before
            // templateDescription reads it.
            std::ofstream(path, std::ios::binary) << c.content;
        }
        EXPECT_EQ(kit::templateDescription(path), c.description);
    }
}

// The statements as split must mean to the server what they meant to the
// splitter: escapes, comments and line ends included.
class SqlScriptDb : public ztest::DbTest {};

TEST_F(SqlScriptDb, SplitStatementsRunOnTheServerAsWritten)
{
    // The C++ literal halves the backslashes first: back\\\\slash reaches the server as
    // back\\slash and is stored with one. The dashes in "--x" have no blank after them, which
    // MySQL reads as two minus signs, so row 4 gets in only if the splitter strips that comment.
    const std::string script = "/* Template title */\r\n"
                               "create table t (id int primary key, s varchar(100)); -- note; with a "
                               "semicolon\r\n"
                               "insert into t values (1, 'it\\'s; fine'), (2, \"double \\\"q\\\"; -- no "
                               "comment\");\r\n"
                               "insert into t values (3, 'back\\\\slash'),--x\r\n"
                               "  (4, 'Caf\xC3\xA9 \xE2\x80\x94 ok;') /* inline; comment */;\r\n"
                               "insert into t values (5, 'line\r\nend');;\r\n"
                               "insert into t values (6, 'never run')";
    const kit::SqlScript s = kit::splitSqlScript(script);
    // One create and three inserts. The doubled semicolon adds nothing, and the last insert has no
    // semicolon, so it stays in rest and no sixth row appears below.
    ASSERT_EQ(s.statements.size(), 4u);
    for (const kit::SqlStatement &st : s.statements)
        raw().exec(st.text);
    // Sorted by id because the comparison depends on order. The line end inside row 5 must come
    // back as \r\n, unchanged by splitting.
    EXPECT_EQ(raw().column("select s from t order by id"),
              (std::vector<std::string>{"it's; fine", "double \"q\"; -- no comment", "back\\slash",
                                        "Caf\xC3\xA9 \xE2\x80\x94 ok;", "line\r\nend"}));
}

} // namespace
