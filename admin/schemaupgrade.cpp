/*
 * Brings a company database from the version it records to the schema this program expects, and
 * tells the login what it found. versiongate reads the version row and either stops, mends a
 * current database or passes the version to updaterevision, whose Runner walks the step list,
 * gathers statements in one text buffer and sends them in batches. Statements therefore do not run
 * where they are appended, so code that reads the result of earlier steps has to run the batch
 * first. No transaction is opened around a batch: what ran before a failing statement stays, and
 * the version records among it mark how far the upgrade came.
 */
#include "admin/schemaupgrade.h"

#include "admin/upgradesteps.h"
#include "app/texthelpers.h"
#include "app/version.h"
#include "kit/db/mysqlapi.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlite.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlscript.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <optional>

namespace zadmin {

// The message is kept as UTF-8, so what() has to be read back as UTF-8.
UpgradeError::UpgradeError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

// The first column of every row of a query, NULL as a null text.
QStringList firstcolumn(kit::tmysqlconnection &connection, const QString &sql)
{
    const auto &api = kit::mysqlapi();
    kit::MysqlExecResult r = connection.execute(sql.toUtf8(), true);
    QStringList values;
    // A statement that yields no result set gives an empty list, the same as a query without rows;
    // callers cannot tell the two apart.
    if (!r.result)
        return values;
    while (MYSQL_ROW row = api.mysql_fetch_row(r.result)) {
        // The lengths belong to the row just fetched, so they are asked for again on each turn of
        // the loop.
        const unsigned long *lengths = api.mysql_fetch_lengths(r.result);
        values << (row[0] ? QString::fromUtf8(row[0], static_cast<qsizetype>(lengths[0])) : QString());
    }
    api.mysql_free_result(r.result);
    return values;
}

// Every row of a query, each column as text (NULL as a null text).
std::vector<QStringList> rowsof(kit::tmysqlconnection &connection, const QString &sql)
{
    // Differs from firstcolumn only in keeping the whole row; a row's list has as many entries as
    // the query has columns, so callers address them by their place in the select list.
    const auto &api = kit::mysqlapi();
    kit::MysqlExecResult r = connection.execute(sql.toUtf8(), true);
    std::vector<QStringList> rows;
    if (!r.result)
        return rows;
    const unsigned n = api.mysql_num_fields(r.result);
    while (MYSQL_ROW row = api.mysql_fetch_row(r.result)) {
        const unsigned long *lengths = api.mysql_fetch_lengths(r.result);
        QStringList values;
        for (unsigned i = 0; i < n; ++i)
            values << (row[i] ? QString::fromUtf8(row[i], static_cast<qsizetype>(lengths[i])) : QString());
        rows.push_back(values);
    }
    api.mysql_free_result(r.result);
    return rows;
}

// Quotes a table, column or key name for MySQL; a backtick inside the name is doubled, so a`b
// becomes `a``b`. Names read from the server's catalogue go through here before they stand in a
// statement.
QString identifier(const QString &name)
{
    QString n = name;
    return QLatin1Char('`') + n.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

// A foreign key as the server describes it.
struct ForeignKey {
    // The entries of columns and refcolumns belong together by position: the first column refers
    // to the first refcolumn, and so on. A key over two columns has two entries in each.
    QString table, name, reftable, updaterule, deleterule;
    QStringList columns, refcolumns;

    // Both drop() and add() end in a semicolon, because the batch buffer is cut into statements
    // there.
    QString drop() const
    {
        return QStringLiteral("ALTER TABLE %1 DROP FOREIGN KEY %2;").arg(identifier(table), identifier(name));
    }
    QString add() const
    {
        QStringList c, rc;
        for (const QString &x : columns)
            c << identifier(x);
        for (const QString &x : refcolumns)
            rc << identifier(x);
        // The server reports a rule left out as "RESTRICT".
        auto rule = [](const char *event, const QString &r) {
            // RESTRICT is the server's default, so leaving the clause out gives the same key back.
            // A rule of CASCADE for an update becomes " ON UPDATE CASCADE".
            return r == QLatin1String("RESTRICT") ? QString() : QStringLiteral(" ON %1 %2").arg(QLatin1String(event), r);
        };
        return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5)%6%7;")
            .arg(identifier(table), identifier(name), c.join(QLatin1Char(',')), identifier(reftable),
                 rc.join(QLatin1Char(',')), rule("DELETE", deleterule), rule("UPDATE", updaterule));
    }
};

// Recognizes a statement that sets the checks to the given value, whatever its spacing and case:
// "set foreign_key_checks = 0" is reduced to "SETFOREIGN_KEY_CHECKS=0" and compared as a whole. A
// statement that sets another variable as well does not match, so the upgrade scripts must switch
// the checks in a statement of their own.
bool isforeignkeychecks(const std::string &statement, char value)
{
    std::string s;
    for (char c : statement)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s == std::string("SETFOREIGN_KEY_CHECKS=") + value;
}

class Runner {
public:
    // The connection and the context are kept by reference and must outlive the runner. Only the
    // language code "id", in exactly this case, selects the Indonesian texts.
    Runner(kit::tmysqlconnection &connection, const UpgradeContext &context)
        : c_(connection), ctx_(context), indonesian_(context.langid == QLatin1String("id"))
    {
    }

