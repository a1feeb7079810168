#pragma once
// The statements of a consolidation file, shown a page of 500 at a time
// (the last page first) in a read-only grid beside a paging button bar.
// The export and the import window both show their file through it.
#include <QString>
#include <QWidget>

class QLabel;
class tqvdbbutton;
namespace kit {
class DataSet;
class DbGrid;
}

#include <exception>

// The text to show for a failure of the export or import: a refusal's
// language text and detail, else the error's own text.
QString consolidationerrortext(const std::exception &e);

class tconsolidationview : public QWidget {
    Q_OBJECT
public:
    tconsolidationview(const QString &columntitle, QWidget *parent = nullptr);

    // Shows the file's `count` statements, on the last page.
    void showfile(const QString &filename, int count);
    // Shows nothing.
    void clear();
    void settitle(const QString &text);

    // The handlers of the bar.
    void openrecordset();
    void changelimit();

    kit::DataSet *sqldata = nullptr;
    kit::DbGrid *tdbwidgetgrid1 = nullptr;
    tqvdbbutton *tqvdbbutton1 = nullptr;
    QLabel *title = nullptr;

private:
    void load(int page);
    QString file_;
    int count_ = 0;
};
