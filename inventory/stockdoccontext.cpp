#include "inventory/stockdoccontext.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"

tdoccontext stockdoccontext()
{
    tdoccontext c;
    if (!frmoptionsfo)
        return c;
    auto company = [](const char *column) { return frmoptionsfo->companyvalue(QString::fromLatin1(column)); };
    c.userid = frmoptionsfo->currentuserid();
    c.right = [](const QString &id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(id) : QVariant(); };
    c.notify = [](const QString &key) { showmessagesound(getstr(key), {}, 1); };
    c.text = [](const QString &key) { return getstr(key); };
    c.productsql = frmoptionsfo->documentproductsql(true);
    c.units = frmoptionsfo->units();
    c.currentdate = company("currentdate").toDate();
    c.usesnproduct = company("usesnproduct").toInt() != 0;
    c.salesordertoinventory = company("salesordertoinventory").toInt() != 0;
    c.protectbeforepurchase = company("protectbeforepurchase").toInt() != 0;
    c.generallog = company("general_log").toInt() != 0;
    return c;
}