    void run(const SchemaVersion &from)
    {
        buffer_.clear();
        for (const UpgradeStep &s : upgradesteps()) {
            // The comparison is strict, so the step of the version already recorded is not run
            // again. The steps are taken in list order, which must therefore be ascending.
            if (from < SchemaVersion{s.major, s.minor, s.build})
                prepare(s);
            // This is reached for skipped steps too; with nothing gathered executebatch returns at
            // once.
            if (s.batchend)
                executebatch();
            if (s.major == 4 && s.minor == 4 && s.build == 59) {
                // Every upgrade drops rights rows that belong to no user.
                execute(QString::fromLatin1(upgradeclearemptyuserrights));
                if (from < SchemaVersion{4, 1, 32}) {
                    // The default salary components: present already, or
                    // their accounts missing, is not a reason to stop.
                    try {
                        // Only a database error is let pass here. The statements run one by one,
                        // so those before the failing one keep their effect.
                        execute(withuser(QString::fromLatin1(upgradedefaultsalaries)));
                    } catch (const kit::DatabaseError &e) {
                        qInfo() << "default salary rows not added:" << e.text();
                    }
                }
            }
        }
        // Sends what was gathered since the last batch end. The settings are refreshed only after
        // that, so the callback sees the finished database; a failure anywhere above skips it.
        executebatch();
        if (ctx_.refreshuserconfig)
            ctx_.refreshuserconfig();
    }

private:
    // Falls back to the English text only when the Indonesian one is null. An Indonesian text that
    // is empty but not null is taken as it is, and append then drops it, so such an item does
    // nothing in that language.
    QString text(const UpgradeItem &i) const { return indonesian_ && !i.id.isNull() ? i.id : i.en; }

    QString quoted(const QString &value) const
    {
        return QString::fromUtf8(c_.quotestatement(value.toUtf8()));
    }

    // The text with ":puser" written as the current user id literal.
    QString withuser(const QString &sql) const
    {
        // The name is matched without regard to case, and any other parameter name is answered
        // with a null pointer. The lookup hands out the address of this local, which is valid
        // because the expansion ends before the function returns.
        kit::SqlParam user;
        user.name = QStringLiteral("puser");
        user.setValue(ctx_.userid);
        const kit::ParsedSql parsed = kit::parseSqlParams(sql, &c_);
        return QString::fromUtf8(kit::expandSqlParams(
            parsed,
            [&](const QString &name) -> const kit::SqlParam * {
                return name.compare(user.name, Qt::CaseInsensitive) == 0 ? &user : nullptr;
            },
            &c_, QStringLiteral("updaterevision")));
    }

    // Adds only a line break, so each statement has to bring its own semicolon; without it, it
    // would run into the next one when the buffer is cut.
    void append(const QString &statement)
    {
        if (statement.isEmpty())
            return;
        buffer_ += statement;
        buffer_ += QLatin1Char('\n');
    }

