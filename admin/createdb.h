#pragma once
// Creating a company database from a template script: checks of the new
// name and user, the schema, the template's statements, the version row and
// the first user's server accounts. A failure removes what was created, so
// the server is left as it was.
#include <QString>
#include <QByteArrayView>
#include <QSet>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace kit {
class tmysqlconnection;
}

// A refused input: `key` is the language key of the message ("str_dbempty",
// "str_dbnameinvalid", ...); `detail` is shown after the text (the name).
class tcreatedbrefusal : public std::runtime_error {
public:
    tcreatedbrefusal(const QString &key, const QString &detail = {});
    const QString &key() const { return key_; }
    const QString &detail() const { return detail_; }

private:
    QString key_;
    QString detail_;
};

struct tdbtemplate {
    QString filename;    // without the folder
    QString description; // the first line without "/*" and "*/"
};

struct tnewdatabase {
    QString server = QStringLiteral("localhost");
    unsigned port = 3306;
    QString adminuser = QStringLiteral("root");
    QString adminpassword;
    QString database;
    QString templatefile; // full path
    QString dbuser;       // first user of the company, also its server account
    QString dbpassword;   // as typed
    QString dbverify;     // the repetition
};

// The template scripts of apppath()/db/template/, in file-name order.
std::vector<tdbtemplate> listdbtemplates();

// Why a statement of a template may not run, empty when it may. A template
// runs as the server's administrator, so it may only make, change and fill
// the tables of the new database: no other database, account, setting,
// file or routine; `databases` are those of the server (lower case), whose
// names may not qualify a table. createdatabase refuses a template holding
// one such statement ("str_templatestatement") before anything is made.
QString templatestatementproblem(QByteArrayView statement, const QSet<QString> &databases);

// A database name the wizard accepts: not empty, not "mysql" or
// "information_schema" (any case), at most 64 letters, digits and "_".
// Raises tcreatedbrefusal ("str_dbempty" or "str_dbnameinvalid").
void checkdatabasename(const QString &name);
// `name` as a quoted identifier (backquotes, an embedded backquote doubled).
QString quoteidentifier(const QString &name);
// The database part of a GRANT or REVOKE naming exactly the database `name`:
// quoted, with the wildcards "_" and "%" escaped ("co_a" is `co\_a`, which
// the server does not read as "co" + any character + "a").
QString grantdatabase(const QString &name);

bool databaseexists(kit::tmysqlconnection &c, const QString &name);
bool serveraccountexists(kit::tmysqlconnection &c, const QString &user);

// The hosts of a company user's server accounts, in order.
const std::vector<const char *> &serveraccounthosts();

// Points the connection at a database of the server in p (disconnects first).
void connectdbserver(kit::tmysqlconnection &c, const tnewdatabase &p, const QString &database);

// The whole creation. Checks the name, that it is new, the new user's name
// and password (at most 20 bytes, what the users table holds of its stored
// form: "str_passwordtoolong"), that no server account of that name exists, and reads the
// template, all before anything is created; then creates the schema, runs
// the template with :puser and :ppassword (the stored password form), adds
// the version row "4.5.23", creates the user's accounts for "localhost",
// "127.0.0.1" and "%" with their grants and commits. On any failure the
// schema and the accounts made are removed and the error is raised again.
// progress(index, count) runs before each template statement.
void createdatabase(kit::tmysqlconnection &c, const tnewdatabase &p,
                    const std::function<void(int, int)> &progress = {});
