#pragma once
// Data-aware editors: each shows one field of its dataset's current record
// and writes what the user enters back through the field (as user entry,
// so the field's onsetvalue and ondataentered run).
#include "kit/db/dataset.h"
#include "kit/db/lookupbuffer.h"

#include <QCheckBox>
#include <QComboBox>

#include <functional>
#include "kit/widgets/dateedit.h"
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class QAbstractItemView;
class QCompleter;

namespace kit {

// The binding of one widget to one field: calls refresh whenever the
// record, the field's value or the dataset's state changes.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QWidget *editor);
    void bind(DataSet *ds, const QString &fieldName);
    Field *field() const; // nullptr while unbound or closed
    DataSet *dataSet() const { return dataset_; }
    // Writes a value as user entry; false when refused (an entry refused
    // with a message, such as a text that is no number, is told: refuse).
    bool write(const QVariant &v, bool asText);
    bool editable() const;
    // Tells a refused entry's message: errorOccurred, and shown to the user
    // as the program shows an error that ended an event.
    void refuse(const QString &message);
    // A locked editor takes no entry whatever its field allows: a line edit
    // stays read-only, any other editor disabled, through every change of
    // the dataset's state or row; it is out of the Tab order while locked.
    void setLocked(bool on);
    bool locked() const { return locked_; }

    std::function<void()> refresh;

signals:
    void errorOccurred(const QString &message);

private:
    void changed();
    QPointer<DataSet> dataset_;
    QString name_;
    QWidget *editor_;
    bool locked_ = false;
};

// An editor that only shows a value (a computed, stored or looked-up one):
// it takes no entry in any state of its dataset and stays out of the Tab
// order. A data-aware editor keeps it through every change of its
// dataset's state or row (its link is locked); a plain one is made
// read-only (a line edit) or disabled.
void showonly(QWidget *editor);

class DbLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbLineEdit(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName) { link_.bind(ds, fieldName); }
    FieldLink &link() { return link_; }
    // Values offered in a list that Alt+Down or F4 drops down while the
    // box takes entry (as a combo box's); the one picked is entered as if
    // typed. Any other text may still be typed. The list is asked for
    // each time it drops down.
    void setoffered(std::function<QStringList()> entries);
    // The list dropped down now, if any (for its keys and its entries).
    QAbstractItemView *offeredlist() const;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    FieldLink link_;

private:
    bool dropkey(const QKeyEvent *e) const;
    void dropdown();
    std::function<QStringList()> offered_;
    QCompleter *completer_ = nullptr;
};

// Numbers: right-aligned, shown through the display format, edited
// through the edit format. The editor's own formats, when set, are used in
// place of the field's. A real number is edited from its unformatted value
// and read back with either decimal mark (Field::enterText); a text that
// does not read is refused with its message and the field keeps its value.
class DbNumberEdit : public DbLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(QString editFormat READ editFormat WRITE setEditFormat)
public:
    explicit DbNumberEdit(QWidget *parent = nullptr);
    const QString &displayFormat() const { return displayformat_; }
    void setDisplayFormat(const QString &f);
    const QString &editFormat() const { return editformat_; }
    void setEditFormat(const QString &f) { editformat_ = f; }
    // The texts the editor shows for the field's current value.
    QString displayText() const;
    QString editText() const;
    // The message told for a text the field cannot take (one that reads as
    // no number), in place of the field's own (empty: the field's).
    void setRefusalText(const QString &text) { refusal_ = text; }

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void writeText(const QString &typed);
    QString displayformat_, editformat_, refusal_;
};

// Dates: a date box (DateEdit) showing its field's date, empty for a field
// without one. What is typed reaches the field when the typing ends
// (Return, the focus leaving); a text that reads as no date is refused with
// its message and the field keeps its value.
class DbDateEdit : public DateEdit {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName) { link_.bind(ds, fieldName); }
    FieldLink &link() { return link_; }

private:
    FieldLink link_;
    bool loading_ = false;
};

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName) { link_.bind(ds, fieldName); }
    FieldLink &link() { return link_; }

private:
    FieldLink link_;
    bool loading_ = false;
};

// A drop-down whose items come from a lookup buffer: it shows the display
// field and writes the key field's value.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName) { link_.bind(ds, fieldName); }
    void setLookup(LookupBuffer *lb, const QString &keyField, const QString &displayField);
    FieldLink &link() { return link_; }
    // Runs before the list drops down; false keeps it closed.
    std::function<bool()> onbeforedropdown;
    void showPopup() override;

private:
    void fill();
    FieldLink link_;
    QPointer<LookupBuffer> lookup_;
    QString key_, display_;
    bool loading_ = false;
};

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName) { link_.bind(ds, fieldName); }
    FieldLink &link() { return link_; }
    // The text typed since the last write goes into the field (as leaving
    // the editor does).
    void commit();

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    FieldLink link_;
};

// Shows a blob field's bytes as a picture (PNG, JPEG, BMP), centred and
// scaled to the widget keeping its proportions, or filling the widget when
// stretched (QLabel's scaledContents). Grayed draws it in shades of grey
// (its transparency kept).
class DbImage : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool stretched READ stretched WRITE setStretched)
    Q_PROPERTY(bool grayed READ grayed WRITE setGrayed)
public:
    explicit DbImage(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName) { link_.bind(ds, fieldName); }
    FieldLink &link() { return link_; }
    // Writes a picture file's bytes unchanged into the field.
    bool loadBytes(const QByteArray &bytes) { return link_.write(bytes, false); }

    bool stretched() const { return hasScaledContents(); }
    void setStretched(bool on);
    bool grayed() const { return grayed_; }
    void setGrayed(bool on);
    // The picture as drawn before scaling (null when the field holds none).
    const QImage &shownImage() const { return shown_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void prepare();

    FieldLink link_;
    QImage source_, shown_;
    bool grayed_ = false;
};

} // namespace kit
