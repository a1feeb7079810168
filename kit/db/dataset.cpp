/*
 * Keeps a result in memory and gives it a cursor, an edit buffer, a filter, sorting and a log of
 * changes to be written later. open() has the subclass fill records_, and rebuildView() derives
 * view_ from it, which the cursor, searches and display use. Edits and inserts live in buffer_
 * until post() moves them into a record; applyUpdates() then writes changed records through the
 * subclass. A Row entry names either a Record or a row of the retained result, which gets a Record
 * once something has to change, sort or evaluate it.
 */
#include "kit/db/dataset.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqltransaction.h"

#include <QHash>

#include <algorithm>

namespace kit {

namespace {
const QVariant &nullValue()
{
    // One lasting object, because cell() and oldCell() return references and need something to
    // refer to when there is no value.
    static const QVariant v;
    return v;
}

} // namespace

DataSet::DataSet(const QString &name, QObject *parent) : QObject(parent) { setObjectName(name); }

DataSet::~DataSet()
{
    // The transaction was given this pointer by setTransaction() and has to drop it before the
    // object is gone.
    if (transaction_)
        transaction_->removeDataSet(this);
}

void DataSet::fail(const QString &what) const { throw DataSetError(name() + QStringLiteral(": ") + what); }

void DataSet::checkActive(const char *op) const
{
    if (!active())
        fail(QStringLiteral("cannot %1 a closed dataset").arg(QLatin1String(op)));
}

// ---- fields ---------------------------------------------------------------

Field *DataSet::addField(const QString &fname, FieldType type, int size)
{
    if (active())
        fail(QStringLiteral("cannot add field '%1' while open").arg(fname));
    if (findField(fname))
        fail(QStringLiteral("field '%1' already exists").arg(fname));
    owned_.push_back(std::make_unique<Field>(this, fname, type, size, FieldKind::Data));
    Field *f = owned_.back().get();
    // A persistent field outlives the result it was bound to, and bindFields() fails when a result
    // lacks its column.
    f->persistent_ = true;
    f->index_ = static_cast<int>(fields_.size());
    fields_.push_back(f);
    return f;
}

Field *DataSet::addCalcField(const QString &fname, FieldType type, int size)
{
    if (active())
        fail(QStringLiteral("cannot add field '%1' while open").arg(fname));
    if (findField(fname))
        fail(QStringLiteral("field '%1' already exists").arg(fname));
    owned_.push_back(std::make_unique<Field>(this, fname, type, size, FieldKind::Calculated));
    Field *f = owned_.back().get();
    f->persistent_ = true;
    f->index_ = static_cast<int>(fields_.size());
    fields_.push_back(f);
    hascalc_ = true;
    return f;
}

Field *DataSet::findField(const QString &fname) const
{
    for (Field *f : fields_)
        if (f->name_.compare(fname, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

Field *DataSet::fieldByName(const QString &fname) const
{
    Field *f = findField(fname);
    if (!f)
        fail(QStringLiteral("field '%1' not found").arg(fname));
    return f;
}

// Matches result columns to existing fields without regard to case, makes fields for new columns,
// and puts the data fields in column order with the calculated ones behind them. A result with
// columns b and a plus a calculated field c gives the indexes b 0, a 1, c 2. A field that keeps
// its column stays the same object, so a pointer to it is still good after a reopen.
void DataSet::bindFields(const std::vector<FieldDef> &defs)
{
    std::vector<Field *> out;
    std::vector<Field *> calc;
    // the fields by name (without case), the first of a name as findField
    // finds it
    QHash<QString, Field *> byname;
    byname.reserve(static_cast<qsizetype>(fields_.size()));
    // Walked backwards so that the first field of a name is inserted last and replaces the others
    // in the hash.
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
        (*it)->bound_ = false;
        byname.insert(foldedFieldName((*it)->name_), *it);
    }
    for (const FieldDef &d : defs) {
        Field *f = byname.value(foldedFieldName(d.name));
        if (f && f->calculated())
            fail(QStringLiteral("calculated field '%1' is also a column of the result").arg(d.name));
        if (!f) {
            owned_.push_back(std::make_unique<Field>(this, d.name, d.type, d.size, FieldKind::Data));
            f = owned_.back().get();
        }
        if (std::find(out.begin(), out.end(), f) != out.end())
            continue; // the same name twice: the first column wins
        f->type_ = d.type;
        f->size_ = d.size;
        f->precision_ = d.precision;
        f->scale_ = d.scale;
        f->origintable_ = d.orgtable;
        f->origincolumn_ = d.orgname;
        f->bound_ = true;
        out.push_back(f);
    }
    for (Field *f : fields_) {
        if (f->calculated()) {
            f->bound_ = true;
            calc.push_back(f);
        } else if (!f->bound_ && f->persistent_) {
            fail(QStringLiteral("field '%1' not found in the result").arg(f->name_));
        }
    }
    // Fields made for an earlier result that this one lacks go away.
    std::vector<std::unique_ptr<Field>> keep;
    for (auto &f : owned_)
        if (f->bound_ || f->persistent_)
            keep.push_back(std::move(f));
    owned_ = std::move(keep);
    out.insert(out.end(), calc.begin(), calc.end());
    // fields_ holds plain pointers into owned_, so it has to be replaced now that the unbound
    // fields are destroyed.
    fields_ = out;
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->index_ = static_cast<int>(i);
    hascalc_ = !calc.empty();
}

// ---- values ---------------------------------------------------------------

DataSet::Record *DataSet::peekRecord(Row e) const
{
    // A record's address never has the lowest bit set: that bit tags row numbers.
    static_assert(alignof(Record) >= 2);
    if (!isRawRow(e))
        return reinterpret_cast<Record *>(e);
    // Looks without creating: null means the row exists as result text alone and so can't have
    // been changed.
    return raw_->recs.empty() ? nullptr : raw_->recs[rawIndex(e)];
}

// Makes the record of a result row on first demand and returns the same one from then on. The
// entry itself is not rewritten, so records_ and view_ may name one row in two ways, by number and
// by address; compare entries with sameRow(), not with ==. The values are not converted yet:
// rawrow tells materialize() which row to read.
DataSet::Record *DataSet::recordOf(Row e) const
{
    if (!isRawRow(e))
        return reinterpret_cast<Record *>(e);
    const size_t k = rawIndex(e);
    if (raw_->recs.empty())
        raw_->recs.assign(raw_->rows.size(), nullptr);
    Record *&r = raw_->recs[k];
    if (!r) {
        r = const_cast<DataSet *>(this)->newRecord().release();
        r->id = raw_->firstid + static_cast<Bookmark>(k);
        r->rawrow = static_cast<int>(k);
    }
    return r;
}

// A result row's id is computed, and recordOf() gives its record the same number, so a bookmark
// holds when the row gets a record. With firstid 11, row index 2 has id 13 either way.
Bookmark DataSet::rowId(Row e) const
{
    if (!isRawRow(e))
        return reinterpret_cast<const Record *>(e)->id;
    return raw_->firstid + static_cast<Bookmark>(rawIndex(e));
}

bool DataSet::sameRow(Row a, Row b) const
{
    if (a == b)
        return true;
    const Record *r = peekRecord(a);
    return r && r == peekRecord(b);
}

DataSet::Record *DataSet::currentRecord() const
{
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size()))
        return nullptr;
    return recordOf(view_[static_cast<size_t>(cur_)]);
}

// For a row without a record the reference points into a cache of one row: asking for another such
// row overwrites it. Copy the values before reading a second row.
const DataSet::Values &DataSet::rowValues(Row e) const
{
    if (Record *r = peekRecord(e)) {
        materialize(*r);
        return r->values;
    }
    if (rowcache_ != e) {
        // Emptied first, so a conversion that throws doesn't leave half-filled values marked as
        // this row's.
        rowcache_ = 0;
        convertRow(rawIndex(e), rowcachevals_);
        rowcache_ = e;
    }
    return rowcachevals_;
}

QVariant DataSet::rowValue(Row e, int field) const
{
    const size_t f = static_cast<size_t>(field);
    // Converts the one column asked for and leaves the row cache alone, so reading single cells of
    // many rows costs no full conversions.
    if (!peekRecord(e)) {
        const RawRows &raw = *raw_;
        QVariant v;
        if (f < raw.fielddef.size() && raw.fielddef[f] >= 0) {
            const FieldDef &def = raw.defs[static_cast<size_t>(raw.fielddef[f])];
            const RawRows &r = rawRow(rawIndex(e));
            convertColumnText(r.row[def.column], r.lens[def.column], def, v);
        }
        return v;
    }
    const Values &vals = rowValues(e);
    return f < vals.size() ? vals[f] : QVariant();
}

// Picks the source by precedence: the record being evaluated, then the edit buffer, then the row
// under the cursor. The evaluated record comes first because filter and calculation handlers run
// for rows where the cursor does not stand. The reference is as short-lived as that of
// rowValues().
const QVariant &DataSet::cell(int field) const
{
    const size_t i = static_cast<size_t>(field);
    if (evalrec_)
        return i < evalrec_->size() ? (*evalrec_)[i] : nullValue();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return buffer_[i];
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size()))
        return nullValue();
    const Values &v = rowValues(view_[static_cast<size_t>(cur_)]);
    return i < v.size() ? v[i] : nullValue();
}

