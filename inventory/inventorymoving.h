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
#include "inventory/productshipment.h"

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
class tdivisioncounter;

// What the module needs of the program around it; the window fills it from
// the shared data module, a test by hand.
struct tmovingcontext {
    QString userid;
    std::function<QVariant(const QString &right)> right; // a user right; none stored: invalid
    std::function<bool(const QString &key)> ask;         // a Yes/No question (default No)
    std::function<QString(const QString &key)> text;     // a language text (reference of the journal lines)
    QString productsql; // the shared product statement ending on ":pid"
    UnitList units;
    QDate currentdate;  // the company's working date
    bool usesnproduct = false;
    bool duplicatesn = false;
    bool salesordertoinventory = false;
    bool protectbeforepurchase = false;
    bool generallog = false;
};

enum class tmoveentry { ok, empty, notfound, refused };

class tinventorymovingmodule : public QObject {
    Q_OBJECT
public:
    // mode 0 stock moving, 1 send product
    tinventorymovingmodule(int mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                           tmovingcontext context, QObject *parent = nullptr);
    ~tinventorymovingmodule() override;

    int mode() const { return mode_; }
    const tmovingcontext &context() const { return ctx_; }
    tmovingcontext &context() { return ctx_; }
    // The text keys of the last refusal or question, in the order shown,
    // and the detail that follows them (a product, a quantity, an error).
    const QStringList &message() const { return message_; }
    const QString &detail() const { return detail_; }

    // The list of this mode's documents: count and header statements with
    // the values they bind.
    struct tlist {
        QString countsql, headersql;
        QVariantMap binds;
    };
    tlist listtexts() const;
    void openlists(); // the division lists
    void openlist();  // the whole list, unpaged

    // Header.
    void newdocument(); // appends the header with its presets; no number drawn
    tmoveentry choosedivision(const QString &division);   // the source, entered by the user
    void choosetodivision(const QString &division);       // the destination
    void givebacknumber(); // before the division list opens and on cancel
    bool numberexists(const QString &number) const;
    // The account's name; empty and found false when there is none.
    QString accountname(const QString &id, bool *found = nullptr) const;
    bool crossdivision() const; // source and destination divisions differ
    bool numberdrawn() const { return numberdrawn_; }
    bool savefailed() const { return savefailed_; }
    bool editingsaved() const { return editingsaved_; }
    void startedit(); // a saved document is edited
    void aftercancel();
    // The audit row of editing a saved document (not after a failed save);
    // the counts are the texts the window shows. Returns whether one was written.
    bool writeeditlog(const QString &itemcount, const QString &qty);
    QDateTime documentmoment() const; // the header's date and time

    // Lines (the current row of sqlinventorymovingdetail).
    tmoveentry checkproduct(QString &code); // the typed value: alias to code, duplicate, not found
    tmoveentry enterproduct(const QString &code);
    // The quantity the source location allows, in the line's unit (the
    // stock check of a typed quantity); message() holds "str_qtyadjusted"
    // when it lowered the quantity.
    double checkstock(double qty);
    void enterqty(double qty);
    void enterunit(const QString &unit);
    tmoveentry entersn(const QString &sn); // a serial number typed or chosen
    QStringList serials() const;           // serials in stock at the source for the line's product
    bool postline();                       // false: not posted (no product)
    int itemcount() const;
    double totalqty() const;

    // The checks before a save, in the window's order; false refuses with
    // message() (and focusfield() names the field to correct).
    bool checkbeforesave();
    const QString &focusfield() const { return focus_; }
    // The file a send writes (mode 1), chosen before the save.
    void setshipmentfile(const QString &filename) { shipmentname_ = filename; }
    const QString &shipmentfilename() const { return shipmentname_; }
    // The whole save in one transaction; false after a refusal or a
    // database error (rolled back; message() "str_rollbackmsg" with
    // detail() the database's text). The datasets keep every change for
    // another attempt. A send's file is put in place when the save's
    // transaction committed: at once when the save owns it, else by the
    // owner through publishshipment() after its commit.
    bool save();
    bool publishshipment();
    void discardshipment();
    const tshipmentfile &shipment() const { return shipment_; }
    // Deletes the current saved document with everything its saves wrote
    // and its audit row (the counts as the window shows them).
    bool deletedocument(const QString &itemcount, const QString &qty);
    // Told the name of each step of a save before it runs.
    std::function<void(const char *step)> savestep;

    void showdetail(); // opens the lines of the current header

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

private:
    struct tsaverun;
    bool savedocument(tsaverun &run);
    bool drawnumber(const QString &division);
    bool refuse(const QStringList &keys, const QString &detail = {}, const QString &focus = {});
    void step(const char *name);
    QVariant right(const QString &id) const;
    bool righton(const QString &id) const;
    QString listright(const QString &id) const;
    void opendepartements(kit::SqlQuery *q, const QString &division);
    void lookupproduct(const QString &code);
    QStringList otherlines(const char *field) const;

    const int mode_;
    kit::tmysqlconnection *conn_;
    kit::SqlTransaction *trans_;
    tmovingcontext ctx_;
    std::unique_ptr<tdivisioncounter> counter_;
    tshipmentfile shipment_;
    QString shipmentname_;
    QStringList message_;
    QString detail_, focus_;
    bool numberdrawn_ = false;
    bool unsavednumber_ = false;
    bool savefailed_ = false;
    bool editingsaved_ = false;
    bool stamping_ = false;
    QString drawndivision_;
    qint64 drawncounter_ = 0;
};
