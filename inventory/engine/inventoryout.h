#pragma once
// The stock issue (inventory out) document without its window: stock that
// leaves one location without a sale, charged to a contra account chosen
// on the document. While lines are typed each quantity is limited to what
// may leave (a product's minimum stays; a serial's balance; a selling
// package by what its components allow). The save takes every line out of
// stock first in, first out (a selling package through its components),
// lines of one product never taking the same stock twice, writes each
// line's cost, and posts the cost from the products' inventory accounts to
// the contra account, in one transaction. A contra account that is also an
// inventory account keeps both its sides.
#include "inventory/engine/stockdocmodule.h"

extern const tdocfamily inventoryoutfamily;
extern const tdocmode inventoryoutmode;

struct tinventoryouttotals {
    int amtitem = 0;
    double sumqty = 0;
};

class tinventoryoutmodule : public tstockdocmodule {
    Q_OBJECT
public:
    tinventoryoutmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context,
                        QObject *parent = nullptr);
    ~tinventoryoutmodule() override;

    // The item count and quantity as the window's totals show them.
    QStringList auditvalues() override;

    // Header.
    void newdocument() override;
    // The contra account entered: its name, or notfound.
    tdocentry enteraccount(const QString &id);
    QString accountname() const;

    // Lines.
    void linedefaults(kit::DataSet &lines) override;
    tdocentry checkproduct(QString &code);
    tdocentry enterproduct(const QString &code); // name, unit, quantity 0, first serial
    // What may leave of a quantity in the line's unit (see above);
    // notifies "str_qtyadjusted" when lowered.
    double checkstock(double qty);
    bool enterqty(double qty);
    void enterunit(const QString &unit);
    void entersn(const QString &sn);
    int productcategory() const;
    // The product of the line last posted (or looked at while browsing):
    // a serial scanned into a fresh line is one of it, and the serials of
    // a line without a product are its.
    void setlastproduct(const QString &productid) { lastproduct_ = productid; }
    const QString &lastproduct() const { return lastproduct_; }
    void showsnlist() override;

    const tinventoryouttotals &totals() const { return totals_; }
    void getsummary() override;

    // Checks before the save: the number, the contra account (empty or
    // unknown). Empty: passed.
    QString checkbeforesave();

    bool deletedocument(const QStringList &fields) override;

    kit::SqlQuery *const sqlinventoryout;
    kit::SqlQuery *const sqlinventoryoutcount;
    kit::SqlQuery *const sqlinventoryoutdetail;
    kit::SqlQuery *const sqlfindaccount;

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool savestock() override;
    bool savepostings() override;
    void afterfailedsave() override;
    void aftersave() override;
    void followheader() override;
    void beforelinepost(kit::DataSet &lines) override;

private:
    struct tsaverun;
    double available(const QString &productid) const; // on hand less the minimum, default unit
    double packageavailable(const QString &packageid) const;

    std::shared_ptr<tsaverun> run_;
    tinventoryouttotals totals_;
    QString lastproduct_;
};
