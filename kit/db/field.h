#pragma once
// One field of a dataset: its definition (type, size, label, formats, how
// it takes part in writing) and access to its value in the current record.
#include "kit/db/fieldtype.h"
#include "kit/db/mysqlconnection.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>

namespace kit {

class DataSet;

// A refused or impossible operation on a dataset or field; the text names
// the dataset and, where there is one, the field.
class DataSetError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// Thrown by an event handler (BeforePost, BeforeDelete, ...) to refuse the
// operation without a message.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "operation aborted"; }
};
[[noreturn]] void abortAction();

enum class FieldKind { Data, Calculated };

class Field;

// Where the program's format engine plugs in: display and edit texts by a
// field's format, and reading a typed text back. Unset hooks fall back to
// plain texts (numbers with a point, dates as yyyy-MM-dd). defaultformat,
// when set, gives the format of a field that has none of its own (display
// or edit); it is asked every time, so a changed default shows at once.
struct FieldFormatHooks {
    std::function<QString(const Field &, const QVariant &value, const QString &format, bool display)>
        format;
    std::function<bool(const Field &, const QString &text, const QString &format, QVariant &out)> parse;
    std::function<QString(const Field &, bool display)> defaultformat;
};
void setFieldFormatHooks(const FieldFormatHooks &hooks);
const FieldFormatHooks &fieldFormatHooks();

class Field {
public:
    Field(DataSet *dataset, const QString &name, FieldType type, int size, FieldKind kind);

    DataSet *dataSet() const { return dataset_; }
    const QString &name() const { return name_; }
    FieldType type() const { return type_; }
    int size() const { return size_; }
    int precision() const { return precision_; }
    int scale() const { return scale_; }
    FieldKind kind() const { return kind_; }
    bool calculated() const { return kind_ == FieldKind::Calculated; }
    int index() const { return index_; } // position in the dataset's field list

    QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString &l) { label_ = l; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool readOnly() const { return readonly_; }
    void setReadOnly(bool r) { readonly_ = r; }
    bool required() const { return required_; }
    void setRequired(bool r) { required_ = r; }
    const QString &displayFormat() const { return displayformat_; }
    void setDisplayFormat(const QString &f) { displayformat_ = f; }
    const QString &editFormat() const { return editformat_; }
    void setEditFormat(const QString &f) { editformat_ = f; }

    // Writing: inUpdate fields are written by generated insert and update
    // statements, inKey fields find the row of update and delete.
    bool inUpdate() const { return inupdate_; }
    void setInUpdate(bool on) { inupdate_ = on; }
    bool inKey() const { return inkey_; }
    void setInKey(bool on) { inkey_ = on; }
    // The server stamps the column on every update of its row (a TIMESTAMP
    // ... ON UPDATE CURRENT_TIMESTAMP): a generated update leaves it out
    // unless its value was changed, so the server's stamp is not undone by
    // writing the old one back.
    bool stampedOnUpdate() const { return stampedonupdate_; }
    void setStampedOnUpdate(bool on) { stampedonupdate_ = on; }
    const QString &originTable() const { return origintable_; }
    const QString &originColumn() const { return origincolumn_; }

    // The value in the current record (null when there is none).
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    // The value as the database last had it (before the pending change).
    QVariant oldValue() const;

    // Setting by the program: the dataset must be in edit or insert state;
    // the value is converted to the field's type (a value that does not
    // convert raises DataSetError naming dataset and field); onchange runs.
    void setValue(const QVariant &v);
    void setAsString(const QString &s) { setValue(QVariant(s)); }
    void setAsFloat(double d) { setValue(QVariant(d)); }
    void setAsInteger(qint64 i) { setValue(QVariant(static_cast<qlonglong>(i))); }
    void setAsBoolean(bool b) { setValue(QVariant(b)); }
    void setAsDate(const QDate &d) { setValue(QVariant(d)); }
    void setAsDateTime(const QDateTime &d) { setValue(QVariant(d)); }
    void clear() { setValue(QVariant()); }

    // Entry by the user (editors, grid): puts a browsing dataset into edit,
    // runs onsetvalue (which may change or refuse the value), stores it,
    // runs onchange and then ondataentered. False when refused.
    bool enterValue(const QVariant &v);
    // The same from typed text read through the edit format. A real number
    // (float, fixed point) is read as typed, with a comma or a point as its
    // decimal mark (parseTypedFloat): a text that does not read so raises
    // DataSetError naming the field, and nothing is stored.
    bool enterText(const QString &text);
    // The same read through the given edit format (empty: the field's).
    bool enterText(const QString &text, const QString &format);

    QString displayText() const;
    QString editText() const;
    // The text typing starts from in a cell or an editor: a real number
    // unformatted (every digit it has, a point, no grouping), so that it
    // reads back as the same number; any other value its edit text.
    QString entryText(const QVariant &v) const;
    QString entryText() const { return entryText(value()); }
    QString formatValue(const QVariant &v, bool display) const;
    // The value written through a given format (empty: plain text).
    QString formatWith(const QVariant &v, const QString &format, bool display) const;
    // The format texts in force: the field's own, else the process-wide
    // default (an edit format falls back to the display format).
    QString effectiveDisplayFormat() const;
    QString effectiveEditFormat() const;

    // The value converted to this field's type; raises DataSetError.
    QVariant coerce(const QVariant &v) const;
    QString qualifiedName() const; // "dataset: field 'name'"

    std::function<void(Field &, QVariant &value, bool &accept)> onsetvalue;
    std::function<void(Field &)> ondataentered;
    std::function<void(Field &)> onchange;
    std::function<void(const Field &, QString &text, bool display)> ongettext;

private:
    friend class DataSet;
    QVariant coerceTo(const QVariant &v, FieldType t) const;
    // The typed reads of a value of this field.
    QString stringOf(const QVariant &v) const;
    double floatOf(const QVariant &v) const;
    qint64 largeIntOf(const QVariant &v) const;
    QDate dateOf(const QVariant &v) const;
    DataSet *dataset_;
    QString name_;
    FieldType type_;
    int size_;
    int precision_ = 0;
    int scale_ = 0;
    FieldKind kind_;
    int index_ = -1;
    QString label_;
    bool visible_ = true;
    bool readonly_ = false;
    bool required_ = false;
    bool inupdate_ = true;
    bool inkey_ = false;
    bool stampedonupdate_ = false;
    bool persistent_ = false; // declared by the program, kept across opens
    bool bound_ = true;       // present in the current result
    QString displayformat_, editformat_;
    QString origintable_, origincolumn_;
};

// Compares two values of one field type (nulls first); texts optionally
// without regard to case.
int compareFieldValues(const QVariant &a, const QVariant &b, bool caseInsensitive);

} // namespace kit
