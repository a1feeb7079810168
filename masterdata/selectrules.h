#pragma once
// The rule pickers: a modal list of one rule table with a tick per row.
// The caller writes its field's rule-id list into wselected, shows the
// dialog, and on OK takes wselected's text back. The list is the table's
// rows in the query's order; the selection text is the ticked rows' ids
// joined by ";" in that order.
#include <QDialog>
#include <QStringList>

#include <vector>

class QLineEdit;
class QLabel;
class QPushButton;
class QTableWidget;
namespace kit {
class SqlQuery;
class StatFile;
}

struct tselectrulesdef {
    const char *classname;  // "tfrmselectsalesdiscrulesfo"
    const char *unit;       // "frmselectsalesdiscrules": state file
    const char *query;      // "sqlsalesdiscrules"
    const char *sql;        // the design statement
    const char *captionkey; // "cap_listofsalesdiscrules"
    const char *listkey;    // "str_listofsalesdiscrules"
    // Shown columns after the tick: field and title key. The fields
    // "category" and "kind" show the names of the shared lists.
    std::vector<std::pair<const char *, const char *>> columns;
};

const std::vector<const tselectrulesdef *> &selectrulesdefs();
const tselectrulesdef *selectrulesdef(const QString &classname);

// The ticks a selection text gives: entries trimmed, compared with the ids
// without regard to case; an entry no id has ticks nothing.
std::vector<bool> rulesticks(const QStringList &ids, const QString &selection);
// The selection text of the ticks: the ticked ids in list order, ";" between.
QString rulesselection(const QStringList &ids, const std::vector<bool> &ticks);

class tfrmselectrulesfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmselectrulesfo(const tselectrulesdef &def, QWidget *parent = nullptr);
    ~tfrmselectrulesfo() override;
    void updatelang();

    // The rule table's query; a caller may close it, set a statement of its
    // own and open it again: the list follows each open.
    kit::SqlQuery *query() const { return query_; }
    QTableWidget *wgrid = nullptr;
    QLineEdit *wselected = nullptr;
    QPushButton *btnok = nullptr, *btncancel = nullptr;
    kit::StatFile *tstatfile1 = nullptr;

    // The list's ids in order, and the ticks as shown.
    const QStringList &ids() const { return ids_; }
    std::vector<bool> ticks() const;
    // Ticks exactly the rows the text of wselected names (the show step).
    void applyselection();
    // The user changed the tick of a row.
    void wbool1_ondataentered(int row, bool on);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void fill();
    const tselectrulesdef &def_;
    kit::SqlQuery *query_ = nullptr;
    QLabel *title_ = nullptr;
    QStringList ids_;
    bool filling_ = false;
};
