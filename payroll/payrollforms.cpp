/*
 * Makes the payroll windows known to the main window: each class name is registered with a factory
 * that creates a window when called, and the document modes are registered after them. The master
 * windows and the modes come from the two lists here, so an entry added to a list is registered
 * without further code, while the other windows are named one by one. payrollmoney() stands apart
 * and only formats amounts.
 */
#include "payroll/payrollforms.h"

#include "app/frmoptions.h"
#include "app/main.h"
#include "kit/text/format.h"
#include "masterdata/masterforms.h"
#include "payroll/engine/commission.h"
#include "payroll/engine/salarypayment.h"
#include "payroll/engine/salaryrun.h"
#include "payroll/engine/customerpoint.h"
#include "payroll/frmcustomerpoint.h"
#include "payroll/frmmasspayroll.h"
#include "payroll/frmpaysalary.h"
#include "payroll/frmprocesscommission.h"
#include "payroll/frmprocesssalaries.h"
#include "payroll/frmsalaries.h"

#include <QComboBox>

const std::vector<const tmasterdef *> &payrolldefs()
{
    static const std::vector<const tmasterdef *> defs{&salariesdef()};
    return defs;
}

const std::vector<const tdocmode *> &payrollmodes()
{
    static const std::vector<const tdocmode *> modes{&processsalariesmode,        &paysalarymode, &customerpointmode,
                                                     &processsalesmancommmode, &processservicedoercommmode};
    return modes;
}

// Registration: each window class the menu names, opened by the main window.
void registerpayrollforms()
{
    // The lambda copies the pointer d, which stays valid after the loop because it points to a
    // static definition.
    for (const tmasterdef *d : payrolldefs())
        tmainfo::registerform(QString::fromLatin1(d->classname), [d] { return static_cast<tdockform *>(makemasterform(*d)); });
    tmainfo::registerform(QStringLiteral("tprocesssalariesfo"), []() -> tdockform * { return new tprocesssalariesfo(); });
    tmainfo::registerform(QStringLiteral("tfrmpaysalaryfo"), []() -> tdockform * { return new tfrmpaysalaryfo(); });
    tmainfo::registerform(QStringLiteral("tfrmcustomerpointfo"), []() -> tdockform * { return new tfrmcustomerpointfo(); });
    tmainfo::registerform(QStringLiteral("tmasspayrollfo"), []() -> tdockform * { return new tmasspayrollfo(); });
    tmainfo::registerform(QStringLiteral("tprocesssalesmancommfo"),
                          []() -> tdockform * { return new tprocesssalesmancommfo(); });
    tmainfo::registerform(QStringLiteral("tprocessservicedoercommfo"),
                          []() -> tdockform * { return new tprocessservicedoercommfo(); });
    for (const tdocmode *m : payrollmodes())
        registerdocmode(*m);
}

// The display format chosen in the options wins. A missing options form, a missing box or an empty
// choice falls back to two decimals with grouped thousands.
QString payrollmoney(double value)
{
    QString format = QStringLiteral("#,##0.00");
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        format = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(value, format);
}
