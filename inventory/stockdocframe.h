#pragma once
// The window of a stock document kept at one location (the stock issue,
// the assembly and the disassembly) on the document frame, over its
// tstockdocmodule: the header's editors (division, departement, number,
// date, time, memo) with their look-ups, the line grid with its product
// finder and serials, the lines' popup (export and import, the quantity
// entry), the body with its totals bar and picture, the header's and the
// lines' shared rules, the printout and the protocol's steps they take the
// same way. Each window adds its own header parts, line rules and totals.
//
// tproductgroupframe adds what the assembly and the disassembly share: the
// one product made or taken apart in the header, with its finder, and no
// line before its quantity is there.
#include "dataentry/docframe.h"

#include <functional>
#include <vector>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QGroupBox;
class QLineEdit;
class QMenu;
class QToolButton;
class texim;
class tstockdocmodule;
namespace kit {
class DbDateEdit;
class DbImage;
class DbLineEdit;
class DbLookupCombo;
class DbNumberEdit;
class Field;
class LookupBuffer;
} // namespace kit
namespace kelvo {
class TKelvo;
}

class tstockdocframe : public tdocframefo {
    Q_OBJECT
public:
    ~tstockdocframe() override;

    void updatelang() override;
    void makereadonly(bool readonly) override;

    void mnuinputqty_onexecute();
    void exim_onexecute();

    // The current line's picture below the button bar; collapsed when the
    // company shows no pictures.
    kit::DbImage *wpicture = nullptr;
    // Header.
    kit::DbLookupCombo *wdivision = nullptr, *wdepartement = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wmemonew = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    // Lines and their totals.
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wamtitem = nullptr, *wsumqty = nullptr;
    QMenu *tpopupmenu1 = nullptr;
    QAction *exim = nullptr, *menuinputqty = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    texim *texim1 = nullptr; // export and import of the lines

protected:
    explicit tstockdocframe(QWidget *parent = nullptr);

    // The module the window is over and its list's count (once, first in
    // the constructor).
    void setstockmodule(tstockdocmodule &module, kit::SqlQuery *countquery);
    tstockdocmodule &stock() const { return *stock_; }
    kit::DataSet *lines() const;

    // The products the finder of a line (or of the header) offers: stock
    // items always.
    struct tproductkinds {
        bool services = false, packages = false;
    };
    static bool findproduct(QString &value, tproductkinds kinds);
    // A field of a dataset's current row: its text (empty when null), its
    // number (0 without a row).
    static QString fieldtext(kit::DataSet *ds, const char *field);
    static double fieldnumber(kit::DataSet *ds, const char *field);

    // The body: the header (`buildheader`, made first), the line grid over
    // `columns` and below it the totals bar of `totals`; `split` puts the
    // header and the lines in a splitter the state file keeps. A
    // serial column the grid drops down lists the serials on hand.
    void buildbody(bool split, const std::function<QWidget *()> &buildheader,
                   const std::vector<tdoclinecolumn> &columns, tproductkinds kinds, std::vector<tdoctotal> totals);
    // A quantity as the totals show it.
    static QString qtytext(double qty);

