#include "payroll/payrollforms.h"

#include "app/main.h"
#include "masterdata/masterforms.h"
#include "payroll/engine/salarypayment.h"
#include "payroll/engine/salaryrun.h"
#include "payroll/frmsalaries.h"

const std::vector<const tmasterdef *> &payrolldefs()
{
    static const std::vector<const tmasterdef *> defs{&salariesdef()};
    return defs;
}

const std::vector<const tdocmode *> &payrollmodes()
{
    static const std::vector<const tdocmode *> modes{&processsalariesmode, &paysalarymode};
    return modes;
}

// Registration: each window class the menu names, opened by the main window.
void registerpayrollforms()
{
    for (const tmasterdef *d : payrolldefs())
        tmainfo::registerform(QString::fromLatin1(d->classname), [d] { return static_cast<tdockform *>(makemasterform(*d)); });
    for (const tdocmode *m : payrollmodes())
        registerdocmode(*m);
}
