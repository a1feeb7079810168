/*
 * Gathers the report definitions of the separate areas into one list and registers a form factory
 * for each under its class name. The list is built on the first call and holds pointers, not
 * copies, so the definitions must live as long as the program uses the windows. Registration walks
 * that list first and then adds the classes that need more than one fixed definition: one picks
 * its definition by the window's mode, the others create form types of their own.
 */
#include "reports/reportframe.h"

#include "app/main.h"
#include "reports/sales/repbrandperformance.h"
#include "reports/finance/balancerows.h"
#include "reports/finance/frmanalysiscenter.h"
#include "reports/finance/ledgerrows.h"
#include "reports/finance/repfixedasset.h"
#include "reports/finance/repefaktur.h"
#include "reports/productanalysis/analysisrows.h"
#include "reports/products/stockmovementrows.h"
#include "reports/purchaseinventory/stockrows.h"
#include "reports/purchases/purchasedocumentrows.h"
#include "reports/rental/rentalreportrows.h"
#include "reports/sales/salesreportrows.h"
#include "reports/sales/summaryrows.h"

// A definition that is not reached from here gets no factory from the loop in registerreportforms.
const std::vector<const treportdef *> &reportdefs()
{
    static const std::vector<const treportdef *> defs = [] {
        std::vector<const treportdef *> v{&repsalesproductscusttransactiondef(), &repsalesorderproductsdivsalesmandef()};
        // The braced list holds pointers to const definitions, so the loop copies addresses only.
        for (const treportdef *d : {&repsalesproductsdivshipmentdef(), &repsalestransactiondivshipmentdef(),
                                    &repsalesbyproductgroupdef(), &repsalesbyproductbranddef(), &repsalespaymentdef(),
                                    &represervationdef(), &repcustomerpointdef(), &reprewardoutdetaildef()})
            v.push_back(d);
        // These tables hold the definitions by value. The loop variable must be a reference,
        // because the address of a copy would dangle after each pass.
        for (const std::vector<treportdef> *table : {&repsalesreturnproductsdefs(), &repsalesorderdefs(), &repdeliveryorderdefs()})
            for (const treportdef &d : *table)
                v.push_back(&d);
        for (const treportdef *d : analysisreportdefs())
            v.push_back(d);
        v.push_back(&reprentalproductdef());
        v.push_back(&reprentaltransactiondef());
        for (const treportdef *d : {&repjournalreportdef(), &repgeneralledgerdef(), &repbalancesheetdef(),
                                    &repincomestatdef(), &repcashflowdef(), &repchangeequitydef()})
            v.push_back(d);
        v.push_back(&repfixedassetdef());
        for (const treportdef *d : balancereportdefs())
            v.push_back(d);
        for (const treportdef *d : stockreportdefs())
            v.push_back(d);
        for (const treportdef *d : {&repsalessummarydef(), &repsalesreturnsummarydef(), &reppurchasesummarydef(),
                                    &reppurchasereturnsummarydef()})
            v.push_back(d);
        // By reference for the same reason: the address pushed is that of the element in the
        // static vector.
        for (const treportdef &d : reppartyreportdefs())
            v.push_back(&d);
        for (const treportdef *d : {&repcustomerbalancedef(), &repbilltosummarydef(), &repsupplierbalancedef()})
            v.push_back(d);
        for (const treportdef *d : stockmovementreportdefs())
            v.push_back(d);
        for (const treportdef *d : purchasedocumentreportdefs())
            v.push_back(d);
        return v;
    }();
    return defs;
}

// Every report window's class, opened by the main window.
void registerreportforms()
{
    // The lambda captures the pointer by value, so it stays usable after the loop ends. A
    // definition with a create function builds its own window; one without gets the general report
    // frame.
    for (const treportdef *d : reportdefs())
        tmainfo::registerform(QString::fromLatin1(d->classname),
                              [d]() -> tdockform * { return d->create ? d->create(*d) : new treportframefo(*d); });
    // One class serves the customer balance and the bill-to summary: the
    // menu entry's mode picks the row.
    tmainfo::registerform(QStringLiteral("trepcustomerbalancefo"), []() -> tdockform * {
        // The mode is read when the factory runs, not at registration, so each opening can pick
        // anew: 1 gives the bill-to summary, any other value the customer balance.
        const treportdef &d =
            windowmode(QStringLiteral("customerbalancemode")) == 1 ? repbilltosummarydef() : repcustomerbalancedef();
        return new treportframefo(d);
    });
    // The brand performance fills grids of its own and runs no report.
    tmainfo::registerform(QStringLiteral("trepbrandperformancefo"),
                          []() -> tdockform * { return new trepbrandperformancefo; });
    tmainfo::registerform(QStringLiteral("trepefakturfo"), []() -> tdockform * { return new trepefakturfo; });
    tmainfo::registerform(QStringLiteral("tfrmanalysiscenterfo"),
                          []() -> tdockform * { return new tfrmanalysiscenterfo; });
}