    // Writes two inserts: the definition of the rights, then the values that the user running the
    // upgrade gets for those marked as granted. Other users receive no row here. INSERT IGNORE
    // leaves a right or setting that is already there unchanged, so running the step again does no
    // harm to values a user has set. The list must hold at least one right, since the first insert
    // is written in any case.
    void appendrights(const std::vector<UpgradeRight> &rows)
    {
        QStringList defined, granted;
        for (const UpgradeRight &r : rows) {
            const QString id = QString::fromStdString(r.id);
            const char *section = indonesian_ ? r.sectionid : r.sectionen;
            const char *description = indonesian_ ? r.descriptionid : r.descriptionen;
            defined << QStringLiteral("(%1,%2,%3,%4,%5)")
                           .arg(quoted(id), quoted(QString::fromUtf8(section)),
                                quoted(QString::fromUtf8(description)))
                           .arg(r.valuetype)
                           .arg(quoted(QString::fromUtf8(r.defaultvalue)));
            if (r.granted)
                granted << QStringLiteral("(%1,%2,%3)")
                               .arg(quoted(ctx_.userid), quoted(id), quoted(QString::fromUtf8(r.defaultvalue)));
        }
        append(QStringLiteral("INSERT IGNORE INTO userconfigrules (id,section,description,valuetype,defaultvalue) "
                              "VALUES ") +
               defined.join(QStringLiteral(",\n")) + QLatin1Char(';'));
        if (!granted.isEmpty())
            append(QStringLiteral("INSERT IGNORE INTO usersconfig (userid,userconfigrulesid,configvalues) VALUES ") +
                   granted.join(QStringLiteral(",\n")) + QLatin1Char(';'));
    }

    void prepare(const UpgradeStep &s)
    {
        for (const UpgradeItem &i : s.items) {
            switch (i.kind) {
            case UpgradeItem::Kind::sql:
                append(i.userparam ? withuser(text(i)) : text(i));
                break;
            case UpgradeItem::Kind::rights:
                appendrights(i.rights);
                break;
            case UpgradeItem::Kind::action:
                act(s, i.action);
                break;
            }
        }
        // The record goes in behind the step's statements. If one of them fails, the batch stops
        // before the record, the database keeps its earlier version and the next login begins
        // again with this step.
        if (s.record == UpgradeRecord::always || (s.record == UpgradeRecord::indonesianonly && indonesian_))
            append(versionrecord(s.versiontext()));
    }

    // Carries out the parts of a step that need a decision or a look at the database. Most of them
    // only append statements, which run with the next batch and not before this method returns.
    void act(const UpgradeStep &s, UpgradeAction a)
    {
        // What the actions read must see every earlier step applied.
        executebatch();
        switch (a) {
        case UpgradeAction::none:
            break;
        case UpgradeAction::exchangerateaccount: {
            const QString account = ctx_.chooseexchangerateaccount ? ctx_.chooseexchangerateaccount() : QString();
            if (account.isEmpty()) {
                // Without the column every later upgrade would fail at the
                // widening of division.exchangerateacc, and the question
                // would never come again: stop here, so the next login asks.
                throw UpgradeError(QStringLiteral(
                    "The database upgrade needs the exchange-rate gain and loss account of the divisions. No "
                    "account was chosen, so the upgrade stops at version %1 and asks again at the next login.")
                                       .arg(s.versiontext()));
            }
            // The order matters: the column starts out empty in existing rows, the update fills in
            // the chosen account, and only then can the foreign key be added, since the server
            // checks existing rows against account.
            append(QStringLiteral(
                "alter table division add column exchangerateacc char(15) NOT NULL DEFAULT '' AFTER retainedearningacc;"));
            append(QStringLiteral("update division set exchangerateacc=") + quoted(account) + QLatin1Char(';'));
            append(QStringLiteral("alter table division ADD CONSTRAINT FK_division_2 FOREIGN KEY (exchangerateacc) "
                                  "REFERENCES account (id) ON UPDATE CASCADE;"));
            append(versionrecord(s.versiontext()));
            break;
        }
        case UpgradeAction::rentpaymenttype: {
            const QString value = userconfig(QStringLiteral("009002"));
            // A setting that is no whole number writes 0: without
            // reservations the step goes through; with one the key the step
            // adds next refuses it, as it refuses a type that does not exist.
            bool ok = false;
            // A setting of " 2 " writes 2, while "2.5", an empty text and a number too large for
            // an int write 0.
            const int paymenttype = value.trimmed().toInt(&ok);
            append(QStringLiteral("UPDATE productrentreserv SET paymenttype=%1;").arg(ok ? paymenttype : 0));
            break;
        }
        case UpgradeAction::girojournalcheck:
            // The pattern holds no wildcard, so a row comes back only when the column exists. With
            // the column there, nothing is appended and the step goes on.
            if (firstcolumn(c_, QStringLiteral("SHOW COLUMNS FROM customergiro LIKE 'jtid'")).isEmpty()) {
                append(QStringLiteral("alter table suppliergiro add column jtid char(15) not null default '' after kind;"));
                append(QStringLiteral("alter table customergiro add column jtid char(15) not null default '' after kind;"));
            }
            break;
        // Works on files and not on this connection, so it takes effect at once, and a later
        // failure in the database does not undo it.
        case UpgradeAction::languagefiles:
            if (ctx_.updatelanguagefiles)
                ctx_.updatelanguagefiles(creditlimitlanguagestatements);
            break;
        case UpgradeAction::widenprepare:
            setasideforeignkeys(s);
            break;
        case UpgradeAction::widenfinish:
            // The batch run at the top of this method has already dropped the keys and sent the
            // widening statements gathered before this action. The list is kept while the keys are
            // added again, because a failure among these statements still needs it.
            for (const ForeignKey &fk : setaside_)
                append(fk.add());
            break;
        }
    }

