/*
 * Hands the main window a factory for each party window row; the factories keep only pointers to
 * the rows, so the rows must outlive the registration.
 */
#include "app/main.h"
#include "masterdata/masterforms.h"
#include "masterdata/parties.h"

const std::vector<const tmasterdef *> &partydefs()
{
    static const std::vector<const tmasterdef *> rows{&customerdef(),    &customerguidedef(), &salesmandef(),
                                                      &servicedoerdef(), &supplierdef(),      &employeedef()};
    return rows;
}

void registerpartyforms()
{
    for (const tmasterdef *d : partydefs())
        tmainfo::registerform(QString::fromLatin1(d->classname), [d] {
            return static_cast<tdockform *>(makemasterform(*d));
        });
}
