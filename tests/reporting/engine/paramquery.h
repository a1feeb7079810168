// A detail query for the report tests: a query with one parameter whose
// records are the rows of a table in memory whose first column equals the
// parameter's value.
#pragma once

#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvodatasource.h"

#include <QVariantList>

namespace enginetest {

class ParamQuery : public kit::SqlQuery
{
public:
    ParamQuery(const QString &name, const QString &param, const QStringList &fields) : kit::SqlQuery(name)
    {
        setSql(QStringLiteral("select * from t where k = :") + param);
        m_param = param;
        addField(fields[0], kit::FieldType::String, 40);
        for (int i = 1; i < fields.size(); ++i)
            addField(fields[i], i == fields.size() - 1 ? kit::FieldType::Integer : kit::FieldType::String, 40);
    }
    void addrow(const QVariantList &values) { m_rows.push_back(values); }
    int opens = 0;

protected:
    void doOpen() override
    {
        ++opens;
        const QVariant key = paramValue(m_param);
        for (const QVariantList &row : m_rows) {
            if (row[0].toString() != key.toString())
                continue;
            Record &r = appendLoaded();
            for (int i = 0; i < row.size() && i < fieldCount(); ++i)
                recordValues(r)[size_t(i)] = row[i];
        }
    }

private:
    QString m_param;
    std::vector<QVariantList> m_rows;
};

}  // namespace enginetest
