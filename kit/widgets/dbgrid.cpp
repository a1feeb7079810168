#include "kit/widgets/dbgrid.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/text/format.h"

#include <QApplication>
#include <QCalendarWidget>

#include <QCheckBox>
#include <QLocale>
#include <QComboBox>
#include <QCoreApplication>
#include "kit/widgets/dateedit.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace kit {

QString outofrangetext(const QString &name, const QString &value, double minvalue, double maxvalue)
{
    return name + QStringLiteral(": ") + value + QStringLiteral(" is not between ") + QLocale::c().toString(minvalue) +
           QStringLiteral(" and ") + QLocale::c().toString(maxvalue);
}

namespace {

// A line edit with a small button that runs the column's picker.
class ButtonEdit : public QWidget {
public:
    ButtonEdit(QWidget *parent, const GridColumn &col, const QModelIndex &index)
        : QWidget(parent), cell_(index), model_(const_cast<QAbstractItemModel *>(index.model()))
    {
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        edit = new QLineEdit(this);
        auto *b = new QToolButton(this);
        b->setText(QStringLiteral("..."));
        // The picker is the mouse's (and Return's): Tab leaves the cell.
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(edit, 1);
        l->addWidget(b);
        setFocusProxy(edit);
        auto pick = col.onbutton;
        QObject::connect(b, &QToolButton::clicked, this, [this, pick] {
            // The picker takes the focus, and the grid may end the edit and
            // destroy this editor before the picker returns: everything the
            // picked value needs afterwards is held here, not in the editor.
            const QPointer<ButtonEdit> alive(this);
            const QPersistentModelIndex cell = cell_;
            const QPointer<QAbstractItemModel> model = model_;
            const auto run = pick;
            QString value = edit->text();
            bool accepted = false;
            if (run)
                run(value, accepted);
            if (!accepted)
                return;
            // A picked value reaches the row at once, through the grid's
            // model: the picker took the focus, so no end of typing carries
            // it there, and the grid may have closed this editor meanwhile.
            if (model && cell.isValid())
                model->setData(cell, value, Qt::EditRole);
            if (!alive)
                return;
            edit->setText(value);
            edit->setFocus();
        });
        if (col.returnpicks)
            button = b;
        edit->installEventFilter(this);
        // a text typed is offered to the row again only once it changes
        QObject::connect(edit, &QLineEdit::textEdited, this, [this] { hasoffered = false; });
    }
    // The end of the typing reaches the row by more than one way (the
    // delegate's Return or Tab, the line's own end of editing): the row is
    // offered each text once, so that a refusal is told once.
    bool offer(const QString &text)
    {
        if (hasoffered && offered == text)
            return false;
        offered = text;
        hasoffered = true;
        return true;
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == edit && e->type() == QEvent::KeyPress) {
            // Tab and Backtab end the cell as in a plain cell: the grid's
            // delegate watches this editor, not the line inside it, which
            // would take them to move the focus itself.
            const auto *k = static_cast<QKeyEvent *>(e);
            if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                !(k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
                QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
                QCoreApplication::sendEvent(this, &copy);
                return true;
            }
        }
        if (button && watched == edit && e->type() == QEvent::KeyPress && edit->text().isEmpty()) {
            // The main Return key; the keypad's Enter keeps its grid meaning.
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return) {
                button->click();
                return true;
            }
        }
        return QWidget::eventFilter(watched, e);
    }
    QToolButton *button = nullptr;
    QLineEdit *edit = nullptr;
    QString offered; // the text last offered to the row
    bool hasoffered = false;

private:
    QPersistentModelIndex cell_;
    QPointer<QAbstractItemModel> model_;
};

// A real cell reads what is typed as the field does (parseTypedFloat: a
// comma or a point as the decimal mark, never a grouping): only the
// characters a number can hold are typed, a value outside the column's
// range is not taken, and a text that is no number goes on to the field,
// which refuses it with its message.
class RealValidator : public QValidator {
public:
    RealValidator(double minvalue, double maxvalue, QObject *parent)
        : QValidator(parent), min_(minvalue), max_(maxvalue)
    {
    }
    State validate(QString &input, int &) const override
    {
        for (const QChar c : std::as_const(input))
            if (!c.isDigit() && !c.isSpace() && !QStringLiteral("+-eE.,").contains(c))
                return Invalid;
        if (max_ <= min_)
            return Acceptable;
        if (min_ >= 0 && input.trimmed().startsWith(u'-'))
            return Invalid; // no sign where no number below zero is taken
        try {
            const std::optional<double> v = parseTypedFloat(input);
            if (v && (*v < min_ || *v > max_))
                return Intermediate;
        } catch (const FormatError &) {
            // the field refuses it with the message
        }
        return Acceptable;
    }

private:
    double min_, max_;
};

