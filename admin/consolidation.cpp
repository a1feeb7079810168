/*
 * Carries logged data changes from one company database to another through an SQLite file. The
 * export pages through general_log, sorts statements by the table they write to and stores those
 * the filter keeps. The import checks the file and its statements in a first pass, then replays
 * them in a second pass inside one transaction, which stays open until commit or rollback is
 * called. Both directions find the written table with statementtable. Refusals are thrown as
 * tconsolidationrefusal, and database work runs on connections opened like the shared one, so its
 * open transaction is not touched.
 */
#include "admin/consolidation.h"

#include "admin/logincore.h"
#include "admin/sqlconsole.h"
#include "admin/sqltokens.h"
#include "admin/userrights.h"
#include "app/keptbalances.h"
#include "app/keptcounts.h"
#include "ledger/journal/journalmonths.h"
#include "app/version.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlite.h"
#include "kit/db/sqlquery.h"

#include <QFile>

namespace {

// The tables of users and their rights.
bool isusertable(const QString &table)
{
    // The export filter and both passes of the import go by this test, so a further table with
    // account data has to be added here to be treated alike in all three.
    return table == QLatin1String("users") || table == QLatin1String("usersconfig");
}

// Page size of the export and of both import passes. The export also takes a page with fewer rows
// than this as the last one.
const int pagerows = 500;

// The words of a statement: split at blanks and control characters.
QStringList words(const QString &s)
{
    QStringList out;
    QString w;
    for (const QChar ch : s) {
        // Codes below 33 are the control characters, among them tab and line feed, and the blank
        // itself (32). Runs of them give no empty words. Quotes are not looked at, so a backquoted
        // name with a blank inside falls into two words.
        if (ch.unicode() < 33) {
            if (!w.isEmpty())
                out << w;
            w.clear();
        } else
            w += ch;
    }
    if (!w.isEmpty())
        out << w;
    return out;
}

// "`a``b`" -> "a`b"; a name without backquotes stays as it is.
QString unquoted(const QString &name)
{
    // The length test keeps a lone backquote from counting as both the opening and the closing
    // one.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('`')) && name.endsWith(QLatin1Char('`')))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
    return name;
}

// Whether the text outside quoted strings and backquoted names holds a
// statement separator or a comment (which the server may run as code).
bool hasseparatororcomment(const QString &s)
{
    // A null quote means the scan is outside quoted text; otherwise it holds the character that
    // will close it.
    QChar quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (!quote.isNull()) {
            // A backslash escapes the next character in strings but is an ordinary character in a
            // backquoted name. In 'a\';b' the scan therefore stays inside the string and the
            // semicolon is not taken as a separator.
            if (ch == QLatin1Char('\\') && quote != QLatin1Char('`'))
                ++i;
            else if (ch == quote) {
                // A doubled quote stands for the character itself: in 'a''b' the second of the
                // pair is stepped over and the string goes on.
                if (i + 1 < s.size() && s.at(i + 1) == quote)
                    ++i;
                else
                    quote = QChar();
            }
            continue;
        }
        // Two dashes open a comment only before a blank, a control character or the end of the
        // text, as the server has it: "5--3" passes, "5 -- 3" does not.
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`'))
            quote = ch;
        else if (ch == QLatin1Char(';') || ch == QLatin1Char('#'))
            return true;
        else if (ch == QLatin1Char('/') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('*'))
            return true;
        else if (ch == QLatin1Char('-') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('-') &&
                 (i + 2 >= s.size() || s.at(i + 2).unicode() < 33))
            return true;
    }
    return !quote.isNull(); // an unterminated quote
}

QString fileerror(const kit::SqliteError &e) { return QString::fromUtf8(e.what()); }

} // namespace

// The inherited what() text joins both parts, so key "str_x" with detail "abc" reads "str_x abc".
// Code that shows the message to the user can take the parts from key() and detail() instead.
tconsolidationrefusal::tconsolidationrefusal(const QString &key, const QString &detail)
    : std::runtime_error((key.isEmpty() ? detail : key + QLatin1Char(' ') + detail).toStdString()), key_(key),
      detail_(detail)
{
}

const QStringList &consolidationmastertables()
{
    // Built once, at the first call. The literals are joined before the split, so each piece but
    // the last must end with a blank, or two table names would fuse into one.
    static const QStringList list = QStringLiteral(
        "company accountgroup account religions users userconfigrules usersconfig taxes authors shipments countries "
        "currencies salesdiscrules paymentdiscrules customergroup customer employeegroup employeelevel employee "
        "factories groupid division paymenttype suppliergroup supplier departement productbrand units "
        "salespointrewardrules salesproductdiscrules productgroup product productmanagement salesproductrewardrules "
        "salaries salesmangroup salesman servicedoergroup servicedoer salesexpenses salesmancommrules "
        "servicedoercommrules shipping rentproductstatus rentproductgroup rentproduct customerguide discountdays "
        "holidays productpackage salesmancommvar servicedoercommvar fixedassetgroup fixedasset")
                                        .split(QLatin1Char(' '));
    return list;
}

// Works on blank-separated words and does not judge the rest of the statement. "INSERT IGNORE INTO
// `shop`.`product`(id) ..." steps over IGNORE and INTO, cuts the fourth word at the parenthesis,
// splits it at the dot and gives "product" with qualifier "shop".
QString statementtable(const QString &statement, QString *qualifier)
{
    if (qualifier)
        qualifier->clear();
    const QStringList w = words(statement);
    if (w.isEmpty())
        return {};
    const QString first = w.first().toUpper();
    qsizetype i = 1;
    // Moves i past a run of the listed words, in whatever order and number they come, and stops at
    // the first other word or at the end.
    auto skip = [&](std::initializer_list<const char *> list) {
        while (i < w.size()) {
            bool found = false;
            for (const char *k : list)
                found = found || w.at(i).toUpper() == QLatin1String(k);
            if (!found)
                break;
            ++i;
        }
    };
    if (first == QLatin1String("INSERT")) {
        skip({"LOW_PRIORITY", "DELAYED", "HIGH_PRIORITY", "IGNORE"});
        skip({"INTO"});
    } else if (first == QLatin1String("UPDATE")) {
        skip({"LOW_PRIORITY", "IGNORE"});
    } else if (first == QLatin1String("DELETE")) {
        skip({"LOW_PRIORITY", "QUICK", "IGNORE"});
        // FROM has to follow at once, so the form that names tables before it, "DELETE a FROM a
        // JOIN b", gives no table.
        if (i >= w.size() || w.at(i).toUpper() != QLatin1String("FROM"))
            return {};
        ++i;
    } else
        return {};
    if (i >= w.size())
        return {};
    QString name = w.at(i);
    // A column list or value list attached to the name.
    bool inquote = false;
    // Each backquote flips the state, so a parenthesis inside a quoted name does not cut it. A
    // doubled backquote flips twice and leaves the state as it was.
    for (qsizetype k = 0; k < name.size(); ++k) {
        if (name.at(k) == QLatin1Char('`'))
            inquote = !inquote;
        else if (!inquote && name.at(k) == QLatin1Char('(')) {
            name.truncate(k);
            break;
        }
    }
    // A database qualifier.
    inquote = false;
    for (qsizetype k = 0; k < name.size(); ++k) {
        if (name.at(k) == QLatin1Char('`'))
            inquote = !inquote;
        else if (!inquote && name.at(k) == QLatin1Char('.')) {
            // The qualifier is taken before name is overwritten, as both come from the same text.
            if (qualifier)
                *qualifier = unquoted(name.left(k));
            name = name.mid(k + 1);
            break;
        }
    }
    return unquoted(name);
}

