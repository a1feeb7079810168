#pragma once
// Company databases for tests: loading the shipped template scripts, and a
// per-program template database of which every test gets a fresh copy.
//
//   class MyTest : public ztest::CompanyDbTest {};
//   TEST_F(MyTest, X) { raw().exec("insert into customer ..."); }
//
// The template is loaded once per test program from the empty company
// script; each test then gets its own copy (tables with their keys, foreign
// keys and auto-increment counters, and the seeded rows), dropped afterwards.
#include "testdb.h"

#include <map>
#include <string>
#include <vector>

namespace ztest {

// The statements of an SQL script as the program cuts template scripts
// (kit::splitSqlScript: comments removed, text after the last ";" dropped).
std::vector<std::string> splitSqlScript(const std::string &script);

// The script with every parameter ":name" outside quotes and comments
// (as the program finds them) replaced by its value from `literals`, which
// must already be SQL literals (see sqlLiteral). A missing one throws.
std::string bindScriptParams(const std::string &script, const std::map<std::string, std::string> &literals);

// A quoted string literal escaped by the connection.
std::string sqlLiteral(RawConnection &c, const std::string &value);

// Folder of the staged template scripts (<staged data>/db/template).
std::string templateDir();
// The staged template scripts (full paths), sorted by file name.
std::vector<std::string> templateFiles();
std::string readFile(const std::string &path);

// Runs a template script statement by statement on `c` (connected to the
// target database), binding puser and ppassword as escaped literals.
// Throws with the failing statement on error.
void loadTemplate(RawConnection &c, const std::string &path, const std::string &puser, const std::string &ppassword);

// The user and stored password the template database is created with, and
// the password the user types (stored as it is under the empty key phrase
// of a test's installation).
inline const char *templateUser() { return "tester"; }
inline const char *templatePassword() { return "7465737465722d70617373"; }
inline const char *templateTypedPassword() { return "tester-pass"; }

// The template database of this test program, built on first use from the
// empty company template and dropped when the program ends.
class TemplateDatabase {
public:
    static TemplateDatabase &instance();
    const std::string &name() const { return name_; }
    // Creates the template's tables in `target` (an empty database) and
    // copies its rows.
    void copyTo(RawConnection &target, const std::string &targetDb) const;
    ~TemplateDatabase();

private:
    TemplateDatabase();
    std::string name_;
    std::vector<std::string> createStatements_; // in creation order
    std::vector<std::string> seededTables_;
};

// Fixture: dbname() is a fresh copy of the empty company database.
class CompanyDbTest : public DbTest {
protected:
    void SetUp() override;
    // Fails the test when the stock ledger's lot table does not hold what
    // the ledger rows add up to (whatever the test's documents did).
    void TearDown() override;
};

// The lots of the lot table that differ from their ledger rows (at most ten),
// as text; empty when the table is right or the database has none.
std::vector<std::string> stocklotsdiffering(RawConnection &c);

} // namespace ztest
