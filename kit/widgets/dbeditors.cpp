/*
 * Ties Qt input widgets to single dataset fields, in both directions. Dataset signals reach
 * FieldLink::changed, which enables or disables the editor and runs the refresh function that the
 * editor's constructor installed. User entry goes the other way through FieldLink::write, or
 * DbNumberEdit::writeText, and a refusal brings the field's own value back by another refresh or
 * setText. Since filling a widget can fire the same signals as typing, the date, check and lookup
 * editors raise loading_ while they fill, and the text editors write only when their modified flag
 * is set.
 */
#include "kit/widgets/dbeditors.h"

#include "kit/application.h"
#include "kit/text/format.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCompleter>
#include <QKeyEvent>
#include <QPainter>
#include <QStringListModel>

namespace kit {

// The editor is also the QObject parent, which is what lets showonly find the link among the
// editor's direct children.
FieldLink::FieldLink(QWidget *editor) : QObject(editor), editor_(editor) {}

// Can be called again to rebind: the old dataset's connections go first, so it no longer refreshes
// this editor. A null dataset leaves the link unbound, and the closing changed() then disables and
// clears the editor.
void FieldLink::bind(DataSet *ds, const QString &fieldName)
{
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = ds;
    name_ = fieldName;
    if (ds) {
        connect(ds, &DataSet::layoutReset, this, &FieldLink::changed);
        connect(ds, &DataSet::currentRowChanged, this, &FieldLink::changed);
        connect(ds, &DataSet::stateChanged, this, &FieldLink::changed);
        // The field is looked up again at every signal instead of being captured, so the
        // comparison holds even if the dataset's Field objects are replaced after binding.
        connect(ds, &DataSet::fieldValueChanged, this, [this](Field *f) {
            if (f == field())
                changed();
        });
    }
    changed();
}

Field *FieldLink::field() const
{
    if (!dataset_ || !dataset_->active())
        return nullptr;
    return dataset_->findField(name_);
}

// The order of the tests matters: a non-null field implies a live dataset, so dataset_ may be
// dereferenced at the end.
bool FieldLink::editable() const
{
    Field *f = field();
    return !locked_ && f && !f->readOnly() && !f->calculated() && !dataset_->readOnly();
}

void FieldLink::setLocked(bool on)
{
    // Locking twice must not reach the code below, or the second call would save NoFocus as the
    // policy to restore.
    if (locked_ == on)
        return;
    locked_ = on;
    // A locked editor also leaves the Tab order; unlocked it takes the
    // focus as it did before.
    static const char *const unlockedfocus = "unlockedfocus";
    if (on) {
        editor_->setProperty(unlockedfocus, static_cast<int>(editor_->focusPolicy()));
        editor_->setFocusPolicy(Qt::NoFocus);
    } else {
        const QVariant before = editor_->property(unlockedfocus);
        editor_->setFocusPolicy(before.isValid() ? static_cast<Qt::FocusPolicy>(before.toInt()) : Qt::StrongFocus);
    }
    changed();
}

void FieldLink::changed()
{
    // a line edit shows its lock as read-only text, other editors greyed
    editor_->setEnabled(field() != nullptr && !(locked_ && !qobject_cast<QLineEdit *>(editor_)));
    if (refresh)
        refresh();
}

// Database errors end here as a false result instead of escaping into Qt's event handling. A plain
// refusal and a SilentAbort only refresh the editor; a DatabaseError is told to the user first.
bool FieldLink::write(const QVariant &v, bool asText)
{
    Field *f = field();
    if (!f || !editable())
        return false;
    try {
        const bool ok = asText ? f->enterText(v.toString()) : f->enterValue(v);
        if (!ok && refresh)
            refresh(); // refused: show the field's value again
        return ok;
    } catch (const SilentAbort &) {
        if (refresh)
            refresh();
        return false;
    } catch (const DatabaseError &e) {
        refuse(e.text());
        if (refresh)
            refresh();
        return false;
    }
}

void FieldLink::refuse(const QString &message)
{
    emit errorOccurred(message);
    Application::showerror(message);
}

void showonly(QWidget *editor)
{
    if (!editor)
        return;
    editor->setFocusPolicy(Qt::NoFocus);
    // A linked editor is locked through its link, because changed() and refresh recompute the
    // enabled and read-only states and would undo a direct setting.
    if (auto *link = editor->findChild<FieldLink *>(QString(), Qt::FindDirectChildrenOnly)) {
        link->setLocked(true);
        return;
    }
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        e->setReadOnly(true);
    else
        editor->setEnabled(false);
}

DbLineEdit::DbLineEdit(QWidget *parent) : QLineEdit(parent), link_(this)
{
    link_.refresh = [this] {
        Field *f = link_.field();
        // a box with the focus follows its field until the user types in it
        if (!hasFocus() || !f || !isModified())
            setText(f ? f->displayText() : QString());
        setReadOnly(!link_.editable());
    };
    // Tabbing through without typing writes nothing, since setText leaves the modified flag clear.
    // Clearing it after the write keeps Return followed by leaving the box from writing the same
    // text twice.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        Field *f = link_.field();
        if (f && isModified()) {
            link_.write(text(), true);
            setModified(false);
        }
    });
}

