#pragma once
// A dataset read by an SQL statement with named parameters (":pid") from a
// tmysqlconnection; its posted changes are written by insert, update and
// delete statements, generated from the key fields or given as texts whose
// parameters name fields (":transid", ":old_transid") or the query's own
// parameters.
#include "kit/db/dataset.h"
#include "kit/db/mysqlcursor.h"
#include "kit/db/sqlparams.h"

namespace kit {

class SqlQuery : public DataSet {
    Q_OBJECT
public:
    SqlQuery(const QString &name, tmysqlconnection *connection = nullptr,
             SqlTransaction *transaction = nullptr, QObject *parent = nullptr);

    tmysqlconnection *connection() const { return connection_; }
    void setConnection(tmysqlconnection *c) { connection_ = c; }

    const QString &sql() const { return sql_; }
    void setSql(const QString &sql); // the parameters follow the new text
    SqlParams &params() { return params_; }
    SqlParam &paramByName(const QString &name); // raises naming dataset and parameter
    void setParam(const QString &name, const QVariant &value) { paramByName(name).setValue(value); }
    QVariant paramValue(const QString &name) { return paramByName(name).value; }

    // A condition added to the statement's WHERE clause while filtered.
    const QString &filterText() const { return filtertext_; }
    void setFilterText(const QString &condition) { filtertext_ = condition; }
    // The statement as it is sent: filter added, parameters written in.
    QByteArray statementText() const;

    // Writing. Without texts, statements are generated for the update
    // table (by default the one table the result's columns come from) with
    // the key fields (by default its primary key).
    void setUpdateTable(const QString &table) { updatetable_ = table; }
    const QString &updateTable() const { return updatetable_; }
    void setKeyFields(const QString &names) { keyfields_ = names; }
    // Generated updates write only the columns whose values were changed
    // (the others keep what the database holds, whoever wrote it meanwhile).
    void setUpdateChangedOnly(bool on) { changedonly_ = on; }
    bool updateChangedOnly() const { return changedonly_; }
    void setInsertSql(const QString &s) { insertsql_ = s; }
    void setUpdateSql(const QString &s) { updatesql_ = s; }
    void setDeleteSql(const QString &s) { deletesql_ = s; }

    void setMemoAsString(bool on) { memoasstring_ = on; }

    // Rows inserted together are written by one statement (the server gives
    // their keys in order, as it does when the auto-increment lock mode is
    // not interleaved); a run it cannot write so goes row by row.
    void setBatchInserts(bool on) { batchinserts_ = on; }
    bool batchInserts() const { return batchinserts_; }

    // Runs the statement without reading rows; returns the affected rows.
    qint64 execSql();
    quint64 lastInsertId() const { return lastinsertid_; }
    const QString &autoIncField() const { return autoinc_; }

protected:
    void doOpen() override;
    void applyRecord(Record &rec, ChangeKind kind) override;
    bool applyInserts(const std::vector<Record *> &recs) override;
    bool tracksChanges() const override { return true; }

private:
    QString writeTable() const;
    void bindKeys(const std::vector<FieldDef> &defs);
    QByteArray generated(const Record &rec, ChangeKind kind) const;
    QByteArray fromText(const QString &text, const Record &rec, ChangeKind kind) const;
    // Each reference of a parsed text: the field whose value it takes (its
    // value before the edit for an "old_" name), or none for a parameter.
    struct tref {
        Field *field;
        bool old;
    };
    std::vector<tref> resolveRefs(const ParsedSql &parsed) const;
    QByteArray fromParsed(const ParsedSql &parsed, const std::vector<tref> &refs, const Record &rec) const;
    const SqlParam *lookupParam(const QString &name) const;
    void requireConnection() const;
    Field *insertKey() const; // the key an insert id goes into, if any

    tmysqlconnection *connection_;
    QString sql_;
    SqlParams params_;
    QString filtertext_;
    QString updatetable_, keyfields_;
    QString insertsql_, updatesql_, deletesql_;
    bool memoasstring_ = false;
    bool changedonly_ = false;
    bool batchinserts_ = false;
    // the step between the keys the server gives one statement's rows; -1:
    // they need not follow each other (rows go one by one); 0: not read yet
    int autoincstep_ = 0;
    quint64 lastinsertid_ = 0;
    QString autoinc_;
    // The last result's description and how the fields were bound to it:
    // a result of the same shape (the statement opened again) over the same
    // fields, keys and update table binds alike, so it is not done again.
    struct tbinding {
        QByteArray shape;
        std::vector<FieldDef> defs;
        QString autoinc, keyfields, updatetable;
        std::vector<Field *> fields;
        std::vector<std::pair<int, int>> map; // field number -> result column
    };
    tbinding binding_;
};

// The text with the condition added to its top-level WHERE clause
// ("where (cond) and (old conditions)"), or a WHERE clause placed before
// GROUP BY, HAVING, ORDER BY or LIMIT. Quotes are read as the session
// reads them: backslashescapes false under NO_BACKSLASH_ESCAPES.
QString addWhereCondition(const QString &sql, const QString &condition, bool backslashescapes = true);

} // namespace kit
