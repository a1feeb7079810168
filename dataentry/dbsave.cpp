#include "dataentry/dbsave.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/dataset.h"
#include "kit/db/saveguard.h"

bool dbapplychanges(tqvdbbutton &bar, kit::SqlTransaction &transaction, const std::vector<kit::DataSet *> &datasets,
                    const std::function<void()> &inside, tdbsavefailure onfailure)
{
    const bool nested = transaction.level() > 0 || transaction.connection()->openUnit() != nullptr;
    QString error;
    try {
        kit::SaveGuard save(transaction);
        for (kit::DataSet *ds : datasets)
            ds->applyUpdates();
        if (inside)
            inside();
        save.commit();
        return true;
    } catch (const kit::DatabaseError &e) {
        if (nested)
            throw; // the owner of the open unit rolls it back and reports
        error = e.text(); // the guard has rolled back
    }
    if (onfailure == tdbsavefailure::discard) {
        for (kit::DataSet *ds : datasets)
            ds->cancelUpdates();
    }
    showmessagesound(getstr(QStringLiteral("str_rollbackmsg")) + QLatin1Char('\n') + error, {}, 5);
    if (onfailure == tdbsavefailure::edit)
        bar.doresumeedit();
    return false;
}
