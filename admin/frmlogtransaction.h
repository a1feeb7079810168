#pragma once
// The transaction-log viewer: the audit rows of a date range, optionally of
// some users and of one kind of event, read only, printable. The list stays
// empty until the user runs the query.
#include "masterdata/masterframe.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace kit {
class DateEdit;
}

struct tlogfilter {
    QDate from, to;      // both days included
    QString users;       // ids joined by ";", empty for every user
    int kind = 0;        // a kind code, 0 for every kind
};
struct tlogquery {
    QString sql;
    QList<QPair<QString, QVariant>> params; // every filter value is bound
};
// The query of the rows the filter selects, ordered by time.
tlogquery logtransactionquery(const tlogfilter &f);

const tmasterdef &logtransactiondef();

class tfrmlogtransactionfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmlogtransactionfo(QWidget *parent = nullptr);

    void updatelang() override;
    void openrecordset(tqvdbbutton &bar) override;
    // Sets both dates and the kinds (the window has loaded).
    void frmlogtransactionfo_onloaded();
    void btnprocess_onexecute();
    void wusercreate_onexecute();
    tlogfilter filter() const;

    kit::DateEdit *wdate1 = nullptr, *wdate2 = nullptr;
    QLineEdit *wusercreate = nullptr;
    QComboBox *wfromtransaction = nullptr;
    QPushButton *btnprocess = nullptr;

protected:
    void preparewindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillkinds();
    bool processed_ = false;
};
