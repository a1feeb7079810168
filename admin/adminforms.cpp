#include "admin/adminforms.h"

#include "admin/frmchangedate.h"
#include "admin/frmchangepassword.h"
#include "admin/frmlogin.h"
#include "app/main.h"

void registeradminforms()
{
    tmainfo::registerform(QStringLiteral("tfrmloginfo"), [] { return new tfrmloginfo(); });
    tmainfo::registerform(QStringLiteral("tfrmchangepasswordfo"), [] { return new tfrmchangepasswordfo(); });
    tmainfo::registerform(QStringLiteral("tfrmchangedatefo"), [] { return new tfrmchangedatefo(); });
}
