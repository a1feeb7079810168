/*
 * Moves dataset rows to and from delimited text. One pair of functions turns a field's value into
 * text and back, with formats that don't depend on the user's locale, so exported values can be
 * read in again. The export collects the whole text before it writes the file. The import converts
 * all the values first, then changes the dataset under a transaction where there is one, and
 * undoes its work if a row fails.
 */
#include "dataentry/eximdata.h"

#include "app/langtexts.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"

#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <optional>

using kit::FieldType;

// Decides which fields are offered for exchange; the types accepted here are the ones the two
// conversions below handle, so a new type has to be added in all three places.
bool hastextform(FieldType t)
{
    switch (t) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::FixedPoint:
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return true;
    default:
        return false;
    }
}

namespace {

// Shared by both directions, so a change here also changes which files can be imported. Capital MM
// is the month, small mm the minutes.
const QString datefmt = QStringLiteral("yyyy/MM/dd");
const QString timefmt = QStringLiteral("hh:mm:ss");

[[noreturn]] void invalid(const char *key, const QString &text)
{
    throw teximerror(getstr(QString::fromLatin1(key)).arg(text));
}

// Leaves the dataset's display switched off while a loop runs over it.
class ControlsOff {
public:
    // The destructor switches the display back on, also when an exception leaves the loop.
    explicit ControlsOff(kit::DataSet &ds) : ds_(ds) { ds_.disableControls(); }
    ~ControlsOff() { ds_.enableControls(); }
    ControlsOff(const ControlsOff &) = delete;
    ControlsOff &operator=(const ControlsOff &) = delete;

private:
    kit::DataSet &ds_;
};

} // namespace

std::vector<teximfield> eximfields(const kit::DataSet &ds)
{
    std::vector<teximfield> out;
    for (const kit::Field *f : ds.fields())
        if (f->visible() && hastextform(f->type()))
            out.push_back({f->displayLabel(), f->index(), f->name()});
    return out;
}

QString eximvaluetext(const kit::Field &field, const QVariant &v)
{
    // Null and an empty string both become empty text, so the file does not tell them apart.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (field.type()) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(v.toLongLong());
    case FieldType::Float:
    case FieldType::FixedPoint:
        // The shortest digits that read back as the same double, with a point as decimal sign: 0.1
        // is written as 0.1.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return v.toDate().toString(datefmt);
    case FieldType::Time:
        return v.toTime().toString(timefmt);
    case FieldType::DateTime:
        return v.toDateTime().toString(datefmt + QLatin1Char(' ') + timefmt);
    default:
        return v.toString();
    }
}

QVariant eximtextvalue(const kit::Field &field, const QString &text)
{
    const FieldType t = field.type();
    // Text fields keep their blanks and an empty entry stays an empty string; for the other types
    // the entry is trimmed and a blank one becomes null.
    if (t == FieldType::String || t == FieldType::Memo)
        return text;
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QVariant();
    bool ok = false;
    QVariant v;
    switch (t) {
    case FieldType::Integer:
        v = s.toInt(&ok);
        if (!ok)
            invalid("str_texim_invalidinteger", text);
        break;
    case FieldType::LargeInt:
        v = s.toLongLong(&ok);
        if (!ok)
            invalid("str_texim_invalidinteger", text);
        break;
    case FieldType::Float:
    case FieldType::FixedPoint: {
        // Read with a decimal point whatever the user's locale, to match the export. Infinity and
        // not-a-number can pass as numbers, hence the extra test for a finite value.
        const double d = QLocale::c().toDouble(s, &ok);
        if (!ok || !std::isfinite(d))
            invalid("str_texim_invalidfloat", text);
        v = d;
        if (t == FieldType::FixedPoint) {
            // outside what the field holds: refused here, before any row changes
            try {
                // The result is dropped: this call is a test that gives an out-of-range number the
                // same message as an unreadable one. The value itself is coerced at the end.
                field.coerce(v);
            } catch (const kit::DataSetError &) {
                invalid("str_texim_invalidfloat", text);
            }
        }
        break;
    }
    case FieldType::Boolean:
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1"))
            v = true;
        else if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
            v = false;
        else
            invalid("str_texim_invalidboolean", text);
        break;
    case FieldType::Date: {
        const QDate d = QDate::fromString(s, datefmt);
        if (!d.isValid())
            invalid("str_texim_invaliddate", text);
        v = d;
        break;
    }
    case FieldType::DateTime: {
        // Tried from the fullest form to the shortest: "2024/03/05 14:30" fails with seconds and
        // fits the second form, while "2024/03/05" alone becomes midnight of that day.
        QDateTime d = QDateTime::fromString(s, datefmt + QLatin1Char(' ') + timefmt);
        if (!d.isValid())
            d = QDateTime::fromString(s, datefmt + QStringLiteral(" hh:mm"));
        if (!d.isValid()) {
            const QDate day = QDate::fromString(s, datefmt);
            if (day.isValid())
                d = QDateTime(day, QTime(0, 0));
        }
        if (!d.isValid())
            invalid("str_texim_invaliddate", text);
        v = d;
        break;
    }
    case FieldType::Time: {
        QTime tm = QTime::fromString(s, timefmt);
        if (!tm.isValid())
            tm = QTime::fromString(s, QStringLiteral("hh:mm"));
        if (!tm.isValid())
            invalid("str_texim_invalidtime", text);
        v = tm;
        break;
    }
    default:
        return QVariant();
    }
    try {
        // A refusal by the field is turned into a teximerror, the type to which the import adds
        // the row and the field label.
        return field.coerce(v);
    } catch (const kit::DatabaseError &e) {
        throw teximerror(e.text());
    }
}