// An integer cell takes digits, and a sign where a number below zero may
// be typed, and nothing else; their count is not held down, so a number too
// large for the column or its field is refused with its message when the
// cell is left, never cut to the digits that fitted while it was typed.
class IntegerValidator : public QValidator {
public:
    IntegerValidator(double minvalue, double maxvalue, QObject *parent)
        : QValidator(parent), signs_(!(maxvalue > minvalue) || minvalue < 0)
    {
    }
    State validate(QString &input, int &) const override
    {
        const QString t = input.trimmed();
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            const bool digit = c >= u'0' && c <= u'9';
            if (!digit && !(i == 0 && (c == u'+' || (c == u'-' && signs_))))
                return Invalid;
        }
        return Acceptable;
    }

private:
    bool signs_;
};

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DbGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    bool eventFilter(QObject *object, QEvent *e) override
    {
        // The main Return key goes on to the next cell (the keypad's Enter
        // keeps its meaning); an empty picker cell has opened its picker
        // before this sees the key.
        // (The grid is asked on key presses only: other events reach the
        // editor also while the grid is being destroyed.)
        if (e->type() == QEvent::ShortcutOverride) {
            // Return and Enter belong to the open editor: they end the edit
            // and never reach a shortcut of the window (its OK button).
            const auto *k = static_cast<QKeyEvent *>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                !(k->modifiers() & ~Qt::KeypadModifier)) {
                e->accept();
                return true;
            }
        }
        if (e->type() == QEvent::KeyPress) {
            // The row keys reach the grid from an open cell too (a line deleted
            // while typed into); the editor's own meaning of them goes.
            const auto *k = static_cast<QKeyEvent *>(e);
            const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
            const DbGrid::RowOptions &o = grid_->rowOptions();
            if (k->key() == Qt::Key_Delete && mods == Qt::ControlModifier && o.deleting) {
                grid_->deleteRow();
                return true;
            }
            if (k->key() == Qt::Key_Insert && o.inserting &&
                (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) {
                mods == Qt::ControlModifier ? grid_->appendRow() : grid_->insertRow();
                return true;
            }
        }
        // While a text too long is being told, the editor keeps the focus
        // it gives the message (and with it the text).
        if (e->type() == QEvent::FocusOut && telling_)
            return true;
        if (e->type() == QEvent::KeyPress) {
            // The keys that end the cell keep a text too long in it.
            const auto *k = static_cast<QKeyEvent *>(e);
            auto *editor = qobject_cast<QWidget *>(object);
            const bool ending = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
                                k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
            if (editor && ending && !(k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) &&
                toolong(editor, grid_->currentIndex())) {
                tell(editor, grid_->currentIndex());
                return true;
            }
        }
        if (e->type() == QEvent::KeyPress && grid_->returnMovesNext()) {
            const auto *k = static_cast<QKeyEvent *>(e);
            auto *editor = qobject_cast<QWidget *>(object);
            if (editor && k->key() == Qt::Key_Return && !(k->modifiers() & ~Qt::KeypadModifier)) {
                const QModelIndex at = grid_->currentIndex();
                emit commitData(editor);
                // the owner's own next cell, on the same row
                const int to = grid_->nextcolumn && at.isValid() && grid_->currentIndex() == at
                                   ? grid_->nextcolumn(at.row(), at.column())
                                   : -1;
                const QModelIndex next = to >= 0 ? at.sibling(at.row(), to) : QModelIndex();
                if (next.isValid() && !grid_->isColumnHidden(to) && (next.flags() & Qt::ItemIsEditable)) {
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                    grid_->setCurrentIndex(next);
                    grid_->edit(next);
                    return true;
                }
                emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, e);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (index.column() >= grid_->columnCountDefined())
            return QStyledItemDelegate::createEditor(parent, option, index);
        const GridColumn &col = grid_->column(index.column());
        const Field *f = grid_->gridmodel().columnField(index.column());
        switch (col.kind) {
        case GridColumnKind::Text:
            // no maximum length: a text too long is refused when the cell
            // ends, never cut while it is typed
            return new QLineEdit(parent);
        case GridColumnKind::Integer: {
            auto *e = new QLineEdit(parent);
            e->setValidator(new IntegerValidator(col.minvalue, col.maxvalue, e));
            return e;
        }
        case GridColumnKind::Real: {
            auto *e = new QLineEdit(parent);
            e->setValidator(new RealValidator(col.minvalue, col.maxvalue, e));
            return e;
        }
        case GridColumnKind::Check: {
            auto *e = new QCheckBox(parent);
            e->setAutoFillBackground(true);
            return e;
        }
        case GridColumnKind::Date: {
            // Typed as text through the field's edit format, which reads
            // it back (a text that reads as no date is refused with the
            // field's message, naming the format); the calendar beside it
            // puts the picked date there in that format.
            auto *e = new DateEdit(parent);
            e->setCommitting(false);
            if (f) {
                const QString edit = f->effectiveEditFormat();
                e->setEditPictureFormat(edit.isEmpty() ? QStringLiteral("yyyy-mm-dd") : edit);
                e->setPictureFormat(e->editPictureFormat());
            }
            return e;
        }
        case GridColumnKind::Lookup: {
            auto *e = new QComboBox(parent);
            e->setEditable(false);
            if (col.onbeforedropdown)
                col.onbeforedropdown();
            if (DataSet *ds = col.lookup) {
                if (ds->active() && ds->fieldCount() > 0) {
                    const Bookmark b = ds->bookmark();
                    for (ds->first(); !ds->eof(); ds->next()) {
                        const QString key = ds->field(0)->asString();
                        const QString text = ds->fieldCount() > 1 ? ds->field(1)->asString() : QString();
                        e->addItem(text.isEmpty() ? key : key + QStringLiteral(" - ") + text, key);
                    }
                    ds->gotoBookmark(b);
                }
            }
            return e;
        }
        case GridColumnKind::Button: {
            // The text typed beside the button reaches the row when the
            // typing ends (Return, or the focus leaving it), as in a plain cell.
            auto *b = new ButtonEdit(parent, col, index);
            auto *self = const_cast<GridDelegate *>(this);
            connect(b->edit, &QLineEdit::editingFinished, self, [self, b] { emit self->commitData(b); });
            return b;
        }
        case GridColumnKind::Image:
            return nullptr; // loaded and cleared through the window's own actions
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        if (auto *c = dynamic_cast<QCheckBox *>(editor)) {
            c->setChecked(v.toInt() != 0);
        } else if (auto *d = dynamic_cast<DateEdit *>(editor)) {
            d->setText(v.toString());
            d->setModified(false);
            d->selectAll();
        } else if (auto *cb = dynamic_cast<QComboBox *>(editor))
            cb->setCurrentIndex(cb->findData(v.toString()));
        else if (auto *b = dynamic_cast<ButtonEdit *>(editor))
            b->edit->setText(v.toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *c = dynamic_cast<QCheckBox *>(editor)) {
            model->setData(index, c->isChecked() ? 1 : 0, Qt::EditRole);
        } else if (auto *d = dynamic_cast<DateEdit *>(editor)) {
            // The date the cell held, untouched, leaves the row as it is.
            if (d->isModified() && d->text() != index.data(Qt::EditRole).toString())
                model->setData(index, d->text().trimmed(), Qt::EditRole);
        } else if (auto *cb = dynamic_cast<QComboBox *>(editor)) {
            if (cb->currentIndex() >= 0)
                model->setData(index, cb->currentData(), Qt::EditRole);
        } else if (toolong(editor, index)) {
            tell(editor, index);
        } else if (auto *b = dynamic_cast<ButtonEdit *>(editor)) {
            // The text the cell holds already (a picker closed without a
            // change, the focus passing through) leaves the row as it is.
            if (b->edit->text() != index.data(Qt::EditRole).toString() && b->offer(b->edit->text()))
                model->setData(index, b->edit->text(), Qt::EditRole);
        } else if (auto *line = qobject_cast<QLineEdit *>(editor); line && !inrange(line->text(), index)) {
            return;
        } else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A picture cell paints its background with no index (and no text:
        // the option may still hold the text of the cell painted before).
        if (!index.isValid()) {
            option->text.clear();
            option->features &= ~QStyleOptionViewItem::HasDisplay;
            return;
        }
        if (index.column() < grid_->columnCountDefined()) {
            const GridColumn &col = grid_->column(index.column());
            if (col.kind == GridColumnKind::Lookup && col.showlookuptext) {
                // The text of a key reads as text, even when the key is a number.
                option->text = grid_->lookupText(index.column(), index.data(Qt::EditRole));
                option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            }
        }
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() >= grid_->columnCountDefined() ||
            grid_->column(index.column()).kind != GridColumnKind::Image) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyledItemDelegate::paint(painter, option, QModelIndex()); // background and selection
        const QImage img = grid_->cellImage(index.row(), index.column());
        if (img.isNull())
            return;
        const QRect box = option.rect.adjusted(1, 1, -1, -1);
        const QImage fit = img.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->drawImage(box.topLeft() + QPoint((box.width() - fit.width()) / 2, (box.height() - fit.height()) / 2),
                           fit);
    }

private:
    // The text of a text or picker cell's editor (none for the others).
    static std::optional<QString> typedtext(QWidget *editor)
    {
        if (auto *b = dynamic_cast<ButtonEdit *>(editor))
            return b->edit->text();
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && !line->validator() &&
                                                            !dynamic_cast<DateEdit *>(editor))
            return line->text();
        return std::nullopt;
    }
    bool toolong(QWidget *editor, const QModelIndex &index) const
    {
        if (!index.isValid() || index.column() >= grid_->columnCountDefined())
            return false;
        const int limit = grid_->textLimit(index.column());
        const std::optional<QString> text = typedtext(editor);
        return limit > 0 && text && text->size() > limit;
    }
    // Says once what a text too long is refused for (the message box a
    // window shows takes the focus: the editor keeps it meanwhile).
    void tell(QWidget *editor, const QModelIndex &index) const
    {
        const QString text = typedtext(editor).value_or(QString());
        if (telling_ || editor->property("refusedtext").toString() == text)
            return;
        editor->setProperty("refusedtext", text);
        const Field *f = grid_->gridmodel().columnField(index.column());
        const QString name = f ? f->displayLabel() : grid_->column(index.column()).field;
        telling_ = true;
        emit grid_->gridmodel().errorOccurred(name + QStringLiteral(": \"") + text +
                                              QStringLiteral("\" is longer than the %1 characters the field holds")
                                                  .arg(grid_->textLimit(index.column())));
        telling_ = false;
    }

    // A number typed into a column with a range lies in it; a value outside
    // is refused (the cell keeps what it held). An empty cell, or a text
    // that reads as no number, is left to the field.
    bool inrange(const QString &typed, const QModelIndex &index) const
    {
        if (index.column() < 0 || index.column() >= grid_->columnCountDefined())
            return true;
        const GridColumn &col = grid_->column(index.column());
        if ((col.kind != GridColumnKind::Integer && col.kind != GridColumnKind::Real) || !(col.maxvalue > col.minvalue))
            return true;
        const QString text = typed.trimmed();
        if (text.isEmpty())
            return true;
        // Read as the field reads a typed number (a comma or a point as the
        // decimal mark); a text that is no number is the field's to refuse.
        std::optional<double> v;
        try {
            v = parseTypedFloat(text);
        } catch (const FormatError &) {
            return true;
        }
        if (!v || (*v >= col.minvalue && *v <= col.maxvalue))
            return true;
        const Field *f = grid_->gridmodel().columnField(index.column());
        const QString name = f ? f->displayLabel() : col.field;
        emit grid_->gridmodel().errorOccurred(outofrangetext(name, text, col.minvalue, col.maxvalue));
        return false;
    }

    DbGrid *grid_;
    mutable bool telling_ = false;
};

