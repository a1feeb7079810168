#pragma once
// The arithmetic of the two line tools the sales window and the point of
// sale open over their current line: the rounding of a line's total to a
// chosen amount, and the quantity counted by scanning or typed as an
// expression on the keypad. The dialogs show these values; the rules live
// here so that they are the same wherever a dialog is shown.
#include <QString>

// Rounding a line's total: kind 0 changes the price, kind 1 gives a discount.
struct troundingprice {
    double qty = 0;
    double startprice = 0; // the line's price when the dialog opened
    double subtotal = 0;   // the target total
    int kind = 0;
    double price = 0;      // resulting price
    double disc = 0;       // resulting discount percent
    double upperbound = 1e38; // of the target total
    // What the line's net is of its price less discount: its tax on top
    // (1 for a line without tax). The target is a net the user sees.
    double taxfactor = 1;
};

// The values the dialog opens with for a line; false when the line has no
// product or no quantity (no dialog is shown).
bool startrounding(troundingprice &r, bool hasproduct, double qty, double price, double gross, double valuedisc,
                   double net);
// The target total or the kind changed: price, discount and bound follow.
// While a discount is given the target is cut to the undiscounted gross.
void roundsubtotalchanged(troundingprice &r);
void roundkindchanged(troundingprice &r);
// The discount amount the line takes on OK (0: none).
double roundingdiscount(const troundingprice &r);

// The quantity keypad of a document line.
class tqtykeypad {
public:
    // Opened for a line: its product code and current quantity.
    void start(const QString &productcode, double qty);
    // A scanned code: one more when it is the line's code exactly; anything
    // else stays in the scan box (false).
    bool scan(const QString &code);
    void key(const QString &text); // appends "0".."9", ".", "+", "-", "*", "/", "(", ")"
    // A calculation typed whole into the scan box ("12x3+4": digits, a
    // decimal mark, brackets and at least one of + - x * /), worked out as
    // Enter does; false for anything else (a code), which changes nothing.
    bool calculate(const QString &typed);
    void back();
    // Evaluates the expression; an expression that cannot be read raises
    // the evaluator's error and leaves total and expression as they were.
    void enter();
    double total() const { return total_; }
    const QString &expression() const { return expression_; }

private:
    QString product_;
    double total_ = 0;
    QString expression_;
};