const QVariant &DataSet::oldCell(int field) const
{
    if (state_ == DataSetState::Insert)
        return nullValue();
    const size_t i = static_cast<size_t>(field);
    if (state_ != DataSetState::Edit) {
        // a row without a record was never changed: its old values are its values
        if (cur_ < 0 || cur_ >= static_cast<int>(view_.size()))
            return nullValue();
        const Row e = view_[static_cast<size_t>(cur_)];
        if (!peekRecord(e))
            return rowValues(e)[i];
    }
    Record *r = state_ == DataSetState::Edit ? editrec_ : currentRecord();
    if (!r)
        return nullValue();
    materialize(*r);
    // old is filled at the first tracked change, so while it is empty the record's values are also
    // its old values.
    if (!r->old.empty())
        return r->old[i];
    return r->values[i];
}

void DataSet::setCell(Field &f, const QVariant &v)
{
    const size_t i = static_cast<size_t>(f.index_);
    // During an evaluation the value goes straight into the evaluated record: no signal, no
    // modified mark, and calculated fields alone may be set.
    if (evalrec_) {
        if (!f.calculated())
            fail(QStringLiteral("field '%1' can not be set while calculating fields").arg(f.name_));
        (*evalrec_)[i] = v;
        return;
    }
    if (!editing())
        fail(QStringLiteral("dataset is not in edit or insert mode (field '%1')").arg(f.name_));
    // Stored before onchange runs, so the handler reads the new value. It may set further fields,
    // which come back through here; the calculated fields follow afterwards and see those too.
    buffer_[i] = v;
    modified_ = true;
    if (f.onchange)
        f.onchange(f);
    if (hascalc_ && !f.calculated())
        computeCalc(buffer_);
    if (!controlsoff_) {
        emit fieldValueChanged(&f);
        emit rowChanged(currentDisplayRow());
    }
}

void DataSet::computeCalc(Values &values)
{
    if (!hascalc_ || !OnCalcFields)
        return;
    // Put back on both ways out; otherwise cell() would go on reading this record after the
    // handler has finished or thrown.
    Values *saved = evalrec_;
    evalrec_ = &values;
    // Cleared first, so a field the handler doesn't set ends up empty instead of keeping its
    // former value.
    for (Field *f : fields_)
        if (f->calculated())
            values[static_cast<size_t>(f->index_)] = QVariant();
    try {
        OnCalcFields(*this);
    } catch (...) {
        evalrec_ = saved;
        throw;
    }
    evalrec_ = saved;
}

// ---- open and close -------------------------------------------------------

DataSet::RecordPtr DataSet::newRecord()
{
    // Records come from blocks of 1024 that don't move, because Row entries hold their addresses.
    // 2500 records take three blocks. The memory goes back when open() or close() clears the pool,
    // not when a single record is dropped.
    constexpr size_t kBlock = 1024;
    if (pool_.empty() || poolused_ == kBlock) {
        pool_.push_back(std::make_unique<Record[]>(kBlock));
        poolused_ = 0;
    }
    return RecordPtr(&pool_.back()[poolused_++], RecordDeleter{true});
}

DataSet::Record &DataSet::appendLoaded()
{
    Record *r = newRecord().release();
    // One slot for each field, so the fields have to be bound before rows are added. view_ is left
    // alone; open() builds it after the load.
    r->values.resize(static_cast<qsizetype>(fields_.size()));
    r->id = ++nextid_;
    records_.push_back(rowOf(r));
    return *r;
}

