#pragma once
// The cashier's line steps without the window: what a value typed into a
// cell of the line grid, a box of the item panel or the product input
// dialog sets off (all of them are bound to the same line fields), and the
// tools of the grid's popup menu that change lines: one discount for every
// line, a line's price rounded to a chosen total, and an earlier price
// taken from the sales history. Every change goes through the sales
// module's line rules (gross, discount amount, tax, net), the line is
// posted as a line the cashier posts (its checks, the running summary,
// the extra-tax tally) and the totals follow.
#include <QString>

#include <functional>

class tsalesposmodule;

// What the cell steps tell the window.
struct tposcellhooks {
    // A refusal or a notice by its text key ("str_invaliddiscount",
    // "str_qtyadjusted", ...).
    std::function<void(const QString &key)> message;
    // The quantity or the price of the line was entered (the pole display
    // shows the line's quantity, price and net).
    std::function<void()> qtyorprice;
    // A line value changed (the totals shown follow).
    std::function<void()> changed;
};

// Binds the steps to the line fields each time the lines are opened:
// quantity (cut to the stock while stock is checked), unit (repriced, the
// quantity cut to the stock), price (refused below the price bound),
// discount text (refused when it does not read) and amount, tax id and tax
// amount, departement (its serial numbers, the quantity cut to its stock).
void hooklinecells(tsalesposmodule &m, tposcellhooks hooks);

// What a tool did: the lines it changed, and when it stopped, the key of
// the text that says why (empty for a silent refusal).
struct tlinetoolresult {
    bool ok = true;
    int lines = 0;
    QString key;
};

// The discount text given to every line of the sale (an empty text changes
// nothing). A line in entry is posted first, an empty one dropped. A text
// that does not read as a discount is refused ("str_invaliddiscount") with
// no line changed; a line whose post is refused (below the cost price)
// goes back as it was and the others keep the discount (the key says why).
tlinetoolresult massdiscount(tsalesposmodule &m, const QString &text);

// The current line takes a rounded price: its price, its discount text,
// and with `setdiscvalue` the discount amount, then it is posted. Refused
// when there is no line with a product or the post was refused (the line
// then stays in entry).
tlinetoolresult roundline(tsalesposmodule &m, double price, const QString &disctext, bool setdiscvalue,
                          double discvalue);

// The current line takes a price (from the sales history) and is posted;
// refused below the price bound ("str_belowcostprice", nothing changed) or
// when the post was refused.
tlinetoolresult takelineprice(tsalesposmodule &m, double price);