QString filterlogstatement(const QString &statement, const tchangelogfilter &filter)
{
    const QString s = statement.trimmed();
    if (s.isEmpty())
        return {};
    const QString table = statementtable(s);
    if (!table.isEmpty() && consolidationmastertables().contains(table)) {
        // ignoreuser matters only in this branch, since both user tables are in the master list:
        // with master on and ignoreuser on, a change to users is dropped while one to product is
        // kept.
        return filter.master && (!filter.ignoreuser || !isusertable(table)) ? s : QString();
    }
    return filter.transaction ? s : QString();
}

// Fixed width from year down to second, so comparing the texts as strings gives the order in time;
// 14:07:09 ends as "140709". The date_format pattern in exportconsolidation has to produce the
// same layout.
QString lograngetext(const QDateTime &t) { return t.toString(QStringLiteral("yyyy/MM/ddHHmmss")); }

QString consolidationcompany(kit::tmysqlconnection &c)
{
    const std::vector<QStringList> rows = queryrows(c, "select name from company limit 1");
    // A database without a company row gives an empty name, the same as a row with a blank one.
    return rows.empty() ? QString() : rows.front().value(0).trimmed();
}

texportresult exportconsolidation(const kit::tmysqlconnection &shared, const QDateTime &from, const QDateTime &to,
                                  const tchangelogfilter &filter, const QString &filename,
                                  const std::function<void(int, int)> &progress)
{
    if (filename.trimmed().isEmpty())
        throw tconsolidationrefusal(QStringLiteral("str_filenotempty"), {});
    // A connection of its own reads what is committed now, whatever the
    // shared connection's open transaction saw.
    const std::unique_ptr<kit::tmysqlconnection> c = kit::openconnectionlike(shared, QStringLiteral("exportdb"));
    const QString company = consolidationcompany(*c);
    // Shared by the count and the page query, so the total given to progress and the rows read
    // rest on the same range condition.
    const QString where =
        QStringLiteral(" from general_log where date_format(event_time,'%Y/%m/%d%H%i%s') between :pfrom and :pto");
    kit::SqlQuery count(QStringLiteral("sqlcount"), c.get());
    count.setSql(QStringLiteral("select count(*)") + where);
    count.setParam(QStringLiteral("pfrom"), lograngetext(from));
    count.setParam(QStringLiteral("pto"), lograngetext(to));
    count.open();
    const int total = count.field(0)->value().toInt();
    texportresult r;
    // Leaves before a file is touched: an existing export stays and r.file remains false.
    if (total <= 0)
        return r;

    const QString part = filename + QStringLiteral(".part");
    // A leftover of an interrupted run would already hold the tables that are created next.
    QFile::remove(part);
    try {
        kit::SqliteDatabase db(part.toStdString(), kit::SqliteOpenMode::Create);
        // The growing id records the order of insertion, which is the log order;
        // consolidationstatements sorts by it for the replay.
        db.execute("create table version (version text, kind integer, company text);"
                   "create table bindata (id integer primary key autoincrement, sqlcode text)");
        {
            // The literal 1 is the kind readconsolidationfile insists on. The inner block ends the
            // statement's life before the log rows are written.
            kit::SqliteStatement v = db.prepare("insert into version (version,kind,company) values (?1,1,?2)");
            v.bindText(1, schemaversion.toStdString());
            v.bindText(2, company.toStdString());
            v.step();
        }
        kit::SqliteStatement insert = db.prepare("insert into bindata (sqlcode) values (?1)");
        kit::SqlQuery page(QStringLiteral("sqllog"), c.get());
        // Rows logged at the same event_time are ordered by id. Without that second key their
        // order could differ between two page queries, and a row could be repeated or missed.
        page.setSql(QStringLiteral("select argument") + where +
                    QStringLiteral(" order by event_time, id limit :pstart, :prows"));
        page.setParam(QStringLiteral("pfrom"), lograngetext(from));
        page.setParam(QStringLiteral("pto"), lograngetext(to));
        for (int p = 0;; ++p) {
            page.close();
            page.setParam(QStringLiteral("pstart"), p * pagerows);
            page.setParam(QStringLiteral("prows"), pagerows);
            page.open();
            int rows = 0;
            // One SQLite transaction for a whole page; without it each insert would be committed
            // to disk by itself.
            kit::SqliteTransaction t(db);
            for (page.first(); !page.eof(); page.next()) {
                ++rows;
                ++r.read;
                QString s = filterlogstatement(page.field(0)->asString(), filter);
                if (!s.isEmpty()) {
                    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                    // A statement that has been stepped must be reset before SQLite accepts new
                    // bindings.
                    insert.reset();
                    insert.bindText(1, s.toStdString());
                    insert.step();
                    ++r.written;
                }
                if (progress)
                    progress(r.read, total);
            }
            t.commit();
            // A short page is the last. When the row count is an exact multiple of the page size,
            // one more, empty page is read: 1000 rows take three queries.
            if (rows < pagerows)
                break;
        }
    } catch (const kit::SqliteError &e) {
        // The database object belongs to the try block and is gone by now, so the file is no
        // longer held open by it when it is removed.
        QFile::remove(part);
        throw tconsolidationrefusal({}, fileerror(e));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // QFile::rename does not overwrite, so the old file has to go before the finished one takes
    // its name.
    QFile::remove(filename);
    if (!QFile::rename(part, filename)) {
        QFile::remove(part);
        throw tconsolidationrefusal({}, QStringLiteral("Can not write the file: ") + filename);
    }
    r.file = true;
    return r;
}

void clearchangelog(const kit::tmysqlconnection &shared)
{
    const std::unique_ptr<kit::tmysqlconnection> c = kit::openconnectionlike(shared, QStringLiteral("clearlog"));
    try {
        c->executeDirect(QStringLiteral("DELETE FROM general_log"));
    } catch (const kit::DatabaseError &) {
        // The log is only added to but by a database administrator.
        if (c->lasterror() == 1142) // ER_TABLEACCESS_DENIED_ERROR
            throw tconsolidationrefusal(QStringLiteral("str_clearlogdbadmin"), {});
        // Other database errors go on unchanged; only the missing right to delete becomes a
        // refusal with a text of its own.
        throw;
    }
}

void writeconsolidationlog(const kit::tmysqlconnection &shared, const QString &userid, const QString &summary)
{
    // With a connection of its own, the audit row stays out of an import's open transaction and
    // does not vanish when that is rolled back.
    const std::unique_ptr<kit::tmysqlconnection> c = kit::openconnectionlike(shared, QStringLiteral("consolidationlog"));
    writemaintenancelog(*c, userid, summary);
}

QString clearlogsummary() { return QStringLiteral("CLEAR SQL LOG"); }

QString importlogsummary(const QString &filename) { return QStringLiteral("IMPORT DATA => FILENAME:") + filename; }

tconsolidationfile readconsolidationfile(const QString &filename, const std::optional<QString> &company)
{
    if (filename.trimmed().isEmpty())
        throw tconsolidationrefusal({}, QStringLiteral("Nama file tidak boleh kosong!"));
    if (!QFile::exists(filename))
        throw tconsolidationrefusal({}, QStringLiteral("The file does not exist: ") + filename);
    tconsolidationfile f;
    bool hascompany = true;
    try {
        kit::SqliteDatabase db(filename.toStdString(), kit::SqliteOpenMode::ReadOnly);
        // Columns are matched by name, not position, so a file without the company column can be
        // read as well.
        kit::SqliteStatement v = db.prepare("select * from version");
        if (!v.step())
            throw tconsolidationrefusal({}, QStringLiteral("The file has no version row: ") + filename);
        // Turns true again only when the column turns up. The company test after the try block
        // needs this to tell a missing column from an empty name.
        hascompany = false;
        for (int i = 0; i < v.columnCount(); ++i) {
            const std::string n = v.columnName(i);
            if (n == "version")
                f.version = QString::fromStdString(v.columnText(i));
            else if (n == "kind")
                f.kind = static_cast<int>(v.columnInt64(i));
            else if (n == "company") {
                f.company = QString::fromStdString(v.columnText(i));
                hascompany = true;
            }
        }
        if (f.version != schemaversion)
            throw tconsolidationrefusal({}, QStringLiteral("Versi database yang diimport : ") + f.version +
                                                QStringLiteral(", dan versi database anda : ") + schemaversion +
                                                QStringLiteral("\nProses import tidak dapat dilanjutkan!"));
        // A file without a kind column keeps the default 0 and is refused here too. These refusals
        // pass the handler below untouched, as they are no SqliteError.
        if (f.kind != 1)
            throw tconsolidationrefusal({}, QStringLiteral("File yang anda pilih bukan file eksport database "
                                                           "konsolidasi!\nProses import tidak dapat dilanjutkan!"));
        kit::SqliteStatement n = db.prepare("select count(*) from bindata");
        n.step();
        // The import takes this count as the bound of its page loops and as the total for
        // progress.
        f.count = static_cast<int>(n.columnInt64(0));
    } catch (const kit::SqliteError &e) {
        throw tconsolidationrefusal({}, QStringLiteral("The file is no readable consolidation file: ") + fileerror(e));
    }
    // The company column is this program's addition to the file: a file
    // without it (as other branches write it) names no company to check.
    if (company && hascompany && f.company.trimmed() != *company)
        throw tconsolidationrefusal(QStringLiteral("str_consolidationcompany"), f.company);
    return f;
}

QStringList consolidationstatements(const QString &filename, int offset, int limit)
{
    QStringList out;
    try {
        kit::SqliteDatabase db(filename.toStdString(), kit::SqliteOpenMode::ReadOnly);
        // offset counts rows in id order and is no id, so gaps between ids do no harm. An offset
        // past the end gives an empty list.
        kit::SqliteStatement st = db.prepare("select sqlcode from bindata order by id limit ?1 offset ?2");
        st.bindInt64(1, limit);
        st.bindInt64(2, offset);
        while (st.step())
            out << QString::fromStdString(st.columnText(0));
    } catch (const kit::SqliteError &e) {
        throw tconsolidationrefusal({}, fileerror(e));
    }
    return out;
}

// Reads the statement twice, first as words through statementtable, then as tokens, and accepts it
// only when both readings name the same table. The first rule broken decides the text returned.
QString consolidationstatementproblem(const QString &statement, const QSet<QString> &tables)
{
    // Separators at the end are harmless and dropped, together with blanks between them; one
    // further inside leads to refusal.
    QString s = statement.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    if (s.isEmpty())
        return QStringLiteral("empty statement");
    QString qualifier;
    const QString table = statementtable(s, &qualifier);
    if (table.isEmpty())
        return QStringLiteral("not an insert, update or delete");
    if (hasseparatororcomment(s))
        return QStringLiteral("more than one statement, or a comment");
    if (!qualifier.isEmpty())
        return QStringLiteral("a table of another database: ") + qualifier + QLatin1Char('.') + table;

    // The statement as the server reads it: one table, named first, and
    // nothing anywhere that reaches another table or database.
    const QByteArray text = s.toUtf8();
    const tsqltokens read = sqltokens(text);
    if (!read.problem.isEmpty())
        return QStringLiteral("a statement that cannot be read: ") + QString::fromUtf8(read.problem);
    const std::vector<tsqltoken> &t = read.tokens;
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k].issymbol(';'))
            return QStringLiteral("more than one statement, or a comment");
        // A dot token is refused wherever it stands, in conditions and value lists too, which also
        // rules out the form table.column.
        if (t[k].issymbol('.')) {
            auto part = [&t](size_t n) { return n < t.size() ? QString::fromUtf8(t[n].text) : QString(); };
            return QStringLiteral("a qualified name: ") + (k > 0 ? part(k - 1) : QString()) + QLatin1Char('.') +
                   part(k + 1);
        }
        // TABLE is looked for beside SELECT because newer servers accept "TABLE x" as a query that
        // returns the rows of x.
        if (t[k].isword("SELECT") || t[k].isword("TABLE"))
            return QStringLiteral("a sub-query");
    }
    auto isoneof = [&t](size_t k, std::initializer_list<const char *> words) {
        if (k >= t.size())
            return false;
        for (const char *w : words)
            if (t[k].isword(w))
                return true;
        return false;
    };
    // Starts behind the verb. The words skipped below repeat those in statementtable and have to
    // change together with them, or valid statements would fail the comparison of the two names.
    size_t i = 1;
    auto skip = [&](std::initializer_list<const char *> words) {
        while (isoneof(i, words))
            ++i;
    };
    const bool insert = t[0].isword("INSERT"), update = t[0].isword("UPDATE");
    if (insert) {
        skip({"LOW_PRIORITY", "DELAYED", "HIGH_PRIORITY", "IGNORE"});
        skip({"INTO"});
    } else if (update) {
        skip({"LOW_PRIORITY", "IGNORE"});
    } else {
        skip({"LOW_PRIORITY", "QUICK", "IGNORE"});
        skip({"FROM"});
    }
    if (i >= t.size() || !t[i].isname() || QString::fromUtf8(t[i].text) != table)
        return QStringLiteral("not one plain table: ") + s.left(80);
    // What may follow the table's name: a second table, an alias or a join
    // may not.
    const size_t k = i + 1;
    // The token after the name decides. In "update product p set ..." it is p and not SET, so the
    // alias is refused. A delete may end right after the name, in which case k equals the token
    // count.
    const bool plain = insert   ? (k < t.size() && t[k].issymbol('(')) || isoneof(k, {"VALUES", "VALUE", "SET"})
                       : update ? isoneof(k, {"SET"})
                                : k == t.size() || isoneof(k, {"WHERE", "ORDER", "LIMIT"});
    if (!plain)
        return QStringLiteral("more than one table, or a join: ") + s.left(80);
    if (!tables.contains(table))
        return QStringLiteral("no table of this database: ") + table;
    // The values of a change the program logged are the company's own.
    if (const QByteArray reach = serverreach(t, i); !reach.isEmpty())
        return QString::fromUtf8(reach);
    return {};
}

