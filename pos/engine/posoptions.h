#pragma once
// The point-of-sale options of one workstation as "./config/frmoptionspos.sta"
// keeps them: one section per option named "frmoptionsposfo." + the option's
// widget, the value under the key "value"; the shortcuts of the cashier's
// commands in the section "frmoptionsposfo.tshortcutcontroller1", one key
// per action. A missing entry keeps the default.
#include <QString>

#include <map>
#include <vector>

namespace kit {
class StatData;
}

struct tposoptions {
    QString division;
    int shipment = -1; // none chosen
    QString shipto;
    bool autosave = true;
    bool autoprint = true;
    bool autonew = true;
    bool posted = true; // on: stock and journal at the save; off: stored for the posting run
    bool printreport = false;
    bool gridreadonly = false; // on: input is allowed in the line grid
    bool showstock = true;
    bool taxprint = false;
    QString customerid;
    QString salesmanid;
    QString barcodefrm = QStringLiteral("DDIIIIISPPPPC");
    int pdtype = 0;     // 0 none, 1 serial, 2 USB
    int commport = -1;  // 0-8 (COM1 to COM9); -1 not set
    QString pddevice;   // the display's device file (USB; serial when not the port's)
    int rows = 2;
    int cols = 20;
    // action name -> key text (portable form); missing: the default key
    std::map<QString, QString> shortcuts;

    void read(const kit::StatData &data);
    void write(kit::StatData &data) const;
    // The key of an action: the one the user set, else its default.
    QString shortcut(const QString &action) const;
};

// A command of the cashier window: the action's name, the language key of
// its text and its default key (portable text, empty: none).
struct tposaction {
    const char *name;
    const char *textkey;
    const char *defaultkey;
};
const std::vector<tposaction> &posactions();

// The state file's section of an option's widget.
QString posoptionsection(const char *widget);