void DataSet::open()
{
    if (active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    // What refers to records is emptied before the pool that holds them. If doOpen() throws, the
    // dataset stays inactive, since state_ changes further down.
    records_.clear();
    view_.clear();
    deleted_.clear();
    applied_.clear();
    raw_.reset();
    rowcache_ = 0;
    pool_.clear();
    poolused_ = 0;
    doOpen();
    if (reverseloaded_)
        std::reverse(records_.begin(), records_.end());
    hascalc_ = false;
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->index_ = static_cast<int>(i);
        if (fields_[i]->calculated())
            hascalc_ = true;
    }
    if (hascalc_ && OnCalcFields) {
        for (Row &e : records_) {
            // A calculation needs the complete row, so with a handler set the whole result is
            // converted at this point.
            Record *r = recordOf(e);
            materialize(*r);
            computeCalc(r->values);
        }
    }
    state_ = DataSetState::Browse;
    rebuildView(0);
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    // True for an empty result alone, so a loop that runs until the end is reached does nothing
    // there and visits a single row once.
    eof_ = view_.empty();
    emitReset();
    emit opened();
    emit stateChanged();
    if (AfterOpen)
        AfterOpen(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::close()
{
    if (!active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    // BeforeClose has run while the rows were still readable. A handler that wants an open edit
    // kept has to post it there, because buffer_ is discarded below without a post.
    doClose();
    state_ = DataSetState::Inactive;
    buffer_.clear();
    editrec_ = nullptr;
    modified_ = false;
    view_.clear();
    records_.clear();
    deleted_.clear();
    applied_.clear();
    raw_.reset();
    rowcache_ = 0;
    rowcachevals_.clear();
    pool_.clear();
    poolused_ = 0;
    cur_ = -1;
    bof_ = eof_ = true;
    emitReset();
    emit closed();
    emit stateChanged();
    if (AfterClose)
        AfterClose(*this);
}

void DataSet::refresh()
{
    checkActive("refresh");
    // Comes before the test for pending updates because it may post an edit, which can itself
    // leave an update pending.
    checkBrowseMode();
    if (updatesPending())
        fail(QStringLiteral("cannot refresh with changes that are not applied"));
    // Stay on the record with the same key values, else on the same number.
    std::vector<Field *> keys;
    for (Field *f : fields_)
        if (f->inKey())
            keys.push_back(f);
    // Read now, as close() discards the rows the values come from.
    QVariantList keyvals;
    for (Field *f : keys)
        keyvals << f->value();
    const int recno = recNo();
    close();
    open();
    if (!keys.empty() && !keyvals.isEmpty()) {
        QStringList names;
        for (Field *f : keys)
            names << f->name();
        if (locate(names.join(QLatin1Char(';')), keyvals))
            return;
    }
    // The key row is gone or there is no key: a cursor on record 8 goes to record 5 when five rows
    // are left.
    if (recno > 0)
        setRecNo(std::min(recno, recordCount()));
}

// ---- view: filter and index ----------------------------------------------

void DataSet::emitReset()
{
    if (!controlsoff_)
        emit layoutReset();
}

int DataSet::viewPos(const Record *r) const
{
    const auto holds = [this, r](size_t i) {
        // After a sort view_ holds the record's address, before it perhaps the row number, so both
        // forms are tried.
        return view_[i] == rowOf(const_cast<Record *>(r)) || peekRecord(view_[i]) == r;
    };
    // mostly the record is where the cursor stands (a post without a sort)
    if (cur_ >= 0 && static_cast<size_t>(cur_) < view_.size() && holds(static_cast<size_t>(cur_)))
        return cur_;
    for (size_t i = 0; i < view_.size(); ++i)
        if (holds(i))
            return static_cast<int>(i);
    return -1;
}

void DataSet::sortView()
{
    if (activeindex_ < 0)
        return;
    const LocalIndex &ix = indexes_[static_cast<size_t>(activeindex_)];
    std::vector<int> cols;
    for (const QString &n : ix.fields)
        cols.push_back(fieldByName(n)->index_);
    const bool ci = ix.caseInsensitive, desc = descending_;
    // Sorting needs every value: the rows become records.
    for (Row &e : view_) {
        Record *r = recordOf(e);
        materialize(*r);
        // The address replaces the row number so that the comparison can cast an entry directly.
        // records_ keeps the load order, which is how switching the index off brings that order
        // back.
        e = rowOf(r);
    }
    std::stable_sort(view_.begin(), view_.end(), [&](Row ea, Row eb) {
        const Record *a = reinterpret_cast<const Record *>(ea), *b = reinterpret_cast<const Record *>(eb);
        for (int c : cols) {
            const int r = compareFieldValues(a->values[static_cast<size_t>(c)],
                                             b->values[static_cast<size_t>(c)], ci);
            // The first field that differs decides. Rows equal in all the fields compare as false
            // in both directions, so the stable sort leaves them in record order even when
            // descending.
            if (r != 0)
                return desc ? r > 0 : r < 0;
        }
        return false;
    });
}

// Derives the view from records_ through filter and sort, and puts the cursor on the row with the
// id keep. When that row was filtered out, or keep is 0, the cursor goes to the first row. bof_
// and eof_ are not touched and nothing is emitted; both are left to the caller.
void DataSet::rebuildView(Bookmark keep)
{
    view_.clear();
    view_.reserve(records_.size());
    for (Row e : records_) {
        if (filtered_ && OnFilterRecord) {
            bool accept = true;
            Values *saved = evalrec_;
            // The handler reads fields through evalrec_, which needs converted values, so
            // filtering gives each tested row a record.
            Record *r = recordOf(e);
            materialize(*r);
            evalrec_ = &r->values;
            try {
                OnFilterRecord(*this, accept);
            } catch (...) {
                evalrec_ = saved;
                throw;
            }
            evalrec_ = saved;
            if (!accept)
                continue;
        }
        view_.push_back(e);
    }
    sortView();
    cur_ = view_.empty() ? -1 : 0;
    if (keep) {
        for (size_t i = 0; i < view_.size(); ++i)
            if (rowId(view_[i]) == keep)
                cur_ = static_cast<int>(i);
    }
}

void DataSet::setFiltered(bool on)
{
    if (filtered_ == on)
        return;
    filtered_ = on;
    if (active())
        refilter();
}

void DataSet::refilter()
{
    checkActive("filter");
    checkBrowseMode();
    // The argument is worked out before the call, while view_ still holds the old rows.
    rebuildView(bookmark());
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    emitReset();
    if (AfterScroll)
        AfterScroll(*this);
}

int DataSet::addIndex(const LocalIndex &index)
{
    indexes_.push_back(index);
    return static_cast<int>(indexes_.size()) - 1;
}

void DataSet::setActiveIndex(int number, bool descending)
{
    if (number >= static_cast<int>(indexes_.size()) || number < -1)
        fail(QStringLiteral("local index %1 does not exist").arg(number));
    // The number is the one addIndex() returned; -1 turns sorting off.
    activeindex_ = number;
    descending_ = descending;
    if (!active())
        return;
    checkBrowseMode();
    rebuildView(bookmark());
    emitReset();
    if (!controlsoff_)
        emit currentRowChanged(cur_);
}

// ---- navigation -----------------------------------------------------------

void DataSet::checkBrowseMode()
{
    if (!editing())
        return;
    // Changed data is posted and an untouched edit or insert is dropped. When post() throws, the
    // calling method is left before it has moved the cursor.
    if (modified_)
        post();
    else
        cancel();
}

// Callers set bof_ and eof_ first, so both scroll handlers already see the new flags, while
// BeforeScroll still finds the cursor on the old row. The handlers run even when the row stays the
// same; the signal is sent on a real change alone.
void DataSet::scrollTo(int pos)
{
    if (BeforeScroll)
        BeforeScroll(*this);
    const int old = cur_;
    cur_ = pos;
    if (old != cur_ && !controlsoff_)
        emit currentRowChanged(cur_);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::first()
{
    checkActive("move in");
    checkBrowseMode();
    bof_ = true;
    eof_ = view_.empty();
    scrollTo(view_.empty() ? -1 : 0);
}

void DataSet::last()
{
    checkActive("move in");
    checkBrowseMode();
    eof_ = true;
    bof_ = view_.empty();
    scrollTo(static_cast<int>(view_.size()) - 1);
}

// Moves within the view and returns the signed number of rows actually moved. Standing on the last
// row is not the end: eof_ is set by trying to go past it. With three rows and the cursor at index
// 1, moveBy(5) aims at 6, stops at 2, sets eof_ and returns 1. At index 2, next() returns to the
// same row with eof_ set, which ends a loop after the last row was handled.
int DataSet::moveBy(int distance)
{
    checkActive("move in");
    checkBrowseMode();
    const int n = static_cast<int>(view_.size());
    int target = cur_;
    if (distance > 0) {
        if (eof_ || n == 0) {
            eof_ = true;
            scrollTo(cur_);
            return 0;
        }
        target = cur_ + distance;
        bof_ = false;
        if (target >= n) {
            target = n - 1;
            eof_ = true;
        }
    } else if (distance < 0) {
        if (bof_ || n == 0) {
            bof_ = true;
            scrollTo(cur_);
            return 0;
        }
        target = cur_ + distance;
        eof_ = false;
        if (target < 0) {
            target = 0;
            bof_ = true;
        }
    }
    const int moved = target - cur_;
    scrollTo(target);
    return moved;
}

void DataSet::next() { moveBy(1); }
void DataSet::prior() { moveBy(-1); }

void DataSet::setRecNo(int recno)
{
    checkActive("move in");
    checkBrowseMode();
    if (view_.empty())
        return;
    // Record numbers start at 1 and are clamped: with ten rows, 0 goes to the first and 99 to the
    // tenth.
    const int pos = std::clamp(recno - 1, 0, static_cast<int>(view_.size()) - 1);
    bof_ = pos == 0;
    eof_ = false;
    scrollTo(pos);
}

// True when all given fields agree. The options affect text comparisons alone: with partialKey
// "Me" finds "Meyer", while numbers, dates and null search values must be equal. vals has to be as
// long as fs and already in the fields' types, as locate() prepares it.
bool DataSet::matches(Row e, const std::vector<Field *> &fs, const QVariantList &vals, LocateOptions o) const
{
    const Values &values = rowValues(e);
    for (size_t i = 0; i < fs.size(); ++i) {
        const QVariant &have = values[static_cast<size_t>(fs[i]->index_)];
        const QVariant &want = vals[static_cast<int>(i)];
        const bool text = have.typeId() == QMetaType::QString || fs[i]->type() == FieldType::String ||
                          fs[i]->type() == FieldType::Memo;
        if (text && want.isValid() && !want.isNull()) {
            const QString h = have.toString(), w = want.toString();
            const auto cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (o.partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                return false;
        } else if (compareFieldValues(have, want, false) != 0) {
            return false;
        }
    }
    return true;
}

bool DataSet::locate(const QString &fieldNames, const QVariant &value, LocateOptions o)
{
    return locate(fieldNames, QVariantList{value}, o);
}

// Searches the visible rows from the top, not from the cursor, and stops at the first match. Rows
// hidden by the filter are not found. Without a match the cursor stays where it is, though an edit
// in progress has been posted or cancelled by then.
bool DataSet::locate(const QString &fieldNames, const QVariantList &values, LocateOptions o)
{
    checkActive("search");
    checkBrowseMode();
    std::vector<Field *> fs;
    for (const QString &n : splitFieldNames(fieldNames))
        fs.push_back(fieldByName(n));
    if (fs.empty() || static_cast<int>(fs.size()) != values.size())
        fail(QStringLiteral("locate on '%1' takes %2 values, %3 given")
                 .arg(fieldNames)
                 .arg(fs.size())
                 .arg(values.size()));
    // Converted once here, so the loop over the rows compares values of the same type.
    QVariantList wanted;
    for (size_t i = 0; i < fs.size(); ++i) {
        const QVariant &v = values[static_cast<int>(i)];
        // texts are compared as texts; other types take the field's type
        const bool text = fs[i]->type() == FieldType::String || fs[i]->type() == FieldType::Memo;
        wanted << (text ? QVariant(v.toString()) : fs[i]->coerce(v));
    }
    for (size_t i = 0; i < view_.size(); ++i) {
        if (matches(view_[i], fs, wanted, o)) {
            bof_ = i == 0;
            eof_ = false;
            scrollTo(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

Bookmark DataSet::bookmark() const
{
    // 0 stands for no row, and rebuildView() reads it that way.
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size()))
        return 0;
    return rowId(view_[static_cast<size_t>(cur_)]);
}

bool DataSet::bookmarkValid(Bookmark b) const
{
    for (Row e : view_)
        if (rowId(e) == b)
            return true;
    return false;
}

bool DataSet::gotoBookmark(Bookmark b)
{
    checkActive("move in");
    checkBrowseMode();
    for (size_t i = 0; i < view_.size(); ++i) {
        if (rowId(view_[i]) == b) {
            bof_ = eof_ = false;
            scrollTo(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// ---- editing --------------------------------------------------------------

void DataSet::setState(DataSetState s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

void DataSet::edit()
{
    checkActive("edit");
    if (editing())
        return;
    if (readonly_)
        fail(QStringLiteral("dataset is read-only"));
    if (view_.empty()) {
        insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    // Gives a result row its record now, since post() needs a place to write to.
    editrec_ = currentRecord();
    materialize(*editrec_);
    // The edit works on a copy. The record keeps its values until post(), so cancel() has nothing
    // to undo but the copy.
    buffer_ = editrec_->values;
    modified_ = false;
    setState(DataSetState::Edit);
    if (AfterEdit)
        AfterEdit(*this);
}

// Starts a new row that exists in buffer_ alone; view_ doesn't hold it until post(). insertrow_ is
// where it is displayed: with five rows and the cursor at index 2, insert() gives 2 and append()
// gives 5. Values set by OnNewRecord don't count as changes, so leaving an untouched insert
// cancels it.
void DataSet::beginInsert(bool atEnd)
{
    checkActive("insert into");
    if (readonly_)
        fail(QStringLiteral("dataset is read-only"));
    checkBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    buffer_.clear();
    buffer_.resize(static_cast<qsizetype>(fields_.size()));
    editrec_ = nullptr;
    insertatend_ = atEnd || view_.empty();
    insertrow_ = insertatend_ ? static_cast<int>(view_.size()) : std::max(cur_, 0);
    modified_ = false;
    state_ = DataSetState::Insert;
    if (!controlsoff_) {
        emit rowInserted(insertrow_);
        emit currentRowChanged(insertrow_);
    }
    emit stateChanged();
    if (OnNewRecord)
        OnNewRecord(*this);
    modified_ = false; // defaults are not the user's changes
    if (hascalc_)
        computeCalc(buffer_);
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::insert() { beginInsert(false); }
void DataSet::append() { beginInsert(true); }

// Checks the required fields, moves the buffer into a record, restores browse state and hands over
// to afterChange(). A handler or check that throws before the buffer is moved leaves the edit open
// with what was typed. An empty text counts as missing in a required field.
void DataSet::post()
{
    checkActive("post to");
    if (!editing())
        return;
    if (BeforePost)
        BeforePost(*this);
    for (Field *f : fields_) {
        if (f->required() && !f->calculated()) {
            const QVariant &v = buffer_[static_cast<size_t>(f->index_)];
            if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                fail(QStringLiteral("field '%1' must have a value").arg(f->name_));
        }
    }
    const bool track = tracksChanges();
    Record *rec = nullptr;
    int placed = -1; // where an inserted record stands in the view
    if (state_ == DataSetState::Insert) {
        Record *r = newRecord().release();
        r->values = std::move(buffer_);
        r->id = ++nextid_;
        if (track) {
            r->status = Record::Inserted;
            r->seq = ++nextseq_;
        }
        rec = r;
        // place it in record order before the record it was inserted at
        size_t at = records_.size();
        // With a filter or index the positions in view_ and records_ differ, so the row it was
        // inserted at has to be looked up in records_.
        if (!insertatend_ && insertrow_ < static_cast<int>(view_.size())) {
            const Row before = view_[static_cast<size_t>(insertrow_)];
            for (size_t i = 0; i < records_.size(); ++i)
                if (sameRow(records_[i], before))
                    at = i;
        }
        records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(at), rowOf(r));
        // The filter isn't asked about the new row; it stays visible until the next rebuildView().
        view_.insert(view_.begin() + insertrow_, rowOf(r));
        placed = insertrow_;
        // the new record is the current one: a record before it lifts the
        // list off its start, one after it off its end (a list that was
        // empty and now holds two no longer stands at both ends)
        if (placed > 0)
            bof_ = false;
        if (placed < static_cast<int>(view_.size()) - 1)
            eof_ = false;
    } else {
        rec = editrec_;
        if (modified_) {
            // Taken at the first change alone, so after several posts old still holds the values
            // from before them. A record that is still Inserted stays so: it has to be written as
            // an insert with its latest values.
            if (track && rec->status == Record::Unmodified) {
                rec->old.assign(rec->values.begin(), rec->values.end());
                rec->status = Record::Modified;
                rec->seq = ++nextseq_;
            }
            rec->values = std::move(buffer_);
        }
    }
    buffer_.clear();
    editrec_ = nullptr;
    modified_ = false;
    state_ = DataSetState::Browse;
    // Runs after the state is back to browse and the values are in the record, for inserts and
    // edits alike.
    computeCalc(rec->values);
    if (activeindex_ >= 0) {
        sortView();
        // Sorting may have moved the record, so the cursor looks for it again.
        cur_ = viewPos(rec);
        emitReset();
    } else {
        // An appended record's place is known: no search through the view.
        cur_ = placed >= 0 ? placed : viewPos(rec);
        if (!controlsoff_)
            emit rowChanged(cur_);
    }
    if (!controlsoff_)
        emit currentRowChanged(cur_);
    emit stateChanged();
    if (AfterPost)
        AfterPost(*this);
    // Last, because it may write to the database and throw; by then the change is complete in
    // memory and the dataset is browsing.
    afterChange();
}

void DataSet::cancel()
{
    if (!editing())
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    const bool wasInsert = state_ == DataSetState::Insert;
    const int row = insertrow_;
    buffer_.clear();
    editrec_ = nullptr;
    modified_ = false;
    state_ = DataSetState::Browse;
    if (wasInsert) {
        if (!controlsoff_)
            emit rowRemoved(row);
        // The cursor goes to the row that now stands in that place, or to the last: cancelling an
        // append after five rows gives min(5, 4), index 4.
        cur_ = view_.empty() ? -1 : std::min(row, static_cast<int>(view_.size()) - 1);
        eof_ = view_.empty();
        bof_ = view_.empty() || cur_ == 0;
        if (!controlsoff_)
            emit currentRowChanged(cur_);
    } else if (!controlsoff_) {
        emit rowChanged(cur_);
    }
    emit stateChanged();
    if (AfterCancel)
        AfterCancel(*this);
}

void DataSet::remove()
{
    checkActive("delete from");
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (readonly_)
        fail(QStringLiteral("dataset is read-only"));
    if (view_.empty())
        fail(QStringLiteral("cannot delete from an empty dataset"));
    if (state_ == DataSetState::Edit)
        cancel();
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    Record *rec = currentRecord();
    materialize(*rec);
    const int row = cur_;
    // Kept from view_ because records_ may name the same row in the other form; sameRow() bridges
    // the two.
    const Row entry = view_[static_cast<size_t>(row)];
    view_.erase(view_.begin() + row);
    RecordPtr taken;
    for (auto it = records_.begin(); it != records_.end(); ++it) {
        if (sameRow(*it, entry)) {
            taken = RecordPtr(rec, RecordDeleter{true});
            records_.erase(it);
            break;
        }
    }
    // A row the database doesn't know yet simply disappears. Others wait in deleted_ with their
    // status, which still tells whether old holds earlier values. The new sequence number puts the
    // delete behind changes made before it.
    if (tracksChanges() && taken->status != Record::Inserted) {
        taken->seq = ++nextseq_;
        deleted_.push_back(std::move(taken));
    }
    // The following row moves into this place and becomes current; after deleting the last row it
    // is the new last one.
    cur_ = view_.empty() ? -1 : std::min(row, static_cast<int>(view_.size()) - 1);
    eof_ = view_.empty();
    bof_ = view_.empty() || cur_ == 0;
    if (!controlsoff_) {
        emit rowRemoved(row);
        emit currentRowChanged(cur_);
    }
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
    afterChange();
}

void DataSet::applyPending()
{
    checkActive("apply");
    if (!editing()) // (a record being edited writes them at its post)
        afterChange();
}

// Writes pending changes at once when autoapply_ is on; post(), remove() and applyPending() end
// here. The commit follows the write only if this dataset commits by itself and no savepoint or
// open unit surrounds it.
void DataSet::afterChange()
{
    if (!autoapply_ || !updatesPending())
        return;
    try {
        applyUpdates();
    } catch (...) {
        // A delete the database refused leaves the row where it is: it comes
        // back into the list. A refused new or changed row stays pending
        // with what was typed, written again at the next post.
        restoreDeletes();
        throw;
    }
    // Inside an open unit of work (a save holding savepoints) the write is
    // committed or rolled back with that unit.
    if (autocommit_ && transaction_ && transaction_->level() == 0 && !transaction_->connection()->openUnit())
        transaction_->commitRetaining();
    if (AfterAutoApply)
        AfterAutoApply(*this);
}

// ---- cached updates -------------------------------------------------------

bool DataSet::currentUnwrittenInsert() const
{
    // A record stays Inserted until it is applied, so this tells whether the current row is still
    // unknown to the database.
    const Record *r = state_ == DataSetState::Edit ? editrec_ : currentRecord();
    return r && r->status == Record::Inserted;
}

bool DataSet::updatesPending() const
{
    if (!deleted_.empty())
        return true;
    // peekRecord() makes no records, so asking stays cheap for a large result: a row without a
    // record can't have changed.
    for (Row e : records_)
        if (const Record *r = peekRecord(e); r && r->status != Record::Unmodified)
            return true;
    return false;
}

int DataSet::pendingCount() const
{
    int n = static_cast<int>(deleted_.size());
    for (Row e : records_)
        if (const Record *r = peekRecord(e); r && r->status != Record::Unmodified)
            ++n;
    return n;
}

// The base class writes nothing, and applyUpdates() takes a normal return as success. A subclass
// that writes reports failure by throwing.
void DataSet::applyRecord(Record &, ChangeKind) {}

// Called while a record is being applied, to note a key value it was given and the value before
// it. applyUpdates() puts the old value back if the write fails, and savepointRolledBack() does so
// if it is undone later. A call for another record is ignored.
void DataSet::noteKeyAssigned(Record &rec, int field, const QVariant &before)
{
    if (applying_ && applying_->rec == &rec) {
        applying_->keyfield = field;
        applying_->prevkey = before;
    }
}

// The same for a run of inserts written at once; k is the record's place in the run.
void DataSet::noteRunKeyAssigned(size_t k, int field, const QVariant &before)
{
    if (applyingrun_ && k < applyingrun_->size()) {
        (*applyingrun_)[k].keyfield = field;
        (*applyingrun_)[k].prevkey = before;
    }
}

// Writes the pending changes in sequence and marks each record as unmodified once it is written.
// When a write throws, records written before it stay marked as written, while the failed one and
// those behind it remain pending.
void DataSet::applyUpdates()
{
    checkActive("apply");
    checkBrowseMode();
    struct Pending {
        quint64 seq;
        Record *rec;
        bool deleted;
    };
    std::vector<Pending> todo;
    for (Row e : records_)
        if (Record *r = peekRecord(e); r && r->status != Record::Unmodified)
            todo.push_back({r->seq, r, false});
    for (auto &r : deleted_)
        todo.push_back({r->seq, r.get(), true});
    // The number dates from a record's first change; a delete takes a new one. Insert A (1), edit
    // B (2), edit A again, delete B (3): A is inserted first, then B is deleted.
    std::sort(todo.begin(), todo.end(), [](const Pending &a, const Pending &b) { return a.seq < b.seq; });
    const int level = transaction_ ? transaction_->level() : 0;
    // The journal serves rollbacks to a savepoint, so outside one nothing is noted.
    const bool journal = restore_ && level > 0;
    size_t single = 0; // rows before this one go one by one (a run declined)
    for (size_t i = 0; i < todo.size(); ++i) {
        const Pending &p = todo[i];
        if (i >= single && !p.deleted && p.rec->status == Record::Inserted) {
            // the inserted rows that follow, written at once when the
            // subclass can
            size_t end = i;
            // Finds the end of the unbroken run of inserts. A change or delete in between ends it,
            // which keeps the sequence intact.
            while (end < todo.size() && !todo[end].deleted && todo[end].rec->status == Record::Inserted)
                ++end;
            if (end - i > 1) {
                std::vector<Applied> run(end - i);
                std::vector<Record *> recs;
                recs.reserve(run.size());
                for (size_t k = 0; k < run.size(); ++k) {
                    Applied &a = run[k];
                    a.rec = todo[i + k].rec;
                    // Status and old values are saved before the write, as both are reset after
                    // it.
                    a.prevstatus = a.rec->status;
                    a.prevold = a.rec->old;
                    a.level = level;
                    recs.push_back(a.rec);
                }
                applyingrun_ = &run;
                bool written = false;
                try {
                    written = applyInserts(recs);
                } catch (...) {
                    applyingrun_ = nullptr; // (keys are given only once the run is written)
                    throw;
                }
                applyingrun_ = nullptr;
                if (written) {
                    for (Applied &a : run) {
                        Record *rec = a.rec;
                        const bool keyed = a.keyfield >= 0;
                        rec->status = Record::Unmodified;
                        rec->old.clear();
                        if (journal)
                            applied_.push_back(std::move(a));
                        if (keyed && !controlsoff_)
                            emit rowChanged(viewPos(rec));
                    }
                    // The loop's own increment then lands on the first row after the run.
                    i = end - 1;
                    continue;
                }
                // A declined run isn't offered again in shorter pieces: if rows 2 to 5 are
                // refused, single becomes 6 and these four go one by one.
                single = end;
            }
        }
        Applied a;
        a.rec = p.rec;
        a.prevstatus = p.rec->status;
        a.prevold = p.rec->old;
        a.level = level;
        applying_ = &a;
        // Settled now, because the status is reset before kind is used again below.
        const ChangeKind kind = p.deleted ? ChangeKind::Delete
                                : p.rec->status == Record::Inserted ? ChangeKind::Insert
                                                                    : ChangeKind::Update;
        try {
            applyRecord(*p.rec, kind);
        } catch (...) {
            applying_ = nullptr;
            if (a.keyfield >= 0) // a half-done write keeps no key it was given
                p.rec->values[static_cast<size_t>(a.keyfield)] = a.prevkey;
            throw;
        }
        applying_ = nullptr;
        p.rec->status = Record::Unmodified;
        p.rec->old.clear();
        if (p.deleted) {
            for (auto it = deleted_.begin(); it != deleted_.end(); ++it) {
                if (it->get() == p.rec) {
                    // With a journal the deleted record moves into it instead of being dropped, so
                    // a rollback can bring it back.
                    if (journal)
                        a.owned = std::move(*it);
                    deleted_.erase(it);
                    break;
                }
            }
        }
        if (journal)
            applied_.push_back(std::move(a));
        // The write filled in a key, so the displayed row has to be drawn again.
        if (kind == ChangeKind::Insert && a.keyfield >= 0 && !controlsoff_)
            emit rowChanged(viewPos(p.rec));
    }
}

// Brings back the rows whose deletes are still waiting, at the end of records_, and makes the last
// of them current.
void DataSet::restoreDeletes()
{
    if (deleted_.empty())
        return;
    Bookmark back = 0;
    for (auto &r : deleted_) {
        // The row was edited before it was deleted; the edit is taken back too, so the values from
        // before it return.
        if (r->status == Record::Modified) {
            r->values = Values(r->old.begin(), r->old.end());
            r->old.clear();
        }
        r->status = Record::Unmodified;
        const Row row = rowOf(r.release());
        back = rowId(row);
        records_.push_back(row);
    }
    deleted_.clear();
    rebuildView(back); // the row that came back is the current one
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    emitReset();
}

// Takes back the changes that are not yet written: new rows vanish, edited rows get their old
// values, and deleted rows return at the end of the list.
void DataSet::cancelUpdates()
{
    checkActive("cancel the updates of");
    if (editing())
        cancel();
    std::vector<Row> keep;
    for (Row e : records_) {
        Record *r = peekRecord(e);
        if (r && r->status == Record::Inserted)
            continue;
        if (r && r->status == Record::Modified) {
            r->values = Values(r->old.begin(), r->old.end());
            r->old.clear();
            r->status = Record::Unmodified;
            computeCalc(r->values);
        }
        keep.push_back(e);
    }
    for (auto &r : deleted_) {
        if (r->status == Record::Modified) {
            r->values = Values(r->old.begin(), r->old.end());
            r->old.clear();
            r->status = Record::Unmodified;
        }
        keep.push_back(rowOf(r.release()));
    }
    deleted_.clear();
    records_ = std::move(keep);
    // view_ still names the old rows here, dropped inserts included; their memory stays in the
    // pool, so bookmark() can read the id. If that row is gone, the cursor goes to the first.
    rebuildView(bookmark());
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    emitReset();
}

void DataSet::setTransaction(SqlTransaction *t)
{
    if (transaction_ == t)
        return;
    if (transaction_)
        transaction_->removeDataSet(this);
    transaction_ = t;
    // The journal refers to savepoints of the former transaction and means nothing to the new one.
    applied_.clear();
    if (t)
        t->addDataSet(this);
}

// After the transaction's end no savepoint is left to return to.
void DataSet::transactionEnded() { applied_.clear(); }

// Releasing level 2 turns entries of level 2 into level 1, so they are undone with savepoint 1.
// Releasing level 1 brings them to 0, and they are removed.
void DataSet::savepointReleased(int level)
{
    // What was written under the released savepoint now goes back with the
    // one below it; below the first there is nothing to go back to.
    for (Applied &a : applied_)
        if (a.level >= level)
            a.level = level - 1;
    if (level <= 1)
        std::erase_if(applied_, [](const Applied &a) { return a.level <= 0; });
}

// Makes changes written since the savepoint pending again, so that memory agrees with the database
// after the rollback. Entries below the given level stay.
void DataSet::savepointRolledBack(int level)
{
    if (applied_.empty())
        return;
    // Before the records are reset, as the buffer may be a copy of one of them.
    if (editing())
        cancel();
    bool changed = false;
    // Goes from the newest entry back, so a record written several times ends in the state it had
    // before the first of those writes.
    while (!applied_.empty() && applied_.back().level >= level) {
        Applied a = std::move(applied_.back());
        applied_.pop_back();
        changed = true;
        if (a.owned) { // a written delete waits again
            a.owned->status = a.prevstatus;
            a.owned->old = a.prevold;
            deleted_.push_back(std::move(a.owned));
            continue;
        }
        Record *rec = a.rec;
        if (a.keyfield >= 0)
            rec->values[static_cast<size_t>(a.keyfield)] = a.prevkey;
        // the record may have been deleted after it was written
        auto del = std::find_if(deleted_.begin(), deleted_.end(),
                                [&](const RecordPtr &d) { return d.get() == rec; });
        // For a row inserted, applied, deleted and applied again under the savepoint, the delete's
        // entry first returns it to deleted_, then the insert's entry finds it there and drops it.
        if (del != deleted_.end() && a.prevstatus == Record::Inserted) {
            deleted_.erase(del); // never reached the database: nothing to delete
            continue;
        }
        rec->status = a.prevstatus;
        rec->old = a.prevold;
    }
    // the order of the restored changes is the order they were first made
    if (changed) {
        rebuildView(bookmark());
        bof_ = cur_ <= 0;
        eof_ = view_.empty();
        emitReset();
    }
}

// ---- controls and display rows -------------------------------------------

void DataSet::disableControls() { ++controlsoff_; }

void DataSet::enableControls()
{
    // Calls nest, and the last one ends the silence. Signals for single rows were held back
    // meanwhile, so listeners are told to read everything anew.
    if (controlsoff_ > 0 && --controlsoff_ == 0) {
        emit layoutReset();
        emit currentRowChanged(currentDisplayRow());
    }
}

// Display rows count the row being inserted, which view_ doesn't hold yet.
int DataSet::displayRowCount() const
{
    return static_cast<int>(view_.size()) + (state_ == DataSetState::Insert ? 1 : 0);
}

int DataSet::currentDisplayRow() const { return state_ == DataSetState::Insert ? insertrow_ : cur_; }

bool DataSet::isInsertRow(int row) const { return state_ == DataSetState::Insert && row == insertrow_; }

QVariant DataSet::displayValue(int row, int field) const
{
    const size_t f = static_cast<size_t>(field);
    if (state_ == DataSetState::Insert) {
        if (row == insertrow_)
            return buffer_[f];
        // Rows below the new one are shifted by one: with insertrow_ 2, display row 3 is index 2
        // of view_.
        if (row > insertrow_)
            --row;
    } else if (state_ == DataSetState::Edit && row == cur_) {
        return buffer_[f];
    }
    if (row < 0 || row >= static_cast<int>(view_.size()))
        return QVariant();
    return rowValue(view_[static_cast<size_t>(row)], field);
}

void DataSet::moveToDisplayRow(int row)
{
    if (isInsertRow(row) || (state_ == DataSetState::Edit && row == cur_))
        return;
    // Worked out before checkBrowseMode(), which changes the state. With an untouched insert at
    // row 2, display row 4 becomes row 3 once the insert is gone; a changed one is posted and
    // keeps its place.
    const bool dropsInsert = state_ == DataSetState::Insert && !modified_ && row > insertrow_;
    checkBrowseMode();
    if (dropsInsert)
        --row; // an empty insert goes away and the rows under it move up
    if (view_.empty())
        return;
    setRecNo(row + 1);
}

// ---- retained results -----------------------------------------------------

void DataSet::adoptResult(MYSQL_RES *res, const std::vector<FieldDef> &defs, const std::vector<int> &fieldDef)
{
    const auto &api = mysqlapi();
    auto raw = std::make_unique<RawRows>();
    // The dataset owns the result from here on and frees it when the last reference to raw_->res
    // goes.
    raw->res = std::shared_ptr<MYSQL_RES>(res, [](MYSQL_RES *r) { mysqlapi().mysql_free_result(r); });
    raw->defs = defs;
    raw->fielddef = fieldDef;
    raw->ncols = api.mysql_num_fields(res);
    const size_t n = static_cast<size_t>(api.mysql_num_rows(res));
    raw->rows.reserve(n);
    records_.reserve(records_.size() + n);
    // No record is made for a row until something needs one (an edit, a
    // delete, a sort or a filter); the entries name the rows.
    raw->firstid = nextid_ + 1;
    for (;;) {
        // The position is taken before the fetch, which moves on, so seeking to it later reads
        // this very row. Seeking needs a result stored on the client.
        const MYSQL_ROW_OFFSET at = api.mysql_row_tell(res);
        if (!api.mysql_fetch_row(res))
            break;
        records_.push_back(rawRowRef(raw->rows.size()));
        raw->rows.push_back(at);
    }
    nextid_ += static_cast<Bookmark>(raw->rows.size());
    raw_ = std::move(raw);
    rowcache_ = 0;
}

// Positions the result on row k and reads it, unless it is there already. There is one such
// position for the whole dataset: row and lens describe the row read last, and the next call for
// another row replaces them.
const DataSet::RawRows &DataSet::rawRow(size_t k) const
{
    RawRows &raw = *raw_;
    if (raw.at != k) {
        const auto &api = mysqlapi();
        // Marked as nowhere first, so a failed read isn't taken for a hit the next time.
        raw.at = static_cast<size_t>(-1);
        api.mysql_row_seek(raw.res.get(), raw.rows[k]);
        raw.row = api.mysql_fetch_row(raw.res.get());
        raw.lens = api.mysql_fetch_lengths(raw.res.get());
        if (!raw.row || !raw.lens)
            fail(QStringLiteral("row %1 of the result cannot be read").arg(k + 1));
        raw.at = k;
    }
    return raw;
}

void DataSet::convertRow(size_t rr, Values &out) const
{
    const RawRows &raw = *raw_;
    rawRow(rr);
    MYSQL_ROW row = raw.row;
    const unsigned long *len = raw.lens;
    out.assign(fields_.size(), QVariant());
    for (size_t i = 0; i < fields_.size() && i < raw.fielddef.size(); ++i) {
        const int d = raw.fielddef[i];
        // A negative entry marks a field without a column, such as a calculated one; its value
        // stays empty.
        if (d < 0)
            continue;
        const FieldDef &def = raw.defs[static_cast<size_t>(d)];
        convertColumnText(row[def.column], len[def.column], def, out[i]);
    }
}

// Converts a record's row once. It replaces the values as a whole, so it has to run before
// anything is written into them; afterwards rawrow is -1 and the record's own values count.
void DataSet::materialize(Record &r) const
{
    if (r.rawrow < 0)
        return;
    convertRow(static_cast<size_t>(r.rawrow), r.values);
    r.rawrow = -1;
}

// Offers the current cell as the server's text, without conversion. False means the caller has to
// take the value by the normal way, as while editing or evaluating, or for a converted record. The
// pointer is null for an SQL NULL, and pointer and length should be used before another row is
// read.
bool DataSet::rawCell(int field, const char *&p, unsigned long &len, const FieldDef *&def) const
{
    if (evalrec_ || !raw_ || state_ != DataSetState::Browse)
        return false;
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size()) || field < 0 ||
        static_cast<size_t>(field) >= raw_->fielddef.size())
        return false;
    const Row e = view_[static_cast<size_t>(cur_)];
    const Record *r = peekRecord(e);
    if (r && r->rawrow < 0)
        return false; // converted: the record's values are the ones in force
    const int d = raw_->fielddef[static_cast<size_t>(field)];
    if (d < 0)
        return false;
    def = &raw_->defs[static_cast<size_t>(d)];
    const size_t rr = r ? static_cast<size_t>(r->rawrow) : rawIndex(e);
    const RawRows &raw = rawRow(rr);
    p = raw.row[def->column];
    len = raw.lens[def->column];
    return true;
}

} // namespace kit
