#pragma once
// A column chooser placed beside a grid: one row per column of the linked
// grid with a check box that shows or hides the column. Its popup menu
// checks or unchecks all columns at once, and the check values live in the
// window's state file, so each user's column choice survives the next start.
#include <QPointer>
#include <QTableWidget>

#include <vector>

class QTableView;
namespace kit {
class StatFile;
class StatSection;
}

class tqvgridtools : public QTableWidget {
    Q_OBJECT
public:
    explicit tqvgridtools(QWidget *parent = nullptr);

    // Links the grid and builds the rows; the same grid again does nothing.
    void setgrid(QTableView *grid);
    QTableView *grid() const { return grid_; }

    QString caption_checkall = QStringLiteral("Check &All");
    QString caption_uncheckall = QStringLiteral("&Uncheck All");

    // Rebuilds the rows from the linked grid's header: check box = the
    // column's visibility, text = its caption. A grid without columns
    // leaves the chooser as it is.
    void updatecolumns();
    void checkall();
    void uncheckall();
    // The check value of row i (false for a row that does not exist).
    bool checked(int row) const;
    void setchecked(int row, bool on);

    // Keeps the check values in the section `name` of the state file; after
    // reading, each value is applied to the linked grid's column.
    void setstatfile(kit::StatFile *statfile, const QString &name);

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void applyto(int column);
    void gridcolumnschanged();
    void itemchanged(QTableWidgetItem *item);
    void readstat(const kit::StatSection &s);
    void writestat(kit::StatSection &s) const;

    QPointer<QTableView> grid_;
    std::vector<QMetaObject::Connection> modelconnections_;
    QMetaObject::Connection modelswitch_;
    // The user's choice per column, kept across reloads of the grid's model
    // (a model reset shows every column again).
    std::vector<bool> checks_;
    bool filling_ = false;
};