    // Checks that every column to widen exists (so a database that lacks
    // one is left untouched) and drops the foreign keys on those columns,
    // on either side; widenfinish adds them again.
    void setasideforeignkeys(const UpgradeStep &s)
    {
        // Names are compared in lower case, because the server may report a table or column in
        // another case than the list of widened columns has it.
        const auto key = [](const QString &t, const QString &c) { return t.toLower() + QLatin1Char('.') + c.toLower(); };
        QSet<QString> present;
        for (const QStringList &r : rowsof(c_, QStringLiteral("select table_name,column_name from "
                                                              "information_schema.columns where table_schema=database()")))
            present.insert(key(r.value(0), r.value(1)));
        if (present.isEmpty()) // (a server in trouble has answered so)
            throw UpgradeError(QStringLiteral("The server's catalogue lists no columns of this database's tables. "
                                              "Nothing of the step to version %1 was changed.")
                                   .arg(s.versiontext()));
        QSet<QString> widened;
        QStringList missing;
        for (const auto &[t, c] : widenedcolumns()) {
            widened.insert(key(t, c));
            if (!present.contains(key(t, c)))
                missing << t + QLatin1Char('.') + c;
        }
        // Collects all the missing columns before raising, so the message names them together.
        // Nothing has been appended for the widening yet at this point.
        if (!missing.isEmpty())
            throw UpgradeError(QStringLiteral("The upgrade to version %1 widens columns that this database lacks: %2. "
                                              "Nothing of that step was changed.")
                                   .arg(s.versiontext(), missing.join(QStringLiteral(", "))));
        // The query returns one row per column of a key, sorted so that the rows of a key follow
        // each other in column order. The loop below relies on that: it opens a new entry when
        // table or name changes and otherwise adds to the last one.
        setaside_.clear();
        const auto rows = rowsof(
            c_, QStringLiteral(
                    "select k.table_name,k.constraint_name,k.column_name,k.referenced_table_name,"
                    "k.referenced_column_name,r.update_rule,r.delete_rule from information_schema.key_column_usage "
                    "as k join information_schema.referential_constraints as r on "
                    "r.constraint_schema=k.constraint_schema and r.table_name=k.table_name and "
                    "r.constraint_name=k.constraint_name where k.table_schema=database() and "
                    "k.referenced_table_name is not null order by k.table_name,k.constraint_name,k.ordinal_position"));
        std::vector<ForeignKey> all;
        std::vector<bool> touches;
        for (const QStringList &r : rows) {
            if (all.empty() || all.back().table != r.value(0) || all.back().name != r.value(1)) {
                all.push_back({r.value(0), r.value(1), r.value(3), r.value(5), r.value(6), {}, {}});
                touches.push_back(false);
            }
            all.back().columns << r.value(2);
            all.back().refcolumns << r.value(4);
            // MySQL refuses to change the type of a column that a foreign key uses, whether it
            // refers or is referred to. One widened column is enough to set the whole key aside,
            // with all its columns.
            if (widened.contains(key(r.value(0), r.value(2))) || widened.contains(key(r.value(3), r.value(4))))
                touches.back() = true;
        }
        for (size_t i = 0; i < all.size(); ++i)
            if (touches[i])
                setaside_.push_back(all[i]);
        for (const ForeignKey &fk : setaside_)
            append(fk.drop());
    }

