#include "finance/financeforms.h"

#include "app/main.h"
#include "finance/engine/journal/journaldoc.h"
#include "finance/frmjournal.h"

// Registration: each window class the menu names, opened by the main window.
void registerfinanceforms()
{
    tmainfo::registerform(QStringLiteral("tfrmjournalfo"), []() -> tdockform * { return new tfrmjournalfo(); });
    tmainfo::registerform(QStringLiteral("tfrmjournalclosefo"),
                          []() -> tdockform * { return new tfrmjournalclosefo(); });
    for (const tdocmode *m : {&journalmode, &journalclosemode})
        registerdocmode(*m);
}