    // The header's editors, in their Tab order, with the look-ups of the
    // divisions and departements: the division preset for a new document
    // (`preset`), the time typed (`typedtime`) or the save's.
    void buildheadereditors(QWidget *parent, bool preset, bool typedtime);
    // Rows of labels and editors in a grid layout from `row` on, in the
    // columns `column` and the next; returns the row after them.
    struct tformrow {
        const char *name, *key;
        QWidget *editor;
    };
    int formrows(QGridLayout *grid, QWidget *parent, const std::vector<tformrow> &rows, int row = 0, int column = 0);
    // An editor of the header's `field` with the button that picks it: the
    // button, and Return in the empty editor, run `pick`.
    QWidget *pickerbox(QWidget *parent, kit::DbLineEdit *&edit, QToolButton *&button, const char *editname,
                       const char *buttonname, const char *field, int stretch, std::function<void()> pick);
    // The value `find` picks for an editor of the header's `field`, entered
    // as if typed (while the document is entered and the editor open).
    void pickinto(kit::DbLineEdit *edit, const char *field, const std::function<bool(QString &)> &find);
    // A header editor only the rules fill: never typed into.
    template <class Editor>
    Editor *ruleseditor(QWidget *parent, const char *name, const QString &field, bool focus = false)
    {
        auto *e = new Editor(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setField(headerset(), field);
        e->setReadOnly(true);
        if (!focus)
            e->setFocusPolicy(Qt::NoFocus);
        return e;
    }

    // The lines' popup over the grid; `first` adds the window's own actions
    // before the shared ones.
    void buildpopup(const std::function<void(QMenu *)> &first = {});
    // The printout over the datasets named for its templates.
    void buildprint(const std::vector<std::pair<const char *, kit::DataSet *>> &sources);

    // The header's shared rules: the drawn number given back before another
    // division drops down, the division's entry, a typed number that
    // exists already refused; the window's own fields in bindheaderfields.
    void bindheader();
    virtual void bindheaderfields(kit::DataSet &header) {}
    // The lines' shared rules: the product look-up closed for a new line,
    // the totals after a post or delete, the look-up following the current
    // line, the read-only columns and the quantity's format; the window's
    // own fields in bindlinefields.
    void bindlines();
    virtual void bindlinefields(kit::DataSet &lines) {}
    // A line's product code, checked as typed (`check`: an alias becomes
    // the product's id) and entered (`enter`), the totals shown again after
    // it with `totals`.
    void bindlineproduct(kit::DataSet &lines, std::function<tdocentry(QString &)> check,
                         std::function<tdocentry(const QString &)> enter, bool totals);
    // A typed quantity: refused with `refusal` when no number or below 0,
    // otherwise as `limit` allows it (none: as typed).
    std::function<void(kit::Field &, QVariant &, bool &)> qtyrule(const char *refusal,
                                                                  std::function<double(double)> limit = {});
    // The module's totals and the boxes again.
    void refreshtotals();

    // Opens the lists and the header's list when connected; false otherwise.
    bool openstock();

    // The refusal of the check before the save told, the keyboard at the
    // editor of the module's focus field (`focus`: field, editor), else at
    // `otherwise`. True when there was none.
    bool tellrefusal(const QString &refusal, const std::vector<std::pair<const char *, QWidget *>> &focus,
                     QWidget *otherwise);
    // The text of a refusal: a blank number or account says so.
    virtual QString refusaltext(const QString &refusal) const;

    // The protocol.
    void showheader() override;
    // The window's own parts of the header shown (before the totals).
    virtual void headershown() {}
    void documentstarted() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    bool savedocument() override;
    void aftersave() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    kit::LookupBuffer *lbdivision_ = nullptr, *lbdepartement_ = nullptr;
    bool scrolling_ = false;
    // Where the keyboard goes after a failed save.
    QWidget *savefocus_ = nullptr;

private:
    tstockdocmodule *stock_ = nullptr;
    std::vector<tdoclinecolumn> columns_;
    std::vector<std::pair<kit::DbLineEdit *, std::function<void()>>> pickers_;
};

class tproductgroupframe : public tstockdocframe {
    Q_OBJECT
public:
    void makereadonly(bool readonly) override;

    // The product finder for the header's product (stock items only).
    void wgroupid_onexecute();
    // The header's product entered.
    virtual void wgroupid_ondataentered() = 0;

    QGroupBox *tgroupbox1 = nullptr;
    kit::DbLineEdit *wgroupid = nullptr, *wgroupsn = nullptr, *wgroupunit = nullptr;
    QToolButton *btngroupid = nullptr;
    QLineEdit *wgroupname = nullptr;
    kit::DbDateEdit *wgroupexpired = nullptr;
    kit::DbNumberEdit *wgroupqty = nullptr, *wcogs = nullptr;
    QLineEdit *wsumcogs = nullptr;

protected:
    using tstockdocframe::tstockdocframe;

    // The body in a splitter: the header, the lines and their totals (the
    // count, the quantity and the costs as `money` writes them).
    template <class Module>
    void buildgroupbody(Module &module, const std::function<QWidget *()> &buildheader,
                        const std::vector<tdoclinecolumn> &columns, tproductkinds kinds,
                        std::function<QString(double)> money)
    {
        buildbody(true, buildheader, columns, kinds,
                  {{"wamtitem", [&module] { return QString::number(module.totals().amtitem); }},
                   {"wsumqty", [&module] { return qtytext(module.totals().sumqty); }},
                   {"wsumcogs", [&module, money] { return money(module.totals().sumcogs); }}});
        wsumcogs = totalline("wsumcogs");
    }
    // The header: the document's editors in a column (see
    // buildheadereditors; a new document's keyboard at the first of them
    // open, else at the memo, as after a failed save), then the box of the header's product: code and
    // finder, name, serial, expiry (typed with `typedexpiry`, else
    // following the serial), quantity, unit and unit cost, then the rows
    // `more` makes; the serial and expiry shown only where the company
    // keeps serials. `top` is the header's row, for what the window adds.
    QWidget *buildgroupheader(QHBoxLayout *&top, bool preset, bool typedtime, bool typedexpiry,
                              const std::function<std::vector<tformrow>(QWidget *box)> &more = {});
    // The printout over the header (`header`), the lines (`lines`), the
    // product (`product`, as dsProductGroup) and the line's product.
    void buildgroupprint(const char *header, const char *lines, kit::DataSet *product);
    // The header's number entered shows its lines; the product entered runs
    // wgroupid_ondataentered.
    void bindheaderfields(kit::DataSet &header) override;
    // The line grid takes no line before the product's quantity is there;
    // Down on the last line posts it and starts the next one.
    // `startsfirst`: entering the empty grid starts the first line;
    // `placenow`: the new line's code cell opens at once, not only after
    // the event.
    void gatelines(bool startsfirst, bool placenow);
    // A line's post refused: the module's reason told.
    virtual void telllinerefusal();
    // The check before the save: the number, the product or its quantity
    // focused as the module names it, else `otherwise`.
    bool tellgrouprefusal(const QString &refusal, QWidget *otherwise);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool lineentry(QEvent *event);
    bool gated_ = false, startsfirst_ = false, placenow_ = false;
};
