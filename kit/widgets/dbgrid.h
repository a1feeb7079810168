#pragma once
// A data-aware grid: a table view over a dataset with one editor per column
// built from the column's description (text with a maximum length, integer,
// real with a range, check box storing 1/0, date, select-only drop-down over
// another dataset, text with a button, an image held in a blob shown as a
// picture that fits the cell). A title click sorts by the local
// index of that column; a double click on a data cell is reported.
#include "kit/db/dataset.h"
#include "kit/widgets/datasetmodel.h"

#include <QImage>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <vector>

namespace kit {

enum class GridColumnKind { Text, Integer, Real, Check, Date, Lookup, Button, Image };

struct GridColumn {
    QString field;
    GridColumnKind kind = GridColumnKind::Text;
    int maxlength = 0;                 // text: 0 = the field's size
    double minvalue = 0, maxvalue = 0; // integer, real: a range when they differ
    DataSet *lookup = nullptr;         // drop-down: key in its first field, text in its second
    std::function<void()> onbeforedropdown; // drop-down: runs before the list is filled
    bool showlookuptext = false;       // drop-down: the cell shows the text of its key
    std::function<void(QString &value, bool &accepted)> onbutton; // text with a button
    bool returnpicks = false;          // button: Return in the empty editor runs the picker too
    int localindex = -1;               // title click: this local index of the dataset
    bool sortable = true;              // a title click sorts (by localindex, else an index made for it)
};

// The refusal of a number outside a column's range: "<name>: <value> is
// not between <min> and <max>".
QString outofrangetext(const QString &name, const QString &value, double minvalue, double maxvalue);

// A heading in an upper title row over a run of columns.
struct GridBand {
    QString title;
    int first = 0, count = 0;
};

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    void setDataSet(DataSet *ds, std::vector<GridColumn> columns);
    DataSet *dataSet() const { return model_.dataSet(); }
    DataSetModel &gridmodel() { return model_; }
    const GridColumn &column(int i) const { return columns_.at(static_cast<size_t>(i)); }
    int columnCountDefined() const { return static_cast<int>(columns_.size()); }
    void setColumnTitle(int column, const QString &title);
    // The title a column shows, leaving its field's display label (used by
    // find, filter and export) as it is.
    void setColumnHeader(int column, const QString &title);
    // An upper title row grouping columns under headings; none = one row.
    void setColumnBands(std::vector<GridBand> bands);
    const std::vector<GridBand> &columnBands() const { return bands_; }
    // The band a column lies in, or nullptr.
    const GridBand *bandOf(int column) const;
    // The text a cell shows: a drop-down cell the text of its key in its
    // list, the others their display text.
    QString cellText(const QModelIndex &index) const;

    // Editing switches: cells take typing (and the row options apply), and
    // moving past the last column wraps.
    void setEditable(bool on);
    bool editable() const { return editable_; }
    void setWrapColumns(bool on) { wrapcol_ = on; }
    bool wrapColumns() const { return wrapcol_; }
    // Data entry: Return in a cell's editor takes the value and goes on to
    // the next cell that can be typed into, as Tab does; both pass over
    // read-only and hidden columns (with wrapping, on to the next row).
    void setReturnMovesNext(bool on) { returnnext_ = on; }
    bool returnMovesNext() const { return returnnext_; }
    // Where Return goes from a cell, when the owner has its own order (a
    // code cell whose next cell depends on what the code named): asked
    // once the cell's value was taken, the column of the same row to type
    // into next, or -1 for the next cell that takes typing. A column that
    // is hidden or takes no typing counts as -1.
    std::function<int(int row, int column)> nextcolumn;
    // The most characters a text cell takes: its column's maxlength, else
    // its field's size (0: any). A longer text is refused with a message
    // naming the length, nothing stored, and the editor keeps it.
    int textLimit(int column) const;

    // The rows the user adds and removes while the grid is editable and its
    // dataset takes changes: inserting (Insert, Ctrl+Shift+Insert; Ctrl+Insert
    // appends), deleting (Ctrl+Delete), a first row started when the empty
    // grid takes the focus or a key is typed into it, and a row appended by
    // moving past the last cell of the last row or by Down on the last row.
    struct RowOptions {
        bool inserting = false, deleting = false, autofirstrow = false, autoappend = false;
    };
    void setRowOptions(RowOptions options) { rowoptions_ = options; }
    const RowOptions &rowOptions() const { return rowoptions_; }
    // Posts the row being typed before another is started; false keeps the
    // user on it (the owner has told why). Unset: the dataset's own post.
    std::function<bool()> postrow;
    // Asked before Ctrl+Delete removes a row; false keeps it. Unset: removed.
    std::function<bool()> confirmdelete;
    // The steps behind the keys; false when the grid or its dataset does not
    // take the change now (or the row being typed was refused).
    bool appendRow();
    bool insertRow();
    bool deleteRow();
    // A row the grid started that the user typed nothing into is dropped
    // (the user left it, or the document is saved); true when one was.
    bool dropUntouched();
    // The value in an open cell editor reaches its row, and the editor closes.
    void commitEditor();
    // The row being typed is posted (through postrow when set), a row
    // started and left untouched dropped: the rows then are what is saved.
    // False when the row was refused (told through entryRefused).
    bool postTyped();

    // Puts the focused cell on the first column of the current row (and the
    // keyboard focus into the grid when takefocus).
    void focusFirstColumn(bool takefocus = true);
    // The field of the column the current cell is in, while the keyboard
    // focus is in the grid (empty otherwise).
    QString focusedField() const;
    // Puts the focused cell on the current row's column of `field`; false
    // when the grid has no such column or no current row.
    bool focusField(const QString &field);

    // The text a drop-down column shows for a key (the key when unlisted).
    QString lookupText(int column, const QVariant &key) const;
    // The picture an image column holds in a row (null when none or unreadable).
    QImage cellImage(int row, int column) const;

    // The last refused entry (a text that is no number, a value out of range).
    const QString &lastError() const { return lasterror_; }

signals:
    void dataCellDoubleClicked(int row, int column);
    void entryRefused(const QString &message);

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    bool rowsallowed() const;
    bool startrow(bool atend);
    // The first cell of `row` that takes typing (-1: none).
    int firsttypedcolumn(int row) const;
    void placeonrow(int row);
    bool fresh_ = false; // the grid started the row being inserted, nothing typed into it yet
    RowOptions rowoptions_;
    void titleClicked(int section);
    DataSetModel model_;
    std::vector<GridColumn> columns_;
    bool editable_ = true, wrapcol_ = false, returnnext_ = false;
    int sortcolumn_ = -1;
    bool sortdescending_ = false;
    QString lasterror_;
    std::vector<GridBand> bands_;
    bool following_ = false; // the current cell is following the dataset
};

} // namespace kit
