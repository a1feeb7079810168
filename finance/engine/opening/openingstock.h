#pragma once
// Opening stock without its window: the stock a company has on hand when it
// starts working with the program, one document number with rows of the
// stock ledger of type 99 (stockcode::opening), all for one division and
// one departement. Each row is a lot of its own: product, supplier, serial
// number, expiry date, quantity in the product's default unit and cost per
// unit. Every row of one document carries the document's batch stamp
// (datereference), made from its date when the document is started, so the
// opening lots are older than any lot that comes in later and every sale
// takes them first.
//
// Saving writes, in one transaction: the stock rows through the stock
// ledger (rows of other types that bear the number are left alone), the
// journal entry through the journal writer (each inventory account debited
// with its rows' value, the contra account chosen by the user credited with
// the total, last) and each row's cost price and supplier into its product.
// A lot other documents have drawn from keeps its identity: a save that
// would take it away or make it smaller than what was drawn is refused
// naming the documents; a new cost reaches the rows drawn from it through
// the re-costing rule (repricelots), which posts what it changes.
//
// Deleting removes the document's type-99 rows and its journal lines with
// the audit row, in one transaction, and is refused while another document
// has drawn from its lots.
//
// Numbers are drawn from the division's stock counter (right "020010") or
// typed; a typed number that any stock row or journal line bears is
// refused, since the save replaces every journal line of the number.
// Messages are not shown here: a refusal leaves result().
#include "dataentry/engine/docmodule.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit
class tdivisioncounter;

namespace openingright {
inline constexpr const char *autonumber = "020010"; // opening stock numbered from the division's counter
} // namespace openingright

// The batch stamp of a document dated `at`: "yyyymmdd" and the milliseconds
// since midnight in 8 digits.
QString openingstamp(const QDateTime &at);

class topeningstock : public QObject {
    Q_OBJECT
public:
    topeningstock(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context,
                  QObject *parent = nullptr);
    ~topeningstock() override;

    const tdocresult &result() const { return result_; }
    const tdoccontext &context() const { return ctx_; }
    bool autonumbered() const;

    // The header, as the window's edits hold it.
    QString transid;
    QDateTime date;
    QString division;
    QString departement;
    QString accountid; // the contra (capital) account
    QString productgroup;
    const QString &stamp() const { return stamp_; }
    bool opened() const { return opened_; }
    bool numberdrawn() const { return drawncounter_ > 0; }

    // New: the date (the working date with "001003"), the stamp, the number
    // (drawn, or `typed`); refused ("str_transid"+"str_notblank" without a
    // number, "str_transidexists" when a stock row or journal line bears it:
    // a drawn number stays drawn). The rows are emptied.
    bool newdocument(const QString &typed = {});
    // Open: the rows of a saved document with its division, departement,
    // date and stamp; false with an empty grid when there are none. Writes
    // the audit row of editing with the loaded document's summary.
    bool opendocument(const QString &number);
    // Synchron: a row with quantity 1 for every active stock product (of
    // the product group when one is set); refused without a division or
    // departement. Returns the rows added.
    int synchron();

    // A product typed into the current row: its name, unit, supplier and
    // cost (the departement's, else the product's; an imported row keeps a
    // cost above 0). notfound ("str_productnotfound") for an unknown or
    // inactive product, refused ("str_servicecantcounted") for a service.
    tdocentry enterproduct(const QString &text, bool importing = false);
    // Whether a typed product may be taken into a row (an active stock
    // product, by id or alias); a refusal leaves its text in result().
    tdocentry checkproduct(const QString &text);
    // A row appended with its values and posted (an import, Synchron, a
    // test); false when the product was refused or the row check refused it.
    bool addrow(const QString &productid, double qty, double cost = -1, const QString &supplier = {},
                const QString &snproduct = {}, const QDate &expireddate = {}, const QString &memo = {});
    // Leaving the grid: a pending row is posted when it has a product and a
    // quantity above 0, cancelled otherwise.
    void postpending();
    // The division or departement changed: every row takes it.
    void relocate();

    struct tsummary {
        int items = 0;
        double qty = 0;
        double total = 0;
    };
    tsummary summary() const;
    // The summary as the audit rows write it (the display format).
    QStringList summarytexts(const tsummary &s) const;

    // The whole save in one transaction, tried again whole when the server
    // ends it. Refused with nothing written: "str_acccontranotempty",
    // "str_transid"+"str_notblank", "str_qtynegative" (a row below 0, detail
    // its product), "str_productnotfound" (detail the product),
    // "str_servicecantcounted" (detail the product), "str_transidexists"
    // (a new document's number taken meanwhile), "str_lotsdrawn" (detail
    // the documents), "str_booksclosed", "str_rollbackmsg" (a database
    // error, detail its text). The rows are kept for another try. True with
    // result() "str_savedconnectionlost" when the connection went during
    // the commit and the commit went through all the same.
    bool save();
    // Cancel: a new document gives its drawn number back (only while the
    // counter still is that number); the rows go back to what is saved.
    void cancel();
    // Delete: refused ("str_confirmlinkedtrans2", detail the documents)
    // while another document has drawn from the lots.
    bool deletedocument();
    // The documents that took stock from this document's lots.
    QStringList drawnby(const QString &number, bool lock = false) const;

    // The rows (the window's grid), the product of the current row, the
    // divisions the user may use.
    kit::SqlQuery *const sqlinventorybalance;
    kit::SqlQuery *const sqlfindproduct;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqldepartement;
    kit::SqlQuery *const sqlproductgroup;

    // The departements of a division for the user's list (right "004001").
    void opendepartements();
    void opendivisions();

private:
    // The rows' columns, found by their names once per opening of the rows
    // and then read and set row after row.
    struct tcolumns;
    const tcolumns &columns() const;
    QVariant right(const QString &id) const { return ctx_.right ? ctx_.right(QString(id)) : QVariant(); }
    bool refuse(const QString &key, const QString &detail = {});
    bool numberused(const QString &number) const;
    void loadrows(const QString &number);
    void rowdefaults(kit::DataSet &ds);
    void rowcheck(kit::DataSet &ds);
    struct tsaverun;
    bool saveinside(tsaverun &run);
    QString text(const QString &key) const;
    QString logtext(double value) const;

    kit::tmysqlconnection *const conn_;
    kit::SqlTransaction *const trans_;
    tdoccontext ctx_;
    std::unique_ptr<tdivisioncounter> counter_;
    mutable std::unique_ptr<tcolumns> columns_;
    tdocresult result_;
    QString stamp_;
    bool opened_ = false;
    bool stamping_ = false;
    qint64 drawncounter_ = 0; // the counter a new document drew (0: none)
    QString drawndivision_;
};
