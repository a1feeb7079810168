#pragma once
// A dataset: records in memory with a current record, navigation, record
// states (browse, edit, insert) with their events, local indexes, filters,
// bookmarks and a cache of posted changes that subclasses write to a
// database. Used as it is, it is the in-memory dataset.
#include "kit/db/field.h"
#include "kit/db/mysqlcursor.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace kit {

class SqlTransaction;

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

struct LocalIndex {
    QString name;
    QStringList fields;
    bool caseInsensitive = false;
};

using Bookmark = qint64; // 0: none

class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(const QString &name, QObject *parent = nullptr);
    ~DataSet() override;

    QString name() const { return objectName(); }

    // Fields. Fields added before opening are kept across opens; on an
    // in-memory dataset they are its structure.
    Field *addField(const QString &name, FieldType type, int size = 0);
    Field *addCalcField(const QString &name, FieldType type, int size = 0);
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field *field(int i) const { return fields_.at(static_cast<size_t>(i)); }
    Field *findField(const QString &name) const;
    Field *fieldByName(const QString &name) const; // raises naming the dataset
    const std::vector<Field *> &fields() const { return fields_; }

    void open();
    void close();
    void refresh(); // reopen, staying on the same record where it still exists
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    DataSetState state() const { return state_; }
    bool editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }

    void first();
    void next();
    void prior();
    void last();
    int moveBy(int distance);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const { return view_.empty(); }
    int recordCount() const { return static_cast<int>(view_.size()); }
    int recNo() const { return view_.empty() ? 0 : cur_ + 1; } // from 1
    void setRecNo(int recno);

    // Moves to the first record whose fields ("a;b") hold the values.
    bool locate(const QString &fieldNames, const QVariant &value, LocateOptions options = {});
    bool locate(const QString &fieldNames, const QVariantList &values, LocateOptions options = {});

    // Local filtering through OnFilterRecord while filtered.
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    void refilter(); // runs the filter again over all records

    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark b);
    bool bookmarkValid(Bookmark b) const;

    void edit();
    void insert(); // before the current record
    void append(); // at the end
    void post();
    void cancel();
    void remove(); // deletes the current record
    bool modified() const { return modified_; }
    bool readOnly() const { return readonly_; }
    void setReadOnly(bool on) { readonly_ = on; }

    // Cached updates. Posted and deleted records wait in the cache until
    // applyUpdates writes them (in the order they were made); what has been
    // written leaves the cache. Inside a transaction with a savepoint, what
    // was written is remembered, and a rollback to the savepoint puts it
    // back into the cache (restoreOnRollback, on by default).
    bool updatesPending() const;
    int pendingCount() const;
    // The record being edited (or the current one) is a new record that
    // waits in the cache unwritten (a write of it was refused).
    bool currentUnwrittenInsert() const;
    void applyUpdates();
    void cancelUpdates(); // drops the cache, records back as last read
    // With auto-apply: writes what a refused write left in the cache (a row
    // posted while the server was away), as the next post would.
    void applyPending();
    bool autoApply() const { return autoapply_; }
    void setAutoApply(bool on) { autoapply_ = on; } // apply at every post and delete
    // The rows a query reads come in the opposite order (a list's page read
    // backwards through an index): open() turns them round.
    bool reverseLoaded() const { return reverseloaded_; }
    void setReverseLoaded(bool on) { reverseloaded_ = on; }
    bool autoCommitRetaining() const { return autocommit_; }
    void setAutoCommitRetaining(bool on) { autocommit_ = on; } // "COMMIT" after it
    bool restoreOnRollback() const { return restore_; }
    void setRestoreOnRollback(bool on) { restore_ = on; }
    SqlTransaction *transaction() const { return transaction_; }
    void setTransaction(SqlTransaction *t);

    // Local indexes, numbered from 0 in the order added; -1 is record order.
    int addIndex(const LocalIndex &index);
    int indexCount() const { return static_cast<int>(indexes_.size()); }
    QStringList indexFields(int number) const { return indexes_.at(static_cast<size_t>(number)).fields; }
    void setActiveIndex(int number, bool descending = false);
    int activeIndex() const { return activeindex_; }
    bool activeIndexDescending() const { return descending_; }

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return controlsoff_ > 0; }

    // Rows as a grid shows them: the record being inserted counts as a row.
    int displayRowCount() const;
    int currentDisplayRow() const;
    QVariant displayValue(int row, int field) const;
    void moveToDisplayRow(int row);
    bool isInsertRow(int row) const;

    // Events, named as the windows' handlers are.
    using Event = std::function<void(DataSet &)>;
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, OnNewRecord, OnCalcFields;
    // With auto-apply: after a posted or deleted record was written (and committed).
    Event AfterAutoApply;
    std::function<void(DataSet &, bool &accept)> OnFilterRecord;

    // Called by the transaction.
    void savepointRolledBack(int level);
    void savepointReleased(int level);
    void transactionEnded();

