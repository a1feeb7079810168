/*
 * Collects the rows of the report windows and registers a maker for each under its class name,
 * plus two windows that have classes of their own. The list is built once, at the first call; the
 * makers run later, when a window is asked for.
 */
#include "reports/reportframe.h"

#include "app/main.h"
#include "reports/finance/frmanalysiscenter.h"
#include "reports/finance/repefaktur.h"
#include "reports/sales/salesreportrows.h"

const std::vector<const treportdef *> &reportdefs()
{
    static const std::vector<const treportdef *> defs = [] {
        std::vector<const treportdef *> v{&repsalesproductscusttransactiondef(), &repsalesorderproductsdivsalesmandef()};
        for (const std::vector<treportdef> *table : {&repsalesreturnproductsdefs(), &repsalesorderdefs()})
            for (const treportdef &d : *table)
                v.push_back(&d);
        return v;
    }();
    return defs;
}

// Every report window's class, opened by the main window.
void registerreportforms()
{
    // The maker keeps the pointer d, so the rows must live as long as the program.
    for (const treportdef *d : reportdefs())
        tmainfo::registerform(QString::fromLatin1(d->classname),
                              [d]() -> tdockform * { return new treportframefo(*d); });
    tmainfo::registerform(QStringLiteral("trepefakturfo"), []() -> tdockform * { return new trepefakturfo; });
    tmainfo::registerform(QStringLiteral("tfrmanalysiscenterfo"),
                          []() -> tdockform * { return new tfrmanalysiscenterfo; });
}
