/*
 * Runs a query over a MySQL connection, loads the rows into the data set and writes changed
 * records back. Opening puts the filter into the text, sends it prepared or with literals, and
 * ties result columns to fields; this tie is kept in binding_ and used again while the result
 * keeps its shape. Changes go out through applyRecord one row at a time, or through applyInserts
 * as one insert of many rows, which declines with false before inserting when the rows do not fit
 * that form. Both rely on the key flags that bindKeys sets on opening, and both put keys given by
 * the server into the records.
 */
#include "kit/db/sqlquery.h"
#include "kit/db/mysqlapi.h"
#include "kit/db/mysqlcursor.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace kit {

namespace {

// pos and len refer to the text as it was passed in, so a caller can cut the statement there; only
// the copy in text is lowered.
struct Word {
    int pos;
    int len;
    QString text; // lower case
};

// Words outside quotes, comments and parentheses.
std::vector<Word> topLevelWords(const QString &sql, bool backslashescapes)
{
    std::vector<Word> out;
    const int n = sql.size();
    int depth = 0, i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            ++i;
            // A doubled quote needs no case of its own here: 'a''b' is read as two quoted texts
            // side by side, and the same characters stay hidden.
            while (i < n && sql[i] != c) {
                if (backslashescapes && sql[i] == QLatin1Char('\\') && c != QLatin1Char('`'))
                    ++i;
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('#') ||
                   (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-'))) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int e = sql.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            // The where of "select * from (select a from t where b=1) x" has depth 1 and is left
            // out, so that a condition is not put into the subquery.
            if (depth == 0)
                out.push_back({i, j - i, sql.mid(i, j - i).toLower()});
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

// Quoting lets a reserved word such as order serve as a name. A backtick inside the name is
// doubled, so that it does not end the identifier early.
QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

} // namespace

// Puts the condition between the top-level where and the first clause that has to follow it. With
// b=1, "select * from t order by a" becomes "select * from t where (b=1) order by a", and "where
// x=1 or y=2" becomes "where (b=1) and (x=1 or y=2)". Without the parentheses the "and" would bind
// tighter than the "or" and let rows past the condition.
QString addWhereCondition(const QString &sqlIn, const QString &condition, bool backslashescapes)
{
    QString sql = sqlIn;
    // A closing semicolon has to go, or the added condition would stand behind the end of the
    // statement.
    while (!sql.isEmpty() && (sql.back().isSpace() || sql.back() == QLatin1Char(';')))
        sql.chop(1);
    const auto words = topLevelWords(sql, backslashescapes);
    int where = -1, end = sql.size();
    for (size_t k = 0; k < words.size(); ++k) {
        const Word &w = words[k];
        // "for" and "lock" count only together with the word after them, as "for" also occurs in
        // index hints such as "use index for join (i)".
        const bool clause = w.text == QLatin1String("group") || w.text == QLatin1String("having") ||
                            w.text == QLatin1String("order") || w.text == QLatin1String("limit") ||
                            w.text == QLatin1String("procedure") || w.text == QLatin1String("window") ||
                            (w.text == QLatin1String("for") && k + 1 < words.size() &&
                             words[k + 1].text == QLatin1String("update")) ||
                            (w.text == QLatin1String("lock") && k + 1 < words.size() &&
                             words[k + 1].text == QLatin1String("in"));
        if (w.text == QLatin1String("where") && where < 0) {
            where = static_cast<int>(k);
        } else if (clause && (where >= 0 ? w.pos > words[static_cast<size_t>(where)].pos : true)) {
            end = w.pos;
            break;
        }
    }
    if (where >= 0) {
        const Word &w = words[static_cast<size_t>(where)];
        const int from = w.pos + w.len;
        const QString body = sql.mid(from, end - from).trimmed();
        return sql.left(from) + QStringLiteral(" (") + condition + QStringLiteral(") and (") + body +
               QStringLiteral(") ") + sql.mid(end);
    }
    return sql.left(end).trimmed() + QStringLiteral(" where (") + condition + QStringLiteral(") ") +
           sql.mid(end);
}

SqlQuery::SqlQuery(const QString &name, tmysqlconnection *connection, SqlTransaction *transaction,
                   QObject *parent)
    : DataSet(name, parent), connection_(connection)
{
    if (transaction)
        setTransaction(transaction);
}

void SqlQuery::setSql(const QString &sql)
{
    sql_ = sql;
    // Values given earlier survive a change of text where the name is still used. Only names in
    // sql get an entry here; those in a filter text are looked up when the query runs. The text is
    // parsed again on each run, so the escape mode of the session at that time decides there.
    params_.rebuild(parseSqlParams(sql, connection_).names());
}

SqlParam &SqlQuery::paramByName(const QString &pname)
{
    SqlParam *p = params_.find(pname);
    // This relies on fail() not returning, since p is dereferenced right after.
    if (!p)
        fail(QStringLiteral("parameter '%1' not found").arg(pname));
    return *p;
}

void SqlQuery::requireConnection() const
{
    if (!connection_)
        fail(QStringLiteral("no connection"));
    connection_->reconnectlost(); // a session lost earlier is replaced first
    if (!connection_->connected())
        fail(QStringLiteral("connection %1 is not open").arg(connection_->name()));
}

const SqlParam *SqlQuery::lookupParam(const QString &pname) const { return params_.find(pname); }

// Gives the text doOpen would run, filter included, but with literals even where doOpen would
// prepare the statement. It does not check or reopen the connection first.
QByteArray SqlQuery::statementText() const
{
    const QString text =
        filtered() && !filtertext_.trimmed().isEmpty()
            ? addWhereCondition(sql_, filtertext_, sessionbackslashescapes(connection_))
            : sql_;
    return expandSqlParams(
        parseSqlParams(text, connection_), [this](const QString &n) { return lookupParam(n); }, connection_, name());
}

// Which result column each field reads, and which fields are the key and
// which the server stamps on update.
void SqlQuery::bindKeys(const std::vector<FieldDef> &defs)
{
    // key fields: as given, else the primary key of the table written to
    const QString table = writeTable();
    const QStringList keys = splitFieldNames(keyfields_);
    // the result columns of each name (names compare without case), in order
    QHash<QString, std::vector<int>> columns;
    columns.reserve(static_cast<qsizetype>(defs.size()));
    // In a join that selects a.id and b.id both land under "id", in result order. The field reads
    // the first one, while the key test below looks at them all.
    for (size_t j = 0; j < defs.size(); ++j)
        columns[foldedFieldName(defs[j].name)].push_back(static_cast<int>(j));
    for (Field *f : fields()) {
        if (f->calculated())
            continue;
        const auto named = columns.constFind(foldedFieldName(f->name()));
        bool key = false;
        bool stamped = false;
        if (named != columns.cend()) {
            const FieldDef &first = defs[static_cast<size_t>(named->front())];
            // Marks a timestamp column that the server sets by itself on update. generated()
            // leaves it out when it was not edited, because writing the old value back would keep
            // the server from stamping it.
            stamped = first.mysqltype == MYSQL_TYPE_TIMESTAMP && (first.flags & ON_UPDATE_NOW_FLAG);
            // Each pair is a field's index and its column's place in defs, and doOpen copies
            // values along these pairs. A field without a column gets no pair and is not loaded.
            binding_.map.emplace_back(f->index(), named->front());
        }
        f->setStampedOnUpdate(stamped);
        // Key fields named by the user of the query replace the primary key altogether; they are
        // not added to it.
        if (!keys.isEmpty()) {
            for (const QString &k : keys)
                key = key || k.compare(f->name(), Qt::CaseInsensitive) == 0;
        } else if (named != columns.cend()) {
            // The table written to need not be the one whose column comes first, so each column of
            // this name is tested.
            for (int j : *named) {
                const FieldDef &d = defs[static_cast<size_t>(j)];
                if (d.primaryKey() && d.orgtable.compare(table, Qt::CaseInsensitive) == 0)
                    key = true;
            }
        }
        f->setInKey(key);
    }
}

// Runs the select and fills the data set. The steps depend on each other: the statement has to run
// before its result has a shape, and fields have to be bound before rows can be stored in them.
void SqlQuery::doOpen()
{
    requireConnection();
    const QString text =
        filtered() && !filtertext_.trimmed().isEmpty()
            ? addWhereCondition(sql_, filtertext_, sessionbackslashescapes(connection_))
            : sql_;
    const ParsedSql parsed = parseSqlParams(text, connection_);
    tmysqlcursor cur(*connection_);
    cur.memoAsString = memoasstring_;
    const QString word = statementFirstWord(text);
    // MySQL can prepare only some kinds of statement, so others, such as show, go as text with
    // literals. The connection option sends these four that way as well.
    const bool prepared = !(connection_->options & myo_nopreparedstatements) &&
                          (word == QLatin1String("select") || word == QLatin1String("insert") ||
                           word == QLatin1String("update") || word == QLatin1String("delete"));
    if (prepared) {
        std::vector<tmysqlcursor::Param> values;
        for (const auto &r : parsed.refs) {
            const SqlParam *p = lookupParam(r.name);
            if (!p)
                fail(QStringLiteral("parameter '%1' not found").arg(r.name));
            if (!p->assigned)
                fail(QStringLiteral("parameter '%1' has no value").arg(r.name));
            // One value goes in for each reference, in text order, to match the "?" marks of
            // placeholderSql; a name used twice is bound twice.
            values.push_back({p->value, p->type});
        }
        cur.prepare(placeholderSql(parsed));
        cur.executePrepared(values);
    } else {
        cur.executeText(expandSqlParams(
            parsed, [this](const QString &n) { return lookupParam(n); }, connection_, name()));
    }
    const QByteArray shape = cur.shape();
    // The key flags and the column map were worked out from exactly these things, so a change in
    // any of them calls for new binding. An empty shape does not count as a match.
    const bool same = !shape.isEmpty() && shape == binding_.shape && keyfields_ == binding_.keyfields &&
                      updatetable_ == binding_.updatetable && fields() == binding_.fields;
    // A changed result starts from an empty binding, because bindKeys only appends to binding_.map
    // and old pairs would otherwise stay in it.
    if (same)
        cur.takeDescription(binding_.defs, binding_.autoinc);
    else
        binding_ = {};
    const std::vector<FieldDef> &defs = cur.describe();
    if (!same) {
        bindFields(defs);
        bindKeys(defs);
        // Stored only after bindFields and bindKeys have finished: should either throw, the shape
        // is still empty and the next open binds afresh.
        binding_.shape = shape;
        binding_.defs = defs;
        binding_.autoinc = cur.autoIncColumn();
        binding_.keyfields = keyfields_;
        binding_.updatetable = updatetable_;
        binding_.fields = fields();
    }
    autoinc_ = binding_.autoinc;
    const std::vector<std::pair<int, int>> &map = binding_.map;
    // The count only saves regrowth; the loops below end when fetch() does, so a count of 0 costs
    // nothing but speed.
    if (cur.rowCount() > 0)
        reserveRecords(static_cast<size_t>(cur.rowCount()));
    if (!prepared && (connection_->options & myo_storeresult) && cur.hasResult()) {
        // rows stay in the stored result and are converted when first read
        std::vector<int> fielddef(static_cast<size_t>(fieldCount()), -1);
        // Turns the pairs round into a list by field index. With pairs (0,2) and (1,0) and a
        // third, calculated field, fielddef becomes 2, 0, -1.
        for (const auto &[fi, di] : map)
            fielddef[static_cast<size_t>(fi)] = di;
        adoptResult(cur.takeResult(), defs, fielddef);
    } else if (!prepared) {
        while (cur.fetch()) {
            Record &r = appendLoaded();
            MYSQL_ROW row = cur.row();
            const unsigned long *len = cur.lengths();
            for (const auto &[fi, di] : map) {
                const FieldDef &d = defs[static_cast<size_t>(di)];
                // di is the place in defs, whereas row and len go by the column's place in the
                // result, d.column. The length is passed along because a value may contain zero
                // bytes.
                convertColumnText(row[d.column], len[d.column], d, r.values[static_cast<size_t>(fi)]);
            }
        }
    } else {
        while (cur.fetch()) {
            Record &r = appendLoaded();
            for (const auto &[fi, di] : map)
                cur.loadField(di, r.values[static_cast<size_t>(fi)]);
        }
    }
}

// Runs sql_ as it stands, without the filter, and returns the number of affected rows. It loads no
// records; the insert id is kept in lastinsertid_.
qint64 SqlQuery::execSql()
{
    requireConnection();
    const QString word = statementFirstWord(sql_);
    const ParsedSql parsed = parseSqlParams(sql_, connection_);
    tmysqlcursor cur(*connection_);
    const bool prepared = !(connection_->options & myo_nopreparedstatements) &&
                          (word == QLatin1String("select") || word == QLatin1String("insert") ||
                           word == QLatin1String("update") || word == QLatin1String("delete"));
    if (prepared) {
        std::vector<tmysqlcursor::Param> values;
        for (const auto &r : parsed.refs) {
            const SqlParam *p = lookupParam(r.name);
            if (!p || !p->assigned)
                fail(QStringLiteral("parameter '%1' has no value").arg(r.name));
            values.push_back({p->value, p->type});
        }
        cur.prepare(placeholderSql(parsed));
        cur.executePrepared(values);
    } else {
        cur.executeText(expandSqlParams(
            parsed, [this](const QString &n) { return lookupParam(n); }, connection_, name()));
    }
    lastinsertid_ = cur.insertId();
    return cur.affectedRows();
}

// An update table that was set wins. Otherwise it is the one table that all fields with an origin
// share; calculated fields and expressions without an origin table do not count. For a join the
// empty result makes generated() fail instead of picking a table.
QString SqlQuery::writeTable() const
{
    if (!updatetable_.isEmpty())
        return updatetable_;
    QString table;
    for (Field *f : fields()) {
        if (f->calculated() || f->originTable().isEmpty())
            continue;
        if (table.isEmpty())
            table = f->originTable();
        else if (table.compare(f->originTable(), Qt::CaseInsensitive) != 0)
            return QString(); // a join: the table must be named
    }
    return table;
}

// Writes the statement for one record from the fields' origins, with all values as literals, so it
// can be executed directly. An empty result is possible only for an update that has nothing to
// set.
QByteArray SqlQuery::generated(const Record &rec, ChangeKind kind) const
{
    const QString table = writeTable();
    if (table.isEmpty())
        fail(QStringLiteral("no table to write changes to (set the update table)"));
    // In a join with a named update table, the columns of the other tables are shown but not
    // written.
    auto writable = [&](const Field *f) {
        return !f->calculated() && f->inUpdate() &&
               f->originTable().compare(table, Qt::CaseInsensitive) == 0;
    };
    // The table knows the column by its own name, not the alias: for "select id as n" the field is
    // n, but `id` is written.
    auto column = [](const Field *f) {
        return quoteIdent(f->originColumn().isEmpty() ? f->name() : f->originColumn()).toUtf8();
    };
    auto where = [&]() {
        QByteArray w;
        for (Field *f : fields()) {
            if (!f->inKey())
                continue;
            // The values before the edit find the row even when the key itself was changed: a key
            // edited from 5 to 7 gives "where id=5". A record without old values is found by its
            // current ones.
            const QVariant &v = rec.old.empty() ? rec.values[f->index()]
                                                : rec.old[static_cast<size_t>(f->index())];
            w += w.isEmpty() ? " where " : " and ";
            // "column=null" is true for no row in SQL, so a null key part needs "is null".
            if (!v.isValid() || v.isNull())
                w += column(f) + " is null";
            else
                w += column(f) + '=' + sqlLiteral(connection_, v, f->type());
        }
        // Without a condition an update or delete would reach every row of the table, so a missing
        // key is an error.
        if (w.isEmpty())
            fail(QStringLiteral("no key fields to find the row in table %1").arg(table));
        return w;
    };
    QByteArray s;
    switch (kind) {
    case ChangeKind::Insert: {
        QByteArray cols, vals;
        for (Field *f : fields()) {
            const QVariant &v = rec.values[static_cast<size_t>(f->index())];
            if (!writable(f) || !v.isValid() || v.isNull())
                continue; // left out: the column takes its default
            if (!cols.isEmpty()) {
                cols += ", ";
                vals += ", ";
            }
            cols += column(f);
            vals += sqlLiteral(connection_, v, f->type());
        }
        s = "insert into " + quoteIdent(table).toUtf8() + " (" + cols + ") values (" + vals + ")";
        break;
    }
    case ChangeKind::Update: {
        QByteArray set;
        for (Field *f : fields()) {
            if (!writable(f))
                continue;
            if (!rec.old.empty()) {
                const QVariant &was = rec.old[static_cast<size_t>(f->index())];
                const QVariant &now = rec.values[static_cast<size_t>(f->index())];
                // Null before the edit and null now: the column keeps what the
                // table holds (for a row inserted here, the default the
                // table gave the column the insert left out).
                if (was.isNull() && now.isNull())
                    continue;
                // Without changedonly_, an unchanged value is written again unless its column is
                // one the server stamps. A change from null to a value or back is written in
                // either case.
                if ((changedonly_ || f->stampedOnUpdate()) && !was.isNull() && !now.isNull() && was == now)
                    continue; // a column another workstation may have changed meanwhile stays as it is
            }
            if (!set.isEmpty())
                set += ", ";
            set += column(f) + '=' + sqlLiteral(connection_, rec.values[static_cast<size_t>(f->index())], f->type());
        }
        // Leaves before where() is called, so a record with nothing to set needs no key fields.
        if (set.isEmpty())
            return QByteArray();
        s = "update " + quoteIdent(table).toUtf8() + " set " + set + where();
        break;
    }
    case ChangeKind::Delete:
        s = "delete from " + quoteIdent(table).toUtf8() + where();
        break;
    }
    return s;
}

QByteArray SqlQuery::fromText(const QString &text, const Record &rec, ChangeKind) const
{
    const ParsedSql parsed = parseSqlParams(text, connection_);
    return fromParsed(parsed, resolveRefs(parsed), rec);
}

// Finds the field behind each reference once, so that applyInserts can use the result for many
// records. The "old_" prefix is cut off before the lookup: ":old_price" means the field price with
// its value before the edit. The field stays null when there is none of that name.
std::vector<SqlQuery::tref> SqlQuery::resolveRefs(const ParsedSql &parsed) const
{
    std::vector<tref> out;
    out.reserve(parsed.refs.size());
    for (const ParsedSql::Ref &r : parsed.refs) {
        const bool old = r.name.startsWith(QLatin1String("old_"), Qt::CaseInsensitive);
        out.push_back({findField(old ? r.name.mid(4) : r.name), old});
    }
    return out;
}

QByteArray SqlQuery::fromParsed(const ParsedSql &parsed, const std::vector<tref> &refs, const Record &rec) const
{
    SqlParam value; // a field's, read before the next reference
    value.assigned = true;
    auto lookup = [&](size_t i) -> const SqlParam * {
        const tref &r = refs[i];
        // A name that belongs to no field is taken from the query's own parameters, so a text can
        // mix both. The full name is used here, with any "old_" prefix.
        if (!r.field)
            return lookupParam(parsed.refs[i].name);
        const auto at = static_cast<size_t>(r.field->index());
        // For a record that keeps no old values, ":old_price" gives the current price.
        value.value = r.old && !rec.old.empty() ? rec.old[at] : rec.values[at];
        value.type = r.field->type();
        return &value;
    };
    return expandSqlParamsAt(parsed, lookup, connection_, name());
}

// Writes one change, by the text set for its kind or, where that is empty, by a generated
// statement. After an insert it also puts the new key into the record.
void SqlQuery::applyRecord(Record &rec, ChangeKind kind)
{
    requireConnection();
    const QString &text = kind == ChangeKind::Insert   ? insertsql_
                          : kind == ChangeKind::Update ? updatesql_
                                                       : deletesql_;
    const QByteArray sql = text.isEmpty() ? generated(rec, kind) : fromText(text, rec, kind);
    // An update with nothing to set ends here without a round trip, and lastinsertid_ keeps its
    // earlier value.
    if (sql.isEmpty())
        return;
    const MysqlExecResult r = connection_->execute(sql);
    lastinsertid_ = r.insertid;
    // The server reports 0 when the insert produced no auto-increment value, so there is no key to
    // take over.
    if (kind != ChangeKind::Insert || r.insertid == 0)
        return;
    Field *key = insertKey();
    if (!key)
        return;
    QVariant &v = rec.values[static_cast<size_t>(key->index())];
    // A key that the record brought along stays. Only a null or 0 is replaced, since these are the
    // values for which an auto-increment column normally gives a number.
    if (v.isValid() && !v.isNull() && v.toLongLong() != 0)
        return;
    const QVariant before = v;
    v = key->type() == FieldType::Integer ? QVariant(static_cast<int>(r.insertid))
                                          : QVariant(static_cast<qlonglong>(r.insertid));
    noteKeyAssigned(rec, key->index(), before);
}

Field *SqlQuery::insertKey() const
{
    // the insert id goes into the auto-increment key, else a lone integer key
    Field *key = autoinc_.isEmpty() ? nullptr : findField(autoinc_);
    if (!key) {
        Field *only = nullptr;
        int count = 0;
        for (Field *f : fields())
            if (f->inKey()) {
                only = f;
                ++count;
            }
        // Several key fields, or a single one of another type, leave key null, and then no id is
        // put into any record, because it would not be clear where it belongs.
        if (count == 1 && (only->type() == FieldType::Integer || only->type() == FieldType::LargeInt ||
                           only->type() == FieldType::FixedPoint))
            key = only;
    }
    return key;
}

// Tries to send all records as one insert. The tests come before that insert, so false means that
// none of the rows was written and the caller can still send them one by one.
bool SqlQuery::applyInserts(const std::vector<Record *> &recs)
{
    // A longer run is declined as a whole, not split here.
    constexpr size_t most = 1000; // rows in one statement
    if (!batchinserts_ || recs.size() < 2 || recs.size() > most)
        return false;
    requireConnection();
    // The part before the rows' values: the same for every row, else the
    // rows go one by one. A text of its own is taken only as one plain row
    // of parameters ("insert into t (..) values (:a,..)").
    QByteArray head;
    if (!insertsql_.isEmpty()) {
        // Texts with a function call among the values, such as "values (now(),:a)", or with
        // something after the row, such as "on duplicate key update", are turned down, since their
        // rows could not simply be strung together. Parameters may stand only among the values,
        // not in the column list.
        static const QRegularExpression plain(
            QStringLiteral("^\\s*insert\\s+into\\s+[^\\s(]+\\s*\\([^():'\"`;]*\\)\\s*values\\s*\\([^()'\"`;]*\\)\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        if (!plain.match(insertsql_).hasMatch())
            return false;
    }
    Field *key = insertKey();
    std::vector<QByteArray> rows;
    rows.reserve(recs.size());
    int given = 0; // rows whose key the server gives
    // the text of its own read once for all the rows
    ParsedSql parsed;
    std::vector<tref> refs;
    if (!insertsql_.isEmpty()) {
        parsed = parseSqlParams(insertsql_, connection_);
        refs = resolveRefs(parsed);
    }
    for (Record *rec : recs) {
        // generated() leaves out null columns, so a row with b null has a different column list
        // from a row with b set. Their heads then differ, and the run is declined.
        const QByteArray sql = insertsql_.isEmpty() ? generated(*rec, ChangeKind::Insert) : fromParsed(parsed, refs, *rec);
        const qsizetype at = sql.indexOf(") values (");
        if (sql.isEmpty() || at < 0)
            return false;
        // Nine characters after the closing parenthesis comes the row's own "(". "insert into `t`
        // (`a`) values (5)" is thus split into a head ending in "values " and the row "(5)".
        const QByteArrayView own(sql.constData(), at + 9);
        if (rows.empty())
            head = own.toByteArray();
        else if (own != QByteArrayView(head))
            return false;
        rows.push_back(sql.mid(at + 9));
        if (key) {
            const QVariant &v = rec->values[static_cast<size_t>(key->index())];
            // Null, invalid and 0 count as keys left to the server, by the same test applyRecord
            // uses.
            given += v.isValid() && !v.isNull() && v.toLongLong() != 0 ? 0 : 1;
        }
    }
    // every row's key given by the server, or none: keys written and given
    // in one statement do not follow each other
    if (given != 0 && given != static_cast<int>(recs.size()))
        return false;
    // autoincstep_ is 0 until the server has been asked, then holds the step between two ids, or
    // -1 when ids cannot be worked out from the first one. The question is asked only if keys are
    // needed.
    if (given != 0 && autoincstep_ == 0) {
        const MysqlExecResult s =
            connection_->execute("select @@session.auto_increment_increment,@@global.innodb_autoinc_lock_mode", true);
        // Set beforehand, so that a missing result or a null column leaves the run declined.
        autoincstep_ = -1;
        if (s.result) {
            const auto &api = mysqlapi();
            // Lock mode 2 lets statements interleave when they draw ids, so the ids of one
            // statement are not counted on to follow each other. In other modes the step is at
            // least 1.
            if (MYSQL_ROW row = api.mysql_fetch_row(s.result); row && row[0] && row[1])
                autoincstep_ = std::atoi(row[1]) == 2 ? -1 : std::max(1, std::atoi(row[0]));
            api.mysql_free_result(s.result);
        }
    }
    if (given != 0 && autoincstep_ < 0)
        return false;
    // The head already ends in "values ", so the rows need only commas between them: "... values
    // (1),(2),(3)".
    QByteArray sql = head;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (k)
            sql += ',';
        sql += rows[k];
    }
    const MysqlExecResult r = connection_->execute(sql);
    lastinsertid_ = r.insertid;
    if (given == 0 || r.insertid == 0 || !key)
        return true;
    // the first row's key is the id the server names, each next one a step on
    for (size_t k = 0; k < recs.size(); ++k) {
        // With the id 100 and a step of 2, three rows get 100, 102 and 104. This holds only
        // because every key in the run was left to the server, as tested above.
        const quint64 id = r.insertid + static_cast<quint64>(autoincstep_) * k;
        QVariant &v = recs[k]->values[static_cast<size_t>(key->index())];
        const QVariant before = v;
        v = key->type() == FieldType::Integer ? QVariant(static_cast<int>(id)) : QVariant(static_cast<qlonglong>(id));
        // The record is named by k, its place in recs, and before was read ahead of the assignment
        // that overwrites it.
        noteRunKeyAssigned(k, key->index(), before);
        // After the loop this is the last row's id, 104 in the example, just as if the rows had
        // been inserted one by one.
        lastinsertid_ = id;
    }
    return true;
}

} // namespace kit
