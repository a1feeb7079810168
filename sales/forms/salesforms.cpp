#include "sales/forms/salesforms.h"

#include "app/main.h"
#include "sales/engine/salestransmodes.h"
#include "sales/frmsalestrans.h"
#include "sales/delivery/frmpresales.h"
#include "sales/returns/frmsalesreturn.h"

#include <stdexcept>

// Registration: one window class, opened in the kind the menu entry sets.
void registersalesforms()
{
    registersalesmodes();
    tmainfo::registerform(QStringLiteral("tfrmsalestransfo"), []() -> tdockform * {
        const tsalesmode &m = chosensalesmode();
        if (!m.windowenabled) // the rental window drives these kinds itself
            throw std::runtime_error("this kind of sales document has no window of its own");
        return new tfrmsalestransfo(m);
    });
    tmainfo::registerform(QStringLiteral("tfrmsalesreturnfo"), []() -> tdockform * { return new tfrmsalesreturnfo; });
    tmainfo::registerform(QStringLiteral("tfrmpresalesfo"), []() -> tdockform * { return new tfrmpresalesfo; });
}
