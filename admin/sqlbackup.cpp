#include "admin/sqlbackup.h"

#include "admin/createdb.h"
#include "admin/logincore.h"
#include "kit/db/mysqlconnection.h"
#include "kit/processrunner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>

namespace {

const char *const dumptool = "mariadb-dump";
const char *const clienttool = "mariadb";
// The dump's last line when it completed.
const char *const completeline = "-- Dump completed";
// The dump's line before each table's create statement.
const char *const tableheading = "-- Table structure for table `";

// Follows a file another program is writing: each call reads what was
// added since the last one and counts the table headings in it.
class tdumpfollower {
public:
    explicit tdumpfollower(const QString &filename) : file_(filename) {}
    int tables()
    {
        if (!file_.isOpen() && !file_.open(QIODevice::ReadOnly))
            return count_;
        const QByteArray added = file_.read(std::max<qint64>(0, file_.size() - file_.pos()));
        if (added.isEmpty())
            return count_;
        // A heading may be split between two reads: the tail of the last
        // read is read again with the new text.
        const QByteArray text = tail_ + added;
        count_ += dumpedtables(text) - dumpedtables(tail_);
        const int keep = int(qstrlen(tableheading));
        tail_ = text.right(keep);
        return count_;
    }

private:
    QFile file_;
    QByteArray tail_;
    int count_ = 0;
};

// The tables of the database that the backup list does not name.
QStringList unlistedtables(kit::tmysqlconnection &c)
{
    QStringList out;
    for (const QStringList &r : queryrows(c, "show full tables where table_type='BASE TABLE'"))
        if (!backuptables().contains(r.value(0)))
            out << r.value(0);
    return out;
}

QString failuretext(const kit::ProcessRunner::RunResult &r, const char *tool)
{
    QString t = r.errorOutput.trimmed();
    if (t.isEmpty())
        t = r.error;
    if (t.isEmpty())
        t = QStringLiteral("%1 ended with code %2").arg(QString::fromLatin1(tool)).arg(r.exitCode);
    return t;
}

} // namespace

tbackuprefusal::tbackuprefusal(const QString &key, const QString &detail)
    : std::runtime_error((key + QLatin1Char(' ') + detail).toStdString()), key_(key), detail_(detail)
{
}

const QStringList &backuptables()
{
    static const QStringList tables = QStringLiteral(
        "company accountgroup account religions users userconfigrules usersconfig authorityrequest taxes authors "
        "shipments countries currencies salesdiscrules paymentdiscrules customergroup customer employeegroup "
        "employeelevel employee factories groupid division journal journaltrans journalclose logtransactions "
        "paymenttype suppliergroup supplier departement productbrand units salespointrewardrules "
        "salesproductdiscrules productgroup product productmanagement salesproductrewardrules purchaseexpenses "
        "purchaseorder purchaseorderdetail purchaseorderextratax purchaseorderexpensesdetail purchaseorderpayments "
        "purchaseorderpoint purchaseorderrewarddetail purchaserequisition purchaserequisitiondetail goodsreceipt "
        "goodsreceiptdetail beginbalpurchase purchase purchasedetail purchaseextratax purchaseexpensesdetail "
        "purchasepayments purchasepoint purchaserewarddetail receivablepayment salaries salariesrecord "
        "salesmangroup salesman servicedoergroup servicedoer salesexpenses salesquote salesquotedetail "
        "salesquoterewarddetail salesquoteextratax salesquotepoint salesquoteexpensesdetail salesquotepayments "
        "deliveryorder deliveryorderdetail beginbalsales sales salesdetail salesrewarddetail salesextratax "
        "salespoint salesexpensesdetail salespayments salesmancommrules salesmandetail salesorder "
        "salesorderdetail salesorderextratax salesorderrewarddetail salesorderexpensesdetail salesorderpayments "
        "salesorderpoint servicedoercommrules servicedoerdetail shipping trexpenses trproduct trrevenues "
        "rentproductstatus rentproductgroup rentproduct rentproducttrans customerguide productrentreserv "
        "discountdays holidays suppliergiro customergiro inventory payablepayment payableadjust receivableadjust "
        "inventoryadjust inventoryadjustdetail inventorymoving inventorymovingdetail productpackage "
        "productassemble productassembledetail productdisassemble productdisassembledetail purchaseconsign "
        "purchaseconsigndetail purchaseconsignpayments salesconsign salesconsigndetail inventoryout "
        "inventoryoutdetail version excratehistories customernotes customernote salesmancommperiod "
        "salesmanrecords salesmanrecorddetail salesmancommvar employeesalaries salesmancommvarrecords "
        "customerpoint servicedoercommperiod servicedoerrecords servicedoerrecorddetail servicedoercommvar "
        "servicedoercommvarrecords salarypayments salaryperiod supplierdp customerdp fixedassetgroup fixedasset "
        "depreciationrecords general_log")
                                          .split(QLatin1Char(' '));
    return tables;
}

