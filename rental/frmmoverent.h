#pragma once
// The move dialog of a running rent: the rent as it stands (its order
// line's price and discounts, its duration) and the target, a free item of
// a group, priced by the desk for the rent's duration. The move itself is
// the desk's; OK needs a chosen target.
#include "kit/widgets/numberbox.h"
#include "rental/engine/rentdesk.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace kit {
class StatFile;
class tmysqlconnection;
} // namespace kit

class tfrmmoverentfo : public QDialog {
    Q_OBJECT
public:
    tfrmmoverentfo(rental::trentdesk *desk, kit::tmysqlconnection *connection, QWidget *parent = nullptr);

    // Shows the move of the rent in the desk's group `groupid`.
    void load(const rental::trentmove &move, const QString &groupid, const rental::trentgroup &group);
    rental::trentmove take() const;
    void updatelang();

    // handlers
    void wgroup_ondataentered();      // the group's free items
    void wproductid2_ondataentered(); // the target priced
    void wpercentdisc2_onchange();
    void btnok_onexecute();

    QLineEdit *wtransid, *wcurrency, *wproductid, *wdelay, *wremain, *wdp, *wpaymentid, *worigprice1, *wprice1,
        *wpercentdisc1, *wsubtotal1, *worigprice, *wpercentdisc, *wsubtotal;
    kit::NumberBox *wvaluedisc1, *wprice, *wvaluedisc;
    QComboBox *wgroup, *wproductid2, *wcustguide2;
    QPushButton *btnok, *btncancel;

private:
    void subtotals();
    double qty() const;
    rental::trentdesk *desk_;
    kit::tmysqlconnection *conn_;
    rental::trentmove move_;
    int mainunit_ = 0; // of the group chosen
    bool loading_ = false;
    kit::StatFile *tstatfile1 = nullptr;
};
