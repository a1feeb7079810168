#pragma once
// What the finance documents of one party share over the document frame:
// the payment, adjustment and down-payment windows of customers and
// suppliers. Their header has the division (a new document's number drawn
// from it and given back before another is chosen), the number refused at
// once when in use, the currency with its rates shown for another currency
// than the company's, and the party's box with his finder, name, address
// and tax id; a group box's or button's title follows the language. Each
// window builds these parts in its own order and adds its own.
#include "dataentry/docframe.h"

#include <QPointer>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
namespace kit {
class DataSet;
class DbDateEdit;
class DbLineEdit;
class DbLookupCombo;
class DbNumberEdit;
class LookupBuffer;
class SqlQuery;
} // namespace kit

class tfrmpartyframefo : public tdocframefo {
    Q_OBJECT
public:
    void updatelang() override;

    // The party's code typed or picked.
    void wpartyid_ondataentered();
    void wpartyid_onexecute();

    kit::DbLookupCombo *wdivision = nullptr, *wcurrency = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wpartyid = nullptr, *wmemocreate = nullptr;
    kit::DbNumberEdit *wrateused = nullptr, *wratedefault = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    QToolButton *btnparty = nullptr;
    QLineEdit *wpartyname = nullptr, *wpartyaddress = nullptr, *wsntaxid = nullptr;
    QLabel *tlabel3 = nullptr, *tdblabel1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    explicit tfrmpartyframefo(QWidget *parent = nullptr);

    // A field of `ds` (with a row or being edited) as text and as a number.
    static QString text(kit::DataSet *ds, const char *field);
    static double number(kit::DataSet *ds, const char *field);
    // A read-only box out of the Tab order.
    static QLineEdit *infobox(QWidget *parent, const char *name);
    QString money(double v) const;

    // The division and currency lookups.
    void makelookups(kit::DataSet *divisions, kit::DataSet *currencies);
    void makedivision(QWidget *box);
    // The currency with its rates in one row (returned).
    QWidget *makerates(QWidget *box);
    // The party's box (titled after the side) with the code, its finder
    // and the boxes of his name, address and tax id; the code binds the
    // header's `partycolumn` with its lock right.
    QGroupBox *makeparty(QWidget *box, bool customer, const char *partycolumn, const QString &lockright);
    // Labelled rows into `grid` from row `r` on (label name, key, editor);
    // `r` then stands below them.
    struct trow {
        const char *labelname, *key;
        QWidget *editor;
    };
    void placerows(class QGridLayout *grid, QWidget *parent, std::initializer_list<trow> rows, int &r);
    // The finder's button and Return in an empty code open the finder;
    // the party's picture below the bar.
    void bindparty(kit::DataSet *party);
    // The header's events: the number given back before the division is
    // chosen, a move shows the header (not during a save), a division
    // entered draws its number, a typed number (`idcolumn`) in use is
    // refused; `more` binds the window's own fields.
    void bindheaderevents(const char *idcolumn, std::function<void(kit::DataSet &)> more);

    // What the window's module decides.
    virtual tdocentry choosedivision(const QString &division) = 0;
    virtual bool numberused(const QString &number) = 0;
    virtual bool partyfound() const = 0;
    virtual QString defcurrency() const = 0;
    // The party entered (the payment windows: also after a rate or the
    // date changed).
    virtual void partyentered() {}
    // The party's facts (and balance) shown.
    virtual void showparty() = 0;
    void showpartyfacts(kit::DataSet *party);
    // The rates only for another currency than the company's.
    void showrates();
    // The module's refusal: its text and detail.
    void tellrefusal();
    // The saved document shown as the database has it.
    void aftersave() override;

    // A group box's title or a button's text from a language key.
    void labels(QWidget *w, const char *key);

    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr;

private:
    bool customer_ = true;
    QString partycolumn_;
    std::vector<std::pair<QPointer<QWidget>, QString>> boxtitles_;
};