signals:
    void opened();
    void closed();
    void layoutReset();
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentRowChanged(int row);
    void stateChanged();
    void fieldValueChanged(kit::Field *field);

protected:
    // The values of a record, kept inside the record for usual widths.
    using Values = std::vector<QVariant>;
    struct Record {
        enum Status : quint8 { Unmodified, Modified, Inserted };
        Values values;
        std::vector<QVariant> old; // database values of a modified record
        Status status = Unmodified;
        Bookmark id = 0;
        quint64 seq = 0; // order of the pending change
        int rawrow = -1; // row of the retained result not yet converted
    };
    // An entry of the record order or of the view: a record, or a row of
    // the retained result that nothing has needed as a record yet (its row
    // number, tagged by the lowest bit); see recordOf.
    using Row = quintptr;
    static Row rowOf(Record *r) { return reinterpret_cast<Row>(r); }
    static Row rawRowRef(size_t k) { return (static_cast<Row>(k) << 1) | 1; }
    static bool isRawRow(Row e) { return e & 1; }
    static size_t rawIndex(Row e) { return static_cast<size_t>(e >> 1); }
    // The record of an entry; none for a row that has no record yet.
    Record *peekRecord(Row e) const;
    // The record of an entry, made for a row of the retained result when
    // it has none yet (its values are converted by materialize).
    Record *recordOf(Row e) const;
    Bookmark rowId(Row e) const;
    // Records live in blocks owned by the dataset until it closes.
    struct RecordDeleter {
        RecordDeleter() noexcept : pooled(false) {}
        explicit RecordDeleter(bool p) noexcept : pooled(p) {}
        bool pooled;
        void operator()(Record *r) const
        {
            if (!pooled)
                delete r;
        }
    };
    using RecordPtr = std::unique_ptr<Record, RecordDeleter>;
    RecordPtr newRecord();
    enum class ChangeKind { Insert, Update, Delete };

    // Subclasses load their records here (the fields already set up).
    virtual void doOpen() {}
    virtual void doClose() {}
    // Writes one pending change; the default keeps nothing (in memory).
    virtual void applyRecord(Record &rec, ChangeKind kind);
    // A run of inserted rows written at once, in their order, wholly or not
    // at all; false: not written (applyRecord writes each). A key the write
    // gives row k of the run is told by noteRunKeyAssigned.
    virtual bool applyInserts(const std::vector<Record *> &recs)
    {
        Q_UNUSED(recs);
        return false;
    }
    void noteRunKeyAssigned(size_t k, int field, const QVariant &before);
    virtual bool tracksChanges() const { return false; }

    // For subclasses setting up fields from a result.
    void bindFields(const std::vector<FieldDef> &defs);
    Record &appendLoaded();
    void reserveRecords(size_t n) { records_.reserve(n); }
    const QVariant &cell(int field) const;
    Values &recordValues(Record &r) { return r.values; }
    Record *currentRecord() const;
    [[noreturn]] void fail(const QString &what) const;
    // Takes a stored text-mode result whose rows become records that are
    // converted when first needed; fieldColumn maps each field to its entry
    // in defs (-1 for none).
    void adoptResult(MYSQL_RES *res, const std::vector<FieldDef> &defs, const std::vector<int> &fieldDef);
    void materialize(Record &r) const;
    // The unconverted bytes of a field of the current record, when it has
    // them; p is null for NULL.
    bool rawCell(int field, const char *&p, unsigned long &len, const FieldDef *&def) const;
    // A change to a record's key made while writing it (an insert id), so a
    // rollback can undo it.
    void noteKeyAssigned(Record &rec, int field, const QVariant &before);