tbackupserver backupserver(const kit::tmysqlconnection &c)
{
    return {c.HostName, c.UserName, c.Password, c.port};
}

QString tclientoptionfile::quoted(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    v.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    v.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    v.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

tclientoptionfile::tclientoptionfile(const tbackupserver &s)
{
    QTemporaryFile f(QDir::tempPath() + QStringLiteral("/zomrel-client-XXXXXX.cnf"));
    f.setAutoRemove(false);
    // QTemporaryFile creates the file for its owner only (0600).
    if (!f.open())
        throw std::runtime_error("Can not write the client option file: " + f.errorString().toStdString());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text = QStringLiteral("[client]\nuser=") + quoted(s.user) + QStringLiteral("\npassword=") +
                   quoted(s.password) + QLatin1Char('\n');
    if (!s.host.isEmpty())
        text += QStringLiteral("host=") + quoted(s.host) + QLatin1Char('\n');
    if (s.port)
        text += QStringLiteral("port=%1\n").arg(s.port);
    f.write(text.toUtf8());
    path_ = f.fileName();
    f.close();
}

tclientoptionfile::~tclientoptionfile()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

QStringList backuparguments(const QString &optionfile, const QString &database, const QStringList &unlisted,
                            const tbackupoptions &o)
{
    QStringList a{QStringLiteral("--defaults-extra-file=") + optionfile,
                  QStringLiteral("--single-transaction"),
                  QStringLiteral("--hex-blob"),
                  QStringLiteral("--default-character-set=utf8mb4"),
                  QStringLiteral("--skip-triggers"),
                  QStringLiteral("--result-file=") + o.filename};
    if (!o.generallogrows)
        a << QStringLiteral("--ignore-table-data=") + database + QStringLiteral(".general_log");
    if (!o.logtransactionrows)
        a << QStringLiteral("--ignore-table-data=") + database + QStringLiteral(".logtransactions");
    for (const QString &t : unlisted)
        a << QStringLiteral("--ignore-table=") + database + QLatin1Char('.') + t;
    // "--" ends the options: a name starting with "-" stays a name.
    a << QStringLiteral("--") << database;
    return a;
}

void backupdatabase(kit::tmysqlconnection &c, const tbackupoptions &o, const tbackupprogress &progress)
{
    if (o.filename.trimmed().isEmpty())
        throw tbackuprefusal(QStringLiteral("str_filenotempty"));
    const QStringList unlisted = unlistedtables(c);
    tclientoptionfile options(backupserver(c));
    kit::ProcessRunner::RunOptions run;
    std::unique_ptr<tdumpfollower> follower;
    if (progress) {
        const int total = std::max(1, int(queryrows(c, "show full tables where table_type='BASE TABLE'").size()) -
                                          int(unlisted.size()));
        progress(0);
        follower = std::make_unique<tdumpfollower>(o.filename);
        // A heading starts a table: the table before it is written.
        run.tick = [&progress, &follower, total](qint64) {
            progress(std::min(1.0, std::max(0, follower->tables() - 1) / double(total)));
        };
    }
    const auto r = kit::ProcessRunner::run(QString::fromLatin1(dumptool),
                                           backuparguments(options.path(), c.DatabaseName, unlisted, o), run);
    if (!r.ok())
        throw kit::DatabaseError(failuretext(r, dumptool));
    if (progress)
        progress(1);
}

int dumpedtables(const QByteArray &text)
{
    return int(text.count(tableheading));
}

bool backupcomplete(const QString &filename)
{
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 tail = std::min<qint64>(f.size(), 4096);
    f.seek(f.size() - tail);
    const QList<QByteArray> lines = f.read(tail).trimmed().split('\n');
    return !lines.isEmpty() && lines.last().startsWith(completeline);
}

void restoredatabase(kit::tmysqlconnection &c, const QString &filename, const QString &database, bool replace,
                     const tbackupprogress &progress)
{
    if (filename.trimmed().isEmpty())
        throw tbackuprefusal(QStringLiteral("str_filenotempty"));
    if (database.trimmed().isEmpty())
        throw tbackuprefusal(QStringLiteral("str_restoredbmsg"));
    checkdatabasename(database);
    if (!backupcomplete(filename))
        throw tbackuprefusal(QStringLiteral("str_backupdamaged"), filename);
    const bool exists = databaseexists(c, database);
    if (exists && !replace)
        throw tbackuprefusal(QStringLiteral("str_dbexistsempty"), database);

    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch(), 36) +
                          QString::number(QCoreApplication::applicationPid(), 36);
    const QString scratch = QStringLiteral("zrestore_") + stamp;
    const QString old = QStringLiteral("zreplaced_") + stamp;
    auto drop = [&c](const QString &db) {
        try {
            c.executeDirect(QStringLiteral("drop database if exists ") + quoteidentifier(db));
        } catch (const std::exception &) {
        }
    };
    c.executeDirect(QStringLiteral("create database ") + quoteidentifier(scratch) +
                    QStringLiteral(" default character set utf8mb4"));
    try {
        tclientoptionfile options(backupserver(c));
        kit::ProcessRunner::RunOptions run{filename, {}, false, -1};
        if (progress) {
            progress(0);
            // The share of the file the client has read so far (the read
            // position of its standard input, where the system shows it).
            const double size = std::max<qint64>(1, QFileInfo(filename).size());
            run.tick = [&progress, size](qint64 pid) {
                QFile info(QStringLiteral("/proc/%1/fdinfo/0").arg(pid));
                if (!info.open(QIODevice::ReadOnly))
                    return;
                const QByteArray pos = info.readLine();
                if (pos.startsWith("pos:"))
                    progress(std::min(1.0, pos.mid(4).trimmed().toLongLong() / size));
            };
        }
        const auto r = kit::ProcessRunner::run(
            QString::fromLatin1(clienttool),
            {QStringLiteral("--defaults-extra-file=") + options.path(), QStringLiteral("--default-character-set=utf8mb4"),
             QStringLiteral("--binary-mode"), QStringLiteral("--database=") + scratch},
            run);
        if (!r.ok())
            throw kit::DatabaseError(failuretext(r, clienttool));
        // The loaded tables take the target's place in one statement.
        QStringList moves;
        if (exists) {
            c.executeDirect(QStringLiteral("create database ") + quoteidentifier(old));
            for (const QStringList &t : queryrows(c, "show tables from " + quoteidentifier(database).toUtf8()))
                moves << quoteidentifier(database) + QLatin1Char('.') + quoteidentifier(t.value(0)) +
                             QStringLiteral(" to ") + quoteidentifier(old) + QLatin1Char('.') +
                             quoteidentifier(t.value(0));
        } else
            c.executeDirect(QStringLiteral("create database ") + quoteidentifier(database) +
                            QStringLiteral(" default character set utf8mb4"));
        for (const QStringList &t : queryrows(c, "show tables from " + quoteidentifier(scratch).toUtf8()))
            moves << quoteidentifier(scratch) + QLatin1Char('.') + quoteidentifier(t.value(0)) +
                         QStringLiteral(" to ") + quoteidentifier(database) + QLatin1Char('.') +
                         quoteidentifier(t.value(0));
        try {
            if (!moves.isEmpty())
                c.executeDirect(QStringLiteral("rename table ") + moves.join(QStringLiteral(", ")));
        } catch (...) {
            if (exists)
                drop(old); // the rename changed nothing: the old tables are where they were
            else
                drop(database);
            throw;
        }
        if (exists)
            drop(old);
        drop(scratch);
        if (progress)
            progress(1);
    } catch (...) {
        drop(scratch);
        throw;
    }
}
