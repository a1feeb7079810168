#pragma once
// The schema version gate of the login and the upgrade runner that brings
// an older company database to the program's schema, step by step.
//
// No window here: the login supplies what needs the user (the account
// finder, the language files, re-reading the rights) as callbacks and shows
// the messages and errors.
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace kit {
class tmysqlconnection;
}

namespace zadmin {

class UpgradeError : public std::runtime_error {
public:
    explicit UpgradeError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The oldest stored version the upgrade accepts.
inline constexpr int oldestmajor = 4, oldestminor = 0, oldestbuild = 70;

struct SchemaVersion {
    int major = 0, minor = 0, build = 0;
    auto operator<=>(const SchemaVersion &) const = default;
};

// The version text as stored: the part before the first "(", trimmed.
QString schemaversiontext(const QString &stored);
// The three numbers of a version text; a part that is not a whole number
// (or a missing one) raises ConversionError "\"<part>\" is an invalid integer".
SchemaVersion parseschemaversion(const QString &versiontext);

// What the runner needs from the session.
struct UpgradeContext {
    QString userid;               // the user logging in (sqluser.id)
    QString langid = QStringLiteral("en"); // interface language: "en", "id"; others use English

    // The exchange-rate gain and loss account of divisions: the chosen
    // account id, or empty when the user closed the finder without one.
    std::function<QString()> chooseexchangerateaccount;
    // The current user's value of a setting by six-digit id. When not set
    // the value is read from usersconfig.
    std::function<QString(const QString &id)> getuserconfig;
    // Writes the credit limit texts into every language file: for each file
    // (name without ".lang") the statements of statementsfor(name) run one
    // by one on that file; an empty list skips the file. An error raised
    // here stops the upgrade.
    std::function<void(const std::function<QStringList(const QString &name)> &statementsfor)>
        updatelanguagefiles;
    // Re-reads the current user's rights after the last batch.
    std::function<void()> refreshuserconfig;
};

// The language-file part of the credit limit step over the files "*.lang"
// of `folder`, in the order of the folder listing: each file's statements
// run on it one by one. A file that cannot be opened or lacks a table
// raises its error; the files before it keep their changes.
void updatelanguagefolder(const QString &folder,
                          const std::function<QStringList(const QString &name)> &statementsfor);

// Runs the steps newer than the stored version (major, minor, build) on
// `connection`. A failing statement raises its database error; the steps
// completed before it stay applied with their version records.
void updaterevision(kit::tmysqlconnection &connection, const UpgradeContext &context, int major, int minor,
                    int build);

// Gives `company` and `version` the primary keys they were created without
// (a cluster refuses tables without one); a table that has one, or does not
// exist, is left alone, so it runs at every login of a current database.
// The stored version does not change.
void addmissingprimarykeys(kit::tmysqlconnection &connection);

// The versions of the steps that a database at (major, minor, build) runs,
// in order.
QStringList selectedupgradesteps(int major, int minor, int build);

struct VersionGateResult {
    enum class Outcome {
        noversion,   // table `version` holds no row: nothing done
        beforefinal, // older than 4.0.70: show "str_dbbeforefinal" with the version text
        current,     // the program's version or newer: nothing done
        upgraded,    // the upgrade ran to the end
    };
    Outcome outcome = Outcome::noversion;
    // The version text the login shows ("4.5.23" after an upgrade, empty
    // without a version row).
    QString versiontext;
};

// The gate the login runs after the user's rights are read: reads the
// stored version and, when it is older than the program's, runs the upgrade
// with the connection's change log switched off (restored afterwards, also
// after a failure).
VersionGateResult versiongate(kit::tmysqlconnection &connection, const UpgradeContext &context);

// The gate in the form the login's hook takes (setloginversiongate):
// (connection, user id, stored version text) -> the version text of the
// session. `context` gives the session's callbacks for the user;
// `beforefinal` shows "str_dbbeforefinal" formatted with the version text.
using LoginVersionGate =
    std::function<QString(kit::tmysqlconnection &, const QString &userid, const QString &versiontext)>;
LoginVersionGate makeloginversiongate(std::function<UpgradeContext(const QString &userid)> context,
                                      std::function<void(const QString &versiontext)> beforefinal);

} // namespace zadmin