// A title row of two rows when the grid has bands: the band's heading drawn
// once across its columns above each column's own title.
class BandHeader : public QHeaderView {
public:
    explicit BandHeader(DbGrid *grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

protected:
    QSize sectionSizeFromContents(int logical) const override
    {
        QSize s = QHeaderView::sectionSizeFromContents(logical);
        if (!grid_->columnBands().empty())
            s.setHeight(s.height() * 2);
        return s;
    }

    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        if (grid_->columnBands().empty()) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        const int half = rect.height() / 2;
        const QRect upper(rect.left(), rect.top(), rect.width(), half);
        QHeaderView::paintSection(painter, rect.adjusted(0, half, 0, 0), logical);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.section = logical;
        opt.rect = upper;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        if (const GridBand *band = grid_->bandOf(logical)) {
            int left = rect.left(), right = rect.right() + 1;
            for (int i = band->first; i < band->first + band->count && i < count(); ++i) {
                if (isSectionHidden(i))
                    continue;
                const int pos = sectionViewportPosition(i);
                left = std::min(left, pos);
                right = std::max(right, pos + sectionSize(i));
            }
            opt.rect = QRect(left, rect.top(), right - left, half);
            opt.text = band->title;
        }
        painter->save();
        painter->setClipRect(upper);
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }

private:
    DbGrid *grid_;
};

