#pragma once
// Printing a sales document: the document with the mode's template and,
// for the documents that ask for it, the tax invoice. Both runs go through
// the report components TKelvo1 and TKelvo2 over the document module's
// datasets; the window binds the datasets it owns itself (bill-to, choice
// lists, the company and the user) by name and fills the hooks.
//
// Printing again needs the kind's reprint right or a supervisor approval.
// A document is marked printed only when its report really went to the
// printer (the component's printed mark); the tax invoice's number is drawn
// from the division's counter before its page is built, so the number on
// the paper is the one kept with the document and two workstations never
// print the same one. A tax invoice written to a file carries its number
// out of the program as a printed one does, so it is marked the same way.
// A run that neither printed nor wrote a file hands the number back.
#include "sales/engine/salestotals.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit
namespace kelvo {
class TKelvo;
class tkelvodatasource;
class tkelvolookupbuffers;
} // namespace kelvo
namespace rules {
class tkelvodatasources;
}
class tsalesdocmodule;
struct tdocfamily;

// The taxed lines (tax above 0) of a document's lines and reward lines,
// by :psalesid, for the tax invoice.
QString salestaxsql(const tdocfamily &family);

// The amounts the document's report reads as variables, as the window
// shows them on its totals, rewards and payments pages.
struct tsalesprintamounts {
    double productcount = 0, productbrutto = 0, productdiscount = 0, producttax = 0, productnetto = 0;
    double rewardcount = 0, rewardbrutto = 0, rewardtax = 0, rewardnetto = 0;
    double transactiondiscountpercent = 0, transactiondiscountvalue = 0, transactionnetto = 0;
    double expensetotal = 0, payment = 0, paymentdiscount = 0, paymentcharge = 0, realpayment = 0;
    double receivablebalance = 0, receivable = 0;
    double pointbefore = 0, currentpoint = 0, pointafter = 0;
    double changedue = 0; // what the cashier hands back

    // The amounts the module's totals carry (rewards and points stay 0:
    // they come from the reward rows and the customer's points).
    static tsalesprintamounts fromtotals(const tsalestotals &t);
};

// One line a tax invoice lists (a taxed line or taxed reward goods).
struct ttaxedline {
    double qty = 0, gross = 0, discount = 0, tax = 0, net = 0;
    bool reward = false;
};

// The amounts of a tax invoice: its totals are those of the lines it lists,
// not of the whole document. The goods and reward sums come from the lines;
// the document discount takes its percent of the listed goods; other
// expenses belong to no line and stay off; the payments and the money
// received are the document's.
tsalesprintamounts taxinvoiceamounts(const tsalesprintamounts &document, const std::vector<ttaxedline> &lines);

// The window fills these from the shared data module; with its
// tauthorityapproval `approval`:
//   approve = [&](right, ref) { return approval.askapproval(right, ref, userid); };
//   approvaldone = [&] { approval.actiondone(true); };
struct tsalesprinthooks {
    // A supervisor approves the missing right for the document: true when
    // approved (the request then waits to be marked done).
    std::function<bool(const QString &right, const QString &reference)> approve;
    // The approved print ran: mark the request done and commit.
    std::function<void()> approvaldone;
    // A Yes/No question (default Yes) by text key.
    std::function<bool(const QString &key)> askyes;
    // The shared options of grouped line datasets for printing.
    std::function<bool()> groupdetail, groupsn;
    // The amounts as the window shows them; none: from the module's totals.
    std::function<tsalesprintamounts()> amounts;
    // The language's template file of a base name ("transaction/Sales").
    std::function<QString(const QString &base)> reportfile;
    // Whether the tax invoice is offered after the document; none: when
    // the document asks for one (its taxprint mark).
    std::function<bool()> offertax;
};

class tsalesprint : public QObject {
    Q_OBJECT
public:
    tsalesprint(tsalesdocmodule &doc, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                tsalesprinthooks hooks, QObject *parent = nullptr);
    ~tsalesprint() override;

    // The button bar's print: the document, then (when wanted) its tax
    // invoice. Returns whether the document's report ran.
    bool printsales();
    // The tax invoice of the current document; returns whether it ran.
    bool printtax();

    // Replaces the dataset behind a report datasource of both lists
    // ("dsCompany", "dsRental" ...); false when neither list has the name.
    bool setsource(const QString &name, kit::DataSet *dataset);
    // The per-line unit texts of "BigUnit" and "SmallUnit" for the current
    // line of dsSalesDetail; none: through the units of the module.
    std::function<QString(bool big)> unittext;

    kelvo::TKelvo *const TKelvo1;
    kelvo::TKelvo *const TKelvo2;
    rules::tkelvodatasources *const tkelvodatasources1;
    rules::tkelvodatasources *const tkelvodatasources2;
    kelvo::tkelvolookupbuffers *const tkelvolookupbuffers1;
    kit::SqlQuery *const sqlsalestax;

    bool approvalgranted = false;
    bool markingprinted = false;
    // The tax-invoice number drawn for the last tax-invoice run (empty when
    // none was drawn or it was given back).
    const QString &drawntaxnumber() const { return drawntaxnumber_; }

    void TKelvo1_onafterprinting();
    void TKelvo2_onafterprinting();

private:
    // A run of a printout: whether it is under way and whether a copy left
    // it. A preview stays open after its run and prints again whenever the
    // user likes; a copy after its first is a reprint.
    struct tprintrun {
        bool inrun = false;
        bool printed = false;
    };
    tprintrun run1_, run2_;
    bool mayprintagain(const tprintrun &run, const QString &right, const QString &id);
    void printedagain(tprintrun &run);
    bool askapproval(const QString &right);
    void finishapproval();
    void setvariables(kelvo::TKelvo &report, bool document, const tsalesprintamounts &a);
    void marktaxprinted();
    tsalesprintamounts documentamounts() const;
    QString lineunittext(bool big);
    bool drawtaxnumber();
    void givebacktaxnumber();
    void releasereads();
    void refreshdivision();
    void setheader(const char *field, const QVariant &value);
    QString defaultunit(const QString &product);

    tsalesdocmodule &doc_;
    kit::tmysqlconnection *conn_;
    kit::SqlTransaction *trans_;
    tsalesprinthooks hooks_;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> sources_;
    std::unique_ptr<kit::SqlQuery> sqldefunit_;
    QHash<QString, QString> defunits_;
    void markdocument(const QString &id, const char *field);
    QString drawntaxnumber_, oldtaxprintid_, drawndivision_;
    QString drawnfor_;            // the document holding the drawn number
    bool reserved_ = false;       // ... until it is printed or given back
    bool pendingdraw_ = false;    // draw when the running tax invoice builds
    QString printedid1_, printedid2_; // the documents of the last runs
    qint64 drawncounter_ = 0;
};
