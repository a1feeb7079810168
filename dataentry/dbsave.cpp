#include "dataentry/dbsave.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/dataset.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"

namespace {
bool lostconnection(const kit::DatabaseError &e, const kit::tmysqlconnection &c)
{
    const auto *m = dynamic_cast<const kit::emysqlerror *>(&e);
    return (m && kit::isConnectionLost(m->error())) || !c.connected() || c.lost();
}
} // namespace

bool dbapplychanges(tqvdbbutton &bar, kit::SqlTransaction &transaction, const std::vector<kit::DataSet *> &datasets,
                    const std::function<void()> &inside, tdbsavefailure onfailure,
                    const std::function<bool()> &storedafterloss)
{
    const bool nested = transaction.level() > 0 || transaction.connection()->openUnit() != nullptr;
    QString error;
    // A try the server ended (a deadlock victim, a lock wait timeout, a
    // certification conflict at commit) left nothing: the save runs again
    // whole from the entries the guard handed back to the caches.
    kit::SaveRetry retry(*transaction.connection());
    for (;;) {
        retry.begin();
        bool committing = false;
        try {
            kit::SaveGuard save(transaction);
            for (kit::DataSet *ds : datasets)
                ds->applyUpdates();
            if (inside)
                inside();
            committing = true;
            save.commit();
            return true;
        } catch (const kit::DatabaseError &e) {
            if (nested)
                throw; // the owner of the open unit rolls it back and reports
            if (committing && storedafterloss && lostconnection(e, *transaction.connection())) {
                bool stored = false;
                try {
                    transaction.connection()->reconnectlost();
                    stored = storedafterloss();
                } catch (const std::exception &) {
                    // still away: not known to be saved
                }
                if (stored) {
                    // The commit went through, its answer was lost: what the
                    // rollback handed back to the caches is saved already.
                    for (kit::DataSet *ds : datasets)
                        ds->cancelUpdates();
                    showmessagesound(getstr(QStringLiteral("str_savedconnectionlost")), {}, 5);
                    return true;
                }
            }
            if (retry.again(e))
                continue;
            error = e.text(); // the guard has rolled back
        }
        break;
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
