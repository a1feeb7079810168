#pragma once
// The stock checks of a sales document while its lines are entered: a
// sales or reward line's quantity is lowered to what the stock at the
// line's location still allows (never refused). What the document's other
// lines and reward lines already take of the same product at the same
// location counts as taken, in the product's default unit, packages by
// their components; the save takes the goods first in, first out and
// refuses what the stock does not cover after all.
//
// The rules are methods of tsalesdocmodule (sales/stockcheck.cpp); this
// header holds what they compute with.
#include <QString>
#include <QStringList>

#include <vector>

// One component of a package: its quantity in one default unit of the
// package and what is on hand of it for the line.
struct tpackagestock {
    QString productid;
    double qty = 0;       // per default unit of the package
    double available = 0; // on hand at the line's location, less what the document takes elsewhere
    bool found = true;    // the stock query gave a row
};

// The package quantity (in its default unit) the components allow, and
// whether it was lowered; 0 with `stopped` when a component has none.
struct tpackagelimit {
    double qty = 0;
    bool adjusted = false;
    bool stopped = false;
};
tpackagelimit limitpackage(double wanted, const std::vector<tpackagestock> &components);

// A refusal of the save's checks: the text keys to join, the widget to
// focus, or the payments page to show instead.
struct tsaverefusal {
    QStringList keys;
    QString focus;
    bool paytab = false;
    bool refused() const { return !keys.isEmpty(); }
};
