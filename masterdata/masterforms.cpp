#include "masterdata/masterforms.h"

#include "app/main.h"
#include "masterdata/accounts.h"
#include "masterdata/simplelists.h"

const std::vector<const tmasterdef *> &masterdefs()
{
    static const std::vector<const tmasterdef *> rows = [] {
        std::vector<const tmasterdef *> all{&accountdef()};
        for (const tmasterdef *d : simplelistdefs())
            all.push_back(d);
        return all;
    }();
    return rows;
}

void registermasterforms()
{
    for (const tmasterdef *d : masterdefs())
        tmainfo::registerform(QString::fromLatin1(d->classname), [d] {
            auto *w = new tmasterframefo(*d);
            w->create();
            return static_cast<tdockform *>(w);
        });
}
