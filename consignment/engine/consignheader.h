#pragma once
// The header rules every consignment document shares, on either side of
// the trade: goods a supplier leaves with us and goods we place at a
// customer. One header table and one line table per side, a kind column
// telling the document from its return, and a reference column naming the
// document a return draws on.
//
// What is common: the lists (divisions, departements, currencies), the
// presets of a new document as entering them runs (the division draws the
// number, the party is looked up, the currency gives its rate), the
// number's check, the edit and delete rights, the printed mark, the lines'
// stamps and the delete in one save guard. Each side keeps its lines,
// totals and save checks.
#include "dataentry/engine/docmodule.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <initializer_list>
#include <vector>

namespace kit {
class DataSet;
class SqlQuery;
} // namespace kit

// An amount of the totals under a document's lines as the window shows
// it; the audit rows of an edit or a delete quote the total in this text.
QString consigntotaltext(double amount);

struct tconsignsettings {
    QString defcurrency; // the company's default currency
    QDateTime now;       // invalid: the clock (tests fix the moment)
};

// The names one side of the trade keeps its documents under.
struct tconsignside {
    const char *table;       // the header table
    const char *detailtable; // the line table
    const char *key;         // the document's number
    const char *ref;         // the document a return draws on
    const char *datefield, *timefield;
    const char *party;       // the supplier's or customer's column
    const char *partypreset; // the user's right holding a preset party
    const char *headername, *detailname, *partyname; // the datasets' names
    const char *columns;     // the header's columns in the list
    const char *detailsql;   // the lines of one document, bound to :p<key>
    bool listbydivision;     // a user locked to a division lists only its documents
};

class tconsignheadermodule : public tdocmodule {
    Q_OBJECT
public:
    tconsignheadermodule(const tconsignside &side, const tdocmode &mode, int kind,
                         kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                         tdoccontext context, tconsignsettings settings, QObject *parent = nullptr);
    ~tconsignheadermodule() override;

    int kind() const { return kind_; }
    tconsignsettings &settings() { return settings_; }
    kit::SqlQuery *header() const override { return headerq_; }
    std::vector<kit::DataSet *> details() const override;
    virtual void openlists();
    tdoclist doclist() const override;
    void openlist() override;
    void showdetail() override;
    void headermoved() override;

    // A new document with its presets, each as entering it runs.
    void newdocument() override;
    tdocentry choosedivision(const QString &division);
    void givebacknumber();
    void releasenumber() override { givebacknumber(); }
    // The party: refused ("str_notfound") when the lookup finds nobody.
    tdocentry enterparty(const QString &id);
    tdocentry entercurrency(const QString &currency);
    void convertcurrency();
    double ratetodefault() const { return ratetodefault_; }
    double ratetoused() const { return ratetoused_; }
    // A typed number: refused ("str_transidexists") when a document of the
    // number family already bears it.
    tdocentry enternumber(const QString &number);
    // A document paid in full is not edited ("str_noeditpconsignfull").
    bool mayedit();
    // Own documents and other users' have rights of their own.
    QString editright() const override;
    QString deleteright() const override;
    void startedit() override;
    void aftercancel() override;
    bool writeeditlog(const QString &total);
    QDate documentdate() const;
    QTime documenttime() const;
    QString transid() const { return documentid(); }
    QString partyid() const;
    // The document the lines count against: the document itself, or for a
    // return the one it draws on.
    QString reference() const;
    // The column the lines' quantities are kept in.
    virtual const char *qtycolumn() const = 0;
    // The current saved document printed for the first time: its mark set
    // and committed at once; false when it was marked already.
    bool markprinted();

    // Deletes the current saved document in one save guard (the rows of
    // this kind only); refused while something uses it.
    bool deletedocument(const QStringList &values) override;
    using tdocmodule::deletedocument;

protected:
    QDateTime now() const;
    void lookupproduct(const QString &code);
    // A unit typed into the current line: its product looked up (notfound
    // without one), the unit its default or of its unit group, else refused
    // ("str_unitnotfound").
    tdocentry checkunit(const QString &unit);
    void opendepartements(const QString &division);
    // Refused when another document bears the number (the save's check).
    virtual bool numberfree(const QString &id, bool own) = 0;
    // The number is free when none of the statements finds it (bound to
    // :pid); an own document skips the checks that are not always run.
    struct tnumbercheck {
        const char *sql;
        bool always;
    };
    bool numberfreeof(const QString &id, bool own, std::initializer_list<tnumbercheck> checks);
    // The sums of the lines' columns, leaving out a new line without a
    // product; items counts the lines summed.
    std::vector<double> linesums(std::initializer_list<const char *> columns, int &items) const;
    // What a side adds to the header's stamps before it is posted.
    virtual void stampheader(kit::DataSet &) {}
    // A new document forgets what the last one drew on.
    virtual void goodsreset() {}
    // The delete's own checks and removals, inside its guard: before and
    // after the document's rows go.
    virtual bool deleteuses(const QString &) { return true; }
    virtual void deleterows(const QString &) {}
    virtual void afterdeleterows(const QString &) {}
    // The save's first step on either side: the line being typed posted (a
    // line the side refuses stops the save), the header's number, party
    // (its caption's key given) and currency required, some line required,
    // a new document timed by its save, the header posted.
    bool gatherheader(const char *partykey);
    // Every line gets the save's moment, the numbers and its user.
    void stamplines(const QDateTime &at);
    bool saveheader() override;
    bool savelines() override;
    void afterfailedsave() override;
    void aftersave() override;

    const tconsignside side_;
    kit::SqlQuery *const headerq_;
    kit::SqlQuery *const detailq_;

public:
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqldepartement;
    kit::SqlQuery *const sqlparty;
    kit::SqlQuery *const sqlfindproduct;
    kit::SqlQuery *const sqlcurrency;

protected:
    const int kind_;
    tconsignsettings settings_;
    double ratetodefault_ = 1, ratetoused_ = 1;
    bool stamping_ = false;
};
