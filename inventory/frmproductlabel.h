#pragma once
// The price-label window: a list of products with their prices (held in
// memory only), filled by hand, by an import from the product list or from
// product management, or by the purchase windows; printed through the
// label template or through a printer command file sent by a program of
// the user's choice (inventory/pricelabel.h).
#include "app/childform.h"
#include "dataentry/dbbuttonhandler.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class tqvdbbutton;
namespace kit {
class DataSet;
class DbGrid;
class SqlQuery;
class StatFile;
}
namespace kelvo {
class TKelvo;
class tkelvodatasource;
}
namespace rules {
class tkelvodatasources;
}

class tfrmproductlabelfo : public tdockform, public tdbbuttonhandler {
    Q_OBJECT
public:
    explicit tfrmproductlabelfo(QWidget *parent = nullptr);
    ~tfrmproductlabelfo() override;
    void updatelang() override;

    kit::DataSet *sqlproductlabel = nullptr; // the label list, in memory
    kit::SqlQuery *sqlfindproduct = nullptr, *sqlfindproduct2 = nullptr, *sqlproduct = nullptr,
                  *sqldivision = nullptr, *sqldepartement = nullptr, *sqlproductgroup = nullptr;
    kit::DbGrid *wgrid = nullptr;
    tqvdbbutton *wbuttonsdetail = nullptr;
    QRadioButton *wfromproduct = nullptr, *wfrommanagement = nullptr;
    QComboBox *wdivision = nullptr, *wdepartement = nullptr, *wproductgroup = nullptr;
    QSpinBox *wdays = nullptr;
    QLineEdit *wid = nullptr, *wfilename = nullptr, *fcommand = nullptr;
    QListWidget *tstringgrid1 = nullptr;
    QPushButton *btnimport = nullptr, *btnprint = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    // Asks the number of copies (1 to 999); false when cancelled. Tests replace it.
    std::function<bool(int &copies)> askcopies;
    // Runs the print command; tests replace it.
    std::function<QString(const QString &program, const QStringList &arguments)> runcommand;

    void frmproductlabelfo_onloaded();
    void wdivision_onchange();
    // Fills the current row from the product whose id (or alias) the row's
    // productid holds (or the text of wid when set); neither posts nor moves.
    void wid_ondataentered();
    // The label list made anew: one label per product id given, in order
    // (a product given twice gets two), each filled as typed in wid.
    void fillproducts(const QStringList &productids);
    bool btnimport_onexecute();
    // False when cancelled or failed (the reason shown).
    bool btnprint_onexecute();
    QStringList placeholders() const;

    void printrecord(tqvdbbutton &) override;
    void closeform(tqvdbbutton &) override { tdockform::closeform(); }
    void newrecord(tqvdbbutton &) override;
    void editrecord(tqvdbbutton &) override;

private:
    // The source radios enable the boxes of their source.
    void followsource();
    bool divisionlocked_ = false; // right 003003: the division stays as preset
    void findproduct(const QString &id);
    QString fieldvalue(const QString &datasource, const QString &field) const;
    std::vector<std::pair<QString, kit::DataSet *>> sources() const;
    std::unique_ptr<rules::tkelvodatasources> reportsources_;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> reportitems_;
};

// Opens the label window through the main window (created once, then
// brought forward) with one label per product id given; false without a
// main window. The document windows' way in.
bool feedproductlabels(const QStringList &productids);