    // Asks the caller's settings first and reads the table only when no such callback was given. A
    // user without a row for the setting gets a null text.
    QString userconfig(const QString &id)
    {
        if (ctx_.getuserconfig)
            return ctx_.getuserconfig(id);
        const QStringList v = firstcolumn(
            c_, QStringLiteral("select configvalues from usersconfig where userid=%1 and userconfigrulesid=%2")
                    .arg(quoted(ctx_.userid), quoted(id)));
        return v.isEmpty() ? QString() : v.first();
    }

    // Replaces the buffer instead of adding to it, so statements still waiting there have to be
    // run before this is called.
    void execute(const QString &sql)
    {
        buffer_ = sql;
        executebatch();
    }

    // Cuts the buffer into statements and runs them one by one. A failure
    // raises its error; foreign key checks that a statement of the batch
    // turned off are turned on again first.
    void executebatch()
    {
        if (buffer_.isEmpty())
            return;
        const QByteArray script = buffer_.toUtf8();
        // Emptied before anything runs, so a batch that fails is not sent a second time by a later
        // call.
        buffer_.clear();
        const kit::SqlScript parts = kit::splitSqlScript(std::string_view(script.constData(), script.size()));
        // Covers this batch only. When an earlier batch turned the checks off and this one fails,
        // it is still false; inside the widening the result of restoreforeignkeys makes up for
        // that.
        bool checksoff = false;
        try {
            for (const kit::SqlStatement &st : parts.statements) {
                c_.executeDirect(QString::fromStdString(st.text));
                if (isforeignkeychecks(st.text, '0'))
                    checksoff = true;
                else if (isforeignkeychecks(st.text, '1'))
                    checksoff = false;
            }
        } catch (...) {
            // The keys go back first, because restoring them turns the checks off itself; the
            // checks are turned on once, after both.
            if (restoreforeignkeys())
                checksoff = true;
            if (checksoff) {
                try {
                    c_.executeDirect(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
                } catch (const kit::DatabaseError &e) {
                    // The step's own error is the one to report.
                    qWarning() << "foreign key checks not turned on again:" << e.text();
                }
            }
            throw;
        }
        // The widening's batch went through: its keys are back.
        if (!setaside_.empty() && std::any_of(parts.statements.begin(), parts.statements.end(), [](const auto &st) {
                return isforeignkeychecks(st.text, '1');
            }))
            setaside_.clear();
    }

    // After a failure inside the widening: the keys set aside go back, so
    // the database keeps every foreign key it had.
    // True when it ran anything (and so turned the checks off).
    bool restoreforeignkeys()
    {
        if (setaside_.empty())
            return false;
        // The list is taken over and emptied first, so the keys are tried once only, even if
        // something below fails.
        const std::vector<ForeignKey> keys = std::move(setaside_);
        setaside_.clear();
        const QStringList existing = firstcolumn(
            c_, QStringLiteral("select concat(table_name,'.',constraint_name) from "
                               "information_schema.referential_constraints where constraint_schema=database()"));
        // A failure may come before a key was dropped or after it was added again; such a key is
        // still listed by the server and is passed over. For a key that cannot be added, the log
        // keeps its statement and the others are still tried.
        for (const ForeignKey &fk : keys) {
            if (existing.contains(fk.table + QLatin1Char('.') + fk.name))
                continue;
            try {
                // With the checks on, the server would test existing rows and could refuse the
                // key. The caller turns them on again, which is why this method reports that it
                // ran.
                c_.executeDirect(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
                // The closing semicolon is cut off, since this statement does not pass through the
                // splitter.
                c_.executeDirect(fk.add().chopped(1));
            } catch (const kit::DatabaseError &e) {
                qWarning() << "foreign key not restored:" << fk.add() << e.text();
            }
        }
        return true;
    }

    kit::tmysqlconnection &c_;
    const UpgradeContext &ctx_;
    std::vector<ForeignKey> setaside_;
    bool indonesian_;
    QString buffer_;
};

} // namespace

QString schemaversiontext(const QString &stored)
{
    const qsizetype paren = stored.indexOf(QLatin1Char('('));
    return trimBlanks(paren < 0 ? stored : stored.left(paren));
}

SchemaVersion parseschemaversion(const QString &versiontext)
{
    const QStringList parts = versiontext.split(QLatin1Char('.'));
    auto part = [&](int i) { return textToInt(i < parts.size() ? parts.at(i) : QString()); };
    return {part(0), part(1), part(2)};
}

void addmissingprimarykeys(kit::tmysqlconnection &connection)
{
    // The keys as the account reads them: information_schema's list of
    // constraints shows an account that may only read and write the table
    // none at all, which is no proof that the key is missing.
    auto lackskey = [&](const char *table) { return primarykeymissing(connection, table); };
    // Each table is asked about by itself, so a run that broke off after the first one goes on
    // with the second.
    if (lackskey("company")) {
        // Numbered first, so that every row stays even where there are
        // several; then the key of the one company row, as a new database
        // has it.
        connection.executeDirect(QStringLiteral("ALTER TABLE company ADD COLUMN companykey int NOT NULL "
                                                "AUTO_INCREMENT INVISIBLE, ADD PRIMARY KEY (companykey)"));
        // Takes the numbering away again. From then on a row inserted without naming the key gets
        // 1, which the primary key refuses while a row 1 exists. Being invisible, the column does
        // not appear in a "select *".
        connection.executeDirect(
            QStringLiteral("ALTER TABLE company MODIFY companykey int NOT NULL DEFAULT 1 INVISIBLE"));
    }
    if (lackskey("version")) {
        // Copies of the version row go: each version text once.
        const QStringList versions =
            firstcolumn(connection, QStringLiteral("select distinct coalesce(version,'') from version"));
        const QStringList all = firstcolumn(connection, QStringLiteral("select count(*) from version"));
        // Three rows "4.5.20", "4.5.20" and null give two distinct texts against a count of three,
        // so the table is rewritten. With equal numbers the rows are left alone. Null is read as
        // an empty text because a primary key column cannot hold null.
        if (all.value(0).toLongLong() != versions.size()) {
            // The delete and the inserts belong together, so the version is not lost when an
            // insert fails. The ALTER TABLE has to stay outside, as MySQL commits an open
            // transaction before it.
            connection.executeDirect(QStringLiteral("START TRANSACTION"));
            try {
                connection.executeDirect(QStringLiteral("delete from version"));
                for (const QString &v : versions)
                    connection.executeDirect(QStringLiteral("insert into version (version) values (") +
                                             QString::fromUtf8(connection.quotestatement(v.toUtf8())) +
                                             QLatin1Char(')'));
                connection.executeDirect(QStringLiteral("COMMIT"));
            } catch (...) {
                // An error of the rollback is swallowed, so that the one raised below is the error
                // that caused it.
                try {
                    connection.executeDirect(QStringLiteral("ROLLBACK"));
                } catch (...) {
                }
                throw;
            }
        }
        connection.executeDirect(
            QStringLiteral("ALTER TABLE version MODIFY version varchar(20) NOT NULL DEFAULT '', ADD PRIMARY KEY (version)"));
    }
}

void updaterevision(kit::tmysqlconnection &connection, const UpgradeContext &context, int major, int minor,
                    int build)
{
    Runner(connection, context).run({major, minor, build});
}

// Lists the versions of the steps that an upgrade from the given version would prepare, by the
// same strict comparison as the runner, without touching a database.
QStringList selectedupgradesteps(int major, int minor, int build)
{
    QStringList v;
    for (const UpgradeStep &s : upgradesteps())
        if (SchemaVersion{major, minor, build} < SchemaVersion{s.major, s.minor, s.build})
            v << s.versiontext();
    return v;
}

VersionGateResult versiongate(kit::tmysqlconnection &connection, const UpgradeContext &context)
{
    using O = VersionGateResult::Outcome;
    VersionGateResult result;
    const QStringList rows = firstcolumn(connection, QStringLiteral("select version from version"));
    if (rows.isEmpty())
        return result;
    // Only the first row counts. The text without its parenthesis is also what the caller gets
    // back when nothing is upgraded.
    result.versiontext = schemaversiontext(rows.first());
    SchemaVersion v = parseschemaversion(result.versiontext);
    // Leaves before any write, so a database older than the oldest supported version stays as it
    // is.
    if (v < SchemaVersion{oldestmajor, oldestminor, oldestbuild}) {
        result.outcome = O::beforefinal;
        return result;
    }
    // A database at 4.0.7 is thus treated as 4.1.0: the steps above 4.1.0 run and a step of 4.1.0
    // itself does not. The text in the result is not changed by this.
    if (v.minor == 0) { // every 4.0.x database is upgraded as if it were 4.1.0
        v.minor = 1;
        v.build = 0;
    }
    // A database newer than this program's schema also counts as current and is not upgraded.
    if (!(v < SchemaVersion{schemamajor, schemaminor, schemabuild})) {
        result.outcome = O::current;
        // A current database is changed only where something can be seen
        // to be missing; the shipped rows left as shipped are mended in
        // any case (a data change only, and none where nothing matches).
        mendshippedrows(connection);
        if (repairsdue(connection).isEmpty())
            return result;
        addmissingprimarykeys(connection);
        addlookupindexes(connection);
        addstocklots(connection);
        addkeptbalances(connection, false);
        addkeptcounts(connection, false);
        addjournalmonths(connection, false);
        addsavewitness(connection);
        addmissingcolumns(connection);
        result.outcome = O::current;
        return result;
    }
    // No upgrade statement belongs in the consolidation log.
    const kit::ChangeLogOff logoff(connection);
    // The additions below come after the steps, so they find the tables in their upgraded form. An
    // error in a step leaves this function at once, and none of them is then made.
    updaterevision(connection, context, v.major, v.minor, v.build);
    addmissingprimarykeys(connection);
    addlookupindexes(connection);
    addstocklots(connection);
    addkeptbalances(connection, true);
    addkeptcounts(connection, true);
    addjournalmonths(connection, true);
    addsavewitness(connection);
    addcompanyaccounts(connection);
    addmissingcolumns(connection);
    mendshippedrows(connection);
    result.outcome = O::upgraded;
    // Set from the program's own constant and not read again from the database.
    result.versiontext = schemaversion;
    return result;
}

void updatelanguagefolder(const QString &folder,
                          const std::function<QStringList(const QString &name)> &statementsfor)
{
    const QDir dir(folder);
    // The name passed on is the file name without its last ending, so "a.b.lang" asks for "a.b". A
    // file for which no statements come back is not even opened.
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.lang")}, QDir::Files, QDir::Unsorted)) {
        const QStringList statements = statementsfor(f.completeBaseName());
        if (statements.isEmpty())
            continue;
        kit::SqliteDatabase db(f.absoluteFilePath().toStdString(), kit::SqliteOpenMode::ReadWrite);
        for (const QString &st : statements)
            db.execute(st.toStdString());
    }
}

// Both callbacks may be empty: without the first the upgrade runs with a default context, without
// the second an old database is only reported by its version. They are moved into the returned
// function, which can so be kept beyond this call.
LoginVersionGate makeloginversiongate(std::function<UpgradeContext(const QString &userid)> context,
                                      std::function<void(const QString &versiontext)> beforefinal)
{
    return [context = std::move(context), beforefinal = std::move(beforefinal)](
               kit::tmysqlconnection &connection, const QString &userid, const QString &versiontext) {
        UpgradeContext ctx = context ? context(userid) : UpgradeContext{};
        // Set after the callback has run, so the user who logs in counts whatever id the callback
        // put there.
        ctx.userid = userid;
        const VersionGateResult r = versiongate(connection, ctx);
        if (r.outcome == VersionGateResult::Outcome::beforefinal && beforefinal)
            beforefinal(r.versiontext);
        // Without a version row there is nothing read to return, so the caller's own text goes
        // back unchanged.
        return r.outcome == VersionGateResult::Outcome::noversion ? versiontext : r.versiontext;
    };
}

} // namespace zadmin
