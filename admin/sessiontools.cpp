#include "admin/sessiontools.h"

#include "admin/createdb.h"

#include "app/scramble.h"
#include "kit/db/mysqlconnection.h"

#include <stdexcept>
#include <vector>

namespace {

// ALTER USER gives the account the same password as SET PASSWORD ...
// PASSWORD(...) would, but needs only the CREATE USER privilege that a
// company's first user has, not write access to the server's own tables.
QByteArray setpassword(kit::tmysqlconnection &c, const QString &userid, const char *host, const QString &stored)
{
    return "ALTER USER " + c.quotestatement(userid.toUtf8()) + "@'" + host + "' IDENTIFIED BY " +
           c.quotestatement(stored.toUtf8());
}

} // namespace

bool oldpasswordmatches(const kit::tmysqlconnection &c, const QString &typed)
{
    return scrambletext(passwordKeyPhrase(), typed) == c.Password;
}

namespace {

// The accounts changed one by one: takes the right to change other
// accounts, which databases made before the routine below held for every
// user.
void changeaccounts(kit::tmysqlconnection &c, const QString &userid, const QString &stored)
{
    const QString previous = c.Password; // the stored form the user logged in with
    std::vector<const char *> changed;
    try {
        for (const char *host : serveraccounthosts()) {
            c.execute(setpassword(c, userid, host, stored));
            changed.push_back(host);
        }
        c.execute("update users set userpassword=" + c.quotestatement(stored.toUtf8()) +
                  " where id=" + c.quotestatement(userid.toUtf8()));
    } catch (...) {
        for (const char *host : changed) {
            try {
                c.execute(setpassword(c, userid, host, previous));
            } catch (const std::exception &) {
                // The first failure is the one to report.
            }
        }
        throw;
    }
}

} // namespace

void changepassword(kit::tmysqlconnection &c, const QString &userid, const QString &newpassword)
{
    // A longer password would be cut by the stored form's width, and the
    // next login, typed in full, would no longer match it.
    if (!passwordfits(newpassword))
        throw std::length_error("the new password is longer than its stored form holds");
    const QString stored = scrambletext(passwordKeyPhrase(), newpassword);
    // The stored password is a secret: it stays out of the change log
    // (shown by the log viewer and exported by consolidation).
    const bool logging = c.changeLog();
    c.setChangeLog(false);
    try {
        // The company's routine changes the calling account's user only and
        // needs no right on other accounts; it puts the accounts back itself
        // when a step fails.
        try {
            c.execute("CALL changeownpassword(" + c.quotestatement(stored.toUtf8()) + ")");
        } catch (const kit::DatabaseError &) {
            // 1305: no such routine (a database of an earlier version);
            // 1449: the administrator who made it is gone.
            if (c.lasterror() != 1305 && c.lasterror() != 1449)
                throw;
            changeaccounts(c, userid, stored);
        }
        // Made lasting at once: a later rollback or a lost connection must
        // not take the stored password back while the accounts keep the new one.
        c.executeDirect(QStringLiteral("COMMIT"));
    } catch (...) {
        c.setChangeLog(logging);
        throw;
    }
    c.setChangeLog(logging);
}

void changeworkingdate(kit::tmysqlconnection &c, const QDate &date)
{
    c.execute("update company set currentdate=" +
              (date.isValid() ? "'" + date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + "'"
                              : QByteArray("NULL")));
    c.executeDirect(QStringLiteral("COMMIT"));
}
