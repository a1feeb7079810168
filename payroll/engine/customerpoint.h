#pragma once
// Reward-point redemptions without their window: a redemption (table
// customerpoint) takes points off a customer's earned points (salespoint)
// in exchange for goods out of stock, money paid out, or both.
//
// Its save, in one transaction: the points an edited redemption took go
// back first (to the customer and date it was stored with); the goods go out
// of the department's lots first in first out (stock rows of code 12); the
// customer's reward account is debited with the goods' cost and the money,
// the product's inventory account and the payment type's account credited;
// the points are taken off the customer's earning rows oldest first. The
// customer, the products and the point rows are read locked inside the save,
// so two stations never spend the same points or the same pieces twice; a
// shortfall refuses the save. A new redemption takes the next free number
// inside its transaction (its rows are keyed "CUSTPOINT-" and the number).
// The delete gives the points back and removes the stock rows, the journal
// lines and the row, in one transaction.
#include "dataentry/engine/docmodule.h"
#include "ledger/stock/stockledger.h"
#include "payroll/engine/salaryrun.h"

#include <QDate>
#include <QDateTime>
#include <QString>

extern const tdocfamily customerpointfamily;
extern const tdocmode customerpointmode;

// The key of a redemption's stock rows and journal lines.
QString customerpointkey(qint64 id);

// A customer's point balance as of a day: what the rows dated up to it
// earned less what was taken of them.
double pointbalance(kit::tmysqlconnection &connection, const QString &customer, const QDate &day);

class tcustomerpointmodule : public tdocmodule {
    Q_OBJECT
public:
    tcustomerpointmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context,
                         QObject *parent = nullptr);
    ~tcustomerpointmodule() override;

    kit::SqlQuery *header() const override { return sqlcustomerpoint; }
    std::vector<kit::DataSet *> details() const override { return {}; }
    // The redemptions on their last page (100 a page; 0: all on one).
    void openlist() override;
    void changelimit(int page);
    int rowperpage = 100;
    int pagecount() const { return page_.pagecount; }
    int currentpage() const { return page_.page; }
    qint64 limitstart() const { return page_.limitstart; }
    void showdetail() override;
    // A new redemption: the working date (or today), the user's division,
    // currency, customer and payment type; the number shown is the next free
    // one (the save takes the next free number when it writes).
    void newdocument() override;
    void startedit() override;
    tdoclist doclist() const override;
    // The divisions ("003001"), payment types of kinds 0 to 2 ("009001"),
    // active currencies; the departements of the document's division.
    void openlists();
    void opendepartements(const QString &division);
    // Customers are found only in these groups, products only in these
    // product groups (empty: all).
    void setcustomergroups(const QStringList &groups) { customergroups_ = groups; }
    void setproductgroups(const QStringList &groups) { productgroups_ = groups; }

    // A division chosen: its departements, the first one taken.
    void choosedivision(const QString &division);
    // A customer entered: his row and balance as of the document's date
    // (a stored redemption's own points count as available to it).
    tdocentry choosecustomer(const QString &customer);
    double balance() const { return balance_; }
    // The balance less the points taken.
    double currentbalance() const;
    // Points entered: not above the balance. Returns what was kept.
    double setpoints(double points);
    double checkpoints(double points) const;
    // A product code entered (an active product of category 0 or 1 whose id
    // or alias is the code): its name and unit, quantity 0, its stock figure
    // and serial numbers at the document's place; the first serial taken.
    tdocentry chooseproduct(const QString &code);
    // The stock figure of the product at the document's place and moment
    // (-1: no figure: no product or departement).
    double stockavailable() const { return stockavail_; }
    QStringList serials() const { return serials_; }
    // A quantity entered: lowered to the stock (or the serial's) with the
    // notice "str_qtyadjusted"; 0 without a stock figure. Returns what was
    // kept.
    double setquantity(double qty);
    double checkquantity(double qty);
    // The factor of the payment: ratedefault / rateused (1 while rateused is
    // not above 0).
    double ratefactordefault() const;
    QString key() const;

    bool deletedocument(const QStringList &values) override;

    kit::SqlQuery *const sqlcustomerpoint;
    kit::SqlQuery *const sqlcustomerpointcount;
    kit::SqlQuery *const sqlcustomer;
    kit::SqlQuery *const sqlfindproduct2;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqldepartement;
    kit::SqlQuery *const sqlcurrency;
    kit::SqlQuery *const sqlpayment;

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savestock() override;
    bool savepostings() override;
    bool saveothers() override;
    void aftersave() override;
    void afterfailedsave() override;

private:
    QString headerstr(const char *name) const;
    double headernum(const char *name) const;
    // The product's place and moment as the stock figures read them.
    tstockplace place() const;
    void reopenat(qint64 id);
    void readstock();
    // Gives `points` back to the customer's earning rows dated up to `day`,
    // newest first; returns what no row took back.
    double giveback(const QString &customer, const QDate &day, double points);

    QStringList customergroups_, productgroups_;
    tpayrollpage page_;
    double balance_ = 0, stockavail_ = -1;
    QStringList serials_;
    // the save's own state
    qint64 id_ = 0;
    bool newentry_ = false;
    QDateTime stamp_;
    QString category_, inventoryacc_, paymentacc_, rewardacc_;
    double stockvalue_ = 0, payment_ = 0;
    std::vector<tstockrow> stockrows_;
    std::vector<std::pair<qint64, double>> pointrows_; // transid, new qtyout
};
