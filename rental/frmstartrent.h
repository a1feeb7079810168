#pragma once
// The start dialog of a rent: customer and salesman, start, duration and
// end, price and discounts, currency and rates, down payment and guide. It
// edits a start of the rental desk; the end time, amounts, percent texts,
// prices and the customer check at OK are the desk's rules.
#include "kit/widgets/numberbox.h"
#include "rental/engine/rentdesk.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace kit {
class DateEdit;
class StatFile;
class tmysqlconnection;
} // namespace kit

class tfrmstartrentfo : public QDialog {
    Q_OBJECT
public:
    tfrmstartrentfo(rental::trentdesk *desk, kit::tmysqlconnection *connection, QWidget *parent = nullptr);
    ~tfrmstartrentfo() override;

    // Shows the start of `item` in its group; take() gives it back as edited.
    void load(const rental::trentstart &start, const rental::trentitem &item, const rental::trentgroup &group);
    rental::trentstart take() const;
    bool editmode = false;
    // The user's customer groups ("023001") and the right to rent more than
    // one item ("057009").
    QString customergroups;
    bool mayrentmore = false;
    void updatelang();
    // The start and end editors show the time of day only (minute and hour groups).
    void showtimeonly(bool on);

    // handlers
    void wdelay_ondataentered(); // the end time
    void wdelay_onchange();      // priced again, the subtotal
    void wpercentdisc_onchange();
    void wvaluedisc_ontextedited(const QString &text);
    void wtotdisc_ontextedited(const QString &text);
    void wcustomerid_ondataentered();
    void wsalesmanid_ondataentered();
    // the customer and salesman finders (the button, or Return in an empty edit)
    void wcustomerid_onexecute();
    void wsalesmanid_onexecute();
    void wcurrency_onchange();
    void wduedate_ondataentered();
    void wcustguide_ondataentered();
    void btnok_onexecute();

    QLineEdit *wproductid, *wproductname, *wtransid, *wcustomerid, *wcustomername, *wcustomeraddress, *wsntaxid,
        *wsalesmanid, *wsalesmanname, *wsalesmanaddress, *wpercentdisc, *wmemo, *worigprice, *wsubtotal,
        *wcreditlimit, *wbalance, *wunit, *wremainunit;
    kit::DateEdit *wtimestart, *wtimeend;
    kit::NumberBox *wdelay, *wremain, *wprice, *wvaluedisc, *wtotdisc, *wratedefault, *wrateused, *wdp;
    kit::NumberBox *wperson;
    QCheckBox *wunlimited, *waccepted;
    QComboBox *wcurrency, *wpaymentid, *wcustguide;
    kit::DateEdit *wduedate;
    QLabel *lblratedefault, *lblrateused;
    QPushButton *btnok, *btncancel;
    QToolButton *btncustomer = nullptr, *btnsalesman = nullptr;

private:
    void subtotal();
    void reprice();
    double qty() const;
    rental::trentdesk *desk_;
    kit::tmysqlconnection *conn_;
    rental::trentstart start_;
    rental::trentgroup group_;
    bool loading_ = false;
    kit::StatFile *tstatfile1 = nullptr;
};
