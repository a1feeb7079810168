/*
 * Fills the main window's form table by pairing a class name with a lambda that builds the window,
 * so nothing is constructed here, only when a lambda runs. Some lambdas call new directly, some go
 * through makemasterform() with a definition, and some pass a document mode or giro definition to
 * a class that serves several names. The last loop is a separate step that hands document modes to
 * registerdocmode().
 */
#include "finance/financeforms.h"

#include "app/main.h"
#include "finance/engine/journal/journaldoc.h"
#include "finance/frmapprovejournal.h"
#include "finance/frmcustomernote.h"
#include "finance/frmdepreciation.h"
#include "finance/frmdownpayment.h"
#include "finance/frmfixedasset.h"
#include "finance/frmjournal.h"
#include "finance/frmopening.h"
#include "finance/frmgirolist.h"
#include "finance/frmmassreceivable.h"
#include "finance/frmpayment.h"
#include "masterdata/masterforms.h"

// Registration: each window class the menu names, opened by the main window.
void registerfinanceforms()
{
    tmainfo::registerform(QStringLiteral("tfrmjournalfo"), []() -> tdockform * { return new tfrmjournalfo(); });
    tmainfo::registerform(QStringLiteral("tfrmjournalclosefo"),
                          []() -> tdockform * { return new tfrmjournalclosefo(); });
    // The definition carries its own factory lambda, which creates tfrmapprovejournalfo, so that
    // class is not named here.
    tmainfo::registerform(QStringLiteral("tfrmapprovejournalfo"),
                          []() -> tdockform * { return makemasterform(approvejournaldef()); });
    tmainfo::registerform(QStringLiteral("tfrmfixedassetfo"),
                          []() -> tdockform * { return makemasterform(fixedassetdef()); });
    // form_onload() has to run on the new window before it is handed over; the other lambdas
    // return theirs without such a call.
    tmainfo::registerform(QStringLiteral("tfrmdepreciationfo"), []() -> tdockform * {
        auto *w = new tfrmdepreciationfo();
        w->form_onload();
        return w;
    });
    tmainfo::registerform(QStringLiteral("tfrminventorybalancefo"),
                          []() -> tdockform * { return new tfrminventorybalancefo(); });
    tmainfo::registerform(QStringLiteral("tfrmcustomerbalancefo"),
                          []() -> tdockform * { return new tfrmcustomerbalancefo(); });
    tmainfo::registerform(QStringLiteral("tfrmsupplierbalancefo"),
                          []() -> tdockform * { return new tfrmsupplierbalancefo(); });
    tmainfo::registerform(QStringLiteral("tfrmcustomernotefo"),
                          []() -> tdockform * { return new tfrmcustomernotefo(); });
    // The lambda copies the pointer m, not the mode, so the mode object must outlive the
    // registration.
    for (const tdocmode *m : {&receivablepaymentmode, &payablepaymentmode})
        tmainfo::registerform(QLatin1String(m->classname), [m]() -> tdockform * { return new tfrmpaymentfo(*m); });
    for (const tdocmode *m : {&receivableadjustmode, &payableadjustmode})
        tmainfo::registerform(QLatin1String(m->classname), [m]() -> tdockform * { return new tfrmadjustfo(*m); });
    for (const tdocmode *m : {&customerdpmode, &supplierdpmode})
        tmainfo::registerform(QLatin1String(m->classname),
                              [m]() -> tdockform * { return new tfrmdownpaymentfo(*m); });
    tmainfo::registerform(QStringLiteral("tmassreceivablefo"),
                          []() -> tdockform * { return new tmassreceivablefo(); });
    // Both giro names open the same class; only the argument tells customer giros from supplier
    // giros.
    tmainfo::registerform(QStringLiteral("trepcustomergirofo"),
                          []() -> tdockform * { return new tgirolistfo(customergiros); });
    tmainfo::registerform(QStringLiteral("trepsuppliergirofo"),
                          []() -> tdockform * { return new tgirolistfo(suppliergiros); });
    // This list is independent of the loops above: a mode added there reaches registerdocmode()
    // only if it is named here too.
    for (const tdocmode *m : {&journalmode, &journalclosemode, &customernotemode, &receivablepaymentmode,
                              &payablepaymentmode, &receivableadjustmode, &payableadjustmode})
        registerdocmode(*m);
}
