/*
 * Gives the main window a factory for each inventory window under its class name, so a window is
 * built only when its factory is called. Windows with a class of their own are created by a
 * lambda, while those described by a tmasterdef share makemasterform. registerinventoryforms must
 * run before these names are asked for, and it registers the document modes as well.
 */
#include "inventory/inventoryforms.h"

#include "app/main.h"
#include "inventory/frminventoryadjust.h"
#include "inventory/frminventoryout.h"
#include "inventory/frmgroupid.h"
#include "inventory/frminventorymoving.h"
#include "inventory/frmmasspricing.h"
#include "inventory/frmpacking.h"
#include "inventory/frmpackageproduct.h"
#include "inventory/frmproductassemble.h"
#include "inventory/frmproductdisassemble.h"
#include "inventory/frmproductlabel.h"
#include "inventory/frmproductsearch.h"
#include "masterdata/masterforms.h"

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<const tmasterdef *> &inventorymasterdefs()
{
    static const std::vector<const tmasterdef *> rows{&packageproductdef(), &groupiddef()};
    return rows;
}
#include "inventory/engine/inventoryadjust.h"
#include "inventory/engine/inventorymoving.h"
#include "inventory/engine/productassemble.h"
#include "inventory/engine/inventoryout.h"
#include "inventory/engine/productdisassemble.h"

// Registration: each window class the menu names, opened by the main window.
void registerinventoryforms()
{
    tmainfo::registerform(QStringLiteral("tfrminventoryadjustfo"),
                          []() -> tdockform * { return new tfrminventoryadjustfo(); });
    tmainfo::registerform(QStringLiteral("tfrmproductassemblefo"),
                          []() -> tdockform * { return new tfrmproductassemblefo(); });
    tmainfo::registerform(QStringLiteral("tfrmproductdisassemblefo"),
                          []() -> tdockform * { return new tfrmproductdisassemblefo(); });
    tmainfo::registerform(QStringLiteral("tfrminventoryoutfo"),
                          []() -> tdockform * { return new tfrminventoryoutfo(); });
    // stock moving and send product, in the mode the menu entry set
    tmainfo::registerform(QStringLiteral("tfrminventorymovingfo"),
                          []() -> tdockform * { return new tfrminventorymovingfo(); });
    // The onloaded step runs inside the factory, after the constructor, so the caller receives a
    // window already prepared.
    tmainfo::registerform(QStringLiteral("tfrmmasspricingfo"), []() -> tdockform * {
        auto *w = new tfrmmasspricingfo();
        w->frmmasspricingfo_onloaded();
        return w;
    });
    tmainfo::registerform(QStringLiteral("tfrmproductsearchfo"), []() -> tdockform * {
        auto *w = new tfrmproductsearchfo();
        w->frmproductsearchfo_onloaded();
        return w;
    });
    tmainfo::registerform(QStringLiteral("tfrmproductlabelfo"), []() -> tdockform * {
        auto *w = new tfrmproductlabelfo();
        w->frmproductlabelfo_onloaded();
        return w;
    });
    tmainfo::registerform(QStringLiteral("tfrmpackingfo"), []() -> tdockform * { return new tfrmpackingfo(); });
    // This name and tfrmpackedfo open the same class; only the flag differs.
    tmainfo::registerform(QStringLiteral("tfrmunpackedfo"),
                          []() -> tdockform * { return new tfrmpackinglistfo(false); });
    tmainfo::registerform(QStringLiteral("tfrmpackedfo"), []() -> tdockform * { return new tfrmpackinglistfo(true); });
    // A definition added to inventorymasterdefs is registered here without further change. The
    // pointer is captured by value because the lambda outlives the loop.
    for (const tmasterdef *d : inventorymasterdefs())
        tmainfo::registerform(QString::fromLatin1(d->classname),
                              [d]() -> tdockform * { return makemasterform(*d); });
    // Six modes serve five document windows, since stock moving and send product share one.
    for (const tdocmode *m : {&inventoryadjustmode, &inventorymovingmode, &sendproductmode, &productassemblemode,
                              &productdisassemblemode, &inventoryoutmode})
        registerdocmode(*m);
}