// The completer is built once; later calls only swap the function. An empty function turns the
// list off through dropkey, though the completer stays.
void DbLineEdit::setoffered(std::function<QStringList()> entries)
{
    offered_ = std::move(entries);
    if (!offered_ || completer_)
        return;
    completer_ = new QCompleter(this);
    // Attached with setWidget and not QLineEdit::setCompleter, so typing does not open the list by
    // itself; only dropdown does.
    completer_->setWidget(this);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setModel(new QStringListModel(completer_));
    connect(completer_, qOverload<const QString &>(&QCompleter::activated), this, [this](const QString &picked) {
        setText(picked);
        // The entry is written right here, so it must not count as typed text that editingFinished
        // would write again.
        setModified(false);
        if (link_.field())
            link_.write(picked, true);
    });
}

QAbstractItemView *DbLineEdit::offeredlist() const
{
    return completer_ && completer_->popup()->isVisible() ? completer_->popup() : nullptr;
}

bool DbLineEdit::dropkey(const QKeyEvent *e) const
{
    if (!offered_ || isReadOnly())
        return false;
    return (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) ||
           (e->key() == Qt::Key_Down && e->modifiers() == Qt::AltModifier);
}

// The keys that drop the list down are the box's own while it offers one,
// not a shortcut of the window around it.
bool DbLineEdit::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride && dropkey(static_cast<QKeyEvent *>(e))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent then turns into dropdown.
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void DbLineEdit::keyPressEvent(QKeyEvent *e)
{
    if (dropkey(e)) {
        dropdown();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// Call only after dropkey has returned true: that guarantees offered_ is set and so completer_
// exists. An empty list opens nothing.
void DbLineEdit::dropdown()
{
    auto *model = static_cast<QStringListModel *>(completer_->model());
    model->setStringList(offered_());
    if (model->rowCount() == 0)
        return;
    completer_->setCompletionPrefix(QString());
    completer_->complete();
    // on the entry shown, if it is one of them
    const int at = model->stringList().indexOf(text());
    // With an empty prefix and unfiltered completion, rows match the string list: for entries A,
    // B, C and the text B, row 1 is highlighted.
    if (at >= 0)
        completer_->popup()->setCurrentIndex(completer_->completionModel()->index(at, 0));
}

DbNumberEdit::DbNumberEdit(QWidget *parent) : DbLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    link_.refresh = [this] {
        Field *f = link_.field();
        if (!hasFocus() || !f)
            setText(displayText());
        else if (!isModified())
            setText(editText()); // not typed in yet: it follows the field
        setReadOnly(!link_.editable());
    };
    // Removes the handler DbLineEdit's constructor connected, which would write the text a second
    // time. It drops every connection to this signal, so it has to run before the new connect.
    disconnect(this, &QLineEdit::editingFinished, nullptr, nullptr);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        Field *f = link_.field();
        if (f && isModified()) {
            if (editformat_.isEmpty() && refusal_.isEmpty())
                link_.write(text(), true);
            else
                writeText(text());
            setModified(false);
        }
    });
}