// The row keys the grid takes now are its own, before a shortcut of the
// window has them (Esc on a row being typed takes the row back rather than
// closing the window).
class RowKeys : public QObject {
public:
    explicit RowKeys(DbGrid *grid) : QObject(grid), grid_(grid) {}

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched != grid_ || e->type() != QEvent::ShortcutOverride)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        const DbGrid::RowOptions &o = grid_->rowOptions();
        DataSet *ds = grid_->dataSet();
        if (!grid_->editable() || !ds || !ds->active() || ds->readOnly())
            return false;
        const bool taken =
            (k->key() == Qt::Key_Escape && mods == Qt::NoModifier && (o.inserting || o.deleting) && ds->editing()) ||
            (k->key() == Qt::Key_Insert && o.inserting &&
             (mods == Qt::NoModifier || mods == Qt::ControlModifier ||
              mods == (Qt::ControlModifier | Qt::ShiftModifier))) ||
            (k->key() == Qt::Key_Delete && mods == Qt::ControlModifier && o.deleting);
        if (taken)
            e->accept();
        return false;
    }

private:
    DbGrid *grid_;
};

} // namespace

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    installEventFilter(new RowKeys(this));
    setItemDelegate(new GridDelegate(this));
    setHorizontalHeader(new BandHeader(this));
    setModel(&model_);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DbGrid::titleClicked);
    // The current cell follows the dataset's current row (a new row, a
    // locate, a refresh), so the keyboard types into the row the dataset
    // edits, and a grid taking the focus never moves the dataset elsewhere.
    connect(&model_, &DataSetModel::currentRowChanged, this, [this](int row) {
        // An open cell editor stays where the user types (moving the cell
        // would write its text back and pull the dataset after it).
        if (row < 0 || row >= model_.rowCount() || (currentIndex().isValid() && currentIndex().row() == row) ||
            state() == QAbstractItemView::EditingState)
            return;
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        following_ = true; // the dataset is there already: no move back into it
        setCurrentIndex(model_.index(row, std::max(col, 0)));
        following_ = false;
    });
    // The view follows a change of the dataset's rows (a row appended or
    // posted by code, a refresh) without moving the dataset: a cell editor
    // the reset closes hands the focus on, and the cell that takes it is
    // not the user's choice. (The view's own reset runs between the two.)
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { following_ = true; });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { following_ = false; });
    // What the user enters into a row the grid started makes it his.
    connect(&model_, &DataSetModel::cellEntered, this, [this](int) { fresh_ = false; });
    connect(&model_, &DataSetModel::errorOccurred, this, [this](const QString &m) {
        lasterror_ = m;
        emit entryRefused(m);
    });
}