void exportdelimited(kit::DataSet &ds, const QString &filename, QChar delimiter, const std::vector<int> &fields,
                     eximrange range)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so an export that
    // fails part way leaves an existing file as it was.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        throw teximerror(getstr(QStringLiteral("str_texim_cannotwrite")).arg(filename, file.errorString()));
    QStringList header;
    // The heading depends on the range: display labels when all rows are written, field names
    // otherwise.
    for (int i : fields)
        header << (range == eximrange::allrows ? ds.field(i)->displayLabel() : ds.field(i)->name());
    QString out = csvline(header, delimiter);
    {
        ControlsOff off(ds);
        auto writerow = [&] {
            QStringList entries;
            for (int i : fields)
                entries << eximvaluetext(*ds.field(i), ds.field(i)->value());
            out += csvline(entries, delimiter);
        };
        // Without this step the loop starts at the current row, so a range that is neither all
        // rows nor the current one runs from the cursor to the end.
        if (range == eximrange::allrows)
            ds.first();
        if (!ds.isEmpty()) {
            if (range == eximrange::currentrow) {
                writerow();
            } else {
                while (!ds.eof()) {
                    writerow();
                    ds.next();
                }
            }
        }
    }
    // A failed write needs no test of its own, because QSaveFile remembers the error and commit()
    // then returns false.
    file.write(out.toUtf8());
    if (!file.commit())
        throw teximerror(getstr(QStringLiteral("str_texim_cannotwrite")).arg(filename, file.errorString()));
}

