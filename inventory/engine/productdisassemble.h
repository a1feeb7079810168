#pragma once
// The product disassembly document without its window: a quantity of one
// stocked product (a bundle) taken apart at one location into component
// lines. The quantity taken apart leaves stock first in, first out, at the
// average value of the lots it takes; each component comes in as a lot of
// this document at its own unit cost (the product's cost price by default,
// or derived from a typed sub-total); the lines' sub-totals must add up to
// the value taken out, within 0.01. The save posts the transfer between the
// inventory accounts, makes each component's cost its cost price, and
// re-costs what other documents have already drawn from this document's
// lots (the one re-costing rule, ledger/stock/stockreprice.h), all in
// one transaction. A lot keeps its identity across saves, so the rows drawn
// from it stay in it; a save that would take away or shrink a lot below
// what other documents drew from it is refused naming them, and so is a
// delete.
//
// The window binds its editors to the datasets here and calls the rules
// from its handlers; tests drive the same rules on a database.
#include "inventory/engine/stockdocmodule.h"

#include <map>

extern const tdocfamily productdisassemblefamily;
extern const tdocmode productdisassemblemode;

struct tdisassembletotals {
    int amtitem = 0;
    double sumqty = 0;
    double sumcogs = 0; // sum of the sub-totals
};

class tproductdisassemblemodule : public tstockdocmodule {
    Q_OBJECT
public:
    tproductdisassemblemodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                              tdoccontext context, QObject *parent = nullptr);
    ~tproductdisassemblemodule() override;

    // The product taken apart, then the item count, quantity and value as
    // the window's totals show them.
    QStringList auditvalues() override;

    // Header.
    // A division preset on a new document is entered as a typed one
    // (choosedivision): its departements and, with automatic numbering, a
    // number drawn.
    void newdocument() override;
    void startedit() override;

    // The product taken apart (the header's productid): name, unit, its
    // first serial, its lots; quantity and cost back to 0.
    tdocentry entergroup(const QString &code);
    QString groupname() const;
    int groupcategory() const; // -1 none
    // The quantity taken apart as the stock allows it (a service any; a
    // serial at most its balance; otherwise what is on hand; 0 without a
    // departement); notifies "str_qtyadjusted" when lowered.
    double checkgroupqty(double qty);
    // A typed quantity: checked, stored, the unit cost its FIFO average.
    bool entergroupqty(double qty);
    // The serial taken apart: its expiry and its lot's value.
    void entergroupsn(const QString &sn);
    // The first-in first-out average unit cost of a quantity over the open
    // lots of the product taken apart (0 without lots).
    double getavg(double qty) const;
    double total() const; // quantity x unit cost

    // The latest earlier disassembly of the same product, whose lines may
    // fill this one (empty: none).
    QString autofillsource() const;
    // Fills the lines from it: products, quantities and units as they
    // were, costs 0. Returns the lines added.
    int autofill();

    // Lines.
    void linedefaults(kit::DataSet &lines) override;
    tdocentry checkcomponent(QString &code);
    tdocentry entercomponent(const QString &code); // name, unit, quantity 0, cost price
    bool enterqty(double qty);     // not below 0; the sub-total follows
    bool entercogs(double cogs);   // not below 0; the sub-total follows
    // A typed sub-total: the unit cost follows; refused on a line of
    // quantity 0 ("str_subtotalnoqty"), where no unit cost follows from it.
    bool entersubtotal(double subtotal);
    // The serials on hand of the product taken apart.
    void showsnlist() override;

    const tdisassembletotals &totals() const { return totals_; }
    void getsummary() override;

    // Checks before the save, in order: the number, the product, its
    // quantity, the sub-totals against the value taken out. Empty: passed.
    QString checkbeforesave();

    // The rows of other documents the last save re-costed, and the cost
    // corrections it posted per document.
    qint64 lastrepriced() const { return lastrepriced_; }
    const std::map<QString, std::vector<tjournalline>> &lastcorrections() const { return lastcorrections_; }

    // Refused ("str_lotsdrawn", error() naming them) while other documents
    // hold rows of this document's lots.
    bool deletedocument(const QStringList &fields) override;

    kit::SqlQuery *const sqlproductdisassemble;
    kit::SqlQuery *const sqlproductdisassemblecount;
    kit::SqlQuery *const sqldisassembledetail;
    kit::SqlQuery *const sqlfindproduct2; // the product taken apart
    kit::SqlQuery *const sqlgroup;
    kit::SqlQuery *const sqldetail;

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savestock() override;
    bool deletechecks() override; // refused while other documents drew from its lots
    bool savepostings() override;
    bool saveothers() override;
    void afterfailedsave() override;
    void aftersave() override;
    void followheader() override;

private:
    struct tsaverun;
    void openlots();
    void setsubtotal();
    QString lotsdrawnby(const QString &id) const;

    std::shared_ptr<tsaverun> run_;
    std::vector<tlot> lots_; // of the product taken apart, as entered
    tdisassembletotals totals_;
    std::map<QString, std::vector<tjournalline>> lastcorrections_;
    qint64 lastrepriced_ = 0;
};
