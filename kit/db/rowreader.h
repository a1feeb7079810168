#pragma once
// The rows of one statement read straight from the client library, column
// by position: for the reads of many rows of few columns, where a data
// set's fields cost more than the statement.
#include "kit/db/mysqlapi.h"
#include "kit/db/mysqlconnection.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <charconv>

namespace kit {

class RowReader {
public:
    RowReader(tmysqlconnection &c, const QByteArray &sql) : res_(c.execute(sql, true).result) {}
    // rows already read (readtwo()), owned from here
    explicit RowReader(MYSQL_RES *res) : res_(res) {}
    ~RowReader()
    {
        if (res_)
            mysqlapi().mysql_free_result(res_);
    }
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;
    bool next()
    {
        if (!res_)
            return false;
        const auto &api = mysqlapi();
        row_ = api.mysql_fetch_row(res_);
        if (!row_)
            return false;
        len_ = api.mysql_fetch_lengths(res_);
        return true;
    }
    bool null(int i) const { return row_[i] == nullptr; }
    QString text(int i) const { return row_[i] ? QString::fromUtf8(row_[i], static_cast<qsizetype>(len_[i])) : QString(); }
    QByteArray raw(int i) const { return row_[i] ? QByteArray(row_[i], static_cast<qsizetype>(len_[i])) : QByteArray(); }
    // The column's bytes as the client library holds them, until next().
    QByteArrayView view(int i) const
    {
        return row_[i] ? QByteArrayView(row_[i], static_cast<qsizetype>(len_[i])) : QByteArrayView();
    }
    double real(int i) const
    {
        double v = 0;
        if (row_[i])
            std::from_chars(row_[i], row_[i] + len_[i], v);
        return v;
    }
    qint64 integer(int i) const
    {
        qint64 v = 0;
        if (row_[i])
            std::from_chars(row_[i], row_[i] + len_[i], v);
        return v;
    }
    QDateTime datetime(int i) const
    {
        if (!row_[i])
            return {};
        return QDateTime::fromString(QString::fromLatin1(row_[i], static_cast<qsizetype>(len_[i])).left(19),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

private:
    MYSQL_RES *res_ = nullptr;
    MYSQL_ROW row_ = nullptr;
    unsigned long *len_ = nullptr;
};

} // namespace kit