// Imports the rows from first up to but not including last, counted from 0, and returns how many
// were added. A failure throws after the changes made so far are undone.
int importdelimited(kit::DataSet &ds, const tcsvtable &file, int first, int last,
                    const std::vector<teximcolumn> &columns, bool clear, const teximrowhooks &hooks)
{
    const int nrows = static_cast<int>(file.rows.size());
    // With 10 rows, 8 to 20 becomes 8 to 10, and 7 to 3 becomes the empty range 7 to 7, so the
    // size reserved below cannot be negative.
    first = std::clamp(first, 0, nrows);
    last = std::clamp(last, first, nrows);

    // Every value is read before the dataset changes.
    std::vector<std::vector<QVariant>> values;
    values.reserve(static_cast<size_t>(last - first));
    for (int r = first; r < last; ++r) {
        const QStringList &row = file.rows[static_cast<size_t>(r)];
        std::vector<QVariant> rowvalues;
        for (const teximcolumn &c : columns) {
            // The row's own length is tested, so a row shorter than the others stops the import
            // instead of being read past its end. The message counts columns from 1.
            if (c.csvcolumn < 0 || c.csvcolumn >= row.size() || c.fieldindex < 0 || c.fieldindex >= ds.fieldCount())
                throw teximerror(getstr(QStringLiteral("str_texim_nocolumn")).arg(QString::number(c.csvcolumn + 1)));
            const kit::Field &f = *ds.field(c.fieldindex);
            try {
                rowvalues.push_back(eximtextvalue(f, row[c.csvcolumn]));
            } catch (const teximerror &e) {
                throw teximerror(csvrowerror(file.rownumbers[static_cast<size_t>(r)],
                                          getstr(QStringLiteral("str_texim_fielderror")).arg(f.displayLabel(), e.text())));
            }
        }
        values.push_back(std::move(rowvalues));
    }

    // Through the window's save, the clearing is saved together with the
    // first imported row; with no row to import it would wait unsaved.
    if (clear && hooks.afterrow && values.empty())
        throw teximerror(getstr(QStringLiteral("str_texim_norowsclear")));

    auto *query = qobject_cast<kit::SqlQuery *>(&ds);
    const bool tracked = query != nullptr; // its changes wait in a cache that can be dropped
    // Must be read before anything changes: after a failure the cache may be dropped as a whole
    // only if it held none of the user's own changes.
    const bool pendingbefore = tracked && ds.active() && ds.updatesPending();
    // Refused because neither way of undoing would fit: dropping the cache would lose the earlier
    // changes, and the removed records are copied only for datasets without a cache.
    if (clear && pendingbefore)
        throw teximerror(getstr(QStringLiteral("str_texim_pendingclear")));

    // The transaction: the dataset's own, else one on its connection for
    // the length of the import. A save that runs for each row (the button
    // bar's, through the window's handlers) joins it, so the whole import
    // is committed or rolled back at once.
    std::unique_ptr<kit::SqlTransaction> own;
    kit::SqlTransaction *trans = ds.transaction();
    if (!trans && query && query->connection() && query->connection()->connected()) {
        own = std::make_unique<kit::SqlTransaction>(query->connection(), QStringLiteral("wtransimport"));
        ds.setTransaction(own.get());
        trans = own.get();
    }
    // Declared after the transaction, so it is destroyed before it and the dataset lets go of the
    // pointer while the transaction still exists. The guard comes later still and goes first.
    struct Restore {
        kit::DataSet &ds;
        bool own;
        bool restore;
        ~Restore()
        {
            ds.setRestoreOnRollback(restore);
            if (own)
                ds.setTransaction(nullptr);
        }
    } restore{ds, own != nullptr, ds.restoreOnRollback()};
    ds.setRestoreOnRollback(true);

    std::optional<kit::SaveGuard> guard;
    if (trans)
        guard.emplace(*trans);

    // An in-memory dataset keeps no cache to fall back on: what a clear
    // removes is kept here.
    std::vector<std::vector<QVariant>> cleared;
    std::vector<kit::Bookmark> added;
    // With the database taking part, the user learns that nothing of the
    // import was kept.
    auto rowfailure = [&](size_t r, const QString &what) {
        // Index r counts from the first imported row, so first is added to find the row number in
        // the file: with first at 3, r = 2 is entry 5.
        const QString row = csvrowerror(file.rownumbers[static_cast<size_t>(first) + r], what);
        return guard ? getstr(QStringLiteral("str_rollbackmsg")) + QLatin1Char('\n') + row : row;
    };
    ControlsOff off(ds);
    try {
        if (clear) {
            while (ds.recordCount() > 0) {
                ds.first();
                if (!tracked) {
                    std::vector<QVariant> rec;
                    // A calculated field gets an empty place, so that a position in the record
                    // stays equal to the field's index when it is put back.
                    for (const kit::Field *f : ds.fields())
                        rec.push_back(f->calculated() ? QVariant() : f->value());
                    cleared.push_back(std::move(rec));
                }
                ds.remove();
            }
        }
        for (size_t r = 0; r < values.size(); ++r) {
            const std::vector<QVariant> &rowvalues = values[r];
            try {
                // A hook takes over making the record ready. Without one, a record already being
                // edited receives the row instead of a new one being appended.
                if (hooks.beforerow)
                    hooks.beforerow(ds);
                else if (!ds.editing())
                    ds.append();
                for (size_t k = 0; k < columns.size(); ++k)
                    ds.field(columns[k].fieldindex)->setValue(rowvalues[k]);
                // This hook likewise replaces the post, so it has to store the record itself.
                if (hooks.afterrow)
                    hooks.afterrow(ds);
                else
                    ds.post();
            } catch (const teximerror &e) {
                throw teximerror(rowfailure(r, e.text()));
            } catch (const kit::DatabaseError &e) {
                throw teximerror(rowfailure(r, e.text()));
            }
            // Kept for taking the rows out again one by one, and counted for the result.
            added.push_back(ds.bookmark());
        }
        // Inside the try, so a commit that fails is undone like a failed row.
        if (guard)
            guard->commit();
    } catch (...) {
        if (guard) {
            try {
                guard->rollback();
            } catch (const std::exception &e) {
                // the failure that stopped the import is the one reported
                qWarning("import rollback failed: %s", e.what());
            }
        }
        // The half-filled record has to go before the posted ones can be undone.
        if (ds.editing())
            ds.cancel();
        // Everything pending comes from the import here, so the cache can be dropped at once.
        // Otherwise the added rows are removed singly, the last one first, which spares the
        // changes that were waiting before.
        if (tracked && !pendingbefore) {
            ds.cancelUpdates();
            // read again, so the records also come back in their order
            if (query->connection() && query->connection()->connected())
                ds.refresh();
        } else {
            for (auto it = added.rbegin(); it != added.rend(); ++it)
                if (ds.gotoBookmark(*it))
                    ds.remove();
            // Records were removed from the front, so appending them in this sequence brings back
            // their old order. For a dataset with a cache the list is empty.
            for (const auto &rec : cleared) {
                ds.append();
                for (const kit::Field *f : ds.fields())
                    if (!f->calculated())
                        ds.field(f->index())->setValue(rec[static_cast<size_t>(f->index())]);
                ds.post();
            }
        }
        // Passes on the original exception, with its row text, once the undoing is done.
        throw;
    }
    return static_cast<int>(added.size());
}
