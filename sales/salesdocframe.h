#pragma once
// What the sales document windows over the document frame share beside the
// sales module: the delivery order and the sales return. Both open the
// module on their mode's row with the shipment list beside it; their
// header has the division and its number, the date and time, the customer
// with his name and address, the currency and its rates, the shipment and
// the memos; their lines enter the product, post through the module and
// keep the totals; a delete removes the whole document in one step and a
// save is refused by the module's checks and a shipment outside the list.
// Each window builds these parts in its own order and adds its own.
#include "dataentry/docframe.h"
#include "sales/engine/salesdocmodule.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
namespace kit {
class DataSet;
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class LookupBuffer;
class SqlQuery;
} // namespace kit
class tfrmfindmasterfo;

class tsalesdocframefo : public tdocframefo {
    Q_OBJECT
public:
    tsalesdocmodule &module() { return *module_; }
    void makereadonly(bool readonly) override;

    // Header.
    kit::DbLookupCombo *wdivision = nullptr, *wcurrency = nullptr, *wshipment = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wcustomerid = nullptr, *wrateused = nullptr,
                    *wratedefault = nullptr, *wmemonew = nullptr, *wmemoedit = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    QToolButton *btncustomer = nullptr;
    QLineEdit *wcustomername = nullptr, *wcustomeraddress = nullptr;
    // Lines.
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wamtitem = nullptr;

protected:
    tsalesdocframefo(const tsalesmode &row, QWidget *parent);

    // A field of `ds` as text ("" when null) and as a number.
    static QString text(kit::DataSet *ds, const char *field);
    static double number(kit::DataSet *ds, const char *field);
    // The program's real format, else `fallback`.
    static QString realformat(const QString &fallback);

    // The parts of the header.
    kit::DbLineEdit *lineeditor(QWidget *parent, const char *name, const char *field, const QString &lockright = {});
    static QLineEdit *shownbox(QWidget *parent, const char *name);
    static QToolButton *pickbutton(QWidget *parent, const char *name);
    // A row of an editor, its button and what is shown beside them.
    static std::pair<QWidget *, QHBoxLayout *> editorbox(QWidget *parent);
    // The division, number, date and time, the customer's box (returned)
    // and address.
    QWidget *makeheadtop(QWidget *parent);
    // The currency and its rates.
    void makecurrency(QWidget *parent);
    // The shipment and the memos.
    void makeshipmentmemo(QWidget *parent);
    // An editor with its label at `row`, `col` of the header's grid.
    void place(QGridLayout *grid, QWidget *parent, int row, int col, const char *labelname, const char *key,
               QWidget *editor, int span = 1);
    // The shared parts where both windows have them: the division, number,
    // date and time down the first column, the customer and address, the
    // currency and rates, the memos.
    void placeshared(QGridLayout *grid, QWidget *parent, QWidget *customerbox);

    // The header's events: the number drawn goes back before another
    // division is chosen, the customer's finder, a move shows the header,
    // a cancel ends an approval, a typed number in use is refused; the
    // window's own fields in headeropened().
    void bindheaderevents();
    virtual void headeropened(kit::DataSet &) {}
    // After the number typed was entered.
    virtual void transidentered() {}
    // The finder's pick into the header's `field`.
    void pickinto(tfrmfindmasterfo *finder, const char *field);
    // The lines' events: a posted line goes through the module, a removed
    // one and the opened lines show the totals, a move notes the line; the
    // product typed is checked (`refuseduplicate`: a product already in
    // the lines is not taken again); `fields` binds the window's own.
    void bindlineevents(bool refuseduplicate, std::function<void(kit::DataSet &)> fields);
    virtual QString resulttext() const = 0;

    // The header shows a stored document (not while it moves for another
    // reason).
    bool headershown() const;
    // The departments of the header's division.
    void opendepartements(const QString &division);
    // The rates only for a currency other than the company's.
    void showrateboxes(bool other);
    // The module's lists, the window's own (`more`), the shipments and the
    // lookups opened, then the list of documents.
    void openlists(const std::function<void()> &more = {});
    // The edits of `queries` dropped.
    static void cancelall(std::initializer_list<kit::SqlQuery *> queries);
    // The checks every sales document's save runs: the preset division,
    // the totals, the module's checks (`refused` sees a refusal before the
    // focus moves) and the shipment.
    bool savechecks(const std::function<void(const tsaverefusal &)> &refused = {});

    tlisttexts listtexts() const override;
    // The whole document goes in one step, with the right or an approval.
    void recordbeforedelete(tqvdbbutton &bar) override;
    // What a delete logs as the document's total.
    virtual QString deletedtotal() const { return {}; }

    std::unique_ptr<tsalesdocmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr, *lbshipment_ = nullptr;
    kit::SqlQuery *sqlshipments_ = nullptr;
    bool scrolling_ = false;
};
