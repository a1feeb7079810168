#pragma once
// The stock movement report windows: the stock report frame with a
// statement over the stock request, the "from" and "to" places of a stock
// moving, the movement kinds, the stock card's conditions and a memo where
// a window has them, and a master list of documents whose lines the
// template binds by "pid".
#include "reports/engine/stockmovements.h"
#include "reports/purchaseinventory/stockreportframe.h"

class tstockmovementfo;

// What a stock movement window adds to its report row.
struct tstockwindow {
    reports::tsqlandparams (*sql)(const reports::tstockrequest &) = nullptr;
    // The moving's places of its own: wfromdivision, wfromdepartement,
    // wtodivision, wtodepartement (no preset, no lock).
    bool movingplaces = false;
    bool transtypes = false; // wfilter, the movement kinds
    bool cardconditions = false; // wqtyin, wqtyout, wend
    bool memo = false;           // wmemo, matched whole; not kept
    // The documents the template walks, each with its lines (the main
    // query, a static text with "pid").
    reports::tsqlandparams (*mastersql)(const reports::tstockrequest &) = nullptr;
    QString (*linesql)() = nullptr;
    // The report variables after the statement is open, in the window's order.
    void (*variables)(tstockmovementfo &, const reports::tstockrequest &) = nullptr;
    // The departement takes the user's default whatever the lock right says
    // (read-only exactly when it is locked), as the division does.
    bool departementpreset = false;
    // The lists of divisions and active departements as datasources
    // ("dsDivision", "dsDepartement"), read when the window opens.
    bool placelists = false;
};

class tstockmovementfo : public tstockreportfo {
    Q_OBJECT
public:
    tstockmovementfo(const treportdef &def, const tstockwindow &w, QWidget *parent = nullptr);
    void btnprocess_onexecute(bool run = true) override;
    // The filters as they stand, the moving's places and the card's end
    // condition with them.
    reports::tstockrequest movementrequest() const;
    // A report variable of the window's variables hook; "BigUnit" and
    // "SmallUnit" over the row's units.
    void variable(const char *name, const QVariant &value) { setvar(QString::fromLatin1(name), value); }
    void unitvariables() { treportframefo::unitvariables(); }

    QLineEdit *wfromdivision = nullptr, *wfromdepartement = nullptr, *wtodivision = nullptr,
              *wtodepartement = nullptr;
    tcond wend;

private:
    // A division or departement list of the window's own, picked among
    // those the user may see.
    QLineEdit *addplace(const char *name, const char *labelkey, bool division);
    const tstockwindow &w_;
};
