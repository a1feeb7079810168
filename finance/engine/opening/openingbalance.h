#pragma once
// Opening receivables and payables without their windows: the invoices
// still open when a company starts working with the program. One opening
// balance is one typed id with
// - a header row (beginbalsales / beginbalpurchase) listing the numbers of
//   the invoices it made, ";"-separated;
// - per open invoice an ordinary invoice header of kind 2 (an opening
//   invoice) without lines and one expense row carrying its open amount,
//   which the balance modules count as an open invoice;
// - one journal entry under the id: the parties' accounts against one
//   contra account, in the company's currency (the amounts times
//   ratedefault / rateused, 1 when the rate used is not above 0).
// The two sides differ only in names, the journal side and the audit rows:
// topeningside is the row of each, as tbalancetables is for the balances.
//
// Saves and deletes run in one transaction each. A save never touches an
// invoice that is not one of this balance's own (a number typed, made by
// Synchron or repeated in the grid is refused naming it); an invoice a
// payment, an adjustment, a return or a giro uses keeps its amount and its
// paid-in-full mark, and the balance is not deleted while one is used; a
// row removed from an opened balance takes its invoice and expense row
// along.
#include "app/keptbalances.h"
#include "dataentry/engine/docmodule.h"
#include "ledger/journal/journallines.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

struct topeningside {
    const char *kind;         // "opening receivables"
    const char *classname;    // "tfrmcustomerbalancefo"
    const char *unit;         // "frmcustomerbalance": state file and window variable
    const char *captionkey;   // "cap_inputreceivablebal"
    const char *headertable;  // "beginbalsales"
    const char *idlist;       // "salesids"
    const char *headerdate;   // "salesdate"
    const char *headertime;   // "salestime"
    const char *invoicetable; // "sales"
    const char *invoiceid;    // "salesid"
    const char *invoiceidref; // "salesidref"
    const char *invoicedate;  // "salesdate"
    const char *invoicetime;  // "salestime"
    const char *typecolumn;   // "salestype"
    const char *partycolumn;  // "customerid"
    const char *personcolumn; // "salesmanid"
    const char *billto;       // "billto", nullptr on the purchase side
    const char *expensetable; // "salesexpensesdetail"
    const char *expenseid;    // "salesexpid"
    const char *expenseright; // "029004"
    const char *partytable;   // "customer"
    const char *grouptable;   // "customergroup"
    const char *accountcolumn; // "receivableacc"
    const char *persontable;  // "salesman"
    const char *personright;  // "027002"
    const char *paymenttable; // "salespayments": rows settling an invoice by idref
    const char *girotable;    // "customergiro": giro rows by transidref
    // The grid's field names.
    const char *gridname;     // "sqlcustomerbalance"
    const char *partyfield;   // "customerid"
    const char *partyname;    // "customername"
    const char *personfield;  // "salesmanid"
    const char *personname;   // "salesmanidname"
    tside partyside;          // debit for receivables
    int logcode;              // 27, 0: none
    const char *reporttemplate; // "report/CustomerBeginningBalance"
    const char *groupvariable;  // "CustomerGroup"
    const char *grouplabel;     // "lbl_customergroup"
    const char *partykey;       // "str_customer"
    const char *personkey;      // "str_salesman"
    const char *synckey;        // "lbl_synccustomer"
    bool presetgroup;           // the first group is chosen when the window loads
};

extern const topeningside receivablesside;
extern const topeningside payablesside;

namespace openingright {
inline constexpr const char *defaultcurrency = "005001";
inline constexpr const char *shipment = "010001";
} // namespace openingright

// The factor of the journal: ratedefault / rateused, 1 when the rate used
// is not above 0.
double openingfactor(double ratedefault, double rateused);

class topeningbalance : public QObject {
    Q_OBJECT
public:
    topeningbalance(const topeningside &side, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                    tdoccontext context, QObject *parent = nullptr);
    ~topeningbalance() override;

