/*
 * Collects the window definitions in one list and registers a maker for each under its class name;
 * the company window has no definition and is registered by hand.
 */
#include "masterdata/masterforms.h"

#include "app/main.h"
#include "masterdata/accounts.h"
#include "masterdata/calendardays.h"
#include "masterdata/company.h"
#include "masterdata/divisions.h"
#include "masterdata/simplelists.h"
#include "masterdata/units.h"

const std::vector<const tmasterdef *> &masterdefs()
{
    static const std::vector<const tmasterdef *> rows = [] {
        std::vector<const tmasterdef *> all{&accountdef(), &divisiondef()};
        for (const tmasterdef *d : simplelistdefs())
            all.push_back(d);
        for (const tmasterdef *d : {&unitsdef(), &holidaysdef(), &discountdaysdef()})
            all.push_back(d);
        return all;
    }();
    return rows;
}

tmasterframefo *makemasterform(const tmasterdef &def)
{
    tmasterframefo *w = def.factory ? def.factory() : new tmasterframefo(def);
    // Called after the constructor has finished, because create calls virtual methods, and those
    // reach a derived window's own versions only once it is fully built.
    w->create();
    return w;
}

void registermasterforms()
{
    tmainfo::registerform(QStringLiteral("tfrmcompanyfo"), [] {
        auto *w = new tfrmcompanyfo;
        w->frmcompanyfo_onloaded();
        return static_cast<tdockform *>(w);
    });
    // The maker keeps the pointer, so a definition must live as long as the registration.
    for (const tmasterdef *d : masterdefs())
        tmainfo::registerform(QString::fromLatin1(d->classname), [d] {
            return static_cast<tdockform *>(makemasterform(*d));
        });
}
