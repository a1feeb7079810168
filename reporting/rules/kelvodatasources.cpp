/*
 * Keeps an ordered list of data sources and resolves field names against it for expressions.
 * Searches run in list order and skip entries without a source, so the first match wins when names
 * repeat. Field searches hand out one shared identifier object, rebound on each hit, while lookup
 * and sum read the records of a single chosen dataset. An unknown source gives a null, false or
 * default result, but a field missing from a named source raises EvalDataError.
 */
#include "reporting/rules/kelvodatasources.h"

namespace rules {

namespace {
QChar lowerAscii(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') ? QChar(u + 32) : c;
}

// Null and empty values match nothing, not even each other, so a blank lookup key finds no record.
bool exactlyEqual(const EvalValue &a, const EvalValue &b)
{
    // The key must equal exactly: texts case-sensitive and whole, numbers
    // by value.
    if (a.isNull() || b.isNull() || a.isEmpty() || b.isEmpty())
        return false;
    if (a.isText() && b.isText())
        return a.rawText() == b.rawText();
    try {
        return vareq(a, b).rawBool();
    } catch (const EvalError &) {
        // Values that cannot be compared count as different, so one odd record does not abort a
        // whole lookup.
        return false;
    }
}
}  // namespace

int EvalDataset::fieldIndex(const QString &name) const
{
    const int n = fieldCount();
    for (int i = 0; i < n; ++i)
        if (tkelvodatasources::samename(fieldName(i), name))
            return i;
    return -1;
}

tkelvodatasources::tkelvodatasources(QObject *owner) : QObject(owner) {}

// Folds only A to Z: 'A' (65) becomes 'a' (97), while accented letters must match exactly.
bool tkelvodatasources::samename(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Always throws; callers rely on that and use the field index afterwards without another check.
void tkelvodatasources::fieldnotfound(const QString &fieldName)
{
    throw EvalDataError(QStringLiteral("Field not found : '%1'").arg(fieldName));
}

void tkelvodatasources::setdatasources(const std::vector<EvalDataSource *> &sources)
{
    m_items.clear();
    for (EvalDataSource *s : sources)
        adddatasource(s);
}

void tkelvodatasources::adddatasource(EvalDataSource *source)
{
    tdatasourceitem item;
    item.setdatasource(source);
    m_items.push_back(item);
}

EvalDataSource *tkelvodatasources::findsourcedatasource(const QString &name) const
{
    for (const tdatasourceitem &item : m_items)
        if (item.datasource() && samename(item.datasource()->name(), name))
            return item.datasource();
    return nullptr;
}

// The returned pointer refers to a member that the next successful search rebinds, so use it
// before searching again.
tidenfield *tkelvodatasources::findsourcefield(const QString &fieldName)
{
    for (const tdatasourceitem &item : m_items) {
        EvalDataSource *s = item.datasource();
        EvalDataset *ds = s ? s->dataset() : nullptr;
        if (!ds)
            continue;
        const int f = ds->fieldIndex(fieldName);
        if (f >= 0) {
            m_fieldidentifier.bind(ds, f);
            return &m_fieldidentifier;
        }
    }
    return nullptr;
}

tidenfield *tkelvodatasources::findsourcefield(const QString &datasourceName, const QString &fieldName)
{
    EvalDataset *ds = nullptr;
    int f = -1;
    if (!getfield(datasourceName, fieldName, ds, f))
        return nullptr;
    m_fieldidentifier.bind(ds, f);
    return &m_fieldidentifier;
}

bool tkelvodatasources::getfield(const QString &datasourceName, const QString &fieldName, EvalDataset *&dataset,
                                 int &field) const
{
    for (const tdatasourceitem &item : m_items) {
        EvalDataSource *s = item.datasource();
        if (!s || !s->dataset() || !samename(s->name(), datasourceName))
            continue;
        field = s->dataset()->fieldIndex(fieldName);
        // The first source of that name with a dataset decides; a later one with the same name is
        // not tried.
        if (field < 0)
            fieldnotfound(fieldName);
        dataset = s->dataset();
        return true;
    }
    return false;
}

EvalDataSource *tkelvodatasources::entryFor(const QString &datasourceName, bool firstWhenEmpty) const
{
    for (const tdatasourceitem &item : m_items) {
        EvalDataSource *s = item.datasource();
        if (!s || !s->dataset())
            continue;
        if ((firstWhenEmpty && datasourceName.isEmpty()) || samename(s->name(), datasourceName))
            return s;
    }
    return nullptr;
}

EvalDataset *tkelvodatasources::recordsFor(const QString &datasourceName) const
{
    EvalDataSource *s = entryFor(datasourceName, true);
    // A chosen dataset without records yields null; the search does not move on to another source.
    if (!s || s->dataset()->recordCount() == 0)
        return nullptr;
    return s->dataset();
}

void tkelvodatasources::lookupsourcefield(const QString &datasourceName, const QString &keyField, EvalValue &result,
                                          const QString &returnField, const EvalValue &keyValues)
{
    // Cleared first, so the caller gets a default value when there are no records or no key
    // matches. With no records, the field names are not checked either.
    result = EvalValue();
    EvalDataset *ds = recordsFor(datasourceName);
    if (!ds)
        return;
    const int n = ds->recordCount();
    const int key = ds->fieldIndex(keyField);
    if (key < 0)
        fieldnotfound(keyField);
    const int ret = ds->fieldIndex(returnField);
    if (ret < 0)
        fieldnotfound(returnField);
    for (int r = 0; r < n; ++r) {
        if (exactlyEqual(ds->recordValue(r, key), keyValues)) {
            // fieldValue reads the current record, so the dataset must be moved first. It stays on
            // the matched record afterwards.
            ds->setCurrentRecord(r);
            result = ds->fieldValue(ret);
            return;
        }
    }
}

void tkelvodatasources::sumsourcefield(const QString &datasourceName, const QString &fieldName, EvalValue &result)
{
    result = EvalValue();
    EvalDataset *ds = recordsFor(datasourceName);
    if (!ds)
        return;
    const int n = ds->recordCount();
    const int f = ds->fieldIndex(fieldName);
    if (f < 0)
        fieldnotfound(fieldName);
    double sum = 0;
    for (int r = 0; r < n; ++r) {
        const EvalValue v = ds->recordValue(r, f);
        // Blanks are skipped: 2.5, null and 4 give 6.5. If every record is blank the result is a
        // real 0, unlike the default value left when there are no records.
        if (v.isNull() || v.isEmpty())
            continue;
        sum += v.toDouble();
    }
    result = EvalValue::real(sum);
}

void tkelvodatasources::listsourcefields(QStringList &list) const
{
    list.clear();
    // Counts entries, not datasets: with two entries, names keep the source prefix even if one has
    // no dataset.
    const bool single = m_items.size() == 1;
    for (const tdatasourceitem &item : m_items) {
        EvalDataSource *s = item.datasource();
        EvalDataset *ds = s ? s->dataset() : nullptr;
        if (!ds)
            continue;
        for (int i = 0; i < ds->fieldCount(); ++i)
            list << (single ? ds->fieldName(i) : s->name() + '.' + ds->fieldName(i));
    }
}

}  // namespace rules