tconsolidationimport::tconsolidationimport(const kit::tmysqlconnection &shared)
    : conn_(kit::openconnectionlike(shared, QStringLiteral("importdb")))
{
    // The statements were checked reading a backslash in quoted text as an
    // escape: the server reads them so too.
    const std::vector<QStringList> mode = queryrows(*conn_, "select @@session.sql_mode");
    QStringList modes =
        mode.empty() ? QStringList() : mode.front().value(0).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The other modes of the session are kept: "STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES" becomes
    // "STRICT_TRANS_TABLES". With the removed mode on, the server would end 'a\'b' at the second
    // quote, while the check reads on.
    if (modes.removeAll(QStringLiteral("NO_BACKSLASH_ESCAPES")) > 0)
        conn_->execute("SET SESSION sql_mode=" + conn_->quotestatement(modes.join(QLatin1Char(',')).toUtf8()));
}

tconsolidationimport::~tconsolidationimport()
{
    // Dropping the object without a commit discards the run. rollback swallows standard
    // exceptions, which matters because a destructor must not throw.
    if (pending_)
        rollback();
}

void tconsolidationimport::run(const QString &filename, const std::function<void(int, int)> &progress)
{
    // Starting a second transaction would make the server commit the first one silently, so the
    // open run has to be settled beforehand.
    if (pending_)
        throw tconsolidationrefusal(QStringLiteral("str_importpending"), {});
    kit::tmysqlconnection &c = *conn_;
    const tconsolidationfile f = readconsolidationfile(filename, consolidationcompany(c));
    QSet<QString> tables;
    // Views are left out of the set, so a statement that writes to a view is refused as naming no
    // table of this database.
    for (const QStringList &r : queryrows(c, "show full tables where table_type='BASE TABLE'"))
        tables.insert(r.value(0));
    // Every statement is checked before the first one runs.
    for (int offset = 0; offset < f.count; offset += pagerows) {
        const QStringList page = consolidationstatements(filename, offset, pagerows);
        for (int i = 0; i < page.size(); ++i) {
            QString problem = consolidationstatementproblem(page.at(i), tables);
            // Only the problem text counts in this pass; the parsed result is dropped and read
            // again when the statement runs. With user statements off their form is not examined,
            // as they will be skipped.
            if (problem.isEmpty() && userstatements_ && isusertable(statementtable(page.at(i).trimmed())))
                readuserstatement(page.at(i), problem);
            // The number shown counts from 1 through the whole file: index 2 on the second page is
            // 500 + 2 + 1 = 503. Problem and statement are filled in by one arg call, so a percent
            // sign in the first is not taken for a placeholder.
            if (!problem.isEmpty())
                throw tconsolidationrefusal(QStringLiteral("str_consolidationstatement"),
                                            QStringLiteral("%1: %2\n%3")
                                                .arg(offset + i + 1)
                                                .arg(problem, page.at(i).left(200)));
        }
    }
    skipped_ = 0;
    // Rights rows of an id that is no user here.
    const QByteArray strays = "select distinct userid from usersconfig where userid not in (select id from users) "
                              "order by userid";
    // Ids that already had rights but no user before the run are remembered, so that only ids the
    // file adds can make it fail.
    QStringList before;
    for (const QStringList &r : queryrows(c, strays))
        before << r.value(0);
    users_ = std::make_unique<tuserimport>(c, hosted_);
    accountrefusals_.clear();
    c.executeDirect(QStringLiteral("START TRANSACTION"));
    // Set only once the transaction has started. From here on the handler below, rollback or the
    // destructor has something to undo.
    pending_ = true;
    try {
        int done = 0;
        for (int offset = 0; offset < f.count; offset += pagerows) {
            for (QString s : consolidationstatements(filename, offset, pagerows)) {
                // The same trimming as in consolidationstatementproblem, so the text sent is the
                // one that was checked.
                s = s.trimmed();
                while (s.endsWith(QLatin1Char(';')))
                    s = s.chopped(1).trimmed();
                if (!isusertable(statementtable(s)))
                    c.executeDirect(s);
                else if (!userstatements_)
                    ++skipped_;
                else {
                    // Not looked at afterwards: the first pass has put these statements through
                    // the same reader and stopped at any problem.
                    QString problem;
                    users_->apply(readuserstatement(s, problem), s);
                }
                // Skipped statements are counted as well, so done reaches the file's total.
                if (progress)
                    progress(++done, f.count);
            }
        }
        QStringList unknown;
        // Asked again after the replay, since rights may come before their user in the file; a
        // check per statement would refuse that order.
        for (const QStringList &r : queryrows(c, strays))
            if (!before.contains(r.value(0)))
                unknown << r.value(0);
        if (!unknown.isEmpty())
            throw tconsolidationrefusal(QStringLiteral("str_importunknownuser"), unknown.join(QStringLiteral(", ")));
        // the amounts kept with the documents, from the rows as they now are
        for (keptbalances::tside side : {keptbalances::tside::sales, keptbalances::tside::purchase})
            if (tables.contains(QString::fromLatin1(keptbalances::tablesof(side).kept)))
                for (const QByteArray &sql : keptbalances::repairsql(side))
                    c.execute(sql);
        // and the documents counted again
        if (tables.contains(QString::fromLatin1(keptcounts::table())))
            for (const QByteArray &sql : keptcounts::fillsql())
                c.execute(sql);
        // the journal's month sums, counted again by the next reads
        if (tables.contains(QStringLiteral("journalmonthkept")))
            for (const QByteArray &sql : journalmonths::clearsql())
                c.execute(sql);
    } catch (...) {
        // A failing statement, an unknown user or an error while the kept amounts and counts are
        // redone all end here. rollback does not raise standard exceptions of its own, so the
        // rethrow hands the caller the first cause.
        rollback();
        throw;
    }
}

void tconsolidationimport::commit()
{
    if (!pending_)
        return;
    // If COMMIT throws, pending_ stays true and the run can still be rolled back.
    conn_->executeDirect(QStringLiteral("COMMIT"));
    pending_ = false;
    // Accounts are settled after the commit, when the users' rows are permanent. pending_ is
    // already false, so a failure here does not lead the destructor to roll back.
    if (users_)
        accountrefusals_ = users_->settle();
}

void tconsolidationimport::rollback()
{
    // Cleared first, so the object is ready for another run even when the ROLLBACK below fails.
    pending_ = false;
    // No user import exists before the first run has got past its checks.
    if (users_)
        users_->forget();
    try {
        conn_->executeDirect(QStringLiteral("ROLLBACK"));
    } catch (const std::exception &) {
        // A lost session has rolled back on its own.
    }
}
