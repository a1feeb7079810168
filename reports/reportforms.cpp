#include "reports/reportframe.h"

#include "app/main.h"
#include "reports/sales/salesreportrows.h"

const std::vector<const treportdef *> &reportdefs()
{
    static const std::vector<const treportdef *> defs{&repsalesproductscusttransactiondef()};
    return defs;
}

// Every report window's class, opened by the main window.
void registerreportforms()
{
    for (const treportdef *d : reportdefs())
        tmainfo::registerform(QString::fromLatin1(d->classname),
                              [d]() -> tdockform * { return new treportframefo(*d); });
}
