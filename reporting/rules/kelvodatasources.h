// The list of datasources whose fields expressions and reports may use.
//
// The expression language sees a dataset only through EvalDataset: named
// fields with values in the current record, and a walk over the records for
// the look-up and sum functions. The kit's datasets are adapted to it.
#pragma once

#include "reporting/rules/evalvalue.h"
#include "reporting/rules/kelvoevaluatortype.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace rules {

class EvalDataset
{
public:
    virtual ~EvalDataset() = default;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    // The field's value in the current record (Null for an empty field).
    virtual EvalValue fieldValue(int field) const = 0;
    // Records that pass the dataset's filter, and reading them by position
    // without moving the current record.
    virtual int recordCount() const = 0;
    virtual EvalValue recordValue(int record, int field) const = 0;
    // Makes the given record the current one.
    virtual void setCurrentRecord(int record) = 0;

    // Case-insensitive field index; -1 when there is none.
    virtual int fieldIndex(const QString &name) const;
};

// A named link to a dataset (the window's datasource component).
class EvalDataSource
{
public:
    virtual ~EvalDataSource() = default;
    virtual QString name() const = 0;
    virtual EvalDataset *dataset() const = 0;  // none while unassigned
};

class tdatasourceitem
{
public:
    EvalDataSource *datasource() const { return m_datasource; }
    void setdatasource(EvalDataSource *source)
    {
        if (source != m_datasource)
            m_datasource = source;
    }

private:
    EvalDataSource *m_datasource = nullptr;
};

class tkelvodatasources : public QObject
{
    Q_OBJECT
public:
    explicit tkelvodatasources(QObject *owner = nullptr);

    // The entries (the published `datasource` property).
    std::vector<tdatasourceitem> &items() { return m_items; }
    const std::vector<tdatasourceitem> &items() const { return m_items; }
    void setdatasources(const std::vector<EvalDataSource *> &sources);
    void adddatasource(EvalDataSource *source);
    int count() const { return int(m_items.size()); }

    EvalDataSource *findsourcedatasource(const QString &name) const;
    // The shared field identifier bound to the field, or none. It stays
    // valid only until the next look-up.
    tidenfield *findsourcefield(const QString &fieldName);
    // Raises the dataset's field-not-found error when the named datasource
    // has no such field.
    tidenfield *findsourcefield(const QString &datasourceName, const QString &fieldName);
    // The dataset and field index (no identifier); false when no entry
    // matches. Raises the field-not-found error like findsourcefield.
    bool getfield(const QString &datasourceName, const QString &fieldName, EvalDataset *&dataset,
                  int &field) const;
    void lookupsourcefield(const QString &datasourceName, const QString &keyField, EvalValue &result,
                           const QString &returnField, const EvalValue &keyValues);
    void sumsourcefield(const QString &datasourceName, const QString &fieldName, EvalValue &result);
    void listsourcefields(QStringList &list) const;

    // Names are compared after lower-casing A to Z only.
    static bool samename(const QString &a, const QString &b);
    [[noreturn]] static void fieldnotfound(const QString &fieldName);

private:
    EvalDataSource *entryFor(const QString &datasourceName, bool firstWhenEmpty) const;
    // The dataset of that entry when it holds records.
    EvalDataset *recordsFor(const QString &datasourceName) const;

    std::vector<tdatasourceitem> m_items;
    tidenfield m_fieldidentifier;
};

}  // namespace rules