void DbGrid::setDataSet(DataSet *ds, std::vector<GridColumn> columns)
{
    columns_ = std::move(columns);
    QStringList names;
    for (const GridColumn &c : columns_)
        names << c.field;
    model_.setDataSet(ds, names);
    fresh_ = false;
    if (ds)
        connect(ds, &DataSet::stateChanged, this, [this, ds] {
            if (ds == dataSet() && ds->state() != DataSetState::Insert)
                fresh_ = false;
        });
    for (int i = 0; i < columnCountDefined(); ++i)
        model_.setColumnCheck(i, columns_[static_cast<size_t>(i)].kind == GridColumnKind::Check);
    if (selectionModel())
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &cur) {
                    if (!cur.isValid() || following_)
                        return;
                    int row = cur.row();
                    // A row the grid started and the user left untouched goes.
                    DataSet *d = dataSet();
                    if (fresh_ && d && d->state() == DataSetState::Insert && !d->isInsertRow(row)) {
                        const int at = d->currentDisplayRow();
                        if (dropUntouched()) {
                            if (row > at)
                                --row;
                            // the rows read again put the view back at their
                            // start: the cell clicked stays the current one
                            following_ = true;
                            setCurrentIndex(model_.index(row, cur.column()));
                            following_ = false;
                        }
                    }
                    model_.setCurrentRow(row);
                });
}

