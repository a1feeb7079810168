#include "purchasing/purchaseforms.h"

#include "app/main.h"
#include "purchasing/frmpurchase.h"
#include "purchasing/purchasemodes.h"

// Purchase orders and purchases, in the mode the menu entry set.
void registerpurchaseforms()
{
    tmainfo::registerform(QStringLiteral("tfrmpurchasefo"), []() -> tdockform * { return new tfrmpurchasefo(); });
    for (const tdocmode *m : {&purchaseordermode, &purchasemode})
        registerdocmode(*m);
}
