#pragma once
// The frame shared by the find and selection dialogs: the search text
// `wfind`, the search column `wcolumns`, the search options in `tgroupbox1`
// (`wpartial`, `wfront`, `wall`, `wcasesensitive`, `wsearchenter`), the row
// limit `wlimitdata`, `btnok` and `btncancel`, and the state file
// "./config/<unit>.sta". A dialog of the family adds its lists and builds
// its list query in dofind; the frame runs dofind as the user types, keeps
// the options in the state file and refuses OK while the list is empty.
#include "dataentry/findsearch.h"
#include "kit/statfile.h"

#include <QDialog>
#include <QStringList>
#include <QVariantMap>

#include <functional>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QVBoxLayout;

namespace kit {
class DataSet;
class SqlQuery;
class tmysqlconnection;
}

// One column of a list grid: result column, title key, right-aligned.
struct tfindgridcolumn {
    const char *field;
    const char *titlekey;
    bool rightalign = false;
    const char *suffix = nullptr; // put behind the title (" 1")
};

// A read-only grid over a dataset: whole-row selection, zebra rows, columns
// that can be resized and moved, the grid's current row and the dataset's
// current record following each other.
QTableView *makedatagrid(QWidget *parent, const QString &name, kit::DataSet *ds,
                         const std::vector<tfindgridcolumn> &columns);
// Column titles from their language keys.
void setgridtitles(QTableView *grid, const std::vector<tfindgridcolumn> &columns);

class tfinddialog : public QDialog {
    Q_OBJECT
public:
    // unit: the unit name ("frmfindproduct"), which names the state file.
    tfinddialog(const QString &unit, const QString &captionkey, QWidget *parent = nullptr);
    ~tfinddialog() override;

    QString unitname() const { return unit_; }

    QLineEdit *wfind = nullptr;
    QComboBox *wcolumns = nullptr;
    QGroupBox *tgroupbox1 = nullptr;
    QCheckBox *wpartial = nullptr;
    QRadioButton *wfront = nullptr;
    QRadioButton *wall = nullptr;
    QCheckBox *wcasesensitive = nullptr;
    QCheckBox *wsearchenter = nullptr;
    QSpinBox *wlimitdata = nullptr;
    QPushButton *btnok = nullptr;
    QPushButton *btncancel = nullptr;
    kit::StatFile tstatfile1;

    // The search options as the widgets hold them.
    tfindoptions findoptions() const;

    // Rebuilds the list query for the search text and reopens it.
    virtual void dofind(const QString &findtext) = 0;
    // Window caption, captions, column titles and search items.
    virtual void updatelang();

    // Shows the dialog modally; true when the user confirmed with OK.
    bool showmodal();

    // Puts a text into wfind without searching.
    void setfindtext(const QString &text);

    // Handlers of the search widgets.
    void wfind_ontextedited(const QString &text);
    void wfind_ondataentered();
    void wlimitdata_ondataentered();
    void wsearchenter_ondataentered();
    void wpartial_onchange();
    void btncancel_onexecute();

    // Whether the program's shared connection is open.
    static bool connectionopen();
    // The program's shared connection (frmoptionsfo->wmysql), or null.
    static kit::tmysqlconnection *sharedconnection();

protected:
    // Rows of the list that OK takes from; OK is refused while it is 0.
    virtual int listrowcount() const = 0;
    // The show event's work (search when the list is not open, focus).
    virtual void onshow() {}

    // Parts of the layout the dialogs compose.
    QWidget *makesearchrow(QLineEdit *find, QComboBox *columns);
    QWidget *makeoptionsrow();
    QWidget *makebuttonrow(const std::vector<QWidget *> &extra = {});
    QTableView *makegrid(const QString &name, kit::DataSet *ds, const std::vector<tfindgridcolumn> &columns);
    void settitles(QTableView *grid, const std::vector<tfindgridcolumn> &columns);
    void setsearchitems(QComboBox *box, const QStringList &keys);
    // The last step of a dialog's constructor: keeps the frame's widgets
    // and `extra` in the state file, reads it and runs updatelang.
    void finishsetup(const std::vector<QWidget *> &extra = {});

    // Opens `query` on the shared connection with `sql`; the pattern of the
    // search text is bound when the text names a search condition.
    void openlist(kit::SqlQuery *query, const QString &sql, const QString &findtext,
                  const QVariantMap &params = {});
    // Moves a list to the row whose `field` equals text, ignoring case.
    static bool locateid(kit::DataSet *ds, const QString &field, const QString &text);

    void done(int r) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Runs an action of a handler and shows its error to the user once.
    void guarded(const std::function<void()> &action);

    QString lastsearch_;

private:
    QString unit_;
    QString captionkey_;
    bool searchenter_ = false;
};