// Does the work of FieldLink::write itself, so that the editor's own edit format reaches enterText
// and refusal_ can replace the message. Only a DataSetError takes the replacement text; other
// database errors keep their own.
void DbNumberEdit::writeText(const QString &typed)
{
    Field *f = link_.field();
    if (!f || !link_.editable())
        return;
    try {
        if (!f->enterText(typed, editformat_))
            setText(displayText());
    } catch (const SilentAbort &) {
        setText(displayText());
    } catch (const DataSetError &e) { // the text read as no number
        link_.refuse(refusal_.isEmpty() ? e.text() : refusal_);
        setText(displayText());
    } catch (const DatabaseError &e) {
        link_.refuse(e.text());
        setText(displayText());
    }
}

void DbNumberEdit::setDisplayFormat(const QString &f)
{
    displayformat_ = f;
    if (!hasFocus())
        setText(displayText());
}

QString DbNumberEdit::displayText() const
{
    Field *f = link_.field();
    if (!f)
        return QString();
    if (displayformat_.isEmpty())
        return f->displayText();
    return f->formatWith(f->value(), displayformat_, true);
}

// The field type is tested before the format, so for Float and FixedPoint editformat_ does not
// shape the text shown, though writeText still passes it when reading.
QString DbNumberEdit::editText() const
{
    Field *f = link_.field();
    if (!f)
        return QString();
    // A real number is typed over its unformatted value: an edit format
    // would group its digits or round it, and the text typed back must read
    // as the number it is.
    if (f->type() == FieldType::Float || f->type() == FieldType::FixedPoint)
        return f->entryText();
    if (!editformat_.isEmpty())
        return f->formatWith(f->value(), editformat_, false);
    return f->editText();
}

void DbNumberEdit::focusInEvent(QFocusEvent *e)
{
    // Set before the base class runs, because setText drops the selection that QLineEdit makes
    // when the focus arrives by Tab.
    if (link_.field())
        setText(editText());
    DbLineEdit::focusInEvent(e);
}

void DbNumberEdit::focusOutEvent(QFocusEvent *e)
{
    // The base class emits editingFinished, which must still find the typed text and its modified
    // flag; setting the display text first would lose the entry.
    DbLineEdit::focusOutEvent(e);
    if (link_.field())
        setText(displayText());
}

DbDateEdit::DbDateEdit(QWidget *parent) : DateEdit(parent), link_(this)
{
    setNullable(true);
    link_.refresh = [this] {
        loading_ = true;
        Field *f = link_.field();
        const QDate d = f && !f->isNull() ? f->asDate() : QDate();
        // What is being typed stays until the typing ends.
        if (!hasFocus() || !isModified() || d != date())
            setDate(d);
        setReadOnly(!link_.editable());
        loading_ = false;
    };
    onrefuse = [this](const QString &message) { link_.refuse(message); };
    // A date typed, picked or set reaches the field (a refused one shows
    // the field's date again).
    connect(this, &DateEdit::dateChanged, this, [this](const QDate &d) {
        // setDate during a refresh also emits dateChanged; without this test, loading a record
        // would write its date back as user entry. An emptied box writes a null value.
        if (!loading_)
            link_.write(d.isValid() ? QVariant(d) : QVariant(), false);
    });
}

DbCheckBox::DbCheckBox(QWidget *parent) : QCheckBox(parent), link_(this)
{
    // A null or missing field shows unchecked. After a refused click this same function puts the
    // old tick back, with loading_ keeping toggled from writing again.
    link_.refresh = [this] {
        loading_ = true;
        Field *f = link_.field();
        setChecked(f && f->asBoolean());
        loading_ = false;
    };
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_)
            return;
        Field *f = link_.field();
        if (!f)
            return;
        // a numeric column stores 1 and 0
        link_.write(f->type() == FieldType::Boolean ? QVariant(on) : QVariant(on ? 1 : 0), false);
    });
}

