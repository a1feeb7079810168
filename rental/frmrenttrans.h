#pragma once
// The rental desk window: the items of one group with their state, times
// and charges, the running charges of the current customer, and the actions
// on an item. Starting, billing and checking out are the rental desk's
// (rental/engine/rentdesk.h); this window shows the lists, asks the user,
// runs the refresh timer and hands a check-out's invoice to the payment
// page, a sales window in its rental-payment kind.
#include "app/childform.h"
#include "kit/widgets/numberbox.h"
#include "rental/engine/deskrules.h"
#include "rental/engine/rentdesk.h"
#include "rental/engine/reservation.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class tfrmsalestransfo;
class tfrmstartrentfo;
class tfrmmoverentfo;
class tsalesprint;
namespace kelvo {
class TKelvo;
class tkelvodatasource;
} // namespace kelvo
namespace kit {
class DateEdit;
class DbGrid;
class DockPanel;
class SqlQuery;
class StatFile;
} // namespace kit

class tfrmrenttransfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmrenttransfo(QWidget *parent = nullptr);
    ~tfrmrenttransfo() override;

    void updatelang() override;
    rental::trentdesk &desk() { return *desk_; }

    // handlers
    void frmrenttransfo_onloaded();
    void sqlgroup_afterscroll();
    void sqlrentproduct_afterscroll();
    void sqlrentproduct_oninternalcalc(kit::DataSet &ds);
    // The start and end show the time of day only for minute and hour groups.
    void changetimetype();
    void findentered(const char *field, const QString &text, bool contains);
    void wrefreshtime_onchange();
    void settimer(bool on);
    void ttimer1_ontimer();
    void btncalc_onexecute();
    void btnnew_onexecute();
    void btnpayment_onexecute();
    void btnedit_onexecute();
    void btncancel_onexecute();
    void btnmove_onexecute();
    // the reservation page
    void sqlreservation_afterscroll();
    void btnreservnew_onexecute();
    void btnreservsave_onexecute();
    void btnreservdelete_onexecute();
    void btnexecreserv_onexecute();
    // The customer cell: the finder (its button, or Return in an empty
    // cell) and the name of the customer entered.
    void wrcustomer_onexecute();
    void wrcustomer_ondataentered();
    void opencustomer2(const QString &id); // the customer the name box and the form read
    // The current reservation's form with the report's action dialog.
    void printreserv();
    void refreshreservations(qint64 keepid = 0);
    void btnprint_onexecute();
    void btnrefresh_onexecute();
    void btnshortcut_onexecute();
    void wdivision_onchange();
    // What the window takes as now (by default the clock; tests give one).
    static std::function<QDateTime()> &clock();
    // The recalculation of every running rent of every group.
    void recalculate(bool notify);

    QTabWidget *ttabwidget1 = nullptr;
    QWidget *tabtrans = nullptr, *tabpayment = nullptr, *tabreserv = nullptr;
    kit::DbGrid *gridproduct = nullptr, *wgrid = nullptr;
    QLineEdit *wfindid = nullptr, *wfindname = nullptr, *wfindcustid = nullptr, *wfindcustname = nullptr;
    QComboBox *wdivision = nullptr, *wdepartement = nullptr, *wgroup = nullptr;
    kit::NumberBox *wrefreshtime = nullptr;
    QLabel *wrefreshnote = nullptr, *wsummary = nullptr;
    QPushButton *btnnew = nullptr, *btnedit = nullptr, *btncancel = nullptr, *btnmove = nullptr,
                *btnpayment = nullptr, *btnexecreserv = nullptr, *btnprint = nullptr, *btnrefresh = nullptr,
                *btnclose = nullptr, *btncalc = nullptr, *btnshortcut = nullptr;
    QAction *actstart = nullptr, *actedit = nullptr, *actcancel = nullptr, *actmove = nullptr,
            *actpayment = nullptr, *actreserv = nullptr, *actclose = nullptr;
    QTimer *ttimer1 = nullptr;
    kit::SqlQuery *sqlgroup = nullptr, *sqlrentproduct = nullptr, *sqlestimasi = nullptr, *sqltrans = nullptr;
    tfrmstartrentfo *frmstartrentfo = nullptr;
    tfrmmoverentfo *frmmoverentfo = nullptr;
    kit::SqlQuery *sqlreservation = nullptr, *sqlreserved = nullptr;
    kit::DbGrid *gridreserv = nullptr, *gridreserved = nullptr;
    QComboBox *wrentid = nullptr, *wrpaymentid = nullptr;
    QLineEdit *wrcustomer = nullptr, *wrcustomername = nullptr, *wpaymentref = nullptr, *wrmemo = nullptr;
    QToolButton *btnrcustomer = nullptr;
    kit::DateEdit *wfrom = nullptr, *wto = nullptr;
    kit::DateEdit *wduedate = nullptr;
    kit::NumberBox *wrdp = nullptr;
    QCheckBox *waccepted = nullptr;
    QPushButton *btnreservnew = nullptr, *btnreservsave = nullptr, *btnreservdelete = nullptr,
                *btnreservprint = nullptr;
    // the current reservation's customer, for the printed form
    kit::SqlQuery *sqlcustomer2 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    rental::treservation reservation; // the one the editor holds (id 0: new)
    tfrmsalestransfo *paymentwindow = nullptr; // the rental payment, docked on its page
    kit::DockPanel *tdockpanel1 = nullptr;
    bool recalculating = false, finding = false, loaded = false;

protected:
    bool closequery(kit::ModalResult &result) override;
    void onclose() override;

private:
    void build();
    void buildreservations();
    void showreservation(const rental::treservation &r);
    void refreshitems(const QString &keepid = {});
    void showactions();
    QString currentid() const;
    QString groupid() const;
    int mainunit() const; // the current group's
    void message(const QString &key, const QString &detail = {});
    std::unique_ptr<rental::trentdesk> desk_;
    std::unique_ptr<rental::treservations> book_;
    std::unique_ptr<truletable> rules_;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> reportsources_;
    tsalesprint *printer_ = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    bool printwason_ = false;
};

void registerrenttrans();
