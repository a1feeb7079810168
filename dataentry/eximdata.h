#pragma once
// The data side of the delimited-text export and import: which fields of a
// dataset take part, a value's text in a file and back, writing a file and
// reading a file's rows into a dataset as one unit of work.
#include "dataentry/csvtext.h"
#include "kit/db/dataset.h"

#include <functional>
#include <vector>

// Whether values of the type have a text form (texts, numbers, dates and
// times, switches): the fields that can be exported, imported and filtered.
bool hastextform(kit::FieldType type);

// One field of the export and import grids.
struct teximfield {
    QString displayname; // the display label, or the name
    int index = -1;      // in the dataset's field list
    QString name;
};

// The visible fields of the dataset whose values have a text form (texts,
// numbers, dates and times, switches), in field order.
std::vector<teximfield> eximfields(const kit::DataSet &ds);

// A value's text in a file: numbers with a point, dates "yyyy/MM/dd",
// date-times "yyyy/MM/dd hh:mm:ss", times "hh:mm:ss", switches "True" or
// "False"; null is empty.
QString eximvaluetext(const kit::Field &field, const QVariant &value);
// The text of a file entry as a value of the field (empty is null for all
// but texts); a text that does not read as the field's kind raises
// teximerror ("12x" is an invalid integer ...).
QVariant eximtextvalue(const kit::Field &field, const QString &text);

enum class eximrange { currentrow, fromcurrentrow, allrows };

// Writes the fields (indexes in the dataset, in order) of the rows of the
// range to a new file; the header holds the field names, for all rows the
// display names. The file replaces an existing one only when complete.
void exportdelimited(kit::DataSet &ds, const QString &filename, QChar delimiter, const std::vector<int> &fields,
                     eximrange range);

// A file column read into a field.
struct teximcolumn {
    int fieldindex = -1;
    int csvcolumn = -1;
};

// What an import does around each row; unset: append a record (unless the
// dataset is inserting one already) before, post it after.
struct teximrowhooks {
    std::function<void(kit::DataSet &)> beforerow;
    std::function<void(kit::DataSet &)> afterrow;
};

// Reads the file rows [first, last) into the dataset as one unit: every
// value is converted before anything changes, so a row that does not fit
// refuses the file with its row number; then, inside a transaction of the
// dataset's connection (when it has one), the records are cleared when
// `clear` is set and the rows added. A save that the hooks run for each row
// through the same transaction joins it. Any failure rolls the database and
// the dataset back to what they held before (a cached dataset is read
// again) and raises teximerror naming the file row. Returns the rows
// imported.
int importdelimited(kit::DataSet &ds, const tcsvtable &file, int first, int last,
                    const std::vector<teximcolumn> &columns, bool clear, const teximrowhooks &hooks = {});
