#pragma once
// The header rules every purchase document shares: requisitions, goods
// receipts, orders, invoices and returns keep a header of one shape (the
// number, date and time, the division and its departements, the supplier,
// the currency and its two rates) over goods lines of one shape (a product
// by code or alias, a departement, a unit, a quantity).
//
// What is common: the choice lists' statements (divisions, departements),
// the list as the user's rights limit it, the presets of a new document,
// the division that draws the number and gives it back, the supplier and
// the currency entered, the rate factors, the edit and delete rights of
// own and other users' documents, the product typed on a line (alias,
// duplicate, service, not found), a product's maximum stock and what is
// held at a place, the user stamps of a row, the lots a delete may not
// take away and the printed mark. Each kind keeps its lines' own rules,
// its totals and its save.
#include "dataentry/engine/docmodule.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>
#include <vector>

namespace kit {
class DataSet;
class SqlQuery;
} // namespace kit

// What a purchase module needs beside the shared context.
struct tpurchaseheadersettings {
    QString defcurrency; // the company's default currency
    QDateTime now;       // invalid: the clock (tests fix the moment)
};

class tpurchaseheadermodule : public tdocmodule {
    Q_OBJECT
public:
    tpurchaseheadermodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                          tdoccontext context, tpurchaseheadersettings settings, QObject *parent = nullptr);
    ~tpurchaseheadermodule() override;

    tpurchaseheadersettings &settings() { return settings_; }
    kit::SqlQuery *header() const override { return sqlpurchase; }

    // The choice lists of the kind.
    virtual void openlists() = 0;
    // The whole list, unpaged, its last document current.
    void openlist() override;

    // Header.
    // A division entered: its departements, and for a new document with
    // automatic numbering and no order taken over a number drawn.
    tdocentry choosedivision(const QString &division);
    // The number goes back with what the division list shows of it (before
    // the division list opens and on cancel).
    void releasenumber() override;
    void aftercancel() override;
    // Own documents and other users' have rights of their own.
    QString editright() const override;
    QString deleteright() const override;
    // A supplier entered: unknown ("str_notfound") or, on a new document,
    // no longer active ("str_supplierexpired", the field emptied) refuses it.
    virtual tdocentry entersupplier(const QString &id);
    // The currency entered: its rate becomes the rate used.
    tdocentry entercurrency(const QString &currency);
    // Either rate changed: the factors follow.
    virtual void convertcurrency();
    double ratetodefault() const { return ratetodefault_; }
    double ratetoused() const { return ratetoused_; }
    QDate documentdate() const;
    QTime documenttime() const;
    QDateTime documentmoment() const;

    // Lines (the current row of sqlpurchasedetail).
    // The product typed: an alias becomes its code; a product on another
    // line asks "str_duplicateid" unless serial numbers are kept (No empties
    // the code); unknown ("str_productnotfound") or a service
    // ("str_servicecantpurchased") is refused; a product found is then the
    // kind's to accept.
    tdocentry checkproduct(QString &code);
    virtual tdocentry enterproduct(const QString &code) = 0;
    // With the company's unique serial numbers on, a serial number another
    // goods line of the document holds (exact text; the stock is not
    // asked). The line being typed is not compared with itself.
    bool serialonotherline(const QString &serial) const;

    // The current saved document printed for the first time: its mark set
    // and committed at once; false when it was marked already.
    bool markprinted();

    kit::SqlQuery *const sqlpurchase;
    kit::SqlQuery *const sqlpurchasecount;
    kit::SqlQuery *const sqlpurchasedetail;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqldepartement;
    kit::SqlQuery *const sqlsupplier;
    kit::SqlQuery *const sqlfindproduct;
    kit::SqlQuery *const sqlcurrency;
    kit::SqlQuery *const sqlshipments;

protected:
    QDateTime now() const;
    // The list's statements with the conditions `where` (joined by "and")
    // and the binds in `list`, ordered by the documents' moment and number.
    tdoclist orderedlist(const QStringList &where, tdoclist list) const;
    // The divisions the user may use, with `columns` after their id and
    // description (the kind's counters).
    void opendivisions(const char *columns);
    void opendepartements(const QString &division);

    // A new document: what a refused or failed save left pending dropped,
    // the header appended with today's (or the working) date, the time and
    // no number; the day it got.
    QDate appendheader();
    // The presets of the user's rights: the division, the supplier and the
    // currency (the company's without one); the currency.
    QString presetparty();
    // The header's rates (the company's currency's and `currency`'s; a
    // currency the list lacks: 0, or with `unknownasdefault` the company's
    // rate), their factors, the departements of its division and its lines.
    void finishnewdocument(const QString &currency, bool unknownasdefault);
    // The header's rates into the factors.
    void followrates();

    // A supplier looked up and, on a new document where `checkexpiry`
    // holds, still active: unknown answered with notfound, one no longer
    // active with expired (the field emptied).
    tdocentry takesupplier(const QString &id, bool checkexpiry);
    // What the kind adds to the number of choosedivision(): a document that
    // keeps the number it has, and what follows a number drawn.
    virtual bool keepsnumber() const { return false; }
    virtual void numberdrawn() {}
    // A product found by checkproduct() (its code in `code`): by default ok.
    virtual tdocentry acceptproduct(const QString &) { return tdocentry::ok; }
    // A return asks nothing about a product another line holds (its lines
    // name their own serials and places); one against an invoice takes what
    // the invoice brought and nothing else, whatever else a code names.
    virtual bool sendsback() const { return false; }
    virtual bool againstinvoice() const { return false; }

    void lookupproduct(const QString &code);
    // The products of the lines other than the current one.
    QStringList otherproducts() const;
    // The product of the current line: an empty code, one naming none or a
    // service is refused with the line's name, unit and quantity
    // (`qtycolumn`) emptied and false returned with the entry; else the
    // product found stands in sqlfindproduct.
    bool findlineproduct(const QString &code, const char *qtycolumn, tdocentry &entry);

    // A product's maximum stock at a place (else the product's own) and its
    // default unit; `found` false without the product.
    struct tproductmaximum {
        bool found = false;
        double maximum = 0;
        QString defunit;
    };
    tproductmaximum productmaximum(const QString &product, const QString &division,
                                   const QString &departement) const;
    // What is held of a product at a place at `at`, this document's own rows
    // left out; none without a division and departement.
    std::optional<double> heldat(const QString &product, const QString &division, const QString &departement,
                                 const QDateTime &at) const;
    // The delete of a document whose lots another document drew from is
    // refused ("str_usedlater"); true when none did.
    bool nolotsdrawn(const QString &id);

    // The user stamps of a row being posted: the editor of an edited one,
    // the creator of a new one.
    void stampuser(kit::DataSet &ds) const;

    bool stamping_ = false; // the save's own posts: no stamps, no checks
    double ratetodefault_ = 1, ratetoused_ = 1;
    tpurchaseheadersettings settings_;

private:
    bool own() const;
};
