#pragma once
// tfrmoptionsposfo: the point-of-sale options of this workstation and the
// commands of the cashier window. The dialog is made hidden with the
// cashier window and shown from its Options command; its values are kept
// in "./config/frmoptionspos.sta" (tposoptions) and read by the window. Its
// actions carry the user's keys and run the window's commands.
#include "pos/engine/posoptions.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class tqvpoledisplay;
namespace kit {
class SqlQuery;
}

class tfrmoptionsposfo : public QDialog {
    Q_OBJECT
public:
    // `display` is the cashier window's pole display its page edits;
    // `divisions` and `shipments` the window's lists.
    tfrmoptionsposfo(tqvpoledisplay *display, kit::SqlQuery *divisions, kit::SqlQuery *shipments,
                     QWidget *parent = nullptr);
    ~tfrmoptionsposfo() override;

    // The options as the widgets hold them.
    tposoptions options() const;
    // The state file: read at creation (then the defaults from the user's
    // rights), written when the dialog goes.
    QString statefile() const;
    void readstate();
    void writestate();
    // The user's rights override what the file held (default division,
    // customer, salesman and shipment).
    void applyrights();
    // The default customer's code entered: his name, address, tax number
    // and credit limit shown, his own salesman (else the user's right
    // "027002") and his ship-to address taken; false when the code names
    // nobody (the limit is then 0).
    bool customerentered();
    // The default salesman's code entered: his name and address shown;
    // false when it names nobody.
    bool salesmanentered();
    void updatelang();

    // The action of a command (actnew ...); nullptr for none.
    QAction *action(const char *name) const;
    // The shortcut editor over the commands.
    void changeshortcuts();
    // The cash-drawer test through the receipt's printer.
    std::function<void()> opendrawer;
    // The payment summary of today (the window prints it).
    std::function<void()> printreport;

    QTabWidget *ttabwidget1 = nullptr;
    QComboBox *wdivision = nullptr;
    QComboBox *wshipment = nullptr;
    QLineEdit *wshipto = nullptr;
    QCheckBox *wautosave = nullptr, *wautoprint = nullptr, *wautonew = nullptr, *wposted = nullptr,
              *wprintreport = nullptr, *wgridreadonly = nullptr, *wshowstock = nullptr, *wtaxprint = nullptr;
    QLineEdit *wcustomerid = nullptr;
    // what the customer and salesman codes name (read-only)
    QLineEdit *wcustomername = nullptr, *wcustomeraddress = nullptr, *wsntaxid = nullptr, *wcreditlimit = nullptr;
    QLineEdit *wsalesmanid = nullptr;
    QLineEdit *wsalesmanname = nullptr, *wsalesmanaddress = nullptr;
    QComboBox *wbarcodefrm = nullptr;
    QComboBox *wpdtype = nullptr;
    QComboBox *wcommport = nullptr;
    QLineEdit *wpddevice = nullptr;
    QSpinBox *wrow = nullptr, *wcol = nullptr;
    QPushButton *btnpd[5] = {};
    QPushButton *btnshortcut = nullptr, *btnopencd = nullptr, *btndesign = nullptr, *woptions = nullptr,
                *btncancel = nullptr;

private:
    void setoptions(const tposoptions &o);
    void pdtypechanged();
    tqvpoledisplay *display_;
    kit::SqlQuery *divisions_, *shipments_;
    tposoptions held_; // what the file held beyond the widgets (the shortcuts)
    std::map<QString, QAction *> actions_;
};
