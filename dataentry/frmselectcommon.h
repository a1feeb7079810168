#pragma once
// The common selection list: a check-box list of one of 19 small master
// lists (divisions, departements, users, groups, currencies ...), and
// getallselect, which checks a typed id list against the list of a kind.
//
// Caller: set `kind`, `allowedids` (the user's right "003001" for
// divisions, "004001" for departements) and `editable` (several ids or
// one), put the field's text into `wselected`, show, and on OK take
// `wselected`.
#include <QDialog>
#include <QString>

#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kit {
class SqlQuery;
class StatFile;
class tmysqlconnection;
}
class tfrmselectcommonfo;

struct tselectcommonkind {
    const char *kind;
    const char *sql;       // the whole query, or its part before the allowed condition
    bool restricted;       // `allowedids` applies (divisions, departements)
};
const std::vector<tselectcommonkind> &selectcommonkinds();
// The query of a kind with the allowed ids; empty for an unknown kind.
QString selectcommonsql(const QString &kind, const QString &allowedids, const kit::tmysqlconnection *connection);

class tfrmselectcommonfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmselectcommonfo(QWidget *parent = nullptr);
    ~tfrmselectcommonfo() override;

    QString kind;
    QString allowedids;
    bool editable = false;

    QTableWidget *wgrid = nullptr;
    QLineEdit *wselected = nullptr;
    QPushButton *btnok = nullptr;
    QPushButton *btncancel = nullptr;
    kit::SqlQuery *sqlcommon = nullptr;

    // The ids of `ids` that the kind's list holds, in the order of `ids`
    // (parts trimmed, compared exactly); for an empty text every listed id.
    QString getallselect(const QString &ids);

    void updatelang();
    // Fills the list for the current kind (the show event).
    void frmselectcommonfo_onshow();
    void wbool1_ondataentered();
    void wgrid_oncelleventoo();
    void wid_onfocus();
    bool showmodal();
    // The shared close command: asks first, closes without OK on Yes.
    void closeform();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openkind();
    kit::StatFile *tstatfile1 = nullptr;
    bool filling_ = false;
};

// The process-wide instance, created on first use.
tfrmselectcommonfo *frmselectcommonfo();
void destroyselectcommon();