int DbGrid::textLimit(int column) const
{
    if (column < 0 || column >= columnCountDefined())
        return 0;
    const GridColumn &col = columns_.at(static_cast<size_t>(column));
    if (col.maxlength > 0)
        return col.maxlength;
    const Field *f = col.kind == GridColumnKind::Text ? model_.columnField(column) : nullptr;
    return f ? f->size() : 0;
}

QString DbGrid::cellText(const QModelIndex &index) const
{
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (index.column() < 0 || index.column() >= columnCountDefined())
        return shown;
    const GridColumn &col = column(index.column());
    if (col.kind != GridColumnKind::Lookup || !col.lookup || !col.lookup->active() || col.lookup->fieldCount() < 2)
        return shown;
    return lookupText(index.column(), index.data(Qt::EditRole));
}

QString DbGrid::lookupText(int column, const QVariant &key) const
{
    const GridColumn &col = columns_.at(static_cast<size_t>(column));
    DataSet *ds = col.lookup;
    const QString k = key.toString();
    if (!ds || !ds->active() || ds->fieldCount() < 2)
        return k;
    for (int r = 0; r < ds->displayRowCount(); ++r)
        if (ds->displayValue(r, 0).toString() == k)
            return ds->displayValue(r, 1).toString();
    return k;
}

QImage DbGrid::cellImage(int row, int column) const
{
    const Field *f = model_.columnField(column);
    DataSet *ds = dataSet();
    if (!f || !ds || !ds->active() || row < 0 || row >= ds->displayRowCount())
        return {};
    const QVariant v = ds->displayValue(row, f->index());
    if (v.isNull())
        return {};
    return QImage::fromData(v.toByteArray());
}

void DbGrid::setColumnTitle(int column, const QString &title)
{
    if (Field *f = model_.columnField(column))
        f->setDisplayLabel(title);
    if (model_.hasColumnHeader(column)) // a title of its own shows the new text too
        model_.setColumnHeader(column, title);
    model_.headerDataChanged(Qt::Horizontal, column, column);
}

void DbGrid::setColumnHeader(int column, const QString &title)
{
    model_.setColumnHeader(column, title);
}

void DbGrid::setColumnBands(std::vector<GridBand> bands)
{
    bands_ = std::move(bands);
    if (model_.columnCount() > 0)
        emit model_.headerDataChanged(Qt::Horizontal, 0, model_.columnCount() - 1);
    horizontalHeader()->viewport()->update();
    updateGeometries();
}

const GridBand *DbGrid::bandOf(int column) const
{
    for (const GridBand &b : bands_)
        if (column >= b.first && column < b.first + b.count)
            return &b;
    return nullptr;
}

