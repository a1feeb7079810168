// Creates a company database from a template without the wizard, through
// the same creation code (used by scripts/demo for the demo company).
//
//   zomrel_createdb --defaults FILE --database NAME --template FILE
//                   --user NAME --password-file FILE
//
// FILE of --defaults is a client option file ([client] user, password, host,
// port) of the server's administrator; --password-file holds the new user's
// password on a line "password=...". Exit status: 0 created, 3 the database
// exists already, 2 wrong arguments, 1 any other failure.
//
//   zomrel_createdb --defaults FILE --accounts NAME
//
// brings the server accounts of an existing company database (made by an
// earlier version) to the roles of its users, as the server
// administrator's first login does; the accounts left as they are are
// listed. Exit status: 0 done, 2 wrong arguments, 1 a failure.
#include "admin/createdb.h"
#include "admin/userrights.h"
#include "kit/db/mysqlconnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include <cstdio>

namespace {

QMap<QString, QString> readkeys(const QString &path)
{
    QMap<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            out.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QMap<QString, QString> args;
    const QStringList a = app.arguments();
    for (int i = 1; i + 1 < a.size(); i += 2)
        args.insert(a[i], a[i + 1]);
    if (args.contains(QStringLiteral("--accounts")) && args.contains(QStringLiteral("--defaults"))) {
        const QMap<QString, QString> admin = readkeys(args.value("--defaults"));
        kit::tmysqlconnection c;
        c.HostName = admin.value("host", "127.0.0.1");
        c.port = admin.value("port", "3306").toUInt();
        c.UserName = admin.value("user");
        c.Password = admin.value("password");
        c.DatabaseName = args.value("--accounts");
        try {
            c.open();
            if (!isserveradministrator(c)) {
                std::fprintf(stderr, "zomrel_createdb: the account of --defaults is not the server's administrator\n");
                return 1;
            }
            const taccountsupgrade done = upgradeaccounts(c);
            std::fprintf(stdout, "Brought to their roles: %s\n", qPrintable(done.changed.join(QStringLiteral(", "))));
            if (!done.leftalone.isEmpty())
                std::fprintf(stdout, "Left as they are: %s\n", qPrintable(done.leftalone.join(QStringLiteral(", "))));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "zomrel_createdb: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    for (const char *need : {"--defaults", "--database", "--template", "--user", "--password-file"})
        if (!args.contains(QLatin1String(need))) {
            std::fprintf(stderr, "zomrel_createdb: %s is missing\n", need);
            return 2;
        }
    const QMap<QString, QString> admin = readkeys(args.value("--defaults"));
    const QMap<QString, QString> login = readkeys(args.value("--password-file"));
    tnewdatabase p;
    p.server = admin.value("host", "127.0.0.1");
    p.port = admin.value("port", "3306").toUInt();
    p.adminuser = admin.value("user");
    p.adminpassword = admin.value("password");
    p.database = args.value("--database");
    p.templatefile = args.value("--template");
    p.dbuser = args.value("--user");
    p.dbpassword = login.value("password");
    p.dbverify = p.dbpassword;
    kit::tmysqlconnection c;
    try {
        std::fprintf(stdout, "Creating the company database %s ...\n", qPrintable(p.database));
        createdatabase(c, p);
    } catch (const tcreatedbrefusal &r) {
        std::fprintf(stderr, "zomrel_createdb: %s %s\n", qPrintable(r.key()), qPrintable(r.detail()));
        return r.key() == QLatin1String("str_dbexists") ? 3 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zomrel_createdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