    const topeningside &side() const { return side_; }
    const tdocresult &result() const { return result_; }

    // The header, as the window's edits hold it.
    QString transid;
    QDateTime date;
    QString division;
    QString currency;
    double ratedefault = 1;
    double rateused = 1;
    QString accountid; // contra account
    QString group;     // party group of Synchron
    QString companycurrency; // the company's default currency (defcurrency)
    bool opened() const { return opened_; }
    double factor() const { return openingfactor(ratedefault, rateused); }

    void openlists(); // divisions, groups, currencies
    // New: refused ("str_transid"+"str_notblank", "str_transidexists" when a
    // balance has the id); the presets: date, default division, currency
    // with its rate, the company currency's rate.
    bool newbalance(const QString &id);
    // The currency chosen: its rate becomes the rate used.
    void choosecurrency(const QString &code);
    // Open: the saved balance and its invoices in ascending number (an
    // invoice deleted meanwhile is left out); writes the audit row of
    // editing on a side that keeps them. False when there is none.
    bool openbalance(const QString &id);
    // A row per active party (of the group) numbered prefix + 1, 2, 3 ...
    // with balance 1; refused without a division. Returns the rows added.
    int synchron(const QString &prefix);
    // A row added and posted (tests, an import); false when the row check
    // refused it.
    bool addrow(const QString &party, const QString &number, double balance, const QDate &invoicedate = {},
                const QDate &duedate = {}, const QString &person = {}, const QString &memo = {},
                int earlydiscdays = 0, int earlydiscvalue = 0);
    // A typed invoice number: refused ("str_transidexists") when an invoice
    // has it.
    tdocentry enternumber(const QString &number);
    // The party typed into the current row: its name (notfound otherwise).
    tdocentry enterparty(const QString &party);
    tdocentry enterperson(const QString &person);
    void postpending();

    struct tsummary {
        int items = 0;
        double total = 0;
    };
    tsummary summary() const;

    // The whole save in one transaction (tried again whole when the server
    // ends it). Refused with nothing written: "str_acccontranotempty",
    // "str_transid"+"str_notblank", "str_notfound" (a party, detail its id),
    // "str_transidexists" (detail the number: an invoice not this
    // balance's own, a number twice, a balance saved meanwhile under the
    // id), "str_confirmlinkedtrans2" (detail: the invoice and the document
    // using it, when its amount would change or it would go),
    // "str_booksclosed", "str_rollbackmsg".
    bool save();
    void cancel();
    // Refused ("str_confirmlinkedtrans2", detail the documents) while an
    // invoice is used.
    bool deletebalance();
    // The documents using the invoices: payments, adjustments, returns, giros.
    QStringList usersof(const QStringList &invoices, bool lock) const;

    kit::SqlQuery *const sqlbal;  // the header row
    kit::DataSet *const sqlrows;  // the grid: one row per invoice
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqlgroup;
    kit::SqlQuery *const sqlcurrency;

private:
    QVariant right(const QString &id) const { return ctx_.right ? ctx_.right(id) : QVariant(); }
    bool refuse(const QString &key, const QString &detail = {});
    bool journalused(const QString &id, bool lock) const;
    // The side of the amounts kept with the invoices.
    keptbalances::tside keptside() const;
    QString text(const QString &key) const;
    QString logtext(double value) const;
    QString lookupname(const char *table, const QString &id) const;
    void rowdefaults(kit::DataSet &ds);
    void rowcheck(kit::DataSet &ds);
    void clearrows();
    struct tsaverun;
    bool saveinside(tsaverun &run);
    QString f(const char *name) const { return QString::fromLatin1(name); }

    const topeningside &side_;
    kit::tmysqlconnection *const conn_;
    kit::SqlTransaction *const trans_;
    tdoccontext ctx_;
    tdocresult result_;
    bool opened_ = false;
    QString creator_;
    QDate createddate_;
};