private:
    friend class Field;
    const QVariant &oldCell(int field) const;
    void checkActive(const char *op) const;
    void checkBrowseMode();
    void scrollTo(int pos);
    void setState(DataSetState s);
    void rebuildView(Bookmark keep);
    void sortView();
    int viewPos(const Record *r) const;
    // The values of an entry: its record's, or those of its row converted
    // into one kept set (valid until another row's are asked for); and one
    // value, read without making a record.
    const Values &rowValues(Row e) const;
    QVariant rowValue(Row e, int field) const;
    void convertRow(size_t rawrow, Values &out) const;
    bool sameRow(Row a, Row b) const;
    void computeCalc(Values &values);
    void setCell(Field &f, const QVariant &v);
    void beginInsert(bool atEnd);
    bool matches(Row e, const std::vector<Field *> &fs, const QVariantList &vals, LocateOptions o) const;
    void restoreDeletes();
    void afterChange();
    void emitReset();

    std::vector<Field *> fields_;
    std::vector<std::unique_ptr<Field>> owned_;
    std::vector<std::unique_ptr<Record[]>> pool_; // before the records: freed after them
    size_t poolused_ = 0;
    std::vector<Row> records_; // record order
    std::vector<Row> view_;    // filtered, in index order
    std::vector<RecordPtr> deleted_; // deletes waiting in the cache
    int cur_ = -1;
    bool bof_ = true, eof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    Values buffer_; // the record being edited or inserted
    Record *editrec_ = nullptr;
    int insertrow_ = -1;
    bool insertatend_ = false;
    bool modified_ = false;
    bool readonly_ = false;
    bool filtered_ = false;
    bool autoapply_ = false;
    bool autocommit_ = false;
    bool reverseloaded_ = false;
    bool restore_ = true;
    bool hascalc_ = false;
    Values *evalrec_ = nullptr; // record under a filter or calc handler
    Bookmark nextid_ = 0;
    quint64 nextseq_ = 0;
    std::vector<LocalIndex> indexes_;
    int activeindex_ = -1;
    bool descending_ = false;
    int controlsoff_ = 0;
    SqlTransaction *transaction_ = nullptr;

    struct RawRows {
        std::shared_ptr<MYSQL_RES> res;
        std::vector<FieldDef> defs;
        std::vector<int> fielddef;
        std::vector<MYSQL_ROW_OFFSET> rows; // where each row is in the result
        size_t ncols = 0;
        std::vector<Record *> recs; // the records made for rows, by row (once one is)
        Bookmark firstid = 0;       // bookmark of row 0
        // The row last read from the result: its columns and lengths.
        size_t at = static_cast<size_t>(-1);
        MYSQL_ROW row = nullptr;
        const unsigned long *lens = nullptr;
    };
    // Reads row k of the retained result (once while it stays the row read).
    const RawRows &rawRow(size_t k) const;
    std::unique_ptr<RawRows> raw_;
    mutable Row rowcache_ = 0; // the row whose values rowcachevals_ holds
    mutable Values rowcachevals_;

    struct Applied {
        Record *rec = nullptr;
        RecordPtr owned; // a written delete
        Record::Status prevstatus = Record::Unmodified;
        std::vector<QVariant> prevold;
        int keyfield = -1;
        QVariant prevkey;
        int level = 0;
    };
    std::vector<Applied> applied_;
    Applied *applying_ = nullptr;
    std::vector<Applied> *applyingrun_ = nullptr; // the run applyInserts() writes
};

} // namespace kit