void DbGrid::setEditable(bool on)
{
    editable_ = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void DbGrid::focusFirstColumn(bool takefocus)
{
    DataSet *ds = dataSet();
    if (!ds || !ds->active())
        return;
    // The cell first: taking the focus with no current cell would make the
    // first row current and leave a new row.
    const int row = ds->currentDisplayRow();
    if (row >= 0)
        setCurrentIndex(model_.index(row, 0));
    if (takefocus)
        setFocus();
}

QString DbGrid::focusedField() const
{
    const QModelIndex at = currentIndex();
    QWidget *focus = QApplication::focusWidget();
    if (!at.isValid() || at.column() >= columnCountDefined() || !focus || !isAncestorOf(focus))
        return QString();
    return column(at.column()).field;
}

bool DbGrid::focusField(const QString &field)
{
    DataSet *ds = dataSet();
    const int row = ds && ds->active() ? ds->currentDisplayRow() : -1;
    if (row < 0)
        return false;
    for (int c = 0; c < columnCountDefined(); ++c)
        if (column(c).field == field) {
            setCurrentIndex(model_.index(row, c));
            return true;
        }
    return false;
}

namespace {
// A step on the rows: false when a rule stopped it silently or the database
// refused it (`error` then its text; empty otherwise).
template <class Step> bool rowstep(Step &&step, QString &error)
{
    error.clear();
    try {
        step();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const DatabaseError &e) {
        error = e.text();
        return false;
    }
}
} // namespace

bool DbGrid::rowsallowed() const
{
    DataSet *ds = dataSet();
    return editable_ && ds && ds->active() && !ds->readOnly();
}

int DbGrid::firsttypedcolumn(int row) const
{
    for (int c = 0; c < model_.columnCount(); ++c) {
        const int logical = horizontalHeader()->logicalIndex(c);
        if (logical >= 0 && !isColumnHidden(logical) && (model_.flags(model_.index(row, logical)) & Qt::ItemIsEditable))
            return logical;
    }
    return -1;
}

void DbGrid::placeonrow(int row)
{
    if (row < 0 || row >= model_.rowCount())
        return;
    const int col = firsttypedcolumn(row);
    following_ = true; // the dataset is on the row already
    setCurrentIndex(model_.index(row, std::max(col, 0)));
    following_ = false;
}

void DbGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool DbGrid::postTyped()
{
    DataSet *ds = dataSet();
    commitEditor();
    if (!ds || !ds->active())
        return true;
    dropUntouched();
    if (!ds->editing())
        return true;
    bool posted = true;
    QString error;
    const bool done = rowstep(
        [&] {
            if (postrow)
                posted = postrow();
            else
                ds->post();
            posted = posted && !ds->editing();
        },
        error);
    if (!error.isEmpty()) {
        lasterror_ = error;
        emit entryRefused(error);
    }
    return done && posted;
}

bool DbGrid::startrow(bool atend)
{
    if (!rowsallowed())
        return false;
    DataSet *ds = dataSet();
    commitEditor();
    if (fresh_ && ds->state() == DataSetState::Insert) {
        // Nothing typed into the row started last: it stays the one typed into.
        const int at = ds->currentDisplayRow();
        if (atend && at == ds->displayRowCount() - 1) {
            placeonrow(at);
            return true;
        }
        dropUntouched();
    }
    bool posted = true;
    QString error;
    const bool done = rowstep(
        [&] {
            if (ds->editing()) {
                if (postrow)
                    posted = postrow();
                else
                    ds->post();
                posted = posted && !ds->editing();
            }
            if (!posted)
                return;
            if (atend || ds->isEmpty())
                ds->append();
            else
                ds->insert();
        },
        error);
    if (!error.isEmpty()) {
        lasterror_ = error;
        emit entryRefused(error);
    }
    if (!done || !posted)
        return false;
    fresh_ = ds->state() == DataSetState::Insert;
    placeonrow(ds->currentDisplayRow());
    return true;
}

bool DbGrid::appendRow() { return rowoptions_.inserting && startrow(true); }

bool DbGrid::insertRow() { return rowoptions_.inserting && startrow(false); }

bool DbGrid::deleteRow()
{
    DataSet *ds = dataSet();
    if (!rowoptions_.deleting || !rowsallowed() || (ds->isEmpty() && !ds->editing()))
        return false;
    if (confirmdelete && !confirmdelete())
        return false;
    // What the open editor holds goes with the row.
    if (state() == QAbstractItemView::EditingState)
        if (QWidget *editor = indexWidget(currentIndex()))
            QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    QString error;
    const bool done = rowstep(
        [&] {
            const bool inserting = ds->state() == DataSetState::Insert;
            if (ds->editing())
                ds->cancel();
            if (!inserting && !ds->isEmpty())
                ds->remove();
        },
        error);
    if (!error.isEmpty()) {
        lasterror_ = error;
        emit entryRefused(error);
    }
    if (done)
        fresh_ = false;
    return done;
}

bool DbGrid::dropUntouched()
{
    DataSet *ds = dataSet();
    if (!fresh_ || !ds || ds->state() != DataSetState::Insert) {
        fresh_ = false;
        return false;
    }
    fresh_ = false;
    try {
        ds->cancel();
    } catch (const DatabaseError &e) {
        lasterror_ = e.text();
        emit entryRefused(lasterror_);
        return false;
    }
    return true;
}

void DbGrid::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    DataSet *ds = dataSet();
    if (key == Qt::Key_Insert && rowoptions_.inserting &&
        (mods == Qt::NoModifier || mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) {
        if (mods == Qt::ControlModifier)
            appendRow();
        else
            insertRow();
        e->accept();
        return;
    }
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier && rowoptions_.deleting) {
        deleteRow();
        e->accept();
        return;
    }
    if (key == Qt::Key_Down && mods == Qt::NoModifier && rowoptions_.autoappend && rowsallowed()) {
        const QModelIndex cur = currentIndex();
        if (model_.rowCount() == 0 || (cur.isValid() && cur.row() == model_.rowCount() - 1)) {
            appendRow(); // an untouched last row stays the one typed into
            e->accept();
            return;
        }
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier && (rowoptions_.inserting || rowoptions_.deleting) &&
        rowsallowed() && ds->editing() &&
        state() != QAbstractItemView::EditingState) {
        // The row being typed goes back as it was (a new one goes).
        try {
            ds->cancel();
        } catch (const DatabaseError &err) {
            lasterror_ = err.text();
            emit entryRefused(lasterror_);
        }
        fresh_ = false;
        e->accept();
        return;
    }
    if (model_.rowCount() == 0 && rowoptions_.autofirstrow && rowsallowed() && !(mods & ~Qt::ShiftModifier) &&
        !e->text().isEmpty() && e->text().at(0).isPrint()) {
        // Typing into the empty grid starts its first row with that key.
        if (!startrow(true)) {
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void DbGrid::focusInEvent(QFocusEvent *e)
{
    QTableView::focusInEvent(e);
    if (rowoptions_.autofirstrow && model_.rowCount() == 0 && rowsallowed() && e->reason() != Qt::PopupFocusReason)
        startrow(true);
}

void DbGrid::titleClicked(int section)
{
    if (section < 0 || section >= columnCountDefined())
        return;
    DataSet *ds = dataSet();
    if (!ds || !ds->active())
        return;
    const GridColumn &c = column(section);
    if (!c.sortable)
        return;
    sortdescending_ = sortcolumn_ == section ? !sortdescending_ : false;
    sortcolumn_ = section;
    if (c.localindex >= 0 && c.localindex < ds->indexCount())
        ds->setActiveIndex(c.localindex, sortdescending_);
    else
        model_.sort(section, sortdescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (idx.isValid())
        emit dataCellDoubleClicked(idx.row(), idx.column());
    QTableView::mouseDoubleClickEvent(e);
}

void DbGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!returnnext_ || (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem)) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    // The next (or previous) cell that takes typing, on this row and, with
    // wrapping, on the rows after (before) it.
    const int step = hint == QAbstractItemDelegate::EditNextItem ? 1 : -1;
    const int columns = model_.columnCount(), rows = model_.rowCount();
    int row = cur.row(), col = cur.column();
    for (int n = 0; n < columns * 2; ++n) {
        col += step;
        if (col >= columns || col < 0) {
            if (step > 0 && row + 1 >= rows && rowoptions_.autoappend) {
                // Past the last cell of the last row: the next row starts.
                if (appendRow() && currentIndex().isValid())
                    edit(currentIndex());
                return;
            }
            if (!wrapcol_ || row + step < 0 || row + step >= rows)
                return;
            row += step;
            col = step > 0 ? 0 : columns - 1;
        }
        const QModelIndex next = model_.index(row, col);
        if (!isColumnHidden(col) && (model_.flags(next) & Qt::ItemIsEditable)) {
            setCurrentIndex(next);
            edit(next);
            return;
        }
    }
}

QModelIndex DbGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    if (action == MoveNext && rowoptions_.autoappend && cur.isValid() && cur.row() == model_.rowCount() - 1 &&
        rowsallowed()) {
        // Tab past the last cell that takes typing of the last row starts the next row.
        bool last = true;
        for (int c = cur.column() + 1; c < model_.columnCount() && last; ++c)
            last = isColumnHidden(c) || !(model_.flags(model_.index(cur.row(), c)) & Qt::ItemIsEditable);
        if (last) {
            appendRow();
            return currentIndex();
        }
    }
    if (wrapcol_ && cur.isValid() && (action == MoveRight || action == MoveNext) &&
        cur.column() == model_.columnCount() - 1 && cur.row() + 1 < model_.rowCount())
        return model_.index(cur.row() + 1, 0);
    return QTableView::moveCursor(action, modifiers);
}

} // namespace kit
