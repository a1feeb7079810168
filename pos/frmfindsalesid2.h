#pragma once
// tfrmfindsalesid2fo: finds an earlier sale for the cashier window by its
// id, its customer's id or the customer's name; OK takes the current row.
#include "pos/engine/findsale.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
namespace kit {
class DbGrid;
class SqlQuery;
class SqlTransaction;
class StatFile;
class tmysqlconnection;
} // namespace kit

class tfrmfindsalesid2fo : public QDialog {
    Q_OBJECT
public:
    tfrmfindsalesid2fo(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                       QWidget *parent = nullptr);
    ~tfrmfindsalesid2fo() override;

    // What the widgets ask for, and the search with a text.
    tfindsale find(const QString &text) const;
    void dofind(const QString &text);
    // The cashier window's reset before it shows the dialog.
    void showall();
    // The sale id of the current row (empty: none).
    QString chosen() const;
    void updatelang();

    kit::SqlQuery *sqlid = nullptr;
    QComboBox *wcolumns = nullptr;
    QLineEdit *wfind = nullptr;
    QCheckBox *wcasesensitive = nullptr, *wpartial = nullptr, *wsearchenter = nullptr;
    QRadioButton *wfront = nullptr, *wall = nullptr;
    kit::DbGrid *gridauthor = nullptr;
    QSpinBox *wlimitdata = nullptr;
    QPushButton *btnok = nullptr, *btncancel = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void open(const tposstatement &st);
    kit::StatFile *statfile_ = nullptr;
};
