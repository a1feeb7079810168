#pragma once
// The cashier's ID box without its window: what Enter does with the text a
// scanner or the cashier typed (a product code, a command prefix, the id the
// last prefix asked for), the weighing-scale barcode decoder and the serial
// number input that may turn the text into a product code first, and the
// quantity box that follows an item. The box works the sale lines of the
// cashier's module; what needs a window (questions, messages, finders, the
// focus, the supervisor's approval) goes through its host.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class tsalesposmodule;

// A scale barcode taken apart by its mask, one letter per position: "I"
// the product code, "P" the price, "W" the weight; any other letter marks a
// position that is skipped. `matched` is false when the code's length is
// not the mask's (nothing is decoded then).
struct tbarcode {
    bool matched = false;
    QString code, price, weight;
};
tbarcode decodebarcode(const QString &mask, const QString &code);
// Digits read as a number with "." as the decimal separator: "01250" is
// 1250 (the product's unit says what that is). None for no digits or no
// number.
std::optional<double> barcodenumber(const QString &digits);
// The quantity a decoded code gives the line: its weight, else its price
// divided by the line's unit price (when that is above 0); none otherwise.
std::optional<double> barcodequantity(const tbarcode &b, double unitprice);

namespace kit {
class StatData;
}

// The item-entry options of the product input dialog; the four switches are
// kept in its state file "./config/frmproductpos.sta" (section
// "frmproductposfo." + the check box, key "value"), the mask is the
// point-of-sale options'.
struct tidboxoptions {
    bool convert = false; // decode scanned codes with the mask
    bool sninput = false; // scanned codes are serial numbers
    bool auto1 = true;    // a new line gets quantity 1 and is posted at once
    bool autosave = true; // the dialog saves a line and starts the next by itself
    QString mask = QStringLiteral("DDIIIIISPPPPC");

    void read(const kit::StatData &data);
    void write(kit::StatData &data) const;
    // A switch changed by the cashier; the others follow: the decoder on
    // turns serial input and quantity 1 off, serial input on turns the
    // decoder off.
    enum tswitch { convertswitch, sninputswitch, auto1switch, autosaveswitch };
    void set(tswitch which, bool on);
    bool get(tswitch which) const;
};

// Where the box sends the cashier next.
enum class tposfocus { id, qty, serial, payment };

// What the box asks of its window.
struct tidboxhost {
    // A yes/no question by its text key (the window's default answers):
    // "str_productexists", "str_confirmdelete", "str_addothersn".
    std::function<bool(const QString &key)> confirm;
    // A message: the text of `key`, after `before` when that is not empty.
    std::function<void(const QString &key, const QString &before)> message;
    // The product and customer finders, started on `text`: true on OK,
    // with the chosen id in `text`.
    std::function<bool(QString &text)> findproduct, findcustomer;
    std::function<void(tposfocus)> focus;
    // A line may be taken out (the user's right, or a supervisor's
    // approval); none: it may.
    std::function<bool(const QString &productid, const QString &name)> maydeleteline;
    // The sale's customer changed (the general-data steps ran).
    std::function<void()> customerchanged;
    // A line took its product (the customer display shows it).
    std::function<void()> productentered;
    // The customer has as many open invoices as the limit allows: the sale
    // in entry is given up.
    std::function<void()> cancelsale;
};

class tposidbox {
public:
    // The pending command of the box.
    enum ttag { none = 0, deleteline = 2, gotoproduct = 3, gotoserial = 4, customer = 5 };

    tposidbox(tsalesposmodule &module, tidboxhost host = {});

    tidboxoptions options;
    QString text;       // what the box holds
    double qty1 = 0;    // the quantity box
    int tag() const { return tag_; }
    void settag(int tag) { tag_ = tag; }

    // Enter in the box on `text`.
    void enter();
    // The product input dialog's entry of `text` into the current line (it
    // never looks for an earlier line of the product; with `autosave` a
    // line complete without serials is saved and the next one started).
    void enterdialog();
    // Enter in the quantity box with `qty1` as typed.
    void enterqty();
    // `qty1` typed into the current line (repriced, cut to the stock), the
    // line not posted.
    void typeqty() { applyqty(qty1); }
    // A serial number entered in the panel's serial box and Enter pressed.
    void enterserial(const QString &sn);
    // The box's finder button (also the "." command): the product finder,
    // or the customer finder while a customer id is asked for.
    bool find();
    // A new sale: nothing pending.
    void reset();

    // The code transform of a non-empty text (decoder, serial input): false
    // when the text is refused (`text` may change either way).
    bool transform(QString &code);
    const QString &serialfound() const { return serial_; }

private:
    void say(const QString &key, const QString &before = {});
    bool ask(const QString &key);
    void focus(tposfocus f);
    bool lineopen() const;      // the current line is being edited or inserted
    bool leaveline();           // the current line posted (an empty one dropped)
    void postcurrent();         // "+", "-", "*", "*1"
    void nextline();            // a new line; the box cleared
    int findline(const char *field, const QString &value) const; // display row, -1: none
    void gotoline(int row);
    void item(QString code);
    void applydecoded();
    void applyqty(double qty);

    tsalesposmodule &m_;
    tidboxhost host_;
    int tag_ = none;
    QString price_, weight_, serial_; // found by the last transform
    bool addingserial_ = false;
};
