#include "purchasing/purchaseforms.h"

#include "app/main.h"
#include "purchasing/frmprepurchase.h"
#include "purchasing/frmpurchase.h"
#include "purchasing/purchasemodes.h"

// Purchase orders and purchases, in the mode the menu entry set; purchase
// returns in a window class of their own.
void registerpurchaseforms()
{
    tmainfo::registerform(QStringLiteral("tfrmpurchasefo"), []() -> tdockform * { return new tfrmpurchasefo(); });
    tmainfo::registerform(QStringLiteral("tfrmpurchasereturnfo"),
                          []() -> tdockform * { return new tfrmpurchasefo(purchasereturnmode.value); });
    // Requisitions and goods receipts, in the mode the menu entry set.
    tmainfo::registerform(QStringLiteral("tfrmprepurchasefo"), []() -> tdockform * { return new tfrmprepurchasefo(); });
    for (const tdocmode *m : {&purchaseordermode, &purchasemode, &purchasereturnmode, &purchaserequisitionmode,
                              &goodsreceiptmode})
        registerdocmode(*m);
}
