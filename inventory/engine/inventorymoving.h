#pragma once
// The stock move without its window: moving goods from one location (a
// division and a departement in it) to another, in this database (mode 0)
// or, for a send (mode 1), into a product-shipment file that the receiving
// database imports. It owns the header and line datasets, the header rules
// (presets, numbers drawn from the division's inventory counter and given
// back, locations, cross-entry account), the line rules (product by code or
// alias, units, serial numbers, the stock check against the source
// location) and the save and delete.
//
// A save takes every line out of the source lots first in, first out (one
// outgoing row per lot touched) and brings the same lots, with their
// supplier, reference, entry moment and value, into the destination; across
// divisions each division's books get the value moved against the
// cross-entry account. It is all or nothing: a lot that does not cover a
// line, a missing unit, a product that is gone or not kept in stock refuse
// the whole document, with nothing written.
//
// Messages are not shown here: a refusal leaves its text keys in message()
// and a question goes to the context's ask hook.
#include "app/helpers.h"
#include "dataentry/engine/docmodule.h"
#include "inventory/engine/productshipment.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit
// The kinds' rows: a move inside this database (mode 0) and a send (mode 1).
extern const tdocmode inventorymovingmode;
extern const tdocmode sendproductmode;
const tdocmode &inventorymovingmoderow(int mode);

class tinventorymovingmodule : public tdocmodule {
    Q_OBJECT
public:
    // mode 0 stock moving, 1 send product
    tinventorymovingmodule(int mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                           tdoccontext context, QObject *parent = nullptr);
    ~tinventorymovingmodule() override;

    // The text keys of the last refusal or question, in the order shown,
    // and the detail that follows them (a product, a quantity, an error).
    const QStringList &message() const { return result().keys; }
    const QString &detail() const { return result().detail; }
    kit::SqlQuery *header() const override;
    std::vector<kit::DataSet *> details() const override;

    // The list of this mode's documents: count and header statements with
    // the values they bind.
    struct tlist {
        QString countsql, headersql;
        QVariantMap binds;
    };
    tlist listtexts() const;
    tdoclist doclist() const override;
    // The item count and the quantity as the window's totals show them.
    QStringList auditvalues() override;
    void openlists(); // the division lists
    void openlist() override;  // the whole list, unpaged

    // Header.
    void newdocument() override; // appends the header with its presets; no number drawn
    tdocentry choosedivision(const QString &division);   // the source, entered by the user
    void choosetodivision(const QString &division);       // the destination
    void givebacknumber(); // before the division list opens and on cancel
    // The account's name; empty and found false when there is none.
    QString accountname(const QString &id, bool *found = nullptr) const;
    bool crossdivision() const; // source and destination divisions differ
    void startedit() override; // a saved document is edited
    void aftercancel() override;
    void releasenumber() override { givebacknumber(); }
    // The audit row of editing a saved document (not after a failed save);
    // the counts are the texts the window shows. Returns whether one was written.
    bool writeeditlog(const QString &itemcount, const QString &qty);
    QDateTime documentmoment() const; // the header's date and time

    // Lines (the current row of sqlinventorymovingdetail).
    tdocentry checkproduct(QString &code); // the typed value: alias to code, duplicate, not found
    tdocentry enterproduct(const QString &code);
    // The quantity the source location allows, in the line's unit (the
    // stock check of a typed quantity); message() holds "str_qtyadjusted"
    // when it lowered the quantity.
    double checkstock(double qty);
    void enterqty(double qty);
    void enterunit(const QString &unit);
    tdocentry entersn(const QString &sn); // a serial number typed or chosen
    QStringList serials() const;           // serials in stock at the source for the line's product
    bool postline() override;                     // false: not posted (no product)
    int itemcount() const;
    double totalqty() const;

    // The checks before a save, in the window's order; false refuses with
    // message() (and focusfield() names the field to correct).
    bool checkbeforesave();
    const QString &focusfield() const { return result().focus; }
    // The file a send writes (mode 1), chosen before the save.
    void setshipmentfile(const QString &filename) { shipmentname_ = filename; }
    const QString &shipmentfilename() const { return shipmentname_; }
    // The whole save in one transaction; false after a refusal or a
    // database error (rolled back; message() "str_rollbackmsg" with
    // detail() the database's text). The datasets keep every change for
    // another attempt. A send's file is put in place when the save's
    // transaction committed: at once when the save owns it, else by the
    // owner through publishshipment() after its commit.
    using tdocmodule::save;
    bool publishshipment();
    void discardshipment();
    const tshipmentfile &shipment() const { return shipment_; }
    // Deletes the current saved document with everything its saves wrote
    // and its audit row (the counts as the window shows them).
    bool deletedocument(const QString &itemcount, const QString &qty);

    void showdetail() override; // opens the lines of the current header

    kit::SqlQuery *const sqlinventorymoving;
    kit::SqlQuery *const sqlinventorymovingcount;
    kit::SqlQuery *const sqlinventorymovingdetail;
    kit::SqlQuery *const sqlfromdivision;
    kit::SqlQuery *const sqltodivision;
    kit::SqlQuery *const sqlfromdepartement;
    kit::SqlQuery *const sqltodepartement;
    kit::SqlQuery *const sqlfindproduct;
    kit::SqlQuery *const sqlinvoiceno;
    kit::SqlQuery *const sqlfindaccount;

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savelines() override;
    bool savestock() override;
    bool savepostings() override;
    bool saveothers() override;
    void aftercommit(bool joined) override;
    QStringList otherfailure(const std::exception &e) override;
    void afterfailedsave() override;
    void aftersave() override;
    LogStatementRunner logrunner() override;
    void deletelines(const QString &id) override;
    bool deletechecks() override;
    void afterdelete(bool deleted) override;

private:
    struct tsaverun;
    bool drawnumber(const QString &division);
    void runastext(QString sql, const LogParams &params = {});
    void opendepartements(kit::SqlQuery *q, const QString &division);
    void lookupproduct(const QString &code);
    QStringList otherlines(const char *field) const;

    tshipmentfile shipment_;
    QString shipmentname_;
    std::unique_ptr<tsaverun> run_;
    bool stamping_ = false;
};
