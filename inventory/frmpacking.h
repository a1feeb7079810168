#pragma once
// The packing window and its two lists (invoices not yet packed, and
// packed). The packer scans an invoice number, then every unit put into the
// parcel; each scan is answered by a sound of data/audio. The rules live in
// inventory/packingcheck.h.
#include "app/childform.h"
#include "inventory/packingcheck.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class tqvdbbutton;
namespace kit {
class DataSet;
class DbGrid;
class SqlQuery;
class StatFile;
}

class tfrmpackingfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmpackingfo(QWidget *parent = nullptr);
    ~tfrmpackingfo() override;

    QLineEdit *wbarcode = nullptr;
    QLabel *wtransid = nullptr, *wdate = nullptr, *wtime = nullptr, *wdivision = nullptr, *wshipment = nullptr,
           *wcustomerid = nullptr, *wcustomername = nullptr, *wcustomeraddress = nullptr;
    QPushButton *wunpacked = nullptr, *wpacked = nullptr, *btncancel = nullptr;
    kit::DbGrid *wgrid = nullptr;
    kit::DataSet *locDetails = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    tpackingcheck *check() const { return check_.get(); }
    // The sound files played, for tests (relative names).
    QStringList played;

    // One scan: the text collected before Return.
    tpackingsound scanned(const QString &text);
    void showcounts();

protected:
    // The scanner types wherever the focus is: a key for another widget of
    // the window (the grid after a line was clicked, a button) goes on into
    // the scan box.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showinvoice();
    bool takescankey(QKeyEvent &key);
    std::unique_ptr<tpackingcheck> check_;
};

// The invoices not yet packed (packed false) or packed (true).
class tfrmpackinglistfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmpackinglistfo(bool packed, QWidget *parent = nullptr);
    ~tfrmpackinglistfo() override;
    kit::SqlQuery *query = nullptr;
    kit::DbGrid *wgrid = nullptr;
    tqvdbbutton *wbuttonsdetail = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
};
