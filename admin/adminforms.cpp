#include "admin/adminforms.h"

#include "admin/frmlogin.h"
#include "app/main.h"

void registeradminforms()
{
    tmainfo::registerform(QStringLiteral("tfrmloginfo"), [] { return new tfrmloginfo(); });
}
