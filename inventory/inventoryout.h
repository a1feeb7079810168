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
#include "app/helpers.h"
#include "dataentry/engine/docmodule.h"
#include "finance/engine/journallines.h"
#include "inventory/engine/stockledger.h"

#include <QDate>
#include <QTime>

#include <memory>
#include <vector>

namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

extern const tdocfamily inventoryoutfamily;
extern const tdocmode inventoryoutmode;

struct tinventoryouttotals {
    int amtitem = 0;
    double sumqty = 0;
};

class tinventoryoutmodule : public tdocmodule {
    Q_OBJECT
public:
    tinventoryoutmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context,
                        QObject *parent = nullptr);
    ~tinventoryoutmodule() override;

    QString message() const { return result().key(); }
    QString error() const { return result().detail; }
    kit::SqlQuery *header() const override;
    std::vector<kit::DataSet *> details() const override;

    void openlists();
    using tlisttexts = tdoclist;
    tlisttexts listtexts() const;
    tdoclist doclist() const override { return listtexts(); }
    // The item count and quantity as the window's totals show them.
    QStringList auditvalues() override;
    void openlist() override;

    // Header.
    void newdocument() override;
    // A division entered (or taken as chosen): its departements and a number drawn.
    tdocentry choosedivision(const QString &division);
    void givebacknumber();
    void releasenumber() override { givebacknumber(); }
    void startedit() override;
    void aftercancel() override;
    QDate documentdate() const;
    QTime documenttime() const;
    QString transid() const;
    // The contra account entered: its name, or notfound.
    tdocentry enteraccount(const QString &id);
    QString accountname() const;

    // Lines.
    void newline();
    void linedefaults(kit::DataSet &lines) override;
    tdocentry checkproduct(QString &code);
    tdocentry enterproduct(const QString &code); // name, unit, quantity 0, first serial
    // What may leave of a quantity in the line's unit (see above);
    // notifies "str_qtyadjusted" when lowered.
    double checkstock(double qty);
    bool enterqty(double qty);
    void enterunit(const QString &unit);
    void entersn(const QString &sn);
    bool postline() override;
    void cancelline();
    void followline();
    int productcategory() const;
    void showsnlist();

    const tinventoryouttotals &totals() const { return totals_; }
    void getsummary();

    // Checks before the save: the number, the contra account (empty or
    // unknown). Empty: passed.
    QString checkbeforesave();
    const QString &focusfield() const { return focusfield_; }

    using tdocmodule::save;
    const std::vector<tjournalline> &lastjournal() const { return lastjournal_; }

    bool writeeditlog(const QStringList &fields);
    bool deletedocument(const QStringList &fields) override;

    void showdetail() override;
    void headerscrolled();
    void headermoved() override { headerscrolled(); }

    kit::SqlQuery *const sqlinventoryout;
    kit::SqlQuery *const sqlinventoryoutcount;
    kit::SqlQuery *const sqlinventoryoutdetail;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqldepartement;
    kit::SqlQuery *const sqlfindproduct;
    kit::SqlQuery *const sqlfindaccount;
    kit::SqlQuery *const sqlSerialNumber;

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savelines() override;
    bool savestock() override;
    void afterdelete(bool deleted) override;
    bool savepostings() override;
    void afterfailedsave() override;
    void aftersave() override;

private:
    struct tsaverun;
    void lookup(kit::SqlQuery *q, const QString &code) const;
    void opendepartements(const QString &division);
    // The division and its first departement in the header, nothing drawn.
    void placedivision(const QString &division);
    tstockplace place(const QString &productid) const;
    double available(const QString &productid) const; // on hand less the minimum, default unit
    double packageavailable(const QString &packageid) const;

    std::unique_ptr<tstockledger> ledger_;
    std::shared_ptr<tsaverun> run_;
    QString focusfield_;
    tinventoryouttotals totals_;
    std::vector<tjournalline> lastjournal_;
    bool stamping_ = false;
};
