#pragma once
// The stock adjustment document without its window: a stock count of one
// division, its lines grouped by departement. Each line holds the quantity
// the stock ledger knows at the document's moment (recorded), the quantity
// counted (physical, in a unit of the user's choice) and a cost per default
// unit; the difference is a quantity to add or to remove with its value.
//
// Saving stores the document and its lines. Posting turns them into
// bookings in the same transaction as the save: new lots for what is added,
// first-in first-out stock out for what is removed, the stock value on the
// products' inventory accounts against one contra account, and the posted
// mark; a failing posting leaves the database as it was. A posted document
// saved again is posted again, so its bookings always follow its lines.
//
// All lines of the document live in one dataset; the lines of the chosen
// departement are the ones shown. Choosing another departement therefore
// saves nothing: the lines typed under the others wait, unsaved, for the
// document's own save. Messages are not shown here: a refusal
// leaves the key of its text in message() and what it concerns in error();
// the line rules tell the window through the context's tell hook.
#include "app/helpers.h"
#include "app/logtransactions.h"
#include "dataentry/engine/docmodule.h"
#include "ledger/journal/journallines.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit
struct tadjustrun;

// The kind's row: family, rights, counter, audit code and window, template.
extern const tdocmode inventoryadjustmode;

struct tadjusttotals {
    int count = 0;
    double recorded = 0, physical = 0, inqty = 0, invalue = 0, outqty = 0, outvalue = 0;
};

class tinventoryadjustmodule : public tdocmodule {
    Q_OBJECT
public:
    tinventoryadjustmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                           tdoccontext context, QObject *parent = nullptr);
    ~tinventoryadjustmodule() override;

    QString message() const { return result().key(); }
    QString error() const { return result().detail; }
    kit::SqlQuery *header() const override;
    std::vector<kit::DataSet *> details() const override;

    // Lists: divisions and departements as the user's rights allow, the
    // product groups (an empty id first, for all groups, named `alltext`).
    void openlists(const QString &alltext = QString());
    struct tlistconditions {
        QString where; // with its leading " where ", or empty
        QVariantMap binds;
    };
    tlistconditions listconditions() const;
    QString countsql() const;
    QString listsql() const;
    void openlist() override; // the whole list, unpaged
    tdoclist doclist() const override;
    QStringList auditvalues() override { return logfields(); }

    // Header.
    void newdocument() override; // presets of a new document (the header is appended when it is not being inserted)
    // A division entered: the departements follow, and a new document with
    // automatic numbering draws its number. False when drawing failed.
    bool choosedivision(const QString &division);
    void givebacknumber(); // before the division list opens and on cancel
    void startedit() override; // a saved document is being edited
    void aftercancel() override;
    void releasenumber() override { givebacknumber(); }
    QDate documentdate() const;
    QTime documenttime() const;
    QDateTime documentmoment() const { return QDateTime(documentdate(), documenttime()); }
    bool posted() const;
    // The contra account kept with the saved document; for a document posted
    // before it was kept, the one of its last posting (empty when none can
    // be told).
    QString savedcontra() const;

    // Lines: all of the current document; the chosen departement's shown.
    void showdetail() override; // after the header moved: its lines and its division's departements
    void choosedepartement(const QString &departement);
    QString departement() const { return departement_; }
    void newline(); // the defaults of an appended line
    void linedefaults(kit::DataSet &lines) override;
    tdocentry checkproduct(QString &code); // a typed code: alias to code, duplicates, not found
    tdocentry enterproduct(const QString &code);
    void entersn(const QString &sn);
    void calculate(); // the in and out figures of the current line
    bool postline() override; // false: not posted (a line without product is dropped)
    const tadjusttotals &totals() const { return totals_; }
    void getsummary(); // over the lines shown
    // The products of a group (empty: every group) that hold stock, as new
    // lines of the current departement; with `replace` its old lines go.
    // Returns how many lines were added.
    int fill(const QString &productgroup, bool replace);
    // How many products fill() would add.
    int fillcount(const QString &productgroup) const;
    // The lines fill() added that were never typed into since (counted 0):
    // how many, and the value of the stock their posting writes off.
    struct tuntyped {
        int lines = 0;
        double value = 0;
    };
    tuntyped untypedlines() const;
    bool departementhaslines() const;

    // A quantity counted into the document being entered: added to the line
    // of that product and departement (with `replace`, put in place of its
    // count), or a new line (the point-of-sale posting puts the quantity it
    // could not take out of stock here).
    bool addcounted(const QString &productid, const QString &departement, const QString &unit, double qty,
                    bool replace = false);

    // Saving and posting, each one transaction; false after a refusal or a
    // database error (message() "str_rollbackmsg", error() the database's
    // text), with nothing left in the database and the datasets' changes
    // kept for another attempt. A save of a posted document posts it again
    // (with setcontra's account). Refusals: a line whose quantity or cost is
    // negative ("str_invalidnumber"), a product that is gone
    // ("str_productnotfound") or has no unit ("str_unitnotfound"), a
    // division or departement that no longer exists ("str_notfound"); when
    // posting also an empty contra account ("str_acccontranotempty"), lines
    // of a departement not in the departement list
    // ("str_departementnotlisted") and stock that does not cover a line
    // ("str_stockshortage", error() naming product and missing quantity).
    bool save() override;
    bool post(const QString &contraaccount);
    using tdocmodule::deletedocument;
    void setcontra(const QString &account) { contra_ = account; }
    const QString &contra() const { return contra_; }
    // Deletes the current saved document with its lines, stock rows,
    // journal lines and its audit row, in one transaction.
    bool deletedocument();
    // The audit row of editing a saved document (committed by the caller).
    void writeeditlog();
    // The steps of a save are named "start", "apply", "post", "commit".
    // The journal of the last posting.
    const std::vector<tjournalline> &lastjournal() const { return lastjournal_; }

    kit::SqlQuery *const sqlinventoryadjust;
    kit::SqlQuery *const sqlinventoryadjustcount;
    kit::SqlQuery *const sqlinventoryadjustdetail;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqldepartement;
    kit::SqlQuery *const sqlproductgroup;
    kit::SqlQuery *const sqlfindproduct;

protected:
    bool beforesave() override;
    bool saveheader() override;
    bool savelines() override;
    bool savestock() override;
    bool savepostings() override;
    void afterfailedsave() override;
    void aftersave() override;
    bool deletechecks() override;
    void deleteheader(const QString &id) override;

private:
    bool run(bool posting);
    bool check(tadjustrun &r);
    void book(tadjustrun &r);
    void lookup(const QString &code);
    void checkstock();
    void checkcogs();
    QStringList logfields();
    void restoreposted(int was);

    std::unique_ptr<tadjustrun> run_;
    bool posting_ = false;
    QString departement_;
    QString contra_;
    tadjusttotals totals_;
    std::vector<tjournalline> lastjournal_;
    QStringList lineproductids_;
    // The lines fill() added and nobody typed into yet: departement, product.
    std::set<std::pair<QString, QString>> filled_;
    bool filling_ = false;
};