// Item index and lookup row are the same number, because fill adds one item per row in order. The
// refresh turns a key into a row, and activated turns the chosen row back into a key. Without a
// field, a lookup or a value, index -1 selects nothing.
DbLookupCombo::DbLookupCombo(QWidget *parent) : QComboBox(parent), link_(this)
{
    link_.refresh = [this] {
        loading_ = true;
        Field *f = link_.field();
        int at = -1;
        if (f && lookup_ && !f->isNull())
            at = lookup_->find(key_, f->value(), true);
        setCurrentIndex(at);
        loading_ = false;
    };
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (!loading_ && lookup_ && i >= 0)
            link_.write(lookup_->value(lookup_->fieldIndex(key_), i), false);
    });
}

void DbLookupCombo::setLookup(LookupBuffer *lb, const QString &keyField, const QString &displayField)
{
    if (lookup_)
        disconnect(lookup_, nullptr, this, nullptr);
    lookup_ = lb;
    key_ = keyField;
    display_ = displayField;
    if (lb)
        connect(lb, &LookupBuffer::changed, this, &DbLookupCombo::fill);
    fill();
}

void DbLookupCombo::showPopup()
{
    if (onbeforedropdown && !onbeforedropdown())
        return;
    QComboBox::showPopup();
}

// Adding the first item to an empty combo box makes it current, so the closing refresh is needed
// to select the row of the field's value again.
void DbLookupCombo::fill()
{
    loading_ = true;
    clear();
    if (lookup_) {
        const int d = lookup_->fieldIndex(display_);
        for (int r = 0; r < lookup_->count(); ++r)
            addItem(lookup_->text(d, r));
    }
    loading_ = false;
    if (link_.refresh)
        link_.refresh();
}

DbMemo::DbMemo(QWidget *parent) : QPlainTextEdit(parent), link_(this)
{
    link_.refresh = [this] {
        Field *f = link_.field();
        // While the memo has the focus and a field, its text is left alone. setPlainText clears
        // the document's modified flag, so loaded text is not taken for typing by commit.
        if (!hasFocus() || !f)
            setPlainText(f ? f->asString() : QString());
        setReadOnly(!link_.editable());
    };
}

void DbMemo::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    commit();
}

void DbMemo::commit()
{
    if (document()->isModified()) {
        link_.write(toPlainText(), false);
        document()->setModified(false);
    }
}

DbImage::DbImage(QWidget *parent) : QLabel(parent), link_(this)
{
    setAlignment(Qt::AlignCenter);
    link_.refresh = [this] {
        Field *f = link_.field();
        // Cleared first, so a null field leaves no picture from the previous record behind.
        source_ = QImage();
        if (f && !f->isNull())
            source_.loadFromData(f->asBytes());
        prepare();
    };
}

void DbImage::setStretched(bool on)
{
    setScaledContents(on);
    update();
}

void DbImage::setGrayed(bool on)
{
    if (grayed_ == on)
        return;
    grayed_ = on;
    prepare();
}

// The grey picture is made once per value, not at every paint.
void DbImage::prepare()
{
    // Starts from source_ each time, so turning grey off brings the colours back without reading
    // the field again.
    shown_ = source_;
    if (grayed_ && !shown_.isNull()) {
        // ARGB32 gives one QRgb per pixel, as the cast below requires. scanLine detaches the
        // shared pixels, so source_ keeps its colours. Pure red (255, 0, 0) becomes 87 in all
        // three channels.
        shown_ = shown_.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < shown_.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(shown_.scanLine(y));
            for (int x = 0; x < shown_.width(); ++x) {
                const int g = qGray(line[x]);
                line[x] = qRgba(g, g, g, qAlpha(line[x]));
            }
        }
    }
    update();
}

void DbImage::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event); // the frame and any text
    const QRect box = contentsRect();
    if (shown_.isNull() || box.isEmpty())
        return;
    // Unstretched, a 400x200 picture in a 100x100 box is drawn at 100x50, with 25 pixels free
    // above and below. Smaller pictures are enlarged in the same way.
    QRect target(QPoint(), stretched() ? box.size() : shown_.size().scaled(box.size(), Qt::KeepAspectRatio));
    target.moveCenter(box.center());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, shown_);
}

} // namespace kit
